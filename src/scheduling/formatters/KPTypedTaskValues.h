#pragma once

#include <QString>
#include <optional>

// Numbers the user types into a task's fields (the outline's and the task
// table's cells, the task sheet, the sidebar), read whole and with a point
// whatever the locale: a number followed by anything the field does not take
// ("3/35/2024", "-3d", "250%" for work) is refused, and so is a number
// outside the field's range, rather than cut or held to it. Each answers the
// value, or none with the reason in *error; empty text is no entry (none, and
// no reason).
//
//     QString why;
//     if (const auto percent = KPTypedTaskValues::completion(text, &why))
//         branch->setComplete(*percent);
//     else if (!why.isEmpty())
//         refuse(why);
namespace KPTypedTaskValues {

// A percentage from 0 to 100, "%" after it or not; a fraction counts the
// whole percent below it, as completions are whole.
std::optional<qint64> completion(const QString &text, QString *error);
// A whole number from 0 to 1000.
std::optional<qint64> priority(const QString &text, QString *error);
// Hours of work, 0 or more, "h", "hr" or "hrs" after them or not (the cell
// shows "2.50 hrs"), and no more than the dates of a plan hold.
std::optional<double> workHours(const QString &text, QString *error);
// The units of a resource on a task: a number from 0 to 1,000,000,000,
// followed by "%" or nothing for a work resource (whose percentage is
// answered as a fraction, 50 as 0.5) and by the material's label or nothing
// for a material, as the units are shown.
std::optional<double> assignmentUnits(
    const QString &text, bool workResource, const QString &label, QString *error);
// The same for a number given as it would be typed.
std::optional<double> assignmentUnits(double number, bool workResource, QString *error);

} // namespace KPTypedTaskValues
