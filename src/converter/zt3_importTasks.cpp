#include "converter/ConverterXML.h"
#include "converter/KPCalendar.h"
#include "converter/KPConverter.h"
#include "converter/MMDocument.h"
#include "converter/ZT3Packager.h"
#include "converter/kp_node.h"
#include "converter/zt3_import.h"
#include "converter/zt3_node.h"

#include "core/CLArray.h"
#include "core/CLCheck.h"
#include "core/CLDateComponents.h"
#include "core/CLException.h"
#include "core/CLMutableDictionary.h"
#include "core/CLNumber.h"
#include "core/CLString.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

namespace zt3importtasksdetail {

bool hasText(CLString *text)
{
    return text && text->length() > 0;
}

// Empty values are not written in the intermediate document.
void copyNonEmpty(XMLElement *from, const char *name, XMLElement *to, const char *target)
{
    cvtCopyAttribute(from, name, to, target, true);
}

// Week days or exception days with their working times.
void copyDays(XMLElement *from, const char *path, XMLElement *to, const char *dayName)
{
    CLArray *days = zt3_childPath(from, path);
    for (size_t i = 0; i < days->count(); ++i) {
        auto *day = static_cast<XMLElement *>(days->objectAtIndex(i));
        XMLElement *made = cvtAppendChild(to, dayName);
        copyNonEmpty(day, "daytype", made, "daytype");
        copyNonEmpty(day, "weekdayxmldate", made, "date");
        CLArray *times = zt3_childPath(day, "workingtimes.list/workingtime");
        for (size_t j = 0; j < times->count(); ++j) {
            auto *time = static_cast<XMLElement *>(times->objectAtIndex(j));
            XMLElement *copy = cvtAppendChild(made, "workingtime");
            copyNonEmpty(time, "starttime", copy, "starttime");
            copyNonEmpty(time, "endtime", copy, "endtime");
        }
    }
}

} // namespace zt3importtasksdetail

using namespace zt3importtasksdetail;

CLString *zt3_import::timescaleType()
{
    CLString *type = _source->timescale();
    return type ? type : CLString::stringWithString("standard");
}

bool zt3_import::isProjectManagement()
{
    return timescaleType()->isEqualToString("projectmanagement");
}

bool zt3_import::isTaskManagement()
{
    return timescaleType()->isEqualToString("taskmanagement");
}

KPCalendar *zt3_import::documentCalendar()
{
    if (_calendar)
        return _calendar;
    CLString *type = timescaleType();
    KPCalendar *calendar = KPCalendar::calendarWithIdentifier(type);
    if (calendar->kind() == KPCalendar::Kind::Unknown)
        CLException::raiseFormat(KPConverterException, "Unknown timescale format '%s'", type->UTF8String());
    _calendar = calendar;
    return _calendar;
}

void zt3_import::importDates(zt3_branch &source, kp_branch &target)
{
    CL_PARAM_CHECK_TEXT(_calendar, "calendar");
    CLDateComponents *start = source.startDate(_calendar);
    CLString *startText = start ? _calendar->kpdRepFromDateComponents(start) : nullptr;
    if (!hasText(startText))
        return;
    CLDateComponents *end = source.endDate(_calendar);
    CLString *endText = end ? _calendar->kpdRepFromDateComponents(end) : nullptr;
    target.setDates(startText, hasText(endText) ? endText : nullptr, nullptr);
}

void zt3_import::importTask(zt3_branch &source, kp_branch &target)
{
    CLString *startResolution = nullptr;
    CLString *endResolution = nullptr;
    CLDateComponents *start = source.startTaskDate(&startResolution);
    CLString *startText = start ? _calendar->kpdRepFromDateComponents(start) : nullptr;
    CLString *endText = nullptr;
    if (hasText(startText)) {
        CLDateComponents *end = source.endTaskDate(&endResolution);
        endText = end ? _calendar->kpdRepFromDateComponents(end) : nullptr;
        if (!hasText(endText))
            endText = nullptr;
    } else {
        startText = nullptr;
    }
    const bool project = isProjectManagement();
    if (!project) {
        target.setDates(startText, endText, nullptr);
        if (!isTaskManagement())
            return;
    }
    CLArray *resources = source.taskResources();
    if (resources && resources->count() > 0)
        target.setTaskResources(resources);
    target.setPercentcomplete(source.percentcomplete());
    target.setPriority(source.priority());
    if (!project)
        return;
    XMLElement *nativeTask = source.task(false);
    if (!nativeTask)
        return;
    zt3_node native(nativeTask);
    XMLElement *task = target.task(native.uid(), true);
    // An empty start is written as such; the plain attribute setter takes it.
    if (start)
        task->setStringValueForAttributeName(startText ? startText : CLString::string(), "start");
    if (endText)
        task->setStringValueForAttributeName(endText, "end");

    auto copyProperty = [&](const char *from, const char *to) {
        if (CLString *value = native.propertyValue(from))
            task->setStringValueForAttributeName(value, to);
    };
    auto copyDate = [&](const char *from, const char *to) {
        CLString *value = native.propertyValue(from);
        if (value && !value->hasPrefix("0001-01-01"))
            task->setStringValueForAttributeName(value, to);
    };
    auto copyFlag = [&](const char *from, const char *to) {
        if (CLString *value = native.propertyValue(from))
            task->setStringValueForAttributeName(value->isEqualToString("0") ? "0" : "1", to);
    };
    copyProperty("task.duration", "duration");
    copyProperty("task.durationformat", "duration.format");
    copyDate("task.deadline", "deadline");
    copyProperty("task.constrainttype", "constraint.type");
    copyDate("task.constraintdate", "constraint.date");
    copyProperty("task.createdate", "createdate");
    copyProperty("task.effortdriven", "effortdriven");
    copyProperty("task.manual", "manual");
    copyFlag("task.hidden", "hidden");
    copyFlag("task.active", "active");
    for (const auto &[from, to] : { std::pair { "task.schedulingmode", "schedulingmode" },
             { "task.actualwork", "actualwork" }, { "task.remainingwork", "remainingwork" },
             { "task.totalslack", "totalslack" }, { "task.work", "work" }, { "task.cost", "cost" },
             { "task.actualcost", "actualcost" }, { "task.remainingcost", "remainingcost" } })
        copyProperty(from, to);
    if (source.IsManualTask()) {
        for (const auto &[from, to] : { std::pair { "task.manualstart", "manualstart" },
                 { "task.manualend", "manualend" }, { "task.manualduration", "manualduration" },
                 { "task.starttext", "starttext" }, { "task.endtext", "endtext" },
                 { "task.durationtext", "durationtext" } })
            copyProperty(from, to);
    }

    CLArray *predecessors = zt3_childPath(nativeTask, "predecessors.list/taskrelation");
    for (size_t i = 0; i < predecessors->count(); ++i) {
        auto *relation = static_cast<XMLElement *>(predecessors->objectAtIndex(i));
        XMLElement *made = cvtAppendChild(task, "taskrelation");
        copyNonEmpty(relation, "OId", made, "uid");
        copyNonEmpty(relation, "predecessor.ref", made, "predecessor.ref");
        copyNonEmpty(relation, "LinkType", made, "link.type");
        copyNonEmpty(relation, "LagFormat", made, "lag.format");
        copyNonEmpty(relation, "LinkLag", made, "link.lag");
    }
    if (XMLElement *successors = nativeTask->firstElementForName("successors.list")) {
        if (CLString *value = successors->stringValueForAttributeName("successors"))
            cvtAppendChild(task, "successors")->setStringValue(value);
    }
    CLArray *assignments = zt3_childPath(nativeTask, "assignments.list/assignment");
    for (size_t i = 0; i < assignments->count(); ++i) {
        auto *assignment = static_cast<XMLElement *>(assignments->objectAtIndex(i));
        zt3_node nativeAssignment(assignment);
        XMLElement *made = cvtAppendChild(task, "assignment");
        copyNonEmpty(assignment, "OId", made, "uid");
        // Always written, also empty: the plain attribute setter accepts "".
        CLString *resource = assignment->stringValueForAttributeName("resource.ref");
        made->setStringValueForAttributeName(resource ? resource : CLString::string(), "resource.ref");
        for (const auto &[from, to] : { std::pair { "assignment.actualcost", "actualcost" },
                 { "assignment.actualwork", "actualwork" }, { "assignment.cost", "cost" },
                 { "assignment.units", "units" }, { "assignment.remainingcost", "remainingcost" },
                 { "assignment.remainingwork", "remainingwork" }, { "assignment.work", "work" } }) {
            CLString *value = nativeAssignment.propertyValue(from);
            if (hasText(value))
                made->setStringValueForAttributeName(value, to);
        }
    }
}

void zt3_import::importTaskResources()
{
    CLArray *resources = zt3_childPath(_xml->rootElement(), "document/resources.list/resource");
    for (size_t i = 0; i < resources->count(); ++i) {
        auto *resource = static_cast<XMLElement *>(resources->objectAtIndex(i));
        zt3_node native(resource);
        XMLElement *made = _target->taskResource(native.uid(), true);
        for (const auto &[from, to] : { std::pair { "ResourceType", "type" }, { "Name", "name" },
                 { "Email", "email" }, { "resourcecalendar.ref", "calendar.ref" } }) {
            if (CLString *value = resource->stringValueForAttributeName(from))
                made->setStringValueForAttributeName(value, to);
        }
        for (const auto &[from, to] : { std::pair { "resource.standardrate", "standard.rate" },
                 { "resource.standardrateformat", "standard.rate.format" },
                 { "resource.materiallabel", "material.label" } }) {
            if (CLString *value = native.propertyValue(from))
                made->setStringValueForAttributeName(value, to);
        }
    }
}

void zt3_import::importProject()
{
    if (!timescaleType()->isEqualToString("projectmanagement"))
        return;
    XMLElement *native = _source->project(nullptr, false);
    if (!native)
        return;
    XMLElement *project = _target->project(zt3_node(native).uid(), true);
    for (const char *name : { "WeekStartDay", "DefaultDurationFormat", "DefaultSummaryDurationFormat",
             "defaultstarttime", "startdate", "finishdate", "WorkingTimePerDay", "WorkingTimePerWeek",
             "WorkingDaysPerMonth" })
        copyNonEmpty(native, name, project, name);
    for (const char *name : { "ScheduleFromStart", "ShowCriticalPath" }) {
        if (CLString *value = native->stringValueForAttributeName(name))
            project->setStringValueForAttributeName(value->intValue() != 0 ? "1" : "0", name);
    }
    copyDays(native, "weekdays.list/weekday", project, "weekday");
    copyDays(native, "exceptiondays.list/weekday", project, "exceptionday");
    CLArray *calendars = zt3_childPath(native, "calendars.list/calendar");
    for (size_t i = 0; i < calendars->count(); ++i) {
        auto *calendar = static_cast<XMLElement *>(calendars->objectAtIndex(i));
        XMLElement *made = cvtAppendChild(project, "calendar");
        copyNonEmpty(calendar, "OId", made, "uid");
        copyNonEmpty(calendar, "basecalendar.ref", made, "basecalendar.ref");
        copyNonEmpty(calendar, "resource.ref", made, "resource.ref");
        copyDays(calendar, "weekdays.list/weekday", made, "weekday");
        copyDays(calendar, "exceptiondays.list/weekday", made, "exceptionday");
    }
}

void zt3_import::importUserSettings()
{
    XMLElement *node = _source->styleNodeForUIDAndLayout(_source->documentUID(), "user.styles");
    CLMutableDictionary *settings = node ? _target->uiSettings(true) : nullptr;
    if (!settings)
        return;
    zt3_node user(node);
    auto set = [&](CLObject *value, const char *key) {
        settings->setObjectForKey(value, CLString::stringWithString(key));
    };
    if (CLString *type = user.propertyValue("document.type")) {
        const std::pair<const char *, int> views[] = { { "right", 2 }, { "topdown", 1 }, { "topdown1", 5 },
            { "outline", 3 }, { "left", 6 }, { "gantt", 7 } };
        int view = type->hasPrefix("timeline") ? 4 : 0;
        for (const auto &[name, code] : views) {
            if (type->isEqualToString(name))
                view = code;
        }
        set(CLString::stringWithFormat("%d", view), "view");
        set(type, "document.type");
    }
    if (CLString *focus = user.propertyValue("document.drawnodeoid"))
        set(focus, "focusUID");
    if (CLString *legend = user.propertyValue("document.showlegend"))
        set(CLNumber::numberWithBool(legend->isEqualToString("-1")), "KPLegendShow");
}
