/*
 * Keeps a tree of engine objects in step with the model: one mirror per branch, one record per
 * mirror, and one link per dependency between tasks. Work enters through AddNode, where
 * createWrapper picks a factory by node class and Initialize calls back into the manager, which
 * makes the record, its links and the sub-branches recursively. Mirrors own their sub-nodes and
 * their record, and a record owns the links into its task; the registry, the relation map and the
 * successor lists hold plain pointers. Anything about to be freed therefore has to be unhooked
 * from those first. A link whose predecessor has no record yet sits in the waiting list until
 * notifyCreated reports that record.
 */
#include "scheduling/engine/CPOM.h"

#include "model/GUIDUtil.h"
#include "scheduling/engine/CKpBaseDocument.h"
#include "model/KPBranchNode.h"
#include "model/KPReferenceNode.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "scheduling/nodes/KPWeekDayNode.h"

#include <algorithm>
#include <cassert>

namespace pomdetail {

// Removes the first match only and keeps the order of the rest; a value that is not in the list is
// ignored.
template <class T> void eraseValue(std::vector<T> &list, const T &value)
{
    const auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        list.erase(it);
}

struct FactoryEntry
{
    const QMetaObject *nodeClass;
    CPOM::WrapperFactory factory;
};

// The engine classes of the scheduling library's own nodes come first.
std::vector<FactoryEntry> &factories()
{
    // Built on the first call, so a registration made during static initialisation already finds
    // the built-in entries in place.
    static std::vector<FactoryEntry> table {
        { &KPTaskRelationNode::staticMetaObject,
            [](KPNode *node, COwner *owner) -> std::unique_ptr<CPersistentObject> {
                // An owner that is not a record becomes a null successor here, and
                // initializeRelation dereferences the successor, so a relation node has to be
                // wrapped with a record as its owner.
                return std::make_unique<CTaskRelation>(
                    static_cast<KPTaskRelationNode *>(node), dynamic_cast<CTaskTimeInfo *>(owner));
            } },
        { &KPTaskNode::staticMetaObject,
            [](KPNode *node, COwner *owner) -> std::unique_ptr<CPersistentObject> {
                return std::make_unique<CTaskTimeInfo>(
                    static_cast<KPTaskNode *>(node), dynamic_cast<CBaseNode *>(owner));
            } },
        { &KPBranchNode::staticMetaObject,
            [](KPNode *node, COwner *owner) -> std::unique_ptr<CPersistentObject> {
                return std::make_unique<CNode>(static_cast<KPBranchNode *>(node), owner);
            } },
        { &KPProjectNode::staticMetaObject,
            [](KPNode *node, COwner *owner) -> std::unique_ptr<CPersistentObject> {
                return std::make_unique<CProjectBase>(static_cast<KPProjectNode *>(node), owner);
            } },
        { &KPWeekDayNode::staticMetaObject,
            [](KPNode *node, COwner *owner) -> std::unique_ptr<CPersistentObject> {
                return std::make_unique<CWeekDay>(static_cast<KPWeekDayNode *>(node), owner);
            } },
    };
    return table;
}

// Erasing the slot destroys the object, so value must not be used after a match.
template <class T> void eraseHeld(std::vector<std::unique_ptr<T>> &list, const T *value)
{
    const auto it = std::find_if(
        list.begin(), list.end(), [value](const auto &held) { return held.get() == value; });
    if (it != list.end())
        list.erase(it);
}

} // namespace pomdetail

// Records and links ------------------------------------------------------------------------------

CTaskRelation::CTaskRelation(KPTaskRelationNode *relation, CTaskTimeInfo *successor)
    : CPersistentObject(relation), CChildOwnerBase(successor), m_pSuccessor(successor)
{
    KPReferenceNode *reference = relation ? relation->predecessorTaskRef() : nullptr;
    // This id later serves as the registry lookup and as the key in the waiting list. It has to
    // stay the same while the link waits, or removeObjectCreatingHandler would not find the entry.
    if (reference)
        m_PredecessorId = reference->targetReferenceId();
}

CTaskRelation::~CTaskRelation() = default;

KPTaskRelationNode *CTaskRelation::relationNode() const
{
    // Made over a node of that class, which a node keeps for life.
    return static_cast<KPTaskRelationNode *>(node());
}

// The graph's vertices are branches, so this gives the id of the predecessor's branch, not of its
// task. It needs an attached predecessor; a link that is still waiting fails the assertion.
_GUID CTaskRelation::GetVertex() const
{
    ZT_ASSERT_PARAM(m_pPredecessor && m_pPredecessor->GetOwner());
    return m_pPredecessor->GetOwner()->GetObjectId();
}

_GUID CTaskRelation::GetAdjacentVertex() const
{
    ZT_ASSERT_PARAM(m_pSuccessor && m_pSuccessor->GetOwner());
    return m_pSuccessor->GetOwner()->GetObjectId();
}

void CTaskRelation::Initialize(CPOM *pom)
{
    // The base step comes first because initializeRelation asks whether the link is registered.
    CPersistentObject::Initialize(pom);
    if (pom)
        pom->initializeRelation(this);
}

// Called by notifyCreated when an object with the awaited id appears. An object that is no record
// leaves the link waiting, and a link that already has a predecessor is not hooked up twice.
void CTaskRelation::ObjectCreated(CPersistentObject *object)
{
    auto *record = dynamic_cast<CTaskTimeInfo *>(object);
    CPOM *pom = GetPOM();
    if (!record || m_pPredecessor || !pom)
        return;
    // A link is either waiting or attached, never both; detachRelation picks its clean-up by that
    // rule.
    pom->removeObjectCreatingHandler(m_PredecessorId, this);
    m_pPredecessor = record;
    record->m_Successors.push_back(this);
    pom->SetStructureChanged();
}

double CTaskRelation::GetLagTime() const
{
    if (!m_bPercentLag)
        return m_Lag;
    // A percentage is taken of the predecessor's duration: a lag of 25 on a duration of 8 gives 25
    // * 8 / 100 = 2. While no predecessor is attached there is nothing to scale, and the lag
    // counts as 0.
    return m_pPredecessor ? m_Lag * m_pPredecessor->m_Duration / 100 : 0;
}

CTaskTimeInfo::CTaskTimeInfo(KPTaskNode *task, CBaseNode *owner)
    : CPersistentObject(task), CTimeInfo(owner), m_pOwner(owner)
{
    OwnerSubNodesChanged();
}

CTaskTimeInfo::~CTaskTimeInfo()
{
    // The wrapper was handed m_pProxy, which points back at this record, so it is dismissed while
    // both still exist.
    if (m_pNotifyWrapper)
        m_pNotifyWrapper->destroy();
}

KPTaskNode *CTaskTimeInfo::taskNode() const
{
    // Made over a node of that class, which a node keeps for life.
    return static_cast<KPTaskNode *>(node());
}

void CTaskTimeInfo::SetOwner(COwner *owner)
{
    CTimeInfo::SetOwner(owner);
    m_pOwner = dynamic_cast<CBaseNode *>(owner);
    OwnerSubNodesChanged();
}

void CTaskTimeInfo::Initialize(CPOM *pom)
{
    CPersistentObject::Initialize(pom);
    // Under a manager that is no engine document, the record gets no proxy or wrapper and so hears
    // of no model changes through them.
    if (CKpBaseDocument *document = GetKpBaseDocument()) {
        m_pProxy = std::make_unique<CTaskTimeInfoPrivateProxy>(CTaskTimeInfoPrivateProxy { this });
        m_pNotifyWrapper = KPTTINotifyWrapper::initWithProxy(
            m_pProxy.get(), document->engineObservers(), taskNode());
    }
    if (pom)
        pom->initializeRecord(this);
}

void CTaskTimeInfo::DeleteAllChildren()
{
    // The links into the task are freed, while the links out of it survive and go back to waiting.
    if (CPOM *pom = GetPOM())
        pom->forgetTimeInfo(this);
}

void CTaskTimeInfo::onRelationsChanged()
{
    if (CKpBaseDocument *document = GetKpBaseDocument())
        document->relationsChanged(this);
}

bool CTaskTimeInfo::RemoveChild(CChild *child)
{
    const auto it = std::find_if(m_Predecessors.begin(), m_Predecessors.end(),
        [child](const auto &held) { return held.get() == child; });
    if (it == m_Predecessors.end())
        return false;
    // The link frees itself.
    static_cast<void>(it->release());
    m_Predecessors.erase(it);
    return true;
}

// Compares the current values with the snapshot taken by ClearWriteMask. A value that was changed
// and then set back gives no bit; if only start and duration differ, the result is WriteStart |
// WriteDuration.
unsigned CTaskTimeInfo::WriteMask() const
{
    unsigned mask = 0;
    mask |= m_Start != m_Stored.start ? unsigned(WriteStart) : 0u;
    mask |= m_End != m_Stored.end ? unsigned(WriteEnd) : 0u;
    mask |= m_TotalSlack != m_Stored.slack ? unsigned(WriteSlack) : 0u;
    mask |= m_Duration != m_Stored.duration ? unsigned(WriteDuration) : 0u;
    mask |= m_DurationFormat != m_Stored.durationFormat ? unsigned(WriteDurationFormat) : 0u;
    mask |= m_ConstraintType != m_Stored.constraintType ? unsigned(WriteConstraintType) : 0u;
    return mask;
}

void CTaskTimeInfo::ClearWriteMask()
{
    m_Stored = { m_Start, m_End, m_TotalSlack, m_Duration, m_DurationFormat, m_ConstraintType };
}

void CTaskTimeInfo::OwnerSubNodesChanged()
{
    // A summary is a record whose branch has sub-nodes. The flag is a cached copy, so it has to be
    // refreshed after each change to that list, as initializeNode, AddNode and DeleteNode do.
    m_bSummary = m_pOwner && !m_pOwner->GetSubNodes().empty();
}

bool CTaskTimeInfo::IsElapsed() const
{
    return KPTaskNode::isElapsedFormat(m_DurationFormat);
}

void CTaskTimeInfo::MarkDirty(std::uint32_t type)
{
    MakeDirty(type);
    climbDirty(type);
}

void CTaskTimeInfo::climbDirty(std::uint32_t type) const
{
    // m_pOwner is the mirror this record belongs to, so the climb starts one level higher and
    // reaches the records of the ancestors only. A mirror without a record is passed over and the
    // climb goes on.
    for (CBaseNode *node = m_pOwner ? m_pOwner->GetOwner() : nullptr; node;
         node = node->GetOwner()) {
        if (CTaskTimeInfo *record = node->GetTimeInfo())
            record->MakeDirty(type);
    }
}

CBaseNode::CBaseNode(KPBranchNode *branch, COwner *owner)
    : CPersistentObject(branch), CChildOwnerBase(owner), m_pOwner(dynamic_cast<CBaseNode *>(owner))
{
}

CBaseNode::~CBaseNode()
{
    if (m_pNotifyWrapper)
        m_pNotifyWrapper->destroy();
}

CNode::CNode(KPBranchNode *branch, COwner *owner) : CPersistentObject(branch), CBaseNode(branch, owner)
{
}

KPBranchNode *CBaseNode::branchNode() const
{
    // Made over a node of that class, which a node keeps for life.
    return static_cast<KPBranchNode *>(node());
}

void CBaseNode::SetOwner(COwner *owner)
{
    CChildOwnerBase::SetOwner(owner);
    // Stays null when the owner is no mirror, as for a root; siblingsOf and the climbs to the top
    // depend on that.
    m_pOwner = dynamic_cast<CBaseNode *>(owner);
}

void CBaseNode::Initialize(CPOM *pom)
{
    CPersistentObject::Initialize(pom);
    if (CKpBaseDocument *document = GetKpBaseDocument()) {
        m_pProxy = std::make_unique<CBaseNodePrivateProxy>(CBaseNodePrivateProxy { this });
        m_pNotifyWrapper = KPBNotifyWrapper::initWithProxy(
            m_pProxy.get(), document->engineObservers(), branchNode());
    }
    if (pom)
        pom->initializeNode(this);
}

bool CBaseNode::RemoveChild(CChild *child)
{
    if (!child)
        return false;
    ZT_ASSERT_PARAM(child == m_pTimeInfo.get());
    // The record frees itself; the branch's "task" change then finds no record.
    static_cast<void>(m_pTimeInfo.release());
    branchNode()->setTaskNode(nullptr);
    // The task change above is reported through onTaskChanged and may already have brought a new
    // record. Only if there is still none is one made here, so the mirror does not stay without a
    // record. ReplaceTimeInfo copes with the absent old one because forgetTimeInfo accepts null.
    if (!m_pTimeInfo && GetPOM())
        GetPOM()->ReplaceTimeInfo(this);
    return true;
}

// Searches this subtree depth first without the registry, so it also finds a record that was
// refused there for a duplicate id. It costs a walk, where the manager's taskForId is a map
// lookup.
CTaskTimeInfo *CBaseNode::taskForId(const QString &id) const
{
    if (m_pTimeInfo && m_pTimeInfo->node() && m_pTimeInfo->node()->uniqueId() == id)
        return m_pTimeInfo.get();
    for (const auto &sub : m_SubNodes) {
        if (CTaskTimeInfo *found = sub->taskForId(id))
            return found;
    }
    return nullptr;
}

void CBaseNode::onBranchListChanged()
{
    if (CKpBaseDocument *document = GetKpBaseDocument())
        document->branchListChanged(this);
}

void CBaseNode::onTaskChanged()
{
    if (CKpBaseDocument *document = GetKpBaseDocument())
        document->taskChanged(this);
}

// True when other is an ancestor of this node, at any depth. With A above B above C,
// C->IsParent(A) is true and A->IsParent(C) is false; a node is not its own ancestor.
bool CBaseNode::IsParent(const CBaseNode *other) const
{
    if (!other || other == this)
        return false;
    for (const CBaseNode *node = m_pOwner; node; node = node->m_pOwner) {
        if (node == other)
            return true;
    }
    return false;
}

// The registry -------------------------------------------------------------------------------------

CPOM::CPOM(KPNode *documentNode)
    : m_DocumentNode(documentNode ? documentNode->weak_from_this().lock() : nullptr)
{
}

bool CPOM::AddObject(CPersistentObject *object)
{
    ZT_ASSERT_PARAM(object);
    // A default id is refused before the map is touched. For an id already present, emplace
    // changes nothing, so the first object keeps the entry and the newcomer stays unmarked.
    if (object->m_Id == _GUID() || !m_Objects.emplace(object->m_Id, object).second)
        return false;
    object->m_bRegistered = true;
    return true;
}

bool CPOM::RemoveObject(CPersistentObject *object)
{
    ZT_ASSERT_PARAM(object);
    const auto it = m_Objects.find(object->m_Id);
    // Only the object that holds the entry may be removed; one that was refused as a duplicate
    // must not be passed in, since the entry under its id belongs to another.
    ZT_ASSERT_PARAM(it != m_Objects.end() && it->second == object);
    m_Objects.erase(it);
    object->m_bRegistered = false;
    return true;
}

bool CPOM::DirtyObject(CPersistentObject *)
{
    return true;
}

bool CPOM::DeleteObject(CPersistentObject *object)
{
    ZT_ASSERT_PARAM(object);
    object->DoDelete();
    return true;
}

CPersistentObject *CPOM::GetObject(const _GUID &id) const
{
    const auto it = m_Objects.find(id);
    return it == m_Objects.end() ? nullptr : it->second;
}

CPersistentObject *CPOM::GetObject(const QString &id) const
{
    return GetObject(GUIDUtil::convertFromNSString(id));
}

void CPOM::registerWrapperFactory(const QMetaObject &nodeClass, WrapperFactory factory)
{
    // The table is shared by all managers and searched from the front. A factory added for a class
    // derived from one already listed is therefore never reached, because the earlier entry
    // matches first.
    pomdetail::factories().push_back({ &nodeClass, std::move(factory) });
}

CPersistentObject *CPOM::createWrapper(KPNode *node, COwner *owner)
{
    ZT_ASSERT_PARAM(node);
    std::unique_ptr<CPersistentObject> made;
    for (const auto &entry : pomdetail::factories()) {
        if (node->metaObject()->inherits(entry.nodeClass)) {
            made = entry.factory(node, owner);
            break;
        }
    }
    if (!made)
        return nullptr;
    // A second node under a registered id is mirrored but stays out of the registry.
    CPersistentObject *object = made.release();
    // Initialize also builds whatever hangs below the object, so waiters are told only once its
    // own links or sub-branches exist. The caller has to take ownership of the returned pointer,
    // as adopt does.
    object->Initialize(this);
    notifyCreated(object);
    return object;
}

void CPOM::notifyCreated(CPersistentObject *object)
{
    if (m_WaitingList.empty() || !object->node())
        return;
    const auto found = m_WaitingList.find(object->node()->uniqueId());
    if (found == m_WaitingList.end())
        return;
    // Handlers may drop their own entries while they are told.
    const std::vector<IWaitingForObjectCreation *> waiting = found->second;
    // A handler that removes the last entry for the id erases the map element, which leaves found
    // invalid; the loop touches nothing but the copy.
    for (IWaitingForObjectCreation *handler : waiting)
        handler->ObjectCreated(object);
}

template <class T> std::unique_ptr<T> CPOM::adopt(KPNode *node, COwner *owner)
{
    CPersistentObject *made = createWrapper(node, owner);
    auto *typed = dynamic_cast<T *>(made);
    // One check covers two cases: a node class without a factory gives null, and an object of
    // another class fails the cast.
    ZT_ASSERT_PARAM(typed);
    return std::unique_ptr<T>(typed);
}

CTaskTimeInfo *CPOM::taskForId(const QString &id) const
{
    return dynamic_cast<CTaskTimeInfo *>(GetObject(id));
}

std::unique_ptr<CTaskTimeInfo> CPOM::createTaskTimeInfo()
{
    const std::shared_ptr<KPNode> task = KPTaskNode::newTaskNode();
    auto record = std::make_unique<CTaskTimeInfo>(static_cast<KPTaskNode *>(task.get()), nullptr);
    // Initialised directly and not through createWrapper, so notifyCreated does not run for this
    // record.
    record->Initialize(this);
    return record;
}

void CPOM::addObjectCreatingHandler(const QString &id, IWaitingForObjectCreation *handler)
{
    auto &handlers = m_WaitingList[id];
    if (std::find(handlers.begin(), handlers.end(), handler) != handlers.end())
        return;
    handlers.push_back(handler);
    // Counts pairs, not ids: two links waiting for the same task make one map entry and a count of
    // 2.
    ++m_WaitingCount;
}

void CPOM::removeObjectCreatingHandler(const QString &id, IWaitingForObjectCreation *handler)
{
    const auto found = m_WaitingList.find(id);
    if (found == m_WaitingList.end())
        return;
    auto &handlers = found->second;
    const auto it = std::find(handlers.begin(), handlers.end(), handler);
    if (it == handlers.end())
        return;
    handlers.erase(it);
    --m_WaitingCount;
    // Empty lists are not kept, so notifyCreated can return early whenever nothing waits.
    if (handlers.empty())
        m_WaitingList.erase(found);
}

// The mirror tree -----------------------------------------------------------------------------------

CPOM::~CPOM()
{
    // By now a derived class's part is gone, so WillDeleteRelation resolves to the version in this
    // class. A derived manager that wants its own notices has to call ClearTree in its own
    // destructor.
    ClearTree();
}

void CPOM::ClearTree()
{
    // Links reach across the tree: free them before the records they point at.
    while (!m_Relations.empty())
        DeleteRelation(m_Relations.begin()->second);
    m_Roots.clear();
    m_NodeCount = 0;
}

// The list is rebuilt only on a call after the links changed. Until then it can still hold
// pointers to freed links, so callers should fetch it again after any change and not keep the
// reference's contents.
const std::vector<CTaskRelation *> &CPOM::RelationsInIdOrder() const
{
    if (!m_bRelationOrderStale)
        return m_RelationOrder;
    m_RelationOrder.clear();
    m_RelationOrder.reserve(m_Relations.size());
    for (const auto &entry : m_Relations)
        m_RelationOrder.push_back(entry.second);
    m_bRelationOrderStale = false;
    return m_RelationOrder;
}

void CPOM::initializeNode(CBaseNode *node)
{
    // Numbers are handed out on the way down, so a parent's is lower than those of the
    // sub-branches mirrored with it. In a new manager, a root with sub-branches A (holding A1) and
    // B gives root 1, A 2, A1 3, B 4.
    node->m_Vertex = m_NextVertex++;
    ++m_NodeCount;
    // The record has to be in place before the sub-branches are mirrored: their links mark
    // ancestors dirty through GetTimeInfo, and would pass over this mirror without it.
    node->m_pTimeInfo = makeTimeInfo(node);
    MirrorCreated(node);
    for (const auto &sub : node->branchNode()->branches())
        node->m_SubNodes.push_back(adopt<CBaseNode>(sub.get(), node));
    // The record was made while the list of sub-nodes was still empty, so its summary flag is
    // worked out again now.
    node->m_pTimeInfo->OwnerSubNodesChanged();
    m_bStructureChanged = true;
}

std::unique_ptr<CTaskTimeInfo> CPOM::makeTimeInfo(CBaseNode *node)
{
    auto *task = qobject_cast<KPTaskNode *>(node->branchNode()->taskNode().get());
    if (!task)
        task = EnsureTaskOf(node->branchNode());
    std::unique_ptr<CTaskTimeInfo> record;
    if (task) {
        record = adopt<CTaskTimeInfo>(task, node);
    } else {
        // A branch without task still has a record, of no task and in no registry.
        record = std::make_unique<CTaskTimeInfo>(nullptr, node);
        // Initialize is skipped on purpose of having no task: initializeRecord would read the
        // relations of a null task node.
        record->SetPOM(this);
    }
    // Marks this record alone; AddNode and ReplaceTimeInfo mark the ancestors once the record is
    // in place.
    record->MakeDirty(DirtySchedule);
    return record;
}

void CPOM::initializeRecord(CTaskTimeInfo *record)
{
    RecordCreated(record);
    for (const auto &relation : record->taskNode()->relations())
        AddRelation(record, relation.get());
}

void CPOM::initializeRelation(CTaskRelation *link)
{
    // A link refused by the registry stays out of this map too, so it cannot displace the link
    // that holds the id.
    if (link->IsRegistered())
        m_Relations[link->GetObjectId()] = link;
    m_bRelationOrderStale = true;
    RelationCreated(link);
    if (CTaskTimeInfo *predecessor = taskForId(link->m_PredecessorId)) {
        link->m_pPredecessor = predecessor;
        predecessor->m_Successors.push_back(link);
    } else if (!link->m_PredecessorId.isEmpty()) {
        // A link with an empty predecessor id names no task to wait for; it stays unattached and
        // out of the waiting list.
        addObjectCreatingHandler(link->m_PredecessorId, link);
    }
    link->m_pSuccessor->MarkDirty(DirtySchedule);
    m_bStructureChanged = true;
}

CBaseNode *CPOM::AddNode(KPBranchNode *branch, CBaseNode *parent, std::ptrdiff_t index)
{
    std::unique_ptr<CBaseNode> node = adopt<CBaseNode>(branch, parent ? parent : RootOwner());
    CBaseNode *raw = node.get();
    auto &list = parent ? parent->m_SubNodes : m_Roots;
    // The position is looked up after adopt has built the whole subtree. In a list of three, index
    // 1 inserts before the second mirror, while 3, -1 or anything beyond appends.
    const auto at = index >= 0 && std::size_t(index) < list.size()
        ? list.begin() + index
        : list.end();
    list.insert(at, std::move(node));
    if (parent && parent->m_pTimeInfo) {
        parent->m_pTimeInfo->OwnerSubNodesChanged();
        parent->m_pTimeInfo->MarkDirty(DirtySchedule);
    }
    m_bStructureChanged = true;
    return raw;
}

CTaskRelation *CPOM::AddRelation(CTaskTimeInfo *successor, KPTaskRelationNode *relation)
{
    ZT_ASSERT_PARAM(successor);
    std::unique_ptr<CTaskRelation> link = adopt<CTaskRelation>(relation, successor);
    CTaskRelation *raw = link.get();
    // The record takes the link only after it is fully initialised, so code run during its
    // creation does not find it in m_Predecessors yet.
    successor->m_Predecessors.push_back(std::move(link));
    return raw;
}

// Unhooks the link from its predecessor or the waiting list and from the relation map, but leaves
// it in the successor's m_Predecessors. The caller frees it from there.
void CPOM::detachRelation(CTaskRelation *link)
{
    if (CTaskTimeInfo *predecessor = link->m_pPredecessor) {
        pomdetail::eraseValue(predecessor->m_Successors, link);
        link->m_pPredecessor = nullptr;
    } else {
        removeObjectCreatingHandler(link->m_PredecessorId, link);
    }
    const auto it = m_Relations.find(link->GetObjectId());
    // Two links can share an id in a damaged document; the entry goes only if it is this link's
    // own.
    if (it != m_Relations.end() && it->second == link)
        m_Relations.erase(it);
    m_bRelationOrderStale = true;
    m_bStructureChanged = true;
}

void CPOM::DeleteRelation(CTaskRelation *link)
{
    if (!link)
        return;
    WillDeleteRelation(link);
    detachRelation(link);
    // Read before the link is freed: eraseHeld destroys it, and the caller's pointer is invalid
    // from then on.
    CTaskTimeInfo *successor = link->m_pSuccessor;
    successor->MarkDirty(DirtySchedule);
    pomdetail::eraseHeld(successor->m_Predecessors, link);
}

void CPOM::forgetTimeInfo(CTaskTimeInfo *record)
{
    if (!record)
        return;
    // The links out of the task keep existing in the model; they wait for a
    // record of the same task to reappear.
    for (CTaskRelation *link : record->m_Successors) {
        // Cleared directly instead of through detachRelation, which would erase from m_Successors
        // while this loop walks it; the list is emptied in one go afterwards.
        link->m_pPredecessor = nullptr;
        if (!link->m_PredecessorId.isEmpty())
            addObjectCreatingHandler(link->m_PredecessorId, link);
    }
    record->m_Successors.clear();
    while (!record->m_Predecessors.empty()) {
        CTaskRelation *link = record->m_Predecessors.back().get();
        // Told before detachRelation, though a link from this same task has already lost its
        // predecessor in the loop above.
        WillDeleteRelation(link);
        detachRelation(link);
        record->m_Predecessors.pop_back();
    }
    m_bStructureChanged = true;
}

CTaskTimeInfo *CPOM::ReplaceTimeInfo(CBaseNode *node)
{
    // The old record leaves the registry before the new one is made, so a
    // notice raised while it goes never finds it half deleted.
    std::unique_ptr<CTaskTimeInfo> old = std::move(node->m_pTimeInfo);
    forgetTimeInfo(old.get());
    old.reset();
    // If the branch still has the same task, the notice sent by createWrapper attaches the waiting
    // outgoing links to the new record. Pointers to the old record are invalid by now.
    node->m_pTimeInfo = makeTimeInfo(node);
    node->m_pTimeInfo->MarkDirty(DirtySchedule);
    return node->m_pTimeInfo.get();
}

// Unhooks every record in the subtree before any of it is freed. A link between two deleted tasks
// is handled whichever goes first: it either starts to wait and is then dropped with its
// successor, or is freed with the successor at once.
void CPOM::forgetSubtree(CBaseNode *node)
{
    for (const auto &sub : node->m_SubNodes)
        forgetSubtree(sub.get());
    forgetTimeInfo(node->m_pTimeInfo.get());
    --m_NodeCount;
}

std::vector<std::unique_ptr<CBaseNode>> &CPOM::siblingsOf(CBaseNode *node)
{
    return node->m_pOwner ? node->m_pOwner->m_SubNodes : m_Roots;
}

void CPOM::DeleteNode(CBaseNode *node)
{
    if (!node)
        return;
    forgetSubtree(node);
    // Links of other tasks that named a deleted task as predecessor wait now;
    // the scheduler drops them when it finds them unresolved.
    CBaseNode *parent = node->m_pOwner;
    if (parent && parent->m_pTimeInfo)
        parent->m_pTimeInfo->MarkDirty(DirtySchedule);
    auto &list = siblingsOf(node);
    const auto it = std::find_if(
        list.begin(), list.end(), [node](const auto &held) { return held.get() == node; });
    ZT_ASSERT_PARAM(it != list.end());
    // Frees the mirror and its whole subtree, so node must not be used below. The parent's summary
    // flag is refreshed only afterwards, since it depends on whether the list is now empty.
    list.erase(it);
    if (parent && parent->m_pTimeInfo)
        parent->m_pTimeInfo->OwnerSubNodesChanged();
    m_bStructureChanged = true;
}

void CPOM::MoveNode(CBaseNode *node, std::size_t index)
{
    auto &list = siblingsOf(node);
    const auto it = std::find_if(
        list.begin(), list.end(), [node](const auto &held) { return held.get() == node; });
    ZT_ASSERT_PARAM(it != list.end());
    std::unique_ptr<CBaseNode> held = std::move(*it);
    list.erase(it);
    // The index counts in the list without the moved mirror. Moving A to 2 in A, B, C, D leaves B,
    // C, D and gives B, C, A, D; an index of 9 is cut to 3 and puts A last.
    list.insert(list.begin() + std::ptrdiff_t(std::min(index, list.size())), std::move(held));
    m_bStructureChanged = true;
}

void CPOM::ForEachNode(const std::function<void(CBaseNode *)> &visit) const
{
    std::vector<CBaseNode *> stack;
    // Pushed in reverse so that the first root is popped first. With roots A (holding B and C) and
    // D, the visits run A, B, C, D.
    for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        CBaseNode *node = stack.back();
        stack.pop_back();
        // The nodes were asked for when pushed; the records of those a few
        // visits ahead are asked for now, so the loads overlap the visits.
        if (stack.size() >= 3)
            __builtin_prefetch(stack[stack.size() - 3]->GetTimeInfo());
        visit(node);
        // Read after the visit, so sub-nodes the callback added are walked as well. The callback
        // must not delete the visited mirror or one still on the stack, as both are used again
        // through plain pointers.
        const auto &subs = node->GetSubNodes();
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
            __builtin_prefetch(it->get());
            stack.push_back(it->get());
        }
    }
}
