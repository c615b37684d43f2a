/*
 * Writes the planning side of an intermediate document into the native package: the calendar with
 * its time type, the task or dates of a branch, the task resources and the project. Small
 * templates walk the field tables from intermediate to native names and write either attributes or
 * typed properties. The source's calendar decides whether task data is written, and its time scale
 * whether the project is. The two date exporters ask the target's time scale instead, which
 * setDocumentCalendar sets, so the calendar has to be exported before the dates.
 */
#include "converter/ConverterXML.h"
#include "converter/KPCalendar.h"
#include "converter/MMDocument.h"
#include "converter/ZT3Packager.h"
#include "converter/kp_node.h"
#include "converter/zt3_export.h"
#include "converter/zt3_fields.h"
#include "converter/zt3_node.h"

#include "core/CLArray.h"
#include "core/CLCheck.h"
#include "core/CLDateComponents.h"
#include "core/CLString.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

#include <vector>

namespace zt3exporttasksdetail {

void copyPresent(XMLElement *from, const char *name, XMLElement *to, const char *target)
{
    cvtCopyAttribute(from, name, to, target, false);
}

// The attributes of one field set that from holds, under their native names.
template <size_t N>
void writeAttributes(XMLElement *from, const zt3fields::Field (&fields)[N], XMLElement *to)
{
    // The form and type token of a field are not looked at here, so a table with Flag entries has
    // to go through writeProperties.
    for (const zt3fields::Field &field : fields)
        copyPresent(from, field.intermediate, to, field.native);
}

// The attributes of one field set that from holds, as native properties.
template <size_t N>
void writeProperties(XMLElement *from, const zt3fields::Field (&fields)[N], const zt3_node &to)
{
    for (const zt3fields::Field &field : fields) {
        CLString *value = from->stringValueForAttributeName(field.intermediate);
        // An attribute the source lacks leaves the native property unset instead of writing a
        // default.
        if (!value)
            continue;
        // Native flags use "-1" for on: a "hidden" of "1" is written to task.hidden as "-1", and
        // "0" stays "0". The other forms, OptionalDate included, go out unchanged with the field's
        // type token, such as "d" for a deadline.
        if (field.form == zt3fields::Form::Flag)
            to.setPropertyValue(field.native, value->isEqualToString("0") ? "0" : "-1");
        else
            to.setPropertyValue(field.native, value, field.nativeType);
    }
}

// A day list ("weekdays.list" or "exceptiondays.list") from the source's days of one name.
void exportDays(XMLElement *from, const char *dayName, XMLElement *to, const char *listName)
{
    CLArray *days = from->elementsForName(dayName);
    // Without days no list element is made, so the native document gets no empty day list.
    if (days->count() == 0)
        return;
    XMLElement *list = cvtAppendChild(to, listName);
    for (size_t i = 0; i < days->count(); ++i) {
        auto *day = static_cast<XMLElement *>(days->objectAtIndex(i));
        // Exception days become "weekday" elements as well; what tells them apart is the list they
        // sit in.
        XMLElement *made = cvtAppendChild(list, "weekday");
        writeAttributes(day, zt3fields::dayFields, made);
        CLArray *times = day->elementsForName("workingtime");
        // A day without working times is still written with its attributes, but gets no
        // "workingtimes.list".
        if (times->count() == 0)
            continue;
        XMLElement *timeList = cvtAppendChild(made, "workingtimes.list");
        for (size_t j = 0; j < times->count(); ++j) {
            auto *time = static_cast<XMLElement *>(times->objectAtIndex(j));
            writeAttributes(
                time, zt3fields::workingTimeFields, cvtAppendChild(timeList, "workingtime"));
        }
    }
}

// Both day lists of a calendar or of the project.
void exportDayLists(XMLElement *from, XMLElement *to)
{
    // This table uses the two names of a Field as element names: days called "exceptionday" are
    // gathered under "exceptiondays.list".
    for (const zt3fields::Field &list : zt3fields::dayLists)
        exportDays(from, list.intermediate, to, list.native);
}

// A null identifier is answered before the lookup; otherwise the kind that KPCalendar reports
// decides.
bool isKnownScale(CLString *identifier)
{
    return identifier && KPCalendar::calendarWithIdentifier(identifier)->kind() != KPCalendar::Kind::Unknown;
}

} // namespace zt3exporttasksdetail

using namespace zt3exporttasksdetail;

// Stores the calendar as the target's time scale, then replaces the time type element below
// "document". The element is named after the scale, and its "OId" has to equal the document's
// "timetype.ref". A calendar of unknown kind is written as "standard".
void zt3_export::setDocumentCalendar(KPCalendar *calendar)
{
    CL_PARAM_CHECK_TEXT(calendar, "calendar");
    CLString *type = isKnownScale(calendar->calendarIdentifier()) ? calendar->calendarIdentifier()
                                                                  : CLString::stringWithString("standard");
    _target->setTimescale(type);
    XMLElement *document = _main->rootElement()->firstElementForName("document");
    CLString *reference = CLString::UUID();
    // A project calendar takes the project's uid as its reference. exportProject creates the
    // native project under the same uid, so both sides keep one identifier; without one, the fresh
    // UUID stays.
    if (type->isEqualToString("projectmanagement")) {
        if (XMLElement *project = _source->project(nullptr, false)) {
            if (CLString *uid = project->stringValueForAttributeName("uid"))
                reference = uid;
        }
    }
    if (CLString *old = document->stringValueForAttributeName("timetype.ref")) {
        // Detaching renews the element's list of children: the old time
        // types are picked out first.
        std::vector<XMLElement *> replaced;
        CLArray *children = document->children();
        for (size_t i = 0; i < children->count(); ++i) {
            // Children that are not elements fail the cast and are passed over. The match goes by
            // "OId" and not by element name, because the old time type may carry the name of
            // another scale.
            auto *child = dynamic_cast<XMLElement *>(children->objectAtIndex(i));
            CLString *oid = child ? child->stringValueForAttributeName("OId") : nullptr;
            // The extra reference keeps the element alive while it is detached; the release in the
            // next loop balances it.
            if (oid && oid->isEqualToString(old))
                replaced.push_back(child->retain());
        }
        for (XMLElement *child : replaced) {
            child->detach();
            child->release();
        }
    }
    // The new element is added after the clean-up. If the old reference was already the project's
    // uid, an element added earlier would match it and be detached too.
    document->setStringValueForAttributeName(reference, "timetype.ref");
    cvtAppendChild(document, type)->setStringValueForAttributeName(reference, "OId");
}

// Completion and priority are written for a branch under any calendar. Task data and resources
// follow only when the source calendar is "projectmanagement" or "taskmanagement".
void zt3_export::exportTask(kp_branch &source, zt3_branch &target)
{
    target.setPercentcomplete(source.percentcomplete());
    target.setPriority(source.priority());
    CLString *scale = _source->calendar()->calendarIdentifier();
    if (!scale || !(scale->isEqualToString("projectmanagement") || scale->isEqualToString("taskmanagement")))
        return;
    if (XMLElement *task = source.task(nullptr, false)) {
        XMLElement *native = target.task(true);
        zt3_node nativeTask(native);
        if (CLString *uid = task->stringValueForAttributeName("uid")) {
            // The branch finds its native task through "taskinfo.ref", so this value and the
            // task's own uid must stay equal.
            target.obj()->setStringValueForAttributeName(uid, "taskinfo.ref");
            nativeTask.setUid(uid);
            writeProperties(task, zt3fields::taskFields, nativeTask);
            // The list is built apart from the tree and attached only once it holds a relation, so
            // a task without predecessors gets no empty list.
            XMLElement *predecessors = XMLNode::elementWithName("predecessors.list");
            CLArray *relations = task->elementsForName("taskrelation");
            for (size_t i = 0; i < relations->count(); ++i) {
                auto *relation = static_cast<XMLElement *>(relations->objectAtIndex(i));
                writeAttributes(relation, zt3fields::relationFields,
                    cvtAppendChild(predecessors, "taskrelation"));
            }
            if (predecessors->childCount() > 0)
                native->addChild(predecessors);
            XMLElement *successors = task->firstElementForName("successors");
            // Successors are not split into elements: the whole text of the source element becomes
            // one attribute of "successors.list".
            CLString *successorText = successors ? successors->stringValue() : nullptr;
            if (successorText && successorText->length() > 0)
                cvtAppendChild(native, "successors.list")->setStringValueForAttributeName(successorText, "successors");
            XMLElement *assignments = XMLNode::elementWithName("assignments.list");
            CLArray *sourceAssignments = task->elementsForName("assignment");
            for (size_t i = 0; i < sourceAssignments->count(); ++i) {
                auto *assignment = static_cast<XMLElement *>(sourceAssignments->objectAtIndex(i));
                XMLElement *made = cvtAppendChild(assignments, "assignment");
                // The identity of an assignment goes into attributes ("uid" as "OId"), its amounts
                // into properties ("units" as assignment.units).
                writeAttributes(assignment, zt3fields::assignmentAttributes, made);
                writeProperties(assignment, zt3fields::assignmentFields, zt3_node(made));
            }
            if (assignments->childCount() > 0)
                native->addChild(assignments);
        }
    }
    // Resources are read from the branch and not from its task, so they are copied even when the
    // branch has no task element.
    CLArray *resources = source.taskResources();
    if (resources && resources->count() > 0)
        target.setTaskResources(resources);
}

// Converts the intermediate date texts to native ones and adds them to the branch. The start is
// required; an empty or unreadable end becomes null.
void zt3_export::exportDates(cl_string start, cl_string end, cl_string end2, zt3_branch &target)
{
    CL_PARAM_CHECK_TEXT(!start.isNull() && start.length() > 0, "startDate");
    KPCalendar *calendar = _source->calendar();
    CLString *startResolution = nullptr;
    CLString *endResolution = nullptr;
    auto convert = [&](cl_string text, CLString **resolution) -> CLString * {
        if (text.isNull() || text.length() == 0)
            return nullptr;
        // The parser receives the address of the shared calendar and can replace it. The
        // conversions therefore run in a fixed order, and addDate at the end gets the calendar
        // that the last of them left.
        CLDateComponents *parsed = KPCalendar::parseKpdRep(text, &calendar, nullptr);
        if (!calendar || !parsed)
            return nullptr;
        CLString *precision = nullptr;
        CLString *native = calendar->ztRepFromDateComponents(parsed, &precision);
        // The precision is stored only after a successful conversion, so an absent second end
        // leaves the precision of the first one in place.
        if (resolution)
            *resolution = precision;
        return native;
    };
    CLString *nativeStart = convert(start, &startResolution);
    CLString *nativeEnd = convert(end, &endResolution);
    CLString *nativeEnd2 = convert(end2, &endResolution);
    CLString *scale = _target->timescale();
    if (scale && scale->isEqualToString("projectmanagement")) {
        // A project task needs a resolution for both ends, so "2" stands in where no conversion
        // supplied one.
        target.addTaskDate(nativeStart, nativeEnd, startResolution ? startResolution : CLString::stringWithString("2"),
            endResolution ? endResolution : CLString::stringWithString("2"));
        return;
    }
    // When the second end was converted, it wins over the first, and endResolution then holds its
    // precision.
    target.addDate(nativeStart, nativeEnd2 ? nativeEnd2 : nativeEnd, startResolution, endResolution, calendar);
}

// Writes task dates with resolutions given by the caller instead of ones found while converting.
// The start is checked before the time scale, so it is required even for a target where nothing is
// written.
void zt3_export::exportTaskDates(
    cl_string start, cl_string end, cl_string startResolution, cl_string endResolution, zt3_branch &target)
{
    CL_PARAM_CHECK_TEXT(!start.isNull() && start.length() > 0, "startDate");
    CLString *scale = _target->timescale();
    if (!scale || !scale->isEqualToString("projectmanagement"))
        return;
    KPCalendar *calendar = _source->calendar();
    auto convert = [&](cl_string text) -> CLString * {
        if (text.isNull() || text.length() == 0)
            return nullptr;
        CLDateComponents *parsed = KPCalendar::parseKpdRep(text, &calendar, nullptr);
        return calendar && parsed ? calendar->ztRepFromDateComponents(parsed, nullptr) : nullptr;
    };
    auto resolution = [](CLString *converted, cl_string given) -> CLString * {
        // For a converted date, a missing resolution or one up to 1 is raised to "2": "0" and "1"
        // become "2", while "3" stays. Without a converted date the given value passes through,
        // null included.
        if (converted && (given.isNull() || given.clString()->intValue() <= 1))
            return CLString::stringWithString("2");
        return given.isNull() ? nullptr : given.clString();
    };
    CLString *nativeStart = convert(start);
    CLString *nativeEnd = convert(end);
    target.addTaskDate(nativeStart, nativeEnd, resolution(nativeStart, startResolution),
        resolution(nativeEnd, endResolution));
}

void zt3_export::exportTaskResources()
{
    CLArray *resources = _source->taskResources();
    for (size_t i = 0; i < resources->count(); ++i) {
        auto *resource = static_cast<XMLElement *>(resources->objectAtIndex(i));
        CLString *uid = resource->stringValueForAttributeName("uid");
        // The uid is the key under which the target finds or creates the resource, so a resource
        // without one is skipped.
        XMLElement *made = uid ? _target->taskResource(uid, true) : nullptr;
        if (!made)
            continue;
        writeAttributes(resource, zt3fields::resourceAttributes, made);
        writeProperties(resource, zt3fields::resourceProperties, zt3_node(made));
    }
}

void zt3_export::exportProject()
{
    CLString *scale = _source->timescale();
    // Other time scales have no project to write, and the method ends without touching the target.
    XMLElement *source = scale && scale->isEqualToString("projectmanagement") ? _source->project(nullptr, false) : nullptr;
    if (!source)
        return;
    XMLElement *project = _target->project(source->stringValueForAttributeName("uid"), true);
    if (!project)
        return;
    for (const char *name : zt3fields::projectAttributes)
        copyPresent(source, name, project, name);
    for (const char *name : zt3fields::projectSwitches) {
        if (CLString *value = source->stringValueForAttributeName(name))
            zt3_node(project).setIntForAttribute(value->intValue() != 0 ? -1 : 0, name);
    }
    CLArray *calendars = source->elementsForName("calendar");
    if (calendars->count() > 0) {
        XMLElement *list = cvtAppendChild(project, "calendars.list");
        for (size_t i = 0; i < calendars->count(); ++i) {
            auto *calendar = static_cast<XMLElement *>(calendars->objectAtIndex(i));
            XMLElement *made = cvtAppendChild(list, "calendar");
            writeAttributes(calendar, zt3fields::calendarFields, made);
            // Each calendar carries its own day lists; the project's own lists are added directly
            // below the project at the end.
            exportDayLists(calendar, made);
        }
    }
    exportDayLists(source, project);
}
