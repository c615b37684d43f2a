/*
 * Runs the row commands of whichever table the current layout shows. activeOutlineView picks the
 * table, the indent and move commands act on its selected row, and outlineRowAllows tells by
 * command name whether such a command would apply. In layouts without a table the commands do
 * nothing and the answer is no.
 */
#include "window/KPWindowController.h"

#include "model/KPDocumentLayout.h"
#include "views/KPOutlineMapView.h"
#include "window/KPWindowGanttLayout.h"

KPOutlineMapView *KPWindowController::activeOutlineView() const
{
    // The outline's rows, the task table beside the Gantt chart and the
    // table under the classic timeline.
    if (_documentLayout == 100)
        return outlineView();
    if (_documentLayout == KPDocumentLayoutGantt)
        return KPWindowGanttLayout::tableOf(_ganttView);
    if (_documentLayout == KPDocumentLayoutTimeline)
        return timeOutlineView();
    return nullptr;
}

void KPWindowController::indentItem(QObject *)
{
    if (KPOutlineMapView *outline = activeOutlineView())
        outline->incIdentationForRow(outline->selectedRow());
}

void KPWindowController::outdentItem(QObject *)
{
    if (KPOutlineMapView *outline = activeOutlineView())
        outline->decIdentationForRow(outline->selectedRow());
}

void KPWindowController::moveItemUp(QObject *)
{
    if (KPOutlineMapView *outline = activeOutlineView())
        outline->moveUpRow(outline->selectedRow());
}

void KPWindowController::moveItemDown(QObject *)
{
    if (KPOutlineMapView *outline = activeOutlineView())
        outline->moveDownRow(outline->selectedRow());
}

void KPWindowController::toggleTextNoteInOutline(QObject *sender)
{
    // Narrower than the commands above: the tables of the Gantt and timeline layouts ignore this
    // one.
    if (KPOutlineMapView *outline
        = _documentLayout == KPDocumentLayoutOutline ? outlineView() : nullptr)
        outline->toggleTextNoteInOutline(sender);
}

bool KPWindowController::outlineRowAllows(const QString &action) const
{
    KPOutlineMapView *outline = activeOutlineView();
    if (!outline)
        return false;
    const qint64 row = outline->selectedRow();
    // A negative row means that nothing is selected, so no row command applies.
    if (row < 0)
        return false;
    if (action == QLatin1String("indentItem"))
        return outline->shouldIncIdentationForRow(row);
    if (action == QLatin1String("outdentItem"))
        return outline->shouldDecIdentationForRow(row);
    if (action == QLatin1String("moveItemUp"))
        return outline->shouldMoveUpRow(row);
    if (action == QLatin1String("moveItemDown"))
        return outline->shouldMoveDownRow(row);
    // Names other than the four above are refused, so a new row command needs its own case here
    // before it can be allowed.
    return false;
}
