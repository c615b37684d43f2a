/*
 * Builds names for exported files and writes them without replacing existing ones: safeFileName
 * cleans a name, numberedFileName makes variants of it, and writeNewFile tries those in turn.
 */
#include "importexport/KPExportFiles.h"

#include "window/KPWindowController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace KPExportFiles {

QString safeFileName(const QString &name, const QString &fallbackStem)
{
    const QString last = QFileInfo(name).fileName();
    const QString rawSuffix = QFileInfo(last).suffix();
    const QString suffix = KPWindowController::safeFileNameStem(rawSuffix);
    // For "a.tar.gz" the suffix is "gz" and the stem "a.tar"; the extra 1 takes off the dot.
    QString stem = KPWindowController::safeFileNameStem(
        rawSuffix.isEmpty() ? last : last.left(last.size() - rawSuffix.size() - 1));
    if (stem.isEmpty())
        stem = fallbackStem;
    return suffix.isEmpty() ? stem : stem + QLatin1Char('.') + suffix;
}

QString numberedFileName(const QString &name, int attempt)
{
    if (attempt == 0)
        return name;
    const QString suffix = QFileInfo(name).suffix();
    const QString stem = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    const QString numbered = QStringLiteral("%1 %2").arg(stem).arg(attempt + 1);
    return suffix.isEmpty() ? numbered : numbered + QLatin1Char('.') + suffix;
}

QString writeNewFile(const QString &folder, const QString &name, const QByteArray &data)
{
    const QDir dir(folder);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        QFile file(dir.filePath(numberedFileName(name, attempt)));
        // NewOnly checks and creates in one step, so no other file can slip in between. Only a
        // taken name leads to the next number; another failure, such as a missing folder, ends the
        // search.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue;
            return {};
        }
        // Flushing here brings out errors of buffered data, such as a full disk, while the file
        // can still be removed.
        if (file.write(data) != data.size() || !file.flush()) {
            file.close();
            file.remove();
            return {};
        }
        return file.fileName();
    }
    return {};
}

} // namespace KPExportFiles
