// The additional folders: the folders of linked files, recorded so that access
// to them can be granted and kept while the document is open.
#include "package/KPDocumentPackage.h"

#include "foundation/text/UniqueIds.h"
#include "model/KPDocumentIconsStorage.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceMediaCatalog.h"
#include "platform/XMLElement.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace {
namespace foldersdetail {

    // The node's folder map mixes two kinds of entry: this key holds the ordered list of folder
    // keys, and each listed key has its own entry, a map with the folder's "path". The list fixes
    // the order, so a folder needs both its place in the list and its entry.
    const QString foldersKey = QStringLiteral("//folders//");
    const QString pathKey = QStringLiteral("path");
    const QString optionName = QStringLiteral("additional_folders");

} // namespace foldersdetail
} // namespace

// Text without the "file:" prefix comes back unchanged. A path whose file is absent is looked for
// next to the input file, which helps when a document and its files were moved together.
QString KPDocumentPackage::pathForResource(const QString &resource, const QString &inputFilePath)
{
    const QString prefix = QStringLiteral("file:");
    if (!resource.startsWith(prefix))
        return resource;
    const QString path = resource.mid(prefix.size());
    if (QFileInfo(path).isFile())
        return path;
    if (inputFilePath.isEmpty())
        return path;
    const QDir base = QFileInfo(inputFilePath).absoluteDir();
    const QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Tries ever longer tails of the path below the input file's folder, the shortest first. For
    // "/a/b/c.png" and a document in /docs it tests /docs/c.png, then /docs/b/c.png, then
    // /docs/a/b/c.png, and the first file that exists wins.
    for (qsizetype count = 1; count <= components.size(); ++count) {
        const QString candidate = base.filePath(components.mid(components.size() - count).join(QLatin1Char('/')));
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    // Nothing matched, so the path is returned as given; a non-empty result does not prove that
    // the file exists.
    return path;
}

QString KPDocumentPackage::pathForResource(KPDocumentNode *node, const QString &resource,
    const QString &inputFilePath, const QString &mimeType)
{
    KPReferenceMediaCatalog *catalog = KPReferenceMediaCatalog::shared();
    QString reference = resource;
    // Only the "mmc:" test below sees the rewritten reference. The later prefix tests and the
    // plain fallback work on the resource as it was passed in.
    if (reference.startsWith(QLatin1String("$MMCDIR")))
        reference = catalog->mmcPathFromWindowsPath(reference, QStringLiteral("/"));
    if (reference.startsWith(QLatin1String("mmc:"))) {
        const QString path = catalog->filePathForId(reference);
        return path.isEmpty() ? QString() : path;
    }
    const QString previewPrefix = QStringLiteral("kpcvt://MindMapPreview/");
    const QString iconPrefix = QStringLiteral("kpcvt://BranchIcons/");
    QByteArray picture;
    if (resource.startsWith(previewPrefix)) {
        if (node)
            picture = previewData(*node);
    } else if (resource.startsWith(iconPrefix)) {
        if (KPDocumentIconsStorage *icons = KPDocumentIconsStorage::installed()) {
            QString type;
            picture = icons->loadDataIconForFileName(resource.mid(iconPrefix.size()), &type);
        }
    } else {
        return pathForResource(resource, inputFilePath);
    }
    // The picture is also empty when there is no node or no icon storage. In these cases the
    // resource text itself is returned, whereas a failed save at the end gives an empty string.
    const QImage image = QImage::fromData(picture);
    if (image.isNull())
        return resource;
    const QString type = mimeType.toLower();
    const bool jpeg = type == QLatin1String("image/jpg");
    const bool tiff = type == QLatin1String("image/tiff") || type == QLatin1String("image/tif");
    // "IMAGE/TIF" is lowered first and gives a TIFF file ending in .tif; a type that is not
    // matched, such as "image/gif", is written as PNG.
    const char *format = jpeg ? "JPEG" : tiff ? "TIFF" : "PNG";
    const QString extension = jpeg ? QStringLiteral("jpg") : tiff ? QStringLiteral("tif") : QStringLiteral("png");
    const QString path = QDir(QDir::tempPath()).filePath(
        UniqueIds::uniqueId() + QLatin1Char('.') + extension);
    return image.save(path, format) ? path : QString();
}

// The stored list is fetched on first use and then kept in node._plists. The reference points into
// that container, so edits reach the node directly; do not hold it while entries are added or
// removed there.
QVariantMap &KPDocumentPackage::additionalFolders(KPDocumentNode &node)
{
    if (!node._plists.contains(foldersdetail::optionName))
        node._plists.insert(foldersdetail::optionName,
            plistNamed(node, foldersdetail::optionName, nullptr));
    return node._plists[foldersdetail::optionName];
}

void KPDocumentPackage::loadAdditionalFolders(KPDocumentNode &node, const platform::XMLElement &list)
{
    QVariantMap &info = additionalFolders(node);
    for (const auto &handle : list.elementsForName(QStringLiteral("folderhandle"))) {
        const QString path = handle->attributeValue(QStringLiteral("Path")).value_or(QString());
        if (!path.isEmpty())
            KPDocumentNode::addAdditionalFolder(path, info);
    }
}

std::shared_ptr<platform::XMLElement> KPDocumentPackage::additionalFoldersXMLElement(
    KPDocumentNode &node)
{
    if (!node._plists.contains(foldersdetail::optionName))
        return nullptr;
    const QVariantMap &info = node._plists[foldersdetail::optionName];
    const QStringList keys = info.value(foldersdetail::foldersKey).toStringList();
    if (keys.isEmpty())
        return nullptr;
    auto list = platform::XMLElement::create(QStringLiteral("AdditionalFolders.list"));
    // Only the path is written. A listed key without an entry yields an empty Path, which
    // loadAdditionalFolders skips when reading.
    for (const QString &key : keys) {
        auto handle = platform::XMLElement::create(QStringLiteral("folderhandle"));
        handle->setAttribute(QStringLiteral("Path"),
            info.value(key).toMap().value(foldersdetail::pathKey).toString());
        list->addChild(handle);
    }
    return list;
}

void KPDocumentPackage::validateAdditionalFolders(KPDocumentNode &node)
{
    if (!node._plists.contains(foldersdetail::optionName))
        return;
    QVariantMap &info = node._plists[foldersdetail::optionName];
    QStringList keys = info.value(foldersdetail::foldersKey).toStringList();
    // Drops listed keys that have no entry: with the list [a, b] and an entry for a only, [a]
    // remains. Entries that are not in the list are left alone.
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                   [&](const QString &key) { return !info.contains(key); }),
        keys.end());
    info.insert(foldersdetail::foldersKey, keys);
}
