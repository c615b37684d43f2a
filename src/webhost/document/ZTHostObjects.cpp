/*
 * Turns document nodes into the type names, ids and nested maps a hosted page works with, and
 * turns the page's edit requests into calls on the document model. typeOf decides what a node is
 * called, and entryFor relies on it to build the structure recursively, leaving out nodes that get
 * no type. The edits start from an id, look the node up in the document, and answer an empty id or
 * false when the request does not fit. The document is held through a guarded pointer, so lookups
 * made after it is gone find nothing.
 */
#include "webhost/document/ZTHostObjects.h"

#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPIconNode.h"
#include "model/KPLegendNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"

#include <QColor>
#include <QSet>

namespace {

// "levels" below 1 asks for the whole tree.
constexpr qint64 unlimitedLevels = 99999999;

// Web and mail subtypes are not in this list because typeOf gives them a type of their own. A
// subtype missing from both places gets no type at all, so a new one must be added here or there
// before a page can see it.
bool isAttachmentSubtype(qint32 subtype)
{
    switch (subtype) {
    case KPReferenceNode::SubtypeFolder:
    case KPReferenceNode::SubtypeFile:
    case KPReferenceNode::SubtypeText:
    case KPReferenceNode::SubtypePicture:
    case KPReferenceNode::SubtypeVideo:
    case KPReferenceNode::SubtypeSound:
    case KPReferenceNode::SubtypeFlash:
        return true;
    default:
        return false;
    }
}

} // namespace

const QStringList &ZTHostObjects::trackableTypes()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList types { QStringLiteral("document"), QStringLiteral("docnode"),
        QStringLiteral("branch"), QStringLiteral("branchrelation"),
        QStringLiteral("branchtextnote"), QStringLiteral("branchpicture"),
        QStringLiteral("resource"), QStringLiteral("attachment"), QStringLiteral("hyperlink"),
        QStringLiteral("taskrelation"), QStringLiteral("legend"), QStringLiteral("legendcoloritem"),
        QStringLiteral("legendiconitem"), QStringLiteral("floatingtext"),
        QStringLiteral("floatingpicture") };
    return types;
}

KPNode *ZTHostObjects::nodeForId(const QString &oid) const
{
    return _document ? _document->nodeForId(oid) : nullptr;
}

// The tests run from the most specific to the most general and the first match wins. The last one
// catches whatever hangs on a branch without a type of its own and reports it as that branch, so a
// new kind of node has to be tested before it.
ZTHostObjects::Typed ZTHostObjects::typeOf(KPNode *node)
{
    if (!node)
        return {};
    if (node->isBranch())
        return { QStringLiteral("branch"), node->uniqueId() };
    // The document answers with a fixed id here. Its own unique id is used by entryFor for the
    // "docnode" entry, so the two names for the same node stay apart.
    if (node->isDocument())
        return { QStringLiteral("document"), KPDocumentNode::mainDocumentId };
    if (auto *legend = qobject_cast<KPLegendNode *>(node))
        return { legend->type() == KPLegendNode::ColorItem ? QStringLiteral("legendcoloritem")
                                                           : QStringLiteral("legendiconitem"),
            node->uniqueId() };
    KPNode *parent = node->parentNode();
    const bool onBranch = parent && parent->isBranch();
    if (node->isPicture() && onBranch)
        return { QStringLiteral("branchpicture"), node->uniqueId() };
    if (qobject_cast<KPTaskResourceNode *>(node))
        return { QStringLiteral("resource"), node->uniqueId() };
    auto *reference = qobject_cast<KPReferenceNode *>(node);
    // An icon node skips the reference rules. On a branch it falls through to the end and is
    // reported as the branch that carries it.
    if (reference && !qobject_cast<KPIconNode *>(node)) {
        const qint32 subtype = reference->subtype();
        // A plain reference whose subtype is 0 does not enter this block and is judged by its
        // target location further down.
        if (reference->type() == KPReferenceNode::KindReference && subtype != 0) {
            if (isAttachmentSubtype(subtype))
                return { QStringLiteral("attachment"), node->uniqueId() };
            if (subtype == KPReferenceNode::SubtypeWeb || subtype == KPReferenceNode::SubtypeMail)
                return { QStringLiteral("hyperlink"), node->uniqueId() };
            // A nonzero subtype that is neither an attachment nor a link stays invisible to the
            // page.
            return {};
        }
        if (reference->type() == KPReferenceNode::KindComment)
            return { QStringLiteral("branchtextnote"), node->uniqueId() };
        // The id is that of the resource referred to, not of the reference. Two branches that use
        // the same resource therefore show the same oid.
        if (reference->targetLocation() == KPReferenceNode::LocationResource)
            return { QStringLiteral("resource"), reference->targetReferenceId() };
        return {};
    }
    if (onBranch)
        return { QStringLiteral("branch"), parent->uniqueId() };
    return {};
}

// Builds the map for one node and calls itself for the children. An empty map means "leave this
// node out", which the callers test for, so a skipped branch takes its whole subtree with it.
QVariantMap ZTHostObjects::entryFor(KPNode *node, qint64 budget) const
{
    const Typed typed = typeOf(node);
    if (!typed.isValid())
        return {};
    QVariantMap entry { { QStringLiteral("oid"), typed.oid }, { QStringLiteral("t"), typed.type } };
    auto *branch = node->isBranch() ? static_cast<KPBranchNode *>(node) : nullptr;
    if (branch && branch->level() > budget)
        return {};
    // Runs a list of owned nodes through entryFor and keeps the entries that are not empty, so a
    // list can come out shorter than its input or empty.
    auto entries = [this](const auto &nodes, qint64 nodeBudget) {
        QVariantList list;
        for (const auto &child : nodes) {
            const QVariantMap childEntry = entryFor(child.get(), nodeBudget);
            if (!childEntry.isEmpty())
                list << childEntry;
        }
        return list;
    };
    // The document yields two parts: "document" with resources and legend, and "root" with the
    // tree. The root's "sb" is present even when it is empty, while a branch carries "sb" and
    // "content" just when there is something in them.
    if (node->isDocument()) {
        const QVariantList resources = entries(_document->taskResources(), 0);
        if (!resources.isEmpty())
            entry.insert(QStringLiteral("resources"), resources);
        const QVariantList legend = entries(_document->legend(), 0);
        if (!legend.isEmpty())
            entry.insert(QStringLiteral("legend"), legend);
        QVariantMap root { { QStringLiteral("oid"), _document->uniqueId() },
            { QStringLiteral("t"), QStringLiteral("docnode") },
            { QStringLiteral("sb"), entries(_document->rootBranches(), budget - 1) } };
        return { { QStringLiteral("document"), entry }, { QStringLiteral("root"), root } };
    }
    if (branch) {
        QVariantList content;
        // The picture is wrapped in a list of one so that it passes through the same filter as the
        // other content. Streaming a list into a list appends its elements, so "content" stays
        // flat: picture first, then resources, then references.
        if (branch->picture())
            content << entries(QList<std::shared_ptr<KPPictureNode>> { branch->picture() }, 0);
        content << entries(branch->taskResourceReferences(), 0);
        content << entries(branch->allReferences(), 0);
        if (!content.isEmpty())
            entry.insert(QStringLiteral("content"), content);
        const QVariantList sub = entries(branch->branches(), budget - 1);
        if (!sub.isEmpty())
            entry.insert(QStringLiteral("sb"), sub);
    }
    return entry;
}

QVariantMap ZTHostObjects::mapStructure(const QString &rootId, qint64 levels) const
{
    if (!_document)
        return {};
    KPNode *root = nodeForId(rootId);
    if (!root)
        root = _document;
    return entryFor(root, levels < 1 ? unlimitedLevels : levels);
}

// The owner is looked up for each type but matters to two of them. A branch without a known owner
// becomes a root branch, whereas a text note without one is refused. Resources and legend items
// belong to the document and ignore the owner. An unknown type leaves nothing made and gives an
// empty id.
QString ZTHostObjects::createObject(const QString &type, const QString &ownerId)
{
    if (!_document)
        return {};
    KPBranchNode *owner = _document->branchForId(ownerId);
    std::shared_ptr<KPNode> made;
    if (type == QLatin1String("branch")) {
        auto branch = std::make_shared<KPBranchNode>();
        if (owner)
            owner->insertBranch(branch, -1);
        else
            _document->addRootBranch(branch);
        made = branch;
    } else if (type == QLatin1String("branchtextnote")) {
        // A note needs a branch to hang on: anything else is the page's fault.
        if (!owner)
            return {};
        made = owner->addTextnote();
    } else if (type == QLatin1String("resource")) {
        auto resource = KPTaskResourceNode::taskResourceWithName(QStringLiteral("undefined"));
        resource->setType(KPTaskResourceNode::TypeWork);
        _document->addTaskResource(resource);
        made = resource;
    } else if (type == QLatin1String("legendcoloritem")) {
        made = KPLegendNode::itemWithColor(Qt::black, QStringLiteral("color"));
        _document->addLegendItem(made);
    } else if (type == QLatin1String("legendiconitem")) {
        made = KPLegendNode::itemWithIcon(QStringLiteral("icon"), QStringLiteral("icon"));
        _document->addLegendItem(made);
    }
    return made ? made->uniqueId() : QString();
}

// Branches are taken from their parent branch, or from the document when they have none. The
// shared pointer taken from the node keeps it alive while the model lets go of it.
bool ZTHostObjects::deleteObject(const QString &oid)
{
    KPNode *node = nodeForId(oid);
    if (!node)
        return false;
    if (node->isBranch()) {
        auto branch = std::static_pointer_cast<KPBranchNode>(node->shared_from_this());
        if (KPBranchNode *parent = branch->parentBranch())
            parent->removeBranch(branch);
        else
            _document->removeRootBranch(branch);
        return true;
    }
    // The index test makes sure the item is currently in the legend; one that is not falls through
    // to false.
    if (qobject_cast<KPLegendNode *>(node) && _document->indexForLegendItem(node) >= 0) {
        _document->removeLegendItem(node->shared_from_this());
        return true;
    }
    return false;
}

// Works in two passes: the first resolves and checks the sources, the second moves them one by
// one. A target that was found also proves that the document exists, which is why _document is
// used below without another test.
bool ZTHostObjects::insertBefore(
    const QString &targetOid, const QStringList &sourceOids, const QString &referenceOid)
{
    KPNode *targetNode = nodeForId(targetOid);
    if (!targetNode)
        return false;
    if (qobject_cast<KPTaskResourceNode *>(targetNode))
        return true;
    if (!targetNode->isBranch())
        return false;
    auto *target = static_cast<KPBranchNode *>(targetNode);

    // All sources first, so a refused move leaves the tree as it was: a
    // branch cannot go under itself or under one of its own descendants.
    QList<std::shared_ptr<KPBranchNode>> sources;
    // An id listed twice passes this check. By its second turn the branch is already a child of
    // the target, so it is handled as a move within the same parent.
    for (const QString &oid : sourceOids) {
        KPBranchNode *source = _document->branchForId(oid);
        if (!source || source == target || target->isSubbranchOf(source))
            return false;
        sources << std::static_pointer_cast<KPBranchNode>(source->shared_from_this());
    }
    // The reference is looked up from the target, but it counts as a position just when it is a
    // direct child. Otherwise the index below stays -1 and the source goes to the end.
    KPBranchNode *reference = target->branchForId(referenceOid);
    for (const auto &source : sources) {
        // A source that is itself the reference stays where it is and goes on serving as the
        // anchor for the others.
        if (source.get() == reference)
            continue;
        // The position is found again for each source, because the previous one may have shifted
        // the reference. With the reference at index 1 and two sources from elsewhere, the first
        // goes in at 1, the reference moves to 2, and the second goes in at 2, so the sources keep
        // their order.
        const auto &children = target->branches();
        qint64 index = -1;
        for (qint64 i = 0; reference && i < children.size(); ++i) {
            if (children.at(i).get() == reference)
                index = i;
        }
        // A branch already under the target is moved in one step instead of being removed and
        // inserted. Both indexes are counted with the source still in the list; without a
        // reference the destination is the number of children, such as 3 for three children.
        if (source->parentNode() == target) {
            qint64 from = -1;
            for (qint64 i = 0; i < children.size(); ++i) {
                if (children.at(i) == source)
                    from = i;
            }
            target->moveBranchAtIndex(from, index < 0 ? children.size() : index);
            continue;
        }
        // The branch has to leave its old parent before it is inserted. That parent is not the
        // target here, so the index found above still holds.
        if (KPBranchNode *parent = source->parentBranch())
            parent->removeBranch(source);
        else if (source->parentNode() == _document)
            _document->removeRootBranch(source);
        target->insertBranch(source, index);
    }
    return true;
}
