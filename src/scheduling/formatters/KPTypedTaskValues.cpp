/*
 * Reads numbers typed into task fields and checks each against the range of its field. The text
 * functions clear the error, answer blank text with no value, then split number and unit through
 * numberWithUnit and test the result. Because the error is cleared first, a missing value with an
 * empty error means that nothing was typed, while a refusal leaves its reason there. The text form
 * of assignmentUnits leaves range and scaling to the numeric form.
 */
#include "scheduling/formatters/KPTypedTaskValues.h"

#include "platform/Bundle.h"
#include "scheduling/formatters/ValueTextScanning.h"

#include <QStringList>
#include <cmath>
#include <limits>

namespace {
namespace typedtaskdetail {

    // No task holds more hours of work than the dates of a plan span.
    constexpr double mostHours = 24.0 * 366 * 66;
    constexpr qint64 highestPriority = 1000;
    constexpr double mostUnits = 1'000'000'000.0;

    // T appears only in the result, so callers have to name it, as in refuse<double>.
    template <typename T> std::optional<T> refuse(QString *error, const char *reason)
    {
        if (error)
            *error = platform::Bundle::main().localizedString(QString::fromUtf8(reason));
        return std::nullopt;
    }

    // The number of the text when all that follows it is one of `units`.
    std::optional<double> numberWithUnit(const QString &text, const QStringList &units)
    {
        const auto split = ValueTextScanning::numberAndRest(text);
        // The rest is lowered before the comparison, so the units passed in have to be lower case
        // already. A bare number passes whatever the list holds.
        if (!split || !(split->rest.isEmpty() || units.contains(split->rest.toLower())))
            return std::nullopt;
        return split->number;
    }

} // namespace typedtaskdetail
} // namespace

namespace KPTypedTaskValues {

using typedtaskdetail::refuse;

std::optional<qint64> completion(const QString &text, QString *error)
{
    if (error)
        error->clear();
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const auto number = typedtaskdetail::numberWithUnit(text, { QStringLiteral("%") });
    // The range is tested before the cast below, so the conversion to an integer cannot overflow.
    if (!number || *number < 0 || *number > 100)
        return refuse<qint64>(error, "A completion is a percentage from 0 to 100.");
    // Rounding down keeps 99.9 at 99, so a task counts as complete only when 100 is typed.
    return qint64(std::floor(*number));
}

std::optional<qint64> priority(const QString &text, QString *error)
{
    if (error)
        error->clear();
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // With no units in the list, "500%" is refused.
    const auto number = typedtaskdetail::numberWithUnit(text, {});
    // Comparing with the floor tests the value, not the spelling: "500.0" passes and "500.5" does
    // not.
    if (!number || *number != std::floor(*number) || *number < 0
        || *number > typedtaskdetail::highestPriority)
        return refuse<qint64>(error, "A priority is a whole number from 0 to 1000.");
    return qint64(*number);
}

std::optional<double> workHours(const QString &text, QString *error)
{
    if (error)
        error->clear();
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const platform::Bundle &bundle = platform::Bundle::main();
    // The plain "h" works in every language, while the other two follow the translation, lowered
    // to suit numberWithUnit.
    const auto number = typedtaskdetail::numberWithUnit(text,
        { QStringLiteral("h"), bundle.localizedString(QStringLiteral("hr")).toLower(),
            bundle.localizedString(QStringLiteral("hrs")).toLower() });
    if (!number)
        return refuse<double>(error, "Work is a number of hours, such as \"2.5\".");
    if (*number < 0)
        return refuse<double>(error, "The value cannot be negative.");
    // The limit itself, 24 * 366 * 66 = 579744 hours, is still accepted.
    if (*number > typedtaskdetail::mostHours)
        return refuse<double>(error, "The value is too large.");
    return number;
}

std::optional<double> assignmentUnits(
    const QString &text, bool workResource, const QString &label, QString *error)
{
    if (error)
        error->clear();
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // A work resource ignores the label, and a material takes no percent sign unless that is its
    // label.
    const QString unit = workResource ? QStringLiteral("%") : label.trimmed().toLower();
    const auto number = typedtaskdetail::numberWithUnit(text, { unit });
    // Unreadable text travels on as NaN, which the numeric form refuses, so both forms give the
    // same reason for a bad entry.
    return assignmentUnits(
        number.value_or(std::numeric_limits<double>::quiet_NaN()), workResource, error);
}

std::optional<double> assignmentUnits(double number, bool workResource, QString *error)
{
    if (error)
        error->clear();
    // A negative share of a resource means nothing to the engine, and one
    // beyond the range is a typing slip: refused, not held to the range.
    if (!std::isfinite(number) || number < 0 || number > typedtaskdetail::mostUnits)
        return refuse<double>(error,
            workResource ? "The units of a person are a percentage from 0 upwards, such as 50%."
                         : "The units of a material are a number from 0 upwards.");
    // The limit applies to the number as typed, before this division: 50 percent gives 0.5, while
    // 50 units of a material stay 50.
    return workResource ? number / 100 : number;
}

} // namespace KPTypedTaskValues
