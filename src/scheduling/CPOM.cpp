/*
 * Keeps the scheduler's mirror of a project: a tree of nodes that own their task records, with
 * links between the records, plus a separate registry of persistent objects and the handlers
 * waiting for them. Ownership runs downward, from roots to sub-nodes to records, and a successor's
 * record owns its incoming links; the id maps and successor lists hold plain pointers. Everything
 * must thus leave the maps before it is freed. A link whose predecessor has no record waits under
 * that task's id and is attached when such a record is made. Edits mark the affected records and
 * their ancestors dirty and flag the structure as changed.
 */
#include "scheduling/CPOM.h"

#include "model/GUIDUtil.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace pomdetail {

bool isElapsedFormat(int format)
{
    // The codes do not form a range, so each is listed: 20 matches, 21 does not.
    static constexpr std::array<int, 12> codes { 4, 6, 8, 10, 12, 20, 36, 38, 40, 42, 44, 52 };
    return std::find(codes.begin(), codes.end(), format) != codes.end();
}

// Removes the first match only; a value that is absent leaves the list as it was.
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

std::vector<FactoryEntry> &factories()
{
    // Built on first use, so a registration made during static initialization finds the table
    // ready.
    static std::vector<FactoryEntry> table;
    return table;
}

} // namespace pomdetail

// Records and links ------------------------------------------------------------------------------

double CTaskRelation::GetLagTime() const
{
    if (!m_bPercentLag)
        return m_Lag;
    // A percentage of the predecessor's duration: a lag of 50 on a duration of 28800 gives 14400.
    // While the link has no predecessor there is nothing to take a share of, hence 0.
    return m_pPredecessor ? m_Lag * m_pPredecessor->m_Duration / 100 : 0;
}

CTaskTimeInfo::~CTaskTimeInfo() = default;

// Compares the current values with those stored by the last ClearWriteMask, so a value that was
// changed and then set back yields no bit.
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
    // The list is positional: its order must match the fields of m_Stored.
    m_Stored = { m_Start, m_End, m_TotalSlack, m_Duration, m_DurationFormat, m_ConstraintType };
}

bool CTaskTimeInfo::IsSummary() const
{
    return m_pOwner && !m_pOwner->GetSubNodes().empty();
}

bool CTaskTimeInfo::IsElapsed() const
{
    return pomdetail::isElapsedFormat(m_DurationFormat);
}

void CTaskTimeInfo::MarkDirty(std::uint32_t type)
{
    MakeDirty(type);
    // The climb begins at the owner's parent, as this record is marked already. A node without a
    // record is passed over, but its ancestors are still reached.
    for (CBaseNode *node = m_pOwner ? m_pOwner->GetOwner() : nullptr; node;
         node = node->GetOwner()) {
        if (CTaskTimeInfo *record = node->GetTimeInfo())
            record->MakeDirty(type);
    }
}

// True when other is an ancestor of this node at any height; a node does not count as its own
// parent.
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
    // emplace leaves an existing entry in place, so with a duplicate id the first object stays
    // registered and the new one keeps its flag.
    if (!m_Objects.emplace(object->m_Id, object).second)
        return false;
    object->m_bRegistered = true;
    return true;
}

bool CPOM::RemoveObject(CPersistentObject *object)
{
    ZT_ASSERT_PARAM(object);
    const auto it = m_Objects.find(object->m_Id);
    // Demands this very object, not merely one with the same id, so a duplicate that AddObject
    // refused cannot remove the registered one.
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
    pomdetail::factories().push_back({ &nodeClass, std::move(factory) });
}

CPersistentObject *CPOM::createWrapper(KPNode *node, COwner *owner)
{
    ZT_ASSERT_PARAM(node);
    std::unique_ptr<CPersistentObject> made;
    // The first entry whose class the node inherits wins. A derived class must therefore be
    // registered ahead of its base, or the base's factory takes its nodes.
    for (const auto &entry : pomdetail::factories()) {
        if (node->metaObject()->inherits(entry.nodeClass)) {
            made = entry.factory(node, owner);
            break;
        }
    }
    // If the id is taken, the new wrapper is freed on return and the registered one stays.
    if (!made || GetObject(made->m_Id))
        return nullptr;
    CPersistentObject *object = made.release();
    object->Initialize(this);
    // Handlers may drop their own entries while they are told.
    const auto found = m_WaitingList.find(node->uniqueId());
    if (found != m_WaitingList.end()) {
        // Copied because a handler that removes itself changes the vector and, if it was the last,
        // erases the whole map entry.
        const std::vector<IWaitingForObjectCreation *> waiting = found->second;
        for (IWaitingForObjectCreation *handler : waiting)
            handler->ObjectCreated(object);
    }
    return object;
}

void CPOM::addObjectCreatingHandler(const QString &id, IWaitingForObjectCreation *handler)
{
    auto &handlers = m_WaitingList[id];
    // A handler counts once per id, which keeps m_WaitingCount equal to the entries that removal
    // can take away.
    if (std::find(handlers.begin(), handlers.end(), handler) != handlers.end())
        return;
    handlers.push_back(handler);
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
    if (handlers.empty())
        m_WaitingList.erase(found);
}

// The mirror tree -----------------------------------------------------------------------------------

CPOM::~CPOM()
{
    // Links reach across the tree: free them before the records they point at.
    while (!m_Relations.empty())
        DeleteRelation(m_Relations.begin()->second);
}

std::unique_ptr<CTaskTimeInfo> CPOM::makeTimeInfo(CBaseNode *node, const std::string &taskId)
{
    auto record = std::make_unique<CTaskTimeInfo>(taskId);
    record->m_pOwner = node;
    // Marks this record alone; callers that need the ancestors marked do so themselves.
    record->MakeDirty(DirtySchedule);
    if (!taskId.empty()) {
        m_Tasks[taskId] = record.get();
        const auto [first, last] = m_Waiting.equal_range(taskId);
        // Links waiting for this id are gathered, taken off the waiting list and then attached. If
        // L1 and L2 wait for task B, making B's record moves both into its successors, so neither
        // is waiting and attached at once.
        std::vector<CTaskRelation *> waiting;
        for (auto it = first; it != last; ++it)
            waiting.push_back(it->second);
        m_Waiting.erase(first, last);
        for (CTaskRelation *link : waiting)
            attachPredecessor(link, record.get());
    }
    return record;
}

CBaseNode *CPOM::AddNode(
    const std::string &id, CBaseNode *parent, const std::string &taskId, std::ptrdiff_t index)
{
    auto node = std::make_unique<CBaseNode>(id, m_NextVertex++);
    CBaseNode *raw = node.get();
    raw->m_pOwner = parent;
    raw->m_pTimeInfo = makeTimeInfo(raw, taskId);
    auto &list = parent ? parent->m_SubNodes : m_Roots;
    // A negative index or one past the last sibling appends: among three siblings, 1 inserts
    // before the second, while -1 and 3 both go to the end.
    const auto at = index >= 0 && std::size_t(index) < list.size()
        ? list.begin() + index
        : list.end();
    list.insert(at, std::move(node));
    m_Nodes[id] = raw;
    // The new record is dirty from its making, so marking starts at the parent and runs up from
    // there.
    if (parent && parent->m_pTimeInfo)
        parent->m_pTimeInfo->MarkDirty(DirtySchedule);
    m_bStructureChanged = true;
    return raw;
}

void CPOM::attachPredecessor(CTaskRelation *link, CTaskTimeInfo *predecessor)
{
    link->m_pPredecessor = predecessor;
    predecessor->m_Successors.push_back(link);
    m_bStructureChanged = true;
}

CTaskRelation *CPOM::AddRelation(
    CTaskTimeInfo *successor, const std::string &id, const std::string &predecessorId)
{
    assert(successor);
    auto link = std::make_unique<CTaskRelation>(id);
    CTaskRelation *raw = link.get();
    raw->m_pSuccessor = successor;
    raw->m_PredecessorId = predecessorId;
    // The successor owns the link; the predecessor's list and the maps only point at it.
    successor->m_Predecessors.push_back(std::move(link));
    m_Relations[id] = raw;
    // A link is either attached to a predecessor or listed in m_Waiting, and detachRelation relies
    // on this to know where to look.
    if (CTaskTimeInfo *predecessor = TaskForId(predecessorId))
        attachPredecessor(raw, predecessor);
    else
        m_Waiting.emplace(predecessorId, raw);
    successor->MarkDirty(DirtySchedule);
    m_bStructureChanged = true;
    return raw;
}

// Takes the link out of the predecessor's list or the waiting list, and out of the id map, but
// does not free it; callers then drop it from the successor, its owner.
void CPOM::detachRelation(CTaskRelation *link)
{
    if (CTaskTimeInfo *predecessor = link->m_pPredecessor) {
        pomdetail::eraseValue(predecessor->m_Successors, link);
        link->m_pPredecessor = nullptr;
    } else {
        const auto [first, last] = m_Waiting.equal_range(link->m_PredecessorId);
        for (auto it = first; it != last; ++it) {
            if (it->second == link) {
                m_Waiting.erase(it);
                break;
            }
        }
    }
    const auto it = m_Relations.find(link->GetObjectId());
    // Another link may have been added under the same id since, and its entry must stay.
    if (it != m_Relations.end() && it->second == link)
        m_Relations.erase(it);
    m_bStructureChanged = true;
}

void CPOM::DeleteRelation(CTaskRelation *link)
{
    if (!link)
        return;
    // Told first, while both ends of the link and its map entries are still in place.
    WillDeleteRelation(link);
    detachRelation(link);
    // Read before the link is erased, since erasing the owning pointer destroys it.
    CTaskTimeInfo *successor = link->m_pSuccessor;
    auto &owned = successor->m_Predecessors;
    const auto it = std::find_if(
        owned.begin(), owned.end(), [link](const auto &held) { return held.get() == link; });
    assert(it != owned.end());
    successor->MarkDirty(DirtySchedule);
    owned.erase(it);
}

// Treats the two directions differently: links to successors belong to other records and go back
// to waiting, while links from predecessors belong to this record and are destroyed with it.
void CPOM::forgetTimeInfo(CTaskTimeInfo *record)
{
    if (!record)
        return;
    // The links out of the task keep existing in the model; they wait for a
    // record of the same task to reappear.
    for (CTaskRelation *link : record->m_Successors) {
        link->m_pPredecessor = nullptr;
        m_Waiting.emplace(link->m_PredecessorId, link);
    }
    record->m_Successors.clear();
    while (!record->m_Predecessors.empty()) {
        CTaskRelation *link = record->m_Predecessors.back().get();
        WillDeleteRelation(link);
        // Must precede the pop, which frees the link that the maps and the predecessor's list
        // still point at.
        detachRelation(link);
        record->m_Predecessors.pop_back();
    }
    const auto it = m_Tasks.find(record->GetObjectId());
    if (it != m_Tasks.end() && it->second == record)
        m_Tasks.erase(it);
    m_bStructureChanged = true;
}

CTaskTimeInfo *CPOM::ReplaceTimeInfo(CBaseNode *node, const std::string &taskId)
{
    // The old record leaves the registry before the new one is made, so a
    // notice raised while it goes never finds it half deleted.
    std::unique_ptr<CTaskTimeInfo> old = std::move(node->m_pTimeInfo);
    forgetTimeInfo(old.get());
    old.reset();
    // With an unchanged task id, the links that forgetTimeInfo left waiting attach to the new
    // record at once. Links into the task were destroyed with the old record and have to be added
    // again.
    node->m_pTimeInfo = makeTimeInfo(node, taskId);
    node->m_pTimeInfo->MarkDirty(DirtySchedule);
    return node->m_pTimeInfo.get();
}

void CPOM::forgetSubtree(CBaseNode *node)
{
    // Clears the registries for the whole subtree, deepest nodes first, but frees no node and
    // leaves the tree itself intact.
    for (const auto &sub : node->m_SubNodes)
        forgetSubtree(sub.get());
    forgetTimeInfo(node->m_pTimeInfo.get());
    const auto it = m_Nodes.find(node->GetObjectId());
    if (it != m_Nodes.end() && it->second == node)
        m_Nodes.erase(it);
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
    if (CBaseNode *parent = node->m_pOwner; parent && parent->m_pTimeInfo)
        parent->m_pTimeInfo->MarkDirty(DirtySchedule);
    auto &list = siblingsOf(node);
    const auto it = std::find_if(
        list.begin(), list.end(), [node](const auto &held) { return held.get() == node; });
    assert(it != list.end());
    // Frees the node with its record and all its sub-nodes, which is why forgetSubtree has to run
    // before it.
    list.erase(it);
    m_bStructureChanged = true;
}

void CPOM::MoveNode(CBaseNode *node, std::size_t index)
{
    auto &list = siblingsOf(node);
    const auto it = std::find_if(
        list.begin(), list.end(), [node](const auto &held) { return held.get() == node; });
    assert(it != list.end());
    std::unique_ptr<CBaseNode> held = std::move(*it);
    list.erase(it);
    // The index counts positions after the node was taken out: moving A to 1 in A, B, C gives B,
    // A, C. An index that is too large appends.
    list.insert(list.begin() + std::ptrdiff_t(std::min(index, list.size())), std::move(held));
    m_bStructureChanged = true;
}

CBaseNode *CPOM::NodeForId(const std::string &id) const
{
    const auto it = m_Nodes.find(id);
    return it == m_Nodes.end() ? nullptr : it->second;
}

CTaskTimeInfo *CPOM::TaskForId(const std::string &id) const
{
    const auto it = m_Tasks.find(id);
    return it == m_Tasks.end() ? nullptr : it->second;
}

CTaskRelation *CPOM::RelationForId(const std::string &id) const
{
    const auto it = m_Relations.find(id);
    return it == m_Relations.end() ? nullptr : it->second;
}

// Visits parents before their sub-nodes and siblings in order, using a stack instead of recursion.
// Pushing in reverse makes the first sibling come off first: roots A (with A1, A2) and B are
// visited as A, A1, A2, B.
void CPOM::ForEachNode(const std::function<void(CBaseNode *)> &visit) const
{
    std::vector<CBaseNode *> stack;
    for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        CBaseNode *node = stack.back();
        stack.pop_back();
        visit(node);
        // Read after the visit, so sub-nodes the visitor adds here are visited too. The visitor
        // must delete neither the node it is given nor one still waiting on the stack.
        const auto &subs = node->GetSubNodes();
        for (auto it = subs.rbegin(); it != subs.rend(); ++it)
            stack.push_back(it->get());
    }
}
