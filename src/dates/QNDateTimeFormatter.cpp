/*
 * Turns date values into display and editing text and reads typed text back into dates. Both text
 * directions go through displayOrEditing, which unpacks the variant, checks it with isValidDate
 * and calls the method for the formatter's type. getObjectValue goes the other way and picks the
 * parser for that type; most parsers walk the text with a small scanner, the historic one splits
 * it into parts. A parser refuses with a null pointer, but may also return a partly set date
 * together with a reason, so both have to be checked.
 */
#include "dates/QNDateTimeFormatter.h"

#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "dates/QNDateTimeInvalid.h"
#include "dates/QNDateTimeKPTaskHelper.h"
#include "dates/QNGeologicalDateTime.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
namespace formatterdetail {

    QString localized(const char *key)
    {
        return platform::Bundle::main().localizedString(QString::fromUtf8(key));
    }

    QString bcWord()
    {
        return localized("BC");
    }

    QString shortMonthName(qint64 month)
    {
        // The clamp keeps the locale from being asked for a month it does not have: 0, an unset
        // month, gives the name of January.
        return QLocale().standaloneMonthName(
            int(std::clamp<qint64>(month, 1, 12)), QLocale::ShortFormat);
    }

    QString two(qint64 value)
    {
        // Pads to two digits and never cuts: 7 gives "07", 123 stays "123".
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    }

    void require(bool condition, const char *text)
    {
        if (!condition)
            platform::failedParameterAssertion(text, __FILE__, __LINE__);
    }

    // Reads integers and words from typed text, skipping a set of separators.
    class Scanner
    {
    public:
        explicit Scanner(const QString &text)
            : _text(text)
        {
        }
        bool atEnd() const { return _pos >= _text.size(); }
        QChar peek() const { return atEnd() ? QChar() : _text.at(_pos); }
        qsizetype position() const { return _pos; }
        // White space is skipped whatever the separators are, so callers do not list it.
        void skip(const QString &separators)
        {
            while (!atEnd() && (separators.contains(peek()) || peek().isSpace()))
                ++_pos;
        }
        // Reads an optional sign and ASCII digits after any white space. On failure neither the
        // position nor the outputs change, so the caller can try a word at the same place and its
        // default value stands.
        bool readInteger(qint64 *value, int *digits = nullptr)
        {
            qsizetype p = _pos;
            while (p < _text.size() && _text.at(p).isSpace())
                ++p;
            bool negative = false;
            if (p < _text.size()
                && (_text.at(p) == QLatin1Char('-') || _text.at(p) == QLatin1Char('+')))
                negative = _text.at(p++) == QLatin1Char('-');
            const qsizetype first = p;
            qint64 result = 0;
            // Below this limit another digit still fits into 64 bits. Once the value reaches it,
            // about 9.2e17, further digits are consumed but dropped, so an endless number stays
            // huge and the range checks of the parsers can refuse it.
            constexpr qint64 limit = std::numeric_limits<qint64>::max() / 10 - 10;
            // Digits of other scripts end the number, because subtracting '0' gives the right
            // value for ASCII digits only.
            while (p < _text.size() && _text.at(p).isDigit() && _text.at(p).unicode() < 128) {
                if (result < limit)
                    result = result * 10 + (_text.at(p).unicode() - '0');
                ++p;
            }
            if (p == first)
                return false;
            // The count includes leading zeros but not the sign, so "050" gives 50 with 3 digits;
            // parseGeologicalDate needs this to join digit groups.
            if (digits)
                *digits = int(p - first);
            *value = negative ? -result : result;
            _pos = p;
            return true;
        }
        QString readWord(const QString &separators)
        {
            const qsizetype first = _pos;
            while (!atEnd() && !separators.contains(peek()) && !peek().isSpace())
                ++_pos;
            return _text.mid(first, _pos - first);
        }

    private:
        QString _text;
        qsizetype _pos = 0;
    };

    // The minus is a date separator, so "2024-05-17" is read as 2024, 5 and 17 and not as negative
    // numbers. It is left out of the number separators, where it has to reach readInteger as the
    // sign of a week, day or year.
    const QString dateSeparators = QStringLiteral(":/\\,.;-");
    const QString numberSeparators = QStringLiteral(":/\\,.;");

    // Whether the locale's short date format puts the month first. In a
    // pattern format (no "%") the month comes first when its "M" stands
    // before the "d": an American typing "3/6/2024" means the sixth of March.
    bool monthFirst()
    {
        const QString format = QLocale().dateFormat(QLocale::ShortFormat);
        const qsizetype percent = format.indexOf(QLatin1Char('%'));
        if (percent < 0) {
            const qsizetype month = format.indexOf(QLatin1Char('M'));
            const qsizetype day = format.indexOf(QLatin1Char('d'));
            return month >= 0 && day >= 0 && month < day;
        }
        // In a format with "%" the first conversion decides. Digits, spaces, commas and dots after
        // the sign are stepped over, so "%1m/%d" puts the month first and "%d.%m" does not.
        qsizetype p = percent + 1;
        while (p < format.size() && QStringLiteral("0123456789 ,.").contains(format.at(p)))
            ++p;
        return p < format.size() && format.at(p) == QLatin1Char('m');
    }

    // False when a word stands where a month name may: one that names no
    // month and no era ("1e400", "5th") is no date, not the number before it.
    bool scanDate(
        Scanner &scanner, const QString &separators, qint64 *day, qint64 *month, qint64 *year)
    {
        // Up to three numbers are read, with a word allowed in place of the second. Which of them
        // is day, month or year is decided only afterwards, from their sizes and the locale. Parts
        // that were not found leave the caller's variables alone, so the defaults set there stand.
        qint64 a = 0;
        qint64 b = 0;
        qint64 c = 0;
        scanner.skip(separators);
        const bool hasA = scanner.readInteger(&a);
        scanner.skip(separators);
        const bool hasB = scanner.readInteger(&b);
        int monthWord = 0;
        bool bc = false;
        // The word is tried only when no second number stands here. "17 May 2024" gives a = 17,
        // the word and c = 2024; "May 2024" gives the word and c alone.
        if (!hasB) {
            const QString word = scanner.readWord(separators).toUpper();
            for (int k = 1; k <= 12 && !word.isEmpty(); ++k) {
                // The typed word may be longer than the short name but not shorter: with English
                // names "June" matches "Jun", while "Ju" matches nothing.
                if (word.startsWith(shortMonthName(k).toUpper())) {
                    monthWord = k;
                    break;
                }
            }
            if (!word.isEmpty() && word == localized("BCprefix").toUpper())
                bc = true;
            if (!monthWord && !word.isEmpty() && word == bcWord().toUpper())
                bc = true;
            if (!word.isEmpty() && !monthWord && !bc)
                return false;
        }
        scanner.skip(separators);
        // The zero has to be noticed before the number is read, since the integer no longer shows
        // it. It marks a short year of this century: "1/2/05" gives 2005, but "1/2/24" gives the
        // year 24.
        bool leadingZero = false;
        if (!scanner.atEnd())
            leadingZero = scanner.peek() == QLatin1Char('0');
        const bool hasC = scanner.readInteger(&c);
        scanner.skip(separators);

        const bool byMonth = monthFirst();
        const qint64 current = QNDateTime::yearOfCommonEra();
        if (hasA && hasB && hasC) {
            if (a >= 13) {
                *year = a, *month = b, *day = c;
            } else {
                *year = c + (leadingZero ? 2000 : 0);
                // A second number above 12 can be no month, so "3/17/2024" is 17 March even where
                // the day normally comes first. Only when both could be months does the locale
                // decide: "3/6/2024" is 6 March or 3 June.
                if (byMonth || b >= 13)
                    *month = a, *day = b;
                else
                    *day = a, *month = b;
            }
        } else if (hasA && hasB) {
            // A number above 31 can be neither day nor month and is taken as the year, on either
            // side: "2024/5" and "5/2024" both give May 2024. With two small numbers the year is
            // the current one and the locale orders day and month.
            if (a >= 32)
                *year = a, *month = b;
            else if (b >= 32)
                *month = a, *year = b;
            else if (byMonth)
                *year = current, *month = a, *day = b;
            else
                *year = current, *day = a, *month = b;
        } else if (hasA && monthWord) {
            *month = monthWord;
            // The first number is a year or a day by its size, and the number after the month name
            // fills the other one. "17 May 2024" and "2024 May 17" give the same date; "17 May"
            // takes the current year.
            if (a >= 32)
                *year = a;
            else
                *day = a;
            if (hasC)
                *(a >= 32 ? day : year) = c;
            else if (a < 32)
                *year = current;
        } else if (hasA && hasC) {
            // Only an era word can have stood between the two numbers here: other words have
            // already returned false, and an empty word means the text had ended.
            if (a >= 13)
                *year = a, *month = c;
            else
                *month = a, *year = c;
        } else if (hasA) {
            // A single number up to 12 is a month of the current year, a larger one a year: "5" is
            // May, "13" the year 13.
            if (a >= 13)
                *year = a;
            else
                *month = a, *year = current;
        } else if (monthWord) {
            *month = monthWord;
            // "May 5" is a day of the current year only where the month comes first; elsewhere 5
            // is the year. "May 2024" is a year in both cases, as 2024 is above 31.
            if (hasC && byMonth && c <= 31)
                *day = c, *year = current;
            else
                *year = hasC ? c : current;
        } else if (hasC) {
            *year = c;
        }
        // Both callers accept positive years only, so an era word read here ends in their year
        // range error.
        if (bc && *year > 0)
            *year = -*year;
        return true;
    }

    bool anyTime(qint64 h, qint64 m, qint64 s)
    {
        return h != 0 || m != 0 || s != 0;
    }

    // The setters raise for a part out of range, and the parts before it stay set: with minute 75
    // the hour is already in the date. The caller has to catch the exception.
    void setTime(QNDateTime &date, qint64 h, qint64 m, qint64 s)
    {
        date.setHour(h);
        date.setMinute(m);
        date.setSecond(s);
    }

    // Used for showing and for reading task dates, so that the text shown can be read back by the
    // same pattern. The time joins from resolution 3 up; parseTaskDate tests the same bound and
    // the two have to change together.
    QString taskFormat(int resolution)
    {
        const QLocale locale;
        QString format = locale.dateFormat(QLocale::ShortFormat);
        if (resolution > 2)
            format += QLatin1Char(' ') + locale.timeFormat(QLocale::ShortFormat);
        return format;
    }

    // Lets a parser refuse in one statement; the error pointer may be null.
    std::shared_ptr<QNDateTime> fail(QString *error, const QString &text)
    {
        if (error)
            *error = text;
        return nullptr;
    }

    // Sets the parts that were read (a zero month, day or time is left
    // unset). A part the date refuses ends the setting: the date stays as far
    // as it got and the error names the refusal.
    std::shared_ptr<QNDateTime> completed(QNDateTime date, QString *error, qint64 month, qint64 day,
        qint64 hour = 0, qint64 minute = 0, qint64 second = 0)
    {
        // The result is never null, even when a part was refused. A caller therefore learns of the
        // refusal only through the error text, and one that passes no error pointer cannot tell a
        // complete date from a partial one.
        auto result = std::make_shared<QNDateTime>(date);
        try {
            // The first refusal skips everything after it: a refused month leaves day and time
            // unset, a refused day leaves the month set and the time unset.
            if (month != 0)
                result->setMonth(month);
            if (day != 0)
                result->setDay(day);
            if (anyTime(hour, minute, second))
                setTime(*result, hour, minute, second);
        } catch (const QNDateTimeInvalid &invalid) {
            if (error)
                *error = invalid.reason();
        }
        return result;
    }

} // namespace formatterdetail
} // namespace

using namespace formatterdetail;

QNDateTimeFormatter QNDateTimeFormatter::copy() const
{
    QNDateTimeFormatter formatter;
    formatter._type = _type;
    return formatter;
}

// These numbers are not those of QNDateTime::Scale: 3 gives Historic here but means days there.
// Numbers without a case, 0 among them, give CommonEra.
int QNDateTimeFormatter::formatTypeForScale(int scale)
{
    switch (scale) {
    case 1:
        return Daily;
    case 2:
        return Weekly;
    case 3:
        return Historic;
    case 4:
        return Geological;
    case 5:
        return TaskManagementDate;
    case 6:
        return TaskDate;
    default:
        return CommonEra;
    }
}

// Display texts -------------------------------------------------------------------------------

QString QNDateTimeFormatter::stringForCommonEraDate(const QNDateTime &value) const
{
    require(value.isYears(), "value && [value isYears]");
    if (value.year() < 1)
        return {};
    const int r = _dateResolution;
    // An unset month is shown as the first one, and so is an unset day at the usual resolutions,
    // so a date holding only the year 2024 reads "1 Jan 2024" at resolution 2 with English names.
    const QString month = shortMonthName(std::max<qint64>(value.month(), 1));
    const qint64 day = value.day() == 0 && r >= -1 ? 1 : value.day();
    const QString date = QStringLiteral("%1 %2 %3").arg(day).arg(month).arg(value.year());
    // Resolution 5 gives "17 May 2024, 09:05". 3 and 6 have no case of their own and take the full
    // form with seconds, unlike in the historic forms, where 3 falls back to the year.
    switch (r) {
    case -1:
    case 0:
        return QString::number(value.year());
    case 1:
        return QStringLiteral("%1 %2").arg(month).arg(value.year());
    case 2:
        return date;
    case 4:
        return QStringLiteral("%1, %2:00").arg(date, two(value.hour()));
    case 5:
        return QStringLiteral("%1, %2:%3").arg(date, two(value.hour()), two(value.minute()));
    default:
        return QStringLiteral("%1, %2:%3:%4")
            .arg(date, two(value.hour()), two(value.minute()), two(value.second()));
    }
}

QString QNDateTimeFormatter::editingStringForCommonEraDate(const QNDateTime &value) const
{
    // The text is the display text, which parseCommonEraDate can read: "17 May 2024, 09:05" yields
    // day, month name, year, hour and minute in this order. displayOrEditing tests the year first,
    // so a year below 1 gives empty text there instead of failing here.
    require(value.isYears() && value.year() > 0, "value && [value isYears] && [value year] > 0");
    return stringForCommonEraDate(value);
}

QString QNDateTimeFormatter::stringForHistoricDate(const QNDateTime &value) const
{
    require(value.isYears(), "value && [value isYears]");
    const int r = _dateResolution;
    const bool bc = value.year() < 0;
    // The sign moves into the era word: year -44 is shown as 44 with the word for BC.
    const qint64 year = std::abs(value.year());
    const QString era = bc ? bcWord() : QString();
    // The whole phrase is looked up with its "%d", so a translation may put the number before or
    // after the era.
    const QString yearForm
        = localized(bc ? "%d BC" : "%d AD").replace(QLatin1String("%d"), QString::number(year));
    // The fields that are set limit the form before the resolution is looked at: without a month
    // only the year can be shown, however fine the resolution.
    if (value.month() == 0)
        return yearForm;
    const QString month = shortMonthName(value.month());
    if (value.day() == 0)
        return r >= -1 ? QStringLiteral("%1 %2 %3").arg(month).arg(year).arg(era) : yearForm;
    const QString head = QStringLiteral("%1 %2, %3").arg(month).arg(value.day()).arg(year);
    // Resolutions without a case, such as 0 and 3, show the year alone, even when month and day
    // are set.
    switch (r) {
    case 1:
        return QStringLiteral("%1 %2 %3").arg(month).arg(year).arg(era);
    case 2:
        return QStringLiteral("%1 %2").arg(head, era);
    case 4:
        return QStringLiteral("%1, %2:00 %3").arg(head, two(value.hour()), era);
    case 5:
        return QStringLiteral("%1, %2:%3 %4")
            .arg(head, two(value.hour()), two(value.minute()), era);
    case 6:
        return QStringLiteral("%1, %2:%3:%4 %5")
            .arg(head, two(value.hour()), two(value.minute()), two(value.second()), era);
    default:
        return yearForm;
    }
}

QString QNDateTimeFormatter::editingStringForHistoricDate(const QNDateTime &value) const
{
    require(value.isYears(), "value && [value isYears]");
    const int r = _dateResolution;
    // The editing text keeps the sign instead of using the era word, so year -44 reads "-44".
    const QString yearForm = QString::number(value.year());
    if (value.month() == 0)
        return yearForm;
    if (value.day() == 0)
        return r >= -1 ? QStringLiteral("%1 %2").arg(value.month()).arg(value.year()) : yearForm;
    // Day, month, year is the order parseDateFromHistoricEditingString counts from the end of the
    // text. "17 5 -44" comes back as day 17, month 5, year -44, because it takes a space followed
    // by a minus as BC.
    const QString head
        = QStringLiteral("%1 %2 %3").arg(value.day()).arg(value.month()).arg(value.year());
    switch (r) {
    case 1:
        return QStringLiteral("%1 %2").arg(value.month()).arg(value.year());
    case 2:
        return head;
    case 4:
        return QStringLiteral("%1 %2:00").arg(head, two(value.hour()));
    case 5:
        return QStringLiteral("%1 %2:%3").arg(head, two(value.hour()), two(value.minute()));
    case 6:
        return QStringLiteral("%1 %2:%3:%4")
            .arg(head, two(value.hour()), two(value.minute()), two(value.second()));
    default:
        return yearForm;
    }
}

QString QNDateTimeFormatter::stringForGeologicalDate(const QNDateTime &value) const
{
    return stringForGeologicalDate(value, _yearScale);
}

QString QNDateTimeFormatter::stringForGeologicalDate(const QNDateTime &value, qint64 scale) const
{
    require(value.isYears(), "value && [value isYears]");
    const QLocale locale;
    // The division drops the remainder toward zero: 65,900,000 shows as 65 at scale 6. Only the
    // display loses it; the editing text carries the full year, so editing a rounded value does
    // not change it.
    if (scale == 6)
        return locale.toString(value.year() / 1000000) + QLatin1Char(' ') + localized("my");
    if (scale == 3)
        return locale.toString(value.year() / 1000) + QLatin1Char(' ') + localized("ty");
    return QStringLiteral("%1 %2").arg(locale.toString(value.year()), localized("years"));
}

QString QNDateTimeFormatter::editingStringForGeologicalDate(const QNDateTime &value) const
{
    require(value.isYears(), "value && [value isYears]");
    return QString::number(value.year());
}

namespace {
namespace formatterdetail {

    QString weeklyText(const QNDateTime &value, int r, const QString &prefix)
    {
        // Below -1 the full form is used, and at -1 too if a day is set; 4 has no case below and
        // so reaches the default with seconds.
        if (r < -1 || (r == -1 && value.day() != 0))
            r = 4;
        const QString head = prefix + QString::number(value.week());
        // Without a day of the week the time is left out as well, even if it is set.
        if (value.day() == 0 || r <= 0)
            return head;
        const QString day = QNDateTimeKPTaskHelper::weekdayShortName(int(value.day()));
        // For a time of 09:05, resolution 3 gives the week, the day name and "09:05". The editing
        // text has the same shape without the prefix.
        switch (r) {
        case 1:
            return QStringLiteral("%1, %2").arg(head, day);
        case 2:
            return QStringLiteral("%1, %2, %3:00").arg(head, day, two(value.hour()));
        case 3:
            return QStringLiteral("%1, %2, %3:%4")
                .arg(head, day, two(value.hour()), two(value.minute()));
        default:
            return QStringLiteral("%1, %2, %3:%4:%5")
                .arg(head, day, two(value.hour()), two(value.minute()), two(value.second()));
        }
    }

    QString dailyText(const QNDateTime &value, int r, const QString &prefix)
    {
        // Day 0 is a real count here, not an unset field, so unlike in the weekly text there is no
        // check for it.
        const QString head = prefix + QString::number(value.day());
        // The resolution numbers differ by type: 2 means the day in a common era text, the hour in
        // a weekly one and the minute here. Numbers without a case, -1 included, show the seconds.
        switch (r) {
        case 0:
            return head;
        case 1:
            return QStringLiteral("%1, %2:00").arg(head, two(value.hour()));
        case 2:
            return QStringLiteral("%1, %2:%3").arg(head, two(value.hour()), two(value.minute()));
        default:
            return QStringLiteral("%1, %2:%3:%4")
                .arg(head, two(value.hour()), two(value.minute()), two(value.second()));
        }
    }

} // namespace formatterdetail
} // namespace

QString QNDateTimeFormatter::stringForWeeklyDate(const QNDateTime &value) const
{
    // A value of another scale gives empty text here, while the editing method below treats it as
    // a broken precondition.
    if (!value.isWeeks())
        return {};
    return weeklyText(value, _dateResolution, localized("Week") + QLatin1Char(' '));
}

QString QNDateTimeFormatter::editingStringForWeeklyDate(const QNDateTime &value) const
{
    require(value.isWeeks(), "value && [value isWeeks]");
    // The prefix has to stay out: parseWeeklyDate expects the number first and would refuse "Week
    // 12".
    return weeklyText(value, _dateResolution, {});
}

QString QNDateTimeFormatter::stringForDailyDate(const QNDateTime &value) const
{
    if (!value.isDays())
        return {};
    return dailyText(value, _dateResolution, localized("Day") + QLatin1Char(' '));
}

QString QNDateTimeFormatter::editingStringForDailyDate(const QNDateTime &value) const
{
    require(value.isDays(), "value && [value isDays]");
    return dailyText(value, _dateResolution, {});
}

QString QNDateTimeFormatter::stringForTaskDate(const QNDateTime &value) const
{
    // The same bounds stand in isValidDate and parseTaskDate, so a date that passes either of them
    // meets this condition.
    require(value.isYears() && value.year() >= 1984 && value.year() <= 2049,
        "value && value.isYears && value.year >= KP_MIN_YEAR && value.year <= KP_MAX_YEAR");
    // date() answers a moment in UTC and the locale prints it in its own time zone, so the fields
    // appear as stored, without a shift to local time.
    return QLocale().toString(value.date(), taskFormat(_dateResolution));
}

QString QNDateTimeFormatter::editingStringForTaskDate(const QNDateTime &value) const
{
    return stringForTaskDate(value);
}

// Parsers -------------------------------------------------------------------------------------

std::shared_ptr<QNDateTime> QNDateTimeFormatter::parseCommonEraDate(
    const QString &text, QString *error) const
{
    // Empty text is no date and no error: the parsers answer null and leave the error alone.
    if (text.isEmpty())
        return nullptr;
    Scanner scanner(text);
    qint64 day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!scanDate(scanner, dateSeparators, &day, &month, &year))
        return fail(error, localized("invalid date value"));
    if (!scanner.atEnd()) {
        scanner.skip(dateSeparators);
        // A failed read is ignored here; the part stays 0 and the position does not move, so
        // leftover text is caught by the test for the end below.
        scanner.readInteger(&hour);
        scanner.skip(dateSeparators);
        scanner.readInteger(&minute);
        scanner.skip(dateSeparators);
        scanner.readInteger(&second);
        scanner.skip(dateSeparators);
    }
    // The time of day is the last thing read: "1.5x" is no 1 May, and
    // "17 May 2024 BC" or "9:30 PM" are not taken for what they do not say.
    if (!scanner.atEnd())
        return fail(error, localized("invalid date value"));
    // The lower bound also catches a text without a year, such as one of separators only, where
    // year is still 0, and the negative years of an era word.
    if (year < 1 || year > 3000)
        return fail(error, localized("invalid year value"));
    return completed(QNDateTime::initWithYears(year), error, month, day, hour, minute, second);
}

std::shared_ptr<QNDateTime> QNDateTimeFormatter::parseTaskDate(
    const QString &text, QString *error) const
{
    if (text.isEmpty())
        return nullptr;
    // The locale's own pattern is tried first, because it is what stringForTaskDate writes. Only a
    // text that does not fit it, or gives a year out of range, goes on to the looser scan, which
    // also supplies the error message.
    const QString format = taskFormat(_dateResolution);
    const QDateTime system = QLocale().toDateTime(text, format);
    if (system.isValid()) {
        // Qt reads a two-digit year into the 1900s; the short formats that
        // show one ("M/d/yy", "dd.MM.yy") mean the century from 1950 to
        // 2049, which holds every task date.
        QDate day = system.date();
        // "3/6/24" arrives as 1924 and becomes 2024, "3/6/99" stays 1999. At the border 49 becomes
        // 2049, while 50 stays 1950 and is out of range. A pattern with "yyyy" is left alone,
        // since there the user typed the century.
        if (!format.contains(QLatin1String("yyy")) && format.contains(QLatin1String("yy"))
            && day.year() < 1950)
            day = day.addYears(100);
        // Marking the typed fields as UTC keeps them as they are; a local moment could move to the
        // neighbouring day.
        const QDateTime utc(day, system.time(), Qt::UTC);
        const auto date = _dateResolution >= 3 ? QNDateTime::dateWithSystemDateTime(utc)
                                               : QNDateTime::dateWithSystemDate(utc);
        if (date && date->year() >= 1984 && date->year() <= 2049)
            return std::make_shared<QNDateTime>(*date);
    }
    Scanner scanner(text);
    // Day and month start at 1, not at 0 as in parseCommonEraDate, so "2024" means 1 January 2024
    // and passes the checks below.
    qint64 day = 1, month = 1, year = 0;
    if (!scanDate(scanner, dateSeparators, &day, &month, &year))
        return fail(error, localized("invalid date value"));
    // After the date comes a time of day or nothing: "1.5x" is no 1 May.
    static const QRegularExpression timeOfDay(
        QStringLiteral("^\\d{1,2}(:\\d{2}){0,2}\\s*(AM|PM)?$"),
        QRegularExpression::CaseInsensitiveOption);
    if (!scanner.atEnd() && !timeOfDay.match(text.mid(scanner.position()).trimmed()).hasMatch())
        return fail(error, localized("invalid date value"));
    if (year < 1984 || year > 2049)
        return fail(error, QNDateTimeKPTaskHelper::taskRangeMessage());
    // A month or day the calendar does not have is refused: taking the first
    // of January (or of the month) for it would give a date nobody typed.
    if (month < 1 || month > 12)
        return fail(error, localized("invalid month value"));
    // The month has to be checked first, since it is narrowed to int and used to look up the
    // length. 29 February passes for 2024 and is refused for 2023.
    if (day < 1 || day > QNDateTime::daysInMonthForYear(month, year))
        return fail(error, localized("invalid day value"));
    return completed(QNDateTime::initWithYears(year), error, month, day);
}

bool QNDateTimeFormatter::hasTimeInString(const QString &text)
{
    // Tests the shape only, anywhere in the text: "99:99" matches. Whoever needs a real time has
    // to check the values as well.
    static const QRegularExpression time(
        QStringLiteral("\\b\\d{1,2}:\\d{2}(:\\d{2})?\\s?(AM|PM)?\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return time.match(text).hasMatch();
}

bool QNDateTimeFormatter::parseDateFromHistoricEditingString(const QString &input, qint64 *year,
    qint64 *month, qint64 *day, qint64 *hour, qint64 *minute, qint64 *second)
{
    QString text = input;
    bool bc = false;
    const QString era = bcWord();
    // An empty era word is passed over, since every text contains the empty string and would
    // become BC.
    if (!era.isEmpty() && text.contains(era)) {
        text.remove(text.indexOf(era), era.size());
        bc = true;
    } else if (const qsizetype minus = text.indexOf(QLatin1String(" -")); minus >= 0) {
        // Only a minus after a space or at the start means BC; one between numbers, as in
        // "17-5-1200", is a separator. The space put in its place keeps the parts on both sides
        // apart.
        text.replace(minus, 2, QLatin1Char(' '));
        bc = true;
    } else if (text.startsWith(QLatin1Char('-'))) {
        text.replace(0, 1, QLatin1Char(' '));
        bc = true;
    }
    text = text.trimmed();

    const QStringList spaced = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Only the last word is tried as a time, and only if another word stands before it, so
    // something is left for the date.
    if (hasTimeInString(text) && spaced.size() >= 2) {
        const QString last = spaced.last();
        for (const QString &format : { QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm") }) {
            // The text must be at least as long as the pattern, so the hour needs two digits:
            // "09:05" is taken as a time, "9:05" is not.
            if (last.size() < format.size())
                continue;
            const QTime time = QTime::fromString(last, format);
            if (!time.isValid())
                continue;
            if (hour)
                *hour = time.hour();
            if (minute)
                *minute = time.minute();
            if (second)
                *second = time.second();
            // The time is cut off at its last occurrence, so the same characters earlier in the
            // text stay. Its colons would otherwise be split into date parts below.
            text = text.left(text.lastIndexOf(last)).trimmed();
            break;
        }
    }

    static const QRegularExpression separators(QStringLiteral("[\\s:/\\\\,.;\\-]"));
    // Empty parts are kept on purpose of the count from the end: "May 17, 1200" splits into "May",
    // "17", an empty part and "1200", which puts 17 third from the end, where the day is looked
    // for.
    const QStringList parts = text.split(separators);
    const auto number = [](const QString &part) { return part.trimmed().toLongLong(); };
    // A part is read when it is the year, the month or the day; one that is
    // none of them ("5 3 x 1200", "1200 AD") leaves the text unread.
    const auto isNumber = [](const QString &part) {
        return !part.isEmpty()
            && std::all_of(part.cbegin(), part.cend(),
                [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    };
    // One flag for each part. Conversion gives 0 for a part that is no number, so the value alone
    // cannot show whether something was understood. Splitting yields at least one part, so last()
    // is valid.
    QList<bool> read(parts.size(), false);
    read.last() = isNumber(parts.last());
    // A number too long for 64 bits converts to 0, which parseHistoricDate refuses as year 0.
    qint64 y = number(parts.last());
    if (bc)
        y = -std::abs(y);
    if (year)
        *year = y;
    // With the year alone, month and day keep what the caller put there; parseHistoricDate starts
    // them at 1, so "1200" is 1 January 1200.
    if (parts.size() < 2)
        return read.last();
    qint64 m = 0;
    for (int k = 1; k <= 12 && !m; ++k) {
        const QString name = shortMonthName(k).toUpper();
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString upper = parts.at(i).toUpper();
            // The typed part may be longer or shorter than the short name, and the earliest month
            // wins: with English names "Ma" is March. The digit test keeps plain numbers out,
            // which could otherwise match in locales whose month names begin with a digit.
            if (!upper.isEmpty() && (upper.startsWith(name) || name.startsWith(upper))
                && !upper.at(0).isDigit()) {
                m = k;
                read[i] = true;
                break;
            }
        }
    }
    // Without a month name the part before the year is the month: "17 5 1200" gives 5.
    if (!m) {
        m = number(parts.at(parts.size() - 2));
        read[parts.size() - 2] = isNumber(parts.at(parts.size() - 2));
    }
    if (month)
        *month = m;
    if (parts.size() >= 3) {
        const qsizetype at = parts.size() - 3;
        if (day)
            *day = number(parts.at(at));
        // The part may already be marked as the month name, and that mark must not be lost when it
        // is no number.
        read[at] = read.at(at) || isNumber(parts.at(at));
    }
    // Every part that is not empty must have been used: in "4 17 5 1200" the 4 is neither day,
    // month nor year, so the text is refused.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!read.at(i) && !parts.at(i).isEmpty())
            return false;
    }
    // When the answer is false the output variables may already hold some parts, so callers must
    // not use them.
    return read.last();
}

std::shared_ptr<QNDateTime> QNDateTimeFormatter::parseHistoricDate(
    const QString &text, QString *error) const
{
    if (text.isEmpty())
        return nullptr;
    qint64 year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    if (!parseDateFromHistoricEditingString(text, &year, &month, &day, &hour, &minute, &second))
        return fail(error, localized("invalid date value"));
    // There is no year 0 between BC and AD, and 0 also stands for a year that could not be
    // converted.
    if (year == 0 || year < -5000000 || year > 3000)
        return fail(error, localized("The date is out of range."));
    try {
        // A BC date is built from its base seconds, a later one directly from its fields. A
        // refusal by either way arrives in the same handler.
        if (year < 0)
            return std::make_shared<QNDateTime>(QNDateTime::dateWithTimeInterval(
                QNDateTime::calculateStdSecondsForYear(year, month, day, hour, minute, second)));
        return std::make_shared<QNDateTime>(
            QNDateTime::initWithYears(year, month, day, hour, minute, second));
    } catch (const QNDateTimeInvalid &invalid) {
        return fail(error, invalid.reason());
    }
}

std::shared_ptr<QNDateTime> QNDateTimeFormatter::parseGeologicalDate(
    const QString &text, QString *error) const
{
    if (text.isEmpty())
        return nullptr;
    Scanner scanner(text);
    scanner.skip(numberSeparators);
    qint64 value = 0;
    if (!scanner.readInteger(&value))
        return fail(error, localized("invalid year value"));
    // The sign is kept apart because a leading group of zero loses it: "-0,500" reads 0 first and
    // still has to give -500.
    const bool negative = text.trimmed().startsWith(QLatin1Char('-'));
    while (!scanner.atEnd()
        && (scanner.peek() == QLatin1Char(',') || scanner.peek() == QLatin1Char('.'))) {
        scanner.skip(numberSeparators);
        if (scanner.atEnd())
            break;
        qint64 group = 0;
        int digits = 0;
        if (!scanner.readInteger(&group, &digits))
            break;
        // The digit count is rounded up to whole groups of three and the group is filled with
        // zeros: "1,5" gives 1500. "1,050" has three digits already, so nothing is added and the
        // result is 1050, not 1500.
        const int padded = (digits + 2) / 3 * 3;
        // Beyond the accepted range either way; stop before the sum overflows.
        if (padded > 12 || std::abs(value) > GeologicalMaxYear)
            return fail(error, localized("invalid year value"));
        for (int i = digits; i < padded; ++i)
            group *= 10;
        qint64 scale = 1;
        for (int i = 0; i < padded; ++i)
            scale *= 10;
        // The group takes the sign of the whole text: "-1,500" is -1000 - 500 = -1500.
        value = value * scale + (negative ? -std::abs(group) : std::abs(group));
    }
    scanner.skip(numberSeparators);
    if (!scanner.atEnd()) {
        // The unit is a letter or the word the years are shown with ("65 m",
        // "2 my", "1,500 years"); anything else is not read as years.
        const QString unit = text.mid(scanner.position()).trimmed().toLower();
        const auto is = [&unit](const QString &word) { return unit == word.toLower(); };
        qint64 factor = 0;
        if (is(QStringLiteral("m")) || is(localized("my")))
            factor = 1000000;
        else if (is(QStringLiteral("t")) || is(localized("ty")))
            factor = 1000;
        else if (is(localized("years")))
            factor = 1;
        if (!factor)
            return fail(error, localized("invalid year value"));
        // Dividing the limit instead of multiplying the value keeps the test free of overflow. "65
        // m" then becomes 65,000,000.
        if (std::abs(value) > GeologicalMaxYear / factor)
            return fail(error, localized("invalid year value"));
        value *= factor;
    }
    if (value < GeologicalMinYear || value > GeologicalMaxYear)
        return fail(error, localized("invalid year value"));
    try {
        // The derived class is kept behind the base pointer; getObjectValue looks for it again
        // when it fills the variant.
        return std::make_shared<QNGeologicalDateTime>(QNGeologicalDateTime::initWithYears(value));
    } catch (const QNDateTimeInvalid &) {
        // No reason is set here, so the caller sees only the null pointer.
        return nullptr;
    }
}

std::shared_ptr<QNDateTime> QNDateTimeFormatter::parseWeeklyDate(
    const QString &text, QString *error) const
{
    if (text.isEmpty())
        return nullptr;
    Scanner scanner(text);
    qint64 week = 0, day = 0, hour = 0, minute = 0, second = 0;
    scanner.skip(numberSeparators);
    // Without its number the text names no week ("Tue" is not week 0).
    if (!scanner.readInteger(&week))
        return fail(error, localized("invalid week value"));
    scanner.skip(numberSeparators);
    // The day may be a number or a name. If nothing follows the week, the word is empty, day stays
    // 0 and the result is a week without a day.
    if (!scanner.readInteger(&day)) {
        const QString word = scanner.readWord(numberSeparators).toLower();
        const QStringList names = QNDateTimeKPTaskHelper::weekdayShortNames();
        // The first pass takes words that contain a whole short name ("Tuesday" for "Tue"), the
        // second abbreviations of it ("Tu"). Whole names are tried against the full list first, so
        // an abbreviation cannot win over them. Days count from 1, as 0 means unset.
        for (int pass = 0; pass < 2 && !day && !word.isEmpty(); ++pass) {
            for (int k = 0; k < names.size(); ++k) {
                const QString name = names.at(k).toLower();
                if (pass == 0 ? word.startsWith(name) : name.startsWith(word)) {
                    day = k + 1;
                    break;
                }
            }
        }
        if (!word.isEmpty() && !day)
            return fail(error, localized("invalid day value"));
    }
    scanner.skip(numberSeparators);
    scanner.readInteger(&hour);
    scanner.skip(numberSeparators);
    scanner.readInteger(&minute);
    scanner.skip(numberSeparators);
    scanner.readInteger(&second);
    scanner.skip(numberSeparators);
    if (!scanner.atEnd())
        return fail(error, localized("invalid date value"));
    if (week < -100000 || week > 100000)
        return fail(error, localized("invalid week value"));
    // The month is passed as 0 so that completed() leaves it alone; a week-scale date is filled
    // with day and time only.
    return completed(QNDateTime::initWithWeeks(week, 0), error, 0, day, hour, minute, second);
}

std::shared_ptr<QNDateTime> QNDateTimeFormatter::parseDailyDate(
    const QString &text, QString *error) const
{
    if (text.isEmpty())
        return nullptr;
    Scanner scanner(text);
    qint64 day = 0, hour = 0, minute = 0, second = 0;
    scanner.skip(numberSeparators);
    if (!scanner.readInteger(&day))
        return fail(error, localized("invalid day value"));
    // Missing parts stay 0: "-3, 09:05" gives day -3, hour 9, minute 5, second 0.
    for (qint64 *part : { &hour, &minute, &second }) {
        scanner.skip(numberSeparators);
        scanner.readInteger(part);
    }
    scanner.skip(numberSeparators);
    if (!scanner.atEnd())
        return fail(error, localized("invalid date value"));
    if (day < -1000000 || day > 1000000)
        return fail(error, localized("invalid day value"));
    // The day is already set by the initialiser, so 0 is passed for it and the day count is not
    // set again.
    return completed(QNDateTime::initWithDays(day), error, 0, 0, hour, minute, second);
}

// Formatter operations ------------------------------------------------------------------------

bool QNDateTimeFormatter::isValidDate(const QNDateTime *date) const
{
    // For the listed types a null date is not valid. A type without a case accepts everything, but
    // displayOrEditing then finds no method for it and gives empty text.
    switch (_type) {
    case Weekly:
        return date && date->isWeeks();
    case Daily:
        return date && date->isDays();
    case TaskDate:
    case TaskManagementDate:
        return date && date->isYears() && date->year() >= 1984 && date->year() <= 2049;
    case CommonEra:
    case Historic:
    case Geological:
        return date && date->isYears();
    default:
        return true;
    }
}

QString QNDateTimeFormatter::displayOrEditing(const QVariant &value, bool editing) const
{
    if (!value.isValid())
        return {};
    // A string is passed through as it is, without checking that it is a date.
    if (value.metaType() == QMetaType::fromType<QString>())
        return value.toString();
    // A geological value is reduced to its base part here. The text methods read only the shared
    // fields, so nothing they show is lost.
    std::optional<QNDateTime> date;
    if (value.canView<QNDateTime>() || value.metaType() == QMetaType::fromType<QNDateTime>())
        date = value.value<QNDateTime>();
    else if (value.metaType() == QMetaType::fromType<QNGeologicalDateTime>())
        date = value.value<QNGeologicalDateTime>();
    if (!date || !isValidDate(&*date))
        return {};
    switch (_type) {
    case CommonEra:
        return editing ? (date->year() > 0 ? editingStringForCommonEraDate(*date) : QString())
                       : stringForCommonEraDate(*date);
    case Historic:
        return editing ? editingStringForHistoricDate(*date) : stringForHistoricDate(*date);
    case Geological:
        return editing ? editingStringForGeologicalDate(*date) : stringForGeologicalDate(*date);
    case Weekly:
        return editing ? editingStringForWeeklyDate(*date) : stringForWeeklyDate(*date);
    case Daily:
        return editing ? editingStringForDailyDate(*date) : stringForDailyDate(*date);
    case TaskDate:
    case TaskManagementDate:
        return stringForTaskDate(*date);
    default:
        return {};
    }
}

QString QNDateTimeFormatter::stringForObjectValue(const QVariant &value) const
{
    return displayOrEditing(value, false);
}

QString QNDateTimeFormatter::editingStringForObjectValue(const QVariant &value) const
{
    return displayOrEditing(value, true);
}

bool QNDateTimeFormatter::getObjectValue(QVariant *value, const QString &text, QString *error) const
{
    // The output is cleared before anything is read, so after a refusal the caller holds an
    // invalid variant and no stale date. Empty text succeeds with that same invalid variant,
    // meaning no date.
    ZT_ASSERT_PARAM(value);
    *value = QVariant();
    if (text.isEmpty())
        return true;
    std::shared_ptr<QNDateTime> date;
    // The reason is collected locally because the caller may pass no error pointer, while the test
    // below needs it to notice a partly read date.
    QString reason;
    switch (_type) {
    case CommonEra:
        date = parseCommonEraDate(text, &reason);
        break;
    case Historic:
        date = parseHistoricDate(text, &reason);
        break;
    case Geological:
        date = parseGeologicalDate(text, &reason);
        break;
    case Weekly:
        date = parseWeeklyDate(text, &reason);
        break;
    case Daily:
        date = parseDailyDate(text, &reason);
        break;
    case TaskDate:
    case TaskManagementDate:
        date = parseTaskDate(text, &reason);
        break;
    default:
        return false;
    }
    // Written on success too, where it empties the caller's text.
    if (error)
        *error = reason;
    // A date the parser could read only in part (a day its month does not
    // have) is refused with the parser's reason, not taken as far as it went.
    if (!date || !reason.isEmpty())
        return false;
    // The variant stores the static type, so the derived class has to be tested first; the plain
    // branch would cut a geological date down to a QNDateTime and lose its own XML forms.
    if (auto *geological = dynamic_cast<QNGeologicalDateTime *>(date.get()))
        *value = QVariant::fromValue(*geological);
    else
        *value = QVariant::fromValue(*date);
    return true;
}
