/*
 * Checks KPTaskHelper, which reads and writes duration units, does arithmetic on span texts such
 * as 15MIN or 3M, fills timescale label patterns and converts working time by a project's
 * settings. Units appear as numeric codes in the duration tests and as short names in the span
 * tests. The fixture sets an English default locale before each test, as the expected words and
 * names are English.
 */
#include "dates/KPTaskHelper.h"
#include "platform/Assertion.h"
#include "support/DefaultLocaleTest.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

class TaskHelperTest : public DefaultLocaleTest
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    static QNDateTime at(int y, int m, int d, int h = 0, int mi = 0)
    {
        return QNDateTime::initWithYears(y, m, d, h, mi, 0);
    }
};

TEST_F(TaskHelperTest, ReadsUnitWords)
{
    // The value is passed separately from the text and selects singular or plural, so "Days" with
    // the value 1 comes back as "day". Case and a trailing semicolon do not matter. Text without a
    // single recognisable unit, such as "2 days 3 hours" or an empty string, falls back to
    // defaultFormat. The percent sign is understood only by the helper made for percentages.
    struct Case
    {
        const char *text;
        double value;
        int defaultFormat;
        bool percentage;
        int code;
        const char *display;
    } cases[] = {
        { "2 days", 2, 7, false, 7, "days" },
        { "2d", 2, 7, false, 7, "days" },
        { "Days", 1, 5, false, 7, "day" },
        { "2.5 DAY;", 2.5, 7, false, 7, "days" },
        { "edays", 2, 7, false, 8, "edays" },
        { "3 wks?", 3, 7, false, 41, "wks?" },
        { "", 2, 9, false, 9, "wks" },
        { "2 days 3 hours", 2, 5, false, 5, "hrs" },
        { "%", 50, 7, false, 7, "days" },
        { "50%", 50, 7, true, 19, "%" },
        { "0.5 min", 0.5, 7, false, 3, "min" },
        { "0 mo", 0, 7, false, 11, "mths" },
    };
    for (const Case &c : cases) {
        QString text = QString::fromLatin1(c.text);
        const KPTaskHelper parser
            = c.percentage ? KPTaskHelper::helperWithPercentage() : KPTaskHelper::helper();
        // parseDuration returns the code and also overwrites the text with the display word, so
        // text has to be a fresh copy for each case.
        EXPECT_EQ(parser.parseDuration(c.value, &text, c.defaultFormat), c.code) << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.display)) << c.text;
    }
}

TEST_F(TaskHelperTest, WritesUnitWords)
{
    EXPECT_EQ(KPTaskHelper::stringDuration(1, 7), QStringLiteral("day"));
    // Zero takes the plural, while 0.5 and 1 take the singular.
    EXPECT_EQ(KPTaskHelper::stringDuration(0, 7), QStringLiteral("days"));
    EXPECT_EQ(KPTaskHelper::stringDuration(0.5, 5), QStringLiteral("hr"));
    EXPECT_EQ(KPTaskHelper::stringDuration(2, 36), QStringLiteral("emins?"));
    EXPECT_EQ(KPTaskHelper::stringDuration(50, 19), QStringLiteral("%"));
    EXPECT_EQ(KPTaskHelper::stringDuration(2, 10), QStringLiteral("ewks"));
    EXPECT_EQ(KPTaskHelper::helper().formatedDuration(2.5, 7), QStringLiteral("2.5 days"));
}

TEST_F(TaskHelperTest, SpanArithmetic)
{
    const QNDateTime t = at(2024, 5, 17, 13, 47);
    // floor goes back to the start of the enclosing block: 13:47 falls to 13:45, Friday 17 May to
    // Monday 13 May, May to the quarter starting in April, and 2024 to 2020.
    EXPECT_EQ(KPTaskHelper::floor(t, QStringLiteral("15MIN")), at(2024, 5, 17, 13, 45));
    EXPECT_EQ(KPTaskHelper::floor(t, QStringLiteral("1W")), at(2024, 5, 13));
    EXPECT_EQ(KPTaskHelper::floor(t, QStringLiteral("3M")), at(2024, 4, 1));
    EXPECT_EQ(KPTaskHelper::floor(t, QStringLiteral("10Y")), at(2020, 1, 1));
    // A day the target month lacks is pulled back to its last day, so 31 January becomes 28
    // February.
    EXPECT_EQ(KPTaskHelper::addTime(at(2023, 1, 31), QStringLiteral("1M")), at(2023, 2, 28));
    EXPECT_EQ(KPTaskHelper::addTime(at(2023, 11, 15), QStringLiteral("14M")), at(2025, 1, 15));
    EXPECT_EQ(KPTaskHelper::addTime(at(2024, 5, 17), QStringLiteral("2D")), at(2024, 5, 19));
    EXPECT_EQ(KPTaskHelper::unitCount(QStringLiteral("2W"), QStringLiteral("D")), 14);
    // Without a start date a month is taken as 30 days. With one its real length is used, which is
    // 29 for February 2024.
    EXPECT_EQ(KPTaskHelper::unitCount(QStringLiteral("1M"), QStringLiteral("D")), 30);
    const QNDateTime february = at(2024, 2, 1);
    EXPECT_EQ(KPTaskHelper::unitCount(QStringLiteral("1M"), QStringLiteral("D"), &february), 29);
    EXPECT_EQ(KPTaskHelper::unitCount(QStringLiteral("3H"), QStringLiteral("MIN")), 180);
    // Two hours do not make a whole day, and the count fails an assertion instead of returning 0.
    EXPECT_THROW(KPTaskHelper::unitCount(QStringLiteral("2H"), QStringLiteral("D")),
        platform::InternalInconsistency);
    // Months do not divide into whole weeks, so the two spans meet at days.
    EXPECT_EQ(KPTaskHelper::commonUnitSpan(QStringLiteral("1W"), QStringLiteral("1M")),
        QStringLiteral("D"));
    EXPECT_EQ(KPTaskHelper::commonUnitSpan(QStringLiteral("6H"), QStringLiteral("1D")),
        QStringLiteral("MIN"));
    EXPECT_EQ(KPTaskHelper::asSeconds(QStringLiteral("15MIN")), 900);
    EXPECT_EQ(KPTaskHelper::asSeconds(QStringLiteral("2M")), 2 * 2592000);
}

TEST_F(TaskHelperTest, WeekSpans)
{
    // The weeks of both ends count: those of 8, 15 and 22 January make 3.
    EXPECT_EQ(KPTaskHelper::weekSpanTime(at(2024, 1, 8), at(2024, 1, 22)), 3);
    // 2024-12-30 lies in week 1 of 2025.
    EXPECT_EQ(KPTaskHelper::weekSpanTime(at(2024, 12, 23), at(2024, 12, 30)), 1);
    EXPECT_EQ(KPTaskHelper::weekSpanTime(at(2024, 12, 23), at(2025, 1, 13)), 4);
    // The end must not lie before the start.
    EXPECT_THROW(KPTaskHelper::weekSpanTime(at(2025, 1, 1), at(2024, 1, 1)),
        platform::InternalInconsistency);
}

TEST_F(TaskHelperTest, TierLabels)
{
    // Case matters in the patterns: %H is the half-year and %h the hour, %M the month and %m the
    // minute.
    struct Case
    {
        const char *pattern;
        QNDateTime time;
        const char *expected;
    } cases[] = {
        { "%Q1 %Y1", at(2024, 8, 10), "3rd 24" },
        { "%M3/%D6", at(2024, 8, 5), "08/05" },
        { "%M1 %Y", at(2024, 8, 5), "Aug 2024" },
        { "%D3 %D", at(2024, 8, 5), "Mon 5" },
        { "W%W1 %D51", at(2024, 1, 7), "W01 08" },
        { "%H1 half", at(2024, 8, 5), "2nd half" },
        { "%h1:%m1", at(2024, 8, 5, 9, 5), "09:05" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(KPTaskHelper::formatTime(c.time, QString::fromLatin1(c.pattern)),
            QString::fromLatin1(c.expected))
            << c.pattern;
    const QNDateTime first = at(2024, 1, 1);
    const QNDateTime last = at(2030, 1, 1);
    // The S forms count from the first date given, so at that date itself the year, half-year and
    // quarter are all 1.
    EXPECT_EQ(KPTaskHelper::formatTime(first, first, last, QStringLiteral("%YS %HS %QS")),
        QStringLiteral("1 1 1"));
    // Two days and 6 hours are 54 hours after the start, which makes this the 55th hour, while the
    // day label shows the 2 days passed.
    EXPECT_EQ(KPTaskHelper::formatTime(at(2024, 1, 3, 6), first, last, QStringLiteral("%DS %hS")),
        QStringLiteral("2 55"));
    const QString midnight
        = KPTaskHelper::formatTime(at(2024, 1, 1, 0, 30), QStringLiteral("%h2 %P"));
    // Half past midnight is 12 on the 12-hour clock. Where AM and PM are not in use, %P writes
    // nothing but the blank before it stays.
    EXPECT_EQ(midnight,
        QNDateTime::useAMPM() ? QStringLiteral("12 ") + QNDateTime::AMSymbol()
                              : QStringLiteral("12 "));
}

TEST_F(TaskHelperTest, UnitConversionsThroughTheProject)
{
    // The first two settings are the minutes in a working day and week. 16 hours are therefore 2
    // days of 480 minutes, and one week is 2400 minutes, or 40 hours. Code 8 ignores the settings
    // and divides by 24 hours.
    const KPTaskHelper::ProjectTime project { 480, 2400, 20 };
    const KPTaskHelper helper = KPTaskHelper::helper();
    const QNTimeSpanTask twoDays = QNTimeSpanTask::initWithDuration(16 * 3600);
    EXPECT_EQ(helper.units(twoDays, 7, &project), 2);
    EXPECT_EQ(helper.units(twoDays, 8, &project), 16.0 / 24);
    EXPECT_EQ(helper.timeSpan(1, 9, &project).duration(), 40 * 3600);
    // Without a project there is no day length to apply, and the value is taken as minutes.
    EXPECT_EQ(helper.timeSpan(90, 7, nullptr).duration(), 90 * 60);
    EXPECT_EQ(helper.spanString(twoDays, 7, &project), QStringLiteral("2 d"));
    // Settings of zero must give 0 units rather than a division by zero.
    const KPTaskHelper::ProjectTime broken { 0, 0, 0 };
    EXPECT_EQ(helper.units(twoDays, 7, &broken), 0);
    EXPECT_EQ(helper.units(twoDays, 11, &broken), 0);
    EXPECT_EQ(KPTaskHelper::asString(0.125), QStringLiteral("0.12"));
    // Passing false keeps the trailing zeros.
    EXPECT_EQ(KPTaskHelper::asString(3, 2, false), QStringLiteral("3.00"));
    EXPECT_EQ(KPTaskHelper::asDouble(QStringLiteral("2.567"), 3), 2.56);
}

} // namespace
