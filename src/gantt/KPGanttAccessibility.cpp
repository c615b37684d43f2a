/*
 * Answers Qt's accessibility queries for the chart. The factory gives a KPGanttView its interface,
 * which makes items for bars and links on demand; Qt's registry holds those items under the ids
 * kept in _items. An item stores the chart, a node and a flag, and looks its cell up when asked,
 * so it turns invalid once the cell is gone. Rectangles go from row to chart to screen
 * coordinates, and childAt takes the way back.
 */
#include "gantt/KPGanttAccessibility.h"

#include "gantt/KPGanttTaskBarCell.h"
#include "gantt/KPGanttTaskRelationCell.h"
#include "gantt/KPGanttView.h"
#include "model/KPBranchNode.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <utility>

namespace {

QAccessibleInterface *ganttAccessibilityFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("KPGanttView"))
        if (auto *chart = qobject_cast<KPGanttView *>(object))
            return new KPAccessibleGanttView(chart);
    // Null tells Qt that this factory does not handle the class, so others get their turn.
    return nullptr;
}

// A chart rectangle on the screen: less the scrolling, then from the
// viewport out.
QRect ganttAccessibilityToScreen(KPGanttView *chart, const QRectF &rect)
{
    const QPointF scrolled(
        chart->horizontalScrollBar()->value(), chart->verticalScrollBar()->value());
    // Rounds outward so the integer rectangle covers the whole shape: x 110.4 and width 9.8 with
    // the chart scrolled by 100 span 10.4 to 20.2, which becomes x 10 and width 11.
    const QRect local = rect.translated(-scrolled).toAlignedRect();
    return QRect(chart->viewport()->mapToGlobal(local.topLeft()), local.size());
}

} // namespace

void KPGanttAccessibility::install()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    QAccessible::installFactory(ganttAccessibilityFactory);
}

QRect KPGanttAccessibility::screenRectOfBar(KPGanttView *chart, KPGanttTaskBarCell *cell)
{
    const int row = chart && cell ? chart->rowForCell(cell) : -1;
    if (row < 0)
        return {};
    // taskFrame is relative to its row, so the row's offset must be added first; a link's bounds
    // are used as chart coordinates directly.
    return ganttAccessibilityToScreen(chart, chart->convertBoundsForRow(cell->taskFrame(), row));
}

QRect KPGanttAccessibility::screenRectOfLink(KPGanttView *chart, KPGanttTaskRelationCell *cell)
{
    return chart && cell ? ganttAccessibilityToScreen(chart, cell->bounds()) : QRect();
}

// Items -----------------------------------------------------------------------------------

KPAccessibleGanttItem::KPAccessibleGanttItem(KPGanttView *chart, KPNode *node, bool link)
    : _chart(chart)
    , _node(node)
    , _link(link)
{
}

KPGanttTaskBarCell *KPAccessibleGanttItem::barCell() const
{
    if (_link || !_chart || !_node)
        return nullptr;
    // The cast holds because children() pairs a false link flag with a cell's branch only. Link
    // items must have returned above, as their node is no branch.
    return _chart->cellAtRow(_chart->rowForItem(static_cast<KPBranchNode *>(_node.data())));
}

KPGanttTaskRelationCell *KPAccessibleGanttItem::linkCell() const
{
    if (!_link || !_chart || !_node)
        return nullptr;
    for (const auto &cell : _chart->relationCells())
        if (cell->node() == _node)
            return cell;
    return nullptr;
}

bool KPAccessibleGanttItem::isValid() const
{
    return _link ? linkCell() != nullptr : barCell() != nullptr;
}

QWindow *KPAccessibleGanttItem::window() const
{
    return _chart && _chart->window() ? _chart->window()->windowHandle() : nullptr;
}

QAccessibleInterface *KPAccessibleGanttItem::parent() const
{
    return _chart ? QAccessible::queryAccessibleInterface(_chart.data()) : nullptr;
}

QString KPAccessibleGanttItem::text(QAccessible::Text type) const
{
    // A link item whose cell is gone falls through to barCell(), which refuses link items, so the
    // text comes out empty.
    if (KPGanttTaskRelationCell *link = linkCell())
        return type == QAccessible::Name ? link->accessibilityCellTitle() : QString();
    KPGanttTaskBarCell *bar = barCell();
    if (!bar)
        return {};
    if (type == QAccessible::Name)
        return bar->accessibilityCellTitle();
    if (type == QAccessible::Description)
        return bar->accessibilityRoleTitle();
    return {};
}

QRect KPAccessibleGanttItem::rect() const
{
    if (_link)
        return KPGanttAccessibility::screenRectOfLink(_chart, linkCell());
    // With no cell left the lookup passes null, and the result is an empty rectangle.
    return KPGanttAccessibility::screenRectOfBar(_chart, barCell());
}

QAccessible::State KPAccessibleGanttItem::state() const
{
    QAccessible::State state;
    state.invalid = !isValid();
    return state;
}

// The chart -------------------------------------------------------------------------------

KPAccessibleGanttView::KPAccessibleGanttView(KPGanttView *chart)
    : QAccessibleWidget(chart, QAccessible::Pane)
{
}

KPAccessibleGanttView::~KPAccessibleGanttView()
{
    // The items were registered with Qt one by one and do not go away with this object, so each id
    // is released here.
    for (const QAccessible::Id id : std::as_const(_items))
        QAccessible::deleteAccessibleInterface(id);
}

KPGanttView *KPAccessibleGanttView::chart() const
{
    return static_cast<KPGanttView *>(widget());
}

QString KPAccessibleGanttView::text(QAccessible::Text type) const
{
    if (type == QAccessible::Name)
        return QCoreApplication::translate("Accessibility", "Gantt View");
    return QAccessibleWidget::text(type);
}

// Hands out the same object for the same node and kind as long as it stays valid; indexOfChild
// compares pointers and depends on that. The node pointer in the key is only compared, so a stale
// key does no harm.
QAccessibleInterface *KPAccessibleGanttView::interfaceFor(KPNode *node, bool link) const
{
    const QPair<KPNode *, bool> key(node, link);
    if (const auto found = _items.constFind(key); found != _items.constEnd()) {
        // A node freed and made again at the same address is a new item.
        if (QAccessibleInterface *known = QAccessible::accessibleInterface(*found);
            known && known->isValid())
            return known;
        QAccessible::deleteAccessibleInterface(*found);
        _items.remove(key);
    }
    auto *made = new KPAccessibleGanttItem(chart(), node, link);
    // Registering gives the item to Qt's registry; only the id is kept, and the lookup above
    // yields null if Qt has dropped the item.
    _items.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

QList<QAccessibleInterface *> KPAccessibleGanttView::children() const
{
    QList<QAccessibleInterface *> list;
    KPGanttView *view = chart();
    // Until the chart has been reloaded it reports no children.
    if (!view || !view->isReloaded())
        return list;
    for (const auto &cell : view->taskCells())
        if (cell->isAccessibilityCellActive())
            list << interfaceFor(cell->branch(), false);
    for (const auto &cell : view->relationCells())
        if (cell->isAccessibilityCellActive() && cell->node())
            list << interfaceFor(cell->node(), true);
    return list;
}

int KPAccessibleGanttView::childCount() const
{
    return int(children().size());
}

QAccessibleInterface *KPAccessibleGanttView::child(int index) const
{
    const QList<QAccessibleInterface *> list = children();
    // The index counts bars first, then links, in the same list that childCount and indexOfChild
    // use, so the three agree while the chart is unchanged.
    return index >= 0 && index < list.size() ? list[index] : nullptr;
}

int KPAccessibleGanttView::indexOfChild(const QAccessibleInterface *child) const
{
    return int(children().indexOf(const_cast<QAccessibleInterface *>(child)));
}

QAccessibleInterface *KPAccessibleGanttView::childAt(int x, int y) const
{
    KPGanttView *view = chart();
    if (!view || !view->isReloaded())
        return nullptr;
    const QPointF local = view->viewport()->mapFromGlobal(QPoint(x, y));
    // Undoes the scrolling: a pointer 40 points into the viewport of a chart scrolled right by 300
    // is at x 340 in the chart.
    const QPointF point
        = local + QPointF(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
    KPGanttTaskBarCell *cell = view->cellAtRow(view->rowAtPoint(point));
    // The row alone is not enough: a point beside the bar in the same row yields null. Links are
    // not tested.
    if (!cell || !cell->isAccessibilityCellActive()
        || !view->convertBoundsForRow(cell->taskFrame(), view->rowForCell(cell)).contains(point))
        return nullptr;
    return interfaceFor(cell->branch(), false);
}
