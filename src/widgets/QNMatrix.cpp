/*
 * Lays buttons out in a grid and presents that grid to assistive tools as a table. The QGridLayout
 * is the only store of cells: cellAt looks one up, cells() gathers them by asking cellAt for the
 * places in turn, and the selection and hit test walk that list. AccessibleMatrix keeps no copy
 * either and asks the matrix afresh on each call. The constructor registers the factory that makes
 * it.
 */
#include "widgets/QNMatrix.h"

#include "platform/Bundle.h"
#include "widgets/QNAccessibleCellTable.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QGridLayout>

namespace qnmatrix {

class AccessibleMatrix : public QAccessibleWidget, public QNAccessibleCellTable
{
public:
    explicit AccessibleMatrix(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Table)
    {
    }

    // The cast holds because factory creates this object only for the class name QNMatrix.
    QNMatrix *matrix() const { return static_cast<QNMatrix *>(widget()); }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name)
            return platform::Bundle::main().localizedString(QStringLiteral("Matrix"));
        return QAccessibleWidget::text(type);
    }

    int childCount() const override { return int(matrix()->cells().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QAbstractButton *> cells = matrix()->cells();
        return index >= 0 && index < cells.size()
            ? QAccessible::queryAccessibleInterface(cells[index])
            : nullptr;
    }

    // Inverse of child(): both count in the row by row order of cells(). An object that is no
    // button casts to null, which the list never holds, so it yields -1.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child
            ? int(matrix()->cells().indexOf(qobject_cast<QAbstractButton *>(child->object())))
            : -1;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The caller turns the void pointer back into a QAccessibleTableInterface, and with two
        // base classes that part can sit at another address than this, hence the cast before
        // returning.
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The grid as a table: rows and columns of cells, read row by row.
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        QAbstractButton *cell = matrix()->cellAt(row, column);
        return cell ? QAccessible::queryAccessibleInterface(cell) : nullptr;
    }
    int columnCount() const override { return matrix()->numberOfColumns(); }
    int rowCount() const override { return matrix()->numberOfRows(); }
    // The matrix lists no selected children: each cell tells its own
    // checked state, and a list of them would say it a second time.
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }

    // A point over a cell gives the cell; any other point the matrix.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Accessibility gives screen coordinates, while cellAtPoint compares with geometries in
        // the matrix's own.
        QAbstractButton *cell = matrix()->cellAtPoint(matrix()->mapFromGlobal(QPoint(x, y)));
        return cell ? QAccessible::queryAccessibleInterface(cell) : nullptr;
    }
};

// Qt tries the class name and then its base classes, so a subclass of QNMatrix arrives here under
// this name too. Null leaves other classes to other factories.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QNMatrix") && object && object->isWidgetType())
        return new AccessibleMatrix(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace qnmatrix

QNMatrix::QNMatrix(QWidget *parent)
    : QWidget(parent)
    , _grid(new QGridLayout(this))
{
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSpacing(0);
    // Cells keep their size and fill the matrix from its top left.
    _grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    installAccessibility();
}

void QNMatrix::installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(qnmatrix::factory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Give each place one cell: cellAt returns a single item per position, so a second cell there
// would be in the layout but absent from cells().
void QNMatrix::addCell(QAbstractButton *cell, int row, int column)
{
    _grid->addWidget(cell, row, column);
}

QList<QAbstractButton *> QNMatrix::cells() const
{
    // Row by row, as the grid is read.
    QList<QAbstractButton *> result;
    for (int row = 0; row < _grid->rowCount(); ++row)
        for (int column = 0; column < _grid->columnCount(); ++column)
            if (QAbstractButton *cell = cellAt(row, column))
                result.append(cell);
    return result;
}

QAbstractButton *QNMatrix::cellAt(int row, int column) const
{
    QLayoutItem *item = _grid->itemAtPosition(row, column);
    return item ? qobject_cast<QAbstractButton *>(item->widget()) : nullptr;
}

QPoint QNMatrix::positionOfCell(const QAbstractButton *cell) const
{
    const int index = cell ? _grid->indexOf(cell) : -1;
    if (index < 0)
        return { -1, -1 };
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    _grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    // Column first, since x runs across: a cell in row 2, column 0 gives (0, 2).
    return { column, row };
}

QAbstractButton *QNMatrix::cellAtPoint(const QPoint &point) const
{
    for (QAbstractButton *cell : cells())
        if (cell->geometry().contains(point))
            return cell;
    return nullptr;
}

QList<QAbstractButton *> QNMatrix::selectedCells() const
{
    QList<QAbstractButton *> selected;
    for (QAbstractButton *cell : cells())
        if (cell->isChecked())
            selected.append(cell);
    return selected;
}

int QNMatrix::numberOfRows() const
{
    // A QGridLayout without items still counts one row, so an empty matrix is answered separately.
    // Vacant places count: a lone cell at row 2, column 1 gives 3 rows and 2 columns.
    return cells().isEmpty() ? 0 : _grid->rowCount();
}

int QNMatrix::numberOfColumns() const
{
    return cells().isEmpty() ? 0 : _grid->columnCount();
}

void QNMatrix::setIntercellSpacing(int spacing)
{
    _grid->setSpacing(spacing);
}
