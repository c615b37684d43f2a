/*
 * Keeps one open map: turns bytes into a node tree and back, knows whether it is edited, and
 * maintains a recovery copy on disk meanwhile. Reading runs from readFromFile() through
 * readFromData(), which settles the type, parses and asks the user before setDocumentNode() and
 * installNode() replace the open node. Saving runs from saveAs() through writeToFile() and
 * dataOfType() to writeBytes(), and ends in markUnedited(). Undo notifications and
 * updateChangeCount() both lead to scheduleAutosave(), whose delayed call writes the copy or drops
 * it. The list of written copies lives in the user defaults, shared by all documents, so a later
 * start can find what was left.
 */
#include "package/KPDocument.h"

#include "dates/QNDateTime.h"
#include "foundation/KPErrors.h"
#include "foundation/text/UniqueIds.h"
#include "foundation/zip/QNZipArchive.h"
#include "model/KPDocumentKeys.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocumentImporter.h"
#include "package/KPDocumentPackage.h"
#include "platform/AlertPresenter.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/SaveFile.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>

// Types are compared as whole strings, and reading takes more of them than writing does:
// dataOfType() builds bytes for the document and template types alone, while a style is written by
// saveDocumentAsZTStyleToURL().
const QString KPDocument::ZentalyDocumentType = QStringLiteral("Zentaly Document");
const QString KPDocument::ZentalyTemplateDocumentType = QStringLiteral("Zentaly Template Document");
const QString KPDocument::ZentalyIntermediateDocument
    = QStringLiteral("Zentaly Intermediate Document");
const QString KPDocument::TarsiloKipselDocument = QStringLiteral("Kipsel Document");
const QString KPDocument::ZentalyMacDocumentType = QStringLiteral("Zentaly Mac Document");
const QString KPDocument::ZentalyStyleType = QStringLiteral("Zentaly Styles Document");

namespace {
namespace documentdetail {

    // outError may be null: the reason is then dropped and the caller's return value alone tells
    // of the failure.
    void fail(platform::Error *outError, const QString &reason)
    {
        if (outError)
            *outError = KPErrors::errorWithFailureReason(reason);
    }

    QString autosaveFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Zentaly/Autosave");
    }

    // One delay in seconds for all documents, read at the moment a copy is scheduled.
    double autosaveSeconds = 5.0;
    // Names the pending call in the run loop. Scheduling and cancelling must use this same key
    // with the same document, or a copy would still be written after forgetAutosave() had removed
    // it.
    const QString autosaveKey = QStringLiteral("autosave");
    // Which copies the program has written and not yet removed, so that the
    // next start finds those a crash left behind.
    const QString autosavedDocumentsKey = QStringLiteral("KPAutosavedDocuments");

    // Drops an entry for the same path before appending the new one, so a copy rewritten every few
    // seconds is listed once, with the latest file name. An untitled document is noted with an
    // empty file name.
    void noteAutosave(const QString &path, const QString &fileName)
    {
        auto &defaults = platform::UserDefaults::standard();
        QVariantList entries;
        for (const QVariant &entry : defaults.array(autosavedDocumentsKey)) {
            if (entry.toMap().value(QStringLiteral("autosave")).toString() != path)
                entries << entry;
        }
        entries << QVariantMap { { QStringLiteral("autosave"), path },
            { QStringLiteral("file"), fileName } };
        defaults.setObject(autosavedDocumentsKey, entries);
    }

    // Removes the copy and its entry together, as an entry without a file or a file without an
    // entry would mislead the next start. A file already gone is no error, and the defaults are
    // written only when an entry really went.
    void forgetAutosaveAt(const QString &path)
    {
        QFile::remove(path);
        auto &defaults = platform::UserDefaults::standard();
        const QVariantList before = defaults.array(autosavedDocumentsKey);
        QVariantList entries;
        for (const QVariant &entry : before) {
            if (entry.toMap().value(QStringLiteral("autosave")).toString() != path)
                entries << entry;
        }
        if (entries.size() != before.size())
            defaults.setObject(autosavedDocumentsKey, entries.isEmpty() ? QVariant() : QVariant(entries));
    }

    // Writes through a temporary file renamed over the old one, so that the
    // old file stays whole whatever happens before the rename.
    bool writeBytes(const QString &path, const QByteArray &bytes, platform::Error *outError)
    {
        QSaveFile file(path);
        // Returns false so that each failing branch can return it directly. The cancel makes the
        // file object discard its temporary file and leave the target untouched. Callers build
        // their reason from errorString() before the cancel.
        const auto failWrite = [&](const QString &reason) {
            fail(outError,
                QStringLiteral("Could not save \"%1\": %2.")
                    .arg(QFileInfo(path).fileName(), reason));
            file.cancelWriting();
            return false;
        };
        if (!file.open(QIODevice::WriteOnly)) {
            // The new bytes go to a temporary file beside the old one: what
            // fails is the file itself only when it may not be written.
            const QFileInfo target(path);
            const QString folder = target.absolutePath();
            const QString said = QStringLiteral(" (%1)").arg(file.errorString());
            if (!QFileInfo(folder).isDir())
                return failWrite(
                    QStringLiteral("the folder “%1” does not exist").arg(folder) + said);
            if (target.exists() && !target.isWritable())
                return failWrite(QStringLiteral("the file cannot be written") + said);
            return failWrite(
                QStringLiteral("the folder “%1” cannot be written").arg(folder) + said);
        }
        // A small package waits in the file's buffer, so a full disk shows
        // only at the flush.
        QString reason;
        if (!platform::writeWholeFile(file, bytes, &reason))
            return failWrite(reason);
        // Cleared first, so that the number read after a failed commit does not stem from some
        // earlier call.
        errno = 0;
        if (!platform::commitSaveFile(file))
            return failWrite(QStringLiteral("the file could not be replaced (%1)")
                                 .arg(platform::writeFailureReason(file, errno)));
        return true;
    }

    // "/maps/Plan.ztdx" gives "/maps/.~Plan.autosave.ztdx"; the leading dot hides the copy where
    // the system follows that custom.
    QString autosaveBeside(const QString &filePath)
    {
        const QFileInfo info(filePath);
        return info.dir().filePath(
            QStringLiteral(".~%1.autosave.ztdx").arg(info.completeBaseName()));
    }

    // Where a named document's copy goes when it cannot go beside the file:
    // the data folder, under a name that stays the file's own.
    QString autosaveInDataFolder(const QString &filePath)
    {
        const QFileInfo info(filePath);
        // The first 16 hex digits of the hash of the absolute path keep two files named "Plan" in
        // different folders apart. The same path gives the same key in each run, so
        // newerAutosavedCopy() can work the name out again without the defaults.
        const QByteArray key
            = QCryptographicHash::hash(info.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
                  .toHex()
                  .left(16);
        return autosaveFolder()
            + QStringLiteral("/%1-%2.autosave.ztdx")
                  .arg(info.completeBaseName(), QString::fromLatin1(key));
    }

    // The places a named document's copy may be, the preferred one first.
    QStringList autosavePlaces(const QString &filePath)
    {
        // autosave() stops at the first place that takes the bytes, whereas discardAutosave() and
        // newerAutosavedCopy() go through both, since an earlier run may have used either.
        return { autosaveBeside(filePath), autosaveInDataFolder(filePath) };
    }

    // Tells the user what of the package named could not be read.
    void tellDamage(const KPDocumentPackage::Damage &damage, const QString &name)
    {
        const auto localized = [](const char *key) {
            return platform::Bundle::main().localizedString(QString::fromUtf8(key));
        };
        // The sentences on lost parts and on truncation appear only when they apply; the one on
        // the copy closes the text in each case, as readFromData() makes the document untitled
        // right after this message.
        QStringList lines;
        if (!damage.parts.isEmpty()) {
            QStringList quoted;
            for (const QString &part : damage.parts)
                quoted << QStringLiteral("“%1”").arg(part);
            lines << localized("DamagedDocumentParts")
                         .replace(QLatin1String("%@"), quoted.join(QStringLiteral(", ")));
        }
        if (damage.truncated)
            lines << localized("DamagedDocumentTruncated");
        lines << localized("DamagedDocumentCopy");
        platform::AlertRequest request;
        request.style = platform::AlertRequest::Style::Warning;
        request.messageText = localized("DamagedDocumentTitle").replace(QLatin1String("%@"), name);
        request.informativeText = lines.join(QLatin1Char(' '));
        request.buttons = { { localized("OK"), 1 } };
        platform::AlertPresenter::run(request);
    }

} // namespace documentdetail
} // namespace

KPDocument::KPDocument(QObject *parent)
    : QObject(parent)
    , _undoManager(new platform::UndoManager(this))
{
    // Undo and redo are watched as well as new steps: an undo can bring the document back to its
    // clean mark, and the scheduled call then removes the copy instead of writing one.
    platform::NotificationCenter &center = _undoManager->notificationCenter();
    for (const QString &name : { platform::UndoManager::DidCloseUndoGroupNotification,
             platform::UndoManager::DidUndoChangeNotification,
             platform::UndoManager::DidRedoChangeNotification })
        center.addObserver(this, name, _undoManager, [this](const platform::Notification &) {
            scheduleAutosave();
        });
}

KPDocument::~KPDocument()
{
    // Comes before forgetAutosave(), so that no undo notification can schedule another copy once
    // the pending one is cancelled. The observer's lambda holds this document's pointer.
    _undoManager->notificationCenter().removeObserver(this);
    // A document that closes is saved or its changes were dropped.
    forgetAutosave();
    if (!_documentNode)
        return;
    // Sent while the old node is still whole; the null second argument says that no node follows.
    Q_EMIT documentNodeWillChange(_documentNode.get(), nullptr);
    _documentNode->destroy();
}

// Only the plain document type can start empty. Any other type fails before the open node is
// touched.
bool KPDocument::initWithType(const QString &type, platform::Error *outError)
{
    if (type != ZentalyDocumentType) {
        documentdetail::fail(outError, QStringLiteral("Unsupported document type"));
        return false;
    }
    installNode(std::make_shared<KPDocumentNode>());
    _fileType = type;
    return true;
}

// The node must not be null, as it is dereferenced here. Validation runs before the node gets this
// document's undo manager and before receivers hear of it.
void KPDocument::setDocumentNode(const std::shared_ptr<KPDocumentNode> &node)
{
    KPDocumentPackage::validateContent(*node);
    installNode(node);
}

void KPDocument::installNode(const std::shared_ptr<KPDocumentNode> &node)
{
    // Kept until the new node is announced, so a receiver comparing pointers
    // never meets a new node at the freed node's address.
    const std::shared_ptr<KPDocumentNode> old = _documentNode;
    // Installing the node that is already open destroys nothing and sends neither signal, but it
    // still empties the undo history and marks the document unedited.
    const bool swapped = old != node;
    if (old && swapped) {
        Q_EMIT documentNodeWillChange(old.get(), node.get());
        old->destroy();
    }
    _documentNode = node;
    // Connections a converter made towards branches it never made go now,
    // not as the user's first edit.
    _documentNode->checkJoinedConnections();
    _undoManager->removeAllActions();
    _documentNode->setUndoManager(_undoManager);
    // A project's engine mirrors its tasks from the moment it opens: an edit
    // of dates, durations or links, whichever view makes it, is scheduled.
    _documentNode->pmEngine();
    // Cleared a second time because the node now has its undo manager, and whatever setting up the
    // engine recorded must not become a step the user can undo.
    _undoManager->removeAllActions();
    // Done before the announcement, so that receivers asking isDocumentEdited() meet the reset
    // change count and undo mark. It also deletes the recovery copy of the content just replaced.
    markUnedited();
    if (swapped)
        Q_EMIT documentNodeDidChange(node.get());
}

// Resets two of the three things isDocumentEdited() looks at. The third, a pending extraction of
// resources, belongs to the node and keeps the document edited until its save option changes.
void KPDocument::markUnedited()
{
    // The step still being grouped is part of what was written.
    if (_documentNode)
        _documentNode->undoSaveState({});
    _undoManager->markClean();
    _changeCount = 0;
    forgetAutosave();
}

// An empty result has two meanings. With an error set, the bytes are empty or no archive; without
// one, the expected type is not checked here or the archive has neither main part. readFromData()
// stops at the first and goes on with the asked type at the second.
QString KPDocument::recognizeTypeForData(
    const QByteArray &data, const QString &expectedType, platform::Error *outError)
{
    if (expectedType != ZentalyMacDocumentType && expectedType != ZentalyDocumentType)
        return {};
    if (data.isEmpty()) {
        documentdetail::fail(outError, KPDocumentPackage::emptyFileReason());
        return {};
    }
    const auto archive = QNZipArchive::initWithData(data);
    if (!archive) {
        documentdetail::fail(outError, QStringLiteral("broken document"));
        return {};
    }
    const bool older = archive->hasItemByFilePath(QStringLiteral("contents.xml"));
    const bool current = archive->hasItemByFilePath(KPDocumentPackage::mainPartName);
    // An archive holding both main parts counts as whichever type was expected, so the user is not
    // asked about a mismatch.
    if (expectedType == ZentalyMacDocumentType)
        return older ? ZentalyMacDocumentType : current ? ZentalyDocumentType : QString();
    return current ? ZentalyDocumentType : older ? ZentalyMacDocumentType : QString();
}

// Returns true for the "Open" button alone, whose code is 1; any other outcome counts as a
// refusal.
bool KPDocument::askOldTimeScale() const
{
    platform::AlertRequest request;
    request.style = platform::AlertRequest::Style::Warning;
    const platform::Bundle &bundle = platform::Bundle::main();
    request.messageText = bundle.localizedString(QStringLiteral("Open_old_time_scale_title"));
    request.informativeText
        = bundle.localizedString(QStringLiteral("Open_old_time_scale_Description"));
    request.buttons = { { bundle.localizedString(QStringLiteral("Open")), 1 },
        { bundle.localizedString(QStringLiteral("Cancel")), 0 } };
    return platform::AlertPresenter::run(request) == 1;
}

// For the native types, each failing return comes before the file type, the file name and the open
// node change, so a failed read keeps the open map. When the user cancels one of the two questions
// here, the result is false and outError stays as it was.
bool KPDocument::readFromData(
    const QByteArray &data, const QString &type, platform::Error *outError)
{
    // Linked files beside the document are found relative to where it was
    // read from, also when it opens as an untitled copy.
    const QString workingPath = _fileName;
    if (type == ZentalyStyleType)
        return readStyleData(data, outError);
    QString readType = type;
    if (type == ZentalyDocumentType || type == ZentalyMacDocumentType) {
        platform::Error recognizeError;
        const QString recognized = recognizeTypeForData(data, type, &recognizeError);
        if (!recognizeError.isNull()) {
            if (outError)
                *outError = recognizeError;
            return false;
        }
        if (!recognized.isEmpty() && recognized != type) {
            platform::AlertRequest request;
            request.style = platform::AlertRequest::Style::Critical;
            const platform::Bundle &bundle = platform::Bundle::main();
            request.messageText
                = bundle.localizedString(QStringLiteral("Unrecognized_format_message"));
            QString description
                = bundle.localizedString(QStringLiteral("Unrecognized_format_description"));
            // Each pass replaces the first "%@" still standing, so the order of the list matters.
            // With the Mac type expected and the newer part found, the first becomes "ztd" and the
            // second "Zentaly Document". A translation with fewer placeholders simply leaves the
            // rest out.
            for (const QString &filled :
                { type == ZentalyMacDocumentType ? QStringLiteral("ztd") : QStringLiteral("ztdx"),
                    recognized }) {
                if (const qsizetype at = description.indexOf(QLatin1String("%@")); at >= 0)
                    description.replace(at, 2, filled);
            }
            request.informativeText = description;
            request.buttons = { { bundle.localizedString(QStringLiteral("Try to open")), 1 },
                { bundle.localizedString(QStringLiteral("Cancel")), 0 } };
            if (platform::AlertPresenter::run(request) != 1)
                return false;
            readType = recognized;
        }
    }
    // The Mac type is missing from this list on purpose of the flow below: such a file, whether
    // asked for or recognized above, goes on to the registered importers.
    const QStringList nativeTypes { ZentalyDocumentType, ZentalyTemplateDocumentType,
        ZentalyIntermediateDocument, TarsiloKipselDocument };
    if (!nativeTypes.contains(readType)) {
        // The older package and the other programs' files come through the
        // importers the import layer registers.
        if (KPDocumentImporter::supportedTypes().contains(readType))
            return readImportedData(data, readType, outError);
        documentdetail::fail(outError, QStringLiteral("Document type is not supported."));
        return false;
    }
    platform::Error readError;
    auto node = KPDocumentPackage::initWithZipData(data, &readError);
    if (!node) {
        if (outError)
            *outError = readError;
        return false;
    }
    const qint32 timeScale = node->timeScaleType();
    // A plain document with any scale but these three is handed to convertTimeScale() once it is
    // installed. Only a timeline asks the user first; other layouts go on without a question.
    const bool oldTimeScale = readType == ZentalyDocumentType
        && timeScale != KPDocumentTimeScaleHistoric
        && timeScale != KPDocumentTimeScaleTaskManagement
        && timeScale != KPDocumentTimeScaleProjectManagement;
    // The question comes before the new node replaces the open one, so that
    // "Cancel" keeps what was open.
    if (oldTimeScale
        && KPDocumentLayoutTypeForTag(KPDocumentPackage::documentLayoutTag(*node))
            == KPDocumentLayoutTypeTimeline
        && !askOldTimeScale()) {
        // This node was never installed, so neither installNode() nor the destructor would call
        // destroy() on it.
        node->destroy();
        return false;
    }
    // The other writer leaves the look to the style it names, and builds
    // before 800 stored an incomplete copy of it.
    if (readType == ZentalyDocumentType
        && ((node->documentGenerator() == 2 && !node->loadStyleDefined())
            || (node->documentGenerator() == 1 && node->generatorVersion() < 800)))
        applyBaseStyleToNode(*node);
    const KPDocumentPackage::Damage damage = KPDocumentPackage::damage(*node);
    if (readType == ZentalyTemplateDocumentType)
        _fileType = ZentalyDocumentType;
    else if (readType == TarsiloKipselDocument) {
        // The file name goes as well, so save() refuses until a new name is chosen and the Kipsel
        // file is not overwritten with a map package.
        _fileType = ZentalyDocumentType;
        _fileName.clear();
    } else {
        _fileType = readType;
    }
    if (!damage.isEmpty()) {
        // Saving over the damaged file would make the loss permanent: what
        // was read becomes an untitled copy, and the user learns what is missing.
        documentdetail::tellDamage(
            damage, _fileName.isEmpty() ? displayName() : QFileInfo(_fileName).fileName());
        _fileName.clear();
    }
    node->setWorkingPath(workingPath);
    setDocumentNode(node);
    // Works on the installed node, so it has to follow setDocumentNode().
    if (oldTimeScale)
        convertTimeScale();
    // The copy is all that is left of the damaged file: unsaved work, which
    // closing and quitting ask about.
    if (!damage.isEmpty())
        updateChangeCount();
    return true;
}

bool KPDocument::readFromFile(const QString &path, const QString &type, platform::Error *outError)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        documentdetail::fail(
            outError, QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    const QString previousName = _fileName;
    // Set before the read because readFromData() takes the working path from it and names the file
    // in its damage message. The read may also clear it, for a damaged or a Kipsel file, so the
    // path must not be assigned again after success. A failed read puts the former name back.
    _fileName = path;
    if (!readFromData(file.readAll(), type, outError)) {
        _fileName = previousName;
        return false;
    }
    return true;
}

// Reads the file again over the open node. A failed read leaves the edited map in place; a
// successful one of a native type also empties the undo history through installNode().
bool KPDocument::revertToSaved(platform::Error *outError)
{
    if (_fileName.isEmpty()) {
        documentdetail::fail(outError, QStringLiteral("The document has never been saved."));
        return false;
    }
    return readFromFile(_fileName, _fileType.isEmpty() ? ZentalyDocumentType : _fileType, outError);
}

void KPDocument::convertTimeScale()
{
    if (!_documentNode)
        return;
    const qint32 type = _documentNode->timeScaleType();
    // Only these four scales are turned into the historic one; any other value stays as it is.
    if (type == KPDocumentTimeScaleStandard || type == KPDocumentTimeScaleDaily
        || type == KPDocumentTimeScaleWeekly || type == KPDocumentTimeScaleGeological)
        KPDocumentPackage::setTimeScaleType(*_documentNode, KPDocumentTimeScaleHistoric);
}

// Receivers have to finish their input within the slot itself: dataOfType() builds the bytes right
// after this, so a queued connection would come too late for the file.
void KPDocument::endAllEditing()
{
    Q_EMIT willSave();
}

void KPDocument::commitAllEditing()
{
    endAllEditing();
    if (!_documentNode)
        return;
    // The time stamp is set with undo off, so that saving does not leave a step of its own for the
    // user to undo.
    _documentNode->disableUndo();
    _documentNode->setValueForProperty(
        QVariant::fromValue(QNDateTime::currentDate()), p_documentLastsaved);
    _documentNode->enableUndo();
    // Raised before the bytes are built, so the written file carries the new number: revision 4 in
    // memory is stored as 5.
    _documentNode->setDocumentRevision(_documentNode->documentRevision() + 1);
}

QByteArray KPDocument::dataOfType(const QString &type, platform::Error *outError)
{
    // Checked before commitAllEditing(), so an unsupported type changes neither the saved date nor
    // the revision.
    if (type != ZentalyDocumentType && type != ZentalyTemplateDocumentType) {
        documentdetail::fail(outError, QStringLiteral("Unsupported document type"));
        return {};
    }
    commitAllEditing();
    platform::Error error;
    QByteArray bytes
        = _documentNode ? KPDocumentPackage::zipData(*_documentNode, &error) : QByteArray();
    // Empty bytes are the sign of failure for the caller too. The packer's own error is preferred,
    // and the general text stands in when it gave none.
    if (bytes.isEmpty()) {
        if (outError)
            *outError = error.isNull()
                ? KPErrors::errorWithFailureReason(QStringLiteral("Failed to build document file"))
                : error;
        return {};
    }
    return bytes;
}

// Writes the file and announces it, but leaves the file name, the type and the edited state alone;
// saveAs() updates those after success.
bool KPDocument::writeToFile(const QString &path, const QString &type, platform::Error *outError)
{
    if (!isReadyForSaving()) {
        // A refusal is reported with the user-cancelled code, so a caller can tell it from a write
        // that failed.
        if (outError)
            *outError = platform::Error { QStringLiteral("NSCocoaErrorDomain"), userCancelledCode,
                QStringLiteral("The save was cancelled."), {}, {} };
        return false;
    }
    // A style being designed is a style file, never a map.
    if (_documentNode && _documentNode->isStyleTemplate()) {
        if (type != ZentalyStyleType) {
            documentdetail::fail(outError,
                platform::Bundle::main()
                    .localizedString(QStringLiteral("This document cannot be save to format %@"))
                    .replace(QLatin1String("%@"), type));
            return false;
        }
        if (!saveDocumentAsZTStyleToURL(path, outError))
            return false;
        Q_EMIT didSave(path);
        return true;
    }
    const QByteArray bytes = dataOfType(type, outError);
    if (bytes.isEmpty() || !documentdetail::writeBytes(path, bytes, outError))
        return false;
    Q_EMIT didSave(path);
    return true;
}

QString KPDocument::typeForFile(const QString &path)
{
    // The suffix is compared in lower case, so "Blue.STYLES" is a style too. Any other name, also
    // one without a suffix, counts as a map, and writeToFile() then refuses it for a style being
    // designed.
    return QFileInfo(path).suffix().toLower() == QLatin1String("styles") ? ZentalyStyleType
                                                                         : ZentalyDocumentType;
}

bool KPDocument::save(platform::Error *outError)
{
    if (_fileName.isEmpty()) {
        documentdetail::fail(outError, QStringLiteral("The document has no file yet."));
        return false;
    }
    return saveAs(_fileName, outError);
}

bool KPDocument::saveAs(const QString &path, platform::Error *outError)
{
    const QString type = typeForFile(path);
    if (!writeToFile(path, type, outError))
        return false;
    // Nothing changes until the write has succeeded. markUnedited() finds the recovery copy
    // through _ownAutosave, not through this name, so a copy beside the former file is removed as
    // well.
    _fileName = path;
    _fileType = type;
    markUnedited();
    // The next new map is saved where this one went; a style goes to the
    // styles folder and says nothing about where maps are kept.
    if (type == ZentalyDocumentType)
        platform::UserDefaults::standard().setObject(
            QStringLiteral("KPLastDocumentFolder"), QFileInfo(path).absolutePath());
    return true;
}

// Gives the preferred place only; a copy that had to go to the data folder lies elsewhere. For an
// untitled map the braces are taken off the id, so "{1a2b}" becomes "1a2b.ztdx".
QString KPDocument::autosavePath() const
{
    if (!_fileName.isEmpty())
        return documentdetail::autosaveBeside(_fileName);
    const QString id = _documentNode ? _documentNode->uniqueId() : QStringLiteral("untitled");
    return documentdetail::autosaveFolder() + QLatin1Char('/')
        + QString(id).remove(QLatin1Char('{')).remove(QLatin1Char('}')) + QStringLiteral(".ztdx");
}

bool KPDocument::autosave(platform::Error *outError)
{
    // This copy takes the place of the one still waiting, which would otherwise be written again
    // shortly after.
    platform::RunLoop::main().cancelPreviousPerformRequests(this, documentdetail::autosaveKey);
    // Only the bytes: an autosave never ends the typing the user is doing.
    platform::Error error;
    const QByteArray bytes
        = _documentNode ? KPDocumentPackage::zipData(*_documentNode, &error) : QByteArray();
    if (bytes.isEmpty()) {
        if (outError)
            *outError = error.isNull()
                ? KPErrors::errorWithFailureReason(QStringLiteral("Failed to build document file"))
                : error;
        return false;
    }
    // A copy that cannot go beside the file (a folder the user may not
    // write) goes where an untitled document's goes.
    const QStringList places = _fileName.isEmpty() ? QStringList { autosavePath() }
                                                   : documentdetail::autosavePlaces(_fileName);
    platform::Error firstError;
    for (const QString &path : places) {
        // The data folder may not exist before the first copy. When it cannot be made,
        // writeBytes() fails next and supplies the reason.
        QDir().mkpath(QFileInfo(path).absolutePath());
        platform::Error error;
        if (!documentdetail::writeBytes(path, bytes, &error)) {
            // The first error is the one about the preferred place, so it is the one passed on
            // when the second place fails as well.
            if (firstError.isNull())
                firstError = error;
            continue;
        }
        // The former copy goes only after the new one is complete, so a failure on the way never
        // leaves the edits without the copy they had.
        if (!_ownAutosave.isEmpty() && _ownAutosave != path)
            documentdetail::forgetAutosaveAt(_ownAutosave);
        _ownAutosave = path;
        documentdetail::noteAutosave(path, _fileName);
        return true;
    }
    if (outError)
        *outError = firstError;
    return false;
}

// Goes further than forgetAutosave(): it also clears copies at this document's usual places that
// an earlier run wrote and this object never owned.
void KPDocument::discardAutosave()
{
    forgetAutosave();
    const QStringList places = _fileName.isEmpty() ? QStringList { autosavePath() }
                                                   : documentdetail::autosavePlaces(_fileName);
    for (const QString &path : places)
        documentdetail::forgetAutosaveAt(path);
}

void KPDocument::discardAutosavedCopy(const QString &copyPath)
{
    documentdetail::forgetAutosaveAt(copyPath);
}

void KPDocument::forgetAutosave()
{
    // Cancelled even when no copy was written yet. The scheduled lambda holds a plain pointer to
    // this document, so the destructor depends on this call.
    platform::RunLoop::main().cancelPreviousPerformRequests(this, documentdetail::autosaveKey);
    if (_ownAutosave.isEmpty())
        return;
    documentdetail::forgetAutosaveAt(std::exchange(_ownAutosave, QString()));
}

// Call it after the copy has been read: installing a node deletes whatever _ownAutosave names at
// that moment. From here on the document owns the copy, and the next save or close removes it.
// Linked files are looked up from the copied file, not from the copy's folder.
void KPDocument::adoptAutosave(const QString &path, const QString &copiedFile)
{
    if (_documentNode)
        _documentNode->setWorkingPath(copiedFile);
    _ownAutosave = path;
    documentdetail::noteAutosave(path, _fileName);
}

void KPDocument::updateChangeCount(ChangeType change)
{
    if (change == ChangeUndone) {
        // An undone change at zero does nothing and sends no signal, so the count cannot become
        // negative. Two changes and one undone leave 1, which is still edited.
        if (_changeCount == 0)
            return;
        --_changeCount;
    } else {
        ++_changeCount;
    }
    scheduleAutosave();
    Q_EMIT changeCountDidChange();
}

// With the delay of 5 seconds, an edit at 0 s sets the call for 5 s and edits at 1 to 4 s leave it
// there; an edit at 6 s sets the next one for 11 s.
void KPDocument::scheduleAutosave()
{
    if (!autosavesInPlace())
        return;
    // Kept pending while the user goes on: a long run of typing is copied
    // every few seconds, not only once it stops.
    platform::RunLoop::main().perform(
        this, documentdetail::autosaveKey, [this] { autosaveIfEdited(); },
        documentdetail::autosaveSeconds, {}, platform::RunLoop::Coalescing::KeepPending);
}

void KPDocument::autosaveIfEdited()
{
    if (!isDocumentEdited()) {
        // Undone back to what the file holds: there is nothing to recover.
        forgetAutosave();
        return;
    }
    platform::Error error;
    if (autosave(&error)) {
        // A copy that succeeds arms the warning again, so a later failure is told anew.
        _toldAutosaveFailed = false;
        return;
    }
    qWarning("Autosave failed: %s", qPrintable(error.localizedFailureReason));
    // Told once: the next copies fail alike while the user goes on.
    if (std::exchange(_toldAutosaveFailed, true))
        return;
    const auto localized = [](const char *text) {
        return platform::Bundle::main().localizedString(QString::fromUtf8(text));
    };
    platform::AlertRequest request;
    request.style = platform::AlertRequest::Style::Warning;
    request.messageText = localized("The changes to “%1” cannot be autosaved.").arg(displayName());
    request.informativeText
        = localized("Neither the document's folder nor “%1” can be written, so the changes "
                    "made since the last save would be lost if Zentaly ended unexpectedly. "
                    "Save the document in a folder you can write.")
              .arg(QDir::toNativeSeparators(documentdetail::autosaveFolder()));
    request.buttons = { { localized("OK"), 1 } };
    platform::AlertPresenter::run(request);
}

double KPDocument::autosaveDelay()
{
    return documentdetail::autosaveSeconds;
}

void KPDocument::setAutosaveDelay(double seconds)
{
    documentdetail::autosaveSeconds = seconds;
}

// Lists each noted copy whose file exists, including those of documents open now, so it belongs
// before any document of this run autosaves. An empty file name marks a copy of an untitled map.
QList<KPDocument::LeftoverAutosave> KPDocument::leftoverAutosaves()
{
    QList<LeftoverAutosave> found;
    for (const QVariant &entry :
        platform::UserDefaults::standard().array(documentdetail::autosavedDocumentsKey)) {
        const QVariantMap map = entry.toMap();
        const QString path = map.value(QStringLiteral("autosave")).toString();
        if (!path.isEmpty() && QFileInfo(path).isFile())
            found.append({ path, map.value(QStringLiteral("file")).toString() });
    }
    return found;
}

void KPDocument::discardLeftoverAutosaves()
{
    for (const LeftoverAutosave &leftover : leftoverAutosaves())
        QFile::remove(leftover.autosavePath);
    // Drops the whole list, which also clears entries whose file had vanished and which the loop
    // above therefore did not see.
    platform::UserDefaults::standard().removeObject(documentdetail::autosavedDocumentsKey);
}

// With the file saved at 10:00, a copy beside it from 10:05 and one in the data folder from 10:07,
// the latter is returned. A copy from 10:00 or earlier is passed over, unless the file itself is
// gone, when any copy will do. On equal times the copy beside the file wins; without a match the
// result is empty.
QString KPDocument::newerAutosavedCopy(const QString &filePath)
{
    const QFileInfo fileInfo(filePath);
    QString newest;
    QDateTime newestTime;
    for (const QString &copy : documentdetail::autosavePlaces(filePath)) {
        const QFileInfo copyInfo(copy);
        if (!copyInfo.isFile())
            continue;
        const QDateTime modified = copyInfo.lastModified();
        if ((!fileInfo.exists() || modified > fileInfo.lastModified())
            && (newest.isEmpty() || modified > newestTime)) {
            newest = copy;
            newestTime = modified;
        }
    }
    return newest;
}

void KPDocument::setPrinterAndPaper(const QString &printerName, const QPageSize &paperSize)
{
    // Unchanged settings send no signal. Paper sizes count as the same when they are equivalent,
    // whatever their names, provided both are valid or both are not.
    if (printerName == _printerName && paperSize.isEquivalentTo(_paperSize)
        && paperSize.isValid() == _paperSize.isValid())
        return;
    _printerName = printerName;
    _paperSize = paperSize;
    Q_EMIT printInfoDidChange();
}

QString KPDocument::displayName() const
{
    // Only the last suffix is cut: "Plan.v2.ztdx" shows as "Plan.v2".
    if (!_fileName.isEmpty())
        return QFileInfo(_fileName).completeBaseName();
    // An untitled document is named after its title or its central topic.
    const QString name = _documentNode ? _documentNode->documentName() : QString();
    return name.isEmpty() ? QStringLiteral("Untitled") : name;
}

// Any one of the three signs is enough. Undoing to the clean mark settles the undo part only; a
// change counted by updateChangeCount(), such as that for a damaged file, still keeps the document
// edited.
bool KPDocument::isDocumentEdited() const
{
    // An unpacking is pending until the save that moves the files out.
    return _changeCount != 0 || !_undoManager->isClean()
        || (_documentNode
            && _documentNode->saveOptions() == KPReferenceHost::SaveOptionExtractResources);
}
