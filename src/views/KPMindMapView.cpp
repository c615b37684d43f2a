/*
 * Shows one document's map inside a scroll view and ties the life of its layout context to the
 * view being shown. Showing the view attaches it to the window's controller and builds the
 * context; hiding it saves zoom and centre and releases the context after a delay, unless the view
 * is shown again first. Layout changes pass through adjustCanvas() and adjustFrame(), which size
 * the page, centre it in the frame and restore the saved centre. Canvas, view and widget
 * coordinates are kept apart: the view's y runs upwards, the widget's downwards. Flags stop
 * scrolling caused by the view itself from being saved as the user's.
 */
#include "views/KPMindMapView.h"

#include <QKeyEvent>

#include "foundation/graphics/ShadowEx.h"
#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPTextCell.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPSpellCheckingController.h"
#include "platform/Assertion.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPScalingScrollView.h"
#include "views/KPViewSelection.h"
#include "views/KPWindowControlling.h"

#include <QAction>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace mindmapview {
// Names for delayed calls, so that one kind can be cancelled without touching the others.
const QString delayedDetachKey = QStringLiteral("delayedDetachFromController");
const QString delayedSelectionKey = QStringLiteral("delayedSelectionChange");
const QString delayedDisplayKey = QStringLiteral("delayedNeedsDisplay");
const QString retiredContextKey = QStringLiteral("releaseRetiredContext");
// A view hidden and shown again within this delay keeps its context and does not have to lay the
// map out anew.
constexpr double detachDelay = 0.5;
constexpr double selectionDelay = 0.1;
} // namespace mindmapview

KPMindMapView::KPMindMapView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent() has to cover the whole exposed area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setAcceptDrops(true);
    resize(100, 100);
    platform::NotificationCenter::defaultCenter().addObserver(this,
        KPSpellCheckingController::ContinuousSpellCheckingChangedNotification, nullptr,
        [this](const platform::Notification &) { continuousSpellCheckingChanged(); });
}

// The delayed calls capture this view, so they are cancelled and the context released while the
// members still exist.
KPMindMapView::~KPMindMapView()
{
    releaseLayoutContext();
}

// The scroll view is the grandparent, with its viewport in between. Null means that the view
// stands alone, and callers then use a scale of 1 or skip scrolling.
KPScalingScrollView *KPMindMapView::scalingScrollView() const
{
    QWidget *viewport = parentWidget();
    return viewport ? qobject_cast<KPScalingScrollView *>(viewport->parentWidget()) : nullptr;
}

void KPMindMapView::autoscrollTo(QPointF viewPoint) const
{
    // The point becomes a 2 by 2 rectangle around it, so (50, 80) asks for 49 to 51 by 79 to 81.
    if (KPScalingScrollView *scroll = scalingScrollView())
        scroll->scrollRectToVisible(QRectF(viewPoint - QPointF(1, 1), QSizeF(2, 2)));
}

double KPMindMapView::scale() const
{
    const KPScalingScrollView *scroll = scalingScrollView();
    return scroll ? scroll->scaleFactor() : 1.0;
}

// The tag is read when a context is created, so one set while attached takes effect with the next
// context.
void KPMindMapView::setLayoutTag(qint32 tag)
{
    _layoutTag = tag;
    ++_changeCount;
}

// Ends in one of three ways: the same controller with a live context just gets its zoom and centre
// back, a different controller with a live context is an error, and without a context a new one is
// built. To change controllers, detach first.
void KPMindMapView::attachToController(KPWindowControlling *controller)
{
    ZT_ASSERT_PARAM(controller);
    // A pending detach is called off before anything else, or it would release the context that is
    // about to be used.
    _detachPosted = false;
    platform::RunLoop::main().cancelPreviousPerformRequests(this, mindmapview::delayedDetachKey);
    KPScalingScrollView *scroll = scalingScrollView();
    if (_context && _controller == controller) {
        if (scroll) {
            _context->performLayoutIfNeeded();
            // Shown again as it was left, at once: a zoom animated from here
            // would go on scrolling to where the centre lay at the size the
            // view had when it was shown, after the window gave it its own.
            scroll->setScaleFactor(_lastPageScale, false);
            restoreSavedMapCenter();
        }
        return;
    }
    if (_context)
        platform::raiseInternalInconsistency(QStringLiteral("Cannot switch layout contexts"));
    _pageScale = 1.0f;
    _controller = controller;
    _context = std::make_unique<KPLayoutContext>(controller->documentNode(), _layoutTag, this);
    _context->setFixAntialiasing(
        platform::UserDefaults::standard().boolValue(QStringLiteral("KPMindMapAntialiasing")));
    // The initial selection is set before the observer exists, so opening a map does not schedule
    // a scroll to the document node.
    KPViewSelection::setSelection(
        _context.get(), KPSelection::selectionWithNode(controller->documentNode()));
    // Each notice repaints, but only a change of the selection itself schedules the scroll to the
    // selected node.
    _selectionWatch = KPViewSelection::observe(_context.get(), this, [this](bool selection) {
        update();
        if (!selection)
            return;
        platform::RunLoop::main().perform(
            this, mindmapview::delayedSelectionKey, [this] { delayedSelectionChange(); },
            mindmapview::selectionDelay);
    });
    // adjustCanvas() reads the canvas bounds, so the layout has to be done before it, and the
    // controller is told once both are ready.
    _context->performLayoutIfNeeded();
    adjustCanvas();
    controller->viewDidAttachLayoutContext(_context.get());

    if (scroll) {
        // A saved scale this small means there is no earlier showing to return to. The map is then
        // fitted if it is larger than the window either way, and shown at 1.0 if not: contents of
        // 2000 by 500 in a window of 1000 by 800 are fitted.
        if (_lastPageScale < 0.01f) {
            const QRectF contents = scalingContentsRect();
            const QRectF visible = scroll->documentVisibleRect();
            if (contents.width() > visible.width() || contents.height() > visible.height())
                scroll->scaleToRect(contents, false);
            else
                scroll->setScaleFactor(1.0, false);
            _lastPageScale = float(scroll->scaleFactor());
            saveCurrentMapCenter();
        } else {
            // The centre kept from the last showing is a canvas point.
            scroll->setScaleFactor(_lastPageScale, false);
            restoreSavedMapCenter();
        }
    }
    update();
}

void KPMindMapView::detachFromController()
{
    releaseLayoutContext();
}

// Safe to call without a context. The parameter tells whether the context itself is announcing its
// end, in which case it must outlive this call.
void KPMindMapView::releaseLayoutContext(bool duringItsTeardown)
{
    // Cancels this view's delayed calls of every kind, including the release of an earlier retired
    // context, which is why that one is dropped directly below.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    _detachPosted = false;
    disconnect(_selectionWatch);
    _controller = nullptr;
    _overviewContext.reset();
    _retiredContext.reset();
    // Taken out first, so the context's own notice finds nothing to release.
    std::unique_ptr<KPLayoutContext> context = std::move(_context);
    if (!context)
        return;
    if (!duringItsTeardown) {
        // Invalidated while the local pointer still owns it; the context is destroyed on return.
        context->invalidate();
        return;
    }
    // One of the context's own functions is still running further up the call stack, so it is
    // parked here and destroyed from the run loop.
    _retiredContext = std::move(context);
    platform::RunLoop::main().perform(
        this, mindmapview::retiredContextKey, [this] { _retiredContext.reset(); }, 0);
}

void KPMindMapView::delayedDetachFromController()
{
    // Attaching clears the flag, so a call that runs after the view was shown again releases
    // nothing.
    if (_detachPosted)
        detachFromController();
    _detachPosted = false;
}

void KPMindMapView::viewDidEnterWindow()
{
    if (KPWindowControlling *controller = KPWindowControlling::controllerForWidget(this))
        attachToController(controller);
}

void KPMindMapView::viewWillLeaveWindow()
{
    KPScalingScrollView *scroll = scalingScrollView();
    // Zoom and centre are saved now, as the later detach takes away the context needed to work out
    // the centre.
    if (scroll && _context) {
        _lastPageScale = float(scroll->scaleFactor());
        saveCurrentMapCenter();
    }
    // A second hide while a detach is pending does not start another one.
    if (_detachPosted || !_context)
        return;
    _detachPosted = true;
    platform::RunLoop::main().perform(
        this, mindmapview::delayedDetachKey, [this] { delayedDetachFromController(); },
        mindmapview::detachDelay);
}

bool KPMindMapView::event(QEvent *event)
{
    // Spontaneous events come from the window system, for instance on minimising, and leave the
    // context attached.
    if (event->type() == QEvent::Show && !event->spontaneous())
        viewDidEnterWindow();
    else if (event->type() == QEvent::Hide && !event->spontaneous())
        viewWillLeaveWindow();
    else if (event->type() == QEvent::ShortcutOverride
        && isOwnShortcutKey(static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes Qt deliver the key to this view as a key press instead of
        // firing a shortcut.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool KPMindMapView::isFirstResponderOfKeyWindow() const
{
    return isActiveWindow() && window()->focusWidget() == this;
}

std::optional<QTransform> KPMindMapView::documentViewTransform() const
{
    const QPointF canvasOrigin = _context ? _context->canvasBounds().topLeft() : QPointF();
    QTransform transform;
    // Applied to a point in reverse order: take off the canvas origin, scale, then move to the
    // page's place. With an origin of (-100, -50), a page scale of 2 and the page at (30, 30), the
    // canvas point (0, 0) lands at (230, 130).
    transform.translate(_pageBounds.x(), _pageBounds.y());
    transform.scale(_pageScale, _pageScale);
    transform.translate(-canvasOrigin.x(), -canvasOrigin.y());
    return transform;
}

std::optional<QRectF> KPMindMapView::documentVisibleRect() const
{
    if (const KPScalingScrollView *scroll = scalingScrollView())
        return scroll->documentVisibleRect();
    return std::nullopt;
}

// Inverse of widgetRectFromView() for points. With a frame height of 500 and a scale of 2, the
// widget point (100, 200) is (50, 400) in the view.
QPointF KPMindMapView::viewPointFromWidget(QPointF point) const
{
    const double s = scale();
    return { point.x() / s, _frameSize.height() - point.y() / s };
}

QRectF KPMindMapView::widgetRectFromView(const QRectF &rect) const
{
    const double s = scale();
    // The rectangle's upper edge, y plus height, becomes the widget's top. With a frame height of
    // 500 and a scale of 2, a rectangle at (50, 380) of 10 by 20 comes out at (100, 200), 20 by
    // 40.
    return { rect.x() * s, (_frameSize.height() - rect.y() - rect.height()) * s, rect.width() * s,
        rect.height() * s };
}

// Makes the frame large enough for both the visible area and the page with its margin, then
// centres the page in it. It reads the page's size, so that has to be set beforehand, as
// adjustCanvas() does.
void KPMindMapView::adjustFrame()
{
    const KPScalingScrollView *scroll = scalingScrollView();
    const QSizeF visible = scroll ? scroll->documentVisibleRect().size() : QSizeF(size());
    const QSizeF page = _pageBounds.size();
    const QSizeF withMargin = page + QSizeF(pageMargin, pageMargin);
    const QSizeF frame(std::max(visible.width(), withMargin.width()),
        std::max(visible.height(), withMargin.height()));
    // Rounding up keeps the page on whole units: a frame of 1001 and a page of 600 put it at 201,
    // not 200.5.
    _pageBounds.moveTopLeft(QPointF(std::ceil((frame.width() - page.width()) / 2),
        std::ceil((frame.height() - page.height()) / 2)));
    // A map smaller than the window is always centred.
    if (_context && withMargin.width() <= visible.width()
        && withMargin.height() <= visible.height())
        _lastMapCenter = _canvasFrame.center();
    if (_context)
        _context->invalidateTransform();
    // Tiling can scroll the view, and visibleRectDidChange() would otherwise save that passing
    // position as the user's centre.
    _ignoreScrolling = true;
    if (frame != _frameSize) {
        _frameSize = frame;
        if (!scroll)
            resize(frame.toSize());
    }
    if (KPScalingScrollView *scrolling = scalingScrollView())
        scrolling->tile();
    // Tiling and zooming come through here often without changing what the
    // view shows; on a large map every needless repaint is a screenful.
    const PaintedGeometry geometry { _frameSize, _pageBounds, _canvasFrame, _pageScale };
    if (geometry != _paintedGeometry) {
        _paintedGeometry = geometry;
        update();
    }
    _ignoreScrolling = false;
}

void KPMindMapView::adjustCanvas()
{
    _canvasFrame = _context ? _context->canvasBounds() : QRectF();
    // A canvas of 800 by 600 at a page scale of 1.5 gives a page of 1200 by 900.
    _pageBounds.setSize(_canvasFrame.size() * _pageScale);
    adjustFrame();
    // The page may have moved within the frame, so the saved canvas point is brought back to the
    // middle, except during a focus zoom, which does its own scrolling.
    if (scalingScrollView() && _context && !_focusModeScrolling)
        restoreSavedMapCenter();
}

void KPMindMapView::saveCurrentMapCenter()
{
    const KPScalingScrollView *scroll = scalingScrollView();
    if (!_context || !scroll)
        return;
    const QPointF centre
        = _context->convertPointToCell(scroll->documentVisibleRect().center(), nullptr);
    // Scrolling goes by whole pixels: a centre less than a pixel away is
    // the one kept, rounded, and keeping it stops a drift on every resize.
    const double pixel = 1.0 / std::max(scale(), 0.01);
    const QPointF moved = centre - _lastMapCenter;
    if (std::abs(moved.x()) < pixel && std::abs(moved.y()) < pixel)
        return;
    _lastMapCenter = centre;
}

// The point is stored even when there is no context or scroll view to apply it to, so a later
// restore can use it.
void KPMindMapView::setMapCenter(QPointF canvasPoint)
{
    _lastMapCenter = canvasPoint;
    restoreSavedMapCenter();
}

void KPMindMapView::restoreSavedMapCenter()
{
    KPScalingScrollView *scroll = scalingScrollView();
    if (!_context || !scroll)
        return;
    const QPointF centre = _context->convertPointFromCell(_lastMapCenter, nullptr);
    const QSizeF visible = scroll->documentVisibleRect().size();
    // Scrolling takes the corner with the smallest coordinates: a centre of (500, 400) with 300 by
    // 200 visible scrolls to (350, 300).
    scroll->scrollPoint(centre - QPointF(visible.width() / 2, visible.height() / 2));
}

void KPMindMapView::visibleSizeDidChange()
{
    // The frame comes first, since it moves the page and so changes where the saved centre lies in
    // the view.
    adjustFrame();
    // The footer or a pane coming or going resizes the viewport, which
    // keeps its top edge: the map keeps its centre instead. A map shown
    // again before the window gave it its own size (the outline's footer
    // holds no zoom, so it comes back with the map) would otherwise come
    // back lower after every round trip.
    if (_context && !_focusModeScrolling)
        restoreSavedMapCenter();
}

void KPMindMapView::visibleRectDidChange()
{
    // Scrolls made while the frame is adjusted or a focus zoom is set up are not the user's, so
    // they leave the saved centre alone.
    if (!_ignoreScrolling && !_focusModeScrolling)
        saveCurrentMapCenter();
}

QRectF KPMindMapView::scalingContentsRect()
{
    if (!_context)
        return {};
    // In the view's coordinates, where the page starts at its origin: fitting
    // without it would centre the map half a page margin off.
    const QRectF cells = _context->visibleCellsBounds();
    // With the page at (40, 40) and a canvas origin of (-200, -100), a cell at that origin starts
    // at (40, 40) before the margin is added on each side.
    return cells.translated(_pageBounds.topLeft() - _context->canvasBounds().topLeft())
        .adjusted(-pageMargin, -pageMargin, pageMargin, pageMargin);
}

void KPMindMapView::reflectScalingFactor()
{
    if (const KPScalingScrollView *scroll = scalingScrollView())
        _pageScale = float(scroll->scaleFactor());
    adjustCanvas();
}

void KPMindMapView::notifiedOfLayoutContextDidInit(KPLayoutContext *context)
{
    // Works on its argument and not on _context, which attachToController() assigns only after the
    // constructor has returned.
    context->setShowSpelling(
        KPSpellCheckingController::sharedController().continuousSpellChecking());
}

void KPMindMapView::continuousSpellCheckingChanged()
{
    if (!_context)
        return;
    _context->setShowSpelling(
        KPSpellCheckingController::sharedController().continuousSpellChecking());
    _context->invalidateAll();
}

void KPMindMapView::notifiedOfLayoutContextWillInvalidate(KPLayoutContext *context)
{
    // Ignores a context that is not the current one, including one that releaseLayoutContext() has
    // already moved out. The flag keeps the caller alive until its own call has finished.
    if (context == _context.get())
        releaseLayoutContext(true);
}

void KPMindMapView::notifiedOfLayoutContextDidLayout(KPLayoutContext *context)
{
    if (context != _context.get())
        return;
    // The canvas is adjusted, and the view recentred, only when its bounds changed; a layout
    // within the same bounds just repaints.
    if (_context->canvasBounds() != _canvasFrame)
        adjustCanvas();
    ++_changeCount;
    update();
}

// Brings the last selected topic or comment into view; other kinds of node do not scroll the map.
// Running after a delay, it checks the context and selection afresh, since either may have gone
// meanwhile.
void KPMindMapView::delayedSelectionChange()
{
    if (!_context)
        return;
    const KPSelection::Ptr selection = KPViewSelection::selection(_context.get());
    if (selection->isEmpty())
        return;
    // The change itself and any layout it needed have marked the view.
    _context->performLayoutIfNeeded();
    KPNode *node = selection->lastNode();
    KPLayoutCell *cell = _context->cellForNode(node);
    if (!cell)
        return;
    auto *branch = qobject_cast<KPBranchNode *>(node);
    if (!branch && !node->isComment())
        return;
    if (branch && _context->focusMode()) {
        zoomToFocusedCell(cell);
        return;
    }
    // For a central topic the whole group cell is brought into view, when there is one, rather
    // than the topic alone.
    if (branch && branch->level() == 0)
        if (KPLayoutCell *group = _context->branchGroupCellForNode(branch))
            cell = group;
    const QRectF inView
        = _context->convertRectFromCell(cell->bounds().adjusted(-10, -10, 10, 10), cell);
    if (KPScalingScrollView *scroll = scalingScrollView())
        scroll->scrollRectToVisible(inView);
}

// Fits the topic with a margin of 10 on each side into the window, without going beyond the focus
// scale.
void KPMindMapView::zoomToFocusedCell(KPLayoutCell *cell)
{
    KPScalingScrollView *scroll = scalingScrollView();
    if (!scroll)
        return;
    _focusModeScrolling = true;
    QRectF shown = _context->convertRectFromCell(cell->bounds().adjusted(-10, -10, 10, 10), cell);
    const QSizeF visible = scroll->documentVisibleRect().size();
    if (!shown.isEmpty() && !visible.isEmpty()) {
        const float fits = std::min(float(visible.width() / shown.width()),
            float(visible.height() / shown.height()));
        // The setting is a percentage, so 150 becomes 1.5; zero or less puts no limit on the zoom.
        const float focusScale = float(_context->focusModeScale()) / 100.0f;
        // A small topic is shown at the focus scale, not filling the window.
        if (focusScale > 0 && fits > focusScale) {
            // Enlarges the rectangle until fitting it gives the focus scale. A topic of 100 by 50
            // in a window of 1000 by 800 fits at 10; for a focus scale of 2 it grows by 200 left
            // and right and by 100 above and below, and the resulting 500 by 250 fits at 2.
            const double w = shown.width();
            const double h = shown.height();
            const double dx = (fits * w / focusScale - w) / 2;
            const double dy = (fits * h / focusScale - h) / 2;
            shown.adjust(-dx, -dy, dx, dy);
        }
        scroll->scaleToRect(shown);
    }
    _focusModeScrolling = false;
}

void KPMindMapView::zoomIn(QObject *sender)
{
    if (KPScalingScrollView *scroll = scalingScrollView())
        scroll->zoomIn(sender);
}

void KPMindMapView::zoomOut(QObject *sender)
{
    if (KPScalingScrollView *scroll = scalingScrollView())
        scroll->zoomOut(sender);
}

// Lists the direct children first and then each child's descendants, so A with child A1 and its
// sibling B come out as A, B, A1. The branch itself is not included. A collapsed branch adds
// nothing unless andCollapsed is set; without a context the collapsed state is not looked at.
QList<KPBranchNode *> KPMindMapView::allSubbranchesOfBranch(
    KPBranchNode *branch, bool andCollapsed) const
{
    QList<KPBranchNode *> all;
    if (!andCollapsed && _context && _context->styleForBranch(branch)->branchCollapsed())
        return all;
    for (const auto &child : branch->branches())
        all.append(child.get());
    for (const auto &child : branch->branches())
        all.append(allSubbranchesOfBranch(child.get(), andCollapsed));
    return all;
}

void KPMindMapView::selectAll(QObject *)
{
    if (!_context)
        return;
    // Topics hidden under a collapsed one are left out, while the collapsed topic itself is
    // selected. The central topics come first, then their descendants, pictures and comments.
    KPDocumentNode *document = _context->document();
    QList<KPNode *> nodes;
    for (const auto &root : document->branches())
        nodes.append(root.get());
    for (const auto &root : document->branches())
        for (KPBranchNode *branch : allSubbranchesOfBranch(root.get(), false))
            nodes.append(branch);
    for (const auto &picture : document->pictures())
        nodes.append(picture.get());
    for (const auto &comment : document->comments())
        nodes.append(comment.get());
    KPViewSelection::setSelection(_context.get(), KPSelection::selectionWithArray(nodes));
}

void KPMindMapView::autolayoutBranches()
{
    if (!_context)
        return;
    PMDocumentStyle &style = _context->documentStyle();
    // Flips the flag on each call. The loop resets the topics right below each root whichever way
    // it flipped, and leaves deeper topics as they are.
    style.setDocumentLayoutCustom(!style.documentLayoutCustom());
    for (const auto &root : _context->document()->branches()) {
        for (const auto &child : root->branches()) {
            const auto branchStyle = _context->styleForBranch(child.get());
            branchStyle->setBranchParentOffset(QPointF());
            branchStyle->setBranchLayoutType(0);
        }
    }
}

void KPMindMapView::changeFont(const std::function<QFont(const QFont &)> &convert)
{
    // Fonts change only while the keyboard focus is in this view or a child of it, such as a title
    // editor, so a font command meant for another part of the window does not touch the map.
    const QWidget *keyboard = window() ? window()->focusWidget() : nullptr;
    if (!_context || !keyboard || (keyboard != this && !isAncestorOf(keyboard)))
        return;
    // A text's underline and strike-through are kept beside its font, in its
    // style: the converter sees them on the font and they are written back
    // when it changed them.
    const auto changeText = [&convert](const PMStyle &style, const QString &text, QFont own,
                                const std::function<void(const QFont &)> &storeFont) {
        const QString underline = text + QStringLiteral(".font.underline");
        const QString strike = text + QStringLiteral(".font.strike");
        // The font passed in is a copy, completed with the style's two flags so that the converter
        // sees the text as it is drawn.
        own.setUnderline(style.boolAttribute(underline, false));
        own.setStrikeOut(style.boolAttribute(strike, false));
        const QFont changed = convert(own);
        storeFont(changed);
        // Compared with the completed copy, so a converter that only makes text bold stores the
        // font but writes neither flag.
        if (changed.underline() != own.underline())
            style.setBoolForAttribute(changed.underline(), underline);
        if (changed.strikeOut() != own.strikeOut())
            style.setBoolForAttribute(changed.strikeOut(), strike);
    };
    for (const std::shared_ptr<KPNode> &selected : KPViewSelection::selection(_context.get())->nodes()) {
        KPNode *node = selected.get();
        if (node->isBranch()) {
            if (const auto style = _context->styleForBranch(node))
                changeText(*style, QStringLiteral("branchtext"),
                    style->branchTextFont().value_or(font()),
                    [&style](const QFont &changed) { style->setBranchTextFont(changed); });
        } else if (node->isComment() && node->isFloating()) {
            // The context's generic style of a node is no floating style.
            const auto style = PMStyle::styleWithContext<PMFloatingStyle>(_context.get(), node);
            changeText(*style, QStringLiteral("floatingtext"),
                style->floatingTextFont().value_or(font()),
                [&style](const QFont &changed) { style->setFloatingTextFont(changed); });
        }
    }
}

bool KPMindMapView::validateUserInterfaceItem(QAction *item) const
{
    const QString action = item->objectName();
    if (action == QLatin1String("zoomIn") || action == QLatin1String("zoomOut")) {
        const KPScalingScrollView *scroll = scalingScrollView();
        // Without a scroll view there is nothing to zoom, so both zoom items are refused; actions
        // with other names are accepted.
        return scroll && scroll->validateUserInterfaceItem(item);
    }
    return true;
}

void KPMindMapView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double s = scale();
    // From here on the painter works in view coordinates, y up.
    painter.scale(s, s);
    // Moves the origin to the bottom edge in view units; the negative scale then turns y upwards.
    // The move has to come before the flip, or it would shift the map the wrong way.
    painter.translate(0, _frameSize.height());
    painter.scale(1, -1);
    const QRectF exposed = event->rect();
    // The exposed area in view coordinates, a little larger against rounding at its edges. With a
    // frame height of 500 and a scale of 2, pixels 100 to 150 from the top are 425 to 450 in the
    // view, and 424 to 451 is painted.
    const QRectF inView(exposed.x() / s, _frameSize.height() - exposed.bottom() / s - 1,
        exposed.width() / s + 2, exposed.height() / s + 2);
    drawPageBackground(painter, inView);
    // The context fills the sheet with the document's page colour itself.
    if (!_context || !(_context->drawMask() & KPLayoutContext::DrawPageBackground))
        painter.fillRect(_pageBounds.intersected(inView), Qt::white);
    if (_context)
        _context->display(painter, inView);
}

void KPMindMapView::drawPageBackground(QPainter &painter, const QRectF &area) const
{
    // Only what lies outside the sheet is filled here: the sheet is painted
    // over at once, and filling under it would cost a screenful of blending
    // on every paint.
    QPainterPath outsideSheet;
    const QRectF exposed = QRectF(QPointF(), _frameSize).intersected(area);
    outsideSheet.addRect(exposed);
    // The path's default odd-even filling makes the inner rectangle a hole. The sheet is clipped
    // to the exposed area first, because a part reaching beyond it would be filled instead of left
    // out.
    outsideSheet.addRect(_pageBounds.intersected(exposed));
    painter.fillPath(outsideSheet, palette().color(QPalette::Window));
    // The sheet's soft shadow, a little below it (the offset is y-up).
    const Shadow shadow
        = Shadow::withOffset({ 0, -1 }, 5, QColor::fromRgbF(0.7f, 0.7f, 0.7f, 0.5f));
    shadow.drawUsingRect(painter, _pageBounds, 1.0, false);
}

// Draws the map into the image through a second context with its own layout and drawing mask, so
// the one on screen is left alone. That context is made on first use and kept until
// releaseLayoutContext().
void KPMindMapView::overviewDrawPreviewToImage(QImage &image)
{
    if (!_overviewContext && _context)
        _overviewContext = std::make_unique<KPLayoutContext>(_context->document(), _layoutTag);
    if (!_overviewContext)
        return;
    _overviewContext->setDrawMask(KPLayoutContext::DrawEverything
        & ~(KPLayoutContext::DrawPageBackground | KPLayoutContext::DrawSelection));
    // The overview hides what the map hides. Both read the document's
    // filter, so filtering again is needed only when the map has since.
    if (_context
        && (_overviewContext->filter() != _context->filter()
            || _overviewContext->filterHiddenNodes() != _context->filterHiddenNodes()))
        _overviewContext->performFilter();
    _overviewContext->performLayoutIfNeeded();
    QPainter painter(&image);
    painter.fillRect(QRectF(QPointF(), image.size()), Qt::white);
    // Leaves a plain white image and avoids dividing by the empty size below.
    if (_pageBounds.isEmpty())
        return;
    const QRectF canvas = _overviewContext->canvasBounds();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, image.height());
    // Stretches the page over the image, each direction by itself, with y turned upwards: a page
    // 1000 wide in an image 200 wide is drawn at 0.2.
    painter.scale(image.width() / _pageBounds.width(), -image.height() / _pageBounds.height());
    painter.scale(_pageScale, _pageScale);
    painter.translate(-canvas.x(), -canvas.y());
    _overviewContext->drawRect(painter, canvas);
}

void KPMindMapView::focusInEvent(QFocusEvent *event)
{
    update();
    QWidget::focusInEvent(event);
}

void KPMindMapView::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}
