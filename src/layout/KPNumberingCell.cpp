#include "layout/KPNumberingCell.h"

#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"

#include <cmath>


QString KPNumberingCell::number()
{
    if (!context() || !node() || !node()->isBranch())
        return {};
    return context()->documentStyle().documentBranchNumberForNode(node());
}

QSizeF KPNumberingCell::cellTextSize()
{
    if (!_validTextLayout) {
        auto style = context() ? context()->styleForBranch(node()) : nullptr;
        const QFont font = style ? style->branchTextFont().value_or(QFont()) : QFont();
        // A number is never wrapped.
        _lines.setText(number(), font, KPTextLines::containerWidth, false);
        _textSize = _lines.usedSize();
        _validTextLayout = true;
    }
    return _textSize;
}

// The number and the title read as one text: the number is as wide as it
// is written, so the title follows it after its own blank.
QSizeF KPNumberingCell::cellSize()
{
    const QSizeF text = cellTextSize();
    return text.isEmpty() ? QSizeF(0, 0) : text;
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
    setFrameRect(QRectF(storedFrame().topLeft(), size));
}

void KPNumberingCell::draw(QPainter &painter)
{
    if (cellTextSize().isEmpty())
        return;
    auto *topic = dynamic_cast<KPBranchCell *>(parent());
    const QRectF bounds = storedBounds();
    // The title's background runs under the number and a point beyond it,
    // so number and title read as one highlighted text.
    const QColor background = topic ? topic->appearance().branchTextBackgroundColor() : QColor();
    if (background.isValid())
        painter.fillRect(bounds.adjusted(-1, 0, 1, 0), background);
    _lines.draw(painter, bounds, bounds.x(),
        topic ? topic->appearance().branchTextColor() : QColor(Qt::black));
}
