#include "layout/KPTextCell.h"

#include "layout/KPBranchCell.h"
#include "layout/KPConnectionCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <cmath>

namespace textcell_cpp {
KPBranchNode *titledBranch(KPNode *node)
{
    return node ? dynamic_cast<KPBranchNode *>(node->parentNode()) : nullptr;
}
// A label is never narrower.
constexpr double minimumLabelWidth = 40;
} // namespace textcell_cpp

using namespace textcell_cpp;

bool KPTextCell::isConnection() const
{
    return dynamic_cast<KPConnectionCell *>(parent()) != nullptr;
}

bool KPTextCell::isFloating() const
{
    return node() && node()->isComment() && node()->isFloating();
}

QString KPTextCell::text()
{
    if (auto *connection = qobject_cast<KPConnectionNode *>(node()))
        return connection->title();
    if (node() && node()->isComment())
        return static_cast<KPReferenceNode *>(node())->title();
    KPBranchNode *branch = titledBranch(node());
    return branch ? branch->title() : QString();
}

QFont KPTextCell::font()
{
    if (node() && node()->isConnection())
        return connectionStyle()->connectionTextFont().value_or(QFont());
    if (node() && node()->isComment())
        return floatingStyle()->floatingTextFont().value_or(QFont());
    KPBranchNode *branch = titledBranch(node());
    if (!branch || !context())
        return QFont();
    // The topic showing the title holds its branch's style.
    auto *topic = dynamic_cast<KPBranchCell *>(parent());
    auto style = topic && topic->node() == branch ? topic->style() : context()->styleForBranch(branch);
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
    if (isFloating())
        return floatingCellSize();
    const QSizeF measured = cellTextSize();
    if (isConnection() && _boxSize.width() > 0) {
        // A label wraps inside its box; the measured size stays the
        // unwrapped one, which chose the box.
        const double width = std::max(minimumLabelWidth, _boxSize.width());
        _lines.setText(text(), font(), width, true);
        const QSizeF used = _lines.usedSize();
        return QSizeF(used.width() < 1 ? measured.width() : used.width(),
            std::min(used.height() < 1 ? measured.height() : used.height(), _boxSize.height()));
    }
    const QSizeF text = measured;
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
    QPointF origin = storedFrame().topLeft();
    const auto *note = dynamic_cast<KPReferenceNode *>(node());
    if (isFloating() && note && !note->floatingTargetNode())
        origin = floatingStyle()->floatingTargetOffset();
    setBoundsRect(QRectF(QPointF(0, 0), size));
    setFrameRect(QRectF(origin, size));
}

QColor KPTextCell::textColor()
{
    if (auto *topic = dynamic_cast<KPBranchCell *>(parent()))
        return topic->appearance().branchTextColor();
    if (isConnection()) {
        const QColor color = connectionStyle()->connectionTextColor();
        return color.isValid() ? color : QColor(Qt::black);
    }
    if (isFloating()) {
        const QColor color = floatingStyle()->floatingTextColor();
        return color.isValid() ? color : QColor(Qt::black);
    }
    return Qt::black;
}

void KPTextCell::drawLabelPlate(QPainter &painter)
{
    const QRectF bounds = storedBounds();
    painter.fillRect(bounds, Qt::white);
    auto *connection = static_cast<KPConnectionCell *>(parent());
    auto style = connectionStyle();
    const QColor frame = connection->isHighlighted() ? style->connectionHoverColor()
                                                     : style->connectionColor();
    if (frame.alpha() > 0)
        painter.strokePath([&] {
            QPainterPath path;
            path.addRect(bounds);
            return path;
        }(), QPen(frame, 1));
}

void KPTextCell::draw(QPainter &painter)
{
    cellTextSize();
    const QRectF bounds = storedBounds();
    if (isFloating()) {
        drawFloating(painter);
        return;
    }
    if (isConnection()) {
        drawLabelPlate(painter);
        // The text sits 2 in from the plate's left and top edges.
        _lines.draw(painter, bounds.adjusted(0, 0, 0, -2), bounds.x() + 2, textColor());
        return;
    }
    const double offset = std::max(0.0, (bounds.width() - _textSize.width()) / 2);
    _lines.draw(painter, bounds, bounds.x() + offset, textColor());
}

void KPTextLines::setText(
    const QString &text, const QFont &font, double width, bool wrap, Qt::Alignment alignment)
{
    _layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option(alignment);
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
