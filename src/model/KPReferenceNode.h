#pragma once

#include "model/KPNode.h"

#include <QDateTime>
#include <QIcon>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>

// The node that points at something: a file, a web or mail address, a file
// embedded in the package, a media-catalog item, a branch, or a task object.
// Attachments and hyperlinks are this class itself; text notes, pictures,
// icons and connections are its kinds and inherit all of it.
//
// The target is a target ref, a prefix naming where it lies and a value:
//
//     auto link = std::make_shared<KPReferenceNode>();
//     link->setTargetRef(QStringLiteral("file:/home/ann/plan.pdf"));
//     link->targetLocation();     // KPReferenceNode::LocationFile
//     link->targetReferenceId();  // "/home/ann/plan.pdf"
//
// While detached it keeps the data of its embedded file (and the citations it
// owns) and embeds them again when it joins a document, so cut and paste,
// undo and redo carry the file along. Main thread only.
class KPReferenceNode : public KPNode
{
    Q_OBJECT

public:
    enum Kind : qint32 { KindReference = 0, KindComment = 1, KindPicture = 2, KindConnection = 3 };
    enum Location : qint32 {
        LocationUnknown = 0,
        LocationFile = 1,
        LocationURL = 2,
        LocationMail = 3,
        LocationLocal = 4,
        LocationMediaCatalog = 5,
        LocationBranch = 6,
        LocationResource = 7,
        LocationCalendar = 8,
        LocationTask = 9,
        LocationRelation = 10,
    };
    enum Subtype : qint32 {
        SubtypeNone = 0,
        SubtypeFolder = 1,
        SubtypeFile = 2,
        SubtypeWeb = 3,
        SubtypeMail = 4,
        SubtypeText = 5,
        SubtypePicture = 6,
        SubtypeVideo = 7,
        SubtypeSound = 8,
        SubtypeFlash = 9,
        SubtypePlainText = 10,
        SubtypeRichText = 11,
        SubtypeConnection = 12,
        SubtypeLinkedConnection = 13,
    };
    enum ExportMode : qint32 { ExportLink = 0, ExportNewWindow = 1, ExportButton = 2 };

    // Files larger than this are never embedded.
    static constexpr qint64 maximumPackedFileSize = 104857600;

    KPReferenceNode();
    explicit KPReferenceNode(Uninitialised);
    ~KPReferenceNode() override;

    static qint32 locationForTargetRef(const QString &targetRef);
    static QString targetRefWithLocation(qint32 location, const QString &reference);
    // The attachment subtype of a file extension (picture, video, sound,
    // flash, text; file for anything else).
    static qint32 referenceTypeForFileType(const QString &extension);

    // Copying: kind, subtype, target, display mode, a copy of the related
    // link, and the embedded data and citations as kept resources.
    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;

    // Kind and subtype.
    bool isReference() const override { return true; }
    bool isAttachment() const override { return _type == KindReference; }
    bool isHyperlink() const;
    // "hyperlink", "attachment" or none; it names the element and the keys.
    virtual QString referenceName() const;
    qint32 type() const { return _type; }
    void setType(qint32 type);
    qint32 subtype() const { return _subtype; }
    virtual void setSubtype(qint32 subtype);

    // Target.
    const QString &targetRef() const { return _targetRef; }
    virtual void setTargetRef(const QString &targetRef);
    qint32 targetLocation() const { return _location; }
    // The part after the first ":"; the whole ref when there is no ":" or
    // nothing follows it.
    QString targetReferenceId() const;
    QVariant targetValue();
    QVariant targetValueWithDocumentNode(KPDocumentNode *document);
    void setFilePath(const QString &path);
    void updateLocation();
    // The path, or where the file is now found relative to the document's
    // folder when it is gone from the path.
    QString locateFileWithPath(const QString &path) const;
    QByteArray targetData();
    // Embeds the bytes under a name made from the preferred one (kept with
    // the node while detached) and targets them.
    void addPictureData(const QByteArray &data, const QString &preferredName);
    const QString &originalFilePath() const { return _filepath; }
    const QString &relativeFilePath() const { return _rel_filepath; }
    const QString &streamName() const { return _streamname; }

    // Title and export flag, kept under the keys of the node's kind.
    Q_INVOKABLE virtual QString title();
    void setTitle(const QString &title);
    virtual QString defaultTitle() const;
    Q_INVOKABLE bool includeInExport();
    void setIncludeInExport(bool include);
    QString narrationString() { return title(); }
    virtual QString p_export() const;
    virtual QString p_title() const;
    // [export key, title key].
    QStringList migrationProps() const;
    void migratePropertiesFromTo(const QStringList &oldKeys, const QStringList &newKeys);
    void setParentNode(KPNode *parent) override;

    // HTML display mode.
    qint32 exportAs() const { return _htmlShowAs; }
    void setExportAs(qint32 mode);
    bool htmlOpenInNewWindow() const { return _htmlShowAs == ExportNewWindow; }
    void setHtmlOpenInNewWindow(bool open);
    bool htmlShowAsButton() const { return _htmlShowAs == ExportButton; }
    void setHtmlShowAsButton(bool button);

    // A second reference attached to this one (a connection's file link).
    const std::shared_ptr<KPReferenceNode> &relatedLink() const { return _relatedLink; }
    void setRelatedLink(const std::shared_ptr<KPReferenceNode> &link);
    std::shared_ptr<KPReferenceNode> addRelatedLink();

    // Floating kinds answer the branch they are linked to.
    virtual KPNode *floatingTargetNode() const { return nullptr; }
    virtual void setFloatingTargetNode(KPNode *) { }

    QString description();
    virtual void notifyChange(const QString &key);

    // Joining and leaving a document.
    void attachToDocumentNode(KPDocumentNode *document) override;
    void detachFromDocumentNode() override;
    QVariantMap dependedResources() override;
    void validateContent() override;

    // XML and packing.
    std::shared_ptr<platform::XMLElement> XMLElement() override;
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;
    void saveAllProperties() override;
    void loadAllProperties() override;
    // Embeds the file or catalog file the node points at.
    void packResource();
    // Extracts the embedded file the node points at into the document's
    // extraction folder.
    void unpackResource();
    // Opening the target (KPReferenceNodeOpening.cpp). Files are opened only
    // after the user agrees, and never when they are programs or desktop
    // entries; copies of embedded files are written readable by the owner only.
    struct Opening
    {
        std::function<bool(const QUrl &url)> openURL;
        std::function<void(KPReferenceNode *note)> openTextNoteEditor;
        std::function<void(KPNode *branch)> selectBranch;
        // Asked before a linked file is opened: lists the file's folder when
        // it cannot be read; false when the user stopped.
        std::function<bool(const QString &path)> askFolderAccess;
    };
    // The window installs its requests; the system opener is the default.
    static void setOpening(Opening opening);
    virtual void execute();
    // The temporary folder of this node's file copies, made when missing.
    QString temporaryDirectory();
    // Names of the images that stand for a kind, a subtype and this node;
    // null for none.
    static QString iconNameForType(qint32 kind);
    static QString iconNameForAttachmentType(qint32 subtype);
    QString referenceIconName();
    // The image that stands for this node: a file's catalogue picture or
    // its type's icon when there is one, else the image of its name.
    QIcon referenceIcon();
    // An image of the program's by name, else the desktop theme's; null
    // for an empty name.
    static QIcon iconNamed(const QString &name);
    const QString &externalPath() const { return _externalPath; }
    void setExternalPath(const QString &path);
    const QDateTime &externalModifiedDate() const { return _externalModifiedDate; }
    void setExternalModifiedDate(const QDateTime &date) { _externalModifiedDate = date; }
    bool packAsReference() const { return _packAsReference; }
    void setPackAsReference(bool packAsReference) { _packAsReference = packAsReference; }

protected:
    // Records the inverse of a change as an undo step of that name.
    void registerUndo(const QString &actionName, std::function<void(KPReferenceNode &)> revert);
    void setExportMode(qint32 mode, const QString &actionKey, const QString &changeKey);
    // Registers with the document what the target uses (files kept beside
    // the package, the embedded file); the removal answers how many attached
    // references still use the embedded file.
    void addReferenceToDocument();
    int removeReferenceFromDocument();
    QString filehandleRelativePath(const QString &value) const;
    // The id of the "filehandle" element a write makes: a new one each time.
    virtual QString filehandleId();
    void readFilehandle(const platform::XMLElement &filehandle);
    void readHyperlink();
    void takeBackExternalEdit();
    QString valueToWrite();

    qint32 _type = KindReference;
    qint32 _subtype = SubtypeNone;
    QString _targetRef;
    qint32 _location = LocationUnknown;
    std::shared_ptr<KPReferenceNode> _relatedLink;
    qint32 _htmlShowAs = ExportLink;
    QString _filepath;
    QString _rel_filepath;
    QString _streamname;
    bool _packAsReference = false;
    QString _externalPath;
    QDateTime _externalModifiedDate;

private:
    static void registerReferenceProperties();
};

// The key under which a detached reference keeps its embedded file's data.
extern const QString KPResourceDataKey;
