/*
 * Tests the conversion between durations and their text, and the integer codes that name a unit
 * together with its elapsed and estimated flags. Writing and reading text work on plain counts,
 * while the step between seconds and counts depends on a project's working time. The code tests
 * run each conversion in both directions where one undoes the other.
 */
#include "SchedulingTestSupport.h"

#include "model/KPDocumentNode.h"
#include "scheduling/formatters/FormatterException.h"
#include "scheduling/formatters/KPTimeSpanFormatter.h"
#include "support/DefaultLocaleTest.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace schedulingtest;

namespace {

class TimeSpanFormatterLocaleTest : public DefaultLocaleTest
{
};

TEST_F(TimeSpanFormatterLocaleTest, WritesCountsWithUnitWords)
{
    // French writes a decimal comma, so the points expected below show that the output does not
    // follow the default locale.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // Counts are rounded to two decimals before the unit word is chosen, so 2.999 gives "3 days".
    // Sizes above 0 and up to 1 take the singular, as in "0.5 hr"; 0 and larger sizes take the
    // plural. Halves round away from zero, -0.125 to -0.13, and NaN is written as 0.
    const std::tuple<double, int, const char *> cases[] = {
        { 2.999, 7, "3 days" },
        { 1, 7, "1 day" },
        { 0.5, 5, "0.5 hr" },
        { 1.25, 9, "1.25 wks" },
        { 1.2, 9, "1.2 wks" },
        { 0.25, 5, "0.25 hr" },
        { 3, 36, "3 emins?" },
        { -2, 8, "-2 edays" },
        { 0.001, 7, "0 days" },
        { 1.375, 11, "1.38 mths" },
        { -0.125, 5, "-0.13 hr" },
        { 50, 19, "50 %" },
        { std::nan(""), 7, "0 days" },
    };
    for (const auto &[count, format, text] : cases)
        EXPECT_EQ(KPTimeSpanFormatter::stringForDuration(count, format), QString::fromUtf8(text))
            << text;
    KPTimeSpanFormatter formatter;
    formatter.setDurationFormat(9);
    EXPECT_EQ(formatter.stringForObjectValue(1.5), QStringLiteral("1.5 wks"));
}

TEST(TimeSpanFormatterTest, ReadsTypedDurations)
{
    // A leading "e" on the unit selects the elapsed code and a question mark adds 32, so "3 ewks?"
    // is 10 + 32 = 42. Signs, case and outer white space are accepted.
    const std::tuple<const char *, bool, double, int> cases[] = {
        { "2.5 d", false, 2.5, 7 },
        { "3 ewks?", false, 3, 42 },
        { "+2d", false, 2, 7 },
        { "-1 day", false, -1, 7 },
        { "  4 Hours\n", false, 4, 5 },
        { "50%", true, 50, 19 },
        { "10 emo", false, 10, 12 },
    };
    for (const auto &[text, percent, value, code] : cases) {
        // No row expects -99, so a value that was never written shows up as a failure.
        double read = -99;
        EXPECT_EQ(
            KPTimeSpanFormatter::formatForString(QString::fromUtf8(text), &read, percent), code)
            << text;
        EXPECT_EQ(read, value) << text;
    }
    // A point alone is a number run without a number: the value stays.
    double kept = 7;
    EXPECT_EQ(KPTimeSpanFormatter::formatForString(QStringLiteral(". wk"), &kept), 9);
    EXPECT_EQ(kept, 7);

    EXPECT_THROW(
        KPTimeSpanFormatter::formatForString(QStringLiteral("days"), nullptr), FormatterException);
    EXPECT_THROW(
        KPTimeSpanFormatter::formatForString(QStringLiteral("  "), nullptr), FormatterException);

    const KPTimeSpanFormatter formatter;
    QVariant value;
    // Empty text reads as 0 here, whereas formatForString throws for blank text. Only the count is
    // returned: "2 wks" gives 2 and the unit is dropped.
    EXPECT_TRUE(formatter.getObjectValue(&value, QString(), nullptr));
    EXPECT_EQ(value, QVariant(0.0));
    EXPECT_TRUE(formatter.getObjectValue(&value, QStringLiteral("2 wks"), nullptr));
    EXPECT_EQ(value, QVariant(2.0));
    EXPECT_THROW(
        formatter.getObjectValue(&value, QStringLiteral("wks"), nullptr), FormatterException);
}

TEST(TimeSpanFormatterTest, CodesAndScales)
{
    // For scales 0 to 4 the code is 3 + 2 * scale, plus 1 if elapsed and 32 if estimated: scale 3
    // with both flags gives 3 + 6 + 1 + 32 = 42. The out-of-range scale 9 keeps only the estimated
    // part, 32.
    EXPECT_EQ(KPTimeSpanFormatter::formatForScale(2, false, false), 7);
    EXPECT_EQ(KPTimeSpanFormatter::formatForScale(3, true, true), 42);
    EXPECT_EQ(KPTimeSpanFormatter::formatForScale(0, false, true), 4);
    EXPECT_EQ(KPTimeSpanFormatter::formatForScale(9, true, false), 32);
    for (int scale = 0; scale <= 4; ++scale) {
        // Bit 0 of flags stands for estimated and bit 1 for elapsed, so the four values cover each
        // combination.
        for (int flags = 0; flags < 4; ++flags) {
            bool elapsed = false;
            const int code = KPTimeSpanFormatter::formatForScale(scale, flags & 1, flags & 2);
            EXPECT_EQ(KPTimeSpanFormatter::scaleForFormat(code, &elapsed), scale) << code;
            EXPECT_EQ(elapsed, bool(flags & 2)) << code;
            EXPECT_EQ(KPTimeSpanFormatter::isElapsed(code), bool(flags & 2)) << code;
            EXPECT_EQ(KPTimeSpanFormatter::isEstimated(code), bool(flags & 1)) << code;
        }
    }
    // Starts as true so that the check below proves the call writes it. Percent codes report scale
    // 2 and never set the flag, even for 20, which isElapsed does count as elapsed.
    bool elapsed = true;
    EXPECT_EQ(KPTimeSpanFormatter::scaleForFormat(19, &elapsed), 2);
    EXPECT_FALSE(elapsed);
    EXPECT_EQ(KPTimeSpanFormatter::scaleForFormat(20, &elapsed), 2);
    EXPECT_FALSE(elapsed);
    EXPECT_TRUE(KPTimeSpanFormatter::isElapsed(20));
    EXPECT_TRUE(KPTimeSpanFormatter::isElapsed(52));
    EXPECT_FALSE(KPTimeSpanFormatter::isElapsed(21));
}

TEST(TimeSpanFormatterTest, ConvertsThroughProjectWorkingTime)
{
    platform::UndoManager undo;
    auto document = std::make_shared<KPDocumentNode>();
    document->setUndoManager(&undo);
    auto project = standardProject();
    project->setParentNode(document.get());
    project->setWorkingTimePerWeek(2400);
    project->setWorkingDaysPerMonth(20);

    struct Case
    {
        double seconds;
        int format;
        bool withProject;
        double count;
    };
    // A working day is 8 hours, so 28800 seconds is 1 day, but a third of one when elapsed or
    // without a project. A working week has 40 hours and a month 160, against 7 and 30 full days
    // for the elapsed units. Percentages pass through unchanged.
    const Case cases[] = {
        { 28800, 7, true, 1 },
        { 28800, 8, true, 1.0 / 3 },
        { 28800, 7, false, 1.0 / 3 },
        { 288000, 9, true, 2 },
        { 288000, 41, true, 2 },
        { 604800, 10, true, 1 },
        { 576000, 11, true, 1 },
        { 2592000, 12, true, 1 },
        { 5400, 37, true, 1.5 },
        { 90, 3, true, 1.5 },
        { 50, 19, true, 50 },
        { 50, 53, false, 50 },
    };
    for (const Case &c : cases) {
        const KPProjectNode *used = c.withProject ? project.get() : nullptr;
        EXPECT_DOUBLE_EQ(KPTimeSpanFormatter::valueForDuration(c.seconds, c.format, used), c.count)
            << c.format;
        EXPECT_DOUBLE_EQ(KPTimeSpanFormatter::durationForValue(c.count, c.format, used), c.seconds)
            << c.format;
    }
    project->setParentNode(nullptr);
    document->destroy();
}

} // namespace
