/*
 * Copies selected nodes and puts clipboard contents into the map. The nodes themselves go to
 * KPLocalPasteboard, while the system clipboard gets marker formats that say they are there and,
 * for branches, tabbed text. Pasting tries the program's own nodes first, then attachments,
 * pictures and text. Branches and pictures go to the selected branch if there is one, and
 * otherwise become root branches or floating pictures. Nodes enter the document before their
 * resources and task links are restored, as those steps look things up in it.
 */
#include "window/KPWindowController.h"

#include "window/KPBranchTreeAdoption.h"

#include "app/KPLocalPasteboard.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceHost.h"
#include "platform/AttributedString.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMFloatingStyle.h"
#include "styles/PMStyleNode.h"
#include "views/KPContextMenuTool.h"
#include "views/KPDropTool.h"
#include "views/KPLocalPasteboardTypes.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "views/KPToolManager.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <cmath>

using namespace KPPasteboardTypes;

namespace windowclipboarddetail {

// The content is never looked at; pasting only asks whether the format is present.
const QString marker = QStringLiteral("_");

QList<KPBranchNode *> withDescendants(KPBranchNode *branch)
{
    return QList<KPBranchNode *> { branch } + branch->allSubbranches();
}

// Null both for a branch without a task node and for one whose task node is not a task. The cast
// is valid only after isTask has said yes.
KPTaskNode *taskOf(const KPBranchNode *branch)
{
    const auto &task = branch->taskNode();
    return task && task->isTask() ? static_cast<KPTaskNode *>(task.get()) : nullptr;
}

QString freshName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString trimmedTitle(const QString &line)
{
    // Just these four characters are trimmed, and only at the ends: a tab, a space, Plan and a
    // return leave Plan. A line of blanks ends as an empty string, because the second loop stops
    // where the first one did.
    static const QString blanks = QStringLiteral("\t\n\r ");
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && blanks.contains(line[begin]))
        ++begin;
    while (end > begin && blanks.contains(line[end - 1]))
        --end;
    return line.mid(begin, end - begin);
}

// Spreadsheets put a picture of the cells beside their text; the text is
// what the user copied.
bool isFromSpreadsheet(const QMimeData &mime)
{
    // A match anywhere in a format's name is enough, whatever its case.
    for (const QString &format : mime.formats()) {
        if (format.contains(QStringLiteral("spreadsheet"), Qt::CaseInsensitive)
            || format.contains(QStringLiteral("excel"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A picture's size on the map: large pictures shrink into 100 × 100, tiny
// ones grow into 16 × 16; others keep their own size.
QSize pictureSizeFor(QSize imageSize)
{
    // One long side is enough to shrink, but both must be small to grow: 300 × 20 shrinks, 8 × 40
    // stays as it is.
    if (imageSize.width() > 100 || imageSize.height() > 100)
        return KPPictureNode::adjustSizeImageSize({ 100, 100 }, imageSize);
    if (imageSize.width() < 16 && imageSize.height() < 16)
        return KPPictureNode::adjustSizeImageSize({ 16, 16 }, imageSize);
    return imageSize;
}

bool hasRichText(const QMimeData &mime)
{
    return mime.hasFormat(QStringLiteral("text/rtf"))
        || mime.hasFormat(QStringLiteral("application/rtf")) || mime.hasHtml();
}

// The bytes of the first picture of the rich text that makes an image.
QByteArray firstPictureOfRichText(const QMimeData &mime)
{
    const std::optional<platform::AttributedString> text = KPDropTool::richTextWithPictures(&mime);
    if (!text)
        return {};
    for (const auto &run : text->runs()) {
        const QVariant held = run.attributes.value(platform::AttributedString::Attachment);
        if (!held.canConvert<platform::TextAttachment>())
            continue;
        const QByteArray contents = held.value<platform::TextAttachment>().contents;
        // Attachments that do not decode as an image are passed over, so a later picture can still
        // be found. The original bytes are returned, not encoded again.
        if (!QImage::fromData(contents).isNull())
            return contents;
    }
    return {};
}

// A file copied in a file manager comes as its address; an address of the
// web is text, never a picture the paste could read.
bool hasLocalFile(const QMimeData &mime)
{
    const QList<QUrl> urls = mime.urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

QByteArray imageFileData(const QMimeData &mime)
{
    for (const QUrl &url : mime.urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // The first local file decides alone, judged by its suffix: with a text file before a
        // photo the result is empty. Whether the bytes really are an image shows only when
        // pasteImage decodes them.
        if (KPReferenceNode::referenceTypeForFileType(QFileInfo(path).suffix())
            != KPReferenceNode::SubtypePicture)
            return {};
        QFile file(path);
        // A file that cannot be opened gives empty data, the same answer as no picture at all.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return {};
}

} // namespace windowclipboarddetail

// Tabular text -------------------------------------------------------------------------------

QString KPWindowController::tabularTextFromBranch(KPBranchNode *branch, qint32 level)
{
    // One line per branch, indented by one tab per level, with children straight after their
    // parent: A with the child B gives A, then a tab and B. textbranchesFromTabularText reads this
    // form back.
    QString text = QString(level, QLatin1Char('\t'))
        + windowclipboarddetail::trimmedTitle(branch->title()) + QLatin1Char('\n');
    for (const auto &child : branch->branches())
        text += tabularTextFromBranch(child.get(), level + 1);
    return text;
}

QString KPWindowController::tabularTextFromBranches(const QList<KPBranchNode *> &branches)
{
    QString text;
    // Each branch starts at level 0 however deep it sits in the map, so the text carries no
    // indentation from above the selection.
    for (KPBranchNode *branch : branches)
        text += tabularTextFromBranch(branch, 0);
    return text;
}

qint32 KPWindowController::_levelForString(const QString &line)
{
    // Tabs and spaces count the same, one level each, so two tabs and two spaces both give 2.
    qint32 level = 0;
    while (level < line.size()
        && (line[level] == QLatin1Char('\t') || line[level] == QLatin1Char(' ')))
        ++level;
    return level;
}

QList<std::shared_ptr<KPBranchNode>> KPWindowController::textbranchesFromTabularText(
    const QString &text)
{
    // Splitting at either character turns a return and newline pair into an empty part, which
    // SkipEmptyParts drops.
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]"));
    QList<std::shared_ptr<KPBranchNode>> tops;
    // The lines still open for children, each with its text level: a line
    // goes under the nearest earlier line of a smaller level, so a jump of
    // several levels never shifts where later lines land.
    QList<std::pair<qint32, KPBranchNode *>> open;
    for (const QString &line : text.split(lineBreaks, Qt::SkipEmptyParts)) {
        const QString title = windowclipboarddetail::trimmedTitle(line);
        if (title.isEmpty())
            continue;
        const qint32 level = _levelForString(line);
        // Lines of the same or a deeper level can take no more children from here. With A at 0, B
        // at 3 and C at 1, B goes under A; C then closes B and also goes under A.
        while (!open.isEmpty() && open.last().first >= level)
            open.removeLast();
        auto branch = std::make_shared<KPBranchNode>();
        branch->setTitle(title);
        if (open.isEmpty())
            tops.append(branch);
        else
            open.last().second->insertBranch(branch, -1);
        // The plain pointer stays usable because the branch is already held by tops or by its
        // parent.
        open.append({ level, branch.get() });
    }
    return tops;
}

// Copy ---------------------------------------------------------------------------------------

void KPWindowController::copy(QObject *)
{
    const KPSelection::Ptr selected = selection();
    if (selected->isDocument() || !documentNode())
        return;
    QList<KPNode *> copied;
    for (const auto &node : selected->nodes()) {
        // Branches are left out here because they are gathered below, where nested ones are
        // filtered; taking them here too would copy them twice.
        if (!node->isBranch() && !node->isDocument())
            copied.append(node.get());
    }
    const QList<KPBranchNode *> branches = selected->allBranches();
    QList<KPBranchNode *> tops;
    for (KPBranchNode *branch : branches) {
        // A branch inside another selected branch already travels with it. With A and its child A1
        // selected, only A is kept, so A1 is not pasted a second time.
        const bool inside = std::any_of(branches.begin(), branches.end(),
            [branch](KPBranchNode *other) { return branch->isSubbranchOf(other); });
        if (!inside && !tops.contains(branch))
            tops.append(branch);
    }
    for (KPBranchNode *branch : tops)
        copied.append(branch);
    if (copied.isEmpty())
        return;
    KPLocalPasteboard &local = KPLocalPasteboard::shared();
    // Stored before the marker reaches the system clipboard, since paste goes by the marker and
    // then takes the nodes from here.
    local.saveNodes(copied, documentNode());
    local.saveSourceLayoutName(layoutNameForTag(_documentLayout));
    auto mime = std::make_unique<QMimeData>();
    mime->setData(KPSelectionPboardType, windowclipboarddetail::marker.toUtf8());
    // Both formats are set, so one copy serves paste and pasteStyles alike.
    mime->setData(KPStylesPboardType, windowclipboarddetail::marker.toUtf8());
    // Only branches have a text form; a floating picture copied alone leaves no text for other
    // programs.
    if (!tops.isEmpty())
        mime->setText(tabularTextFromBranches(tops));
    // The clipboard takes ownership of the data, hence the release.
    QGuiApplication::clipboard()->setMimeData(mime.release());
}

void KPWindowController::copyStyles(QObject *)
{
    const KPSelection::Ptr selected = selection();
    if (selected->isDocument() || selected->isEmpty() || !documentNode())
        return;
    QList<KPNode *> nodes;
    for (const auto &node : selected->nodes())
        nodes.append(node.get());
    KPLocalPasteboard::shared().saveNodes(nodes, documentNode());
    auto mime = std::make_unique<QMimeData>();
    // Without the selection format and without text, an ordinary paste finds nothing to insert
    // from this copy; only pasteStyles responds to it.
    mime->setData(KPStylesPboardType, windowclipboarddetail::marker.toUtf8());
    QGuiApplication::clipboard()->setMimeData(mime.release());
}

// Paste --------------------------------------------------------------------------------------

void KPWindowController::paste(QObject *sender)
{
    const bool asAttachments = sender && sender->property("tag").toInt() > 0;
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !documentNode())
        return;
    // The own format has to be tested first: copied branches also carry plain text, and taking
    // that would rebuild them from their titles alone.
    if (mime->hasFormat(KPSelectionPboardType)) {
        pasteNodes(true, asAttachments);
    } else if (mime->hasFormat(KPAttachmentsPboardType)) {
        KPBranchNode *target = selectedBranch();
        if (!target)
            return;
        for (const auto &node : KPLocalPasteboard::shared().restoreNodes()) {
            // Only references can be attached to a topic; other nodes are dropped.
            if (node->isReference())
                target->addReference(std::static_pointer_cast<KPReferenceNode>(node));
        }
    } else if ((mime->hasImage() || windowclipboarddetail::hasLocalFile(*mime))
        && !windowclipboarddetail::isFromSpreadsheet(*mime)) {
        QByteArray data = windowclipboarddetail::imageFileData(*mime);
        // The bytes of a copied file win over the image on the clipboard, which is encoded as PNG
        // only when no file gave any data.
        if (data.isEmpty() && mime->hasImage()) {
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            qvariant_cast<QImage>(mime->imageData()).save(&buffer, "PNG");
        }
        // A copied file that is not a picture ends here if no image came with it, so its address
        // is not pasted as text either.
        if (data.isEmpty())
            return;
        QString name = QString::fromUtf8(mime->data(KPMCItemNamePboardType));
        // Text beside a picture is often its path, so only the last part is taken: /tmp/cat.png
        // gives cat.png.
        if (name.isEmpty() && mime->hasText())
            name = QFileInfo(mime->text()).fileName();
        pasteImage(data, name);
    } else if (mime->hasText() && mime->text().size() < 2
        && windowclipboarddetail::hasRichText(*mime)) {
        // A picture copied out of a text comes with one character of text at
        // most, the place it held: the picture is what was copied.
        const QByteArray picture = windowclipboarddetail::firstPictureOfRichText(*mime);
        // With no usable picture in the text nothing is inserted; this case does not fall through
        // to pasting text.
        if (!picture.isEmpty())
            pasteImage(picture, {}, PastedPicture::FromRichText);
    } else if (mime->hasText()) {
        pasteTabularText(mime->text());
    } else {
        return;
    }
    // One layout pass after everything is inserted, whichever way it came in.
    if (KPLayoutContext *context = layoutContext())
        context->performLayoutIfNeeded();
}

void KPWindowController::pasteWithoutStyles(QObject *)
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // Only the program's own nodes have styles to leave behind. Everything else takes the usual
    // path, and the null sender there means not as attachments.
    if (mime && mime->hasFormat(KPSelectionPboardType))
        pasteNodes(false, false);
    else
        paste(nullptr);
}

void KPWindowController::pasteStyles(QObject *sender)
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (mime && mime->hasFormat(KPStylesPboardType))
        applyCopiedStyles();
    else
        paste(sender);
}

void KPWindowController::applyCopiedStyles()
{
    KPLayoutContext *context = layoutContext();
    // The saved nodes are only read as models for styles here; none of them is inserted.
    QList<KPNode *> saved;
    for (const auto &node : KPLocalPasteboard::shared().savedNodes())
        saved.append(node.get());
    const KPSelection::Ptr sources = KPSelection::selectionWithArray(saved);
    const KPSelection::Ptr targets = selection();
    for (KPBranchNode *branch : targets->allBranches()) {
        // Branches are matched by level, so a main topic and its subtopics can each take a
        // different style. A level without a source leaves the branch as it is.
        if (KPBranchNode *source = sources->branchNodeForStyleAtLevel(branch->level()))
            branch->applyStyle(*PMStyle::styleWithContext(context, source));
    }
    // For the other kinds the first copied node styles every selected one of the same kind.
    // Nothing copied of that kind means nothing changes.
    const auto applyFirst = [context](const QList<KPNode *> &from, const QList<KPNode *> &to) {
        if (from.isEmpty())
            return;
        const auto style = PMStyle::styleWithContext(context, from.first());
        for (KPNode *node : to)
            node->applyStyle(*style);
    };
    applyFirst(sources->allPictures(), targets->allPictures());
    applyFirst(sources->allFloatingComments(), targets->allFloatingComments());
    applyFirst(sources->allBranchConnections(), targets->allBranchConnections());
}

void KPWindowController::restoreEmbeddedResource(KPReferenceNode *reference)
{
    // The reference names its resource and the callback fetches it from the pasteboard, so this
    // belongs after the reference has joined the document.
    KPBranchTreeAdoption::carryEmbeddedResource(reference, documentNode(), [](const QString &name) {
        return KPLocalPasteboard::shared().savedResourceForReference(name);
    });
}

void KPWindowController::pasteNodes(bool withStyles, bool asAttachments)
{
    using namespace windowclipboarddetail;
    KPDocumentNode *document = documentNode();
    const KPLocalPasteboard::NodeList nodes = KPLocalPasteboard::shared().restoreNodes();
    KPBranchNode *target = selectedBranch();
    const bool projectManagement
        = document->timeScaleType() == KPDocumentTimeScaleProjectManagement;

    // Task links wait until the tasks are in the document.
    QHash<QString, KPTaskNode::RelationList> links;
    for (const auto &node : nodes) {
        if (!node->isBranch())
            continue;
        for (KPBranchNode *branch : withDescendants(static_cast<KPBranchNode *>(node.get()))) {
            KPTaskNode *task = taskOf(branch);
            if (!task)
                continue;
            // The list is a copy, so it survives the removal on the next lines. It is filed under
            // the task's id, by which the task is looked up again at the end.
            const KPTaskNode::RelationList relations = task->relations();
            if (!relations.isEmpty()) {
                task->removeAllTaskRelation();
                links.insert(task->uniqueId(), relations);
            }
            // The links in the other direction are cleared too, so no task enters the document
            // with links from where it was copied.
            if (task->successors() && !task->successors()->isEmpty())
                task->removeAllSuccessors();
        }
    }

    bool addedUnderTarget = false;
    // A paste from a context menu places floating objects under the menu.
    const bool fromKeyboard
        = !qobject_cast<KPContextMenuTool *>(KPToolManager::sharedManager().currentTool());
    for (const auto &node : nodes) {
        if (node->isBranch()) {
            const auto branch = std::static_pointer_cast<KPBranchNode>(node);
            // Done before the branch is inserted, so it joins the document without its copied
            // look.
            if (!withStyles)
                branch->clearSavedStyles();
            if (target) {
                target->insertBranch(branch, -1);
                addedUnderTarget = true;
            } else {
                document->addRootBranch(branch);
                // Without a target the branch becomes a root at the click point, in whole layout
                // units: (120.7, 80.2) becomes (120, 80).
                const QPointF at = toLayout(clickPoint());
                branch->branchStyle()->setBranchParentOffset(
                    { std::floor(at.x()), std::floor(at.y()) });
                branch->branchStyle()->setBranchCollapsed(false);
            }
            // Runs after the insertion and for the whole subtree; the callback supplies embedded
            // resources from the pasteboard by name.
            KPBranchTreeAdoption::adoptBranchTree(branch.get(), document, [](const QString &name) {
                return KPLocalPasteboard::shared().savedResourceForReference(name);
            });
            continue;
        }
        // Copied connections are not inserted, and neither is anything else that is not a
        // reference.
        if (node->isConnection() || !node->isReference())
            continue;
        const auto reference = std::static_pointer_cast<KPReferenceNode>(node);
        // Only pictures and comments float; a link or an attachment copied
        // from a topic goes to the topic it is pasted on, and without one it
        // has nowhere to go.
        const PMStyleNode::Kind kind = PMStyleNode::kindOf(reference.get());
        // Pasting as attachments sends pictures and comments to the topic as well, instead of
        // letting them float.
        if (asAttachments
            || (kind != PMStyleNode::Kind::Picture && kind != PMStyleNode::Kind::Comment)) {
            if (target) {
                target->addReference(reference);
                restoreEmbeddedResource(reference.get());
            }
            continue;
        }
        if (target)
            reference->setFloatingTargetNode(target);
        // In the document first: a copy without a topic to float beside has
        // no document of its own, and so no style to place it by.
        document->addFloatingNode(reference);
        const auto floating = PMStyle::styleWithStyle<PMFloatingStyle>(reference->style());
        const QPointF copiedOffset = floating->floatingTargetOffset();
        restoreEmbeddedResource(reference.get());
        if (target) {
            // The copied offset was measured for the old place, so beside a topic a new one is
            // worked out.
            floating->setFloatingTargetOffset(floatingOffsetBeside(target, 200));
            continue;
        }
        // A keyboard paste has no place of its own, so the copy is moved 10 both ways and does not
        // cover the original: (40, 60) becomes (50, 70). From a context menu the clicked point is
        // used instead.
        const QPointF offset
            = fromKeyboard ? copiedOffset + QPointF(10, 10) : toLayout(clickPoint());
        floating->setFloatingTargetOffset({ std::floor(offset.x()), std::floor(offset.y()) });
        selectNode(reference.get());
    }

    // Only a project management document gets the links back; in other documents the tasks stay
    // unlinked.
    if (projectManagement) {
        for (auto it = links.cbegin(); it != links.cend(); ++it) {
            KPTaskNode *task = KPTaskNode::taskForId(document, it.key());
            // This lookup works only if the tasks kept their ids while being adopted; one that is
            // not found loses its links without notice.
            if (!task)
                continue;
            for (const auto &link : it.value()) {
                task->addTaskRelation(link);
                link->attachToDocumentNode(document);
            }
        }
    }
    // Opened last, and only if a branch went in, so the user sees what was pasted. The flag also
    // guarantees that target is not null.
    if (addedUnderTarget && target->branchStyle()->branchCollapsed())
        target->branchStyle()->setBranchCollapsed(false);
}

void KPWindowController::pasteTabularText(const QString &text)
{
    KPDocumentNode *document = documentNode();
    KPBranchNode *target = selectedBranch();
    // The structure is already complete inside each top branch, so only the tops are attached
    // here. As roots they are given no position, unlike pasted nodes.
    for (const auto &branch : textbranchesFromTabularText(text)) {
        if (target) {
            target->insertBranch(branch, -1);
        } else {
            document->addRootBranch(branch);
            branch->branchStyle()->setBranchCollapsed(false);
        }
    }
}

void KPWindowController::pasteImage(const QByteArray &data, const QString &name, PastedPicture kind)
{
    using namespace windowclipboarddetail;
    const QImage image = QImage::fromData(data);
    // Data that does not decode is refused before anything is added to the document.
    if (image.isNull())
        return;
    KPDocumentNode *document = documentNode();
    KPBranchNode *target = selectedBranch();
    const QString id = freshName();
    // An unnamed picture is titled with its generated id, the same one its data is stored under.
    const QString title = name.isEmpty() ? id : name;
    if (!target) {
        auto picture = std::make_shared<KPPictureNode>();
        // The picture joins the document before its data and style are set, as in pasteNodes,
        // where a node outside a document has no style to place it by.
        document->addPicture(picture);
        picture->addPictureData(data, id);
        picture->setTitle(title);
        const auto style = PMStyle::styleWithStyle<PMPictureStyle>(picture->style());
        style->setPictureSize(pictureSizeFor(image.size()));
        const QPointF centre = toLayout(clickPoint());
        style->floatingStyle()->setFloatingTargetOffset(
            { std::floor(centre.x()), std::floor(centre.y()) });
        selectNode(picture.get());
        return;
    }
    const bool copiedImage = kind == PastedPicture::Image;
    // Holding Alt attaches the image to the topic instead of showing it there. The keyboard is
    // asked directly, so the key must be down at the moment of pasting. Pictures out of rich text
    // ignore it.
    if (copiedImage && (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier)) {
        addAttachmentImage(image, target, name);
        selectNode(target);
        return;
    }
    QByteArray stored = data;
    if (copiedImage) {
        // Emptied first, so that no old bytes remain behind the newly written PNG.
        stored.clear();
        QBuffer buffer(&stored);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    auto picture = target->addPicture();
    // A copied image is always stored as PNG, even if it came from a JPEG file, so the .png suffix
    // fits. A picture out of rich text keeps its own bytes and gets no suffix, as its format is
    // not known here.
    picture->addPictureData(stored, copiedImage ? id + QStringLiteral(".png") : id);
    picture->setTitle(title);
    PMStyle::styleWithStyle<PMPictureStyle>(picture->style())
        ->setPictureSize(pictureSizeFor(image.size()));
    // The topic stays selected rather than the new picture, so a further paste goes to the same
    // topic.
    selectNode(target);
}
