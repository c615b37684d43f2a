/*
 * Keeps a file's path, its relative form and the base folder together. setFilePath stores a path
 * and drops the old relative form; updateRelativeFilePath then finds the file, mends the path if
 * needed and works out the relative form again. Loading from XML or from a storage fills the same
 * three strings, with the path cleaned by removeTagFromFilePath, and only a storage brings file
 * bytes.
 */
#include "package/KPFileHandle.h"

#include "model/KPReferenceMediaCatalog.h"
#include "package/KPBasePersistentStorage.h"
#include "platform/XMLElement.h"

#include <QDir>
#include <QFileInfo>

KPFileHandle::KPFileHandle() = default;

bool KPFileHandle::setFilePath(const QString &path)
{
    // The relative form belongs to the old path, so it stays empty until updateRelativeFilePath
    // runs. The new path is not checked for existence.
    _relativePath.clear();
    setDirty(true);
    _filePath = path;
    return true;
}

QString KPFileHandle::fileExtention() const
{
    const QString name = _filePath.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in first place starts a hidden name and no extension: ".profile" gives an empty string
    // here and ".profile" from fileName. "a.tar.gz" gives "gz" and "a.tar".
    return dot > 0 ? name.mid(dot + 1) : QString();
}

QString KPFileHandle::fileName() const
{
    const QString name = _filePath.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

QString KPFileHandle::removeTagFromFilePath(const QString &path)
{
    QString result = path;
    static const QString tag = QStringLiteral("$MMCDIR");
    if (result.contains(tag)) {
        result.remove(tag);
        // The catalog is asked while the backslashes are still in the path, so they are replaced
        // only afterwards. If it does not know the file, the rest of the path is kept:
        // "$MMCDIR\a\b.png" becomes "/a/b.png".
        const QString reference = KPReferenceMediaCatalog::shared()->mmcPathFromWindowsPath(result, QString());
        if (!reference.isEmpty())
            result = reference;
    }
    result.replace(u'\\', u'/');
    return result;
}

QString KPFileHandle::getFilePathForWinImporting() const
{
    // A catalog reference wins over the relative path, which otherwise is preferred when there is
    // one.
    if (!_filePath.startsWith(QStringLiteral("mmc:")) && !_relativePath.isEmpty())
        return QString(_relativePath).replace(u'\\', u'/');
    return _filePath;
}

bool KPFileHandle::updateRelativeFilePath(const QString &baseDir)
{
    setDirty(true);
    if (baseDir.isEmpty()) {
        _baseDir.clear();
        _filePath.clear();
        return true;
    }
    // A stored path that still exists is kept. If not, the relative path is tried under the base
    // folder, then the bare file name: with base "/docs" and "img\a.png", first "/docs/img/a.png",
    // then "/docs/a.png". If both fail, the three strings stay as they were.
    if (!QFileInfo::exists(_filePath)) {
        const QString relative = QDir(baseDir).filePath(QString(_relativePath).replace(u'\\', u'/'));
        const QString besideBase = QDir(baseDir).filePath(_filePath.section(u'/', -1));
        // The test for empty is needed because an empty relative path resolves to the base folder
        // itself, which may well exist.
        if (!_relativePath.isEmpty() && QFileInfo::exists(relative))
            _filePath = QDir::cleanPath(relative);
        else if (QFileInfo::exists(besideBase))
            _filePath = QDir::cleanPath(besideBase);
        else
            return false;
    }
    _baseDir = baseDir;
    _relativePath = QDir(baseDir).relativeFilePath(_filePath);
    return true;
}

bool KPFileHandle::saveToXMLElement(platform::XMLElement &element, bool recursive) const
{
    element.setAttribute(QStringLiteral("FilePath"), addTagToFilePath(_filePath));
    element.setAttribute(QStringLiteral("RelFilePath"), _relativePath);
    element.setAttribute(QStringLiteral("BaseDir"), _baseDir);
    return KPPersistentObject::saveToXMLElement(element, recursive);
}

bool KPFileHandle::loadFromXMLElement(const platform::XMLElement &element)
{
    // A missing attribute loads as an empty string and is no error.
    _filePath = removeTagFromFilePath(element.attributeValue(QStringLiteral("FilePath")).value_or(QString()));
    _relativePath = element.attributeValue(QStringLiteral("RelFilePath")).value_or(QString());
    _baseDir = element.attributeValue(QStringLiteral("BaseDir")).value_or(QString());
    return KPPersistentObject::loadFromXMLElement(element);
}

bool KPFileHandle::saveToStorage(KPBasePersistentStorage &, bool)
{
    return false;
}

bool KPFileHandle::loadFromStorage(KPBasePersistentStorage &storage)
{
    _filePath = removeTagFromFilePath(storage.loadStringWithPropertyName(QStringLiteral("FilePath")).value_or(QString()));
    _relativePath = storage.loadStringWithPropertyName(QStringLiteral("RelFilePath")).value_or(QString());
    _baseDir = storage.loadStringWithPropertyName(QStringLiteral("BaseDir")).value_or(QString());
    const auto data = storage.loadBinaryDataWithPropertyName(QStringLiteral("FileStream"));
    // Tells a stored but empty stream from one that is absent, since the bytes are empty in both
    // cases.
    _hasFileData = data.has_value();
    _fileData = data.value_or(QByteArray());
    return KPPersistentObject::loadFromStorage(storage);
}

void KPFileHandle::copyStateFrom(const KPPersistentObject &other)
{
    // An object of another class gives null here and leaves this handle unchanged.
    if (const auto *handle = qobject_cast<const KPFileHandle *>(&other)) {
        _filePath = handle->_filePath;
        _relativePath = handle->_relativePath;
        _baseDir = handle->_baseDir;
    }
}
