#include "foundation/system/LocalDates.h"
#include "support/DefaultLocaleTest.h"

#include <gtest/gtest.h>

using namespace LocalDates;

TEST(NSDateHelperTest, ClampsTheDateAndCarriesTheTime)
{
    struct Case
    {
        int year, month, day, hour, minute, second;
        QDateTime expected;
    };
    const Case cases[] = {
        { 1970, 0, 0, 0, 0, 0, QDateTime(QDate(1984, 1, 1), QTime(0, 0)) },
        { 2100, 13, 40, 0, 0, 0, QDateTime(QDate(2049, 12, 31), QTime(0, 0)) },
        { 2021, 2, 31, 0, 0, 0, QDateTime(QDate(2021, 3, 3), QTime(0, 0)) },
        { 2021, 5, 4, 25, 90, 61, QDateTime(QDate(2021, 5, 5), QTime(2, 31, 1)) },
        { 2021, 5, 4, -1, 0, 0, QDateTime(QDate(2021, 5, 3), QTime(23, 0)) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(dateWithYear(c.year, c.month, c.day, c.hour, c.minute, c.second), c.expected)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour;
    EXPECT_EQ(dateWithYear(1970, 0, 0), QDateTime(QDate(1984, 1, 1), QTime(0, 0)));

    const QTimeZone tokyo("Asia/Tokyo");
    ASSERT_TRUE(tokyo.isValid());
    EXPECT_EQ(dateWithYear(2020, 6, 1, 9, 0, 0, tokyo).toUTC(),
        QDateTime(QDate(2020, 6, 1), QTime(0, 0), Qt::UTC));
}

class NSDateHelperLocaleTest : public DefaultLocaleTest
{
};

TEST_F(NSDateHelperLocaleTest, ComponentsShiftsAndFormats)
{
    const QDateTime date(QDate(2022, 7, 14), QTime(13, 5, 9));
    EXPECT_EQ(dateComponents(date), (DateComponents { 2022, 7, 14, 13, 5, 9 }));

    const int offset = QTimeZone::systemTimeZone().offsetFromUtc(date);
    EXPECT_EQ(localTimeDate(date), date.addSecs(offset));
    EXPECT_EQ(GMTTimeDate(localTimeDate(date)), date);

    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(stringWithFormat(date, QStringLiteral("yyyy-MM-dd HH:mm:ss")), "2022-07-14 13:05:09");
    EXPECT_EQ(
        stringWithFormat(date, QStringLiteral("EEEE, EEE h a 'Ea'")), "Thursday, Thu 1 PM Ea");
}
