/*
 * Converts durations between seconds, counts of a unit and text, with an integer format code that
 * names the unit. Typed text goes through formatForString, which finds the number and the code;
 * typedDuration wraps it with checks on the whole text and the range and turns its exception into
 * a reason. Conversions in both directions share secondsPerUnit, so a count and its seconds agree
 * as long as the same code and project are used. Only the instance methods use the stored format,
 * and of these only the writing one.
 */
#include "scheduling/formatters/KPTimeSpanFormatter.h"

#include "dates/KPTaskHelper.h"
#include "dates/QNDateTimeKPTaskHelper.h"
#include "foundation/text/NumberScanning.h"
#include "platform/Bundle.h"
#include "scheduling/ProjectWorkingTime.h"
#include "scheduling/formatters/FormatterException.h"
#include "scheduling/formatters/ValueTextScanning.h"
#include "scheduling/nodes/KPProjectNode.h"

#include <cmath>

namespace {
namespace timespandetail {

    // Tested as a bit, so the estimated variants, which add 32, match as well: 20 and 52 both
    // carry it.
    constexpr int percentBit = 16;

    bool isNumberCharacter(QChar c)
    {
        // A sign is no number character, so it stays in the unit text that formatForString passes
        // on. Blanks do count, which takes the gap between number and unit away with the number.
        return (c >= u'0' && c <= u'9') || c == u'.' || c.isSpace();
    }

} // namespace timespandetail
} // namespace

// Cuts the first run of number characters out of the text and gives the rest to the parser as the
// unit: "2.5 Days?" becomes 2.5 and "days?". The number itself is read from the start of the whole
// text, so a leading sign is kept.
int KPTimeSpanFormatter::formatForString(const QString &text, double *value, bool allowPercentage)
{
    const QString lower = text.trimmed().toLower();
    qsizetype start = 0;
    while (start < lower.size() && !timespandetail::isNumberCharacter(lower.at(start)))
        ++start;
    if (start == lower.size())
        throw FormatterException(QStringLiteral("*** formatForString: number not found"));
    qsizetype end = start;
    while (end < lower.size() && timespandetail::isNumberCharacter(lower.at(end)))
        ++end;

    const std::optional<double> number = ValueTextScanning::leadingDouble(lower);
    // The value stays untouched when no number could be read; typedDuration relies on this to
    // recognise its NaN.
    if (number && value)
        *value = *number;
    QString unit = lower;
    unit.remove(start, end - start);
    const KPTaskHelper parser
        = allowPercentage ? KPTaskHelper::helperWithPercentage() : KPTaskHelper::helper();
    return parser.parseDuration(number.value_or(0), &unit);
}

std::optional<KPTimeSpanFormatter::Typed> KPTimeSpanFormatter::typedDuration(const QString &text,
    const KPProjectNode *project, QString *error, bool allowNegative, bool allowPercentage)
{
    const auto refuse = [error](const char *reason) -> std::optional<Typed> {
        if (error)
            *error = platform::Bundle::main().localizedString(QString::fromUtf8(reason));
        return std::nullopt;
    };
    const QString trimmed = text.trimmed();
    // Empty text gives nullopt just as a refusal does; the cleared error tells a caller which of
    // the two it was.
    if (trimmed.isEmpty()) {
        if (error)
            error->clear();
        return std::nullopt;
    }
    // The whole text is the duration: a number and a unit word, or the
    // number alone. Anything after the number that names no unit ("1.5x",
    // "3/35/2024", "3 days 4") would otherwise fall back to days unseen.
    const auto split = ValueTextScanning::numberAndRest(trimmed);
    const KPTaskHelper parser
        = allowPercentage ? KPTaskHelper::helperWithPercentage() : KPTaskHelper::helper();
    if (!split || !parser.isDurationUnit(split->rest))
        return refuse("A duration is a number with its unit, such as \"3 days\".");
    Typed typed;
    // NaN marks "no number read": the formatter leaves the value alone then.
    typed.value = std::numeric_limits<double>::quiet_NaN();
    try {
        typed.format = formatForString(trimmed, &typed.value, allowPercentage);
    } catch (const FormatterException &) {
        return refuse("A duration is a number with its unit, such as \"3 days\".");
    }
    if (std::isnan(typed.value))
        return refuse("The number of the duration cannot be read.");
    // The sign is tested on the typed count, which covers percentages and units alike.
    if (typed.value < 0 && !allowNegative)
        return refuse("A duration cannot be negative.");
    // The range tests below need the seconds, which depend on the project: "1 week" is 144000
    // seconds with 40 working hours and 604800 without a project.
    typed.seconds = durationForValue(typed.value, typed.format, project);
    // No task or lag outlasts the span of dates a plan can hold (1984 to 2049).
    const double longest = QNDateTimeKPTaskHelper::maxTaskDate().timeIntervalSinceDate(
        QNDateTimeKPTaskHelper::minTaskDate());
    // For a percent code the seconds are just the typed number, so the last test bounds it, by the
    // same figure but without a unit. The test for finite seconds catches a count that overflows
    // when multiplied.
    if (!std::isfinite(typed.seconds)
        || (!(typed.format & timespandetail::percentBit) && std::fabs(typed.seconds) > longest)
        || std::fabs(typed.value) > longest)
        return refuse("The duration is longer than a plan can hold (1984 to 2049).");
    // Plans count in minutes: less than one would be kept as next to
    // nothing and shown as 0.
    if (!(typed.format & timespandetail::percentBit) && typed.value != 0
        && std::fabs(typed.seconds) < 60)
        return refuse("A duration other than 0 lasts at least a minute.");
    if (error)
        error->clear();
    return typed;
}

// Each scale owns two neighbouring codes, working time on the odd one and elapsed time on the even
// one. Estimated elapsed weeks give 4 + 2 * 3 - 0 + 32 = 42, plain working days 4 + 2 * 2 - 1 = 7.
int KPTimeSpanFormatter::formatForScale(int scale, bool estimated, bool elapsed)
{
    const int estimatedBit = estimated ? 32 : 0;
    if (scale < Minutes || scale > Months)
        return estimatedBit;
    return 4 + 2 * scale - (elapsed ? 0 : 1) + estimatedBit;
}

// Undoes formatForScale. The elapsed labels set the flag and fall through to the working codes of
// the same scale, so the order of the labels matters.
int KPTimeSpanFormatter::scaleForFormat(int format, bool *elapsed)
{
    int scale = Days;
    bool isElapsedUnit = false;
    switch (format) {
    case 4:
    case 36:
        isElapsedUnit = true;
        [[fallthrough]];
    case 3:
    case 35:
        scale = Minutes;
        break;
    case 6:
    case 38:
        isElapsedUnit = true;
        [[fallthrough]];
    case 5:
    case 37:
        scale = Hours;
        break;
    // Days is already the starting scale, so elapsed days set only the flag. Working days, 7 and
    // 39, take the default branch together with the codes that name no unit.
    case 8:
    case 40:
        isElapsedUnit = true;
        break;
    case 10:
    case 42:
        isElapsedUnit = true;
        [[fallthrough]];
    case 9:
    case 41:
        scale = Weeks;
        break;
    case 12:
    case 44:
        isElapsedUnit = true;
        [[fallthrough]];
    case 11:
    case 43:
        scale = Months;
        break;
    default:
        break;
    }
    if (elapsed)
        *elapsed = isElapsedUnit;
    return scale;
}

bool KPTimeSpanFormatter::isElapsed(int format)
{
    bool elapsed = false;
    scaleForFormat(format, &elapsed);
    // 20 and 52 are elapsed percentages. They name no scale, so scaleForFormat reports them as not
    // elapsed and they are added here.
    return elapsed || format == 20 || format == 52;
}

// Minutes and hours last the same in working and elapsed time; only the longer units ask the
// project. With 480 minutes a day and 20 days a month, a working month is 576000 seconds, against
// 2592000 for an elapsed month of 30 days.
double KPTimeSpanFormatter::secondsPerUnit(int format, const KPProjectNode *project)
{
    bool elapsed = false;
    const int scale = scaleForFormat(format, &elapsed);
    const bool working = project && !elapsed;
    switch (scale) {
    case Minutes:
        return 60;
    case Hours:
        return 3600;
    case Weeks:
        return working ? ProjectWorkingTime::minutesPerWeek(*project) * 60 : 604800;
    case Months:
        return working ? ProjectWorkingTime::daysPerMonth(*project)
                * ProjectWorkingTime::minutesPerDay(*project) * 60
                       : 2592000;
    default:
        return working ? ProjectWorkingTime::minutesPerDay(*project) * 60 : 86400;
    }
}

double KPTimeSpanFormatter::valueForDuration(
    double seconds, int format, const KPProjectNode *project)
{
    // This has to come before the division: a percent code names no unit and would otherwise be
    // scaled as days.
    if (format & timespandetail::percentBit)
        return seconds;
    return seconds / secondsPerUnit(format, project);
}

double KPTimeSpanFormatter::durationForValue(double value, int format, const KPProjectNode *project)
{
    if (format & timespandetail::percentBit)
        return value;
    return value * secondsPerUnit(format, project);
}

QString KPTimeSpanFormatter::stringForDuration(double value, int format)
{
    // Hundredths decide how many decimals show; a count too large for them is whole.
    const double count = std::isfinite(value) ? std::round(value * 100) / 100 : 0;
    // The word is picked with the rounded count, so that it fits the number shown: 0.999 is
    // written as 1 and gets the word for 1.
    const QString word = KPTaskHelper::stringDuration(count, format);
    // Rounded again because the product may miss a whole number by a hair: 0.29 * 100 gives
    // 28.999999999999996, which would upset the remainder tests below.
    const double hundredths = std::round(count * 100);
    // Keeps the count given to llround below 1e16, well within 64 bits.
    if (std::fabs(hundredths) >= 1e18)
        return NumberScanning::formatC("%.0f ", count) + word;
    // The remainders drop trailing zeros: 200 hundredths are written "2", 150 "1.5" and 25 "0.25".
    if (std::fmod(hundredths, 100) == 0)
        return QString::number(std::llround(count)) + QLatin1Char(' ') + word;
    if (std::fmod(hundredths, 10) == 0)
        return NumberScanning::formatC("%.1f ", count) + word;
    return NumberScanning::formatC("%.2f ", count) + word;
}

QString KPTimeSpanFormatter::stringForObjectValue(const QVariant &value) const
{
    return stringForDuration(value.toDouble(), _durationFormat);
}

bool KPTimeSpanFormatter::getObjectValue(QVariant *outValue, const QString &text, QString *) const
{
    // Stays 0 for empty text and for text whose number cannot be read. Text of blanks alone is not
    // empty here and makes formatForString throw, before the output is written.
    double count = 0;
    if (!text.isEmpty())
        formatForString(text, &count);
    if (outValue)
        *outValue = count;
    return true;
}
