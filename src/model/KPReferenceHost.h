#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class KPNode;
class QNZipArchive;

// What a reference asks of the document it lives in: the files embedded in
// the package, the record of files kept beside it, how the current save wants
// targets written, and the document's citations and task objects.
//
// The document node takes it as a second base class and hands over its
// package archive and its record of linked files; everything else has a
// working default kept here:
//
//     if (KPReferenceHost *host = KPReferenceHost::of(reference->documentNode()))
//         target = host->addInternalResource(data, QStringLiteral("plan.pdf"));
//
// Embedded files live in the package folder "Resources"; their target refs
// read "local:Resources/<name>". Main thread only.
class KPReferenceHost
{
public:
    // Save option bits.
    static constexpr quint32 SaveOptionMediaCatalogAsFolders = 1;
    static constexpr quint32 SaveOptionExtractResources = 4;

    KPReferenceHost() = default;
    virtual ~KPReferenceHost();
    Q_DISABLE_COPY_MOVE(KPReferenceHost)

    // The host of a document node; none for any other node or none.
    static KPReferenceHost *of(KPNode *document);

    // The package whose "Resources" folder holds the embedded files.
    virtual QNZipArchive &resourceArchive() = 0;

    // Stores the bytes under a free name made from the preferred one and
    // answers its target ref ("local:Resources/<chosen name>").
    QString addInternalResource(const QByteArray &data, const QString &preferedName);
    // Stores the bytes under that name, replacing what was there.
    bool setInternalResource(const QByteArray &data, const QString &name);
    // Empty when there is no such file.
    QByteArray internalResourceForName(const QString &name);
    // Any part of the package by its path; empty when missing or removed.
    QByteArray packageData(const QString &path);
    // The same for any archive: an entry marked removed is not found.
    static QByteArray liveData(const QNZipArchive &archive, const QString &path);
    bool hasInternalResourceForName(const QString &name);
    void removeInternalResourceForName(const QString &name);
    static bool isInternalResource(const QString &targetRef);
    // Attached references count as users of the embedded file they name, so
    // the file leaves the package only with the last of them. Releasing
    // answers how many users are left.
    void retainInternalResource(const QString &name);
    int releaseInternalResource(const QString &name);
    // The package path of a file name in the folder "Resources"; empty for a
    // name that is no plain file name (a path, "..", nothing).
    static QString internalResourcePath(const QString &name);

    // Where the document's file is; its folder is the base of relative paths.
    virtual QString workingPath() const { return _workingPath; }
    void setWorkingPath(const QString &path) { _workingPath = path; }
    virtual quint32 saveOptions() const { return _saveOptions; }
    void setSaveOptions(quint32 options) { _saveOptions = options; }
    virtual bool isDocumentPacked() const { return _documentPacked; }
    void setDocumentPacked(bool packed) { _documentPacked = packed; }
    virtual QString pathForExtractingInternalResources() const { return _extractingPath; }
    void setPathForExtractingInternalResources(const QString &path) { _extractingPath = path; }

    // The record of the linked files, by the id of the reference that links
    // each: the document's additional folders. Answers the path under which
    // the package refers to the file ("<folder key>/<file name>").
    virtual QString addAdditionalFolderForFilePath(const QString &path, const QString &refId) = 0;
    virtual void removeAdditionalFolderForReferenceId(const QString &refId) = 0;
    virtual QString additionalFilePathForReferenceId(const QString &refId) = 0;

    // The document's citations whose owner is the node id, and their removal
    // and return. None are kept until the citation list answers here.
    virtual QList<std::shared_ptr<KPNode>> citationsOwnedBy(const QString &ownerId);
    virtual void removeCitations(const QList<std::shared_ptr<KPNode>> &citations);
    virtual void addCitations(const QList<std::shared_ptr<KPNode>> &citations);

    // Task objects by id; none until the project model answers here.
    virtual KPNode *taskCalendarForId(const QString &uniqueId);
    virtual KPNode *taskForId(const QString &uniqueId);
    virtual KPNode *taskRelationForId(const QString &uniqueId);

protected:
    // Tells the document's observers that the embedded files changed.
    void embeddedResourcesDidChange();

private:
    QString _workingPath;
    QString _extractingPath;
    quint32 _saveOptions = 0;
    bool _documentPacked = false;
    QHash<QString, int> _internalResourceUsers;
};
