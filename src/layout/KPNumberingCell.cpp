/*
 * Measures a branch's number in its topic's font and draws it in the topic's colours. The measured
 * text is kept until invalidateLayout, and layout turns its size into bounds and frame. The
 * resizing methods work on the branch's floating style instead and leave the frame alone.
 */
#include "layout/KPNumberingCell.h"

#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"

#include <cmath>


QString KPNumberingCell::number()
{
    // An empty number measures nothing, and draw then paints nothing, not even the background.
    if (!context() || !node() || !node()->isBranch())
        return {};
    return context()->documentStyle().documentBranchNumberForNode(node());
}

QSizeF KPNumberingCell::cellTextSize()
{
    if (!_validTextLayout) {
        // The title's font, underlined or struck through as the title is.
        auto *topic = dynamic_cast<KPBranchCell *>(parent());
        // The style is looked up only when the parent is no topic cell; if it is missing or names
        // no font, the default font is used.
        auto style = !topic && context() ? context()->styleForBranch(node()) : nullptr;
        const QFont font = topic ? topic->styleValues().branchTextFont()
            : style              ? style->branchTextFont().value_or(QFont())
                                 : QFont();
        // A number is never wrapped.
        _lines.setText(number(), font, KPTextLines::containerWidth, false);
        _textSize = _lines.usedSize();
        // Only invalidateLayout lowers this flag, so a changed number or font shows after an
        // invalidation.
        _validTextLayout = true;
    }
    return _textSize;
}

// The number and the title read as one text: the number is as wide as it
// is written, so the title follows it after its own blank.
QSizeF KPNumberingCell::cellSize()
{
    const QSizeF text = cellTextSize();
    // A size counts as empty when either side is zero, so an empty text that still has a line
    // height, say 0 by 14, becomes 0 by 0.
    return text.isEmpty() ? QSizeF(0, 0) : text;
}

QSizeF KPNumberingCell::cellBoxSize() const
{
    // The fallback holds until a box with both sides above zero is stored.
    return _boxSize.isEmpty() ? QSizeF(200, 1000) : _boxSize;
}

void KPNumberingCell::setBoxSize(QSizeF size)
{
    if (storeRoundedBox(_boxSize, size))
        layout();
}

void KPNumberingCell::setDrawsText(bool draws)
{
    storeDrawsText(_disableDrawing, draws, context());
}

const std::shared_ptr<PMFloatingStyle> &KPNumberingCell::floatingStyle()
{
    if (!_floatingStyle)
        _floatingStyle = PMStyle::styleWithContext<PMFloatingStyle>(
            context(), node(), QStringLiteral("floatingtext"));
    return _floatingStyle;
}

QVariantMap KPNumberingCell::resizing_state()
{
    const auto &style = floatingStyle();
    return { { QStringLiteral("targetOffset"), style->floatingTargetOffset() },
        { QStringLiteral("textWidth"), style->commentTextWidth() } };
}

void KPNumberingCell::resizing_setState(const QVariantMap &state)
{
    const auto &style = floatingStyle();
    // A key that is absent leaves its value untouched, so a partial state can be applied.
    const auto offset = state.constFind(QStringLiteral("targetOffset"));
    if (offset != state.cend())
        style->setFloatingTargetOffset(offset->toPointF());
    const auto width = state.constFind(QStringLiteral("textWidth"));
    if (width != state.cend())
        style->setCommentTextWidth(width->toFloat());
}

void KPNumberingCell::resizing_setFrame(const QRectF &proposed, int tracksX, int tracksY)
{
    const auto &style = floatingStyle();
    // A proposed width of 12 is stored as 30.
    style->setCommentTextWidth(float(std::max(30.0, proposed.width())));
    const QPointF origin = frame().topLeft();
    if (proposed.topLeft() == origin)
        return;
    QPointF offset = style->floatingTargetOffset();
    // Only a dragged low edge shifts the offset. If the frame starts at x 100 and the proposal at
    // 90 with tracksX below zero, the offset's x drops by 10.
    if (tracksX < 0)
        offset.rx() += proposed.x() - origin.x();
    if (tracksY < 0)
        offset.ry() += proposed.y() - origin.y();
    style->setFloatingTargetOffset(offset);
}

void KPNumberingCell::invalidateLayout()
{
    KPLayoutCell::invalidateLayout();
    _validTextLayout = false;
}

void KPNumberingCell::layout()
{
    const QSizeF size = cellSize();
    setBoundsRect(QRectF(QPointF(0, 0), size));
    // Only the size is settled here; the position stays as it was stored.
    setFrameRect(QRectF(storedFrame().topLeft(), size));
}

void KPNumberingCell::draw(QPainter &painter)
{
    // Asking for the size also fills the text lines when they are out of date, so they are ready
    // for the drawing below.
    if (_disableDrawing || cellTextSize().isEmpty())
        return;
    auto *topic = dynamic_cast<KPBranchCell *>(parent());
    const QRectF bounds = storedBounds();
    // The title's background runs under the number and a point beyond it,
    // so number and title read as one highlighted text.
    const QColor background = topic ? topic->appearance().branchTextBackgroundColor() : QColor();
    if (background.isValid())
        painter.fillRect(bounds.adjusted(-1, 0, 1, 0), background);
    // Outside a topic the number is black and has no background.
    _lines.draw(painter, bounds, bounds.x(),
        topic ? topic->appearance().branchTextColor() : QColor(Qt::black));
}
