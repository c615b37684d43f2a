/*
 * Converts model values into the text, slider positions and colours that controls show, and for
 * some kinds back again. One table shared by the whole process maps names to transformer objects.
 * The conversions read their QVariant through the numeric helpers at the top or through the
 * variant's own accessors, and keep no state between calls.
 */
#include "foundation/QNValueTransformer.h"

#include "foundation/graphics/ColorStrings.h"
#include "foundation/NSNumberEx.h"
#include "foundation/text/QNFontAttributes.h"

#include <QColor>
#include <QHash>
#include <cmath>
#include <cstdlib>

namespace qnvaluetransformer {

QHash<QString, std::shared_ptr<QNValueTransformer>> &registry()
{
    static QHash<QString, std::shared_ptr<QNValueTransformer>> transformers;
    return transformers;
}

bool isNumber(const QVariant &value)
{
    return NSNumberEx::isInteger(value) || NSNumberEx::isFloat(value)
        || value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::UInt
        || value.typeId() == QMetaType::ULongLong;
}

// The number's float value, as the controls compute in single precision.
float floatValue(const QVariant &value)
{
    return value.toFloat();
}

// The number's int value: the fraction dropped, not rounded.
long long intValue(const QVariant &value)
{
    return NSNumberEx::isFloat(value) ? static_cast<long long>(value.toDouble())
                                      : value.toLongLong();
}

const QChar ringAbove(0x02DA);

} // namespace qnvaluetransformer

using namespace qnvaluetransformer;

QNValueTransformer::~QNValueTransformer() = default;

std::shared_ptr<QNValueTransformer> QNValueTransformer::valueTransformerForName(const QString &name)
{
    return registry().value(name);
}

void QNValueTransformer::setValueTransformerForName(
    std::shared_ptr<QNValueTransformer> transformer, const QString &name)
{
    // A null transformer unregisters the name. A second one under a known name replaces the first,
    // which lives on while someone still holds it.
    if (transformer)
        registry().insert(name, std::move(transformer));
    else
        registry().remove(name);
}

QVariant QNNumberTransformer::transformedValue(const QVariant &value) const
{
    return QString::number(std::lround(floatValue(value)));
}

QVariant QNNumberFloatTransformer::transformedValue(const QVariant &value) const
{
    return QString::asprintf("%.01f", double(floatValue(value)));
}

QVariant QNNumberAngleTransformer::transformedValue(const QVariant &value) const
{
    return QString(QString::number(int(intValue(value))) + ringAbove);
}

QVariant QNNumberRadToAngleTransformer::transformedValue(const QVariant &value) const
{
    // π/4 gives "45˚". An exact 44.5 goes to 44 in the default rounding mode, where
    // QNNumberTransformer would give 45.
    const double degrees = double(floatValue(value)) * 180.0 / M_PI;
    return QString(QString::number(static_cast<long>(std::nearbyint(degrees))) + ringAbove);
}

QVariant QNCircularSliderAngleTransformer::transformedValue(const QVariant &value) const
{
    float degrees = float(double(floatValue(value)) * 180.0 / M_PI);
    // Moves the first quarter turn past 360, so that one full turn runs from -90 to just short of
    // -450: 90° gives -90, 0° gives -360 and 45° gives -405.
    if (degrees < 90)
        degrees += 360;
    return QVariant::fromValue(-degrees);
}

QVariant QNCircularSliderAngleTransformer::reverseTransformedValue(const QVariant &value) const
{
    // The sign is dropped and at most one turn removed: -405 becomes 405, then 45, and returns
    // about 0.785 radians. Narrowing to int first keeps llabs() clear of its overflow case.
    long long degrees = std::llabs(static_cast<long long>(int(intValue(value))));
    if (degrees >= 360)
        degrees -= 360;
    return QVariant::fromValue(float(double(degrees) * M_PI / 180.0));
}

QVariant QNPercentTransformer::transformedValue(const QVariant &value) const
{
    // Null, text and other non-numbers show as zero. Numbers are taken as percentages already, so
    // 0.5 shows as "0.50%".
    if (!isNumber(value))
        return QStringLiteral("0%");
    if (NSNumberEx::isInteger(value))
        return QString(QString::number(int(value.toLongLong())) + u'%');
    return QString::asprintf("%.2f%%", value.toDouble());
}

QVariant QNPercentTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (value.typeId() != QMetaType::QString)
        return QVariant::fromValue(0);
    const QByteArray text = value.toString().toUtf8();
    // The point decides the type, so "12.50%" returns the double 12.5 and "42%" the integer 42.
    // Parsing stops at the percent sign, and text without a leading number gives 0.
    if (text.contains('.'))
        return QVariant::fromValue(std::strtod(text.constData(), nullptr));
    return QVariant::fromValue(static_cast<qlonglong>(std::strtoll(text.constData(), nullptr, 10)));
}

QMetaType QNColorToStringTransformer::transformedValueClass() const
{
    return QMetaType::fromType<QColor>();
}

QVariant QNColorToStringTransformer::transformedValue(const QVariant &value) const
{
    const QString text = value.toString();
    if (text.isEmpty())
        return QColor(Qt::black);
    return NSColorFromString(text);
}

QVariant QNColorToStringTransformer::reverseTransformedValue(const QVariant &value) const
{
    return NSStringFromColor(value.value<QColor>());
}

QVariant QNFontAttributesToStringTransformer::transformedValue(const QVariant &value) const
{
    const QVariantMap attributes = value.toMap();
    const QString name = attributes.value(QNFontAttributes::nameKey()).toString();
    // The two-argument arg() fills both places in one pass, so a "%1" inside the font name would
    // be left alone.
    return QStringLiteral("%1 - %2").arg(QNFontAttributes::displayNameForFontName(name),
        attributes.value(QNFontAttributes::sizeKey()).toString());
}
