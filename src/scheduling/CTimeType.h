#pragma once

#include "scheduling/CProjectBase.h"

#include <functional>

class CBaseNode;
class CKpBaseDocument;
class CTaskTimeInfo;

// How a document's new task records start. A task-management document (time
// scale 5) leaves them as they are; a project-management document (time
// scale 6) makes them as late as possible when the project is planned from
// its finish, then lets the task initialise its dates:
//
//     CTimeTypeProjectManagement type(project, document, [](CTaskTimeInfo &r) { ... });
//     type.CreateTimeInfo(branchMirror);   // a new task for the branch, initialised
class CTimeType
{
public:
    explicit CTimeType(CKpBaseDocument *manager)
        : m_pTypeManager(manager)
    {
    }
    virtual ~CTimeType() = default;
    CTimeType(const CTimeType &) = delete;
    CTimeType &operator=(const CTimeType &) = delete;

    virtual void InitializeTimeInfo(CTaskTimeInfo *) { }
    // A new record for the branch mirror node, from the manager (which gives
    // the branch a new task), initialised; null when the manager makes none.
    virtual CTaskTimeInfo *CreateTimeInfo(CBaseNode *node);
    // The branch mirror keeps its own record: a time type has none to give.
    virtual CTaskTimeInfo *GetTimeInfo(CBaseNode *) { return nullptr; }

private:
    CKpBaseDocument *m_pTypeManager;
};

class CTimeTypeTaskManagement : public CTimeType
{
public:
    using CTimeType::CTimeType;
};

// A second mirror of the project node, kept by the engine document beside
// the project mirror.
class CTimeTypeProjectManagement : public CProjectBase, public CTimeTypeTaskManagement
{
public:
    // updateTask asks the record's task to initialise its dates and reads
    // the task's values back into the record.
    CTimeTypeProjectManagement(std::shared_ptr<KPProjectNode> project, CKpBaseDocument *manager,
        std::function<void(CTaskTimeInfo &)> updateTask)
        : CProjectBase(std::move(project), manager)
        , CTimeTypeTaskManagement(manager)
        , m_UpdateTask(std::move(updateTask))
    {
    }

    void InitializeTimeInfo(CTaskTimeInfo *record) override;
    CProjectBase *GetProject() { return this; }

private:
    std::function<void(CTaskTimeInfo &)> m_UpdateTask;
};
