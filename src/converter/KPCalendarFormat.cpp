/*
 * Turns date components into display text, with a branch for each kind of calendar. The kind and
 * the leading fields that are set form a key, and the locale dictionary may hold a pattern under
 * that key; a built-in pattern serves when it does not. The pattern is then expanded in the manner
 * of strftime, with month, weekday and AM/PM names taken from lists in the locale or from the
 * English tables here. The geological kind leaves this path and prints a single 64-bit number
 * through snprintf.
 */
#include "converter/KPCalendar.h"

#include "core/CLArray.h"
#include "core/CLCheck.h"
#include "core/CLDateComponents.h"
#include "core/CLDictionary.h"
#include "core/CLString.h"

#include <cstdio>
#include <string>
#include <vector>

namespace kpcalendarformatdetail {

constexpr int32_t kUnknownField = CLDateComponents::kUndefinedComponent;

// Zero-based, while _month counts from 1, so callers pass _month - 1.
const std::vector<const char *> kMonths = { "January", "February", "March", "April", "May", "June", "July",
    "August", "September", "October", "November", "December" };
const std::vector<const char *> kShortMonths
    = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
// Index 0 is Sunday, and _weekday is used as the index without a shift.
const std::vector<const char *> kWeekdays
    = { "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday" };
const std::vector<const char *> kShortWeekdays = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
const std::vector<const char *> kAmPm = { "AM", "PM" };

// The pattern goes to snprintf as it is, so it must hold exactly one int conversion. The longest
// int, -2147483648, takes 11 characters and fits the buffer.
std::string number(const char *pattern, int value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

std::string localeValue(CLDictionary *locale, const char *key, int index, const std::vector<const char *> &builtIn)
{
    // A negative index becomes a huge unsigned one, so a single comparison rejects both ends:
    // month 0 gives index -1, which becomes 4294967295 and yields an empty text.
    const auto position = static_cast<unsigned>(index);
    if (locale) {
        // A list that is too short, or whose entry is not a string, falls through to the built-in
        // name.
        auto *list = dynamic_cast<CLArray *>(locale->objectForKey(CLString::stringWithUTF8String(key)));
        if (list && position < list->count()) {
            if (auto *name = dynamic_cast<CLString *>(list->objectAtIndex(position)))
                return name->UTF8String();
        }
    }
    return position < builtIn.size() ? builtIn[position] : "";
}

// Composite conversions such as %D call this again with a fixed pattern. Those patterns hold no
// composites themselves, so the recursion ends after one level.
std::string formatDateTime(const std::string &pattern, CLDateComponents *c, CLDictionary *locale)
{
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        // A single percent sign at the very end is dropped.
        if (++i >= pattern.size())
            break;
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        const int hour12 = c->_hour % 12 == 0 ? 12 : c->_hour % 12;
        switch (pattern[i]) {
        case 'Y': out += number("%d", c->_year); break;
        case 'C': out += number("%02d", c->_year / 100); break;
        case 'y': out += number("%02d", c->_year % 100); break;
        case 'm': out += number("%02d", c->_month); break;
        case 'B': out += localeValue(locale, "CLMonthNameArray", c->_month - 1, kMonths); break;
        case 'b':
        case 'h': out += localeValue(locale, "CLShortMonthNameArray", c->_month - 1, kShortMonths); break;
        case 'd': out += number("%02d", c->_day); break;
        case 'e': out += number("%2d", c->_day); break;
        case 'H': out += number("%02d", c->_hour); break;
        case 'k': out += number("%2d", c->_hour); break;
        case 'I': out += number("%02d", hour12); break;
        case 'l': out += number("%2d", hour12); break;
        case 'p': out += localeValue(locale, "CLAMPMDesignation", c->_hour >= 12 ? 1 : 0, kAmPm); break;
        case 'M': out += number("%02d", c->_minute); break;
        case 'S': out += number("%02d", c->_second); break;
        case 'U':
        case 'V':
        case 'W': out += number("%2d", c->_week); break;
        case 'w': out += number("%d", c->_weekday); break;
        case 'u': out += number("%d", c->_weekday + 1); break;
        case 'A': out += localeValue(locale, "CLWeekDayNameArray", c->_weekday, kWeekdays); break;
        case 'a': out += localeValue(locale, "CLShortWeekDayNameArray", c->_weekday, kShortWeekdays); break;
        case 'D': out += formatDateTime("%m/%d/%y", c, locale); break;
        case 'F':
        case 'x': out += formatDateTime("%Y-%m-%d", c, locale); break;
        case 'T':
        case 'X': out += formatDateTime("%H:%M:%S", c, locale); break;
        case 'R': out += formatDateTime("%H:%M", c, locale); break;
        case 'r': out += formatDateTime("%I:%M:%S %p", c, locale); break;
        case 'c':
        case '+': out += formatDateTime("%Y-%m-%d %H:%M:%S", c, locale); break;
        case 'v': out += formatDateTime("%e-%b-%Y", c, locale); break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'G':
        case 'Z':
        case 'g':
        case 'j':
        case 's':
        // These conversions have no value here and print a question mark, so they stay visible in
        // the text.
        case 'z': out += '?'; break;
        // This also handles %%, which gives one percent sign; an unlisted letter comes out without
        // its percent sign.
        default: out += pattern[i]; break;
        }
    }
    return out;
}

// Letters of the defined leading fields: "YMD" for a date without a time.
std::string knownFields(std::initializer_list<std::pair<char, int32_t>> fields)
{
    // Month and minute share the letter M and are told apart by position: in YMDHM the last M is
    // the minute.
    std::string letters;
    for (const auto &[letter, value] : fields) {
        // Stops at the first gap: year 2024, month unset and day 5 give just Y.
        if (value == kUnknownField)
            break;
        letters += letter;
    }
    return letters;
}

// A geological format from the locale is trusted only when its sole
// conversion is the one 64-bit number it is given.
bool safeGeologicalFormat(const std::string &pattern)
{
    int conversions = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%')
            continue;
        // A doubled percent sign prints as text and takes no argument.
        if (pattern.compare(i, 2, "%%") == 0) {
            ++i;
        } else if (pattern.compare(i, 4, "%lld") == 0) {
            ++conversions;
            // Together with the loop's own step this moves past all four characters of %lld.
            i += 3;
        } else {
            // Anything else, such as %s or %d, would read the argument as the wrong type.
            return false;
        }
    }
    // A pattern without a conversion is refused too, since the number would not appear in it.
    return conversions == 1;
}

} // namespace kpcalendarformatdetail

using namespace kpcalendarformatdetail;

// Returns null for an unknown kind. The components passed in are left unchanged.
CLString *KPCalendar::descriptionFromDateComponents(CLDateComponents *c, CLDictionary *locale)
{
    CL_PARAM_CHECK_TEXT(c, "comps");
    std::string key;
    std::string fallback;
    CLDateComponents *shown = c;
    switch (kind()) {
    case Kind::Unknown:
        return nullptr;
    case Kind::Standard:
    case Kind::Task:
    case Kind::Project: {
        const bool project = kind() == Kind::Project;
        // Year, month and day without an hour give KPStandardCalendarFormat_YMD, so a locale can
        // hold one pattern for each precision.
        key = std::string(project ? "KPProjectCalendarFormat_" : "KPStandardCalendarFormat_")
            + knownFields({ { 'Y', c->_year }, { 'M', c->_month }, { 'D', c->_day }, { 'H', c->_hour },
                { 'M', c->_minute }, { 'S', c->_second } });
        fallback = project ? "%d %b %Y" : "%Y";
        break;
    }
    case Kind::Daily:
        key = "KPDailyCalendarFormat_"
            + knownFields({ { 'D', c->_day }, { 'H', c->_hour }, { 'M', c->_minute }, { 'S', c->_second } });
        fallback = "%d";
        break;
    case Kind::Weekly:
        key = "KPWeeklyCalendarFormat_"
            + knownFields({ { 'W', c->_week }, { 'D', c->_weekday }, { 'H', c->_hour }, { 'M', c->_minute },
                { 'S', c->_second } });
        fallback = "%w";
        break;
    case Kind::Historic:
        key = "KPHistoricCalendarFormat_";
        if (c->_year != kUnknownField) {
            // Year 0 counts as BC.
            key += c->_year <= 0 ? "BC_" : "AD_";
            if (c->_year <= 0) {
                // The key carries the era, so the year is shown without its sign: -44 prints as
                // 44. The change is made on a second object to spare the caller's components, and
                // the key below still reads the original.
                shown = static_cast<CLDateComponents *>(CLDateComponents::alloc()->init()->autorelease());
                shown->_year = -c->_year;
                shown->_month = c->_month;
                shown->_day = c->_day;
            }
        }
        key += knownFields({ { 'Y', c->_year }, { 'M', c->_month }, { 'D', c->_day } });
        fallback = "%Y";
        break;
    case Kind::Geological: {
        if (c->_year == kUnknownField)
            return CLString::string();
        std::string pattern = "%lld";
        if (locale) {
            auto *entry = dynamic_cast<CLString *>(locale->objectForKey(CLString::stringWithUTF8String(
                "KPGeologicalCalendarFormat")));
            if (entry && safeGeologicalFormat(entry->UTF8String()))
                pattern = entry->UTF8String();
        }
        char buffer[200];
        // The stored year counts thousands. It is widened before the multiplication because
        // -4600000 becomes -4600000000, which does not fit in 32 bits. A result longer than 199
        // characters is cut.
        std::snprintf(buffer, sizeof buffer, pattern.c_str(), static_cast<long long>(c->_year) * 1000);
        return CLString::stringWithUTF8String(buffer);
    }
    }
    std::string pattern = fallback;
    // An entry that is missing or not a string leaves the built-in pattern in place.
    if (locale) {
        if (auto *entry = dynamic_cast<CLString *>(locale->objectForKey(CLString::stringWithUTF8String(key.c_str()))))
            pattern = entry->UTF8String();
    }
    return CLString::stringWithUTF8String(formatDateTime(pattern, shown, locale).c_str());
}
