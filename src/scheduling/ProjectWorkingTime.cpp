/*
 * Reads the project's three working-time settings and puts a fixed default in place of a value
 * that is zero or negative.
 */
#include "scheduling/ProjectWorkingTime.h"

#include "scheduling/nodes/KPProjectNode.h"

namespace {
namespace projectworkingtimedetail {

    double positiveOr(qint64 value, double fallback)
    {
        return value > 0 ? double(value) : fallback;
    }

} // namespace projectworkingtimedetail
} // namespace

namespace ProjectWorkingTime {

double minutesPerDay(const KPProjectNode &project)
{
    return projectworkingtimedetail::positiveOr(project.workingTimePerDay(), 480);
}

double minutesPerWeek(const KPProjectNode &project)
{
    // The default of 2400 minutes is five days of the 480 minutes above.
    return projectworkingtimedetail::positiveOr(project.workingTimePerWeek(), 2400);
}

double daysPerMonth(const KPProjectNode &project)
{
    return projectworkingtimedetail::positiveOr(project.workingDaysPerMonth(), 20);
}

} // namespace ProjectWorkingTime
