/*
 * Keeps a stack of cell widgets laid out at the width of the scroll area that shows them. A change
 * to the cells, the spacing, the parent or the parent's size moves nothing at once: it goes
 * through setNeedsTile, which marks the layout stale and queues tile on the main run loop. tile
 * then computes the frames, applies them and sets the list's own size. _cells is emptied before
 * its cells are deleted, because a dying cell reports back to the list.
 */
#include "inspectors/KPCellListView.h"

#include "inspectors/KPReferenceInfoCell.h"
#include "platform/RunLoop.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>

namespace {

// A scroll area holds its document inside a viewport widget, so the area is two levels up. The
// widget() check rules out a view that sits in the viewport without being the document; tile then
// falls back on the view's own size.
QScrollArea *scrollAreaOfDocument(QWidget *view)
{
    QWidget *viewport = view->parentWidget();
    auto *area = viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
    return area && area->widget() == view ? area : nullptr;
}

} // namespace

KPCellListView::KPCellListView(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("cells"));
    watchParent();
}

KPCellListView::~KPCellListView()
{
    // The cells go while the list they leave still stands; as children
    // they would go after it, telling a list that is gone.
    const QList<KPReferenceInfoCell *> cells = std::exchange(_cells, {});
    // _cells is empty by now, so the destroyed handlers find nothing to remove and queue no new
    // tiling.
    qDeleteAll(cells);
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
}

void KPCellListView::addCell(KPReferenceInfoCell *cell)
{
    cell->setParent(this);
    cell->setControlView(this);
    cell->show();
    _cells.append(cell);
    // The cell is already half destroyed when this runs, so the handler compares its address and
    // calls nothing on it.
    connect(cell, &QObject::destroyed, this, [this, cell] {
        if (_cells.removeOne(cell))
            setNeedsTile();
    });
    setNeedsTile();
}

KPReferenceInfoCell *KPCellListView::cellAtIndex(qsizetype index) const
{
    return index >= 0 && index < _cells.size() ? _cells.at(index) : nullptr;
}

void KPCellListView::removeAllCells()
{
    endEditing();
    qDeleteAll(std::exchange(_cells, {}));
    setNeedsTile();
}

QList<KPReferenceInfoCell *> KPCellListView::takeAllCells()
{
    // Must come while the cells are still children, as endEditing looks for the focus below this
    // list.
    endEditing();
    const QList<KPReferenceInfoCell *> cells = std::exchange(_cells, {});
    for (KPReferenceInfoCell *cell : cells) {
        // A cell given back may be added again, and addCell would then connect a second handler
        // beside this one.
        disconnect(cell, &QObject::destroyed, this, nullptr);
        cell->hide();
        cell->setParent(nullptr);
        cell->setControlView(nullptr);
    }
    setNeedsTile();
    return cells;
}

void KPCellListView::setSpacing(qreal spacing)
{
    if (spacing == _spacing)
        return;
    _spacing = spacing;
    setNeedsTile();
}

void KPCellListView::setNeedsTile()
{
    if (_needsTile)
        return;
    _needsTile = true;
    platform::RunLoop::main().perform(
        this, QStringLiteral("tile"), [this] { tile(); }, 0);
}

void KPCellListView::tile()
{
    if (!_needsTile)
        return;
    // Cleared before the layout, so that a change during it, such as a scroll bar narrowing the
    // viewport, queues another pass instead of being lost.
    _needsTile = false;
    QScrollArea *area = scrollAreaOfDocument(this);
    const QSize available = area ? area->viewport()->size() : size();
    if (_cells.isEmpty()) {
        _rects.clear();
        resize(available);
        Q_EMIT tiled();
        return;
    }
    const qreal width = available.width();
    const QRectF bounds(QPointF(0, 0), QSizeF(size()));
    _rects.clear();
    qreal y = _spacing;
    // With a spacing of 4, a width of 200 and two cells 20 high, the frames are 192 wide and start
    // at y 4 and 28.
    for (KPReferenceInfoCell *cell : std::as_const(_cells)) {
        const qreal height = cell->cellSizeForBounds(bounds).height();
        const QRectF frame(_spacing, y, width - 2 * _spacing, height);
        _rects.append(frame);
        cell->setControlView(this);
        cell->setGeometry(frame.toAlignedRect());
        y += height + _spacing;
    }
    resize(int(width), int(std::ceil(y + _spacing)));
    if (parentWidget())
        parentWidget()->update();
    update();
    Q_EMIT tiled();
}

void KPCellListView::scrollToCell(KPReferenceInfoCell *cell)
{
    const qsizetype index = _cells.indexOf(cell);
    if (index < 0 || !window()->isVisible())
        return;
    // A cell added in this turn has no place yet, so a pending layout is done now; the queued call
    // then finds the flag clear and returns.
    tile();
    // The nearest scroll area around the list, as the list may sit in a
    // pane that scrolls as a whole.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up)) {
            area->ensureWidgetVisible(cell, 0, 0);
            return;
        }
    }
}

void KPCellListView::endEditing()
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus))
        focus->clearFocus();
}

void KPCellListView::mousePressEvent(QMouseEvent *event)
{
    // Cells take their own clicks; one beside them ends any editing.
    endEditing();
    QWidget::mousePressEvent(event);
}

void KPCellListView::watchParent()
{
    if (_watchedParent == parentWidget())
        return;
    if (_watchedParent)
        _watchedParent->removeEventFilter(this);
    _watchedParent = parentWidget();
    // For the document of a scroll area this is the viewport, whose width the cells follow.
    if (_watchedParent)
        _watchedParent->installEventFilter(this);
}

bool KPCellListView::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange) {
        watchParent();
        setNeedsTile();
    } else if (event->type() == QEvent::Show) {
        setNeedsTile();
    }
    return QWidget::event(event);
}

bool KPCellListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _watchedParent && event->type() == QEvent::Resize)
        setNeedsTile();
    return QWidget::eventFilter(watched, event);
}
