#pragma once

#include <QByteArray>
#include <QString>

class QImage;

namespace platform {
struct Error;
}

// Images as PNG, JPEG (the encoder's default quality), TIFF or GIF data
// and files. Qt reads GIF but writes none: the GIF writer is our own, one
// frame of up to 256 colours (an image of more gets the colours of a 6 x 6
// x 6 cube), with pixels less than half opaque transparent. Encoding gives empty data for a null image; saving writes the
// file as it is, without a temporary copy, and reports why it failed.
// Safe on any thread.
namespace ConvenientSaving {

QByteArray PNGRepresentation(const QImage &image);
QByteArray JPGRepresentation(const QImage &image);
QByteArray TIFFRepresentation(const QImage &image);
QByteArray GIFRepresentation(const QImage &image);

bool saveAsPNGToFile(const QImage &image, const QString &path, platform::Error *outError = nullptr);
bool saveAsJPGToFile(const QImage &image, const QString &path, platform::Error *outError = nullptr);
bool saveAsTIFFToFile(const QImage &image, const QString &path, platform::Error *outError = nullptr);
bool saveAsGIFToFile(const QImage &image, const QString &path, platform::Error *outError = nullptr);

} // namespace ConvenientSaving
