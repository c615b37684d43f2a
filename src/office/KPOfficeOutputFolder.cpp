#include "office/KPOfficeOutputFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace KPOfficeOutputFolder {

QString safeComponent(const QString &name)
{
    QString component = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    component.removeIf([](QChar c) { return c.category() == QChar::Other_Control || c == QLatin1Char(':'); });
    component = component.trimmed();
    while (component.startsWith(QLatin1Char('.')))
        component.remove(0, 1);
    if (component.isEmpty())
        return QStringLiteral("attachment");
    // Within the file systems' limit on a name, in bytes.
    while (component.toUtf8().size() > 200)
        component.chop(1);
    return component;
}

QString freeName(const QString &folder, const QString &name)
{
    const QString safe = safeComponent(name);
    const QDir directory(folder);
    if (!directory.exists(safe))
        return safe;
    const QFileInfo info(safe);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1_%2%3").arg(base).arg(n, 3, 10, QLatin1Char('0')).arg(suffix);
        if (!directory.exists(candidate))
            return candidate;
    }
}

QString writeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    const QString path = QDir(folder).filePath(freeName(folder, name));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return {};
    return path;
}

QString documentsFolder(const QString &kind, const QString &name)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return {};
    return QDir(documents).filePath(QStringLiteral("Zentaly/%1/%2").arg(kind, safeComponent(name)));
}

} // namespace KPOfficeOutputFolder
