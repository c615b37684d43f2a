#pragma once

#include <QByteArray>
#include <QString>

// Files the export writes beside the user's own: names of one path component
// and new files that never replace one that is there.
//
//     const QString name = KPExportFiles::safeFileName(QStringLiteral("../x.png"),
//     QStringLiteral("file")); const QString path = KPExportFiles::writeNewFile(folder, name,
//     bytes); // "x.png", "x 2.png" ...
namespace KPExportFiles {

// The last component of the name, cleaned of separators, control characters
// and leading dots; `fallbackStem` when nothing is left of its stem.
QString safeFileName(const QString &name, const QString &fallbackStem);
// "name.ext" for attempt 0, then "name 2.ext", "name 3.ext" ...
QString numberedFileName(const QString &name, int attempt);
// Writes the bytes into the folder under the name or the first numbered
// variant no file has; the new file's path, or empty when none could be
// written (a partly written file is removed).
QString writeNewFile(const QString &folder, const QString &name, const QByteArray &data);

} // namespace KPExportFiles
