/*
 * Reads and formats numbers with "." as the decimal point by using one shared C locale. strtodC()
 * passes that locale to the call directly, whereas formatC() and scanC() switch the calling thread
 * to it and must restore the previous one before returning.
 */
#include "foundation/text/NumberScanning.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace NumberScanning {

namespace {
    namespace numberscanningdetail {

        locale_t cLocale()
        {
            // Created on first use and kept for the life of the process.
            static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
            return locale;
        }

        bool isNumberCharacter(char c)
        {
            // strchr() also finds the terminating NUL, so without the first test the end of the
            // text would count as a number character.
            return c != '\0' && std::strchr("0123456789.+-", c) != nullptr;
        }

    } // namespace numberscanningdetail
} // namespace

std::optional<QByteArray> asciiBytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
        bytes.append(char(c.unicode()));
    }
    return bytes;
}

double strtodC(const char *text, const char **end)
{
    char *stop = nullptr;
    const double value = strtod_l(text, &stop, numberscanningdetail::cLocale());
    if (end)
        *end = stop;
    return value;
}

QList<double> scanNumberList(const char *text, int count, double missing)
{
    QList<double> values;
    values.reserve(count);
    const char *position = text;
    for (int i = 0; i < count; ++i) {
        if (!position || *position == '\0') {
            values.append(missing);
            continue;
        }
        const char *end = nullptr;
        values.append(strtodC(position, &end));
        position = end;
        // For "10,20" the conversion stops at the comma and this moves on to "2". With a count of
        // 3 the last value is then missing.
        while (*position != '\0' && !numberscanningdetail::isNumberCharacter(*position))
            ++position;
    }
    return values;
}

QString formatC(const char *format, ...)
{
    const locale_t previous = uselocale(numberscanningdetail::cLocale());
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // The measuring call uses up the argument list, so the second call needs its own copy.
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    // The extra byte holds the terminator; a negative length, meaning a format error, leads to an
    // empty string.
    QByteArray buffer(std::max(length, 0) + 1, '\0');
    if (length > 0)
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
    va_end(again);
    va_end(arguments);
    uselocale(previous);
    return QString::fromLatin1(buffer.constData(), std::max(length, 0));
}

int scanC(const char *text, const char *format, ...)
{
    const locale_t previous = uselocale(numberscanningdetail::cLocale());
    va_list arguments;
    va_start(arguments, format);
    const int result = std::vsscanf(text, format, arguments);
    va_end(arguments);
    uselocale(previous);
    return result;
}

} // namespace NumberScanning
