/*
 * Turns a branch mirror into an initialised task record. CreateTimeInfo asks the document set as
 * its manager for a record and passes it to a virtual hook, which project management overrides.
 * The manager must therefore be set first, or the result is null.
 */
#include "scheduling/engine/CTimeType.h"

#include "model/KPDocumentNode.h"
#include "platform/Assertion.h"
#include "scheduling/engine/CKpBaseDocument.h"
#include "scheduling/nodes/KPProjectNode.h"

CTaskTimeInfo *CTimeType::CreateTimeInfo(CBaseNode *node)
{
    ZT_ASSERT_PARAM(node);
    auto *document = dynamic_cast<CKpBaseDocument *>(GetPOM());
    CTaskTimeInfo *record = document ? document->giveNewTask(node) : nullptr;
    if (record)
        InitializeTimeInfo(record);
    return record;
}

CTimeTypeTaskManagement::CTimeTypeTaskManagement(KPDocumentNode *document)
    : CPersistentObject(document)
{
}

CTimeTypeProjectManagement::CTimeTypeProjectManagement(
    KPProjectNode *project, std::function<void(CTaskTimeInfo &)> updateTask)
    : CPersistentObject(project)
    , CProjectBase(project, nullptr)
    , CTimeTypeTaskManagement(nullptr)
    , m_UpdateTask(std::move(updateTask))
{
}

void CTimeTypeProjectManagement::InitializeTimeInfo(CTaskTimeInfo *record)
{
    if (!record)
        return;
    // The constraint is set before the callback runs, so the task initialises its dates with it in
    // place.
    if (!ScheduleFromStart())
        record->SetConstraintType(CTaskTimeInfo::AsLateAsPossible);
    if (m_UpdateTask)
        m_UpdateTask(*record);
}
