/*
 * Shows the icons popover beside whatever the user is working on. showIcons works out the anchor:
 * the click for a toolbar item, the icons cell of the selected row in a table, the cell of the
 * last selected branch on the map. The showIconsForView overloads then fetch the window's one
 * picker, making it on first use, and hand it the view and a rectangle in that view's coordinates.
 * With no picker factory installed nothing opens.
 */
#include "window/KPWindowController.h"

#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "views/KPMindMapView.h"
#include "views/KPOutlineColumns.h"
#include "views/KPOutlineMapView.h"
#include "views/KPOutlineModel.h"
#include "window/KPIconsPicking.h"
#include "window/KPPopoverController.h"
#include "window/KPWindowServices.h"
#include "window/QNToolbarItem.h"

#include <QCursor>
#include <QMainWindow>

namespace windowicons_cpp {

const char *const popoverName = "iconsPopover";

} // namespace windowicons_cpp

void KPWindowController::showIconsForView(
    QWidget *view, const QRect &rect, KPSelection::Ptr selection, bool skipExclusive)
{
    // The object name is the only record of the picker: it is found again by that name, and only
    // as a direct child of the window controller.
    QObject *popover = findChild<QObject *>(
        QLatin1String(windowicons_cpp::popoverName), Qt::FindDirectChildrenOnly);
    const auto &makePicker = KPWindowServices::current().makeIconsPicker;
    if (!popover && makePicker) {
        popover = makePicker(this);
        if (popover)
            popover->setObjectName(QLatin1String(windowicons_cpp::popoverName));
    }
    // The cast gives null for a missing popover as well as for one that is no icons picker, so
    // both end here quietly.
    if (auto *picking = dynamic_cast<KPIconsPicking *>(popover); picking && view)
        picking->showIconsForView(view, rect, std::move(selection), skipExclusive);
}

void KPWindowController::showIconsForView(QWidget *view, const QRect &rect)
{
    showIconsForView(view, rect, nullptr, false);
}

void KPWindowController::showIcons(QObject *sender)
{
    QMainWindow *frame = window();
    if (!frame)
        return;
    // A toolbar item has no view of its own: the popover points at the click.
    const bool fromToolbar = qobject_cast<QNToolbarItem *>(sender);
    // In a table the icons are in their column of the selected row (the
    // row's first cell while that column is hidden), brought into view first.
    if (KPOutlineMapView *outline = fromToolbar ? nullptr : activeOutlineView()) {
        if (selection()->allBranches().isEmpty())
            return;
        KPBranchNode *row = outline->branchAtRow(outline->selectedRow());
        const int column = outline->isColumnShown(KPOutlineColumnIcons)
            ? KPOutlineColumns::columnForIdentifier(KPOutlineColumnIcons)
            : 0;
        // With no row selected the index stays invalid, and the command does nothing.
        const QModelIndex cell
            = row ? outline->outlineModel()->indexForBranch(row, column) : QModelIndex();
        if (!cell.isValid())
            return;
        // Scrolling must come before visualRect, which gives the cell's place in the viewport as
        // it is scrolled at that moment.
        outline->scrollTo(cell);
        showIconsForView(outline->viewport(), outline->visualRect(cell));
        return;
    }
    if (fromToolbar || !mapView() || !layoutContext()) {
        showIconsForView(
            frame, KPPopoverController::anchorRectForClick(frame->mapFromGlobal(QCursor::pos())));
        return;
    }
    const QList<KPBranchNode *> branches = selection()->allBranches();
    if (branches.isEmpty())
        return;
    // Of several selected branches the last one carries the popover; if the layout has no cell for
    // it, the popover falls back to the mouse position.
    KPBranchCell *cell = layoutContext()->branchCellForNode(branches.last());
    if (!cell) {
        showIconsForView(
            frame, KPPopoverController::anchorRectForClick(frame->mapFromGlobal(QCursor::pos())));
        return;
    }
    // From the cell's coordinates to the map view's, then to the widget's. toAlignedRect rounds
    // outwards, so the anchor covers the whole cell: left 10.4 and width 30.2 become left 10 and
    // width 31.
    const QRectF inView = layoutContext()->convertRectFromCell(cell->bounds(), cell);
    showIconsForView(mapView(), mapView()->widgetRectFromView(inView).toAlignedRect());
}
