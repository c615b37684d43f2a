/*
 * Builds immutable lists of selected nodes and answers questions about them. Factories and
 * derivations all end in a new shared object, or in the receiver itself when a removal changes
 * nothing. Most queries filter the list in selection order, and those about branches go through
 * allBranches, which fills a cache on first use. The word and character counts pass allSources to
 * KPStatistic. A selection can also be written as text and found again through the open documents,
 * which needs the function set by setOpenDocuments.
 */
#include "model/KPSelection.h"

#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPLegendNode.h"
#include "model/KPPictureNode.h"
#include "model/KPStatistic.h"
#include "platform/Assertion.h"

namespace {
namespace selectiondetail {

    KPSelection::OpenDocuments &openDocuments()
    {
        // The function is empty until setOpenDocuments is called; selectionFromString tests for
        // that before it calls it.
        static KPSelection::OpenDocuments documents;
        return documents;
    }

    std::shared_ptr<KPNode> sharedNode(KPNode *node)
    {
        // Shares the ownership the node already has, so the node must be held by a shared pointer
        // when it is selected. Making a second shared pointer from the raw one would delete the
        // node twice.
        return node ? node->shared_from_this() : nullptr;
    }

    QString identity(const void *object)
    {
        // The object's address in upper-case hexadecimal: 0x1a2b becomes "1A2B". It is unique only
        // among objects alive at the same time. selectionFromString compares these strings, so
        // writer and reader must both use this function.
        return QString::number(quintptr(object), 16).toUpper();
    }

} // namespace selectiondetail
} // namespace

KPSelection::KPSelection(NodeList nodes)
    : _nodes(std::move(nodes))
{
}

KPSelection::Ptr KPSelection::selection()
{
    return std::make_shared<KPSelection>(NodeList());
}

KPSelection::Ptr KPSelection::selectionWithNode(KPNode *node)
{
    if (!node)
        return selection();
    return std::make_shared<KPSelection>(NodeList { selectiondetail::sharedNode(node) });
}

KPSelection::Ptr KPSelection::selectionWithArray(const QList<KPNode *> &nodes)
{
    NodeList shared;
    shared.reserve(nodes.size());
    for (KPNode *node : nodes)
        shared.append(selectiondetail::sharedNode(node));
    return std::make_shared<KPSelection>(shared);
}

KPSelection::Ptr KPSelection::selectionWithArray(const NodeList &nodes)
{
    return std::make_shared<KPSelection>(nodes);
}

void KPSelection::setOpenDocuments(OpenDocuments documents)
{
    selectiondetail::openDocuments() = std::move(documents);
}

KPSelection::Ptr KPSelection::selectionFromString(const QString &text)
{
    const OpenDocuments &documents = selectiondetail::openDocuments();
    if (text.isNull() || !documents)
        return nullptr;
    // "1A2B;n1;n2;" splits into "1A2B", "n1", "n2" and an empty last part. The first names the
    // document, the others are node ids. An empty text gives one empty part, which matches no
    // document, so the result is null.
    const QStringList parts = text.split(QLatin1Char(';'));
    for (KPDocumentNode *document : documents()) {
        if (!document || selectiondetail::identity(document) != parts.constFirst())
            continue;
        NodeList found;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            // Skips the empty part after the last ";" and drops ids the document no longer knows.
            // If none is found, the result is an empty selection, not null, because the document
            // was found.
            if (KPNode *node = parts.at(i).isEmpty() ? nullptr : document->nodeForId(parts.at(i)))
                found.append(selectiondetail::sharedNode(node));
        }
        return selectionWithArray(found);
    }
    return nullptr;
}

KPSelection::Ptr KPSelection::selectionByAddingNode(KPNode *node) const
{
    if (_nodes.isEmpty())
        return selectionWithNode(node);
    // A null node is accepted only while the selection is empty, where it gives another empty
    // selection. No test for duplicates is made here, so adding a selected node appends it again.
    ZT_ASSERT_PARAM(node);
    return std::make_shared<KPSelection>(_nodes + NodeList { selectiondetail::sharedNode(node) });
}

KPSelection::Ptr KPSelection::selectionByRemovingNode(KPNode *node) const
{
    // shared_from_this needs a receiver owned by a shared pointer, which the factories provide; a
    // KPSelection on the stack would fail here.
    if (!containsNode(node))
        return shared_from_this();
    NodeList kept;
    for (const auto &entry : _nodes) {
        // Drops every occurrence of the node, not just the first.
        if (entry.get() != node)
            kept.append(entry);
    }
    return std::make_shared<KPSelection>(kept);
}

KPSelection::Ptr KPSelection::selectionByTriggeringNode(KPNode *node) const
{
    // With a, b, a selected, triggering a leaves b; triggering it again gives b, a. A node that
    // returns therefore moves to the end and becomes lastNode().
    return containsNode(node) ? selectionByRemovingNode(node) : selectionByAddingNode(node);
}

KPNode *KPSelection::nodeAtIndex(qsizetype index) const
{
    ZT_ASSERT_PARAM(index >= 0 && index < _nodes.size());
    return _nodes.at(index).get();
}

KPNode *KPSelection::firstNode() const
{
    return _nodes.isEmpty() ? nullptr : _nodes.constFirst().get();
}

KPNode *KPSelection::lastNode() const
{
    return _nodes.isEmpty() ? nullptr : _nodes.constLast().get();
}

bool KPSelection::containsNode(const KPNode *node) const
{
    return std::any_of(
        _nodes.cbegin(), _nodes.cend(), [node](const auto &entry) { return entry.get() == node; });
}

KPNode *KPSelection::member(const KPNode *node) const
{
    // Only addresses are compared. The cast gives a caller with a const pointer the changeable
    // node that the selection itself holds.
    return containsNode(node) ? const_cast<KPNode *>(node) : nullptr;
}

bool KPSelection::isDocument() const
{
    // The document counts only when it is selected alone. isBranches asks for a branch anywhere in
    // the list, while the picture, comment and connection tests look at the first node only, so
    // several of these can be true for one mixed selection.
    return _nodes.size() == 1 && _nodes.constFirst()->isDocument();
}

bool KPSelection::isBranches() const
{
    return std::any_of(
        _nodes.cbegin(), _nodes.cend(), [](const auto &entry) { return entry->isBranch(); });
}

bool KPSelection::isPictures() const
{
    return !_nodes.isEmpty() && _nodes.constFirst()->isPicture();
}

bool KPSelection::isComment() const
{
    return !_nodes.isEmpty() && _nodes.constFirst()->isComment();
}

bool KPSelection::isConnection() const
{
    return !_nodes.isEmpty() && _nodes.constFirst()->isConnection();
}

// Keeps selection order and duplicates. The test's result is used as a condition, so a lambda may
// return the pointer from a qobject_cast as well as a bool.
template <class Test> QList<KPNode *> KPSelection::nodesWhere(Test test) const
{
    QList<KPNode *> found;
    for (const auto &entry : _nodes) {
        if (test(entry.get()))
            found.append(entry.get());
    }
    return found;
}

QList<KPBranchNode *> KPSelection::allBranches() const
{
    // The optional tells "not searched yet" from "no branches found", so an empty result is cached
    // too. The raw pointers stay valid because _nodes owns the nodes. The write inside a const
    // method has no lock and relies on main thread use.
    if (!_branches) {
        QList<KPBranchNode *> branches;
        for (const auto &entry : _nodes) {
            if (auto *branch = qobject_cast<KPBranchNode *>(entry.get()))
                branches.append(branch);
        }
        _branches = std::move(branches);
    }
    return *_branches;
}

KPBranchNode *KPSelection::topmostBranchNode() const
{
    KPBranchNode *best = nullptr;
    for (KPBranchNode *branch : allBranches()) {
        // The strict comparison keeps the first of several branches at the same level.
        if (!best || branch->level() < best->level())
            best = branch;
    }
    return best;
}

KPBranchNode *KPSelection::anyBranchNode() const
{
    const auto branches = allBranches();
    return branches.isEmpty() ? nullptr : branches.constFirst();
}

KPBranchNode *KPSelection::branchNodeAtLevel(qint64 level, bool orHigher) const
{
    KPBranchNode *best = nullptr;
    for (KPBranchNode *branch : allBranches()) {
        const bool candidate = branch->level() == level || (orHigher && branch->level() <= level);
        // Takes the deepest candidate, and the last one among equals. With levels 0, 2, 2 and 3
        // selected, level 2 gives the second of the two; level 1 gives null, or the level 0 branch
        // when orHigher is set.
        if (candidate && (!best || branch->level() >= best->level()))
            best = branch;
    }
    return best;
}

KPBranchNode *KPSelection::branchNodeForStyleAtLevel(qint64 level) const
{
    KPBranchNode *found = branchNodeAtLevel(level, true);
    // When all selected branches lie deeper than the level, the first selected one stands in. The
    // result is null only if no branch is selected.
    return found ? found : anyBranchNode();
}

QList<KPBranchNode *> KPSelection::allTopBranches() const
{
    const QList<KPBranchNode *> branches = allBranches();
    QList<KPBranchNode *> tops;
    for (KPBranchNode *branch : branches) {
        // Compares each branch with the whole list, so the time grows with the square of the
        // number of selected branches.
        const bool below = std::any_of(branches.cbegin(), branches.cend(),
            [branch](KPBranchNode *other) { return branch->isSubbranchOf(other); });
        if (!below)
            tops.append(branch);
    }
    return tops;
}

QList<KPNode *> KPSelection::allBranchConnections() const
{
    return nodesWhere([](KPNode *node) { return qobject_cast<KPConnectionNode *>(node); });
}

QList<KPNode *> KPSelection::allComments() const
{
    return nodesWhere([](KPNode *node) { return node->isComment(); });
}

QList<KPNode *> KPSelection::allFloatingComments() const
{
    return nodesWhere(
        [](KPNode *node) { return qobject_cast<KPCommentNode *>(node) && node->isFloating(); });
}

QList<KPNode *> KPSelection::allFloatingPictures() const
{
    return nodesWhere(
        [](KPNode *node) { return qobject_cast<KPPictureNode *>(node) && node->isFloating(); });
}

QList<KPNode *> KPSelection::allPictures() const
{
    QList<KPNode *> pictures;
    // One selected branch is enough to take the pictures from the branches instead of the selected
    // picture nodes. holdsPlacedPictures makes the same choice, and the two must stay in step.
    if (isBranches()) {
        // A branch may stand in the selection twice; its picture is listed once.
        for (KPBranchNode *branch : allBranches()) {
            if (branch->picture() && !pictures.contains(branch->picture().get()))
                pictures.append(branch->picture().get());
        }
    } else {
        for (KPNode *picture :
            nodesWhere([](KPNode *node) { return qobject_cast<KPPictureNode *>(node); })) {
            if (!pictures.contains(picture))
                pictures.append(picture);
        }
    }
    // Floating pictures belong to no branch's picture, so the first case can miss them. In the
    // second case they are already listed, and the test keeps them from appearing twice.
    for (KPNode *floating : allFloatingPictures()) {
        if (!pictures.contains(floating))
            pictures.append(floating);
    }
    return pictures;
}

bool KPSelection::holdsPlacedPictures() const
{
    if (isBranches()) {
        const QList<KPBranchNode *> branches = allBranches();
        return std::any_of(branches.cbegin(), branches.cend(),
            [](KPBranchNode *branch) { return branch->picture() != nullptr; });
    }
    return std::any_of(_nodes.cbegin(), _nodes.cend(), [](const auto &entry) {
        return qobject_cast<KPPictureNode *>(entry.get()) && !entry->isFloating();
    });
}

QList<KPNode *> KPSelection::allLegends() const
{
    return nodesWhere([](KPNode *node) { return qobject_cast<KPLegendNode *>(node); });
}

QList<KPReferenceNode *> KPSelection::allReferencesForType(qint32 type) const
{
    QList<KPReferenceNode *> references;
    for (KPBranchNode *branch : allBranches()) {
        for (const auto &reference : branch->allReferences()) {
            if (reference->type() == type)
                references.append(reference.get());
        }
    }
    return references;
}

QList<KPNode *> KPSelection::speechNodes() const
{
    return nodesWhere(
        [](KPNode *node) { return node->isDocument() || node->isBranch() || node->isReference(); });
}

QList<KPNode *> KPSelection::allSources() const
{
    QList<KPNode *> sources;
    for (KPBranchNode *branch : allBranches())
        sources.append(branch);
    for (KPNode *floating : allFloatingComments()) {
        // The cast needs no check because allFloatingComments has already let through only
        // KPCommentNode objects.
        auto *note = static_cast<KPCommentNode *>(floating);
        // KPStatistic counts a branch together with the floating notes linked to it. Listing such
        // a note beside its selected branch would count its words twice.
        if (!sources.contains(note->floatingTargetNode()))
            sources.append(floating);
    }
    return sources;
}

qint64 KPSelection::countOfBranches() const
{
    return allBranches().size();
}

qint64 KPSelection::countOfWords() const
{
    // Nothing is cached: each of the three text counts gathers the sources and counts them anew. A
    // caller that needs all three does less work with one call of countsOfNodes.
    return KPStatistic::countsOfNodes(allSources()).words;
}

qint64 KPSelection::countOfChars() const
{
    return KPStatistic::countsOfNodes(allSources()).chars;
}

qint64 KPSelection::countOfCharsNoSpaces() const
{
    return KPStatistic::countsOfNodes(allSources()).charsNoSpaces;
}

QString KPSelection::stringRepresentation() const
{
    KPNode *last = lastNode();
    // The last node decides which document is named, and all ids are later looked up in that one.
    // An empty selection, or a last node without a document, gives an empty string that is not
    // null.
    KPDocumentNode *document = last ? last->documentNode() : nullptr;
    if (!document)
        return QStringLiteral("");
    QString text = selectiondetail::identity(document) + QLatin1Char(';');
    for (const auto &entry : _nodes)
        text += entry->uniqueId() + QLatin1Char(';');
    return text;
}

bool KPSelection::isEqual(const KPSelection *other) const
{
    // Compares the node pointers in order, so a, b and b, a are not equal.
    return other && other->_nodes == _nodes;
}

QString KPSelection::description() const
{
    QString text = QStringLiteral("<KPSelection: %1>").arg(selectiondetail::identity(this));
    if (_nodes.isEmpty())
        return text;
    QStringList ids;
    for (const auto &entry : _nodes)
        ids << entry->uniqueId();
    return text + QStringLiteral("\nNodes: (") + ids.join(QStringLiteral(", ")) + QLatin1Char(')');
}
