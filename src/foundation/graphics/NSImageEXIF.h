#pragma once

#include <QByteArray>
#include <QVariantMap>
#include <cstdint>

class QImage;

// Pictures with their EXIF properties. The properties of a picture are a
// map as image decoders report them: "PixelWidth", "PixelHeight", the
// "Orientation" (1 to 8) when the picture has one, and the entries of the
// TIFF, EXIF and GPS directories under "{TIFF}", "{Exif}" and "{GPS}" by
// their tag names (see NSImageEXIF.cpp): several numbers as a list, GPS
// angles as one number of degrees, the GPS time as "hh:mm:ss.ss". Maker
// notes and other long undefined values are left out. Reading never trusts
// an offset or a count in the data. Safe on any thread.
namespace EXIF {

// Empty when the data is not a picture.
QVariantMap exif(const QByteArray &data);

// Quarter turns clockwise (0 to 3), plus 4 when mirrored left to right;
// 0 for a missing or unknown orientation.
int rotationFormExif(const QVariantMap &properties);

// The picture turned upright by its orientation, or as stored ("ignoring
// orientation"); null when it cannot be decoded. The out-parameters are
// filled only for a decoded picture, the rotation only when it has properties.
QImage imageWithDataExif(const QByteArray &data, QVariantMap *properties = nullptr);
QImage imageWithDataIgnoringOrientationExif(
    const QByteArray &data, QVariantMap *properties = nullptr);
QImage imageWithDataRotation(const QByteArray &data, int32_t *rotation);
QImage imageWithDataIgnoringOrientationRotation(const QByteArray &data, int32_t *rotation);

} // namespace EXIF
