/*
 * Draws a flat, checkable button whose icon follows its checked state, with only the label left to
 * the style. The constructor loads the background once, and painting lays it down before the
 * label.
 */
#include "widgets/KPCollapseButton.h"

#include "foundation/graphics/NSImageEx.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

namespace kpcollapsebutton {

QPixmap triangle(bool open)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (open) {
        path.moveTo(2, 3);
        path.lineTo(10, 3);
        path.lineTo(6, 9);
    } else {
        path.moveTo(3, 2);
        path.lineTo(9, 6);
        path.lineTo(3, 10);
    }
    path.closeSubpath();
    painter.fillPath(path, QColor(90, 90, 90));
    return pixmap;
}

} // namespace kpcollapsebutton

KPCollapseButton::KPCollapseButton(const QString &title, QWidget *parent)
    : QPushButton(title, parent)
{
    _bkgImage = NSImageEx::imageNamedInDirectory(QStringLiteral("tile"), QStringLiteral("Images"));
    setCheckable(true);
    setFlat(true);
    setIcon(triangleIcon());
    setLayoutDirection(Qt::LeftToRight);
}

QIcon KPCollapseButton::triangleIcon()
{
    // Qt picks the On pixmap while the button is checked, so toggling turns the triangle without
    // further code.
    QIcon icon;
    icon.addPixmap(kpcollapsebutton::triangle(false), QIcon::Normal, QIcon::Off);
    icon.addPixmap(kpcollapsebutton::triangle(true), QIcon::Normal, QIcon::On);
    return icon;
}

void KPCollapseButton::paintEvent(QPaintEvent *event)
{
    if (!_bkgImage.isNull()) {
        // This painter ends with the block, because a second one is opened on the same widget
        // below and two may not be active at once.
        QPainter painter(this);
        const QRect area = event->rect().intersected(rect());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(area, _bkgImage);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(palette().color(QPalette::Shadow));
        // The half-pixel inset centres the one-pixel line on whole pixels, which keeps it sharp.
        painter.drawRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    option.features |= QStyleOptionButton::Flat;
    QPainter painter(this);
    // Drawing the label alone leaves out the style's button bevel, which would cover the
    // background.
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, this);
}
