#pragma once

#include <QAccessibleWidget>
#include <QList>

class KPCellListView;
class QWidget;

// Makes a cell list an element of the accessibility tree, a list whose
// children are its cells in order, also when it holds none:
//
//     KPCellListViewAccessible::install();    // once, at start-up
//     QAccessible::queryAccessibleInterface(list)->childCount();
//
// Main thread only.
class KPCellListViewAccessible : public QAccessibleWidget
{
public:
    explicit KPCellListViewAccessible(KPCellListView *view);

    static void install();
    // The view's cells as accessibility clients see them: a new list, in
    // display order.
    static QList<QWidget *> topLevelCells(const KPCellListView *view);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    KPCellListView *view() const;
};
