/*
 * Turns names and bytes taken from imported documents into files in an output folder. A name first
 * passes through safeComponent; firstName then counts through numbered variants until the caller's
 * test accepts one. placeFile makes the folder, picks a free name and writes, and its pair of path
 * and success is what writeFile and saveEmbeddedObject each report in their own way.
 */
#include "office/KPOfficeOutputFolder.h"

#include "foundation/system/ExtendedFileCreation.h"
#include "model/KPNode.h"
#include "model/KPWarning.h"
#include "platform/SaveFile.h"

#include <functional>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace KPOfficeOutputFolder {

QString safeComponent(const QString &name)
{
    // Backslashes count as separators too, so "..\media\a.png" and "../media/a.png" both give
    // "a.png".
    QString component = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    component.removeIf([](QChar c) { return c.category() == QChar::Other_Control || c == QLatin1Char(':'); });
    component = component.trimmed();
    // Without its dots ".." becomes empty and ends as "attachment", instead of naming the parent
    // folder.
    while (component.startsWith(QLatin1Char('.')))
        component.remove(0, 1);
    if (component.isEmpty())
        return QStringLiteral("attachment");
    // Within the file systems' limit on a name, in bytes.
    while (component.toUtf8().size() > 200)
        component.chop(1);
    // A name of 100 characters that take three bytes each gets here with 66 of them, 198 bytes.
    return component;
}

namespace {
// The names tried for a file, in order: the safe name, then "_001", "_002", …
// before its extension, until `stop` accepts one.
QString firstName(const QString &name, const std::function<bool(const QString &)> &stop)
{
    const QString safe = safeComponent(name);
    if (stop(safe))
        return safe;
    const QFileInfo info(safe);
    // The split is at the last dot: "a.tar.gz" is tried next as "a.tar_001.gz".
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Only `stop` ends the count. Three digits are the least width, so "_1000" follows "_999".
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1_%2%3").arg(base).arg(n, 3, 10, QLatin1Char('0')).arg(suffix);
        if (stop(candidate))
            return candidate;
    }
}
} // namespace

QString freeName(const QString &folder, const QString &name)
{
    const QDir directory(folder);
    return firstName(name, [&](const QString &candidate) { return !directory.exists(candidate); });
}

QString fileWithBytes(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QDir directory(folder);
    bool same = false;
    const QString found = firstName(name, [&](const QString &candidate) {
        QFile file(directory.filePath(candidate));
        // No readable file has this name: the search ends with `same` still false, which tells
        // this case from a match.
        if (!file.open(QIODevice::ReadOnly))
            return true;
        same = file.size() == bytes.size() && file.readAll() == bytes;
        return same;
    });
    // writeFile looks for a free name afresh, as the name the search stopped at may belong to a
    // file that exists but cannot be read.
    return same ? directory.filePath(found) : writeFile(folder, name, bytes);
}

namespace {
// The free path chosen for the bytes (empty when the folder is unset or
// cannot be made) and whether they were written there.
std::pair<QString, bool> placeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    if (folder.isEmpty() || !ExtendedFileCreation::createPathComponentsForPath(folder))
        return {};
    const QString path = QDir(folder).filePath(freeName(folder, name));
    // QSaveFile keeps the bytes in a temporary file until the commit, so a failed write leaves no
    // partial file at the path. The path is returned even then.
    QSaveFile file(path);
    return { path,
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
            && platform::commitSaveFile(file) };
}
} // namespace

QString writeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const auto [path, written] = placeFile(folder, name, bytes);
    return written ? path : QString();
}

QString saveEmbeddedObject(KPNode &owner, const QString &folder, const QString &name, const QByteArray &bytes,
    const QString &fallbackLink)
{
    // Without bytes placeFile is not called, so no folder is made.
    const auto [path, written] = bytes.isEmpty() ? std::pair<QString, bool>() : placeFile(folder, name, bytes);
    const QString message = KPWarningMessage(
        written ? QStringLiteral("ImportEmbeddedObjectSaved") : QStringLiteral("ImportEmbeddedObjectSkipped"));
    owner.warning(QString(message).replace(QLatin1String("%@"), written || !path.isEmpty() ? path : name), {});
    return path.isEmpty() ? fallbackLink : QStringLiteral("file://") + path;
}

QString documentsFolder(const QString &kind, const QString &name)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return {};
    return QDir(documents).filePath(QStringLiteral("Zentaly/%1/%2").arg(kind, safeComponent(name)));
}

} // namespace KPOfficeOutputFolder
