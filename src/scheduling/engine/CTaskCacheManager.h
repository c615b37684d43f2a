/*
 * Puts one virtual layer between the scheduler and the records, links and nodes, so a derived
 * class can replace a single accessor without touching the passes that call it. Most methods
 * forward to the object they are given. The rest refuse evaluation, accept a missing record, or
 * work out the estimated flag from the duration format.
 */
#pragma once

#include "platform/Assertion.h"
#include "scheduling/engine/CTaskTimeInfo.h"

// The scheduler's accessors of task, link and branch data. Nothing is kept
// here: every call goes to the record, link or mirror, so a recalculation
// sees its own writes at once. Dates and results written through it reach
// the task at write-back, without evaluation.
class CTaskCacheManager
{
public:
    virtual ~CTaskCacheManager() = default;

    // Empty because this class holds no state to save or clear; a derived class that does can
    // override both.
    virtual void SaveCache() { }
    virtual void ClearTaskCache() { }

    virtual double GetStartTime(CTaskTimeInfo *record, bool) { return record->GetStartTime(); }
    virtual void SetStartTime(CTaskTimeInfo *record, double date, bool evaluate, bool)
    {
        // The record's setter takes no such flag, so a caller asking for evaluation would not get
        // it. The assertion holds callers to false.
        ZT_ASSERT_PARAM(!evaluate);
        record->SetStartTime(date);
    }
    virtual double GetEndTime(CTaskTimeInfo *record, bool) { return record->GetEndTime(); }
    virtual void SetEndTime(CTaskTimeInfo *record, double date, bool evaluate, bool)
    {
        ZT_ASSERT_PARAM(!evaluate);
        record->SetEndTime(date);
    }
    virtual double GetTimeSpan(CTaskTimeInfo *record) { return record->GetTimeSpan(); }
    virtual void UpdateDuration(CTaskTimeInfo *record, bool plain)
    {
        // A null record is accepted here and in GetDuration, SetManual and GetActive; the date,
        // format and slack accessors need a real one.
        if (record)
            record->UpdateDuration(plain);
    }
    virtual CTimeSpanTask GetDuration(CTaskTimeInfo *record)
    {
        return record ? record->GetDuration() : CTimeSpanTask();
    }
    virtual int GetDurationFormat(CTaskTimeInfo *record) { return record->GetDurationFormat(); }
    virtual void SetDurationFormat(CTaskTimeInfo *record, int format, bool evaluate)
    {
        ZT_ASSERT_PARAM(!evaluate);
        record->SetDurationFormat(format);
    }
    virtual void SetTotalSlack(CTaskTimeInfo *record, CTimeSpanTask span)
    {
        record->SetTotalSlack(span.GetSpan());
    }
    virtual CTimeSpanTask GetTotalSlack(CTaskTimeInfo *record)
    {
        return CTimeSpanTask(record->GetTotalSlack());
    }
    virtual CTimeSpanTask GetLagTime(CTaskRelation *link)
    {
        return CTimeSpanTask(link->GetLagTime());
    }
    virtual CTimeTask GetValidStartTime(CTaskRelation *link, bool usePredecessor)
    {
        return link->GetValidStartTime(usePredecessor);
    }
    virtual int GetPercentComplete(CBaseNode *node) { return node->GetPercentComplete(); }
    virtual void SetPercentComplete(CBaseNode *node, int percent)
    {
        node->SetPercentComplete(percent);
    }
    // The scheduler treats no task as manual through this layer.
    virtual bool GetManual(CTaskTimeInfo *) { return false; }
    // The value reaches the record, but GetManual above goes on answering false.
    virtual void SetManual(CTaskTimeInfo *record, bool manual)
    {
        if (record)
            record->SetManual(manual);
    }
    // A missing record counts as active.
    virtual bool GetActive(CTaskTimeInfo *record) { return !record || record->GetActive(); }
    virtual bool IsTaskDirty(CTaskTimeInfo *record) { return record->IsObjectDirty(DirtySchedule); }
    virtual bool IsEstimated(CTaskTimeInfo *record)
    {
        // The flag is one bit of the format, read through the virtual getter so that an override
        // is respected.
        return (GetDurationFormat(record) & CTaskTimeInfo::estimatedBit) != 0;
    }
    virtual void SetEstimated(CTaskTimeInfo *record, bool estimated)
    {
        // The bit is cleared before it is set again, so repeated calls give the same result and
        // the rest of the format survives.
        const int format = GetDurationFormat(record) & ~CTaskTimeInfo::estimatedBit;
        SetDurationFormat(record, format | (estimated ? CTaskTimeInfo::estimatedBit : 0), false);
    }
};
