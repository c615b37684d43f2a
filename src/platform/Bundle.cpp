/*
 * Resolves names to files below one resource folder and loads bytes, string tables and the Info
 * property list from them. The loaders all go through pathForResource, which reads only the path
 * fixed at construction and so needs no lock. Parsed tables and the info map are filled at first
 * request, under one shared mutex, and kept as long as the object lives. Callers receive
 * implicitly shared Qt copies, so the map they hold does not depend on the lock.
 */
#include "platform/Bundle.h"

#include "platform/Error.h"
#include "platform/PropertyList.h"
#include "platform/StringsTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

namespace platform {

namespace {
    namespace bundledetail {

        QString findMainResourcePath()
        {
            QStringList candidates;
            // applicationDirPath() needs an application object. Without one only the source-tree
            // folder is tried, and as main() keeps its first result, that choice then holds for
            // the whole run.
            if (QCoreApplication::instance()) {
                const QDir programDir(QCoreApplication::applicationDirPath());
                candidates << programDir.filePath(QStringLiteral("resources"))
                           << programDir.filePath(QStringLiteral("../resources"));
            }
            candidates << QStringLiteral(ZT_SOURCE_DIR "/resources");
            for (const QString &candidate : std::as_const(candidates)) {
                if (QFileInfo(candidate).isDir())
                    return QFileInfo(candidate).canonicalFilePath();
            }
            return {};
        }

        QString fileName(const QString &name, const QString &type)
        {
            if (type.isEmpty())
                return name;
            // “strings” and “.strings” both turn the name “zt2kp” into “zt2kp.strings”.
            return type.startsWith(u'.') ? QString(name + type) : QString(name + u'.' + type);
        }

    } // namespace bundledetail
} // namespace

// canonicalFilePath() is empty for a folder that does not exist, which makes each lookup come back
// empty. It also removes links and “..”, and the prefix test in pathForResource relies on that
// form.
Bundle::Bundle(const QString &resourcePath)
    : _resourcePath(QFileInfo(resourcePath).canonicalFilePath())
{
}

Bundle &Bundle::main()
{
    static Bundle bundle(bundledetail::findMainResourcePath());
    return bundle;
}

QString Bundle::pathForResource(
    const QString &name, const QString &type, const QString &subdirectory) const
{
    if (_resourcePath.isEmpty() || name.isEmpty())
        return {};
    const QString file = bundledetail::fileName(name, type);
    const QDir root(_resourcePath);
    const QString localized = QStringLiteral("en.lproj/") + subdirectory;
    for (const QString &folder : { subdirectory, localized }) {
        // cleanPath folds “..” and the double slash that “en.lproj/” leaves with an empty
        // subdirectory. Below /app/resources the name “../x” becomes /app/x and fails the test
        // that follows; the slash in that test also keeps /app/resources2 out.
        const QString path = QDir::cleanPath(
            root.filePath(folder.isEmpty() ? file : QString(folder + u'/' + file)));
        // Names come from data files: never let one reach outside the resource folder.
        if (!path.startsWith(_resourcePath + u'/'))
            continue;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QByteArray Bundle::dataForResource(
    const QString &name, const QString &type, const QString &subdirectory, Error *outError) const
{
    const QString path = pathForResource(name, type, subdirectory);
    const QString file = bundledetail::fileName(name, type);
    if (path.isEmpty()) {
        setError(outError, PropertyList::errorDomain(), PropertyList::FileError,
            QStringLiteral("The resource “%1” is missing.").arg(file));
        return {};
    }
    QFile resource(path);
    if (!resource.open(QIODevice::ReadOnly)) {
        setError(outError, PropertyList::errorDomain(), PropertyList::FileError,
            QStringLiteral("The resource “%1” could not be read.").arg(file),
            resource.errorString());
        return {};
    }
    return resource.readAll();
}

QVariantMap Bundle::stringTable(const QString &table) const
{
    // Held through the parse, so two threads asking for one table parse it once. The mutex is not
    // recursive: nothing called from here may ask for a table or the info dictionary.
    std::lock_guard lock(_mutex);
    const auto cached = _tables.constFind(table);
    if (cached != _tables.cend())
        return *cached;
    QVariantMap strings;
    // A table the bundle does not ship is simply empty: its keys fall back.
    const QString path = pathForResource(table, QStringLiteral("strings"));
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        Error error;
        strings = StringsTable::parse(file.readAll(), &error);
        if (!error.isNull())
            qWarning().noquote() << "String table" << file.fileName() << ":"
                                 << error.localizedFailureReason;
    }
    // An absent table is stored too, as an empty map, so the disk is not searched again for it.
    _tables.insert(table, strings);
    return strings;
}

QString Bundle::localizedString(
    const QString &key, const QString &defaultValue, const QString &table) const
{
    const QVariantMap strings
        = stringTable(table.isEmpty() ? QStringLiteral("Localizable") : table);
    const auto it = strings.constFind(key);
    // An entry that is not a string, such as a nested dictionary, counts as missing; an empty
    // translation is returned as it is.
    if (it != strings.cend() && it->typeId() == QMetaType::QString)
        return it->toString();
    return defaultValue.isEmpty() ? key : defaultValue;
}

QVariantMap Bundle::infoDictionary() const
{
    std::lock_guard lock(_mutex);
    if (!_infoLoaded) {
        // Set before the attempt, because an empty map is also a valid outcome: a missing or
        // unreadable list is tried once and not again.
        _infoLoaded = true;
        const QString path = pathForResource(QStringLiteral("Info"), QStringLiteral("plist"));
        if (!path.isEmpty())
            _info = PropertyList::readFile(path).toMap();
    }
    return _info;
}

QVariant Bundle::objectForInfoDictionaryKey(const QString &key) const
{
    return infoDictionary().value(key);
}

QString Bundle::bundleIdentifier() const
{
    return objectForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier")).toString();
}

} // namespace platform
