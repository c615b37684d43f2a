#pragma once

#include "scheduling/CTaskTimeInfo.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The engine's object manager: owns the tree of branch mirrors with their
// task records and links, finds each by id, and numbers the branches as
// vertices of the dependency graph (numbers are never reused, 0 is the parent
// of the roots). A link may name a predecessor that is not mirrored yet; it is
// attached when that task's record appears, so building a document costs time
// linear in branches plus links:
//
//     CPOM pom;
//     CBaseNode *a = pom.AddNode("A", nullptr, "taskA");
//     CBaseNode *b = pom.AddNode("B", nullptr, "taskB");
//     pom.AddRelation(b->GetTimeInfo(), "link", "taskA");
class CPOM
{
public:
    CPOM() = default;
    virtual ~CPOM();
    CPOM(const CPOM &) = delete;
    CPOM &operator=(const CPOM &) = delete;

    // A new mirror (with a record for taskId) appended to parent's sub-nodes,
    // or to the roots without a parent; at index when that is inside the list.
    CBaseNode *AddNode(const std::string &id, CBaseNode *parent, const std::string &taskId,
        std::ptrdiff_t index = -1);
    // Deletes the mirror with its subtree, their records and every link into
    // or out of their tasks.
    void DeleteNode(CBaseNode *node);
    // Moves a mirror to index among its siblings.
    void MoveNode(CBaseNode *node, std::size_t index);
    // Gives the mirror a new record (its branch got a new task).
    CTaskTimeInfo *ReplaceTimeInfo(CBaseNode *node, const std::string &taskId);

    // A link into successor; its predecessor is attached now or when mirrored.
    CTaskRelation *AddRelation(
        CTaskTimeInfo *successor, const std::string &id, const std::string &predecessorId);
    // Takes the link out of both tasks and frees it.
    void DeleteRelation(CTaskRelation *link);

    CBaseNode *NodeForId(const std::string &id) const;
    CTaskTimeInfo *TaskForId(const std::string &id) const;
    CTaskRelation *RelationForId(const std::string &id) const;

    const std::vector<std::unique_ptr<CBaseNode>> &GetRootNodes() const { return m_Roots; }
    // Links in id order.
    const std::map<std::string, CTaskRelation *> &GetRelations() const { return m_Relations; }
    // Every mirror, parents before children.
    void ForEachNode(const std::function<void(CBaseNode *)> &visit) const;
    std::size_t NodeCount() const { return m_Nodes.size(); }
    unsigned VertexCount() const { return m_NextVertex; }

    // The tree or the links changed since the last call.
    bool TakeStructureChanged()
    {
        const bool changed = m_bStructureChanged;
        m_bStructureChanged = false;
        return changed;
    }
    void SetStructureChanged() { m_bStructureChanged = true; }

protected:
    // Told before a link goes, while both ends still know it.
    virtual void WillDeleteRelation(CTaskRelation *) { }

private:
    std::unique_ptr<CTaskTimeInfo> makeTimeInfo(CBaseNode *node, const std::string &taskId);
    void forgetTimeInfo(CTaskTimeInfo *record);
    void forgetSubtree(CBaseNode *node);
    void attachPredecessor(CTaskRelation *link, CTaskTimeInfo *predecessor);
    void detachRelation(CTaskRelation *link);
    std::vector<std::unique_ptr<CBaseNode>> &siblingsOf(CBaseNode *node);

    std::vector<std::unique_ptr<CBaseNode>> m_Roots;
    std::unordered_map<std::string, CBaseNode *> m_Nodes;
    std::unordered_map<std::string, CTaskTimeInfo *> m_Tasks;
    std::map<std::string, CTaskRelation *> m_Relations;
    // Links waiting for their predecessor's record, by the predecessor's id.
    std::unordered_multimap<std::string, CTaskRelation *> m_Waiting;
    unsigned m_NextVertex = 1;
    bool m_bStructureChanged = true;
};
