/*
 * Checks the text forms of QNDateTime: the lettered description (Y, M, W, D, H), the XML date,
 * time and date-time, and the conversions through QVariant. The writers start from the fields or
 * the base seconds of a date, and the readers return an optional that is empty when the text is
 * refused, with the reason in a platform::Error if one is passed. The lettered reader lets fields
 * roll over, while the XML readers refuse a wrong month or day and limit the clock to 23:59:59.
 * The tests at the end feed awkward input to check that nothing overflows.
 */
#include "platform/Error.h"
#include "dates/QNDateTime.h"
#include "dates/QNDateTimeInvalid.h"

#include <QDir>
#include <QFile>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

TEST(DateTextFormsTest, WritersOfAYearScaleDate)
{
    const QNDateTime date = QNDateTime::initWithYears(2024, 3, 5, 14, 7, 9);
    EXPECT_EQ(date.XMLDateTimeString(), "2024-03-05T14:07:09");
    // The Z is appended without shifting the clock.
    EXPECT_EQ(date.XMLDateTimeGMTString(), "2024-03-05T14:07:09Z");
    EXPECT_EQ(date.XMLDateString(), "2024-03-05");
    EXPECT_EQ(date.XMLTimeString(), "14:07:09");
    EXPECT_EQ(date.description(), "Y2024/3/5 14:07:09");
    EXPECT_EQ(QNDateTime::initWithYears(2024).description(), "Y2024");

    // Outside the calendar years there is no date-time text, except that
    // moments before year 1 are written as their seconds.
    const QNDateTime negative = QNDateTime::initWithYears(-500);
    // -500 * 31536000 = -15768000000: years before year 1 count 365 days each.
    EXPECT_EQ(negative.XMLDateTimeString(), "-15768000000");
    EXPECT_TRUE(negative.XMLDateTimeGMTString().isNull());
    // 3000 is the last year with a date-time text, so the first moment of 3001 gives a null
    // string.
    EXPECT_TRUE(QNDateTime::dateWithTimeInterval(
        QNDateTime::calculateStdSecondsForYear(3001, 1, 1, 0, 0, 0))
                    .XMLDateTimeString()
                    .isNull());
}

TEST(DateTextFormsTest, DescriptionsReadBackOnEveryScale)
{
    // Once the minute is set the text runs down to the seconds, H05:30:00; hours alone stay H05.
    QNDateTime hours = QNDateTime::initWithHours(5);
    hours.setMinute(30);
    QNDateTime days = QNDateTime::initWithDays(12);
    days.setHour(6);
    days.setMinute(30);
    const std::pair<QNDateTime, const char *> cases[] = {
        { QNDateTime::initWithYears(2024, 3, 5, 14, 7, 9), "Y2024/3/5 14:07:09" },
        { QNDateTime::dateWithTimeInterval(
              QNDateTime::calculateStdSecondsForYear(-44, 3, 15, 0, 0, 0)),
            "Y-44/3/15" },
        { QNDateTime::initWithMonths(7, 0), "M7" },
        { QNDateTime::initWithWeeks(3, 2), "W3/2" },
        { QNDateTime::initWithWeeks(-1, 6), "W-1/6" },
        { days, "D12 06:30:00" },
        { hours, "H05:30:00" },
        { QNDateTime::initWithHours(5), "H05" },
    };
    for (const auto &[date, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(date.description(), text);
        const auto back = QNDateTime::dateWithString(text);
        ASSERT_TRUE(back);
        // The base seconds are compared as well as the dates, so that text and number must agree
        // after the trip.
        EXPECT_EQ(*back, date);
        EXPECT_EQ(back->baseSeconds(), date.baseSeconds());
    }
}

TEST(DateTextFormsTest, LetteredReader)
{
    const auto days = QNDateTime::initWithString("D12 06:30:00");
    ASSERT_TRUE(days);
    EXPECT_TRUE(days->isDays());
    EXPECT_EQ(days->day(), 12);
    // 12 * 86400 + 6 * 3600 + 30 * 60 = 1060200.
    EXPECT_EQ(days->baseSeconds(), 1060200);
    EXPECT_EQ(QNDateTime::initWithString("H5:30:00")->baseSeconds(), 19800);
    // Missing fields read as 0 and numbers are kept unchecked.
    EXPECT_EQ(QNDateTime::initWithString("W3")->baseSeconds(), 3 * 604800);
    EXPECT_EQ(QNDateTime::initWithString("D1 25")->baseSeconds(), 86400 + 25 * 3600);
    // 2023 has no 29 February, so the extra day runs on into 1 March. The XML readers refuse the
    // same date.
    const auto rolled = QNDateTime::initWithString("Y2023/2/29");
    ASSERT_TRUE(rolled);
    EXPECT_EQ(rolled->baseSeconds(), QNDateTime::calculateStdSecondsForYear(2023, 3, 1, 0, 0, 0));
    // A number too large for its field is refused rather than cut.
    platform::Error error;
    EXPECT_FALSE(QNDateTime::initWithString("Y2024/300/1", &error));
    EXPECT_EQ(error.domain, "QNDateTimeInvalid");
    EXPECT_FALSE(QNDateTime::initWithString("D99999999999999999999"));
    // Another first letter is read as an XML date-time.
    EXPECT_EQ(QNDateTime::initWithString("2024-03-05")->description(), "Y2024/3/5");
    EXPECT_FALSE(QNDateTime::dateWithString(QString()));
}

// Text that is no date is the reader's caller's to report, with the error
// it gets: a document of thousands of bad dates logs nothing per date.
TEST(DateTextFormsTest, BadTextIsReportedToTheCallerAlone)
{
    // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture and the
    // list has to be static. Being static it outlives a repeated run of the test, hence the clear.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { logged << message; });
    QStringList errors;
    // Checks in this loop must not leave the test early, or the handler would stay installed for
    // the tests that follow.
    for (const QString &text : { QStringLiteral("2024-13-45T99"), QStringLiteral("Y2024/300/1"),
             QStringLiteral("D99999999999999999999") }) {
        platform::Error error;
        EXPECT_FALSE(QNDateTime::initWithString(text, &error)) << text.toStdString();
        errors << error.localizedDescription;
        (void)QNDateTime::dateWithXMLDateTimeString(text);
        (void)QNDateTime::dateWithXMLDateString(text);
        (void)QNDateTime::dateWithXMLTimeString(text);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(logged.isEmpty()) << logged.join(u'\n').toStdString();
    // A null QString equals an empty one, so this finds any refusal that came without a
    // description.
    EXPECT_FALSE(errors.contains(QString())) << errors.join(u'|').toStdString();
}

TEST(DateTextFormsTest, XMLDateTimeReader)
{
    struct Case
    {
        const char *text;
        const char *description; // nullptr: no value
    };
    // An offset such as +02:00 is ignored, not applied. A clock part that is too large is cut to
    // its maximum, and month or day 0 becomes 1. Text without dashes is read as seconds from the
    // start of year 1: 86400 is 2 January, and abc counts as 0. One year of 365 days before the
    // start is year -1, since there is no year 0.
    const Case cases[] = {
        { "2024-03-05T14:07:09", "Y2024/3/5 14:07:09" },
        { "2024-03-05T14:07:09Z", "Y2024/3/5 14:07:09" },
        { "2024-03-05T14:07:09+02:00", "Y2024/3/5 14:07:09" },
        { "2024-03-05T25:70:99", "Y2024/3/5 23:59:59" },
        { "2024-00-00", "Y2024/1/1" },
        { "abc", "Y1/1/1" },
        { "86400", "Y1/1/2" },
        { "-31536000", "Y-1/1/1" },
        { "20x4-01-01", nullptr },
        { "2024-03", nullptr },
        { "2024-13-01", nullptr },
        { "2023-02-29", nullptr },
        { "0000-01-01", nullptr },
        { "3001-01-01", nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto date = QNDateTime::initWithXMLDateTimeString(c.text);
        if (!c.description) {
            EXPECT_FALSE(date);
            continue;
        }
        ASSERT_TRUE(date);
        EXPECT_EQ(date->description(), c.description);
    }
    // Null and empty text give no value, although the word abc above gives the start of year 1.
    EXPECT_FALSE(QNDateTime::dateWithXMLDateTimeString(QString()));
    EXPECT_FALSE(QNDateTime::dateWithXMLDateTimeString(""));

    // A range error of a document text is reported, not raised.
    platform::Error error;
    EXPECT_FALSE(QNDateTime::dateWithXMLDateTimeString("2024-02-30T00:00:00", &error));
    EXPECT_EQ(error.domain, QNDateTimeInvalid::name());
    EXPECT_EQ(error.localizedDescription, "invalid day value");
}

TEST(DateTextFormsTest, XMLDateAndTimeReaders)
{
    const auto yearBeforeOne = QNDateTime::initWithXMLDateString("-31536000");
    ASSERT_TRUE(yearBeforeOne);
    EXPECT_EQ(yearBeforeOne->description(), "Y-1/1/1");
    EXPECT_EQ(QNDateTime::dateWithXMLDateString("2024-02-29")->description(), "Y2024/2/29");
    EXPECT_FALSE(QNDateTime::dateWithXMLDateString("2024-02-30"));
    // The day part is read up to its first non-digit.
    EXPECT_EQ(QNDateTime::dateWithXMLDateString("2024-02-03T10:00:00")->description(), "Y2024/2/3");
    // Dashes are required between the parts.
    EXPECT_FALSE(QNDateTime::dateWithXMLDateString("2024/02/03"));
    EXPECT_FALSE(QNDateTime::dateWithXMLDateString(""));

    // Surrounding spaces are skipped and missing seconds are 0. The date part is 1 January of year
    // 1, so the base seconds equal the time of day, here 30600.
    const auto morning = QNDateTime::dateWithXMLTimeString(" 08:30 ");
    ASSERT_TRUE(morning);
    EXPECT_TRUE(morning->isYears());
    EXPECT_EQ(morning->description(), "Y1/1/1 08:30:00");
    EXPECT_EQ(morning->baseSeconds(), 8 * 3600 + 30 * 60);
    EXPECT_EQ(QNDateTime::dateWithXMLTimeString("7:5:61")->XMLTimeString(), "07:05:59");
    // The hour and minute are limited, but seconds that were not given stay 0, so the result is
    // not 23:59:59.
    EXPECT_EQ(QNDateTime::dateWithXMLTimeString("30:75")->XMLTimeString(), "23:59:00");
    EXPECT_FALSE(QNDateTime::dateWithXMLTimeString("8"));
    EXPECT_FALSE(QNDateTime::dateWithXMLTimeString("x8:00:00"));
    // A negative hour is refused, not raised to 0.
    EXPECT_FALSE(QNDateTime::dateWithXMLTimeString("-1:00"));
}

TEST(DateTextFormsTest, OtherScalesAreWrittenAsTheirCalendarMoment)
{
    // Three weeks and two days are 23 days, which leads to 24 January of year 1.
    EXPECT_EQ(QNDateTime::initWithWeeks(3, 2).XMLDateTimeString(), "0001-01-24T00:00:00");
    EXPECT_EQ(QNDateTime::initWithDays(-1).XMLDateTimeString(), "-86400");
    // Year 3000 counts 31-day months, so its text shows the calendar moment
    // of those seconds.
    EXPECT_EQ(QNDateTime::initWithYears(3000, 3, 1).XMLDateTimeString(), "3000-03-04T00:00:00");
    EXPECT_EQ(QNDateTime::initWithYears(2024, 3, 5).XMLDateTimeStringTimeZone(true, true),
        "2024-03-05T00:00:00+00:00");
}

TEST(DateTextFormsTest, VariantsHoldDatesAndConvertThroughText)
{
    const QNDateTime date = QNDateTime::initWithYears(2024, 3, 5);
    const QVariant value = QVariant::fromValue(date);
    // The variant uses the lettered description as its text in both directions, so a week date
    // keeps its scale.
    EXPECT_EQ(value.toString(), "Y2024/3/5");
    EXPECT_EQ(value.value<QNDateTime>(), date);
    QVariant text(QStringLiteral("W3/2"));
    ASSERT_TRUE(text.convert(QMetaType::fromType<QNDateTime>()));
    EXPECT_EQ(text.value<QNDateTime>(), QNDateTime::initWithWeeks(3, 2));
    QVariant empty(QString {});
    EXPECT_FALSE(empty.convert(QMetaType::fromType<QNDateTime>()));
}

TEST(DateTextFormsTest, InputsThatOnceOverflowAreRefused)
{
    const QDir folder(QStringLiteral(ZT_FIXTURES "/dates"));
    const QStringList names = folder.entryList(QDir::Files);
    // A missing folder also gives an empty list, and without this check the loop would pass having
    // tested nothing.
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto &date :
            { QNDateTime::dateWithString(text), QNDateTime::dateWithXMLDateTimeString(text),
                QNDateTime::dateWithXMLDateString(text) }) {
            // A reader may refuse the text or accept it; an accepted date must still be able to
            // describe itself.
            if (date)
                EXPECT_FALSE(date->description().isEmpty());
        }
    }
    // The year part alone, about 8 * 10^14, would need some 2.5 * 10^22 seconds, far beyond 64
    // bits.
    EXPECT_FALSE(QNDateTime::dateWithXMLDateTimeString("00808503029000070--"));
}

} // namespace
