/*
 * Turns the parsed XML of a plan into scheduling nodes: tasks with their links, resources with
 * their assignments, and the project with its calendars. For a branch, importTimeInfo makes the
 * task node and importTask fills it; importBranchResourceAssignments later finds that node on the
 * branch. Links are first collected in _predecessors, and resolveTaskLinks makes them once the
 * branches they name exist. Resources are matched by name, so the resource list has to be read
 * before resource calendars, which are dropped when their resource is unknown. The text notations
 * for dates, times and spans give an empty optional when they can't be read.
 */
#include "package/KPZTXMLDocumentImporter.h"

#include "dates/QNDateTimeInvalid.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "package/KPZTXMLNames.h"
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

namespace ztxmltasksdetail {

constexpr qint64 secondsPerDay = 86400;
// Gives no value instead of throwing, so callers can pass numbers straight from the file. The
// range test stops a missing part that was read as 0, and the catch takes dates that pass it but
// that QNDateTime refuses. The year isn't tested here.
std::optional<QNDateTime> dateOf(
    qint64 year, qint64 month, qint64 day, qint64 hours = 0, qint64 minutes = 0, qint64 seconds = 0)
{
    if (month < 1 || month > 12 || day < 1 || day > 31 || hours < 0 || hours > 23 || minutes < 0
        || minutes > 59 || seconds < 0 || seconds > 59)
        return std::nullopt;
    try {
        return QNDateTime::initWithYears(year, month, day, hours, minutes, seconds);
    } catch (const QNDateTimeInvalid &) {
        return std::nullopt;
    }
}

// For these formats resolveTaskLinks takes the lag as a plain number; for others it parses the lag
// as a time span.
bool isPercentFormat(qint64 format)
{
    return format == 19 || format == 20 || format == 51 || format == 52;
}

// The first resource with exactly this name wins, and null means there is none. Use this instead
// of resourceNamed where a lookup must not add a resource to the document.
KPTaskResourceNode *existingResourceNamed(KPDocumentNode &document, const QString &name)
{
    for (const auto &node : document.taskResources()) {
        auto *resource = qobject_cast<KPTaskResourceNode *>(node.get());
        if (resource && resource->name() == name)
            return resource;
    }
    return nullptr;
}

// The document's resource of that name, made when there is none.
KPTaskResourceNode *resourceNamed(KPDocumentNode &document, const QString &name)
{
    if (KPTaskResourceNode *resource = existingResourceNamed(document, name))
        return resource;
    auto resource = KPTaskResourceNode::taskResourceWithName(name);
    // The document has to hold the resource before the raw pointer is returned, because the local
    // shared pointer ends with this function.
    document.addTaskResource(resource);
    return resource.get();
}

// Other schedulers write a task's start and finish but not its duration: it
// is the working time between them on the project's calendar (the clock time
// for an elapsed format). None without both dates.
std::optional<QNTimeSpanTask> spanOfDates(KPTaskNode &task)
{
    // Works from what is already set on the task, so the dates and the duration format must be in
    // place before the call. A task that has no project yet gives no span.
    const auto begin = task.beginDate();
    const auto end = task.endDate();
    KPProjectNode *project = task.project();
    if (!begin || !end || !project)
        return std::nullopt;
    return project->timeSpanStartDate(
        *begin, *end, KPTaskNode::isElapsedFormat(task.durationFormat()));
}

} // namespace ztxmltasksdetail

// Notations ---------------------------------------------------------------------------

std::optional<QNDateTime> KPZTXMLDocumentImporter::xmlTimeToDateTime(const QString &text)
{
    using namespace ztxmltasksdetail;
    // The result is a time of day held as seconds from the base date: "08:30:00" gives 8 * 3600 +
    // 30 * 60 = 30600. Minutes and seconds may be left out.
    const QStringList parts = text.split(QLatin1Char(':'));
    const qint64 hours = leadingInteger(parts.value(0));
    const qint64 minutes = parts.size() >= 2 ? leadingInteger(parts[1]) : 0;
    const qint64 seconds = parts.size() == 3 ? leadingInteger(parts[2]) : 0;
    // Hour 24 is let through so that a working time can end at midnight: "24:00:00" gives 86400,
    // the end of the day and not its start.
    if (hours < 0 || hours > 24 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return std::nullopt;
    return QNDateTime::dateTimeWithBaseSeconds(hours * 3600 + minutes * 60 + seconds);
}

// Reads the first and last day of a calendar exception. A missing month or day becomes 0, which
// dateOf refuses, so "2024-03" gives no date here, while xmlDateTimeToDateTime reads it as 1
// March.
std::optional<QNDateTime> KPZTXMLDocumentImporter::xmlDatedateToDateTime(const QString &text)
{
    using namespace ztxmltasksdetail;
    const QStringList parts = text.split(QLatin1Char('-'));
    return dateOf(leadingInteger(parts.value(0)), parts.size() >= 2 ? leadingInteger(parts[1]) : 0,
        parts.size() == 3 ? leadingInteger(parts[2]) : 0);
}

std::optional<QNDateTime> KPZTXMLDocumentImporter::xmlDateTimeToDateTime(const QString &text)
{
    using namespace ztxmltasksdetail;
    // Both texts stand for no date. The second is a valid day in year 1, so without this test it
    // would reach the task as a real date.
    if (text == QLatin1String("0000-00-00T00:00:00")
        || text == QLatin1String("0001-01-01T00:00:00"))
        return std::nullopt;
    // A date without time (as creation dates are written) reads at midnight;
    // every year the calendar knows is accepted.
    const QStringList parts = text.split(QLatin1Char('T'));
    const QStringList date = parts[0].split(QLatin1Char('-'));
    const QStringList time = parts.size() >= 2 ? parts[1].split(QLatin1Char(':')) : QStringList();
    if (parts.size() > 2 || date.size() > 3)
        return std::nullopt;
    // A missing month or day counts as 1, so "2024-03" is 1 March 2024 at midnight. Hours go up to
    // 23 here, as dateOf checks them, unlike the 24 that xmlTimeToDateTime takes.
    return dateOf(leadingInteger(date.value(0)), date.size() >= 2 ? leadingInteger(date[1]) : 1,
        date.size() == 3 ? leadingInteger(date[2]) : 1, leadingInteger(time.value(0)),
        time.size() >= 2 ? leadingInteger(time[1]) : 0,
        time.size() == 3 ? leadingInteger(time[2]) : 0);
}

// Reads spans of the form "PT8H30M0S". Splitting at H gives "PT8" and "30M0S", and splitting the
// latter at M gives "30" and "0S", so the result is 8 * 3600 + 30 * 60 + 0 = 30600 seconds. The
// hours part is required: "PT30M" has no H and gives no value.
std::optional<QNTimeSpanTask> KPZTXMLDocumentImporter::xmlTimeSpanToTimeSpanTask(
    const QString &text)
{
    using namespace ztxmltasksdetail;
    const QStringList parts = text.split(QLatin1Char('H'));
    if (parts.size() != 2)
        return std::nullopt;
    // Skips the two characters "PT" in front of the hours.
    const qint64 hours = leadingInteger(parts[0].mid(2));
    const QStringList rest = parts[1].split(QLatin1Char('M'));
    const qint64 minutes = leadingInteger(rest[0]);
    // Cuts off the closing "S". For "PT8H30M" nothing follows the M, and chopped must not be asked
    // to remove more characters than there are, hence the qMin.
    const qint64 seconds = rest.size() >= 2
        ? leadingInteger(rest[1].chopped(qMin<qsizetype>(1, rest[1].size())))
        : 0;
    return QNTimeSpanTask::initWithDuration(double(hours * 3600 + minutes * 60 + seconds));
}

// Tasks -------------------------------------------------------------------------------

bool KPZTXMLDocumentImporter::importTimeInfo(
    const platform::XMLElement &element, KPBranchNode &branch)
{
    // A branch without time information, or with neither start nor end, is no error: it gets no
    // task node, and its task element isn't read.
    const auto timeInfo = findChildFrom(element, ztxml::TimeInfo);
    if (!timeInfo)
        return true;
    const auto start = attribute(*timeInfo, ztxml::Start);
    const auto end = attribute(*timeInfo, ztxml::End);
    if (!start && !end)
        return true;
    const auto node = KPTaskNode::newTaskNode();
    // The node goes onto the branch before it is filled, since importTask fetches it from there.
    branch.setTaskNode(node);
    auto *task = qobject_cast<KPTaskNode *>(node.get());
    task->taskStyle()->setTaskHidden(
        flagAttribute(*timeInfo, ztxml::Hidden).value_or(false));
    // Both dates are set before importTask runs, because that may derive the duration from them. A
    // date that is written but can't be read is stored as none and leaves the format resolution
    // alone.
    if (start) {
        const auto date = xmlDateTimeToDateTime(*start);
        task->setBeginDateWithoutEvaluate(date);
        if (date)
            task->setStartFormatResolution(5);
    }
    if (end) {
        const auto date = xmlDateTimeToDateTime(*end);
        task->setEndDateWithoutEvaluate(date);
        if (date)
            task->setEndFormatResolution(5);
    }
    return importTask(*timeInfo, branch);
}

// Fills the task node that importTimeInfo put on the branch. The order of the steps matters, as
// the derived duration depends on the dates and on the duration format.
bool KPZTXMLDocumentImporter::importTask(const platform::XMLElement &timeInfo, KPBranchNode &branch)
{
    const auto element = findChildFrom(timeInfo, ztxml::Task);
    auto *task = qobject_cast<KPTaskNode *>(branch.taskNode().get());
    if (!element || !task)
        return true;
    // Set before any duration is derived: spanOfDates asks this format whether to count working
    // time or clock time.
    if (const auto format = integerAttribute(*element, ztxml::DurationFormat))
        task->setDurationFormat(qint32(*format));
    const auto duration = attribute(*element, ztxml::Duration);
    if (duration)
        task->setDurationWithoutEvaluation(xmlTimeSpanToTimeSpanTask(*duration));
    // The cost is rounded to single precision on the way, so 0.1 is stored as about 0.100000001.
    // The same is done for rates and units below.
    if (const auto cost = decimalAttribute(*element, ztxml::Cost))
        task->setCost(double(float(*cost)));
    task->setManual(flagAttribute(*element, ztxml::Manual).value_or(false));
    task->setActive(flagAttribute(*element, ztxml::Active).value_or(true));
    task->setEffortDriven(flagAttribute(*element, ztxml::EffortDriven).value_or(false));
    if (const auto mode = integerAttribute(*element, ztxml::ScheduleMode))
        task->setSchedulingMode(qint32(*mode));
    if (const auto contact = attribute(*element, ztxml::Contact))
        task->setContact(*contact);
    const bool milestone = flagAttribute(*element, ztxml::Milestone).value_or(false);
    // A written duration takes precedence even if it can't be read; in that case none is set and
    // the dates aren't used instead. The span between the dates serves just for tasks with no
    // duration attribute, and a milestone is left out so that its dates don't give it a length.
    if (duration)
        task->setDurationWithoutEvaluation(xmlTimeSpanToTimeSpanTask(*duration));
    else if (!milestone)
        task->setDurationWithoutEvaluation(ztxmltasksdetail::spanOfDates(*task));
    if (const auto date = attribute(*element, ztxml::CreateDate))
        task->setCreateDate(xmlDateTimeToDateTime(*date));
    if (const auto date = attribute(*element, ztxml::Deadline))
        task->setDeadline(xmlDateTimeToDateTime(*date));
    // The constraint date counts only for types above 1. With type 0 or 1 a date in the file is
    // ignored.
    if (const auto type = integerAttribute(*element, ztxml::ConstraintType)) {
        task->setConstraintType(qint32(*type));
        const auto date = attribute(*element, ztxml::ConstraintDate);
        if (*type > 1 && date)
            task->setConstraintDate(xmlDateTimeToDateTime(*date));
    }
    // The writer writes the milestone flag; a milestone set by the user
    // would be lost without it. "0" is left alone: clearing the flag would
    // give a task written with no duration a default one.
    if (milestone)
        task->setMilestone(true);

    // The style is looked up for this branch, so the colours below apply to it and not to the
    // document's default.
    const auto style
        = PMStyle::styleWithContext<PMTaskStyle>(_documentNode->defaultContext(), &branch);
    if (const auto color = attribute(*element, ztxml::FillColor))
        style->fillStyle()->setFillColor(colorFromString(*color));
    if (const auto color = attribute(*element, ztxml::BorderColor))
        style->setTaskBorderColor(colorFromString(*color));

    // The link elements are kept under the task's id and not resolved here, because a link may
    // name a task further down the file whose node doesn't exist yet.
    if (const auto predecessors = findChildFrom(*element, ztxml::Predecessors)) {
        const auto links = predecessors->childElements();
        if (!links.isEmpty())
            _predecessors.insert(task->uniqueId(), links);
    }
    return true;
}

// Call this after the whole branch tree has been read and _intermediateXmlNodeNames is filled;
// links whose tasks can't be found by then are dropped without an error. The collected links
// aren't cleared afterwards.
void KPZTXMLDocumentImporter::resolveTaskLinks()
{
    using namespace ztxmltasksdetail;
    for (auto it = _predecessors.cbegin(); it != _predecessors.cend(); ++it) {
        KPTaskNode *successor = KPTaskNode::taskForId(_documentNode.get(), it.key());
        if (!successor)
            continue;
        for (const auto &element : it.value()) {
            const auto number = attribute(*element, ztxml::Predecessor);
            // The link names its predecessor by the file's own number. That leads to a branch id,
            // the id to the branch, and the branch to its task. A gap anywhere in this chain skips
            // the one link and goes on with the next.
            const QString branchId = number ? _intermediateXmlNodeNames.value(*number) : QString();
            KPBranchNode *branch
                = branchId.isEmpty() ? nullptr : _documentNode->branchForId(branchId);
            auto *predecessor
                = branch ? qobject_cast<KPTaskNode *>(branch->taskNode().get()) : nullptr;
            if (!predecessor)
                continue;
            platform::Error error;
            // A link without a type is made with type 1. Success is judged by the returned link,
            // so a refused one is passed over and the error isn't reported.
            const auto link = successor->addPredecessorTaskLinkType(predecessor,
                qint32(integerAttribute(*element, ztxml::Type).value_or(1)), &error);
            if (!link)
                continue;
            // The format is stored on the link only if it was written. For reading the lag, a
            // missing one counts as 3, which isn't a percent format.
            const auto format = integerAttribute(*element, ztxml::LagFormat);
            if (format)
                link->setDurationFormat(qint32(*format));
            const auto lag = attribute(*element, ztxml::LinkLag);
            if (!lag)
                continue;
            // With format 19 a lag of "50" is set as the number 50. With a format outside the
            // percent group, "PT8H0M0S" is parsed to a span of 28800 seconds. A span that can't be
            // read leaves the link's duration untouched.
            if (isPercentFormat(format.value_or(3)))
                link->setDuration(double(leadingInteger(*lag)));
            else if (const auto span = xmlTimeSpanToTimeSpanTask(*lag))
                link->setDuration(span->duration());
        }
    }
}

// Resources ---------------------------------------------------------------------------

bool KPZTXMLDocumentImporter::importTaskResources(
    const platform::XMLElement &root, KPDocumentNode &document)
{
    // A file without a resource list is valid. Entries lacking a type or a name are skipped, but a
    // type outside the known range ends the import with false, and the resources read up to then
    // stay in the document.
    const auto list = findChildFrom(root, ztxml::TaskResources);
    if (!list)
        return true;
    for (const auto &element : list->childElements()) {
        const auto type = integerAttribute(*element, ztxml::Type);
        if (!type)
            continue;
        // The writer writes 2 for a resource whose type is not set.
        if (*type < KPTaskResourceNode::TypeMaterial || *type > KPTaskResourceNode::TypeUnset)
            return false;
        const auto name = attribute(*element, ztxml::Name);
        if (!name)
            continue;
        // A resource already in the document is updated and not doubled. If two entries share a
        // name, they end up in one resource and the later values win.
        KPTaskResourceNode *resource = ztxmltasksdetail::resourceNamed(document, *name);
        resource->setType(qint32(*type));
        const QString email = attribute(*element, ztxml::Email).value_or(QString());
        // The address is taken for work resources and the label for materials. Empty texts are
        // ignored so that they don't wipe a value the resource already has.
        if (*type == KPTaskResourceNode::TypeWork && !email.isEmpty())
            resource->setAddress(email);
        const QString label
            = attribute(*element, ztxml::MaterialLabel).value_or(QString());
        if (*type == KPTaskResourceNode::TypeMaterial && !label.isEmpty())
            resource->setMaterialLabel(label);
        if (const auto rate = decimalAttribute(*element, ztxml::StandardRate))
            resource->setStandardRate(double(float(*rate)));
        if (const auto format = integerAttribute(*element, ztxml::StandardRateFormat))
            resource->setStandardRateFormat(*format);
    }
    return true;
}

// Adds the resources to the caller's document, which need not be the importer's own. The root is
// dereferenced below, so the check has to come first.
bool KPZTXMLDocumentImporter::importTaskResourcesToDocument(KPDocumentNode *document)
{
    if (!document || !hasIntermediateRoot())
        return false;
    return importTaskResources(*_intermediateXmlDoc->rootElement(), *document);
}

bool KPZTXMLDocumentImporter::importBranchResourceAssignments(
    const platform::XMLElement &element, KPBranchNode &branch)
{
    const auto list = findChildFrom(element, ztxml::Resources);
    if (!list)
        return true;
    // May be null, since a branch without dates gets no task node. The branch then still receives
    // its resource references, but no assignments.
    auto *task = qobject_cast<KPTaskNode *>(branch.taskNode().get());
    for (const auto &item : list->childElements()) {
        const QString name = item->stringValue();
        // The writer leaves the name empty for a reference to no resource.
        if (name.isEmpty())
            continue;
        // A name that isn't in the document yet gets a new resource. Its type is known here only
        // if the resource list was read earlier, and the work calculation at the end depends on
        // that type.
        KPTaskResourceNode *resource = ztxmltasksdetail::resourceNamed(*_documentNode, name);
        auto reference = std::make_shared<KPReferenceNode>();
        reference->setTargetRef(KPReferenceNode::targetRefWithLocation(
            KPReferenceNode::LocationResource, resource->uniqueId()));
        branch.addTaskResourceReference(reference);
        if (!task)
            continue;
        // If the task already has an assignment for this resource, it is reused, so naming a
        // resource twice changes the one assignment.
        KPResourceAssignmentNode *assignment
            = task->resourceAssignmentForResource(resource->uniqueId());
        if (!assignment)
            assignment = task->addResourceAssignmentForResource(resource->uniqueId());
        if (!assignment)
            continue;
        const auto work = attribute(*item, ztxml::Work);
        // Work that can't be read is treated like missing work, so the calculation from the
        // duration below applies to it too.
        const auto span = work ? xmlTimeSpanToTimeSpanTask(*work) : std::nullopt;
        if (span)
            assignment->setWork(*span);
        // Units must be set before the work is derived, as they are a factor in it: a duration of
        // 28800 seconds at 0.5 units gives 14400 seconds of work.
        if (const auto units = decimalAttribute(*item, ztxml::Units))
            assignment->setUnitsWithoutEvaluate(double(float(*units)));
        // Without Work the person does the task's duration at their units.
        // The work a new assignment takes from the task's dates would be the
        // file's dates, which may be out of step with its duration, and
        // counts no units: half-time work would then stretch the task.
        if (!span && resource->type() == KPTaskResourceNode::TypeWork && task->duration())
            assignment->setWorkDuration(task->duration()->duration() * assignment->units());
    }
    return true;
}

// Project and calendars ---------------------------------------------------------------

bool KPZTXMLDocumentImporter::importProject(
    KPProjectNode &project, const platform::XMLElement &element)
{
    // The project node is itself a calendar, so its own week and exceptions are read straight into
    // it. Attributes missing from the file leave the project's present values as they are.
    importCalendar(project, element);
    if (const auto minutes = integerAttribute(element, ztxml::WorkingTimePerDay))
        project.setWorkingTimePerDay(*minutes);
    if (const auto minutes = integerAttribute(element, ztxml::WorkingTimePerWeek))
        project.setWorkingTimePerWeek(*minutes);
    if (const auto days = integerAttribute(element, ztxml::WorkingDaysPerMonth))
        project.setWorkingDaysPerMonth(*days);
    if (const auto day = integerAttribute(element, ztxml::WeekStartDay))
        project.setWeekStartDay(int(*day));
    if (const auto time = attribute(element, ztxml::DefaultStartTime)) {
        if (const auto parsed = xmlTimeToDateTime(*time))
            project.setDefaultStartTime(*parsed);
    }
    if (const auto time = attribute(element, ztxml::DefaultFinishTime)) {
        if (const auto parsed = xmlTimeToDateTime(*time))
            project.setDefaultFinishTime(*parsed);
    }
    // Start is read before finish, so if the file has both, both dates are set but scheduling runs
    // from the finish. The direction follows from the attribute being filled, even when its date
    // can't be read.
    const QString start = attribute(element, ztxml::StartDate).value_or(QString());
    if (!start.isEmpty()) {
        project.setScheduleFromStart(true);
        if (const auto date = xmlDateTimeToDateTime(start))
            project.setProjectStartDate(*date);
    }
    const QString finish = attribute(element, ztxml::FinishDate).value_or(QString());
    if (!finish.isEmpty()) {
        project.setScheduleFromStart(false);
        if (const auto date = xmlDateTimeToDateTime(finish))
            project.setProjectFinishDate(*date);
    }
    if (const auto format = integerAttribute(element, ztxml::DefaultDurationFormat))
        project.setDefaultDurationFormat(int(*format));

    // Currency settings and resource calendars belong to a document, so a project read without one
    // goes without them. importFurtherCalendars relies on this check, as it dereferences
    // _documentNode.
    if (_documentNode) {
        const auto style = PMStyle::styleWithContext<PMDocumentStyle>(
            _documentNode->defaultContext(), _documentNode.get());
        if (const auto symbol = attribute(element, ztxml::CurrencySymbol))
            style->setDocumentCurrencySymbols(*symbol);
        if (const auto mode = integerAttribute(element, ztxml::CurrencySymbolMode))
            style->setDocumentCurrencyMode(*mode);
        if (const auto decimals = integerAttribute(element, ztxml::CurrencyDecimals))
            style->setDocumentCurrencyDecimals(*decimals);
        importFurtherCalendars(project, element);
    }
    return true;
}

void KPZTXMLDocumentImporter::importFurtherCalendars(
    KPProjectNode &project, const platform::XMLElement &element)
{
    // Resource calendars, found by the name of their resource.
    const auto list = findChildFrom(element, ztxml::Calendars);
    if (!list)
        return;
    for (const auto &calendarElement : list->childElements()) {
        const QString name
            = attribute(*calendarElement, ztxml::Name).value_or(QString());
        if (name.isEmpty())
            continue;
        // Looks up without creating, so a calendar whose name matches no resource is skipped and
        // doesn't add one to the document.
        KPTaskResourceNode *resource
            = ztxmltasksdetail::existingResourceNamed(*_documentNode, name);
        KPCalendarNode *calendar
            = resource ? project.taskCalendarForResource(resource, true) : nullptr;
        if (const auto weekDays = findChildFrom(*calendarElement, ztxml::WeekDays);
            calendar && weekDays)
            importCalendarData(calendar, *weekDays);
    }
}

// Without week days in the file the calendar keeps what it has. An incomplete read isn't passed
// on: the result is true either way.
bool KPZTXMLDocumentImporter::importCalendar(
    KPCalendarNode &calendar, const platform::XMLElement &element)
{
    const auto calendarElement = findChildFrom(element, ztxml::Calendar);
    const auto weekDays
        = calendarElement ? findChildFrom(*calendarElement, ztxml::WeekDays) : nullptr;
    if (weekDays)
        importCalendarData(&calendar, *weekDays);
    return true;
}

// Day types 0 to 6 change the default week, and other types are dated exceptions. Changes are made
// to local lists and stored together at the end. False means that there was no calendar or that
// reading stopped at a period without usable dates.
bool KPZTXMLDocumentImporter::importCalendarData(
    KPCalendarNode *calendar, const platform::XMLElement &weekDays)
{
    using namespace ztxmltasksdetail;
    if (!calendar)
        return false;
    KPCalendarNode::DayList defaults = calendar->defaultDays();
    KPCalendarNode::DayMap exceptions = calendar->days();
    bool complete = true;
    for (const auto &element : weekDays.childElements()) {
        const auto type = integerAttribute(*element, ztxml::DayType);
        const auto working = integerAttribute(*element, ztxml::DayWorking);
        if (!type || !working)
            continue;
        if (*type >= 0 && *type <= 6) {
            // Three cases: a weekday not in the list is added, one that belongs to another
            // calendar is replaced by a copy, and the calendar's own day is changed in place.
            // Without the copy, the edit would also change the calendar the day was taken from.
            const auto found = std::find_if(defaults.begin(), defaults.end(),
                [&](const auto &day) { return day->dayType() == *type; });
            std::shared_ptr<KPWeekDayNode> day;
            if (found == defaults.end()) {
                day = std::make_shared<KPWeekDayNode>();
                day->setDayType(int(*type));
                defaults.append(day);
            } else if ((*found)->parentNode() && (*found)->parentNode() != calendar) {
                day = std::static_pointer_cast<KPWeekDayNode>((*found)->copy());
                *found = day;
            } else {
                day = *found;
            }
            if (*working != 0)
                importWeekDayWorkingTimes(*day, *element);
            continue;
        }
        const auto period = findChildFrom(*element, ztxml::TimePeriod);
        const auto from = period ? attribute(*period, ztxml::FromDate) : std::nullopt;
        const auto to = period ? attribute(*period, ztxml::ToDate) : std::nullopt;
        const auto first = from ? xmlDatedateToDateTime(*from) : std::nullopt;
        const auto last = to ? xmlDatedateToDateTime(*to) : std::nullopt;
        // Ends the whole loop and not just this entry, so later elements aren't read. What was
        // gathered before is still stored below.
        if (!first || !last) {
            complete = false;
            break;
        }
        // A period is read day by day from its first day, which is always
        // taken, even when the last lies before it; a made-up span of
        // centuries would make millions of days, so it is cut.
        const qint64 count
            = qBound(qint64(1), (last->baseSeconds() - first->baseSeconds()) / secondsPerDay + 1,
                maximumExceptionPeriodDays);
        for (qint64 index = 0; index < count; ++index) {
            const QNDateTime date
                = QNDateTime::dateTimeWithBaseSeconds(first->baseSeconds() + index * secondsPerDay);
            // Rebuilds the day from year, month and day so that it has no time part. Its XML date
            // string is the key, and a day already present is kept, so where periods overlap the
            // earlier one wins.
            const auto dated = dateOf(date.year(), date.month(), date.day());
            if (!dated || exceptions.contains(dated->XMLDateString()))
                continue;
            auto day = std::make_shared<KPWeekDayNode>();
            // A value outside 0 to 6 keeps a dated exception apart from the weekdays.
            day->setDayType(-1);
            day->setDate(dated);
            if (*working != 0)
                importWeekDayWorkingTimes(*day, *element);
            exceptions.insert(dated->XMLDateString(), day);
        }
    }
    // Also reached after the early break, so the days read before an unusable period are kept.
    calendar->setDefaultDays(defaults);
    calendar->setDays(exceptions);
    return complete;
}

// The times are gathered first and set in one go, so an entry without a from or to time returns
// false and leaves the day as it was. A list that is there but empty does set an empty list of
// times.
bool KPZTXMLDocumentImporter::importWeekDayWorkingTimes(
    KPWeekDayNode &day, const platform::XMLElement &element)
{
    const auto list = findChildFrom(element, ztxml::WorkingTimes);
    if (!list)
        return false;
    KPWeekDayNode::WorkingTimes times;
    for (const auto &item : list->childElements()) {
        const auto from = attribute(*item, ztxml::FromTime);
        const auto to = attribute(*item, ztxml::ToTime);
        if (!from || !to)
            return false;
        times.append(KPWorkingTimeNode::workingTimeWithStart(
            xmlTimeToDateTime(*from), xmlTimeToDateTime(*to)));
    }
    day.setWorkingTimes(times);
    return true;
}

// Reads the project's calendar alone, without the project's settings or the resource calendars.
// Null means there is no parsed XML; a root without a project element gives a new calendar with
// its own defaults.
std::shared_ptr<KPCalendarNode> KPZTXMLDocumentImporter::generateCalendar()
{
    if (!hasIntermediateRoot())
        return nullptr;
    auto calendar = std::make_shared<KPCalendarNode>();
    if (const auto project
        = findChildFrom(*_intermediateXmlDoc->rootElement(), ztxml::Project))
        importCalendar(*calendar, *project);
    return calendar;
}

// The returned project is new and isn't attached to the document here. Reading it can still change
// the importer's document, as the currency style and the resource calendar lookup go through
// _documentNode.
std::shared_ptr<KPProjectNode> KPZTXMLDocumentImporter::generateProject()
{
    if (!hasIntermediateRoot())
        return nullptr;
    auto project = std::make_shared<KPProjectNode>();
    if (const auto element
        = findChildFrom(*_intermediateXmlDoc->rootElement(), ztxml::Project))
        importProject(*project, *element);
    return project;
}
