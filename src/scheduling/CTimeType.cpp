/*
 * Obtains a new record from the manager and passes it through the virtual initialisation; a null
 * record is returned untouched.
 */
#include "scheduling/CTimeType.h"

#include "platform/Assertion.h"
#include "scheduling/CKpBaseDocument.h"

CTaskTimeInfo *CTimeType::CreateTimeInfo(CBaseNode *node)
{
    ZT_ASSERT_PARAM(node);
    CTaskTimeInfo *record = m_pTypeManager ? m_pTypeManager->createTaskTimeInfo(node) : nullptr;
    if (record)
        InitializeTimeInfo(record);
    return record;
}

void CTimeTypeProjectManagement::InitializeTimeInfo(CTaskTimeInfo *record)
{
    if (!record)
        return;
    // Set before the callback runs, so the callback already sees the changed constraint.
    if (!ScheduleFromStart())
        record->SetConstraintType(CTaskTimeInfo::AsLateAsPossible);
    if (m_UpdateTask)
        m_UpdateTask(*record);
}
