#pragma once

#include "scheduling/CTaskTimeInfo.h"

#include <functional>

class CProjectBase;

// How a document's new task records start (a record whose task was never
// scheduled). A task-management document (time scale 5) leaves them as they
// are; a project-management document (time scale 6) makes them as late as
// possible when the project is planned from its finish, then lets the task
// initialise its dates:
//
//     CTimeTypeProjectManagement type(project, [](CTaskTimeInfo &r) { ... });
//     type.InitializeTimeInfo(record);
class CTimeType
{
public:
    virtual ~CTimeType() = default;

    virtual void InitializeTimeInfo(CTaskTimeInfo *) { }
};

class CTimeTypeTaskManagement : public CTimeType
{
};

class CTimeTypeProjectManagement : public CTimeTypeTaskManagement
{
public:
    // updateTask asks the record's task to initialise its dates and reads
    // the task's values back into the record.
    CTimeTypeProjectManagement(
        CProjectBase &project, std::function<void(CTaskTimeInfo &)> updateTask)
        : m_Project(project), m_UpdateTask(std::move(updateTask))
    {
    }

    void InitializeTimeInfo(CTaskTimeInfo *record) override;
    CProjectBase *GetProject() const { return &m_Project; }

private:
    CProjectBase &m_Project;
    std::function<void(CTaskTimeInfo &)> m_UpdateTask;
};
