#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Pictures of the media catalog, of drops and of pastes are decoded only
// within limits, so that a hostile file (a huge declared size, a file of
// gigabytes) cannot exhaust memory: the bytes read, each side and the pixel
// count are bounded, and a picture over the limits decodes as null.
//
//     QImage thumb = KPMCImageReading::readFile(path, QSize(128, 128));
//
// Safe from any thread.
namespace KPMCImageReading {

struct Limits
{
    qint64 maxBytes = 64ll * 1024 * 1024;
    int maxSide = 16384;
    qint64 maxPixels = 64ll * 1024 * 1024;
};

const Limits &defaultLimits();

// The picture in the file or the bytes; null when it cannot be read or lies
// beyond the limits. With a bound, a picture larger than it is decoded
// already reduced to fit it (keeping its proportions), which spares memory
// and time for thumbnails.
QImage readFile(const QString &path, QSize bound = {}, const Limits &limits = defaultLimits());
QImage readData(const QByteArray &data, QSize bound = {}, const Limits &limits = defaultLimits());

} // namespace KPMCImageReading
