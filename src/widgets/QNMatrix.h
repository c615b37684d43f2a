#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;
class QGridLayout;

// A grid of cells (buttons) in rows and columns, presented to accessibility
// as a table named "Matrix" whose children are the cells.
class QNMatrix : public QWidget
{
    Q_OBJECT

public:
    explicit QNMatrix(QWidget *parent = nullptr);

    // Adds a cell at the row and column; the matrix becomes its parent.
    void addCell(QAbstractButton *cell, int row, int column);
    QList<QAbstractButton *> cells() const;
    QAbstractButton *cellAt(int row, int column) const;
    // Where a cell stands: x its column, y its row; (-1, -1) when it is none of ours.
    QPoint positionOfCell(const QAbstractButton *cell) const;
    // The cell under a point of the matrix, or null.
    QAbstractButton *cellAtPoint(const QPoint &point) const;
    QList<QAbstractButton *> selectedCells() const;
    int numberOfRows() const;
    int numberOfColumns() const;
    // The room between neighbouring cells, across and down.
    void setIntercellSpacing(int spacing);

    static void installAccessibility();

private:
    QGridLayout *_grid;
};
