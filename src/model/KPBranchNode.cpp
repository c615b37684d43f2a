#include "model/KPBranchNode.h"

#include "foundation/QNBroadcaster.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPCustomProperty.h"
#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPTextNode.h"
#include "model/KPWarning.h"
#include "properties/PMContext.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/XMLElement.h"
#include "dates/QNDateTime.h"

namespace {
namespace branchdetail {

    void require(bool condition, const char *text, int line)
    {
        if (!condition)
            platform::failedParameterAssertion(text, __FILE__, line);
    }

    PMReference *p_branchSubnodescount = nullptr;
    PMReference *p_branchReadonly = nullptr;
    PMReference *p_branchCreatedate = nullptr;
    PMReference *p_branchExport = nullptr;
    PMReference *p_branchPercentcomplete = nullptr;
    PMReference *p_branchLayoutType = nullptr;
    PMReference *p_branchComment = nullptr;

    const QString connectionNodesKey = QStringLiteral("KPConnectionNodes");
    const QString sourceKey = QStringLiteral("source");
    const QString connectionKey = QStringLiteral("connection");

    QString localized(const char *text)
    {
        return platform::Bundle::main().localizedString(QString::fromLatin1(text));
    }

    // Copies every node held in a kept value, through maps and lists.
    QVariant deepCopy(const QVariant &value)
    {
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

    template <class T> std::shared_ptr<T> copyOf(const std::shared_ptr<T> &node)
    {
        return node ? std::dynamic_pointer_cast<T>(node->copy()) : nullptr;
    }

    KPBranchNode::TaskNodeReader &taskNodeReader()
    {
        static KPBranchNode::TaskNodeReader reader;
        return reader;
    }

    // A part of a document that was repaired or left out while reading; the
    // warning goes where the user sees it, the document when there is one.
    void warnLoading(KPNode *owner, const QString &message)
    {
        auto warning = KPWarning::warningWithTitle(QStringLiteral("Loading"), message, owner, {});
        if (KPDocumentNode *document = owner->documentNode())
            document->addWarning(warning);
        else
            owner->addWarning(warning);
    }

    QString skippedMessage(const QString &elementName, const platform::Error &error)
    {
        const QString reason = error.localizedFailureReason.isEmpty()
            ? error.localizedDescription
            : error.localizedFailureReason;
        return QStringLiteral("The element \"%1\" could not be read and was left out. %2")
            .arg(elementName, reason)
            .trimmed();
    }

    // Reads a node of the class from the element; a node that cannot be read
    // leaves its parent again and is dropped with a warning on the owner.
    template <class T>
    std::shared_ptr<T> readNode(KPNode *owner, KPNode *parent, const platform::XMLElement &element)
    {
        auto node = std::make_shared<T>(KPNode::Uninitialised {});
        platform::Error error;
        if (node->initWithParentXMLElement(parent, element, &error))
            return node;
        node->setParentNode(nullptr);
        warnLoading(owner, skippedMessage(element.name(), error));
        return nullptr;
    }

    // Undo stays off while a branch is read into a document or stamped:
    // neither is an edit.
    class UndoPause
    {
    public:
        explicit UndoPause(KPDocumentNode *document)
            : _document(document)
        {
            if (_document)
                _document->disableUndo();
        }
        ~UndoPause()
        {
            if (_document)
                _document->enableUndo();
        }
        Q_DISABLE_COPY_MOVE(UndoPause)

    private:
        QPointer<KPDocumentNode> _document;
    };

} // namespace branchdetail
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
        = PMReference::referenceByName(QStringLiteral("branch.percentcomplete"));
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

std::shared_ptr<KPBranchNode> KPBranchNode::sharedBranch()
{
    return std::static_pointer_cast<KPBranchNode>(shared_from_this());
}

// Copying ------------------------------------------------------------------------------

void KPBranchNode::initWithNode(const KPNode &node)
{
    KPNode::initWithNode(node);
    const auto &source = static_cast<const KPBranchNode &>(node);
    const auto adopt = [this](const auto &copy) {
        if (copy)
            copy->setParentNode(this);
        return copy;
    };
    _titleNode = adopt(branchdetail::copyOf(source._titleNode));
    _comment = adopt(branchdetail::copyOf(source._comment));
    _picture = adopt(branchdetail::copyOf(source._picture));
    _level = source._level;
    for (auto [from, to] : { std::pair(&source._textnotes, &_textnotes),
             std::pair(&source._connections, &_connections),
             std::pair(&source._attachments, &_attachments),
             std::pair(&source._resources, &_resources) }) {
        for (const auto &reference : *from) {
            if (auto copy = adopt(branchdetail::copyOf(reference)))
                to->append(copy);
        }
    }
    auto &mutableSource = const_cast<KPBranchNode &>(source);
    const QVariantMap kept = mutableSource.dependedResources();
    if (!kept.isEmpty())
        backpack() = branchdetail::deepCopy(kept).toMap();
    for (const auto &branch : source._branches)
        _branches.append(adopt(branchdetail::copyOf(branch)));

    _taskNode = adopt(branchdetail::copyOf(source._taskNode));
    const QList<std::shared_ptr<KPNode>> linked = source.documentNode()
        ? source.documentNode()->nodesLinkedTo(&source)
        : source._linkedNodes;
    for (const auto &node : linked)
        _linkedNodes.append(node->copy());
    setSavedStyle(mutableSource.saveStyle());
    for (const auto &branch : std::as_const(_branches))
        branch->_update_level();
}

std::shared_ptr<KPNode> KPBranchNode::copy() const
{
    auto branch = std::make_shared<KPBranchNode>(Uninitialised {});
    branch->initWithNode(*this);
    return branch;
}

// Tree queries -------------------------------------------------------------------------

KPBranchNode *KPBranchNode::parentBranch() const
{
    KPNode *parent = parentNode();
    return parent && parent->isBranch() ? static_cast<KPBranchNode *>(parent) : nullptr;
}

KPBranchNode *KPBranchNode::rootBranch()
{
    KPBranchNode *branch = this;
    while (KPBranchNode *parent = branch->parentBranch())
        branch = parent;
    return branch;
}

bool KPBranchNode::isSubbranchOf(const KPBranchNode *branch) const
{
    for (KPBranchNode *parent = parentBranch(); parent; parent = parent->parentBranch()) {
        if (parent == branch)
            return true;
    }
    return false;
}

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

qint64 KPBranchNode::branchIndex() const
{
    return qMax<qint64>(indexInParentBranch(), 0);
}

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

KPBranchNode *KPBranchNode::previousBranch() const
{
    KPBranchNode *previous = previousSubling();
    if (!previous)
        return parentBranch();
    while (KPBranchNode *last = previous->lastSubbranch())
        previous = last;
    return previous;
}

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
    branchdetail::require(branch != nullptr, "branch != nil", __LINE__);
    // Every listed branch has this one as its parent (a branch read for this
    // parent has it too before it is listed), so most need no search.
    branchdetail::require(branch->parentNode() != this || indexOfBranch(*branch, -1) < 0,
        "![_branches containsObject:branch]", __LINE__);
    if (index < 0 || index > _branches.size())
        index = _branches.size();
    const std::shared_ptr<KPBranchNode> keep = branch;
    if (KPUndoProxy undo = undoAction(QStringLiteral("_insertBranch")))
        undo.registerUndo([self = sharedBranch(), keep, index] {
            const qint64 at
                = keep->parentNode() == self.get() ? self->indexOfBranch(*keep, index) : -1;
            if (at >= 0)
                self->removeBranchAtIndex(at);
        });
    const qint64 oldCount = _branches.size();
    _branches.insert(index, keep);
    keep->setParentNode(this);
    if (_level == 0)
        _invalidateLeftRightAssignments(keep.get());
    announceSubnodesCount(oldCount);
    notifyChange(QStringLiteral("branches"));
}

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
    branchdetail::require(branch != nullptr, "branch != nil", __LINE__);
    const qint64 index = branch->parentNode() == this ? indexOfBranch(*branch, -1) : -1;
    branchdetail::require(index >= 0, "[_branches containsObject:branch]", __LINE__);
    removeBranchAtIndex(index);
}

void KPBranchNode::removeBranchAtIndex(qint64 index)
{
    const std::shared_ptr<KPBranchNode> keep = _branches.at(index);
    keep->setParentNode(nullptr);
    if (KPUndoProxy undo = undoAction(QStringLiteral("_removeBranch")))
        undo.registerUndo([self = sharedBranch(), keep, index] {
            if (keep->parentNode() != self.get())
                self->insertBranch(keep, index);
        });
    const qint64 oldCount = _branches.size();
    // Detaching told observers, who may have edited the list meanwhile.
    const qint64 at = indexOfBranch(*keep, index);
    if (at >= 0)
        _branches.removeAt(at);
    if (_level == 0)
        _invalidateLeftRightAssignments(nullptr);
    announceSubnodesCount(oldCount);
    notifyChange(QStringLiteral("branches"));
}

void KPBranchNode::moveBranchAtIndex(qint64 fromIndex, qint64 toIndex)
{
    branchdetail::require(fromIndex >= 0 && fromIndex < _branches.size(),
        "fromIndex >= 0 && fromIndex < _branches.count", __LINE__);
    if (fromIndex == toIndex)
        return;
    if (toIndex < 0 || toIndex >= _branches.size())
        toIndex = _branches.size();
    const qint64 placed = fromIndex < toIndex ? toIndex - 1 : toIndex;
    if (KPUndoProxy undo = undoAction(QStringLiteral("_moveBranch")))
        undo.registerUndo([self = sharedBranch(), moving = _branches.at(fromIndex), placed,
                              fromIndex] {
            const qint64 at = self->indexOfBranch(*moving, placed);
            if (at >= 0)
                self->moveBranchAtIndex(at, fromIndex > at ? fromIndex + 1 : fromIndex);
        });
    _branches.move(fromIndex, placed);
    notifyChange(QStringLiteral("branches"));
}

void KPBranchNode::setBranches(const BranchList &branches)
{
    if (branches == _branches)
        return;
    QSet<const KPBranchNode *> staying;
    staying.reserve(branches.size());
    for (const auto &branch : branches)
        staying.insert(branch.get());
    for (const auto &branch : BranchList(_branches)) {
        if (!staying.contains(branch.get()))
            branch->setParentNode(nullptr);
    }
    if (KPUndoProxy undo = undoAction(QStringLiteral("_setBranches")))
        undo.registerUndo([self = sharedBranch(), old = _branches] { self->setBranches(old); });
    const qint64 oldCount = _branches.size();
    _branches = branches;
    for (const auto &branch : branches)
        branch->setParentNode(this);
    announceSubnodesCount(oldCount);
    notifyChange(QStringLiteral("branches"));
}

void KPBranchNode::setParentNode(KPNode *parent)
{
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
    _update_level();
}

void KPBranchNode::_update_level()
{
    KPNode *parent = parentNode();
    qint64 level = detachedLevel;
    if (parent && parent->isDocument())
        level = 0;
    else if (parent && parent->isBranch())
        level = static_cast<KPBranchNode *>(parent)->_level + 1;
    if (level == _level)
        return;
    _level = level;
    notifyChange(QStringLiteral("level"));
    for (const auto &branch : std::as_const(_branches))
        branch->_update_level();
}

void KPBranchNode::_invalidateLeftRightAssignments(KPBranchNode *joined)
{
    KPDocumentNode *document = documentNode();
    if (!document || _branches.isEmpty())
        return;
    // The side a sub-branch of a root takes in the mind-map layout is chosen
    // again; that is no edit of the user's. When no side was stored anywhere
    // since the last reset, only a branch that just joined can hold one.
    PMReference *side = branchdetail::p_branchLayoutType;
    const bool othersClear = _sidesClearedAt == side->storedValueCount();
    const branchdetail::UndoPause pause(document);
    const auto layoutPart = document->layoutStyleForTag(0);
    const auto clearSide = [&](KPBranchNode &branch) {
        if (layoutPart)
            layoutPart->clearProperty(side, branch.uniqueId());
        branch.propertyStorage()->clearProperty(side);
    };
    if (othersClear) {
        if (joined)
            clearSide(*joined);
    } else {
        for (const auto &branch : std::as_const(_branches))
            clearSide(*branch);
    }
    _sidesClearedAt = side->storedValueCount();
}

// References ---------------------------------------------------------------------------

KPBranchNode::ReferenceList *KPBranchNode::listForReference(const KPReferenceNode &reference)
{
    if (reference.isComment() || reference.type() == KPReferenceNode::KindComment)
        return &_textnotes;
    if (reference.isConnection() || reference.type() == KPReferenceNode::KindConnection)
        return &_connections;
    return &_attachments;
}

void KPBranchNode::addReference(const std::shared_ptr<KPReferenceNode> &reference)
{
    ZT_ASSERT_PARAM(reference);
    ReferenceList *list = listForReference(*reference);
    // Undoing a branch's removal gives an incoming connection back twice: once
    // from what the branch kept, once from the undo of its removal.
    if (list->contains(reference))
        return;
    if (KPUndoProxy undo = undoAction(referenceActionKey(list)))
        undo.registerUndo([self = sharedBranch(), reference] { self->removeReference(reference); });
    list->append(reference);
    reference->setParentNode(this);
    notifyChange(
        list == &_connections ? QStringLiteral("connections") : QStringLiteral("references"));
}

void KPBranchNode::removeReference(const std::shared_ptr<KPReferenceNode> &reference)
{
    if (!reference)
        return;
    ReferenceList *list = listForReference(*reference);
    if (!list->contains(reference))
        return;
    const std::shared_ptr<KPReferenceNode> keep = reference;
    if (KPUndoProxy undo = undoAction(referenceActionKey(list)))
        undo.registerUndo([self = sharedBranch(), keep] { self->addReference(keep); });
    keep->setParentNode(nullptr);
    list->removeOne(keep);
    notifyChange(QStringLiteral("references"));
    if (list == &_connections)
        notifyChange(QStringLiteral("connections"));
}

QString KPBranchNode::referenceActionKey(const ReferenceList *list) const
{
    return list == &_textnotes ? branchdetail::localized("Text Note")
                               : QStringLiteral("_reference");
}

std::shared_ptr<KPCommentNode> KPBranchNode::addTextnote()
{
    auto note = std::make_shared<KPCommentNode>();
    // The target is set while the note is still detached, so the step takes
    // its name from the note's addition.
    note->setTargetRef(KPReferenceNode::targetRefWithLocation(
        KPReferenceNode::LocationLocal, QStringLiteral("text/%1.rtf").arg(note->uniqueId())));
    addReference(note);
    return note;
}

std::shared_ptr<KPConnectionNode> KPBranchNode::addConnection()
{
    auto connection = std::make_shared<KPConnectionNode>();
    addReference(connection);
    return connection;
}

std::shared_ptr<KPReferenceNode> KPBranchNode::addAttachment()
{
    return addAttachmentWithType(KPReferenceNode::SubtypeNone);
}

std::shared_ptr<KPReferenceNode> KPBranchNode::addAttachmentWithType(qint32 subtype)
{
    auto attachment = std::make_shared<KPReferenceNode>();
    attachment->setSubtype(subtype);
    addReference(attachment);
    return attachment;
}

// Title, picture and comment -------------------------------------------------------------

KPTextNode *KPBranchNode::titleNode()
{
    if (!_titleNode) {
        auto title = std::make_shared<KPTextNode>();
        // Filled while detached, so the default leaves no undo step.
        title->setText(defaultTitle());
        _titleNode = title;
        title->setParentNode(this);
    }
    return _titleNode.get();
}

PMContextNode *KPBranchNode::contextTitleNode()
{
    return _titleNode.get();
}

QString KPBranchNode::defaultTitle() const
{
    return branchdetail::localized(_level == 0 ? "Subject" : "Topic");
}

QString KPBranchNode::title()
{
    return titleNode()->text();
}

void KPBranchNode::setTitle(const QString &title)
{
    titleNode()->setText(title.isEmpty() ? defaultTitle() : title);
}

double KPBranchNode::branchTextWrapWidth()
{
    return titleNode()->wrapwidth();
}

void KPBranchNode::setBranchTextWrapWidth(double width)
{
    titleNode()->setWrapwidth(float(width));
}

template <class Node>
void KPBranchNode::replaceOwnedNode(std::shared_ptr<Node> KPBranchNode::*slot,
    const std::shared_ptr<Node> &node, const char *actionKey, const QString &changeKey)
{
    std::shared_ptr<Node> &owned = this->*slot;
    if (node == owned)
        return;
    if (KPUndoProxy undo = undoAction(branchdetail::localized(actionKey)))
        undo.registerUndo([self = sharedBranch(), slot, old = owned, actionKey, changeKey] {
            self->replaceOwnedNode(slot, old, actionKey, changeKey);
        });
    if (owned)
        owned->setParentNode(nullptr);
    owned = node;
    if (owned) {
        if constexpr (std::is_same_v<Node, KPCommentNode>)
            owned->setPlainText(true);
        owned->setParentNode(this);
        owned->setNodeName({});
    }
    notifyChange(changeKey);
}

void KPBranchNode::setPicture(const std::shared_ptr<KPPictureNode> &picture)
{
    replaceOwnedNode(&KPBranchNode::_picture, picture, "Topic Picture", QStringLiteral("picture"));
}

std::shared_ptr<KPPictureNode> KPBranchNode::addPicture()
{
    auto picture = std::make_shared<KPPictureNode>();
    setPicture(picture);
    return picture;
}

void KPBranchNode::setComment(const std::shared_ptr<KPCommentNode> &comment)
{
    replaceOwnedNode(&KPBranchNode::_comment, comment, "Comment", QStringLiteral("comment"));
}

std::shared_ptr<KPCommentNode> KPBranchNode::addComment()
{
    auto comment = std::make_shared<KPCommentNode>();
    setComment(comment);
    return comment;
}

QString KPBranchNode::commentText() const
{
    if (!_comment)
        return {};
    if (!_comment->textString().isNull())
        return _comment->textString();
    return _comment->title();
}

void KPBranchNode::setCommentText(const QString &text)
{
    if (!_comment)
        addComment();
    _comment->setTitle(text);
}

void KPBranchNode::notifiedOfPictureNodeChange(KPNode *picture, const QString &)
{
    if (_picture && picture == _picture.get())
        notifyChange(QStringLiteral("picture"));
}

void KPBranchNode::notifiedOfCommentNodeChange(KPNode *comment, const QString &)
{
    if (_comment && comment == _comment.get())
        notifyChange(QStringLiteral("comment"));
}

// Properties ---------------------------------------------------------------------------

QObject *KPBranchNode::nodeForProperty(PMReference *ref) const
{
    const QMetaObject *target = ref ? ref->targetClass() : nullptr;
    if (target && !metaObject()->inherits(target)) {
        for (const auto &owned : { std::shared_ptr<KPNode>(_titleNode), _taskNode }) {
            if (owned && owned->metaObject()->inherits(target))
                return owned.get();
        }
    }
    return KPNode::nodeForProperty(ref);
}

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
    for (const auto &branch : std::as_const(_branches))
        branch->validateContent();
    for (KPNode *node : ownedNodes())
        node->validateContent();
}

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

std::shared_ptr<KPNode> KPBranchNode::customPropertyNamed(const QString &key) const
{
    return _customProperties.value(key);
}

void KPBranchNode::setCustomPropertyForKey(
    const std::shared_ptr<KPNode> &property, const QString &key)
{
    _customProperties.insert(key, property);
}

// Attaching and detaching --------------------------------------------------------------

QVariantMap KPBranchNode::dependedResources()
{
    KPDocumentNode *document = documentNode();
    if (!document)
        return backpack();
    QVariantMap resources;
    QVariantList connections;
    for (const auto &connection : document->connectionsToBranch(this)) {
        connections.append(
            QVariantMap { { branchdetail::sourceKey, connection->parentNode()->uniqueId() },
                { branchdetail::connectionKey,
                    QVariant::fromValue(std::static_pointer_cast<KPNode>(connection)) } });
    }
    if (!connections.isEmpty())
        resources.insert(branchdetail::connectionNodesKey, connections);
    return resources;
}

void KPBranchNode::_uninstallLinkedObjects(KPDocumentNode *document)
{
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

    const QVariantMap kept = dependedResources();
    const QString id = uniqueId();
    for (const QVariant &entry : kept.value(branchdetail::connectionNodesKey).toList()) {
        const QVariantMap record = entry.toMap();
        KPBranchNode *source
            = document->branchForId(record.value(branchdetail::sourceKey).toString());
        const auto connection = std::static_pointer_cast<KPReferenceNode>(
            record.value(branchdetail::connectionKey).value<std::shared_ptr<KPNode>>());
        if (source && source != this && connection && connection->targetReferenceId() == id)
            source->removeReference(connection);
    }
    backpack() = kept;
    KPNode::detachFromDocumentNode();
}

void KPBranchNode::attachToDocumentNode(KPDocumentNode *document)
{
    if (document == documentNode())
        return;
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
    for (const QVariant &entry : backpack().value(branchdetail::connectionNodesKey).toList()) {
        const QVariantMap record = entry.toMap();
        KPBranchNode *source
            = document->branchForId(record.value(branchdetail::sourceKey).toString());
        const auto connection = std::static_pointer_cast<KPReferenceNode>(
            record.value(branchdetail::connectionKey).value<std::shared_ptr<KPNode>>());
        if (source && source != this && connection && connection->targetReferenceId() == id
            && !source->connections().contains(connection))
            source->addReference(connection);
    }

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

    _resources.removeIf([document](const std::shared_ptr<KPReferenceNode> &reference) {
        return !document->taskResourceForId(reference->targetReferenceId());
    });
    for (const auto &reference : std::as_const(_resources))
        reference->attachToDocumentNode(document);
    if (_taskNode)
        _taskNode->attachToDocumentNode(document);
    document->addObserver(this);
}

// XML ----------------------------------------------------------------------------------

void KPBranchNode::setTaskNodeReader(TaskNodeReader reader)
{
    branchdetail::taskNodeReader() = std::move(reader);
}

void KPBranchNode::storeCommentQuietly()
{
    // Saving is no edit: keeping the stored comment in step with the comment
    // node must leave neither an undo step nor a change message.
    const QString text = commentText();
    PMStorage &storage = *propertyStorage();
    storage.suspendNotify();
    if (text.isNull())
        storage.clearProperty(branchdetail::p_branchComment);
    else
        storage.makeProperty(branchdetail::p_branchComment)->setValue(text);
    storage.resumeNotify();
}

std::shared_ptr<platform::XMLElement> KPBranchNode::resourcesXMLElement()
{
    auto list = platform::XMLElement::create(QStringLiteral("branchresources.list"));
    const auto addElements = [&list](const auto &nodes) {
        for (const auto &node : nodes) {
            if (auto element = node->XMLElement())
                list->addChild(element);
        }
    };
    addElements(_attachments);
    addElements(_textnotes);
    KPDocumentNode *document = documentNode();
    const QList<std::shared_ptr<KPNode>> linked
        = document ? document->nodesLinkedTo(this) : _linkedNodes;
    QList<std::shared_ptr<KPNode>> pictures;
    QList<std::shared_ptr<KPNode>> texts;
    for (const auto &node : linked) {
        if (node->isPicture())
            pictures.append(node);
        else if (node->isComment())
            texts.append(node);
    }
    addElements(pictures);
    addElements(texts);
    addElements(_connections);
    return list->childCount() > 0 ? list : nullptr;
}

std::shared_ptr<platform::XMLElement> KPBranchNode::XMLElement()
{
    auto element = platform::XMLElement::create(QStringLiteral("branch"));
    element->setAttribute(QStringLiteral("OId"), uniqueId());
    storeCommentQuietly();
    addPropertyListToXMLElement(element);

    auto content = platform::XMLElement::create(QStringLiteral("branchcontent.list"));
    if (_picture)
        content->addChild(elementRenamed(_picture->XMLElement(), QStringLiteral("branchpicture")));
    // A title never asked for is the default title, which the reader makes
    // again; saving does not make it.
    if (_titleNode)
        content->addChild(elementRenamed(_titleNode->XMLElement(), QStringLiteral("branchtext")));
    element->addChild(content);

    if (auto resources = resourcesXMLElement())
        element->addChild(resources);

    if (_taskNode) {
        element->addChild(_taskNode->XMLElement());
        element->setAttribute(QStringLiteral("taskinfo.ref"), _taskNode->uniqueId());
    }

    QStringList resourceIds;
    for (const auto &reference : std::as_const(_resources)) {
        const QString id = reference->targetReferenceId();
        if (!id.isEmpty())
            resourceIds.append(id);
    }
    if (!resourceIds.isEmpty()) {
        auto resources = platform::XMLElement::create(QStringLiteral("resources.list"));
        resources->setAttribute(QStringLiteral("resources"), resourceIds.join(QLatin1Char(';')));
        element->addChild(resources);
    }

    if (!_branches.isEmpty()) {
        auto subbranches = platform::XMLElement::create(QStringLiteral("subbranches.list"));
        for (const auto &branch : std::as_const(_branches))
            subbranches->addChild(branch->XMLElement());
        element->addChild(subbranches);
    }

    if (!_customProperties.isEmpty()) {
        auto list = platform::XMLElement::create(QStringLiteral("cp.list"));
        QStringList keys = _customProperties.keys();
        keys.sort();
        for (const QString &key : std::as_const(keys))
            list->addChild(_customProperties.value(key)->XMLElement());
        element->addChild(list);
    }
    return element;
}

bool KPBranchNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    const branchdetail::UndoPause pause(parent ? parent->documentNode() : nullptr);
    if (!KPNode::initWithParentXMLElement(parent, element, outError))
        return false;
    if (auto content = element.firstElementForName(QStringLiteral("branchcontent.list")))
        readContent(*content);
    if (auto resources = element.firstElementForName(QStringLiteral("branchresources.list")))
        readResources(*resources);

    const auto comment = propertyStorage()->property(branchdetail::p_branchComment);
    if (comment && comment->hasValue()) {
        auto made = std::make_shared<KPCommentNode>();
        made->setPlainText(true);
        made->setTextString(comment->stringValue());
        _comment = made;
        made->setParentNode(this);
    }

    readTask(element);
    platform::Error error;
    _load_zttaskResources(
        element.firstElementForName(QStringLiteral("resources.list")).get(), &error);
    _load_ztbranches(element.firstElementForName(QStringLiteral("subbranches.list")).get(), &error);
    readCustomProperties(element);
    return true;
}

void KPBranchNode::readContent(const platform::XMLElement &content)
{
    if (auto text = content.firstElementForName(QStringLiteral("branchtext")))
        _titleNode = branchdetail::readNode<KPTextNode>(this, this, *text);
    if (auto picture = content.firstElementForName(QStringLiteral("branchpicture")))
        _picture = branchdetail::readNode<KPPictureNode>(this, this, *picture);
}

void KPBranchNode::readResources(const platform::XMLElement &list)
{
    const auto readInto = [this](ReferenceList &target, const auto &elements, auto *kind) {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        for (const auto &node : elements) {
            const auto child = node->asElement();
            if (!child)
                continue;
            if (auto read = branchdetail::readNode<Kind>(this, this, *child))
                target.append(read);
        }
    };
    const auto named
        = [&list](const char *name) { return list.elementsForName(QString::fromLatin1(name)); };
    readInto(_textnotes, named("branchtextnote"), static_cast<KPCommentNode *>(nullptr));
    readInto(_connections,
        list.nodesForXPath(QStringLiteral("*[starts-with(name(),'branchrelation')]")),
        static_cast<KPConnectionNode *>(nullptr));
    readInto(_attachments, named("attachment"), static_cast<KPReferenceNode *>(nullptr));
    readInto(_attachments, named("hyperlink"), static_cast<KPReferenceNode *>(nullptr));

    // Floating nodes belong to the document and are linked to the branch;
    // while the branch is out of a document it keeps them itself.
    KPDocumentNode *document = documentNode();
    const auto readFloating = [&](const QString &name, auto *kind) {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        for (const auto &child : list.elementsForName(name)) {
            auto node = branchdetail::readNode<Kind>(this, nullptr, *child);
            if (!node)
                continue;
            node->setFloatingTargetNode(this);
            if (document)
                document->addFloatingNode(node);
            else
                _linkedNodes.append(node);
        }
    };
    readFloating(QStringLiteral("floatingpicture"), static_cast<KPPictureNode *>(nullptr));
    readFloating(QStringLiteral("floatingtext"), static_cast<KPCommentNode *>(nullptr));
}

void KPBranchNode::readTask(const platform::XMLElement &element)
{
    const auto times = element.elementsForName(QStringLiteral("time"));
    const auto tasks = element.elementsForName(QStringLiteral("task"));
    if (times.isEmpty() && tasks.isEmpty())
        return;
    // Both forms of the task data at once is a damaged file; the newer form wins.
    if (!times.isEmpty() && !tasks.isEmpty())
        branchdetail::warnLoading(this, QStringLiteral("DOCUMENT ERROR: time && task"));
    const auto &taskElement = tasks.isEmpty() ? times.constLast() : tasks.constLast();
    const TaskNodeReader &reader = branchdetail::taskNodeReader();
    if (!reader)
        return;
    platform::Error error;
    if (auto task = reader(this, *taskElement, &error))
        _taskNode = task;
    else
        branchdetail::warnLoading(this, branchdetail::skippedMessage(taskElement->name(), error));
}

bool KPBranchNode::_load_zttaskResources(
    const platform::XMLElement *element, platform::Error *outError)
{
    if (outError && !outError->isNull())
        return false;
    if (!element)
        return true;
    const QString ids = element->attributeValue(QStringLiteral("resources")).value_or(QString());
    for (const QString &id : ids.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        auto reference = std::make_shared<KPReferenceNode>();
        reference->setTargetRef(
            KPReferenceNode::targetRefWithLocation(KPReferenceNode::LocationResource, id));
        reference->setParentNode(this);
        _resources.append(reference);
    }
    return true;
}

bool KPBranchNode::_load_ztbranches(const platform::XMLElement *element, platform::Error *outError)
{
    if (outError && !outError->isNull())
        return false;
    if (element)
        _branches = branchesFromXMLElement(this, *element);
    return true;
}

KPBranchNode::BranchList KPBranchNode::branchesFromXMLElement(
    KPNode *parent, const platform::XMLElement &list)
{
    ZT_ASSERT_PARAM(parent);
    BranchList branches;
    for (const auto &child : list.elementsForName(QStringLiteral("branch"))) {
        if (auto branch = branchdetail::readNode<KPBranchNode>(parent, parent, *child))
            branches.append(branch);
    }
    return branches;
}

void KPBranchNode::readCustomProperties(const platform::XMLElement &element)
{
    const auto list = element.firstElementForName(QStringLiteral("cp.list"));
    if (!list)
        return;
    // Custom properties have neither parent nor document: their fields are
    // definitions, not edits of the map.
    for (const auto &child : list->elementsForName(QStringLiteral("cp"))) {
        if (auto property = branchdetail::readNode<KPCustomProperty>(this, nullptr, *child))
            _customProperties.insert(property->propKey(), property);
    }
}
