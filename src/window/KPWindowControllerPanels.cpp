/*
 * Opens the statistics popover, switches the footer and passes find commands on to the shared find
 * panels. The popover is made on first use and kept; its figures are refreshed before it is placed
 * against the document's view.
 */
#include "window/KPWindowController.h"

#include "window/KPFindPanels.h"
#include "window/KPStatisticController.h"
#include "window/KPViewsLayoutManager.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QTreeView>

void KPWindowController::showStatistic(QObject *)
{
    if (!_document)
        return;
    if (!_statisticController) {
        _statisticController = new KPStatisticPopoverController(this, this);
        _statisticController->setPreferedPosition(KPPopoverController::MinYEdge);
    }
    _statisticController->statisticInspector()->update(nullptr);
    QWidget *view = documentView();
    if (!view)
        return;
    // Rows point at the selected row, or at the column titles without one;
    // a map at the part of it in sight.
    if (auto *outline = qobject_cast<QTreeView *>(view)) {
        const QModelIndex current = outline->currentIndex();
        if (current.isValid()) {
            outline->scrollTo(current);
            // Scrolling comes first, so the rectangle is that of a row in sight. Cutting it to the
            // viewport keeps the popover from pointing outside when the row is wider or taller
            // than the view.
            const QRect row = outline->visualRect(current).intersected(outline->viewport()->rect());
            _statisticController->showWithPositioningView(outline->viewport(), row);
        } else {
            QHeaderView *header = outline->header();
            _statisticController->showWithPositioningView(header, header->rect());
        }
        return;
    }
    QWidget *anchor = view;
    // A map can be larger than its window, so the nearest scroll area around it is the anchor.
    // Without one the view itself serves.
    for (QWidget *up = view->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<QAbstractScrollArea *>(up)) {
            anchor = up;
            break;
        }
    }
    _statisticController->showWithPositioningView(anchor, anchor->rect());
}

void KPWindowController::toggleFooter(QObject *)
{
    KPViewsLayoutManager *manager = viewsManager();
    if (!manager)
        return;
    // The wish is set to the opposite of what is visible now; the new layout pass then puts it
    // into effect.
    manager->setWantsFooter(!manager->isFooterVisible());
    performLayoutDocumentViews();
}

KPStatisticPopoverController *KPWindowController::statisticController() const
{
    return _statisticController;
}

void KPWindowController::performFindPanelAction(QObject *sender)
{
    KPFindPanels::performFindPanelAction(this, sender);
}
