#pragma once

#include "platform/XMLDocument.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <unordered_set>
#include <vector>

class KPDocumentNode;
class QImage;
class QNZipArchive;
class QNOfficePackage;
class QNOfficePackagePart;

namespace platform {
struct Error;
}

// One relationship of a package or of a part; a value, never changed once made.
struct QNOfficePackageRelationship
{
    enum TargetMode : qint32 { Internal = 0, External = 1 };

    QString relationshipID;
    QString type;
    // "/" for a package relationship, else the source part's name.
    QString sourcePath;
    // As stored: relative to the source part's folder when internal, a URL when external.
    QString targetPath;
    qint32 targetMode = Internal;

    // "rId" + one more than the largest number after "rId" in the list; gaps stay.
    static QString generateNewIDForRelationships(const QList<QNOfficePackageRelationship> &list);
    static const QNOfficePackageRelationship *relationshipByID(
        const QString &relationshipID, const QList<QNOfficePackageRelationship> &list);
    static QList<QNOfficePackageRelationship> relationshipsByType(
        const QString &type, const QList<QNOfficePackageRelationship> &list);
    static QList<QNOfficePackageRelationship> relationshipsByTargetPath(
        const QString &target, const QList<QNOfficePackageRelationship> &list);
};

// The relationships of one source (the package or a part): read from the
// package's relationships part on first use, written back on save only when
// something changed.
class QNOfficeRelationshipList
{
public:
    const QNOfficePackageRelationship *relationshipForID(const QString &relationshipID);
    QList<QNOfficePackageRelationship> relationshipsForType(const QString &type);
    QNOfficePackageRelationship createRelationshipForTarget(
        const QString &target, qint32 targetMode, const QString &relationshipType);
    void deleteRelationshipWithID(const QString &relationshipID);

protected:
    QNOfficeRelationshipList(QNOfficePackage *package, QString sourcePath)
        : _package(package), _sourcePath(std::move(sourcePath))
    {
    }
    const QList<QNOfficePackageRelationship> &loadedRelationships();

    friend class QNOfficePackage;
    QNOfficePackage *_package;
    QString _sourcePath;
    QList<QNOfficePackageRelationship> _relationships;
    bool _loaded = false;
    bool _changed = false;
    // The largest "rId" number in the list, once known: adding many
    // relationships to one list stays linear.
    quint64 _largestId = 0;
    bool _largestIdKnown = false;
};

// One part of a package: its name, content type, bytes (read from the zip on
// first request), the XML parsed from them and its relationships.
class QNOfficePackagePart : public QNOfficeRelationshipList
{
public:
    Q_DISABLE_COPY_MOVE(QNOfficePackagePart)

    QNOfficePackage *package() const { return _package; }
    const QString &partPath() const { return _sourcePath; }
    const QString &contentType() const { return _contentType; }
    bool isDirty() const { return _dataIsDirty; }

    // Null when the zip has no such entry and none were set.
    QByteArray data();
    void setData(const QByteArray &data);
    void setData(const QByteArray &data, const QString &contentType);
    // Parsed strictly and kept until the bytes change; null (with a console
    // message) when the bytes are not XML. Edits reach the zip only through
    // setData() or setXMLPartDocument().
    platform::XMLDocumentPtr XMLPartDocument();
    // The document becomes the part's content and stays its parsed XML; it
    // is written out only when the bytes are asked for, so a part edited
    // many times is serialised once.
    void setXMLPartDocument(const platform::XMLDocumentPtr &document);

    const QList<QNOfficePackageRelationship> &relationships() { return loadedRelationships(); }
    // The target written relative to this part's folder.
    QNOfficePackageRelationship createRelationshipForPart(
        const QNOfficePackagePart &target, qint32 targetMode, const QString &relationshipType);

    // New numbered parts in "/<folder>/media" (pictures) or "/<folder>" (notes),
    // each with a relationship from this part.
    QNOfficePackagePart *addImagePartWithImage(
        const QImage &image, QNOfficePackageRelationship *outRelationship, const QString &contentFolder);
    // The movie itself stays outside: an external video relationship to its
    // file URL, and a poster picture (a frame of the movie, else the file type's icon) as an image part.
    QNOfficePackagePart *addVideoPartWithFilePath(const QString &moviePath,
        QNOfficePackageRelationship *outVideoRelationship,
        QNOfficePackageRelationship *outPreviewRelationship, const QString &contentFolder);
    QNOfficePackagePart *addRTFPartWithRTFData(const QByteArray &rtf,
        QNOfficePackageRelationship *outRelationship, const QString &contentFolder);

private:
    friend class QNOfficePackage;
    QNOfficePackagePart(QNOfficePackage *package, const QString &partPath,
        const QString &contentType, const QByteArray *data);
    QNOfficePackagePart *addNumberedPart(const QString &path, const QString &contentType,
        const QByteArray &data, const QString &relationshipType,
        QNOfficePackageRelationship *outRelationship);

    QString _contentType;
    QByteArray _partData;
    bool _dataLoaded = false;
    bool _dataIsDirty = false;
    // The parsed XML is newer than the bytes.
    bool _xmlIsNewer = false;
    platform::XMLDocumentPtr _partXML;
};

// An Office Open XML package over the zip container: its parts in load and
// creation order, the package relationships, content-type registration and
// saving back into zip bytes. Nothing is written to disk here.
//
//     platform::Error error;
//     auto package = QNOfficePackage::officePackageWithData(bytes, &error);
//     QNOfficePackagePart *main = package->partForPath(QStringLiteral("/word/document.xml"));
//     main->setData(newXml);
//     const QByteArray zip = package->getZipData(&error);
class QNOfficePackage : public QNOfficeRelationshipList
{
public:
    ~QNOfficePackage();
    Q_DISABLE_COPY_MOVE(QNOfficePackage)

    // Null with *outError filled when the file or bytes are not a zip, or a
    // zip too large, too many-membered or too compressed to be a document.
    static std::unique_ptr<QNOfficePackage> officePackageWithFilePath(
        const QString &path, platform::Error *outError = nullptr);
    static std::unique_ptr<QNOfficePackage> officePackageWithData(
        const QByteArray &data, platform::Error *outError = nullptr);

    const QList<QNOfficePackageRelationship> &relationships() { return loadedRelationships(); }

    const std::vector<std::unique_ptr<QNOfficePackagePart>> &parts() const { return _parts; }
    QNOfficePackagePart *partForPath(const QString &path) const;
    // pattern is a POSIX extended regular expression over the part name.
    QList<QNOfficePackagePart *> partsForName(const QString &pattern) const;
    QList<QNOfficePackagePart *> partsForContentType(const QString &contentType) const;
    QNOfficePackagePart *createPartWithPath(const QString &path, const QString &contentType);
    QNOfficePackagePart *createPartWithPath(
        const QString &path, const QString &contentType, const QByteArray &data);
    // The part leaves the list now, and its zip entry, its relationships
    // part and its content-type override at the next save.
    void deletePartWithPath(const QString &path);
    void deletePart(QNOfficePackagePart *part);

    void registerContentType(const QString &contentType, const QString &partName);
    // Writes every change into the zip and returns its bytes; empty with
    // *outError filled when the zip cannot hold them.
    QByteArray getZipData(platform::Error *outError = nullptr);
    QNZipArchive &zipArchive() const { return *_zipArchive; }

    void updateDocPropsWithDocument(KPDocumentNode *document);

private:
    friend class QNOfficeRelationshipList;
    friend class QNOfficePackagePart;
    explicit QNOfficePackage(std::unique_ptr<QNZipArchive> archive);
    static std::unique_ptr<QNOfficePackage> openArchive(
        std::unique_ptr<QNZipArchive> archive, platform::Error *outError);
    void loadParts();
    QList<QNOfficePackageRelationship> readRelationships(const QString &sourcePath) const;
    QByteArray relationshipsDocument(const QList<QNOfficePackageRelationship> &list) const;
    void writeRelationships(QNOfficeRelationshipList &list);
    void forgetEntry(const QString &partName);

    std::unique_ptr<QNZipArchive> _zipArchive;
    std::vector<std::unique_ptr<QNOfficePackagePart>> _parts;
    // The parts by name (the first of a name), rebuilt after a removal.
    mutable QHash<QString, QNOfficePackagePart *> _partsByPath;
    mutable bool _partsByPathValid = false;
    QNOfficePackagePart *adopt(QNOfficePackagePart *part);
    // While a save writes relationships: the parts not deleted yet.
    std::unordered_set<const QNOfficePackagePart *> *_livePartsDuringSave = nullptr;
    // Names of deleted parts whose zip entries and overrides go at the next save.
    QList<QString> _deletedPartNames;
};
