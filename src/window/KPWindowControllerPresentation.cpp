// Presenting a map topic by topic. Every collapse and expansion goes to the
// presentation's own undo manager, which the document node uses meanwhile;
// starting again or leaving undoes them all, so the document (and its own
// undo history) is left exactly as it was.
#include "window/KPWindowController.h"

#include "window/KPInspectorManaging.h"
#include "window/KPPresentationController.h"
#include "window/KPPresentationState.h"
#include "window/KPViewsLayoutManager.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "styles/PMBranchStyle.h"
#include "views/KPMindMapView.h"
#include "views/KPOverviewInspector.h"
#include "views/KPScalingScrollView.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace windowpresentationdetail {

// Shows the map around the point it showed before the presentation once the
// window has its size from before again. A window manager gives the size
// back after the presentation has ended, and the view keeps its top left
// corner as it shrinks: without this the point the full screen was centred
// on ends up in the lower right corner, or out of sight.
class MapCenterKeeper : public QObject
{
public:
    // The window is the parent, so the keeper goes with it if the window is destroyed early.
    // Otherwise it deletes itself: after the first restore, or when the time runs out. A caller
    // creates it with new and keeps no pointer to it.
    MapCenterKeeper(QWidget *window, KPMindMapView *view, QPointF center, QSize size)
        : QObject(window)
        , _view(view)
        , _center(center)
        , _size(size)
    {
        window->installEventFilter(this);
        // If the window already has its old size there may be no further resize event to wait for,
        // so the center is set at once.
        if (window->size() == size)
            restore();
        // A window manager that gives the window another size leaves the
        // map where the user will move it; a later resize to the old size
        // must not pull it back.
        QTimer::singleShot(giveUpMilliseconds, this, &QObject::deleteLater);
    }

protected:
    // The restore is queued, so it runs once control is back in the event loop and the views have
    // their new sizes. Since the keeper is the context object of the call, a keeper deleted in
    // between drops it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWidget *>(watched);
        // The window lays its views out after its own resize event.
        if (window && event->type() == QEvent::Resize && window->size() == _size)
            QMetaObject::invokeMethod(this, [this] { restore(); }, Qt::QueuedConnection);
        // The base class returns false, so the window still handles its own event.
        return QObject::eventFilter(watched, event);
    }

private:
    void restore()
    {
        if (_view)
            _view->setMapCenter(_center);
        deleteLater();
    }

    static constexpr int giveUpMilliseconds = 2000;
    // The document view can be destroyed while the keeper waits for the size; the guarded pointer
    // then turns null and restore() just ends the keeper.
    QPointer<KPMindMapView> _view;
    QPointF _center;
    QSize _size;
};

bool isCollapsed(KPBranchNode *branch)
{
    return branch->branchStyle()->branchCollapsed();
}

// The cast is there because contains() on a list of non-const pointers does not accept a const
// one. The branch itself is only compared by address.
bool holds(const QList<KPBranchNode *> &list, const KPBranchNode *branch)
{
    return list.contains(const_cast<KPBranchNode *>(branch));
}

} // namespace windowpresentationdetail

using namespace windowpresentationdetail;

// Commands -----------------------------------------------------------------------------------

void KPWindowController::togglePresentationMode(QObject *)
{
    // The switch goes through the application controller, because it also records which window is
    // presenting; endPresentation() asks it for that.
    KPAppController::sharedController().togglePresentationModeOfWindow(_window);
}

void KPWindowController::presentationGoPrev(QObject *)
{
    presentationGoPrev();
}

void KPWindowController::presentationGoNext(QObject *)
{
    presentationGoNext();
}

// If the application counts this window as the presenting one, the application has to do the
// switching, so that its record changes too. If it does not, this window still holds presentation
// state of its own and gives it back directly.
void KPWindowController::endPresentation()
{
    if (!isPresentationMode())
        return;
    KPAppController &application = KPAppController::sharedController();
    if (application.isPresentationMode() && application.presentingWindow() == _window)
        application.togglePresentationModeOfWindow(_window);
    else
        leavePresentationMode();
}

// The object names equal the names of the command methods in this class, so renaming one side
// means renaming the other. Only the toggle gets a shortcut, and it works while its own window is
// the active one.
void KPWindowController::addPresentationItems(QMenu *viewMenu)
{
    viewMenu->addSeparator();
    QAction *toggle = viewMenu->addAction(tr("Start Presentation"));
    toggle->setObjectName(QStringLiteral("togglePresentationMode"));
    toggle->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    toggle->setShortcutContext(Qt::WindowShortcut);
    QAction *previous = viewMenu->addAction(tr("Previous Topic"));
    previous->setObjectName(QStringLiteral("presentationGoPrev"));
    QAction *next = viewMenu->addAction(tr("Next Topic"));
    next->setObjectName(QStringLiteral("presentationGoNext"));
    _actions << toggle << previous << next;
}

// Entering and leaving -----------------------------------------------------------------------

void KPWindowController::setPresentationFocusMode(bool on, qint32 scale)
{
    // Switching off what is already off returns here. Switching on goes through even when focus
    // mode is on, since the scale may differ.
    KPLayoutContext *context = layoutContext();
    if (!context || (!on && !context->focusMode()))
        return;
    // The focus command posts the change the toolbar follows.
    QObject sender;
    // The tag carries the scale, and -1 stands for off. The sender lives on the stack, so it is
    // valid only during the call below.
    sender.setProperty("tag", on ? scale : -1);
    toggleFocusMode(&sender);
}

// The order matters: typing is committed, the state of the window is recorded, the undo manager is
// swapped, and only then are panes hidden and topics collapsed. A second call while presenting
// returns early, as it would record the already stripped window as the state to go back to.
void KPWindowController::enterPresentationMode()
{
    KPDocumentNode *node = documentNode();
    if (!node || _presentationState)
        return;
    // A title or note being typed is kept, and typed no further.
    commitTextNote();
    _presentationState = std::make_unique<KPPresentationState>();
    KPPresentationState &state = *_presentationState;
    KPLayoutContext *context = layoutContext();
    state.focusMode = context && context->focusMode();
    state.focusModeScale = context ? context->focusModeScale() : 0;
    state.toolbarVisible = _toolbar && !_toolbar->isHidden();
    state.overviewVisible = isOverviewShownHere();
    state.textNoteVisible = isTextNoteVisible();
    const KPInspectorManaging *inspectors = KPInspectorManaging::existingInspectorManager(this);
    // Without an inspector manager the type counts as hidden, so leaving does not open an
    // inspector that was not there.
    state.inspectorType
        = inspectors ? inspectors->activeInspectorType() : KPInspectorManaging::hiddenInspectorType;
    state.footerVisible = _viewsManager && _viewsManager->isFooterVisible();
    if (_window) {
        // Both forms are kept: the saved geometry restores the window state, and the plain
        // rectangle corrects the position afterwards and gives the size MapCenterKeeper waits for.
        state.windowGeometry = _window->saveGeometry();
        state.windowFrame = _window->geometry();
    }
    // Scale and center stay unset when there is no scroll view, and leaving then skips both.
    if (KPMindMapView *view = mapView(); view && view->scalingScrollView()) {
        state.scale = view->scalingScrollView()->scaleFactor();
        state.mapCenter = view->lastMapCenter();
    }

    // Whatever is still open goes into the document's own history first.
    node->undoSaveState({});
    // From here on the node records into the presentation's manager. Had the swap come before the
    // save above, edits still open would land there and be undone with the presentation.
    node->setUndoManager(state.undo.get());

    if (_viewsManager && state.footerVisible)
        _viewsManager->setWantsFooter(false);
    if (state.toolbarVisible)
        _toolbar->setVisible(false);
    if (state.overviewVisible)
        overviewInspector()->hide();
    if (state.textNoteVisible)
        setTextNoteVisible(false);
    if (state.inspectorType != KPInspectorManaging::hiddenInspectorType)
        activateInspector(KPInspectorManaging::hiddenInspectorType);
    layoutDocumentViews(true);
    invalidateValidationFacts(false);
    // There is nothing to undo yet, so this call just selects the first root topic, sets the focus
    // mode and collapses the map.
    restartPresentationMode();
}

// Takes back what the presentation recorded, and leaves the presentation state in place, so that
// both restarting and leaving can call it.
void KPWindowController::undoPresentation()
{
    if (!_presentationState)
        return;
    platform::UndoManager *undo = _presentationState->undo.get();
    // Changes not yet closed become a step of their own here, or the loop below would miss them.
    // The check on the manager keeps this from closing a step in some other history.
    if (KPDocumentNode *node = documentNode(); node && node->undoManager() == undo)
        node->undoSaveState({});
    // An undo that reports failure ends the loop; with canUndo() still true it would otherwise run
    // forever.
    while (undo->canUndo()) {
        if (!undo->undo())
            break;
    }
    // Undoing can leave redo steps behind. They are dropped so that no collapse of an earlier run
    // can be redone.
    undo->removeAllActions();
}

void KPWindowController::leavePresentationMode()
{
    if (!_presentationState)
        return;
    const KPPresentationState &saved = *_presentationState;

    if (saved.scale) {
        if (KPMindMapView *view = mapView(); view && view->scalingScrollView())
            view->scalingScrollView()->setScaleFactor(*saved.scale, false);
    }
    // Some platforms place a window that leaves full screen by its frame
    // rather than its content: the content goes back where it was.
    if (_window && !saved.windowGeometry.isEmpty()) {
        _window->restoreGeometry(saved.windowGeometry);
        if (_window->geometry() != saved.windowFrame)
            _window->setGeometry(saved.windowFrame);
    }
    if (_viewsManager)
        _viewsManager->setWantsFooter(saved.footerVisible);
    // The pane is touched only if its visibility differs from before, as the user may have opened
    // or closed it while presenting. It is given this window as its controller before it is shown.
    if (isOverviewShownHere() != saved.overviewVisible) {
        KPOverviewInspector *overview = overviewInspector();
        if (saved.overviewVisible) {
            overview->setController(this);
            overview->show();
        } else {
            overview->hide();
        }
    }
    if (_toolbar)
        _toolbar->setVisible(saved.toolbarVisible);
    const KPInspectorManaging *inspectors = KPInspectorManaging::existingInspectorManager(this);
    const qint32 inspectorType
        = inspectors ? inspectors->activeInspectorType() : KPInspectorManaging::hiddenInspectorType;
    if (inspectorType != saved.inspectorType)
        activateInspector(saved.inspectorType);
    if (isTextNoteVisible() != saved.textNoteVisible)
        setTextNoteVisible(saved.textNoteVisible);
    KPLayoutContext *context = layoutContext();
    // The scale is compared only if focus mode was on before; with focus mode off on both sides a
    // different scale does not matter.
    if (context
        && (context->focusMode() != saved.focusMode
            || (saved.focusMode && context->focusModeScale() != saved.focusModeScale)))
        setPresentationFocusMode(saved.focusMode, saved.focusModeScale);

    // The undoing comes before the document gets its own manager back. The other way round,
    // undoPresentation() would find a foreign manager and leave the last open changes unclosed.
    undoPresentation();
    if (KPDocumentNode *node = documentNode(); node && _document)
        node->setUndoManager(_document->undoManager());
    // Both values are copied out because saved refers into the state object that the reset below
    // destroys.
    const std::optional<QPointF> mapCenter = saved.mapCenter;
    const QSize size = saved.windowFrame.size();
    _presentationState.reset();
    layoutDocumentViews(true);
    invalidateValidationFacts(false);
    validateActions();
    if (KPMindMapView *view = mapView(); view && mapCenter && _window && !size.isEmpty())
        new MapCenterKeeper(_window, view, *mapCenter, size);
}

void KPWindowController::restartPresentationMode()
{
    if (!_presentationState)
        return;
    undoPresentation();
    // The undo has already put these topics back. If they stayed in the list, the next topic shown
    // would collapse them again.
    _presentationState->autoexpanded.clear();
    KPDocumentNode *node = documentNode();
    if (!node)
        return;
    const auto &roots = node->rootBranches();
    if (!roots.isEmpty())
        selectNode(roots.constFirst().get());
    const KPPresentationController &options = KPPresentationController::sharedController();
    const qint32 zoom = options.presentationZoomLevel();
    // A zoom level of 0 switches focus mode off, even if it was on before the presentation;
    // leaving brings it back from the saved state.
    setPresentationFocusMode(zoom > 0, zoom);
    // An autocollapse level below 1 falls back to the level limit used for stepping. If that is
    // below 1 too, the map stays as unfolded as it is.
    qint32 level = options.presentationAutocollapseLevel();
    if (level < 1)
        level = options.presentationBranchUpToLevel();
    if (level < 1 || roots.isEmpty())
        return;
    for (const auto &root : roots)
        presentationAutocollapse(root.get(), level);
}

// Counts down one level per generation and collapses the topics it reaches at 1. With level 2, the
// children of a root are passed over and their children collapse, so topics show down to level 2.
void KPWindowController::presentationAutocollapse(KPBranchNode *branch, qint64 level)
{
    if (!branch || level < 1)
        return;
    for (const auto &child : branch->branches()) {
        if (level == 1)
            child->setCollapsedRecursive(true, true);
        else
            presentationAutocollapse(child.get(), level - 1);
    }
}

// Topics deleted since they were opened are left out, and without a presentation the list is
// empty.
QList<KPBranchNode *> KPWindowController::presentationAutoexpanded() const
{
    QList<KPBranchNode *> branches;
    if (_presentationState) {
        for (const QPointer<KPBranchNode> &branch : _presentationState->autoexpanded) {
            if (branch)
                branches.append(branch);
        }
    }
    return branches;
}

// Showing topics ------------------------------------------------------------------------------

void KPWindowController::presentationSelectBranch(KPBranchNode *branch)
{
    // Opens the way to the topic, closes what earlier topics had opened and no longer need, then
    // selects it. The opening comes first, so that the closing can tell what the new topic uses.
    if (!_presentationState || !branch)
        return;
    const qint32 expand = KPPresentationController::sharedController().presentationExpandLevels();
    QList<KPBranchNode *> opened;
    // Only topics that were collapsed are noted as opened. One that was already open is not the
    // presentation's to close later.
    const auto open = [&opened](KPBranchNode *b) {
        if (isCollapsed(b)) {
            b->setCollapsedRecursive(false, false);
            opened.append(b);
        }
    };
    // The path down to the topic; root topics stay as they are.
    for (KPBranchNode *above = branch->parentBranch(); above && above->level() > 0;
         above = above->parentBranch())
        open(above);
    // With 0 the topic itself stays as it is, with 1 it opens, and with 2 or more its direct
    // children open too. Deeper topics are not opened here.
    if (expand >= 1) {
        open(branch);
        if (expand >= 2) {
            for (const auto &child : branch->branches())
                open(child.get());
        }
    }
    QList<QPointer<KPBranchNode>> &autoexpanded = _presentationState->autoexpanded;
    // The loop runs over a copy because it removes entries from the list itself.
    const QList<QPointer<KPBranchNode>> snapshot = autoexpanded;
    for (const QPointer<KPBranchNode> &earlier : snapshot) {
        KPBranchNode *b = earlier.data();
        if (!b) {
            autoexpanded.removeAll(earlier);
            continue;
        }
        // Suppose expand is 1 and A, with child A1, was opened. Going on to A1 keeps A open, as A1
        // lies below it. Going on to B, a sibling of A, meets none of the conditions, so A
        // collapses.
        const bool needed = holds(opened, b) || branch->isSubbranchOf(b)
            || (b == branch && expand >= 1) || (expand >= 2 && b->parentBranch() == branch);
        if (needed)
            continue;
        b->setCollapsedRecursive(true, false);
        autoexpanded.removeAll(earlier);
    }
    for (KPBranchNode *b : std::as_const(opened)) {
        // A topic opened earlier and collapsed by hand since then gets opened again while still
        // listed; the check keeps it from being listed twice.
        if (!autoexpanded.contains(b))
            autoexpanded.append(b);
    }
    selectNode(branch);
}

void KPWindowController::presentationGoPrev()
{
    presentationStep(false);
}

void KPWindowController::presentationGoNext()
{
    presentationStep(true);
}

void KPWindowController::presentationStep(bool forward)
{
    KPDocumentNode *node = documentNode();
    if (!_presentationState || !node || node->rootBranches().isEmpty())
        return;
    const auto &roots = node->rootBranches();
    // With no topic selected, stepping forward starts at the first root topic and stepping back at
    // the last one.
    KPBranchNode *current = selection()->topmostBranchNode();
    if (!current) {
        presentationSelectBranch((forward ? roots.constFirst() : roots.constLast()).get());
        return;
    }
    // Depth first, to the first topic within the level limit.
    const qint32 upTo = KPPresentationController::sharedController().presentationBranchUpToLevel();
    // With a limit of 1, a step forward from a level 1 topic passes over its level 2 children and
    // stops at the next topic of level 1 or 0.
    for (KPBranchNode *b = forward ? current->nextBranch() : current->previousBranch(); b;
         b = forward ? b->nextBranch() : b->previousBranch()) {
        if (b->level() <= upTo) {
            presentationSelectBranch(b);
            return;
        }
    }
    // Else round the root topics.
    const qsizetype n = roots.size();
    qsizetype i = 0;
    for (; i < n && roots.at(i).get() != current->rootBranch(); ++i) { }
    // With three roots, going on from index 2 gives (2 + 1) % 3 = 0, and going back from index 0
    // gives (0 + 3 - 1) % 3 = 2. Adding n before subtracting keeps the index from turning
    // negative.
    KPBranchNode *target = roots.at(forward ? (i + 1) % n : (i % n + n - 1) % n).get();
    // A single root: the walk back ends at its last topic.
    if (!forward && target == current && current->level() == 0) {
        const QList<KPBranchNode *> all = current->allSubbranches();
        if (!all.isEmpty())
            target = all.constLast();
    }
    presentationSelectBranch(target);
}
