/*
 * Slides a header in and out above the scrolled content by animating a clip strip that is a child
 * of the scroll area, not of the viewport. The strip exists from the start of showing to the end
 * of hiding, and isHeaderInstalled() tests for it. The viewport margins change only in tile(),
 * which runs when a slide has finished or on a resize between slides. Showing or hiding again
 * during a slide does nothing.
 */
#include "widgets/KPExtScrollView.h"

#include "platform/NotificationCenter.h"

#include <QPropertyAnimation>

const QString KPExtScrollView::HeaderDidShowNotification
    = QStringLiteral("KPScrollViewHeaderDidShow");
const QString KPExtScrollView::HeaderDidHideNotification
    = QStringLiteral("KPScrollViewHeaderDidHide");

KPExtScrollView::KPExtScrollView(QWidget *parent)
    : QScrollArea(parent)
{
}

void KPExtScrollView::setHeaderView(QWidget *header)
{
    _headerView = header;
    if (header && !isHeaderInstalled()) {
        header->setParent(this);
        header->hide();
    }
}

bool KPExtScrollView::isHeaderInstalled() const
{
    return _headerClipView && _headerClipView->parentWidget() == this;
}

int KPExtScrollView::headerHeight() const
{
    return _headerView ? _headerView->sizeHint().height() : 0;
}

void KPExtScrollView::installHeaderIfNeeded()
{
    if (isHeaderInstalled() || !_headerView)
        return;
    // The header moves into the strip, which clips it, so shrinking the strip hides the header
    // without squeezing it.
    auto *clip = new QWidget(this);
    _headerView->setParent(clip);
    _headerView->move(0, 0);
    _headerView->show();
    _headerClipView = clip;
}

void KPExtScrollView::tile()
{
    if (!_headerClipView) {
        setViewportMargins(0, 0, 0, 0);
        return;
    }
    const int height = _headerClipView->height();
    // The margin moves the viewport down by the strip's height, so the geometry must be read after
    // it. With a height of 30 and a viewport at y 0, the viewport goes to 30 and the strip to 0.
    setViewportMargins(0, height, 0, 0);
    const QRect port = viewport()->geometry();
    _headerClipView->setGeometry(port.x(), port.y() - height, port.width(), height);
    if (_headerView)
        _headerView->resize(port.width(), headerHeight());
}

void KPExtScrollView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // During a slide the animation owns the strip's geometry; tiling then would fight it.
    if (_headerClipView && !_animation)
        tile();
}

void KPExtScrollView::showHeader()
{
    if (isHeaderInstalled() || !_headerView)
        return;
    installHeaderIfNeeded();
    const int height = headerHeight();
    const QRect port = viewport()->geometry();
    // The strip starts just above the viewport, out of sight, and slides down to the viewport's
    // top left corner.
    _headerClipView->setGeometry(port.x(), port.y() - height, port.width(), height);
    _headerView->resize(port.width(), height);
    _headerClipView->show();
    _headerClipView->raise();

    auto *slide = new QPropertyAnimation(_headerClipView, "pos", _headerClipView);
    slide->setDuration(200);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setEndValue(port.topLeft());
    connect(slide, &QPropertyAnimation::finished, this, [this] {
        _headerClipView->move(_headerClipView->x(), viewport()->y());
        tile();
        platform::NotificationCenter::defaultCenter().post(HeaderDidShowNotification, this);
    });
    _animation = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void KPExtScrollView::hideHeader()
{
    if (!isHeaderInstalled() || _animation)
        return;
    auto *shrink = new QPropertyAnimation(_headerClipView, "geometry", _headerClipView);
    shrink->setDuration(200);
    shrink->setEasingCurve(QEasingCurve::OutCubic);
    QRect closed = _headerClipView->geometry();
    closed.setHeight(0);
    shrink->setEndValue(closed);
    connect(shrink, &QPropertyAnimation::finished, this, [this] {
        // The header must leave the strip before the strip is deleted, or it would be destroyed as
        // its child.
        if (_headerView) {
            _headerView->hide();
            _headerView->setParent(this);
        }
        // The animation is a child of the strip and is still emitting finished, so deletion has to
        // wait for the event loop. Clearing the pointer at once lets tile() drop the margin.
        _headerClipView->deleteLater();
        _headerClipView = nullptr;
        tile();
        platform::NotificationCenter::defaultCenter().post(HeaderDidHideNotification, this);
    });
    _animation = shrink;
    shrink->start(QAbstractAnimation::DeleteWhenStopped);
}

void KPExtScrollView::toggleHeader()
{
    if (isHeaderInstalled())
        hideHeader();
    else
        showHeader();
}
