/*
 * Checks button images composed from a style file and its pictures: a left cap, a middle repeated
 * to the wanted width, and a right cap. The fixture writes small styles and three-colour pictures
 * into a temporary folder, and each of its tests then opens a drawer on that folder and compares
 * names, sizes or single pixels. The last test uses the shared drawer and the shipped styles
 * instead.
 */
#include "html/ui/KPEHTButtonsDrawer.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A picture of caps and middle in three colours: red | green | blue.
void writePicture(const QString &path, int left, int middle, int right, int height)
{
    // A QImage made from a size has undefined pixels; the three rectangles cover all of it. A
    // middle of 0 paints nothing, so red and blue touch.
    QImage image(left + middle + right, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, left, height, Qt::red);
    painter.fillRect(left, 0, middle, height, Qt::green);
    painter.fillRect(left + middle, 0, right, height, Qt::blue);
    // Painting must be finished before the image is saved, and the painter would otherwise live
    // until the end of the function.
    painter.end();
    ASSERT_TRUE(image.save(path));
}

void writeStyle(const QString &path, const QString &font, const QString &gaps, const QStringList &pictures)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QStringList lines = QStringList {font, QString(), QStringLiteral("#102030"), gaps,
                                           QString(), QString(), QString()} + pictures;
    file.write(lines.join(QStringLiteral("\r\n")).toUtf8());
}

// GoogleTest creates a new fixture for each test, so each gets its own folder, which QTemporaryDir
// removes afterwards.
class ButtonsDrawerTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;

    void SetUp() override
    {
        writePicture(folder.filePath(QStringLiteral("plain.png")), 10, 10, 10, 24);
        writePicture(folder.filePath(QStringLiteral("capsonly.png")), 10, 0, 10, 24);
        // One of the three listed pictures does not exist, so this style ends up with two states.
        writeStyle(folder.filePath(QStringLiteral("Plain.btn")), QStringLiteral("Liberation Sans\t10\t1"),
                   QStringLiteral("{{10, 2}, {10, 2}}"),
                   {QStringLiteral("plain.png"), QStringLiteral("missing.png"), QStringLiteral("plain.png")});
        writeStyle(folder.filePath(QStringLiteral("Caps.btn")), QStringLiteral("Liberation Sans\t3\t0"),
                   QStringLiteral("{{10, 30}, {10, 30}}"), {QStringLiteral("capsonly.png")});
        // Three lines end before any picture is named. The style therefore has no states and is
        // left out of the list of names.
        QFile shortFile(folder.filePath(QStringLiteral("Short.btn")));
        ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
        shortFile.write("a\nb\nc\n");
    }

    // Reads only the top row, which shows the horizontal order of caps and middle.
    static QList<QRgb> row(const QImage &image)
    {
        QList<QRgb> colours;
        for (int x = 0; x < image.width(); ++x)
            colours << image.pixel(x, 0);
        return colours;
    }
};

// Plain has states 0 and 1, so 2 and -1 lie just outside the range. These and an unknown style
// give a null image, and an absent folder gives an empty list.
TEST_F(ButtonsDrawerTest, ListsTheStylesAndTheirStates)
{
    KPEHTButtonsDrawer drawer(folder.path());
    EXPECT_EQ(drawer.buttonNames(), (QStringList {QStringLiteral("Caps"), QStringLiteral("Plain")}));
    EXPECT_EQ(drawer.numberOfStatesForButton(QStringLiteral("Plain")), 2);
    EXPECT_EQ(drawer.numberOfStatesForButton(QStringLiteral("Short")), 0);
    EXPECT_TRUE(drawer.drawButton(QStringLiteral("Plain"), QStringLiteral("x"), 30, 2).isNull());
    EXPECT_TRUE(drawer.drawButton(QStringLiteral("Plain"), QStringLiteral("x"), 30, -1).isNull());
    EXPECT_TRUE(drawer.drawButton(QStringLiteral("None"), QStringLiteral("x"), 30, 0).isNull());
    EXPECT_TRUE(KPEHTButtonsDrawer(folder.filePath(QStringLiteral("absent"))).buttonNames().isEmpty());
}

TEST_F(ButtonsDrawerTest, MiddleRepeatsBetweenTheCaps)
{
    KPEHTButtonsDrawer drawer(folder.path());
    // No title, so every pixel of the top row is the picture's.
    const QImage button = drawer.drawButton(QStringLiteral("Plain"), QString(), 25, 0);
    // The width asked for covers the middle alone: 25 plus two caps of 10 is 45. The 10-pixel
    // middle fits two and a half times, so its last copy is cut at x = 35.
    ASSERT_EQ(button.size(), QSize(45, 24));
    QList<QRgb> expected;
    for (int x = 0; x < 45; ++x)
        expected << QColor(x < 10 ? Qt::red : x < 35 ? Qt::green : Qt::blue).rgba();
    EXPECT_EQ(row(button), expected);

    // Below 20 the title decides the width.
    const QString title = QStringLiteral("Next page");
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(12);
    font.setBold(true);
    // The title's width is rounded up after adding 1. It is measured in bold at 12 points,
    // although the font line of the style says 10.
    const int tw = int(std::ceil(QFontMetricsF(font).horizontalAdvance(title) + 1));
    EXPECT_EQ(drawer.drawButton(QStringLiteral("Plain"), title, 19, 0).width(), tw + 20);
    EXPECT_EQ(drawer.drawButton(QStringLiteral("Plain"), title, 20, 0).width(), 40);
    // A huge width is limited to kMaximumWidth before the caps are added, hence the 20 on top.
    EXPECT_EQ(drawer.drawButton(QStringLiteral("Plain"), title, 1e9f, 0).width(),
              KPEHTButtonsDrawer::kMaximumWidth + 20);
}

TEST_F(ButtonsDrawerTest, PictureWithoutMiddleDrawsTheCapsOnly)
{
    KPEHTButtonsDrawer drawer(folder.path());
    const QImage button = drawer.drawButton(QStringLiteral("Caps"), QStringLiteral("Go"), 30, 0);
    // 30 plus two caps of 10. With no middle to repeat, the space between the caps stays
    // transparent, which is probed at x = 25 in the top row.
    ASSERT_EQ(button.size(), QSize(50, 24));
    EXPECT_EQ(QColor::fromRgba(button.pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(button.pixel(25, 0)), 0);
    EXPECT_EQ(QColor::fromRgba(button.pixel(49, 0)), QColor(Qt::blue));
}

} // namespace

namespace {

// Fixes the exact set of shipped styles and their three states, so adding or removing a style
// means changing this test too.
TEST(ShippedButtons, EveryStyleDrawsEachState)
{
    auto &drawer = KPEHTButtonsDrawer::sharedButtonsDrawer();
    const QStringList names = drawer.buttonNames();
    EXPECT_EQ(names, (QStringList {QStringLiteral("Rounded"), QStringLiteral("Square")}));
    for (const QString &name : names) {
        ASSERT_EQ(drawer.numberOfStatesForButton(name), 3) << qPrintable(name);
        // 100 is the width without caps, so a strictly larger image shows that the caps were
        // added. A null image would have width 0 and fail.
        for (int state = 0; state < 3; ++state)
            EXPECT_EQ(drawer.drawButton(name, QStringLiteral("Button"), 100, state).width() > 100, true);
    }
}

} // namespace
