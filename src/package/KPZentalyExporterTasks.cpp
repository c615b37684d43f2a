/*
 * Writes the scheduling half of the exchange XML: the dates and task of each branch, its assigned
 * resources, the document's resource list, and the project with its calendars. saveNode calls
 * saveTimeInfo and saveBranchTaskResources for each branch, while saveTaskResourcesInParent and
 * saveProject run once after the branch tree. Predecessors are written as branch numbers, so the
 * number table has to be filled before any task is saved. The three functions at the end wrap
 * single parts in a document of their own, using the same writers as the full export.
 */
#include "package/KPZentalyExporter.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "package/KPZTXMLNames.h"
#include "platform/Assertion.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPResourceAssignmentNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFillStyle.h"
#include "styles/PMTaskStyle.h"

namespace KPZentalyExporter {

namespace exportertasksdetail {

    constexpr qint64 secondsPerDay = 86400;

    void setInt(platform::XMLElement &element, const QString &name, qint64 value)
    {
        element.setAttribute(name, QString::number(value));
    }

    void setSpan(platform::XMLElement &element, const QString &name, double seconds)
    {
        // Spans are given in seconds and lose any fraction on the way.
        element.setAttribute(name, timeSpanToXMLduration(seconds));
    }

    bool isPercentFormat(qint32 format)
    {
        // For these format codes saveTask writes a link's lag as a bare whole number; for every
        // other code it writes a time span.
        return format == 19 || format == 20 || format == 51 || format == 52;
    }

    KPTaskResourceNode *resourceForId(KPDocumentNode *document, const QString &id)
    {
        // Answers null for a missing document and for a node of another type, so callers must test
        // the result.
        return document ? qobject_cast<KPTaskResourceNode *>(document->taskResourceForId(id))
                        : nullptr;
    }

    void writeWorkingTimes(const KPWeekDayNode &day, platform::XMLElement &weekDay)
    {
        // The WorkingTimes element is made even when the day has no times; callers use this only
        // for working days.
        const auto times = XMLNode(ztxml::WorkingTimes, &weekDay);
        for (const auto &time : day.workingTimes()) {
            const auto element = XMLNode(QStringLiteral("WorkingTime"), times.get());
            element->setAttribute(ztxml::FromTime, timeToXMLTime(time->startTime()));
            element->setAttribute(ztxml::ToTime, timeToXMLTime(time->endTime()));
        }
    }

    // A run of consecutive exception days that work alike.
    struct Period
    {
        // Borrowed from the calendar, so a Period must not outlive it. This day speaks for the
        // whole run, as its working flag and times hold for the others too.
        KPWeekDayNode *first = nullptr;
        QNDateTime from;
        // The last day of the run, itself included; equal to from for a single day.
        QNDateTime to;
    };

    // Joins neighbouring exception days into runs. With 24, 25 and 26 December free and the 27th
    // working, it gives one period from the 24th to the 26th and a second for the 27th alone.
    QList<Period> exceptionPeriods(const KPCalendarNode &calendar)
    {
        QList<Period> periods;
        // The map is keyed by the day's date text, so it walks in date order.
        for (const auto &day : calendar.days()) {
            // An entry without a date cannot be placed in a run and is left out.
            if (!day->date())
                continue;
            const QNDateTime date = *day->date();
            if (!periods.isEmpty()) {
                Period &last = periods.last();
                // The gap is measured from the end of the run, not its start, so a run can grow to
                // any length. This relies on the days coming in date order.
                const bool next = date.baseSeconds() - last.to.baseSeconds() <= secondsPerDay;
                // Two free days are alike whatever times they hold; working times are compared
                // only when both days are working.
                const bool alike = last.first->isWorkingDay() == day->isWorkingDay()
                    && (!day->isWorkingDay() || last.first->hasEqualWorkingTimes(day.get()));
                if (next && alike) {
                    last.to = date;
                    continue;
                }
            }
            periods.append({ day.get(), date, date });
        }
        return periods;
    }

    QNDateTime midnight(const QNDateTime &date)
    {
        // Drops the time of day, so period limits are written as whole dates at 00:00:00.
        return QNDateTime::initWithYears(date.year(), date.month(), date.day(), 0, 0, 0);
    }

} // namespace exportertasksdetail

void saveTimeInfo(KPBranchNode &branch, platform::XMLElement &element, const NodeNumbers &numbers)
{
    // TimeInfo is written for every branch; without a task, Start and End hold the year 1
    // placeholder and nothing else follows.
    const auto timeInfo = XMLNode(ztxml::TimeInfo, &element);
    auto *task = qobject_cast<KPTaskNode *>(branch.taskNode().get());
    timeInfo->setAttribute(
        ztxml::Start, dateTimeToXMLDateTime(task ? task->beginDate() : std::nullopt));
    timeInfo->setAttribute(
        ztxml::End, dateTimeToXMLDateTime(task ? task->endDate() : std::nullopt));
    if (task && task->taskStyle()->taskHidden())
        timeInfo->setAttribute(ztxml::Hidden, QStringLiteral("1"));
    if (task)
        saveTask(branch, *timeInfo, numbers);
}

void saveTask(KPBranchNode &branch, platform::XMLElement &timeInfo, const NodeNumbers &numbers)
{
    using namespace exportertasksdetail;
    auto *task = qobject_cast<KPTaskNode *>(branch.taskNode().get());
    ZT_ASSERT_PARAM(task);
    // A task without project data ends here, so its TimeInfo has dates but no Task child.
    if (!task->isPM())
        return;
    const auto element = XMLNode(ztxml::Task, &timeInfo);
    setInt(*element, ztxml::DurationFormat, task->durationFormat());
    const auto duration = task->duration();
    // A task with no duration is written as a zero span, "PT0H00M00S", so the attribute is always
    // there. TotalSlack is treated the same way.
    setSpan(*element, ztxml::Duration, duration ? duration->duration() : 0);
    const QString contact = task->contact();
    if (!contact.isEmpty())
        element->setAttribute(ztxml::Contact, attributeText(contact));
    // Only the date is written, so a missing one appears as "0000-00-00" and not as the year 1.
    element->setAttribute(ztxml::CreateDate, dateToXMLDate(task->createDate()));
    element->setAttribute(ztxml::Milestone, flagString(task->isMilestone()));
    const auto deadline = task->deadline();
    // A deadline at zero base seconds counts as not set, just like a missing one.
    if (deadline && deadline->baseSeconds() != 0)
        element->setAttribute(ztxml::Deadline, dateTimeToXMLDateTime(deadline));
    const qint32 constraint = task->constraintType();
    setInt(*element, ztxml::ConstraintType, constraint);
    // Types 0 and 1 are written without a date; any higher type gets one, with the placeholder if
    // none is stored.
    if (constraint > 1)
        element->setAttribute(
            ztxml::ConstraintDate, dateTimeToXMLDateTime(task->constraintDate()));
    setSpan(*element, ztxml::Work, task->workDuration());
    setSpan(*element, QStringLiteral("ActualWork"), task->actualWorkDuration());
    setSpan(*element, QStringLiteral("RemainingWork"), task->remainingWorkDuration());
    // Costs go through decimalString, so they read back as exactly the same double.
    element->setAttribute(ztxml::Cost, decimalString(task->cost()));
    element->setAttribute(QStringLiteral("ActualCost"), decimalString(task->actualCost()));
    element->setAttribute(QStringLiteral("RemainingCost"), decimalString(task->remainingCost()));
    element->setAttribute(ztxml::EffortDriven, flagString(task->effortDriven()));
    const qint32 mode = task->schedulingMode();
    // A mode outside 0 to 2 is written as 0, so only these three values reach the file.
    setInt(*element, ztxml::ScheduleMode, mode >= 0 && mode <= 2 ? mode : 0);
    const auto slack = task->totalSlack();
    setSpan(*element, QStringLiteral("TotalSlack"), slack ? slack->duration() : 0);

    KPDocumentNode *document = branch.documentNode();
    const auto style = PMStyle::styleWithContext<PMTaskStyle>(
        document ? document->defaultContext() : nullptr, &branch);
    // A bar colour the style does not set reads as clear; it counts as the
    // default, so that the reader gives the task no colour of its own.
    const auto setColour
        = [](const QColor &color) { return color.alpha() == 0 ? QColor() : color; };
    const QString fill
        = colorToHex(setColour(style->fillStyle()->fillColor()), QColor(180, 154, 142));
    if (!fill.isEmpty())
        element->setAttribute(ztxml::FillColor, fill);
    const QString border = colorToHex(setColour(style->taskBorderColor()), QColor(153, 72, 34));
    if (!border.isEmpty())
        element->setAttribute(ztxml::BorderColor, border);
    // Active and Manual are written only when they differ from the usual case of an active task
    // that is not manual.
    if (!task->active())
        element->setAttribute(ztxml::Active, QStringLiteral("0"));
    if (task->manual())
        element->setAttribute(ztxml::Manual, QStringLiteral("1"));

    const auto relations = task->relations();
    std::shared_ptr<platform::XMLElement> predecessors;
    for (const auto &relation : relations) {
        KPTaskNode *predecessor = relation->predecessorTask();
        // A relation whose predecessor is gone is skipped. Predecessors is made at the first
        // usable one, so it never stands empty.
        if (!predecessor)
            continue;
        if (!predecessors)
            predecessors = XMLNode(ztxml::Predecessors, element.get());
        const auto link = XMLNode(QStringLiteral("TaskRelation"), predecessors.get());
        // The link names the predecessor's branch by its number in this write; a branch that is
        // not numbered gives an empty text.
        link->setAttribute(
            ztxml::Predecessor, getNodeId(predecessor->parentBranch(), numbers));
        setInt(*link, ztxml::Type, relation->linkType());
        setInt(*link, ztxml::LagFormat, relation->durationFormat());
        // The reader of LinkLag needs LagFormat to tell the two notations apart: a lag of 50
        // becomes "50" in a percent format and "PT0H00M50S" in any other.
        if (isPercentFormat(relation->durationFormat()))
            setInt(*link, ztxml::LinkLag, qint64(relation->duration()));
        else
            setSpan(*link, ztxml::LinkLag, relation->duration());
    }
}

void saveBranchTaskResources(KPBranchNode &branch, platform::XMLElement &element)
{
    using namespace exportertasksdetail;
    if (branch.taskResourceReferences().isEmpty())
        return;
    const auto resources = XMLNode(ztxml::Resources, &element);
    auto *task = qobject_cast<KPTaskNode *>(branch.taskNode().get());
    for (const auto &reference : branch.taskResourceReferences()) {
        // Each reference gets an item, even when its resource cannot be found; the item then has
        // no text.
        const auto item = XMLNode(QStringLiteral("Resource"), resources.get());
        KPTaskResourceNode *resource
            = resourceForId(branch.documentNode(), reference->targetReferenceId());
        if (resource)
            item->setStringValue(contentText(resource->name()));
        KPResourceAssignmentNode *assignment
            = task ? task->getResourceAssignment(reference.get()) : nullptr;
        // Without a task or an assignment the item keeps only the resource's name and gets no
        // attributes.
        if (!assignment)
            continue;
        // The assignment can outlast its resource, and -1 then marks the type as unknown.
        setInt(*item, ztxml::Type, resource ? resource->type() : -1);
        setSpan(*item, ztxml::Work, assignment->workDuration());
        setSpan(*item, QStringLiteral("ActualWork"), assignment->actualWorkDuration());
        setSpan(*item, QStringLiteral("RemainingWork"), assignment->remainingWorkDuration());
        item->setAttribute(ztxml::Units, decimalString(assignment->units()));
        item->setAttribute(ztxml::Cost, decimalString(assignment->cost()));
        item->setAttribute(QStringLiteral("ActualCost"), decimalString(assignment->actualCost()));
        item->setAttribute(
            QStringLiteral("RemainingCost"), decimalString(assignment->remainingCost()));
    }
}

bool saveTaskResourcesInParent(KPDocumentNode &document, platform::XMLElement &parent)
{
    using namespace exportertasksdetail;
    // Nothing to write counts as success, and no empty list is left behind.
    if (document.taskResources().isEmpty())
        return true;
    const auto list = XMLNode(ztxml::TaskResources, &parent);
    for (const auto &node : document.taskResources()) {
        auto *resource = qobject_cast<KPTaskResourceNode *>(node.get());
        if (!resource)
            continue;
        const auto element = XMLNode(QStringLiteral("Resource"), list.get());
        const QString name = resource->name();
        if (!name.isEmpty())
            element->setAttribute(ztxml::Name, attributeText(name));
        const qint32 type = resource->type();
        setInt(*element, ztxml::Type, type);
        const QString address = resource->address();
        // The address is written only for work resources and the material label only for material
        // ones, even if another type has such a value stored.
        if (type == KPTaskResourceNode::TypeWork && !address.isEmpty())
            element->setAttribute(ztxml::Email, attributeText(address));
        element->setAttribute(
            ztxml::StandardRate, shortDecimalString(float(resource->standardRate())));
        setInt(*element, ztxml::StandardRateFormat, resource->standardRateFormat());
        const QString label = resource->materialLabel();
        if (type == KPTaskResourceNode::TypeMaterial && !label.isEmpty())
            element->setAttribute(ztxml::MaterialLabel, attributeText(label));
    }
    return true;
}

// Serves both the project, which is passed as its own calendar, and the calendars of resources. It
// answers false only for a null calendar.
bool saveCalendar(KPCalendarNode *calendar, platform::XMLElement &parent, bool asBaseCalendar)
{
    using namespace exportertasksdetail;
    if (!calendar)
        return false;
    const auto element = XMLNode(ztxml::Calendar, &parent);
    // True is "-1" here, not the "1" that flagString writes elsewhere.
    element->setAttribute(QStringLiteral("BaseCalendar"),
        asBaseCalendar || calendar->isBaseCalendar() ? QStringLiteral("-1") : QStringLiteral("0"));
    // Only a calendar that belongs to a resource gets a name, and it is the resource's.
    if (auto *resource = qobject_cast<KPTaskResourceNode *>(calendar->resource())) {
        const QString name = resource->name();
        if (!name.isEmpty())
            element->setAttribute(ztxml::Name, attributeText(name));
    }

    std::shared_ptr<platform::XMLElement> weekDays;
    // Makes WeekDays with the first day, so a calendar with no days of its own has no such
    // element. Default days and exceptions share this list.
    const auto weekDay = [&](int type, bool working) {
        if (!weekDays)
            weekDays = XMLNode(ztxml::WeekDays, element.get());
        const auto day = XMLNode(QStringLiteral("WeekDay"), weekDays.get());
        setInt(*day, ztxml::DayType, type);
        day->setAttribute(ztxml::DayWorking, flagString(working));
        return day;
    };
    for (int type = 0; type < 7; ++type) {
        KPWeekDayNode *day = calendar->defaultDay(type);
        // defaultDay may answer a day that hangs under another node. Such a day is not this
        // calendar's own and is skipped, so the file shows only what the calendar itself defines.
        if (!day || day->parentNode() != calendar)
            continue;
        const auto element = weekDay(type, day->isWorkingDay());
        if (day->isWorkingDay())
            writeWorkingTimes(*day, *element);
    }
    for (const Period &period : exceptionPeriods(*calendar)) {
        // Type -1 marks an exception; the TimePeriod child then says which dates it covers.
        const auto element = weekDay(-1, period.first->isWorkingDay());
        const auto span = XMLNode(ztxml::TimePeriod, element.get());
        span->setAttribute(
            ztxml::FromDate, dateTimeToXMLDateTime(midnight(period.from)));
        // ToDate is the midnight at which the last day begins, and that day still belongs to the
        // period: 24 to 26 December ends with the 26th at 00:00:00. A single day has equal limits.
        span->setAttribute(ztxml::ToDate, dateTimeToXMLDateTime(midnight(period.to)));
        if (period.first->isWorkingDay())
            writeWorkingTimes(*period.first, *element);
    }
    return true;
}

bool saveProject(KPProjectNode *project, platform::XMLElement &parent)
{
    using namespace exportertasksdetail;
    // A document without a project is not an error; nothing is written.
    if (!project)
        return true;
    const auto element = XMLNode(ztxml::Project, &parent);
    // The project's own calendar comes first as a direct child and is always marked as a base
    // calendar; the others follow inside Calendars.
    if (!saveCalendar(project, *element, true))
        return false;
    const auto &calendars = project->calendars();
    if (!calendars.isEmpty()) {
        // Resource calendars are written with their true base flag, so that
        // a reader can tell them from the project's own calendar.
        const auto list = XMLNode(ztxml::Calendars, element.get());
        for (const auto &calendar : calendars)
            saveCalendar(calendar.get(), *list, false);
    }
    // These working times are written as plain numbers, not as time spans like the durations of a
    // task.
    setInt(*element, ztxml::WorkingTimePerDay, project->workingTimePerDay());
    setInt(*element, ztxml::WorkingTimePerWeek, project->workingTimePerWeek());
    setInt(*element, ztxml::WorkingDaysPerMonth, project->workingDaysPerMonth());
    setInt(*element, ztxml::WeekStartDay, project->weekStartDay());
    element->setAttribute(
        ztxml::DefaultStartTime, timeToXMLTime(project->defaultStartTime()));
    element->setAttribute(
        ztxml::DefaultFinishTime, timeToXMLTime(project->defaultFinishTime()));
    // Just one of the two dates is written, so its name also tells from which end the project is
    // scheduled.
    if (project->scheduleFromStart())
        element->setAttribute(
            ztxml::StartDate, dateTimeToXMLDateTime(project->projectStartDate()));
    else
        element->setAttribute(
            ztxml::FinishDate, dateTimeToXMLDateTime(project->projectFinishDate()));
    setInt(*element, ztxml::DefaultDurationFormat, project->defaultDurationFormat());

    KPDocumentNode *document = project->documentNode();
    // A project outside a document has no context to look styles up in, so its settings come from
    // a style with empty storage.
    const auto style = document
        ? PMStyle::styleWithContext<PMDocumentStyle>(document->defaultContext(), document)
        : PMStyle::styleWithEmptyStorage<PMDocumentStyle>();
    element->setAttribute(
        QStringLiteral("DefaultTaskMode"), flagString(style->documentDefaultTaskMode()));
    const QString symbol = style->documentCurrencySymbols();
    if (!symbol.isEmpty())
        element->setAttribute(ztxml::CurrencySymbol, attributeText(symbol));
    setInt(*element, ztxml::CurrencySymbolMode, style->documentCurrencyMode());
    setInt(*element, ztxml::CurrencyDecimals, style->documentCurrencyDecimals());
    return true;
}

std::shared_ptr<platform::XMLDocument> intermediateCalendarXMLPresentation(KPCalendarNode &calendar)
{
    auto xml = createXMLDocument();
    // The calendar is put inside a Project element, as in the full export, but that element gets
    // no other project settings.
    const auto project = XMLNode(ztxml::Project, xml->rootElement().get());
    saveCalendar(&calendar, *project, true);
    return xml;
}

std::shared_ptr<platform::XMLDocument> intermediateTaskResourcesXMLPresentation(
    KPDocumentNode &document)
{
    auto xml = createXMLDocument();
    // With no task resources the document consists of its root alone.
    saveTaskResourcesInParent(document, *xml->rootElement());
    return xml;
}

std::shared_ptr<platform::XMLDocument> intermediateProjectXMLPresentation(KPProjectNode &project)
{
    auto xml = createXMLDocument();
    // The project is written whatever time scale its document uses, unlike in the full export.
    saveProject(&project, *xml->rootElement());
    return xml;
}

} // namespace KPZentalyExporter
