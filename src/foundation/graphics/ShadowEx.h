#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>

class QPainter;
class QPainterPath;

// A drop shadow as the styles describe it: an offset (or an angle and a
// distance), a blur radius and a colour. The offset is in device pixels and
// y-up, as the stored styles have it, so a shadow looks the same whatever
// transformation the painter carries; the factories can scale it by the
// painter's own scale so that it grows with the zoom instead.
//
//     Shadow shadow = Shadow::withAngle(-M_PI / 4, 4, 3, Qt::black, &painter, true);
//     shadow.drawUsingPath(painter, shape, 0.6);
class Shadow
{
public:
    Shadow() = default;

    static Shadow withOffset(QSizeF offset, qreal blurRadius, const QColor &color = {},
        const QPainter *context = nullptr, bool useContextScale = false);
    static Shadow withAngle(qreal angle, qreal distance, qreal blurRadius, const QColor &color = {},
        const QPainter *context = nullptr, bool useContextScale = false);

    // √(m11² + m21²) of the painter's transformation; 1 without a painter.
    static qreal contextScale(const QPainter *context);

    QSizeF offset() const { return _offset; }
    void setOffset(QSizeF offset) { _offset = offset; }
    qreal blurRadius() const { return _blurRadius; }
    void setBlurRadius(qreal radius) { _blurRadius = radius; }
    // An invalid colour stands for the default shadow colour (black at a third).
    QColor color() const { return _color; }
    void setColor(const QColor &color) { _color = color; }
    QColor effectiveColor() const;

    // Radians, counter-clockwise from the x axis; single precision like the
    // stored values, so a round trip through the styles gives the same offset.
    qreal angle() const;
    void setAngle(qreal angle);
    qreal distance() const;
    void setDistance(qreal distance);

    // Paints only the shadow that the filled path would cast, never the path.
    void drawUsingPath(QPainter &painter, const QPainterPath &path, qreal alpha = 1.0) const;
    // The same for a rectangle, pieced together from a small blurred corner
    // and edge, so that the cost stays that of the edges however large the
    // rectangle (a page at any zoom). The part the rectangle itself covers
    // is left alone unless underRect is set.
    void drawUsingRect(
        QPainter &painter, const QRectF &rect, qreal alpha = 1.0, bool underRect = true) const;

private:
    QSizeF _offset { 0, 0 };
    qreal _blurRadius = 0;
    QColor _color;
};
