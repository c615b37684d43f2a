#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

// Plain functions on points, rectangles and integers.

// The rectangle spanned by two corners.
QRectF NSMakeRectFromPoints(const QPointF &p1, const QPointF &p2);
QString NSStringFromInt(qint32 value);
QString NSStringFromUInt(quint32 value);
// "{{x, y}, {width, height}}".
QString NSStringFromRect(const QRectF &rect);
// Distances in single precision: to a segment (to the nearer end when the
// foot of the perpendicular falls outside it), to a rectangle (0 inside).
float NSDistanceToSegment(const QPointF &point, const QPointF &start, const QPointF &end);
float NSDistanceToRect(const QPointF &point, const QRectF &rect);
