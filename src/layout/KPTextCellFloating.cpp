// Floating text notes: their size, frame, fill, icon and resizing.
#include "layout/KPTextCell.h"

#include "foundation/graphics/NSBezierPathAdditions.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPShapeDrawer.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"

#include <QPainter>
#include <cmath>

namespace textcellfloating_cpp {
// No floating text is narrower.
constexpr double minimumWidth = 40;
constexpr double margin = 14;
constexpr double iconWidth = 16;
constexpr double heightWithIcon = 20;
} // namespace textcellfloating_cpp

using namespace textcellfloating_cpp;

// The content plus its margin, and 16 more in width when an icon is shown. A text of 60 by 4
// wrapped in a wider box, with an icon, gives 60 + 14 + 16 = 90 wide; the height 4 + 14 = 18 is
// raised to 20 so that the icon fits.
QSizeF KPTextCell::floatingSize(double textWidth, QSizeF used, bool icon)
{
    const double width = std::min(textWidth, used.width()) + margin + (icon ? iconWidth : 0);
    double height = used.height() + margin;
    if (icon)
        height = std::max(height, heightWithIcon);
    return { width, height };
}

double KPTextCell::floatingWrapWidth()
{
    // The note keeps the width its lines wrap at; knobs change it. The
    // style's comment text width is no measure: documents give every note
    // the same narrow one, which would break words apart.
    auto *note = qobject_cast<KPCommentNode *>(node());
    // A node that is no plain-text note has no wrap width of its own to read, so it takes the
    // class's default.
    const double wrap
        = note && note->isPlainText() ? note->wrapwidth() : KPCommentNode::defaultWrapwidth;
    return std::max(wrap, minimumWidth);
}

// Measures the text and, on the way, sets up _lines at the width the text is to wrap at; the
// wrapped height comes from there.
QSizeF KPTextCell::floatingCellSize()
{
    const QSizeF measured = cellTextSize();
    const bool wraps = context() && context()->documentStyle().documentWordWrap();
    // A box width above zero wins over the width stored in the note.
    const double box = _boxSize.width() > 0 ? _boxSize.width() : floatingWrapWidth();
    // The lines span the whole container, as wide as the text may run.
    const double width = wraps ? std::min(std::max(minimumWidth, box), KPTextLines::containerWidth)
                               : std::max(measured.width(), minimumWidth);
    _lines.setText(text(), font(), width, wraps, linesAlignment());
    // Lines that report less than one unit of height fall back to the measured text, so the note
    // doesn't collapse to its margins.
    const double height
        = _lines.usedSize().height() < 1 ? measured.height() : _lines.usedSize().height();
    // floatingSize takes the smaller of the measured and the wrapping width: a text measuring 120
    // in a box of 200 gives a cell of 134 without icon, not 214.
    return floatingSize(
        measured.width(), QSizeF(width, height), floatingStyle()->floatingTextIconShow());
}

// A floating text follows its target's topic: it shows only while that topic has a cell and the
// cell is visible. Without a target it stays visible.
bool KPTextCell::isVisible() const
{
    if (!isFloating() || !context())
        return KPLayoutCell::isVisible();
    // The cast is unchecked, so it relies on the isFloating() test above.
    KPNode *target = static_cast<KPReferenceNode *>(node())->floatingTargetNode();
    if (!target)
        return true;
    KPBranchCell *topic = context()->branchCellForNode(target);
    return topic && topic->isVisible();
}

bool KPTextCell::hitTest(QPointF point)
{
    return isFloating() && bounds().contains(point);
}

QRectF KPTextCell::floatingFrame()
{
    const QRectF bounds = storedBounds();
    // Whole device pixels, so hairlines stay sharp.
    const QPointF view = context()->convertPointFromCell(bounds.topLeft(), this);
    // The part of the view position beyond a whole pixel. With floor it stays between 0 and 1 for
    // negative positions too: -2.25 gives 0.75 and so moves back to -3.
    const QPointF fraction(float(view.x()) - std::floor(float(view.x())),
        float(view.y()) - std::floor(float(view.y())));
    // The half-unit inset puts a line one unit wide inside one pixel row. At a scale of one, a
    // left edge seen at 10.3 goes back to 10 and then to 10.5, and its line covers 10 to 11.
    return QRectF(bounds.topLeft() - fraction, bounds.size()).adjusted(0.5, 0.5, -0.5, -0.5);
}

// The frame, its fill and the icon; the text is drawn as every text is.
void KPTextCell::drawFloating(QPainter &painter)
{
    const QRectF frame = floatingFrame();
    const auto style = floatingStyle();
    const bool icon = style->floatingTextIconShow();
    QPainterPath outline;
    outline.addRect(frame);
    // Types outside 0 to 2 leave the frame unfilled; the outline and the icon are still drawn.
    const qint64 fill = style->floatingFillType();
    if (fill >= 0 && fill <= 2)
        KPFill::fillType(painter, outline, fill, style->floatingFillPattern(),
            KPShapeDrawer::colorForDevice(painter, style->floatingFrameBackgroundColor()),
            KPShapeDrawer::colorForDevice(painter, style->floatingFrameBackgroundAltColor()));
    const QColor line = style->floatingFrameColor();
    // Both the outline and the icon need a visible line colour, but a frame width of zero drops
    // the outline alone.
    const bool lined = line.isValid() && line.alpha() > 0;
    if (lined && style->floatingFrameWidth() > 0)
        painter.strokePath(outline, QPen(line, style->floatingFrameWidth()));
    // The y axis points up here, so the largest y is the visual top edge, from which the icon
    // hangs.
    const double top = frame.y() + frame.height();
    if (icon && lined) {
        // A speech bubble with its tail at the lower left.
        const QPointF s(frame.x() + 4, top - 16.0 / 3);
        QPainterPath bubble(s);
        for (const QPointF step : { QPointF(14, 0), QPointF(14, -8), QPointF(6, -8),
                 QPointF(2, -12), QPointF(2, -8), QPointF(0, -8) })
            bubble.lineTo(s + step);
        bubble.closeSubpath();
        // Three dots one unit wide, centred halfway up the bubble's body, which is 8 high.
        for (const double x : { 3.0, 6.5, 10.0 })
            bubble.addEllipse(QRectF(s + QPointF(x - 0.5, -4.5), QSizeF(1, 1)));
        painter.strokePath(bubble, QPen(line, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
}

QVariantMap KPTextCell::resizing_state()
{
    const auto style = floatingStyle();
    // The keys are the contract with resizing_setState, which looks them up by the same names.
    return { { QStringLiteral("targetOffset"), style->floatingTargetOffset() },
        { QStringLiteral("textWidth"), double(style->commentTextWidth()) } };
}

// Puts back what resizing_state saved. A key missing from the map leaves its value as it is.
void KPTextCell::resizing_setState(const QVariantMap &state)
{
    const auto style = floatingStyle();
    auto *note = qobject_cast<KPCommentNode *>(node());
    const auto width = state.constFind(QStringLiteral("textWidth"));
    // A width means something only while the document wraps words; the offset below is restored
    // either way.
    if (note && width != state.cend() && context()->documentStyle().documentWordWrap()) {
        note->setWrapwidth(width->toDouble());
        style->setCommentTextWidth(float(width->toDouble()));
    }
    const auto offset = state.constFind(QStringLiteral("targetOffset"));
    if (offset != state.cend())
        style->setFloatingTargetOffset(offset->toPointF());
}

void KPTextCell::resizing_setFrame(const QRectF &proposed, int tracksX, int tracksY)
{
    const auto style = floatingStyle();
    // The cap at the measured text comes last and so wins over the minimum: a proposed 120.2
    // becomes 121, but 90 if the text measures only 90, and a text of 30 gives 30.
    const double width
        = std::min(std::max(std::ceil(proposed.width()), minimumWidth), cellTextSize().width());
    auto *note = qobject_cast<KPCommentNode *>(node());
    if (note && context()->documentStyle().documentWordWrap()) {
        note->setWrapwidth(width);
        style->setCommentTextWidth(float(width));
        style->setCommentTextSize(QSizeF(width, proposed.height()));
    }
    const QRectF current = frame();
    // With the origin unmoved, only the size was changed, and the offset to the target stays.
    if (proposed.topLeft() == current.topLeft())
        return;
    QPointF offset = style->floatingTargetOffset();
    // A negative value means that this axis's origin edge is being dragged, so the offset follows
    // it: from x 100 to 92 adds -8. Otherwise the offset keeps its value on that axis.
    if (tracksX < 0)
        offset.rx() += proposed.x() - current.x();
    if (tracksY < 0)
        offset.ry() += proposed.y() - current.y();
    style->setFloatingTargetOffset(QPointF(std::ceil(offset.x()), std::ceil(offset.y())));
}
