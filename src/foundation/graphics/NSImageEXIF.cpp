/*
 * Decodes image data and reads the properties stored with it into nested maps. For a JPEG the code
 * walks the segments to the embedded TIFF structure; a small reader then turns directory entries
 * into named values, with one tag table per directory. The first directory must be read before the
 * others, since it holds the offsets of the EXIF and GPS ones. The public image functions share
 * two decode helpers that differ in what they hand back, the property map or the rotation code.
 * The reader keeps a view of the data and no copy, so the data has to outlive it.
 */
#include "foundation/graphics/NSImageEXIF.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QHash>
#include <cmath>

namespace EXIF {

namespace {
    namespace exifdetail {

        using TagNames = QHash<quint16, QString>;

        TagNames namesOf(std::initializer_list<std::pair<quint16, const char *>> entries)
        {
            TagNames names;
            for (const auto &[tag, name] : entries)
                names.insert(tag, QString::fromLatin1(name));
            return names;
        }

        // The names image decoders give the entries of each directory.
        const TagNames &tiffTags()
        {
            // Filled on the first call and shared by later ones. directory() drops a tag that has
            // no name here, so listing a tag is what makes it appear in the result.
            static const TagNames tags = namesOf({ { 0x0103, "Compression" },
                { 0x0106, "PhotometricInterpretation" }, { 0x010E, "ImageDescription" },
                { 0x010F, "Make" }, { 0x0110, "Model" }, { 0x0112, "Orientation" },
                { 0x011A, "XResolution" }, { 0x011B, "YResolution" }, { 0x0128, "ResolutionUnit" },
                { 0x012D, "TransferFunction" }, { 0x0131, "Software" }, { 0x0132, "DateTime" },
                { 0x013B, "Artist" }, { 0x013C, "HostComputer" }, { 0x013E, "WhitePoint" },
                { 0x013F, "PrimaryChromaticities" }, { 0x0142, "TileWidth" },
                { 0x0143, "TileLength" }, { 0x8298, "Copyright" } });
            return tags;
        }

        const TagNames &exifTags()
        {
            static const TagNames tags = namesOf({ { 0x829A, "ExposureTime" },
                { 0x829D, "FNumber" }, { 0x8822, "ExposureProgram" },
                { 0x8824, "SpectralSensitivity" }, { 0x8827, "ISOSpeedRatings" },
                { 0x8830, "SensitivityType" }, { 0x8832, "RecommendedExposureIndex" },
                { 0x9000, "ExifVersion" }, { 0x9003, "DateTimeOriginal" },
                { 0x9004, "DateTimeDigitized" }, { 0x9010, "OffsetTime" },
                { 0x9011, "OffsetTimeOriginal" }, { 0x9012, "OffsetTimeDigitized" },
                { 0x9101, "ComponentsConfiguration" }, { 0x9102, "CompressedBitsPerPixel" },
                { 0x9201, "ShutterSpeedValue" }, { 0x9202, "ApertureValue" },
                { 0x9203, "BrightnessValue" }, { 0x9204, "ExposureBiasValue" },
                { 0x9205, "MaxApertureValue" }, { 0x9206, "SubjectDistance" },
                { 0x9207, "MeteringMode" }, { 0x9208, "LightSource" }, { 0x9209, "Flash" },
                { 0x920A, "FocalLength" }, { 0x9214, "SubjectArea" }, { 0x9286, "UserComment" },
                { 0x9290, "SubsecTime" }, { 0x9291, "SubsecTimeOriginal" },
                { 0x9292, "SubsecTimeDigitized" }, { 0xA000, "FlashPixVersion" },
                { 0xA001, "ColorSpace" }, { 0xA002, "PixelXDimension" },
                { 0xA003, "PixelYDimension" }, { 0xA004, "RelatedSoundFile" },
                { 0xA20B, "FlashEnergy" }, { 0xA20E, "FocalPlaneXResolution" },
                { 0xA20F, "FocalPlaneYResolution" }, { 0xA210, "FocalPlaneResolutionUnit" },
                { 0xA214, "SubjectLocation" }, { 0xA215, "ExposureIndex" },
                { 0xA217, "SensingMethod" }, { 0xA300, "FileSource" }, { 0xA301, "SceneType" },
                { 0xA401, "CustomRendered" }, { 0xA402, "ExposureMode" },
                { 0xA403, "WhiteBalance" }, { 0xA404, "DigitalZoomRatio" },
                { 0xA405, "FocalLenIn35mmFilm" }, { 0xA406, "SceneCaptureType" },
                { 0xA407, "GainControl" }, { 0xA408, "Contrast" }, { 0xA409, "Saturation" },
                { 0xA40A, "Sharpness" }, { 0xA40C, "SubjectDistRange" },
                { 0xA420, "ImageUniqueID" }, { 0xA430, "CameraOwnerName" },
                { 0xA431, "BodySerialNumber" }, { 0xA432, "LensSpecification" },
                { 0xA433, "LensMake" }, { 0xA434, "LensModel" },
                { 0xA435, "LensSerialNumber" } });
            return tags;
        }

        const TagNames &gpsTags()
        {
            static const TagNames tags = namesOf({ { 0x00, "GPSVersion" },
                { 0x01, "LatitudeRef" }, { 0x02, "Latitude" }, { 0x03, "LongitudeRef" },
                { 0x04, "Longitude" }, { 0x05, "AltitudeRef" }, { 0x06, "Altitude" },
                { 0x07, "TimeStamp" }, { 0x08, "Satellites" }, { 0x09, "Status" },
                { 0x0A, "MeasureMode" }, { 0x0B, "DOP" }, { 0x0C, "SpeedRef" }, { 0x0D, "Speed" },
                { 0x0E, "TrackRef" }, { 0x0F, "Track" }, { 0x10, "ImgDirectionRef" },
                { 0x11, "ImgDirection" }, { 0x12, "MapDatum" }, { 0x13, "DestLatitudeRef" },
                { 0x14, "DestLatitude" }, { 0x15, "DestLongitudeRef" },
                { 0x16, "DestLongitude" }, { 0x17, "DestBearingRef" }, { 0x18, "DestBearing" },
                { 0x19, "DestDistanceRef" }, { 0x1A, "DestDistance" },
                { 0x1B, "ProcessingMethod" }, { 0x1C, "AreaInformation" },
                { 0x1D, "DateStamp" }, { 0x1E, "Differential" },
                { 0x1F, "HPositioningError" } });
            return tags;
        }

        // Degrees, minutes and seconds read as decoders report them: one
        // number of degrees.
        bool isAngle(quint16 gpsTag)
        {
            return gpsTag == 0x02 || gpsTag == 0x04 || gpsTag == 0x14 || gpsTag == 0x16;
        }

        constexpr quint16 exifPointerTag = 0x8769;
        constexpr quint16 gpsPointerTag = 0x8825;
        // Longer undefined values (maker notes, print settings) are no properties.
        constexpr quint32 longestUndefined = 16;

        // A TIFF structure (the body of an EXIF block) read with bounds checks.
        class TiffReader
        {
        public:
            explicit TiffReader(QByteArrayView data)
                : _data(data)
            {
                // The first two letters give the byte order, II for little and MM for big endian.
                // Eight bytes are the whole header; with fewer there is no offset of the first
                // directory to read.
                if (data.size() >= 8 && data.startsWith("II*\0"))
                    _littleEndian = true;
                else if (data.size() >= 8 && data.startsWith("MM\0*"))
                    _littleEndian = false;
                else
                    _valid = false;
            }

            bool isValid() const { return _valid; }
            quint32 firstDirectory() const { return u32(4); }

            // The named entries of the directory at offset; the offsets of
            // the EXIF and GPS directories through the pointers when it names them.
            QVariantMap directory(quint32 offset, const TagNames &names, quint32 *exifOffset,
                quint32 *gpsOffset, bool gps = false) const
            {
                QVariantMap result;
                if (!within(offset, 2))
                    return result;
                const quint16 count = u16(offset);
                for (quint32 i = 0; i < count; ++i) {
                    // A directory is a 16-bit count followed by 12-byte entries: tag (2), type
                    // (2), count (4) and value or offset (4). In a directory at 8 the third entry
                    // starts at 8 + 2 + 24 = 34.
                    const quint32 entry = offset + 2 + 12 * i;
                    // A count larger than the data can hold ends the loop here; the entries read
                    // so far are kept.
                    if (!within(entry, 12))
                        break;
                    const quint16 tag = u16(entry);
                    // Callers that pass no pointer let these tags fall through to the name lookup,
                    // where no table lists them. directory() itself follows no offset to another
                    // directory, so offsets that point back cannot make it loop.
                    if (tag == exifPointerTag && exifOffset) {
                        *exifOffset = u32(entry + 8);
                        continue;
                    }
                    if (tag == gpsPointerTag && gpsOffset) {
                        *gpsOffset = u32(entry + 8);
                        continue;
                    }
                    const auto name = names.constFind(tag);
                    if (name == names.constEnd())
                        continue;
                    QVariant value = entryValue(entry);
                    if (gps && isAngle(tag) && value.typeId() == QMetaType::QVariantList) {
                        const QVariantList parts = value.toList();
                        // 48, 30 and 36 become 48 + 30/60 + 36/3600 = 48.51. The hemisphere is not
                        // applied; it is left to the matching Ref entry.
                        double degrees = 0;
                        for (qsizetype k = 0; k < std::min<qsizetype>(parts.size(), 3); ++k)
                            degrees += parts[k].toDouble() / std::pow(60.0, double(k));
                        value = degrees;
                    } else if (gps && tag == 0x07 && value.typeId() == QMetaType::QVariantList
                        && value.toList().size() == 3) {
                        // The parts 7, 5 and 9.5 become 07:05:09.50.
                        const QVariantList parts = value.toList();
                        value = QStringLiteral("%1:%2:%3")
                                    .arg(parts[0].toInt(), 2, 10, QLatin1Char('0'))
                                    .arg(parts[1].toInt(), 2, 10, QLatin1Char('0'))
                                    .arg(parts[2].toDouble(), 5, 'f', 2, QLatin1Char('0'));
                    }
                    if (value.isValid())
                        result.insert(*name, value);
                }
                return result;
            }

        private:
            // The 64-bit arguments keep offset + length from wrapping round: 0xFFFFFFFF + 2 would
            // be 1 in 32 bits and pass the test.
            bool within(quint64 offset, quint64 length) const
            {
                return offset + length <= quint64(_data.size());
            }

            quint16 u16(quint32 at) const
            {
                // A read past the end gives 0, not an error; callers then see no offset, no
                // entries or an unknown type.
                if (!within(at, 2))
                    return 0;
                const auto *p = reinterpret_cast<const uchar *>(_data.data()) + at;
                return _littleEndian ? quint16(p[0] | p[1] << 8) : quint16(p[0] << 8 | p[1]);
            }

            quint32 u32(quint32 at) const
            {
                if (!within(at, 4))
                    return 0;
                // Built from two halves in file order: the bytes 12 34 56 78 give 0x78563412 in
                // little endian and 0x12345678 in big endian.
                const quint32 a = u16(at);
                const quint32 b = u16(at + 2);
                return _littleEndian ? (a | b << 16) : (a << 16 | b);
            }

            // The value of the entry: whole texts for ASCII, a list of
            // numbers when it holds several.
            QVariant entryValue(quint32 entry) const
            {
                const quint16 type = u16(entry + 2);
                const quint32 count = u32(entry + 4);
                static constexpr int sizes[] = { 0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8 };
                if (type == 0 || type > 10 || count == 0)
                    return {};
                const quint64 length = quint64(sizes[type]) * count;
                // Values of up to four bytes sit in the entry itself, larger ones elsewhere: two
                // 16-bit numbers are inline, one rational of eight bytes is reached by its offset.
                const quint32 at = length <= 4 ? entry + 8 : u32(entry + 8);
                // This one check covers the whole value, so the direct byte reads and slices below
                // stay inside the data, and the loop over count is bounded by the data's size.
                if (!within(at, length))
                    return {};
                if (type == 2) {
                    QByteArrayView text = _data.sliced(at, count);
                    while (!text.isEmpty() && text.back() == '\0')
                        text.chop(1);
                    return QString::fromUtf8(text).trimmed();
                }
                // Shorter undefined values come out as numbers: the four characters 0230 of an
                // EXIF version give the list 48, 50, 51, 48.
                if (type == 7 && count > longestUndefined)
                    return asciiComment(at, count);
                if (count == 1)
                    return number(type, at);
                QVariantList values;
                for (quint32 k = 0; k < count; ++k) {
                    const QVariant value = number(type, at + k * quint32(sizes[type]));
                    // One bad part, such as a rational with denominator 0, drops the whole list,
                    // so angles and times are not computed from partial values.
                    if (!value.isValid())
                        return {};
                    values.append(value);
                }
                return values;
            }

            QVariant number(quint16 type, quint32 at) const
            {
                switch (type) {
                case 1:
                case 7:
                    return int(uchar(_data[at]));
                case 6:
                    return int(qint8(_data[at]));
                case 3:
                    return int(u16(at));
                case 8:
                    return int(qint16(u16(at)));
                case 4:
                    return qint64(u32(at));
                case 9:
                    return qint32(u32(at));
                case 5:
                case 10: {
                    const quint32 denominator = u32(at + 4);
                    if (denominator == 0)
                        return {};
                    // A signed rational has both halves turned into signed numbers first:
                    // 0xFFFFFFFF over 3 is -1/3, not about 1.4 billion.
                    return type == 5 ? double(u32(at)) / denominator
                                     : double(qint32(u32(at))) / qint32(denominator);
                }
                default:
                    return {};
                }
            }

            // A comment whose eight-byte code says ASCII; none for other codes.
            QVariant asciiComment(quint32 at, quint32 count) const
            {
                if (count < 8 || !_data.sliced(at, 8).startsWith("ASCII"))
                    return {};
                QByteArrayView text = _data.sliced(at + 8, count - 8);
                while (!text.isEmpty() && (text.back() == '\0' || text.back() == ' '))
                    text.chop(1);
                return QString::fromLatin1(text);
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
            // Skips the two-byte start marker. Each segment that follows is FF, a marker byte and
            // a big-endian length that counts its own two bytes: with length 16 the body has 14
            // bytes and the next segment starts 18 bytes on.
            qsizetype at = 2;
            while (at + 4 <= data.size() && uchar(data[at]) == 0xFF) {
                const uchar marker = uchar(data[at + 1]);
                const qsizetype length = uchar(data[at + 2]) << 8 | uchar(data[at + 3]);
                // Compressed image data follows marker DA, so the walk by lengths cannot go on
                // there. A length under 2 would give a negative body size.
                if (marker == 0xDA || length < 2 || at + 2 + length > data.size())
                    break;
                const QByteArrayView body = data.sliced(at + 4, length - 2);
                // Other content, such as XMP, uses marker E1 too, so the signature decides. Its
                // six bytes are cut off because the TIFF offsets count from the byte after them.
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
            // With upright, Qt turns and mirrors the pixels as the stored orientation says;
            // without it they come as stored.
            reader.setAutoTransform(upright);
            const QImage image = reader.read();
            // The map is written only after a successful decode, so a failed one leaves the
            // caller's map as it was.
            if (!image.isNull() && properties)
                *properties = exif(data);
            return image;
        }

        // The type of the third argument picks between the two overloads, so a bare nullptr would
        // be ambiguous. The rotation comes from the stored orientation whether or not the pixels
        // were turned. On failure or without properties *rotation keeps its value, so callers
        // should set it beforehand.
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
    // This is the stored size, before any turning: a photo stored as 4000 by 3000 and shown
    // upright as 3000 by 4000 reports PixelWidth 4000.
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
    quint32 gpsOffset = 0;
    const QVariantMap tiffEntries
        = tiff.directory(tiff.firstDirectory(), tiffTags(), &exifOffset, &gpsOffset);
    if (!tiffEntries.isEmpty())
        properties.insert(QStringLiteral("{TIFF}"), tiffEntries);
    // Copied to the top level because rotationFormExif() looks for it there.
    if (const QVariant orientation = tiffEntries.value(QStringLiteral("Orientation"));
        orientation.isValid())
        properties.insert(QStringLiteral("Orientation"), orientation);
    // 0 means the first directory named no such directory; the TIFF header itself lies at offset
    // 0, so no real directory can start there.
    if (exifOffset != 0) {
        const QVariantMap exifEntries = tiff.directory(exifOffset, exifTags(), nullptr, nullptr);
        if (!exifEntries.isEmpty())
            properties.insert(QStringLiteral("{Exif}"), exifEntries);
    }
    if (gpsOffset != 0) {
        const QVariantMap gpsEntries = tiff.directory(gpsOffset, gpsTags(), nullptr, nullptr, true);
        if (!gpsEntries.isEmpty())
            properties.insert(QStringLiteral("{GPS}"), gpsEntries);
    }
    return properties;
}

int rotationFormExif(const QVariantMap &properties)
{
    // Indexed by the EXIF orientation, 1 to 8: 6 gives 1, 3 gives 2 and 8 gives 3. A missing entry
    // reads as 0 and, like 1 and values out of range, gives 0.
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
    // The image is already upright here, so turning it by the reported code would turn it twice.
    return decode(data, true, rotation);
}

QImage imageWithDataIgnoringOrientationRotation(const QByteArray &data, int32_t *rotation)
{
    return decode(data, false, rotation);
}

} // namespace EXIF
