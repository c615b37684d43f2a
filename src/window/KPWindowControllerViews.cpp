#include "window/KPWindowController.h"

#include "window/KPPrintLayoutHosting.h"
#include "window/KPViewsLayoutManager.h"
#include "window/KPWindowFilters.h"
#include "window/KPWindowGanttLayout.h"
#include "window/KPWindowResponders.h"

#include "app/KPSpeechController.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPUndoPause.h"
#include "package/KPDocument.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "views/KPMindMapView.h"
#include "views/KPOutlineMapView.h"
#include "views/KPOverviewInspector.h"
#include "views/KPScalingScrollView.h"
#include "views/KPViewSelection.h"
#include "webhost/KPHtmlLayoutView.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QSplitter>
#include <QTextEdit>

namespace windowviewsdetail {

constexpr qint32 printLayoutTag = 1000;
// The property of a menu item that names one layout, not a layout type.
constexpr const char *namesLayoutProperty = "namesLayout";

// The layouts this program has a document view for: the map layouts, which
// the layout context arranges. The timeline joins them with its cells.
bool isMapTag(qint32 tag)
{
    switch (tag) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
        return true;
    default:
        return false;
    }
}

// The window hears of every selection change in a view's context.
void followSelection(KPWindowController *controller, KPLayoutContext *context)
{
    if (!context)
        return;
    QPointer<KPWindowController> self(controller);
    KPViewSelection::observe(context, controller, [self, context](bool isSelection) {
        if (self && isSelection)
            self->notifiedOfLayoutContextDidChangeSelection(context);
    });
}

// The timeline and its table keep one selection: each follows the other's,
// and an equal one tells nobody, so the two settle at once. Either view may
// go first when the window closes. A view shown again after it let its
// context go comes with a new one, so the two are joined again on every
// attach, and the old joins are dropped.
void shareSelection(
    KPMindMapView *timeline, KPOutlineMapView *table, QList<QMetaObject::Connection> &share)
{
    for (const QMetaObject::Connection &each : std::as_const(share))
        QObject::disconnect(each);
    share.clear();
    if (!timeline || !table || !timeline->layoutContext() || !table->layoutContext())
        return;
    QPointer<KPMindMapView> map(timeline);
    QPointer<KPOutlineMapView> rows(table);
    const auto copy = [map, rows](bool toTable) {
        KPLayoutContext *mapContext = map ? map->layoutContext() : nullptr;
        KPLayoutContext *tableContext = rows ? rows->layoutContext() : nullptr;
        if (!mapContext || !tableContext)
            return;
        if (toTable)
            KPViewSelection::setSelection(tableContext, KPViewSelection::selection(mapContext));
        else
            KPViewSelection::setSelection(mapContext, KPViewSelection::selection(tableContext));
    };
    share << KPViewSelection::observe(timeline->layoutContext(), table, [copy](bool isSelection) {
        if (isSelection)
            copy(true);
    });
    share << KPViewSelection::observe(table->layoutContext(), timeline, [copy](bool isSelection) {
        if (isSelection)
            copy(false);
    });
}

} // namespace windowviewsdetail

QString KPWindowController::layoutNameForTag(qint32 tag)
{
    return KPDocumentLayoutNameForTag(tag);
}

KPViewsLayoutManager *KPWindowController::viewsManager()
{
    QMainWindow *mainWindow = window();
    if (!_viewsManager && mainWindow) {
        _viewsManager = new KPViewsLayoutManager(this, mainWindow);
        mainWindow->setCentralWidget(_viewsManager->view());
    }
    return _viewsManager;
}

KPMindMapView *KPWindowController::makeMapView(qint32 tag)
{
    KPViewsLayoutManager *manager = viewsManager();
    auto *scroll = new KPScalingScrollView(manager->view());
    auto *view = new KPMindMapView(scroll);
    view->setLayoutTag(tag);
    scroll->setDocumentView(view);
    view->attachToController(this);
    if (tag == KPDocumentLayoutTimeline) {
        // The classic timeline lists its topics and their times in a table
        // under it; a row picked there is the topic picked on the line.
        auto *split = new QSplitter(Qt::Vertical, manager->view());
        split->setObjectName(QStringLiteral("timelineSplit"));
        split->setChildrenCollapsible(false);
        split->addWidget(scroll);
        auto *table = new KPOutlineMapView(split);
        table->setLayoutTag(KPDocumentLayoutTimeline);
        table->attachToController(this);
        split->addWidget(table);
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 1);
        windowviewsdetail::shareSelection(view, table, _timelineSelectionShare);
    }
    return view;
}

KPOutlineMapView *KPWindowController::timeOutlineView() const
{
    KPMindMapView *timeline = _views.value(KPDocumentLayoutTimeline);
    QWidget *scroll = timeline ? timeline->scalingScrollView() : nullptr;
    QWidget *split = scroll ? scroll->parentWidget() : nullptr;
    return split ? split->findChild<KPOutlineMapView *>(QString(), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

KPOutlineMapView *KPWindowController::outlineView() const
{
    return _outlineView;
}

QList<QWidget *> KPWindowController::documentViewsForLayout(qint32 tag)
{
    if (tag == KPLayoutContext::Outline && _document && _window) {
        if (!_outlineView) {
            _outlineView = new KPOutlineMapView(viewsManager()->view());
            _outlineView->setLayoutTag(KPLayoutContext::Outline);
            _outlineView->attachToController(this);
        }
        return { _outlineView.data() };
    }
    if (tag == KPDocumentLayoutGantt && _document && _window
        && KPWindowGanttLayout::isInstalled()) {
        if (!_ganttView)
            _ganttView = KPWindowGanttLayout::makeForWindow(*this, viewsManager()->view());
        return _ganttView ? QList<QWidget *> { _ganttView.data() } : QList<QWidget *> {};
    }
    if (tag == windowviewsdetail::printLayoutTag && _document && _window) {
        printLayoutView();
        return _printLayoutView ? QList<QWidget *> { _printLayoutView.data() }
                                : QList<QWidget *> {};
    }
    if (KPHtmlLayoutView::isWebLayoutTag(tag) && _document && _window) {
        // One page view per family would reload the page at every switch
        // between its tags; one per tag keeps each board as it was.
        QPointer<KPHtmlLayoutView> &web = _webViews[tag];
        if (!web) {
            web = new KPHtmlLayoutView(viewsManager()->view());
            web->setLayoutTag(tag);
            web->attachToController(this);
        }
        return { web.data() };
    }
    if (!windowviewsdetail::isMapTag(tag) || !_document || !_window)
        return {};
    QPointer<KPMindMapView> &view = _views[tag];
    if (!view)
        view = makeMapView(tag);
    if (tag == KPDocumentLayoutTimeline)
        return { view.data(), timeOutlineView() };
    return { view.data() };
}

KPMindMapView *KPWindowController::mapView() const
{
    return _views.value(_documentLayout);
}

QWidget *KPWindowController::documentView() const
{
    if (_documentLayout == KPLayoutContext::Outline && _outlineView)
        return _outlineView;
    if (_documentLayout == KPDocumentLayoutGantt && _ganttView)
        return _ganttView;
    if (_documentLayout == windowviewsdetail::printLayoutTag && _printLayoutView)
        return _printLayoutView;
    if (KPHtmlLayoutView *web = _webViews.value(_documentLayout))
        return web;
    return mapView();
}

KPZoomViewController *KPWindowController::zoomController() const
{
    switch (_documentLayout) {
    case KPDocumentLayoutMindmap:
    case KPDocumentLayoutTopdown:
    case KPDocumentLayoutRight:
    case KPDocumentLayoutTopdown1:
    case KPDocumentLayoutLeft:
        if (KPMindMapView *map = mapView(); map && map->scalingScrollView())
            return map->scalingScrollView()->zoomViewController();
        return nullptr;
    case KPDocumentLayoutTimelineWeb:
    case KPDocumentLayoutYearwheel1:
    case KPDocumentLayoutYearwheel2:
        if (KPHtmlLayoutView *web = _webViews.value(_documentLayout))
            return web->zoomViewController();
        return nullptr;
    default:
        // The classic timeline, the outline, the Gantt chart, the boards,
        // the fishbone and the print view zoom from their menus only.
        return nullptr;
    }
}

QRect KPWindowController::workAreaRect() const
{
    if (!_window)
        return {};
    QWidget *shown = documentView();
    // A scrolled view shows only its viewport's part.
    for (QWidget *above = shown; above; above = above->parentWidget()) {
        if (auto *scroll = qobject_cast<QAbstractScrollArea *>(above)) {
            if (scroll == shown || scroll->viewport() == shown
                || scroll->viewport()->isAncestorOf(shown))
                shown = scroll->viewport();
            break;
        }
    }
    if (!shown) {
        auto *main = qobject_cast<QMainWindow *>(_window);
        shown = main && main->centralWidget() ? main->centralWidget() : _window.data();
    }
    // The viewport is the part on screen; the window cuts what lies outside it.
    return QRect(shown->mapTo(_window, QPoint()), shown->size()).intersected(_window->rect());
}

KPLayoutContext *KPWindowController::layoutContext() const
{
    if (_documentLayout == KPLayoutContext::Outline && _outlineView)
        return _outlineView->layoutContext();
    if (_documentLayout == KPDocumentLayoutGantt)
        if (KPOutlineMapView *table = KPWindowGanttLayout::tableOf(_ganttView))
            return table->layoutContext();
    if (_documentLayout == windowviewsdetail::printLayoutTag)
        if (KPPrintLayoutHosting *print = KPPrintLayoutHosting::of(_printLayoutView))
            return print->layoutContext();
    if (KPHtmlLayoutView *web = _webViews.value(_documentLayout))
        return web->layoutContext();
    KPMindMapView *view = mapView();
    return view ? view->layoutContext() : nullptr;
}

qint32 KPWindowController::viewedLayoutForTag(qint32 tag)
{
    if (tag == KPDocumentLayoutGantt && KPWindowGanttLayout::isInstalled())
        return tag;
    if (tag == windowviewsdetail::printLayoutTag && KPPrintLayoutHosting::isInstalled())
        return tag;
    return windowviewsdetail::isMapTag(tag) || tag == KPLayoutContext::Outline
            || KPHtmlLayoutView::isWebLayoutTag(tag)
        ? tag
        : -1;
}

void KPWindowController::setDocumentLayout(qint32 tag)
{
    showDocumentLayout(tag, true);
}

void KPWindowController::showDocumentLayout(qint32 tag, bool store)
{
    const bool made = tag == KPLayoutContext::Outline ? !_outlineView
        : tag == KPDocumentLayoutGantt                ? !_ganttView
        : tag == windowviewsdetail::printLayoutTag    ? false
                                                      : !_views.value(tag);
    if (tag == _documentLayout)
        return;
    const QList<QWidget *> views = documentViewsForLayout(tag);
    if (views.isEmpty())
        return;
    const qint32 previous = _documentLayout;
    // The topics selected stay selected in the layout shown next.
    const KPSelection::Ptr kept = previous == -1 ? nullptr : selection();
    KPDocumentNode *node = documentNode();
    printLayoutFollow(previous, tag);
    _documentLayout = tag;
    // A hosted page answers its own commands (the View menu's, the pane's)
    // after the window, whatever holds the focus.
    linkResponders(_webViews.value(tag));
    // Another layout context: its styles and selection.
    invalidateValidationFacts(true);
    layoutDocumentViews();
    if (made && _shownOnce)
        fitDocumentView();
    KPWindowFilters::refilterShownViews(*this);
    // Another layout shows the same topics another way: the document
    // remembers it (the orientation tells right from left) for its next
    // save, but a change of layout is no edit to undo or to be asked about
    // on closing.
    if (tag == 2 || tag == 6) {
        const qint32 orientation = tag == 2 ? 0 : 1;
        if (KPLayoutContext *context = layoutContext();
            context && context->documentStyle().documentLayoutOrientation() != orientation) {
            const KPUndoPause unrecorded(node);
            context->documentStyle().setDocumentLayoutOrientation(orientation);
        }
    }
    KPWindowResponders::didShowLayout(_responders, tag);
    if (store && !layoutNameForTag(tag).isEmpty()) {
        const KPUndoPause unrecorded(node);
        node->setDocumentLayout(tag);
    }
    if (KPDocumentLayoutTypeForTag(previous) != -1) {
        _lastSubLayout.insert(KPDocumentLayoutTypeForTag(previous), previous);
        // What was read aloud belonged to the layout left.
        KPSpeechController::shared().stopSpeaking();
    }
    // The map, the outline and the Gantt chart start with the central
    // topics open, so a switch never shows a map folded to its roots.
    if (tag == KPDocumentLayoutMindmap || tag == KPDocumentLayoutOutline
        || tag == KPDocumentLayoutGantt) {
        for (const auto &root : node->rootBranches()) {
            if (root->branchStyle()->branchCollapsed())
                root->branchStyle()->setBranchCollapsed(false);
        }
    }
    // Views made for the layout store their first values in the same step
    // a moment later: it is named now and closes by itself.
    if (platform::UndoManager *undo = node->undoManager();
        undo && undo->groupingLevel() > 0 && undo->undoActionName().isEmpty())
        undo->setActionName(tr("Change Layout"));
    selectForUser(kept);
    // The panes read styles through the layout context shown: they take the
    // new one now, also when its selection was already the same, before the
    // one left behind goes.
    notifiedOfLayoutContextDidChangeSelection(layoutContext());
    legendFollowLayout();
}

void KPWindowController::switchToViewWithTag(qint32 tag)
{
    if (tag == _documentLayout || viewedLayoutForTag(tag) < 0) {
        setDocumentLayout(tag);
        return;
    }
    // A family installed since the window last showed a layout has its say.
    linkResponders(_webViews.value(_documentLayout));
    if (!KPWindowResponders::mayShowLayout(_responders, tag) || !_document)
        return;
    const auto isMap = [](qint32 layout) {
        return layout != windowviewsdetail::printLayoutTag
            && KPDocumentLayoutTypeForTag(layout) == KPDocumentLayoutTypeMap;
    };
    if (isMap(tag) && !isMap(_documentLayout)) {
        setDocumentLayout(tag);
        // The overview the user had open on the maps comes back with them.
        if (_overviewWasVisible && _documentLayout == tag && !isOverviewShownHere())
            toggleOverview(nullptr);
        _overviewWasVisible = false;
        return;
    }
    if (!isMap(tag) && isMap(_documentLayout)) {
        // An overview of a map means nothing beside the other layouts.
        _overviewWasVisible = isOverviewShownHere();
        if (_overviewWasVisible)
            overviewInspector()->hide();
    }
    setDocumentLayout(tag);
}

void KPWindowController::switchToView(QObject *sender)
{
    const auto *item = qobject_cast<const QAction *>(sender);
    qint32 tag = item ? item->data().toInt() : 0;
    const qint32 type = KPDocumentLayoutTypeForTag(tag);
    // "Web Timeline" or "Kanban by Priority" names its layout: it carries its
    // type's default tag, but returning to the type's last layout would show
    // the classic timeline or another board instead.
    const bool namesLayout = item && item->property(windowviewsdetail::namesLayoutProperty).toBool();
    if (!namesLayout && type != KPDocumentLayoutTypeNone
        && type != KPDocumentLayoutTypeForTag(_documentLayout)
        && tag == KPDocumentDefaultTagForType(type)) {
        const qint32 last = _lastSubLayout.value(type, -1);
        if (last > 0 && KPDocumentLayoutTypeForTag(last) == type)
            tag = last;
    }
    switchToViewWithTag(tag);
}

void KPWindowController::setNamesLayout(QAction *item)
{
    item->setProperty(windowviewsdetail::namesLayoutProperty, true);
}

QMenu *KPWindowController::buildViewMenu()
{
    // One command for every layout, the tag in the item's data, so that any
    // other control choosing layouts sends the same command.
    const auto item = [this](QMenu *menu, qint32 tag) {
        QAction *action = menu->addAction(viewNameForTag(tag));
        action->setObjectName(QStringLiteral("switchToView"));
        action->setData(tag);
        action->setCheckable(true);
        setNamesLayout(action);
        _actions.append(action);
    };
    auto *menu = new QMenu(tr("&View"), _window);
    QMenu *maps = menu->addMenu(viewNameForTag(KPDocumentLayoutMindmap));
    for (const qint32 tag : KPDocumentTagsForType(KPDocumentLayoutTypeMap))
        item(maps, tag);
    item(menu, KPLayoutContext::Outline);
    // The classic timeline: the dated topics over their time axis, with the
    // rows of the time outline below.
    item(menu, KPDocumentLayoutTimeline);
    if (KPWindowGanttLayout::isInstalled()) {
        item(menu, KPDocumentLayoutGantt);
        menu->actions().last()->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+8")));
        menu->actions().last()->setShortcutContext(Qt::WindowShortcut);
    }
    // The timeline, Gantt and the web-rendered layouts join once they have views.
    for (const qint32 tag : { KPDocumentLayoutTimelineWeb, KPDocumentLayoutKanbanPriority,
             KPDocumentLayoutKanbanCompletion, KPDocumentLayoutKanbanResources, KPDocumentLayoutYearwheel1,
             KPDocumentLayoutYearwheel2, KPDocumentLayoutFishbone })
        item(menu, tag);
    // The hosted page's own commands, those the layout shown has.
    QMenu *page = menu->addMenu(tr("Layout &Commands"));
    page->setObjectName(QStringLiteral("pageCommands"));
    connect(menu, &QMenu::aboutToShow, page, [this, page] { fillPageCommands(page); });
    fillPageCommands(page);
    addInspectorItems(menu);
    addTextEditorItems(menu);
    addFilterItems(menu);
    addOverviewItem(menu);
    addFullScreenItem(menu);
    addPresentationItems(menu);
    return menu;
}

void KPWindowController::fillPageCommands(QMenu *page)
{
    // The actions belong to the page's view: clearing only takes them out.
    page->clear();
    KPHtmlLayoutView *web = _webViews.value(_documentLayout);
    page->menuAction()->setEnabled(web != nullptr);
    if (!web)
        return;
    web->updatePageActions();
    QString group;
    for (QAction *action : web->pageActions()) {
        if (!web->offersCommand(action->objectName()))
            continue;
        // A line between the page's groups of commands (outline, timeline...).
        QString event;
        for (const auto &[name, sent] : KPHtmlLayoutView::eventMap()) {
            if (name == action->objectName())
                event = sent.section(QLatin1Char('.'), 1, 1);
        }
        if (!group.isEmpty() && event != group)
            page->addSeparator();
        group = event;
        page->addAction(action);
    }
}

QString KPWindowController::viewNameForTag(qint32 tag)
{
    // The kanban boards, the year wheels and the web timeline share a layout
    // name with others: their variant tells them apart in menus.
    QString variant;
    KPDocumentLayoutNameAndSubtypeForTag(tag, &variant);
    if (tag == KPDocumentLayoutTimelineWeb)
        variant = QStringLiteral("normalview");
    const QString name = layoutNameForTag(tag);
    const QString key = variant.isEmpty() ? name : name + QLatin1Char('_') + variant;
    return platform::Bundle::main().localizedString(key + QStringLiteral("_title"));
}

void KPWindowController::layoutDocumentViews(bool force)
{
    if (_document && viewsManager())
        viewsManager()->relayout(force);
}

void KPWindowController::performLayoutDocumentViews()
{
    QPointer<KPWindowController> self(this);
    platform::RunLoop::main().perform(
        this, QStringLiteral("layoutDocumentViews"),
        [self] {
            if (self)
                self->layoutDocumentViews();
        },
        0);
}

// Selection ----------------------------------------------------------------------------------

KPSelection::Ptr KPWindowController::selection() const
{
    KPLayoutContext *context = layoutContext();
    return context ? KPViewSelection::selection(context) : KPSelection::selection();
}

KPBranchNode *KPWindowController::selectedBranch() const
{
    return selection()->topmostBranchNode();
}

void KPWindowController::setSelection(KPSelection::Ptr selected)
{
    // A title or note being typed keeps its topic selected.
    QWidget *focus = QApplication::focusWidget();
    if (focus && _window && _window->isAncestorOf(focus)
        && (qobject_cast<QTextEdit *>(focus) || qobject_cast<QLineEdit *>(focus)))
        return;
    selectForUser(std::move(selected));
}

void KPWindowController::selectForUser(KPSelection::Ptr selected)
{
    KPDocumentNode *node = documentNode();
    if (selected && selected->count() > 1 && node && selected->containsNode(node))
        selected = selected->selectionByRemovingNode(node);
    if ((!selected || selected->isEmpty()) && node)
        selected = KPSelection::selectionWithNode(node);
    KPLayoutContext *context = layoutContext();
    // The same topics selected again change nothing: the panes keep what
    // they show (the note being typed stays open where it is).
    if (!context || (selected && selected->nodes() == KPViewSelection::selection(context)->nodes()))
        return;
    KPViewSelection::setSelection(context, selected);
}

void KPWindowController::selectNode(KPNode *node)
{
    selectForUser(KPSelection::selectionWithNode(node));
}

void KPWindowController::viewDidAttachLayoutContext(KPLayoutContext *context)
{
    windowviewsdetail::followSelection(this, context);
    KPMindMapView *timeline = _views.value(KPDocumentLayoutTimeline);
    KPOutlineMapView *table = timeOutlineView();
    if (context && timeline && table
        && (context == timeline->layoutContext() || context == table->layoutContext()))
        windowviewsdetail::shareSelection(timeline, table, _timelineSelectionShare);
    // A context made anew starts with a selection of its own.
    notifiedOfLayoutContextDidChangeSelection(context);
}

void KPWindowController::notifiedOfLayoutContextDidChangeSelection(KPLayoutContext *)
{
    if (_pendingSelectionChange)
        return;
    _pendingSelectionChange = true;
    QPointer<KPWindowController> self(this);
    platform::RunLoop::main().perform(
        this, QStringLiteral("notifySelectionChange"),
        [self] {
            if (self)
                self->_notifySelectionChange();
        },
        0);
}

void KPWindowController::_notifySelectionChange()
{
    _pendingSelectionChange = false;
    brainStormFollowSelection();
    updateFontPanel(nullptr);
    validateActions();
    platform::NotificationCenter::defaultCenter().post(SelectionChangedNotification, this);
}
