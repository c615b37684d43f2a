#pragma once

#include <QString>
#include <QtGlobal>

class QNDateTime;

// What the week-scale and day-scale readers share: splitting whole seconds
// into a count of units and the time within the unit, and reading document
// text as seconds.
namespace calendarscalesplit {

inline constexpr qint64 secondsPerWeek = 604800;
inline constexpr qint64 secondsPerDay = 86400;

struct Split
{
    qint64 count;
    int day; // day within the week; 0 when the unit is a day
    int hour;
    int minute;
    int second;
};

// Truncates to whole seconds, then splits by floor division, so that the
// parts below the count are never negative.
Split split(double seconds, qint64 unit);

using MakeFromSeconds = QNDateTime (*)(double);
QNDateTime dateWithXMLDateTimeString(const QString &text, MakeFromSeconds make);
QNDateTime dateWithZTDXString(const QString &text, MakeFromSeconds make);

} // namespace calendarscalesplit
