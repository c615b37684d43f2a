/*
 * Carries out a drop: reads what the drag holds and hands it to one drop method, which adds
 * pictures, attachments, notes or floating texts to the document. performDragOperation fills a
 * Drop with the kind, point, topic and zone, and the drop methods write back which node a citation
 * belongs to and whether the source topic's picture is to move. Both are acted on only after the
 * method reports success, and discardTool runs before each return. The static helpers for links,
 * rich text, files and research notes need no tool instance.
 */
#include "views/KPDropTool.h"

#include <QMimeData>

#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationNode.h"
#include "foundation/text/HTML.h"
#include "layout/KPBranchCell.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceMediaCatalog.h"
#include "model/KPReferenceNode.h"
#include "platform/RichTextRTF.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPLocalPasteboardTypes.h"
#include "views/KPMindMapView.h"
#include "views/KPWindowControlling.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <exception>

namespace droptoolperform_cpp {

constexpr qint32 folderReferenceType = 1;
constexpr qint32 pictureReferenceType = 6;
// A floating text made from dropped text starts this size.
const QSizeF floatingTextSize(150, 22);

bool isPictureZone(int zone)
{
    return zone >= 1 && zone <= 3;
}

// Files a drag hands over from a temporary folder (another program's
// export) may be gone after the drop: their bytes are kept in the package.
bool isTemporaryPath(const QString &path)
{
    // Both paths are resolved through symbolic links before they are compared, so a temporary
    // folder reached by a link still matches. A file that does not exist has an empty canonical
    // path and is not temporary.
    const QString temp = QDir(QDir::tempPath()).canonicalPath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The slash keeps a sibling out: with /tmp as the folder, /tmp/a.png matches and /tmp2/a.png
    // does not.
    return !temp.isEmpty() && canonical.startsWith(temp + QLatin1Char('/'));
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

QString newPNGName()
{
    return newId() + QStringLiteral(".png");
}

// The formats a desktop drag carries rich text in, standing in for RTFD.
const char *const rtfFormats[] = { "text/rtf", "application/rtf" };

// The words of a rich text, without its pictures.
QString wordsOf(const platform::AttributedString &text)
{
    QString words = text.string();
    words.remove(platform::AttributedString::AttachmentCharacter);
    return words.trimmed();
}

// The cast is unchecked, so the caller must have seen isPicture() first, and the node must already
// be owned by a shared pointer.
std::shared_ptr<KPPictureNode> sharedPicture(KPNode *node)
{
    return std::static_pointer_cast<KPPictureNode>(node->shared_from_this());
}

} // namespace droptoolperform_cpp

using namespace droptoolperform_cpp;

struct KPDropTool::Drop
{
    DropInfo info;
    QPointF point;
    KPBranchNode *branch = nullptr;
    // Stays 0 unless a picture is over a topic, so files of other kinds and text never see a zone
    // from performDragOperation's lookup of pictures.
    int zone = 0;
    bool move = true;
    // Set by dropImage when the dragged image became a picture elsewhere. The source topic loses
    // its picture only if move is true as well.
    bool movesSourcePicture = false;
    // What a research note's citation belongs to: the picture, attachment,
    // note or floating text the drop made of it.
    KPNode *citationOwner = nullptr;
};

bool KPDropTool::performDragOperation(QDropEvent *event)
{
    auto *map = qobject_cast<KPMindMapView *>(canvasView());
    if (!context() || !map || !event->mimeData()) {
        discardTool();
        return false;
    }
    context()->setHighlights(nullptr);
    // A research note dropped is read into what it holds (a picture, a
    // text, files) and dropped as that.
    ResearchNote research;
    if (isResearchNote(event->mimeData())) {
        // The moves ask only for the note's kind; here the note itself is read. A note without
        // contents ends the drop with nothing made.
        research = readResearchNote(event->mimeData());
        if (!research.contents) {
            discardTool();
            return false;
        }
    }
    // research is declared at the level of the method because this pointer, and the copy in
    // drop.info, may refer to its contents until the drop is done.
    const QMimeData *mime = research.contents ? research.contents.get() : event->mimeData();
    Drop drop;
    drop.point = map->viewPointFromWidget(event->position());
    drop.branch = context()->branchNodeAtPoint(drop.point);
    drop.info = dropInfoForMimeData(mime, drop.branch);
    if (drop.branch && drop.info.picture) {
        // The drop finds its zone anew from its own point instead of trusting the last move. The
        // branch must be active first, since the zone is asked of its drop cell.
        setActiveDropBranch(drop.branch);
        drop.zone = highlightDropZoneAtPoint(drop.point);
    }
    drop.move = !(event->modifiers() & Qt::AltModifier);
    bool performed = false;
    try {
        // The order matters because one drag can carry several forms. A catalog item goes before
        // its image data, files before an image of them, and the map's own picture before its
        // pixels, so that it moves as a node and is not encoded again. Rich text with pictures
        // goes before plain text, and contents read from a research note skip that step.
        if (!drop.info.mediaItem.isEmpty())
            performed = dropMediaItem(drop);
        else if (!filePaths(mime).isEmpty())
            performed = dropFiles(drop);
        else if (mime->hasFormat(KPPasteboardTypes::KPPictureNodePboardType))
            performed = dropPictureNode(drop);
        else if (mime->hasImage())
            performed = dropImage(drop);
        else if (const auto rich = research.contents ? std::nullopt : richTextWithPictures(mime))
            performed = dropRichText(drop, *rich);
        else if (drop.info.text || mime->hasUrls())
            performed = dropText(drop);
    } catch (const std::exception &) {
        // An exception counts as a failed drop and stops here, so discardTool below still takes
        // the drop cell away.
        performed = false;
    }
    // For an ordinary drop research is empty and its cites is false, so citeResearchSource returns
    // without adding anything.
    if (performed && drop.citationOwner)
        citeResearch(research, drop.citationOwner);
    // A picture dragged out of a topic leaves it, unless Alt copies it.
    KPBranchNode *source = context() ? context()->sourceBranch() : nullptr;
    if (source && performed && drop.move && drop.movesSourcePicture)
        source->removePicture();
    discardTool();
    return performed;
}

bool KPDropTool::dropMediaItem(Drop &drop)
{
    const QVariantMap &item = drop.info.mediaItem;
    const QString uid = item.value(QStringLiteral("uniqueId")).toString();
    const QString name = item.value(QStringLiteral("name")).toString();
    KPBranchNode *branch = drop.branch;
    if (!item.value(QStringLiteral("isImage")).toBool()) {
        const QString path = item.value(QStringLiteral("filePath")).toString();
        const qint32 type = item.value(QStringLiteral("referenceType")).toInt();
        // A catalog item that is no image needs both a file path and a type of 0 or more to become
        // an attachment.
        if (path.isEmpty() || type < 0)
            return false;
        KPReferenceMediaCatalog::shared()->addToRecent(uid);
        // Without a topic to attach it to, nothing was dropped.
        if (!branch)
            return false;
        std::shared_ptr<KPReferenceNode> attachment = branch->addAttachmentWithType(type);
        attachment->setFilePath(path);
        attachment->setTitle(name);
        // The file's bytes are taken into the package only when the document has a reference host
        // and that host says it is packed.
        if (KPReferenceHost::of(documentNode())
            && KPReferenceHost::of(documentNode())->isDocumentPacked())
            attachment->packResource();
        return true;
    }
    bool performed = false;
    bool recent = true;
    // Off the topics the picture floats at the point. In zone 4, or over a topic outside the
    // zones, it floats tied to the topic, because addFloatingPicture is given the branch.
    if (!branch || drop.zone == 0 || drop.zone == 4) {
        auto picture = std::make_shared<KPPictureNode>();
        picture->setTargetRef(targetRefForMediaItem(item));
        picture->setTitle(name);
        addFloatingPicture(picture, drop.point, branch);
        performed = true;
    } else if (isPictureZone(drop.zone)) {
        std::shared_ptr<KPPictureNode> picture = branch->addPicture();
        picture->setTargetRef(targetRefForMediaItem(item));
        picture->setTitle(name);
        // Sized after the target is set, since dropPictureSize measures the picture's image.
        picture->pictureStyle()->setPictureSize(dropPictureSize(picture.get()));
        context()->styleForBranch(branch)->setBranchPicturePosition(
            picturePositionForDropZone(drop.zone));
        context()->setSelection(KPSelection::selectionWithNode(branch));
        performed = true;
    } else if (drop.zone == 5) {
        // Zone 5 embeds the pixels the drag itself carries and does not refer to the catalog item;
        // a drag without image data makes nothing here.
        const QImage image = imageOfMimeData(drop.info.mime);
        performed = !image.isNull() && addAttachmentImage(image, branch, name) != nullptr;
        recent = !performed;
    }
    if (recent)
        KPReferenceMediaCatalog::shared()->addToRecent(uid);
    return performed;
}

bool KPDropTool::dropFiles(Drop &drop)
{
    const QStringList paths = filePaths(drop.info.mime);
    // Becomes true only when at least one regular file is listed and all regular files are
    // pictures. Folders are passed over: a picture and a folder give true, a picture and a text
    // file give false, and folders alone give false.
    bool allPictures = false;
    for (const QString &path : paths) {
        const QFileInfo file(path);
        if (!file.isFile())
            continue;
        if (KPReferenceNode::referenceTypeForFileType(file.suffix()) != pictureReferenceType) {
            allPictures = false;
            break;
        }
        allPictures = true;
    }
    KPBranchNode *branch = drop.branch;
    const bool single = branch && paths.size() == 1;
    // Empty canvas takes pictures only; other files need a topic to be attached to.
    if (!branch && !allPictures)
        return false;
    // One picture in zone 2 sets slot and in zone 4 sets floating. Two pictures on a topic set
    // neither, so both become attachments. Without a topic floating holds for each path.
    const bool slot = single && isPictureZone(drop.zone);
    const bool floating = (single && drop.zone == 4) || !branch;
    const bool packed = KPReferenceHost::of(documentNode())
        && KPReferenceHost::of(documentNode())->isDocumentPacked();
    for (const QString &path : paths) {
        const QFileInfo file(path);
        // Only the last extension is dropped: report.v2.pdf is titled report.v2.
        const QString title = file.completeBaseName();
        // Filled for files in the temporary folder only, so bytes in here also mean that the file
        // has to be kept in the package.
        QByteArray contents;
        if (isTemporaryPath(path) && file.isFile()) {
            QFile reader(path);
            if (reader.open(QIODevice::ReadOnly))
                contents = reader.readAll();
        }
        if (slot) {
            std::shared_ptr<KPPictureNode> picture = branch->addPicture();
            // For a file outside the temporary folder contents is empty, the image null and png
            // empty, so the picture refers to the path. The same happens when a temporary file
            // does not decode as an image.
            const QByteArray png = pngData(QImage::fromData(contents));
            if (!png.isEmpty()) {
                picture->addPictureData(png, newPNGName());
                picture->setTitle(title);
                picture->pictureStyle()->setPictureSize(dropPictureSize(picture.get()));
            } else {
                picture->setFilePath(path);
                picture->setTitle(title);
                picture->fixEXIFRotationForImageWithPath(path);
            }
            context()->styleForBranch(branch)->setBranchPicturePosition(
                picturePositionForDropZone(drop.zone));
            context()->setSelection(KPSelection::selectionWithNode(branch));
        } else if (floating) {
            auto picture = std::make_shared<KPPictureNode>();
            picture->setFilePath(path);
            picture->setTitle(title);
            addFloatingPicture(picture, drop.point, branch);
            if (packed || !contents.isEmpty())
                picture->packResource();
        } else {
            addFileAttachment(branch, path, packed || !contents.isEmpty());
        }
    }
    return !paths.isEmpty();
}

std::shared_ptr<KPReferenceNode> KPDropTool::addFileAttachment(
    KPBranchNode *branch, const QString &path, bool pack)
{
    // Callers get null without a topic, so the result has to be checked where the branch may be
    // missing.
    if (!branch)
        return nullptr;
    const QFileInfo file(path);
    const QString title = file.completeBaseName();
    // A folder is kept as a reference to its path; pack has no effect on it.
    if (file.isDir()) {
        std::shared_ptr<KPReferenceNode> attachment = branch->addAttachment();
        attachment->setSubtype(folderReferenceType);
        attachment->setTitle(title);
        attachment->setTargetRef(
            KPReferenceNode::targetRefWithLocation(KPReferenceNode::LocationFile, path));
        return attachment;
    }
    std::shared_ptr<KPReferenceNode> attachment
        = branch->addAttachmentWithType(KPReferenceNode::referenceTypeForFileType(file.suffix()));
    attachment->setFilePath(path);
    attachment->setTitle(title);
    if (pack)
        attachment->packResource();
    return attachment;
}

bool KPDropTool::dropPictureNode(Drop &drop)
{
    const QString id
        = QString::fromUtf8(drop.info.mime->data(KPPasteboardTypes::KPPictureNodePboardType));
    // The drag carries only an id, looked up in this document. An id that is not found here, or
    // that names another kind of node, drops nothing.
    KPNode *node = documentNode()->nodeForId(id);
    if (!node || !node->isPicture())
        return false;
    // Held by a shared pointer before it is detached below, since its parent may be its last
    // owner.
    const std::shared_ptr<KPPictureNode> picture = sharedPicture(node);
    KPBranchNode *branch = drop.branch;
    // The picture leaves its topic or the document's floating pictures before it is placed, so
    // that it does not end up in two places.
    if (auto *owner = qobject_cast<KPBranchNode *>(picture->parentNode())) {
        owner->removePicture();
        if (owner == branch)
            drop.move = false;
    } else if (picture->parentNode() == documentNode()) {
        documentNode()->removePicture(picture);
    }
    if (!branch) {
        addFloatingPicture(picture, drop.point, nullptr);
        return true;
    }
    if (isPictureZone(drop.zone)) {
        branch->setPicture(picture);
        picture->fixEXIFRotation();
        context()->styleForBranch(branch)->setBranchPicturePosition(
            picturePositionForDropZone(drop.zone));
        // The cell of the topic is laid out again to make room for the picture it has just been
        // given.
        if (KPBranchCell *cell = activeBranchCell())
            cell->invalidateLayout();
        context()->setSelection(KPSelection::selectionWithNode(branch));
        return true;
    }
    if (drop.zone == 5) {
        // The attachment is made from the pixels and title of the picture, not from the node.
        const bool made = addAttachmentImage(picture->image(), branch, picture->title()) != nullptr;
        context()->setSelection(KPSelection::selectionWithNode(branch));
        return made;
    }
    // Reached in zone 4 and over a topic outside the zones: the picture floats tied to the topic.
    addFloatingPicture(picture, drop.point, branch);
    return true;
}

bool KPDropTool::dropImage(Drop &drop)
{
    const QImage image = qvariant_cast<QImage>(drop.info.mime->imageData());
    if (image.isNull())
        return false;
    // The name is the last part of the text's path with percent codes decoded: pics/my%20cat.png
    // gives "my cat.png". Text without a slash is used whole, and text that ends in one gives no
    // name.
    const QString name = drop.info.mime->hasText()
        ? QUrl::fromPercentEncoding(drop.info.mime->text().section(QLatin1Char('/'), -1).toUtf8())
        : QString();
    KPBranchNode *branch = drop.branch;
    if (branch && drop.zone == 5) {
        // Passed without the name so that the stored file gets a unique one; the name is used for
        // the title only.
        std::shared_ptr<KPReferenceNode> attachment = addAttachmentImage(image, branch, QString());
        if (attachment && !name.isEmpty())
            attachment->setTitle(name);
        context()->setSelection(KPSelection::selectionWithNode(branch));
        // A plain pointer that outlives the local shared one, so it counts on the topic to keep
        // the attachment until the citation is made.
        drop.citationOwner = attachment.get();
        return attachment != nullptr;
    }
    // An image over a topic but outside its zones is refused, unlike a catalog image or the map's
    // own picture, which float there.
    if (branch && drop.zone == 0)
        return false;
    // Encoded before anything is added, so an image that cannot be written leaves the map as it
    // was.
    const QByteArray png = pngData(image);
    if (png.isEmpty())
        return false;
    const QString stored = newPNGName();
    const QString title = name.isEmpty() ? stored : name;
    if (branch && isPictureZone(drop.zone)) {
        if (branch == context()->sourceBranch()) {
            // The topic's own picture dropped back on it only changes side.
            if (!activeBranchCell())
                return false;
            context()->styleForBranch(branch)->setBranchPicturePosition(
                picturePositionForDropZone(drop.zone));
            // movesSourcePicture stays false here; otherwise performDragOperation would remove the
            // very picture that was just given its new side.
            return true;
        }
        const auto picture = addPictureOfImage(branch, image, name);
        if (!picture)
            return false;
        drop.citationOwner = picture.get();
        branch->branchStyle()->setBranchPicturePosition(picturePositionForDropZone(drop.zone));
        context()->setSelection(KPSelection::selectionWithNode(branch));
        // Asks performDragOperation to take the picture from its source topic, which it does
        // unless Alt is held.
        drop.movesSourcePicture = true;
        return true;
    }
    // What is left is zone 4, where the picture is tied to the topic, and empty canvas, where
    // branch is null.
    auto picture = std::make_shared<KPPictureNode>();
    picture->addPictureData(png, stored);
    picture->setTitle(title);
    addFloatingPicture(picture, drop.point, branch);
    drop.movesSourcePicture = true;
    drop.citationOwner = picture.get();
    return true;
}

QUrl KPDropTool::linkOfMimeData(const QMimeData *mime)
{
    // Local files are passed over, as are addresses without a host, such as mail addresses.
    for (const QUrl &listed : mime->urls())
        if (!listed.isLocalFile() && !listed.scheme().isEmpty() && !listed.host().isEmpty())
            return listed;
    // Text counts as a link only when the whole of it parses strictly and has a scheme and a host.
    // "note:milk" has a scheme but no host and stays text, and words with spaces between them do
    // not parse.
    const QUrl typed(textOfMimeData(mime).trimmed(), QUrl::StrictMode);
    return !typed.scheme().isEmpty() && !typed.host().isEmpty() ? typed : QUrl();
}

platform::AttributedString KPDropTool::richTextOfMimeData(const QMimeData *mime)
{
    platform::AttributedString text;
    // The first RTF format present is the one read, even if it turns out empty; the HTML is tried
    // only when no text came of the RTF.
    for (const char *rtf : rtfFormats) {
        if (mime->hasFormat(QLatin1String(rtf))) {
            text = platform::RichTextRTF::attributedStringFromRTF(mime->data(QLatin1String(rtf)));
            break;
        }
    }
    if (text.isEmpty() && mime->hasHtml())
        text = HTML::attributedStringFromHTML(mime->html());
    return text;
}

// Answers by format alone, so it can be true for rich text without words. dropText then finds its
// text empty and refuses the drop.
bool KPDropTool::carriesRichText(const QMimeData *mime)
{
    return std::any_of(std::begin(rtfFormats), std::end(rtfFormats), [mime](const char *rtf) {
        return mime->hasFormat(QLatin1String(rtf));
    }) || mime->hasHtml();
}

QString KPDropTool::textOfMimeData(const QMimeData *mime)
{
    if (!mime)
        return {};
    return mime->hasText() ? mime->text() : wordsOf(richTextOfMimeData(mime));
}

std::optional<platform::AttributedString> KPDropTool::richTextWithPictures(const QMimeData *mime)
{
    platform::AttributedString text = richTextOfMimeData(mime);
    // Each picture stands in the string as an attachment character; a text without one is left to
    // dropText.
    if (!text.string().contains(platform::AttributedString::AttachmentCharacter))
        return std::nullopt;
    return text;
}

bool KPDropTool::dropRichText(Drop &drop, const platform::AttributedString &text)
{
    KPBranchNode *branch = drop.branch;
    // The topic takes the words; each picture becomes a floating picture
    // beside it (or at the point on empty canvas).
    if (branch)
        branch->setTitle(wordsOf(text));
    bool made = false;
    for (const auto &run : text.runs()) {
        const QVariant held = run.attributes.value(platform::AttributedString::Attachment);
        // Runs of plain words hold no attachment and are skipped, their text having gone into the
        // topic's title.
        if (!held.canConvert<platform::TextAttachment>())
            continue;
        // Encoded once for the whole run; each picture made of it below is stored under its own
        // name. An attachment that is no readable image gives empty bytes and makes no picture.
        const QByteArray png
            = pngData(QImage::fromData(held.value<platform::TextAttachment>().contents));
        // Each character of the run is one picture.
        for (qsizetype i = 0; !png.isEmpty() && i < run.length; ++i) {
            // Titled with its id alone: "png" is no word of the picture's.
            const QString id = newId();
            auto picture = std::make_shared<KPPictureNode>();
            picture->addPictureData(png, id + QStringLiteral(".png"));
            picture->setTitle(id);
            addFloatingPicture(picture, drop.point, branch);
            made = true;
        }
    }
    return made;
}

bool KPDropTool::dropText(Drop &drop)
{
    const QMimeData *mime = drop.info.mime;
    const QString text = textOfMimeData(mime);
    KPBranchNode *branch = drop.branch;
    // A link takes precedence over the text, so an address dropped as text is offered as a
    // hyperlink and not made a note.
    const QUrl url = linkOfMimeData(mime);
    if (!url.isEmpty()) {
        // Only a topic takes a link; on empty canvas nothing would be added.
        if (!branch)
            return false;
        context()->setSelection(KPSelection::selectionWithNode(branch));
        // The window asks in a modal panel, which must not open inside the
        // system's drop.
        QTimer::singleShot(0, canvasView(), [canvas = QPointer<QWidget>(canvasView()), url] {
            // Runs after the drop has ended, when the tool may be gone, so only the guarded canvas
            // and the address are captured and the window is looked up again.
            if (KPWindowControlling *window = KPWindowControlling::controllerForWidget(canvas))
                window->addHyperlinkAttachmentWithURL(url);
        });
        // Returned before the panel opens, so true does not mean that a link was added.
        return true;
    }
    if (text.isEmpty())
        return false;
    if (branch) {
        // addTextNoteWithString is given no topic, so the topic has to be selected before the
        // call.
        context()->setSelection(KPSelection::selectionWithNode(branch));
        KPWindowControlling *window = controller();
        KPCommentNode *note = window ? window->addTextNoteWithString(text) : nullptr;
        drop.citationOwner = note;
        // Without a window controller no note can be made and the drop fails.
        return note != nullptr;
    }
    auto note = std::make_shared<KPCommentNode>();
    note->setPlainText(true);
    note->setTitle(text);
    documentNode()->addComment(note);
    note->floatingStyle()->setCommentTextSize(floatingTextSize);
    // Converted without a cell, the point is in canvas coordinates and serves as the offset as it
    // stands; the text is not centred on it as a floating picture is.
    note->floatingStyle()->setFloatingTargetOffset(
        context()->convertPointToCell(drop.point, nullptr));
    drop.citationOwner = note.get();
    return true;
}

std::shared_ptr<KPPictureNode> KPDropTool::addPictureOfImage(
    KPBranchNode *branch, const QImage &image, const QString &title)
{
    const QByteArray png = pngData(image);
    // Checked before addPicture, so a failure leaves no empty picture on the topic.
    if (!branch || png.isEmpty())
        return nullptr;
    const QString stored = newPNGName();
    std::shared_ptr<KPPictureNode> picture = branch->addPicture();
    picture->addPictureData(png, stored);
    picture->setTitle(title.isEmpty() ? stored : title);
    // Comes after the data is added, because the size is measured from the picture's image.
    picture->pictureStyle()->setPictureSize(dropPictureSize(picture.get()));
    return picture;
}

void KPDropTool::citeResearch(const ResearchNote &research, KPNode *owner)
{
    // Without a citation there is nothing to show in the note, so its text is left alone.
    if (!citeResearchSource(documentNode(), research, owner->uniqueId()))
        return;
    // A topic's note shows its citation at the end of its text.
    auto *note = qobject_cast<KPCommentNode *>(owner);
    if (note && !note->isFloating())
        note->validateCitationsWithInsertPosition(-1, true);
}

bool KPDropTool::isResearchNote(const QMimeData *mime)
{
    // An installed reader without a read function counts as none. readResearchNote relies on this
    // check before it calls read, and the prefix must match in case and stand at the very start.
    return researchReader().read && mime && mime->hasText()
        && mime->text().startsWith(QLatin1String("ztresearch:"));
}

KPDropTool::ResearchKind KPDropTool::researchNoteKind(const QMimeData *mime)
{
    const ResearchReader &reader = researchReader();
    // A reader may lack the kind function; the note then has no kind here and is classified by its
    // text like any other drag.
    return isResearchNote(mime) && reader.kind ? reader.kind(mime) : ResearchKind();
}

bool KPDropTool::researchNoteHoldsPictureOrText(const QMimeData *mime)
{
    const ResearchKind kind = researchNoteKind(mime);
    return kind.picture || kind.text;
}

KPDropTool::ResearchNote KPDropTool::readResearchNote(const QMimeData *mime)
{
    return isResearchNote(mime) ? researchReader().read(mime) : ResearchNote();
}

std::shared_ptr<KPCitationNode> KPDropTool::citeResearchSource(
    KPDocumentNode *document, const ResearchNote &note, const QString &ownerId)
{
    if (!document || !note.cites || ownerId.isEmpty())
        return nullptr;
    // The lookups by id find the document's own sources and make none.
    KPNode *found = nullptr;
    if (!note.sourceId.isEmpty()) {
        // The sources are first compared by their own sourceId; only if none matches is the
        // document asked by the "id" attribute.
        for (const auto &source : document->bibliographySources()) {
            auto *known = qobject_cast<KPBibliographySourceNode *>(source.get());
            if (known && known->sourceId() == note.sourceId) {
                found = known;
                break;
            }
        }
        if (!found)
            found = document->bibliographySourceForAttribute(QStringLiteral("id"), note.sourceId);
    }
    auto *source = qobject_cast<KPBibliographySourceNode *>(found);
    // The note's source joins the document only when the id led to no bibliography source, so one
    // already there is not added twice. Without either, nothing is cited.
    if (!source && note.source) {
        document->addBibliographySource(note.source);
        source = note.source.get();
    }
    if (!source)
        return nullptr;
    // Takes the id from the source actually chosen, since note.sourceId may be empty when the note
    // brings its own source.
    auto citation = KPCitationNode::citationWithSourceIdForOwner(source->sourceId(), ownerId);
    // Null means that no pages were given; an empty string that is not null is still set.
    if (!note.pages.isNull())
        citation->setPages(note.pages);
    document->addCitation(citation);
    return citation;
}
