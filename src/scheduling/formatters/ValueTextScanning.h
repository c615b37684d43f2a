#pragma once

#include <QString>
#include <optional>

// Numbers read from the start of typed text, in the C locale (a point is the
// decimal separator whatever the user's locale): leading white space and one
// sign are skipped, then the longest decimal number is taken. Anything that
// is not a plain decimal (no digits, "inf", "nan", hexadecimal) reads as no
// number, so typed text never brings an infinite or undefined value.
namespace ValueTextScanning {

std::optional<double> leadingDouble(const QString &text);
// Held to the 32-bit range, as a typed integer field shows it.
std::optional<qint32> leadingInt(const QString &text);

// Typed text split into the plain decimal it starts with (one sign, no
// exponent: "1e400" is the number 1 and the rest "e400") and the rest,
// trimmed; none when it starts with no number or the number is not finite.
// A field that reads the whole text checks that the rest is a unit it
// takes, or nothing.
struct NumberAndRest
{
    double number = 0;
    QString rest;
};
std::optional<NumberAndRest> numberAndRest(const QString &text);

} // namespace ValueTextScanning
