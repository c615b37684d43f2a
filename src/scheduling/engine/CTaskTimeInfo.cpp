/*
 * Carries values and change notices between the engine's timing records and links and the task
 * nodes they mirror. A record answers date questions by asking its task, and falls back on the
 * given date, a stored value or 0 when there is no task or no answer. Edits set the record's
 * fields first and the task's after. Marking walks from a record over its links to the records
 * before it, and a flag on each record stops the walk from entering it twice. Deleting a link
 * involves both ends: the predecessor's record drops it, then the engine, then the successor's
 * task.
 */
#include "scheduling/engine/CTaskTimeInfo.h"

#include "scheduling/engine/CKpBaseDocument.h"
#include "scheduling/KPDoubleComparer.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"

#include <algorithm>

namespace taskinfodetail {

double secondsOf(const KPTaskNode::Date &date)
{
    return date ? double(date->baseSeconds()) : 0;
}

double secondsOf(const KPTaskNode::Span &span)
{
    return span ? span->duration() : 0;
}

QNDateTime dateOf(double seconds)
{
    return QNDateTime::dateTimeWithBaseSeconds(qint64(seconds));
}

// The task's other end from date over span; date itself when the task has no answer.
double taskDate(KPTaskNode *task,
    KPTaskNode::Date (KPTaskNode::*ask)(const QNDateTime &, const QNTimeSpanTask &, bool),
    double date, double span, bool elapsed)
{
    // The task is asked in whole seconds: a date of 3600.9 goes in as 3600. Without an answer the
    // caller gets its own 3600.9 back, fraction included.
    const KPTaskNode::Date found = task
        ? (task->*ask)(dateOf(date), QNTimeSpanTask::initWithDuration(span), elapsed)
        : KPTaskNode::Date();
    return found ? secondsOf(found) : date;
}

// The scheduler is told first, so the marking's recalculation sees the need.
void askForUpdate(CPOM *pom)
{
    // The cast gives null for a null pom as well as for one that is no CPmEngine, so callers need
    // no check of their own.
    if (auto *engine = dynamic_cast<CPmEngine *>(pom))
        engine->SetNeedUpdate();
}

} // namespace taskinfodetail

// The record's questions to its task ------------------------------------------------------------

double CTaskTimeInfo::GetTimeSpan() const
{
    KPTaskNode *task = taskNode();
    return task ? task->span() : 0;
}

void CTaskTimeInfo::SetManual(bool manual)
{
    // The record's flag changes even when there is no task to tell.
    m_bManual = manual;
    if (KPTaskNode *task = taskNode())
        task->setManual(manual);
}

void CTaskTimeInfo::UpdateTask(bool useResources)
{
    if (KPTaskNode *task = taskNode())
        task->updateTaskUseResources(useResources);
}

double CTaskTimeInfo::TaskFinishSeconds(double start, double span, bool elapsed) const
{
    return taskinfodetail::taskDate(taskNode(), &KPTaskNode::taskFinishDate, start, span, elapsed);
}

double CTaskTimeInfo::TaskStartSeconds(double finish, double span, bool elapsed) const
{
    return taskinfodetail::taskDate(taskNode(), &KPTaskNode::taskBeginDate, finish, span, elapsed);
}

double CTaskTimeInfo::TaskWorkingSecond(double date, bool later) const
{
    KPTaskNode *task = taskNode();
    const KPTaskNode::Date found
        = task ? task->taskWorkingSecond(taskinfodetail::dateOf(date), later) : KPTaskNode::Date();
    return found ? taskinfodetail::secondsOf(found) : date;
}

CProjectBase *CTaskTimeInfo::GetProject() const
{
    CKpBaseDocument *document = GetKpBaseDocument();
    return document ? document->GetProject() : nullptr;
}

// Manual tasks ----------------------------------------------------------------------------------

bool CTaskTimeInfo::IsStartTextValid() const
{
    // The test is for a null text, not an empty one: a text that is empty but not null still
    // stands in for the date.
    return m_bManual && taskNode() && !taskNode()->startText().isNull();
}

bool CTaskTimeInfo::IsEndTextValid() const
{
    return m_bManual && taskNode() && !taskNode()->endText().isNull();
}

bool CTaskTimeInfo::IsDurationTextValid() const
{
    return m_bManual && taskNode() && !taskNode()->durationText().isNull();
}

bool CTaskTimeInfo::IsStartValid() const
{
    // Valid means only that no text stands in, so a task that is not manual and a record without a
    // task pass too.
    return !IsStartTextValid();
}

bool CTaskTimeInfo::IsEndValid() const
{
    return !IsEndTextValid();
}

bool CTaskTimeInfo::IsDurationValid() const
{
    return !IsDurationTextValid();
}

bool CTaskTimeInfo::IsManualTaskValid(bool any) const
{
    if (!m_bManual)
        return true;
    // With a text for the start alone, end and duration still hold: true with any, false without
    // it. Texts in all three places give false both ways.
    if (any)
        return IsStartValid() || IsEndValid() || IsDurationValid();
    return IsStartValid() && IsEndValid() && IsDurationValid();
}

double CTaskTimeInfo::GetManualStart() const
{
    // The manual start is the record's own field, so it needs no task; the manual end and duration
    // below are read from the task and fall back without one.
    return m_bManual && IsStartValid() ? m_ManualStart : GetStartTime();
}

double CTaskTimeInfo::GetManualEnd() const
{
    KPTaskNode *task = taskNode();
    return task && m_bManual && IsEndValid() ? taskinfodetail::secondsOf(task->manualEnd())
                                             : GetEndTime();
}

CTimeSpanTask CTaskTimeInfo::GetManualDuration() const
{
    KPTaskNode *task = taskNode();
    return CTimeSpanTask(task && m_bManual && IsDurationValid()
            ? taskinfodetail::secondsOf(task->manualDuration())
            : m_Duration);
}

// Duration --------------------------------------------------------------------------------------

void CTaskTimeInfo::UpdateDuration(bool plain)
{
    KPTaskNode *task = taskNode();
    if (!task || !task->documentNode())
        return;
    const KPTaskNode::Date begin = task->beginDate();
    const KPTaskNode::Date end = task->endDate();
    // A task without both dates has no span to derive.
    if (!begin || !end)
        return;
    double span = 0;
    if (task->elapsed()) {
        // Elapsed time is the plain difference: 1000 to 4600 gives 3600. An end before the start
        // gives 0, not a negative span.
        span = std::max(0.0, taskinfodetail::secondsOf(end) - taskinfodetail::secondsOf(begin));
    } else {
        KPProjectNode *project = task->project();
        const auto working = project ? project->timeSpanStartDate(
                                 *begin, *end, KPTaskNode::isElapsedFormat(task->durationFormat()))
                                     : std::nullopt;
        // Without a project, or without an answer from it, the old duration stays in both the
        // record and the task.
        if (!working)
            return;
        span = working->duration();
    }
    if (KPDoubleComparer::doubleValueIsEqualTo(span, taskinfodetail::secondsOf(task->duration())))
        return;
    // The stored copy takes the new span too, so the duration does not count as a value still to
    // be written back to the task.
    m_Duration = m_Stored.duration = span;
    task->setDurationEvaluate(QNTimeSpanTask::initWithDuration(span), plain);
}

void CTaskTimeInfo::SetDurationFormat(int format, bool update)
{
    KPTaskNode *task = taskNode();
    if (!task)
        return;
    const int old = task->durationFormat();
    if (old == format)
        return;
    m_DurationFormat = m_Stored.durationFormat = format;
    task->setDurationFormat(format);
    // Dropping the mark takes 39 to 7: 39 equals 7 + 32, so nothing is re-evaluated. Adding it
    // takes 7 to 39: 7 is not 39 + 32, so the task is updated.
    if (update && old != format + estimatedBit)
        UpdateTask(false);
}

// Dirty marking ---------------------------------------------------------------------------------

void CTaskTimeInfo::SetPmDirty()
{
    taskinfodetail::askForUpdate(GetPOM());
    SetDirty();
}

void CTaskTimeInfo::onTaskBecomeDirty()
{
    climbDirty(DirtyFlags());
}

void CTaskTimeInfo::Update(std::uint32_t type)
{
    // Set before any link is visited: a link leaving this record calls back into its predecessor,
    // which is this record, and would recurse without end. The flag also ends the walk in a ring
    // of links, and is cleared only after the last step.
    m_bRelationUpdating = true;
    for (const auto &link : m_Predecessors)
        link->Update(DirtyLinks);
    // A link's update never changes the lists; a copy still guards the walk.
    const std::vector<CTaskRelation *> successors = m_Successors;
    for (CTaskRelation *link : successors)
        link->Update(DirtyLinks);
    onTaskBecomeDirty();
    CTimeInfo::Update(type);
    m_bRelationUpdating = false;
}

bool CTaskTimeInfo::RemoveListener(CTaskRelation *link)
{
    // The link is compared by address and used only once it is found in the list.
    if (std::find(m_Successors.begin(), m_Successors.end(), link) == m_Successors.end())
        return false;
    KPTaskNode *task = taskNode();
    if (task && link->relationNode())
        task->removeSuccessor(link->relationNode());
    // The task's notice may have changed the list: look again.
    const auto it = std::find(m_Successors.begin(), m_Successors.end(), link);
    if (it != m_Successors.end())
        m_Successors.erase(it);
    SetDirty();
    UpdateTask(false);
    return true;
}

// Links -----------------------------------------------------------------------------------------

void CTaskRelation::SetLinkType(int type)
{
    m_LinkType = type;
    // Last: the notice may replace this link.
    if (KPTaskRelationNode *relation = relationNode())
        relation->setLinkType(type);
}

CTimeTask CTaskRelation::GetValidStartTime(bool usePredecessor) const
{
    // A link without a pom also ends here with 0, a date that CTimeTask::IsValid rejects.
    const auto *engine = dynamic_cast<const CPmEngine *>(GetPOM());
    return CTimeTask(engine ? engine->GetValidStartTime(*this, usePredecessor) : 0);
}

void CTaskRelation::SetPmDirty()
{
    taskinfodetail::askForUpdate(GetPOM());
    SetDirty();
}

bool CTaskRelation::RemoveProvider(CTaskTimeInfo *record)
{
    if (!record || record != m_pPredecessor)
        return false;
    record->SetDirty();
    SetPmDirty();
    // Last, because it frees the link: nothing after it may touch a member.
    Delete();
    return true;
}

void CTaskRelation::Update(std::uint32_t)
{
    // The caller's type is ignored: the link takes DirtyRelation, and its predecessor's record is
    // passed DirtyLinks.
    MakeDirty(DirtyRelation);
    if (m_pPredecessor && !m_pPredecessor->isRelationUpdating())
        m_pPredecessor->Update(DirtyLinks);
}

void CTaskRelation::Delete()
{
    CPOM *pom = GetPOM();
    if (!pom) {
        CPersistentObject::Delete();
        return;
    }
    if (m_pPredecessor) {
        SetDirty();
        taskinfodetail::askForUpdate(pom);
        // Must run before DeleteRelation, since the record still reads this link's node to clear
        // the task's successor reference.
        m_pPredecessor->RemoveListener(this);
    }
    // The model leaves last: the engine document, told of the change, must
    // find no mirror of the link left to delete a second time.
    const std::shared_ptr<KPNode> relation = node() ? node()->weak_from_this().lock() : nullptr;
    // What is needed after DeleteRelation goes into locals now, as this link is gone by then. The
    // shared pointer keeps the node alive meanwhile; lock gives null when no shared pointer owns
    // the node.
    KPTaskNode *successor = m_pSuccessor ? m_pSuccessor->taskNode() : nullptr;
    pom->DeleteRelation(this);
    // A null node makes the cast null, and the lookup by id skips a task that has already lost the
    // relation.
    auto *relationNode = qobject_cast<KPTaskRelationNode *>(relation.get());
    if (successor && relationNode && successor->taskRelationForId(relationNode->uniqueId()))
        successor->removeTaskRelation(relationNode);
}
