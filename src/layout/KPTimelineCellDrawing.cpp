/*
 * Paints the timeline's own layer in y-up coordinates: the empty message, the grid behind the
 * duration bars, the ruler's edges and break marks, and the lines tying bars and topics to the
 * ruler. draw() runs the steps from back to front, because the grid's opaque white fill would
 * cover whatever was painted before it. The steps read the frames of the branch, bar and ruler
 * cells and the time-to-x mapping, so a layout pass has to come first. Selection and key focus
 * change only colours, line widths and how far a bar's lines reach.
 */
#include "layout/KPLayoutContext.h"
#include "layout/KPSelectionCell.h"
#include "layout/KPTimelineBarCell.h"
#include "layout/KPTimelineBranchCell.h"
#include "layout/KPTimelineCell.h"
#include "layout/KPTimelineRulerCell.h"
#include "model/KPBranchNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

// In a y-up painter the rectangle's top edge is y + height, so the origin moves there and the y
// axis is flipped, which keeps glyphs from coming out upside down. For a rectangle at (10, 40) of
// size 50 x 20, local (0, 0) lands on (10, 60) and local y 20 on 40. Painter state is restored
// afterwards.
void KPTimelineCell::drawUprightText(QPainter &painter, const QRectF &rect, const QString &text,
    const QFont &font, const QColor &colour, int flags)
{
    painter.save();
    painter.translate(rect.x(), rect.y() + rect.height());
    painter.scale(1, -1);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRectF(0, 0, rect.width(), rect.height()), flags, text);
    painter.restore();
}

// The outline spans y 0 to 32, the ruler's height, and leans right as it rises, so it reaches from
// x -6.4 to 12.8 around the origin. The caller has to move it down by 32 to lie on the ruler.
QPainterPath KPTimelineCell::timebreakPath()
{
    QPainterPath path;
    path.moveTo(-4.8, 0);
    for (const QPointF point : { QPointF(9.6, 19.2), QPointF(3.2, 19.2), QPointF(12.8, 32),
             QPointF(3.2, 32), QPointF(-6.4, 12.8), QPointF(0, 12.8), QPointF(-4.8, 0) })
        path.lineTo(point);
    path.closeSubpath();
    return path;
}

void KPTimelineCell::draw(QPainter &painter)
{
    if (!context())
        return;
    drawEmptyMessage(painter);
    // _bars is empty as an optional while bars are hidden, and may also hold an empty list. Both
    // skip the grid, and drawGrid relies on this check because it dereferences _bars.
    if (_bars && !_bars->empty())
        drawGrid(painter);
    drawTimelineBreaks(painter);
    drawArrows(painter);
}

void KPTimelineCell::drawEmptyMessage(QPainter &painter)
{
    if (_rootBranchCell || !_branches.empty())
        return;
    const QRectF bounds = storedBounds();
    QFont font = QGuiApplication::font();
    font.setPointSizeF(24);
    // With y growing upward, QRectF's bottom() is the upper edge on screen, so this is a strip 32
    // points high along the top of the cell.
    drawUprightText(painter, QRectF(bounds.x(), bounds.bottom() - 32, bounds.width(), 32),
        QCoreApplication::translate("KPTimelineCell", "Nothing to display in timeline"), font,
        QGuiApplication::palette().color(QPalette::Text), Qt::AlignHCenter | Qt::AlignVCenter);
}

void KPTimelineCell::drawGrid(QPainter &painter)
{
    const QRectF rulers = unionRectForCells(_rulers);
    // Uniting with the rulers gives the grid the full width of the axis even where the bars cover
    // only part of it. The vertical extent is then cut back to the area under the ruler.
    QRectF grid = rulers.united(unionRectForCells(*_bars));
    // From 2 points below the lowest bar up to the ruler's bottom edge.
    grid.setBottom(rulers.y());
    grid.setTop(grid.top() - 2);
    painter.save();
    painter.fillRect(grid, Qt::white);
    QPen line(context()->documentStyle().documentGanttGridColor(), 0.5);
    painter.setPen(line);
    for (double x = grid.left(); x < grid.right(); x += 30)
        painter.drawLine(QPointF(x, grid.top()), QPointF(x, grid.bottom()));
    // Rows are counted down from the ruler: with its lower edge at -32, lines fall at -44, -72,
    // -100 and so on.
    for (double y = grid.bottom() - 12; y > grid.top(); y -= 28)
        painter.drawLine(QPointF(grid.left(), y), QPointF(grid.right(), y));
    const auto branchStyle = context()->styleForBranch(node());
    painter.setPen(QPen(branchStyle ? branchStyle->timelineBorderColor() : QColor(Qt::gray), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(grid);
    painter.restore();
}

void KPTimelineCell::drawArrows(QPainter &painter)
{
    if (_bars) {
        // Two passes put selected items on top where lines cross, since whatever is painted later
        // covers what came before.
        for (const bool selected : { false, true })
            for (const auto &bar : *_bars)
                if (bar->isSelected() == selected)
                    drawBarArrow(painter, bar.get(), selected);
    }
    for (const bool selected : { false, true })
        for (const auto &group : _branches)
            if (group->isSelected() == selected)
                drawCellArrow(painter, group.get(), selected);
}

void KPTimelineCell::drawCellArrow(QPainter &painter, KPTimelineBranchCell *cell, bool selected)
{
    // One look for every group: the timeline's own branch style, as its grid
    // border takes.
    const auto style = context()->styleForBranch(node());
    const float width = style ? style->branchLineWidth() : 1;
    const QColor colour = style ? style->branchLineColor() : QColor(Qt::black);
    const QRectF frame = cell->frame();
    const double x = frame.left() + 0.5;
    // top() is the smaller y, so here it is the topic's lower edge. The stem runs from there down
    // to 3.5, exactly the upper tip of the diamond drawn below, which is centred at y -0.5 on the
    // ruler's upper edge.
    const double y = frame.top();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawLine(QPointF(x, y), QPointF(x, 3.5));
    painter.setBrush(colour);
    painter.drawPolygon(
        QPolygonF({ QPointF(x, y), QPointF(x, y + 4), QPointF(x + 6, y), QPointF(x, y - 6) }));
    QColor fill = style ? style->branchFrameFillColor() : QColor(Qt::white);
    if (selected)
        fill = context()->hasKeyFocus() ? KPSelectionCell::alternateSelectedControlColor()
                                        : KPSelectionCell::secondarySelectedControlColor();
    pen.setWidthF(width / 2);
    painter.setPen(pen);
    painter.setBrush(fill);
    painter.drawPolygon(QPolygonF(
        { QPointF(x, 3.5), QPointF(x + 4, -0.5), QPointF(x, -4.5), QPointF(x - 4, -0.5) }));
    painter.restore();
}

void KPTimelineCell::drawBarArrow(QPainter &painter, KPTimelineBarCell *bar, bool selected)
{
    KPBranchNode *branch = bar->branch();
    // A bar without a branch or with either date absent has no two points to connect. The check
    // also guards the date dereferences that follow.
    if (!branch || !branch->beginDate() || !branch->endDate())
        return;
    const double width = selected ? 1.5 : 1;
    // Both ends come from the dates through the axis mapping, not from the bar's frame. Half the
    // pen width is added so that the stroke's left edge, not its centre, falls on the date.
    const double x0 = originAtBaseSeconds(branch->beginDate()->baseSeconds()) + width / 2;
    const double x1 = originAtBaseSeconds(branch->endDate()->baseSeconds()) + width / 2;
    const bool focused = context()->hasKeyFocus();
    painter.save();
    QPen pen(selected && focused ? KPSelectionCell::alternateSelectedControlColor()
                                 : shadedColor(pageColor(), 0.5),
        width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const double y = bar->frame().y();
    // Unselected lines stop at the ruler's lower edge, while selected ones cross it to y 0 and
    // frame the tinted band.
    const double top = selected ? 0 : -32;
    painter.drawLine(QPointF(x0, y), QPointF(x0, top));
    painter.drawLine(QPointF(x1, y), QPointF(x1, top));
    if (selected) {
        // The selected text's background where the view has the focus.
        QColor band = focused ? QGuiApplication::palette().color(QPalette::Highlight)
                              : KPSelectionCell::secondarySelectedControlColor();
        band.setAlphaF(0.3f);
        // The band runs from -31 to -1 and so leaves the two 1-point border lines of the ruler
        // uncovered.
        painter.fillRect(QRectF(QPointF(x0, -31), QPointF(x1, -1)), band);
    }
    painter.restore();
}

void KPTimelineCell::drawTimelineBreaks(QPainter &painter)
{
    const QColor dark = shadedColor(pageColor(), 0.2);
    const QColor darker = shadedColor(pageColor(), 0.4);
    // Taking the first ruler's left edge and the last one's right edge relies on _rulers being
    // ordered from left to right.
    const double x0 = _rulers.empty() ? 0 : _rulers.front()->frame().left();
    const double x1 = _rulers.empty() ? 0 : _rulers.back()->frame().right();
    painter.save();
    painter.fillRect(QRectF(x0, -1, x1 - x0, 1), dark);
    painter.fillRect(QRectF(x0, -32, x1 - x0, 1), dark);
    painter.fillRect(QRectF(x0, -32, 4, 32), dark);
    painter.fillRect(QRectF(x1 - 4, -32, 4, 32), dark);
    const QPainterPath mark = timebreakPath();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(dark, 1);
    pen.setJoinStyle(Qt::RoundJoin);
    // Starting at 1 puts a mark at the left edge of each ruler but the first, so three rulers give
    // two marks.
    for (size_t i = 1; i < _rulers.size(); ++i) {
        painter.save();
        painter.translate(_rulers[i]->frame().left(), -32);
        painter.fillPath(mark, darker);
        painter.strokePath(mark, pen);
        painter.restore();
    }
    painter.restore();
}
