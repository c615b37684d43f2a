#include "foundation/graphics/NSImageColorPane.h"
#include "foundation/graphics/NSImageConvenientSaving.h"
#include "foundation/graphics/NSImageEXIF.h"
#include "foundation/graphics/NSImageEx.h"
#include "platform/Error.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QImage filled(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A JPEG of 6 by 4 pixels whose EXIF block gives that orientation.
QByteArray jpegWithOrientation(quint16 orientation)
{
    const QByteArray jpeg = ConvenientSaving::JPGRepresentation(filled({ 6, 4 }, Qt::red));
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    const auto u16 = [&tiff](quint16 v) { tiff.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto u32 = [&u16](quint32 v) { u16(quint16(v)); u16(quint16(v >> 16)); };
    u16(1);
    u16(0x0112), u16(3), u32(1), u16(orientation), u16(0);
    u32(0);
    QByteArray segment = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    app1.append(char((segment.size() + 2) >> 8)).append(char((segment.size() + 2) & 0xFF));
    return jpeg.left(2) + app1 + segment + jpeg.mid(2);
}

} // namespace

TEST(ImageUtilitiesTest, EncodesAndSavesInThreeFormats)
{
    const QImage image = filled({ 5, 3 }, Qt::blue);
    for (const QByteArray &data : { ConvenientSaving::PNGRepresentation(image),
             ConvenientSaving::JPGRepresentation(image), ConvenientSaving::TIFFRepresentation(image) })
        EXPECT_EQ(QImage::fromData(data).size(), QSize(5, 3));
    EXPECT_TRUE(ConvenientSaving::PNGRepresentation(QImage()).isEmpty());

    QTemporaryDir dir;
    platform::Error error;
    EXPECT_TRUE(ConvenientSaving::saveAsTIFFToFile(image, dir.filePath("a.tiff"), &error));
    EXPECT_EQ(QImage(dir.filePath("a.tiff")).size(), QSize(5, 3));
    EXPECT_FALSE(ConvenientSaving::saveAsPNGToFile(image, dir.filePath("no/such/a.png"), &error));
    EXPECT_TRUE(error.localizedFailureReason.contains("a.png"));
}

// The GIF writer is our own: Qt reads its pictures back pixel for pixel
// while they hold up to 255 colours, however long the code table runs
// (its resets included); more colours come out close, and pixels less than
// half opaque come out transparent.
TEST(ImageUtilitiesTest, GIFPicturesReadBackAsWritten)
{
    QImage few(160, 120, QImage::Format_ARGB32);
    QImage many(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < few.height(); ++y)
        for (int x = 0; x < few.width(); ++x)
            few.setPixel(x, y, qRgb((x * 7 + y * 13) % 200, (x * 3) % 17, 255 - (y * 5) % 251));
    for (int y = 0; y < many.height(); ++y)
        for (int x = 0; x < many.width(); ++x)
            many.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    few.setPixel(0, 0, qRgba(255, 255, 255, 100));
    many.setPixel(5, 5, qRgba(0, 0, 0, 0));
    for (const QImage &image : { few, many }) {
        const QByteArray data = ConvenientSaving::GIFRepresentation(image);
        ASSERT_TRUE(data.startsWith("GIF89a"));
        const QImage read = QImage::fromData(data, "GIF").convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(read.size(), image.size());
        const int tolerance = &image == &few ? 0 : 26;
        int off = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb want = image.pixel(x, y);
                const QRgb got = read.pixel(x, y);
                if (qAlpha(want) < 128) {
                    off += qAlpha(got) != 0;
                    continue;
                }
                off += qAlpha(got) != 255 || std::abs(qRed(want) - qRed(got)) > tolerance
                    || std::abs(qGreen(want) - qGreen(got)) > tolerance || std::abs(qBlue(want) - qBlue(got)) > tolerance;
            }
        }
        EXPECT_EQ(off, 0) << image.width() << "x" << image.height();
    }
    EXPECT_TRUE(ConvenientSaving::GIFRepresentation(QImage()).isEmpty());
}

TEST(ImageUtilitiesTest, OrientationGivesTheRotationCode)
{
    const int codes[] = { 0, 0, 4, 2, 6, 7, 1, 5, 3, 0 };
    for (int orientation = 0; orientation <= 9; ++orientation)
        EXPECT_EQ(EXIF::rotationFormExif({ { QStringLiteral("Orientation"), orientation } }),
            codes[orientation]);
    EXPECT_EQ(EXIF::rotationFormExif({}), 0);

    const QByteArray turned = jpegWithOrientation(6);
    const QVariantMap properties = EXIF::exif(turned);
    EXPECT_EQ(properties.value("Orientation"), 6);
    EXPECT_EQ(properties.value("{TIFF}").toMap().value("Orientation"), 6);
    EXPECT_EQ(properties.value("PixelWidth"), 6);

    int32_t rotation = -1;
    EXPECT_EQ(EXIF::imageWithDataRotation(turned, &rotation).size(), QSize(4, 6));
    EXPECT_EQ(rotation, 1);
    rotation = -1;
    EXPECT_EQ(EXIF::imageWithDataIgnoringOrientationRotation(turned, &rotation).size(), QSize(6, 4));
    EXPECT_EQ(rotation, 1);

    rotation = -1;
    EXIF::imageWithDataRotation(jpegWithOrientation(1), &rotation);
    EXPECT_EQ(rotation, 0);
    rotation = -1;
    EXIF::imageWithDataRotation(ConvenientSaving::PNGRepresentation(filled({ 2, 2 }, Qt::red)), &rotation);
    EXPECT_EQ(rotation, 0) << "properties without an orientation";
    rotation = -1;
    QVariantMap untouched { { "x", 1 } };
    EXPECT_TRUE(EXIF::imageWithDataRotation("not a picture", &rotation).isNull());
    EXPECT_TRUE(EXIF::imageWithDataExif("not a picture", &untouched).isNull());
    EXPECT_EQ(rotation, -1);
    EXPECT_EQ(untouched.value("x"), 1);

    // Offsets pointing anywhere are not followed.
    QByteArray hostile = turned;
    hostile[hostile.indexOf("II*") + 4] = '\xF0';
    EXPECT_FALSE(EXIF::exif(hostile).contains("Orientation"));
}

TEST(ImageUtilitiesTest, SwatchesAreCachedByColourSizeAndShape)
{
    const QImage a = ColorPane::imagePreviewFromColor(Qt::red, { 20, 10 });
    EXPECT_EQ(ColorPane::imagePreviewFromColor(QColor(255, 0, 0), { 20, 10 }).cacheKey(), a.cacheKey());
    EXPECT_NE(ColorPane::imagePreviewFromColor(Qt::red, { 20, 10 }, ColorPane::Oval).cacheKey(), a.cacheKey());
    EXPECT_EQ(a.pixelColor(10, 5), QColor(Qt::red));
    EXPECT_EQ(ColorPane::imagePreviewFromColor(Qt::red).size(), QSize(64, 64));

    const QImage &clear = ColorPane::imageClearColor();
    EXPECT_EQ(clear.size(), QSize(40, 20));
    EXPECT_EQ(&ColorPane::imageClearColor(), &clear);
    EXPECT_EQ(clear.pixelColor(20, 3), QColor(Qt::white));
}

TEST(ImageUtilitiesTest, CopiesAndPreviews)
{
    const QImage image = filled({ 100, 50 }, Qt::green);
    EXPECT_EQ(NSImageEx::imageRotatedByDegrees(image, 90).size(), QSize(50, 100));
    EXPECT_EQ(NSImageEx::imageRotatedByDegrees(image, 45).size(), QSize(107, 107)); // 106.07

    EXPECT_TRUE(NSImageEx::previewCombined({}, { 10, 10 }).isNull());
    EXPECT_EQ(NSImageEx::previewCombined({ image }, { 10, 10 }).cacheKey(), image.cacheKey());
    EXPECT_EQ(NSImageEx::previewCombined({ image, image }, { 64, 48 }).size(), QSize(64, 48));

    QImage spotted = filled({ 4, 4 }, Qt::transparent);
    spotted.setPixelColor(1, 1, QColor(0, 0, 255, 128));
    const QImage tinted = NSImageEx::imageTintedWithColor(spotted, Qt::red);
    EXPECT_EQ(tinted.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(tinted.pixelColor(1, 1).red(), 255);
    EXPECT_NEAR(tinted.pixelColor(1, 1).alpha(), 128, 1);

    const QImage faded = NSImageEx::imageWithSizeFraction(image, { 10, 5 }, 0.5f);
    EXPECT_EQ(faded.size(), QSize(10, 5));
    EXPECT_NEAR(faded.pixelColor(5, 2).alpha(), 128, 1);

    QImage halves = filled({ 4, 10 }, Qt::red);
    for (int y = 5; y < 10; ++y)
        for (int x = 0; x < 4; ++x)
            halves.setPixelColor(x, y, Qt::blue);
    const QImage reflected = NSImageEx::reflectedImage(halves, 0.5f);
    EXPECT_EQ(reflected.pixelColor(1, 0).blue(), 255) << "the bottom comes to the top";
    EXPECT_GT(reflected.pixelColor(1, 0).alpha(), reflected.pixelColor(1, 3).alpha());
    EXPECT_EQ(reflected.pixelColor(1, 8).alpha(), 0);

    EXPECT_EQ(NSImageEx::imageFromSymbol(QStringLiteral("A")).size(), QSize(1024, 1024));
}

TEST(ImageUtilitiesTest, BundlePicturesPreferHighResolutionAndTIFF)
{
    QTemporaryDir dir;
    for (const char *name : { "b.png", "b@2x.png", "c.png", "c.tif", "d@2x.jpg" })
        QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    const auto found = [&dir](const char *name, qreal scale) {
        return QFileInfo(NSImageEx::imagePathNamedInFolder(name, dir.path(), scale)).fileName();
    };
    EXPECT_EQ(found("b", 2), "b@2x.png");
    EXPECT_EQ(found("b", 1), "b.png");
    EXPECT_EQ(found("c", 2), "c.tif");
    EXPECT_EQ(found("b.png", 2), "b@2x.png");
    EXPECT_EQ(found("b@2x.png", 1), "b.png");
    EXPECT_EQ(found("d.jpg", 1), "");
    EXPECT_EQ(found("d.jpg", 2), "d@2x.jpg");
    EXPECT_EQ(found("e", 2), "");
}
