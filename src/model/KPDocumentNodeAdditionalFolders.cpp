// The additional folders: the folders of linked files, recorded so that access
// to them can be granted and kept while the document is open, and so that the
// exports copy them beside what they write.
#include "model/KPDocumentNode.h"

#include <QStringList>

#include <algorithm>

namespace {
namespace additionalfolders {

    // One map holds everything at the same level: the folders key lists the folder keys, the
    // references key maps reference ids to file paths, and each folder key is itself an entry with
    // that folder's record.
    const QString foldersKey = QStringLiteral("//folders//");
    const QString referencesKey = QStringLiteral("//references//");
    const QString pathKey = QStringLiteral("path");
    const QString filesKey = QStringLiteral("files");
    const QString datasKey = QStringLiteral("datas");
    const QString selectedKey = QStringLiteral("selected");

    // "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives an empty string. The last two
    // results tell addAdditionalFolder that there is no parent name left to use.
    QString parentPath(const QString &path)
    {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        return slash <= 0 ? (slash == 0 ? QStringLiteral("/") : QString()) : path.left(slash);
    }

    QString lastComponent(const QString &path)
    {
        return path.section(QLatin1Char('/'), -1);
    }

} // namespace additionalfolders
} // namespace

// Returns the existing key when the path is already recorded, so a repeated call adds nothing.
// Otherwise the key grows from the right until it is free: "/x/img" becomes "img", and a later
// "/y/img" becomes "y/img".
QString KPDocumentNode::addAdditionalFolder(const QString &folder, QVariantMap &info)
{
    using namespace additionalfolders;
    QStringList keys = info.value(foldersKey).toStringList();
    for (const QString &key : keys) {
        if (info.value(key).toMap().value(pathKey).toString() == folder)
            return key;
    }
    QString key = lastComponent(folder);
    QString rest = parentPath(folder);
    while (keys.contains(key)) {
        if (rest.isEmpty() || rest == QLatin1String("/")) {
            // No parent left to tell the folders apart: a number does, so
            // that two folders never share one key and their files.
            const QString stem = key;
            // With "img" taken, the folder "/img" has only the root above it and becomes "img 2",
            // or "img 3" if that is taken as well.
            for (int number = 2; keys.contains(key); ++number)
                key = stem + QStringLiteral(" %1").arg(number);
            break;
        }
        key = lastComponent(rest) + QLatin1Char('/') + key;
        rest = parentPath(rest);
    }
    keys.append(key);
    info.insert(foldersKey, keys);
    info.insert(key, QVariantMap { { pathKey, folder } });
    return key;
}

void KPDocumentNode::removeAdditionalFolder(const QString &key, QVariantMap &info)
{
    QStringList keys = info.value(additionalfolders::foldersKey).toStringList();
    keys.removeAll(key);
    info.insert(additionalfolders::foldersKey, keys);
    info.remove(key);
}

// Returns the folder's key joined with the file name: "/y/img/a.png" in a folder keyed "y/img"
// gives "y/img/a.png".
QString KPDocumentNode::addAdditionalFolderForFilePath(
    const QString &filePath, const QByteArray &data, const QString &refId, QVariantMap &info)
{
    using namespace additionalfolders;
    const QString key = addAdditionalFolder(parentPath(filePath), info);
    // This is a copy of the record, so the changes below count only once it is inserted into info
    // again.
    QVariantMap folder = info.value(key).toMap();
    QStringList files = folder.value(filesKey).toStringList();
    if (!files.contains(filePath))
        files.append(filePath);
    folder.insert(filesKey, files);
    // Tests for null, not for empty: the data of an empty file is still stored, while a default
    // QByteArray() leaves stored data untouched.
    if (!data.isNull()) {
        QVariantMap datas = folder.value(datasKey).toMap();
        datas.insert(filePath, data);
        folder.insert(datasKey, datas);
    }
    info.insert(key, folder);
    if (!refId.isEmpty()) {
        QVariantMap references = info.value(referencesKey).toMap();
        references.insert(refId, filePath);
        info.insert(referencesKey, references);
    }
    return key + QLatin1Char('/') + lastComponent(filePath);
}

// Either argument may be empty. With only a reference id, the path comes from the references; with
// only a path, no reference is dropped, and a file that a reference still links stays listed.
void KPDocumentNode::removeAdditionalFolderForFilePath(
    const QString &filePath, const QString &refId, QVariantMap &info)
{
    using namespace additionalfolders;
    QString path = filePath;
    if (!refId.isEmpty()) {
        QVariantMap references = info.value(referencesKey).toMap();
        if (path.isEmpty())
            path = references.value(refId).toString();
        // Has to go before the check for other links below, which would otherwise find this very
        // reference and keep the file listed.
        references.remove(refId);
        info.insert(referencesKey, references);
    }
    if (path.isEmpty())
        return;
    const QString folderPath = parentPath(path);
    for (const QString &key : info.value(foldersKey).toStringList()) {
        QVariantMap folder = info.value(key).toMap();
        if (folder.value(pathKey).toString() != folderPath)
            continue;
        QStringList files = folder.value(filesKey).toStringList();
        // Another reference may link the same file: it stays listed.
        const QVariantMap references = info.value(referencesKey).toMap();
        const bool stillLinked = std::any_of(references.cbegin(), references.cend(),
            [&path](const QVariant &linked) { return linked.toString() == path; });
        if (!stillLinked)
            files.removeAll(path);
        folder.insert(filesKey, files);
        info.insert(key, folder);
        // A folder with a nonzero selected value keeps its record even when its last file goes.
        if (files.isEmpty() && folder.value(selectedKey).toInt() == 0)
            removeAdditionalFolder(key, info);
        return;
    }
}

// Shortens keys once the folders that forced the longer form are gone: "z/y/img" becomes "y/img"
// and then "img", stopping before a name in use. Folders without files keep their key. Strings
// returned earlier by addAdditionalFolderForFilePath still begin with the old key.
void KPDocumentNode::optimizeAdditionalFoldersInfo(QVariantMap &info)
{
    using namespace additionalfolders;
    QStringList keys = info.value(foldersKey).toStringList();
    for (QString &key : keys) {
        if (info.value(key).toMap().value(filesKey).toStringList().isEmpty())
            continue;
        while (key.contains(QLatin1Char('/'))) {
            const QString shorter = key.section(QLatin1Char('/'), 1);
            if (keys.contains(shorter))
                break;
            info.insert(shorter, info.take(key));
            // Writes into the list being walked, so folders further on see the new name as taken.
            key = shorter;
        }
    }
    info.insert(foldersKey, keys);
}

QString KPDocumentNode::addAdditionalFolder(const QString &folder)
{
    return addAdditionalFolder(folder, additionalFolders());
}

void KPDocumentNode::removeAdditionalFolder(const QString &key)
{
    removeAdditionalFolder(key, additionalFolders());
}

QString KPDocumentNode::addAdditionalFolderForFilePath(const QString &filePath)
{
    return addAdditionalFolderForFilePath(filePath, QByteArray(), QString(), additionalFolders());
}

void KPDocumentNode::removeAdditionalFolderForFilePath(const QString &filePath)
{
    removeAdditionalFolderForFilePath(filePath, QString(), additionalFolders());
}

QString KPDocumentNode::addAdditionalFolderForFilePath(const QString &filePath, const QString &refId)
{
    // Without this check, an empty path would be recorded as a folder with an empty path.
    if (filePath.isEmpty())
        return {};
    return addAdditionalFolderForFilePath(filePath, QByteArray(), refId, additionalFolders());
}

void KPDocumentNode::removeAdditionalFolderForReferenceId(const QString &refId)
{
    // The empty path makes the shared method look up the file by its reference.
    removeAdditionalFolderForFilePath(QString(), refId, additionalFolders());
}

QString KPDocumentNode::additionalFilePathForReferenceId(const QString &refId)
{
    return additionalFolders().value(additionalfolders::referencesKey).toMap().value(refId).toString();
}
