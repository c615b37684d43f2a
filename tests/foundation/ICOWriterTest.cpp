/*
 * Checks the ICO files written by NSImageICO, first byte by byte and then through Qt's own ICO
 * reader. The byte checks follow the file's structure: a 6-byte header, 16-byte directory entries,
 * and through the offset in each entry to a 40-byte bitmap header, the pixels and the mask. Small
 * solid images serve as input, with single odd pixels as markers for orientation, channel order
 * and scaling.
 */
#include "foundation/graphics/NSImageICO.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <gtest/gtest.h>

namespace icowritertest {

// Reads little-endian on any host and at unaligned offsets. The offset isn't checked, so the
// caller must know that four bytes exist there.
quint32 u32(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

quint16 u16(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint16>(data.constData() + offset);
}

QImage filled(int size, QColor color)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

} // namespace icowritertest

using namespace icowritertest;

TEST(ICOWriterTest, DirectoryAndHeadersFollowTheLayout)
{
    const QByteArray ico = NSImageICO::ICORepresentation(filled(64, Qt::blue));
    // 182 is 6 + 11 * 16, the header and eleven directory entries. The test has to stop here if
    // they are missing, since the reads below would run past the data.
    ASSERT_GE(ico.size(), 182);
    EXPECT_EQ(u16(ico, 0), 0);
    EXPECT_EQ(u16(ico, 2), 1);
    EXPECT_EQ(u16(ico, 4), 11);

    quint32 expectedOffset = 182;
    const QList<int> &sizes = NSImageICO::iconSizes();
    for (int i = 0; i < sizes.size(); ++i) {
        const int entry = 6 + 16 * i;
        const int size = sizes[i];
        SCOPED_TRACE(size);
        // The size field is one byte, so 256 doesn't fit and is stored as 0.
        EXPECT_EQ(quint8(ico[entry]), size == 256 ? 0 : size);
        EXPECT_EQ(u16(ico, entry + 4), 1);
        EXPECT_EQ(u16(ico, entry + 6), 32);
        // Mask rows hold one bit per pixel and are padded to four bytes. Size 20 needs 4 bytes a
        // row and 80 in all, so the entry takes 40 + 1600 + 80 = 1720 bytes.
        const quint32 maskBytes = quint32(size) * ((size + 31) / 32 * 4);
        const quint32 bytes = 40 + quint32(size * size * 4) + maskBytes;
        EXPECT_EQ(u32(ico, entry + 8), bytes);
        EXPECT_EQ(u32(ico, entry + 12), expectedOffset);
        EXPECT_EQ(u32(ico, int(expectedOffset)), 40u);
        EXPECT_EQ(u32(ico, int(expectedOffset) + 4), quint32(size));
        // The height in the bitmap header counts the colour rows and the mask rows together, hence
        // twice the size.
        EXPECT_EQ(u32(ico, int(expectedOffset) + 8), quint32(size * 2));
        if (size == 20)
            EXPECT_EQ(bytes, 1720u);
        expectedOffset += bytes;
    }
    // The offsets ran on without gaps, and ending exactly at the file's size shows that nothing
    // follows the last image.
    EXPECT_EQ(quint32(ico.size()), expectedOffset);
}

TEST(ICOWriterTest, ExactRepresentationIsUsedUnscaledAndOthersAreScaled)
{
    QImage small = filled(32, Qt::red);
    // A marker that survives just if the 32-pixel picture is used as it is; one scaled down from
    // the blue picture would have no green.
    small.setPixelColor(0, 0, Qt::green);
    const NSImageICO::Representations image { filled(128, Qt::blue), small };
    EXPECT_EQ(
        NSImageICO::imageRepresentationForSize(image, 32).pixelColor(0, 0), QColor(Qt::green));
    // Without the last argument a missing size gives a null image. With it a scaled one is made,
    // and blue shows that it came from the 128-pixel picture and not the red one.
    EXPECT_TRUE(NSImageICO::imageRepresentationForSize(image, 48).isNull());
    EXPECT_EQ(NSImageICO::imageRepresentationForSize(image, 48, true).pixelColor(20, 20),
        QColor(Qt::blue));
}

TEST(ICOWriterTest, ReadsBackWithStraightAlpha)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixelColor(3, 2, QColor(200, 100, 50, 128));
    const QByteArray ico = NSImageICO::ICORepresentation(image);

    // The 16-pixel entry is the last: its bottom row comes first, so the
    // transparent pixel at (0, 15) is the first four bytes.
    const int entry = 6 + 16 * 10;
    // The entry is at 166 and its offset field 12 bytes further; the 40 skips the bitmap header.
    const int pixels = int(u32(ico, entry + 12)) + 40;
    EXPECT_EQ(ico.mid(pixels, 4), QByteArray(4, '\0'));
    // Rows are stored bottom up, so y = 2 is the fourteenth row and the pixel starts (13 * 16 + 3)
    // * 4 = 844 bytes in. The bytes come as blue, green, red and alpha, and premultiplied colours
    // would be about half of these values.
    const int offset = pixels + ((15 - 2) * 16 + 3) * 4;
    EXPECT_EQ(quint8(ico[offset]), 50);
    EXPECT_EQ(quint8(ico[offset + 1]), 100);
    EXPECT_EQ(quint8(ico[offset + 2]), 200);
    EXPECT_EQ(quint8(ico[offset + 3]), 128);

    QBuffer buffer;
    buffer.setData(ico);
    QImageReader reader(&buffer, "ico");
    EXPECT_EQ(reader.imageCount(), 11);
    // The directory runs from large to small: the first image is the 256 one and index 10 the 16
    // one.
    QImage largest = reader.read();
    ASSERT_FALSE(largest.isNull());
    EXPECT_EQ(largest.size(), QSize(256, 256));
    ASSERT_TRUE(reader.jumpToImage(10));
    const QImage read = reader.read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(read.size(), QSize(16, 16));
    const QColor pixel = read.pixelColor(3, 2);
    EXPECT_EQ(pixel.alpha(), 128);
    // Alpha must match exactly, while the colours may be off by one from rounding if the pixels
    // passed through a premultiplied format.
    EXPECT_NEAR(pixel.red(), 200, 1);
    EXPECT_NEAR(pixel.green(), 100, 1);
    EXPECT_NEAR(pixel.blue(), 50, 1);
}

// A picture's fully transparent pixels may carry a colour (a mask painted
// over, a picture read with straight alpha); written unscaled they are four
// zero bytes all the same, while a half-transparent one keeps its colour.
TEST(ICOWriterTest, AFullyTransparentPixelIsFourZeroBytes)
{
    for (const int size : { 16, 32 }) {
        SCOPED_TRACE(size);
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(QColor(255, 0, 0, 0));
        image.setPixelColor(1, size - 1, QColor(0, 0, 255, 1));
        const QByteArray ico = NSImageICO::ICORepresentation(image);
        // The entry's place is looked up by size, as 16 and 32 sit at different positions in the
        // directory.
        const int entry = 6 + 16 * int(NSImageICO::iconSizes().indexOf(size));
        const int pixels = int(u32(ico, entry + 12)) + 40;
        // Bottom row first: (0, size - 1), then the barely visible (1, size - 1).
        EXPECT_EQ(ico.mid(pixels, 4), QByteArray(4, '\0'));
        // The explicit length is needed because the literal contains zero bytes, at which a plain
        // C string would end.
        EXPECT_EQ(ico.mid(pixels + 4, 4), QByteArray("\xff\0\0\x01", 4));
        // The last four bytes of the pixel block are the top right pixel, which is fully
        // transparent too.
        EXPECT_EQ(ico.mid(pixels + 4 * size * size - 4, 4), QByteArray(4, '\0'));
    }
}
