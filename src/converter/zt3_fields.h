#pragma once

// The fields that the native package and the intermediate document both
// hold, one table per field set: the reader walks a table from native to
// intermediate names, the writer the same table back, so a field added on one
// side is never missing on the other. Only the manual task values go one way.

namespace zt3fields {

// How a value changes between the two sides.
enum class Form {
    Plain,
    // Native "0" or "-1", intermediate "0" or "1".
    Flag,
    // A date that a native "0001-01-01…" leaves out of the intermediate document.
    OptionalDate,
};

struct Field
{
    const char *intermediate;
    const char *native;
    // The native property's type token; null for none.
    const char *nativeType = nullptr;
    Form form = Form::Plain;
};

// Task data: intermediate attributes of "task", native properties of "task".
inline constexpr Field taskFields[] = {
    { "duration", "task.duration", "dn" },
    { "duration.format", "task.durationformat" },
    { "deadline", "task.deadline", "d", Form::OptionalDate },
    { "constraint.type", "task.constrainttype" },
    { "constraint.date", "task.constraintdate", "dt", Form::OptionalDate },
    { "createdate", "task.createdate", "d" },
    { "effortdriven", "task.effortdriven" },
    { "manual", "task.manual" },
    { "hidden", "task.hidden", nullptr, Form::Flag },
    { "active", "task.active", nullptr, Form::Flag },
    { "schedulingmode", "task.schedulingmode" },
    { "actualwork", "task.actualwork", "dn" },
    { "remainingwork", "task.remainingwork", "dn" },
    { "totalslack", "task.totalslack", "dn" },
    { "work", "task.work", "dn" },
    { "cost", "task.cost" },
    { "remainingcost", "task.remainingcost" },
    { "actualcost", "task.actualcost" },
};

// A manual task's own values: read for manual tasks only, and never written
// to the native package, whose writer leaves them out.
inline constexpr Field manualTaskFields[] = {
    { "manualstart", "task.manualstart" },
    { "manualend", "task.manualend" },
    { "manualduration", "task.manualduration" },
    { "starttext", "task.starttext" },
    { "endtext", "task.endtext" },
    { "durationtext", "task.durationtext" },
};

// Resource assignments: intermediate attributes of "assignment", native
// properties of "assignment".
inline constexpr Field assignmentFields[] = {
    { "actualcost", "assignment.actualcost" },
    { "actualwork", "assignment.actualwork", "dn" },
    { "cost", "assignment.cost" },
    { "units", "assignment.units" },
    { "remainingcost", "assignment.remainingcost" },
    { "remainingwork", "assignment.remainingwork", "dn" },
    { "work", "assignment.work", "dn" },
};

// The identity of an assignment: attributes on both sides.
inline constexpr Field assignmentAttributes[] = {
    { "uid", "OId" },
    { "resource.ref", "resource.ref" },
};

// Links: attributes of "taskrelation" on both sides.
inline constexpr Field relationFields[] = {
    { "uid", "OId" },
    { "predecessor.ref", "predecessor.ref" },
    { "link.type", "LinkType" },
    { "lag.format", "LagFormat" },
    { "link.lag", "LinkLag" },
};

// Task resources: attributes of the intermediate "taskresource" and of the
// native "resource"; then the native resource's properties.
inline constexpr Field resourceAttributes[] = {
    { "type", "ResourceType" },
    { "name", "Name" },
    { "email", "Email" },
    { "calendar.ref", "resourcecalendar.ref" },
};
inline constexpr Field resourceProperties[] = {
    { "material.label", "resource.materiallabel" },
    { "standard.rate", "resource.standardrate" },
    { "standard.rate.format", "resource.standardrateformat" },
};

// The project: attributes that keep their names, and the switches (native
// "0" or "-1", intermediate "0" or "1").
inline constexpr const char *projectAttributes[] = { "WeekStartDay", "DefaultDurationFormat",
    "DefaultSummaryDurationFormat", "defaultstarttime", "startdate", "finishdate",
    "WorkingTimePerDay", "WorkingTimePerWeek", "WorkingDaysPerMonth" };
inline constexpr const char *projectSwitches[] = { "ScheduleFromStart", "ShowCriticalPath" };

// Calendars: attributes of a calendar, of its days and of their working times.
inline constexpr Field calendarFields[] = {
    { "uid", "OId" },
    { "basecalendar.ref", "basecalendar.ref" },
    { "resource.ref", "resource.ref" },
};
inline constexpr Field dayFields[] = {
    { "daytype", "daytype" },
    { "date", "weekdayxmldate" },
};
inline constexpr Field workingTimeFields[] = {
    { "starttime", "starttime" },
    { "endtime", "endtime" },
};
// Day lists: the intermediate element name of each day, the native list
// that holds them (as "weekday" elements).
inline constexpr Field dayLists[] = {
    { "weekday", "weekdays.list" },
    { "exceptionday", "exceptiondays.list" },
};

// A branch's place in one layout: the native coordinates of a root branch and
// of any other branch (beside its parent), and the intermediate point ("{x, y}",
// type "p") that holds either. Both sides count y upwards.
struct Position
{
    const char *x;
    const char *y;
};
inline constexpr Position rootPosition = { "branch.x", "branch.y" };
inline constexpr Position branchPosition = { "branch.parentoffsetx", "branch.parentoffsety" };
inline constexpr const char *intermediatePosition = "branch.parentOffset";

// The task kinds that name task styles ("task.<kind>.…") on both sides.
inline constexpr const char *taskKinds[] = { "standard", "summery", "milestone" };

// Outline numbering: the intermediate code and the native scheme.
inline constexpr Field numberingCodes[] = {
    { "1", "1.@1@.1@.1@.1@.1@.1@.1@.1@" },
    { "2", "i.@i@.i@.i@.i@.i@.i@.i@.i@" },
    { "3", "I.@I@.I@.I@.I@.I@.I@.I@.I@" },
    { "4", "a.@a@.a@.a@.a@.a@.a@.a@.a@" },
    { "5", "A.@A@.A@.A@.A@.A@.A@.A@.A@" },
    { "6", "1.@a@.i@.1@.a@.i@.1@.a@.i@" },
    { "7", "I.@A@.1@.a@.1@.I@.A@.1@.a@.1@" },
};

// Style values read and written under one name on each side, with how a value
// changes between them: Copy keeps it; Colour is an intermediate colour and a
// native hexadecimal one; Flag writes "1" for a value other than 0 and nothing
// for 0; FillType counts from 1 in the intermediate document and from 0 in the
// native package; FontSize is pixels in the intermediate document and points
// in the native package. A value that one side works out from others, or
// changes in a way the other side does not undo, stays with that side's code.
enum class StyleForm { Copy, Colour, Flag, FillType, FontSize };

struct StyleField
{
    const char *intermediate;
    const char *native;
    StyleForm form;
};

inline constexpr StyleField styleFields[] = {
    { "document.bgcolor", "document.bgcolor", StyleForm::Colour },
    { "document.bgtile", "document.tileimagename", StyleForm::Copy },
    { "document.numbering.startlevel", "document.numberingstartlevel", StyleForm::Copy },
    { "document.gantt.work.fill.type", "document.gantt.work.filltype", StyleForm::FillType },
    { "document.gantt.nowork.fill.type", "document.gantt.nowork.filltype", StyleForm::FillType },
    { "boundary.show", "branch.showboundary", StyleForm::Flag },
    { "boundary.fill.type", "boundary.filltype", StyleForm::FillType },
    { "boundary.fill.mode", "boundary.fillmode", StyleForm::Copy },
    { "boundary.line.color", "boundary.border.color", StyleForm::Colour },
    { "boundary.fill.bgcolor", "boundary.fillcolor1", StyleForm::Colour },
    { "boundary.fill.bgcolor2", "boundary.fillcolor2", StyleForm::Colour },
    { "boundary.line.dash", "boundary.border.dashtype", StyleForm::Copy },
    { "connection.line.color", "branchrelation.color", StyleForm::Colour },
    { "connection.hover.color", "branchrelation.selcolor", StyleForm::Colour },
    { "connection.line.dash", "branchrelation.dashstyle", StyleForm::Copy },
    { "connection.line.width", "branchrelation.linewidth", StyleForm::Copy },
    { "connection.arrow.type.end", "branchrelation.endcap", StyleForm::Copy },
    { "connection.arrow.type.start", "branchrelation.startcap", StyleForm::Copy },
    { "connection.label.show", "branchrelation.showlabel", StyleForm::Copy },
    { "floating.text.font.size", "floatingtext.font.size", StyleForm::FontSize },
    { "floating.frame.fill.type", "floatingtextshape.filltype", StyleForm::FillType },
    { "branch.text.fgcolor", "branchtext.font.color", StyleForm::Colour },
    { "branch.text.bgcolor", "branchtext.bgcolor", StyleForm::Colour },
    { "branch.text.font.bold", "branchtext.font.bold", StyleForm::Flag },
    { "branch.text.font.italic", "branchtext.font.italic", StyleForm::Flag },
    { "branch.text.strike", "branchtext.font.strike", StyleForm::Flag },
    { "branch.text.underline", "branchtext.font.underline", StyleForm::Flag },
    { "branch.text.font.size", "branchtext.font.size", StyleForm::FontSize },
    { "branch.text.font.family", "branchtext.font.name", StyleForm::Copy },
    { "branch.frame.line.color", "branchshape.border.color", StyleForm::Colour },
    { "branch.frame.line.width", "branchshape.border.width", StyleForm::Copy },
    { "branch.line.width", "branchline.linewidth", StyleForm::Copy },
    { "branch.line.color", "branchline.color", StyleForm::Colour },
    { "branch.frame.innerborder.width", "branchshape.innerborder.width", StyleForm::Copy },
    { "branch.frame.innerborder.color", "branchshape.innerborder.color", StyleForm::Colour },
};

} // namespace zt3fields
