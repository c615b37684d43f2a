#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>

class QPainter;

// Hatch-pattern fills: one small tile of a pattern drawn into an image and
// used as a texture brush. Patterns 0 to 52 follow the numbering of the
// Windows GDI+ hatch styles; 101 is the one custom pattern. Nothing is
// cached: each call draws a new tile.
namespace Hatch {

// The tile of a built-in pattern, in points, and its line width.
double widthForHatch(qint32 pattern);
double heightForHatch(qint32 pattern);
double lineWidthForHatch(qint32 pattern);

// One tile of a built-in pattern at that many pixels per point. At scale 2
// every pixel of the scale-1 tile becomes a 2 × 2 block, without smoothing.
QImage imageWithHatchPattern(qint32 pattern, const QColor &fore, const QColor &back, int scale = 1);
// The same for a custom pattern (3 × 3 points); numbers without a drawing
// give a transparent tile.
QImage imageWithCustomHatch(qint32 pattern, const QColor &fore, const QColor &back, int scale = 1);

// Brushes tiling the pattern; `deviceScale` above 1 takes the scale-2 tile.
QBrush colorWithHatch(
    qint32 pattern, const QColor &fore, const QColor &back, qreal deviceScale = 1);
QBrush colorWithCustomHatch(
    qint32 pattern, const QColor &fore, const QColor &back, qreal deviceScale = 1);

// The scale a brush made for this painter is drawn at: the larger of the
// horizontal and vertical scales of its user-space-to-device transform,
// zoom and the device's pixel ratio together. Above 1 the brushes take the
// scale-2 tile, so that a zoomed map shows crisp, even hatch lines.
qreal deviceScaleOf(const QPainter &painter);

// The brush shown on the painter's device as the tile was drawn: a texture
// follows the painter's transform, so through a painter whose y axis runs
// upwards (the map's cells) a tile would come out upside down, a downward
// diagonal for an upward one.
QBrush uprightFor(const QPainter &painter, QBrush brush);

// Draws one tile of the pattern with its top left at the painter's origin.
void drawHatchPattern(QPainter &painter, qint32 pattern, const QColor &fore, const QColor &back);

} // namespace Hatch
