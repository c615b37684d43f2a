/*
 * Runs a mouse drag on a task bar of a KPGanttView, from press to release. A press goes to start,
 * which finds the zone under the pointer and records the starting values; drag then updates just
 * the preview frame and the cursor, and finish writes the result into the task or its branch
 * through commit. Whatever the outcome, finish ends in cancel, which clears the drag state.
 * Geometry from a cell is relative to its row, so points are converted on the way in and frames on
 * the way out.
 */
#include "gantt/KPDragGanttTool.h"

#include "dates/KPTaskHelper.h"
#include "gantt/KPGanttTaskBarCell.h"
#include "gantt/KPGanttView.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/AlertPresenter.h"
#include "platform/Error.h"
#include "scheduling/nodes/KPCalendarNode.h"
#include "scheduling/nodes/KPTaskNode.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace {

// The cursors' pictures are ours: drawn once, black on a white halo.
QCursor dragToolDrawnCursor(const QPainterPath &shape, int hotX, int hotY)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The wide white stroke goes first; the black one on top leaves (3 - 1.2) / 2 = 0.9 of it
    // visible on either side.
    painter.strokePath(shape, QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.strokePath(shape, QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Painting has to end before the pixmap is handed to the cursor.
    painter.end();
    return QCursor(pixmap, hotX, hotY);
}

QPainterPath dragToolLinkShape()
{
    // Two chain links.
    QPainterPath path;
    path.addRoundedRect(QRectF(1.5, 5.5, 8, 5), 2.5, 2.5);
    path.addRoundedRect(QRectF(6.5, 5.5, 8, 5), 2.5, 2.5);
    return path;
}

QPainterPath dragToolMoveShape()
{
    // A four-way arrow around (7, 7).
    QPainterPath path;
    path.moveTo(7, 1);
    path.lineTo(7, 13);
    path.moveTo(1, 7);
    path.lineTo(13, 7);
    for (const QPolygonF &head : { QPolygonF({ { 5, 3 }, { 7, 1 }, { 9, 3 } }),
             QPolygonF({ { 5, 11 }, { 7, 13 }, { 9, 11 } }),
             QPolygonF({ { 3, 5 }, { 1, 7 }, { 3, 9 } }),
             QPolygonF({ { 11, 5 }, { 13, 7 }, { 11, 9 } }) })
        path.addPolygon(head);
    return path;
}

QPainterPath dragToolCompletionShape()
{
    // A percent sign whose tip, at (13, 13), points at the completion's end.
    QPainterPath path;
    path.addEllipse(QRectF(1.5, 1.5, 3, 3));
    path.addEllipse(QRectF(6.5, 6.5, 3, 3));
    path.moveTo(8.5, 1.5);
    path.lineTo(1.5, 9.5);
    path.moveTo(10, 13);
    path.lineTo(13, 13);
    path.lineTo(13, 10);
    return path;
}

} // namespace

KPDragGanttTool::KPDragGanttTool(KPGanttView *view)
    : _view(view)
{
}

// Expects the point relative to the row's top left corner. The order of the tests is the priority
// where areas overlap: deadline, then completion, then the bar, and within the bar the duration
// handle before the move area. Milestones offer neither completion nor duration, and a summary's
// bar offers a link instead of a move.
KPDragGanttTool::Zone KPDragGanttTool::zoneForPoint(KPGanttTaskBarCell *cell, const QPointF &point)
{
    KPTaskNode *task = cell ? cell->task() : nullptr;
    if (!task || !cell->isConstructed())
        return None;
    const QRectF deadline = cell->deadlineFrame();
    // The deadline can be grabbed over the full height of the row, not just where its frame lies.
    if (cell->showDeadline && task->deadline() && !deadline.isEmpty()
        && point.x() >= deadline.left() && point.x() < deadline.right() && point.y() >= 0
        && point.y() < cell->rowHeight())
        return Deadline;
    const bool milestone = task->isMilestone();
    if (cell->showPercent && !milestone && cell->completeDragFrame().contains(point))
        return Completion;
    const QRectF bar = cell->taskFrame();
    // The area reaches 2 units below the bar.
    if (task->isSummary())
        return bar.adjusted(0, 0, 0, 2).contains(point) ? Link : None;
    if (milestone)
        return bar.adjusted(0, 0, 0, 2).contains(point) ? Move : None;
    if (cell->durationDragFrame().contains(point))
        return Duration;
    return bar.contains(point) ? Move : None;
}

std::optional<QCursor> KPDragGanttTool::cursorForZone(Zone zone)
{
    // Built on the first call instead of at program start, because pixmaps need a running
    // QGuiApplication. The hot spots match the shapes: near the middle for link and move, the tip
    // at (13, 13) for completion.
    static const QCursor link = dragToolDrawnCursor(dragToolLinkShape(), 7, 7);
    static const QCursor completion = dragToolDrawnCursor(dragToolCompletionShape(), 13, 13);
    static const QCursor move = dragToolDrawnCursor(dragToolMoveShape(), 7, 7);
    switch (zone) {
    case Link:
        return link;
    case Move:
        return move;
    case Completion:
        return completion;
    case Duration:
        return QCursor(Qt::SizeHorCursor);
    default:
        return std::nullopt;
    }
}

void KPDragGanttTool::updateCursorForZone(Zone zone)
{
    // The deadline zone has no cursor of its own, so the present one stays.
    if (const auto cursor = cursorForZone(zone))
        _view->viewport()->setCursor(*cursor);
}

std::optional<qint64> KPDragGanttTool::completionAfterDrag(qint64 before, double width, double dx)
{
    if (width <= 0)
        return std::nullopt;
    // Whole steps of 5 percent, cut towards zero. From 40 with width 200, dx = 33 is 16.5 percent,
    // cut to 16, so 3 steps and 55; dx = -33 gives 25. Steps count from the old value, so 42
    // becomes 57, not 55.
    const qint64 steps = qint64(std::trunc(std::min(dx / width * 100, 100.0))) / 5;
    // Less than 5 percent either way is no change: dx = 9 of 200 is 4 percent.
    if (steps == 0)
        return std::nullopt;
    // 90 plus 3 steps stops at 100.
    return std::clamp<qint64>(before + 5 * steps, 0, 100);
}

QRectF KPDragGanttTool::inChart(const QRectF &rowFrame) const
{
    // Uses the row that start recorded, so it is meaningful only during a drag.
    return _view->convertBoundsForRow(rowFrame, _row);
}

bool KPDragGanttTool::start(const QPointF &point)
{
    _row = _view->rowAtPoint(point);
    KPGanttTaskBarCell *cell = _view->cellAtRow(_row);
    KPTaskNode *task = cell ? cell->task() : nullptr;
    KPDocumentNode *document = _view->documentNode();
    if (!task || !document || document->isStyleTemplate())
        return false;
    // Row-relative coordinates, as zoneForPoint expects them.
    const Zone zone = zoneForPoint(cell, point - _view->rectOfRow(_row).topLeft());
    if (zone == None)
        return false;
    _cell = cell;
    _zone = zone;
    _start = _point = point;
    _moved = false;
    _frame = QRectF();
    // Commit adds the pointer's travel to this position, so it does not matter where along the bar
    // it was grabbed.
    if (const auto begin = cell->branch()->beginDate())
        _barX = _view->tierHolder()->positionForTime(*begin);
    _complete = cell->branch()->complete();
    // The width that stands for 100 percent, taken once so that the scale stays the same during
    // the drag.
    _completeWidth = cell->percentFrame().width();
    _duration = task->duration();
    updateCursorForZone(zone);
    return true;
}

void KPDragGanttTool::drag(const QPointF &point)
{
    // Only a pointer that moved makes a drag: a press released where it
    // began changes nothing.
    if (!_cell || (!_moved && point == _start))
        return;
    _moved = true;
    _point = point;
    const double dx = point.x() - _start.x();
    const double dy = point.y() - _start.y();
    switch (_zone) {
    case Move:
        // Leaving the bar vertically turns the move into a link, for good.
        if (std::abs(dy) > 20) {
            _zone = Link;
            _frame = QRectF();
            updateCursorForZone(Link);
            break;
        }
        _frame = inChart(_cell->taskFrame()).translated(dx, 0);
        break;
    case Completion:
        if (const auto complete = completionAfterDrag(_complete, _completeWidth, dx)) {
            QRectF frame = inChart(_cell->completeFrame());
            // The preview shows the stepped value, not the raw pointer position: 55 percent of a
            // width of 200 is 110.
            frame.setWidth(double(*complete) * _completeWidth / 100);
            _frame = frame;
        }
        break;
    case Duration:
        _frame = inChart(_cell->taskFrame()).adjusted(0, 0, dx, 0);
        break;
    case Deadline:
        _frame = inChart(_cell->deadlineFrame()).translated(dx, 0);
        break;
    default:
        break;
    }
}

void KPDragGanttTool::finish(const QPointF &point)
{
    // Commit needs the cell and zone that cancel clears, so it runs first. It may return early at
    // many points, and the state is still reset here.
    if (_cell && _moved)
        commit(point);
    cancel();
}

void KPDragGanttTool::cancel()
{
    // Without a drag in progress the cursor is left alone, so cancel can be called at other times.
    if (_cell)
        _view->viewport()->setCursor(Qt::ArrowCursor);
    _cell = nullptr;
    _zone = None;
    _moved = false;
    _frame = QRectF();
}

void KPDragGanttTool::commit(const QPointF &point)
{
    KPBranchNode *branch = _cell->branch();
    KPTaskNode *task = _cell->task();
    KPGanttTierHolderCell *axis = _view->tierHolder();
    KPDocumentNode *document = _view->documentNode();
    // Null without a document or when the project is not a calendar node. A duration drag then
    // changes nothing, and a move on a coarse axis is not shifted to a working day.
    auto *calendar = document ? dynamic_cast<KPCalendarNode *>(document->project()) : nullptr;
    const QString span = axis->timeSpan();
    const double spanSeconds = span.isEmpty() ? 0 : KPTaskHelper::asSeconds(span);
    const double dx = point.x() - _start.x();
    switch (_zone) {
    case Link: {
        const int row = _view->rowAtPoint(point);
        KPGanttTaskBarCell *target = _view->cellAtRow(row);
        // Releasing beside a bar makes no link. The hit test takes coordinates relative to the
        // target's row, not the row where the drag began.
        if (!target || !target->hitTest(point - _view->rectOfRow(row).topLeft()) || !target->task())
            return;
        platform::Error error;
        // The dragged task becomes the predecessor of the one it is dropped on. Either a false
        // result or a filled error counts as a failure.
        if (!target->task()->addPredecessorTask(task, &error) || !error.isNull()) {
            platform::AlertRequest alert;
            // If there is no description, the reason moves up to the message and the informative
            // text stays empty, so the reason is not shown twice.
            alert.messageText = error.localizedDescription.isEmpty() ? error.localizedFailureReason
                                                                     : error.localizedDescription;
            alert.informativeText
                = error.localizedDescription.isEmpty() ? QString() : error.localizedFailureReason;
            platform::AlertPresenter::run(alert);
        }
        return;
    }
    case Move: {
        QNDateTime t = axis->timeForX(_barX + dx);
        // A span of up to a day, such as an hour with 3600 seconds, goes through floor; a week
        // with 604800 goes to the calendar's working day search.
        if (spanSeconds <= 86400)
            t = KPTaskHelper::floor(t, span);
        else if (calendar)
            t = calendar->findNearestWorkingDay(t, true, 2);
        branch->setBeginDate(t);
        return;
    }
    case Completion:
        if (const auto complete = completionAfterDrag(_complete, _completeWidth, dx))
            branch->setComplete(*complete);
        return;
    case Duration: {
        const auto begin = branch->beginDate();
        if (!begin || !calendar)
            return;
        // One span is added before flooring so that the unit under the pointer is included: on a
        // day axis, 3 May 15:00 becomes 4 May 15:00 and then the start of 4 May, which takes in
        // the whole of 3 May.
        const QNDateTime under = QNDateTime::dateTimeWithBaseSeconds(
            axis->timeForX(point.x()).baseSeconds() + qint64(spanSeconds));
        const QNDateTime end = KPTaskHelper::floor(under, span);
        const auto duration = calendar->timeSpanStartDate(
            *begin, end, KPTaskNode::isElapsedFormat(task->durationFormat()));
        // An end at or before the beginning is ignored, and an unchanged duration is not written
        // again.
        if (duration && duration->duration() > 0
            && (!_duration || duration->duration() != _duration->duration()))
            task->setDuration(*duration);
        return;
    }
    case Deadline: {
        const QNDateTime t = axis->timeForX(point.x());
        // Built from year, month and day alone, so the time of day under the pointer is dropped.
        task->setDeadline(QNDateTime::initWithYears(t.year(), t.month(), t.day()));
        return;
    }
    default:
        return;
    }
}
