/*
 * Presents a cell list to accessibility clients through a factory registered with Qt. Count, child
 * and index queries all read the view's cells afresh through topLevelCells, so they agree with
 * each other and need no update when cells come or go.
 */
#include "inspectors/KPCellListViewAccessible.h"

#include "inspectors/KPCellListView.h"
#include "inspectors/KPReferenceInfoCell.h"

namespace celllistaccessibledetail {

QAccessibleInterface *makeInterface(const QString &className, QObject *object)
{
    // A null result lets Qt go on to other factories, so unrelated classes keep their usual
    // interfaces.
    if (className != QLatin1String("KPCellListView"))
        return nullptr;
    auto *view = qobject_cast<KPCellListView *>(object);
    return view ? new KPCellListViewAccessible(view) : nullptr;
}

} // namespace celllistaccessibledetail

KPCellListViewAccessible::KPCellListViewAccessible(KPCellListView *view)
    : QAccessibleWidget(view, QAccessible::List)
{
}

void KPCellListViewAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(celllistaccessibledetail::makeInterface);
        return true;
    }();
    (void)installed;
}

QList<QWidget *> KPCellListViewAccessible::topLevelCells(const KPCellListView *view)
{
    QList<QWidget *> cells;
    if (view) {
        for (KPReferenceInfoCell *cell : view->cells())
            cells << cell;
    }
    return cells;
}

KPCellListView *KPCellListViewAccessible::view() const
{
    // The constructor accepts no other kind of widget, which makes the static cast valid.
    return static_cast<KPCellListView *>(widget());
}

int KPCellListViewAccessible::childCount() const
{
    return int(topLevelCells(view()).size());
}

QAccessibleInterface *KPCellListViewAccessible::child(int index) const
{
    const QList<QWidget *> cells = topLevelCells(view());
    return index >= 0 && index < cells.size()
        ? QAccessible::queryAccessibleInterface(cells.at(index))
        : nullptr;
}

int KPCellListViewAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // A child that is no widget casts to null, which is not among the cells, so indexOf gives -1
    // for it as for a stranger.
    return child ? int(topLevelCells(view()).indexOf(qobject_cast<QWidget *>(child->object())))
                 : -1;
}
