#pragma once

class KPProjectNode;

// The project's working-time settings as the unit conversions divide by them:
// minutes of a working day and week, working days of a month. A setting that
// is not positive (a damaged document, a project made by hand) reads as the
// shipped default, so no conversion ever divides by zero or by a negative.
namespace ProjectWorkingTime {

double minutesPerDay(const KPProjectNode &project);
double minutesPerWeek(const KPProjectNode &project);
double daysPerMonth(const KPProjectNode &project);

} // namespace ProjectWorkingTime
