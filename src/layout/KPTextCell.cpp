#include "layout/KPTextCell.h"

#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <cmath>


namespace {
KPBranchNode *titledBranch(KPNode *node)
{
    return node ? dynamic_cast<KPBranchNode *>(node->parentNode()) : nullptr;
}
} // namespace

QString KPTextCell::text()
{
    KPBranchNode *branch = titledBranch(node());
    return branch ? branch->title() : QString();
}

QFont KPTextCell::font()
{
    KPBranchNode *branch = titledBranch(node());
    if (!branch || !context())
        return QFont();
    auto style = context()->styleForBranch(branch);
    return style ? style->branchTextFont().value_or(QFont()) : QFont();
}

void KPTextCell::recalculate()
{
    const QString content = text();
    const QFont textFont = font();
    KPBranchNode *branch = titledBranch(node());
    const bool wraps = context() && context()->documentStyle().documentWordWrap();
    double width = KPTextLines::containerWidth;
    if (wraps && branch) {
        const double wrap = branch->branchTextWrapWidth();
        width = wrap < 1 ? 400 : std::min(wrap, KPTextLines::containerWidth);
    }
    _lines.setText(content, textFont, width, wraps);
    _textSize = _lines.usedSize();
    if (_textSize.height() < 1) {
        _textSize.setHeight(std::ceil(QFontMetricsF(textFont).height()));
        if (_textSize.width() < 1 && context())
            _textSize.setWidth(context()->documentStyle().documentBranchMinLength());
    }
    _textLayoutValid = true;
}

QSizeF KPTextCell::cellTextSize()
{
    if (!_textLayoutValid)
        recalculate();
    return _textSize;
}

QSizeF KPTextCell::cellSize()
{
    const QSizeF text = cellTextSize();
    // The owner's box sets the width; the text sets the height.
    if (_boxSize.width() > 0)
        return QSizeF(_boxSize.width(), std::min(text.height(), _boxSize.height()));
    return text;
}

void KPTextCell::setBoxSize(QSizeF size)
{
    const QSizeF rounded(std::ceil(size.width()), std::ceil(size.height()));
    if (rounded == _boxSize)
        return;
    _boxSize = rounded;
    layout();
}

void KPTextCell::invalidateLayout()
{
    KPLayoutCell::invalidateLayout();
    _textLayoutValid = false;
}

void KPTextCell::layout()
{
    const QSizeF size = cellSize();
    setBoundsRect(QRectF(QPointF(0, 0), size));
    setFrameRect(QRectF(storedFrame().topLeft(), size));
}

void KPTextCell::draw(QPainter &painter)
{
    cellTextSize();
    const QRectF bounds = storedBounds();
    auto *topic = dynamic_cast<KPBranchCell *>(parent());
    const double offset = std::max(0.0, (bounds.width() - _textSize.width()) / 2);
    _lines.draw(painter, bounds, bounds.x() + offset,
        topic ? topic->appearance().branchTextColor() : QColor(Qt::black));
}

void KPTextLines::setText(const QString &text, const QFont &font, double width, bool wrap)
{
    _layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    _layout->setTextOption(option);
    _layout->setCacheEnabled(true);
    double y = 0;
    QRectF used;
    _layout->beginLayout();
    for (QTextLine line = _layout->createLine(); line.isValid(); line = _layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        used = used.united(QRectF(0, y, line.naturalTextWidth(), line.height()));
        y += line.height();
    }
    _layout->endLayout();
    _used = QSizeF(std::ceil(used.width()), std::ceil(used.height()));
}

void KPTextLines::draw(
    QPainter &painter, const QRectF &bounds, double x, const QColor &color) const
{
    if (!_layout)
        return;
    painter.save();
    // The text system runs downwards: flip back around the top edge.
    painter.translate(0, bounds.y() + bounds.height());
    painter.scale(1, -1);
    painter.setPen(color);
    _layout->draw(&painter, QPointF(x, 0));
    painter.restore();
}
