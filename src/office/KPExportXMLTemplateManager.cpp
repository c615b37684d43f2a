/*
 * Finds template files by name below a folder, keeps their text, and fills their markers to make
 * XML documents. A request goes from filledTemplate to templateNamed, which searches the folder
 * tree only when the cache has no entry; the filled text is then parsed afresh for each call, so
 * callers never share a document.
 */
#include "office/KPExportXMLTemplateManager.h"

#include "platform/Bundle.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

KPExportXMLTemplateManager::KPExportXMLTemplateManager(const QString &templatesFolderPath)
    : _templatesFolderPath(templatesFolderPath)
{
}

KPExportXMLTemplateManager &KPExportXMLTemplateManager::sharedManager()
{
    static KPExportXMLTemplateManager manager(
        QDir(platform::Bundle::main().resourcePath()).filePath(QStringLiteral("converter")));
    return manager;
}

namespace {
// The first file of that name, the folder itself first, then its
// sub-folders depth first in name order.
QString findFile(const QString &folder, const QString &name)
{
    const QDir root(folder);
    // Files of the folder win over files of the same name further down, and an empty string means
    // none was found.
    if (QFileInfo(root.filePath(name)).isFile())
        return root.filePath(name);
    QStringList subfolders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &subfolder : subfolders) {
        const QString found = findFile(root.filePath(subfolder), name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}
} // namespace

std::optional<QString> KPExportXMLTemplateManager::templateNamed(const QString &name)
{
    const auto cached = _templatesCache.constFind(name);
    if (cached != _templatesCache.constEnd())
        return *cached;
    // Only a bare file name is accepted, since a slash would let the name lead out of the folder
    // being searched.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return std::nullopt;
    QFile file(findFile(_templatesFolderPath, name));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    // Only a successful read is kept, so a failure is tried again, while a later change of the
    // file on disk goes unnoticed.
    _templatesCache.insert(name, text);
    return text;
}

QString KPExportXMLTemplateManager::escapedForXML(const QString &value)
{
    QString escaped = value.toHtmlEscaped();
    // toHtmlEscaped leaves the apostrophe alone. It is replaced afterwards, because the ampersand
    // of "&apos;" would otherwise be escaped again.
    escaped.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return escaped;
}

platform::XMLDocumentPtr KPExportXMLTemplateManager::filledTemplate(
    const QString &name, const QList<std::pair<QString, QString>> &values, const QSet<QString> &verbatim)
{
    const std::optional<QString> text = templateNamed(name);
    if (!text)
        return nullptr;
    // One pass over the template: a value that looks like a marker stays text.
    QHash<QString, QString> known;
    // If a marker is given twice, the later value wins.
    for (const auto &[marker, value] : values)
        known.insert(marker, value);
    // Words inside a marker are joined by one underscore or two ("__X__OFF__").
    static const QRegularExpression marker(QStringLiteral("__[A-Z][A-Z0-9]*(?:_{1,2}[A-Z0-9]+)*__"));
    QString filled;
    qsizetype done = 0;
    // For "<a>__ID__</a>" and the value "1&2", the loop copies "<a>", adds "1&amp;2" and moves
    // done past the marker. "__A__B__" is matched as one marker, and a name with lower-case
    // letters is never matched.
    for (auto it = marker.globalMatch(*text); it.hasNext();) {
        const auto match = it.next();
        filled += QStringView(*text).mid(done, match.capturedStart() - done);
        const QString value = known.value(match.captured());
        filled += verbatim.contains(match.captured()) ? value : escapedForXML(value);
        done = match.capturedEnd();
    }
    // The rest after the last marker, or the whole template when it has none.
    filled += QStringView(*text).mid(done);
    auto document = platform::XMLDocument::fromData(filled.toUtf8(), platform::XMLDocument::Tidy);
    if (!document || !document->rootElement())
        return nullptr;
    return document;
}
