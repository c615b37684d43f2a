/*
 * Builds the values that scheduling tests share: dates, times of day, hour spans, standard week
 * days and a ready project. The project builder asks the day builder for seven days, types 0 to 6,
 * and installs them as the default week.
 */
#pragma once

#include "scheduling/nodes/KPProjectNode.h"
#include "dates/QNDateTime.h"
#include "dates/QNTimeSpanTask.h"

#include <ostream>

// GoogleTest finds this printer by argument-dependent lookup, so it stays in the global namespace
// beside QNDateTime; inside schedulingtest a failed comparison would no longer print a readable
// date.
inline void PrintTo(const QNDateTime &date, std::ostream *os)
{
    *os << date.description().toStdString();
}

namespace schedulingtest {

inline QNDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QNDateTime::initWithYears(year, month, day, hour, minute, second);
}

inline QNDateTime timeOfDay(int hour, int minute = 0)
{
    return QNDateTime::dateTimeWithBaseSeconds(hour * 3600 + minute * 60);
}

// Spans are held in seconds, so hours(10) is 36000.
inline QNTimeSpanTask hours(double count)
{
    return QNTimeSpanTask::initWithDuration(count * 3600);
}

// A week day with the standard 08:00-12:00 and 13:00-17:00 on Monday to Friday.
inline std::shared_ptr<KPWeekDayNode> standardDay(int type)
{
    auto day = std::make_shared<KPWeekDayNode>();
    day->setDayType(type);
    return KPCalendarNode::_initializeWeekDay(day);
}

// A project (so the whole working day is 480 minutes) with the standard week.
inline std::shared_ptr<KPProjectNode> standardProject()
{
    auto project = std::make_shared<KPProjectNode>();
    KPCalendarNode::DayList days;
    for (int type = 0; type < 7; ++type)
        days << standardDay(type);
    project->setDefaultDays(days);
    project->setDays({});
    return project;
}

inline std::shared_ptr<KPWeekDayNode> holiday(const QNDateTime &date)
{
    auto day = std::make_shared<KPWeekDayNode>();
    day->setDate(date);
    return day;
}

} // namespace schedulingtest
