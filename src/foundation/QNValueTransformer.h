#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <memory>

// Turns a model value into what a control shows and, when it allows, back.
// Transformers are shared by name, so controls and their owners can name
// them in bindings:
//
//     QNValueTransformer::registerIfAbsent<QNPercentTransformer>(
//         QStringLiteral("QNPercentTransformer"));
class QNValueTransformer
{
public:
    virtual ~QNValueTransformer();

    virtual QMetaType transformedValueClass() const = 0;
    virtual bool allowsReverseTransformation() const { return false; }
    virtual QVariant transformedValue(const QVariant &value) const = 0;
    // Only asked of transformers that allow it; the default gives the value back.
    virtual QVariant reverseTransformedValue(const QVariant &value) const { return value; }

    // The registry; main thread only, as bindings are.
    static std::shared_ptr<QNValueTransformer> valueTransformerForName(const QString &name);
    static void setValueTransformerForName(
        std::shared_ptr<QNValueTransformer> transformer, const QString &name);
    template <typename T> static void registerIfAbsent(const QString &name)
    {
        if (!valueTransformerForName(name))
            setValueTransformerForName(std::make_shared<T>(), name);
    }
};

// A whole number: the value rounded, halves away from zero ("3" for 2.5).
class QNNumberTransformer : public QNValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    QVariant transformedValue(const QVariant &value) const override;
};

// One decimal ("3.1").
class QNNumberFloatTransformer : public QNValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    QVariant transformedValue(const QVariant &value) const override;
};

// Whole degrees, the fraction dropped ("45˚", with U+02DA).
class QNNumberAngleTransformer : public QNValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    QVariant transformedValue(const QVariant &value) const override;
};

// Radians shown as whole degrees, ties to even.
class QNNumberRadToAngleTransformer : public QNValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    QVariant transformedValue(const QVariant &value) const override;
};

// Radians to the value of a circular slider that runs clockwise from 90°.
class QNCircularSliderAngleTransformer : public QNValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<float>(); }
    bool allowsReverseTransformation() const override { return true; }
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};

// "42%" for whole numbers, "12.50%" for others; and back.
class QNPercentTransformer : public QNValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    bool allowsReverseTransformation() const override { return true; }
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};

// Colour text ("#FF0000") to a colour, black for no text; and back.
class QNColorToStringTransformer : public QNValueTransformer
{
public:
    QMetaType transformedValueClass() const override;
    bool allowsReverseTransformation() const override { return true; }
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};

// Font attributes to "<display name> - <size>".
class QNFontAttributesToStringTransformer : public QNValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    QVariant transformedValue(const QVariant &value) const override;
};
