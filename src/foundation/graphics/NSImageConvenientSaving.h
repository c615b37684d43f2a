#pragma once

#include <QByteArray>
#include <QString>

class QImage;

namespace platform {
struct Error;
}

// Images as PNG, JPEG (the encoder's default quality) or TIFF data and
// files. Encoding gives empty data for a null image; saving writes the
// file as it is, without a temporary copy, and reports why it failed.
// Safe on any thread.
namespace ConvenientSaving {

QByteArray PNGRepresentation(const QImage &image);
QByteArray JPGRepresentation(const QImage &image);
QByteArray TIFFRepresentation(const QImage &image);

bool saveAsPNGToFile(const QImage &image, const QString &path, platform::Error *outError = nullptr);
bool saveAsJPGToFile(const QImage &image, const QString &path, platform::Error *outError = nullptr);
bool saveAsTIFFToFile(const QImage &image, const QString &path, platform::Error *outError = nullptr);

} // namespace ConvenientSaving
