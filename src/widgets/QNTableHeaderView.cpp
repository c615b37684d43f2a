/*
 * Paints header sections flat and gives columns their own icons and menus. Cells are kept in a
 * hash by logical index, which both painting and right clicks consult; a column without an entry
 * yields a default cell, so it shows the model's title and has no menu.
 */
#include "widgets/QNTableHeaderView.h"

#include "foundation/graphics/NSImageEx.h"

#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

QNTableHeaderView::QNTableHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    // A right click is answered by the column under it alone: neither the
    // header's owner nor Qt's context menu event may offer a menu elsewhere.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void QNTableHeaderView::setHeaderCell(int logicalIndex, const QNTableHeaderCell &cell)
{
    _cells.insert(logicalIndex, cell);
    updateSection(logicalIndex);
}

QMenu *QNTableHeaderView::menuForPosition(const QPoint &position) const
{
    const int column = logicalIndexAt(position);
    // Past the last section logicalIndexAt answers -1, which must not reach the cell lookup.
    if (column < 0 || !model() || column >= count())
        return nullptr;
    return _cells.value(column).menu;
}

QRect QNTableHeaderView::iconRect(const QRect &section)
{
    // A 50-wide section at x 100 puts the icon at 100 + 17 = 117. In a section narrower than 16
    // the offset is negative and the icon overhangs both sides.
    return { section.x() + (section.width() - 16) / 2, section.y() + (section.height() - 16) / 2,
        16, 16 };
}

QImage QNTableHeaderView::imageNamed(const QString &name)
{
    // The "Images" directory wins over the lookup with an empty directory, and the theme comes
    // last. The result may still be null if the theme lacks the name too.
    QImage image = NSImageEx::imageNamedInDirectory(name, QStringLiteral("Images"));
    if (image.isNull())
        image = NSImageEx::imageNamedInDirectory(name, {});
    if (!image.isNull())
        return image;
    return QIcon::fromTheme(name).pixmap(16, 16).toImage();
}

void QNTableHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QColor rule = QColor::fromRgbF(0.8f, 0.8f, 0.8f);
    // The bottom pixel row is kept for the rule: a section 24 high from y 0 fills rows 0 to 22 and
    // draws the rule on row 23.
    const QRect remainder = rect.adjusted(0, 0, 0, -1);
    // A model that colours its headers gives the cell its background and text colours.
    const QVariant background
        = model() ? model()->headerData(logicalIndex, orientation(), Qt::BackgroundRole) : QVariant();
    const QVariant foreground
        = model() ? model()->headerData(logicalIndex, orientation(), Qt::ForegroundRole) : QVariant();
    painter->save();
    painter->fillRect(remainder,
        background.canConvert<QBrush>() ? background.value<QBrush>()
                                        : QBrush(palette().color(QPalette::Base)));
    painter->fillRect(QRect(rect.x(), rect.bottom(), rect.width(), 1), rule);
    painter->fillRect(QRect(remainder.right(), remainder.y() + 4, 1, remainder.height() - 8), rule);

    const QNTableHeaderCell cell = _cells.value(logicalIndex);
    if (!cell.iconName.isEmpty()) {
        // Trims an icon that overhangs a narrow section, which would otherwise paint over its
        // neighbours. The restore at the end lifts the clip.
        painter->setClipRect(rect);
        painter->drawImage(iconRect(rect), imageNamed(cell.iconName));
    } else if (model()) {
        painter->setPen(foreground.canConvert<QBrush>() ? foreground.value<QBrush>().color()
                                                        : palette().color(QPalette::Text));
        const QVariant font = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
        if (font.canConvert<QFont>())
            painter->setFont(font.value<QFont>());
        const QString title = model()->headerData(logicalIndex, orientation()).toString();
        const QVariant alignment
            = model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole);
        const int flags
            = alignment.isValid() ? alignment.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
        // The 8 taken off the width matches the 4-pixel margins left and right. The metrics are
        // read after the model's font is set, so the title is shortened for the font that draws
        // it.
        painter->drawText(rect.adjusted(4, 2, -4, -2), flags,
            painter->fontMetrics().elidedText(title, Qt::ElideRight, rect.width() - 8));
    }
    painter->restore();
}

void QNTableHeaderView::mousePressEvent(QMouseEvent *event)
{
    // Right clicks never reach the base class, so they cannot start its section pressing, moving
    // or resizing.
    if (event->button() != Qt::RightButton) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    if (QMenu *menu = menuForPosition(event->position().toPoint()))
        menu->popup(event->globalPosition().toPoint());
}
