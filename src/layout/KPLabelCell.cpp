/*
 * Measures and paints one string, laying the text out afresh for each measurement and each
 * drawing, as only the string and its attributes are kept. New contents invalidate the layout,
 * which climbs to the owner; layout() then takes the text's natural size until an owner imposes
 * another through setFrame.
 */
#include "layout/KPLabelCell.h"

#include <QPainter>
#include <cmath>
#include <limits>

namespace labelcell_cpp {
// The container the text is measured in.
constexpr double containerWidth = 1000;
} // namespace labelcell_cpp

using namespace labelcell_cpp;

void KPLabelCell::setContentsString(const QString &string, const Attributes &attributes)
{
    _text = string.isNull() ? QString() : string;
    _attributes = attributes;
    invalidateLayout();
}

QSizeF KPLabelCell::measure(double width) const
{
    if (_text.isEmpty())
        return QSizeF(0, 0);
    KPTextLines lines;
    lines.setText(_text, _attributes.font, width, true);
    return lines.usedSize();
}

QSizeF KPLabelCell::cellSize() const
{
    return measure(containerWidth);
}

QSizeF KPLabelCell::sizeToFitWidth(double width) const
{
    return measure(width);
}

QSizeF KPLabelCell::sizeToFitHeight(double) const
{
    return measure(std::numeric_limits<float>::max());
}

QSizeF KPLabelCell::sizeWithWidth(double width) const
{
    if (_text.isEmpty())
        return QSizeF(0, 0);
    // Returns the width asked for, not the width used, so a short text still fills its column and
    // can be aligned in it.
    return QSizeF(width, measure(width).height());
}

void KPLabelCell::layout()
{
    const QSizeF size = cellSize();
    setBoundsRect(QRectF(QPointF(), size));
    setFrameRect(QRectF(storedFrame().topLeft(), size));
}

void KPLabelCell::draw(QPainter &painter)
{
    if (_disableDrawing || _text.isEmpty())
        return;
    const QRectF bounds = storedBounds();
    KPTextLines lines;
    // Wraps at the width of the bounds, so the lines match a height measured with sizeWithWidth
    // for that same width.
    lines.setText(_text, _attributes.font, bounds.width(), true, _attributes.alignment);
    // A value ends at its column's right edge, the dates stand centred.
    lines.draw(painter, bounds, bounds.x() + lines.alignedLeft(), _attributes.color);
}
