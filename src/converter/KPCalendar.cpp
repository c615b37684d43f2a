/*
 * Converts dates, held as fields in CLDateComponents, to and from three text forms, and creates
 * the calendar class that fits an identifier. The forms are a readable one such as "Y2024/5/17", a
 * bookmark one such as "S2024v5v17", and a third whose text is paired with a precision number, the
 * index of the last field that counts. Each writer must change together with its parser, which
 * relies on the same letters, units and field order. The calendar's kind, derived from its
 * identifier text, selects the branch in the writers and in parseZtRep.
 */
#include "converter/KPCalendar.h"

#include "core/CLArray.h"
#include "core/CLCheck.h"
#include "core/CLDateComponents.h"
#include "core/CLDictionary.h"
#include "core/CLLog.h"
#include "core/CLString.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

CLStringConst KPStandardCalendarIdentifier = { "standard", 0, nullptr };
CLStringConst KPProjectCalendarIdentifier = { "projectmanagement", 0, nullptr };
CLStringConst KPTaskCalendarIdentifier = { "taskmanagement", 0, nullptr };
CLStringConst KPDailyCalendarIdentifier = { "daily", 0, nullptr };
CLStringConst KPWeeklyCalendarIdentifier = { "weekly", 0, nullptr };
CLStringConst KPHistoricCalendarIdentifier = { "historic", 0, nullptr };
CLStringConst KPGeologicalCalendarIdentifier = { "geological", 0, nullptr };

namespace kpcalendardetail {

constexpr int32_t kUndefined = CLDateComponents::kUndefinedComponent;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kSecondsPerWeek = 604800;
constexpr int64_t kSecondsPer365Days = 31536000;

bool defined(int32_t field)
{
    return field != kUndefined;
}

// Formats into a local buffer, so conversions running at once share nothing.
template <typename... Args> std::string format(const char *pattern, Args... arguments)
{
    // The longest text built with it, six int fields with their separators, needs at most 71
    // characters; snprintf would cut a longer one at 99.
    char buffer[100];
    std::snprintf(buffer, sizeof buffer, pattern, arguments...);
    return buffer;
}

int64_t floorDivide(int64_t value, int64_t divisor)
{
    // Division in C++ rounds towards zero, so a negative value with a remainder needs one less: -1
    // / 86400 gives 0 and becomes -1. The divisor must be positive.
    int64_t quotient = value / divisor;
    if (value % divisor != 0 && value < 0)
        --quotient;
    return quotient;
}

CLDateComponents *newComponents()
{
    return static_cast<CLDateComponents *>(CLDateComponents::alloc()->init()->autorelease());
}

KPCalendar::Kind kindOf(CLString *identifier)
{
    using Kind = KPCalendar::Kind;
    if (!identifier)
        return Kind::Unknown;
    const std::pair<const CLStringConst *, Kind> kinds[] = {
        { &KPStandardCalendarIdentifier, Kind::Standard },
        { &KPProjectCalendarIdentifier, Kind::Project },
        { &KPTaskCalendarIdentifier, Kind::Task },
        { &KPDailyCalendarIdentifier, Kind::Daily },
        { &KPWeeklyCalendarIdentifier, Kind::Weekly },
        { &KPHistoricCalendarIdentifier, Kind::Historic },
        { &KPGeologicalCalendarIdentifier, Kind::Geological },
    };
    for (const auto &[name, kind] : kinds) {
        if (identifier->isEqualToString(*name))
            return kind;
    }
    return Kind::Unknown;
}

bool isStandardKind(KPCalendar::Kind kind)
{
    using Kind = KPCalendar::Kind;
    return kind == Kind::Standard || kind == Kind::Project || kind == Kind::Task;
}

[[noreturn]] void unknownCalendar()
{
    CL_ASSERT_FAIL("Unknown KPCalendar");
    std::abort();
}

int64_t historicYearStart(int64_t year)
{
    // Counts the days before 1 January of the year, with 1 January of year 1 as day 0: for year 5
    // that is 365 × 4 + 1 = 1461. Centuries are leap years only when divisible by 1000, the same
    // rule as in _dooms_daysInMonth; if the two differed, dates would not convert back.
    const int64_t before = year - 1;
    return 365 * before + before / 4 - before / 100 + before / 1000;
}

// Appends the fields in order, each with its separator, up to the first undefined one.
std::string joinDefined(const std::vector<std::pair<const char *, int32_t>> &fields)
{
    std::string text;
    for (const auto &[separator, value] : fields) {
        // Later fields are dropped even when defined, since a gap could not be recognised when
        // read back: year 2024, month 5 and hour 9 without a day give "Y2024/5".
        if (!defined(value))
            break;
        text += separator + format("%d", value);
    }
    return text;
}

template <typename T> bool isA(KPCalendar *calendar)
{
    return dynamic_cast<T *>(calendar) != nullptr;
}

template <typename T> KPCalendar *make()
{
    return T::alloc();
}

} // namespace kpcalendardetail

using namespace kpcalendardetail;

int _dooms_daysInMonth(int month, int year)
{
    CL_PARAM_CHECK_TEXT(year > 0, "yy > 0");
    CL_PARAM_CHECK_TEXT(month >= 1 && month <= 12, "mm >= 1 && mm <= 12");
    static const int lengths[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = year % 4 == 0 && !(year % 100 == 0 && year % 1000 != 0);
    return month == 2 && leap ? 29 : lengths[month - 1];
}

int64_t _ts_historic_daysFromYMD(int year, int month, int day)
{
    int64_t days = historicYearStart(year);
    for (int earlier = 1; earlier < month; ++earlier)
        days += _dooms_daysInMonth(earlier, year);
    // The day is 1-based and the result 0-based: 1 March of year 4 is 1095 + 31 + 29 + 1 - 1 =
    // 1155.
    return days + day - 1;
}

void _ts_historic_daysToYMD(int64_t days, int *year, int *month, int *day)
{
    // No year is shorter than 365 days, so this estimate is never too low and only needs stepping
    // down. Day 1460 gives 5, but year 5 starts at 1461, so year 4 remains with a rest of 365,
    // which is 31 December of a leap year. The day count must not be negative.
    int64_t candidate = days / 365 + 1;
    while (candidate > 1 && historicYearStart(candidate) > days)
        --candidate;
    int64_t rest = days - historicYearStart(candidate);
    int y = static_cast<int>(candidate);
    int m = 1;
    while (rest >= _dooms_daysInMonth(m, y)) {
        rest -= _dooms_daysInMonth(m, y);
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    *year = y;
    *month = m;
    *day = static_cast<int>(rest) + 1;
}

KPCalendar *KPCalendar::alloc()
{
    return new KPCalendar();
}

KPCalendar *KPCalendar::calendarWithIdentifier(cl_string identifier)
{
    // The init call may return a different object from the one alloc made, so only its result is
    // used. The calendar is autoreleased: a caller that keeps it must retain it.
    KPCalendar *calendar = KPCalendar::alloc()->initWithCalendarIdentifier(identifier.clString());
    return calendar->autorelease();
}

KPCalendar *KPCalendar::retain()
{
    CLObject::retain();
    return this;
}

KPCalendar *KPCalendar::autorelease()
{
    CLObject::autorelease();
    return this;
}

KPCalendar *KPCalendar::initWithCalendarIdentifier(CLString *identifier)
{
    CL_PARAM_CHECK_TEXT(identifier, "ident");
    struct ClassRow
    {
        Kind kind;
        bool (*isOfClass)(KPCalendar *);
        KPCalendar *(*make)();
    };
    static const ClassRow rows[] = {
        { Kind::Standard, &isA<KPStandardCalendar>, &make<KPStandardCalendar> },
        { Kind::Project, &isA<KPProjectCalendar>, &make<KPProjectCalendar> },
        { Kind::Task, &isA<KPTaskCalendar>, &make<KPTaskCalendar> },
        { Kind::Daily, &isA<KPDailyCalendar>, &make<KPDailyCalendar> },
        { Kind::Weekly, &isA<KPWeeklyCalendar>, &make<KPWeeklyCalendar> },
        { Kind::Historic, &isA<KPHistoricCalendar>, &make<KPHistoricCalendar> },
        { Kind::Geological, &isA<KPGeologicalCalendar>, &make<KPGeologicalCalendar> },
    };
    const Kind wanted = kindOf(identifier);
    KPCalendar *replacement = nullptr;
    for (const ClassRow &row : rows) {
        // A replacement is made only when this object is not yet of the class for the identifier.
        // An unknown identifier matches no row, so the object stays as it is and kind() answers
        // Unknown.
        if (row.kind == wanted && !row.isOfClass(this))
            replacement = row.make();
    }
    if (replacement) {
        // Gives up the object the caller allocated, so nothing may touch it afterwards. The
        // replacement passes through this same function, finds its class already right and goes on
        // to the base init.
        release();
        return replacement->initWithCalendarIdentifier(identifier);
    }
    CLCalendar::initWithCalendarIdentifier(identifier);
    return this;
}

KPCalendar::Kind KPCalendar::kind()
{
    return kindOf(calendarIdentifier());
}

CLString *KPCalendar::kpdRepFromDateComponents(CLDateComponents *c)
{
    CL_PARAM_CHECK_TEXT(c, "comps");
    std::string text;
    switch (kind()) {
    case Kind::Standard:
    case Kind::Project:
    case Kind::Task:
        text = joinDefined({ { "Y", c->_year }, { "/", c->_month }, { "/", c->_day }, { " ", c->_hour },
            { ":", c->_minute }, { ":", c->_second } });
        break;
    case Kind::Daily:
        text = joinDefined({ { "D", c->_day }, { " ", c->_hour }, { ":", c->_minute }, { ":", c->_second } });
        break;
    case Kind::Weekly:
        text = joinDefined({ { "W", c->_week }, { "/", c->_weekday }, { " ", c->_hour }, { ":", c->_minute },
            { ":", c->_second } });
        break;
    case Kind::Historic:
        text = joinDefined({ { "Y", c->_year }, { "/", c->_month }, { "/", c->_day } });
        break;
    case Kind::Geological:
        // The field holds thousands of years, so -66000 is written as "Y-66000000"; without a year
        // the text stays empty.
        if (defined(c->_year))
            text = format("Y%lld", static_cast<long long>(c->_year) * 1000);
        break;
    case Kind::Unknown:
        unknownCalendar();
    }
    return CLString::stringWithUTF8String(text.c_str());
}

CLString *KPCalendar::bookmarkRepFromDateComponents(CLDateComponents *c)
{
    CL_PARAM_CHECK_TEXT(c, "comps");
    std::string text;
    switch (kind()) {
    case Kind::Standard:
    case Kind::Project:
    case Kind::Task:
        // Project and task calendars share the letter S, so a bookmark does not tell which of the
        // three kinds wrote it.
        text = "S" + joinDefined({ { "", c->_year }, { "v", c->_month }, { "v", c->_day }, { "v", c->_hour },
                   { "v", c->_minute }, { "v", c->_second } });
        break;
    case Kind::Daily:
        text = "D" + joinDefined({ { "", c->_day }, { "v", c->_hour }, { "v", c->_minute }, { "v", c->_second } });
        break;
    case Kind::Weekly:
        text = "W" + joinDefined({ { "", c->_week }, { "v", c->_weekday }, { "v", c->_hour }, { "v", c->_minute },
                   { "v", c->_second } });
        break;
    case Kind::Historic:
        text = "H" + joinDefined({ { "", c->_year }, { "v", c->_month }, { "v", c->_day } });
        break;
    case Kind::Geological:
        // Thousands are written as stored, unlike in kpdRepFromDateComponents: -66000 gives
        // "G-66000".
        text = "G" + joinDefined({ { "", c->_year } });
        break;
    case Kind::Unknown:
        unknownCalendar();
    }
    return CLString::stringWithUTF8String(text.c_str());
}

CLDateComponents *KPCalendar::parseKpdRep(cl_string text, KPCalendar **calendar, CLString *precision)
{
    CL_PARAM_CHECK_TEXT(!text.isNull(), "dt");
    const char *dt = text.cstr();
    KPCalendar *given = calendar ? *calendar : nullptr;
    KPCalendar *used = given;
    CLDateComponents *c = newComponents();
    // Chooses a calendar when none was given; a given one is kept and only compared. On a mismatch
    // the components are returned without any field read from the text.
    auto useKind = [&](cl_string identifier) {
        if (!used)
            used = calendarWithIdentifier(identifier);
        return used->calendarIdentifier()->isEqualToString(identifier);
    };
    int v[5] = { kUndefined, kUndefined, kUndefined, kUndefined, kUndefined };
    switch (dt[0]) {
    case 'D': {
        if (!useKind(KPDailyCalendarIdentifier)) {
            CLLog("Unexpected calendar type");
            break;
        }
        const int n = std::sscanf(dt, "D%d %d:%d:%d", &v[0], &v[1], &v[2], &v[3]);
        int32_t *fields[] = { &c->_day, &c->_hour, &c->_minute, &c->_second };
        // sscanf answers the number of fields read, so "D3 14" sets day and hour only; when the
        // text ends before the first number it answers -1 and the loop does not run.
        for (int i = 0; i < n; ++i)
            *fields[i] = v[i];
        break;
    }
    case 'W': {
        if (!useKind(KPWeeklyCalendarIdentifier)) {
            CLLog("Unexpected calendar type");
            break;
        }
        const int n = std::sscanf(dt, "W%d/%d %d:%d:%d", &v[0], &v[1], &v[2], &v[3], &v[4]);
        int32_t *fields[] = { &c->_week, &c->_weekday, &c->_hour, &c->_minute, &c->_second };
        for (int i = 0; i < n; ++i)
            *fields[i] = v[i];
        break;
    }
    case 'Y': {
        long long year = 0;
        int n = std::sscanf(dt, "Y%lld/%d/%d %d:%d:%d", &year, &v[0], &v[1], &v[2], &v[3], &v[4]);
        // The count n includes the year, so precision "2" allows three values: year, month and
        // day. Precision "-1" leaves none.
        if (precision && n > precision->intValue() + 1)
            n = precision->intValue() + 1;
        if (n <= 0)
            break;
        const Kind kind = used ? used->kind() : Kind::Unknown;
        long long stored = year;
        // Without a given calendar, a positive year selects the standard one, so "Y2024" stays
        // 2024. A year standing alone at -5000001 or below selects the geological one, so
        // "Y-66000000" is stored as -66000. Other years, such as "Y-500", select the historic one
        // and are stored unchanged.
        if (year > 0 && !used) {
            used = calendarWithIdentifier(KPStandardCalendarIdentifier);
        } else if (kind == Kind::Geological) {
            stored = year / 1000;
        } else if (year > 0 && kind != Kind::Historic) {
            stored = year;
        } else if (n == 1 && (year >= 3001 || year <= -5000001)) {
            stored = year / 1000;
            if (!used)
                used = calendarWithIdentifier(KPGeologicalCalendarIdentifier);
        } else if (!used) {
            used = calendarWithIdentifier(KPHistoricCalendarIdentifier);
        }
        c->_year = static_cast<int32_t>(stored);
        int32_t *fields[] = { &c->_month, &c->_day, &c->_hour, &c->_minute, &c->_second };
        for (int i = 0; i + 1 < n; ++i)
            *fields[i] = v[i];
        break;
    }
    default:
        break;
    }
    // The caller's pointer changes only when a calendar was chosen here, which happens only if
    // none was given.
    if (calendar && used != given)
        *calendar = used;
    return c;
}

CLDateComponents *KPCalendar::parseBookmarkRep(cl_string text, KPCalendar **calendar)
{
    CL_PARAM_CHECK_TEXT(!text.isNull(), "dt");
    const char *dt = text.cstr();
    CLDateComponents *c = newComponents();
    if (!dt[0])
        return c;
    int v[6] = { kUndefined, kUndefined, kUndefined, kUndefined, kUndefined, kUndefined };
    // sscanf stops at the first part that does not match and leaves the rest of v at kUndefined,
    // so setFields can store its values without looking at the count.
    std::sscanf(dt + 1, "%dv%dv%dv%dv%dv%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    KPCalendar *given = calendar ? *calendar : nullptr;
    KPCalendar *chosen = nullptr;
    auto givenOr = [&](cl_string identifier) { return given ? given : calendarWithIdentifier(identifier); };
    auto setFields = [&](std::initializer_list<int32_t *> fields) {
        int i = 0;
        for (int32_t *field : fields)
            *field = v[i++];
    };
    switch (dt[0]) {
    case 'D':
        chosen = givenOr(KPDailyCalendarIdentifier);
        setFields({ &c->_day, &c->_hour, &c->_minute, &c->_second });
        break;
    case 'G':
        chosen = givenOr(KPGeologicalCalendarIdentifier);
        setFields({ &c->_year });
        break;
    case 'H':
        chosen = givenOr(KPHistoricCalendarIdentifier);
        setFields({ &c->_year, &c->_month, &c->_day });
        break;
    case 'W':
        chosen = givenOr(KPWeeklyCalendarIdentifier);
        setFields({ &c->_week, &c->_weekday, &c->_hour, &c->_minute, &c->_second });
        break;
    case 'S':
        // The letter S does not use a given calendar: below, one with another identifier, such as
        // a project calendar, is replaced through the pointer. For the other letters a given
        // calendar is the chosen one, so it stays.
        chosen = calendarWithIdentifier(KPStandardCalendarIdentifier);
        setFields({ &c->_year, &c->_month, &c->_day, &c->_hour, &c->_minute, &c->_second });
        break;
    default:
        return c;
    }
    if (calendar
        && (!given || !given->calendarIdentifier()->isEqualToString(chosen->calendarIdentifier())))
        *calendar = chosen;
    return c;
}

CLString *KPCalendar::ztRepFromDateComponents(CLDateComponents *c, CLString **precisionOut)
{
    CL_PARAM_CHECK_TEXT(c, "comps");
    auto orValue = [](int32_t field, int32_t fallback) { return defined(field) ? field : fallback; };
    // The leading fields of a second count, added while they are defined.
    auto secondCount = [&](std::initializer_list<std::pair<int32_t, int64_t>> terms, int *precision) {
        int64_t count = 0;
        *precision = -1;
        for (const auto &[field, unit] : terms) {
            // The precision ends as the index of the last defined term. Day 2 and hour 3 without a
            // minute give 2 × 86400 + 3 × 3600 = 183600 and precision 1.
            if (!defined(field))
                return count;
            count += field * unit;
            ++*precision;
        }
        return count + orValue(c->_second, 0);
    };
    std::string text;
    int precision = -1;
    switch (kind()) {
    case Kind::Standard:
    case Kind::Project:
    case Kind::Task: {
        // Undefined fields take their lowest ordinary value, so the text has its full form: year
        // 2024 and month 5 give "2024-05-01T00:00:00", and precision 1 tells that only year and
        // month count.
        text = format("%04d-%02d-%02dT%02d:%02d:%02d", orValue(c->_year, 0), orValue(c->_month, 1),
            orValue(c->_day, 1), orValue(c->_hour, 0), orValue(c->_minute, 0), orValue(c->_second, 0));
        const int32_t fields[] = { c->_year, c->_month, c->_day, c->_hour, c->_minute, c->_second };
        precision = -1;
        for (int32_t field : fields) {
            if (!defined(field))
                break;
            ++precision;
        }
        break;
    }
    case Kind::Daily: {
        const int64_t count = secondCount(
            { { c->_day, kSecondsPerDay }, { c->_hour, 3600 }, { c->_minute, 60 } }, &precision);
        // secondCount adds the seconds to the count but not to the precision, so that level is
        // added here.
        if (precision == 2 && defined(c->_second))
            precision = 3;
        text = format("%lld", static_cast<long long>(precision < 0 ? 0 : count));
        break;
    }
    case Kind::Weekly: {
        const int64_t count = secondCount({ { c->_week, kSecondsPerWeek }, { c->_weekday, kSecondsPerDay },
                                              { c->_hour, 3600 }, { c->_minute, 60 } },
            &precision);
        if (precision == 3 && defined(c->_second))
            precision = 4;
        text = format("%lld", static_cast<long long>(precision < 0 ? 0 : count));
        break;
    }
    case Kind::Historic: {
        // Hours and finer fields enter the count below but not the precision, which ends at the
        // day.
        precision = !defined(c->_year) ? -1 : !defined(c->_month) ? 0 : !defined(c->_day) ? 1 : 2;
        const int year = orValue(c->_year, 1);
        int64_t count = 0;
        if (year <= 0) {
            // Years before 1 keep only the year: the reader takes a negative
            // count as whole 365-day years, and 0 is the first second of year 1.
            count = year * kSecondsPer365Days - 1;
            precision = 0;
        } else {
            const int month = orValue(c->_month, 1);
            count = _ts_historic_daysFromYMD(year, month, orValue(c->_day, 1)) * kSecondsPerDay
                + orValue(c->_hour, 0) * 3600 + orValue(c->_minute, 0) * 60 + orValue(c->_second, 0);
        }
        text = format("%lld", static_cast<long long>(count));
        break;
    }
    case Kind::Geological:
        if (defined(c->_year)) {
            text = format("%lld", static_cast<long long>(c->_year) * 1000);
            precision = 0;
        }
        break;
    case Kind::Unknown:
        unknownCalendar();
    }
    // A precision of "-1" means that the first field was undefined; parseZtRep answers null for
    // it.
    if (precisionOut)
        *precisionOut = CLString::stringWithFormat("%d", precision);
    return CLString::stringWithUTF8String(text.c_str());
}

CLDateComponents *KPCalendar::parseZtRep(cl_string text, cl_string precisionText)
{
    // A null precision counts as 0, so only the coarsest field is read.
    const int p = precisionText.isNull() ? 0 : std::atoi(precisionText.cstr());
    const Kind calendarKind = kind();
    if (calendarKind == Kind::Unknown)
        unknownCalendar();
    if (p == -1)
        return nullptr;
    CLDateComponents *c = newComponents();
    if (p < -1 || text.isNull())
        return c;
    const char *dt = text.cstr();
    const long long v = std::strtoll(dt, nullptr, 10);
    auto setUpTo = [&](std::initializer_list<std::pair<int32_t *, int64_t>> fields) {
        int level = 0;
        for (const auto &[field, value] : fields) {
            // Precision 1 lets levels 0 and 1 through, so two fields are set and the finer ones
            // left alone.
            if (level++ > p)
                break;
            *field = static_cast<int32_t>(value);
        }
    };
    switch (calendarKind) {
    case Kind::Standard:
    case Kind::Project:
    case Kind::Task: {
        unsigned u[6] = {};
        const int n = std::sscanf(dt, "%4u-%2u-%2uT%2u:%2u:%2u", &u[0], &u[1], &u[2], &u[3], &u[4], &u[5]);
        // Limited both by the precision and by what was read: n - 1 is at most 5, and text that
        // does not match makes k negative, so no field is set.
        const int k = std::min(p, n - 1);
        int32_t *fields[] = { &c->_year, &c->_month, &c->_day, &c->_hour, &c->_minute, &c->_second };
        for (int i = 0; i <= k; ++i)
            *fields[i] = static_cast<int32_t>(u[i]);
        break;
    }
    case Kind::Daily: {
        // Flooring keeps the rest between 0 and 86399: -1 becomes day -1 at 23:59:59, where plain
        // division would give day 0 and a negative time.
        const int64_t day = floorDivide(v, kSecondsPerDay);
        const int64_t rest = v - day * kSecondsPerDay;
        setUpTo({ { &c->_day, day }, { &c->_hour, rest / 3600 }, { &c->_minute, rest % 3600 / 60 },
            { &c->_second, rest % 60 } });
        break;
    }
    case Kind::Weekly: {
        const int64_t week = floorDivide(v, kSecondsPerWeek);
        const int64_t rest = v - week * kSecondsPerWeek;
        // A count of 183600 gives week 0, weekday 2 and hour 3; the weekday runs from 0 to 6.
        setUpTo({ { &c->_week, week }, { &c->_weekday, rest / kSecondsPerDay },
            { &c->_hour, rest % kSecondsPerDay / 3600 }, { &c->_minute, rest % 3600 / 60 },
            { &c->_second, rest % 60 } });
        break;
    }
    case Kind::Historic:
        if (v >= 0) {
            int year = 0, month = 0, day = 0;
            _ts_historic_daysToYMD(v / kSecondsPerDay, &year, &month, &day);
            setUpTo({ { &c->_year, year }, { &c->_month, month }, { &c->_day, day },
                { &c->_hour, v / 3600 % 24 }, { &c->_minute, v / 60 % 60 }, { &c->_second, v % 60 } });
        } else {
            // Undoes the writer's count: year -500 was written as -500 × 31536000 - 1 =
            // -15768000001, and 15768000001 / 31536000 gives 500 again. Finer fields are not set.
            c->_year = static_cast<int32_t>(-((-v) / kSecondsPer365Days));
        }
        break;
    case Kind::Geological: {
        long long years = 0;
        // Years become thousands again, and text without a number leaves the year as newComponents
        // made it. The precision plays no part beyond the checks above.
        if (std::sscanf(dt, "%lld", &years) == 1)
            c->_year = static_cast<int32_t>(years / 1000);
        break;
    }
    case Kind::Unknown:
        break;
    }
    return c;
}
