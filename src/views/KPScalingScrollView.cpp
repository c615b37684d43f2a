/*
 * Shows one document view in a scroll area at a scale held between the view's own limits. Zoom
 * commands, wheel, pinch and the zoom control end in applyScale(), directly or through
 * animateTo(), which sets the scale, lets tile() rebuild bar ranges and geometry, then scrolls an
 * anchor point to its place. The position lives in the scroll bars alone, and documentOrigin()
 * turns it into pixels. Points and rectangles of the document are unscaled with y up, while bars
 * and viewport count down from the top, so conversions flip y against the frame height. After a
 * scroll or zoom the document view hears first, then the notification's observers.
 */
#include "views/KPScalingScrollView.h"

#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "views/KPScaling.h"
#include "views/KPZoomViewController.h"

#include <QAction>
#include <QNativeGestureEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

const QString KPScalingScrollView::reflectScrolledClipViewNotification
    = QStringLiteral("KPScrollViewReflectScrolledClipView");

namespace scalingscrollview {
// One value for every scroll view in the process; 0 makes animateTo() jump straight to its target.
int animationDuration = 120;
// One notch of a mouse wheel is three lines, as the platforms count them.
constexpr double angleUnitsPerLine = 40.0;
} // namespace scalingscrollview

KPScalingScrollView::KPScalingScrollView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

KPScalingScrollView::~KPScalingScrollView()
{
    // Queued requests hold lambdas that use this object, so they must not outlive it.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    if (_animation)
        _animation->stop();
    _scalingView = nullptr;
}

void KPScalingScrollView::setAnimationDuration(int milliseconds)
{
    scalingscrollview::animationDuration = std::max(0, milliseconds);
}

// Takes ownership: the view becomes a child of the viewport and the previous one is deleted.
// Passing the current view again returns early, before that delete could hit it.
void KPScalingScrollView::setDocumentView(QWidget *view)
{
    if (view == _documentView)
        return;
    // This points into the object deleted next, so it is cleared first.
    _scalingView = nullptr;
    delete _documentView;
    _documentView = view;
    if (view) {
        view->setParent(viewport());
        _scalingView = dynamic_cast<KPScaling *>(view);
        if (_scalingView) {
            // The limits are single precision; 0.1f is no tenth.
            _maxMagnification = std::round(_scalingView->scalingMaxFactor() * 1000.0) / 1000.0;
            _minMagnification = std::round(_scalingView->scalingMinFactor() * 1000.0) / 1000.0;
        }
        view->show();
    }
    _scaleFactor = 1.0;
    // An empty size makes tile() see a change and report the visible size to the new view, even
    // when the viewport kept its size.
    _lastVisibleSize = {};
    tile();
}

// Unscaled. A KPScaling view decides its own size; another widget gives its size hint, or its
// current size if it has no valid hint.
QSizeF KPScalingScrollView::frameSize() const
{
    if (!_documentView)
        return {};
    if (_scalingView)
        return _scalingView->scalingFrameSize();
    return _documentView->sizeHint().isValid() ? QSizeF(_documentView->sizeHint())
                                               : QSizeF(_documentView->size());
}

// Rounded up so a partial last pixel is still covered: a width of 595 at scale 0.5 is 297.5 and
// becomes 298.
QSize KPScalingScrollView::scaledSize() const
{
    const QSizeF frame = frameSize() * _scaleFactor;
    return { int(std::ceil(frame.width())), int(std::ceil(frame.height())) };
}

// Where the document's top left lies in the viewport, worked out for each axis alone. A document
// 298 wide in a viewport of 500 is centred at x = 101; one 800 wide with the bar at 120 starts at
// -120.
QPoint KPScalingScrollView::documentOrigin() const
{
    const QSize scaled = scaledSize();
    const QSize visible = viewport()->size();
    const int x = scaled.width() < visible.width() ? (visible.width() - scaled.width()) / 2
                                                   : -horizontalScrollBar()->value();
    const int y = scaled.height() < visible.height() ? (visible.height() - scaled.height()) / 2
                                                     : -verticalScrollBar()->value();
    return { x, y };
}

void KPScalingScrollView::tile()
{
    if (!_documentView || _tiling)
        return;
    // setRange() may clamp a bar's value and call back into scrollContentsBy(). While the flag is
    // set that neither moves the view nor notifies, so nobody sees ranges that are half updated.
    _tiling = true;
    const QSize scaled = scaledSize();
    const QSize visible = viewport()->size();
    horizontalScrollBar()->setPageStep(visible.width());
    verticalScrollBar()->setPageStep(visible.height());
    horizontalScrollBar()->setRange(0, std::max(0, scaled.width() - visible.width()));
    verticalScrollBar()->setRange(0, std::max(0, scaled.height() - visible.height()));
    // Placed after the ranges, because documentOrigin() reads the bar values they may have
    // clamped.
    _documentView->setGeometry(QRect(documentOrigin(), scaled));
    _tiling = false;

    const QSizeF visibleSize = QSizeF(visible) / _scaleFactor;
    if (visibleSize != _lastVisibleSize) {
        // Stored before the call, so a tile() made from within visibleSizeDidChange() does not
        // report the same size again.
        _lastVisibleSize = visibleSize;
        if (_scalingView)
            _scalingView->visibleSizeDidChange();
    }
    reflectScrolledClipView();
}

// With y up, top() of the result is the lower edge. For a frame 800 high at scale 2, a viewport
// 400 high and the bar at 300, y is 800 - (300 + 400) / 2 = 450 and the height 200. A document
// smaller than the viewport gives a rectangle reaching beyond its frame.
QRectF KPScalingScrollView::documentVisibleRect() const
{
    const QPoint origin = documentOrigin();
    const QSize visible = viewport()->size();
    const double s = _scaleFactor;
    const double height = frameSize().height();
    return { -origin.x() / s, height - (-origin.y() + visible.height()) / s, visible.width() / s,
        visible.height() / s };
}

QPointF KPScalingScrollView::viewportPointFromView(QPointF point) const
{
    const double height = frameSize().height();
    return QPointF(point.x() * _scaleFactor, (height - point.y()) * _scaleFactor)
        + QPointF(documentOrigin());
}

QPointF KPScalingScrollView::viewPointFromViewport(QPointF point) const
{
    const QPointF inView = point - QPointF(documentOrigin());
    return { inView.x() / _scaleFactor, frameSize().height() - inView.y() / _scaleFactor };
}

// The point becomes the lower left corner of the visible area. The bar counts from the top, hence
// the viewport height taken off: y 450 in a frame 800 high at scale 2 with 400 visible gives 350 *
// 2 - 400 = 300. The bars clamp what lies out of range.
void KPScalingScrollView::scrollPoint(QPointF point)
{
    const double height = frameSize().height();
    horizontalScrollBar()->setValue(int(std::lround(point.x() * _scaleFactor)));
    verticalScrollBar()->setValue(
        int(std::lround((height - point.y()) * _scaleFactor - viewport()->height())));
}

// Scrolls no further than needed. The left and lower edges are tested last and so win when the
// rectangle is too large: with 0 to 100 visible, a rectangle from 50 to 200 moves the origin to
// 100, then back to 50.
void KPScalingScrollView::scrollRectToVisible(const QRectF &rect)
{
    const QRectF visible = documentVisibleRect();
    QPointF origin = visible.topLeft();
    if (rect.right() > visible.right())
        origin.rx() += rect.right() - visible.right();
    if (rect.left() < origin.x())
        origin.setX(rect.left());
    if (rect.bottom() > visible.bottom())
        origin.ry() += rect.bottom() - visible.bottom();
    if (rect.top() < origin.y())
        origin.setY(rect.top());
    if (origin != visible.topLeft())
        scrollPoint(origin);
}

// The deltas are ignored since the position is computed afresh from the bars.
void KPScalingScrollView::scrollContentsBy(int, int)
{
    if (_documentView && !_tiling)
        _documentView->move(documentOrigin());
    reflectScrolledClipView();
}

void KPScalingScrollView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    tile();
}

bool KPScalingScrollView::viewportEvent(QEvent *event)
{
    // The document view paints itself; the viewport has nothing of its own.
    if (event->type() == QEvent::Paint)
        return false;
    if (event->type() == QEvent::NativeGesture) {
        // A pinch magnifies live within the limits, about the fingers.
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            const QPointF at = gesture->position();
            // The gesture's value is a relative change: 0.05 takes a scale of 2 to 2.1. The zoom
            // control is left alone until the gesture ends.
            applyScale(_scaleFactor * (1 + gesture->value()), viewPointFromViewport(at), at);
            return true;
        }
        if (gesture->gestureType() == Qt::EndNativeGesture) {
            updateZoomControl();
            return true;
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void KPScalingScrollView::reflectScrolledClipView()
{
    if (_tiling)
        return;
    if (_scalingView)
        _scalingView->visibleRectDidChange();
    platform::NotificationCenter::defaultCenter().post(reflectScrolledClipViewNotification, this);
}

// The anchor is in unscaled view coordinates, and anchorViewportPos is the viewport pixel it
// should land on, as far as the bar ranges allow. With the anchor at x = 100, scale 2 and target
// pixel 50, the horizontal bar goes to 150.
void KPScalingScrollView::applyScale(double factor, QPointF anchor, QPointF anchorViewportPos)
{
    const double clamped = std::clamp(factor, _minMagnification, _maxMagnification);
    const bool changed = clamped != _scaleFactor;
    _scaleFactor = clamped;
    // Must precede setValue(), or the bars would clamp to the ranges of the old scale. The frame
    // height is read after it too, as the view may resize its frame when told of the new visible
    // size.
    tile();
    const QPointF inDocument
        = QPointF(anchor.x() * _scaleFactor, (frameSize().height() - anchor.y()) * _scaleFactor);
    horizontalScrollBar()->setValue(int(std::lround(inDocument.x() - anchorViewportPos.x())));
    verticalScrollBar()->setValue(int(std::lround(inDocument.y() - anchorViewportPos.y())));
    if (_documentView)
        _documentView->move(documentOrigin());
    if (changed)
        Q_EMIT scaleFactorChanged(_scaleFactor);
}

void KPScalingScrollView::animateTo(
    double factor, QPointF anchor, QPointF fromViewportPos, QPointF toViewportPos)
{
    if (_animation)
        _animation->stop();
    const double clamped = std::clamp(factor, _minMagnification, _maxMagnification);
    if (scalingscrollview::animationDuration == 0 || !isVisible()) {
        applyScale(clamped, anchor, toViewportPos);
        updateZoomControl();
        return;
    }
    if (!_animation) {
        _animation = new QVariantAnimation(this);
        _animation->setStartValue(0.0);
        _animation->setEndValue(1.0);
    }
    // Drops the lambdas of the previous run, including the centring scaleToRect() may have added;
    // they would otherwise pull towards the old target.
    _animation->disconnect(this);
    _animation->setDuration(scalingscrollview::animationDuration);
    const double start = _scaleFactor;
    connect(_animation, &QVariantAnimation::valueChanged, this,
        [=, this](const QVariant &value) {
            const double t = value.toDouble();
            applyScale(start + (clamped - start) * t, anchor,
                fromViewportPos + (toViewportPos - fromViewportPos) * t);
        });
    // An animation stopped midway does not emit finished, so a zoom that is replaced leaves the
    // control to its successor.
    connect(_animation, &QVariantAnimation::finished, this, [this] { updateZoomControlDelayed(); });
    _animation->start();
}

void KPScalingScrollView::setScaleFactor(double factor, bool animated)
{
    const QPointF middle = QPointF(viewport()->width(), viewport()->height()) / 2;
    setScaleFactor(factor, viewPointFromViewport(middle), animated);
}

// Keeps the given point at its present place on screen, which need not be the middle.
void KPScalingScrollView::setScaleFactor(double factor, QPointF centeredAtPoint, bool animated)
{
    const QPointF onScreen = viewportPointFromView(centeredAtPoint);
    if (animated) {
        animateTo(factor, centeredAtPoint, onScreen, onScreen);
        return;
    }
    if (_animation)
        _animation->stop();
    applyScale(factor, centeredAtPoint, onScreen);
    updateZoomControl();
}

void KPScalingScrollView::scaleToRect(const QRectF &rect, bool animated)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const QSizeF visible = viewport()->size();
    // The smaller ratio keeps the whole rectangle in sight: 300 by 400 in a viewport of 600 by 400
    // gives min(2, 1) = 1.
    const double factor
        = std::min(visible.width() / rect.width(), visible.height() / rect.height());
    const QPointF middle = QPointF(visible.width(), visible.height()) / 2;
    // Only the contents follow their view; any other rectangle stays where
    // it was asked for.
    const QRectF asked = _scalingView && rect == _scalingView->scalingContentsRect()
        ? rect
        : QRectF();
    if (animated) {
        animateTo(factor, rect.center(), viewportPointFromView(rect.center()), middle);
        // animateTo() may have applied the scale at once, and then no finished signal will come,
        // so the centring is done directly.
        if (_animation && _animation->state() == QAbstractAnimation::Running)
            connect(_animation, &QVariantAnimation::finished, this,
                [this, asked] { centreContentsMoved(asked); });
        else
            centreContentsMoved(asked);
        return;
    }
    if (_animation)
        _animation->stop();
    applyScale(factor, rect.center(), middle);
    centreContentsMoved(asked);
    updateZoomControl();
}

void KPScalingScrollView::centreContentsMoved(const QRectF &asked)
{
    // The new scale may move the document's contents within its frame (a
    // page smaller than the visible area is centred in it), and scroll bars
    // that came or went changed the middle of the viewport: the contents
    // asked for are centred as they lie now.
    if (!_scalingView || asked.isNull())
        return;
    // Asked for again because the rectangle from before the zoom may be out of date. The scale
    // stays the same, so this emits no scaleFactorChanged.
    const QRectF moved = _scalingView->scalingContentsRect();
    applyScale(_scaleFactor, moved.center(), QPointF(viewport()->width(), viewport()->height()) / 2);
}

void KPScalingScrollView::scaleToFitIfBig(bool animated)
{
    if (!_scalingView) {
        setScaleFactor(1.0, animated);
        return;
    }
    const QRectF contents = _scalingView->scalingContentsRect();
    // The visible size depends on the current scale, and so does the choice: contents 300 wide in
    // a viewport of 500 count as big at scale 2, where 250 are visible, but not at 1.
    const QRectF visible = documentVisibleRect();
    if (contents.width() > visible.width() || contents.height() > visible.height())
        scaleToRect(contents, animated);
    else
        setScaleFactor(1.0, animated);
}

void KPScalingScrollView::scaleToFit(QObject *)
{
    if (!_scalingView) {
        setScaleFactor(1.0);
        return;
    }
    const QRectF contents = _scalingView->scalingContentsRect();
    const QRectF visible = documentVisibleRect();
    if (visible.isEmpty())
        return;
    // How much of the visible area the contents take in the tighter direction.
    const double m
        = std::max(contents.width() / visible.width(), contents.height() / visible.height());
    // A fill between 96 and 100 percent is left alone, so fitting again does not nudge the scale.
    // Contents 300 wide in 310 visible give 0.97 and stay; in 400 they give 0.75 and are enlarged.
    if (m < 0.96 || m > 1.0)
        scaleToRect(contents);
}

void KPScalingScrollView::actualSize(QObject *)
{
    setScaleFactor(1.0);
}

void KPScalingScrollView::center(QObject *)
{
    platform::RunLoop::main().perform(
        this, QStringLiteral("centerDocumentView"), [this] { centerDocumentView(); }, 0);
}

// Half the overhang is the middle of the range: 800 scaled in 500 visible gives 150 of 300. A
// smaller document gives a negative value, which the bar clamps to 0, and documentOrigin() centres
// it.
void KPScalingScrollView::centerDocumentView()
{
    const QSize scaled = scaledSize();
    const QSize visible = viewport()->size();
    horizontalScrollBar()->setValue(int(std::lround((scaled.width() - visible.width()) / 2.0f)));
    verticalScrollBar()->setValue(int(std::lround((scaled.height() - visible.height()) / 2.0f)));
    tile();
}

// Rounds, since 0.29 * 100 falls just under 29 in floating point and a cast would give 28.
int KPScalingScrollView::percent(double factor) const
{
    return int(std::lround(factor * 100));
}

// The grid runs in tens from the minimum. With limits 10 and 400, 57 snaps to 60, while 60 lies on
// the grid and goes on to 70. From 395 a full step would pass the maximum, so there is no target.
std::optional<int> KPScalingScrollView::zoomInTarget(int current, int minimum, int maximum)
{
    if (current + 10 > maximum)
        return std::nullopt;
    for (int grid = minimum; grid < maximum; grid += 10)
        if (current < grid && grid < current + 10)
            return grid;
    return current + 10;
}

// The mirror of zoomInTarget(): 57 goes to 50 and 60 to 50, while 15 with a minimum of 10 has no
// target.
std::optional<int> KPScalingScrollView::zoomOutTarget(int current, int minimum, int maximum)
{
    if (current - 10 < minimum)
        return std::nullopt;
    for (int grid = minimum; grid < maximum; grid += 10)
        if (current - 10 < grid && grid < current)
            return grid;
    return current - 10;
}

void KPScalingScrollView::zoomIn(QObject *)
{
    const auto target = zoomInTarget(
        int(_scaleFactor * 100), percent(_minMagnification), percent(_maxMagnification));
    if (target)
        setScaleFactor(*target / 100.0);
}

void KPScalingScrollView::zoomOut(QObject *)
{
    const auto target = zoomOutTarget(
        int(_scaleFactor * 100), percent(_minMagnification), percent(_maxMagnification));
    if (target)
        setScaleFactor(*target / 100.0);
}

// The axis with the larger movement counts. A notch of 120 units is three lines and so three
// percentage points, from 100 to 103.
void KPScalingScrollView::zoomWithWheel(QPoint angleDelta)
{
    const float dx = float(angleDelta.x() / scalingscrollview::angleUnitsPerLine);
    const float dy = float(angleDelta.y() / scalingscrollview::angleUnitsPerLine);
    const double step = std::fabs(dx) > std::fabs(dy) ? dx : dy;
    const int target = int(int(_scaleFactor * 100) + step);
    // A step past a limit is dropped, not clamped: at 399 with a maximum of 400, a notch up does
    // nothing.
    if (target < percent(_minMagnification) || target > percent(_maxMagnification))
        return;
    // Not animated, so the next wheel event starts from the scale this one reached and not from
    // one halfway there.
    setScaleFactor(target / 100.0, false);
}

void KPScalingScrollView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        zoomWithWheel(event->angleDelta());
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

// Actions are told apart by object name; an unknown name stays enabled.
bool KPScalingScrollView::validateUserInterfaceItem(QAction *item) const
{
    const QString action = item->objectName();
    if (action == QLatin1String("zoomIn"))
        return _scalingView && _scaleFactor < _maxMagnification;
    if (action == QLatin1String("zoomOut"))
        return _scalingView && _scaleFactor > _minMagnification;
    if (action == QLatin1String("scaleToFit") || action == QLatin1String("fitToScreen")
        || action == QLatin1String("actualSize"))
        return _scalingView != nullptr;
    return true;
}

KPZoomViewController *KPScalingScrollView::zoomViewController()
{
    // Made on first use. The limits are copied only here, so the document view has to be set
    // before the first call for them to be its own.
    if (!_zoomViewController) {
        _zoomViewController = new KPZoomViewController(this);
        _zoomViewController->setMaxZoomValue(_maxMagnification * 100);
        _zoomViewController->setMinZoomValue(_minMagnification * 100);
        _zoomViewController->setZoomValue(_scaleFactor * 100);
        _zoomViewController->setDelegate(this);
    }
    return _zoomViewController;
}

void KPScalingScrollView::updateZoomControl()
{
    if (!_zoomViewController)
        return;
    // Without a delegate the new value cannot come back through zoomViewControllerValueDidChange()
    // as a request to zoom.
    _zoomViewController->setDelegate(nullptr);
    _zoomViewController->setZoomValue(_scaleFactor * 100);
    _zoomViewController->setDelegate(this);
}

void KPScalingScrollView::updateZoomControlDelayed()
{
    platform::RunLoop::main().perform(
        this, QStringLiteral("updateZoomControl"), [this] { updateZoomControl(); }, 0.8);
}

void KPScalingScrollView::zoomViewControllerValueDidChange(KPZoomViewController *controller)
{
    const double value = controller->zoomValue();
    // The control may hold the percentage rounded up: at scale 0.567 a reported 57 counts as no
    // change, and the view is not pushed from 56.7 to 57.
    if (value == std::ceil(_scaleFactor * 100))
        return;
    setScaleFactor(value / 100);
}
