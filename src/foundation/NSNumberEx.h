#pragma once

#include <QString>
#include <QVariant>

// Numbers held in variants.
namespace NSNumberEx {

// Holds exactly a 32- or 64-bit signed integer.
bool isInteger(const QVariant &number);
// Holds a float or a double.
bool isFloat(const QVariant &number);
// "#ff" → 255 (qlonglong), "1.5"/"1e3" → double, "12px" → 12 (qlonglong);
// an invalid variant for null text.
QVariant numberFromString(const QString &text);

} // namespace NSNumberEx
