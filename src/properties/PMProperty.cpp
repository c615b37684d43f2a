/*
 * Holds one property value with a tag for the type it was set or last converted as, and converts
 * it on demand. A value arrives as file text through the constructor, which normalises it, or
 * through setValue, which drops equal values and otherwise goes through assign and reportChange to
 * tell the storage. The typed getters check the wanted type against the property type, convert,
 * and keep the new form through _apply, so reading can change the object without a notification.
 * Equality and conversion lean on valueDescription, the text form of a value. XMLValue and
 * jsonValue build on the getters, while _getter and _setter move values to and from QObjects
 * through their meta-objects.
 */
#include "properties/PMProperty.h"

#include "platform/VariantNumber.h"

#include "foundation/graphics/ColorStrings.h"
#include "foundation/NSNumberEx.h"
#include "foundation/QNLogger.h"
#include "properties/PMDefinition.h"
#include "properties/PMDirectProperty.h"
#include "properties/PMPropertyEx.h"
#include "properties/PMStorage.h"
#include "platform/Assertion.h"

#include <QHash>
#include <atomic>
#include "dates/QNDateTime.h"
#include "dates/QNDateTimeDaily.h"
#include "dates/QNDateTimeWeekly.h"
#include "dates/QNGeologicalDateTime.h"
#include "dates/QNTimeSpanTask.h"

#include <QLocale>
#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <cmath>
#include <limits>

namespace {
namespace pmproperty {

    bool isString(const QVariant &value)
    {
        return value.typeId() == QMetaType::QString;
    }

    bool isColor(const QVariant &value)
    {
        return value.typeId() == QMetaType::QColor;
    }

    // The date a variant holds, of either date class.
    const QNDateTime *heldDate(const QVariant &value)
    {
        // The result points into the variant's own storage, so it is good only while that variant
        // lives and is not reassigned. A geological date is read through its QNDateTime base.
        if (value.metaType() == QMetaType::fromType<QNDateTime>()
            || value.metaType() == QMetaType::fromType<QNGeologicalDateTime>())
            return static_cast<const QNDateTime *>(value.constData());
        return nullptr;
    }

    bool isDuration(const QVariant &value)
    {
        return value.metaType() == QMetaType::fromType<QNTimeSpanTask>();
    }

    // A number's integer value as a C cast gives it: doubles truncated toward
    // zero, saturated at the 64-bit limits.
    qint64 integerOf(const QVariant &number)
    {
        if (number.typeId() == QMetaType::Double || number.typeId() == QMetaType::Float) {
            const double d = number.toDouble();
            // The range tests below are false for NaN, so without this line it would reach the
            // cast, which is undefined for it.
            if (std::isnan(d))
                return 0;
            // As a double this constant rounds up to 2^63, the first value that no longer fits, so
            // >= is needed: casting 2^63 itself would be undefined.
            if (d >= 9223372036854775807.0)
                return std::numeric_limits<qint64>::max();
            if (d <= -9223372036854775808.0)
                return std::numeric_limits<qint64>::min();
            // In range here, so the cast only drops the fraction: 2.9 gives 2 and -2.9 gives -2.
            return qint64(d);
        }
        // Read as unsigned first, then wrapped: the largest 64-bit unsigned value comes out as -1.
        if (number.typeId() == QMetaType::ULongLong || number.typeId() == QMetaType::ULong)
            return qint64(number.toULongLong());
        // An invalid variant reads as 0 here, which is how a missing number becomes 0 in the
        // integer getters.
        return number.toLongLong();
    }

    // The number of a value: a number as it is, any other value read from its text.
    QVariant numberOf(const QVariant &value)
    {
        // An absent value is passed on as it is rather than parsed from its "(null)" text; the
        // conversions that follow read it as 0.
        if (!PMProperty::isValue(value) || platform::isNumberVariant(value))
            return value;
        return NSNumberEx::numberFromString(PMProperty::valueDescription(value));
    }

    // How a getter's result or a setter's argument is passed.
    enum class ValueKind { Invalid, Object, Bool, Int32, Int64, Float, Double };

    // Sorts a method's type into the few forms that _getter and _setter can pass. The order of the
    // tests matters: enumerations and pointers have ids in the user range too, so they must be
    // dealt with before the id comparison at the end takes them for class types.
    ValueKind kindOf(QMetaType type)
    {
        switch (type.id()) {
        case QMetaType::Bool:
            return ValueKind::Bool;
        case QMetaType::Int:
        case QMetaType::UInt:
            return ValueKind::Int32;
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return ValueKind::Int64;
        case QMetaType::Float:
            return ValueKind::Float;
        case QMetaType::Double:
            return ValueKind::Double;
        case QMetaType::QVariant:
            return ValueKind::Object;
        // Plain structures, not objects.
        case QMetaType::QPoint:
        case QMetaType::QPointF:
        case QMetaType::QSize:
        case QMetaType::QSizeF:
        case QMetaType::QRect:
        case QMetaType::QRectF:
        case QMetaType::QLine:
        case QMetaType::QLineF:
            return ValueKind::Invalid;
        default:
            break;
        }
        if (!type.isValid())
            return ValueKind::Invalid;
        if (type.flags() & QMetaType::PointerToQObject)
            return ValueKind::Object;
        // Enumerations travel as integers, and their storage size picks the width: only an 8-byte
        // one is handled as 64 bits.
        if (type.flags() & QMetaType::IsEnumeration)
            return type.sizeOf() == 8 ? ValueKind::Int64 : ValueKind::Int32;
        // Pointers to QObject classes have already returned above, so this turns away the other
        // raw pointers.
        if (type.flags() & (QMetaType::IsPointer | QMetaType::IsUnsignedEnumeration))
            return ValueKind::Invalid;
        // Class types (strings, colours, dates, lists ...) are objects; other
        // built-in scalars (characters, short integers) are not supported.
        return type.id() >= QMetaType::FirstGuiType || type.id() == QMetaType::QString
                || type.id() >= QMetaType::User || type.id() == QMetaType::QByteArray
                || type.id() == QMetaType::QStringList || type.id() == QMetaType::QVariantList
                || type.id() == QMetaType::QVariantMap || type.id() == QMetaType::QVariantHash
                || type.id() == QMetaType::QDateTime || type.id() == QMetaType::QDate
                || type.id() == QMetaType::QUrl || type.id() == QMetaType::QUuid
            ? ValueKind::Object
            : ValueKind::Invalid;
    }

    // Cache key for findMethod. The parameter count is part of it because a getter and a setter
    // may share a name.
    struct MethodKey
    {
        const QMetaObject *meta;
        QByteArray name;
        int parameters;
        bool operator==(const MethodKey &) const = default;
    };
    // Must cover the same fields as operator==; QHash finds this overload through the key's
    // namespace.
    size_t qHash(const MethodKey &key, size_t seed = 0)
    {
        return qHashMulti(seed, key.meta, key.name, key.parameters);
    }

    // The Q_INVOKABLE method of that name taking `parameters` arguments.
    // Bound keys are read on every layout pass, so the method is looked up
    // once per class and name (main thread only, like the model).
    QMetaMethod findMethod(const QObject *object, const QByteArray &name, int parameters)
    {
        static QHash<MethodKey, int> found;
        const QMetaObject *meta = object->metaObject();
        const MethodKey key { meta, name, parameters };
        // A stored -1 records an earlier failed search, so a class without the method is not
        // scanned again on each read.
        if (const auto cached = found.constFind(key); cached != found.constEnd())
            return *cached < 0 ? QMetaMethod() : meta->method(*cached);
        int index = -1;
        // A meta-object lists inherited methods first, so searching from the end finds the most
        // derived class's method before one it redeclares. Signals and slots are in the same list
        // and match as well.
        for (int i = meta->methodCount() - 1; i >= 0; --i) {
            const QMetaMethod method = meta->method(i);
            if (method.name() == name && method.parameterCount() == parameters) {
                index = i;
                break;
            }
        }
        found.insert(key, index);
        return index < 0 ? QMetaMethod() : meta->method(index);
    }

    // Reads the class name through the object, so the pointer must not be null. valueDescription
    // makes sure of this by turning null pointers away with isValue.
    QString objectDescription(const QObject *object)
    {
        return QStringLiteral("<%1: 0x%2>")
            .arg(QString::fromLatin1(object->metaObject()->className()))
            .arg(quintptr(object), 0, 16);
    }

    // Shared by all properties. It counts values built from text and values stored by assign, but
    // not conversions kept by _apply and not copies.
    std::atomic<quint64> valueWrites { 0 };
} // namespace pmproperty
} // namespace

quint64 PMProperty::valueWrites()
{
    // Relaxed order makes just the count itself atomic. Seeing a new count gives no guarantee that
    // the written value is visible to another thread.
    return pmproperty::valueWrites.load(std::memory_order_relaxed);
}

PMProperty::PMProperty(PMReference *ref)
    : _ref(ref)
{
    if (!ref)
        platform::failedParameterAssertion("ref != nil", __FILE__, __LINE__);
}

PMProperty::PMProperty(PMReference *ref, const QString &value, qint32 savedType)
    : PMProperty(ref)
{
    // A null text means no value, while an empty text that is not null is kept as a value at this
    // point. _applyValueType needs _val in place, as it reads the text from there.
    _val = value.isNull() ? QVariant() : QVariant(value);
    _applyValueType(savedType);
    pmproperty::valueWrites.fetch_add(1, std::memory_order_relaxed);
}

PMProperty::~PMProperty() = default;

std::shared_ptr<PMProperty> PMProperty::propertyWithRef(PMReference *ref)
{
    return std::make_shared<PMProperty>(ref);
}

std::shared_ptr<PMProperty> PMProperty::propertyWithRef(PMReference *ref, QObject *object)
{
    return std::make_shared<PMDirectProperty>(ref, object);
}

std::shared_ptr<PMProperty> PMProperty::copy() const
{
    // The storage is not carried over, and the result is a plain PMProperty even when copied from
    // a derived class. The fields are set directly, so nothing is compared, counted or reported.
    auto property = std::make_shared<PMProperty>(_ref);
    property->_val = _val;
    property->_type = _type;
    property->_transformerApplied = _transformerApplied;
    return property;
}

// The one test for "there is a value": an invalid variant, a nullptr variant and a null pointer of
// any type all count as none. An empty string is still a value.
bool PMProperty::isValue(const QVariant &value)
{
    if (!value.isValid())
        return false;
    if (value.typeId() == QMetaType::Nullptr)
        return false;
    return !(value.metaType().flags() & QMetaType::IsPointer) || !value.isNull();
}

// Setting ---------------------------------------------------------------------

void PMProperty::setValue(const QVariant &value)
{
    // The different forms of "none" are folded into one invalid variant, so _val never receives a
    // null pointer this way.
    const QVariant newValue = isValue(value) ? value : QVariant();
    // Equality is by meaning, not by variant type: setting the text "5" over the integer 5 returns
    // here, so the held integer and its type tag stay and nobody is notified.
    if (isEqualToValue(newValue))
        return;
    // A value from outside starts untyped; the first typed getter that converts it sets the tag.
    assign(newValue, PMValueTypeAny, false);
}

void PMProperty::setValue(const PMProperty &property)
{
    if (&property == this)
        return;
    const QVariant newValue = property.value();
    if (isEqualToValue(newValue))
        return;
    // Unlike the overload for plain values, this takes over the other property's type tag and
    // transformer flag. When the values are equal, neither is copied.
    assign(newValue, property._type, property._transformerApplied);
}

void PMProperty::assign(const QVariant &value, qint32 type, bool transformerApplied)
{
    // A write made while the storage is still being told of the previous one is logged but still
    // stored. reportChange then returns early, so that inner write sends no notification of its
    // own.
    if (_doingNotify) {
        PMDefinition::logger().error(QStringLiteral("RECURSIVE CHANGE: %1 => {%2}")
                                         .arg(description(), valueDescription(value)));
    }
    // Copied before the overwrite, because the notification hands out the old value once the new
    // one is already in place.
    const QVariant oldValue = _val;
    pmproperty::valueWrites.fetch_add(1, std::memory_order_relaxed);
    _val = value;
    _type = type;
    _transformerApplied = transformerApplied;
    reportChange(oldValue);
}

void PMProperty::reportChange(const QVariant &oldValue)
{
    // No storage, a storage that has notifications switched off, or a transform in progress each
    // silence the report; the value itself is already stored by then.
    const bool muted = !_storage || !_storage->notifyChanges() || _applyingTransform;
    if (muted || _doingNotify)
        return;
    // Marks the property as busy so that a write from inside the notification cannot start another
    // and recurse without end.
    _doingNotify = true;
    try {
        _storage->notifyChangePropertyOldValue(this, oldValue);
    } catch (...) {
        // The flag has to be cleared on this path as well, or a single exception would silence the
        // property's later changes for good.
        _doingNotify = false;
        throw;
    }
    _doingNotify = false;
}

// Replaces the held form without a notification, a write count or a change to the transformer
// flag. It resets the tag, so a caller that knows the new type must set _type after this call, not
// before.
void PMProperty::_apply(const QVariant &value)
{
    _val = value;
    _type = PMValueTypeAny;
}

// Comparing and validity ------------------------------------------------------

bool PMProperty::isEqualToValue(const PMProperty &property)
{
    return isEqualToValue(property.value());
}

bool PMProperty::isEqualToValue(const QVariant &other)
{
    const QVariant held = value();
    // Two absent values are equal, whatever form the absence takes; one absent and one present
    // value differ.
    if (!isValue(held) && !isValue(other))
        return true;
    if (!isValue(held) || !isValue(other))
        return false;
    // Colours are compared as parsed colours, so different spellings of one colour match. If
    // either side cannot be read as a colour they count as different, even when both texts are the
    // same.
    if (propertyType() == PMPropertyTypeColor) {
        const QColor a = colorValue(held);
        const QColor b = colorValue(other);
        return a.isValid() && b.isValid() && NSHexRGBFromColor(a) == NSHexRGBFromColor(b);
    }
    // Dates are compared often during a recalculation; their texts were
    // built only to be compared.
    const QNDateTime *heldDate = pmproperty::heldDate(held);
    const QNDateTime *otherDate = pmproperty::heldDate(other);
    // Needs a date on both sides. A date against a text falls through to the comparison of
    // descriptions.
    if (heldDate && otherDate)
        return heldDate->hasSameDescription(*otherDate);
    // Variant types play no part here: true equals the text "1", and the double 2.0 equals "2",
    // because their descriptions are the same.
    return valueDescription(held) == valueDescription(other);
}

// Tells whether a property of the declared type may be read as the given value type. Only the
// types listed are restricted; any other value type is accepted.
bool PMProperty::isValidTypeForPropertyType(qint32 valueType, qint32 propertyType)
{
    switch (valueType) {
    case PMValueTypeString:
    case PMValueTypeNumber:
        return propertyType == PMPropertyTypePlain || propertyType == PMPropertyTypeEval
            || propertyType == PMPropertyTypeLookup || propertyType == PMPropertyTypeNoSave
            || propertyType == PMPropertyTypeRefId;
    case PMValueTypeColor:
        return propertyType == PMPropertyTypeColor;
    case PMValueTypeDateTime:
        return propertyType == PMPropertyTypeDateTime || propertyType == PMPropertyTypeDateTimeLocal
            || propertyType == PMPropertyTypeDate;
    case PMValueTypeTimeSpan:
        return propertyType == PMPropertyTypeTimeSpan;
    default:
        return true;
    }
}

bool PMProperty::isValidType(qint32 valueType) const
{
    // A mismatch is logged as an error, and the getters then return an empty result without
    // touching the held value.
    if (isValidTypeForPropertyType(valueType, propertyType()))
        return true;
    PMDefinition::logger().error(QStringLiteral("%1 not valid to get value of type %2")
                                     .arg(_ref->description(), PMValueTypeName(valueType)));
    return false;
}

// Typed getters ---------------------------------------------------------------

QString PMProperty::textOfValue() const
{
    return valueDescription(_val);
}

QString PMProperty::stringValue()
{
    if (!hasValue())
        return {};
    // A value that is already text is returned without the type check, so the raw text of a colour
    // or date property can be read until a typed getter converts it.
    if (pmproperty::isString(_val) || _type == PMValueTypeString)
        return _val.toString();
    if (!isValidType(PMValueTypeString))
        return {};
    const QString text = textOfValue();
    // The text takes the place of the original: a plain property holding the double 1.5 holds the
    // text "1.5" after this call.
    _apply(text);
    _type = PMValueTypeString;
    return text;
}

QVariant PMProperty::numberValue()
{
    if (!hasValue())
        return {};
    if (_type == PMValueTypeNumber)
        return _val;
    if (!isValidType(PMValueTypeNumber))
        return {};
    // A value that is already a number is returned as it is and the tag is left alone; only a
    // conversion from text changes the held form.
    if (platform::isNumberVariant(_val))
        return _val;
    const QVariant number = NSNumberEx::numberFromString(textOfValue());
    // On failure the held value stays as it was, so the next call tries again and warns again.
    if (!number.isValid()) {
        PMDefinition::logger().warning(
            QStringLiteral("%1 cannot convert %2(%3) to NSNumber")
                .arg(_ref->description(), valueClassName(_val), textOfValue()));
        return {};
    }
    _apply(number);
    _type = PMValueTypeNumber;
    return number;
}

QColor PMProperty::colorValue(const QVariant &object)
{
    // Converts any value without changing a property. An invalid QColor stands for both "no value"
    // and "unreadable text".
    if (pmproperty::isColor(object))
        return object.value<QColor>();
    if (!isValue(object))
        return {};
    const QString text = valueDescription(object);
    if (text.isEmpty())
        return {};
    return NSColorFromString(text);
}

QColor PMProperty::colorValue()
{
    if (!hasValue())
        return {};
    if (pmproperty::isColor(_val))
        return _val.value<QColor>();
    if (!isValidType(PMValueTypeColor))
        return {};
    // This calls the static overload, which only parses. Keeping the result is done below, and
    // only once the colour has proved valid.
    const QColor color = colorValue(_val);
    if (!color.isValid()) {
        PMDefinition::logger().warning(
            QStringLiteral("%1 cannot convert %2(%3) to NSColor")
                .arg(_ref->description(), valueClassName(_val), textOfValue()));
        return {};
    }
    _apply(color);
    _type = PMValueTypeColor;
    return color;
}

// Returns a pointer into _val, saving a copy of the date. It becomes stale as soon as the value is
// set or converted to another form, so callers should use it at once.
const QNDateTime *PMProperty::convertedDateTime()
{
    if (!hasValue())
        return nullptr;
    if (const QNDateTime *date = pmproperty::heldDate(_val))
        return date;
    if (!isValidType(PMValueTypeDateTime))
        return nullptr;
    const QString text = textOfValue();
    if (text.isEmpty())
        return nullptr;
    // The declared property type picks the reader: a date property is read with the date-only
    // form, the other date types with the full date and time form.
    const std::optional<QNDateTime> date = propertyType() == PMPropertyTypeDate
        ? QNDateTime::dateWithXMLDateString(text)
        : QNDateTime::dateWithXMLDateTimeString(text);
    if (!date) {
        PMDefinition::logger().warning(QStringLiteral("%1 cannot convert value {%2} to date/time")
                                           .arg(_ref->description(), text));
        return nullptr;
    }
    _apply(QVariant::fromValue(*date));
    _type = PMValueTypeDateTime;
    // Looked up again because _apply has put the date into _val; the address of the local date
    // would not outlive this call.
    return pmproperty::heldDate(_val);
}

std::optional<QNDateTime> PMProperty::dateTimeValue()
{
    if (const QNDateTime *date = convertedDateTime())
        return *date;
    return std::nullopt;
}

std::optional<QNDateTime> PMProperty::dateValue()
{
    // Works on a copy, so the held date keeps its time of day when only the day is asked for.
    std::optional<QNDateTime> date = dateTimeValue();
    if (date) {
        date->setHour(0);
        date->setMinute(0);
        date->setSecond(0);
    }
    return date;
}

std::optional<QNGeologicalDateTime> PMProperty::geologicalDateValue()
{
    if (!hasValue())
        return std::nullopt;
    if (_val.metaType() == QMetaType::fromType<QNGeologicalDateTime>())
        return _val.value<QNGeologicalDateTime>();
    if (!isValidType(PMValueTypeDateTime))
        return std::nullopt;
    std::optional<QNGeologicalDateTime> date;
    // A held date of the ordinary class is converted too, and below it is replaced by the
    // geological one, so later calls return from the test above.
    if (const QNDateTime *held = pmproperty::heldDate(_val))
        date = QNGeologicalDateTime::initWithYears(held->baseSeconds());
    else
        date = QNGeologicalDateTime::geologicalDateWithZTDXString(textOfValue());
    if (!date)
        return std::nullopt;
    _apply(QVariant::fromValue(*date));
    _type = PMValueTypeDateTime;
    return date;
}

std::optional<QNDateTime> PMProperty::scaleDateValue(QNDateTime (*read)(const QString &))
{
    if (!hasValue())
        return std::nullopt;
    // Any date already held is returned whatever scale is asked for. The reader that first
    // converts the text therefore decides the date that later weekly and daily reads get.
    if (const QNDateTime *held = pmproperty::heldDate(_val))
        return *held;
    if (!isValidType(PMValueTypeDateTime))
        return std::nullopt;
    const QString text = textOfValue();
    if (text.isEmpty())
        return std::nullopt;
    // This reader returns a date rather than an optional, so there is no failure path: any text
    // that is not empty ends up replaced by a date.
    const QNDateTime date = read(text);
    _apply(QVariant::fromValue(date));
    _type = PMValueTypeDateTime;
    return date;
}

std::optional<QNDateTime> PMProperty::weeklyDateValue()
{
    return scaleDateValue(&QNDateTimeWeekly::weeklyDateWithZTDXString);
}

std::optional<QNDateTime> PMProperty::dailyDateValue()
{
    return scaleDateValue(&QNDateTimeDaily::dailyDateWithZTDXString);
}

std::optional<QNTimeSpanTask> PMProperty::durationValue()
{
    if (!hasValue())
        return std::nullopt;
    if (pmproperty::isDuration(_val))
        return _val.value<QNTimeSpanTask>();
    if (!isValidType(PMValueTypeTimeSpan))
        return std::nullopt;
    // As with the scale dates, no failure is reported here: whatever the reader makes of the text
    // becomes the held duration.
    const QNTimeSpanTask duration = QNTimeSpanTask::timeSpanTaskWithXMLString(textOfValue());
    _apply(QVariant::fromValue(duration));
    _type = PMValueTypeTimeSpan;
    return duration;
}

// Gives the identifier a reference stands for, either the held text or the uniqueId of a held
// object. It converts nothing in place, and it returns a null string rather than an empty one.
QString PMProperty::referenceValue() const
{
    QString identifier;
    if (pmproperty::isString(_val)) {
        identifier = _val.toString();
    } else if (_val.metaType().flags() & QMetaType::PointerToQObject) {
        if (QObject *object = _val.value<QObject *>()) {
            const QVariant uid = _getter(object, QByteArrayLiteral("uniqueId"));
            if (pmproperty::isString(uid))
                identifier = uid.toString();
        }
    }
    return identifier.isEmpty() ? QString() : identifier;
}

// The number family ------------------------------------------------------------

double PMProperty::doubleValue()
{
    // A missing or unreadable number gives 0 here, and likewise 0 or false in the rest of this
    // family. Ask hasValue or numberValue where the difference matters.
    return numberValue().toDouble();
}

float PMProperty::floatValue()
{
    return float(doubleValue());
}

bool PMProperty::boolValue()
{
    const QVariant number = numberValue();
    // Fractions are tested before any truncation, so 0.5 is true; through integerOf it would
    // become 0 and read as false.
    if (number.typeId() == QMetaType::Double || number.typeId() == QMetaType::Float)
        return number.toDouble() != 0.0;
    return pmproperty::integerOf(number) != 0;
}

qint64 PMProperty::integerValue()
{
    return pmproperty::integerOf(numberValue());
}

quint64 PMProperty::unsignedIntegerValue()
{
    // Negative numbers wrap: -1 gives 18446744073709551615.
    return quint64(integerValue());
}

qint16 PMProperty::shortValue()
{
    // Keeps the low 16 bits instead of saturating: 70000 gives 4464, and 40000 gives -25536.
    return qint16(quint16(integerValue() & 0xFFFF));
}

quint16 PMProperty::unsignedShortValue()
{
    return quint16(integerValue() & 0xFFFF);
}

qint32 PMProperty::intValue()
{
    // Keeps the low 32 bits: 3000000000 gives -1294967296.
    return qint32(quint32(integerValue() & 0xFFFFFFFF));
}

quint32 PMProperty::unsignedIntValue()
{
    return quint32(integerValue() & 0xFFFFFFFF);
}

// Normalising file text ---------------------------------------------------------

void PMProperty::_applyValueType(qint32 savedType)
{
    const qint32 refType = propertyType();
    // A saved type of 0 means the file named none, so the declared type is used.
    qint32 type = savedType ? savedType : refType;
    if (type == PMPropertyTypeEval) {
        // A text that names a known reference is tagged as a lookup, any other as an expression.
        // Both return here, so such text is never put through the colour and date fixes below.
        _type = PMDefinition::shared().anyReference(_val.toString()) ? PMValueTypeLookup
                                                                     : PMValueTypeEval;
        return;
    }
    if (type == PMPropertyTypeLookup) {
        _type = PMValueTypeLookup;
        return;
    }
    // Either side being a reference is enough. An empty identifier is turned into no value, so it
    // does not count as a reference.
    if (type == PMPropertyTypeRefId || refType == PMPropertyTypeRefId) {
        _type = PMValueTypeString;
        if (_val.toString().isEmpty())
            _val = QVariant();
        return;
    }
    if (!hasValue())
        return;
    const QString text = _val.toString();
    QString result = text;
    // The file saved the value under another type than the declared one. From here on the declared
    // type decides the fixes, except for a plain property, which accepts any text and keeps the
    // saved type's rules.
    if (type != refType && refType != PMPropertyTypePlain) {
        result = _fixValue(text, savedType, refType);
        type = refType;
    }
    if (type == PMPropertyTypeColor) {
        result = _fixColorValue(result);
    } else if (type == PMPropertyTypeDateTime || type == PMPropertyTypeDateTimeLocal
        || type == PMPropertyTypeDate) {
        // "0" and dates in the form of the first day of year 1 are taken as "no date". The null
        // string makes the value drop out below.
        if (result == QLatin1String("0") || result.startsWith(QLatin1String("0001-01-01")))
            result = QString();
    }
    // Most texts read need no fix: nothing to compare then (a colour is
    // compared all the same, as an unreadable one is reported).
    if (type != PMPropertyTypeColor && !result.isNull() && result == text)
        return;
    // From here a null result means the value is to be removed, and an empty one that is not null
    // is still a value.
    const QVariant fixed = result.isNull() ? QVariant() : QVariant(result);
    // If the fix changes only the spelling and not the meaning, the text from the file is kept and
    // nothing is logged.
    if (isEqualToValue(fixed))
        return;
    if (isValue(fixed)) {
        PMDefinition::log(QStringLiteral("FIX: %1 {%2}:%3 => {%4}:%5")
                              .arg(_ref->description(), text, PMPropertyTypeName(savedType), result,
                                  PMPropertyTypeName(refType)));
    } else {
        PMDefinition::log(QStringLiteral("SKIP: %1 {%2}:%3")
                              .arg(_ref->description(), text, PMPropertyTypeName(type)));
    }
    // Stored through _apply, so loading a file does not notify; the tag stays open for the first
    // typed getter.
    _apply(fixed);
}

QString PMProperty::_fixValue(const QString &value, qint32 savedType, qint32 refType) const
{
    Q_UNUSED(refType);
    // Text saved as a colour but now declared as another type loses its leading mark: "#ff0000"
    // becomes "ff0000". A lone "#" stays, as does the text of a runtime reference.
    if (savedType == PMPropertyTypeColor && !_ref->f_runtime() && value.startsWith(QLatin1Char('#'))
        && value.size() >= 2)
        return value.mid(1);
    return value;
}

QString PMProperty::_fixColorValue(const QString &text)
{
    // An empty text and "0" both mean no colour, and they return before the error at the end could
    // be logged for them.
    if (text.isEmpty() || text == QLatin1String("0"))
        return {};
    QString color = text;
    if (!color.startsWith(QLatin1Char('#'))) {
        const auto allOf = [&color](auto predicate) {
            return std::all_of(color.cbegin(), color.cend(), predicate);
        };
        const bool hex = allOf([](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        });
        const bool decimal = allOf([](QChar c) { return c >= u'0' && c <= u'9'; });
        // Tested before the decimal form, so a text of exactly six or eight digits is read as hex:
        // "123456" becomes "#123456" and not the number 123456.
        if (hex && (color.size() == 6 || color.size() == 8)) {
            color.prepend(QLatin1Char('#'));
        } else if (decimal) {
            bool ok = false;
            quint64 number = color.toULongLong(&ok);
            if (!ok)
                number = quint64(std::numeric_limits<qint64>::max());
            // The number is written in hex and padded to six digits: "255" becomes "#0000ff".
            color = QStringLiteral("#%1").arg(number, 6, 16, QLatin1Char('0'));
        }
    }
    if (color.startsWith(QLatin1Char('#')))
        return color;
    // Neither hex nor decimal, so it is parsed as some other spelling of a colour and rewritten in
    // the ARGB hex form.
    const QColor parsed = NSColorFromString(color);
    if (parsed.isValid())
        return NSHexRGBFromColorFormatARGB(parsed);
    PMDefinition::logger().error(
        QStringLiteral("invalid color value {%1}, must start with '#'").arg(color));
    return {};
}

// External forms ----------------------------------------------------------------

QString PMProperty::XMLValue()
{
    // The text to save, or a null string when nothing is to be written. It uses the typed getters,
    // so saving can leave the held value in converted form.
    if (!hasValue() || _ref->f_runtime())
        return {};
    const qint32 location = _ref->location();
    if (location == PMLocationNone || location == PMLocationDocument
        || location == PMLocationVirtual)
        return {};
    // Expressions and lookups are written as their text before the property type is looked at.
    // Otherwise an expression in a colour or date property would be parsed as a colour or date.
    if (_type == PMValueTypeEval || _type == PMValueTypeLookup)
        return stringValue();
    switch (propertyType()) {
    case PMPropertyTypePlain:
        return stringValue();
    case PMPropertyTypeColor:
        return NSHexRGBFromColorFormatARGB(colorValue());
    case PMPropertyTypeEval:
    case PMPropertyTypeLookup:
        PMDefinition::logger().warning(
            QStringLiteral("cannot get XMLValue for prroperty %1").arg(description()));
        return {};
    case PMPropertyTypeDateTime: {
        const QNDateTime *date = convertedDateTime();
        // A geological year has no calendar form: it is written the way its
        // reader takes it back.
        if (date && _val.metaType() == QMetaType::fromType<QNGeologicalDateTime>())
            return date->XMLDateTimeString();
        return date ? date->XMLDateTimeGMTString() : QString();
    }
    case PMPropertyTypeDateTimeLocal: {
        const QNDateTime *date = convertedDateTime();
        return date ? date->XMLDateTimeString() : QString();
    }
    case PMPropertyTypeDate: {
        const std::optional<QNDateTime> date = dateValue();
        return date ? date->XMLDateString() : QString();
    }
    case PMPropertyTypeTimeSpan: {
        const std::optional<QNTimeSpanTask> duration = durationValue();
        return duration ? duration->XMLString() : QString();
    }
    case PMPropertyTypeRefId:
        return referenceValue();
    default:
        return {};
    }
}

QVariant PMProperty::jsonValue()
{
    // Unlike XMLValue, this looks neither at the reference's location nor at its runtime flag.
    if (!hasValue())
        return {};
    // Turns a null text into an invalid variant, so a failed conversion reads as no value instead
    // of an empty string.
    const auto text = [](const QString &s) { return s.isNull() ? QVariant() : QVariant(s); };
    switch (propertyType()) {
    case PMPropertyTypePlain:
        return text(stringValue());
    case PMPropertyTypeColor:
        // Colours use the RGBA order here, while XMLValue writes ARGB, so the two texts are not
        // interchangeable.
        return text(NSHexRGBFromColorFormatRGBA(colorValue()));
    case PMPropertyTypeDateTime: {
        const QNDateTime *date = convertedDateTime();
        return date ? text(date->XMLDateTimeGMTString()) : QVariant();
    }
    case PMPropertyTypeDateTimeLocal: {
        const QNDateTime *date = convertedDateTime();
        return date ? text(date->XMLDateTimeString()) : QVariant();
    }
    case PMPropertyTypeDate: {
        const std::optional<QNDateTime> date = dateValue();
        return date ? text(date->XMLDateString()) : QVariant();
    }
    case PMPropertyTypeTimeSpan: {
        const std::optional<QNTimeSpanTask> duration = durationValue();
        return duration ? text(duration->XMLString()) : QVariant();
    }
    case PMPropertyTypeNoSave:
        return _safeJsonValue();
    default:
        PMDefinition::logger().warning(
            QStringLiteral("cannot get jsonValue for prroperty %1").arg(description()));
        return {};
    }
}

QString PMProperty::jsonValueAsString()
{
    const QVariant json = jsonValue();
    if (!isValue(json))
        return {};
    return valueDescription(json);
}

// Keeps numbers as numbers and turns anything else into text. An absent value gives a nullptr
// variant, which isValue also counts as none.
QVariant PMProperty::_safeJsonValue()
{
    if (!hasValue())
        return QVariant::fromValue(nullptr);
    if (platform::isNumberVariant(_val))
        return _val;
    return stringValue();
}

// Class binding --------------------------------------------------------------------

QVariant PMProperty::valueFromObject(QObject *object, PMReference *ref)
{
    if (!object)
        return {};
    // The bound getter is used only if the object really is of the reference's target class. Other
    // objects are asked through PMPropertyEx, and one that has none gives no value.
    if (!ref->getter().isEmpty() && ref->targetClass()
        && object->metaObject()->inherits(ref->targetClass()))
        return _getter(object, ref->getter());
    if (PMPropertyEx *ex = PMPropertyEx::of(object))
        return ex->valueByPropertyReference(ref);
    return {};
}

bool PMProperty::setValueToObjectByReference(
    const QVariant &value, QObject *object, PMReference *ref)
{
    // False means that no way to set the value was found or that the setter could not be called;
    // true from _setter does not say the value was accepted unchanged.
    if (!object)
        return false;
    if (!ref->setter().isEmpty() && ref->targetClass()
        && object->metaObject()->inherits(ref->targetClass()))
        return _setter(object, ref->setter(), value);
    if (PMPropertyEx *ex = PMPropertyEx::of(object))
        return ex->setValueByPropertyReference(value, ref);
    return false;
}

QVariant PMProperty::_getter(QObject *object, const QByteArray &selector)
{
    const QMetaMethod method = pmproperty::findMethod(object, selector, 0);
    if (!method.isValid()) {
        PMDefinition::logger().warning(
            QStringLiteral("%1 does not respond to %2")
                .arg(pmproperty::objectDescription(object), QString::fromLatin1(selector)));
        return {};
    }
    const QMetaType type = method.returnMetaType();
    const pmproperty::ValueKind kind = pmproperty::kindOf(type);
    if (kind == pmproperty::ValueKind::Invalid) {
        PMDefinition::logger().error(
            QStringLiteral("invalid method return type %1 for %2")
                .arg(QString::fromLatin1(method.typeName()), QString::fromLatin1(selector)));
        return {};
    }
    // A method that returns a QVariant is received directly, so the caller gets the value itself
    // and not a variant wrapped in another.
    if (type.id() == QMetaType::QVariant) {
        QVariant result;
        method.invoke(object, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result));
        return result;
    }
    // A default-built value of the return type gives the call correctly typed storage to write its
    // result into.
    QVariant result(type);
    // A direct connection runs the method at once in the calling thread, which is needed for the
    // result to be there on return.
    method.invoke(
        object, Qt::DirectConnection, QGenericReturnArgument(method.typeName(), result.data()));
    switch (kind) {
    case pmproperty::ValueKind::Bool:
        return QVariant(result.toBool());
    case pmproperty::ValueKind::Int32:
        // Enumerations and unsigned integers come back as a signed 32-bit number as well: an
        // unsigned 4294967295 gives -1.
        return QVariant(qint32(quint32(result.toLongLong() & 0xFFFFFFFF)));
    case pmproperty::ValueKind::Int64:
        return QVariant(pmproperty::integerOf(result));
    case pmproperty::ValueKind::Double:
        return QVariant(result.toDouble());
    case pmproperty::ValueKind::Float:
        return QVariant(result.toFloat());
    default:
        return result;
    }
}

bool PMProperty::_setter(QObject *object, const QByteArray &selector, const QVariant &value)
{
    const QMetaMethod method = pmproperty::findMethod(object, selector, 1);
    if (!method.isValid()) {
        PMDefinition::logger().warning(
            QStringLiteral("%1 does not respond to %2")
                .arg(pmproperty::objectDescription(object), QString::fromLatin1(selector)));
        return false;
    }
    const QMetaType type = method.parameterMetaType(0);
    const pmproperty::ValueKind kind = pmproperty::kindOf(type);
    if (kind == pmproperty::ValueKind::Invalid) {
        PMDefinition::logger().error(
            QStringLiteral("invalid method argument type %1 for %2")
                .arg(QString::fromLatin1(type.name()), QString::fromLatin1(selector)));
        return false;
    }
    if (type.id() == QMetaType::QVariant) {
        // The value is handed over as it is, so here the method itself must cope with an invalid
        // variant.
        method.invoke(object, Qt::DirectConnection, Q_ARG(QVariant, value));
        return true;
    }
    QVariant argument;
    // Text is parsed to a number first, so a text value can feed a numeric setter. An absent or
    // unreadable number arrives as 0 or false.
    const QVariant number = pmproperty::numberOf(value);
    switch (kind) {
    case pmproperty::ValueKind::Bool:
        argument
            = QVariant(number.typeId() == QMetaType::Double ? number.toDouble() != 0.0
                                                            : pmproperty::integerOf(number) != 0);
        break;
    case pmproperty::ValueKind::Int32:
        argument = QVariant(qint32(quint32(pmproperty::integerOf(number) & 0xFFFFFFFF)));
        break;
    case pmproperty::ValueKind::Int64:
        argument = QVariant(pmproperty::integerOf(number));
        break;
    case pmproperty::ValueKind::Double:
        argument = QVariant(number.toDouble());
        break;
    case pmproperty::ValueKind::Float:
        argument = QVariant(number.toFloat());
        break;
    default:
        // An absent value has no type to convert from, so below it becomes the parameter type's
        // default, such as an empty string.
        argument = value;
        break;
    }
    // Objects of another class arrive as the argument type's empty value.
    if (argument.metaType() != type && !argument.convert(type))
        argument = QVariant(type);
    // The call receives a bare pointer to the argument's data, so its type must match the
    // parameter exactly by now. The direct connection means the local argument outlives the call.
    method.invoke(object, Qt::DirectConnection,
        QGenericArgument(method.parameterTypes().constFirst().constData(), argument.constData()));
    return true;
}

void PMProperty::getValueFromObject(QObject *object)
{
    // Goes through setValue, so reading back an unchanged value neither counts as a write nor
    // notifies.
    setValue(valueFromObject(object, _ref));
}

void PMProperty::setValueToObject(QObject *object)
{
    setValueToObjectByReference(value(), object, _ref);
}

// Descriptions ----------------------------------------------------------------------

QString PMProperty::valueDescription(const QVariant &value)
{
    // This text is more than a display form: isEqualToValue compares it and the getters parse it.
    // Changing the format of a type changes which values count as equal and what can be converted.
    if (!isValue(value))
        return QStringLiteral("(null)");
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        // The fewest digits that still read back as the same double: 0.1 gives "0.1", and 2.0
        // gives "2".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QColor:
        return NSStringFromColor(value.value<QColor>());
    default:
        break;
    }
    if (const QNDateTime *date = pmproperty::heldDate(value))
        return date->description();
    if (pmproperty::isDuration(value))
        return value.value<QNTimeSpanTask>().description();
    if (value.metaType().flags() & QMetaType::PointerToQObject)
        return pmproperty::objectDescription(value.value<QObject *>());
    if (value.canConvert<QString>())
        return value.toString();
    // Types without a text form are described by class name alone, so two different values of such
    // a type compare as equal.
    return QStringLiteral("<%1>").arg(valueClassName(value));
}

QString PMProperty::valueClassName(const QVariant &value)
{
    return QString::fromLatin1(value.metaType().name());
}

QString PMProperty::description() const
{
    // Describes the value without the typed getters, so logging a property does not convert what
    // it holds.
    const QVariant held = value();
    if (!isValue(held))
        return QStringLiteral("%1 = null").arg(_ref->description());
    // While the type is still open, text is shown in quotes and other values with their class
    // name; once a tag is set, it is shown as well.
    if (_type == PMValueTypeAny) {
        if (pmproperty::isString(held))
            return QStringLiteral("%1 = \"%2\"").arg(_ref->description(), held.toString());
        return QStringLiteral("%1 = {%2}:%3")
            .arg(_ref->description(), valueDescription(held), valueClassName(held));
    }
    return QStringLiteral("%1 = {%2}:%3:%4")
        .arg(_ref->description(), valueDescription(held), PMValueTypeName(_type),
            valueClassName(held));
}
