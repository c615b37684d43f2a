/*
 * Shows a small picture of the current document with its visible part framed, and scrolls the
 * document when that picture is clicked or dragged. The inspector finds the document view through
 * its controller and feeds one of two widgets: an overlay inside the work area when it is
 * attached, or a view in a separate tool panel when it is not. Data flows from the KPOverview
 * source and the scroll view into the widget as an image plus two rectangles measured downward
 * from the page's top left. Mouse input goes back through setVisibleFrameToPoint, and the scroll
 * notification then brings the new position to the widget. The image is redrawn only when the
 * source's change count moves or the remembered count is reset to -1.
 */
#include "views/KPOverviewInspector.h"

#include "layout/KPLayoutContext.h"
#include "platform/FrameDefaults.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "views/KPFadeIn.h"
#include "views/KPScaling.h"
#include "views/KPScalingScrollView.h"
#include "views/KPWindowControlling.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace overviewinspector {
const QString refreshKey = QStringLiteral("updateOverviewData");
const QString selectionChangedNotification = QStringLiteral("KPSelectionChanged");
// Layouts with one of these three tags get no overview, even when their view is a KPOverview;
// isApplicable tests for them.
constexpr qint32 outlineTag = 100;
constexpr qint32 ganttTag = 200;
constexpr qint32 printTag = 1000;
constexpr int floatingDefaultSize = 200;
// The name the panel's geometry is saved and restored under; with another name, frames users have
// already saved would no longer be found.
const QString floatingFrameName = QStringLiteral("KPOverviewWindow");

// The visible frame's origin that centres it on a point, kept inside the document.
QPointF centredOrigin(QPointF point, const QRectF &visible, const QRectF &document)
{
    // The lower bound is applied last, so a visible frame wider than the document gives 0 and not
    // a negative origin. For a 1000 wide document with 300 visible, a point at 950 gives 800,
    // which is cut to 700, and a point at 100 gives -50, which becomes 0.
    const double x = std::floor(point.x() - visible.width() / 2);
    const double y = std::floor(point.y() - visible.height() / 2);
    return { std::max(0.0, std::min(x, document.width() - visible.width())),
        std::max(0.0, std::min(y, document.height() - visible.height())) };
}

void drawMiniature(QPainter &painter, const QRectF &inner, const QImage &preview, qreal opacity,
    const QRectF &visible, const QColor &shade, const QColor &lines)
{
    painter.save();
    painter.setOpacity(opacity);
    painter.drawImage(inner, preview);
    painter.restore();
    // Half a pixel inward puts the one pixel wide outlines on pixel centres.
    const QRectF outer = inner.adjusted(0.5, 0.5, -0.5, -0.5);
    const QRectF frame = visible.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outside;
    // With the odd-even rule the area inside both rectangles counts twice and stays unfilled, so
    // the shade covers the miniature except for the visible part.
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(outer);
    outside.addRect(frame);
    painter.fillPath(outside, shade);
    painter.setPen(QPen(lines, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(outer);
    painter.drawRect(frame);
}
} // namespace overviewinspector

using namespace overviewinspector;

// The attached view ----------------------------------------------------------------------

KPOverviewFramedView::KPOverviewFramedView(KPOverviewInspector *inspector, QWidget *host)
    : QWidget(host)
    , _inspector(inspector)
{
    setObjectName(QStringLiteral("KPOverviewFramedView"));
    setAttribute(Qt::WA_TranslucentBackground);
    resize(40, 40);
    setMinimumSize(40, 40);
}

void KPOverviewFramedView::setVisibleFrame(const QRectF &frame)
{
    if (frame == _visibleFrame)
        return;
    _visibleFrame = frame;
    update();
}

void KPOverviewFramedView::setDocumentFrame(const QRectF &frame)
{
    // Only a change of size alters the scale. Scrolling passes the same size each time and must
    // not resize or move the overlay.
    const bool resized = frame.size() != _documentFrame.size();
    _documentFrame = frame;
    if (resized)
        reconstruct();
}

double KPOverviewFramedView::clampedSizeFactor(double factor, double hostWidth)
{
    factor = std::clamp(factor, 0.1, 5.0);
    if (hostWidth > 0) {
        factor = std::min(factor, 0.3 * hostWidth / maxWidth);
        factor = std::max(factor, 0.1 * hostWidth / maxWidth);
    }
    return factor;
}

void KPOverviewFramedView::setSizeFactor(double factor)
{
    const double hostWidth = _inspector ? _inspector->hostFrame().width() : 0;
    factor = clampedSizeFactor(factor, hostWidth);
    if (factor == _sizeFactor)
        return;
    _sizeFactor = factor;
    reconstruct();
}

void KPOverviewFramedView::setDocumentPreview(const QImage &preview)
{
    _documentPreview = preview;
    update();
}

// Fits the document's longer side to a fixed length, which differs for wide and tall documents,
// then applies the factor and rounds down. A 2000 by 1000 document gets a width of maxWidth + 8
// and half of that as height. A square one takes the second branch. An empty document gives an
// empty size.
QSizeF KPOverviewFramedView::previewSizeForDocumentSize(QSizeF document, double sizeFactor)
{
    if (document.isEmpty())
        return {};
    QSizeF size;
    if (document.width() > document.height())
        size = { maxWidth + 8, document.height() * (maxWidth + 8) / document.width() };
    else
        size = { document.width() * (maxHeight + 12) / document.height(), maxHeight + 12 };
    return { std::floor(size.width() * sizeFactor), std::floor(size.height() * sizeFactor) };
}

void KPOverviewFramedView::reconstruct()
{
    if (_documentFrame.isEmpty())
        return;
    // The scale comes from the width after rounding and serves both axes, so that the visible
    // frame lines up with the miniature as it is drawn. An empty document returns above and keeps
    // the former size and scale.
    const QSizeF preview = previewSizeForDocumentSize(_documentFrame.size(), _sizeFactor);
    _scaleFactor = preview.width() / _documentFrame.width();
    // The top edge stays.
    resize(int(preview.width() + 2 * borderX), int(preview.height() + 2 * borderY));
    adjustForHost();
    update();
}

// Pushes the frame into the host, then pulls it to the edges it sticks to. The order settles
// conflicts: a frame too large for the host ends up aligned to the bottom and left edges, and
// Bottom and Left also win when opposite flags are set. If the host grows from 800 to 1000 wide, a
// frame at 700 to 800 with the Right flag moves to 900 to 1000.
QRectF KPOverviewFramedView::adaptFrame(QRectF frame, const QRectF &host, int sticky)
{
    if (frame.top() < host.top())
        frame.moveTop(host.top());
    if (frame.right() > host.right())
        frame.moveRight(host.right());
    if (frame.bottom() > host.bottom())
        frame.moveBottom(host.bottom());
    if (frame.left() < host.left())
        frame.moveLeft(host.left());
    if ((sticky & Top) && host.top() < frame.top())
        frame.moveTop(host.top());
    if ((sticky & Right) && host.right() > frame.right())
        frame.moveRight(host.right());
    if ((sticky & Bottom) && frame.bottom() < host.bottom())
        frame.moveBottom(host.bottom());
    if ((sticky & Left) && frame.left() > host.left())
        frame.moveLeft(host.left());
    return frame;
}

// An edge counts as sticky when the frame touches it or lies beyond it, so a frame in the top
// right corner gets Top and Right.
int KPOverviewFramedView::stickyFlags(const QRectF &frame, const QRectF &host)
{
    int flags = 0;
    if (frame.top() <= host.top())
        flags |= Top;
    if (frame.right() >= host.right())
        flags |= Right;
    if (frame.bottom() >= host.bottom())
        flags |= Bottom;
    if (frame.left() <= host.left())
        flags |= Left;
    return flags;
}

void KPOverviewFramedView::adjustForHost(bool applySticky)
{
    if (!_inspector)
        return;
    const QRectF host = _inspector->hostFrame();
    if (host.isEmpty())
        return;
    const QRectF frame = adaptFrame(QRectF(geometry()), host, applySticky ? _stickyBorder : 0);
    // The flags are taken again only after a real move, as the new position may touch other edges.
    // Otherwise the flags from the last drag or placement stay in force.
    if (frame.topLeft().toPoint() != pos()) {
        move(frame.topLeft().toPoint());
        updateStickyFlags();
    }
}

void KPOverviewFramedView::updateStickyFlags()
{
    if (_inspector)
        _stickyBorder = stickyFlags(QRectF(geometry()), _inspector->hostFrame());
}

// The visible frame in widget coordinates, at least 4 pixels each way so that it can still be seen
// and grabbed at small scales. 50 document units at a scale of 0.05 give 2 pixels, which become 4.
// The miniature's own size is the upper limit and is applied last.
QRectF KPOverviewFramedView::scaledVisibleRect() const
{
    QRectF scaled(std::floor(_visibleFrame.x() * _scaleFactor) + borderX,
        std::floor(_visibleFrame.y() * _scaleFactor) + borderY,
        std::max(4.0, std::floor(_visibleFrame.width() * _scaleFactor)),
        std::max(4.0, std::floor(_visibleFrame.height() * _scaleFactor)));
    const QRectF inner = QRectF(rect()).adjusted(borderX, borderY, -borderX, -borderY);
    scaled.setWidth(std::min(scaled.width(), inner.width()));
    scaled.setHeight(std::min(scaled.height(), inner.height()));
    return scaled;
}

// The inverse of the mapping in scaledVisibleRect, but without its rounding. Before a scale is
// known it gives the document's origin.
QPointF KPOverviewFramedView::documentPointForViewPoint(QPointF point) const
{
    if (_scaleFactor <= 0)
        return {};
    return (point - QPointF(borderX, borderY)) / _scaleFactor;
}

void KPOverviewFramedView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF inner = QRectF(rect()).adjusted(borderX, borderY, -borderX, -borderY);
    const QPalette colours = palette();
    // A shadow under the miniature's edge.
    painter.fillRect(inner.translated(0, 2).adjusted(-1, -1, 1, 1), QColor(0, 0, 0, 60));
    // Covers the shadow apart from one pixel at each side and three below. The colour also shows
    // through the preview, which is drawn at 0.8 opacity.
    painter.fillRect(inner, colours.color(QPalette::Button));
    if (_documentPreview.isNull())
        return;
    drawMiniature(
        painter, inner, _documentPreview, 0.8, scaledVisibleRect(),
        [&] {
            QColor shade = colours.color(QPalette::Highlight);
            shade.setAlphaF(0.3f);
            return shade;
        }(),
        colours.color(QPalette::Dark));
}

void KPOverviewFramedView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    raise();
    _pressPoint = event->position().toPoint();
    _dragged = false;
    // With the whole document in view there is nothing to scroll, so a drag moves the overlay even
    // when it starts inside the visible frame.
    const bool coversAll = _visibleFrame.width() >= _documentFrame.width()
        && _visibleFrame.height() >= _documentFrame.height();
    _drag = !scaledVisibleRect().contains(_pressPoint) || coversAll ? Drag::Window : Drag::Frame;
    // Scrolling during a drag changes _visibleFrame, so the drag is measured from the origin held
    // at the press. Adding to the current frame would count earlier movement again.
    _pressVisibleOrigin = _visibleFrame.topLeft();
}

void KPOverviewFramedView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // An unchanged point leaves _dragged false, which is how the release tells a click from a
    // drag.
    if (_drag == Drag::None || at == _pressPoint)
        return;
    _dragged = true;
    if (_drag == Drag::Window) {
        // While the user moves the overlay no edge may hold it; the release works out the flags
        // anew.
        _stickyBorder = 0;
        setCursor(Qt::SizeAllCursor);
        // The event's point is relative to the overlay, which itself moves during the drag. Going
        // through the parent's coordinates keeps the grabbed pixel under the cursor.
        const QPoint origin = mapToParent(at) - _pressPoint;
        const QRectF host = _inspector ? _inspector->hostFrame() : QRectF();
        const QRectF frame = adaptFrame(QRectF(QPointF(origin), QSizeF(size())), host, 0);
        move(frame.topLeft().toPoint());
        return;
    }
    setCursor(Qt::ClosedHandCursor);
    if (_inspector && _scaleFactor > 0)
        _inspector->setVisibleFrameToPoint(
            _pressVisibleOrigin + QPointF(at - _pressPoint) / _scaleFactor);
}

void KPOverviewFramedView::mouseReleaseEvent(QMouseEvent *event)
{
    // A press and release without movement is a click and centres the visible part on the clicked
    // point, whether a drag from there would have moved the overlay or scrolled.
    if (_drag != Drag::None && !_dragged && _inspector)
        _inspector->setVisibleFrameToPoint(centredOrigin(
            documentPointForViewPoint(event->position()), _visibleFrame, _documentFrame));
    _drag = Drag::None;
    unsetCursor();
    updateStickyFlags();
}

void KPOverviewFramedView::wheelEvent(QWheelEvent *event)
{
    // A tenth more or less for every notch of the wheel.
    const QPointF notches = QPointF(event->angleDelta()) / 120.0;
    // The vertical wheel decides, and the horizontal one counts only when there is no vertical
    // movement. An angle of 240 is two notches and adds 0.2 before the limits apply.
    const double step = std::abs(notches.y()) > 0.01 ? notches.y() : notches.x();
    setSizeFactor(_sizeFactor + 0.1 * step);
    // The image was drawn for the former size. The document has not changed, so the remembered
    // count must be reset to have it drawn again.
    if (_inspector)
        _inspector->updatePreview();
    event->accept();
}

// The floating view ----------------------------------------------------------------------

KPOverviewView::KPOverviewView(KPOverviewInspector *inspector, QWidget *parent)
    : QWidget(parent)
    , _inspector(inspector)
{
    setObjectName(QStringLiteral("KPOverviewView"));
}

void KPOverviewView::setVisibleFrame(const QRectF &frame)
{
    if (frame == _visibleFrame)
        return;
    _visibleFrame = frame;
    update();
}

void KPOverviewView::setDocumentFrame(const QRectF &frame)
{
    _documentFrame = frame;
    reconstruct();
}

void KPOverviewView::setDocumentPreview(const QImage &preview)
{
    _documentPreview = preview;
    update();
}

// Fits the document into the view with its proportions kept. In a 200 by 200 view a 1000 by 500
// document becomes 200 by 100, and a 500 by 1000 one becomes 100 by 200. Equal ratios fill the
// view. An empty document or view gives an empty size, which reconstruct takes as a reason to keep
// the former scale.
QSizeF KPOverviewView::previewSizeForDocumentSize(QSizeF document, QSizeF view)
{
    if (document.isEmpty() || view.isEmpty())
        return {};
    const double documentRatio = document.height() / document.width();
    const double viewRatio = view.height() / view.width();
    if (documentRatio > viewRatio)
        return { std::floor(document.width() * view.height() / document.height()), view.height() };
    if (documentRatio < viewRatio)
        return { view.width(), std::floor(document.height() * view.width() / document.width()) };
    return view;
}

void KPOverviewView::reconstruct()
{
    if (_documentFrame.isEmpty())
        return;
    const QSizeF preview = previewSizeForDocumentSize(_documentFrame.size(), QSizeF(size()));
    if (preview.isEmpty())
        return;
    _scaleFactor = preview.width() / _documentFrame.width();
    // Centres the miniature on whole pixels: a 200 by 100 preview in a 200 by 200 view starts at
    // (0, 50). Drawing and mouse mapping both go through _workFrame and so share this offset.
    const QSizeF margin = (QSizeF(size()) - preview) * 0.5;
    _workFrame = QRectF(QPointF(std::floor(margin.width()), std::floor(margin.height())), preview);
    update();
}

QRectF KPOverviewView::scaledVisibleRect() const
{
    QRectF scaled(std::floor(_visibleFrame.x() * _scaleFactor),
        std::floor(_visibleFrame.y() * _scaleFactor),
        std::floor(_visibleFrame.width() * _scaleFactor),
        std::floor(_visibleFrame.height() * _scaleFactor));
    // std::clamp needs an upper bound no lower than 4, so the view has to be at least 4 pixels
    // each way; the panel's minimum size of 150 sees to that.
    scaled.setWidth(std::clamp(scaled.width(), 4.0, double(width())));
    scaled.setHeight(std::clamp(scaled.height(), 4.0, double(height())));
    return scaled.translated(_workFrame.topLeft());
}

QPointF KPOverviewView::documentPoint(QPointF viewPoint) const
{
    return _scaleFactor > 0 ? (viewPoint - _workFrame.topLeft()) / _scaleFactor : QPointF();
}

void KPOverviewView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    reconstruct();
    // The image is made to the view's size, so a resize needs a new drawing even though the
    // document is the same.
    if (_inspector)
        _inspector->updatePreview();
}

void KPOverviewView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (_documentFrame.isEmpty() || _documentPreview.isNull())
        return;
    // The visible frame is cut to the miniature because any part sticking out would be shaded too
    // under the odd-even fill.
    drawMiniature(painter, _workFrame, _documentPreview, 1.0,
        scaledVisibleRect().intersected(_workFrame), QColor::fromRgbF(0, 0, 0.1f, 0.2f), Qt::gray);
}

void KPOverviewView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    _pressPoint = event->position().toPoint();
    _dragged = false;
    const bool larger = _documentFrame.width() > _visibleFrame.width()
        || _documentFrame.height() > _visibleFrame.height();
    // Only a press on the visible frame of a document larger than the view starts a scrolling
    // drag; other presses centre the view on a point instead.
    _dragFrame = larger && scaledVisibleRect().contains(_pressPoint);
    _pressVisibleOrigin = _visibleFrame.topLeft();
}

void KPOverviewView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || !_inspector)
        return;
    const QPoint at = event->position().toPoint();
    if (at == _pressPoint)
        return;
    if (_dragFrame) {
        _dragged = true;
        setCursor(Qt::ClosedHandCursor);
        if (_scaleFactor > 0)
            _inspector->setVisibleFrameToPoint(
                _pressVisibleOrigin + QPointF(at - _pressPoint) / _scaleFactor);
    } else if (!_dragged) {
        // Elsewhere a drag jumps once to where the press was.
        _dragged = true;
        _inspector->setVisibleFrameToPoint(
            centredOrigin(documentPoint(_pressPoint), _visibleFrame, _documentFrame));
    }
}

void KPOverviewView::mouseReleaseEvent(QMouseEvent *event)
{
    // A plain click centres here. A drag that has already jumped has set _dragged, so its release
    // does not scroll a second time.
    if (!_dragged && _inspector && event->button() == Qt::LeftButton)
        _inspector->setVisibleFrameToPoint(
            centredOrigin(documentPoint(event->position()), _visibleFrame, _documentFrame));
    _dragged = false;
    _dragFrame = false;
    unsetCursor();
}

// The inspector --------------------------------------------------------------------------

KPOverviewInspector::KPOverviewInspector(bool attached, QObject *parent)
    : QObject(parent)
    , _slave(attached)
{
}

KPOverviewInspector::~KPOverviewInspector()
{
    // The delayed refresh and the observers hold this inspector in their callbacks, so they are
    // withdrawn before anything is torn down. Deleting the panel also deletes the floating view,
    // its child.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    delete _window;
}

// The nearest stacked widget above the document view, else the main window's central widget, else
// the window itself. Without a document view the result is null, and callers must allow for that.
QWidget *KPOverviewInspector::hostWidget() const
{
    QWidget *view = _documentView;
    // The work area: the stack the window shows its layouts' views in.
    for (QWidget *up = view ? view->parentWidget() : nullptr; up && !up->isWindow();
         up = up->parentWidget())
        if (qobject_cast<QStackedWidget *>(up))
            return up;
    QWidget *top = view ? view->window() : nullptr;
    if (auto *main = qobject_cast<QMainWindow *>(top); main && main->centralWidget())
        return main->centralWidget();
    return top;
}

QRectF KPOverviewInspector::hostFrame() const
{
    QWidget *host = hostWidget();
    if (!host)
        return {};
    // The overlay is a child of the host and is placed in the host's own coordinates. The panel is
    // a window of its own and needs screen coordinates.
    if (_slave)
        return QRectF(host->rect());
    return QRectF(QRectF(host->mapToGlobal(QPoint(0, 0)), QSizeF(host->size())));
}

KPScalingScrollView *KPOverviewInspector::scrollView() const
{
    for (QWidget *up = _documentView ? _documentView->parentWidget() : nullptr; up;
         up = up->parentWidget())
        if (auto *scroll = qobject_cast<KPScalingScrollView *>(up))
            return scroll;
    return nullptr;
}

// A side cast from the widget to the KPOverview interface; null when the current view does not
// offer one or there is no view.
KPOverview *KPOverviewInspector::overviewSource() const
{
    return dynamic_cast<KPOverview *>(_documentView.data());
}

bool KPOverviewInspector::isApplicable() const
{
    KPLayoutContext *context = _controller ? _controller->layoutContext() : nullptr;
    if (!context || !overviewSource())
        return false;
    const qint32 tag = context->layoutTag();
    return tag != outlineTag && tag != ganttTag && tag != printTag;
}

// Creates the overlay or the panel on first use and returns the same one afterwards. In attached
// mode it returns null as long as there is no host, and a later call tries again.
QWidget *KPOverviewInspector::window()
{
    if (_window)
        return _window;
    if (_slave) {
        // Without a window yet the overlay waits for one.
        QWidget *host = hostWidget();
        if (!host)
            return nullptr;
        _framed = new KPOverviewFramedView(this, host);
        _framed->hide();
        _window = _framed;
    } else {
        auto *panel
            = new QWidget(nullptr, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
        // Opening the panel leaves the keyboard focus in the document window.
        panel->setAttribute(Qt::WA_ShowWithoutActivating);
        panel->setWindowTitle(tr("Overview"));
        panel->setMinimumSize(150, 150);
        panel->setMaximumSize(600, 600);
        panel->resize(floatingDefaultSize, floatingDefaultSize);
        _floating = new KPOverviewView(this, panel);
        _floating->resize(panel->size());
        // Resizes and moves of the panel reach eventFilter, which fits the floating view to it and
        // saves its geometry.
        panel->installEventFilter(this);
        _window = panel;
    }
    return _window;
}

void KPOverviewInspector::setController(KPWindowControlling *controller)
{
    if (controller == _controller)
        return;
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // Dropped before the controller changes, so that selections in the former window no longer
    // reach this overview.
    center.removeObserver(this, selectionChangedNotification);
    _controller = controller;
    // A switch of layouts ends with a new selection: the overview follows
    // the new view, or empties over one it does not apply to.
    if (auto *poster = dynamic_cast<QObject *>(controller))
        center.addObserver(this, selectionChangedNotification, poster,
            [this](const platform::Notification &) { selectionDidChange(); });
    // Must come before the update, which reads the page and the change count from _documentView.
    updateCurrentView();
    updateOverviewData();
}

void KPOverviewInspector::selectionDidChange()
{
    KPLayoutContext *context = _controller ? _controller->layoutContext() : nullptr;
    const qint32 tag = context ? context->layoutTag() : -1;
    // Selections within one layout are ignored; only a change of layout tag matters, with -1
    // standing for no layout.
    if (tag == _currentLayoutTag)
        return;
    _currentLayoutTag = tag;
    updateCurrentView();
    // Forces a drawing even if updateCurrentView found the same view and left the remembered count
    // alone.
    updatePreview();
}

void KPOverviewInspector::updateCurrentView()
{
    KPLayoutContext *context = _controller ? _controller->layoutContext() : nullptr;
    QWidget *view = context ? dynamic_cast<QWidget *>(context->documentView()) : nullptr;
    // Leaves early for an unchanged view, so repeated calls, as from the delayed refresh, do not
    // pile up filters and observers.
    if (view == _documentView)
        return;
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this, KPScalingScrollView::reflectScrolledClipViewNotification);
    if (_documentView)
        _documentView->removeEventFilter(this);
    if (_observedWindow)
        _observedWindow->removeEventFilter(this);
    _documentView = view;
    // Change counts belong to one view. Without the reset a new view whose count happened to equal
    // the old one's would keep showing the old picture.
    _lastChangeCount = -1;
    if (!view)
        return;
    // Every repaint of the map may bring a new drawing; resizing the window
    // moves the attached overview along.
    view->installEventFilter(this);
    // Host and scroll view are both found by climbing from _documentView, so they can be looked up
    // only after it has been set.
    _observedWindow = hostWidget();
    if (_observedWindow)
        _observedWindow->installEventFilter(this);
    if (KPScalingScrollView *scroll = scrollView())
        center.addObserver(this, KPScalingScrollView::reflectScrolledClipViewNotification, scroll,
            [this](const platform::Notification &) { updateOverviewVisibleRect(); });
}

QSizeF KPOverviewInspector::previewSize(QSizeF document) const
{
    if (_framed)
        return KPOverviewFramedView::previewSizeForDocumentSize(document, _framed->sizeFactor());
    if (_floating)
        return KPOverviewView::previewSizeForDocumentSize(document, QSizeF(_floating->size()));
    return {};
}

void KPOverviewInspector::setFrames(const QRectF &visible, const QRectF &document)
{
    if (_framed) {
        _framed->setVisibleFrame(visible);
        _framed->setDocumentFrame(document);
    }
    if (_floating) {
        _floating->setVisibleFrame(visible);
        _floating->setDocumentFrame(document);
    }
}

void KPOverviewInspector::setPreview(const QImage &preview)
{
    if (_framed)
        _framed->setDocumentPreview(preview);
    if (_floating)
        _floating->setDocumentPreview(preview);
}

void KPOverviewInspector::updateOverviewData()
{
    if (!_window)
        return;
    // Clears picture and frames, so that nothing of the former layout stays on show.
    if (!isApplicable()) {
        setPreview(QImage());
        setFrames(QRectF(), QRectF());
        return;
    }
    KPOverview *source = overviewSource();
    const QRectF page = source->overviewDocumentViewFrame();
    const qint32 count = source->overviewChangeCount();
    const QSizeF size = previewSize(page.size());
    // Drawing the document is the costly step and is skipped while the count stands still. An
    // empty size leaves the remembered count untouched, so the drawing is made up for once there
    // is room.
    if (count != _lastChangeCount && !size.isEmpty()) {
        _lastChangeCount = count;
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        source->overviewDrawPreviewToImage(image);
        ++_previewCount;
        setPreview(image);
    }
    // Runs even when the picture is reused, since the page or the scroll position may have changed
    // without a new count.
    updateOverviewVisibleRect();
}

void KPOverviewInspector::updateOverviewDataDelayed()
{
    // Requests made while one is waiting are absorbed by it. The timer is not restarted, so a view
    // that repaints without pause still gets its refresh once per delay.
    if (_updatedDelayed)
        return;
    _updatedDelayed = true;
    platform::RunLoop::main().perform(
        this, refreshKey,
        [this] {
            // Cleared first, so that a request arriving during the refresh can schedule the next
            // one.
            _updatedDelayed = false;
            updateCurrentView();
            updateOverviewData();
        },
        refreshDelayMs / 1000.0);
}

void KPOverviewInspector::updateOverviewVisibleRect()
{
    KPScalingScrollView *scroll = scrollView();
    KPOverview *source = overviewSource();
    if (!isApplicable() || !scroll || !source) {
        setFrames(QRectF(), QRectF());
        return;
    }
    // View coordinates grow upward; the overview's frames grow downward
    // from the page's top left.
    const QRectF page = source->overviewDocumentViewFrame();
    const QRectF visible = scroll->documentVisibleRect().intersected(page);
    // As y grows upward, bottom(), which is y plus height, is the upper edge on screen. On a page
    // from 0 to 800, a visible part at y 500 with height 300 ends at 800 and lands at 0, the top;
    // at y 100 it ends at 400 and lands at 400.
    const QRectF down(visible.x() - page.x(), page.bottom() - visible.bottom(), visible.width(),
        visible.height());
    setFrames(down, QRectF(QPointF(), page.size()));
}

void KPOverviewInspector::updatePreview()
{
    _lastChangeCount = -1;
    updateOverviewData();
}

// Takes the visible part's top left in overview coordinates and undoes the flip of
// updateOverviewVisibleRect: on an 800 high page with 300 visible, an origin at y 0 scrolls to
// 500. The widgets are not told here; they follow through the scroll observer.
void KPOverviewInspector::setVisibleFrameToPoint(QPointF origin)
{
    KPScalingScrollView *scroll = scrollView();
    KPOverview *source = overviewSource();
    if (!isApplicable() || !scroll || !source)
        return;
    const QRectF page = source->overviewDocumentViewFrame();
    const QRectF visible = scroll->documentVisibleRect();
    scroll->scrollPoint(
        QPointF(page.x() + origin.x(), page.bottom() - origin.y() - visible.height()));
}

void KPOverviewInspector::show()
{
    if (!_controller)
        return;
    // Sets the document view that window() needs in order to find a host for the overlay.
    updateCurrentView();
    QWidget *shown = window();
    if (!shown)
        return;
    // Shown again while fading out: the fade-in takes over from here.
    if (_hideAnimation) {
        _hideAnimation->stop();
        // The stopped fade goes only on the next turn of the loop; until
        // then the overview must already count as shown.
        _hideAnimation = nullptr;
    }
    updateOverviewData();
    const QRectF host = hostFrame();
    if (_framed) {
        if (!_placed) {
            _framed->move(QPoint(int(host.right() - _framed->width()), int(host.top())));
            _placed = true;
            // Records the top right corner as sticky, so the overlay stays there when the window
            // grows.
            _framed->updateStickyFlags();
        } else {
            _framed->move(_lastPosition);
        }
        // The host may have changed size while the overlay was hidden, so the remembered position
        // is fitted to it again.
        _framed->adjustForHost();
        _framed->raise();
        KPFadeIn(_framed);
    } else {
        if (!_placed) {
            const QRect saved
                = platform::frameUsingName(platform::UserDefaults::standard(), floatingFrameName);
            // Without a usable saved frame the panel opens at the host's top right. This happens
            // once; later the panel simply keeps its own geometry.
            if (saved.isValid()) {
                shown->setGeometry(saved);
            } else {
                shown->resize(floatingDefaultSize, floatingDefaultSize);
                shown->move(QPoint(int(host.right() - floatingDefaultSize), int(host.top())));
            }
            _placed = true;
        }
        KPFadeIn(shown);
    }
}

void KPOverviewInspector::hide()
{
    if (!isVisible())
        return;
    // Kept for the next show, which puts the overlay back at this place.
    _lastPosition = _window->pos();
    _hideAnimation = KPFadeOut(_window);
}

// A window that is fading out already counts as hidden. A second hide therefore starts no second
// fade, and repaints of the document stop asking for refreshes.
bool KPOverviewInspector::isVisible() const
{
    return _window && _window->isVisible() && !_hideAnimation;
}

bool KPOverviewInspector::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _documentView && event->type() == QEvent::Paint && isVisible())
        updateOverviewDataDelayed();
    else if (watched == _observedWindow && event->type() == QEvent::Resize && _framed) {
        // The factor's bounds follow the window's width.
        _framed->setSizeFactor(_framed->sizeFactor());
        // setSizeFactor returns early when the factor stays within its new bounds, so the position
        // has to be adjusted here as well.
        _framed->adjustForHost();
    } else if (!_slave && watched == _window
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        // The panel has no layout, so the view inside it is resized by hand. Geometry is saved
        // only while the panel is visible, which keeps the initial placement in show from being
        // stored as the user's choice.
        if (event->type() == QEvent::Resize && _floating)
            _floating->resize(_window->size());
        // Where the user leaves the panel is where the next launch opens it.
        if (_window->isVisible())
            platform::saveFrameUsingName(
                platform::UserDefaults::standard(), floatingFrameName, _window->geometry());
    }
    return QObject::eventFilter(watched, event);
}
