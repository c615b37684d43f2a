/*
 * Keeps a task's begin, end, duration and constraint in step. In project management a change of
 * one date or of the duration is stored first, then the dependent date is worked out through the
 * calendars and written with evaluation off, which ends the chain instead of starting it again.
 * Moving a date with evaluation also rewrites the constraint to match. Which date stays fixed when
 * the duration changes depends on whether the project is scheduled from its start or its finish.
 * Outside project management a date is stored alone and nothing follows from it.
 */
#include "scheduling/nodes/KPTaskNode.h"

#include "foundation/QNAlertPanel.h"
#include "foundation/QNLogger.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "scheduling/nodes/KPCalendarNode.h"
#include "scheduling/KPDoubleComparer.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPResourceAssignmentNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"
#include "dates/DateArithmetic.h"
#include "dates/QNGeologicalDateTime.h"
#include "dates/QNDateTimeKPTaskHelper.h"

#include <cmath>

namespace {
namespace taskdatesdetail {

    constexpr qint32 geologicalScale = 4;
    constexpr qint32 taskManagementScale = 5;
    // Both years are inclusive. The refusal text in typedDurationForBranches names the same two
    // years, so the text and these constants have to change together.
    constexpr qint64 minYear = 1984;
    constexpr qint64 maxYear = 2049;

    void report(const QString &text)
    {
        QNLogger::logger(QStringLiteral("app"))->error(text);
    }

    QString localized(const char *key)
    {
        return platform::Bundle::main().localizedString(QString::fromUtf8(key), QString());
    }

    // An absent span counts as zero seconds, so callers comparing durations through this cannot
    // tell no duration from a duration of zero.
    double secondsOf(const std::optional<QNTimeSpanTask> &span)
    {
        return span ? span->duration() : 0.0;
    }

} // namespace taskdatesdetail
} // namespace

// Storing and evaluating dates ---------------------------------------------------------------

void KPTaskNode::setBeginDate(const Date &date)
{
    if (_isPM)
        setBeginDateEvaluate(date, true);
    else
        storeTimeModeDate("task.start", "task.startresolution", date);
}

void KPTaskNode::setEndDate(const Date &date)
{
    if (_isPM)
        setEndDateEvaluate(date, true);
    else
        storeTimeModeDate("task.end", "task.endresolution", date);
}

void KPTaskNode::storeTimeModeDate(const char *key, const char *resolutionKey, const Date &date)
{
    // Clearing a date clears its display resolution too, so no resolution is left describing a
    // date that is gone.
    if (!date) {
        storeValue(key, QVariant());
        storeValue(resolutionKey, QVariant());
        return;
    }
    if (documentTimeScale() == taskdatesdetail::taskManagementScale
        && (date->year() < taskdatesdetail::minYear || date->year() > taskdatesdetail::maxYear))
        platform::failedParameterAssertion(
            "value.year>=KP_MIN_YEAR && value.year<=KP_MAX_YEAR", __FILE__, __LINE__);
    // A geological document reads a plain date's seconds as its year (the
    // form older files stored), so its dates are kept as geological dates.
    if (documentTimeScale() == taskdatesdetail::geologicalScale) {
        // The cast assigns just the plain date part, while the value is stored under the
        // geological type that this time scale expects to read back.
        QNGeologicalDateTime geological;
        static_cast<QNDateTime &>(geological) = *date;
        storeValue(key, QVariant::fromValue(geological));
        return;
    }
    storeValue(key, QVariant::fromValue(*date));
}

// Returns true when the move may go ahead, whether or not the user was asked. The project is used
// without a check, so the caller must have made sure there is one.
bool KPTaskNode::askToMoveBeforeProjectStart(const QNDateTime &date)
{
    KPProjectNode *project = this->project();
    const Date projectStart = project->projectStartDate();
    if (!project->scheduleFromStart() || !projectStart || documentLoading()
        || constraintType() != AsSoonAsPossible)
        return true;
    const QNDateTime working = project->findNearestWorkingDay(date, true, 2);
    const Date current = beginDate();
    // Asks just when the move crosses the project start. With a project start on the 10th, moving
    // a task from the 12th to the 7th asks, but a task already on the 7th moves to the 5th without
    // a question.
    if (!(*projectStart > working) || (current && *current < *projectStart))
        return true;
    using taskdatesdetail::localized;
    return QNRunAlertPanel(
               localized("You are trying to move the task before the project start date"),
               localized("Are you sure want to continue?"), localized("OK"), localized("Cancel"))
        == 1;
}

// A summary task refuses an evaluated change but accepts an unevaluated one, so computed dates can
// still be written to it. Without evaluation, a project or a date, the value is stored and
// announced and nothing else moves.
void KPTaskNode::setBeginDateEvaluate(const Date &date, bool evaluate)
{
    if (evaluate && summary())
        return;
    if (!documentNode())
        return;
    KPProjectNode *project = this->project();
    if (!evaluate || !project || !date) {
        storeValue("task.start", variantOf(date));
        notifyChange(QStringLiteral("beginDate"));
        return;
    }
    // The question comes before anything is stored, so declining leaves the dates and the
    // constraint as they were.
    if (!askToMoveBeforeProjectStart(*date))
        return;
    // The new start must be stored before updateConstraint runs, because that reads the date back
    // through beginDate. The end is written without evaluation, since an evaluated end would
    // compute the start again.
    storeValue("task.start", QVariant::fromValue(*date));
    const Date finish = taskFinishDate(*date, duration().value_or(QNTimeSpanTask()), elapsed());
    setEndDateEvaluate(finish, false);
    updateConstraint();
    notifyChange(QStringLiteral("beginDate"));
}

// The mirror of the begin setter: the duration is kept and the start moves. Observers of endDate
// are told before the start is recomputed, so at that moment they still read the old start.
void KPTaskNode::setEndDateEvaluate(const Date &date, bool evaluate)
{
    if ((evaluate && summary()) || !documentNode())
        return;
    storeValue("task.end", variantOf(date));
    notifyChange(QStringLiteral("endDate"));
    if (!evaluate || !project() || !date)
        return;
    const Date begin = taskBeginDate(*date, duration().value_or(QNTimeSpanTask()), elapsed());
    setBeginDateEvaluate(begin, false);
    updateConstraintUseNewStart(false);
}

void KPTaskNode::checkAndCorrectEndDate()
{
    const Date begin = beginDate();
    const Date end = endDate();
    if (begin && end && *end < *begin)
        setEndDate(begin);
}

// Unlike the end check, which needs both dates, a missing begin is filled in from the end here.
void KPTaskNode::checkAndCorrectBeginDate()
{
    const Date begin = beginDate();
    const Date end = endDate();
    if (end && (!begin || *begin > *end))
        setBeginDate(end);
}

// Duration ------------------------------------------------------------------------------------

void KPTaskNode::setDurationEvaluate(const Span &span, bool evaluate)
{
    using taskdatesdetail::secondsOf;
    const Span old = duration();
    // Since absent and zero compare equal, going from one to the other stores nothing and notifies
    // nobody.
    if (secondsOf(span) == secondsOf(old))
        return;
    storeValue("task.duration", variantOf(span));
    if (evaluate) {
        // A duration set with evaluation is no longer an estimate, so its bit is cleared: a format
        // of 37 becomes 5.
        setDurationFormat(durationFormat() & ~estimatedBit);
        updateTaskUseResources(false);
        // An end on the last task date means the calendar stopped there, so the duration is cut to
        // what lies between the dates. Passing false stores the cut value directly; going through
        // the setter would enter this method again.
        const Date end = endDate();
        if (end && *end == QNDateTimeKPTaskHelper::maxTaskDate())
            updateDuration(false);
        else if (KPDoubleComparer::doubleValueIsEqualTo(secondsOf(old), secondsOf(duration())))
            return;
        // Read again rather than taken from the span argument, because the steps above may have
        // replaced the stored duration.
        const Span current = duration();
        switch (schedulingMode()) {
        case 0:
        case 1:
            updateResourceAssignmentsDurationChanged(true, true);
            break;
        case 2:
            if (old && current) {
                // A task shrunk to nothing keeps its units: the ratio has no value.
                if (current->duration() != 0) {
                    // This mode keeps the work and changes the units, so units times duration
                    // stays constant. An assignment at 1 unit over 57600 seconds, shortened to
                    // 28800, becomes 1 * 57600 / 28800 = 2 units.
                    for (const auto &assignment : resourceAssignmentsByType(1))
                        assignment->setUnitsEvaluate(
                            assignment->units() * old->duration() / current->duration(), false);
                }
            } else {
                updateResourceAssignmentsDurationChanged(true, false);
            }
            break;
        default:
            taskdatesdetail::report(QStringLiteral("KPTaskNode: unknown sheduling mode"));
            return;
        }
    }
    notifyChange(QStringLiteral("duration"));
}

// Derives the duration from the two dates, and leaves it alone when either is missing. With the
// setter, the new duration is evaluated in turn and can move a date and the assignments; without
// it, the value is just stored and announced.
void KPTaskNode::updateDuration(bool setThroughSetter)
{
    if (!documentNode())
        return;
    const Date begin = beginDate();
    const Date end = endDate();
    if (!begin || !end)
        return;
    Span span;
    // Elapsed time runs through nights and weekends: Friday 17:00 to Monday 09:00 is 64 hours.
    // Otherwise the project's calendar counts the working time, even when resources have calendars
    // of their own.
    if (elapsed()) {
        span = QNTimeSpanTask::initWithDuration(end->timeIntervalSinceDate(*begin));
    } else if (KPProjectNode *project = this->project()) {
        span = project->timeSpanStartDate(*begin, *end, false);
    }
    if (!span)
        return;
    // Differences within the comparer's tolerance are ignored, so rounding in the calendar
    // arithmetic causes no further change notices.
    if (KPDoubleComparer::doubleValueIsEqualTo(
            span->duration(), taskdatesdetail::secondsOf(duration())))
        return;
    if (setThroughSetter) {
        setDuration(span);
        return;
    }
    storeValue("task.duration", QVariant::fromValue(*span));
    notifyChange(QStringLiteral("duration"));
}

void KPTaskNode::updateTask()
{
    if (_isPM)
        updateTaskUseResources(false);
}

// Recomputes the date that depends on the duration, and first gives an uninitialised task its
// defaults. The flag chooses between the calendars of the work resources and the project's
// calendar alone.
void KPTaskNode::updateTaskUseResources(bool useResourceCalendars)
{
    // A missing or zero start marks the task as uninitialised, which makes the block below fill in
    // defaults. The mark is set before the guards, so it also applies while the document is
    // loading.
    const Date start = beginDate();
    if (!start || start->baseSeconds() == 0)
        setDurationFormat(nullDurationFormat);
    KPBranchNode *branch = parentBranch();
    KPProjectNode *project = this->project();
    if (!branch || !documentNode() || documentLoading() || !project)
        return;
    const qint32 format = durationFormat();
    // The null format counts with or without the estimated bit, that is 21 or 21 + 32 = 53.
    if (format == nullDurationFormat || format == nullDurationFormat + estimatedBit) {
        bool isActive = active();
        // A subtask takes its active flag from its parent's task; without one it keeps its own.
        if (KPBranchNode *parent = branch->parentBranch())
            if (auto *parentTask = qobject_cast<KPTaskNode *>(parent->taskNode().get()))
                isActive = parentTask->active();
        setActive(isActive);
        setEffortDriven(documentDefaultEffortDriven());
        setSchedulingMode(documentDefaultSchedulingMode());
        setDurationFormat(project->defaultDurationFormat() | estimatedBit);
        // Stored directly because setDuration would call this method again. The format set above
        // carries the estimated bit, since nobody entered this duration.
        storeValue("task.duration",
            QVariant::fromValue(QNTimeSpanTask::initWithDuration(project->defaultDuration())));
        if (project->scheduleFromStart()) {
            if (const Date projectStart = project->projectStartDate())
                storeValue("task.start", QVariant::fromValue(*projectStart));
            checkAndCorrectEndDate();
        } else {
            if (const Date projectFinish = project->projectFinishDate())
                storeValue("task.end", QVariant::fromValue(*projectFinish));
            checkAndCorrectBeginDate();
        }
    }
    const QNTimeSpanTask span = duration().value_or(QNTimeSpanTask());
    const bool isElapsed = elapsed();
    // A project scheduled from its start holds the begin and computes the end; one scheduled from
    // its finish does the reverse. Evaluation is off in both cases, so the constraint stays
    // untouched.
    if (project->scheduleFromStart()) {
        const Date begin = beginDate();
        if (!begin)
            return;
        setEndDateEvaluate(useResourceCalendars
                ? taskFinishDate(*begin, span, isElapsed)
                : Date(project->finishDate(*begin, span, isElapsed)),
            false);
        return;
    }
    const Date end = endDate();
    if (!end)
        return;
    setBeginDateEvaluate(useResourceCalendars ? taskBeginDate(*end, span, isElapsed)
                                              : Date(project->startDate(*end, span, isElapsed)),
        false);
}

// Constraint ----------------------------------------------------------------------------------

void KPTaskNode::updateConstraintUseNewStart(bool newStart)
{
    // The date concerned must already be stored, as it becomes the constraint date. In a project
    // scheduled from its start, a moved begin gives StartNoEarlierThan and a moved end
    // FinishNoEarlierThan; scheduled from the finish, the NoLaterThan pair is used.
    KPProjectNode *project = this->project();
    const qint32 type = constraintType();
    if (!project || type < AsSoonAsPossible || type > FinishNoLaterThan)
        return;
    // Moving the start of a task in a project scheduled from its finish bounds
    // that start, whatever the old constraint was.
    const bool fromStart = project->scheduleFromStart();
    const qint32 target = newStart ? (fromStart ? StartNoEarlierThan : StartNoLaterThan)
                                   : (fromStart ? FinishNoEarlierThan : FinishNoLaterThan);
    if (target != type || target == FinishNoLaterThan)
        setConstraintType(target);
    setConstraintDate(newStart ? beginDate() : endDate());
}

// With initialize, the day of the date is kept and its time of day replaced by the project's
// default start or finish time, depending on the constraint type.
void KPTaskNode::setConstraintDateInitialize(const Date &date, bool initialize)
{
    if (date == constraintDate())
        return;
    Date stored = date;
    if (date && initialize) {
        const qint32 type = constraintType();
        qint64 seconds = 0;
        if (type >= AsSoonAsPossible && type <= FinishNoLaterThan) {
            KPProjectNode *project = this->project();
            const Date time = !project    ? std::nullopt
                : isStartConstraint(type) ? project->defaultStartTime()
                                          : project->defaultFinishTime();
            // For day 100 and a default finish of 61200 seconds (17:00) this gives 100 * 86400 +
            // 61200 = 8701200. Without a project or a default time the result is the start of the
            // day.
            seconds = QNDateTimeKPTaskHelper::totalDays(*date) * datearithmetic::secondsPerDay
                + (time ? time->baseSeconds() : 0);
        }
        stored = QNDateTime::dateTimeWithBaseSeconds(seconds);
    }
    storeValue("task.constraintdate", variantOf(stored));
    notifyChange(QStringLiteral("constraintDate"));
}

// Dates in the resources' calendars -----------------------------------------------------------

QList<std::pair<KPCalendarNode *, KPResourceAssignmentNode *>> KPTaskNode::workCalendars()
{
    // An empty result tells callers to fall back on the project's calendar. The pointers are
    // borrowed from the assignments and resources, so the list must not outlive a change to them.
    QList<std::pair<KPCalendarNode *, KPResourceAssignmentNode *>> found;
    if (summary() || elapsed() || !_assignments)
        return found;
    for (const auto &assignment : std::as_const(*_assignments)) {
        KPTaskResourceNode *resource = assignment->taskResource();
        KPCalendarNode *calendar = resource && resource->type() == KPTaskResourceNode::TypeWork
            ? resource->calendar()
            : nullptr;
        if (calendar)
            found.append({ calendar, assignment.get() });
    }
    return found;
}

KPProjectNode *KPTaskNode::calendarProject()
{
    if (!documentNode()) {
        taskdatesdetail::report(QStringLiteral("KPDocumentNode must be present"));
        return nullptr;
    }
    KPProjectNode *project = this->project();
    if (!project)
        taskdatesdetail::report(QStringLiteral("KPProjectNode must be present"));
    return project;
}

// Where work calendars exist, the length comes from each assignment's work and units, not from
// span, which then matters just for the zero test. The full span is used when the project's
// calendar has to answer.
KPTaskNode::Date KPTaskNode::resourceCalendarDate(
    const QNDateTime &date, const QNTimeSpanTask &span, bool elapsed, bool finish)
{
    KPProjectNode *project = calendarProject();
    if (!project)
        return std::nullopt;
    // A zero span returns the date as given, without moving it to working time.
    if (span.duration() == 0)
        return date;
    Date best;
    // The task ends when its last resource is done (and starts when its
    // first one begins), whatever the order of the assignments.
    for (const auto &[calendar, assignment] : workCalendars()) {
        const double units = assignment->units();
        QNDateTime candidate = date;
        // Units near zero would make the division meaningless, so such an assignment contributes
        // the unchanged date.
        if (std::abs(units) >= KPDoubleComparer::tolerance) {
            // Work divided by units is the time the resource needs: 28800 seconds of work at 0.5
            // units takes 57600 seconds of its calendar.
            const auto part = QNTimeSpanTask::initWithDuration(assignment->workDuration() / units);
            candidate = finish ? calendar->finishDate(date, part, elapsed)
                               : calendar->startDate(date, part, elapsed);
        }
        if (!best || (finish ? candidate > *best : candidate < *best))
            best = candidate;
    }
    if (best)
        return best;
    return finish ? project->finishDate(date, span, elapsed)
                  : project->startDate(date, span, elapsed);
}

KPTaskNode::Date KPTaskNode::taskWorkingSecond(const QNDateTime &date, bool later)
{
    KPProjectNode *project = calendarProject();
    if (!project)
        return std::nullopt;
    // Asking a calendar to finish one second of work from a date yields the end of its first
    // working second; asking for the start yields the beginning of its last one.
    const QNTimeSpanTask second = QNTimeSpanTask::initWithDuration(1);
    const auto ask = [&](const KPCalendarNode &calendar) {
        return later ? calendar.finishDate(date, second, false)
                     : calendar.startDate(date, second, false);
    };
    // The task works while any of its resources does: its first working
    // second is the earliest of theirs, its last the latest.
    Date best;
    for (const auto &[calendar, assignment] : workCalendars()) {
        // A resource on no share of the task does none of its work.
        if (std::abs(assignment->units()) < KPDoubleComparer::tolerance)
            continue;
        const QNDateTime candidate = ask(*calendar);
        // The choice is the reverse of resourceCalendarDate's. If one resource starts at 08:00 and
        // another at 09:00, looking later from midnight gives 08:00:01.
        if (!best || (later ? candidate < *best : candidate > *best))
            best = candidate;
    }
    // The project is itself a calendar and answers when no resource with a real share has one.
    return best ? best : ask(*project);
}

KPTaskNode::Date KPTaskNode::taskFinishDate(
    const QNDateTime &begin, const QNTimeSpanTask &span, bool elapsed)
{
    return resourceCalendarDate(begin, span, elapsed, true);
}

KPTaskNode::Date KPTaskNode::taskBeginDate(
    const QNDateTime &end, const QNTimeSpanTask &span, bool elapsed)
{
    return resourceCalendarDate(end, span, elapsed, false);
}

std::optional<KPTimeSpanFormatter::Typed> KPTaskNode::typedDurationForBranches(
    const QString &text, const QList<KPBranchNode *> &branches, QString *error)
{
    // The first branch's document supplies the project for reading the text, so the branches are
    // expected to share one document. With no branches the text is read without a project.
    KPDocumentNode *document = branches.isEmpty() ? nullptr : branches.first()->documentNode();
    const auto *project
        = document ? qobject_cast<const KPProjectNode *>(document->project()) : nullptr;
    const auto typed = KPTimeSpanFormatter::typedDuration(text, project, error);
    if (!typed)
        return std::nullopt;
    // Taken from the format just typed, not from the tasks, whose current format is about to be
    // replaced.
    const bool elapsed = KPTimeSpanFormatter::isElapsed(typed->format);
    // One task that does not fit refuses the duration for all the branches, before any of them has
    // been changed.
    for (KPBranchNode *branch : branches) {
        auto *task = qobject_cast<KPTaskNode *>(branch->taskNode().get());
        if (task && !task->durationFitsPlan(typed->seconds, elapsed)) {
            if (error)
                *error = platform::Bundle::main().localizedString(QStringLiteral(
                    "The task would run past the dates a plan can hold (1984 to 2049)."));
            return std::nullopt;
        }
    }
    return typed;
}

bool KPTaskNode::durationFitsPlan(double seconds, bool elapsed)
{
    KPProjectNode *project = this->project();
    if (!_isPM || !project || seconds <= 0)
        return true;
    const QNTimeSpanTask span = QNTimeSpanTask::initWithDuration(seconds);
    if (project->scheduleFromStart()) {
        // A task without a begin is measured from the project's start. If that is missing too,
        // there is nothing to measure from and the duration passes.
        const Date begin = beginDate() ? beginDate() : project->projectStartDate();
        const Date finish = begin ? taskFinishDate(*begin, span, elapsed) : std::nullopt;
        // The comparison is strict because the calendar stops at the last date: landing exactly on
        // it cannot be told from having been cut off there.
        return !finish || *finish < QNDateTimeKPTaskHelper::maxTaskDate();
    }
    const Date end = endDate() ? endDate() : project->projectFinishDate();
    const Date start = end ? taskBeginDate(*end, span, elapsed) : std::nullopt;
    return !start || QNDateTimeKPTaskHelper::minTaskDate() < *start;
}
