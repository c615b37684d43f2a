#include "window/KPSlavePanel.h"

#include "app/KPActionRouter.h"
#include "app/KPApplication.h"
#include "window/KPSlaveFrameView.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSizeGrip>
#include <algorithm>
#include <cmath>

namespace {

// A cut of the height that keeps the bottom edge.
void setHeightKeepingBottom(QRectF &frame, qreal height)
{
    const qreal bottom = frame.y() + frame.height();
    frame.setHeight(height);
    frame.moveTop(bottom - height);
}

// How far a left or top edge follows a drag: all the way, unless the size
// would fall below the minimum.
qreal nearEdgeShift(qreal size, qreal drag, qreal minimum)
{
    return size - drag < minimum ? size - minimum : drag;
}

} // namespace

QRectF KPSlavePanel::frameForRect(
    const QRectF &frame, const QRectF &area, quint32 flags, QSizeF relativeSize, float squareSize)
{
    qreal x = frame.x(), y = frame.y(), w = frame.width(), h = frame.height();
    const qreal ax = area.x(), ay = area.y(), aw = area.width(), ah = area.height();
    const qreal right = ax + aw, bottom = ay + ah;

    // Inside: when the frame is larger than the area, its left and bottom
    // edges win.
    if (y < ay)
        y = ay;
    if (x + w > right)
        x = right - w;
    if (y + h > bottom)
        y = bottom - h;
    if (x < ax)
        x = ax;

    QRectF result(x, y, w, h);
    if (squareSize > 0) {
        const float limit = squareSize * float(ah * aw);
        if (float(w * h) > limit) {
            if (h > w)
                result.setWidth(std::ceil(limit / float(h)));
            else
                setHeightKeepingBottom(result, std::ceil(limit / float(w)));
        }
    }
    if (result.height() > ah)
        setHeightKeepingBottom(result, ah);
    result.setWidth(std::min(result.width(), aw));
    if (relativeSize.height() > 0 && result.height() > ah * relativeSize.height())
        setHeightKeepingBottom(result, std::ceil(ah * relativeSize.height()));
    if (relativeSize.width() > 0 && result.width() > aw * relativeSize.width())
        result.setWidth(std::ceil(aw * relativeSize.width()));

    // Sticky edges: bottom wins over top, left over right.
    if ((flags & StickyTop) && result.top() > ay)
        result.moveTop(ay);
    if ((flags & StickyBottom) && result.y() + result.height() < bottom)
        result.moveTop(bottom - result.height());
    if ((flags & StickyRight) && result.x() + result.width() < right)
        result.moveLeft(right - result.width());
    if ((flags & StickyLeft) && result.x() > ax)
        result.moveLeft(ax);
    return result;
}

quint32 KPSlavePanel::stickyFlags(const QRectF &frame, const QRectF &area, quint32 flags)
{
    flags &= ~quint32(StickyMask);
    if (frame.y() <= area.y())
        flags |= StickyTop;
    if (area.y() + area.height() <= frame.y() + frame.height())
        flags |= StickyBottom;
    if (frame.x() + frame.width() >= area.x() + area.width())
        flags |= StickyRight;
    if (area.x() >= frame.x())
        flags |= StickyLeft;
    return flags;
}

KPSlavePanel::Corner KPSlavePanel::cornerAt(QPointF point, QSizeF size)
{
    const bool left = point.x() < cornerSize;
    const bool right = point.x() > size.width() - cornerSize;
    const bool top = point.y() < cornerSize;
    const bool bottom = point.y() > size.height() - cornerSize;
    if (left && top)
        return Corner::TopLeft;
    if (right && top)
        return Corner::TopRight;
    if (right && bottom)
        return Corner::BottomRight;
    if (left && bottom)
        return Corner::BottomLeft;
    return Corner::None;
}

QRectF KPSlavePanel::resizedFrame(Corner corner, const QRectF &start, QPointF delta, QSizeF minimum,
    const QRectF &area, QSizeF relativeSize, float squareSize)
{
    if (corner == Corner::None)
        return start;
    const bool leftCorner = corner == Corner::TopLeft || corner == Corner::BottomLeft;
    const bool topCorner = corner == Corner::TopLeft || corner == Corner::TopRight;
    QRectF frame = start;
    if (leftCorner)
        frame.setLeft(start.left() + nearEdgeShift(start.width(), delta.x(), minimum.width()));
    else
        frame.setWidth(std::max(minimum.width(), start.width() + delta.x()));
    if (topCorner)
        frame.setTop(start.top() + nearEdgeShift(start.height(), delta.y(), minimum.height()));
    else
        frame.setHeight(std::max(minimum.height(), start.height() + delta.y()));
    const QRectF held = frame.intersected(area);
    QRectF glued = frameForRect(held, area, 0, relativeSize, squareSize);
    // A cut moves the edges the user does not hold back to where they were;
    // the cut keeps the left and bottom edges, so only a left or top corner
    // needs it.
    if (glued.size() != held.size()) {
        if (leftCorner)
            glued.moveLeft(glued.x() + (held.width() - glued.width()));
        if (!topCorner)
            glued.moveTop(glued.y() - (held.height() - glued.height()));
    }
    return glued;
}

QSizeF KPSlavePanel::clampedRelativeSize(QSizeF size)
{
    return { std::clamp(size.width(), 0.1, 1.0), std::clamp(size.height(), 0.1, 1.0) };
}

float KPSlavePanel::clampedSquareSize(float size)
{
    return std::clamp(size, 0.1f, 1.0f);
}

KPSlavePanel::KPSlavePanel(QWidget *contentView)
    : QFrame(nullptr, Qt::SubWindow | Qt::FramelessWindowHint)
    , _frameView(new KPSlaveFrameView(this))
{
    setProperty("canBecomeKeyChildWindow", true);
    setAttribute(Qt::WA_TranslucentBackground);
    setFrameShape(QFrame::NoFrame);
    _frameView->lower();
    setContentView(contentView);
    connect(qApp, &QApplication::focusChanged, this, &KPSlavePanel::focusDidChange);
}

KPSlavePanel::~KPSlavePanel()
{
    observeParent(_parentWindow, false);
}

void KPSlavePanel::setContentView(QWidget *view)
{
    if (_contentView == view)
        return;
    if (_contentView && _contentView->parentWidget() == this)
        _contentView->setParent(nullptr);
    _contentView = view;
    if (view) {
        view->setParent(this);
        view->show();
        if (_sizeGrip)
            _sizeGrip->raise();
    }
    resizeEvent(nullptr);
}

void KPSlavePanel::setRelativeSize(QSizeF size)
{
    const QSizeF clamped = clampedRelativeSize(size);
    if (clamped == _relativeSize)
        return;
    _relativeSize = clamped;
    if (_slaveMode)
        slaveAdjustWindow();
}

void KPSlavePanel::setSquareSize(float size)
{
    _squareSize = clampedSquareSize(size);
}

void KPSlavePanel::setResizable(bool resizable)
{
    if (resizable == isResizable())
        return;
    if (resizable) {
        _sizeGrip = new QSizeGrip(this);
        _sizeGrip->resize(int(cornerSize), int(cornerSize));
        _sizeGrip->show();
        resizeEvent(nullptr);
    } else {
        delete _sizeGrip;
        _sizeGrip = nullptr;
    }
}

void KPSlavePanel::setParentWindow(QWidget *window)
{
    if (window == _parentWindow)
        return;
    observeParent(_parentWindow, false);
    _parentWindow = window;
    if (!window) {
        _slaveMode = false;
        hide();
        setParent(nullptr, Qt::SubWindow | Qt::FramelessWindowHint);
        return;
    }
    setParent(window, Qt::SubWindow | Qt::FramelessWindowHint);
    observeParent(window, true);
    _slaveMode = true;
    show();
    raise();
    slaveWindowDidMove();
}

void KPSlavePanel::observeParent(QWidget *window, bool observe)
{
    if (!window)
        return;
    if (observe)
        window->installEventFilter(this);
    else
        window->removeEventFilter(this);
}

QRectF KPSlavePanel::workAreaRect() const
{
    if (!_parentWindow)
        return {};
    QObject *delegate = KPActionRouter::windowDelegate(_parentWindow);
    if (!delegate)
        return {};
    if (delegate->metaObject()->indexOfMethod("workAreaRect()") >= 0) {
        QRect area;
        if (QMetaObject::invokeMethod(delegate, "workAreaRect", Q_RETURN_ARG(QRect, area)))
            return area;
    }
    // The content less the margins a panel keeps from the window's edges.
    QWidget *content = _parentWindow;
    if (auto *main = qobject_cast<QMainWindow *>(_parentWindow); main && main->centralWidget())
        content = main->centralWidget();
    const QRect visible = content->visibleRegion().boundingRect();
    const QRect inWindow(content->mapTo(_parentWindow, visible.topLeft()), visible.size());
    return QRectF(inWindow.x(), inWindow.y() - 2, inWindow.width() - 14, inWindow.height() - 10);
}

QRectF KPSlavePanel::slaveFrame(const QRectF &frame, const QRectF &area) const
{
    if (!_slaveMode)
        return frame;
    return frameForRect(frame, area, _flags, _relativeSize, _squareSize);
}

void KPSlavePanel::slaveSetStickyFlags()
{
    _flags = stickyFlags(QRectF(geometry()), workAreaRect(), _flags);
}

void KPSlavePanel::slaveAdjustWindow()
{
    setFrame(slaveFrame(QRectF(geometry()), workAreaRect()));
    slaveSetStickyFlags();
}

void KPSlavePanel::slaveParentWindowWillClose()
{
    // The panel stays the window's child, so it goes with the window, but
    // behaves as a plain panel from now on.
    observeParent(_parentWindow, false);
    _parentWindow = nullptr;
    _slaveMode = false;
}

void KPSlavePanel::slaveWindowDidMove()
{
    _flags &= ~quint32(StickyMask);
    slaveAdjustWindow();
}

bool KPSlavePanel::isActive() const
{
    const QWidget *focus = QApplication::focusWidget();
    return (focus && (focus == this || isAncestorOf(focus)))
        || KPApplicationExtensions::isKeyChildWindow(this);
}

void KPSlavePanel::focusDidChange(QWidget *old, QWidget *now)
{
    const bool wasInside = old && (old == this || isAncestorOf(old));
    const bool isInside = now && (now == this || isAncestorOf(now));
    if (wasInside == isInside)
        return;
    if (isInside && _parentWindow && _parentWindow == KPActionRouter::shared().mainWindow())
        KPApplicationExtensions::makeKeyChildWindow(this);
    _frameView->update();
}

void KPSlavePanel::setFrame(const QRectF &frame)
{
    const QRect rounded = frame.toAlignedRect();
    if (rounded == geometry())
        return;
    _adjusting = true;
    setGeometry(rounded);
    _adjusting = false;
}

bool KPSlavePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _parentWindow) {
        if (event->type() == QEvent::Resize)
            slaveParentWindowDidResize();
        else if (event->type() == QEvent::UpdateRequest)
            slaveWindowDidUpdate();
        else if (event->type() == QEvent::Close)
            slaveParentWindowWillClose();
    }
    return QFrame::eventFilter(watched, event);
}

void KPSlavePanel::mousePressEvent(QMouseEvent *event)
{
    if (!_slaveMode || event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    raise();
    _tracking = true;
    _trackedCorner = cornerAt(event->position(), size());
    _startFrame = QRectF(geometry());
    _startMouse = mapToParent(event->position());
    event->accept();
}

void KPSlavePanel::mouseMoveEvent(QMouseEvent *event)
{
    if (!_tracking) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    const QPointF delta = mapToParent(event->position()) - _startMouse;
    if (_trackedCorner == Corner::None) {
        setFrame(_startFrame.translated(delta));
        slaveWindowDidMove();
        return;
    }
    _flags &= ~quint32(StickyMask);
    setFrame(resizedFrame(_trackedCorner, _startFrame, delta, QSizeF(minimumSize()), workAreaRect(),
        _relativeSize, _squareSize));
}

void KPSlavePanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_tracking) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    _tracking = false;
    if (_trackedCorner != Corner::None)
        slaveSetStickyFlags();
}

void KPSlavePanel::resizeEvent(QResizeEvent *event)
{
    if (event)
        QFrame::resizeEvent(event);
    _frameView->setGeometry(rect());
    const QRect box
        = rect().adjusted(KPSlaveFrameView::horizontalInset, KPSlaveFrameView::verticalInset,
            -KPSlaveFrameView::horizontalInset, -KPSlaveFrameView::verticalInset);
    if (_contentView)
        _contentView->setGeometry(box.adjusted(3, 3, -3, -3));
    if (_sizeGrip)
        _sizeGrip->move(width() - _sizeGrip->width(), height() - _sizeGrip->height());
    // A size grip's resize glues the panel again.
    if (event && _slaveMode && !_adjusting && !_tracking)
        slaveWindowDidResize();
}
