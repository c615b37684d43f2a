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

QSizeF KPNumberingCell::cellSize()
{
    const QSizeF text = cellTextSize();
    if (text.isEmpty())
        return QSizeF(0, 0);
    const double minimum = context()->documentStyle().documentBranchMinLength();
    return QSizeF(std::max(text.width(), minimum), text.height());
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
    _lines.draw(painter, bounds, bounds.x(),
        topic ? topic->appearance().branchTextColor() : QColor(Qt::black));
}
