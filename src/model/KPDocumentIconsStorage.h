#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

// The icon library as documents see it: which icons exist and their file
// bytes. The media library installs it; without one installed, icons are
// neither checked nor embedded by the census of embedded files.
//
//     if (auto *icons = KPDocumentIconsStorage::installed(); icons && icons->hasIconForName(name))
//         data = icons->loadDataIconForFileName(name, &type);
class KPDocumentIconsStorage
{
public:
    virtual ~KPDocumentIconsStorage();

    // The installed library (not owned), or none.
    static KPDocumentIconsStorage *installed();
    static void install(KPDocumentIconsStorage *storage);

    virtual bool hasIconForName(const QString &name) = 0;
    // The icon's file bytes and their extension ("png"); empty when none.
    virtual QByteArray loadDataIconForFileName(const QString &name, QString *type) = 0;
    // The icon's picture; null when none, or a stand-in picture when the
    // library has one for names it lacks. By default its bytes decoded.
    virtual QImage iconForName(const QString &name);

    // The groups in the library's order, each with its title, its icons in
    // order and whether a topic may carry only one of them; none by default.
    virtual QStringList groups() const { return {}; }
    virtual std::optional<QStringList> namesForGroup(const QString &) const { return std::nullopt; }
    virtual QString titleForGroup(const QString &) const { return {}; }
    virtual bool isExclusiveGroup(const QString &) const { return false; }
    // The first group holding the icon, or empty.
    virtual QString parentGroupForIcon(const QString &name) const;
    virtual QString toolTipForName(const QString &) const { return {}; }
};
