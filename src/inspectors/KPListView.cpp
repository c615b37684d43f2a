/*
 * Stacks child widgets in a column and keeps the column current through a deferred pass. Children
 * that are added, removed, moved or resized all lead to needsTile, which queues one run of tile on
 * the main run loop; tile places the children, sets the list's own size and emits tiled. The
 * _needsTile flag ties this together: it marks a queued pass and, while tile runs, swallows the
 * requests that the pass itself causes.
 */
#include "inspectors/KPListView.h"

#include "platform/RunLoop.h"

#include <QChildEvent>
#include <algorithm>

KPListView::KPListView(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

KPListView::~KPListView()
{
    // The queued pass captures this, so it is cancelled before the object goes.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    for (QWidget *subview : subviews())
        subview->removeEventFilter(this);
}

QList<QWidget *> KPListView::subviews() const
{
    QList<QWidget *> views;
    for (QObject *child : children()) {
        if (child->isWidgetType() && !static_cast<QWidget *>(child)->isWindow())
            views << static_cast<QWidget *>(child);
    }
    return views;
}

void KPListView::needsTile()
{
    if (_needsTile)
        return;
    _needsTile = true;
    platform::RunLoop::main().perform(
        this, QStringLiteral("tile"),
        [this] {
            // A direct call to tile clears the flag, and the pass still queued then does nothing.
            if (_needsTile)
                tile();
        },
        0);
}

void KPListView::tile()
{
    // Frame changes the tiling itself makes ask for no further tiling.
    _needsTile = true;
    // Hidden children keep their place. Children of 80x20 and 120x30 go to y 0 and 20, and the
    // list becomes 120x50.
    const QList<QWidget *> views = subviews();
    int width = 0;
    int y = 0;
    for (QWidget *view : views) {
        view->move(0, y);
        y += view->height();
        width = std::max(width, view->width());
    }
    for (QWidget *view : views) {
        if (view->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag)
            view->resize(width, view->height());
    }
    resize(width, y);
    if (parentWidget())
        parentWidget()->update();
    _needsTile = false;
    Q_EMIT tiled();
}

void KPListView::removeAllSubviews()
{
    // subviews returns a list of its own, so the deletions may change children() meanwhile.
    qDeleteAll(subviews());
    needsTile();
}

void KPListView::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    if (!event->child()->isWidgetType())
        return;
    if (event->added()) {
        event->child()->installEventFilter(this);
        needsTile();
    } else if (event->removed()) {
        event->child()->removeEventFilter(this);
        needsTile();
    }
}

bool KPListView::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move)
        && watched->parent() == this)
        subviewFrameChanged();
    return QWidget::eventFilter(watched, event);
}

void KPListView::subviewFrameChanged()
{
    needsTile();
}

void KPListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QWidget *view : subviews())
        view->resize(width(), view->height());
}
