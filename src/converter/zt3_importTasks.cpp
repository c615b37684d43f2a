/*
 * Carries the planning data of a package over: dates, tasks, resources, the project and the user's
 * view settings. The timescale text steers much of this, as it selects the calendar and decides
 * how much of a task is written. Most attributes go through field tables that pair a native name
 * with an intermediate one, so a plain new attribute needs a table row and no new code. Dates are
 * formatted by the calendar that documentCalendar stores, which therefore has to run before
 * importDates and importTask.
 */
#include "converter/ConverterXML.h"
#include "converter/KPCalendar.h"
#include "converter/KPConverter.h"
#include "converter/MMDocument.h"
#include "converter/ZT3Packager.h"
#include "converter/kp_node.h"
#include "converter/zt3_fields.h"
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

#include <string>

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

// The non-empty attributes of one field set that from holds, under their
// intermediate names.
template <size_t N>
void readAttributes(XMLElement *from, const zt3fields::Field (&fields)[N], XMLElement *to)
{
    for (const zt3fields::Field &field : fields)
        copyNonEmpty(from, field.native, to, field.intermediate);
}

// Week days or exception days with their working times.
void copyDays(XMLElement *from, const char *path, XMLElement *to, const char *dayName)
{
    // The days are appended straight to the target element, without a list element around them,
    // and each day takes its working times along as children. A path without matches adds nothing.
    CLArray *days = zt3_childPath(from, path);
    for (size_t i = 0; i < days->count(); ++i) {
        auto *day = static_cast<XMLElement *>(days->objectAtIndex(i));
        XMLElement *made = cvtAppendChild(to, dayName);
        readAttributes(day, zt3fields::dayFields, made);
        CLArray *times = zt3_childPath(day, "workingtimes.list/workingtime");
        for (size_t j = 0; j < times->count(); ++j) {
            auto *time = static_cast<XMLElement *>(times->objectAtIndex(j));
            readAttributes(time, zt3fields::workingTimeFields, cvtAppendChild(made, "workingtime"));
        }
    }
}

// Both day lists of a calendar or of the project.
void copyDayLists(XMLElement *from, XMLElement *to)
{
    // The native side wraps "weekday" elements in a named list; here the list's intermediate name
    // becomes the element name of each day instead.
    for (const zt3fields::Field &list : zt3fields::dayLists)
        copyDays(from, (std::string(list.native) + "/weekday").c_str(), to, list.intermediate);
}

} // namespace zt3importtasksdetail

using namespace zt3importtasksdetail;

// A package without a timescale counts as "standard", so callers can compare the result without a
// null check.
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

// An unknown timescale raises KPConverterException. The calendar is stored only after that check,
// so a failed call leaves nothing behind and the next call tests again.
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

// A start that is missing or formats to an empty text ends the call, even if the branch has an
// end. A missing or empty end is passed on as null beside the start.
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

// The timescale sets how far this goes. Outside project management the dates go on the branch, and
// unless it is task management the work ends there. Task management adds resources, percentage and
// priority. Project management leaves the branch dates alone, sets those same three, and then
// fills a task element with dates, fields, relations and assignments.
void zt3_import::importTask(zt3_branch &source, kp_branch &target)
{
    CLString *startResolution = nullptr;
    CLString *endResolution = nullptr;
    // A scheduled task starts and ends at a time of day; its task element
    // keeps the resolutions beside the dates, so the time costs the display nothing.
    const bool project = isProjectManagement();
    CLDateComponents *start = source.startTaskDate(&startResolution, project);
    CLString *startText = start ? _calendar->kpdRepFromDateComponents(start) : nullptr;
    CLString *endText = nullptr;
    // The end is looked up only when the start has a text, so endText and endResolution stay null
    // without one.
    if (hasText(startText)) {
        CLDateComponents *end = source.endTaskDate(&endResolution, project);
        endText = end ? _calendar->kpdRepFromDateComponents(end) : nullptr;
        if (!hasText(endText))
            endText = nullptr;
    } else {
        // An empty text turns into null here, so further down a null startText beside a non-null
        // start means a start that formatted to nothing.
        startText = nullptr;
    }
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
    // False asks for an existing task only. A branch without one keeps the values set above and
    // gets no task element.
    XMLElement *nativeTask = source.task(false);
    if (!nativeTask)
        return;
    zt3_node native(nativeTask);
    // The native uid becomes the key of the target task, so the same identifier names it on both
    // sides.
    XMLElement *task = target.task(native.uid(), true);
    // An empty start is written as such; the plain attribute setter takes
    // it. A task with no start at all gets none: the way back to a native
    // package refuses an empty start date, so it would end the run.
    if (start)
        task->setStringValueForAttributeName(startText ? startText : CLString::string(), "start");
    if (endText)
        task->setStringValueForAttributeName(endText, "end");
    // The test is on start and not on its text, so an empty start still keeps its resolution; the
    // end resolution needs an end text.
    if (start && startResolution)
        task->setStringValueForAttributeName(startResolution, "startresolution");
    if (endText && endResolution)
        task->setStringValueForAttributeName(endResolution, "endresolution");

    for (const zt3fields::Field &field : zt3fields::taskFields) {
        CLString *value = native.propertyValue(field.native);
        if (!value)
            continue;
        // An optional date on the first day of year 1 is left out, whatever time follows the day.
        if (field.form == zt3fields::Form::OptionalDate && value->hasPrefix("0001-01-01"))
            continue;
        // Only "0" stays "0"; every other text, such as "-1", becomes "1".
        if (field.form == zt3fields::Form::Flag)
            value = CLString::stringWithString(value->isEqualToString("0") ? "0" : "1");
        task->setStringValueForAttributeName(value, field.intermediate);
    }
    // Values of these fields are dropped when IsManualTask says no, even if the native task holds
    // them.
    if (source.IsManualTask()) {
        for (const zt3fields::Field &field : zt3fields::manualTaskFields) {
            if (CLString *value = native.propertyValue(field.native))
                task->setStringValueForAttributeName(value, field.intermediate);
        }
    }

    CLArray *predecessors = zt3_childPath(nativeTask, "predecessors.list/taskrelation");
    for (size_t i = 0; i < predecessors->count(); ++i) {
        auto *relation = static_cast<XMLElement *>(predecessors->objectAtIndex(i));
        readAttributes(relation, zt3fields::relationFields, cvtAppendChild(task, "taskrelation"));
    }
    // What is an attribute in the package becomes the text of a child element here. Only a missing
    // attribute is skipped, so an empty one still creates the element.
    if (XMLElement *successors = nativeTask->firstElementForName("successors.list")) {
        if (CLString *value = successors->stringValueForAttributeName("successors"))
            cvtAppendChild(task, "successors")->setStringValue(value);
    }
    CLArray *assignments = zt3_childPath(nativeTask, "assignments.list/assignment");
    for (size_t i = 0; i < assignments->count(); ++i) {
        auto *assignment = static_cast<XMLElement *>(assignments->objectAtIndex(i));
        zt3_node nativeAssignment(assignment);
        XMLElement *made = cvtAppendChild(task, "assignment");
        // An assignment keeps some values as plain XML attributes and others as properties found
        // through zt3_node, hence two tables and two ways of reading.
        readAttributes(assignment, zt3fields::assignmentAttributes, made);
        // The resource is always written, also empty: the plain attribute setter accepts "".
        if (!made->stringValueForAttributeName("resource.ref"))
            made->setStringValueForAttributeName(CLString::string(), "resource.ref");
        for (const zt3fields::Field &field : zt3fields::assignmentFields) {
            CLString *value = nativeAssignment.propertyValue(field.native);
            if (hasText(value))
                made->setStringValueForAttributeName(value, field.intermediate);
        }
    }
}

void zt3_import::importTaskResources()
{
    // Reads the package XML directly instead of asking _source, so _xml must already be set.
    CLArray *resources = zt3_childPath(_xml->rootElement(), "document/resources.list/resource");
    for (size_t i = 0; i < resources->count(); ++i) {
        auto *resource = static_cast<XMLElement *>(resources->objectAtIndex(i));
        zt3_node native(resource);
        // The resource is registered under its native uid, and this happens before any value is
        // read, so one without values still gets its entry.
        XMLElement *made = _target->taskResource(native.uid(), true);
        // Like every value of the project, an empty one is not written.
        for (const zt3fields::Field &field : zt3fields::resourceAttributes) {
            if (CLString *value = resource->stringValueForAttributeName(field.native);
                hasText(value))
                made->setStringValueForAttributeName(value, field.intermediate);
        }
        for (const zt3fields::Field &field : zt3fields::resourceProperties) {
            if (CLString *value = native.propertyValue(field.native); hasText(value))
                made->setStringValueForAttributeName(value, field.intermediate);
        }
    }
}

// Leaves the target untouched outside project management and when the package has no project,
// which is looked up without creating one.
void zt3_import::importProject()
{
    if (!timescaleType()->isEqualToString("projectmanagement"))
        return;
    XMLElement *native = _source->project(nullptr, false);
    if (!native)
        return;
    XMLElement *project = _target->project(zt3_node(native).uid(), true);
    for (const char *name : zt3fields::projectAttributes)
        copyNonEmpty(native, name, project, name);
    // A switch is written in both states, as "1" for a nonzero number and "0" otherwise, so "-1"
    // gives "1". A missing one stays missing.
    for (const char *name : zt3fields::projectSwitches) {
        if (CLString *value = native->stringValueForAttributeName(name))
            project->setStringValueForAttributeName(value->intValue() != 0 ? "1" : "0", name);
    }
    // The same helper serves the project and each calendar; a calendar's days go under its own
    // element and so do not mix with those of the project.
    copyDayLists(native, project);
    CLArray *calendars = zt3_childPath(native, "calendars.list/calendar");
    for (size_t i = 0; i < calendars->count(); ++i) {
        auto *calendar = static_cast<XMLElement *>(calendars->objectAtIndex(i));
        XMLElement *made = cvtAppendChild(project, "calendar");
        readAttributes(calendar, zt3fields::calendarFields, made);
        copyDayLists(calendar, made);
    }
}

void zt3_import::importUserSettings()
{
    // Whether the document keeps its files inside: a setting of the document element.
    XMLElement *documentElement = _xml->rootElement()->firstElementForName("document");
    // Stored before the user styles are looked up, so a document without them still gets this
    // setting. A missing attribute sets nothing.
    if (CLString *packed = documentElement->stringValueForAttributeName("Packed"))
        _target->uiSettings(true)->setObjectForKey(
            CLNumber::numberWithBool(packed->intValue() != 0), CLString::stringWithString(zt3PackedSetting));

    XMLElement *node = _source->styleNodeForUIDAndLayout(_source->documentUID(), "user.styles");
    // The settings are requested only when a user style node exists; without one the view, focus
    // and legend entries are not written.
    CLMutableDictionary *settings = node ? _target->uiSettings(true) : nullptr;
    if (!settings)
        return;
    zt3_node user(node);
    auto set = [&](CLObject *value, const char *key) {
        settings->setObjectForKey(value, CLString::stringWithString(key));
    };
    // Turns the view name into a number: "gantt" gives 7, a name starting with "timeline" gives 4
    // and an unlisted one 0. No listed name starts with "timeline", so the loop does not override
    // that 4. The name is stored beside the number because several names can share a code.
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
    // Only the exact text "-1" switches the legend on; other values store false, and a missing
    // property stores nothing.
    if (CLString *legend = user.propertyValue("document.showlegend"))
        set(CLNumber::numberWithBool(legend->isEqualToString("-1")), "KPLegendShow");
}
