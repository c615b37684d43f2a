/*
 * Cuts the leading number out of typed text with a regular expression and converts it only
 * afterwards, so the converters see nothing but sign, digits, point and exponent. leadingDouble()
 * and leadingInt() share decimalPrefix(), while numberAndRest() has its own pattern that also
 * keeps what follows the number. Text without leading digits gives no value.
 */
#include "scheduling/formatters/ValueTextScanning.h"

#include "foundation/text/NumberScanning.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
namespace valuetextdetail {

    // The decimal number at the start of the text, blanks before it skipped;
    // an empty match when there is none.
    QString decimalPrefix(const QString &text, bool fraction)
    {
        static const QRegularExpression real(
            QStringLiteral("^\\s*([+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)"));
        static const QRegularExpression whole(QStringLiteral("^\\s*([+-]?[0-9]+)"));
        const QRegularExpressionMatch match = (fraction ? real : whole).match(text);
        return match.hasMatch() ? match.captured(1) : QString();
    }

} // namespace valuetextdetail
} // namespace

namespace ValueTextScanning {

std::optional<double> leadingDouble(const QString &text)
{
    const QString number = valuetextdetail::decimalPrefix(text, true);
    if (number.isEmpty())
        return std::nullopt;
    const double value = NumberScanning::strtodC(number.toLatin1().constData());
    // "1e400" fits the pattern but overflows to infinity, which counts as no number.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<NumberAndRest> numberAndRest(const QString &text)
{
    // Without the dot option, a line break in the middle of the rest would make the whole match
    // fail.
    static const QRegularExpression plain(
        QStringLiteral("^\\s*([+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+))(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = plain.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const double value = NumberScanning::strtodC(match.captured(1).toLatin1().constData());
    if (!std::isfinite(value))
        return std::nullopt;
    return NumberAndRest { value, match.captured(2).trimmed() };
}

std::optional<qint32> leadingInt(const QString &text)
{
    const QString number = valuetextdetail::decimalPrefix(text, false);
    if (number.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = number.toLongLong(&ok);
    // The pattern left only a sign and digits, so a failure means the number exceeds 64 bits; the
    // sign picks the limit, and "-99999999999999999999" gives -2147483648.
    if (!ok)
        return number.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint32>::min()
                                                   : std::numeric_limits<qint32>::max();
    return qint32(std::clamp<qlonglong>(
        value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

} // namespace ValueTextScanning
