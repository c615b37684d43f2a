/*
 * Writes button definition files and their pictures into a temporary folder, loads them and checks
 * the values read and the images drawn. SetUp makes the pictures, lines supplies a valid
 * definition with at most one line changed, and write stores it under a new name. The tests then
 * read a good file, spoil one line at a time, and draw at a given size or for a given text.
 */
#include "html/render/KPTemplateButton.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A folder with a state picture 80 x 20 (red left cap, green middle, blue
// right cap, each cap 10 wide), "broken.png" that is no picture, and the
// definition files written into it.
class TemplateButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QImage picture(80, 20, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 10; ++x) {
                picture.setPixelColor(x, y, Qt::red);
                picture.setPixelColor(79 - x, y, Qt::blue);
            }
        ASSERT_TRUE(picture.save(folder.filePath("state.png")));
        QFile broken(folder.filePath("broken.png"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
    }

    // The lines of a valid definition with one line replaced (or, with a
    // negative index, the last one dropped).
    static QStringList lines(int index = 99, const QString &line = {})
    {
        // The order is font, alignments, text colour, text gaps, cap width, smallest width, fill
        // mode, then the normal, hover and activate pictures. The default index 99 lies past the
        // end and leaves the list unchanged.
        QStringList all { "Courier\t14\t5", "2,0", "#ff0000", "4,3.7,6,2", "10", "30", "1", "state.png", "state.png",
            "state.png" };
        if (index < 0)
            all.removeLast();
        else if (index < all.size())
            all[index] = line;
        return all;
    }
    // The counter gives each call its own file, so definitions within a test do not overwrite each
    // other. The local QFile closes on return, before the path is used.
    QString write(const QStringList &lines)
    {
        const QString path = folder.filePath(QStringLiteral("b%1.btn").arg(++written));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(lines.join("\r\n").toUtf8());
        return path;
    }

    QTemporaryDir folder;
    int written = 0;
};

TEST_F(TemplateButtonTest, ReadsADefinitionFile)
{
    const QString path = write(lines());
    KPTemplateButton button(path);
    EXPECT_EQ(button.getButtonName(), QFileInfo(path).fileName());
    EXPECT_EQ(button.getButtonPath(), QFileInfo(path).absolutePath());
    EXPECT_EQ(button.fontFace(), "Courier");
    EXPECT_EQ(button.fontSize(), 14);
    // The third font field, 5, reads as bold and underlined but not italic.
    EXPECT_TRUE(button.isFontBold());
    EXPECT_FALSE(button.isFontItalic());
    EXPECT_TRUE(button.isFontUnderline());
    EXPECT_EQ(button.horizontalAlignment(), 2);
    EXPECT_EQ(button.verticalAlignment(), 0);
    EXPECT_EQ(button.textColor(), QColor(Qt::red));
    EXPECT_EQ(button.textGaps(), QMargins(4, 3, 6, 2)) << "gaps are truncated";
    EXPECT_TRUE(button.isTiling());
    EXPECT_FALSE(button.isStretching());
    EXPECT_TRUE(button.hasNormalImage() && button.hasHoverImage() && button.hasActivateImage());
    const KPHTMLButtonStruct &normal = button.getButtonForButtonState(KPTemplateButtonInfo::Normal);
    // Caps of 10 on both sides leave 80 - 10 - 10 = 60 for the middle. Column 5 of the right part
    // is column 75 of the picture, inside the blue cap.
    EXPECT_EQ(normal.imageLeft().size(), QSize(10, 20));
    EXPECT_EQ(normal.imageCenter().size(), QSize(60, 20));
    EXPECT_EQ(normal.imageRight().pixelColor(5, 5), QColor(Qt::blue));
    // Compares addresses: state 7 leads to the very object that serves the activate state.
    EXPECT_EQ(&button.getButtonForButtonState(7), &button.getButtonForButtonState(KPTemplateButtonInfo::Activate));
}

TEST_F(TemplateButtonTest, RefusesADefinitionAtItsFirstProblem)
{
    // Each case spoils one line of an otherwise valid definition, so the refusal must come from
    // that line.
    const struct
    {
        QStringList lines;
        const char *why;
    } cases[] = {
        { lines(-1), "nine lines" },
        { lines(0, "Courier\t14"), "a font line of two fields" },
        { lines(1, "2"), "one alignment" },
        { lines(2, "ff0000"), "a colour without its number sign" },
        { lines(3, "1,2,3"), "three gaps" },
        { lines(8, "missing.png"), "a picture that is not there" },
        { lines(9, "broken.png"), "a picture that does not read" },
    };
    for (const auto &c : cases) {
        KPTemplateButtonInfo info;
        EXPECT_FALSE(info.loadButtonFromFile(write(c.lines))) << c.why;
    }
    // A failed load leaves the object usable: the same info then loads a valid file.
    KPTemplateButtonInfo info;
    EXPECT_FALSE(info.loadButtonFromFile(folder.filePath("none.btn")));
    EXPECT_TRUE(info.loadButtonFromFile(write(lines())));

    // What was read before the problem stays; the broken state is reset.
    KPTemplateButton broken(write(lines(9, "broken.png")));
    EXPECT_TRUE(broken.hasHoverImage());
    EXPECT_FALSE(broken.hasActivateImage());
    // Asking for the image of a state without a picture gives a null image.
    EXPECT_TRUE(broken.imageActivateForSize(QSize(50, 20)).isNull());
    EXPECT_EQ(broken.fontFace(), "Courier");
}

TEST_F(TemplateButtonTest, DrawsTheMiddleStretchedOrTiledAndSizesForText)
{
    // Stretched into (10, 0, 185, 30) and clipped at the right edge; tiled
    // at 10, 70, 130 and 190. The caps are left to the caller.
    const struct
    {
        const char *renderType;
        QList<std::pair<int, QColor>> colours;
    } cases[] = {
        { "0", { { 5, Qt::transparent }, { 100, Qt::green }, { 194, Qt::green }, { 197, Qt::transparent } } },
        { "1", { { 5, Qt::transparent }, { 100, Qt::green }, { 197, Qt::green } } },
    };
    for (const auto &c : cases) {
        KPTemplateButton button(write(lines(6, c.renderType)));
        const QImage made = button.imageNormalForSize(QSize(200, 30));
        ASSERT_EQ(made.size(), QSize(200, 30));
        // The stretched middle ends at 10 + 185 = 195, so column 194 is its last and 197 stays
        // transparent. The tile at 190 would reach 250 and therefore covers 197. Row 15 lies
        // within the picture's own 20 rows.
        for (const auto &[x, colour] : c.colours)
            EXPECT_EQ(made.pixelColor(x, 15).rgba(), colour.rgba()) << c.renderType << " at " << x;
    }

    KPTemplateButton button(write(lines()));
    // An empty text needs only the gaps, 4 + 6 = 10, which the smallest width raises to 30.
    EXPECT_EQ(button.imageHoverForText("").size(), QSize(30, 20)) << "never below the smallest width";
    const QString text = "A rather long title";
    // This font must match the definition, because the expected width comes from its metrics.
    QFont font("Courier");
    font.setPointSize(14);
    font.setBold(true);
    font.setUnderline(true);
    const int width = int(4 + 6 + QFontMetricsF(font).horizontalAdvance(text));
    const QImage bare = button.imageNormalForText(text, false);
    EXPECT_EQ(bare.size(), QSize(width, 20));
    const QImage shown = button.imageNormalForText(text);
    EXPECT_NE(shown, bare) << "the text is drawn";
    // Fully transparent pixels are skipped. A green middle or blue cap under the text would leave
    // visible green or blue and clear the flag.
    bool redOnly = true;
    for (int x = 0; x < shown.width(); ++x)
        for (int y = 0; y < shown.height(); ++y)
            if (const QColor p = shown.pixelColor(x, y); p.alpha() > 0 && (p.green() > 0 || p.blue() > 0))
                redOnly = false;
    EXPECT_TRUE(redOnly) << "the text colour, and no state picture under it";
}

} // namespace
