#pragma once

#include "scheduling/engine/CPersistentObject.h"
#include "scheduling/engine/CTaskTimeInfo.h"

#include <QString>
#include <QtEndian>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The engine's object manager: the registry of engine objects by the ids of
// their nodes, and the tree of branch mirrors with their task records and
// links, which it builds from the model. Branches are also numbered as
// vertices of the dependency graph (numbers are never reused, 0 is the parent
// of the roots). A link may name a predecessor that is not mirrored yet; it
// waits for that task's record, so building a document costs time linear in
// branches plus links:
//
//     CPOM pom(document);
//     for (const auto &branch : document->rootBranches())
//         pom.AddNode(branch.get(), nullptr);   // the whole subtree
//     CTaskTimeInfo *record = pom.taskForId(task->uniqueId());
class CPOM
{
public:
    // Ids in the registry's order: byte-wise over the whole record, compared
    // as two big-endian words (the order of memcmp, without the call).
    struct IdLess
    {
        bool operator()(const _GUID &a, const _GUID &b) const
        {
            const auto *x = reinterpret_cast<const uchar *>(&a);
            const auto *y = reinterpret_cast<const uchar *>(&b);
            const quint64 highX = qFromBigEndian<quint64>(x);
            const quint64 highY = qFromBigEndian<quint64>(y);
            if (highX != highY)
                return highX < highY;
            return qFromBigEndian<quint64>(x + 8) < qFromBigEndian<quint64>(y + 8);
        }
    };
    // Makes the engine object of a node of one class, not yet initialised.
    using WrapperFactory = std::function<std::unique_ptr<CPersistentObject>(KPNode *, COwner *)>;

    explicit CPOM(KPNode *documentNode = nullptr);
    virtual ~CPOM();
    // The manager as engine document; null for any other manager.
    virtual CKpBaseDocument *GetKpBaseDocument() const { return nullptr; }
    CPOM(const CPOM &) = delete;
    CPOM &operator=(const CPOM &) = delete;

    // The registry: one object per id. A second object under a registered id
    // (only a damaged document has two nodes with one id) is refused.
    virtual bool AddObject(CPersistentObject *object);
    virtual bool RemoveObject(CPersistentObject *object);
    virtual bool DirtyObject(CPersistentObject *object);
    bool DeleteObject(CPersistentObject *object);
    CPersistentObject *GetObject(const _GUID &id) const;
    CPersistentObject *GetObject(const QString &id) const;
    std::size_t ObjectCount() const { return m_Objects.size(); }
    // Appends every registered object that is a T, in id order; the list's new length.
    template <class T> int GetObjectsByClassTypeT(std::list<CPersistentObject *> &out) const
    {
        for (const auto &[id, object] : m_Objects) {
            if (dynamic_cast<T *>(object))
                out.push_back(object);
        }
        return int(out.size());
    }

    // The engine object of node, owned by owner: made by the factory of the
    // node's class, initialised (which registers it and mirrors its subtree),
    // then handed to whatever waits for its id. Null for a node of a class
    // without factory, or whose id is already registered.
    CPersistentObject *createWrapper(KPNode *node, COwner *owner);
    // Where createWrapper finds the engine class of a node class: the first
    // registered class the node is (or derives from) wins.
    static void registerWrapperFactory(const QMetaObject &nodeClass, WrapperFactory factory);

    // Objects that wait for the creation of the object of an id; each
    // (id, handler) pair is kept once. Handlers remove their own entries.
    void addObjectCreatingHandler(const QString &id, IWaitingForObjectCreation *handler);
    void removeObjectCreatingHandler(const QString &id, IWaitingForObjectCreation *handler);
    std::size_t WaitingCount() const { return m_WaitingCount; }

    // The mirror of branch, with its task's record, the links into the task
    // and the mirrors of its sub-branches, appended to parent's sub-nodes, or
    // to the roots without a parent; at index when that is inside the list.
    CBaseNode *AddNode(KPBranchNode *branch, CBaseNode *parent, std::ptrdiff_t index = -1);
    // Deletes the mirror with its subtree, their records and every link into
    // their tasks; links out of them wait for their predecessor again.
    void DeleteNode(CBaseNode *node);
    // Moves a mirror to index among its siblings.
    void MoveNode(CBaseNode *node, std::size_t index);
    // Gives the mirror a record for its branch's current task.
    CTaskTimeInfo *ReplaceTimeInfo(CBaseNode *node);

    // The link of relation into successor; its predecessor is attached now
    // or when mirrored.
    CTaskRelation *AddRelation(CTaskTimeInfo *successor, KPTaskRelationNode *relation);
    // Takes the link out of both tasks and frees it.
    void DeleteRelation(CTaskRelation *link);

    // The record of the task with that id, found in the registry.
    CTaskTimeInfo *taskForId(const QString &id) const;
    // A registered record of a new task that belongs to no branch yet.
    std::unique_ptr<CTaskTimeInfo> createTaskTimeInfo();
    // The manager's only kind of object made by type: a new task's record.
    template <class T> std::unique_ptr<T> CreateObjectT(const char *type, const _GUID &id)
    {
        static_assert(std::is_same_v<T, CTaskTimeInfo>);
        ZT_ASSERT_PARAM(!type && id == _GUID());
        return createTaskTimeInfo();
    }
    const std::vector<std::unique_ptr<CBaseNode>> &GetRootNodes() const { return m_Roots; }
    // Links in id order, kept apart from the registry for the passes.
    const std::map<_GUID, CTaskRelation *, IdLess> &GetRelations() const { return m_Relations; }
    // The same links as a list, kept until the set of links changes: walking
    // the map on every recalculation costs a cache miss per link.
    const std::vector<CTaskRelation *> &RelationsInIdOrder() const;
    // Every mirror, parents before children.
    void ForEachNode(const std::function<void(CBaseNode *)> &visit) const;
    std::size_t NodeCount() const { return m_NodeCount; }
    unsigned VertexCount() const { return m_NextVertex; }

    // The tree or the links changed since the last call.
    bool TakeStructureChanged()
    {
        const bool changed = m_bStructureChanged;
        m_bStructureChanged = false;
        return changed;
    }
    void SetStructureChanged() { m_bStructureChanged = true; }
    bool StructureChanged() const { return m_bStructureChanged; }

protected:
    // Deletes every link and mirror.
    void ClearTree();
    // The owner of the root mirrors.
    virtual COwner *RootOwner() { return nullptr; }
    // A mirror, record or link was made and registered: the host reads the
    // model's values into it. A mirror is told before its sub-branches are
    // mirrored, a record before the links into its task.
    // The task of a branch that has none yet, made where the document says
    // every branch is a task; none elsewhere.
    virtual KPTaskNode *EnsureTaskOf(KPBranchNode *) { return nullptr; }
    virtual void MirrorCreated(CBaseNode *) { }
    virtual void RecordCreated(CTaskTimeInfo *) { }
    virtual void RelationCreated(CTaskRelation *) { }
    // Told before a link goes, while both ends still know it.
    virtual void WillDeleteRelation(CTaskRelation *) { }

private:
    friend class CBaseNode;
    friend class CTaskTimeInfo;
    friend class CTaskRelation;
    template <class T> std::unique_ptr<T> adopt(KPNode *node, COwner *owner);
    void notifyCreated(CPersistentObject *object);
    void initializeNode(CBaseNode *node);
    void initializeRecord(CTaskTimeInfo *record);
    void initializeRelation(CTaskRelation *link);
    void forgetTimeInfo(CTaskTimeInfo *record);
    void detachRelation(CTaskRelation *link);
    std::unique_ptr<CTaskTimeInfo> makeTimeInfo(CBaseNode *node);
    void forgetSubtree(CBaseNode *node);
    std::vector<std::unique_ptr<CBaseNode>> &siblingsOf(CBaseNode *node);

    std::map<_GUID, CPersistentObject *, IdLess> m_Objects;
    std::shared_ptr<KPNode> m_DocumentNode;
    // Waiting entries by id, each id's handlers in the order they came: the
    // creation of an object finds its waiters without a walk of every entry.
    std::unordered_map<QString, std::vector<IWaitingForObjectCreation *>> m_WaitingList;
    std::size_t m_WaitingCount = 0;

    std::vector<std::unique_ptr<CBaseNode>> m_Roots;
    std::map<_GUID, CTaskRelation *, IdLess> m_Relations;
    mutable std::vector<CTaskRelation *> m_RelationOrder;
    mutable bool m_bRelationOrderStale = true;
    std::size_t m_NodeCount = 0;
    unsigned m_NextVertex = 1;
    bool m_bStructureChanged = true;
};
