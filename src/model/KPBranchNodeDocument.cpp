/*
 * Moves a branch into and out of a document together with what the document holds on its behalf.
 * Detaching gathers icon items, owned citations and incoming connections into the backpack, then
 * takes the citations and connections out of the document. Attaching reads the backpack and puts
 * back what the new document lacks, matching by id. Both walk down through owned nodes, references
 * and child branches. The order matters: the backpack must be filled while the document is still
 * reachable and before anything it records is removed.
 */
#include "model/KPBranchNode.h"

#include "dates/QNDateTime.h"
#include "model/KPBranchNodeDetail.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceNode.h"
#include "model/KPTextNode.h"
#include "properties/PMProperty.h"

namespace {
namespace branchdocumentdetail {

    const QString connectionNodesKey = QStringLiteral("KPConnectionNodes");
    const QString iconNodesKey = QStringLiteral("KPIconNodes");
    const QString citationNodesKey = QStringLiteral("KPCitationNodes");
    const QString sourceKey = QStringLiteral("source");
    const QString connectionKey = QStringLiteral("connection");

    QList<std::shared_ptr<KPNode>> nodes(const QVariant &list)
    {
        QList<std::shared_ptr<KPNode>> found;
        for (const QVariant &entry : list.toList()) {
            // An entry of another type, or one holding null, gives a null pointer and is left out,
            // so callers can use the result unchecked.
            if (auto node = entry.value<std::shared_ptr<KPNode>>())
                found.append(node);
        }
        return found;
    }

} // namespace branchdocumentdetail
} // namespace

// Attaching and detaching --------------------------------------------------------------

QVariantMap KPBranchNode::dependedResources()
{
    KPDocumentNode *document = documentNode();
    // Outside a document there is nothing to gather, so the answer is what the last detach kept.
    if (!document)
        return backpack();
    QVariantMap resources;
    // A document being torn down gets nothing back: keeping its icons and
    // citations would only cost time at every close.
    if (!document->destroying()) {
        // The document's own objects, not copies: they come back as
        // themselves, and a copy of the branch deep-copies its backpack.
        QVariantMap iconItems;
        for (const QString &icon : icons()) {
            // An icon the document has no item for is skipped; the branch still names it, but
            // nothing travels for it.
            if (KPNode *item = document->iconItemForId(icon))
                iconItems.insert(icon, QVariant::fromValue(item->shared_from_this()));
        }
        if (!iconItems.isEmpty())
            resources.insert(branchdocumentdetail::iconNodesKey, iconItems);
        QVariantList citations;
        if (KPReferenceHost *host = KPReferenceHost::of(document)) {
            for (const auto &citation : host->citationsOwnedBy(uniqueId()))
                citations.append(QVariant::fromValue(citation));
        }
        if (!citations.isEmpty())
            resources.insert(branchdocumentdetail::citationNodesKey, citations);
    }
    QVariantList connections;
    // Collected even while the document is being destroyed, unlike icons and citations. The
    // source's id is stored beside the connection because removal clears the connection's parent,
    // and attaching needs the id to find the source again.
    for (const auto &connection : document->connectionsToBranch(this)) {
        connections.append(
            QVariantMap { { branchdocumentdetail::sourceKey, connection->parentNode()->uniqueId() },
                { branchdocumentdetail::connectionKey,
                    QVariant::fromValue(std::static_pointer_cast<KPNode>(connection)) } });
    }
    if (!connections.isEmpty())
        resources.insert(branchdocumentdetail::connectionNodesKey, connections);
    return resources;
}

void KPBranchNode::_uninstallLinkedObjects(KPDocumentNode *document)
{
    // Remembers every linked node, but only floating ones directly under the document are taken
    // out. The list stays filled after detaching, for _installLinkedObjects() to use.
    _linkedNodes = document->nodesLinkedTo(this);
    for (const auto &node : std::as_const(_linkedNodes)) {
        if (node->isFloating() && node->parentNode() == document)
            document->removeFloatingNode(node);
    }
}

void KPBranchNode::_installLinkedObjects()
{
    KPDocumentNode *document = documentNode();
    for (const auto &node : std::as_const(_linkedNodes)) {
        // A node that never left, or is already back, is skipped, so it isn't added twice.
        if (node->parentNode() == document)
            continue;
        document->addFloatingNode(node);
        if (auto *reference = qobject_cast<KPReferenceNode *>(node.get()))
            reference->setFloatingTargetNode(this);
    }
}

void KPBranchNode::detachFromDocumentNode()
{
    KPDocumentNode *document = documentNode();
    if (!document)
        return;
    // Linked nodes and the style are dealt with first, while the branch still belongs to the
    // document; attachToDocumentNode() reverses both.
    _uninstallLinkedObjects(document);
    setSavedStyle(saveStyle());
    for (const auto &owned : { std::shared_ptr<KPNode>(_picture), std::shared_ptr<KPNode>(_comment),
             std::shared_ptr<KPNode>(_titleNode), _taskNode }) {
        if (owned)
            owned->detachFromDocumentNode();
    }
    for (const ReferenceList *list : { &_textnotes, &_connections, &_attachments, &_resources }) {
        for (const auto &reference : *list)
            reference->detachFromDocumentNode();
    }
    for (const auto &branch : std::as_const(_branches))
        branch->detachFromDocumentNode();

    // Taken before the removals below, which would otherwise leave nothing to find. It is also a
    // snapshot, so removing connections from their sources doesn't disturb the loop over it.
    const QVariantMap kept = dependedResources();
    if (KPReferenceHost *host = KPReferenceHost::of(document)) {
        const QList<std::shared_ptr<KPNode>> citations
            = branchdocumentdetail::nodes(kept.value(branchdocumentdetail::citationNodesKey));
        if (!citations.isEmpty()) {
            // The branch's leaving and coming back carry its citations: a
            // step of their own would replay out of order with the branch's
            // and leave the branch without them after a redo.
            const branchdetail::UndoPause pause(document);
            host->removeCitations(citations);
        }
    }
    const QString id = uniqueId();
    for (const QVariant &entry : kept.value(branchdocumentdetail::connectionNodesKey).toList()) {
        const QVariantMap record = entry.toMap();
        KPBranchNode *source
            = document->branchForId(record.value(branchdocumentdetail::sourceKey).toString());
        const auto connection = std::static_pointer_cast<KPReferenceNode>(
            record.value(branchdocumentdetail::connectionKey).value<std::shared_ptr<KPNode>>());
        // A connection from the branch to itself stays in its own list and travels with it. Others
        // are removed with undo active, so their return may come from that step as well as from
        // the backpack.
        if (source && source != this && connection && connection->targetReferenceId() == id)
            source->removeReference(connection);
    }
    // Kept for the next attach. The base class detaches last because the work above depends on
    // documentNode().
    backpack() = kept;
    KPNode::detachFromDocumentNode();
}

void KPBranchNode::attachToDocumentNode(KPDocumentNode *document)
{
    // A repeated attach to the same document ends here, so the stamp, the restored objects and the
    // observer below aren't handled twice.
    if (document == documentNode())
        return;
    // Runs first because the helpers below, such as _installLinkedObjects() and
    // observeTaskResources(), ask documentNode() for the document. With a null document this is
    // all that happens.
    KPNode::attachToDocumentNode(document);
    if (!document)
        return;
    const auto createdate = property(branchdetail::p_branchCreatedate);
    if (!createdate || !createdate->hasValue()) {
        // A stamp, no edit: undoing the addition keeps it, so redoing it
        // finds the stamp there and the step replays the same work each time.
        const branchdetail::UndoPause pause(document);
        setValueForProperty(
            QVariant::fromValue(QNDateTime::currentDate()), branchdetail::p_branchCreatedate);
    }
    _installLinkedObjects();
    restoreStyle();

    const QString id = uniqueId();
    const QVariantMap keptIcons = backpack().value(branchdocumentdetail::iconNodesKey).toMap();
    for (const QString &icon : icons()) {
        const auto item = keptIcons.value(icon).value<std::shared_ptr<KPNode>>();
        // An item still in a document (the one the branch left) stays there.
        if (item && !document->iconItemForId(icon))
            document->addIconItem(item->documentNode() ? item->copy() : item);
    }
    if (KPReferenceHost *host = KPReferenceHost::of(document)) {
        const QList<std::shared_ptr<KPNode>> owned = host->citationsOwnedBy(id);
        QList<std::shared_ptr<KPNode>> missing;
        for (const auto &citation :
            branchdocumentdetail::nodes(backpack().value(branchdocumentdetail::citationNodesKey))) {
            // Only citations that still name this branch as owner return; a branch whose id
            // differs from the recorded owner leaves them alone. Those the host already has are
            // skipped, so attaching creates no duplicates.
            if (citation->stringPropertyOr(QStringLiteral("citation.owner"), {}) == id
                && !owned.contains(citation))
                missing.append(citation);
        }
        if (!missing.isEmpty()) {
            const branchdetail::UndoPause pause(document);
            host->addCitations(missing);
        }
    }
    for (const QVariant &entry :
        backpack().value(branchdocumentdetail::connectionNodesKey).toList()) {
        const QVariantMap record = entry.toMap();
        KPBranchNode *source
            = document->branchForId(record.value(branchdocumentdetail::sourceKey).toString());
        const auto connection = std::static_pointer_cast<KPReferenceNode>(
            record.value(branchdocumentdetail::connectionKey).value<std::shared_ptr<KPNode>>());
        // The connection returns only if its source is found in this document and it still targets
        // this id. If an undo step has restored it already, the source's list contains it and
        // nothing is added.
        if (source && source != this && connection && connection->targetReferenceId() == id
            && !source->connections().contains(connection))
            source->addReference(connection);
    }

    // Reads the members directly, so a branch whose title was never asked for doesn't get one made
    // here.
    for (const auto &owned : { std::shared_ptr<KPNode>(_titleNode),
             std::shared_ptr<KPNode>(_picture), std::shared_ptr<KPNode>(_comment) }) {
        if (owned)
            owned->attachToDocumentNode(document);
    }
    for (const auto &branch : std::as_const(_branches))
        branch->attachToDocumentNode(document);
    for (const ReferenceList *list : { &_textnotes, &_connections, &_attachments }) {
        for (const auto &reference : *list)
            reference->attachToDocumentNode(document);
    }

    // References to resources this document doesn't know are dropped: with r1 and r2 assigned and
    // only r1 known, r1 remains. This must precede the two steps below, so that just the surviving
    // references are attached and observed.
    _resources.removeIf([document](const std::shared_ptr<KPReferenceNode> &reference) {
        return !document->taskResourceForId(reference->targetReferenceId());
    });
    for (const auto &reference : std::as_const(_resources))
        reference->attachToDocumentNode(document);
    observeTaskResources();
    if (_taskNode)
        _taskNode->attachToDocumentNode(document);
    document->addObserver(this);
}
