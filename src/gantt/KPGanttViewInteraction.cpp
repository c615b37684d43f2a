// How the user works with the chart: clicks, press-and-hold into the drag
// tool, context menus, the Escape key, cursors and tooltips over the bars.
#include "gantt/KPGanttView.h"

#include "dates/QNDateTimeFormatter.h"
#include "foundation/system/NSEventEx.h"
#include "gantt/KPGanttScaleController.h"
#include "gantt/KPTaskInfoManager.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPSelection.h"
#include "scheduling/formatters/KPCostFormatter.h"
#include "scheduling/formatters/KPTimeSpanFormatter.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "styles/PMDocumentStyle.h"
#include "views/KPViewSelection.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <cmath>

namespace {

// Hours, in the duration formats' numbering.
constexpr int ganttInteractionHoursFormat = 5;

// The seconds are first converted to a value in the given format and then written in that same
// format; both steps must get the same number, or the value and its unit would disagree.
QString ganttInteractionDuration(double seconds, int format, const KPProjectNode *project)
{
    return KPTimeSpanFormatter::stringForDuration(
        KPTimeSpanFormatter::valueForDuration(seconds, format, project), format);
}

// The lines of a bar's tooltip: dates, span, work, cost, completion and,
// when there is one, the deadline.
QString ganttInteractionToolTip(KPBranchNode *branch, KPTaskNode *task, KPDocumentNode *document)
{
    QNDateTimeFormatter dates;
    dates.setFormatType(QNDateTimeFormatter::formatTypeForScale(document->timeScaleType()));
    const auto *project = dynamic_cast<const KPProjectNode *>(document->project());
    QString text;
    // The end date is looked at only when there is a begin date, so a lone end is not shown.
    if (const auto begin = branch->beginDate()) {
        text = dates.stringForTaskDate(*begin);
        if (const auto end = branch->endDate())
            text += QStringLiteral(" - ") + dates.stringForTaskDate(*end);
    }
    // Both arguments go into one arg() call, which replaces them in a single pass, so a percent
    // sign followed by a digit inside a label or value is not taken for a placeholder.
    const auto line = [&text](const char *label, const QString &value) {
        text += QStringLiteral("\n%1 : %2")
                    .arg(QCoreApplication::translate("branch_info", label), value);
    };
    // A task without a duration shows a span of 0, in the branch's own duration format; work below
    // is given in the hours format whatever the branch uses.
    const auto duration = task->duration();
    line("Span",
        ganttInteractionDuration(
            duration ? duration->duration() : 0, branch->durationFormat(), project));
    line("Work",
        ganttInteractionDuration(task->workDuration(), ganttInteractionHoursFormat, project));
    const auto style = document->documentStyle();
    // The currency symbols, mode and decimals come from the document style; without one the cost
    // is written as a bare number.
    line("Cost",
        style ? KPCostFormatter::stringForCost(task->cost(), style->documentCurrencySymbols(),
            qint32(style->documentCurrencyMode()), qint32(style->documentCurrencyDecimals()))
              : QString::number(task->cost()));
    line("Completion", QStringLiteral("%1%").arg(branch->complete()));
    if (const auto deadline = task->deadline())
        line("Deadline", dates.stringForTaskDate(*deadline));
    return text;
}

} // namespace

// Mouse events come in viewport coordinates; adding the scroll offset gives the chart coordinates
// that the row and bar lookups use.
QPointF KPGanttView::chartPoint(const QMouseEvent *event) const
{
    return event->position() + QPointF(scrollOffset());
}

// Also true when the row has no cell or its cell no task, so a false result promises that both
// exist. cursorZoneAt relies on this.
bool KPGanttView::taskHiddenAtRow(int row)
{
    KPGanttTaskBarCell *cell = cellAtRow(row);
    return !cell || !cell->task() || KPGanttTaskBarCell::isTaskHidden(cell->task());
}

// The cell's frame is relative to its row and is converted to the chart here. Without a cell the
// rectangle is empty and contains no point.
QRectF KPGanttView::barInChart(int row)
{
    KPGanttTaskBarCell *cell = cellAtRow(row);
    return cell ? convertBoundsForRow(cell->taskFrame(), row) : QRectF();
}

// A null branch replaces the selection with KPSelection::selection(), as a press below the last
// row does. Without a context nothing changes.
void KPGanttView::selectBranch(KPBranchNode *branch)
{
    if (_context)
        KPViewSelection::setSelection(_context,
            branch ? KPSelection::selectionWithNode(static_cast<KPNode *>(branch))
                   : KPSelection::selection());
}

// Built on first use and then kept, with the view as its parent. Its action leads to editLink,
// which reads the link that contextClick stored before opening the menu.
QMenu *KPGanttView::relationMenu()
{
    if (!_relationMenu) {
        _relationMenu = new QMenu(this);
        _relationMenu->setObjectName(QStringLiteral("ganttRelationMenu"));
        QAction *edit = _relationMenu->addAction(tr("Edit Link..."));
        connect(edit, &QAction::triggered, this, [this, edit] { editLink(edit); });
    }
    return _relationMenu;
}

// Records the menu even when it is null, in which case nothing opens.
void KPGanttView::popUp(QMenu *menu, const QPoint &globalPoint)
{
    _lastContextMenu = menu;
    if (menu)
        menu->popup(globalPoint);
}

// Opens one of three menus, tried in this order: a link's when links is true, the task menu over a
// shown bar, else the canvas menu. mousePressEvent asks for links only on a right click, not on a
// Control click.
void KPGanttView::contextClick(const QPointF &point, const QPoint &globalPoint, bool links)
{
    _lastContextMenu = nullptr;
    if (links) {
        // The bounds, grown by one point on each side, rule out distant links before the finer hit
        // test. The first link hit wins.
        for (const auto &relation : relationCells()) {
            if (!relation->isAccessibilityCellActive()
                || !relation->bounds().adjusted(-1, -1, 1, 1).contains(point)
                || !relation->hitTest(point))
                continue;
            _menuLink = relation->node();
            popUp(relationMenu(), globalPoint);
            return;
        }
    }
    const int row = rowAtPoint(point);
    if (_taskMenu && row < numberOfRows() && !taskHiddenAtRow(row)
        && barInChart(row).contains(point)) {
        // The branch is selected before the menu opens, so that the menu's commands meet the task
        // under the pointer.
        selectBranch(itemAtRow(row));
        popUp(_taskMenu, globalPoint);
        return;
    }
    popUp(_canvasMenu, globalPoint);
}

void KPGanttView::editLink(QAction *item)
{
    // Only an action of the link menu is accepted, and only while a link is stored.
    if (!_relationMenu || !item || !_relationMenu->actions().contains(item) || !_menuLink)
        return;
    KPTaskNode *successor = _menuLink->successorTask();
    KPTaskNode *predecessor = _menuLink->predecessorTask();
    KPBranchNode *branch = successor ? successor->parentBranch() : nullptr;
    if (!branch || !predecessor || !_documentNode)
        return;
    // The sheet belongs to the successor's branch, so that branch is selected and passed on; the
    // two tasks name the link within the predecessors section.
    selectBranch(branch);
    auto *sheet = new KPTaskInfoManager(window());
    sheet->setSection(QStringLiteral("PRE"));
    sheet->setItem(predecessor);
    sheet->setItem2(successor);
    sheet->beginSheet(_documentNode, { branch });
}

void KPGanttView::showScaleInspector(QWidget *sender, const QRect &at)
{
    // One popover at a time: a second request while it is open does nothing.
    if (_scaleController && _scaleController->isActivePopover())
        return;
    if (!_scaleController) {
        _scaleController = new KPGanttScaleController(this);
        _scaleController->setGanttView(this);
    }
    // The guarded pointer turns null if the controller is destroyed first, so the callback cannot
    // delete it twice. deleteLater puts the deletion off until the callback has returned.
    QPointer<KPGanttScaleController> controller = _scaleController;
    _scaleController->showWithPositioningView(
        sender ? sender : this, sender ? at : QRect(), [controller] {
            if (controller)
                controller->deleteLater();
        });
}

// Selects according to the row and the modifiers, and arms a drag only for a plain press on a row
// whose task is shown. A press below the last row clears the selection; one above the first row is
// ignored.
void KPGanttView::leftPress(const QPointF &point, Qt::KeyboardModifiers modifiers)
{
    const int row = rowAtPoint(point);
    if (row < 0)
        return;
    if (row >= numberOfRows()) {
        selectBranch(nullptr);
        return;
    }
    KPBranchNode *branch = itemAtRow(row);
    // A Shift- or Ctrl+click adds or removes the bar's branch, and only
    // that: selecting the row first would leave nothing to remove.
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) {
        if (taskHiddenAtRow(row) || !_context)
            return;
        // With nothing selected there is nothing to add to or remove from, so the clicked branch
        // becomes the selection.
        const KPSelection::Ptr selection = KPViewSelection::selection(_context);
        KPViewSelection::setSelection(_context,
            selection && !selection->isEmpty()
                ? selection->selectionByTriggeringNode(branch)
                : KPSelection::selectionWithNode(static_cast<KPNode *>(branch)));
        return;
    }
    // A row with a hidden task can be selected but not dragged, so no press is left pending.
    if (taskHiddenAtRow(row)) {
        selectBranch(branch);
        return;
    }
    // Pressing a bar of the selection keeps the selection, so that the
    // selected tasks can be dragged together.
    const KPSelection::Ptr selection = _context ? KPViewSelection::selection(_context) : nullptr;
    if (!selection || !selection->containsNode(branch))
        selectBranch(branch);
    // The bar's drag starts once the press is held or moves.
    _pressPending = true;
    // The point is kept in chart coordinates, and the drag later starts from here, not from where
    // the pointer has moved to.
    _pressPoint = point;
    _holdTimer.start();
}

// Turns a pending press into a drag. Clearing the flag and stopping the timer first means that a
// press starts at most one drag, whether holding or moving came first.
void KPGanttView::beginDrag()
{
    if (!_pressPending)
        return;
    _pressPending = false;
    _holdTimer.stop();
    _dragTool.start(_pressPoint);
}

void KPGanttView::mousePressEvent(QMouseEvent *event)
{
    // Before the chart is loaded there are no rows to hit, so the press goes to the base class.
    if (!_reloaded) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPointF point = chartPoint(event);
    // Taking the focus lets the Escape key reach keyPressEvent after a click.
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::RightButton) {
        contextClick(point, event->globalPosition().toPoint(), true);
    } else if (event->button() == Qt::LeftButton && NSEventEx::isControlClick(event->modifiers())) {
        contextClick(point, event->globalPosition().toPoint(), false);
    } else if (event->button() == Qt::LeftButton) {
        leftPress(point, event->modifiers());
    } else {
        QAbstractScrollArea::mousePressEvent(event);
    }
}

void KPGanttView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!_reloaded || event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const QPointF point = chartPoint(event);
    const int row = rowAtPoint(point);
    // Within a row only the shown bar itself opens the sheet, and a double-click beside it does
    // nothing. Outside the rows, or with a Control click, the general double-click action runs.
    if (row >= 0 && row < numberOfRows() && !NSEventEx::isControlClick(event->modifiers())) {
        if (!taskHiddenAtRow(row) && barInChart(row).contains(point) && _taskSheetOpener)
            _taskSheetOpener(QStringLiteral("GEN"));
        return;
    }
    if (_doubleAction)
        _doubleAction(this);
}

// With the left button down a move starts or continues the drag; without it the cursor follows the
// zone under the pointer.
void KPGanttView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        // A move event at the unchanged point starts nothing. Once the drag has started, this same
        // event is also passed to drag(), so the first movement isn't lost.
        if (_pressPending && chartPoint(event) != _pressPoint)
            beginDrag();
        if (_dragTool.isActive()) {
            _dragTool.drag(chartPoint(event));
            autoscroll(event->position());
            viewport()->update();
            return;
        }
    } else if (_reloaded && !_dragTool.isActive()) {
        const auto cursor = KPDragGanttTool::cursorForZone(cursorZoneAt(chartPoint(event)));
        viewport()->setCursor(cursor ? *cursor : QCursor(Qt::ArrowCursor));
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void KPGanttView::autoscroll(const QPointF &viewportPoint)
{
    // As far as the pointer lies outside, so a bar can be dragged past the
    // edge; the task table follows the vertical scroll bar.
    const QRectF area = viewport()->rect();
    // The signed distance outside the range, 0 within it: for a range of 0 to 800, -12 gives -12
    // and 810 gives 10. The farther out the pointer, the larger the scroll step.
    const auto beyond = [](double at, double low, double high) {
        return at < low ? at - low : (at > high ? at - high : 0.0);
    };
    const int dx = int(std::lround(beyond(viewportPoint.x(), area.left(), area.right())));
    const int dy = int(std::lround(beyond(viewportPoint.y(), area.top(), area.bottom())));
    if (dx != 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    if (dy != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

void KPGanttView::mouseReleaseEvent(QMouseEvent *event)
{
    // A press still pending was a plain click: leftPress has already set the selection, so only
    // the timer needs stopping, or the drag would begin after the release.
    if (event->button() == Qt::LeftButton && _pressPending) {
        _pressPending = false;
        _holdTimer.stop();
        return;
    }
    if (_dragTool.isActive() && event->button() == Qt::LeftButton) {
        _dragTool.finish(chartPoint(event));
        viewport()->update();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// During a drag Escape only cancels it and leaves the selection alone; a second press then selects
// the document.
void KPGanttView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && _dragTool.isActive()) {
        _dragTool.cancel();
        viewport()->update();
        return;
    }
    // Escape selects the document, then goes on as any key does.
    if (event->key() == Qt::Key_Escape && _context && _documentNode
        && !_context->selection()->isDocument())
        KPViewSelection::setSelection(
            _context, KPSelection::selectionWithNode(static_cast<KPNode *>(_documentNode)));
    QAbstractScrollArea::keyPressEvent(event);
}

// Finds what a drag from this point would act on. The order matters where zones overlap: the
// deadline marker comes first, then the completion and duration handles, and the bar itself last.
// The same zones decide where a tooltip appears.
KPDragGanttTool::Zone KPGanttView::cursorZoneAt(const QPointF &point)
{
    const int row = rowAtPoint(point);
    if (row < 0 || row >= numberOfRows() || taskHiddenAtRow(row))
        return KPDragGanttTool::None;
    KPGanttTaskBarCell *cell = cellAtRow(row);
    KPTaskNode *task = cell->task();
    // The cell's frames are relative to the row, so the point is moved into the row's coordinates
    // before any test.
    const QPointF p = point - rectOfRow(row).topLeft();
    const QRectF deadline = cell->deadlineFrame();
    if (cell->showDeadline && task->deadline() && deadline.adjusted(0, -1, 0, 1).contains(p))
        return KPDragGanttTool::Move;
    const QRectF bar = cell->taskFrame();
    // A summary bar offers nothing but linking, over an area that reaches two points below the
    // bar.
    if (task->isSummary())
        return bar.adjusted(0, 0, 0, 2).contains(p) ? KPDragGanttTool::Link : KPDragGanttTool::None;
    // Milestones have no completion or duration handles; they can only be moved.
    if (!task->isMilestone()) {
        if (cell->completeDragFrame().contains(p))
            return KPDragGanttTool::Completion;
        if (cell->durationDragFrame().contains(p))
            return KPDragGanttTool::Duration;
    }
    return bar.adjusted(0, -1, 0, 1).contains(p) ? KPDragGanttTool::Move : KPDragGanttTool::None;
}

// Any zone but None implies a valid row with a cell and a task, so neither is checked again below.
QString KPGanttView::toolTipAt(const QPointF &point)
{
    if (cursorZoneAt(point) == KPDragGanttTool::None || !_documentNode)
        return {};
    KPGanttTaskBarCell *cell = cellAtRow(rowAtPoint(point));
    return ganttInteractionToolTip(cell->branch(), cell->task(), _documentNode);
}

bool KPGanttView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The help position is relative to the viewport and needs the scroll offset, as in
        // chartPoint. An unloaded chart yields an empty text, which hides any tooltip still open.
        const QString text
            = _reloaded ? toolTipAt(QPointF(help->pos()) + QPointF(scrollOffset())) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
