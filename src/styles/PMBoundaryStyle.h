/*
 * Presents a boundary as one flat set of properties, although only the show flag is read and
 * written directly. Line properties are forwarded to the border sub-style and fill properties to
 * the fill sub-style, both obtained through their getters. Those getters are const and fill the
 * mutable members on demand.
 */
#pragma once

#include "styles/PMBorderStyle.h"
#include "styles/PMFillStyle.h"

// A branch's boundary: a fill and a border under "boundary" (or the prefix it
// was made with, followed by ".boundary").
class PMBoundaryStyle : public PMStyle
{
public:
    const char *className() const override { return "PMBoundaryStyle"; }

    // The result refers to the member itself, so copy the shared pointer if it must outlive this
    // object.
    const std::shared_ptr<PMFillStyle> &fillStyle() const;
    const std::shared_ptr<PMBorderStyle> &borderStyle() const;
    void reload() override;

    bool boundaryShow() const { return boolAttribute(QStringLiteral(".show"), false); }
    void setBoundaryShow(bool value) const { setBoolForAttribute(value, QStringLiteral(".show")); }
    QColor boundaryLineColor() const { return borderStyle()->borderColor(); }
    void setBoundaryLineColor(const QColor &value) const { borderStyle()->setBorderColor(value); }
    // Not limited on reading: a width written through borderStyle() directly can exceed 6.
    float boundaryLineWidth() const { return borderStyle()->borderWidth(); }
    // Between 0 and 6.
    void setBoundaryLineWidth(float value) const;
    // The larger corner, at most 50.
    float boundaryLineRoundness() const;
    // Both corners, between 0 and 50.
    void setBoundaryLineRoundness(float value) const;
    qint64 boundaryLineDash() const { return borderStyle()->borderDashtype(); }
    void setBoundaryLineDash(qint64 value) const { borderStyle()->setBorderDashtype(value); }
    // Type maps to the fill's kind and pattern to its mode; the two are separate values.
    qint64 boundaryFillType() const { return fillStyle()->fillKind(); }
    void setBoundaryFillType(qint64 value) const { fillStyle()->setFillKind(value); }
    qint64 boundaryFillPattern() const { return fillStyle()->fillMode(); }
    void setBoundaryFillPattern(qint64 value) const { fillStyle()->setFillMode(value); }
    QColor boundaryFillColor() const { return fillStyle()->fillColor(); }
    void setBoundaryFillColor(const QColor &value) const { fillStyle()->setFillColor(value); }
    QColor boundaryFillAltColor() const { return fillStyle()->fillAltColor(); }
    void setBoundaryFillAltColor(const QColor &value) const { fillStyle()->setFillAltColor(value); }

protected:
    void postInit() override;

private:
    // Null until fillStyle() is first called, so go through the getter, not the member.
    mutable std::shared_ptr<PMFillStyle> _fillStyle;
    mutable std::shared_ptr<PMBorderStyle> _borderStyle;
};
