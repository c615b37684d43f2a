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

// A JPEG of 6 by 4 pixels carrying that TIFF structure as its EXIF block.
QByteArray jpegWithExif(const QByteArray &tiff)
{
    const QByteArray jpeg = ConvenientSaving::JPGRepresentation(filled({ 6, 4 }, Qt::red));
    QByteArray segment = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    app1.append(char((segment.size() + 2) >> 8)).append(char((segment.size() + 2) & 0xFF));
    return jpeg.left(2) + app1 + segment + jpeg.mid(2);
}

// A little-endian TIFF structure written directory by directory.
class TiffBuilder
{
public:
    struct Entry
    {
        quint16 tag, type;
        quint32 count;
        QByteArray value;
    };

    static Entry text(quint16 tag, const char *value)
    {
        const QByteArray bytes = QByteArray(value) + '\0';
        return { tag, 2, quint32(bytes.size()), bytes };
    }
    static QByteArray u16(quint16 v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); }
    static QByteArray u32(quint32 v) { return u16(quint16(v)) + u16(quint16(v >> 16)); }
    static QByteArray rationals(std::initializer_list<std::pair<quint32, quint32>> values)
    {
        QByteArray bytes;
        for (const auto &[n, d] : values)
            bytes += u32(n) + u32(d);
        return bytes;
    }

    // Writes a directory at the end, its longer values after it; its offset.
    quint32 directory(const QList<Entry> &entries)
    {
        const quint32 at = quint32(data.size());
        quint32 tailAt = at + 2 + 12 * quint32(entries.size()) + 4;
        QByteArray table = u16(quint16(entries.size())), tail;
        for (const Entry &e : entries) {
            table += u16(e.tag) + u16(e.type) + u32(e.count);
            if (e.value.size() <= 4) {
                table += e.value.leftJustified(4, '\0');
                continue;
            }
            table += u32(tailAt + quint32(tail.size()));
            tail += e.value;
        }
        data += table + u32(0) + tail;
        return at;
    }
    // Points the value of entry `index` of the directory at `at` to `offset`.
    void point(quint32 at, int index, quint32 offset)
    {
        data.replace(qsizetype(at) + 2 + 12 * index + 8, 4, u32(offset));
    }

    QByteArray data { "II*\0\x08\0\0\0", 8 };
};

QByteArray jpegWithOrientation(quint16 orientation)
{
    TiffBuilder tiff;
    tiff.directory({ { 0x0112, 3, 1, TiffBuilder::u16(orientation) } });
    return jpegWithExif(tiff.data);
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

// The three directories of a camera's picture, by the names decoders give them.
TEST(ImageUtilitiesTest, ExifReadsTiffExifAndGpsDirectories)
{
    using E = TiffBuilder::Entry;
    TiffBuilder tiff;
    const quint32 main = tiff.directory({ TiffBuilder::text(0x010F, "Maker"),
        E { 0x0112, 3, 1, TiffBuilder::u16(8) }, TiffBuilder::text(0x0131, "Tool"),
        E { 0x8769, 4, 1, TiffBuilder::u32(0) }, E { 0x8825, 4, 1, TiffBuilder::u32(0) } });
    const quint32 exif = tiff.directory({
        E { 0x829D, 5, 1, TiffBuilder::rationals({ { 28, 10 } }) },
        E { 0x8827, 3, 2, TiffBuilder::u16(100) + TiffBuilder::u16(200) },
        E { 0x9209, 3, 1, TiffBuilder::u16(16) },
        TiffBuilder::text(0xA434, "Lens 50"),
        E { 0x927C, 7, 40, QByteArray(40, 'x') }, // a maker note: no property
    });
    const quint32 gps = tiff.directory({
        E { 0x0000, 1, 4, QByteArray("\x02\x03\x00\x00", 4) },
        TiffBuilder::text(0x0001, "N"),
        E { 0x0002, 5, 3, TiffBuilder::rationals({ { 48, 1 }, { 30, 1 }, { 36, 1 } }) },
        TiffBuilder::text(0x0003, "W"),
        E { 0x0004, 5, 3, TiffBuilder::rationals({ { 2, 1 }, { 15, 1 }, { 0, 1 } }) },
        E { 0x0006, 5, 1, TiffBuilder::rationals({ { 1215, 10 } }) },
        E { 0x0007, 5, 3, TiffBuilder::rationals({ { 9, 1 }, { 5, 1 }, { 305, 10 } }) },
        TiffBuilder::text(0x001D, "2024:05:01"),
    });
    tiff.point(main, 3, exif);
    tiff.point(main, 4, gps);

    const QVariantMap properties = EXIF::exif(jpegWithExif(tiff.data));
    EXPECT_EQ(properties.value("Orientation"), 8);
    const QVariantMap tiffEntries = properties.value("{TIFF}").toMap();
    EXPECT_EQ(tiffEntries.value("Make"), "Maker");
    EXPECT_EQ(tiffEntries.value("Software"), "Tool");
    const QVariantMap exifEntries = properties.value("{Exif}").toMap();
    EXPECT_DOUBLE_EQ(exifEntries.value("FNumber").toDouble(), 2.8);
    EXPECT_EQ(exifEntries.value("ISOSpeedRatings"), QVariantList({ 100, 200 }));
    EXPECT_EQ(exifEntries.value("Flash"), 16);
    EXPECT_EQ(exifEntries.value("LensModel"), "Lens 50");
    EXPECT_EQ(exifEntries.size(), 4) << "the maker note is left out";
    const QVariantMap gpsEntries = properties.value("{GPS}").toMap();
    EXPECT_EQ(gpsEntries.value("GPSVersion"), QVariantList({ 2, 3, 0, 0 }));
    EXPECT_EQ(gpsEntries.value("LatitudeRef"), "N");
    EXPECT_DOUBLE_EQ(gpsEntries.value("Latitude").toDouble(), 48.51);
    EXPECT_EQ(gpsEntries.value("LongitudeRef"), "W");
    EXPECT_DOUBLE_EQ(gpsEntries.value("Longitude").toDouble(), 2.25);
    EXPECT_DOUBLE_EQ(gpsEntries.value("Altitude").toDouble(), 121.5);
    EXPECT_EQ(gpsEntries.value("TimeStamp"), "09:05:30.50");
    EXPECT_EQ(gpsEntries.value("DateStamp"), "2024:05:01");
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
}

// The glyph's ink, not its line box, fills the picture; the line is centred.
TEST(ImageUtilitiesTest, ASymbolIsDrawnAsLargeAsThePicture)
{
    const QImage image = NSImageEx::imageFromSymbol(QStringLiteral("A"));
    ASSERT_EQ(image.size(), QSize(1024, 1024));
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), 900);
    EXPECT_NEAR(ink.center().x(), 512, 12);
    const QImage space = NSImageEx::imageFromSymbol(QStringLiteral(" "));
    EXPECT_EQ(space.size(), QSize(1024, 1024)) << "nothing to draw: a clear picture";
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
