// The chart's own part of printing: its header above its rows, drawn page
// by page for the print layout whatever the window shows.
#include "gantt/KPGanttView.h"

#include <QImage>
#include <QPainter>

void KPGanttView::setNeededForPrinting(bool needed)
{
    const bool was = std::exchange(_neededForPrinting, needed);
    if (was && !needed && !parentWidget())
        setDocument(nullptr);
}

QRectF KPGanttView::chartBounds() const
{
    const QSize visible = viewport()->size();
    return QRectF(0, 0, std::max(_canvas.width(), double(visible.width())),
        std::max(_canvas.height(), double(visible.height())));
}

QSizeF KPGanttView::printedSize()
{
    if (!_reloaded)
        reloadData();
    const QRectF bounds = chartBounds();
    return QSizeF(bounds.width(), bounds.height() + _headerHeight);
}

void KPGanttView::drawPrintedPage(QPainter *painter, const QRectF &page)
{
    const QSizeF size = printedSize();
    const QRectF header(0, 0, size.width(), _headerHeight);
    const QRectF chart = chartBounds();
    painter->save();
    painter->translate(-page.topLeft());
    painter->setClipRect(page.intersected(QRectF(QPointF(0, 0), size)));
    if (page.intersects(header))
        _tierHolder.drawWithFrame(painter, header, header.intersected(page), true);
    painter->translate(0, _headerHeight);
    const QRectF rows = page.translated(0, -_headerHeight).intersected(chart);
    if (!rows.isEmpty()) {
        // Lines that start half a point above the first row (the grid, the
        // today line) stay off the header, as the window's chart keeps them.
        painter->setClipRect(rows, Qt::IntersectClip);
        drawChart(painter, rows, chart, true);
    }
    painter->restore();
}

QImage KPGanttView::renderImage()
{
    const QSize size = printedSize().toSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawPrintedPage(&painter, QRectF(QPointF(0, 0), size));
    return image;
}
