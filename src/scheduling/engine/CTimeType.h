#pragma once

#include "scheduling/engine/CProjectBase.h"

#include <functional>

class CBaseNode;
class CTaskTimeInfo;
class KPDocumentNode;

// How a document's new task records start. A task-management document (time
// scale 5) leaves them as they are; a project-management document (time
// scale 6) makes them as late as possible when the project is planned from
// its finish, then lets the task initialise its dates:
//
//     CTimeTypeProjectManagement type(project, [](CTaskTimeInfo &r) { ... });
//     type.SetPOM(engineDocument);
//     type.CreateTimeInfo(branchMirror);   // a new task for the branch, initialised
//
// A time type is an engine object given its manager (SetPOM) without being
// registered; it has no owner.
class CTimeType : public virtual CPersistentObject
{
public:
    CTimeType()
        : CPersistentObject(nullptr)
    {
    }

    virtual void InitializeTimeInfo(CTaskTimeInfo *) { }
    // A new record for the branch mirror node, from the manager (which gives
    // the branch a new task), initialised; null when the manager makes none.
    virtual CTaskTimeInfo *CreateTimeInfo(CBaseNode *node);
    // The branch mirror keeps its own record: a time type has none to give.
    virtual CTaskTimeInfo *GetTimeInfo(CBaseNode *) { return nullptr; }
};

class CTimeTypeTaskManagement : public CTimeType
{
public:
    explicit CTimeTypeTaskManagement(KPDocumentNode *document);
};

// A second mirror of the project node, kept by the engine document beside
// the project mirror; it observes nothing.
class CTimeTypeProjectManagement : public CProjectBase, public CTimeTypeTaskManagement
{
public:
    // updateTask asks the record's task to initialise its dates and reads
    // the task's values back into the record.
    CTimeTypeProjectManagement(
        KPProjectNode *project, std::function<void(CTaskTimeInfo &)> updateTask);

    void InitializeTimeInfo(CTaskTimeInfo *record) override;
    CProjectBase *GetProject() { return this; }

private:
    std::function<void(CTaskTimeInfo &)> m_UpdateTask;
};
