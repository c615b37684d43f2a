/*
 * Compares, parses, prints and mixes colours, converting them to RGB before reading red, green or
 * blue, so that HSV or CMYK colours work too. The functions share no state.
 */
#include "foundation/graphics/KPColorComparing.h"

#include <QStringList>

namespace KPColorComparing {

bool isEqualToColor(const QColor &color, const QColor &other)
{
    // An invalid QColor holds the components of black, so without this test it would equal opaque
    // black.
    if (!color.isValid() || !other.isValid())
        return color.isValid() == other.isValid();
    return color.toRgb().rgba64() == other.toRgb().rgba64();
}

bool isTransparent(const QColor &color)
{
    return color.alphaF() < 0.01f;
}

QColor colorFromRGBACommaString(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char(','));
    // "0.5,0.2" gives red 0.5, green 0.2, blue 0 and alpha 1; pieces after the fourth are ignored.
    float components[4] = { 0, 0, 0, 1 };
    for (int i = 0; i < 4 && i < pieces.size(); ++i)
        components[i] = pieces.at(i).trimmed().toFloat(); // 0 when not a number
    return QColor::fromRgbF(components[0], components[1], components[2], components[3]);
}

QString RGBACommaString(const QColor &color)
{
    if (!color.isValid())
        return {};
    const QColor rgb = color.toRgb();
    return QString::asprintf("%f,%f,%f,%f", double(rgb.redF()), double(rgb.greenF()),
        double(rgb.blueF()), double(rgb.alphaF()));
}

QColor lightenColorByValue(const QColor &color, float amount)
{
    const QColor rgb = color.toRgb();
    return QColor::fromRgbF(rgb.redF() + amount, rgb.greenF() + amount, rgb.blueF() + amount, 1.0f);
}

QColor darkenColorByValue(const QColor &color, float amount)
{
    return lightenColorByValue(color, -amount);
}

// A channel c becomes c × a + (1 − a): pure red at alpha 0.25 gives (1, 0.75, 0.75). An opaque
// colour comes back as it is, in its own colour model.
QColor blendedColor(const QColor &color)
{
    if (color.alphaF() >= 1.0f)
        return color;
    const QColor rgb = color.toRgb();
    if (isTransparent(rgb))
        return QColor::fromRgbF(1, 1, 1, 1);
    const float a = rgb.alphaF();
    return QColor::fromRgbF(
        rgb.redF() * a + (1 - a), rgb.greenF() * a + (1 - a), rgb.blueF() * a + (1 - a), 1.0f);
}

bool containsColor(const QList<QColor> &colors, const QColor &color)
{
    return std::any_of(colors.cbegin(), colors.cend(),
        [&color](const QColor &c) { return isEqualToColor(c, color); });
}

} // namespace KPColorComparing
