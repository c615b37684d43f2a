#pragma once

#include <QColor>

// Colours to and from the packed integers that files and templates hold.
namespace RawRepresentation {

// 0xAARRGGBB → an sRGB colour.
QColor colorWithRawARGB(quint32 argb);
// The colour as 0xAARRGGBB, components rounded half away from zero.
quint32 rawARGB(const QColor &color);
// 0xRRGGBB (low 24 bits) → an opaque colour.
QColor colorWithRawRGB(quint32 rgb);
// The colour's red, green and blue as 0xRRGGBB.
quint32 rawRGB(const QColor &color);

// One component of the hue-saturation-lightness conversion.
double hue2rgb(double p, double q, double t);
// Hue, saturation, lightness and alpha in 0…1 → an sRGB colour.
QColor colorWithHueSaturationLightnessAlpha(
    double hue, double saturation, double lightness, double alpha);

} // namespace RawRepresentation
