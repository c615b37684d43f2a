#pragma once

#include "styles/PMStyle.h"

// The fill of a shape, under the prefix of the facade it was made from:
// kind (".filltype": 1 gradient, 2 hatch pattern, else solid), mode
// (".fillmode": the hatch pattern, or the gradient's direction) and two colours.
class PMFillStyle : public PMStyle
{
public:
    const char *className() const override { return "PMFillStyle"; }

    qint64 fillKind() const { return integerAttribute(QStringLiteral(".filltype"), 0); }
    // A hatch fill knows the modes 0 to 3 only: a larger mode is reset first.
    void setFillKind(qint64 kind) const;
    qint64 fillMode() const { return integerAttribute(QStringLiteral(".fillmode"), 0); }
    void setFillMode(qint64 mode) const
    {
        setIntegerForAttribute(mode, QStringLiteral(".fillmode"));
    }
    // The gradient direction of the mode in degrees; setting an angle chooses
    // the mode of the nearest direction (opposite directions share one).
    float fillAngle() const { return angleOfMode(fillMode()); }
    void setFillAngle(float angle) const { setFillMode(modeOfAngle(angle)); }
    QColor fillColor() const;
    void setFillColor(const QColor &color) const;
    QColor fillAltColor() const;
    void setFillAltColor(const QColor &color) const;

    static float angleOfMode(qint64 mode);
    static qint64 modeOfAngle(float angle);
};
