#include "window/KPViewsLayoutManager.h"

#include "window/KPDocumentFooterController.h"

#include "window/KPInspectorManaging.h"
#include "window/KPTaskSyncViewController.h"
#include "window/KPTextNoteEditing.h"
#include "window/KPWindowController.h"

#include "foundation/graphics/FoundationFunctions.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "platform/UserDefaults.h"
#include "styles/PMDocumentStyle.h"
#include "views/KPAccessibilityAnnouncer.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "views/KPZoomViewController.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace viewslayoutdetail {

// Below this the remembered note height is no height to reopen at.
constexpr double smallestReopenedNoteHeight = 60.0;

KPScalingScrollView *scrollViewOf(QWidget *documentView)
{
    auto *map = qobject_cast<KPMindMapView *>(documentView);
    return map ? map->scalingScrollView() : nullptr;
}

} // namespace viewslayoutdetail

KPViewsLayoutManager::KPViewsLayoutManager(KPWindowController *controller, QWidget *parent)
    : QObject(parent)
    , _controller(controller)
{
    _view = new QWidget(parent);
    _view->setObjectName(QStringLiteral("ViewsLayoutManager"));
    auto *column = new QVBoxLayout(_view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _body = new QSplitter(Qt::Horizontal, _view);
    _body->setChildrenCollapsible(false);
    _docArea = new QSplitter(Qt::Vertical, _body);
    _docArea->setChildrenCollapsible(true);
    connect(_docArea, &QSplitter::splitterMoved, this, &KPViewsLayoutManager::textNoteSplitMoved);
    _canvas = new QStackedWidget(_docArea);
    _textNotePlaceholder = new QWidget(_docArea);
    _textNotePlaceholder->setObjectName(QStringLiteral("textNotePlaceholder"));
    _textNotePlaceholder->hide();
    // The note may be dragged shut, but the map above it never: a divider
    // dragged to the top leaves a strip to grab it back by.
    _canvas->setMinimumHeight(smallestMapAboveNoteHeight);
    _docArea->setCollapsible(0, false);
    _inspectorPlaceholder = new QWidget(_body);
    _inspectorPlaceholder->setObjectName(QStringLiteral("inspectorPlaceholder"));
    _inspectorPlaceholder->setFixedWidth(sidebarWidth);
    _inspectorPlaceholder->hide();
    column->addWidget(_body, 1);

    _footerPlaceholder = new QWidget(_view);
    _footerPlaceholder->setObjectName(QStringLiteral("footerPlaceholder"));
    auto *footer = new QHBoxLayout(_footerPlaceholder);
    footer->setContentsMargins(4, 0, 4, 0);
    _footer = new KPDocumentFooterController(controller, this);
    footer->addWidget(_footer->view());
    _footerPlaceholder->hide();
    column->addWidget(_footerPlaceholder);

    _wantsFooter
        = !platform::UserDefaults::standard().boolValue(QStringLiteral("KPShowFooterByDefault"));
}

KPViewsLayoutManager::~KPViewsLayoutManager()
{
    invalidate();
    delete _view;
}

void KPViewsLayoutManager::invalidate()
{
    _controller = nullptr;
    _lastFirstResponder = nullptr;
}

bool KPViewsLayoutManager::isInspectorVisible() const
{
    return _showInspector && !_inspectorPlaceholder->isHidden();
}

bool KPViewsLayoutManager::isTextNoteVisible() const
{
    return _showTextNotes && !_textNotePlaceholder->isHidden() && _docArea->sizes().value(1) > 30;
}

bool KPViewsLayoutManager::isFooterVisible() const
{
    return !_footerPlaceholder->isHidden();
}

QWidget *KPViewsLayoutManager::documentViewForLayout(qint32 tag) const
{
    if (!_controller)
        return nullptr;
    const QList<QWidget *> views = _controller->documentViewsForLayout(tag);
    if (views.isEmpty())
        return nullptr;
    QWidget *scroll = viewslayoutdetail::scrollViewOf(views.first());
    if (!scroll)
        return views.first();
    // A map shown with a table under it goes in with its table.
    auto *split = qobject_cast<QSplitter *>(scroll->parentWidget());
    return split ? split : scroll;
}

void KPViewsLayoutManager::setScaleFactor(double factor)
{
    if (!_controller)
        return;
    for (qint32 tag : { 0, 1, 2, 4, 5, 6 }) {
        const QList<QWidget *> views = _controller->documentViewsForLayout(tag);
        if (KPScalingScrollView *scroll
            = views.isEmpty() ? nullptr : viewslayoutdetail::scrollViewOf(views.first()))
            scroll->setScaleFactor(factor, false);
    }
}

void KPViewsLayoutManager::relayout(bool force)
{
    if (!_lastFirstResponder) {
        QWidget *focus = QApplication::focusWidget();
        if (focus && _view->isAncestorOf(focus))
            _lastFirstResponder = focus;
    }
    if (_inRelayout) {
        _needsRelayout = true;
        _needsRelayoutForce = _needsRelayoutForce || force;
        return;
    }
    if (!_controller || !_controller->document())
        return;
    _inRelayout = true;
    runPass(force);
    _inRelayout = false;
    if (_needsRelayout) {
        const bool again = _needsRelayoutForce;
        _needsRelayout = false;
        _needsRelayoutForce = false;
        relayout(again);
        return;
    }
    QWidget *responder = _lastFirstResponder;
    _lastFirstResponder = nullptr;
    // A view the pass hid (the map left for the Gantt layout) keeps no
    // focus: it would go on answering the window's commands.
    if (responder && _view->isAncestorOf(responder) && responder->isVisibleTo(_view))
        responder->setFocus();
    else if (QWidget *documentView = _controller ? _controller->documentView() : nullptr)
        documentView->setFocus();
}

void KPViewsLayoutManager::runPass(bool force)
{
    ++_passes;
    const bool leftSide
        = platform::UserDefaults::standard().boolValue(QStringLiteral("KPLeftSideInspector"));
    // Layout first, then text note, inspector and footer, as the panes nest.
    if (force || _controller->documentLayout() != _currentLayout)
        switchViewForLayout(_controller->documentLayout());
    if (force || _wantsTextNote != isTextNoteVisible())
        switchTextNote(_wantsTextNote);
    const bool wantsInspector = KPInspectorManaging::wantsSidebar(_controller, _wantsInspector);
    if (force || wantsInspector != isInspectorVisible() || leftSide != _leftSideInspector)
        switchInspector(wantsInspector, leftSide);
    KPInspectorManaging::fillSidebar(_controller, _inspectorPlaceholder, leftSide);
    if (force || _wantsFooter != isFooterVisible())
        switchFooter(_wantsFooter);
    else
        fillFooter();
}

void KPViewsLayoutManager::switchFooter(bool show)
{
    _footerPlaceholder->setVisible(show);
    fillFooter();
}

void KPViewsLayoutManager::fillFooter()
{
    QWidget *zoom = _controller ? _controller->zoomController() : nullptr;
    // A project synchronised with the task system shows its sync button.
    KPDocumentNode *document = _controller ? _controller->documentNode() : nullptr;
    const bool taskSync = document && document->isTaskSyncEnabled(false)
        && (document->timeScaleType() == KPDocumentTimeScaleTaskManagement
            || document->timeScaleType() == KPDocumentTimeScaleProjectManagement);
    QWidget *sync = taskSync ? _controller->taskSyncController() : nullptr;
    // Another layout's zoom control goes back to its own view.
    for (QWidget *item : _footer->allSubControllers()) {
        if (item != zoom && item != sync)
            _footer->removeSubController(item);
    }
    if (zoom)
        _footer->addSubController(zoom, KPDocumentFooterController::Left);
    if (sync) {
        _footer->addSubController(sync, KPDocumentFooterController::Right);
        sync->show();
    }
    _footer->updateUI();
}

void KPViewsLayoutManager::switchInspector(bool show, bool leftSide)
{
    if (leftSide != _leftSideInspector || _body->indexOf(_inspectorPlaceholder) < 0)
        _body->insertWidget(leftSide ? 0 : 1, _inspectorPlaceholder);
    _inspectorPlaceholder->setVisible(show);
    _leftSideInspector = leftSide;
    _showInspector = show;
}

void KPViewsLayoutManager::switchTextNote(bool show)
{
    const int total = _docArea->height();
    if (show) {
        if (_textNoteLastHeight < viewslayoutdetail::smallestReopenedNoteHeight)
            _textNoteLastHeight = defaultTextNoteHeight;
        const int note = int(_textNoteLastHeight);
        KPTextNoteEditing::placeEditor(_controller, _textNotePlaceholder);
        _textNotePlaceholder->show();
        _docArea->setSizes({ qMax(0, total - note), note });
    } else {
        // Typing in the note is stored before the pane goes, so the map shows it.
        QWidget *focus = QApplication::focusWidget();
        if (KPTextNoteEditing *editor = _controller->textNoteEditor();
            editor && focus && _textNotePlaceholder->isAncestorOf(focus))
            editor->commitEditing();
        // A pane dragged shut is remembered as shut and reopens at the default.
        if (_textNotePlaceholder->isVisible())
            _textNoteLastHeight = _docArea->sizes().value(1);
        _textNotePlaceholder->hide();
    }
    if (show != _showTextNotes)
        KPAccessibilityAnnouncer::announce(_textNotePlaceholder->window(),
            show ? QStringLiteral("Text Note editor was opened")
                 : QStringLiteral("Text Note editor was closed"));
    _showTextNotes = show;
}

void KPViewsLayoutManager::switchViewForLayout(qint32 tag)
{
    QWidget *container = documentViewForLayout(tag);
    // A tag without a container leaves the canvas as it was.
    if (!container)
        return;
    // A new container takes the canvas's bounds at once, so that a view made
    // while the window is on screen can be fitted to what the user sees.
    if (_canvas->indexOf(container) < 0) {
        container->setGeometry(_canvas->contentsRect());
        _canvas->addWidget(container);
    }
    if (_canvas->currentWidget() != container) {
        _canvas->setCurrentWidget(container);
        const double scale = platform::UserDefaults::standard().doubleValue(
            QStringLiteral("KPDefaultDocumentScale"));
        // A map shown with its table is the split's scrolling part.
        auto *scroll = qobject_cast<QSplitter *>(container)
            ? container->findChild<KPScalingScrollView *>(QString(), Qt::FindDirectChildrenOnly)
            : qobject_cast<KPScalingScrollView *>(container);
        if (scroll) {
            if (scale > 0)
                scroll->setScaleFactor(scale / 100.0, false);
            scroll->tile();
        }
    }
    if (auto *split = qobject_cast<QSplitter *>(container)) {
        connect(split, &QSplitter::splitterMoved, this, &KPViewsLayoutManager::layoutSplitMoved,
            Qt::UniqueConnection);
        if (tag == KPDocumentLayoutGantt && split->count() > 0)
            split->widget(0)->setMinimumWidth(smallestGanttOutlineWidth);
    }
    const qint32 previous = _currentLayout;
    _currentLayout = tag;
    if (previous != tag)
        applyStyleForSwitch(previous, tag);
    fillFooter();
}

void KPViewsLayoutManager::applyStyleForSwitch(qint32 from, qint32 to)
{
    // The first layout a window shows is the document's own; the print
    // layout borrows the styles of the one it prints.
    constexpr qint32 printLayout = 1000;
    KPDocument *document = _controller ? _controller->document() : nullptr;
    KPDocumentNode *node = document ? document->documentNode() : nullptr;
    if (!node || to == printLayout || from == -1 || from == printLayout || node->isStyleTemplate())
        return;
    // The document still names the layout it leaves: the base style asked
    // about is the new layout's.
    const QString base
        = node->documentStyle()->stringAttribute(PMDocumentStyle::baseStyleKeyForLayoutTag(to), {});
    if (!base.isEmpty())
        return;
    if (platform::UserDefaults::standard().boolValue(QStringLiteral("KPApplyLastStyle")))
        document->applyLastStyleForLayout(to);
    else
        document->applyDefaultStyleForLayout(to);
}

void KPViewsLayoutManager::textNoteSplitMoved()
{
    if (!_controller)
        return;
    const bool open
        = !_textNotePlaceholder->isHidden() && _docArea->sizes().value(1) > smallestTextNoteHeight;
    // The controller's wish follows the divider, so that the menu, the
    // toolbar and the next pass agree with what the user sees.
    if (open == _wantsTextNote)
        return;
    _controller->setTextNoteVisible(open);
    if (KPTextNoteEditing *editor = _controller->textNoteEditor())
        editor->updateControls();
}

void KPViewsLayoutManager::layoutSplitMoved()
{
    if (!_controller
        || (_currentLayout != KPDocumentLayoutTimeline && _currentLayout != KPDocumentLayoutGantt))
        return;
    auto *split = qobject_cast<QSplitter *>(documentViewForLayout(_currentLayout));
    KPDocumentNode *node = _controller->documentNode();
    if (!split || split->count() < 2 || !node)
        return;
    // Kept with the document for other programs; the window never reads them.
    QVariantMap &options = node->userInterfaceOptions();
    for (int pane : { 1, 2 })
        options.insert(QStringLiteral("%1_SplitFrame%2").arg(_currentLayout).arg(pane),
            NSStringFromRect(split->widget(pane - 1)->geometry()));
}
