#include "inspectors/KPListView.h"

#include "platform/RunLoop.h"

#include <QAbstractScrollArea>
#include <QChildEvent>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

KPListView::KPListView(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

KPListView::~KPListView()
{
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
            if (_needsTile)
                tile();
        },
        0);
}

void KPListView::tile()
{
    // Frame changes the tiling itself makes ask for no further tiling.
    _needsTile = true;
    if (isRowMode()) {
        resize(width(), _offsets.last());
        placeVisibleRows();
    } else {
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
    }
    if (parentWidget())
        parentWidget()->update();
    _needsTile = false;
    Q_EMIT tiled();
}

void KPListView::removeAllSubviews()
{
    _offsets.clear();
    _placed.clear();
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
        for (auto it = _placed.begin(); it != _placed.end();) {
            it = it.value() == event->child() ? _placed.erase(it) : std::next(it);
        }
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
    // Rows have the heights they were given.
    if (!isRowMode())
        needsTile();
}

void KPListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QWidget *view : subviews())
        view->resize(width(), view->height());
    if (isRowMode())
        placeVisibleRows();
}

void KPListView::setRows(int count, RowHeight height, RowView view)
{
    for (QWidget *placed : std::as_const(_placed))
        placed->hide();
    _placed.clear();
    _offsets.clear();
    _offsets.reserve(count + 1);
    int y = 0;
    _offsets << y;
    for (int row = 0; row < count; ++row) {
        y += height(row);
        _offsets << y;
    }
    _rowView = std::move(view);
    needsTile();
}

QRect KPListView::rowFrame(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return QRect(0, _offsets.at(row), width(), _offsets.at(row + 1) - _offsets.at(row));
}

std::pair<int, int> KPListView::rowsIn(const QRect &rect) const
{
    if (rect.isEmpty() || rowCount() <= 0)
        return { 0, 0 };
    // The first row ending below the top, up to the first starting at or
    // below the bottom.
    const auto first = std::upper_bound(_offsets.cbegin() + 1, _offsets.cend(), rect.top());
    const auto last = std::lower_bound(first, _offsets.cend(), rect.bottom() + 1);
    const int from = int(first - _offsets.cbegin()) - 1;
    const int to = std::min(int(last - _offsets.cbegin()), rowCount());
    return { from, std::max(from, to) };
}

void KPListView::placeVisibleRows()
{
    if (!isRowMode() || !_rowView || !isVisible())
        return;
    followScrollArea();
    const auto [from, to] = rowsIn(visibleRegion().boundingRect());
    for (int row = from; row < to; ++row) {
        QWidget *view = _placed.value(row);
        if (!view) {
            view = _rowView(row);
            if (!view)
                continue;
            if (view->parentWidget() != this)
                view->setParent(this);
            _placed.insert(row, view);
        }
        view->setGeometry(rowFrame(row));
        view->show();
    }
}

void KPListView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    const auto [from, to] = rowsIn(event->rect());
    for (int row = from; row < to; ++row) {
        if (!_placed.contains(row)) {
            // Exposed rows not made yet: made once the paint is over.
            platform::RunLoop::main().perform(
                this, QStringLiteral("rows"), [this] { placeVisibleRows(); }, 0);
            return;
        }
    }
}

void KPListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeVisibleRows();
}

void KPListView::followScrollArea()
{
    QAbstractScrollArea *area = nullptr;
    for (QWidget *up = parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(up);
    if (area == _scrollArea)
        return;
    if (_scrollArea) {
        disconnect(_scrollArea->verticalScrollBar(), nullptr, this, nullptr);
        disconnect(_scrollArea->horizontalScrollBar(), nullptr, this, nullptr);
    }
    _scrollArea = area;
    if (!area)
        return;
    for (QScrollBar *bar : { area->verticalScrollBar(), area->horizontalScrollBar() })
        connect(bar, &QScrollBar::valueChanged, this, &KPListView::placeVisibleRows);
}

void KPListView::scrollToRow(int row)
{
    const QRect frame = rowFrame(row);
    if (frame.isNull())
        return;
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up)) {
            const QRect inArea = QRect(mapTo(area->widget(), frame.topLeft()), frame.size());
            area->ensureVisible(inArea.center().x(), inArea.center().y(), 0, inArea.height() / 2);
            break;
        }
    }
    placeVisibleRows();
}
