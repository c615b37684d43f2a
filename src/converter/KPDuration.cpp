/*
 * Turns a length of time in seconds into a number in the unit a format code selects, and that
 * number into text such as "3 days". _durationScaleForFormat picks the unit and tells elapsed from
 * working time, _valueForDuration divides by the length of that unit, and _stringForDuration
 * rounds and labels the result. The same format has to go to both steps, because the number alone
 * no longer tells its unit.
 */
#include "converter/KPDuration.h"

#include "core/CLString.h"
#include "core/XMLElement.h"

#include <cmath>

namespace kpdurationdetail {

constexpr int kPercent = 0x10;
constexpr int kEstimated = 0x20;

float projectNumber(XMLElement *project, const char *name, float fallback)
{
    CLString *value = project->stringValueForAttributeName(name);
    return value ? value->floatValue() : fallback;
}

bool elapsedPrefix(DurationFormat format)
{
    switch (format) {
    // 20 and 52 are code 4 with the percent bit set, so a percentage in those formats prints as
    // "50 e%".
    case 4: case 6: case 8: case 10: case 12: case 20: case 36: case 38: case 40: case 42: case 44: case 52:
        return true;
    default:
        return false;
    }
}

} // namespace kpdurationdetail

using namespace kpdurationdetail;

int _durationScaleForFormat(DurationFormat format, bool *elapsed)
{
    // Days are the fallback: 7, 39 and every code not listed below keep this value.
    int scale = 2;
    bool isElapsed = false;
    switch (format) {
    case 3: case 35: scale = 0; break;
    case 4: case 36: scale = 0; isElapsed = true; break;
    case 5: case 37: scale = 1; break;
    case 6: case 38: scale = 1; isElapsed = true; break;
    case 8: case 40: scale = 2; isElapsed = true; break;
    case 9: case 41: scale = 3; break;
    case 10: case 42: scale = 3; isElapsed = true; break;
    case 11: case 43: scale = 4; break;
    case 12: case 44: scale = 4; isElapsed = true; break;
    default: break;
    }
    if (elapsed)
        *elapsed = isElapsed;
    return scale;
}

double _valueForDuration(double seconds, DurationFormat format, XMLElement *project)
{
    // A percentage has no unit to divide by, so the number passes through unchanged.
    if (format & kPercent)
        return seconds;
    bool elapsed = false;
    const int scale = _durationScaleForFormat(format, &elapsed);
    const bool working = project && !elapsed;
    // The project's settings are in minutes, hence the factor 60 below. The default 480 makes
    // 28800 seconds a day, so 57600 seconds are 2 working days but 0.67 elapsed days.
    const float perDay = working ? projectNumber(project, "WorkingTimePerDay", 480) : 0;
    switch (scale) {
    case 0:
        return seconds / 60;
    case 1:
        return seconds / 3600;
    case 2:
        return working ? seconds / static_cast<double>(perDay * 60.0f) : seconds / 86400;
    case 3:
        return working ? seconds / static_cast<double>(projectNumber(project, "WorkingTimePerWeek", 2400) * 60.0f)
                       : seconds / 604800;
    default:
        return working ? seconds
                / static_cast<double>(perDay * projectNumber(project, "WorkingDaysPerMonth", 20) * 60.0f)
                       : seconds / 2592000;
    }
}

CLString *_stringForDuration(double value, DurationFormat format)
{
    static const char *const units[5][2] = {
        { "min", "mins" }, { "hr", "hrs" }, { "day", "days" }, { "wk", "wks" }, { "mth", "mths" } };
    const char *prefix = elapsedPrefix(format) ? "e" : "";
    const char *suffix = format & kEstimated ? "?" : "";
    const char *unit = format & kPercent ? "%" : units[_durationScaleForFormat(format, nullptr)][value == 1 ? 0 : 1];
    const double scaled = value * 100;
    // Rounds to two decimals, halves away from zero: 0.125 becomes 12.5, then 13, then 0.13. The
    // addend is the largest double below 0.5, so that a value just under a half is not pushed up.
    const double rounded = std::trunc(scaled + std::copysign(0.49999999999999994, scaled)) / 100;
    if (rounded == std::trunc(rounded))
        return CLString::stringWithFormat("%ld %s%s%s", static_cast<long>(rounded), prefix, unit, suffix);
    if (rounded * 10 == std::trunc(rounded * 10))
        return CLString::stringWithFormat("%.1f %s%s%s", rounded, prefix, unit, suffix);
    return CLString::stringWithFormat("%.2f %s%s%s", rounded, prefix, unit, suffix);
}
