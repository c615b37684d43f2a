/*
 * Keeps a topic's list of sub-branches, the children's parent links and the levels derived from
 * them in step while the tree is edited. insertBranch, removeBranchAtIndex and setBranches change
 * the list and go through setParentNode, which takes a branch out of its former parent and has
 * _update_level carry a new level down the subtree. The list edits register their inverse for undo
 * and announce the change once the list is in its new state. Copying recurses through copy and
 * initWithNode to build a separate tree, and the lookups walk the same links depth first.
 */
#include "model/KPBranchNode.h"

#include "foundation/QNBroadcaster.h"
#include "model/KPBranchNodeDetail.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPTextNode.h"
#include "platform/Assertion.h"
#include "properties/PMContext.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"

namespace {
namespace branchtreedetail {

    // The line is a parameter because __LINE__ taken in here would name this helper instead of the
    // failed check.
    void require(bool condition, const char *text, int line)
    {
        if (!condition)
            platform::failedParameterAssertion(text, __FILE__, line);
    }

    // Copies every node held in a kept value, through maps and lists.
    QVariant deepCopy(const QVariant &value)
    {
        // The type must match exactly: a handle stored as a pointer to a derived node class is no
        // match and is passed on as it is, still shared with the source. A null handle stays null.
        if (value.canConvert<std::shared_ptr<KPNode>>()
            && value.metaType() == QMetaType::fromType<std::shared_ptr<KPNode>>()) {
            const auto node = value.value<std::shared_ptr<KPNode>>();
            return QVariant::fromValue(node ? node->copy() : node);
        }
        if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
            QVariantMap copy;
            const QVariantMap map = value.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                copy.insert(it.key(), deepCopy(it.value()));
            return copy;
        }
        if (value.metaType() == QMetaType::fromType<QVariantList>()) {
            QVariantList copy;
            for (const QVariant &item : value.toList())
                copy.append(deepCopy(item));
            return copy;
        }
        return value;
    }

    // Gives null both for a null node and for a copy that turns out not to be a T, so callers test
    // the result before using it.
    template <class T> std::shared_ptr<T> copyOf(const std::shared_ptr<T> &node)
    {
        return node ? std::dynamic_pointer_cast<T>(node->copy()) : nullptr;
    }

} // namespace branchtreedetail
} // namespace

KPBranchNode::KPBranchNode()
{
    registerBranchProperties();
}

KPBranchNode::KPBranchNode(Uninitialised)
    : KPNode(Uninitialised {})
{
    registerBranchProperties();
}

KPBranchNode::~KPBranchNode() = default;

// Runs from both constructors and does its work once. The branchdetail handles used for
// announcements and undo names are set here, so code that reads them needs a branch to have been
// constructed first.
void KPBranchNode::registerBranchProperties()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const QMetaObject *self = &staticMetaObject;
    PMReference::registerProperty(QStringLiteral("branch.childindex"), self, "branchIndex");
    PMReference::registerProperty(QStringLiteral("branch.level"), self, "branchLevel");
    branchdetail::p_branchSubnodescount = PMReference::registerPropertyReadOnly(
        QStringLiteral("branch.subnodescount"), self, "subbranchCount");
    branchdetail::p_branchReadonly = PMReference::registerPropertyReadOnly(
        QStringLiteral("branch.readonly"), self, "isReadonly");
    branchdetail::p_branchCreatedate
        = PMReference::referenceByName(QStringLiteral("branch.createdate"));
    branchdetail::p_branchExport = PMReference::referenceByName(QStringLiteral("branch.export"));
    branchdetail::p_branchPercentcomplete
        = PMReference::registerProperty(QStringLiteral("branch.percentcomplete"), self, "complete");
    PMReference::registerProperty(QStringLiteral("branch.priority"), self, "priority");
    PMReference::registerProperty(QStringLiteral("branch.resources"), self, "resources");
    PMReference::registerProperty(QStringLiteral("branch.resourceoids"), self, "resourceoids",
        "setResourceOids", PMValueTypeString);
    PMReference::registerProperty(
        QStringLiteral("branch.icons"), self, "branchIcons", "setBranchIcons", PMValueTypeString);
    branchdetail::p_branchLayoutType
        = PMReference::referenceByName(QStringLiteral("branch.layout.type"));
    branchdetail::p_branchComment = PMReference::referenceByName(QStringLiteral("branch.comment"));
    PMReference::registerProperty(QStringLiteral("branch.visible"), self, "branchVisible");
    PMReference::registerProperty(
        QStringLiteral("branch.filtervisible"), self, "branchFiltervisible");
    PMReference::registerProperty(QStringLiteral("branch.viewhidden"), self, "branchViewhidden");
    PMReference::registerProperty(QStringLiteral("task.syncenable"), self, "syncEnable");
    PMReference::registerProperty(QStringLiteral("task.syncid"), self, "syncId");
}

// Needs the branch to be owned by a shared_ptr already; shared_from_this throws otherwise. The
// undoable edits and a change of parent depend on it, so they cannot run in a constructor.
std::shared_ptr<KPBranchNode> KPBranchNode::sharedBranch()
{
    return std::static_pointer_cast<KPBranchNode>(shared_from_this());
}

// Copying ------------------------------------------------------------------------------

void KPBranchNode::initWithNode(const KPNode &node)
{
    KPNode::initWithNode(node);
    const auto &source = static_cast<const KPBranchNode &>(node);
    // Makes this branch the parent of a fresh copy and lets a null one through, since title,
    // comment, picture and task may all be absent.
    const auto adopt = [this](const auto &copy) {
        if (copy)
            copy->setParentNode(this);
        return copy;
    };
    _titleNode = adopt(branchtreedetail::copyOf(source._titleNode));
    _comment = adopt(branchtreedetail::copyOf(source._comment));
    _picture = adopt(branchtreedetail::copyOf(source._picture));
    // Set before the sub-branches are adopted, because _update_level derives theirs from it. With
    // a source at level 2, a child's copy already carries 3 and 2 + 1 is 3, so adopting it
    // announces no level change.
    _level = source._level;
    for (auto [from, to] : { std::pair(&source._textnotes, &_textnotes),
             std::pair(&source._connections, &_connections),
             std::pair(&source._attachments, &_attachments),
             std::pair(&source._resources, &_resources) }) {
        for (const auto &reference : *from) {
            if (auto copy = adopt(branchtreedetail::copyOf(reference)))
                to->append(copy);
        }
    }
    // dependedResources and saveStyle are not const, so the source has to be reached through a
    // mutable reference.
    auto &mutableSource = const_cast<KPBranchNode &>(source);
    const QVariantMap kept = mutableSource.dependedResources();
    // Copied in depth so that the nodes kept in these maps and lists are not shared between the
    // two branches.
    if (!kept.isEmpty())
        backpack() = branchtreedetail::deepCopy(kept).toMap();
    for (const auto &branch : source._branches)
        _branches.append(adopt(branchtreedetail::copyOf(branch)));

    _taskNode = adopt(branchtreedetail::copyOf(source._taskNode));
    // A source in a document asks the document for its linked nodes. One outside falls back on its
    // own list, which the loop below fills for each copy, so copying a detached copy keeps them.
    const QList<std::shared_ptr<KPNode>> linked = source.documentNode()
        ? source.documentNode()->nodesLinkedTo(&source)
        : source._linkedNodes;
    for (const auto &node : linked)
        _linkedNodes.append(node->copy());
    setSavedStyle(mutableSource.saveStyle());
    for (const auto &branch : std::as_const(_branches))
        branch->_update_level();
}

// Each owned node is copied through its own copy(), so this one call recurses through the whole
// subtree.
std::shared_ptr<KPNode> KPBranchNode::copy() const
{
    auto branch = std::make_shared<KPBranchNode>(Uninitialised {});
    branch->initWithNode(*this);
    return branch;
}

// Tree queries -------------------------------------------------------------------------

KPBranchNode *KPBranchNode::parentBranch() const
{
    // Null for a root branch too, as its parent is the document. The upward walks in this class
    // end on that null.
    KPNode *parent = parentNode();
    return parent && parent->isBranch() ? static_cast<KPBranchNode *>(parent) : nullptr;
}

// A branch without a parent branch is its own root.
KPBranchNode *KPBranchNode::rootBranch()
{
    KPBranchNode *branch = this;
    while (KPBranchNode *parent = branch->parentBranch())
        branch = parent;
    return branch;
}

// Starts at the parent, so a branch does not count as a sub-branch of itself.
bool KPBranchNode::isSubbranchOf(const KPBranchNode *branch) const
{
    for (KPBranchNode *parent = parentBranch(); parent; parent = parent->parentBranch()) {
        if (parent == branch)
            return true;
    }
    return false;
}

// A linear search of the parent's list. The result is -1 for a root branch, a detached branch, or
// one whose parent does not list it yet.
qint64 KPBranchNode::indexInParentBranch() const
{
    const KPBranchNode *parent = parentBranch();
    if (!parent)
        return -1;
    for (qsizetype i = 0; i < parent->_branches.size(); ++i) {
        if (parent->_branches.at(i).get() == this)
            return i;
    }
    return -1;
}

// Turns the -1 of indexInParentBranch into 0, so 0 means either the first child or no place in a
// parent. Callers that must tell these apart use indexInParentBranch.
qint64 KPBranchNode::branchIndex() const
{
    return qMax<qint64>(indexInParentBranch(), 0);
}

// Climbs until it reaches level 1 and returns that ancestor's place. A level 3 branch under the
// second main branch asks its level 2 parent, which asks the main branch, and gets 1. A level 0
// branch gives -1.
qint64 KPBranchNode::indexOfMainBranch() const
{
    if (_level == 1)
        return indexInParentBranch();
    const KPBranchNode *parent = parentBranch();
    return _level > 1 && parent ? parent->indexOfMainBranch() : -1;
}

KPBranchNode *KPBranchNode::firstSubbranch() const
{
    return _branches.isEmpty() ? nullptr : _branches.constFirst().get();
}

KPBranchNode *KPBranchNode::lastSubbranch() const
{
    return _branches.isEmpty() ? nullptr : _branches.constLast().get();
}

KPBranchNode *KPBranchNode::nextSubling() const
{
    const KPBranchNode *parent = parentBranch();
    if (!parent)
        return nullptr;
    const qint64 index = branchIndex();
    return index + 1 < parent->_branches.size() ? parent->_branches.at(index + 1).get() : nullptr;
}

KPBranchNode *KPBranchNode::previousSubling() const
{
    const KPBranchNode *parent = parentBranch();
    if (!parent)
        return nullptr;
    const qint64 index = branchIndex();
    return index > 0 ? parent->_branches.at(index - 1).get() : nullptr;
}

// Steps through the tree parents first: the first child, else the next sibling of the nearest
// ancestor that has one. In A(B(C), D) the order is A, B, C, D: C has no sibling, so the climb to
// B finds D. It ends at the root branch and does not cross to another one.
KPBranchNode *KPBranchNode::nextBranch() const
{
    if (KPBranchNode *first = firstSubbranch())
        return first;
    for (const KPBranchNode *branch = this; branch; branch = branch->parentBranch()) {
        if (KPBranchNode *next = branch->nextSubling())
            return next;
    }
    return nullptr;
}

// The reverse of nextBranch: the deepest last descendant of the previous sibling, or the parent
// when there is none. In A(B(C), D), D gives C and B gives A.
KPBranchNode *KPBranchNode::previousBranch() const
{
    KPBranchNode *previous = previousSubling();
    if (!previous)
        return parentBranch();
    while (KPBranchNode *last = previous->lastSubbranch())
        previous = last;
    return previous;
}

// Parents come before their children and the branch itself is left out. The pointers are not
// owning, so they are good only while the tree holds the branches.
QList<KPBranchNode *> KPBranchNode::allSubbranches() const
{
    QList<KPBranchNode *> all;
    for (const auto &branch : _branches) {
        all.append(branch.get());
        all.append(branch->allSubbranches());
    }
    return all;
}

KPBranchNode *KPBranchNode::branchForId(const QString &uniqueId)
{
    if (isEqual(uniqueId))
        return this;
    for (const auto &branch : std::as_const(_branches)) {
        if (KPBranchNode *found = branch->branchForId(uniqueId))
            return found;
    }
    return nullptr;
}

// Looks at the branch, its title, picture and comment, then at whole sub-branches, and only after
// those at its own references, task and resources. The order decides the result only if two nodes
// answer to the same id.
KPNode *KPBranchNode::nodeForId(const QString &uniqueId)
{
    if (isEqual(uniqueId))
        return this;
    for (const auto &owned : { std::shared_ptr<KPNode>(_titleNode),
             std::shared_ptr<KPNode>(_picture), std::shared_ptr<KPNode>(_comment) }) {
        if (owned && owned->isEqual(uniqueId))
            return owned.get();
    }
    for (const auto &branch : std::as_const(_branches)) {
        if (KPNode *found = branch->nodeForId(uniqueId))
            return found;
    }
    for (const ReferenceList *list : { &_textnotes, &_connections, &_attachments }) {
        for (const auto &reference : *list) {
            if (reference->isEqual(uniqueId))
                return reference.get();
        }
    }
    if (_taskNode && _taskNode->isEqual(uniqueId))
        return _taskNode.get();
    for (const auto &reference : std::as_const(_resources)) {
        if (reference->isEqual(uniqueId))
            return reference.get();
    }
    return nullptr;
}

// Unlike nodeForId, this checks the branch's own references before the sub-branches and does not
// look at resources.
KPReferenceNode *KPBranchNode::referenceForId(const QString &uniqueId)
{
    for (const ReferenceList *list : { &_textnotes, &_connections, &_attachments }) {
        for (const auto &reference : *list) {
            if (reference->isEqual(uniqueId))
                return reference.get();
        }
    }
    for (const auto &branch : std::as_const(_branches)) {
        if (KPReferenceNode *found = branch->referenceForId(uniqueId))
            return found;
    }
    return nullptr;
}

KPNode *KPBranchNode::taskForID(const QString &uniqueId)
{
    if (_taskNode && _taskNode->isEqual(uniqueId))
        return _taskNode.get();
    for (const auto &branch : std::as_const(_branches)) {
        if (KPNode *found = branch->taskForID(uniqueId))
            return found;
    }
    return nullptr;
}

// Resources are not counted as references here. referencesCount adds up the same three lists, so
// the two have to change together.
KPBranchNode::ReferenceList KPBranchNode::allReferences() const
{
    return _textnotes + _connections + _attachments;
}

qint64 KPBranchNode::referencesCount() const
{
    return _textnotes.size() + _connections.size() + _attachments.size();
}

// Sub-branch editing -------------------------------------------------------------------

void KPBranchNode::announceSubnodesCount(qint64 oldCount)
{
    // Called after the list has changed, with the count from before, so a listener that reads the
    // property gets the new number. Without a context nothing is announced.
    if (PMContext *resolver = context())
        resolver->notifyPropertyChange(
            branchdetail::p_branchSubnodescount, this, QVariant::fromValue(oldCount));
}

// Each list edit registers its own inverse, which finds its branch at the
// index it left it at: undoing and redoing a run of edits on a wide branch
// costs what the edits cost. An inverse whose branch has moved on meanwhile
// (undoing a move to another parent gives it back there first) does nothing.
void KPBranchNode::insertBranch(const std::shared_ptr<KPBranchNode> &branch, qint64 index)
{
    branchtreedetail::require(branch != nullptr, "branch != nil", __LINE__);
    // Every listed branch has this one as its parent (a branch read for this
    // parent has it too before it is listed), so most need no search.
    branchtreedetail::require(branch->parentNode() != this || indexOfBranch(*branch, -1) < 0,
        "![_branches containsObject:branch]", __LINE__);
    // An index out of range means the end: with three branches, both -1 and 7 become 3. The
    // inverse below captures the corrected index.
    if (index < 0 || index > _branches.size())
        index = _branches.size();
    // The parameter is a reference and may be the handle in the old parent's list, which
    // setParentNode below removes. This copy keeps both the handle and the branch alive.
    const std::shared_ptr<KPBranchNode> keep = branch;
    if (KPUndoProxy undo = undoAction(QStringLiteral("_insertBranch")))
        undo.registerUndo([self = sharedBranch(), keep, index] {
            const qint64 at
                = keep->parentNode() == self.get() ? self->indexOfBranch(*keep, index) : -1;
            if (at >= 0)
                self->removeBranchAtIndex(at);
        });
    const qint64 oldCount = _branches.size();
    // Listed before the parent is set, so observers told of the new level already find the branch
    // in its place.
    _branches.insert(index, keep);
    keep->setParentNode(this);
    // Only the direct children of a root branch have a left or right side to give up.
    if (_level == 0)
        _invalidateLeftRightAssignments(keep.get());
    announceSubnodesCount(oldCount);
    notifyChange(QStringLiteral("branches"));
}

// Tries the hint first, which makes the usual undo step cheap, and searches the list if another
// branch is there. A hint of -1 goes straight to the search.
qint64 KPBranchNode::indexOfBranch(const KPBranchNode &branch, qint64 hint) const
{
    if (hint >= 0 && hint < _branches.size() && _branches.at(hint).get() == &branch)
        return hint;
    for (qsizetype i = 0; i < _branches.size(); ++i) {
        if (_branches.at(i).get() == &branch)
            return i;
    }
    return -1;
}

void KPBranchNode::removeBranch(const std::shared_ptr<KPBranchNode> &branch)
{
    branchtreedetail::require(branch != nullptr, "branch != nil", __LINE__);
    // Comparing the parent first spares the search for a branch that belongs elsewhere.
    const qint64 index = branch->parentNode() == this ? indexOfBranch(*branch, -1) : -1;
    branchtreedetail::require(index >= 0, "[_branches containsObject:branch]", __LINE__);
    removeBranchAtIndex(index);
}

void KPBranchNode::removeBranchAtIndex(qint64 index)
{
    // The list may hold the last handle to the branch, so this one must exist before anything is
    // removed. The index is not checked here and has to be in range.
    const std::shared_ptr<KPBranchNode> keep = _branches.at(index);
    keep->setParentNode(nullptr);
    if (KPUndoProxy undo = undoAction(QStringLiteral("_removeBranch")))
        undo.registerUndo([self = sharedBranch(), keep, index] {
            // If the branch is back under this parent by then, inserting it again would list it
            // twice.
            if (keep->parentNode() != self.get())
                self->insertBranch(keep, index);
        });
    // Read after detaching, so that it is the count just before this removal even if an observer
    // has edited the list.
    const qint64 oldCount = _branches.size();
    // Detaching told observers, who may have edited the list meanwhile.
    const qint64 at = indexOfBranch(*keep, index);
    if (at >= 0)
        _branches.removeAt(at);
    announceSubnodesCount(oldCount);
    notifyChange(QStringLiteral("branches"));
}

void KPBranchNode::moveBranchAtIndex(qint64 fromIndex, qint64 toIndex)
{
    branchtreedetail::require(fromIndex >= 0 && fromIndex < _branches.size(),
        "fromIndex >= 0 && fromIndex < _branches.count", __LINE__);
    if (fromIndex == toIndex)
        return;
    if (toIndex < 0 || toIndex >= _branches.size())
        toIndex = _branches.size();
    // toIndex names a gap in the list as it was before the move, so taking out an earlier entry
    // shifts the target down by one. In A, B, C, D, moving 0 to 2 places A at 1 and gives B, A, C,
    // D; moving 3 to 1 gives A, D, B, C.
    const qint64 placed = fromIndex < toIndex ? toIndex - 1 : toIndex;
    if (KPUndoProxy undo = undoAction(QStringLiteral("_moveBranch")))
        undo.registerUndo(
            [self = sharedBranch(), moving = _branches.at(fromIndex), placed, fromIndex] {
                const qint64 at = self->indexOfBranch(*moving, placed);
                // Adds one when moving back to the right, to make up for the shift above. After 3
                // to 1 the branch is at 1, so the call is (1, 4), which places it at 3 again.
                // After 0 to 2 the call is (1, 0) and needs no correction.
                if (at >= 0)
                    self->moveBranchAtIndex(at, fromIndex > at ? fromIndex + 1 : fromIndex);
            });
    _branches.move(fromIndex, placed);
    notifyChange(QStringLiteral("branches"));
}

void KPBranchNode::setBranches(const BranchList &branches)
{
    // Lists are equal when they hold the same handles in the same order; then there is neither an
    // undo step nor a notification.
    if (branches == _branches)
        return;
    // Branches in both lists are not detached, so they keep their parent and level. The set makes
    // this one lookup per branch instead of a search of the new list.
    QSet<const KPBranchNode *> staying;
    staying.reserve(branches.size());
    for (const auto &branch : branches)
        staying.insert(branch.get());
    // Walks a copy because detaching notifies observers, who may edit _branches during the loop.
    for (const auto &branch : BranchList(_branches)) {
        if (!staying.contains(branch.get()))
            branch->setParentNode(nullptr);
    }
    if (KPUndoProxy undo = undoAction(QStringLiteral("_setBranches")))
        undo.registerUndo([self = sharedBranch(), old = _branches] { self->setBranches(old); });
    const qint64 oldCount = _branches.size();
    _branches = branches;
    // A branch that came from another parent is taken out of that parent's list by this call.
    for (const auto &branch : branches)
        branch->setParentNode(this);
    announceSubnodesCount(oldCount);
    notifyChange(QStringLiteral("branches"));
}

void KPBranchNode::setParentNode(KPNode *parent)
{
    // A new parent takes the branch out of the old one's list but does not list it in the new;
    // insertBranch and setBranches do that. Null only clears the link and leaves the list entry to
    // the caller. The removal below relies on this: it comes back here with null, and that nested
    // call must not start another removal.
    KPNode *old = parentNode();
    if (old && parent && parent != old) {
        // Out of the old list first; the branch stays alive meanwhile.
        const std::shared_ptr<KPBranchNode> keep = sharedBranch();
        if (old->isDocument())
            static_cast<KPDocumentNode *>(old)->removeRootBranch(keep);
        else if (old->isBranch())
            static_cast<KPBranchNode *>(old)->removeBranch(keep);
    }
    KPNode::setParentNode(parent);
    // Has to follow the change of parent, because the level is worked out from the new one.
    _update_level();
}

void KPBranchNode::_update_level()
{
    // A document's child is at level 0 and a branch's child one below its parent; any other
    // parent, or none, gives detachedLevel.
    KPNode *parent = parentNode();
    qint64 level = detachedLevel;
    if (parent && parent->isDocument())
        level = 0;
    else if (parent && parent->isBranch())
        level = static_cast<KPBranchNode *>(parent)->_level + 1;
    // Stops the walk here, since the levels below depend only on this one. When a branch goes from
    // level 1 to 3, its children go from 2 to 4.
    if (level == _level)
        return;
    _level = level;
    // Sent before the sub-branches are updated, so an observer that looks further down still sees
    // their old levels.
    notifyChange(QStringLiteral("level"));
    for (const auto &branch : std::as_const(_branches))
        branch->_update_level();
}

void KPBranchNode::_invalidateLeftRightAssignments(KPBranchNode *joined)
{
    KPDocumentNode *document = documentNode();
    if (!document || !joined)
        return;
    // A branch joining a root takes the side the mind-map layout gives it
    // there, not one it brought along. The others keep theirs: choosing every
    // side again pulled a main branch across the central topic whenever a
    // sibling was added or removed.
    PMReference *side = branchdetail::p_branchLayoutType;
    // Lives until the end of the function, so both clears below happen under it.
    const branchdetail::UndoPause pause(document);
    // The side can be stored in two places, in the layout part under the branch's id and in the
    // branch's own storage. Clearing just one would leave the old side in the other.
    if (const auto layoutPart = document->layoutStyleForTag(0))
        layoutPart->clearProperty(side, joined->uniqueId());
    joined->propertyStorage()->clearProperty(side);
}

// Properties ---------------------------------------------------------------------------

QObject *KPBranchNode::nodeForProperty(PMReference *ref) const
{
    const QMetaObject *target = ref ? ref->targetClass() : nullptr;
    // A property of a class this branch does not inherit may belong to its title or task, which
    // then answers for it, the title first. Anything else goes to the base class.
    if (target && !metaObject()->inherits(target)) {
        // Asked for each key of each topic as the map is laid out: no
        // handles are copied.
        for (KPNode *owned : { static_cast<KPNode *>(_titleNode.get()), _taskNode.get() }) {
            if (owned && owned->metaObject()->inherits(target))
                return owned;
        }
    }
    return KPNode::nodeForProperty(ref);
}

// Lists the branch with the title and task, the same nodes nodeForProperty forwards to. Picture,
// comment and references are not included.
QStringList KPBranchNode::storageOids()
{
    QStringList oids { uniqueId() };
    for (const auto &owned : { std::shared_ptr<KPNode>(_titleNode), _taskNode }) {
        if (owned)
            oids.append(owned->uniqueId());
    }
    return oids;
}

QString KPBranchNode::undoActionForProperty(
    const std::shared_ptr<PMProperty> &property, const QVariant &oldValue)
{
    // Compares handles, not names, which works because registerBranchProperties stores the
    // registry's own references.
    if (property->ref() == branchdetail::p_branchExport)
        return branchdetail::localized("Include In Export");
    if (property->ref() == branchdetail::p_branchPercentcomplete)
        return branchdetail::localized("Task Complete");
    return KPNode::undoActionForProperty(property, oldValue);
}

void KPBranchNode::notifyChange(const QString &key)
{
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(
            &KPNodeObserving::BranchNodeChange::notifiedOfBranchNodeChange, this, key);
}

// Bookkeeping --------------------------------------------------------------------------

void KPBranchNode::clearSavedStyles()
{
    KPNode::clearSavedStyles();
    for (const auto &branch : std::as_const(_branches))
        branch->clearSavedStyles();
}

// Sub-branches, task and resources are left out, which is why validateContent goes through the
// sub-branches itself.
QList<KPNode *> KPBranchNode::ownedNodes() const
{
    QList<KPNode *> owned;
    for (const auto &node : { std::shared_ptr<KPNode>(_titleNode),
             std::shared_ptr<KPNode>(_picture), std::shared_ptr<KPNode>(_comment) }) {
        if (node)
            owned.append(node.get());
    }
    for (const ReferenceList *list : { &_textnotes, &_connections, &_attachments }) {
        for (const auto &reference : *list)
            owned.append(reference.get());
    }
    return owned;
}

void KPBranchNode::validateContent()
{
    // Recursing first means that the deepest topics are validated before the ones above them.
    for (const auto &branch : std::as_const(_branches))
        branch->validateContent();
    for (KPNode *node : ownedNodes())
        node->validateContent();
}

// Stores nothing and only announces branch.readonly. The last argument is the value before the
// change, as in announceSubnodesCount: 0 here, and 1 in makeEditable.
void KPBranchNode::makeReadonly()
{
    if (PMContext *resolver = context())
        resolver->notifyPropertyChange(branchdetail::p_branchReadonly, this, 0);
}

void KPBranchNode::makeEditable()
{
    if (PMContext *resolver = context())
        resolver->notifyPropertyChange(branchdetail::p_branchReadonly, this, 1);
}

// Null for a key that was never set.
std::shared_ptr<KPNode> KPBranchNode::customPropertyNamed(const QString &key) const
{
    return _customProperties.value(key);
}

void KPBranchNode::setCustomPropertyForKey(
    const std::shared_ptr<KPNode> &property, const QString &key)
{
    // Replaces an earlier node under the same key, without setting a parent, registering undo or
    // telling observers.
    _customProperties.insert(key, property);
}
