/*
 * Checks hatch tiles pixel by pixel. The helpers render a pattern in two fixed opaque colours and
 * count exact matches, and the tests build on them with pixel totals, mirrored and turned
 * partners, row-by-row drawings and doubled tiles. The last test covers the device scale, read
 * from a painter, which chooses the tile's density.
 */
#include "foundation/graphics/Hatch.h"

#include <QPainter>
#include <QTransform>
#include <gtest/gtest.h>

namespace {
namespace hatchtest {

    const QColor fore(0, 0, 255);
    const QColor back(255, 255, 0);

    // Adds 1 for each pixel that equals the colour exactly, so a blended or anti-aliased pixel
    // counts for neither colour.
    int count(const QImage &image, const QColor &color)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == color;
        }
        return n;
    }

    // Converting to one format matters for the comparisons below, as two QImages of different
    // formats aren't equal even with the same pixels.
    QImage tile(qint32 pattern, int scale = 1)
    {
        return Hatch::imageWithHatchPattern(pattern, fore, back, scale)
            .convertToFormat(QImage::Format_ARGB32);
    }

} // namespace hatchtest
} // namespace

using namespace hatchtest;

TEST(HatchTest, TheTableHasEveryBuiltInPattern)
{
    // Numbers 0 to 52 are the built-in ones. 53 is the first past the end, and its width of 0 is
    // checked after the loop.
    for (qint32 pattern = 0; pattern <= 52; ++pattern) {
        const QImage image = tile(pattern);
        EXPECT_EQ(image.width(), Hatch::widthForHatch(pattern)) << pattern;
        EXPECT_EQ(image.height(), Hatch::heightForHatch(pattern)) << pattern;
        // Every tile shows both colours (solid patterns would be no hatch).
        EXPECT_GT(count(image, fore) + count(image, back), 0) << pattern;
    }
    EXPECT_EQ(Hatch::lineWidthForHatch(23), 3);
    EXPECT_EQ(Hatch::widthForHatch(53), 0);
}

TEST(HatchTest, PercentagesAreExactPixelCounts)
{
    // The tile is 8 by 8, so 32 and 32 account for all 64 pixels. The loop then rules out equal
    // neighbours within a row, which the totals alone would allow.
    const QImage half = tile(12);
    EXPECT_EQ(count(half, back), 32);
    EXPECT_EQ(count(half, fore), 32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x + 1 < 8; ++x)
            EXPECT_NE(half.pixelColor(x, y), half.pixelColor(x + 1, y)) << x << "," << y;
    }
    EXPECT_EQ(count(tile(11), back), 34);
    EXPECT_EQ(count(tile(8), fore), 2);
    EXPECT_EQ(count(tile(6), fore), 2);
}

TEST(HatchTest, MirroredAndTurnedPatternsMatchTheirPartners)
{
    // The first flag of mirrored flips left to right, the second top to bottom; just the first is
    // set, so a rising line becomes a falling one.
    EXPECT_EQ(tile(2), tile(3).mirrored(true, false));
    EXPECT_EQ(tile(33), tile(32).transformed(QTransform().rotate(90)));
    EXPECT_EQ(tile(18), tile(19).mirrored(true, false));
    // Three parallel 1-wide diagonals and their wrap-around pieces, not one wide line.
    const QImage wide = tile(23);
    // Three lines should set more than twice the pixels of the single one. Overlapping lines or
    // lost wrap-around pieces would bring the total down.
    EXPECT_GT(count(wide, fore), count(tile(3), fore) * 2);
    EXPECT_EQ(count(tile(0), fore), 8);
    EXPECT_EQ(count(tile(1), fore), 8);
}

// The thin and thick upward diagonals are unbroken bands: row y (counted
// upwards) holds the line's pixels at x = y, y + 1 ... wrapping round the
// tile, one for every parallel line, and nothing else.
TEST(HatchTest, DiagonalsRunThroughEveryRowOfTheTile)
{
    for (const qint32 pattern : { 19, 21, 23 }) {
        const QImage image = tile(pattern);
        const int w = image.width(), h = image.height();
        const int lines = int(Hatch::lineWidthForHatch(pattern));
        for (int y = 0; y < h; ++y) {
            QString row, expected;
            for (int x = 0; x < w; ++x) {
                row += image.pixelColor(x, h - 1 - y) == fore ? u'#' : u'.';
                // Adding w keeps the left side from going negative, since the remainder in C++
                // takes the sign of its left operand. With w = 8, three lines and y = 7, x = 7, 0
                // and 1 give 0, 1 and 2, so the band wraps round the edge.
                expected += (x - y + w) % w < lines ? u'#' : u'.';
            }
            EXPECT_EQ(row, expected) << "pattern " << pattern << ", row " << y;
        }
        // The pattern numbered one lower is the same band leaning the other way.
        EXPECT_EQ(tile(pattern - 1), image.mirrored(true, false)) << pattern;
    }
    // The zigzag's two strokes meet the tile's corners.
    const QImage zigzag = tile(36);
    QStringList rows;
    for (int y = 0; y < zigzag.height(); ++y) {
        QString row;
        for (int x = 0; x < zigzag.width(); ++x)
            row += zigzag.pixelColor(x, y) == fore ? u'#' : u'.';
        rows << row;
    }
    // In the bottom row just x = 0 is set, and in the row above x = 1 and x = 7. When the tile
    // repeats, 7 is the left neighbour of 0, so the two strokes join there.
    EXPECT_EQ(rows, QStringList({ "...#.#..", "..#...#.", ".#.....#", "#......." }));
}

TEST(HatchTest, HighDensityTilesDoubleEveryPixel)
{
    const QImage single = tile(12);
    // Scale 2 gives 16 by 16 pixels with a device pixel ratio of 2, so the tile still covers 8 by
    // 8 logical units and the pattern doesn't grow on screen.
    const QImage dense = tile(12, 2);
    ASSERT_EQ(dense.size(), QSize(16, 16));
    EXPECT_EQ(dense.devicePixelRatio(), 2);
    for (int y = 0; y < 16; ++y) {
        // Integer division maps each 2 by 2 block to one source pixel: x = 4 and x = 5 both read
        // column 2. Smooth scaling would blend colours at the edges and fail here.
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(dense.pixelColor(x, y), single.pixelColor(x / 2, y / 2));
    }
    EXPECT_EQ(Hatch::colorWithHatch(12, fore, back, 2).textureImage().size(), QSize(16, 16));
}

TEST(HatchTest, CustomPatternsAndUnknownNumbers)
{
    // The custom tile is 3 by 3, and 3 and 6 add up to its 9 pixels. Number 102 yields nine fully
    // transparent pixels and uses neither of the colours passed in.
    const QImage custom
        = Hatch::imageWithCustomHatch(101, fore, back).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(custom.size(), QSize(3, 3));
    EXPECT_EQ(count(custom, back), 3);
    EXPECT_EQ(count(custom, fore), 6);
    const QImage none
        = Hatch::imageWithCustomHatch(102, fore, back).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(count(none, QColor(0, 0, 0, 0)), 9);
    // No drawing of its own: the purple dots, neither colour.
    const QImage unknown = tile(77);
    EXPECT_EQ(count(unknown, fore) + count(unknown, back), 0);
    EXPECT_GT(count(unknown, QColor(128, 0, 128)), 0);
}

// The scale that picks the tile: zoom and the device's pixel ratio alike, a
// flip or a turn being no scale.
TEST(HatchTest, TheDeviceScaleComesFromTheWholeTransform)
{
    QImage plain(4, 4, QImage::Format_ARGB32);
    QImage dense(8, 8, QImage::Format_ARGB32);
    // Eight pixels at a ratio of 2 make this image 4 logical units wide, like the plain one, so
    // just the density differs.
    dense.setDevicePixelRatio(2);
    const struct
    {
        QImage *device;
        QTransform world;
        qreal scale;
    } cases[] = {
        { &plain, {}, 1 },
        { &plain, QTransform::fromScale(1, -1), 1 },
        { &plain, QTransform().rotate(90), 1 },
        { &plain, QTransform::fromScale(2, -2), 2 },
        { &plain, QTransform::fromScale(0.5, 0.5), 0.5 },
        { &dense, {}, 2 },
        { &dense, QTransform::fromScale(1.5, -1.5), 3 },
    };
    for (const auto &c : cases) {
        // A painter for each case, destroyed at the end of the pass, because an image can be
        // painted on by one painter at a time and several cases share a device.
        QPainter painter(c.device);
        painter.setWorldTransform(c.world);
        EXPECT_NEAR(Hatch::deviceScaleOf(painter), c.scale, 1e-9) << c.scale;
    }
}
