#pragma once

#include <QStringView>
#include <QtGlobal>

// Lenient number readers for date and duration texts: leading white space,
// an optional sign, then as many digits as follow. Text without a number
// reads as 0; integers beyond 64 bits saturate.
namespace datetextreading {

qint64 integerValue(QStringView text);
// Digits with an optional fraction; a result that is not finite reads as 0.
double doubleValue(QStringView text);
// True when every character is a decimal digit (an empty text is).
bool isAllDigits(QStringView text);

} // namespace datetextreading
