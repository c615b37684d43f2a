/*
 * Exercises the engine records that mirror the document's tasks and links, along with the dirty
 * flags and the tolerant comparison of doubles. The fixture cases follow one path: addTask and
 * link change the document, schedule() brings the engine up to date, and record(task) then fetches
 * the engine's record for comparison with the node. Changes are followed both ways, from node
 * setters into records and from record setters back into nodes. Where leftovers could satisfy a
 * check, the dirty flags are cleared or a deliberately wrong value is planted first.
 */
#include "EngineTestSupport.h"

#include "scheduling/KPDoubleComparer.h"

using namespace schedulingtest;

namespace {

class TaskRecordTest : public EngineDocumentTest
{
protected:
    // The link mirroring the first relation of task.
    CTaskRelation *linkInto(KPTaskNode *task)
    {
        // The task must have at least one predecessor link, because front() on an empty list is
        // undefined. With several links only the first comes back. The pointer is borrowed from
        // the list, so drop it once the link is removed.
        return record(task)->GetPredecessors().front().get();
    }
    std::size_t successorReferences(KPTaskNode *task)
    {
        // The node may have no successor list at all; that counts as zero, the same as an empty
        // list.
        const auto &successors = task->successors();
        return successors ? std::size_t(successors->size()) : 0;
    }
};

// Adds nothing to IMvBase, so the flag logic is tested without a document or a schedule.
struct Flags : IMvBase
{
};

} // namespace

TEST(DirtyFlagsTest, MakeDirtyAnswersWhetherABitWasAddedAndHandsOverToAnother)
{
    Flags a;
    Flags b;
    // A mask of 0 asks whether any flag is set, so it answers false here and true once DirtyLinks
    // is in.
    EXPECT_FALSE(a.IsObjectDirty(0));
    EXPECT_TRUE(a.MakeDirty(DirtyLinks));
    EXPECT_FALSE(a.MakeDirty(DirtyLinks));
    // DirtyLinks is already set, but one new bit in the mask is enough for true.
    EXPECT_TRUE(a.MakeDirty(DirtyLinks | DirtySchedule));
    EXPECT_TRUE(a.IsObjectDirty(0));
    // One matching bit suffices: DirtySchedule is set and DirtyWork is not.
    EXPECT_TRUE(a.IsObjectDirty(DirtySchedule | DirtyWork));
    EXPECT_FALSE(a.IsObjectDirty(DirtyWork));
    // Another object is marked in the caller's place, and answers.
    EXPECT_TRUE(a.MakeDirty(DirtyWork, &b));
    EXPECT_FALSE(a.IsObjectDirty(DirtyWork));
    EXPECT_EQ(b.DirtyFlags(), std::uint32_t(DirtyWork));
    // Naming the object itself is an ordinary marking, and DirtyLinks is already set, so nothing
    // is added.
    EXPECT_FALSE(a.MakeDirty(DirtyLinks, &a));
    a.ClearDirtyFlag(DirtyAll);
    EXPECT_FALSE(a.IsObjectDirty(0));
}

TEST(DoubleComparerTest, ValuesWithinAMicrosecondAreEqual)
{
    EXPECT_TRUE(KPDoubleComparer::doubleValueIsEqualTo(28800, 28800 + 9e-7));
    EXPECT_TRUE(KPDoubleComparer::doubleValueIsEqualTo(-5e-7, 0));
    // Doubles near 28800 lie about 3.6e-12 apart, and this sum rounds to slightly more than a
    // microsecond away. The case therefore does not settle what a difference of exactly 1e-6
    // gives.
    EXPECT_FALSE(KPDoubleComparer::doubleValueIsEqualTo(28800, 28800 + 1e-6));
    EXPECT_FALSE(KPDoubleComparer::doubleValueIsEqualTo(0, 1));
}

TEST_F(TaskRecordTest, UpdateSpreadsBackThroughPredecessorsAndStops)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1);
    KPTaskNode *c = addTask(QStringLiteral("C"), 1);
    link(a, b);
    link(b, c);
    schedule();

    // The given flag stays with C. The records before it get DirtyLinks and the links between them
    // DirtyRelation, through B as far as A.
    record(c)->Update(DirtyWork);
    EXPECT_TRUE(record(c)->IsObjectDirty(DirtyWork));
    EXPECT_TRUE(record(b)->IsObjectDirty(DirtyLinks));
    EXPECT_TRUE(record(a)->IsObjectDirty(DirtyLinks));
    EXPECT_TRUE(linkInto(b)->IsObjectDirty(DirtyRelation));
    EXPECT_TRUE(linkInto(c)->IsObjectDirty(DirtyRelation));
    for (KPTaskNode *task : { a, b, c })
        EXPECT_FALSE(record(task)->isRelationUpdating());

    // A new constraint type of B updates the links next to it.
    engine->baseDocument()->ClearDirtyFlag();
    // Update has already set the flags checked below, so they are cleared before this change;
    // otherwise the checks could pass on leftovers.
    b->setConstraintType(CTaskTimeInfo::StartNoEarlierThan);
    EXPECT_TRUE(linkInto(b)->IsObjectDirty(DirtyRelation));
    EXPECT_TRUE(linkInto(c)->IsObjectDirty(DirtyRelation));
    EXPECT_TRUE(record(a)->IsObjectDirty(DirtyLinks));
}

TEST_F(TaskRecordTest, DeletedLinkLeavesBothTasksAndEveryList)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1);
    KPTaskNode *c = addTask(QStringLiteral("C"), 1);
    link(a, b);
    link(c, b);
    schedule();
    CTaskRelation *fromA = nullptr;
    // B has two links, so the one from A is found by its predecessor record instead of by its
    // place in the list.
    for (const auto &held : record(b)->GetPredecessors()) {
        if (held->GetPredecessorTask() == record(a))
            fromA = held.get();
    }
    ASSERT_TRUE(fromA);
    // The id is copied now because fromA must not be used after the link is removed, while the
    // lookup by id comes later.
    const QString id = fromA->relationNode()->uniqueId();

    // Only the predecessor's record provides the link.
    EXPECT_FALSE(fromA->RemoveProvider(record(c)));
    EXPECT_TRUE(fromA->RemoveProvider(record(a)));

    EXPECT_TRUE(record(a)->GetSuccessors().empty());
    EXPECT_EQ(successorReferences(a), 0u);
    // The remaining link is C's, which makes it the one linkInto(b) answers further down.
    EXPECT_EQ(record(b)->GetPredecessors().size(), 1u);
    EXPECT_EQ(b->relations().size(), 1);
    EXPECT_FALSE(engine->baseDocument()->GetObject(id));
    EXPECT_EQ(record(c)->GetSuccessors().size(), 1u);
    // Removing a link does not reschedule by itself; the document only reports that an update is
    // due.
    EXPECT_TRUE(engine->baseDocument()->NeedUpdate());

    // The other link goes the same way by its own Delete.
    linkInto(b)->Delete();
    EXPECT_TRUE(record(c)->GetSuccessors().empty());
    EXPECT_TRUE(record(b)->GetPredecessors().empty());
    EXPECT_TRUE(b->relations().isEmpty());
    schedule();
    // With no predecessor left, B returns to Monday 08:00.
    EXPECT_EQ(b->beginDate(), at(2024, 3, 4, 8));
}

TEST_F(TaskRecordTest, LinkMadeAfterItsPredecessorsRecordIsListedOnce)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 2);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1);
    // This gives A its record before the link exists, so the link has to be entered in a record
    // that is already there.
    schedule();
    link(a, b);
    EXPECT_EQ(record(a)->GetSuccessors().size(), 1u);
    EXPECT_EQ(linkInto(b)->GetPredecessorTask(), record(a));

    // A new record of A finds the link waiting for it.
    CBaseNode *mirror = record(a)->GetOwner();
    CTaskTimeInfo *fresh = engine->baseDocument()->ReplaceTimeInfo(mirror);
    EXPECT_EQ(fresh->GetSuccessors().size(), 1u);
    // The link must point at the new record; had it kept the replaced one, the two sides would
    // disagree.
    EXPECT_EQ(linkInto(b)->GetPredecessorTask(), fresh);
    schedule();
    EXPECT_EQ(record(a)->GetSuccessors().size(), 1u);
    // A takes Monday and Tuesday, so B begins on Wednesday.
    EXPECT_EQ(b->beginDate(), at(2024, 3, 6, 8));
}

TEST_F(TaskRecordTest, UpdateDurationRewritesOnlyRealChanges)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 2);
    schedule();
    CTaskTimeInfo *info = record(a);
    const double span = 2 * workingDay;

    // The dates give the duration the task holds: no change is announced.
    info->UpdateDuration(false);
    EXPECT_FALSE(info->IsObjectDirty(DirtyWork));

    // The duration is now a minute longer than the dates allow. It is set without evaluation, so
    // the end does not move to match.
    a->setDurationWithoutEvaluation(QNTimeSpanTask::initWithDuration(span + 60));
    info->ClearDirtyFlag(DirtyAll);
    info->UpdateDuration(false);
    EXPECT_EQ(a->duration()->duration(), span);
    EXPECT_EQ(info->GetDuration().GetSpan(), span);
    EXPECT_TRUE(info->IsObjectDirty(DirtyWork));
    // The dates win: the duration is corrected to fit them, and the end stays on Tuesday 17:00.
    EXPECT_EQ(a->endDate(), at(2024, 3, 5, 17));
}

TEST_F(TaskRecordTest, ElapsedDurationIsTheTimeBetweenTheDatesAndNeverNegative)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    schedule();
    // In this format the nights count too: 36 hours between the dates give 36 * 3600 = 129600
    // seconds. An end five hours before the begin gives 0, not -18000.
    a->setDurationFormat(8);
    struct Case
    {
        double hours;
        double expected;
    } cases[] = { { 0, 0 }, { 36, 129600 }, { -5, 0 } };
    for (const Case &c : cases) {
        a->setBeginDateWithoutEvaluate(at(2024, 3, 4, 8));
        a->setEndDateWithoutEvaluate(QNDateTime::dateTimeWithBaseSeconds(
            qint64(seconds(at(2024, 3, 4, 8)) + c.hours * 3600)));
        // A starting value of one second differs from each expected result, so the zeros must
        // really have been written by UpdateDuration.
        a->setDurationWithoutEvaluation(QNTimeSpanTask::initWithDuration(1));
        record(a)->UpdateDuration(true);
        EXPECT_EQ(a->duration()->duration(), c.expected) << c.hours;
    }
}

TEST_F(TaskRecordTest, DroppingTheEstimatedMarkDoesNotReevaluateTheTask)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 2);
    schedule();
    CTaskTimeInfo *info = record(a);
    a->setDurationFormat(7 + CTaskTimeInfo::estimatedBit);
    // An end out of step with the duration shows whether the task was evaluated.
    a->setEndDateWithoutEvaluate(at(2024, 3, 8, 17));

    // Only the estimated bit differs between the old and new format, so even with true the end
    // stays on Friday.
    info->SetDurationFormat(7, true);
    EXPECT_EQ(a->durationFormat(), 7);
    EXPECT_EQ(info->GetDurationFormat(), 7);
    EXPECT_EQ(a->endDate(), at(2024, 3, 8, 17));

    info->SetDurationFormat(5, false);
    EXPECT_EQ(a->endDate(), at(2024, 3, 8, 17));
    // Going from 5 to 7 is a real change of format, and with true it evaluates the task: two days
    // from Monday end on Tuesday 17:00. The same kind of change with false, just above, left the
    // end alone.
    info->SetDurationFormat(7, true);
    EXPECT_EQ(a->endDate(), at(2024, 3, 5, 17));
}

TEST_F(TaskRecordTest, ManualTaskValuesCountWhereNoTextStandsForThem)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 2);
    schedule();
    CTaskTimeInfo *info = record(a);
    // An automatic task counts as valid, and its manual start is simply its own begin.
    EXPECT_TRUE(info->IsManualTaskValid(false));
    EXPECT_EQ(info->GetManualStart(), seconds(at(2024, 3, 4, 8)));

    a->setManualStart(at(2024, 3, 6, 8));
    a->setManual(true);
    ASSERT_TRUE(info->GetManual());
    EXPECT_EQ(info->GetManualStart(), seconds(at(2024, 3, 6, 8)));
    EXPECT_TRUE(info->IsManualTaskValid(false));

    // A text in place of the start: the task's own begin counts.
    a->setStartText(QStringLiteral("next: spring"));
    EXPECT_TRUE(info->IsStartTextValid());
    EXPECT_FALSE(info->IsStartValid());
    EXPECT_EQ(info->GetManualStart(), seconds(at(2024, 3, 4, 8)));
    EXPECT_FALSE(info->IsManualTaskValid(false));
    // Passing true accepts a task with a text in place of its start, which false rejects. Once
    // start, end and duration are all texts, true rejects it as well.
    EXPECT_TRUE(info->IsManualTaskValid(true));

    a->setEndText(QStringLiteral("after: spring"));
    a->setDurationText(QStringLiteral("some: weeks"));
    EXPECT_FALSE(info->IsManualTaskValid(true));
    EXPECT_EQ(info->GetManualEnd(), info->GetEndTime());
    EXPECT_TRUE(info->GetStartText().isEmpty());
}

TEST_F(TaskRecordTest, AccessorLayerForwardsAndAnswersForMissingRecords)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 2);
    schedule();
    CTaskCacheManager &layer = *engine->baseDocument();
    CTaskTimeInfo *info = record(a);
    // Without a record the layer answers defaults: active, and a duration of zero.
    EXPECT_TRUE(layer.GetActive(nullptr));
    EXPECT_EQ(layer.GetDuration(nullptr).GetSpan(), 0);
    EXPECT_EQ(layer.GetDuration(info).GetSpan(), 2 * workingDay);
    EXPECT_FALSE(layer.GetManual(info));

    // The mark is kept as a bit on top of the duration format, so 7 becomes 7 + estimatedBit, and
    // clearing it restores plain 7.
    layer.SetEstimated(info, true);
    EXPECT_TRUE(layer.IsEstimated(info));
    EXPECT_EQ(layer.GetDurationFormat(info), 7 + CTaskTimeInfo::estimatedBit);
    layer.SetEstimated(info, false);
    EXPECT_EQ(layer.GetDurationFormat(info), 7);

    layer.SetEndTime(info, seconds(at(2024, 3, 6, 17)), false, true);
    EXPECT_EQ(layer.GetEndTime(info, true), seconds(at(2024, 3, 6, 17)));
}

TEST_F(TaskRecordTest, LinkAnswersItsTypeLagAndValidStart)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 2);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1);
    link(a, b, KPTaskRelationNode::FinishToStart, 2 * 3600, 6);
    schedule();
    CTaskRelation *fromA = linkInto(b);
    EXPECT_EQ(fromA->GetLinkType(), int(CTaskRelation::FinishToStart));
    EXPECT_TRUE(fromA->IsElapsed());
    EXPECT_EQ(fromA->GetLagTime(), 2 * 3600);
    // Tuesday 17:00 plus two elapsed hours.
    EXPECT_EQ(fromA->GetValidStartTime(true).GetTime(), seconds(at(2024, 3, 5, 19)));
    // One working day from Monday 08:00 ends at 17:00 the same day.
    EXPECT_EQ(record(a)
                  ->GetTaskFinishDate(seconds(at(2024, 3, 4, 8)), CTimeSpanTask(workingDay), false)
                  .GetTime(),
        seconds(at(2024, 3, 4, 17)));

    // Setting the type on the engine's link also writes it to the document's link, which is why
    // the node is checked next.
    fromA->SetLinkType(CTaskRelation::StartToStart);
    EXPECT_EQ(b->relations().front()->linkType(), KPTaskRelationNode::StartToStart);
    EXPECT_EQ(linkInto(b)->GetLinkType(), int(CTaskRelation::StartToStart));
    schedule();
    // The lag now counts from A's start: Monday 08:00 plus two hours.
    EXPECT_EQ(b->beginDate(), at(2024, 3, 4, 10));
}
