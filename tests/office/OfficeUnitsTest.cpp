/*
 * Checks the small helpers the Office code shares: unit conversions, the kind of a link target,
 * bookmark ids, replacing an XML child and collecting attachments from a text. The tests stand
 * alone and call KPIEOffice directly. Expected values are worked out by hand from the inch and the
 * centimetre.
 */
#include "office/KPIEOffice.h"

#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(OfficeUnitsTest, conversionsMeetAtTheInch)
{
    // An inch is 914400 EMU. 96 px at 96 dpi, 72 px at 72 dpi and 2.54 cm are all one inch, so
    // they must agree, and for centimetres the dpi has to cancel out. At 254 dpi a centimetre is
    // 100 px, so 1 cm² is 10000 px.
    constexpr float emuPerInch = 914400.0f;
    const struct
    {
        const char *what;
        float value;
        float expected;
        float tolerance;
    } cases[] = {
        { "96 px at 96 dpi", KPIEOffice::emuFromPixel(96, 96), emuPerInch, 1 },
        { "72 px at 72 dpi", KPIEOffice::emuFromPixel(72, 72), emuPerInch, 1 },
        { "2.54 cm at 96 dpi", KPIEOffice::emuFromSm(2.54f, 96), emuPerInch, 1 },
        { "2.54 cm at 300 dpi", KPIEOffice::emuFromSm(2.54f, 300), emuPerInch, 1 },
        { "2.54 cm in px at 96", KPIEOffice::pixelFromSm(2.54f, 96), 96, 0.001f },
        { "1 cm² at 254 dpi", KPIEOffice::areaPixelFromAreaSm(1, 254), 10000, 0.01f },
    };
    for (const auto &c : cases)
        EXPECT_NEAR(c.value, c.expected, c.tolerance) << c.what;

    const QSizeF pixels = KPIEOffice::sizePixelFromSizeSm(QSizeF(2.54, 5.08), 96);
    EXPECT_NEAR(pixels.width(), 96, 0.001);
    EXPECT_NEAR(pixels.height(), 192, 0.001);
    // Width and height are converted separately: 1 cm is 914400 / 2.54 = 360000 EMU.
    const QSizeF emu = KPIEOffice::sizeEMUFromSizeSm(QSizeF(2.54, 1), 96);
    EXPECT_NEAR(emu.width(), emuPerInch, 1);
    EXPECT_NEAR(emu.height(), 360000, 1);
}

TEST(OfficeUnitsTest, linkTargetsAreClassifiedByKind)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A folder is recognised on disk, which is why a real one is created. The other files do not
    // exist, so their extension decides. A Windows path without a scheme is judged by its
    // extension too, and a bare word or an empty target gives 0.
    const struct
    {
        QString target;
        int kind;
    } cases[] = {
        { QStringLiteral("mailto:ann@example.com"), 4 },
        { QStringLiteral("https://example.com/a"), 3 },
        { QStringLiteral("ftp://example.com"), 3 },
        { QStringLiteral("file:") + folder.path(), 1 },
        { QStringLiteral("file:///nowhere/picture.png"), 6 },
        { QStringLiteral("file:///nowhere/text.txt"), 5 },
        { QStringLiteral("file:///nowhere/film.mov"), 7 },
        { QStringLiteral("file:///nowhere/data.unknownext"), 2 },
        { QStringLiteral("C:\\pictures\\photo.jpg"), 6 },
        { QStringLiteral("word"), 0 },
        { QString(), 0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(KPIEOffice::hyperlinkType(c.target), c.kind) << c.target.toStdString();
}

TEST(OfficeUnitsTest, bookmarkIdsStartAt1001ForEachRun)
{
    // The counter belongs to the object: a new one starts at 1001 again, whatever the first has
    // handed out.
    KPIEOffice::BookmarkIds first;
    EXPECT_EQ(first.generateBookmarkId(), 1001u);
    EXPECT_EQ(first.generateBookmarkId(), 1002u);
    EXPECT_EQ(KPIEOffice::BookmarkIds().generateBookmarkId(), 1001u);
}

TEST(OfficeUnitsTest, oneChildIsReplacedBySeveral)
{
    const auto document = platform::XMLDocument::fromData(QByteArrayLiteral("<r><a/><b/><c/></r>"));
    ASSERT_TRUE(document);
    const auto root = document->rootElement();
    // Index 1 is the element b. The new ones take its place in the given order, and its neighbours
    // stay where they were.
    KPIEOffice::replaceChildAtIndex(*root, 1,
        { platform::XMLElement::create(QStringLiteral("x")), platform::XMLElement::create(QStringLiteral("y")) });
    EXPECT_EQ(root->XMLString(), QStringLiteral("<r><a/><x/><y/><c/></r>"));
}

TEST(OfficeUnitsTest, eachAttachmentRunCountsOnce)
{
    using platform::AttributedString;
    const platform::TextAttachment first { QStringLiteral("a.png"), QByteArrayLiteral("A"), {} };
    const platform::TextAttachment second { QStringLiteral("b.png"), QByteArrayLiteral("B"), {} };
    const QString mark(AttributedString::AttachmentCharacter);
    AttributedString text(QStringLiteral("x"));
    // Two attachment characters with the same value form one run and yield one entry. The next has
    // another value, so it counts separately although it follows directly; the plain letters yield
    // nothing.
    text.append(mark + mark, { { AttributedString::Attachment, QVariant::fromValue(first) } });
    text.append(mark, { { AttributedString::Attachment, QVariant::fromValue(second) } });
    text.append(QStringLiteral("y"));
    EXPECT_EQ(KPIEOffice::attachments(text), QList<platform::TextAttachment>({ first, second }));
    EXPECT_TRUE(KPIEOffice::attachments(AttributedString()).isEmpty());
}

} // namespace
