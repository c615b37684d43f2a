/*
 * Derives the boundary's prefix, then reaches its fill and border through sub-styles held in two
 * members. Line width and roundness are limited here before they get to the border style, which
 * applies no limits itself.
 */
#include "styles/PMBoundaryStyle.h"

#include <algorithm>

void PMBoundaryStyle::postInit()
{
    // The boundary's keys are all relative: no key check.
    setPrefix(
        prefix().isEmpty() ? QStringLiteral("boundary") : prefix() + QStringLiteral(".boundary"));
}

const std::shared_ptr<PMFillStyle> &PMBoundaryStyle::fillStyle() const
{
    return subStyleOnce(_fillStyle, std::nullopt);
}

const std::shared_ptr<PMBorderStyle> &PMBoundaryStyle::borderStyle() const
{
    return subStyleOnce(_borderStyle, std::nullopt);
}

void PMBoundaryStyle::reload()
{
    reloadAll({ _fillStyle.get(), _borderStyle.get() });
    PMStyle::reload();
}

void PMBoundaryStyle::setBoundaryLineWidth(float value) const
{
    // A width of 9 is stored as 6, and -1 as 0.
    borderStyle()->setBorderWidth(std::clamp(value, 0.0f, 6.0f));
}

float PMBoundaryStyle::boundaryLineRoundness() const
{
    // Corners of 20 and 60 read as 50; the stored values stay as they are.
    return std::min(
        std::max(borderStyle()->borderCornerWidth(), borderStyle()->borderCornerHeight()), 50.0f);
}

void PMBoundaryStyle::setBoundaryLineRoundness(float value) const
{
    const float clamped = std::clamp(value, 0.0f, 50.0f);
    borderStyle()->setBorderCornerWidth(clamped);
    borderStyle()->setBorderCornerHeight(clamped);
}
