// The legend's window: an overlay of the document window kept inside the
// map's area, its modes, sizing, placement, dragging, sheets and the print
// image.
#include "inspectors/KPLegendInspector.h"

#include "inspectors/KPBackgroundInspector.h"
#include "inspectors/KPLegendItemCellView.h"
#include "model/KPDocumentNode.h"
#include "model/KPLegendNode.h"
#include "platform/UserDefaults.h"
#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QChildEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace legendwindowdetail {

// Set on a dialog of the document window once the legend watches it.
constexpr const char *watchedSheetProperty = "KPLegendWatchesSheet";

} // namespace legendwindowdetail

// Registers two factories on the services object, so the window code can create a legend and open
// the background picker through them. The unique_ptr returned by makeLegend passes ownership of
// the inspector to the caller.
void KPLegendInspector::install(KPWindowServices &services)
{
    services.makeLegend = [](KPWindowController &window) {
        return std::unique_ptr<KPLegendHosting>(new KPLegendInspector(&window));
    };
    services.showBackgroundPicker = [](KPWindowController &window, QObject *sender) {
        KPBackgroundInspector::showForWindow(window, sender);
    };
}

KPLegendInspector::KPLegendInspector(KPWindowController *controller)
{
    // updateControlsDelay is in seconds and the timer wants milliseconds, hence the factor of
    // 1000. Being single shot, the timer goes idle after each refresh, which is what
    // updateLegendDataDelayed tests before starting it again.
    _delayedUpdate = new QTimer(this);
    _delayedUpdate->setSingleShot(true);
    _delayedUpdate->setInterval(int(updateControlsDelay * 1000));
    connect(_delayedUpdate, &QTimer::timeout, this, [this] {
        updateLegendData();
        adjustForHost();
    });
    // The view has to exist before a controller is attached, because controllerDidChange only
    // gives the legend a parent when there is one.
    buildView();
    if (controller)
        initWithController(controller);
}

KPLegendInspector::~KPLegendInspector()
{
    observeDocument(nullptr);
    if (_observedWindow)
        _observedWindow->removeEventFilter(this);
    if (_observedView)
        _observedView->removeEventFilter(this);
    releaseColorPanel();
    // While attached, the view is a child of the document window, which may have destroyed it
    // already. The pointer is then null and the delete does nothing.
    delete _legend.data();
}

// Builds the framed view once, hidden and without a parent, and wires its table, buttons and title
// to this inspector. The same view then moves from window to window as the controller changes.
void KPLegendInspector::buildView()
{
    _legend = new KPLegendFramedView;
    _legend->hide();
    KPLegendFramedView::Table *list = _legend->table();
    list->setDraggingType(draggingType);
    list->setMimeMaker([this](const QList<int> &rows) { return mimeDataForRows(rows); });
    list->setDropHandler([this](const QMimeData *data, int row, DropOperation operation) {
        return acceptDrop(data, row, operation);
    });
    list->setDeleteHandler([this] { delItem(); });
    connect(list, &QListWidget::itemSelectionChanged, this,
        &KPLegendInspector::tableSelectionDidChange);
    connect(_legend->hideButton(), &QToolButton::clicked, this, [this] {
        if (KPWindowController *window = controller(); window && isVisible())
            window->toggleLegend(nullptr);
    });
    connect(_legend->addButton(), &QToolButton::clicked, this,
        [this] { addItem(_legend->typeButton()->currentData().toInt()); });
    connect(_legend->deleteButton(), &QToolButton::clicked, this, [this] { delItem(); });
    connect(_legend->upButton(), &QToolButton::clicked, this, [this] { moveItemUp(); });
    connect(_legend->downButton(), &QToolButton::clicked, this, [this] { moveItemDown(); });
    connect(_legend->typeButton(), &QComboBox::activated, this,
        [this](int index) { chooseType(_legend->typeButton()->itemData(index).toInt()); });
    // Hovering switches between display and editing. Each handler checks the mode it starts from,
    // so the pointer can't disturb a legend that is in PrintingMode.
    connect(_legend, &KPLegendFramedView::pointerEntered, this, [this] {
        if (_viewMode == DisplayMode)
            setViewMode(EditingMode);
    });
    connect(_legend, &KPLegendFramedView::pointerExited, this, [this] {
        // An edited node, a selected row or a focused label keeps the editing mode on after the
        // pointer has left.
        if (_viewMode == EditingMode && !inEditMode())
            setViewMode(DisplayMode);
    });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        // Enabled states are worked out just before each popup, since the one menu is reused and
        // the selection or the items may have changed since it was last open.
        validateMenuTable();
        menuTable()->popup(table()->viewport()->mapToGlobal(at));
    });
    // The legend lives inside the document window, so the map taking the
    // keyboard from it is what the window becoming key would be otherwise.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Only a move of focus from inside the legend to a widget outside it in the same window
        // counts. Focus going to nothing, as when the application is deactivated, or to a dialog
        // or other window leaves the edit open.
        if (!_legend || !old || !now || !_legend->isAncestorOf(old) || _legend->isAncestorOf(now)
            || now->window() != hostWindow())
            return;
        // After the field that lost the keyboard has stored its text.
        QTimer::singleShot(0, this, [this] { documentWindowBecomeKey(); });
    });
    connect(_legend, &KPLegendFramedView::titlePressed, this, &KPLegendInspector::titlePressed);
    connect(_legend, &KPLegendFramedView::titleDragged, this, &KPLegendInspector::titleDragged);
    connect(_legend, &KPLegendFramedView::titleReleased, this, &KPLegendInspector::titleReleased);
}

QWidget *KPLegendInspector::inspectorView()
{
    return _legend;
}

QWidget *KPLegendInspector::hostWindow() const
{
    KPWindowController *window = controller();
    return window ? window->window() : nullptr;
}

// Binding --------------------------------------------------------------------------------------

void KPLegendInspector::controllerWillChange()
{
    // The old window's filters go and the view is detached before the new controller is bound, so
    // no event of the old window reaches this object afterwards.
    KPInspectorController::controllerWillChange();
    observeDocument(nullptr);
    if (_observedWindow)
        _observedWindow->removeEventFilter(this);
    _observedWindow = nullptr;
    if (_observedView)
        _observedView->removeEventFilter(this);
    _observedView = nullptr;
    if (_legend) {
        _legend->hide();
        // Without a parent the legend survives the destruction of the old window, which would
        // otherwise delete its children.
        _legend->setParent(nullptr);
    }
}

void KPLegendInspector::controllerDidChange()
{
    // Binds to the new document and window. The legend enters the window hidden; show() is what
    // places and reveals it.
    observeDocument(documentNode());
    _observedWindow = hostWindow();
    if (_observedWindow)
        _observedWindow->installEventFilter(this);
    if (_legend && _observedWindow) {
        _legend->setParent(_observedWindow);
        _legend->hide();
    }
    updateLegendData();
}

bool KPLegendInspector::isApplicable() const
{
    KPWindowController *window = controller();
    return window && KPLegendHosting::appliesToLayout(window->documentLayout());
}

// Showing and hiding -------------------------------------------------------------------------

void KPLegendInspector::show()
{
    // Under a sheet the legend stays hidden; the sheet's end brings it back.
    if (_tempHidden)
        return;
    QWidget *host = hostWindow();
    if (!host || !_legend || !isApplicable())
        return;
    if (_legend->parentWidget() != host)
        _legend->setParent(host);
    if (!items().isEmpty())
        setSelection(nullptr);
    observeDocument(documentNode());
    // Refreshing comes before placing, because the sticky flags are computed from the legend's
    // geometry and would be wrong with the old size.
    updateLegendData();
    const QRectF frame = hostWindowFrame();
    // A null position means never placed, but also a legend last hidden exactly at the area's top
    // left corner, whose saved origin is (0, 0). Both cases end up at that corner.
    if (_lastPosition.isNull()) {
        _legend->move(frame.topLeft().toPoint());
        // At the top left corner the legend touches two edges, so it becomes sticky to the top and
        // the left.
        updateStickyFlags();
        // A window still being opened has no map area yet: placed again
        // once it has.
        _placeWhenLaidOut = !host->isVisible();
    } else {
        setOrigin(_lastPosition);
    }
    _legend->show();
    _legend->raise();
    observeDocumentView();
    adjustForHost();
    setTracksControllerSelection(true);
}

void KPLegendInspector::hide()
{
    if (!isVisible())
        return;
    if (!items().isEmpty())
        setSelection(nullptr);
    setTracksControllerSelection(false);
    // The position is saved as an offset from the map's area, not from the window, so show() can
    // restore it after the area has moved. It is read before the switch to DisplayMode changes the
    // legend's size.
    _lastPosition = origin();
    // Leaving the editing mode also clears the row selection and the edited node in updateSizing,
    // so the legend comes back without a half-finished edit.
    setViewMode(DisplayMode);
    _legend->hide();
}

bool KPLegendInspector::isVisible() const
{
    // Tests the legend's own hidden flag rather than QWidget::isVisible, so a legend shown in a
    // window that is not yet on screen counts as visible here.
    return _legend && !_legend->isHidden() && _legend->parentWidget()
        && _legend->parentWidget() == hostWindow();
}

// Modes ----------------------------------------------------------------------------------------

void KPLegendInspector::setViewMode(int mode)
{
    // Setting the current mode again does no refresh. Callers that need one in any case call
    // updateLegend themselves.
    if (_viewMode == mode)
        return;
    _viewMode = mode;
    updateLegend();
}

// Editing goes on while a node is being edited, a row is selected, or a line edit inside the
// legend has the keyboard. Focus on another kind of widget, such as a button, does not count.
bool KPLegendInspector::inEditMode() const
{
    if (_editLegendNode || selectedRow() >= 0)
        return true;
    const QWidget *focus = QApplication::focusWidget();
    return focus && _legend && _legend->isAncestorOf(focus)
        && qobject_cast<const QLineEdit *>(focus);
}

// Refreshing and sizing ----------------------------------------------------------------------

void KPLegendInspector::updateLegend()
{
    updateLegendData();
}

void KPLegendInspector::resetLegend()
{
    updateLegendData();
    adjustForHost();
}

void KPLegendInspector::updateLegendDataDelayed()
{
    // A running timer is not restarted, so a burst of requests gives one refresh, counted from the
    // first request, and a steady stream can't put it off forever.
    if (!_delayedUpdate->isActive())
        _delayedUpdate->start();
}

void KPLegendInspector::updateLegendData()
{
    _lastSelection = -1;
    // Done before the applicability test, so the observed document stays current even in a layout
    // that shows no legend.
    observeDocument(documentNode());
    if (!isApplicable() || !_legend)
        return;
    if (!_editLegendNode)
        releaseColorPanel();
    // Rows are made again only when the items changed: a refresh may come
    // from inside a row's own signal.
    const QList<KPLegendNode *> list = items();
    // Rows match only if the count is equal and each row holds the node at the same index.
    // Swapping two items therefore rebuilds the table although the set of nodes is unchanged.
    bool same = table()->count() == list.size();
    for (int row = 0; same && row < list.size(); ++row) {
        KPLegendItemCellView *view = rowView(row);
        same = view && view->objectValue() == list.at(row);
    }
    if (same) {
        // The row widgets are kept, so a label being typed in is not destroyed by the refresh.
        for (int row = 0; row < list.size(); ++row)
            configureRow(rowView(row), row);
    } else {
        reloadRows();
    }
    _lastSelection = selectedRow();
    updateSizing();
}

// Fits the legend to its rows and then brings controls and selection in line with the mode. It
// runs at the end of updateLegendData, so rowView already matches the current items.
void KPLegendInspector::updateSizing()
{
    KPLegendFramedView::Table *list = table();
    int column = 0;
    for (int row = 0; row < list->count(); ++row) {
        if (KPLegendItemCellView *view = rowView(row))
            column = std::max(column, int(std::floor(view->fittingSize().width())));
    }
    // An empty table gives a column of 0, which is raised to minimumColumnWidth; a very long label
    // is held at maximumColumnWidth.
    column = std::clamp(column, int(minimumColumnWidth), int(maximumColumnWidth));
    const int tableHeight = list->count() * KPLegendItemCellView::rowHeight;
    if (_viewMode != PrintingMode) {
        // Outside printing the top left corner is put back after the layout, so the legend grows
        // or shrinks to the right and downwards.
        const QPoint topLeft = _legend->pos();
        _legend->layoutContent(column, tableHeight);
        _legend->move(topLeft);
    } else {
        _legend->layoutContent(column, tableHeight);
    }
    const bool editing = _viewMode == EditingMode;
    _legend->setEditingControlsShown(editing);
    if (editing) {
        const qint64 stored = platform::UserDefaults::standard().integer(currentTypeItemKey);
        // Any stored value other than 2 is read as type 1. If the combo box has no such entry,
        // findData gives -1 and the first entry is used.
        const int index = _legend->typeButton()->findData(int(stored == 2 ? 2 : 1));
        _legend->typeButton()->setCurrentIndex(std::max(0, index));
    } else {
        // With signals blocked, clearing the selection doesn't call tableSelectionDidChange, which
        // would otherwise run in the middle of this update.
        const QSignalBlocker quiet(list);
        list->clearSelection();
        _editLegendNode = nullptr;
        // Rows are configured again because the selection and the edited node have just been
        // dropped.
        for (int row = 0; row < list->count(); ++row) {
            if (KPLegendItemCellView *view = rowView(row))
                configureRow(view, row);
        }
    }
}

// Placement -------------------------------------------------------------------------------------

QRectF KPLegendInspector::adaptFrame(
    const QRectF &frame, const QRectF &host, quint32 stickyBorders, bool applySticky)
{
    // Pushes the frame inside the host without resizing it. The later tests win when it doesn't
    // fit: a legend too tall keeps its bottom edge inside, and one too wide keeps its left edge.
    // With a host from 0 to 300 and a frame 320 high at -10, the top moves to 0, then the bottom
    // to 300, leaving the top at -20.
    QRectF f = frame;
    if (f.top() < host.top())
        f.moveTop(host.top());
    if (f.right() > host.right())
        f.moveRight(host.right());
    if (f.bottom() > host.bottom())
        f.moveBottom(host.bottom());
    if (f.left() < host.left())
        f.moveLeft(host.left());
    // Pulls the frame out to the edges it was stuck to. If the host's right edge goes from 800 to
    // 1000, a legend with StickyRight that ended at 800 moves to end at 1000. With opposite flags
    // set, bottom wins over top and left over right.
    if (applySticky) {
        if ((stickyBorders & StickyTop) && host.top() < f.top())
            f.moveTop(host.top());
        if ((stickyBorders & StickyRight) && host.right() > f.right())
            f.moveRight(host.right());
        if ((stickyBorders & StickyBottom) && f.bottom() < host.bottom())
            f.moveBottom(host.bottom());
        if ((stickyBorders & StickyLeft) && f.left() > host.left())
            f.moveLeft(host.left());
    }
    return f;
}

quint32 KPLegendInspector::stickyBordersFor(const QRectF &frame, const QRectF &host)
{
    // Touching an edge is enough, and so is reaching past it. A legend at the host's top left
    // corner that is smaller than the host gets StickyTop and StickyLeft.
    quint32 borders = 0;
    if (frame.top() <= host.top())
        borders |= StickyTop;
    if (frame.right() >= host.right())
        borders |= StickyRight;
    if (frame.bottom() >= host.bottom())
        borders |= StickyBottom;
    if (frame.left() <= host.left())
        borders |= StickyLeft;
    return borders;
}

// Gives the rectangle the legend must stay in, in the window's coordinates, which are also those
// of the legend's position as its child. It is empty without a window.
QRectF KPLegendInspector::hostWindowFrame() const
{
    QWidget *host = hostWindow();
    if (!host)
        return {};
    KPWindowController *window = controller();
    // The area where the map is drawn.
    if (QWidget *view = window ? window->documentView() : nullptr;
        view && view->isVisible() && host->isAncestorOf(view)) {
        // A map larger than its scroll area shows through the area's viewport.
        for (QWidget *up = view->parentWidget(); up && up != host; up = up->parentWidget()) {
            if (auto *scroll = qobject_cast<QAbstractScrollArea *>(up);
                scroll && scroll->viewport()->isAncestorOf(view)) {
                // The viewport replaces the map view because the view may extend far beyond what
                // is seen, and the legend would then be allowed outside the visible part.
                view = scroll->viewport();
                break;
            }
        }
        return QRectF(QRect(view->mapTo(host, QPoint(0, 0)), view->size()));
    }
    QWidget *content = host;
    if (auto *main = qobject_cast<QMainWindow *>(host); main && main->centralWidget())
        content = main->centralWidget();
    const QRect inHost(content->mapTo(host, QPoint(0, 0)), content->size());
    // This fallback serves while the map view is absent, hidden or outside the window. Content at
    // (0, 40) sized 800 by 600 gives (0, 38) sized 786 by 590.
    return QRectF(inHost.x(), inHost.y() - 2, inHost.width() - 14, inHost.height() - 10);
}

QPointF KPLegendInspector::origin() const
{
    return _legend ? QPointF(_legend->pos()) - hostWindowFrame().topLeft() : QPointF();
}

// The inverse of origin(): takes an offset from the map's area and rounds to whole pixels. It
// doesn't keep the legend inside the area; show() calls adjustForHost afterwards for that.
void KPLegendInspector::setOrigin(QPointF origin)
{
    if (!_legend)
        return;
    _legend->move((hostWindowFrame().topLeft() + origin).toPoint());
    updateStickyFlags();
}

void KPLegendInspector::updateStickyFlags()
{
    if (_legend)
        _stickyBorder = stickyBordersFor(QRectF(_legend->geometry()), hostWindowFrame());
}

void KPLegendInspector::adjustForHostAndApplyStickyFlag(bool applySticky)
{
    if (!_legend || !hostWindow())
        return;
    // Views the window makes later come above it.
    if (isVisible())
        _legend->raise();
    const QRectF frame(_legend->geometry());
    // The recorded flags are applied here whatever the argument is. The argument only decides
    // whether they are computed anew from the result; if not, an edge the legend was merely pushed
    // against doesn't become sticky.
    const QRectF adapted = adaptFrame(frame, hostWindowFrame(), _stickyBorder, true);
    if (adapted.topLeft() != frame.topLeft())
        _legend->move(adapted.topLeft().toPoint());
    if (applySticky)
        updateStickyFlags();
}

void KPLegendInspector::scheduleAdjustForHost()
{
    // One adjustment is queued at a time, so a run of resize and move events costs a single pass
    // on the next turn of the event loop.
    if (!isVisible() || _adjustPending)
        return;
    _adjustPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so that events caused by the move itself can queue another
        // pass.
        _adjustPending = false;
        observeDocumentView();
        // The first placement used the geometry of a window not yet shown. It is repeated once,
        // after which the flag is off and the legend's own position counts.
        if (_placeWhenLaidOut && hostWindow() && hostWindow()->isVisible()) {
            _placeWhenLaidOut = false;
            _legend->move(hostWindowFrame().topLeft().toPoint());
            updateStickyFlags();
        }
        adjustForHost();
    });
}

void KPLegendInspector::observeDocumentView()
{
    KPWindowController *window = controller();
    QWidget *view = window ? window->documentView() : nullptr;
    // One view is watched at a time. Calling this again with the same view changes nothing, so it
    // can run on every adjustment and pick up a replaced map view.
    if (view == _observedView)
        return;
    if (_observedView)
        _observedView->removeEventFilter(this);
    _observedView = view;
    if (view)
        view->installEventFilter(this);
}

// Dragging -------------------------------------------------------------------------------------

void KPLegendInspector::titlePressed(QPoint inParent)
{
    // The offset of the pointer within the legend stays fixed during the drag. Pressed at (120,
    // 60) with the legend at (100, 50) it is (20, 10), so a pointer at (150, 90) puts the legend
    // at (130, 80).
    _grabPoint = inParent - _legend->pos();
    // The area is measured once per drag, and titleDragged keeps the legend within this rectangle.
    _dragHost = hostWindowFrame();
    _dragging = false;
}

void KPLegendInspector::titleDragged(QPoint inParent)
{
    if (!_legend)
        return;
    const QPoint to = inParent - _grabPoint;
    // A move event that leaves the legend in place doesn't start a drag, so the release still
    // counts as a click.
    if (to == _legend->pos())
        return;
    _dragging = true;
    // Sticky edges are dropped while dragging; otherwise an adjustment in the middle of it would
    // pull the legend back to its old edge.
    _stickyBorder = 0;
    const QRectF frame = adaptFrame(QRectF(to, _legend->size()), _dragHost, 0, false);
    _legend->move(frame.topLeft().toPoint());
}

void KPLegendInspector::titleReleased()
{
    // A press and release without movement is a click on the title, which turns display into
    // editing.
    if (!_dragging) {
        if (_viewMode == DisplayMode)
            setViewMode(EditingMode);
        return;
    }
    if (!items().isEmpty())
        setSelection(nullptr);
    // The edges touched where the legend was dropped become the sticky ones.
    updateStickyFlags();
    _dragging = false;
}

// Sheets and the document window's events ------------------------------------------------------

void KPLegendInspector::documentWindowBecomeKey()
{
    // Ends an edit once the document has the keyboard again. Without an edit in progress nothing
    // is refreshed, so frequent activations cost little.
    if (!_legend || !inEditMode())
        return;
    setEditLegendNode(nullptr);
    setViewMode(DisplayMode);
    updateLegend();
}

QMenu *KPLegendInspector::menuTable()
{
    // Built on first use and owned by the table. The object names are the keys by which
    // validateMenuTable finds the actions, so both must change together.
    if (!_menuTable) {
        _menuTable = new QMenu(table());
        _menuTable->setObjectName(QStringLiteral("legendTableMenu"));
        _menuTable->addAction(tr("Move Up"), this, [this] { moveItemUp(); })
            ->setObjectName(QStringLiteral("moveItemUp"));
        _menuTable->addAction(tr("Move Down"), this, [this] { moveItemDown(); })
            ->setObjectName(QStringLiteral("moveItemDown"));
        _menuTable->addSeparator();
        _menuTable->addAction(tr("Remove"), this, [this] { delItem(); })
            ->setObjectName(QStringLiteral("delItem"));
    }
    return _menuTable;
}

void KPLegendInspector::validateMenuTable()
{
    // No selection gives row -1, which disables all three actions. With 3 items and row 0
    // selected, moving up is off while moving down and removing are on.
    const int row = selectedRow();
    const int count = int(items().size());
    for (QAction *action : menuTable()->actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("moveItemUp"))
            action->setEnabled(row > 0 && row < count);
        else if (name == QLatin1String("moveItemDown"))
            action->setEnabled(row >= 0 && row < count - 1);
        else if (name == QLatin1String("delItem"))
            action->setEnabled(row >= 0 && row < count);
    }
}

void KPLegendInspector::documentWindowBeginSheet()
{
    // A legend that was already hidden is not marked, so the end of the sheet doesn't bring up one
    // that was not showing.
    if (!isVisible())
        return;
    // Only the window goes: the document still shows its legend.
    hide();
    _tempHidden = true;
}

void KPLegendInspector::documentWindowEndSheet()
{
    if (!_tempHidden)
        return;
    // Must be cleared before show(), which returns at once while it is set.
    _tempHidden = false;
    if (!isVisible())
        show();
}

// Watches the map view, the document window and its dialogs. It returns false throughout, so the
// events still reach their receivers.
bool KPLegendInspector::eventFilter(QObject *watched, QEvent *event)
{
    using namespace legendwindowdetail;
    if (watched == _observedView) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            scheduleAdjustForHost();
        return false;
    }
    if (watched == _observedWindow) {
        switch (event->type()) {
        // By the time a child is polished it is fully constructed, so the cast recognises a
        // QDialog; when the child is first added its type may not be known yet. The property keeps
        // a dialog from being handled twice.
        case QEvent::ChildPolished: {
            auto *dialog = qobject_cast<QDialog *>(static_cast<QChildEvent *>(event)->child());
            if (dialog && !dialog->property(watchedSheetProperty).toBool()) {
                dialog->setProperty(watchedSheetProperty, true);
                dialog->installEventFilter(this);
            }
            break;
        }
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            scheduleAdjustForHost();
            break;
        case QEvent::WindowActivate:
            documentWindowBecomeKey();
            break;
        default:
            break;
        }
        return false;
    }
    // Modality is tested at show and hide rather than when the filter is installed, as it may be
    // set later. Dialogs that are not window modal leave the legend alone.
    if (auto *dialog = qobject_cast<QDialog *>(watched);
        dialog && dialog->windowModality() == Qt::WindowModal) {
        if (event->type() == QEvent::Show)
            documentWindowBeginSheet();
        else if (event->type() == QEvent::Hide)
            documentWindowEndSheet();
    }
    return false;
}

// Printing ---------------------------------------------------------------------------------------

QImage KPLegendInspector::printRepresentation()
{
    if (!_legend || items().isEmpty())
        return {};
    // The printing mode drops selection and editing controls and fits the legend to its content
    // before its size is read below.
    setViewMode(PrintingMode);
    updateLegend();
    const int footer = _legend->footerView()->height();
    const QRect area(0, 0, _legend->width(), _legend->height() - footer);
    // Drawn at twice the size for a sharper print. A legend of 200 by 150 with a footer of 30
    // gives an area of 200 by 120 and an image of 400 by 240.
    QImage image(area.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(2, 2);
        _legend->render(&painter, QPoint(), QRegion(area),
            QWidget::DrawWindowBackground | QWidget::DrawChildren);
        // Back to image pixels, since the frame's edges are given in the image's own size and not
        // in the legend's.
        painter.resetTransform();
        // The rectangle inset by 1 and stroked 2 wide: 2 pixels along each edge.
        const QColor frame = QColor::fromRgbF(0.85, 0.85, 0.85, 1);
        const int w = image.width();
        const int h = image.height();
        for (const QRect &edge :
            { QRect(0, 0, w, 2), QRect(0, h - 2, w, 2), QRect(0, 0, 2, h), QRect(w - 2, 0, 2, h) })
            painter.fillRect(edge, frame);
    }
    // The legend returns to display whatever mode it had before, so printing ends an edit in
    // progress.
    setViewMode(DisplayMode);
    return image;
}
