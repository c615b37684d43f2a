/*
 * Checks time spans held as a number of seconds: reading and writing them as ISO 8601 duration
 * texts, splitting them into parts, and combining them with each other and with dates. Reading
 * accepts more than writing produces, so the writing test feeds its own output back into the
 * reader. Negative spans recur throughout, because their parts are rounded down rather than
 * towards zero.
 */
#include "dates/QNTimeSpanTask.h"
#include "dates/QNDateTime.h"
#include "dates/QNTimeSpanTaskTaskHelper.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace {

TEST(QNTimeSpanTaskTest, ReadsDurationTexts)
{
    // A year counts as 365 days and a month as 30, and M means months before the T but minutes
    // after it. P1Y2M3DT4H5M6S is 365 + 60 + 3 = 428 days plus 14706 seconds, or 36993906. A sign
    // applies to its own number only: -3600 + 3480 + 30 = -90. After weeks the time part is
    // ignored, and unreadable text gives 0 instead of an error.
    const std::pair<const char *, double> cases[] = {
        { "PT8H", 28800 },
        { "P1D", 86400 },
        { "P1Y2M3DT4H5M6S", 36993906 },
        { "P2W", 1209600 },
        { "P1WT5H", 604800 },
        { "P1.5D", 129600 },
        { "PT-1H58M30S", -90 },
        { "P3DT0H30M", 3 * 86400 + 1800 },
        { "PT1M", 60 },
        { "P1M", 30 * 86400 },
        { "P", 0 },
        { "", 0 },
        { "PTxHyM", 0 },
        { "hello", 0 },
        { "P1e9D", 86400 },
    };
    for (const auto &[text, seconds] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(QNDateTime::timeIntervalFromISO8601Duration(text), seconds);
        EXPECT_EQ(QNTimeSpanTask::timeSpanTaskWithXMLString(text).duration(), seconds);
    }
    // A number beyond the floating-point range reads as nothing.
    const QString huge = QStringLiteral("P") + QString(400, u'9') + QStringLiteral("D");
    EXPECT_EQ(QNDateTime::timeIntervalFromISO8601Duration(huge), 0);
}

TEST(QNTimeSpanTaskTest, WritesWholeHoursMinutesAndSeconds)
{
    // Hours are not folded into days, so 90061 seconds is written with 25 hours. In a negative
    // span only the hours carry the sign: -90 is -2 hours rounded up to none, so it becomes -1
    // hour plus 58:30.
    const std::pair<double, const char *> cases[] = {
        { 90, "PT0H01M30S" },
        { 27 * 3600, "PT27H00M00S" },
        { -90, "PT-1H58M30S" },
        { 90.7, "PT0H01M30S" },
        { 90061, "PT25H01M01S" },
    };
    for (const auto &[seconds, text] : cases) {
        SCOPED_TRACE(text);
        const QNTimeSpanTask span = QNTimeSpanTask::timeSpanTaskWithDuration(seconds);
        EXPECT_EQ(span.XMLString(), text);
        // The text holds whole seconds, so the expected value is the duration rounded down: 90.7
        // reads back as 90, and by the same formula -90.5 would be -91.
        EXPECT_EQ(QNTimeSpanTask::timeSpanTaskWithXMLString(span.XMLString()).duration(),
            std::trunc(seconds) - (seconds < 0 && seconds != std::trunc(seconds) ? 1 : 0));
    }
}

TEST(QNTimeSpanTaskTest, Parts)
{
    const QNTimeSpanTask span = QNTimeSpanTask::timeSpanTaskWithDays(1, 1, 1, 1);
    EXPECT_EQ(span.duration(), 90061);
    EXPECT_EQ(span.days(), 1);
    EXPECT_EQ(span.totalDays(), 1);
    EXPECT_EQ(span.hours(), 1);
    EXPECT_EQ(span.minutes(), 1);
    EXPECT_EQ(span.seconds(), 1);
    EXPECT_EQ(span.totalHours(), 25);
    EXPECT_EQ(span.totalMinutes(), 1501);
    EXPECT_EQ(span.description(), "25:1:1");

    // Minus one hour is day -1 plus 23 hours; the smaller parts stay non-negative.
    const QNTimeSpanTask negative = QNTimeSpanTask::initWithDuration(-3600);
    EXPECT_EQ(negative.days(), -1);
    EXPECT_EQ(negative.hours(), 23);
    EXPECT_EQ(negative.minutes(), 0);

    // A day count too large for 64 bits is held at the maximum.
    const QNTimeSpanTask huge = QNTimeSpanTask::initWithDuration(1e300);
    EXPECT_EQ(huge.days(), std::numeric_limits<qint64>::max());
}

TEST(QNTimeSpanTaskTest, EqualityArithmeticAndVariants)
{
    const QNTimeSpanTask hour = QNTimeSpanTask::initWithDuration(3600);
    const QNTimeSpanTask same = QNTimeSpanTask::initWithDuration(3600.0);
    EXPECT_TRUE(hour.isEqual(&same));
    EXPECT_FALSE(hour.isEqual(nullptr));
    EXPECT_FALSE(QNTimeSpanTask::timeSpanTaskWithString("1:0:0"));

    QNTimeSpanTask total = hour;
    // Both helpers change their first argument in place. total is a copy, so hour keeps its 3600
    // seconds, as checked below.
    QNTimeSpanTaskTaskHelper::addTimeSpan(total, same);
    EXPECT_EQ(total.duration(), 7200);
    QNTimeSpanTaskTaskHelper::subTimeSpan(total, QNTimeSpanTask::initWithDuration(10800));
    EXPECT_EQ(total.duration(), -3600);
    EXPECT_EQ(hour.duration(), 3600);

    const QNDateTime first = QNDateTime::initWithYears(2024, 1, 1);
    const QNDateTime second = QNDateTime::initWithYears(2024, 1, 2);
    // The span runs from the first date to the second, so swapping them flips the sign.
    EXPECT_EQ(QNTimeSpanTaskTaskHelper::timeSpanTaskWithDate1(first, second).duration(), 86400);
    EXPECT_EQ(QNTimeSpanTaskTaskHelper::timeSpanTaskWithDate1(second, first).duration(), -86400);

    const QVariant value = QVariant::fromValue(hour);
    EXPECT_EQ(value.toString(), "1:0:0");
    EXPECT_EQ(value.value<QNTimeSpanTask>(), hour);
}

} // namespace
