/*
 * Sizes and paints a branch's icons in rows, using one icon size and picture source shared by all
 * cells of this type. layout turns the icon count into a rectangle, and draw wraps within that
 * rectangle, so both depend on the same spacing of 1.
 */
#include "layout/KPIconsCell.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"

#include <QPainter>
#include <cmath>

namespace iconscell_cpp {
KPIconsCell::IconStorage &storage()
{
    static KPIconsCell::IconStorage installed;
    return installed;
}
} // namespace iconscell_cpp

void KPIconsCell::setIconStorage(IconStorage storage)
{
    // This starts no layout: cells keep their old rectangle until they are laid out again, while
    // draw uses the new size at once.
    iconscell_cpp::storage() = std::move(storage);
}

const KPIconsCell::IconStorage &KPIconsCell::iconStorage()
{
    return iconscell_cpp::storage();
}

QStringList KPIconsCell::icons() const
{
    auto *branch = qobject_cast<KPBranchNode *>(node());
    return branch ? branch->icons() : QStringList();
}

QSizeF KPIconsCell::sizeForIconCount(qsizetype count, QSize iconSize)
{
    const double w = iconSize.width() + 1;
    const double h = iconSize.height() + 1;
    if (count <= 0)
        return QSizeF(0, 0);
    if (w * double(count) <= maximumRowWidth)
        return QSizeF(w * double(count), h);
    // At 16 wide each icon takes 17, so 58 fit in a row; 59 icons give 986 by 34. The minimum of 1
    // prevents a division by zero when a single icon is wider than the row limit.
    const double perRow = std::max(1.0, std::floor(maximumRowWidth / w));
    return QSizeF(w * perRow, h * std::ceil(double(count) / perRow));
}

void KPIconsCell::layout()
{
    auto *branch = qobject_cast<KPBranchNode *>(node());
    const QSizeF size = sizeForIconCount(branch ? branch->iconCount() : 0, iconStorage().iconSize);
    setBoundsRect(QRectF(QPointF(), size));
    setFrameRect(QRectF(storedFrame().topLeft(), size));
}

bool KPIconsCell::hitTest(QPointF point)
{
    return bounds().contains(point);
}

void KPIconsCell::draw(QPainter &painter)
{
    const IconStorage &store = iconStorage();
    KPDocumentNode *document = node() ? node()->documentNode() : nullptr;
    const QRectF bounds = storedBounds();
    const double iw = store.iconSize.width();
    const double ih = store.iconSize.height();
    // From the top-left corner, left to right, then a row lower (y up).
    double x = bounds.x();
    double y = bounds.y() + bounds.height() - ih;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QString &name : icons()) {
        // The half unit absorbs rounding, so the last icon of a full row does not wrap early.
        if (x + iw > bounds.x() + bounds.width() + 0.5) {
            x = bounds.x();
            y -= ih + 1;
        }
        const QImage image = store.iconForName ? store.iconForName(name)
            : document                         ? document->iconImageForId(name)
                                               : QImage();
        if (!image.isNull()) {
            painter.save();
            // Images run downwards: upright within their square.
            painter.translate(0, 2 * y + ih);
            // Together with the shift this mirrors the square onto itself: for y 18 and height 16,
            // 18 goes to 34 and 34 to 18.
            painter.scale(1, -1);
            painter.drawImage(QRectF(x, y, iw, ih), image);
            painter.restore();
        }
        // An icon without a picture still keeps its place, matching the count that layout
        // measured.
        x += iw + 1;
    }
    painter.restore();
}
