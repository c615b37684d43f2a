#pragma once

#include <QAccessible>

// The table side of a widget whose cells are chosen one by one: no caption,
// no row or column descriptions, and no selecting of whole rows or columns.
// A widget's accessible interface derives from it beside QAccessibleWidget
// and answers the cells, their count and the selected ones:
//
//     class AccessibleGrid : public QAccessibleWidget, public QNAccessibleCellTable
//     { ... cellAt, rowCount, columnCount, selectedCells ... };
class QNAccessibleCellTable : public QAccessibleTableInterface
{
public:
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override { }
};
