/*
 * Floats inspector panes as stacks of collapsible views that can be dragged, split off and docked.
 * Size flows from the pane outwards: updateInspectorView takes in the pane's view,
 * sizeToFitContent sizes the panel view around it, and arrangePanelViews stacks the siblings and
 * fits the panel. A header press records where mouse and panel stood, a move past the threshold
 * drags the panel or splits off the lower views, and the release toggles the collapse or docks.
 * Manager, controller and pane view are guarded pointers that can turn null between events.
 */
#include "inspectors/KPInspectorPanel.h"

#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorPanelGeometry.h"
#include "inspectors/KPInspectorView.h"
#include "inspectors/KPPaneWheelGuard.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

// Panel views --------------------------------------------------------------------------------

KPInspectorPanelView::KPInspectorPanelView(
    KPInspectorManager *manager, KPInspectorController *controller)
    : _manager(manager)
    , _controller(controller)
{
    resize(0, 0);
    KPPaneWheelGuard::guard(this);
}

KPInspectorPanelView::~KPInspectorPanelView()
{
    // The pane's view is the pane's: it goes back rather than die here.
    if (_currentView && _currentView->parentWidget() == this)
        _currentView->setParent(nullptr);
}

QString KPInspectorPanelView::name() const
{
    // An explicit name wins; with the manager or controller gone the result is the empty name.
    if (!_name.isEmpty() || !_manager || !_controller)
        return _name;
    return _manager->registryNameOf(_controller);
}

KPInspectorPanel *KPInspectorPanelView::panel() const
{
    return qobject_cast<KPInspectorPanel *>(parentWidget());
}

void KPInspectorPanelView::setCollapsed(bool collapsed)
{
    if (collapsed == _collapsed)
        return;
    _collapsed = collapsed;
    sizeToFitContent();
    update();
}

void KPInspectorPanelView::setClosable(bool closable)
{
    // The button's existence is the state, so arrangePanelViews can call this on each pass and
    // only a change builds or deletes it.
    if (closable == isClosable())
        return;
    if (closable) {
        _closeButton = new QToolButton(this);
        _closeButton->setText(QStringLiteral("×"));
        _closeButton->setAutoRaise(true);
        _closeButton->resize(16, 16);
        _closeButton->show();
        connect(_closeButton, &QToolButton::clicked, this, [this] {
            if (_manager)
                _manager->closeInspectorPanel(this);
        });
    } else {
        delete std::exchange(_closeButton, nullptr);
    }
    update();
}

void KPInspectorPanelView::updateInspectorView()
{
    // A pane that does not apply counts as having no view, which leaves just an empty header
    // strip.
    QWidget *view
        = _controller && _controller->isApplicable() ? _controller->inspectorView() : nullptr;
    if (view != _currentView) {
        if (_currentView && _currentView->parentWidget() == this)
            _currentView->setParent(nullptr);
        _currentView = view;
        // This widget paints the title itself, so the container's own header would show it twice.
        if (auto *container = qobject_cast<KPInspectorView *>(view))
            container->setDrawHeader(false);
    }
    sizeToFitContent();
}

QRect KPInspectorPanelView::headerRect() const
{
    // With the 16-wide close button the header starts at x 20, without it at 4.
    const int button = _closeButton ? _closeButton->width() : 0;
    return QRect(button + 4, 0, width(), headerHeight);
}

void KPInspectorPanelView::sizeToFitContent()
{
    int width = emptyWidth;
    int height = headerHeight;
    if (!_currentView) {
        if (KPInspectorPanel *holder = panel())
            width = std::max(emptyWidth, holder->width());
    } else {
        // The width follows the pane even while it is collapsed and detached: a 240 x 300 pane
        // gives 240 x 320 expanded and 240 x 20 collapsed.
        width = _currentView->width();
        if (_collapsed) {
            if (_currentView->parentWidget() == this)
                _currentView->setParent(nullptr);
        } else {
            // setParent hides a widget that changes parent, hence the show() below.
            if (_currentView->parentWidget() != this)
                _currentView->setParent(this);
            _currentView->move(0, headerHeight);
            _currentView->show();
            height += _currentView->height();
        }
    }
    if (_closeButton)
        _closeButton->move(2, (headerHeight - _closeButton->height()) / 2);
    resize(width, height);
    // The holder may widen this view again to match its siblings; it does not call back here, so
    // there is no recursion.
    if (KPInspectorPanel *holder = panel())
        holder->arrangePanelViews();
}

void KPInspectorPanelView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.fillRect(QRect(0, 0, width(), headerHeight),
        palette().color(_pressed ? QPalette::Mid : QPalette::Button));
    if (_controller && _currentView) {
        const QRect header = headerRect();
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(QRect(header.x() + 4, 0, 12, headerHeight), Qt::AlignCenter,
            _collapsed ? QStringLiteral("▸") : QStringLiteral("▾"));
        if (!_collapsed)
            painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(Qt::lightGray));
    }
    const QString title = _currentView && _controller ? _controller->inspectorTitle() : QString();
    painter.drawText(QRect(0, 0, width(), headerHeight), Qt::AlignCenter, title);
}

void KPInspectorPanelView::mousePressEvent(QMouseEvent *event)
{
    if (!headerRect().contains(event->position().toPoint()) || event->button() != Qt::LeftButton)
        return;
    _pressed = true;
    _dragging = false;
    // Kept in global coordinates because the panel moves under the mouse, which would shift local
    // ones.
    _downGlobal = event->globalPosition().toPoint();
    _dragged = panel();
    _panelOrigin = _dragged ? _dragged->pos() : QPoint();
    update();
}

void KPInspectorPanelView::mouseMoveEvent(QMouseEvent *event)
{
    // Once a drag has begun it goes on even when the mouse leaves the header and _pressed turns
    // false.
    if (!_pressed && !_dragging)
        return;
    const QPoint now = event->globalPosition().toPoint();
    if (!_dragging) {
        if (!KPInspectorPanelGeometry::startsDrag(_downGlobal, now))
            return;
        _dragging = true;
        KPInspectorPanel *holder = panel();
        // Listed before the split, since reparenting changes what panelViews returns. Dragging B
        // out of A, B, C finds index 1, so the loop adds C to the new panel and A stays behind;
        // index 0 drags the whole panel.
        const QList<KPInspectorPanelView *> views
            = holder ? holder->panelViews() : QList<KPInspectorPanelView *>();
        const qsizetype index = views.indexOf(this);
        if (holder && _manager && index > 0) {
            KPInspectorPanel *detached = _manager->makeWindowForPanelView(this);
            for (qsizetype i = index + 1; i < views.size(); ++i)
                detached->addPanelView(views.at(i));
            // The old panel shrinks first, so that its height gives the spot directly below it: at
            // y 100 with 120 left, the new panel goes to 220.
            holder->arrangePanelViews();
            detached->arrangePanelViews();
            detached->placeAt(QPoint(holder->x(), holder->y() + holder->height()));
            detached->showPanel();
            _dragged = detached;
            // From here the travel is measured from the new panel's position.
            _panelOrigin = detached->pos();
        }
    }
    _pressed = headerRect().contains(event->position().toPoint());
    if (!_dragged || !_manager)
        return;
    // Press origin plus total travel, not the current position, so a snap never feeds into the
    // next move and the panel comes loose once the mouse has gone far enough.
    const QRect proposed(_panelOrigin + now - _downGlobal, _dragged->size());
    _dragged->placeAt(snapDragged(proposed, otherPanels()).frame.topLeft());
}

QList<KPInspectorPanel *> KPInspectorPanelView::otherPanels() const
{
    // Callers must have checked _manager. The dragged panel is left out so that it cannot snap to
    // itself.
    QList<KPInspectorPanel *> others = _manager->panels();
    others.removeAll(_dragged);
    return others;
}

KPInspectorPanelGeometry::Snap KPInspectorPanelView::snapDragged(
    const QRect &proposed, const QList<KPInspectorPanel *> &others) const
{
    QList<QRect> frames;
    // Same order as the panels passed in, so that dockTarget indexes both lists.
    for (const KPInspectorPanel *other : others)
        frames << other->frameGeometry();
    const QScreen *screen
        = _dragged->screen() ? _dragged->screen() : QGuiApplication::primaryScreen();
    return KPInspectorPanelGeometry::snapFrame(
        proposed, frames, screen ? screen->availableGeometry() : proposed);
}

void KPInspectorPanelView::mouseReleaseEvent(QMouseEvent *event)
{
    // Both flags are cleared before any return, so no press or drag outlives the release.
    const bool dragged = std::exchange(_dragging, false);
    const bool pressed = std::exchange(_pressed, false);
    update();
    if (!dragged) {
        // A click counts only if it also ends over the header.
        if (pressed && headerRect().contains(event->position().toPoint()))
            setCollapsed(!_collapsed);
        return;
    }
    if (!_dragged || !_manager)
        return;
    const QList<KPInspectorPanel *> others = otherPanels();
    // Works from where the panel now rests; a panel already snapped under another has zero
    // distance to it and docks again.
    const auto snap = snapDragged(_dragged->frameGeometry(), others);
    if (snap.dockTarget < 0)
        return;
    KPInspectorPanel *target = others.at(snap.dockTarget);
    // panelViews returns a separate list, so reparenting inside the loop does not disturb it. The
    // views, this one included, leave before the emptied panel is closed.
    for (KPInspectorPanelView *view : _dragged->panelViews())
        target->addPanelView(view);
    target->arrangePanelViews();
    _manager->closeWindow(_dragged);
}

// Panels -------------------------------------------------------------------------------------

KPInspectorPanel::KPInspectorPanel(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    // Keeps the window in use active when a panel appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
}

KPInspectorPanel::~KPInspectorPanel() = default;

bool KPInspectorPanel::placesWindows()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

void KPInspectorPanel::placeAt(const QPoint &topLeft)
{
    // Elsewhere the position stays as it was, so callers read pos() afterwards instead of assuming
    // the move.
    if (placesWindows())
        move(topLeft);
}

void KPInspectorPanel::showPanel()
{
    if (_inspectorVisible) {
        show();
        raise();
    }
}

QList<KPInspectorPanelView *> KPInspectorPanel::panelViews() const
{
    // Child order is stacking order: a newly added view comes last, and calling raise() on a view
    // would move it to the bottom of the stack.
    return findChildren<KPInspectorPanelView *>(QString(), Qt::FindDirectChildrenOnly);
}

void KPInspectorPanel::addPanelView(KPInspectorPanelView *view)
{
    // Reparenting hides the view, so it is shown again. Callers still have to run
    // arrangePanelViews, as nothing is laid out here.
    view->setParent(this);
    view->show();
}

void KPInspectorPanel::arrangePanelViews()
{
    const QList<KPInspectorPanelView *> views = panelViews();
    int width = 0;
    for (const KPInspectorPanelView *view : views)
        width = std::max(width, view->width());
    int y = 0;
    for (qsizetype i = 0; i < views.size(); ++i) {
        KPInspectorPanelView *view = views.at(i);
        // Docking or splitting can change which view is on top, so the close button is reassigned
        // on each pass.
        view->setClosable(i == 0);
        view->setGeometry(0, y, width, view->height());
        // Heights 320 and 20 put the views at y 0 and 320 in a panel 340 high.
        y += view->height();
    }
    resize(width, y);
    update();
}
