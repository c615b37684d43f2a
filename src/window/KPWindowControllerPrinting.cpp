#include "window/KPWindowController.h"

#include "views/KPOverviewInspector.h"
#include "window/KPInspectorManaging.h"
#include "window/KPLegendHosting.h"
#include "window/KPPrintLayoutHosting.h"
#include "window/KPViewsLayoutManager.h"

#include <QMainWindow>

namespace windowprintingdetail {

constexpr qint32 printLayout = 1000;

} // namespace windowprintingdetail

KPPrintLayoutHosting *KPWindowController::printLayoutView()
{
    if (!_printLayoutView && _document && _window && KPPrintLayoutHosting::isInstalled())
        _printLayoutView = KPPrintLayoutHosting::make(*this, viewsManager()->view());
    return KPPrintLayoutHosting::of(_printLayoutView);
}

void KPWindowController::printLayoutFollow(qint32 previous, qint32 tag)
{
    using windowprintingdetail::printLayout;
    KPPrintLayoutHosting *print = KPPrintLayoutHosting::of(_printLayoutView);
    if (!print)
        return;
    KPInspectorManaging *manager = KPInspectorManaging::existingInspectorManager(this);
    if (tag == printLayout) {
        const qint32 active
            = manager ? manager->activeInspectorType() : KPInspectorManaging::hiddenInspectorType;
        print->setInspectorType(active);
        // The print settings are the document pane's: it is shown for the
        // preview, and what the user had comes back after it.
        if (active != 0) {
            const qint32 last = _lastInspectorType;
            activateInspector(0);
            _lastInspectorType = last;
        }
        print->setDocumentLayout(previous);
    } else if (previous == printLayout) {
        print->detachFromController();
        if (manager && manager->activeInspectorType() != print->inspectorType())
            activateInspector(print->inspectorType());
    }
}

void KPWindowController::togglePrintView(QObject *)
{
    using windowprintingdetail::printLayout;
    if (!printLayoutView()) {
        beep();
        return;
    }
    // The overview and legend panes this window shows, without making them.
    auto *overview = findChild<KPOverviewInspector *>(QString(), Qt::FindDirectChildrenOnly);
    KPLegendHosting *legend = _legendInspector.get();
    if (_documentLayout != printLayout) {
        // The preview shows the pages alone: the note editor, the overview
        // and the legend go, and come back with the layout. Nothing stays
        // selected, so no pane edits what the pages do not show; leaving
        // gives the selection back.
        _printLayoutView->setProperty("textNoteWasVisible", isTextNoteVisible());
        const bool overviewShown = overview && overview->isVisible();
        const bool legendShown = legend && legend->isVisible();
        _printLayoutView->setProperty("overviewWasVisible", overviewShown);
        _printLayoutView->setProperty("legendWasVisible", legendShown);
        if (overviewShown)
            overview->hide();
        if (legendShown)
            legend->hide();
        if (isTextNoteVisible())
            setTextNoteVisible(false);
        _selectionBeforePrintView = selection();
        selectForUser(nullptr);
        showDocumentLayout(printLayout, false);
        return;
    }
    const qint32 back = printLayoutView()->documentLayout();
    showDocumentLayout(back, false);
    // What is still in the document of what was selected.
    if (const KPSelection::Ptr before = std::exchange(_selectionBeforePrintView, nullptr)) {
        QList<KPNode *> still;
        for (const auto &node : before->nodes()) {
            if (node && node->documentNode() == documentNode())
                still << node.get();
        }
        if (!still.isEmpty())
            selectForUser(KPSelection::selectionWithArray(still));
    }
    if (_printLayoutView->property("textNoteWasVisible").toBool())
        setTextNoteVisible(true);
    if (overview && _printLayoutView->property("overviewWasVisible").toBool())
        overview->show();
    if (legend && _printLayoutView->property("legendWasVisible").toBool())
        legend->show();
}
