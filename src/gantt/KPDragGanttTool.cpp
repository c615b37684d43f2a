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

#include <cmath>

KPDragGanttTool::KPDragGanttTool(KPGanttView *view)
    : _view(view)
{
}

KPDragGanttTool::Zone KPDragGanttTool::zoneForPoint(KPGanttTaskBarCell *cell, const QPointF &point)
{
    KPTaskNode *task = cell ? cell->task() : nullptr;
    if (!task || !cell->isConstructed())
        return None;
    const QRectF deadline = cell->deadlineFrame();
    if (cell->showDeadline && task->deadline() && !deadline.isEmpty()
        && point.x() >= deadline.left() && point.x() < deadline.right() && point.y() >= 0
        && point.y() < cell->rowHeight())
        return Deadline;
    const bool milestone = task->isMilestone();
    if (cell->showPercent && !milestone && cell->completeDragFrame().contains(point))
        return Completion;
    const QRectF bar = cell->taskFrame();
    if (task->isSummary())
        return bar.adjusted(0, 0, 0, 2).contains(point) ? Link : None;
    if (milestone)
        return bar.adjusted(0, 0, 0, 2).contains(point) ? Move : None;
    if (cell->durationDragFrame().contains(point))
        return Duration;
    return bar.contains(point) ? Move : None;
}

std::optional<qint64> KPDragGanttTool::completionAfterDrag(qint64 before, double width, double dx)
{
    if (width <= 0)
        return std::nullopt;
    const qint64 steps = qint64(std::trunc(std::min(dx / width * 100, 100.0))) / 5;
    if (steps == 0)
        return std::nullopt;
    return std::clamp<qint64>(before + 5 * steps, 0, 100);
}

QRectF KPDragGanttTool::inChart(const QRectF &rowFrame) const
{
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
    const Zone zone = zoneForPoint(cell, point - _view->rectOfRow(_row).topLeft());
    if (zone == None)
        return false;
    _cell = cell;
    _zone = zone;
    _start = _point = point;
    _moved = false;
    _frame = QRectF();
    if (const auto begin = cell->branch()->beginDate())
        _barX = _view->tierHolder()->positionForTime(*begin);
    _complete = cell->branch()->complete();
    _completeWidth = cell->percentFrame().width();
    _duration = task->duration();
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
            break;
        }
        _frame = inChart(_cell->taskFrame()).translated(dx, 0);
        break;
    case Completion:
        if (const auto complete = completionAfterDrag(_complete, _completeWidth, dx)) {
            QRectF frame = inChart(_cell->completeFrame());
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
    if (_cell && _moved)
        commit(point);
    cancel();
}

void KPDragGanttTool::cancel()
{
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
    auto *calendar = document ? dynamic_cast<KPCalendarNode *>(document->project()) : nullptr;
    const QString span = axis->timeSpan();
    const double spanSeconds = span.isEmpty() ? 0 : KPTaskHelper::asSeconds(span);
    const double dx = point.x() - _start.x();
    switch (_zone) {
    case Link: {
        const int row = _view->rowAtPoint(point);
        KPGanttTaskBarCell *target = _view->cellAtRow(row);
        if (!target || !target->hitTest(point - _view->rectOfRow(row).topLeft()) || !target->task())
            return;
        platform::Error error;
        if (!target->task()->addPredecessorTask(task, &error) || !error.isNull()) {
            platform::AlertRequest alert;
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
        const QNDateTime under = QNDateTime::dateTimeWithBaseSeconds(
            axis->timeForX(point.x()).baseSeconds() + qint64(spanSeconds));
        const QNDateTime end = KPTaskHelper::floor(under, span);
        const auto duration = calendar->timeSpanStartDate(
            *begin, end, KPTaskNode::isElapsedFormat(task->durationFormat()));
        if (duration && duration->duration() > 0
            && (!_duration || duration->duration() != _duration->duration()))
            task->setDuration(*duration);
        return;
    }
    case Deadline: {
        const QNDateTime t = axis->timeForX(point.x());
        task->setDeadline(QNDateTime::initWithYears(t.year(), t.month(), t.day()));
        return;
    }
    default:
        return;
    }
}
