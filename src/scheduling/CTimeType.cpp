#include "scheduling/CTimeType.h"

#include "scheduling/CPmEngine.h"

void CTimeTypeProjectManagement::InitializeTimeInfo(CTaskTimeInfo *record)
{
    if (!record)
        return;
    if (!m_Project.ScheduleFromStart())
        record->SetConstraintType(CTaskTimeInfo::AsLateAsPossible);
    if (m_UpdateTask)
        m_UpdateTask(*record);
}
