/*
 * Packs colours into 32-bit integers and unpacks them, one byte per component with alpha on top,
 * and builds colours from hue, saturation and lightness. Packing rounds to the nearest byte, so an
 * unpacked integer packs back to itself.
 */
#include "foundation/graphics/RawRepresentation.h"

#include <cmath>

namespace RawRepresentation {

namespace {
    namespace rawdetail {

        quint32 roundedByte(float component)
        {
            // Half rounds up: 0.5 gives 127.5, then 128. The mask keeps the result within eight
            // bits, so the shifts in rawARGB cannot spill into a neighbour.
            return quint32(std::lround(double(component) * 255.0)) & 0xff;
        }

    } // namespace rawdetail
} // namespace

QColor colorWithRawARGB(quint32 argb)
{
    return QColor::fromRgbF(float((argb >> 16) & 0xff) / 255.0f, float((argb >> 8) & 0xff) / 255.0f,
        float(argb & 0xff) / 255.0f, float((argb >> 24) & 0xff) / 255.0f);
}

quint32 rawARGB(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return rawdetail::roundedByte(rgb.alphaF()) << 24 | rawdetail::roundedByte(rgb.redF()) << 16
        | rawdetail::roundedByte(rgb.greenF()) << 8 | rawdetail::roundedByte(rgb.blueF());
}

QColor colorWithRawRGB(quint32 rgb)
{
    // There is no colour management here: calibrated RGB is taken as sRGB.
    return QColor::fromRgbF(float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
        float(rgb & 0xff) / 255.0f, 1.0f);
}

quint32 rawRGB(const QColor &color)
{
    return rawARGB(color) & 0xffffff;
}

double hue2rgb(double p, double q, double t)
{
    // The caller shifts the hue by a third either way, so one turn at most brings t back into 0…1.
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 1.0 / 2)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

QColor colorWithHueSaturationLightnessAlpha(
    double hue, double saturation, double lightness, double alpha)
{
    double red = lightness, green = lightness, blue = lightness;
    if (saturation != 0) {
        // Orange, hue 1/12 at saturation 1 and lightness 0.5, has q = 1 and p = 0, which gives red
        // 1, green 0.5 and blue 0.
        const double q = lightness < 0.5 ? lightness * (1 + saturation)
                                         : lightness + saturation - lightness * saturation;
        const double p = 2 * lightness - q;
        red = hue2rgb(p, q, hue + 1.0 / 3);
        green = hue2rgb(p, q, hue);
        blue = hue2rgb(p, q, hue - 1.0 / 3);
    }
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

} // namespace RawRepresentation
