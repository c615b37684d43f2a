/*
 * Works on task durations, calendar spans and timeline labels. Duration codes tie the first part
 * together: parseDuration() turns words into a code, stringDuration() goes the other way, and
 * units() and timeSpan() convert between amounts and stored time spans. Spans such as "3M" are
 * parsed once into a unit and a count, which floor() and addTime() use to step along the calendar.
 * formatTime() finds the codes of a pattern one by one with code() and replaces them by values
 * taken from the time and its range. The word table and the span cache are shared static state.
 */
#include "dates/KPTaskHelper.h"

#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "dates/DateArithmetic.h"
#include "dates/DateTextReading.h"
#include "dates/QNDateTimeKPTaskHelper.h"
#include "dates/QNDateTimeTaskHelper.h"

#include <QHash>
#include <QLocale>
#include <cmath>

namespace {
namespace taskhelperdetail {

    using datearithmetic::floorDiv;
    using datearithmetic::floorMod;

    void fail(const char *text)
    {
        platform::failedParameterAssertion(text, __FILE__, __LINE__);
    }

    // Localised duration words, and the map from a normalised word to its code.
    struct Words
    {
        QString estimated, elapsed;
        // Accepted words and display pairs, minutes to months.
        QStringList accepted, display;
        QHash<QString, int> durationMap;
    };

    const Words &words()
    {
        // Built on first use and kept for the life of the process, so a later language change does
        // not reach these words.
        static const Words table = [] {
            const auto text = [](const char *key) {
                return platform::Bundle::main().localizedString(
                    QString::fromUtf8(key), {}, QStringLiteral("PMBase"));
            };
            Words w;
            w.estimated = text("?");
            w.elapsed = text("e");
            w.accepted = { text("m,ms,min,mins,minute,minutes"), text("h,ho,hs,hr,hrs,hour,hours"),
                text("d,day,days"), text("w,wk,week,weeks,wks"),
                text("mo,mon,mth,mths,month,months") };
            w.display = { text("min,mins"), text("hr,hrs"), text("day,days"), text("wk,wks"),
                text("mth,mths") };
            // The odd code is the plain unit; elapsed adds 1, estimated adds 32 and both together
            // 33. Days therefore have 7, 8, 39 and 40. isMinutes() to isMonths() and isElapsed()
            // list these numbers literally and must change with them.
            const int codes[] = { 3, 5, 7, 9, 11 };
            for (int i = 0; i < 5; ++i) {
                // The first accepted word stands for the unit in the map, so parseDuration() has
                // to build its keys from the same word.
                const QString key = w.accepted.at(i).section(QLatin1Char(','), 0, 0);
                w.durationMap.insert(key, codes[i]);
                w.durationMap.insert(w.elapsed + key, codes[i] + 1);
                w.durationMap.insert(key + w.estimated, codes[i] + 32);
                w.durationMap.insert(w.elapsed + key + w.estimated, codes[i] + 33);
            }
            // These six codes have bit 16 set, which other methods test to recognise percentages.
            // Code 21 has it as well, so formatedDuration() and timeSpan() exclude it by number.
            w.durationMap.insert(QStringLiteral("%"), 19);
            w.durationMap.insert(QStringLiteral("e%"), 20);
            w.durationMap.insert(QStringLiteral("Null"), 21);
            w.durationMap.insert(QStringLiteral("%") + w.estimated, 51);
            w.durationMap.insert(QStringLiteral("e%") + w.estimated, 52);
            w.durationMap.insert(QStringLiteral("Null1"), 53);
            return w;
        }();
        return table;
    }

    QString trimmed(const QString &text, const QString &set)
    {
        qsizetype begin = 0;
        qsizetype end = text.size();
        while (begin < end && set.contains(text.at(begin)))
            ++begin;
        while (end > begin && set.contains(text.at(end - 1)))
            --end;
        return text.mid(begin, end - begin);
    }

    QString ordinal(qint64 value, const QStringList &suffixes)
    {
        // Values past the list take its last suffix and values below 1 its first, so the index
        // cannot leave the list.
        const qint64 index = std::clamp<qint64>(value - 1, 0, suffixes.size() - 1);
        return QStringLiteral("%1%2").arg(value).arg(suffixes.at(index));
    }

    QString twoDigits(qint64 value)
    {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    }

    QNDateTime dateAt(
        qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute, qint64 second)
    {
        return QNDateTime::initWithYears(year, month, day, hour, minute, second);
    }

    // The week number of the last day of the year as the week spans count it:
    // 31 December, or the Sunday before it when it falls on Monday to Wednesday.
    qint64 lastWeekOfYear(qint64 year)
    {
        QNDateTime last = dateAt(year, 12, 31, 0, 0, 0);
        const int weekday = last.weekday();
        // 31 December 2024 is a Tuesday, weekday 2, so the week of 29 December is asked instead.
        if (weekday >= 1 && weekday <= 3)
            last = dateAt(year, 12, 31 - weekday, 0, 0, 0);
        return last.weekNumber();
    }

} // namespace taskhelperdetail
} // namespace

using namespace taskhelperdetail;

// Duration words --------------------------------------------------------------------------

int KPTaskHelper::parseDuration(double value, QString *format, int defaultFormat) const
{
    // Reads the text in format, writes the display word back into it and returns the code. Take "2
    // edays?" with untranslated words: the number goes first, then the marks "e" and "?"; "days"
    // is found as unit 2, the key becomes "ed?" with code 7 + 33 = 40, and format ends up as
    // "edays?".
    ZT_ASSERT_PARAM(format);
    const Words &w = words();
    const QString separators = QStringLiteral(", ;:");
    QString text = trimmed(format->toLower(), separators);
    const QString number = decimalSeperator() + QStringLiteral("0123456789+-");
    qsizetype skip = 0;
    // Skips the amount in front of the unit; the value itself comes in through the parameter.
    while (skip < text.size() && number.contains(text.at(skip)))
        ++skip;
    text = trimmed(text.mid(skip).toLower(), separators);
    bool elapsed = false;
    bool estimated = false;
    if (!w.elapsed.isEmpty() && text.startsWith(w.elapsed)) {
        elapsed = true;
        text = text.mid(1);
    }
    if (!w.estimated.isEmpty() && text.endsWith(w.estimated)) {
        estimated = true;
        text.chop(w.estimated.size());
    }
    text = trimmed(text.toLower(), separators);

    int unit = -1;
    if (!text.isEmpty()) {
        // The commas on both sides force a whole-word match, so "m" does not match inside "min".
        // The lists are tried from minutes to months and the first hit wins.
        const QString needle = QLatin1Char(',') + text + QLatin1Char(',');
        for (int i = 0; i < w.accepted.size() && unit < 0; ++i) {
            if (QString(QLatin1Char(',') + w.accepted.at(i) + QLatin1Char(',')).contains(needle))
                unit = i;
        }
    }
    QString key;
    QString pair;
    bool percent = false;
    // A percent sign counts when no unit word matched and this helper allows percentages.
    if (unit < 0 && m_bPercentageValid && text.contains(QLatin1Char('%'))) {
        percent = true;
        key = QStringLiteral("%");
        // The singular part is empty, because a percentage takes the plural part below whatever
        // its value.
        pair = QStringLiteral(",%");
    } else {
        // Without a known word the default code picks the unit. Codes not listed, 7 and 39 among
        // them, mean days.
        if (unit < 0) {
            switch (defaultFormat) {
            case 3:
            case 35:
                unit = 0;
                break;
            case 5:
            case 37:
                unit = 1;
                break;
            case 9:
            case 41:
                unit = 3;
                break;
            case 11:
            case 43:
                unit = 4;
                break;
            default:
                unit = 2;
                break;
            }
        }
        key = w.accepted.at(unit).section(QLatin1Char(','), 0, 0);
        pair = w.display.at(unit);
    }
    // 0 and amounts beyond 1 in either direction take the plural; 1 and 0.5 take the singular.
    const bool plural = value == 0 || std::abs(value) > 1 || percent;
    QString display = pair.section(QLatin1Char(','), plural ? 1 : 0, plural ? 1 : 0);
    // The order elapsed, word, estimated must equal that of the keys in words(), or the lookup
    // falls back to defaultFormat.
    if (estimated) {
        key += w.estimated;
        display += w.estimated;
    }
    if (elapsed) {
        key = w.elapsed + key;
        display = w.elapsed + display;
    }
    *format = display;
    return w.durationMap.value(key, defaultFormat);
}

// Unlike parseDuration() this does not skip a number, so "2d" is refused. What remains without the
// marks must be one whole accepted word.
bool KPTaskHelper::isDurationUnit(const QString &unit) const
{
    const Words &w = words();
    const QString separators = QStringLiteral(", ;:");
    QString text = trimmed(unit.toLower(), separators);
    if (!w.elapsed.isEmpty() && text.startsWith(w.elapsed))
        text = text.mid(w.elapsed.size());
    if (!w.estimated.isEmpty() && text.endsWith(w.estimated))
        text.chop(w.estimated.size());
    text = trimmed(text, separators);
    // Marks or separators alone pass; parseDuration() uses its default unit for them.
    if (text.isEmpty())
        return true;
    if (text == QLatin1String("%"))
        return m_bPercentageValid;
    for (const QString &accepted : w.accepted) {
        if (accepted.split(QLatin1Char(',')).contains(text))
            return true;
    }
    return false;
}

QString KPTaskHelper::stringDuration(double value, int format)
{
    const Words &w = words();
    QString key;
    // A code occurs at most once in the map, so the search can stop at the first hit. An unknown
    // code leaves the key empty.
    for (auto it = w.durationMap.cbegin(); it != w.durationMap.cend(); ++it) {
        if (it.value() == format) {
            key = it.key();
            break;
        }
    }
    // Running the key through parseDuration() yields the display word in the right number: code 7
    // with untranslated words gives "day" for 1 and "days" for 3. Bit 16 switches percentages on,
    // otherwise "%" would not be recognised.
    KPTaskHelper parser((format & 16) != 0);
    parser.parseDuration(value, &key, format);
    return key;
}

// The four codes are plain, elapsed, estimated and both, as words() assigns them; the next methods
// follow the same pattern.
bool KPTaskHelper::isMinutes(int f)
{
    return f == 3 || f == 4 || f == 35 || f == 36;
}
bool KPTaskHelper::isHours(int f)
{
    return f == 5 || f == 6 || f == 37 || f == 38;
}
bool KPTaskHelper::isDays(int f)
{
    return f == 7 || f == 8 || f == 39 || f == 40;
}
bool KPTaskHelper::isWeeks(int f)
{
    return f == 9 || f == 10 || f == 41 || f == 42;
}
bool KPTaskHelper::isMonths(int f)
{
    return f == 11 || f == 12 || f == 43 || f == 44;
}

// These are the even codes, including 20 and 52 for elapsed percentages.
bool KPTaskHelper::isElapsed(int f)
{
    switch (f) {
    case 4:
    case 6:
    case 8:
    case 10:
    case 12:
    case 20:
    case 36:
    case 38:
    case 40:
    case 42:
    case 44:
    case 52:
        return true;
    default:
        return false;
    }
}

QString KPTaskHelper::decimalSeperator()
{
    return QLocale().decimalPoint();
}

// Span texts ------------------------------------------------------------------------------

KPTaskHelper::SpanItem KPTaskHelper::spanItemForSpan(const QString &span)
{
    static QHash<QString, SpanItem> cache;
    if (const auto found = cache.constFind(span); found != cache.cend())
        return *found;
    const QString upper = span.toUpper();
    // MIN has to be tried before M, which it contains. "3M" fails the first four tests and gives
    // unit 5; unit 0 means that none was found.
    const char *units[] = { "MIN", "H", "D", "W", "M", "Y" };
    SpanItem item;
    for (int i = 0; i < 6 && item.unit == 0; ++i) {
        if (upper.contains(QLatin1String(units[i])))
            item.unit = i + 1;
    }
    if (item.unit == 0)
        fail("span has a unit");
    const qint64 count = datetextreading::integerValue(span);
    // A missing, zero or negative count becomes 1, so "D" means one day and the remainders in
    // floor() never divide by zero.
    item.count = count > 0 ? count : 1;
    cache.insert(span, item);
    return item;
}

// Moves a time back to the start of the step it lies in. Minutes are stepped from the full hour,
// hours from midnight, months from January and years from year 0.
QNDateTime KPTaskHelper::floor(const QNDateTime &time, const QString &span)
{
    const SpanItem item = spanItemForSpan(span);
    const qint64 n = item.count;
    const qint64 year = time.year();
    const qint64 month = std::max<qint64>(time.month(), 1);
    const qint64 day = std::max<qint64>(time.day(), 1);
    switch (item.unit) {
    case 1:
        // 10:47 with "15MIN" gives 47 - 2 = 45, thus 10:45.
        return dateAt(year, month, day, time.hour(), time.minute() - time.minute() % n, 0);
    case 2:
        return dateAt(year, month, day, time.hour() - time.hour() % n, 0, 0);
    case 3:
        // Day 17 with "5D" gives 15; days 1 to 4 give 0, which is raised to 1.
        return dateAt(year, month, std::max<qint64>(day - day % n, 1), 0, 0, 0);
    case 4: {
        const QNDateTime midnight = dateAt(year, month, day, 0, 0, 0);
        // Goes back from midnight by weekday - 1 days. The count plays no part, so "2W" gives the
        // same as "1W".
        return QNDateTime::dateTimeWithBaseSeconds(
            midnight.baseSeconds() - qint64(time.weekday() - 1) * datearithmetic::secondsPerDay);
    }
    case 5:
        // The - 1 makes January the start of the first group: August with "3M" gives 8 - 7 % 3 =
        // 7, July.
        return dateAt(year, month - (month - 1) % n, 1, 0, 0, 0);
    case 6:
        return dateAt(year - year % n, 1, 1, 0, 0, 0);
    default:
        fail("strange");
        return time;
    }
}

QNDateTime KPTaskHelper::addTime(const QNDateTime &time, const QString &span)
{
    const SpanItem item = spanItemForSpan(span);
    const qint64 n = item.count;
    // Indexed by unit. Minutes to weeks have a fixed length, while months and years need the
    // calendar steps below.
    static const qint64 unitSeconds[] = { 0, 60, 3600, 86400, 604800 };
    if (item.unit >= 1 && item.unit <= 4)
        return QNDateTimeTaskHelper::timeByIncreasingOnSeconds(time, n * unitSeconds[item.unit]);
    qint64 year = time.year();
    qint64 month = std::max<qint64>(time.month(), 1);
    if (item.unit == 5) {
        month += n;
        // November and "3M" give month 14, which becomes February of the next year. This must come
        // before the day is limited, because the month length is asked for a month from 1 to 12.
        year += floorDiv(month - 1, 12);
        month = floorMod(month - 1, 12) + 1;
    } else {
        year += n;
    }
    // 31 January plus one month ends on 28 or 29 February. The lost days do not return, so adding
    // another month gives the 28th or 29th of March.
    const qint64 day = std::min<qint64>(
        std::max<qint64>(time.day(), 1), QNDateTime::daysInMonthForYear(int(month), year));
    return dateAt(year, month, day, time.hour(), time.minute(), time.second());
}

// Counts how many base units, "D" or "MIN", a span holds. Combinations the switches do not name
// are reported and give 0, such as hours in days or weeks in minutes.
qint64 KPTaskHelper::unitCount(const QString &span, const QString &baseUnit, const QNDateTime *time)
{
    const SpanItem item = spanItemForSpan(span);
    const qint64 n = item.count;
    if (baseUnit == QLatin1String("D")) {
        // With a start time the real length counts: "1M" from 1 February 2023 is 28 days and not
        // 30.
        if (time && (item.unit == 5 || item.unit == 6))
            return floorDiv(addTime(*time, span).baseSeconds() - time->baseSeconds(),
                datearithmetic::secondsPerDay);
        switch (item.unit) {
        case 3:
            return n;
        case 4:
            return 7 * n;
        case 5:
            return 30 * n;
        case 6:
            return 365 * n;
        default:
            break;
        }
    } else if (baseUnit == QLatin1String("MIN")) {
        switch (item.unit) {
        case 1:
            return n;
        case 2:
            return 60 * n;
        case 3:
            return 1440 * n;
        default:
            break;
        }
    }
    fail("Should not happen!");
    return 0;
}

// Minutes and hours fall into the class MIN, longer units into D, and spans of different classes
// share the finer MIN. The test is case-sensitive here, and a span without a unit counts as D.
QString KPTaskHelper::commonUnitSpan(const QString &span1, const QString &span2)
{
    const auto classOf = [](const QString &span) {
        for (const char *unit : { "MIN", "H", "D", "W", "M", "Y" }) {
            if (span.contains(QLatin1String(unit)))
                return (qstrcmp(unit, "MIN") == 0 || qstrcmp(unit, "H") == 0)
                    ? QStringLiteral("MIN")
                    : QStringLiteral("D");
        }
        return QStringLiteral("D");
    };
    const QString first = classOf(span1);
    return first == classOf(span2) ? first : QStringLiteral("MIN");
}

double KPTaskHelper::asSeconds(const QString &span, const QNDateTime *startTime)
{
    // A missing count means 0 here, whereas spanItemForSpan() takes 1.
    const double count = double(datetextreading::integerValue(span));
    // MIN has to precede M here too. A month is taken as 30 days and a year as 365.
    const struct
    {
        const char *unit;
        double seconds;
        bool needsCalendar;
    } units[] = { { "MIN", 60, false }, { "H", 3600, false }, { "D", 86400, false },
        { "W", 604800, false }, { "M", 2592000, true }, { "Y", 31536000, true } };
    for (const auto &unit : units) {
        if (!span.contains(QLatin1String(unit.unit)))
            continue;
        if (unit.needsCalendar && startTime) {
            fail("ToDo");
            return 0;
        }
        return count * unit.seconds;
    }
    fail("ToDo");
    return 0;
}

qint64 KPTaskHelper::weekOfYear(const QNDateTime &time)
{
    return time.weekNumber();
}

// Counts the weeks from time1 to time2 with both end weeks included, so weeks 10 and 12 of one
// year give 3. The year of time1 must not be the later one.
qint64 KPTaskHelper::weekSpanTime(const QNDateTime &time1, const QNDateTime &time2)
{
    if (time1.year() > time2.year())
        fail("[time1 year] <= [time2 year]");
    if (time1.year() == time2.year()) {
        const qint64 d = weekOfYear(time2) - weekOfYear(time1);
        return d < -1 ? 1 : d + 1;
    }
    qint64 first = weekOfYear(time1);
    const qint64 lastOfFirstYear = lastWeekOfYear(time1.year());
    // Late December days can already carry week 1 of the next year. They are placed after the last
    // week, or they would count from the start of their own year.
    if (time1.month() == 12 && first == 1)
        first = lastOfFirstYear + 1;
    // From week 51 of a year whose last week is 52 to week 2 of the next, the sum is 52 - 51 + 2 +
    // 1 = 4. Years in between add all their weeks.
    qint64 result = lastOfFirstYear - first;
    for (qint64 year = time1.year() + 1; year < time2.year(); ++year)
        result += lastWeekOfYear(year);
    return result + weekOfYear(time2) + 1;
}

// Tier labels ------------------------------------------------------------------------------

bool KPTaskHelper::code(QString *code, QString *format)
{
    if (!code || !format) {
        fail("sCode && sFormat");
        return false;
    }
    // The caller passes a family such as "%D" and gets back the full code found: in "%D3 %M" the
    // code becomes "%D3" and the pattern "#%D3# %M".
    const qsizetype at = format->indexOf(*code);
    if (at < 0)
        return false;
    // Digits, S and E are taken as part of the code, so a literal digit cannot directly follow
    // one.
    qsizetype end = at + code->size();
    while (end < format->size()
        && (format->at(end).isDigit() || format->at(end) == QLatin1Char('S')
            || format->at(end) == QLatin1Char('E')))
        ++end;
    *code = format->mid(at, end - at);
    format->replace(at, end - at, QLatin1Char('#') + *code + QLatin1Char('#'));
    return true;
}

namespace {
namespace taskhelperdetail {

    // Reads a distance in seconds as a date and numbers its half-years, or its quarters on
    // request, from 1. Year 2, quarter 3 gives 4 + 3 = 7. Negative distances count as 0.
    qint64 halfYearsCounted(qint64 seconds, bool quarters)
    {
        const QNDateTime date = QNDateTime::dateTimeWithBaseSeconds(std::max<qint64>(seconds, 0));
        return quarters ? 4 * (date.year() - 1) + date.quarter()
                        : 2 * (date.year() - 1) + date.halfYear();
    }

    // Floor division keeps this the earlier midnight even for negative base seconds.
    qint64 midnightOf(const QNDateTime &date)
    {
        return floorDiv(date.baseSeconds(), datearithmetic::secondsPerDay)
            * datearithmetic::secondsPerDay;
    }

    // Gives the text for one code. Codes with S count from the start t0 of the range, codes with E
    // towards its end t1, and the others describe the time itself. A code that the chain does not
    // list is reported and gives an empty text.
    QString labelValue(const QString &code, const QNDateTime &t, const QNDateTime &t0,
        const QNDateTime &t1, bool withPeriod)
    {
        const QString c = code.mid(1);
        const qint64 sinceMin = t.baseSeconds() - t0.baseSeconds();
        const qint64 untilMax = t1.baseSeconds() - t.baseSeconds();
        const QString shortDay = QNDateTimeKPTaskHelper::weekdayShortName(t.weekday());
        const QString shortMonth = QNDateTimeKPTaskHelper::monthName(int(t.month()));
        // 12 stays 12 and 13 becomes 1; hour 0 stays 0, and h2 treats it apart.
        const qint64 hour12 = t.hour() > 12 ? t.hour() - 12 : t.hour();
        if (c == u"Y")
            return QString::number(t.year());
        // Dropping two of at least four digits gives "24" for 2024 and "05" for year 5.
        if (c == u"Y1")
            return QString::asprintf("%04lld", t.year()).mid(2);
        if (c == u"YS")
            return QString::number(t.year() - t0.year() + 1);
        if (c == u"YE")
            return QString::number(t1.year() - t.year() + 1);
        if (c == u"H")
            return QString::number(t.halfYear());
        if (c == u"H1")
            return ordinal(t.halfYear(), { QStringLiteral("st"), QStringLiteral("nd") });
        if (c == u"HS")
            return QString::number(halfYearsCounted(sinceMin, false));
        if (c == u"HE")
            return QString::number(halfYearsCounted(untilMax, false));
        if (c == u"Q")
            return QString::number(t.quarter());
        if (c == u"Q1")
            return ordinal(t.quarter(),
                { QStringLiteral("st"), QStringLiteral("nd"), QStringLiteral("rd"),
                    QStringLiteral("th") });
        if (c == u"QS")
            return QString::number(halfYearsCounted(sinceMin, true));
        if (c == u"QE")
            return QString::number(halfYearsCounted(untilMax, true));
        if (c == u"M")
            return QNDateTimeKPTaskHelper::longMonthName(int(t.month()));
        if (c == u"M1")
            return shortMonth;
        if (c == u"M2")
            return shortMonth.left(1).toUpper();
        if (c == u"M3")
            return twoDigits(t.month());
        if (c == u"M4")
            return QString::number(t.month());
        if (c == u"MS" || c == u"ME") {
            fail("NOT IMPLEMENTED");
            return {};
        }
        if (c == u"W")
            return QString::number(t.weekNumber());
        if (c == u"W1")
            return twoDigits(t.weekNumber());
        if (c == u"WS")
            return QString::number(KPTaskHelper::weekSpanTime(t0, t) + 1);
        if (c == u"WE")
            return QString::number(KPTaskHelper::weekSpanTime(t, t1) + 1);
        if (c == u"D")
            return QString::number(t.day());
        if (c == u"D6")
            return twoDigits(t.day());
        if (c == u"D1")
            return QString::number(t.yearday());
        if (c == u"D2")
            return QNDateTimeKPTaskHelper::weekdayName(t.weekday());
        if (c == u"D3")
            return shortDay;
        if (c == u"D7")
            return shortDay.left(2);
        if (c == u"D4")
            return shortDay.left(1).toUpper();
        // Counted from the midnight that begins the first day, so that day is 0, while hS and mS
        // start at 1.
        if (c == u"DS" || c == u"DS1")
            return QString::number(floorDiv(t.baseSeconds() - midnightOf(t0), 86400));
        if (c == u"DE")
            return QString::number(floorDiv(midnightOf(t1) - t.baseSeconds(), 86400));
        if (c == u"D5")
            return QString::number(t.weekday() + 1);
        if (c == u"D51")
            return QStringLiteral("0%1").arg(t.weekday() + 1);
        if (c == u"h")
            return QString::number(t.hour());
        if (c == u"h1")
            return twoDigits(t.hour());
        // Midnight reads 12 when the pattern contains %P, and 0 otherwise.
        if (c == u"h2")
            return QString::number(t.hour() == 0 ? (withPeriod ? 12 : 0) : hour12);
        if (c == u"h3")
            return twoDigits(hour12);
        // A started hour counts: 59 minutes give 0 + 1 = 1.
        if (c == u"hS")
            return QString::number(floorDiv(sinceMin, 3600) + 1);
        if (c == u"hE")
            return QString::number(floorDiv(untilMax, 3600) + 1);
        if (c == u"m")
            return QString::number(t.minute());
        if (c == u"m1")
            return twoDigits(t.minute());
        if (c == u"mS")
            return QString::number(floorDiv(sinceMin, 60) + 1);
        if (c == u"mE")
            return QString::number(floorDiv(untilMax, 60) + 1);
        fail("Unknown Format");
        return {};
    }

} // namespace taskhelperdetail
} // namespace

QString KPTaskHelper::formatTime(const QNDateTime &time, const QNDateTime &timeMin,
    const QNDateTime &timeMax, const QString &format)
{
    QString pattern = format;
    const bool withPeriod = pattern.contains(QLatin1String("%P"));
    for (const QChar family : QStringLiteral("YHQMWDhm")) {
        const QString prefix = QStringLiteral("%") + family;
        // One pass marks one code and swaps the mark for its value, until the family is gone from
        // the pattern. At 15:00 "%h2%P" becomes "#%h2#%P" and then "3%P".
        while (pattern.contains(prefix)) {
            QString found = prefix;
            if (!code(&found, &pattern))
                break;
            pattern.replace(QLatin1Char('#') + found + QLatin1Char('#'),
                labelValue(found, time, timeMin, timeMax, withPeriod));
        }
    }
    // P is not among the families, so %P survives the loop and is replaced last; when AM and PM
    // are not in use it is just removed.
    const QString period = QNDateTime::useAMPM()
        ? (time.hour() <= 11 ? QNDateTime::AMSymbol() : QNDateTime::PMSymbol())
        : QString();
    return pattern.replace(QLatin1String("%P"), period);
}

QString KPTaskHelper::formatTime(const QNDateTime &time, const QString &format)
{
    // Gives the S and E codes a fixed range, 1990 to 2050, to count against.
    return formatTime(time, dateAt(1990, 1, 1, 0, 0, 0), dateAt(2050, 1, 1, 0, 0, 0), format);
}

// Number and unit texts --------------------------------------------------------------------

QString KPTaskHelper::asString(double value, int decimals, bool lessDecimals)
{
    QString text;
    // Fractions are written in fixed notation, because 'g' would turn 0.00001 into 1e-05. The sign
    // is taken off and put back: -0.25 gives "0.2500000000", then "-0" plus ".2500000000".
    if (value != 0 && std::abs(value) < 1) {
        text = QString::number(std::abs(value), 'f', 10);
        text = (value < 0 ? QStringLiteral("-0") : QStringLiteral("0"))
            + text.mid(text.indexOf(QLatin1Char('.')));
    } else {
        text = QString::number(value, 'g', 15);
        // Numbers too large for 15 digits come with an exponent; they are written again in full,
        // without decimals.
        if (text.contains(QLatin1Char('e')))
            text = QString::number(value, 'f', 0);
    }
    qsizetype point = text.indexOf(QLatin1Char('.'));
    // Whole numbers get a point too, so that the split below works for them.
    if (point < 0) {
        text += QLatin1Char('.');
        point = text.size() - 1;
    }
    // Cuts without rounding: 2.999 with two decimals is "2.99".
    QString fraction = text.mid(point + 1, decimals);
    // With lessDecimals 2.50 becomes "2.5" and 2.00 becomes "2"; otherwise zeros fill up to the
    // asked length.
    if (lessDecimals) {
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
    } else {
        fraction = fraction.leftJustified(decimals, QLatin1Char('0'));
    }
    text = text.left(point) + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
    // Comes last, because the steps above look for a plain point.
    return text.replace(QLatin1Char('.'), decimalSeperator());
}

double KPTaskHelper::asDouble(const QString &text, int maxDecimals)
{
    // doubleValue() knows the plain point alone, so the locale's separator is replaced first.
    QString plain = QString(text).replace(decimalSeperator(), QStringLiteral("."));
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    if (maxDecimals >= 0 && point >= 0)
        plain = plain.left(point + maxDecimals);
    return datetextreading::doubleValue(plain);
}

QString KPTaskHelper::formatedDuration(double value, int format) const
{
    const QString number = asString(value, 2, true);
    const QString word = stringDuration(value, format);
    // Percentages are joined as in "50%"; units get a space as in "1.5 days".
    if (m_bPercentageValid && (format & 16) && format != 21)
        return number + word;
    return number + QLatin1Char(' ') + word;
}

// Converts a time span to an amount in the format's unit. Elapsed units follow the clock, with
// 1440 minutes a day and 30 days a month, while plain days, weeks and months follow the project's
// working time.
double KPTaskHelper::units(const QNTimeSpanTask &span, int format, const ProjectTime *project) const
{
    const double minutes = span.totalMinutes();
    const auto divide = [](double a, double b) { return b != 0 ? a / b : 0.0; };
    if (isElapsed(format) && format != 20) {
        if (isHours(format))
            return minutes / 60;
        if (isDays(format))
            return minutes / 1440;
        if (isWeeks(format))
            return minutes / 10080;
        if (isMonths(format))
            return minutes / 43200;
        return minutes;
    }
    if (isMinutes(format))
        return minutes;
    if (isHours(format))
        return minutes / 60;
    if (isDays(format) || isWeeks(format) || isMonths(format)) {
        // Without a project there is no working day to divide by, so the minutes come back as they
        // are; timeSpan() matches this.
        if (!project)
            return minutes;
        if (isDays(format))
            return project->workingTimePerDay < 1
                ? 0
                : divide(minutes, double(project->workingTimePerDay));
        // Divides hours by whole working hours: 2400 minutes in a week of 2400 are 40 / 40 = 1. A
        // part hour of the week is dropped, and a positive week under one hour gives 0.
        if (isWeeks(format))
            return divide(minutes / 60, std::floor(double(project->workingTimePerWeek) / 60));
        // 9600 minutes at 480 a day and 20 days a month give 20 / 20 = 1; a setting of 0 gives 0.
        return divide(divide(minutes, double(project->workingTimePerDay)),
            double(project->workingDaysPerMonth));
    }
    // A percentage is kept as the seconds of the span, just as timeSpan() stores it.
    if ((format & 16) && m_bPercentageValid)
        return span.totalSeconds();
    return 0;
}

QNTimeSpanTask KPTaskHelper::timeSpan(double units, int format, const ProjectTime *project) const
{
    if ((format & 16) && format != 21 && m_bPercentageValid)
        return QNTimeSpanTask::initWithDuration(units);
    // Minute codes match no branch below and keep this value, as do plain days, weeks and months
    // without a project.
    double minutes = units;
    if (isElapsed(format)) {
        if (isHours(format))
            minutes = units * 60;
        else if (isDays(format))
            minutes = units * 1440;
        else if (isWeeks(format))
            minutes = units * 10080;
        else if (isMonths(format))
            minutes = units * 43200;
    } else if (isHours(format)) {
        minutes = units * 60;
    } else if (project) {
        if (isDays(format))
            minutes = units * double(project->workingTimePerDay);
        else if (isWeeks(format))
            minutes = units * double(project->workingTimePerWeek);
        else if (isMonths(format))
            minutes
                = units * double(project->workingTimePerDay) * double(project->workingDaysPerMonth);
    }
    // Rounds to whole minutes before turning to seconds: 1.26 hours are 75.6 minutes, stored as 76
    // * 60 = 4560.
    return QNTimeSpanTask::initWithDuration(std::round(minutes) * 60);
}

// Shows the map's key and not the display word, and cuts the amount to a whole number: 2.75 days
// give "2 d" with untranslated words. An unknown code leaves the word empty.
QString KPTaskHelper::spanString(
    const QNTimeSpanTask &span, int format, const ProjectTime *project) const
{
    QString key;
    const Words &w = words();
    for (auto it = w.durationMap.cbegin(); it != w.durationMap.cend(); ++it) {
        if (it.value() == format)
            key = it.key();
    }
    return QStringLiteral("%1 %2").arg(qint64(units(span, format, project))).arg(key);
}

// Uses the default locale's short form and leaves out the time of day.
QString KPTaskHelper::shortRegionalDate(const QNDateTime &date)
{
    return QLocale().toString(date.date().date(), QLocale::ShortFormat);
}
