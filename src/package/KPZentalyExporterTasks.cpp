#include "package/KPZentalyExporter.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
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
        element.setAttribute(name, timeSpanToXMLduration(seconds));
    }

    bool isPercentFormat(qint32 format)
    {
        return format == 19 || format == 20 || format == 51 || format == 52;
    }

    KPTaskResourceNode *resourceForId(KPDocumentNode *document, const QString &id)
    {
        return document ? qobject_cast<KPTaskResourceNode *>(document->taskResourceForId(id))
                        : nullptr;
    }

    void writeWorkingTimes(const KPWeekDayNode &day, platform::XMLElement &weekDay)
    {
        const auto times = XMLNode(QStringLiteral("WorkingTimes"), &weekDay);
        for (const auto &time : day.workingTimes()) {
            const auto element = XMLNode(QStringLiteral("WorkingTime"), times.get());
            element->setAttribute(QStringLiteral("FromTime"), timeToXMLTime(time->startTime()));
            element->setAttribute(QStringLiteral("ToTime"), timeToXMLTime(time->endTime()));
        }
    }

    // A run of consecutive exception days that work alike.
    struct Period
    {
        KPWeekDayNode *first = nullptr;
        QNDateTime from;
        QNDateTime to;
    };

    QList<Period> exceptionPeriods(const KPCalendarNode &calendar)
    {
        QList<Period> periods;
        // The map is keyed by the day's date text, so it walks in date order.
        for (const auto &day : calendar.days()) {
            if (!day->date())
                continue;
            const QNDateTime date = *day->date();
            if (!periods.isEmpty()) {
                Period &last = periods.last();
                const bool next = date.baseSeconds() - last.to.baseSeconds() <= secondsPerDay;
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
        return QNDateTime::initWithYears(date.year(), date.month(), date.day(), 0, 0, 0);
    }

} // namespace exportertasksdetail

void saveTimeInfo(KPBranchNode &branch, platform::XMLElement &element, const NodeNumbers &numbers)
{
    const auto timeInfo = XMLNode(QStringLiteral("TimeInfo"), &element);
    auto *task = qobject_cast<KPTaskNode *>(branch.taskNode().get());
    timeInfo->setAttribute(
        QStringLiteral("Start"), dateTimeToXMLDateTime(task ? task->beginDate() : std::nullopt));
    timeInfo->setAttribute(
        QStringLiteral("End"), dateTimeToXMLDateTime(task ? task->endDate() : std::nullopt));
    if (task && task->taskStyle()->taskHidden())
        timeInfo->setAttribute(QStringLiteral("Hidden"), QStringLiteral("1"));
    if (task)
        saveTask(branch, *timeInfo, numbers);
}

void saveTask(KPBranchNode &branch, platform::XMLElement &timeInfo, const NodeNumbers &numbers)
{
    using namespace exportertasksdetail;
    auto *task = qobject_cast<KPTaskNode *>(branch.taskNode().get());
    ZT_ASSERT_PARAM(task);
    if (!task->isPM())
        return;
    const auto element = XMLNode(QStringLiteral("Task"), &timeInfo);
    setInt(*element, QStringLiteral("DurationFormat"), task->durationFormat());
    const auto duration = task->duration();
    setSpan(*element, QStringLiteral("Duration"), duration ? duration->duration() : 0);
    const QString contact = task->contact();
    if (!contact.isEmpty())
        element->setAttribute(QStringLiteral("Contact"), attributeText(contact));
    element->setAttribute(QStringLiteral("CreateDate"), dateToXMLDate(task->createDate()));
    element->setAttribute(QStringLiteral("Milestone"), flagString(task->isMilestone()));
    const auto deadline = task->deadline();
    if (deadline && deadline->baseSeconds() != 0)
        element->setAttribute(QStringLiteral("Deadline"), dateTimeToXMLDateTime(deadline));
    const qint32 constraint = task->constraintType();
    setInt(*element, QStringLiteral("ConstraintType"), constraint);
    if (constraint > 1)
        element->setAttribute(
            QStringLiteral("ConstraintDate"), dateTimeToXMLDateTime(task->constraintDate()));
    setSpan(*element, QStringLiteral("Work"), task->workDuration());
    setSpan(*element, QStringLiteral("ActualWork"), task->actualWorkDuration());
    setSpan(*element, QStringLiteral("RemainingWork"), task->remainingWorkDuration());
    element->setAttribute(QStringLiteral("Cost"), decimalString(task->cost()));
    element->setAttribute(QStringLiteral("ActualCost"), decimalString(task->actualCost()));
    element->setAttribute(QStringLiteral("RemainingCost"), decimalString(task->remainingCost()));
    element->setAttribute(QStringLiteral("EffortDriven"), flagString(task->effortDriven()));
    const qint32 mode = task->schedulingMode();
    setInt(*element, QStringLiteral("ScheduleMode"), mode >= 0 && mode <= 2 ? mode : 0);
    const auto slack = task->totalSlack();
    setSpan(*element, QStringLiteral("TotalSlack"), slack ? slack->duration() : 0);

    KPDocumentNode *document = branch.documentNode();
    const auto style = PMStyle::styleWithContext<PMTaskStyle>(
        document ? document->defaultContext() : nullptr, &branch);
    const QString fill = colorToHex(style->fillStyle()->fillColor(), QColor(180, 154, 142));
    if (!fill.isEmpty())
        element->setAttribute(QStringLiteral("FillColor"), fill);
    const QString border = colorToHex(style->taskBorderColor(), QColor(153, 72, 34));
    if (!border.isEmpty())
        element->setAttribute(QStringLiteral("BorderColor"), border);
    if (!task->active())
        element->setAttribute(QStringLiteral("Active"), QStringLiteral("0"));
    if (task->manual())
        element->setAttribute(QStringLiteral("Manual"), QStringLiteral("1"));

    const auto relations = task->relations();
    std::shared_ptr<platform::XMLElement> predecessors;
    for (const auto &relation : relations) {
        KPTaskNode *predecessor = relation->predecessorTask();
        if (!predecessor)
            continue;
        if (!predecessors)
            predecessors = XMLNode(QStringLiteral("Predecessors"), element.get());
        const auto link = XMLNode(QStringLiteral("TaskRelation"), predecessors.get());
        link->setAttribute(
            QStringLiteral("Predecessor"), getNodeId(predecessor->parentBranch(), numbers));
        setInt(*link, QStringLiteral("Type"), relation->linkType());
        setInt(*link, QStringLiteral("LagFormat"), relation->durationFormat());
        if (isPercentFormat(relation->durationFormat()))
            setInt(*link, QStringLiteral("LinkLag"), qint64(relation->duration()));
        else
            setSpan(*link, QStringLiteral("LinkLag"), relation->duration());
    }
}

void saveBranchTaskResources(KPBranchNode &branch, platform::XMLElement &element)
{
    using namespace exportertasksdetail;
    if (branch.taskResourceReferences().isEmpty())
        return;
    const auto resources = XMLNode(QStringLiteral("Resources"), &element);
    auto *task = qobject_cast<KPTaskNode *>(branch.taskNode().get());
    for (const auto &reference : branch.taskResourceReferences()) {
        const auto item = XMLNode(QStringLiteral("Resource"), resources.get());
        KPTaskResourceNode *resource
            = resourceForId(branch.documentNode(), reference->targetReferenceId());
        if (resource)
            item->setStringValue(contentText(resource->name()));
        KPResourceAssignmentNode *assignment
            = task ? task->getResourceAssignment(reference.get()) : nullptr;
        if (!assignment)
            continue;
        setInt(*item, QStringLiteral("Type"), resource ? resource->type() : -1);
        setSpan(*item, QStringLiteral("Work"), assignment->workDuration());
        setSpan(*item, QStringLiteral("ActualWork"), assignment->actualWorkDuration());
        setSpan(*item, QStringLiteral("RemainingWork"), assignment->remainingWorkDuration());
        item->setAttribute(QStringLiteral("Units"), decimalString(assignment->units()));
        item->setAttribute(QStringLiteral("Cost"), decimalString(assignment->cost()));
        item->setAttribute(QStringLiteral("ActualCost"), decimalString(assignment->actualCost()));
        item->setAttribute(
            QStringLiteral("RemainingCost"), decimalString(assignment->remainingCost()));
    }
}

bool saveTaskResourcesInParent(KPDocumentNode &document, platform::XMLElement &parent)
{
    using namespace exportertasksdetail;
    if (document.taskResources().isEmpty())
        return true;
    const auto list = XMLNode(QStringLiteral("TaskResources"), &parent);
    for (const auto &node : document.taskResources()) {
        auto *resource = qobject_cast<KPTaskResourceNode *>(node.get());
        if (!resource)
            continue;
        const auto element = XMLNode(QStringLiteral("Resource"), list.get());
        const QString name = resource->name();
        if (!name.isEmpty())
            element->setAttribute(QStringLiteral("Name"), attributeText(name));
        const qint32 type = resource->type();
        setInt(*element, QStringLiteral("Type"), type);
        const QString address = resource->address();
        if (type == KPTaskResourceNode::TypeWork && !address.isEmpty())
            element->setAttribute(QStringLiteral("Email"), attributeText(address));
        element->setAttribute(
            QStringLiteral("StandardRate"), shortDecimalString(float(resource->standardRate())));
        setInt(*element, QStringLiteral("StandardRateFormat"), resource->standardRateFormat());
        const QString label = resource->materialLabel();
        if (type == KPTaskResourceNode::TypeMaterial && !label.isEmpty())
            element->setAttribute(QStringLiteral("MaterialLabel"), attributeText(label));
    }
    return true;
}

bool saveCalendar(KPCalendarNode *calendar, platform::XMLElement &parent, bool asBaseCalendar)
{
    using namespace exportertasksdetail;
    if (!calendar)
        return false;
    const auto element = XMLNode(QStringLiteral("Calendar"), &parent);
    element->setAttribute(QStringLiteral("BaseCalendar"),
        asBaseCalendar || calendar->isBaseCalendar() ? QStringLiteral("-1") : QStringLiteral("0"));
    if (auto *resource = qobject_cast<KPTaskResourceNode *>(calendar->resource())) {
        const QString name = resource->name();
        if (!name.isEmpty())
            element->setAttribute(QStringLiteral("Name"), attributeText(name));
    }

    std::shared_ptr<platform::XMLElement> weekDays;
    const auto weekDay = [&](int type, bool working) {
        if (!weekDays)
            weekDays = XMLNode(QStringLiteral("WeekDays"), element.get());
        const auto day = XMLNode(QStringLiteral("WeekDay"), weekDays.get());
        setInt(*day, QStringLiteral("DayType"), type);
        day->setAttribute(QStringLiteral("DayWorking"), flagString(working));
        return day;
    };
    for (int type = 0; type < 7; ++type) {
        KPWeekDayNode *day = calendar->defaultDay(type);
        if (!day || day->parentNode() != calendar)
            continue;
        const auto element = weekDay(type, day->isWorkingDay());
        if (day->isWorkingDay())
            writeWorkingTimes(*day, *element);
    }
    for (const Period &period : exceptionPeriods(*calendar)) {
        const auto element = weekDay(-1, period.first->isWorkingDay());
        const auto span = XMLNode(QStringLiteral("TimePeriod"), element.get());
        span->setAttribute(
            QStringLiteral("FromDate"), dateTimeToXMLDateTime(midnight(period.from)));
        span->setAttribute(QStringLiteral("ToDate"), dateTimeToXMLDateTime(midnight(period.to)));
        if (period.first->isWorkingDay())
            writeWorkingTimes(*period.first, *element);
    }
    return true;
}

bool saveProject(KPProjectNode *project, platform::XMLElement &parent)
{
    using namespace exportertasksdetail;
    if (!project)
        return true;
    const auto element = XMLNode(QStringLiteral("Project"), &parent);
    if (!saveCalendar(project, *element, true))
        return false;
    const auto &calendars = project->calendars();
    if (!calendars.isEmpty()) {
        // Resource calendars are written with their true base flag, so that
        // a reader can tell them from the project's own calendar.
        const auto list = XMLNode(QStringLiteral("Calendars"), element.get());
        for (const auto &calendar : calendars)
            saveCalendar(calendar.get(), *list, false);
    }
    setInt(*element, QStringLiteral("WorkingTimePerDay"), project->workingTimePerDay());
    setInt(*element, QStringLiteral("WorkingTimePerWeek"), project->workingTimePerWeek());
    setInt(*element, QStringLiteral("WorkingDaysPerMonth"), project->workingDaysPerMonth());
    setInt(*element, QStringLiteral("WeekStartDay"), project->weekStartDay());
    element->setAttribute(
        QStringLiteral("DefaultStartTime"), timeToXMLTime(project->defaultStartTime()));
    element->setAttribute(
        QStringLiteral("DefaultFinishTime"), timeToXMLTime(project->defaultFinishTime()));
    if (project->scheduleFromStart())
        element->setAttribute(
            QStringLiteral("StartDate"), dateTimeToXMLDateTime(project->projectStartDate()));
    else
        element->setAttribute(
            QStringLiteral("FinishDate"), dateTimeToXMLDateTime(project->projectFinishDate()));
    setInt(*element, QStringLiteral("DefaultDurationFormat"), project->defaultDurationFormat());

    KPDocumentNode *document = project->documentNode();
    const auto style = document
        ? PMStyle::styleWithContext<PMDocumentStyle>(document->defaultContext(), document)
        : PMStyle::styleWithEmptyStorage<PMDocumentStyle>();
    element->setAttribute(
        QStringLiteral("DefaultTaskMode"), flagString(style->documentDefaultTaskMode()));
    const QString symbol = style->documentCurrencySymbols();
    if (!symbol.isEmpty())
        element->setAttribute(QStringLiteral("CurrencySymbol"), attributeText(symbol));
    setInt(*element, QStringLiteral("CurrencySymbolMode"), style->documentCurrencyMode());
    setInt(*element, QStringLiteral("CurrencyDecimals"), style->documentCurrencyDecimals());
    return true;
}

std::shared_ptr<platform::XMLDocument> intermediateCalendarXMLPresentation(KPCalendarNode &calendar)
{
    auto xml = createXMLDocument();
    const auto project = XMLNode(QStringLiteral("Project"), xml->rootElement().get());
    saveCalendar(&calendar, *project, true);
    return xml;
}

std::shared_ptr<platform::XMLDocument> intermediateTaskResourcesXMLPresentation(
    KPDocumentNode &document)
{
    auto xml = createXMLDocument();
    saveTaskResourcesInParent(document, *xml->rootElement());
    return xml;
}

std::shared_ptr<platform::XMLDocument> intermediateProjectXMLPresentation(KPProjectNode &project)
{
    auto xml = createXMLDocument();
    saveProject(&project, *xml->rootElement());
    return xml;
}

} // namespace KPZentalyExporter
