#include "window/KPSlaveFrameView.h"

#include "window/KPSlavePanel.h"

#include <QPainter>
#include <QPainterPath>

KPSlaveFrameView::KPSlaveFrameView(KPSlavePanel *panel)
    : QWidget(panel)
    , _panel(panel)
{
}

QColor KPSlaveFrameView::fillColor(bool active, qreal alpha)
{
    QColor grey = QColor::fromRgbF(232 / 255.0f, 232 / 255.0f, 232 / 255.0f);
    grey.setAlphaF(active ? 1.0f : float(alpha));
    return grey;
}

QColor KPSlaveFrameView::borderColor() const
{
    return _panel->isActive() ? palette().color(QPalette::Highlight)
                              : palette().color(QPalette::Dark);
}

void KPSlaveFrameView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box
        = QRectF(rect())
              .adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset)
              .adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(box, 3, 3);
    const bool active = _panel->isActive();
    const QColor grey = fillColor(active, _panel->windowOpacity());

    // A soft shadow below the box: a few widening strokes, fading out.
    painter.save();
    painter.translate(0, 2);
    for (int spread = 4; spread >= 1; --spread) {
        painter.setPen(QPen(QColor(0, 0, 0, 40 / spread), spread * 2));
        painter.drawPath(outline);
    }
    painter.restore();

    painter.fillPath(outline, grey);
    painter.setPen(QPen(borderColor(), 1));
    painter.drawPath(outline);
}
