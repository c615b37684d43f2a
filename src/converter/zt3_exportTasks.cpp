#include "converter/ConverterXML.h"
#include "converter/KPCalendar.h"
#include "converter/MMDocument.h"
#include "converter/ZT3Packager.h"
#include "converter/kp_node.h"
#include "converter/zt3_export.h"
#include "converter/zt3_node.h"

#include "core/CLArray.h"
#include "core/CLCheck.h"
#include "core/CLDateComponents.h"
#include "core/CLString.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

namespace zt3exporttasksdetail {

void copyPresent(XMLElement *from, const char *name, XMLElement *to, const char *target)
{
    cvtCopyAttribute(from, name, to, target, false);
}

// A day list ("weekdays.list" or "exceptiondays.list") from the source's days of one name.
void exportDays(XMLElement *from, const char *dayName, XMLElement *to, const char *listName)
{
    CLArray *days = from->elementsForName(dayName);
    if (days->count() == 0)
        return;
    XMLElement *list = cvtAppendChild(to, listName);
    for (size_t i = 0; i < days->count(); ++i) {
        auto *day = static_cast<XMLElement *>(days->objectAtIndex(i));
        XMLElement *made = cvtAppendChild(list, "weekday");
        copyPresent(day, "daytype", made, "daytype");
        copyPresent(day, "date", made, "weekdayxmldate");
        CLArray *times = day->elementsForName("workingtime");
        if (times->count() == 0)
            continue;
        XMLElement *timeList = cvtAppendChild(made, "workingtimes.list");
        for (size_t j = 0; j < times->count(); ++j) {
            auto *time = static_cast<XMLElement *>(times->objectAtIndex(j));
            XMLElement *copy = cvtAppendChild(timeList, "workingtime");
            copyPresent(time, "starttime", copy, "starttime");
            copyPresent(time, "endtime", copy, "endtime");
        }
    }
}

bool isKnownScale(CLString *identifier)
{
    return identifier && KPCalendar::calendarWithIdentifier(identifier)->kind() != KPCalendar::Kind::Unknown;
}

} // namespace zt3exporttasksdetail

using namespace zt3exporttasksdetail;

void zt3_export::setDocumentCalendar(KPCalendar *calendar)
{
    CL_PARAM_CHECK_TEXT(calendar, "calendar");
    CLString *type = isKnownScale(calendar->calendarIdentifier()) ? calendar->calendarIdentifier()
                                                                  : CLString::stringWithString("standard");
    _target->setTimescale(type);
    XMLElement *document = _main->rootElement()->firstElementForName("document");
    CLString *reference = CLString::UUID();
    if (type->isEqualToString("projectmanagement")) {
        if (XMLElement *project = _source->project(nullptr, false)) {
            if (CLString *uid = project->stringValueForAttributeName("uid"))
                reference = uid;
        }
    }
    if (CLString *old = document->stringValueForAttributeName("timetype.ref")) {
        CLArray *children = document->children();
        for (size_t i = children->count(); i-- > 0;) {
            auto *child = dynamic_cast<XMLElement *>(children->objectAtIndex(i));
            CLString *oid = child ? child->stringValueForAttributeName("OId") : nullptr;
            if (oid && oid->isEqualToString(old))
                child->detach();
        }
    }
    document->setStringValueForAttributeName(reference, "timetype.ref");
    cvtAppendChild(document, type)->setStringValueForAttributeName(reference, "OId");
}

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
            target.obj()->setStringValueForAttributeName(uid, "taskinfo.ref");
            nativeTask.setUid(uid);
            struct Row
            {
                const char *from, *to, *type;
            };
            const Row rows[] = { { "duration", "task.duration", "dn" }, { "duration.format", "task.durationformat", nullptr },
                { "deadline", "task.deadline", "d" }, { "constraint.type", "task.constrainttype", nullptr },
                { "constraint.date", "task.constraintdate", "dt" }, { "createdate", "task.createdate", "d" },
                { "effortdriven", "task.effortdriven", nullptr }, { "manual", "task.manual", nullptr },
                { "hidden", "task.hidden", "flag" }, { "active", "task.active", "flag" },
                { "schedulingmode", "task.schedulingmode", nullptr }, { "actualwork", "task.actualwork", "dn" },
                { "remainingwork", "task.remainingwork", "dn" }, { "totalslack", "task.totalslack", "dn" },
                { "work", "task.work", "dn" }, { "cost", "task.cost", nullptr },
                { "remainingcost", "task.remainingcost", nullptr }, { "actualcost", "task.actualcost", nullptr } };
            for (const Row &row : rows) {
                CLString *value = task->stringValueForAttributeName(row.from);
                if (!value)
                    continue;
                if (row.type && std::string(row.type) == "flag")
                    nativeTask.setPropertyValue(row.to, value->isEqualToString("0") ? "0" : "-1");
                else
                    nativeTask.setPropertyValue(row.to, value, row.type);
            }
            XMLElement *predecessors = XMLNode::elementWithName("predecessors.list");
            CLArray *relations = task->elementsForName("taskrelation");
            for (size_t i = 0; i < relations->count(); ++i) {
                auto *relation = static_cast<XMLElement *>(relations->objectAtIndex(i));
                XMLElement *made = cvtAppendChild(predecessors, "taskrelation");
                copyPresent(relation, "uid", made, "OId");
                copyPresent(relation, "predecessor.ref", made, "predecessor.ref");
                copyPresent(relation, "link.type", made, "LinkType");
                copyPresent(relation, "lag.format", made, "LagFormat");
                copyPresent(relation, "link.lag", made, "LinkLag");
            }
            if (predecessors->childCount() > 0)
                native->addChild(predecessors);
            XMLElement *successors = task->firstElementForName("successors");
            CLString *successorText = successors ? successors->stringValue() : nullptr;
            if (successorText && successorText->length() > 0)
                cvtAppendChild(native, "successors.list")->setStringValueForAttributeName(successorText, "successors");
            XMLElement *assignments = XMLNode::elementWithName("assignments.list");
            CLArray *sourceAssignments = task->elementsForName("assignment");
            for (size_t i = 0; i < sourceAssignments->count(); ++i) {
                auto *assignment = static_cast<XMLElement *>(sourceAssignments->objectAtIndex(i));
                XMLElement *made = cvtAppendChild(assignments, "assignment");
                copyPresent(assignment, "uid", made, "OId");
                copyPresent(assignment, "resource.ref", made, "resource.ref");
                zt3_node node(made);
                for (const Row &row : { Row { "actualcost", "assignment.actualcost", nullptr },
                         Row { "cost", "assignment.cost", nullptr }, Row { "units", "assignment.units", nullptr },
                         Row { "remainingcost", "assignment.remainingcost", nullptr },
                         Row { "actualwork", "assignment.actualwork", "dn" },
                         Row { "remainingwork", "assignment.remainingwork", "dn" },
                         Row { "work", "assignment.work", "dn" } }) {
                    if (CLString *value = assignment->stringValueForAttributeName(row.from))
                        node.setPropertyValue(row.to, value, row.type);
                }
            }
            if (assignments->childCount() > 0)
                native->addChild(assignments);
        }
    }
    CLArray *resources = source.taskResources();
    if (resources && resources->count() > 0)
        target.setTaskResources(resources);
}

void zt3_export::exportDates(cl_string start, cl_string end, cl_string end2, zt3_branch &target)
{
    CL_PARAM_CHECK_TEXT(!start.isNull() && start.length() > 0, "startDate");
    KPCalendar *calendar = _source->calendar();
    CLString *startResolution = nullptr;
    CLString *endResolution = nullptr;
    auto convert = [&](cl_string text, CLString **resolution) -> CLString * {
        if (text.isNull() || text.length() == 0)
            return nullptr;
        CLDateComponents *parsed = KPCalendar::parseKpdRep(text, &calendar, nullptr);
        if (!calendar || !parsed)
            return nullptr;
        CLString *precision = nullptr;
        CLString *native = calendar->ztRepFromDateComponents(parsed, &precision);
        if (resolution)
            *resolution = precision;
        return native;
    };
    CLString *nativeStart = convert(start, &startResolution);
    CLString *nativeEnd = convert(end, &endResolution);
    CLString *nativeEnd2 = convert(end2, &endResolution);
    CLString *scale = _target->timescale();
    if (scale && scale->isEqualToString("projectmanagement")) {
        target.addTaskDate(nativeStart, nativeEnd, startResolution ? startResolution : CLString::stringWithString("2"),
            endResolution ? endResolution : CLString::stringWithString("2"));
        return;
    }
    target.addDate(nativeStart, nativeEnd2 ? nativeEnd2 : nativeEnd, startResolution, endResolution, calendar);
}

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
        XMLElement *made = uid ? _target->taskResource(uid, true) : nullptr;
        if (!made)
            continue;
        copyPresent(resource, "type", made, "ResourceType");
        copyPresent(resource, "name", made, "Name");
        copyPresent(resource, "email", made, "Email");
        copyPresent(resource, "calendar.ref", made, "resourcecalendar.ref");
        zt3_node node(made);
        for (const auto &[from, to] : { std::pair { "material.label", "resource.materiallabel" },
                 { "standard.rate", "resource.standardrate" },
                 { "standard.rate.format", "resource.standardrateformat" } }) {
            if (CLString *value = resource->stringValueForAttributeName(from))
                node.setPropertyValue(to, value);
        }
    }
}

void zt3_export::exportProject()
{
    CLString *scale = _source->timescale();
    XMLElement *source = scale && scale->isEqualToString("projectmanagement") ? _source->project(nullptr, false) : nullptr;
    if (!source)
        return;
    XMLElement *project = _target->project(source->stringValueForAttributeName("uid"), true);
    if (!project)
        return;
    for (const char *name : { "WeekStartDay", "DefaultDurationFormat", "DefaultSummaryDurationFormat",
             "defaultstarttime", "startdate", "finishdate", "WorkingTimePerDay", "WorkingTimePerWeek",
             "WorkingDaysPerMonth" })
        copyPresent(source, name, project, name);
    for (const char *name : { "ScheduleFromStart", "ShowCriticalPath" }) {
        if (CLString *value = source->stringValueForAttributeName(name))
            zt3_node(project).setIntForAttribute(value->intValue() != 0 ? -1 : 0, name);
    }
    CLArray *calendars = source->elementsForName("calendar");
    if (calendars->count() > 0) {
        XMLElement *list = cvtAppendChild(project, "calendars.list");
        for (size_t i = 0; i < calendars->count(); ++i) {
            auto *calendar = static_cast<XMLElement *>(calendars->objectAtIndex(i));
            XMLElement *made = cvtAppendChild(list, "calendar");
            copyPresent(calendar, "uid", made, "OId");
            copyPresent(calendar, "basecalendar.ref", made, "basecalendar.ref");
            copyPresent(calendar, "resource.ref", made, "resource.ref");
            exportDays(calendar, "weekday", made, "weekdays.list");
            exportDays(calendar, "exceptionday", made, "exceptiondays.list");
        }
    }
    exportDays(source, "weekday", project, "weekdays.list");
    exportDays(source, "exceptionday", project, "exceptiondays.list");
}
