#include "GanttTestSupport.h"

#include "gantt/KPGanttTierHolderCell.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

QNDateTime day(int year, int month, int dayOfMonth, int hour = 0)
{
    return QNDateTime::initWithYears(year, month, dayOfMonth, hour, 0, 0);
}

// An axis with two tiers over the given scale, starting at start.
std::unique_ptr<KPGanttTierHolderCell> axisFor(const QString &topSpan, int topWidth,
    const QString &bottomSpan, int bottomWidth, const QNDateTime &start = day(2024, 3, 4))
{
    auto axis = std::make_unique<KPGanttTierHolderCell>();
    axis->setTimeHolder(gantttest::twoUnitHolder(topSpan, topWidth, bottomSpan, bottomWidth));
    axis->setStartTime(start);
    axis->setMinTime(start);
    axis->setMaxTime(day(2024, 12, 31));
    axis->addTier(QStringLiteral("tier1"));
    axis->addTier(QStringLiteral("tier2"));
    axis->updateFromTimeHolder();
    return axis;
}

TEST(GanttTimeAxisTest, TheFinerTierDecidesTheScale)
{
    const struct
    {
        const char *top;
        int topWidth;
        const char *bottom;
        int bottomWidth;
        const char *baseUnit;
        double pointsPerDay;
    } cases[] = {
        // A week of 100 points is 14.29 a day, less than the day's 20.
        { "1W", 100, "1D", 20, "D", 20 },
        // A day of 100 points against 6 hours of 10: the day decides.
        { "1D", 100, "6H", 10, "MIN", 100 },
        // Equal: the bottom tier decides (the same scale either way).
        { "1W", 140, "1D", 20, "D", 20 },
    };
    for (const auto &row : cases) {
        const auto axis = axisFor(
            QLatin1String(row.top), row.topWidth, QLatin1String(row.bottom), row.bottomWidth);
        EXPECT_EQ(axis->baseUnit(), QLatin1String(row.baseUnit)) << row.top << row.bottom;
        EXPECT_NEAR(axis->pixelsPerSecond() * 86400, row.pointsPerDay, 1e-9) << row.top;
        EXPECT_EQ(axis->timeSpan(), QLatin1String(row.bottom));
    }
    const auto weeks = axisFor(QStringLiteral("1W"), 100, QStringLiteral("1D"), 20);
    EXPECT_NEAR(weeks->positionForTime(day(2024, 3, 11)), 140, 1e-9);
    EXPECT_EQ(weeks->minTimeSpanWidth(), 20);
    const auto hours = axisFor(QStringLiteral("1D"), 100, QStringLiteral("6H"), 10);
    EXPECT_NEAR(hours->positionForTime(day(2024, 3, 4, 6)), 25, 1e-9);
    EXPECT_NEAR(hours->pixelsPerUnit() * 1440, 100, 1e-9);
}

TEST(GanttTimeAxisTest, DatesAndPositionsRoundTripOneSecondLate)
{
    const auto axis = axisFor(QStringLiteral("1W"), 100, QStringLiteral("1D"), 20);
    const QNDateTime start = *axis->startTime();
    EXPECT_EQ(axis->positionForTime(start), 0);
    EXPECT_EQ(axis->timeForX(0).baseSeconds(), start.baseSeconds() + 1);
    const QNDateTime later = day(2024, 3, 6, 12);
    EXPECT_EQ(axis->timeForX(axis->positionForTime(later)).baseSeconds(), later.baseSeconds() + 1);
    // Left of the start: truncated towards zero.
    EXPECT_EQ(axis->timeForX(-20).baseSeconds(), start.baseSeconds() - 86400 + 1);
    EXPECT_NEAR(axis->positionForTime(later, day(2024, 3, 6)), 10, 1e-9);
    EXPECT_EQ(axis->timeIntervalForPixels(20), 86401);
}

TEST(GanttTimeAxisTest, WithoutAProjectAllTimeWorksAndAnswersAreCached)
{
    const auto axis = axisFor(QStringLiteral("1W"), 100, QStringLiteral("1D"), 20);
    // No document: a Saturday counts as working, not shaded as a gap in a
    // calendar that is not there.
    const QNDateTime saturday = day(2024, 3, 9);
    EXPECT_TRUE(axis->hasWorkingTime(saturday, QNTimeSpanTask::initWithDuration(86400)));
    EXPECT_EQ(axis->calendarQuestions(), 0);
}

TEST(GanttTimeAxisTest, TiersDrawDayIntervalsOnePointWiderThanTheirStep)
{
    const auto axis = axisFor(QStringLiteral("1W"), 100, QStringLiteral("1D"), 20);
    axis->setTierHeight(14);
    KPGanttTierCell *days = axis->tierAtIndex(1);
    days->backgroundColorWork1 = Qt::white;
    days->gridColor = Qt::black;
    QImage image(200, 28, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        axis->drawWithFrame(&painter, QRectF(0, 0, 200, 28), QRectF(0, 0, 200, 28));
    }
    // Day borders at x = 20, 40, ... (drawn at the half point to their right).
    for (int x : { 20, 40, 60 })
        EXPECT_EQ(QColor(image.pixel(x, 21)), QColor(Qt::black)) << x;
    EXPECT_EQ(QColor(image.pixel(30, 16)), QColor(Qt::white));
    // Ten days and the partly shown eleventh, each formatted once.
    EXPECT_EQ(days->formattedCount(), 10);
    {
        QPainter painter(&image);
        axis->drawWithFrame(&painter, QRectF(0, 0, 200, 28), QRectF(0, 0, 200, 28));
    }
    EXPECT_EQ(days->formattedCount(), 10);
    // Nothing exposed: nothing drawn.
    KPGanttTierCell fresh;
    fresh.dataSource = axis.get();
    fresh.setStartTime(axis->startTime());
    fresh.setMinTime(axis->minTime());
    fresh.setMaxTime(axis->maxTime());
    QPainter painter(&image);
    fresh.drawWithFrame(&painter, QRectF(0, 0, 200, 14), QRectF());
    EXPECT_EQ(fresh.formattedCount(), 0);
}

// An interval that begins left of the chart's start shows its caption from
// x = 0 on, in its visible part, and only when the caption fits there whole.
TEST(GanttTimeAxisTest, AnIntervalCutByTheChartsStartShowsOnlyACaptionThatFits)
{
    const struct
    {
        const char *name;
        double x;
        const char *caption;
        bool shown;
    } cases[] = {
        { "cut, the caption fits", -40, "Mar", true },
        { "cut, the caption would be cut too", -90, "March 2024", false },
        { "whole", 0, "March 2024", true },
    };
    for (const auto &row : cases) {
        KPGanttTierCell tier;
        tier.alignment = 0;
        tier.gridColor = Qt::white;
        QImage image(200, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            tier.drawTierCellWithFrame(
                &painter, QRectF(row.x, 0, 100, 20), QLatin1String(row.caption), true);
        }
        int left = image.width();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (QColor(image.pixel(x, y)).lightness() < 128)
                    left = std::min(left, x);
        EXPECT_EQ(left < image.width(), row.shown) << row.name;
        // Never left of the chart's start, within the interval's visible part.
        if (row.shown) {
            EXPECT_GE(left, 1) << row.name;
            EXPECT_LE(left, int(std::max(row.x, 0.0)) + 4) << row.name;
        }
    }
}

TEST(GanttTimeAxisTest, TierKeepsItsMaximumForDatesOutsideTheTaskRange)
{
    KPGanttTierCell tier;
    tier.setMaxTime(day(2030, 1, 1));
    tier.setMaxTime(day(2050, 1, 1));
    EXPECT_EQ(tier.maxTime(), day(2030, 1, 1));
    tier.setBaseFontSize(18);
    EXPECT_EQ(tier.tierFontSize(), 13);
    tier.setBaseFontSize(17);
    EXPECT_EQ(tier.tierFontSize(), 11);
}

} // namespace
