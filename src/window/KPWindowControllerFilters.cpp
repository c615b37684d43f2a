// Narrowing the map: the document's filters (custom, icon and legend
// filters) and the focus on one topic's subtree.
#include "window/KPWindowController.h"

#include "app/KPAdditionalFoldersController.h"

#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPFilterSetNode.h"
#include "model/KPLegendNode.h"
#include "package/KPDocument.h"
#include "styles/PMDocumentStyle.h"
#include "views/KPMindMapView.h"
#include "views/KPOutlineMapView.h"
#include "views/KPOutlineModel.h"
#include "views/KPScalingScrollView.h"
#include "window/KPBibliographyOpening.h"
#include "window/KPDocumentSheetOpening.h"
#include "window/KPFilterPaneOpening.h"
#include "window/KPTextNoteEditing.h"
#include "window/KPWindowFilters.h"

#include <QAction>
#include <QTextEdit>

namespace windowfiltersdetail {

// The item's own filter; a menu item names it by its id.
KPFilterNode *filterOfItem(KPDocumentNode *node, const QAction *item)
{
    return node && item ? node->filterSet()->filterById(item->data().toString()) : nullptr;
}

std::shared_ptr<KPFilterNode> held(KPFilterNode *filter)
{
    return filter ? std::static_pointer_cast<KPFilterNode>(filter->shared_from_this()) : nullptr;
}

} // namespace windowfiltersdetail

using namespace windowfiltersdetail;

QList<KPLayoutContext *> KPWindowFilters::shownContexts(const KPWindowController &window)
{
    QList<KPLayoutContext *> contexts;
    if (KPLayoutContext *context = window.layoutContext())
        contexts.append(context);
    if (window.documentLayout() == KPDocumentLayoutTimeline)
        if (KPOutlineMapView *table = window.timeOutlineView(); table && table->layoutContext())
            contexts.append(table->layoutContext());
    return contexts;
}

void KPWindowFilters::refilterShownViews(const KPWindowController &window)
{
    KPDocumentNode *node = window.documentNode();
    if (!node)
        return;
    for (KPLayoutContext *context : shownContexts(window)) {
        if (!node->isFilterActive() && !context->filter())
            continue;
        // Filtering takes the document's current filter into the context.
        context->performFilter();
        // A table keeps rows of its own, fetched when it was made: a
        // context filtering for the first time hides none of them.
        if (auto *table = dynamic_cast<KPOutlineMapView *>(context->view()))
            table->outlineModel()->reload();
    }
}

void KPWindowController::togglePowerFilter(QObject *sender)
{
    KPDocumentNode *node = documentNode();
    KPLayoutContext *context = layoutContext();
    if (!node || !context)
        return;
    KPFilterNode *filter = nullptr;
    // Any other sender (a toolbar button) takes the filter away.
    if (const auto *item = qobject_cast<const QAction *>(sender)) {
        filter = filterOfItem(node, item);
        if (!filter)
            return;
        if (filter == context->filter())
            filter = nullptr;
    }
    context->setFilter(held(filter));
    node->setCurrentFilter(filter);
}

void KPWindowController::setFilter(KPFilterNode *filter)
{
    KPDocumentNode *node = documentNode();
    if (!node || filter == node->currentFilter())
        return;
    node->documentStyle()->setDocumentFilterID(filter ? filter->uniqueId() : QString());
    node->documentStyle()->setDocumentFilterIsActive(filter != nullptr);
}

void KPWindowController::clearFilter(QObject *)
{
    KPDocumentNode *node = documentNode();
    KPLayoutContext *context = layoutContext();
    if (!node || !context)
        return;
    context->invalidateAll();
    node->resetActiveFilter();
    context->performFilter();
    context->postPerformLayout();
}

void KPWindowController::deletePowerFilter(QObject *sender)
{
    KPDocumentNode *node = documentNode();
    KPFilterNode *filter = filterOfItem(node, qobject_cast<const QAction *>(sender));
    if (!filter)
        return;
    // The applied filter goes out of use first, so neither the document nor
    // the view is left naming a filter that is gone.
    KPLayoutContext *context = layoutContext();
    if (filter == node->currentFilter() || (context && filter == context->filter())) {
        if (context)
            context->setFilter(nullptr);
        node->setCurrentFilter(nullptr);
    }
    node->filterSet()->removeFilter(held(filter));
}

void KPWindowController::toggleIconsFilter(QObject *sender)
{
    KPDocumentNode *node = documentNode();
    const auto *item = qobject_cast<const QAction *>(sender);
    if (!node || !item)
        return;
    const QString icon = item->data().toString();
    // A menu made earlier may name an icon the document no longer uses.
    if (icon.isEmpty() || !node->allIcons().contains(icon))
        return;
    // The document announces the filter, and the window has its views
    // filter again.
    node->applyFilterIcon(icon);
}

void KPWindowController::toggleLegendFilter(QObject *sender)
{
    KPDocumentNode *node = documentNode();
    const auto *item = qobject_cast<const QAction *>(sender);
    KPNode *entry = node && item ? node->legendItemForId(item->data().toString()) : nullptr;
    if (!qobject_cast<KPLegendNode *>(entry))
        return;
    // As the legend pane does: the entry filtering now takes its filter away.
    if (node->isFilterActive() && node->documentStyle()->documentFilterID() == entry->uniqueId())
        clearFilter(sender);
    else
        node->applyFilterLegend(entry);
}

void KPWindowController::toggleFilter(QObject *)
{
    KPLayoutContext *context = layoutContext();
    if (!context)
        return;
    if (context->focusedBranch())
        context->setFocusedBranch(nullptr);
    else if (KPBranchNode *branch = selectedBranch())
        context->setFocusedBranch(branch);
    else
        return;
    // What is shown now fills the window, the focused subtree or the whole map.
    context->performLayout();
    if (KPMindMapView *view = mapView(); view && view->scalingScrollView())
        view->scalingScrollView()->scaleToFit(this);
}

void KPWindowController::managePowerFilters(QObject *)
{
    KPFilterPaneOpening::open(this);
}

void KPWindowController::showBibliography(QObject *)
{
    KPBibliographyOpening::openSources(this);
}

void KPWindowController::showBibliographyManager(QObject *)
{
    KPBibliographyOpening::openSources(this);
}

void KPWindowController::showCitations(QObject *sender)
{
    // While a note is being typed, the command is about that note.
    if (isTextNoteVisible()) {
        KPTextNoteEditing *editor = textNoteEditor();
        QTextEdit *view = editor ? editor->textView() : nullptr;
        QWidget *focus = window() ? window()->focusWidget() : nullptr;
        if (view && focus && (focus == view || view->isAncestorOf(focus))) {
            editor->managedCitations();
            return;
        }
    }
    QString target;
    if (sender) {
        auto *item = qobject_cast<QAction *>(sender);
        const QVariant represented
            = item && item->data().isValid() ? item->data() : sender->property("representedObject");
        if (auto *node = qobject_cast<KPNode *>(represented.value<QObject *>()))
            target = node->uniqueId();
    }
    if (target.isEmpty() && documentNode())
        target = documentNode()->uniqueId();
    KPBibliographyOpening::openCitations(this, target);
}

void KPWindowController::showCitationsTextNote(QObject *)
{
    if (!isTextNoteVisible())
        return;
    if (KPTextNoteEditing *editor = textNoteEditor())
        editor->managedCitations();
}

void KPWindowController::editCitation(QObject *)
{
    showCitations(this);
}

void KPWindowController::showAdditionalFoldersPanel(QObject *)
{
    // A sheet on this code's stack would be freed twice by a window freed
    // while it is up: it goes when it closes, or with the window.
    if (KPDocumentNode *node = documentNode()) {
        auto *sheet = new KPAdditionalFoldersController(*node, window());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        // The folders are no model change with an undo step of its own: the
        // document learns of them here, so closing it asks to save them.
        if (KPDocument *edited = document())
            connect(sheet, &KPAdditionalFoldersController::foldersChanged, edited,
                [edited] { edited->updateChangeCount(); });
        sheet->openSheet();
    }
}

void KPWindowController::showDocummentSettings(QObject *)
{
    KPDocumentSheetOpening::openSettings(this);
}

void KPWindowController::showDocumentWarningsPanel(QObject *)
{
    KPDocumentSheetOpening::openWarnings(this);
}
