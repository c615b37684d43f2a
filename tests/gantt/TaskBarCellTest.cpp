#include "gantt/KPGanttTaskBarCell.h"

#include "scheduling/SchedulingTestSupport.h"

#include <gtest/gtest.h>

using schedulingtest::at;

namespace {

TEST(GanttTaskBarCellTest, BarFramesForTasksAndMilestones)
{
    const struct
    {
        double x1, x2, rowHeight, barHeight;
        bool milestone;
        QRectF bar;
    } cases[] = {
        // Row 20, bar 8: the bar spans y 5 to 13, one point longer than its span.
        { 100, 200, 20, 8, false, QRectF(100, 5, 101, 8) },
        // Two points long on the chart: at least 15 points.
        { 100, 102, 20, 8, false, QRectF(100, 5, 15, 8) },
        // At least 4 points high.
        { 0, 40, 20, 2, false, QRectF(0, 8, 41, 4) },
        // A milestone: a 14-point square centred on its date, y 2 to 16.
        { 100, 100, 20, 8, true, QRectF(93, 2, 14, 14) },
        { 40, 80, 34, 10, true, QRectF(33, 9, 14, 14) },
    };
    for (const auto &row : cases)
        EXPECT_EQ(KPGanttTaskBarCell::barFrame(
                      row.x1, row.x2, row.rowHeight, row.barHeight, row.milestone),
            row.bar)
            << row.x1 << " " << row.x2 << " " << row.milestone;
}

TEST(GanttTaskBarCellTest, DaySnappingAtWorkingTimeLimits)
{
    // Working days 08:00-12:00 and 13:00-17:00; Tuesday 2024-03-05.
    const auto calendar = schedulingtest::standardProject();
    const double day = 86400, sixHours = 6 * 3600;
    const struct
    {
        QNDateTime begin, end;
        double span;
        QNDateTime drawnBegin, drawnEnd;
    } cases[] = {
        // The day's whole working time: midnight to midnight.
        { at(2024, 3, 5, 8), at(2024, 3, 5, 17), day, at(2024, 3, 5), at(2024, 3, 6) },
        // Starting after the start of work: the start stays.
        { at(2024, 3, 5, 9), at(2024, 3, 5, 17), day, at(2024, 3, 5, 9), at(2024, 3, 6) },
        // A milestone at the start of work: both at midnight.
        { at(2024, 3, 5, 8), at(2024, 3, 5, 8), day, at(2024, 3, 5), at(2024, 3, 5) },
        // Within the day: nothing snaps.
        { at(2024, 3, 5, 10), at(2024, 3, 5, 15), day, at(2024, 3, 5, 10), at(2024, 3, 5, 15) },
        // An hour scale never snaps.
        { at(2024, 3, 5, 8), at(2024, 3, 5, 17), sixHours, at(2024, 3, 5, 8), at(2024, 3, 5, 17) },
    };
    for (const auto &row : cases) {
        const auto [begin, end]
            = KPGanttTaskBarCell::snappedDates(row.begin, row.end, calendar.get(), row.span);
        EXPECT_EQ(begin, row.drawnBegin) << row.begin.description().toStdString();
        EXPECT_EQ(end, row.drawnEnd) << row.end.description().toStdString();
    }
    // Without a project nothing is snapped to a calendar that is not there.
    const auto [begin, end]
        = KPGanttTaskBarCell::snappedDates(at(2024, 3, 5, 8), at(2024, 3, 5, 17), nullptr, day);
    EXPECT_EQ(begin, at(2024, 3, 5, 8));
    EXPECT_EQ(end, at(2024, 3, 5, 17));
}

TEST(GanttTaskBarCellTest, DeadlineMarks)
{
    const auto calendar = schedulingtest::standardProject();
    const double day = 86400, hour = 3600;
    // A date without a time on the day scale: the end of that day.
    EXPECT_EQ(
        KPGanttTaskBarCell::deadlineMoment(at(2024, 3, 5), calendar.get(), day), at(2024, 3, 6));
    // On an hour scale: the end of the day's working time.
    EXPECT_EQ(KPGanttTaskBarCell::deadlineMoment(at(2024, 3, 5), calendar.get(), hour),
        at(2024, 3, 5, 17));
    // A Saturday has no working time: the following midnight.
    EXPECT_EQ(KPGanttTaskBarCell::deadlineMoment(at(2024, 3, 9, 10), calendar.get(), day),
        at(2024, 3, 10));
}

} // namespace
