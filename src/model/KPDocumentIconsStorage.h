#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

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
};
