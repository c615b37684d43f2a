/*
 * Maps shadow settings onto dotted keys that PMStyle completes with the facade's prefix, so the
 * facade must have one. With nothing stored the integer settings read as 0 and the angle as
 * defaultAngle. The colour getter is defined out of line, so this header does not need
 * PMStyleDefaults.
 */
#pragma once

#include "styles/PMStyle.h"

// The shadow of a shape, under the prefix of the facade it was made from.
class PMShadowStyle : public PMStyle
{
public:
    const char *className() const override { return "PMShadowStyle"; }

    // 7π/4 in single precision: down and to the right.
    static constexpr float defaultAngle = 5.497787f;

    qint64 shadowType() const { return integerAttribute(QStringLiteral(".shadow.type"), 0); }
    void setShadowType(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral(".shadow.type"));
    }
    qint64 shadowOffset() const { return integerAttribute(QStringLiteral(".shadow.offset"), 0); }
    void setShadowOffset(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral(".shadow.offset"));
    }
    qint64 shadowWidth() const { return integerAttribute(QStringLiteral(".shadow.width"), 0); }
    void setShadowWidth(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral(".shadow.width"));
    }
    // Radians.
    float shadowAngle() const
    {
        // The default equals 315 degrees. It applies only when no value is found; a stored 0 is a
        // real angle and is returned as 0.
        return floatAttribute(QStringLiteral(".shadow.angle"), defaultAngle);
    }
    void setShadowAngle(float value) const
    {
        setFloatForAttribute(value, QStringLiteral(".shadow.angle"));
    }
    QColor shadowColor() const;
    void setShadowColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral(".shadow.color"));
    }
};
