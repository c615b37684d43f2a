#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <optional>

class KPBranchAppearance;
class KPBranchStyleValues;
class PMBranchStyle;
class QPainter;

// Per-call overrides of a topic frame's appearance.
struct KPShapeAttributes
{
    std::optional<QColor> fill;
    std::optional<QColor> altfill;
    std::optional<QColor> linecolor;
    std::optional<float> lineWidth;
    std::optional<qint64> level;
};

// Stateless drawing of a topic's frame (shadow, fill, inner border, outline)
// in the shape its branch style chooses, and conversions between a topic's
// content and its frame. Rectangles are y-up: a frame's y edge is its bottom.
class KPShapeDrawer
{
public:
    static void drawShapeWithFrame(QPainter &painter, const QRectF &frame,
        const KPBranchAppearance &style, const KPShapeAttributes &attributes = {});
    static QRectF frameRectForContentRect(const QRectF &content, const KPBranchAppearance &style);
    static QRectF contentRectForFrameRect(const QRectF &frame, const KPBranchAppearance &style);
    // The same, reading only the frame type and the gaps of the style, as
    // measuring a topic needs no more.
    static QRectF frameRectForContentRect(const QRectF &content, const PMBranchStyle &style);
    static QRectF contentRectForFrameRect(const QRectF &frame, const PMBranchStyle &style);
    static QRectF frameRectForContentRect(const QRectF &content, const KPBranchStyleValues &style);
    // The shape's outline; none for a topic without a frame.
    static std::optional<QPainterPath> clipPathForFrameRect(
        const QRectF &frame, const KPBranchAppearance &style);

    static QPainterPath roundedRectanglePathWithRect(const QRectF &frame, const KPBranchAppearance &style);
    static QPainterPath polygonPathWithRect(const QRectF &frame, const KPBranchAppearance &style);
    // Printed and exported gradients are made opaque over white first.
    static QColor colorForDevice(const QPainter &painter, const QColor &color);
    // Random bumps along a superellipse, the same for every frame of a size;
    // the inscribed oval for a frame too small for one bump.
    static QPainterPath cloudPathWithRect(const QRectF &frame);
    // Notebooks: a body under a strip of rings along the top (vertical) or
    // down the left side (horizontal); nothing in a frame under 17 high
    // (wide). Their clip is the frame.
    static void drawNoteBookVerticalShapeWithFrame(
        QPainter &painter, const QRectF &frame, const KPBranchAppearance &style);
    static void drawNoteBookHorizontalShapeWithFrame(
        QPainter &painter, const QRectF &frame, const KPBranchAppearance &style);
    // The centres of a notebook's rings, in the frame offset by half a unit.
    static QList<QPointF> noteBookRingCentres(const QRectF &frame, bool vertical);
    // An irregular oval ring with a brush tail, filled with a gradient inside;
    // its clip is the oval in the lower 88 per cent of the frame.
    static void drawHandDrawnShapeWithFrame(
        QPainter &painter, const QRectF &frame, const KPBranchAppearance &style);
    static QPainterPath handDrawnClipWithRect(const QRectF &frame);
    // Fills the path with a linear gradient at the angle in degrees (y up);
    // one colour when the second is missing.
    static void fillGradient(QPainter &painter, const QPainterPath &path, const QColor &first,
        const QColor &second, double degrees);
    // The gradient's angle in degrees for a fill pattern.
    static double gradientAngleForPattern(qint64 pattern);
};
