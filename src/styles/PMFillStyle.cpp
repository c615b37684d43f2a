/*
 * Converts between fill modes and angles, limits the mode of a hatch fill and supplies the colours
 * used while none is stored. An angle is never stored itself: it is turned into a mode, and
 * reading it gives that mode's fixed direction.
 */
#include "styles/PMFillStyle.h"

#include "styles/PMStyleDefaults.h"

#include <cmath>

void PMFillStyle::setFillKind(qint64 kind) const
{
    // The fallback -1 leaves an absent mode absent; a stored 5 becomes 0 before kind 2 is written.
    if (kind == 2 && integerAttribute(QStringLiteral(".fillmode"), -1) > 3)
        setFillMode(0);
    setIntegerForAttribute(kind, QStringLiteral(".filltype"));
}

QColor PMFillStyle::fillColor() const
{
    return colorAttribute(QStringLiteral(".fillcolor1"), PMStyleDefaults::clear());
}

void PMFillStyle::setFillColor(const QColor &color) const
{
    setColorForAttribute(color, QStringLiteral(".fillcolor1"));
}

QColor PMFillStyle::fillAltColor() const
{
    return colorAttribute(QStringLiteral(".fillcolor2"), PMStyleDefaults::none());
}

void PMFillStyle::setFillAltColor(const QColor &color) const
{
    setColorForAttribute(color, QStringLiteral(".fillcolor2"));
}

float PMFillStyle::angleOfMode(qint64 mode)
{
    switch (mode) {
    case 0:
        return 0;
    case 1:
        return 90;
    case 2:
        return 135;
    case 3:
        return 45;
    // A mode outside 0 to 3, such as 4, reads as 270.
    default:
        return 270;
    }
}

qint64 PMFillStyle::modeOfAngle(float angle)
{
    float x = angle;
    // Whole turns are dropped first: 405 becomes 45, which gives mode 3.
    const float turns = std::trunc(std::fabs(angle));
    if (turns >= 360) {
        x = float(std::fmod(double(turns), 360.0));
        if (angle < 0)
            x = -x;
    }
    struct Range
    {
        float from, to;
        qint64 mode;
    };
    // Opposite sectors share a mode: 90 and 270 both give 1, so 270 reads back as 90.
    static constexpr Range ranges[] = { { 22, 67, 3 }, { 67, 112, 1 }, { 112, 157, 2 },
        { 157, 202, 0 }, { 202, 247, 3 }, { 247, 292, 1 }, { 292, 338, 2 } };
    for (const Range &range : ranges) {
        if (x > range.from && x < range.to)
            return range.mode;
    }
    return 0;
}
