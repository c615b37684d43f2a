/*
 * Checks that the formatter shows dates as text and reads typed text back, for common era,
 * historic, geological, weekly, daily and task dates. The parse and stringFor methods named after
 * a kind are called directly, while stringForObjectValue and getObjectValue follow the format type
 * set before. The resolution decides how much of a date is shown. Both settings stay on the shared
 * formatter, so the order of the set calls within a test matters. Names and the order of day and
 * month come from the default QLocale, which the fixture sets before each test.
 */
#include "dates/QNDateTimeFormatter.h"
#include "dates/QNGeologicalDateTime.h"
#include "platform/Assertion.h"
#include "support/DefaultLocaleTest.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// English (UK) names and a day-first short date format.
class DateFormatterTest : public DefaultLocaleTest
{
protected:
    // GoogleTest builds a new fixture for each test, so a format type or resolution set here never
    // reaches the next test.
    QNDateTimeFormatter formatter;

    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    static QNDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
    {
        return QNDateTime::initWithYears(y, m, d, h, mi, s);
    }
    // The resolution stays set after the call, so later direct calls in the same test use it too.
    QString show(const QNDateTime &date, int resolution)
    {
        formatter.setDateResolution(resolution);
        return formatter.stringForObjectValue(QVariant::fromValue(date));
    }
};

TEST_F(DateFormatterTest, CommonEraDisplay)
{
    // The resolution numbers do not run from coarse to fine: 0 ends at the year, 1 at the month, 2
    // at the day, 4 at the hour and 3 at the second. At 4 the minutes appear as 00 although the
    // date holds 09:41.
    EXPECT_EQ(show(at(2024, 5, 17, 9, 41), 2), QStringLiteral("17 May 2024"));
    EXPECT_EQ(show(at(2024, 5, 17, 9, 41), 1), QStringLiteral("May 2024"));
    EXPECT_EQ(show(at(2024, 5, 17, 9, 41), 4), QStringLiteral("17 May 2024, 09:00"));
    EXPECT_EQ(show(at(2024, 5, 17, 9, 41, 7), 3), QStringLiteral("17 May 2024, 09:41:07"));
    EXPECT_EQ(show(at(2024, 5, 17), 0), QStringLiteral("2024"));
    EXPECT_EQ(show(QNDateTime(), 2), QString());
    // Text passes through unchanged, while a number, being neither text nor a date, gives an empty
    // string.
    EXPECT_EQ(
        formatter.stringForObjectValue(QStringLiteral("as typed")), QStringLiteral("as typed"));
    EXPECT_EQ(formatter.stringForObjectValue(42), QString());
}

TEST_F(DateFormatterTest, CommonEraParsing)
{
    // 5/6/05 is read day first with its year in this century: 5 June 2005. In 5/17/24 the second
    // number cannot be a month, so 5 is the month and 17 the day, and here the year stays 24. A
    // lone 2024 or 25 is a year without month or day.
    struct Case
    {
        const char *text;
        QNDateTime expected;
    } cases[] = {
        { "17 May 2024", at(2024, 5, 17) },
        { "2024-05-17", at(2024, 5, 17) },
        { "5/6/05", at(2005, 6, 5) },
        { "5/17/24", at(24, 5, 17) },
        { "2024", QNDateTime::initWithYears(2024) },
        { "25", QNDateTime::initWithYears(25) },
        { "17 May 2024, 09:41:07", at(2024, 5, 17, 9, 41, 7) },
    };
    for (const Case &c : cases) {
        QString error;
        const auto date = formatter.parseCommonEraDate(QString::fromLatin1(c.text), &error);
        ASSERT_TRUE(date) << c.text;
        // Descriptions are compared because they also show which fields are set: a lone year reads
        // Y2024, a full date in it has month and day as well.
        EXPECT_EQ(date->description(), c.expected.description()) << c.text;
    }
    QString error;
    const auto march = formatter.parseCommonEraDate(QStringLiteral("March 2024"), &error);
    EXPECT_EQ(march->year(), 2024);
    EXPECT_EQ(march->month(), 3);
    // A lone 12 is taken as a month and gets the year from yearOfCommonEra, whereas the lone 25
    // above is a year.
    const auto twelve = formatter.parseCommonEraDate(QStringLiteral("12"), &error);
    EXPECT_EQ(twelve->year(), QNDateTime::yearOfCommonEra());
    EXPECT_EQ(twelve->month(), 12);

    // The day 2024 is refused: the date as far as it was set, and the reason.
    const auto refused = formatter.parseCommonEraDate(QStringLiteral("17/5/2024"), &error);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->year(), 17);
    EXPECT_FALSE(error.isEmpty());
    // Typed, such a date is refused whole.
    QVariant typed;
    // getObjectValue turns the same partial result into a refusal and leaves the variant invalid.
    EXPECT_FALSE(formatter.getObjectValue(&typed, QStringLiteral("17/5/2024"), &error));
    EXPECT_FALSE(typed.isValid());
    EXPECT_FALSE(error.isEmpty());
    // The message of the refusal above is still in the string; emptying it ensures that the next
    // comparison sees the message of its own call.
    error.clear();
    EXPECT_FALSE(formatter.parseCommonEraDate(QStringLiteral("5000"), &error));
    EXPECT_EQ(error, QStringLiteral("invalid year value"));
}

TEST_F(DateFormatterTest, HistoricForms)
{
    formatter.setFormatType(QNDateTimeFormatter::Historic);
    formatter.setDateResolution(2);
    EXPECT_EQ(
        formatter.stringForHistoricDate(QNDateTime::initWithYears(-500)), QStringLiteral("500 BC"));
    // With the year and month set but no day, the text stops at the month even at resolution 2.
    // The space after 1200 is part of the expected text.
    QNDateTime march = QNDateTime::initWithYears(1200);
    march.setMonth(3);
    EXPECT_EQ(formatter.stringForHistoricDate(march), QStringLiteral("Mar 1200 "));

    QString error;
    // Two forms are read: day, month, signed year and time, as in 5 3 -1200 10:30, and the
    // displayed one, where BC after the year makes it negative.
    const auto editing = formatter.parseHistoricDate(QStringLiteral("5 3 -1200 10:30"), &error);
    ASSERT_TRUE(editing);
    EXPECT_EQ(editing->year(), -1200);
    EXPECT_EQ(editing->month(), 3);
    EXPECT_EQ(editing->day(), 5);
    EXPECT_EQ(editing->hour(), 10);
    const auto display = formatter.parseHistoricDate(QStringLiteral("Mar 5, 1200 BC"), &error);
    ASSERT_TRUE(display);
    EXPECT_EQ(display->year(), -1200);
    EXPECT_EQ(display->month(), 3);
    EXPECT_EQ(display->day(), 5);
    const auto plain = formatter.parseHistoricDate(QStringLiteral("1200"), &error);
    EXPECT_EQ(plain->description(), at(1200, 1, 1).description());
    // There is no year 0 between 1 BC and year 1, so 0 is refused.
    EXPECT_FALSE(formatter.parseHistoricDate(QStringLiteral("0"), &error));
    EXPECT_EQ(error, QStringLiteral("The date is out of range."));
}

TEST_F(DateFormatterTest, GeologicalWeeklyAndDaily)
{
    QString error;
    // The letter t multiplies by 1000 and m by 1000000. A comma or a dot starts a group of three
    // digits, and a shorter group counts as if filled with zeros: 3.5m is 3500 * 1000000 =
    // 3500000000, and -2,5 t is -2500 * 1000 = -2500000.
    struct Case
    {
        const char *text;
        qint64 year;
    } geological[] = { { "1,100", 1100 }, { "65 m", 65000000 }, { "-2,5 t", -2500000 },
        { "3.5m", 3500000000 }, { "1,050", 1050 }, { "2.100.000", 2100000 } };
    for (const Case &c : geological) {
        const auto date = formatter.parseGeologicalDate(QString::fromLatin1(c.text), &error);
        ASSERT_TRUE(date) << c.text;
        EXPECT_EQ(date->year(), c.year) << c.text;
    }
    // The first text gives about 10^17 years, which fit 64 bits while their seconds do not; the
    // second, 10^21, is too large as a year count already.
    EXPECT_FALSE(formatter.parseGeologicalDate(QStringLiteral("99999999999 m"), &error));
    EXPECT_FALSE(
        formatter.parseGeologicalDate(QStringLiteral("1,000,000,000,000,000,000,000"), &error));
    EXPECT_EQ(formatter.stringForGeologicalDate(QNGeologicalDateTime::initWithYears(1500), 1),
        QStringLiteral("1,500 years"));
    // At resolution 6 the unit is a million years and the half of 2.5 million is not shown.
    EXPECT_EQ(formatter.stringForGeologicalDate(QNGeologicalDateTime::initWithYears(2500000), 6),
        QStringLiteral("2 my"));

    // Tuesday is day 2 of the week. The weekly and daily parsers work here before the format type
    // is set; only stringForObjectValue below depends on it.
    const auto weekly = formatter.parseWeeklyDate(QStringLiteral("12, Tue"), &error);
    EXPECT_EQ(weekly->week(), 12);
    EXPECT_EQ(weekly->day(), 2);
    EXPECT_FALSE(formatter.parseWeeklyDate(QStringLiteral("100001"), &error));
    EXPECT_EQ(error, QStringLiteral("invalid week value"));
    formatter.setFormatType(QNDateTimeFormatter::Weekly);
    formatter.setDateResolution(1);
    EXPECT_EQ(formatter.stringForObjectValue(QVariant::fromValue(*weekly)),
        QStringLiteral("Week 12, Tue"));

    const auto daily = formatter.parseDailyDate(QStringLiteral("40, 10:30"), &error);
    EXPECT_EQ(daily->day(), 40);
    EXPECT_EQ(daily->hour(), 10);
    formatter.setFormatType(QNDateTimeFormatter::Daily);
    formatter.setDateResolution(2);
    EXPECT_EQ(formatter.stringForObjectValue(QVariant::fromValue(*daily)),
        QStringLiteral("Day 40, 10:30"));
    EXPECT_FALSE(formatter.parseDailyDate(QStringLiteral("2000000"), &error));
}

// A typed date is read to its end or refused: nothing after the date and its
// time is dropped unseen ("1.5x" was 1 May, "Week 12" week 0 at noon).
TEST_F(DateFormatterTest, TypedDatesAreReadToTheirEnd)
{
    // The words Week and Day that the formatter displays are refused when typed: 12, Tue is read
    // but Week 12, Tue is not. Historic dates need the comma in Mar 5, 1200 BC, and AD is no
    // accepted ending. A trailing comma, as in 17 May 2024, does no harm.
    const struct
    {
        QNDateTimeFormatter::FormatType type;
        QStringList refused;
        QStringList read;
    } kinds[] = {
        { QNDateTimeFormatter::CommonEra,
            { "1.5x", "17 May 2024 x", "17 May 2024 BC", "17 May 2024, 09:41 PM",
                "17 May 2024, 09:41:07:12" },
            { "17 May 2024, 09:41", "17 May 2024,", "2024-05-17" } },
        { QNDateTimeFormatter::Historic,
            { "1.5x", "1200x", "5 3 x 1200", "Mar 5 1200", "1200 AD", "1 5 3 1200" },
            { "5 3 -1200 10:30", "Mar 5, 1200 BC", "3 1200", "-1200" } },
        { QNDateTimeFormatter::Geological,
            { "1.5x", "65 mx", "m", "1,500 yards" }, { "65 m", "2 my", "1,500 years", "150 ty" } },
        { QNDateTimeFormatter::Weekly,
            { "1.5x", "Tue", "12, Tux", "Week 12, Tue", "12, Tue, 09:30 x" },
            { "12, Tue, 09:30:00", "12", "-3, 2" } },
        { QNDateTimeFormatter::Daily, { "1.5x", "Day 40", "40, 10:30 x" }, { "40, 10:30", "-5" } },
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.type);
        formatter.setFormatType(kind.type);
        for (const QString &text : kind.refused) {
            // A new variant and message for each text keep the result of one from hiding a failure
            // of the next.
            QVariant typed;
            QString error;
            EXPECT_FALSE(formatter.getObjectValue(&typed, text, &error)) << text.toStdString();
            EXPECT_FALSE(typed.isValid()) << text.toStdString();
            EXPECT_FALSE(error.isEmpty()) << text.toStdString();
        }
        for (const QString &text : kind.read) {
            QVariant typed;
            QString error;
            EXPECT_TRUE(formatter.getObjectValue(&typed, text, &error))
                << text.toStdString() << ": " << error.toStdString();
        }
    }
}

TEST_F(DateFormatterTest, TaskDates)
{
    formatter.setFormatType(QNDateTimeFormatter::TaskDate);
    formatter.setDateResolution(2);
    const QNDateTime date = at(2024, 5, 17);
    const QString text = formatter.stringForObjectValue(QVariant::fromValue(date));
    EXPECT_EQ(text, QStringLiteral("17/05/2024"));
    QVariant typed;
    QString error;
    ASSERT_TRUE(formatter.getObjectValue(&typed, text, &error));
    EXPECT_EQ(typed.value<QNDateTime>(), date);
    ASSERT_TRUE(formatter.getObjectValue(&typed, QStringLiteral("2024-05-17"), &error));
    EXPECT_EQ(typed.value<QNDateTime>(), date);
    // A month or day the calendar does not have, or a word that is no
    // month, makes no date: none is made up for it.
    const struct
    {
        const char *text;
        const char *error;
    } refused[] = { { "2024-13-05", "invalid month value" }, { "3/35/2024", "invalid day value" },
        { "2024-02-30", "invalid day value" }, { "1e400", "invalid date value" },
        { "5th March 2024", "invalid date value" },
        { "1950", "Task dates must lie between 1 January 1984 and 31 December 2049." } };
    for (const auto &c : refused) {
        EXPECT_FALSE(formatter.getObjectValue(&typed, QLatin1String(c.text), &error)) << c.text;
        EXPECT_EQ(error, QLatin1String(c.error)) << c.text;
        // The variant still held 17 May 2024 when the loop began, so a refusal has to clear it and
        // not merely leave it alone.
        EXPECT_FALSE(typed.isValid()) << c.text;
    }
    // Empty text is accepted and means no date: the call succeeds with an invalid variant.
    EXPECT_TRUE(formatter.getObjectValue(&typed, QString(), &error));
    EXPECT_FALSE(typed.isValid());
    // The range of task dates applies to display as well: 1950 is shown as nothing.
    EXPECT_EQ(formatter.stringForObjectValue(QVariant::fromValue(at(1950, 1, 1))), QString());
    EXPECT_EQ(QNDateTimeFormatter::formatTypeForScale(6), QNDateTimeFormatter::TaskDate);
    EXPECT_EQ(QNDateTimeFormatter::formatTypeForScale(9), QNDateTimeFormatter::CommonEra);
}

// The short formats of the desktop's usual languages show two-digit years
// and put the month first or the day first: what the formatter shows reads
// back, and so do the dates people type there.
TEST_F(DateFormatterTest, TaskDatesReadBackInTheUsersLanguage)
{
    formatter.setFormatType(QNDateTimeFormatter::TaskDate);
    // 6 March is chosen because 3 June exists too: a swapped day and month would give a wrong
    // date, not an error.
    const struct
    {
        QLocale locale;
        const char *typed;
    } cases[] = {
        { QLocale(QLocale::English, QLocale::UnitedStates), "3/6/2024" },
        { QLocale(QLocale::German, QLocale::Germany), "6.3.2024" },
        { QLocale(QLocale::English, QLocale::UnitedKingdom), "6/3/2024" },
        { QLocale(QLocale::French, QLocale::France), "06/03/2024" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // The formatter was built before this call, so it has to consult the default locale when
        // used and must not keep an earlier one.
        QLocale::setDefault(c.locale);
        for (int resolution : { 2, 3 }) {
            const QNDateTime date = resolution > 2 ? at(2024, 3, 6, 9, 30) : at(2024, 3, 6);
            const QString text = show(date, resolution);
            QVariant read;
            QString error;
            ASSERT_TRUE(formatter.getObjectValue(&read, text, &error)) << text.toStdString();
            EXPECT_EQ(read.value<QNDateTime>(), date) << text.toStdString();
        }
        // The loop ends at resolution 3, so the day resolution is put back for the typed text.
        formatter.setDateResolution(2);
        QVariant typed;
        QString error;
        ASSERT_TRUE(formatter.getObjectValue(&typed, QString::fromLatin1(c.typed), &error));
        EXPECT_EQ(typed.value<QNDateTime>(), at(2024, 3, 6));
    }
    // The two-digit years of a short format run from 1950 to 2049.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVariant read;
    QString error;
    // 31 December 2049 is also the last day a task date may have, so 49 must become 2049 and not
    // 1949.
    ASSERT_TRUE(formatter.getObjectValue(&read, QStringLiteral("12/31/49"), &error));
    EXPECT_EQ(read.value<QNDateTime>(), at(2049, 12, 31));
    ASSERT_TRUE(formatter.getObjectValue(&read, QStringLiteral("1/2/85"), &error));
    EXPECT_EQ(read.value<QNDateTime>(), at(1985, 1, 2));
}

} // namespace
