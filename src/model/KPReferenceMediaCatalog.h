#pragma once

#include <QString>
#include <QVariant>

// The media catalog as references see it: items by id, with a file on disk
// and a Windows-form catalog path ("$MMCDIR\\..."). The media library
// installs its catalog here; without one no catalog item resolves.
//
//     KPReferenceMediaCatalog::setShared(&catalog);
//     QString file = KPReferenceMediaCatalog::shared()->filePathForId(uid);
class KPReferenceMediaCatalog
{
public:
    virtual ~KPReferenceMediaCatalog();

    // The installed catalog (not owned), or one that knows no item.
    static KPReferenceMediaCatalog *shared();
    static void setShared(KPReferenceMediaCatalog *catalog);

    // The item of the id (with or without "mmc:") as a map: "uniqueId",
    // "name", "isImage", "isExternalItem", "filePath", "MediaFileType" and
    // "referenceType" (the attachment subtype of its media type, -1 for
    // none); invalid when unknown.
    virtual QVariant itemForId(const QString &uid) = 0;
    // The item's file on disk; empty when unknown or without one.
    virtual QString filePathForId(const QString &uid) = 0;
    // The item's Windows-form catalog path; empty when unknown.
    virtual QString pcPathFromKPUID(const QString &uid) = 0;
    // "mmc:" and the id of the item with that catalog path; empty when none.
    virtual QString mmcPathFromWindowsPath(const QString &path, const QString &separator) = 0;
    // The local file of the catalog picture a Windows-form path names (by
    // its id, else by its clip-art folders and file name); empty when none.
    virtual QString systemPathFromWindowsPath(const QString &path, const QString &separator);
    // Notes that a document took the item (the catalog's Recent list).
    virtual void addToRecent(const QString &uid);
};
