/*
 * Paints one screen's frozen picture with the selection on top, and passes mouse and key events on
 * to a KPScreenSelection it does not own. The view keeps no selection state itself: paintEvent
 * reads the points from the shared object each time, so several views can show one drag. Something
 * else has to call update() when that state changes.
 */
#include "capture/KPScreenSelectionView.h"

#include "capture/KPScreenSelection.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace KPScreenSelectionGeometry;

KPScreenSelectionView::KPScreenSelectionView(
    KPScreenSelection &selection, const KPScreenGrab &grab, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
            | Qt::BypassWindowManagerHint)
    , _selection(selection)
    , _grab(grab)
{
    // The controller deletes the views itself, so closing one must not.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Without tracking, Qt reports moves just while a button is held, and hovering would not move
    // the cross-hair.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The cross-hair drawn here stands for the pointer.
    setCursor(Qt::BlankCursor);
    setGeometry(grab.geometry);
}

QSizeF KPScreenSelectionView::labelSize(const QString &text) const
{
    QFont labelFont = font();
    labelFont.setPointSizeF(10);
    // Font and wrapping must match drawLabel, or labels would be placed by a wrong size. The
    // height of 10000 leaves the text room to wrap.
    return QFontMetricsF(labelFont)
        .boundingRect(QRectF(0, 0, 30, 10000), Qt::TextWordWrap, text)
        .size();
}

void KPScreenSelectionView::drawLabel(QPainter &painter, QPointF origin, const QString &text)
{
    QFont labelFont = font();
    labelFont.setPointSizeF(10);
    painter.setFont(labelFont);
    const QRectF box(origin, labelSize(text));
    // A white halo keeps the black figures readable on any picture.
    painter.setPen(QColor(255, 255, 255, 200));
    for (const QPointF shift : { QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1) })
        painter.drawText(box.translated(shift), Qt::TextWordWrap, text);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::TextWordWrap, text);
}

void KPScreenSelectionView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPointF origin = _grab.geometry.topLeft();
    // Drawn in widget coordinates, before the shift below, and scaled to the window whatever the
    // image's pixel count.
    painter.drawImage(rect(), _grab.image);
    if (_selection.hideUI())
        return;
    // From here on painting uses global points: on a screen starting at x = 1920, point 2000 lands
    // at 80. A region across screens is thus drawn by each view, clipped to its own part.
    painter.translate(-origin);
    QPainterPath dimmed;
    dimmed.addRect(QRectF(_grab.geometry));
    const QPointF current = _selection.currentPoint();
    const QPointF start = _selection.startPoint();
    const QRectF marker = markerRect(current);
    if (_selection.isDragging()) {
        const QRectF chosen = dragRect(start, current);
        QPainterPath hole;
        hole.addRect(chosen);
        painter.fillPath(dimmed.subtracted(hole), QColor(0, 0, 0, 110));
        painter.fillRect(chosen, QColor(128, 128, 128, 77));
        painter.setPen(QPen(Qt::black, 1));
        // The black line shows through the gaps of the white dashes, so the frame stands out on
        // light and dark pictures. A brush set before this would fill the region.
        painter.drawRect(chosen);
        QPen dashes(Qt::white, 1);
        dashes.setDashPattern({ 8, 8 });
        painter.setPen(dashes);
        painter.drawRect(chosen);
        const QString label = sizeLabel(start, current);
        drawLabel(painter, sizeLabelOrigin(marker, labelSize(label), start, current), label);
    } else {
        painter.fillPath(dimmed, QColor(0, 0, 0, 110));
        const QString label = positionLabel(current);
        drawLabel(painter, positionLabelOrigin(marker, labelSize(label)), label);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::lightGray);
    painter.setPen(Qt::gray);
    painter.drawEllipse(marker);
    painter.setPen(QPen(Qt::black, 1));
    const QPointF centre = marker.center();
    painter.drawLine(centre - QPointF(12, 0), centre + QPointF(12, 0));
    painter.drawLine(centre - QPointF(0, 12), centre + QPointF(0, 12));
}

void KPScreenSelectionView::mouseMoveEvent(QMouseEvent *event)
{
    // A move event has no button() of its own, so the held buttons() are asked. Qt keeps sending a
    // drag's moves to the view that was pressed, and global positions carry the drag onto other
    // screens.
    if (event->buttons() & Qt::LeftButton)
        _selection.leftMouseDragged(event->globalPosition());
    else
        _selection.mouseMoved(event->globalPosition());
}

void KPScreenSelectionView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        _selection.leftMouseDown(event->globalPosition());
}

void KPScreenSelectionView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        _selection.leftMouseUp(event->globalPosition());
    else if (event->button() == Qt::RightButton)
        _selection.rightMouseUp();
}

void KPScreenSelectionView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        _selection.escape();
    else
        QWidget::keyPressEvent(event);
}
