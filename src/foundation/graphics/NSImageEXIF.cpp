#include "foundation/graphics/NSImageEXIF.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QHash>

namespace EXIF {

namespace {
    namespace exifdetail {

        const QHash<quint16, QString> &tiffTags()
        {
            static const QHash<quint16, QString> tags {
                { 0x010E, QStringLiteral("ImageDescription") },
                { 0x010F, QStringLiteral("Make") },
                { 0x0110, QStringLiteral("Model") },
                { 0x0112, QStringLiteral("Orientation") },
                { 0x011A, QStringLiteral("XResolution") },
                { 0x011B, QStringLiteral("YResolution") },
                { 0x0128, QStringLiteral("ResolutionUnit") },
                { 0x0131, QStringLiteral("Software") },
                { 0x0132, QStringLiteral("DateTime") },
                { 0x013B, QStringLiteral("Artist") },
                { 0x8298, QStringLiteral("Copyright") },
            };
            return tags;
        }

        const QHash<quint16, QString> &exifTags()
        {
            static const QHash<quint16, QString> tags {
                { 0x829A, QStringLiteral("ExposureTime") },
                { 0x829D, QStringLiteral("FNumber") },
                { 0x8827, QStringLiteral("ISOSpeedRatings") },
                { 0x9003, QStringLiteral("DateTimeOriginal") },
                { 0x9004, QStringLiteral("DateTimeDigitized") },
                { 0x920A, QStringLiteral("FocalLength") },
                { 0xA002, QStringLiteral("PixelXDimension") },
                { 0xA003, QStringLiteral("PixelYDimension") },
            };
            return tags;
        }

        constexpr quint16 exifPointerTag = 0x8769;

        // A TIFF structure (the body of an EXIF block) read with bounds checks.
        class TiffReader
        {
        public:
            explicit TiffReader(QByteArrayView data)
                : _data(data)
            {
                if (data.size() >= 8 && data.startsWith("II*\0"))
                    _littleEndian = true;
                else if (data.size() >= 8 && data.startsWith("MM\0*"))
                    _littleEndian = false;
                else
                    _valid = false;
            }

            bool isValid() const { return _valid; }
            quint32 firstDirectory() const { return u32(4); }

            // The named entries of the directory at offset; the offset of
            // the EXIF directory through exifOffset when it names one.
            QVariantMap directory(
                quint32 offset, const QHash<quint16, QString> &names, quint32 *exifOffset) const
            {
                QVariantMap result;
                if (!within(offset, 2))
                    return result;
                const quint16 count = u16(offset);
                for (quint32 i = 0; i < count; ++i) {
                    const quint32 entry = offset + 2 + 12 * i;
                    if (!within(entry, 12))
                        break;
                    const quint16 tag = u16(entry);
                    if (tag == exifPointerTag && exifOffset) {
                        *exifOffset = u32(entry + 8);
                        continue;
                    }
                    const auto name = names.constFind(tag);
                    if (name == names.constEnd())
                        continue;
                    if (const QVariant value = entryValue(entry); value.isValid())
                        result.insert(*name, value);
                }
                return result;
            }

        private:
            bool within(quint64 offset, quint64 length) const
            {
                return offset + length <= quint64(_data.size());
            }

            quint16 u16(quint32 at) const
            {
                if (!within(at, 2))
                    return 0;
                const auto *p = reinterpret_cast<const uchar *>(_data.data()) + at;
                return _littleEndian ? quint16(p[0] | p[1] << 8) : quint16(p[0] << 8 | p[1]);
            }

            quint32 u32(quint32 at) const
            {
                if (!within(at, 4))
                    return 0;
                const quint32 a = u16(at);
                const quint32 b = u16(at + 2);
                return _littleEndian ? (a | b << 16) : (a << 16 | b);
            }

            // The first value of the entry; whole texts for ASCII.
            QVariant entryValue(quint32 entry) const
            {
                const quint16 type = u16(entry + 2);
                const quint32 count = u32(entry + 4);
                static constexpr int sizes[] = { 0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8 };
                if (type == 0 || type > 10 || count == 0)
                    return {};
                const quint64 length = quint64(sizes[type]) * count;
                const quint32 at = length <= 4 ? entry + 8 : u32(entry + 8);
                if (!within(at, length))
                    return {};
                switch (type) {
                case 2: {
                    QByteArrayView text = _data.sliced(at, count);
                    while (!text.isEmpty() && text.back() == '\0')
                        text.chop(1);
                    return QString::fromUtf8(text).trimmed();
                }
                case 3:
                    return int(u16(at));
                case 4:
                    return qint64(u32(at));
                case 9:
                    return qint32(u32(at));
                case 5:
                case 10: {
                    const quint32 denominator = u32(at + 4);
                    if (denominator == 0)
                        return {};
                    return type == 5 ? double(u32(at)) / denominator
                                     : double(qint32(u32(at))) / qint32(denominator);
                }
                default:
                    return {};
                }
            }

            QByteArrayView _data;
            bool _littleEndian = true;
            bool _valid = true;
        };

        // The TIFF structure of the EXIF block of a JPEG, or the data itself
        // when it is a TIFF file.
        QByteArrayView tiffBlock(QByteArrayView data)
        {
            if (data.startsWith("II*\0") || data.startsWith("MM\0*"))
                return data;
            if (!data.startsWith("\xFF\xD8"))
                return {};
            qsizetype at = 2;
            while (at + 4 <= data.size() && uchar(data[at]) == 0xFF) {
                const uchar marker = uchar(data[at + 1]);
                const qsizetype length = uchar(data[at + 2]) << 8 | uchar(data[at + 3]);
                if (marker == 0xDA || length < 2 || at + 2 + length > data.size())
                    break;
                const QByteArrayView body = data.sliced(at + 4, length - 2);
                if (marker == 0xE1 && body.startsWith(QByteArrayView("Exif\0\0", 6)))
                    return body.sliced(6);
                at += 2 + length;
            }
            return {};
        }

        QImage decode(const QByteArray &data, bool upright, QVariantMap *properties)
        {
            QBuffer buffer;
            buffer.setData(data);
            QImageReader reader(&buffer);
            reader.setAutoTransform(upright);
            const QImage image = reader.read();
            if (!image.isNull() && properties)
                *properties = exif(data);
            return image;
        }

        QImage decode(const QByteArray &data, bool upright, int32_t *rotation)
        {
            QVariantMap properties;
            const QImage image = decode(data, upright, &properties);
            if (!image.isNull() && rotation && !properties.isEmpty())
                *rotation = rotationFormExif(properties);
            return image;
        }

    } // namespace exifdetail
} // namespace

using namespace exifdetail;

QVariantMap exif(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid())
        return {};
    QVariantMap properties {
        { QStringLiteral("PixelWidth"), size.width() },
        { QStringLiteral("PixelHeight"), size.height() },
    };
    const TiffReader tiff(tiffBlock(data));
    if (!tiff.isValid())
        return properties;
    quint32 exifOffset = 0;
    const QVariantMap tiffEntries = tiff.directory(tiff.firstDirectory(), tiffTags(), &exifOffset);
    if (!tiffEntries.isEmpty())
        properties.insert(QStringLiteral("{TIFF}"), tiffEntries);
    if (const QVariant orientation = tiffEntries.value(QStringLiteral("Orientation"));
        orientation.isValid())
        properties.insert(QStringLiteral("Orientation"), orientation);
    if (exifOffset != 0) {
        const QVariantMap exifEntries = tiff.directory(exifOffset, exifTags(), nullptr);
        if (!exifEntries.isEmpty())
            properties.insert(QStringLiteral("{Exif}"), exifEntries);
    }
    return properties;
}

int rotationFormExif(const QVariantMap &properties)
{
    static constexpr int codes[] = { 0, 0, 4, 2, 6, 7, 1, 5, 3 };
    const int orientation = properties.value(QStringLiteral("Orientation")).toInt();
    return orientation >= 2 && orientation <= 8 ? codes[orientation] : 0;
}

QImage imageWithDataExif(const QByteArray &data, QVariantMap *properties)
{
    return decode(data, true, properties);
}

QImage imageWithDataIgnoringOrientationExif(const QByteArray &data, QVariantMap *properties)
{
    return decode(data, false, properties);
}

QImage imageWithDataRotation(const QByteArray &data, int32_t *rotation)
{
    return decode(data, true, rotation);
}

QImage imageWithDataIgnoringOrientationRotation(const QByteArray &data, int32_t *rotation)
{
    return decode(data, false, rotation);
}

} // namespace EXIF
