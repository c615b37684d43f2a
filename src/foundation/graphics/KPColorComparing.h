#pragma once

#include <QColor>
#include <QList>
#include <QString>

// Colour comparison, transparency and the component-text form of colours.
namespace KPColorComparing {

// Exact equality of the sRGB components (no tolerance). Two invalid colours
// are equal; an invalid colour equals no valid one.
bool isEqualToColor(const QColor &color, const QColor &other);
// Alpha below 0.01.
bool isTransparent(const QColor &color);
// "r,g,b,a" fractions; missing components are 0 (alpha 1), junk reads as 0.
QColor colorFromRGBACommaString(const QString &text);
// "%f,%f,%f,%f" of the sRGB components; empty for an invalid colour.
QString RGBACommaString(const QColor &color);
// Opaque colours with the amount added to or taken from red, green and blue.
QColor lightenColorByValue(const QColor &color, float amount);
QColor darkenColorByValue(const QColor &color, float amount);
// The colour as it looks over white, opaque.
QColor blendedColor(const QColor &color);

// Whether some colour of the list is equal to the colour.
bool containsColor(const QList<QColor> &colors, const QColor &color);

} // namespace KPColorComparing
