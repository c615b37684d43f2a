// Styles, templates and packing of a document.
#include "package/KPDocument.h"

#include "foundation/KPErrors.h"
#include "foundation/system/KPStringPathExtension.h"
#include "foundation/zip/QNZipArchive.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "package/KPDocumentPackage.h"
#include "platform/AlertPresenter.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/NotificationCenter.h"
#include "platform/SaveFile.h"
#include "platform/UndoManager.h"
#include "styles/ZTStyleDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {
namespace servicesdetail {

    // A caller that wants no reason may pass null for outError; the reason is then dropped.
    void fail(platform::Error *outError, const QString &reason)
    {
        if (outError)
            *outError = KPErrors::errorWithFailureReason(reason);
    }

    // QSaveFile writes to a temporary file and replaces the target only on commit. The chain stops
    // at a failed open or a short write, so the commit is not reached and a file already at the
    // path keeps its old bytes.
    bool writeFile(const QString &path, const QByteArray &data)
    {
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size()
            && platform::commitSaveFile(file);
    }

    bool isWritableFolder(const QString &folder)
    {
        const QFileInfo info(folder);
        return info.exists() && info.isDir() && info.isWritable();
    }

    // Asks with the texts of the keys; answers whether the user went on.
    bool confirm(const QString &prefix)
    {
        // The prefix selects the texts: "Open&Pack" looks up "Open&Pack_Alert_Message" and, in the
        // same way, the description and the button. Only the Cancel text is shared by all
        // prefixes.
        const platform::Bundle &bundle = platform::Bundle::main();
        platform::AlertRequest request;
        request.messageText = bundle.localizedString(prefix + QStringLiteral("_Alert_Message"));
        request.informativeText = bundle.localizedString(prefix + QStringLiteral("_Alert_Description"));
        request.buttons = { { bundle.localizedString(prefix + QStringLiteral("_Alert_Button")), 1 },
            { bundle.localizedString(QStringLiteral("Cancel")), 0 } };
        // Only the 1 of the first button counts as consent; the 0 of Cancel and any other answer
        // mean no.
        return platform::AlertPresenter::run(request) == 1;
    }

} // namespace servicesdetail
} // namespace

bool KPDocument::saveDocumentAsZTStyleToURL(const QString &path, platform::Error *outError)
{
    if (!_documentNode)
        return false;
    // Undo is off while open edits are committed and the style is taken from the document. It goes
    // on again before the result is checked, so a failed save does not leave the document without
    // undo.
    _documentNode->disableUndo();
    commitAllEditing();
    const ZTStyleDocument style(_documentNode.get());
    const bool saved = style.saveToURL(path, ZTStyleDocument::type(), outError);
    _documentNode->enableUndo();
    if (!saved)
        return false;
    // A saved style counts as a saved document, so the edits made so far stop counting. A failed
    // save has returned before this.
    _changeCount = 0;
    platform::NotificationCenter::defaultCenter().post(
        QStringLiteral("KPDocumentWasSavedAsStyle"), this);
    return true;
}

// Puts the kind of layout between the name and the suffix: "Plan.v2.abc" with tag 401 loses its
// last suffix and becomes "Plan.v2.kanban.zttx". A tag outside the listed ones, a negative one
// included, gives "mapview".
QString KPDocument::templateFileName(const QString &displayName, qint32 layoutTag)
{
    QString kind = QStringLiteral("mapview");
    if (layoutTag == 100)
        kind = QStringLiteral("outline");
    else if (layoutTag == 200)
        kind = QStringLiteral("gantt");
    else if (layoutTag == 300)
        kind = QStringLiteral("timeline");
    else if (layoutTag >= 400 && layoutTag <= 402)
        kind = QStringLiteral("kanban");
    else if (layoutTag == 500 || layoutTag == 501)
        kind = QStringLiteral("yearwheel");
    return QFileInfo(displayName).completeBaseName() + QLatin1Char('.') + kind
        + QStringLiteral(".zttx");
}

bool KPDocument::saveDocumentAsTemplate(const QString &path, platform::Error *outError)
{
    commitAllEditing();
    platform::Error error;
    const QByteArray bytes
        = _documentNode ? KPDocumentPackage::zipData(*_documentNode, &error) : QByteArray();
    // Empty bytes stand for a missing document as well as for failed zipping. The bytes are tested
    // first, so no folder is made for a template that has no content. Whatever went wrong, the
    // caller gets the one general reason set below.
    if (bytes.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath())
        || !servicesdetail::writeFile(path, bytes)) {
        servicesdetail::fail(outError, QStringLiteral("Failed to create template"));
        return false;
    }
    platform::NotificationCenter::defaultCenter().post(
        QStringLiteral("KPDocumentWasSavedAsTemplate"), this);
    return true;
}

bool KPDocument::isDocumentPacked() const
{
    return _documentNode && _documentNode->isDocumentPacked();
}

// Turns the open document itself into a packed one, where makePackedDocument leaves its node alone
// and returns another. False without a reason in outError means there is no document or it is
// packed already.
bool KPDocument::packDocument(platform::Error *outError)
{
    if (!_documentNode || isDocumentPacked())
        return false;
    // The options must be set before save runs and are put back to 0 after it, so that later saves
    // do not inherit them. The packed flag stays.
    _documentNode->setSaveOptions(KPReferenceHost::SaveOptionMediaCatalogAsFolders);
    _documentNode->setDocumentPacked(true);
    // A document with a file is written packed at once, and stays edited
    // only when that fails; one without a file is packed by its first save
    // and shows no edit, since there is nothing to undo.
    bool saved = true;
    if (!_fileName.isEmpty()) {
        ++_changeCount;
        saved = save(outError);
    }
    _documentNode->setSaveOptions(0);
    // Steps recorded before the change are dropped, so undo cannot lead back across it.
    _undoManager->removeAllActions();
    return saved;
}

// Picks the references whose file is there but cannot be read. A missing file is not reported as
// blocked, and the order of the list is kept.
QList<KPReferenceNode *> KPDocument::blokedResources(const QList<KPReferenceNode *> &references)
{
    QList<KPReferenceNode *> blocked;
    for (KPReferenceNode *reference : references) {
        const QFileInfo file(reference->targetValue().toString());
        if (file.exists() && !file.isReadable())
            blocked.append(reference);
    }
    return blocked;
}

// Builds the packed copy by two round trips through zip data. The first gives a separate node, so
// the packed flag and save options are set on that and not on the source; the second writes it
// packed and loads the result. Null means that the user declined or that a step failed. The silent
// flag leaves out the first question only.
std::shared_ptr<KPDocumentNode> KPDocument::makePackedDocument(KPDocumentNode &node, bool silent)
{
    const QList<KPReferenceNode *> linked = KPDocumentPackage::externalResources(node);
    if (!silent && !linked.isEmpty() && !servicesdetail::confirm(QStringLiteral("Open&Pack")))
        return nullptr;
    // No pane grants access to files here: the user chooses between a copy
    // without them and none.
    if (!blokedResources(linked).isEmpty()
        && !servicesdetail::confirm(QStringLiteral("ResourcesNotAccessible")))
        return nullptr;
    platform::Error error;
    const QByteArray bytes = KPDocumentPackage::zipData(node, &error);
    if (bytes.isEmpty())
        return nullptr;
    auto copy = KPDocumentPackage::initWithZipData(bytes, &error);
    if (!copy)
        return nullptr;
    copy->setWorkingPath(node.workingPath());
    copy->setSaveOptions(KPReferenceHost::SaveOptionMediaCatalogAsFolders);
    copy->setDocumentPacked(true);
    const QByteArray packed = KPDocumentPackage::zipData(*copy, &error);
    // The intermediate copy has done its work once its bytes exist; the caller receives a new node
    // read from them.
    copy->destroy();
    return packed.isEmpty() ? nullptr : KPDocumentPackage::initWithZipData(packed, &error);
}

QString KPDocument::freeFilePathInFolder(const QString &folder, const QString &entryName)
{
    // Only the last component, cleaned: an entry name never leads out of the
    // folder.
    QString name = KPStringPathExtension::sanitizeFilename(
        entryName.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1));
    // True for an empty name and for one made only of dots, such as "..", which would name a
    // folder and not a file.
    if (name.count(QLatin1Char('.')) == name.size())
        name = QStringLiteral("resource");
    const QDir dir(folder);
    QString path = dir.filePath(name);
    const QFileInfo info(name);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // The number goes before the last suffix, so the file keeps its type: if "photo.png" is taken,
    // "photo_001.png" is tried, then "photo_002.png". Three digits are the least width, so 1000
    // still fits in. The path is free only at the time of the check, so write to it before asking
    // for the next one.
    const QString base = suffix.isEmpty() ? name : name.left(name.size() - suffix.size());
    for (quint32 counter = 1; QFileInfo::exists(path); ++counter)
        path = dir.filePath(
            base + QStringLiteral("_%1").arg(counter, 3, 10, QLatin1Char('0')) + suffix);
    return path;
}

bool KPDocument::unpackDocumentWithFolder(const QString &folder, platform::Error *outError)
{
    if (!_documentNode || !isDocumentPacked())
        return false;
    // Without a usable folder nothing is extracted, and the document only loses its packed flag.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        const QSet<QString> used = KPDocumentPackage::internalResourcePaths(*_documentNode);
        const QStringList entries = _documentNode->resourceArchive().contentsOfDirectoryAtPath(
            KPDocumentPackage::resourcesFolder);
        for (const QString &entry : entries) {
            // Entries the document still refers to are left to the save below, which gets the
            // extract option and the folder for them. This loop handles the rest.
            if (used.contains(entry) || !KPDocumentPackage::hasDataNamed(*_documentNode, entry))
                continue;
            // An entry leaves the archive only after its file is written, so a failed write does
            // not lose the data.
            if (servicesdetail::writeFile(freeFilePathInFolder(folder, entry),
                    KPDocumentPackage::dataNamed(*_documentNode, entry)))
                KPDocumentPackage::removeDataNamed(*_documentNode, entry);
        }
        _documentNode->setSaveOptions(KPReferenceHost::SaveOptionExtractResources);
        _documentNode->setPathForExtractingInternalResources(folder);
    }
    _documentNode->setDocumentPacked(false);
    // As packing: only a document with a file has a save to wait for.
    bool saved = true;
    if (!_fileName.isEmpty()) {
        ++_changeCount;
        saved = save(outError);
    }
    _documentNode->setSaveOptions(0);
    _undoManager->removeAllActions();
    return saved;
}

// Writes copies of the resources in use and returns their paths; the document and its archive stay
// as they are. The two early checks give a reason in outError, while an entry that has no data or
// cannot be written is just missing from the list.
QStringList KPDocument::unpackResourcesToFolder(const QString &folder, platform::Error *outError)
{
    if (!servicesdetail::isWritableFolder(folder)) {
        servicesdetail::fail(outError, QStringLiteral("Resource folder not found."));
        return {};
    }
    const QSet<QString> used
        = _documentNode ? KPDocumentPackage::internalResourcePaths(*_documentNode) : QSet<QString>();
    // Also covers a missing document, so the node can be used without a check in the loop.
    if (used.isEmpty()) {
        servicesdetail::fail(outError, QStringLiteral("Unpacking of resources is impossible."));
        return {};
    }
    QStringList written;
    for (const QString &entry : used) {
        const QByteArray data = KPDocumentPackage::dataNamed(*_documentNode, entry);
        if (data.isEmpty())
            continue;
        // A file of that name is the user's: it is never overwritten.
        const QString path = freeFilePathInFolder(folder, entry);
        if (servicesdetail::writeFile(path, data))
            written.append(path);
    }
    // A QSet has no fixed order, so sorting gives the caller a stable list.
    written.sort();
    return written;
}
