/*
 * Checks how calendar dates pass between a set of components and their text forms: intermediate,
 * bookmark, native and human-readable. Each test builds components from a plain value struct, runs
 * them through the calendar chosen by an identifier, and turns parsed results back into that
 * struct for comparison. Parsers also receive the address of a calendar pointer, so the tests
 * check both the parsed date and the calendar left in that pointer. Components and strings are
 * autoreleased, so tests that create them open a pool first.
 */
#include "ConverterTestSupport.h"

#include "converter/KPCalendar.h"

#include "core/CLArray.h"
#include "core/CLDateComponents.h"
#include "core/CLDictionary.h"
#include "core/CLMutableDictionary.h"

using namespace convertertest;

namespace calendartest {

// Marks a component that was not given. It has to differ from 0 and -1, because year 0 and day -1
// are real values in the tests below.
constexpr int32_t U = CLDateComponents::kUndefinedComponent;

// An expected date as a plain value. Members are filled in declaration order, so { 2024, 5 } means
// year and month with the rest undefined; week and weekday come last and are mostly set by name.
struct Fields
{
    int32_t year = U, month = U, day = U, hour = U, minute = U, second = U, week = U, weekday = U;
    // Compares all eight members, so an expected { 2024, 5 } also demands that day, time and week
    // stayed undefined.
    bool operator==(const Fields &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Fields.
// Failure messages then show { 2024, 5 } as "Y2024 M5 D- h- m- s- W- wd-".
void PrintTo(const Fields &f, std::ostream *out)
{
    auto show = [](int32_t v) { return v == U ? std::string("-") : std::to_string(v); };
    *out << "Y" << show(f.year) << " M" << show(f.month) << " D" << show(f.day) << " h" << show(f.hour) << " m"
         << show(f.minute) << " s" << show(f.second) << " W" << show(f.week) << " wd" << show(f.weekday);
}

// The result belongs to the current autorelease pool, so callers need a live PoolScope and must
// not release it.
CLDateComponents *make(const Fields &f)
{
    auto *c = static_cast<CLDateComponents *>(CLDateComponents::alloc()->init()->autorelease());
    c->_year = f.year;
    c->_month = f.month;
    c->_day = f.day;
    c->_hour = f.hour;
    c->_minute = f.minute;
    c->_second = f.second;
    c->_week = f.week;
    c->_weekday = f.weekday;
    return c;
}

Fields fields(CLDateComponents *c)
{
    // A null result becomes all -1, not all undefined. A test expecting {} therefore passes only
    // for a real components object with nothing set.
    if (!c)
        return Fields { -1, -1, -1, -1, -1, -1, -1, -1 };
    return Fields { c->_year, c->_month, c->_day, c->_hour, c->_minute, c->_second, c->_week, c->_weekday };
}

KPCalendar *calendar(cl_string identifier)
{
    return KPCalendar::calendarWithIdentifier(identifier);
}

std::string ident(KPCalendar *c)
{
    return c ? text(c->calendarIdentifier()) : "<none>";
}

TEST(Calendar, IdentifiersChooseTheClass)
{
    PoolScope pool;
    EXPECT_NE(dynamic_cast<KPProjectCalendar *>(calendar("projectmanagement")), nullptr);
    EXPECT_NE(dynamic_cast<KPStandardCalendar *>(calendar("taskmanagement")), nullptr);
    EXPECT_NE(dynamic_cast<KPGeologicalCalendar *>(KPGeologicalCalendar::alloc()->init()->autorelease()), nullptr);
    // An unknown identifier still gives an object, of kind Unknown. Making an intermediate text
    // with it throws, while asking it for a description quietly returns null.
    KPCalendar *lunar = calendar("lunar");
    EXPECT_EQ(lunar->kind(), KPCalendar::Kind::Unknown);
    EXPECT_EQ(thrownText([&] { lunar->kpdRepFromDateComponents(make({})); }).find("Unknown KPCalendar") != std::string::npos,
        true);
    EXPECT_EQ(lunar->descriptionFromDateComponents(make({}), nullptr), nullptr);
}

TEST(Calendar, IntermediateForm)
{
    PoolScope pool;
    EXPECT_EQ(text(calendar("standard")->kpdRepFromDateComponents(make({ 2024, 5, 17, 9, 30 }))), "Y2024/5/17 9:30");
    // Without a year the standard calendar writes nothing, even though month and day are present.
    EXPECT_EQ(text(calendar("standard")->kpdRepFromDateComponents(make({ U, 5, 17 }))), "");
    // Geological years are held in thousands: 65 is written as 65000, and parsing Y65000 below
    // gives 65 again.
    EXPECT_EQ(text(calendar("geological")->kpdRepFromDateComponents(make({ 65 }))), "Y65000");
    // The historic form ends at the day, so the hour 12 is dropped.
    EXPECT_EQ(text(calendar("historic")->kpdRepFromDateComponents(make({ -44, 3, 15, 12 }))), "Y-44/3/15");
    Fields weekly;
    weekly.week = 3;
    weekly.weekday = 2;
    weekly.hour = 8;
    EXPECT_EQ(text(calendar("weekly")->kpdRepFromDateComponents(make(weekly))), "W3/2 8");

    // One parse: given is the identifier of the calendar passed in, or null to let the text
    // decide, and calendar is the identifier expected in the pointer afterwards.
    struct Case
    {
        const char *text;
        const char *given;
        const char *precision;
        const char *calendar;
        Fields expected;
    };
    // Without a given calendar the size of the year decides: -5000000 is still historic, while
    // -5000001 becomes geological and is cut to -5000 thousands. Precision "1" keeps only year and
    // month of a full date. A day count such as D12 does not fit a given weekly calendar, so
    // nothing is set and the calendar stays; with none given it selects daily.
    const Case cases[] = {
        { "Y-5000001", nullptr, nullptr, "geological", { -5000 } },
        { "Y-5000000", nullptr, nullptr, "historic", { -5000000 } },
        { "Y-2500000", nullptr, nullptr, "historic", { -2500000 } },
        { "Y-500", nullptr, nullptr, "historic", { -500 } },
        { "Y1999/12", nullptr, nullptr, "standard", { 1999, 12 } },
        { "Y5000", nullptr, nullptr, "standard", { 5000 } },
        { "Y5000", "historic", nullptr, "historic", { 5 } },
        { "Y5000/1", "historic", nullptr, "historic", { 5000, 1 } },
        { "Y65000", "geological", nullptr, "geological", { 65 } },
        { "Y2024/5/17 9:30:15", nullptr, "1", "standard", { 2024, 5 } },
        { "Y2024/5/17 9:30:15", "projectmanagement", nullptr, "projectmanagement", { 2024, 5, 17, 9, 30, 15 } },
        { "D12 8:00", "weekly", nullptr, "weekly", {} },
        { "D12 8:05", nullptr, nullptr, "daily", { U, U, 12, 8, 5 } },
        { "X12", nullptr, nullptr, "<none>", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        KPCalendar *cal = c.given ? calendar(c.given) : nullptr;
        // The parser reports a mismatched calendar on standard output, so each round captures its
        // own output and must fetch it before the next capture starts.
        testing::internal::CaptureStdout();
        CLDateComponents *parsed
            = KPCalendar::parseKpdRep(c.text, &cal, c.precision ? CLString::stringWithString(c.precision) : nullptr);
        const std::string logged = testing::internal::GetCapturedStdout();
        EXPECT_EQ(fields(parsed), c.expected);
        EXPECT_EQ(ident(cal), c.calendar);
        // Compares two truth values, so the message is required for "D12 8:00" and forbidden for
        // the other cases.
        EXPECT_EQ(logged.find("Unexpected calendar type") != std::string::npos, std::string(c.text) == "D12 8:00");
    }
}

TEST(Calendar, BookmarkForm)
{
    PoolScope pool;
    // Unlike the intermediate form, a bookmark keeps the geological number in thousands: 65 stays
    // 65. The leading letter names the calendar and v separates the components.
    EXPECT_EQ(text(calendar("geological")->bookmarkRepFromDateComponents(make({ 65 }))), "G65");
    EXPECT_EQ(text(calendar("historic")->bookmarkRepFromDateComponents(make({ -44, 3, 15 }))), "H-44v3v15");
    EXPECT_EQ(text(calendar("standard")->bookmarkRepFromDateComponents(make({}))), "S");

    KPCalendar *project = calendar("projectmanagement");
    // The letter S replaces the project calendar passed in with the standard one.
    EXPECT_EQ(fields(KPCalendar::parseBookmarkRep("S2024v5", &project)), (Fields { 2024, 5 }));
    EXPECT_EQ(ident(project), "standard");

    KPCalendar *none = nullptr;
    EXPECT_EQ(fields(KPCalendar::parseBookmarkRep("H-44v3v15", &none)), (Fields { -44, 3, 15 }));
    EXPECT_EQ(ident(none), "historic");

    KPCalendar *weekly = calendar("weekly");
    KPCalendar *before = weekly;
    Fields expected;
    expected.day = 5;
    expected.hour = 8;
    // Here the given weekly calendar is kept, yet day 5 and hour 8 are still read, unlike the
    // intermediate form, which sets nothing in such a case.
    EXPECT_EQ(fields(KPCalendar::parseBookmarkRep("D5v8", &weekly)), expected);
    EXPECT_EQ(weekly, before);
}

TEST(Calendar, NativeForm)
{
    PoolScope pool;
    CLString *precision = nullptr;
    Fields daily;
    daily.day = 3;
    daily.hour = 12;
    // The daily native form is a count of seconds, 3 * 86400 + 12 * 3600 = 302400. The precision
    // returned beside it records that the hour was the last component given, so parsing can leave
    // minute and second undefined.
    CLString *count = calendar("daily")->ztRepFromDateComponents(make(daily), &precision);
    EXPECT_EQ(text(count), std::to_string(3 * 86400 + 12 * 3600));
    EXPECT_EQ(text(precision), "1");
    EXPECT_EQ(fields(calendar("daily")->parseZtRep(count, "1")), daily);

    Fields lastSecond;
    lastSecond.day = -1;
    lastSecond.hour = 23;
    lastSecond.minute = 59;
    lastSecond.second = 59;
    // Negative counts round down to the day before: -1 is day -1 plus 86399 seconds, which is
    // 23:59:59, not day 0 with a negative time.
    EXPECT_EQ(fields(calendar("daily")->parseZtRep("-1", "3")), lastSecond);

    // Without a precision only the year is kept; "3" keeps everything down to the hour, and the
    // negative "-1" gives null.
    EXPECT_EQ(fields(calendar("standard")->parseZtRep("2024-05-17T09:30:00", nullptr)), (Fields { 2024 }));
    EXPECT_EQ(fields(calendar("standard")->parseZtRep("2024-05-17T09:30:00", "3")), (Fields { 2024, 5, 17, 9 }));
    EXPECT_EQ(calendar("standard")->parseZtRep("2024", "-1"), nullptr);
    // Missing parts are filled with the first day and midnight, so only precision "1" tells that
    // the day was never given.
    EXPECT_EQ(text(calendar("standard")->ztRepFromDateComponents(make({ 2024, 5 }), &precision)), "2024-05-01T00:00:00");
    EXPECT_EQ(text(precision), "1");

    Fields week;
    week.week = 2;
    week.weekday = 1;
    week.hour = 6;
    CLString *weekly = calendar("weekly")->ztRepFromDateComponents(make(week), &precision);
    // Weekday 1 adds one full day to the two weeks, so weekdays count from 0 here: 1209600 + 86400
    // + 21600 = 1317600 seconds.
    EXPECT_EQ(text(weekly), std::to_string(2 * 604800 + 86400 + 6 * 3600));
    EXPECT_EQ(text(precision), "2");
    EXPECT_EQ(fields(calendar("weekly")->parseZtRep(weekly, precision)), week);

    CLString *geo = calendar("geological")->ztRepFromDateComponents(make({ 65 }), &precision);
    EXPECT_EQ(text(geo), "65000");
    EXPECT_EQ(fields(calendar("geological")->parseZtRep(geo, precision)), (Fields { 65 }));
}

TEST(Calendar, HistoricDatesRoundTripAlsoBeforeYearOne)
{
    PoolScope pool;
    KPCalendar *historic = calendar("historic");
    // The native form's precision stops at the day: times do not travel.
    const Fields dates[] = { { 1, 1, 1 }, { 4, 12, 31 }, { 1000, 2, 29 }, { 2024, 5 }, { 0 }, { -44 }, { -5000000 } };
    // Each date is parsed with the precision its own writing returned; without it { 2024, 5 }
    // could not be told from the first of May.
    for (const Fields &date : dates) {
        CLString *precision = nullptr;
        CLString *native = historic->ztRepFromDateComponents(make(date), &precision);
        SCOPED_TRACE(text(native));
        EXPECT_EQ(fields(historic->parseZtRep(native, precision)), date);
    }
    // A date before year 1 keeps its year; the month and day do not travel.
    CLString *precision = nullptr;
    CLString *native = historic->ztRepFromDateComponents(make({ -44, 3, 15 }), &precision);
    EXPECT_EQ(text(precision), "0");
    EXPECT_EQ(fields(historic->parseZtRep(native, precision)), (Fields { -44 }));
}

TEST(Calendar, HistoricDayArithmetic)
{
    // Day 0 is 1 January of year 1, so 364 is that year's last day. Year 4 has 366 days and runs
    // from 1095 to 1460; the pairs sit on both sides of these year ends.
    const std::pair<int64_t, Fields> days[] = { { 364, { 1, 12, 31 } }, { 365, { 2, 1, 1 } },
        { 1094, { 3, 12, 31 } }, { 1095, { 4, 1, 1 } }, { 1460, { 4, 12, 31 } }, { 1461, { 5, 1, 1 } } };
    for (const auto &[count, date] : days) {
        int y = 0, m = 0, d = 0;
        _ts_historic_daysToYMD(count, &y, &m, &d);
        EXPECT_EQ((Fields { y, m, d }), date) << count;
        // Feeds the computed date back in, so the two functions are also checked as inverses of
        // each other.
        EXPECT_EQ(_ts_historic_daysFromYMD(y, m, d), count);
    }
    EXPECT_EQ(_dooms_daysInMonth(2, 1000), 29);
    EXPECT_EQ(_dooms_daysInMonth(2, 1100), 28);
    EXPECT_EQ(_dooms_daysInMonth(2, 2000), 29);
    EXPECT_EQ(thrownText([] { _dooms_daysInMonth(2, 0); }),
        "InvalidArgumentException: Invalid parameter not satisfying: yy > 0");
    // Year 5 is valid here, so the month check is the one that throws.
    EXPECT_EQ(thrownText([] { _dooms_daysInMonth(13, 5); }),
        "InvalidArgumentException: Invalid parameter not satisfying: mm >= 1 && mm <= 12");
}

TEST(Calendar, Descriptions)
{
    PoolScope pool;
    // With no locale the calendars differ in detail: standard shows just the year of a full date,
    // while project management shows day, month and year.
    EXPECT_EQ(text(calendar("standard")->descriptionFromDateComponents(make({ 2024, 5, 7 }), nullptr)), "2024");
    EXPECT_EQ(text(calendar("projectmanagement")->descriptionFromDateComponents(make({ 2024, 5, 7 }), nullptr)),
        "07 May 2024");
    Fields daily;
    daily.day = 12;
    daily.hour = 8;
    EXPECT_EQ(text(calendar("daily")->descriptionFromDateComponents(make(daily), nullptr)), "12");
    EXPECT_EQ(text(calendar("geological")->descriptionFromDateComponents(make({ 65 }), nullptr)), "65000");
    EXPECT_EQ(text(calendar("geological")->descriptionFromDateComponents(make({}), nullptr)), "");

    CLMutableDictionary *locale = CLMutableDictionary::alloc()->init();
    locale->autorelease();
    // Takes the key first for readability, whereas setObjectForKey wants the value first.
    auto set = [&](const char *key, CLObject *value) { locale->setObjectForKey(value, CLString::stringWithString(key)); };
    set("KPStandardCalendarFormat_YMD", CLString::stringWithString("%A %e. %B %Y"));
    set("CLWeekDayNameArray", CLArray::arrayWithObject(CLString::stringWithString("Sonntag")));
    set("KPHistoricCalendarFormat_BC_Y", CLString::stringWithString("%Y BC"));
    set("KPGeologicalCalendarFormat", CLString::stringWithString("%s %n"));
    Fields tuesday { 2024, 5, 7 };
    tuesday.weekday = 2;
    // The day-name list holds one entry, for index 0, so weekday 2 falls back to the English
    // "Tuesday". %e pads a single digit with a space, hence the two spaces before 7.
    EXPECT_EQ(text(calendar("standard")->descriptionFromDateComponents(make(tuesday), locale)), "Tuesday  7. May 2024");
    EXPECT_EQ(text(calendar("historic")->descriptionFromDateComponents(make({ -44 }), locale)), "44 BC");
    // Year 0 also uses the BC format, and the sign is dropped from earlier years.
    EXPECT_EQ(text(calendar("historic")->descriptionFromDateComponents(make({ 0 }), locale)), "0 BC");
    // A locale format that asks for more than the one number is not trusted.
    EXPECT_EQ(text(calendar("geological")->descriptionFromDateComponents(make({ 65 }), locale)), "65000");

    // The edges of the 12-hour clock: hours 0 and 12 both show as 12, and 23 shows as 11. An hour
    // in the components selects the YMDH format.
    const std::pair<Fields, const char *> clock[] = {
        { { 2024, 1, 1, 0 }, "12 AM" }, { { 2024, 1, 1, 12 }, "12 PM" }, { { 2024, 1, 1, 23 }, "11 PM" } };
    set("KPStandardCalendarFormat_YMDH", CLString::stringWithString("%I %p"));
    for (const auto &[date, expected] : clock)
        EXPECT_EQ(text(calendar("standard")->descriptionFromDateComponents(make(date), locale)), expected);

    set("KPStandardCalendarFormat_YM", CLString::stringWithString("[%b]%F %T %D %y %C %%q %q%"));
    // Month 13 has no name, so %b gives nothing, while undefined components print as their raw
    // marker number. %% gives a percent sign, the unknown %q leaves its letter, and a lone % at
    // the end vanishes.
    EXPECT_EQ(text(calendar("standard")->descriptionFromDateComponents(make({ 2024, 13 }), locale)),
        "[]2024-13-2147483647 2147483647:2147483647:2147483647 13/2147483647/24 24 20 %q q");
}

} // namespace calendartest
