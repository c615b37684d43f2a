#pragma once

#include <QByteArray>
#include <QString>

class QImage;

// The preview picture stored in a document package, read straight from the
// zip's central directory: only that entry's bytes are read, never the
// whole file, and an entry larger than the cap is not read at all. Safe
// from any thread.
namespace KPPackagePreview {

constexpr qint64 defaultCap = 8 * 1024 * 1024;

// The bytes of the first entry named "preview", "preview.png" or
// "preview.jpg"; empty when the file is no zip, has none, or it is too big.
QByteArray previewData(const QString &path, qint64 cap = defaultCap);
QImage previewImage(const QString &path, qint64 cap = defaultCap);

} // namespace KPPackagePreview
