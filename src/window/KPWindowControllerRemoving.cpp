/*
 * Takes topics, comments, pictures, icons and connections out of the map, and detaches topics and
 * floating nodes to stand on their own or in new documents. Commands read the current selection;
 * the larger removals hand it to a method that takes the selection as an argument, so several of
 * them can work on the same one while the view's selection changes. A node that leaves the tree is
 * held by a shared pointer until it is put elsewhere or let go. Positions are measured before a
 * node moves, because the layout afterwards no longer tells where it was.
 */
#include "window/KPWindowController.h"

#include "window/KPBranchTreeAdoption.h"

#include "app/KPAppController.h"
#include "app/KPLocalPasteboard.h"
#include "dates/QNDateTime.h"
#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceHost.h"
#include "package/KPDocument.h"
#include "platform/UndoManager.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPToolManager.h"

#include <algorithm>

namespace windowremovingdetail {

// Turns a raw pointer from the selection into a share in the node's ownership. The node must
// already be owned by a shared pointer, or shared_from_this() throws.
std::shared_ptr<KPBranchNode> sharedOf(KPBranchNode *branch)
{
    return std::static_pointer_cast<KPBranchNode>(branch->shared_from_this());
}

std::shared_ptr<KPNode> sharedOf(KPNode *node)
{
    return node->shared_from_this();
}

} // namespace windowremovingdetail

void KPWindowController::removeComment(QObject *)
{
    // The last selected node decides: if it is not a topic with a comment the command beeps, even
    // when other selected topics have one.
    KPNode *last = selection()->lastNode();
    auto *branch = last && last->isBranch() ? static_cast<KPBranchNode *>(last) : nullptr;
    if (!branch || !branch->comment()) {
        beep();
        return;
    }
    branch->removeComment();
}

void KPWindowController::removeBranch(QObject *)
{
    removeBranchesOf(*selection());
}

// Removes every topic of the given selection and then selects the parent of the topmost one. An
// empty selection returns before the current tool is touched.
void KPWindowController::removeBranchesOf(const KPSelection &selection)
{
    using namespace windowremovingdetail;
    const QList<KPBranchNode *> branches = selection.allBranches();
    KPBranchNode *selected = selection.topmostBranchNode();
    if (branches.isEmpty() || !selected)
        return;
    KPToolManager::sharedManager().finalizeCurrentTool();
    // The parent is noted before the removal, when the topic still has one. The guarded pointer
    // turns null should the parent be destroyed meanwhile.
    QPointer<KPNode> parent = selected->parentNode();
    // The lists share ownership, so a topic stays valid through both loops even after the tree has
    // let go of it or its ancestor.
    QList<std::shared_ptr<KPBranchNode>> roots;
    QList<std::shared_ptr<KPBranchNode>> subbranches;
    for (KPBranchNode *branch : branches)
        (branch->level() == 0 ? roots : subbranches).append(sharedOf(branch));
    for (const auto &root : std::as_const(roots)) {
        if (auto *document = root->documentNode())
            document->removeRootBranch(root);
    }
    // A sub-branch whose selected ancestor went has left with it.
    for (const auto &branch : std::as_const(subbranches)) {
        if (!branch->documentNode())
            continue;
        if (KPBranchNode *owner = branch->parentBranch())
            owner->removeBranch(branch);
    }
    selectNode(parent ? parent.data() : documentNode());
}

// Removes a topic but keeps its children, which move up into its place. A root topic or one
// without children beeps, since there is nothing to move or nowhere to move it.
void KPWindowController::removeBranchSection(QObject *sender)
{
    using namespace windowremovingdetail;
    KPBranchNode *branch = selectedBranch();
    KPBranchNode *parent = branch ? branch->parentBranch() : nullptr;
    if (!branch || !parent || branch->branches().isEmpty()) {
        beep();
        return;
    }
    qint64 index = parent->branches().indexOf(sharedOf(branch));
    if (index < 0) {
        beep();
        return;
    }
    // This is a copy, because removeBranch() changes the list of the topic. It also keeps the
    // child alive between leaving one parent and joining the other.
    const auto children = branch->branches();
    for (const auto &child : children) {
        branch->removeBranch(child);
        // The children go in before the topic, in their order. With parent list A, X, B and X
        // holding 1 and 2, the index starts at 1 and the list becomes A, 1, 2, X, B; removing X
        // leaves A, 1, 2, B.
        parent->insertBranch(child, index++);
    }
    // removeBranch() works on the selection, so the topic has to be the selected one by now.
    selectNode(branch);
    removeBranch(sender);
}

void KPWindowController::removePicture(QObject *)
{
    KPBranchNode *branch = selectedBranch();
    if (!branch || !branch->picture()) {
        beep();
        return;
    }
    branch->removePicture();
    selectNode(branch);
}

void KPWindowController::removeIcon(QObject *sender)
{
    KPBranchNode *branch = selectedBranch();
    if (!branch)
        return;
    // A call without a sender gives -1 and clears all icons. A sender that has no tag property
    // reads as 0, which means the first icon.
    const int tag = sender ? sender->property("tag").toInt() : -1;
    const QStringList icons = branch->icons();
    if (tag == -1)
        branch->setIcons({});
    else if (tag >= 0 && tag < icons.size())
        branch->removeIcon(icons[tag]);
    selectNode(branch);
}

void KPWindowController::removeBranchPictures(QObject *)
{
    removeBranchPicturesOf(*selection());
}

void KPWindowController::removeBranchPicturesOf(const KPSelection &selection)
{
    // The owners are collected first and changed afterwards, so no picture is removed while the
    // selection's list is being walked. A picture whose parent is not a topic is left to
    // removeFloatingOf().
    QList<KPBranchNode *> owners;
    for (KPNode *picture : selection.allPictures()) {
        KPNode *parent = picture->parentNode();
        if (parent && parent->isBranch())
            owners.append(static_cast<KPBranchNode *>(parent));
    }
    for (KPBranchNode *owner : std::as_const(owners))
        owner->removePicture();
}

void KPWindowController::removeFloating(QObject *)
{
    removeFloatingOf(*selection());
}

void KPWindowController::removeFloatingOf(const KPSelection &selection)
{
    using namespace windowremovingdetail;
    KPDocumentNode *document = documentNode();
    if (!document)
        return;
    const KPSelection *selected = &selection;
    // Everything to be removed is gathered before the first removal, with shared ownership, so
    // taking out one node cannot invalidate a later one.
    QList<std::shared_ptr<KPNode>> pictures;
    QList<std::shared_ptr<KPNode>> comments;
    QList<std::shared_ptr<KPNode>> connections;
    for (KPNode *node : selected->allFloatingPictures())
        pictures.append(sharedOf(node));
    for (KPNode *node : selected->allFloatingComments())
        comments.append(sharedOf(node));
    for (KPNode *node : selected->allBranchConnections())
        connections.append(sharedOf(node));
    for (const auto &picture : std::as_const(pictures))
        document->removePicture(picture);
    for (const auto &comment : std::as_const(comments))
        document->removeComment(comment);
    for (const auto &connection : std::as_const(connections)) {
        // Pictures and comments here belong to the document, but a connection belongs to the topic
        // it starts from, which therefore has to remove it.
        KPNode *owner = connection->parentNode();
        if (owner && owner->isBranch())
            static_cast<KPBranchNode *>(owner)->removeReference(
                std::static_pointer_cast<KPReferenceNode>(connection));
    }
}

void KPWindowController::removeSelectedNodes(QObject *)
{
    // Each step changes what the view selects; all three work on the
    // selection the command was given.
    const KPSelection::Ptr selected = selection();
    removeBranchPicturesOf(*selected);
    removeFloatingOf(*selected);
    // The topics come last, so what stands selected afterwards is the parent that
    // removeBranchesOf() picks. Without a topic in the selection it selects nothing.
    removeBranchesOf(*selected);
}

void KPWindowController::deleteSelection(QObject *sender)
{
    removeSelectedNodes(sender);
    // Clears the selection left by the removal, so a second delete does not go on to the parent
    // topic.
    selectForUser(nullptr);
}

void KPWindowController::cut(QObject *sender)
{
    // The copy has to come first, while the nodes are still in the document.
    copy(sender);
    deleteSelection(sender);
}

// Detaching ----------------------------------------------------------------------------------

void KPWindowController::detachPicture(QObject *)
{
    KPBranchNode *branch = selectedBranch();
    KPDocumentNode *document = documentNode();
    if (!branch || !branch->picture() || !document) {
        beep();
        return;
    }
    // This share keeps the picture alive between the topic letting go of it and the document
    // taking it.
    const std::shared_ptr<KPPictureNode> picture = branch->picture();
    branch->removePicture();
    // The topic it came from becomes its floating target, set before the document gets the
    // picture.
    picture->setFloatingTargetNode(branch);
    document->addPicture(picture);
    selectNode(picture.get());
}

// Makes a sub-topic a root topic of the same document, keeps the connections that point into it,
// and places it above or below its former root. A topic without a parent beeps, as it is a root
// already.
void KPWindowController::detachBranch(QObject *)
{
    using namespace windowremovingdetail;
    KPBranchNode *branch = selectedBranch();
    KPBranchNode *parent = branch ? branch->parentBranch() : nullptr;
    KPDocumentNode *document = documentNode();
    KPLayoutContext *context = layoutContext();
    if (!branch || !parent || !document) {
        beep();
        return;
    }
    const auto layoutRect = [](KPLayoutCell *cell) {
        return cell ? cell->convertRectToCell(cell->bounds(), nullptr) : QRectF();
    };
    const auto groupRect = [context, &layoutRect](KPBranchNode *node) {
        return context ? layoutRect(context->branchGroupCellForNode(node)) : QRectF();
    };
    // The place and the former root are read now. Once the topic is detached it has a new place
    // and is its own root.
    const QRectF r0 = context ? layoutRect(context->branchCellForNode(branch)) : QRectF();
    KPBranchNode *root = branch->rootBranch();

    // Connections into the moved subtree come back with it.
    QSet<QString> moved;
    for (KPBranchNode *each : QList<KPBranchNode *> { branch } + branch->allSubbranches())
        moved.insert(each->uniqueId());
    // Each connection is kept with the id of its owner rather than a pointer, and the owner is
    // looked up again after the move.
    QList<std::pair<QString, std::shared_ptr<KPReferenceNode>>> incoming;
    for (KPBranchNode *each : document->allBranches()) {
        for (const auto &connection : each->connections()) {
            if (connection->isConnection()
                && KPReferenceNode::locationForTargetRef(connection->targetRef())
                    == KPReferenceNode::LocationBranch
                && moved.contains(connection->targetReferenceId()))
                incoming.append({ each->uniqueId(), connection });
        }
    }

    const auto kept = sharedOf(branch);
    // The topic leaves its parent before it joins the roots; kept owns it in between.
    parent->removeBranch(kept);
    document->addRootBranch(kept);
    // A topic that was collapsed under its parent is opened, so its children show once it is a
    // root.
    kept->branchStyle()->setBranchCollapsed(false);
    for (const auto &[ownerId, connection] : incoming) {
        KPBranchNode *owner = document->branchForId(ownerId);
        // A connection the owner still has is passed over, so it does not end up in the list
        // twice.
        if (owner && !owner->connections().contains(connection))
            owner->addReference(connection);
    }
    // Without a layout there is nothing to measure, so the move is done but no position is set.
    if (!context) {
        selectNode(branch);
        return;
    }
    // The group of the new root has no valid measure until it is laid out as a root.
    context->performLayoutIfNeeded();

    const double rootY = root->branchStyle()->branchParentOffset().y();
    const QRectF rootGroup = groupRect(root);
    QRectF newGroup = groupRect(branch);
    const auto style = context->styleForBranch(branch);
    const QPointF offset = style->branchParentOffset();
    const bool below = r0.y() > rootY;
    // Below, the group's top edge goes to the bottom edge of the old root's group. With an offset
    // of 10, a group top of -20 and an old group from 0 to 200, y is 10 + 20 + 0 + 200 = 230; the
    // top lies 30 above the offset, so at 200.
    const double y = below ? offset.y() - newGroup.y() + rootGroup.y() + rootGroup.height()
                           : rootGroup.y() - newGroup.height();
    style->setBranchParentOffset({ r0.x(), y });
    context->performLayoutIfNeeded();
    // Measured again after the second layout; its height is how far the other roots move.
    newGroup = groupRect(branch);

    // Room for the new root: the roots on its side of the former root move away.
    QList<KPBranchNode *> shifted;
    for (const auto &other : document->rootBranches()) {
        if (other.get() == branch || other.get() == root)
            continue;
        const QRectF group = groupRect(other.get());
        // With the old group ending at 200 and the topic going below, a root starting at 200 or
        // further down moves and one starting at 150 stays.
        if (below ? group.y() >= rootGroup.y() + rootGroup.height()
                  : rootGroup.y() + rootGroup.height() > group.y())
            shifted.append(other.get());
    }
    for (KPBranchNode *other : std::as_const(shifted)) {
        const auto otherStyle = context->styleForBranch(other);
        const QPointF at = otherStyle->branchParentOffset();
        // A new group 60 high moves a root from 250 to 310 when it goes below, and by -60 when it
        // goes above.
        otherStyle->setBranchParentOffset(
            { at.x(), at.y() + (below ? newGroup.height() : -newGroup.height()) });
    }
    selectNode(branch);
}

// Frees floating comments and pictures from their target without moving them on the map. Those
// that have no target are passed over.
void KPWindowController::detachFloatingNode(QObject *)
{
    KPLayoutContext *context = layoutContext();
    const KPSelection::Ptr selected = selection();
    for (KPNode *item : selected->allFloatingComments() + selected->allFloatingPictures()) {
        auto *reference = static_cast<KPReferenceNode *>(item);
        KPNode *target = reference->floatingTargetNode();
        if (!target)
            continue;
        const auto floating = PMStyle::styleWithStyle<PMFloatingStyle>(
            context ? context->styleForNode(item) : item->style());
        // Offset and center are both read while the target is still set, as the cell is found
        // through it.
        const QPointF offset = floating->floatingTargetOffset();
        KPBranchCell *cell = context ? context->branchCellForNode(target) : nullptr;
        const QPointF centre = cell
            ? cell->convertPointToCell(cell->bounds().center(), nullptr)
            : QPointF();
        reference->setFloatingTargetNode(nullptr);
        // The offset was counted from the center of the target and now counts by itself. With a
        // center of (300, 100) and an offset of (40, -20), the node gets (340, 80). Without a
        // layout the center is (0, 0) and the offset stays as it was.
        floating->setFloatingTargetOffset(centre + offset);
    }
}

void KPWindowController::detachBranchAsDocument(QObject *)
{
    KPToolManager::sharedManager().finalizeCurrentTool();
    KPDocumentNode *source = documentNode();
    const QList<KPBranchNode *> selected = selection()->allBranches();
    if (!source || selected.isEmpty())
        return;
    const qint32 timeScale = source->timeScaleType();
    const qint32 layout = source->documentLayout();
    const QString baseStyle = source->documentStyle()->documentBaseStyle();
    QList<KPNode *> tops;
    for (KPBranchNode *branch : selected) {
        // A topic below another selected one is left out, because the copy of its ancestor already
        // contains it.
        if (std::none_of(selected.begin(), selected.end(),
                [branch](const KPBranchNode *other) { return branch->isSubbranchOf(other); }))
            tops.append(branch);
    }
    KPReferenceHost *sourceHost = KPReferenceHost::of(source);
    const KPBranchTreeAdoption::ResourceData sourceData = [sourceHost](const QString &name) {
        return sourceHost ? sourceHost->packageData(name) : QByteArray();
    };
    // The new documents get copies, and the originals stay until those documents exist. The loop
    // pairs both lists by index, so copies[i] has to belong to tops[i].
    const KPLocalPasteboard::NodeList copies = KPLocalPasteboard::cloneNodes(tops);
    QList<KPNode *> moved;
    for (qsizetype i = 0; i < copies.size() && i < tops.size(); ++i) {
        auto document = std::make_unique<KPDocument>();
        if (!document->initWithType(KPDocument::ZentalyDocumentType, nullptr))
            continue;
        KPDocumentNode *node = document->documentNode();
        node->setLoading(true);
        const auto copy = std::static_pointer_cast<KPBranchNode>(copies[i]);
        node->addRootBranch(copy);
        // The copy has to be in the new tree before it is adopted. The function passed along reads
        // resources from the old document, and gives empty data if that has no host.
        KPBranchTreeAdoption::adoptBranchTree(copy.get(), node, sourceData);
        // Connections to topics left behind lead nowhere in the new document.
        node->removeConnectionsLeadingNowhere();
        node->setTimeScaleType(timeScale);
        node->setDocumentLayout(layout);
        // The new document takes over the base style of the old one; if that names none, it gets
        // the last style instead.
        if (!baseStyle.isEmpty()) {
            node->documentStyle()->setDocumentBaseStyle(baseStyle);
            document->applyBaseStyle();
        } else {
            document->applyLastStyle();
        }
        // Its window may store what it shows first: the document starts
        // with no history all the same.
        KPAppController::sharedController().presentNewDocument(std::move(document));
        node->setLoading(false);
        node->setCreateDate(std::make_shared<QNDateTime>(QNDateTime::currentDate()));
        // Loading is switched off before this, so the history is cleared as the last step on the
        // new document.
        if (platform::UndoManager *undo = node->undoManager())
            undo->removeAllActions();
        moved.append(tops[i]);
    }
    // Only what went into a document of its own leaves this one: a topic
    // whose document could not be made stays where it was.
    if (moved.isEmpty())
        return;
    removeBranchesOf(*KPSelection::selectionWithArray(moved));
    // removeBranchesOf() has selected a parent topic; the document itself is selected in its
    // place.
    selectNode(source);
}
