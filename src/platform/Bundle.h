#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <mutex>

namespace platform {

struct Error;

// The program's resource folder: data files, the "UserDefaults" property
// list, templates, icons and the localized string tables (UTF-8 ".strings"
// files under "en.lproj/").
//
// Bundle::main() looks for "resources/" beside the program, then beside the
// program's folder, then in the source tree the program was built from.
//
//     QString path = Bundle::main().pathForResource("zt2kp", "strings", "ZTXML");
//     QString title = Bundle::main().localizedString("Untitled", {}, "Document");
//
// Lookups are safe from any thread.
class Bundle
{
    Q_DISABLE_COPY(Bundle)

public:
    explicit Bundle(const QString &resourcePath);

    static Bundle &main();

    // The resource folder (absolute); empty when none was found.
    QString resourcePath() const { return _resourcePath; }

    // The file "<name>.<type>" in the subdirectory of the resource folder, or
    // else in "en.lproj/<subdirectory>"; empty when there is none. `type` may
    // be empty (then `name` is the whole file name) and may start with a dot.
    QString pathForResource(
        const QString &name, const QString &type = {}, const QString &subdirectory = {}) const;

    // The content of that resource; an empty array and an error when the
    // resource is missing or unreadable.
    QByteArray dataForResource(const QString &name, const QString &type = {},
        const QString &subdirectory = {}, Error *outError = nullptr) const;

    // The translation of `key` in the string table `table` (default
    // "Localizable"). Missing: `defaultValue` when given, else the key.
    QString localizedString(
        const QString &key, const QString &defaultValue = {}, const QString &table = {}) const;

    // The "Info" property list resource; empty when there is none.
    QVariantMap infoDictionary() const;
    QVariant objectForInfoDictionaryKey(const QString &key) const;
    // "CFBundleIdentifier" of the info dictionary; empty when not given.
    QString bundleIdentifier() const;

private:
    QVariantMap stringTable(const QString &table) const;

    QString _resourcePath;
    mutable std::mutex _mutex;
    mutable QHash<QString, QVariantMap> _tables;
    mutable QVariantMap _info;
    mutable bool _infoLoaded = false;
};

} // namespace platform
