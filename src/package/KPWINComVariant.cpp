/*
 * Holds a type code beside a QVariant and converts between the kinds. The two may disagree: a
 * change from one numeric type to another sets only the code and leaves the value as it was, and
 * the getter of the new type does the narrowing when asked. Text is parsed once, at the
 * conversion. A failed conversion leaves code and value untouched. Codes above 19 can have a name
 * but cannot be converted from.
 */
#include "package/KPWINComVariant.h"

#include "package/KPWinStrings.h"
#include "platform/Assertion.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <limits>

namespace {

bool isNumericType(int type)
{
    switch (type) {
    case KPWINComVariant::I2:
    case KPWINComVariant::I4:
    case KPWINComVariant::R4:
    case KPWINComVariant::R8:
    case KPWINComVariant::Bool:
    case KPWINComVariant::UI2:
    case KPWINComVariant::UI4:
        return true;
    default:
        return false;
    }
}

// Writes a number as text for a BSTR. A truth value becomes "1" or "0", since QVariant would write
// "true" or "false"; floating-point values take the fewest digits that read back the same.
QString numberText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Float:
        return QString::number(value.value<float>(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}

// The integer at the start of a text, as a scanner reads it: white space
// skipped, an optional sign, digits; a number too large for 64 bits is
// held at the nearest end.
bool scanLongLong(const QString &text, qint64 *out)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([+-]?)(\\d+)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    // " -12 pt" gives -12. The pattern matched, so a failed read can only mean overflow: twenty
    // nines become the largest qint64.
    const qint64 value = QString(match.captured(1) + match.captured(2)).toLongLong(&ok);
    if (ok)
        *out = value;
    else
        *out = match.captured(1) == u'-' ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return true;
}

// Also takes only the start of the text: "2.5e2 pt" gives 250, ".5" gives 0.5, and a text with no
// leading number is refused.
bool scanDouble(const QString &text, double *out)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    *out = match.captured(1).toDouble();
    return true;
}

} // namespace

void KPWINComVariant::setStringValue(const QString &value)
{
    _type = BSTR;
    _value = value;
}

void KPWINComVariant::setBoolValue(bool value)
{
    _type = Bool;
    _value = value;
}

void KPWINComVariant::setShortValue(qint16 value)
{
    _type = I2;
    // Integers are widened to qint64 whatever their code, so one path in the getters can read and
    // narrow them.
    _value = qint64(value);
}

void KPWINComVariant::setUnsignedShortValue(quint16 value)
{
    _type = UI2;
    _value = qint64(value);
}

void KPWINComVariant::setIntValue(qint32 value)
{
    _type = I4;
    _value = qint64(value);
}

void KPWINComVariant::setUnsignedIntValue(quint32 value)
{
    _type = UI4;
    _value = qint64(value);
}

void KPWINComVariant::setFloatValue(float value)
{
    _type = R4;
    _value = value;
}

void KPWINComVariant::setDoubleValue(double value)
{
    _type = R8;
    _value = value;
}

QString KPWINComVariant::stringValue() const
{
    return _type == BSTR ? _value.toString() : QString();
}

void KPWINComVariant::requireType(int type) const
{
    if (_type != type)
        platform::raiseInternalInconsistency(QString());
}

namespace {

// A value kept across a conversion between numeric types may be of any
// numeric kind; the getters read it without undefined conversions.
qint64 variantInteger(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        // Only NaN differs from itself. The bounds lie just inside the 64-bit range of about
        // 9.22e18, since casting a double beyond it is undefined; other values are cut toward
        // zero, 2.9 to 2.
        if (!(d == d))
            return 0;
        if (d >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    return value.toLongLong();
}

} // namespace

bool KPWINComVariant::boolValue() const
{
    requireType(Bool);
    // A text that no conversion could read as a truth value stays text.
    if (_value.typeId() == QMetaType::QString)
        return false;
    // The integer part alone would make 0.5 false; toBool() looks at the whole value and makes it
    // true.
    return variantInteger(_value) != 0 || _value.toBool();
}

qint16 KPWINComVariant::shortValue() const
{
    requireType(I2);
    // Going through unsigned types keeps the low bits: an I4 of 70000 converted to I2 reads as
    // 70000 - 65536 = 4464.
    return qint16(quint16(quint64(variantInteger(_value))));
}

quint16 KPWINComVariant::unsignedShortValue() const
{
    requireType(UI2);
    return quint16(quint64(variantInteger(_value)));
}

qint32 KPWINComVariant::intValue() const
{
    requireType(I4);
    return qint32(quint32(quint64(variantInteger(_value))));
}

quint32 KPWINComVariant::unsignedIntValue() const
{
    requireType(UI4);
    return quint32(quint64(variantInteger(_value)));
}

float KPWINComVariant::floatValue() const
{
    requireType(R4);
    return KPWinStrings::narrowToFloat(_value.toDouble());
}

double KPWINComVariant::doubleValue() const
{
    requireType(R8);
    return _value.toDouble();
}

bool KPWINComVariant::convertToType(int type)
{
    if (_type > 19)
        return false;
    // An empty variant takes the new code and still has no value; the getter of that type then
    // answers zero, false or an empty text.
    if (_type == Empty) {
        _type = type;
        return true;
    }
    if (isNumericType(_type)) {
        if (type > 19)
            return false;
        if (isNumericType(type)) {
            // The value is kept whole: 3.7 as R8 turned to I4 reads as 3, and turned back to R8
            // reads as 3.7 again.
            _type = type;
            return true;
        }
        if (type == Empty) {
            _value = QVariant();
            _type = Empty;
            return true;
        }
        if (type == BSTR) {
            _value = numberText(_value);
            _type = BSTR;
            return true;
        }
        return false;
    }
    if (_type != BSTR || type > 19)
        return false;
    const QString text = _value.toString();
    switch (type) {
    case Empty:
        _value = QVariant();
        _type = Empty;
        return true;
    case I2:
    case I4:
    case UI2:
    case UI4: {
        qint64 number = 0;
        // Nothing is assigned before the scan succeeds, so a refused text stays a BSTR.
        if (!scanLongLong(text, &number))
            return false;
        _value = number;
        _type = type;
        return true;
    }
    case R4:
    case R8: {
        double number = 0;
        if (!scanDouble(text, &number))
            return false;
        if (type == R4)
            _value = KPWinStrings::narrowToFloat(number);
        else
            _value = number;
        _type = type;
        return true;
    }
    case BSTR:
        return true;
    case Bool: {
        // An unknown word such as "maybe" changes the code but not the value, so boolValue()
        // answers false and a conversion back to BSTR gives "maybe" again.
        const QString lower = text.toLower();
        if (lower == u"1" || lower == u"yes" || lower == u"true")
            _value = true;
        else if (lower == u"0" || lower == u"no" || lower == u"false")
            _value = false;
        _type = Bool;
        return true;
    }
    default:
        return false;
    }
}

QString KPWINComVariant::description() const
{
    QString value;
    if (_value.isValid())
        value = _value.typeId() == QMetaType::QString ? _value.toString() : numberText(_value);
    else
        value = QStringLiteral("(null)");
    // Both arguments go in at one pass, so a "%1" inside the value is not replaced. An I4 of 5
    // gives "[type:I4; value:5]".
    return QStringLiteral("[type:%1; value:%2]").arg(descriptionForType(_type), value);
}

QString KPWINComVariant::descriptionForType(int type)
{
    static const QHash<int, QString> names = [] {
        QHash<int, QString> table;
        const std::pair<int, const char *> rows[] = {
            {0, "EMPTY"}, {1, "NULL"}, {2, "I2"}, {3, "I4"}, {4, "R4"}, {5, "R8"}, {6, "CY"},
            {7, "DATE"}, {8, "BSTR"}, {9, "DISPATCH"}, {10, "ERROR"}, {11, "BOOL"}, {12, "VARIANT"},
            {13, "UNKNOWN"}, {14, "DECIMAL"}, {16, "I1"}, {17, "UI1"}, {18, "UI2"}, {19, "UI4"},
            {20, "I8"}, {21, "UI8"}, {22, "INT"}, {23, "UINT"}, {24, "VOID"}, {25, "HRESULT"},
            {26, "PTR"}, {27, "SAFEARRAY"}, {28, "CARRAY"}, {29, "USERDEFINED"}, {30, "LPSTR"},
            {31, "LPWSTR"}, {36, "RECORD"}, {37, "INT_PTR"}, {38, "UINT_PTR"}, {64, "FILETIME"},
            {65, "BLOB"}, {66, "STREAM"}, {67, "STORAGE"}, {68, "STREAMED_OBJECT"},
            {69, "STORED_OBJECT"}, {70, "BLOB_OBJECT"}, {71, "CF"}, {72, "CLSID"},
            {73, "VERSIONED_STREAM"}, {0x0fff, "BSTR_BLOB"}, {0x1000, "VECTOR"}, {0x2000, "ARRAY"},
            {0x4000, "BYREF"}, {0x8000, "RESERVED"}, {0xffff, "ILLEGAL"},
        };
        for (const auto &[code, name] : rows)
            table.insert(code, QString::fromLatin1(name));
        return table;
    }();
    // Codes are looked up whole: 0x2008, the array flag with BSTR, has no entry and gives an empty
    // string.
    return names.value(type);
}
