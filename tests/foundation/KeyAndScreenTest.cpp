#include "foundation/system/NSEventEx.h"
#include "foundation/system/ClipboardFilePaths.h"
#include "foundation/graphics/ScreenGeometry.h"

#include <QMimeData>
#include <gtest/gtest.h>

TEST(KeyCodesTest, NamesAndKeyEquivalents)
{
    using namespace NSEventEx;
    EXPECT_EQ(nameForKeyCode(43), QStringLiteral(","));
    EXPECT_EQ(nameForKeyCode(50), QStringLiteral("`"));
    EXPECT_EQ(nameForKeyCode(117), QStringLiteral("FORWARD DELETE"));
    EXPECT_TRUE(nameForKeyCode(10).isNull());
    EXPECT_EQ(keyEquivalentForCode(0), QStringLiteral("A"));
    EXPECT_EQ(keyEquivalentForCode(36), QString(QChar(13)));
    EXPECT_EQ(keyEquivalentForCode(122), QString(QChar(0xF704)));
    EXPECT_EQ(keyEquivalentForCode(113), QString(QChar(0xF712)));
    EXPECT_EQ(keyEquivalentForCode(125), QString(QChar(0xF701)));
}

TEST(KeyCodesTest, SideSpecificAndConvertedModifiers)
{
    using namespace NSEventEx;
    EXPECT_EQ(flagForKeyCode(62), 0x2000u);
    EXPECT_EQ(flagForKeyCode(54), 0x10u);
    EXPECT_EQ(flagForKeyCode(57), 0u);
    EXPECT_EQ(carbonModifiersFromCocoa(ShiftKeyMask | CommandKeyMask | 0x1), 0x300u);
    EXPECT_EQ(modifiersFromCarbon(0x300), quint32(ShiftKeyMask | CommandKeyMask));
    EXPECT_EQ(modifiersFromCarbon(0x1800 | 0x1), quint32(ControlKeyMask | AlternateKeyMask));
}

TEST(KeyCodesTest, QtKeysMapBothWays)
{
    using namespace NSEventEx;
    EXPECT_EQ(keyCodeForQtKey(Qt::Key_A), 0);
    EXPECT_EQ(keyCodeForQtKey('a'), 0);
    EXPECT_EQ(keyCodeForQtKey(Qt::Key_F1), 122);
    EXPECT_EQ(keyCodeForQtKey(Qt::Key_5), 23);
    EXPECT_EQ(keyCodeForQtKey(Qt::Key_5, Qt::KeypadModifier), 87);
    EXPECT_EQ(keyCodeForQtKey(Qt::Key_Enter, Qt::KeypadModifier), 76);
    EXPECT_EQ(keyCodeForQtKey(Qt::Key_Launch0), -1);
    EXPECT_EQ(qtKeyForKeyCode(126), int(Qt::Key_Up));
    EXPECT_EQ(cocoaModifiersFromQt(Qt::ShiftModifier | Qt::MetaModifier),
        quint32(ShiftKeyMask | CommandKeyMask));
    EXPECT_EQ(qtModifiersFromCocoa(ControlKeyMask | AlternateKeyMask),
        Qt::ControlModifier | Qt::AltModifier);
}

TEST(ScreenCoordinatesTest, FlipAboutTheFirstScreen)
{
    using namespace ScreenGeometry;
    EXPECT_EQ(convertToCGCoordinateRect({ 10, 100, 50, 20 }, 900), QRectF(10, 780, 50, 20));
    EXPECT_EQ(convertFromCGCoordinateRect({ 10, 780, 50, 20 }, 900), QRectF(10, 100, 50, 20));
    EXPECT_EQ(convertToCGCoordinatePoint({ 3, 100 }, 900), QPointF(3, 800));
    EXPECT_GT(zeroScreenHeight(), 0);
    EXPECT_FALSE(allScreensFrame().isEmpty());
}

TEST(ScreenCoordinatesTest, LargestOverlapPicksTheScreen)
{
    using ScreenGeometry::indexOfLargestOverlap;
    const QList<QRectF> screens { { 0, 0, 1000, 800 }, { 1000, 0, 1000, 800 } };
    EXPECT_EQ(indexOfLargestOverlap({ 900, 100, 300, 200 }, screens), 1);
    EXPECT_EQ(indexOfLargestOverlap({ 850, 100, 300, 200 }, screens), 0);
    EXPECT_EQ(indexOfLargestOverlap({ 900, 100, 200, 200 }, screens), 0);
    EXPECT_EQ(indexOfLargestOverlap({ 5000, 100, 200, 200 }, screens), -1);
    EXPECT_EQ(ScreenGeometry::screenContainingWindow(nullptr), nullptr);
}

TEST(PasteboardPathsTest, FileURLsGiveTheirPaths)
{
    QMimeData data;
    EXPECT_TRUE(ClipboardFilePaths::listOfPaths(&data).isEmpty());
    data.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")),
        QUrl(QStringLiteral("https://example.org/")), QUrl::fromLocalFile(QStringLiteral("/b")) });
    EXPECT_EQ(ClipboardFilePaths::listOfURLs(&data).size(), 3);
    EXPECT_EQ(ClipboardFilePaths::listOfPaths(&data),
        QStringList({ QStringLiteral("/tmp/a.png"), QStringLiteral("/b") }));
}
