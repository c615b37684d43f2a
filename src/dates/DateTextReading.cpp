/*
 * Reads numbers from the front of a text and ignores what follows them. The integer and the
 * floating-point reader share the handling of leading space and sign, and neither reports a
 * failure.
 */
#include "dates/DateTextReading.h"

#include <QByteArray>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace datetextreading {

namespace {

    qsizetype skipSpaceAndSign(QStringView text, bool *negative)
    {
        qsizetype i = 0;
        while (i < text.size() && text[i].isSpace())
            ++i;
        *negative = false;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
            *negative = text[i] == u'-';
            ++i;
        }
        return i;
    }

    bool isAsciiDigit(QChar c)
    {
        // QChar::isDigit() would also accept digits of other scripts, which subtracting u'0'
        // cannot convert.
        return c >= u'0' && c <= u'9';
    }

} // namespace

qint64 integerValue(QStringView text)
{
    bool negative = false;
    qsizetype i = skipSpaceAndSign(text, &negative);
    // Accumulate toward the sign so that the most negative value fits.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
        const int digit = text[i].unicode() - u'0';
        if (negative) {
            // Tested before the multiplication, which would overflow. At -922337203685477580 a
            // digit 8 still fits and gives the lowest value, while 9 saturates.
            if (value < (lowest + digit) / 10)
                return lowest;
            value = value * 10 - digit;
        } else {
            if (value > (highest - digit) / 10)
                return highest;
            value = value * 10 + digit;
        }
    }
    return value;
}

double doubleValue(QStringView text)
{
    bool negative = false;
    qsizetype i = skipSpaceAndSign(text, &negative);
    // Sign, digits and point are all that reaches strtod, so exponents are not read: "1e5" gives
    // 1.
    QByteArray number = negative ? QByteArray("-") : QByteArray();
    bool digits = false;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i, digits = true)
        number.append(char(text[i].unicode()));
    if (i < text.size() && text[i] == u'.') {
        number.append('.');
        for (++i; i < text.size() && isAsciiDigit(text[i]); ++i, digits = true)
            number.append(char(text[i].unicode()));
    }
    // A sign or a point alone is no number, while ".5" and "5." are.
    if (!digits)
        return 0.0;
    const double value = std::strtod(number.constData(), nullptr);
    // A very long run of digits overflows to infinity.
    return std::isfinite(value) ? value : 0.0;
}

bool isAllDigits(QStringView text)
{
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

} // namespace datetextreading
