/*
 * Defines the shared names as inline QString constants, so the whole program has one object for
 * each name however many sources include the header. The strings carry no prefix: XMLNode puts
 * "tqzt:" in front when it makes an element, while attributes are set under the bare name.
 * TaskManagement and ProjectManagement are neither, but values of the Time attribute. The text of
 * a constant is part of the file format, so changing it changes the XML, whereas renaming only the
 * C++ identifier does not.
 */
#pragma once

#include <QString>

// The element and attribute names of the exchange XML, spelled once for its
// writer (KPZentalyExporter) and its reader (KPZTXMLDocumentImporter), so a
// name changed on one side cannot leave the other reading what nobody writes.
// Names only one side uses stay at their one place.
namespace ztxml {

// Written on a Task only as "0", when the task is not active; a missing attribute means active.
inline const QString Active = QStringLiteral("Active");
// Left out for code 1 (centre), so a BranchText without it is centred and a left-aligned one says
// "0".
inline const QString Alignment = QStringLiteral("Alignment");
// Set on Branch through NSStringFromColor but on BranchText through hexadecimalValueOfAnNSColor,
// so the notation depends on the element. Color differs in the same way.
inline const QString BackgroundColor = QStringLiteral("BackgroundColor");
inline const QString BorderColor = QStringLiteral("BorderColor");
inline const QString Branch = QStringLiteral("Branch");
inline const QString BranchPicture = QStringLiteral("BranchPicture");
inline const QString BranchResources = QStringLiteral("BranchResources");
inline const QString BranchText = QStringLiteral("BranchText");
inline const QString Calendar = QStringLiteral("Calendar");
inline const QString Calendars = QStringLiteral("Calendars");
inline const QString Color = QStringLiteral("Color");
inline const QString Comment = QStringLiteral("Comment");
inline const QString ConstraintDate = QStringLiteral("ConstraintDate");
inline const QString ConstraintType = QStringLiteral("ConstraintType");
inline const QString Contact = QStringLiteral("Contact");
inline const QString Cost = QStringLiteral("Cost");
inline const QString CreateDate = QStringLiteral("CreateDate");
inline const QString CurrencyDecimals = QStringLiteral("CurrencyDecimals");
inline const QString CurrencySymbol = QStringLiteral("CurrencySymbol");
inline const QString CurrencySymbolMode = QStringLiteral("CurrencySymbolMode");
// 0 to 6 for a default week day, -1 for a run of exception days, which then has a TimePeriod
// child.
inline const QString DayType = QStringLiteral("DayType");
inline const QString DayWorking = QStringLiteral("DayWorking");
inline const QString Deadline = QStringLiteral("Deadline");
inline const QString DefaultDurationFormat = QStringLiteral("DefaultDurationFormat");
inline const QString DefaultFinishTime = QStringLiteral("DefaultFinishTime");
inline const QString DefaultStartTime = QStringLiteral("DefaultStartTime");
inline const QString DocumentResources = QStringLiteral("DocumentResources");
inline const QString Duration = QStringLiteral("Duration");
inline const QString DurationFormat = QStringLiteral("DurationFormat");
inline const QString EffortDriven = QStringLiteral("EffortDriven");
inline const QString Email = QStringLiteral("Email");
inline const QString End = QStringLiteral("End");
inline const QString FillColor = QStringLiteral("FillColor");
inline const QString FinishDate = QStringLiteral("FinishDate");
inline const QString FloatingComment = QStringLiteral("FloatingComment");
inline const QString Font = QStringLiteral("Font");
inline const QString FromDate = QStringLiteral("FromDate");
inline const QString FromTime = QStringLiteral("FromTime");
inline const QString Height = QStringLiteral("Height");
inline const QString Hidden = QStringLiteral("Hidden");
inline const QString HorizontalGap = QStringLiteral("HorizontalGap");
inline const QString Hyperlink = QStringLiteral("Hyperlink");
inline const QString Icons = QStringLiteral("Icons");
// The branch number given for one write. It is not a lasting key: adding a branch near the top
// shifts the numbers after it in the next write.
inline const QString Id = QStringLiteral("Id");
// Written only as "0", on a Branch or a Hyperlink that is kept out of exports.
inline const QString IncludeInExport = QStringLiteral("IncludeInExport");
inline const QString LagFormat = QStringLiteral("LagFormat");
inline const QString Left = QStringLiteral("Left");
inline const QString LineColor = QStringLiteral("LineColor");
// Its notation depends on LagFormat beside it: a bare whole number for the percent formats, a
// "PT…H…M…S" span for the others.
inline const QString LinkLag = QStringLiteral("LinkLag");
inline const QString Manual = QStringLiteral("Manual");
inline const QString MaterialLabel = QStringLiteral("MaterialLabel");
inline const QString Milestone = QStringLiteral("Milestone");
inline const QString MinimumBranchLength = QStringLiteral("MinimumBranchLength");
// Used on several elements, among them BranchPicture, Hyperlink, FloatingComment and Calendar. The
// exporter passes its values through attributeText, so they hold no line breaks.
inline const QString Name = QStringLiteral("Name");
inline const QString PageColor = QStringLiteral("PageColor");
inline const QString Path = QStringLiteral("Path");
inline const QString PercentComplete = QStringLiteral("PercentComplete");
inline const QString PlainText = QStringLiteral("PlainText");
// Holds the Id of the Branch whose task comes first, not a task number.
inline const QString Predecessor = QStringLiteral("Predecessor");
inline const QString Predecessors = QStringLiteral("Predecessors");
inline const QString Priority = QStringLiteral("Priority");
inline const QString Project = QStringLiteral("Project");
inline const QString ProjectManagement = QStringLiteral("ProjectManagement");
inline const QString ResourceItem = QStringLiteral("ResourceItem");
// The resources assigned to one branch; TaskResources is the list for the whole document. Both
// hold "Resource" children, but here the resource's name is the element's text and there it is a
// Name attribute.
inline const QString Resources = QStringLiteral("Resources");
inline const QString Roots = QStringLiteral("Roots");
inline const QString RtfText = QStringLiteral("RtfText");
inline const QString ScheduleMode = QStringLiteral("ScheduleMode");
inline const QString ShowBranchConnections = QStringLiteral("ShowBranchConnections");
inline const QString StandardRate = QStringLiteral("StandardRate");
inline const QString StandardRateFormat = QStringLiteral("StandardRateFormat");
inline const QString Start = QStringLiteral("Start");
inline const QString StartDate = QStringLiteral("StartDate");
inline const QString SubBranches = QStringLiteral("SubBranches");
inline const QString Task = QStringLiteral("Task");
inline const QString TaskManagement = QStringLiteral("TaskManagement");
inline const QString TaskResources = QStringLiteral("TaskResources");
inline const QString Time = QStringLiteral("Time");
inline const QString TimeInfo = QStringLiteral("TimeInfo");
inline const QString TimePeriod = QStringLiteral("TimePeriod");
inline const QString ToDate = QStringLiteral("ToDate");
inline const QString ToTime = QStringLiteral("ToTime");
inline const QString Top = QStringLiteral("Top");
// Means the link type on a TaskRelation and the resource type on a Resource, where -1 stands for
// an assignment whose resource was not found.
inline const QString Type = QStringLiteral("Type");
inline const QString Units = QStringLiteral("Units");
inline const QString Url = QStringLiteral("Url");
inline const QString VerticalGap = QStringLiteral("VerticalGap");
inline const QString WeekDays = QStringLiteral("WeekDays");
inline const QString WeekStartDay = QStringLiteral("WeekStartDay");
inline const QString Width = QStringLiteral("Width");
inline const QString WordWrapText = QStringLiteral("WordWrapText");
inline const QString Work = QStringLiteral("Work");
inline const QString WorkingDaysPerMonth = QStringLiteral("WorkingDaysPerMonth");
inline const QString WorkingTimePerDay = QStringLiteral("WorkingTimePerDay");
inline const QString WorkingTimePerWeek = QStringLiteral("WorkingTimePerWeek");
inline const QString WorkingTimes = QStringLiteral("WorkingTimes");
inline const QString Zentaly = QStringLiteral("Zentaly");

} // namespace ztxml
