/*
 * Draws a checkable tool button as a picture over its title, with a translucent rounded plate
 * instead of the style's bevel when it is checked.
 */
#include "window/KPToolButtonCell.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <cmath>

KPToolButtonCell::KPToolButtonCell(QWidget *parent)
    : QToolButton(parent)
{
    setCheckable(true);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

// The height stays the standard one: a 32 wide picture turns a standard 60 x 50 into 96 x 50,
// while a 16 wide one leaves it at 60 x 50.
QSize KPToolButtonCell::cellSize(QSize standard, QSize image)
{
    const int wide = int(std::ceil(float(image.width()) * 3.0f));
    return { std::max(standard.width(), wide), standard.height() };
}

// A frame of 100 x 60 at the origin gives a plate of 98 x 58 at (1.5, 2.5).
QRectF KPToolButtonCell::plateRect(const QRectF &frame)
{
    return frame.adjusted(1, 1, -1, -1).translated(0.5, 1.5);
}

QSize KPToolButtonCell::sizeHint() const
{
    return cellSize(QToolButton::sizeHint(), iconSize());
}

void KPToolButtonCell::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    if (isChecked()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(plateRect(QRectF(rect())), 4, 4);
        QColor grey(Qt::lightGray);
        grey.setAlphaF(0.3f);
        painter.fillPath(plate, grey);
        painter.restore();
    }
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The plate shows the choice; no bevel, raised or sunk.
    option.state &= ~(QStyle::State_On | QStyle::State_Sunken | QStyle::State_Raised);
    // Only the label is drawn, not the whole tool button, so the style paints no panel over the
    // plate.
    painter.drawControl(QStyle::CE_ToolButtonLabel, option);
}
