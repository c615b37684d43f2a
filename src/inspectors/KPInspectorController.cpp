/*
 * Ties a pane to one document window's controller and its selection, gathers its refreshes, and
 * keeps the application's current document window. An event filter on the application sees a
 * window become active or close and passes it to setCurrentWindow, which posts the
 * active-controller notice; panes that track it rebind through setController, which swaps the
 * selection between the will and did hooks. Refreshes take a second path, from postUpdateControls
 * through the run loop to updateControls, and wait while a control tracks a drag. The watcher, the
 * tracking depth and the held panes are shared without locking, so everything belongs to the main
 * thread.
 */
#include "inspectors/KPInspectorController.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/RunLoop.h"
#include "window/KPBibliographyOpening.h"
#include "window/KPWindowController.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cmath>

namespace inspectorcontrollerdetail {

const QString updateControlsKey = QStringLiteral("_delayedUpdateControls");
const QString windowClosedKey = QStringLiteral("windowWillClose");

// Counts the live ControlTracking objects, since two controls can track at once; refreshes run
// again only at zero.
int trackingDepth = 0;
// Panes whose refresh came due while a control tracked a drag.
QList<QPointer<KPInspectorController>> &heldPanes()
{
    static QList<QPointer<KPInspectorController>> panes;
    return panes;
}

// Follows which top-level window becomes active and which closes, for the
// class's current window.
class WindowWatcher : public QObject
{
public:
    QPointer<QWidget> current;
    QMetaObject::Connection currentDestroyed;
    std::function<void(QWidget *)> didBecomeMain;
    std::function<void(QWidget *)> willClose;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::WindowActivate && type != QEvent::Close) || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // Qt passes WindowActivate on to the child widgets as well; without this test each child
        // would be taken for a window.
        if (!widget->isWindow())
            return false;
        if (type == QEvent::WindowActivate) {
            didBecomeMain(widget);
        } else if (widget == current) {
            // The window may still refuse to close: look once its handlers ran.
            QPointer<QWidget> closing = widget;
            platform::RunLoop::main().perform(
                this, windowClosedKey,
                [this, closing] {
                    // A window whose close was refused is still visible and stays current. One
                    // deleted by its close reads as null here, and the destroyed connection made
                    // in setCurrentWindow has then cleared it.
                    if (closing && !closing->isVisible())
                        willClose(closing);
                },
                0);
        }
        return false;
    }
};

WindowWatcher *watcher = nullptr;

KPWindowController *windowControllerOf(QWidget *window)
{
    return dynamic_cast<KPWindowController *>(KPWindowControlling::controllerForWidget(window));
}

} // namespace inspectorcontrollerdetail

const QString KPInspectorController::ActiveControllerChangedNotification
    = QStringLiteral("KPActiveControllerChangedNotification");
const QString KPInspectorController::InspectorViewUpdateNotification
    = QStringLiteral("KPInspectorViewUpdateNotification");

Mixed<qint64> KPInspectorController::mixedPriority(const QList<KPBranchNode *> &branches)
{
    constexpr qint64 noPriority = 500;
    // The objects are compared before 500 is read as none: topics at 500 and 500 give an unset
    // value, 700 and 700 give 700, while 500 and 300 give multiple values.
    const Mixed<qint64> priority = mixedAttribute<qint64>(branches, &KPBranchNode::priority);
    return priority.isValue() && priority.value() == noPriority ? Mixed<qint64>::unset() : priority;
}

KPInspectorController::KPInspectorController(QObject *parent)
    : QObject(parent)
{
    initializeClass();
}

KPInspectorController::~KPInspectorController()
{
    // The observers and the run loop hold closures over this pane, so both are cleared before it
    // goes.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    inspectorcontrollerdetail::heldPanes().removeAll(this);
}

void KPInspectorController::initWithController(KPWindowController *controller)
{
    _tracksSelection = true;
    setController(controller);
}

// Binding ----------------------------------------------------------------------------------------

void KPInspectorController::setController(KPWindowController *controller)
{
    if (controller == _controller)
        return;
    // The old selection is dropped while the old controller is still bound, so the selection hooks
    // and controllerWillChange can still reach the old document to detach from it.
    // controllerDidChange comes last and finds a tracked selection already in place.
    setSelection(nullptr);
    controllerWillChange();
    platform::NotificationCenter::defaultCenter().removeObserver(
        this, KPWindowController::SelectionChangedNotification);
    _controller = controller;
    if (_controller && _tracksSelection) {
        observeControllerSelection();
        setSelection(_controller->selection());
    }
    controllerDidChange();
}

KPWindowController *KPInspectorController::controller() const
{
    return _controller;
}

KPWindowContext *KPInspectorController::windowContext() const
{
    return _controller.data();
}

bool KPInspectorController::canShowCitations() const
{
    return KPBibliographyOpening::isInstalled() && _controller && _controller->documentNode();
}

void KPInspectorController::showCitations(KPNode *target) const
{
    if (!canShowCitations())
        return;
    KPNode *node = target ? target : _selection ? _selection->firstNode() : nullptr;
    if (!node)
        node = _controller->documentNode();
    KPBibliographyOpening::openCitations(_controller, node->uniqueId());
}

void KPInspectorController::controllerWillChange()
{
    // Only a pane whose subclass is also a QNBroadcastObserver can be registered with the
    // document, hence the cast across to it. _controller is still the old one here.
    auto *observer = dynamic_cast<QNBroadcastObserver *>(this);
    if (observer && _controller && _controller->documentNode())
        _controller->documentNode()->removeFromObservers(observer);
}

void KPInspectorController::observeControllerSelection()
{
    platform::NotificationCenter::defaultCenter().addObserver(this,
        KPWindowController::SelectionChangedNotification, _controller.data(),
        [this](const platform::Notification &) { _selectionChanged(); });
}

void KPInspectorController::setTracksControllerSelection(bool tracks)
{
    if (tracks == _tracksSelection)
        return;
    _tracksSelection = tracks;
    if (!tracks) {
        platform::NotificationCenter::defaultCenter().removeObserver(
            this, KPWindowController::SelectionChangedNotification);
    } else if (_controller) {
        observeControllerSelection();
        setSelection(_controller->selection());
    }
}

void KPInspectorController::_selectionChanged()
{
    if (!_controller)
        return;
    // A new selection is taken in once: reloading it straight after would
    // read every selected topic a second time.
    KPSelection::Ptr current = _controller->selection();
    // A notice about the same selection still needs a full cycle: setSelection would return early
    // and leave the values read before.
    if (current != _selection)
        setSelection(std::move(current));
    else
        reloadSelection();
}

void KPInspectorController::setSelection(KPSelection::Ptr selection)
{
    if (selection == _selection)
        return;
    // selection() still answers the old one in the first hook and the new one in the second, so a
    // pane can let go of the old objects before it takes the new.
    selectionWillChange();
    _selection = std::move(selection);
    selectionDidChange();
}

void KPInspectorController::reloadSelection()
{
    selectionWillChange();
    selectionDidChange();
}

void KPInspectorController::setTracksActiveController(bool tracks)
{
    auto &center = platform::NotificationCenter::defaultCenter();
    // Removed first in either case, so that a repeated call with true leaves one subscription and
    // not two.
    center.removeObserver(this, ActiveControllerChangedNotification);
    _tracksActiveController = tracks;
    if (!tracks)
        return;
    _tracksSelection = true;
    center.addObserver(this, ActiveControllerChangedNotification, nullptr,
        [this](const platform::Notification &notice) { _controllerChanged(notice.object); });
    // Binds at once instead of at the next window change. activeController may itself post the
    // notice that binds this pane; setController then finds the same controller and returns.
    setController(activeController());
}

void KPInspectorController::_controllerChanged(const void *object)
{
    // Only the class posts this notice; an object other than the current
    // window's controller is no controller to bind to.
    KPWindowController *current = activeController();
    if (!object)
        setController(nullptr);
    else if (object == current)
        setController(current);
}

// Refresh and notices ----------------------------------------------------------------------------

void KPInspectorController::postUpdateControls()
{
    platform::RunLoop::main().perform(
        this, inspectorcontrollerdetail::updateControlsKey, [this] { _delayedUpdateControls(); },
        updateControlsDelay);
}

bool KPInspectorController::isUpdateControlsPending() const
{
    // A held refresh has already left the run loop, so the flag has to be asked as well.
    return _heldUpdate
        || platform::RunLoop::main().hasPendingRequest(
            this, inspectorcontrollerdetail::updateControlsKey);
}

void KPInspectorController::_delayedUpdateControls()
{
    if (ControlTracking::isActive()) {
        if (!_heldUpdate) {
            _heldUpdate = true;
            inspectorcontrollerdetail::heldPanes().append(this);
        }
        return;
    }
    // Cleared here as well, so that releaseHeldUpdates passes over a pane that refreshed by this
    // path while the list was being worked through.
    _heldUpdate = false;
    updateControls();
}

void KPInspectorController::releaseHeldUpdates()
{
    // The shared list is emptied before a pane refreshes: an updateControls that starts tracking
    // or deletes a pane then can't disturb the loop.
    const QList<QPointer<KPInspectorController>> panes
        = std::exchange(inspectorcontrollerdetail::heldPanes(), {});
    for (const QPointer<KPInspectorController> &pane : panes) {
        if (pane && pane->_heldUpdate) {
            pane->_heldUpdate = false;
            pane->updateControls();
        }
    }
}

KPInspectorController::ControlTracking::ControlTracking()
{
    ++inspectorcontrollerdetail::trackingDepth;
}

KPInspectorController::ControlTracking::~ControlTracking()
{
    // With two controls tracking, the first to end takes the depth from 2 to 1 and releases
    // nothing; the second releases the held panes.
    if (--inspectorcontrollerdetail::trackingDepth == 0)
        releaseHeldUpdates();
}

bool KPInspectorController::ControlTracking::isActive()
{
    return inspectorcontrollerdetail::trackingDepth > 0;
}

void KPInspectorController::ControlTracking::follow(QAbstractSlider *slider)
{
    // The three connections share one slot, empty until a press. A second press without a release
    // builds the new tracking before it drops the old, so the depth goes 1, 2, 1 and nothing is
    // released in between.
    auto tracking = std::make_shared<std::unique_ptr<ControlTracking>>();
    QObject::connect(slider, &QAbstractSlider::sliderPressed, slider,
        [tracking] { *tracking = std::make_unique<ControlTracking>(); });
    QObject::connect(
        slider, &QAbstractSlider::sliderReleased, slider, [tracking] { tracking->reset(); });
    // A slider destroyed in mid-drag ends its tracking with it.
    QObject::connect(slider, &QObject::destroyed, [tracking] { tracking->reset(); });
}

void KPInspectorController::notifyInspectorViewUpdate()
{
    // The pointer travels as void, so it leaves as exactly the type that the receiver casts it
    // back to; a subclass with several bases could have another address.
    platform::NotificationCenter::defaultCenter().post(
        InspectorViewUpdateNotification, static_cast<const KPInspectorController *>(this));
}

void KPInspectorController::notifyMeOnInspectorViewUpdates()
{
    platform::NotificationCenter::defaultCenter().addObserver(this, InspectorViewUpdateNotification,
        nullptr, [this](const platform::Notification &notice) {
            auto *inspector
                = static_cast<KPInspectorController *>(const_cast<void *>(notice.object));
            inspectorViewUpdateNotification(inspector, notice);
        });
}

void KPInspectorController::inspectorViewUpdateNotification(
    KPInspectorController *inspector, const platform::Notification &notification)
{
    Q_UNUSED(inspector)
    Q_UNUSED(notification)
    updateControls();
}

// What the sidebar asks ------------------------------------------------------------------------

QStringList KPInspectorController::inspectorTitles() const
{
    // isNull and not isEmpty: the default null title gives no tab, while an empty title that was
    // set still counts as one.
    const QString title = inspectorTitle();
    return title.isNull() ? QStringList() : QStringList { title };
}

QList<QWidget *> KPInspectorController::inspectorViews()
{
    QWidget *view = inspectorView();
    return view ? QList<QWidget *> { view } : QList<QWidget *>();
}

void KPInspectorController::arrangeSubviewsInContainerView(QWidget *container)
{
    // Hidden children are included and take up room. With an expanding child of 200 by 30 above
    // one of 272 by 50, both end 272 wide, the second at y 30, in a container of 272 by 80.
    const QList<QWidget *> subviews
        = container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    float widest = 0;
    for (const QWidget *subview : subviews)
        widest = std::max(widest, float(subview->width()));
    const int width = int(std::ceil(widest));
    int y = 0;
    for (QWidget *subview : subviews) {
        int subviewWidth = subview->width();
        if (subviewWidth < width
            && (subview->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag))
            subviewWidth = width;
        subview->setGeometry(0, y, subviewWidth, subview->height());
        y += subview->height();
    }
    container->resize(width, y);
}

QStringList KPInspectorController::hatchPatternNames(const QStringList &keys)
{
    constexpr qsizetype patternCount = 52;
    QStringList names;
    for (const QString &key : keys.mid(0, patternCount))
        names << platform::Bundle::main().localizedString(
            key, QStringLiteral(""), QStringLiteral("hatch"));
    return names;
}

QStringList KPInspectorController::hatchPatternList()
{
    static const QStringList list = [] {
        const platform::Bundle &bundle = platform::Bundle::main();
        const QVariant keys = platform::PropertyList::read(
            bundle.dataForResource(QStringLiteral("hatch"), QStringLiteral("plist")));
        return hatchPatternNames(keys.toStringList());
    }();
    return list;
}

platform::UndoManager *KPInspectorController::undoManager() const
{
    KPDocument *document = _controller ? _controller->document() : nullptr;
    return document ? document->undoManager() : nullptr;
}

// The current window ---------------------------------------------------------------------------

void KPInspectorController::initializeClass()
{
    using namespace inspectorcontrollerdetail;
    if (watcher || !qApp)
        return;
    watcher = new WindowWatcher;
    watcher->setParent(qApp);
    watcher->didBecomeMain = windowDidBecomeMain;
    watcher->willClose = windowWillClose;
    qApp->installEventFilter(watcher);
    // A window active before the filter was installed has already had its activation event.
    // setCurrentWindow calls back into this method, which returns because watcher is already set.
    if (QApplication::activeWindow())
        setCurrentWindow(QApplication::activeWindow());
}

void KPInspectorController::windowDidBecomeMain(QWidget *window)
{
    if (window != currentWindow())
        setCurrentWindow(window);
}

void KPInspectorController::windowWillClose(QWidget *window)
{
    if (window && window == currentWindow())
        setCurrentWindow(nullptr);
}

QWidget *KPInspectorController::currentWindow()
{
    using namespace inspectorcontrollerdetail;
    return watcher ? watcher->current.data() : nullptr;
}

void KPInspectorController::setCurrentWindow(QWidget *window)
{
    using namespace inspectorcontrollerdetail;
    initializeClass();
    if (!watcher)
        return;
    KPWindowController *controller = window ? windowControllerOf(window) : nullptr;
    // Null clears the current window, but a window without a document controller changes nothing.
    if (window && !controller)
        return;
    // Otherwise the former window, destroyed later, would clear its successor.
    QObject::disconnect(watcher->currentDestroyed);
    watcher->current = window;
    if (window) {
        // A window destroyed without closing leaves no current window either.
        watcher->currentDestroyed = QObject::connect(
            window, &QObject::destroyed, watcher, [] { setCurrentWindow(nullptr); });
    }
    // Posted once the new window is in place, because _controllerChanged checks the object against
    // activeController.
    platform::NotificationCenter::defaultCenter().post(
        ActiveControllerChangedNotification, controller);
}

KPWindowController *KPInspectorController::activeController()
{
    // A query can thus change the current window and post the notice, when a window is active that
    // hasn't been taken up yet.
    if (!currentWindow() && QApplication::activeWindow())
        setCurrentWindow(QApplication::activeWindow());
    QWidget *window = currentWindow();
    return window ? inspectorcontrollerdetail::windowControllerOf(window) : nullptr;
}
