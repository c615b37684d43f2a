#pragma once

#include "properties/PMReference.h"
#include "dates/QNGeologicalDateTime.h"
#include "dates/QNTimeSpanTask.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class PMStorage;
class QObject;

// One value of one key.
//
// A property normalises the text read from files by its key's property type
// (colours to "#" hex, empty dates dropped, expressions recognised), converts
// the held value on demand to the type a caller asks for and keeps the
// converted form, and reports every change of its value to its storage:
//
//     auto p = storage->makeProperty(ref);
//     p->setValue(QStringLiteral("#FF0000")); // the storage's observers hear of it
//     QColor c = p->colorValue();              // converted once, then kept
//
// Values are variants: strings, numbers, QColor, QNDateTime, QNTimeSpanTask or
// any other value. Two values are equal when their description texts are (the
// number 5 equals the text "5"); colours compare by their hex text.
//
// Properties are always held by std::shared_ptr (storages hand them out so);
// main thread only.
class PMProperty : public std::enable_shared_from_this<PMProperty>
{
    Q_DISABLE_COPY_MOVE(PMProperty)

public:
    explicit PMProperty(PMReference *ref);
    // Holds the text normalised for the key's type and the type saved with it.
    PMProperty(PMReference *ref, const QString &value, qint32 savedType);
    virtual ~PMProperty();

    static std::shared_ptr<PMProperty> propertyWithRef(PMReference *ref);
    // How many values have been written to properties so far, on any thread:
    // what remembers resolved values compares it to know nothing changed.
    static quint64 valueWrites();
    // A property whose value the object's bound getter and setter serve.
    static std::shared_ptr<PMProperty> propertyWithRef(PMReference *ref, QObject *object);

    // A new free property of the same kind with the same key, value and type.
    virtual std::shared_ptr<PMProperty> copy() const;

    virtual QVariant value() const { return _val; }
    bool hasValue() const { return isValue(value()); }
    bool isNull() const { return !hasValue(); }
    PMReference *ref() const { return _ref; }
    const QString &propertyName() const { return _ref->propertyName(); }
    qint32 propertyType() const { return _ref->propertyType(); }
    qint32 type() const { return _type; }
    PMStorage *storage() const { return _storage; }
    void setStorage(PMStorage *storage) { _storage = storage; }
    const QString &group() const { return _group; }
    void setGroup(const QString &group) { _group = group; }
    bool doingNotify() const { return _doingNotify; }
    void setDoingNotify(bool value) { _doingNotify = value; }
    bool transformerApplied() const { return _transformerApplied; }
    void setTransformerApplied(bool value) { _transformerApplied = value; }
    bool applyingTransform() const { return _applyingTransform; }
    void setApplyingTransform(bool value) { _applyingTransform = value; }

    // Stores the value and reports the change to the storage, unless it equals
    // the held one. A null or invalid variant clears the value.
    virtual void setValue(const QVariant &value);
    // Takes over the other property's value, value type and transformer flag.
    void setValue(const PMProperty &property);
    // Stores the value without any check or report; the value type becomes "any".
    void _apply(const QVariant &value);

    // Typed reads: no value, or a conversion the key's type does not allow,
    // gives no value (an invalid variant or colour, a null string).
    QString stringValue();
    QVariant numberValue();
    QColor colorValue();
    std::optional<QNDateTime> dateTimeValue();
    std::optional<QNDateTime> dateValue();
    std::optional<QNGeologicalDateTime> geologicalDateValue();
    std::optional<QNDateTime> weeklyDateValue();
    std::optional<QNDateTime> dailyDateValue();
    std::optional<QNTimeSpanTask> durationValue();
    QString referenceValue() const;

    double doubleValue();
    float floatValue();
    bool boolValue();
    qint64 integerValue();
    quint64 unsignedIntegerValue();
    qint16 shortValue();
    quint16 unsignedShortValue();
    qint32 intValue();
    quint32 unsignedIntValue();
    qint64 longValue() { return integerValue(); }
    qint64 longLongValue() { return integerValue(); }
    quint64 unsignedLongValue() { return unsignedIntegerValue(); }
    quint64 unsignedLongLongValue() { return unsignedIntegerValue(); }

    // The colour of any value: a colour as it is, other values read from their text.
    static QColor colorValue(const QVariant &object);
    static bool isValidTypeForPropertyType(qint32 valueType, qint32 propertyType);
    // Logs when the key's type does not allow the conversion.
    bool isValidType(qint32 valueType) const;
    bool isEqualToValue(const QVariant &value);
    bool isEqualToValue(const PMProperty &property);

    // The text written to files; null when the value is not written.
    QString XMLValue();
    // The value handed to hosted pages; colours with alpha last.
    QVariant jsonValue();
    QString jsonValueAsString();
    QVariant _safeJsonValue();

    // Class-bound values: the reference's getter and setter, called on an
    // instance of its target class (or a subclass), else the object's
    // PMPropertyEx redirection.
    static QVariant valueFromObject(QObject *object, PMReference *ref);
    static bool setValueToObjectByReference(
        const QVariant &value, QObject *object, PMReference *ref);
    static QVariant _getter(QObject *object, const QByteArray &selector);
    static bool _setter(QObject *object, const QByteArray &selector, const QVariant &value);
    void getValueFromObject(QObject *object);
    void setValueToObject(QObject *object);

    // Normalises the held text by the property type saved with it in a file.
    void _applyValueType(qint32 savedType);
    static QString _fixColorValue(const QString &text);

    // For logs: "key:location type = value" in one of several forms.
    QString description() const;
    int compare(const PMProperty &other) const { return _ref->compare(*other._ref); }

    // A property equals its reference, a property of the same key and the key itself.
    bool operator==(const PMProperty &other) const
    {
        return this == &other || _ref == other._ref || *_ref == *other._ref;
    }
    bool operator==(const PMReference &ref) const { return *_ref == ref; }
    bool operator==(const QString &key) const { return *_ref == key; }

    // The description text of a value, by which values compare.
    static QString valueDescription(const QVariant &value);
    // The class name of a value, for logs.
    static QString valueClassName(const QVariant &value);
    // Whether a variant holds a value: neither invalid nor a null pointer.
    static bool isValue(const QVariant &value);

protected:
    // Stores the value and reports the change unless muted.
    void assign(const QVariant &value, qint32 type, bool transformerApplied);
    void reportChange(const QVariant &oldValue);

    QVariant _val;
    bool _doingNotify = false;
    bool _transformerApplied = false;
    bool _applyingTransform = false;
    qint32 _type = PMValueTypeAny;
    PMReference *_ref;
    PMStorage *_storage = nullptr;
    QString _group;

private:
    QString textOfValue() const;
    const QNDateTime *convertedDateTime();
    std::optional<QNDateTime> scaleDateValue(QNDateTime (*read)(const QString &));
    QString _fixValue(const QString &value, qint32 savedType, qint32 refType) const;
};

inline size_t qHash(const PMProperty &property, size_t seed = 0)
{
    return qHash(*property.ref(), seed);
}
