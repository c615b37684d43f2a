#pragma once

#include <QObject>
#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>

class KPDocumentNode;
class KPReferenceNode;
class QImage;
struct KPCvtContext;
class ZTStyleDocument;

namespace platform {
struct Error;
class UndoManager;
} // namespace platform

// One open document: its document node, file name and type, undo manager and
// autosave. Reading recognises the package kinds; saving writes a temporary
// file in the target folder, flushes it and renames it over the old file, so
// a failed or interrupted save leaves the old file as it was.
//
//     platform::Error error;
//     KPDocument document;
//     if (!document.readFromFile(path, KPDocument::ZentalyDocumentType, &error))
//         return show(error.localizedFailureReason);
//     ...
//     document.save(&error);
//
// The window, its save panels and its printing belong to the window layer;
// it connects to willSave() to finish in-place editing before the bytes are
// made, and to documentNodeWillChange()/documentNodeDidChange() to move its
// views to a node read anew (a revert). Nothing outside the document keeps
// the node past documentNodeWillChange(). Main thread only.
class KPDocument : public QObject
{
    Q_OBJECT

public:
    static const QString ZentalyDocumentType;          // "Zentaly Document", ztdx
    static const QString ZentalyTemplateDocumentType;  // "Zentaly Template Document", zttx
    static const QString ZentalyIntermediateDocument;  // "Zentaly Intermediate Document"
    static const QString TarsiloKipselDocument;        // "Kipsel Document"
    static const QString ZentalyMacDocumentType;       // "Zentaly Mac Document", ztd
    static const QString ZentalyStyleType;             // "Zentaly Styles Document"
    // The error code of a save that the document refused without a message.
    static constexpr int userCancelledCode = 3072;

    explicit KPDocument(QObject *parent = nullptr);
    ~KPDocument() override;
    Q_DISABLE_COPY_MOVE(KPDocument)

    // How the window layer saves this kind of document: it keeps versions
    // and autosaves in place; every write happens on the main thread and the
    // save panel shows no accessory view.
    virtual bool preservesVersions() const { return true; }
    virtual bool autosavesInPlace() const { return true; }
    virtual bool canAsynchronouslyWriteToURL(const QString &, const QString &) const { return false; }
    virtual bool shouldRunSavePanelWithAccessoryView() const { return false; }

    // A new, empty document; only "Zentaly Document" is accepted.
    bool initWithType(const QString &type, platform::Error *outError);

    // The type the bytes hold when they are a package of the expected type's
    // family; empty otherwise: "The file is empty." for no bytes, "broken
    // document" when they are no zip.
    static QString recognizeTypeForData(
        const QByteArray &data, const QString &expectedType, platform::Error *outError);
    // Replaces the document node only when the read succeeds. A package
    // that opens with damage (KPDocumentPackage::damage) is told to the user
    // and opens as an untitled copy, so that saving never writes over it. A
    // style file ("Zentaly Styles Document") is applied to the application's
    // sample map ("stylemap.ztdx"), which becomes an untitled style template;
    // without the sample the document has no node.
    bool readFromData(const QByteArray &data, const QString &type, platform::Error *outError);
    bool readFromFile(const QString &path, const QString &type, platform::Error *outError);
    // Reads the file again, dropping every unsaved change.
    bool revertToSaved(platform::Error *outError);

    QByteArray dataOfType(const QString &type, platform::Error *outError);
    // A style template is written only as a style file ("Zentaly Styles
    // Document", saveDocumentAsZTStyleToURL); any other type fails.
    bool writeToFile(const QString &path, const QString &type, platform::Error *outError);
    // The type a file name stands for: "Zentaly Styles Document" for a
    // ".styles" file, else "Zentaly Document".
    static QString typeForFile(const QString &path);
    // Saves to the document's file; the document must have one.
    bool save(platform::Error *outError);
    // Writes the type the name stands for; a map's folder becomes
    // "KPLastDocumentFolder".
    bool saveAs(const QString &path, platform::Error *outError);

    // Autosave: a copy beside the document (".~<name>.autosave.ztdx"), or in
    // the data folder for an untitled document and for a document whose
    // folder cannot take it (the user is told once when neither can be
    // written). autosavePath() is the preferred place. A change is copied there
    // autosaveDelay() seconds later, without ending any editing in progress;
    // saving, closing unedited and dropping the changes remove the copy, so
    // a copy left at the next start is one of a program that ended without
    // closing its documents.
    QString autosavePath() const;
    bool autosave(platform::Error *outError);
    // Removes the autosaved copy, when the user chose to drop the changes.
    void discardAutosave();
    // Removes a copy the user chose not to open.
    static void discardAutosavedCopy(const QString &copyPath);
    // The autosaved copy of the file when it is newer than the file itself;
    // empty otherwise. Opening offers it after a crash.
    static QString newerAutosavedCopy(const QString &filePath);
    static double autosaveDelay();
    static void setAutosaveDelay(double seconds);
    // The copies this program autosaved and never removed, with the file of
    // the document each belongs to (empty: untitled); only copies that exist.
    struct LeftoverAutosave
    {
        QString autosavePath;
        QString fileName;
    };
    static QList<LeftoverAutosave> leftoverAutosaves();
    // Deletes the leftover copies, when the user chose not to reopen them.
    static void discardLeftoverAutosaves();
    // The document was read from a leftover copy: the copy is now its own,
    // kept until the document is saved or its changes dropped. The copy
    // stands for copiedFile (empty for an untitled document): the document is
    // named after it and finds the files beside it, not the copy's own name
    // and folder.
    void adoptAutosave(const QString &path, const QString &copiedFile);

    // Finishes editing before the bytes are made: raises the revision, sets
    // the save date and emits willSave().
    void commitAllEditing();
    // Ends the editing in progress (emits willSave()) and changes nothing
    // else: for what reads the document without saving it.
    void endAllEditing();
    // While the check answers false, saving is refused silently (an editor
    // that cannot commit yet).
    void setReadyForSavingCheck(std::function<bool()> check) { _readyForSaving = std::move(check); }
    bool isReadyForSaving() const { return !_readyForSaving || _readyForSaving(); }

    // Time-scale types 0, 1, 2 and 4 become historic (3); 3, 5 and 6 stay.
    void convertTimeScale();

    // Styles and templates (KPDocumentServices.cpp). The style file of the
    // document's styles, written atomically; posts
    // "KPDocumentWasSavedAsStyle".
    bool saveDocumentAsZTStyleToURL(const QString &path, platform::Error *outError);
    // The name the template save panel proposes: "<name>.<kind>.zttx".
    static QString templateFileName(const QString &displayName, qint32 layoutTag);
    // An untitled "Zentaly Document" of the application's sample map
    // ("stylemap.ztdx"); untitled, so that saving never writes into the
    // program's resources. None when the resource is missing or unreadable:
    // the caller beeps.
    static std::unique_ptr<KPDocument> styleTemplateDocument();
    // Writes the package as a template; posts "KPDocumentWasSavedAsTemplate".
    bool saveDocumentAsTemplate(const QString &path, platform::Error *outError);

    // Applying style files (KPDocumentStyles.cpp). A style naming exactly
    // one layout goes to that layout, any other to the node's current one;
    // no node means the document's own.
    void applyDocumentStyle(const ZTStyleDocument *style, KPDocumentNode *node = nullptr);
    // Only ".styles" files that read without error are applied.
    bool applyDocumentStyleAtPath(const QString &path, KPDocumentNode *node = nullptr);
    // The library's file of the style name for the layout (-1: the node's).
    QString pathForStyleName(const QString &name, qint32 layoutTag = -1) const;
    // The style the document style names as the base of the layout.
    bool applyBaseStyle();
    // "KPDefaultApplicationStyle" for the map layouts, else
    // "KPDefaultApplicationStyle_<layout>".
    bool applyDefaultStyle();
    bool applyDefaultStyleForLayout(qint32 layoutTag = -1);
    // The last style chosen for the layout when "KPApplyLastStyle" is on,
    // else its default style; a setting that no longer resolves is removed.
    bool applyLastStyleForLayout(qint32 layoutTag = -1);
    void applyLastStyle();
    // Imported maps stack their root branches: the second and later ones
    // without an offset are spread 300 points apart below the first.
    void fixLayout();

    // Packing: the next save embeds linked files, and the document keeps
    // them inside from then on.
    bool isDocumentPacked() const;
    bool packDocument(platform::Error *outError);
    // Moves the embedded files out into the folder: those nothing uses are
    // written now, the used ones by the next save. Existing files are never
    // overwritten: a free "<name>_001.<ext>" is taken instead.
    bool unpackDocumentWithFolder(const QString &folder, platform::Error *outError);
    // Writes a copy of every embedded file the document uses into the folder;
    // answers the paths written.
    QStringList unpackResourcesToFolder(const QString &folder, platform::Error *outError);
    // A new packed document node made from a copy of the node, after asking
    // (unless silent) when it links files, and when some of them cannot be
    // read; none when the user cancels or the copy fails.
    static std::shared_ptr<KPDocumentNode> makePackedDocument(KPDocumentNode &node, bool silent);
    // The references whose target file exists but cannot be read.
    static QList<KPReferenceNode *> blokedResources(const QList<KPReferenceNode *> &references);
    // A name in the folder that no file has yet, made from an entry name that
    // comes from a file and so may hold any path.
    static QString freeFilePathInFolder(const QString &folder, const QString &entryName);

    // Importing and converting (KPDocumentConversion.cpp). The picture of
    // the importer registered for the type; null when there is none.
    static QImage indicatorImageForType(const QString &type);
    // Runs a prepared converter context to its end under the progress panel,
    // answering the converter's requests, prints its error and warnings to
    // the standard output and releases the context. Answers the result (0
    // for success).
    qint64 convert(KPCvtContext *context);
    // Answers the request the running conversion posted, in the context's
    // properties.
    void answerConverterRequest(KPCvtContext *context, qint64 code);
    // An untitled copy of the document; none when its content cannot be
    // written.
    std::unique_ptr<KPDocument> duplicateDocument(platform::Error *outError);

    KPDocumentNode *documentNode() const { return _documentNode.get(); }
    const std::shared_ptr<KPDocumentNode> &sharedDocumentNode() const { return _documentNode; }
    void setDocumentNode(const std::shared_ptr<KPDocumentNode> &node);
    platform::UndoManager *undoManager() const { return _undoManager; }
    const QString &fileName() const { return _fileName; }
    void setFileName(const QString &fileName) { _fileName = fileName; }
    const QString &fileType() const { return _fileType; }
    void setFileType(const QString &fileType) { _fileType = fileType; }
    QString displayName() const;
    // Whether the document differs from what was last read or saved: a
    // change made since, undone changes included, unless undo and redo have
    // come back to the saved step.
    bool isDocumentEdited() const;
    // A change made outside the undo history, or one such change taken back
    // (never below none).
    enum ChangeType { ChangeDone, ChangeUndone };
    void updateChangeCount(ChangeType change = ChangeDone);

    // The printer and paper the document prints on, as the document pane
    // chose them; an empty name is the default printer, an invalid size its
    // paper. They last as long as the open document.
    // Whether the document was made from the default template of its layout
    // (File ▸ New), as the start screen records it.
    bool usesDefaultTemplate() const { return _usesDefaultTemplate; }
    void setUsesDefaultTemplate(bool uses) { _usesDefaultTemplate = uses; }

    QString printerName() const { return _printerName; }
    QPageSize paperSize() const { return _paperSize; }
    void setPrinterAndPaper(const QString &printerName, const QPageSize &paperSize);

Q_SIGNALS:
    // Editors commit what they hold; window controllers store their state.
    void willSave();
    void didSave(const QString &path);
    // The document node is about to be replaced (reverting, reading into an
    // open document) or let go (the document closes: no new node). Told while
    // the old node is still whole: whoever is bound to it lets go now, as the
    // node is destroyed right after.
    void documentNodeWillChange(KPDocumentNode *oldNode, KPDocumentNode *newNode);
    // The new node is in place, with the document's undo manager: bind again.
    void documentNodeDidChange(KPDocumentNode *newNode);
    void printInfoDidChange();
    // A change the undo history does not hold was counted: the edited mark
    // follows it.
    void changeCountDidChange();

private:
    void installNode(const std::shared_ptr<KPDocumentNode> &node);
    // What the document holds now is what its file holds.
    void markUnedited();
    // KPDocumentConversion.cpp: a type of the importer registry.
    bool readImportedData(const QByteArray &data, const QString &type, platform::Error *outError);
    std::shared_ptr<KPDocumentNode> importDocumentNode(
        const QByteArray &data, const QString &type, bool *generated, platform::Error *outError);
    // ZTStyleTemplateDocument.cpp
    bool readStyleData(const QByteArray &data, platform::Error *outError);
    qint32 layoutTagOr(qint32 layoutTag) const;
    bool applyBaseStyleToNode(KPDocumentNode &node);
    bool askOldTimeScale() const;
    void scheduleAutosave();
    void autosaveIfEdited();
    void forgetAutosave();

    std::shared_ptr<KPDocumentNode> _documentNode;
    platform::UndoManager *_undoManager = nullptr;
    QString _fileName;
    QString _fileType;
    qint64 _changeCount = 0;
    // The copy this document autosaved or adopted; empty while none.
    QString _ownAutosave;
    // The user was told that no copy could be written, since the last that was.
    bool _toldAutosaveFailed = false;
    bool _usesDefaultTemplate = false;
    QString _printerName;
    QPageSize _paperSize;
    std::function<bool()> _readyForSaving;
};
