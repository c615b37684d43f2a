/*
 * Presents the thumbnail grid to assistive tools as a table of cells. Qt's factory call wraps a
 * grid in a GridInterface, which turns rows, columns and screen points into item indexes and asks
 * accessibleCellId for the cell. That method registers a CellInterface the first time an index is
 * asked for and returns the stored id afterwards. A cell holds just an index and a guarded grid
 * pointer, so text, place and state are read from the grid at each query. Presses go back to the
 * grid through pressItemAtIndex, and dropAccessibleCells ends the life of the cells.
 */
#include "media/KPGridImageView.h"

#include "widgets/QNAccessibleCellTable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QScrollBar>

namespace {
namespace gridaccessibilitydetail {

    // One thumbnail of a grid: a cell at its row and column, named by its
    // title (else its tooltip text), placed where the grid draws it. Its one
    // action, press, does what a click on it does.
    class CellInterface final : public QAccessibleInterface,
                                public QAccessibleTableCellInterface,
                                public QAccessibleActionInterface
    {
    public:
        CellInterface(KPGridImageView *grid, int index)
            : _grid(grid)
            , _index(index)
        {
        }
        // Checked against the current count, so a cell whose index is past the end after the items
        // shrink reports itself invalid even before it is dropped.
        bool isValid() const override { return _grid && _index < _grid->numberOfItems(); }
        // A thumbnail has no QObject of its own, so Qt cannot look the cell up by object; the id
        // kept in the grid is the way back to it.
        QObject *object() const override { return nullptr; }
        QWindow *window() const override
        {
            return _grid ? _grid->window()->windowHandle() : nullptr;
        }
        QAccessibleInterface *childAt(int, int) const override { return nullptr; }
        QAccessibleInterface *parent() const override
        {
            return QAccessible::queryAccessibleInterface(_grid.data());
        }
        QAccessibleInterface *child(int) const override { return nullptr; }
        int childCount() const override { return 0; }
        int indexOfChild(const QAccessibleInterface *) const override { return -1; }
        QString text(QAccessible::Text t) const override
        {
            if (!_grid || (t != QAccessible::Name && t != QAccessible::Description))
                return {};
            // Description is the info text in each case, while Name prefers the title. With an
            // empty title both answer the info text.
            const QString title = _grid->titleForIndex(_index);
            return title.isEmpty() || t == QAccessible::Description ? _grid->infoForIndex(_index)
                                                                    : title;
        }
        void setText(QAccessible::Text, const QString &) override { }
        QRect rect() const override
        {
            if (!_grid)
                return {};
            // Goes from content to viewport to screen coordinates: an item at y 300 in a grid
            // scrolled by 120 is at y 180 in the viewport. toAlignedRect rounds outwards, so
            // fractional edges stay covered. GridInterface::childAt makes the opposite conversion,
            // and the two must stay in step.
            const QRectF content = _grid->rectAtItemIndex(_index);
            const QRect local
                = content.translated(0, -_grid->verticalScrollBar()->value()).toAlignedRect();
            return QRect(_grid->viewport()->mapToGlobal(local.topLeft()), local.size());
        }
        QAccessible::Role role() const override { return QAccessible::Cell; }
        QAccessible::State state() const override
        {
            QAccessible::State state;
            state.selectable = true;
            state.focusable = true;
            if (!_grid)
                return state;
            // Selection is tested against the whole set but focus against the one selectedItem, so
            // with multiple selection several cells can be selected while one at most is focused.
            state.selected = _grid->selectedIndexes().contains(_index);
            state.invisible = !_grid->visibleItemIndexes().contains(_index);
            state.focused = _grid->hasFocus() && _grid->selectedItem() == _index;
            return state;
        }
        void *interface_cast(QAccessible::InterfaceType type) override
        {
            // The casts are needed because the result is a void pointer: each base class sits at
            // its own address inside the object, and returning plain this would give Qt the wrong
            // one.
            if (type == QAccessible::TableCellInterface)
                return static_cast<QAccessibleTableCellInterface *>(this);
            if (type == QAccessible::ActionInterface)
                return static_cast<QAccessibleActionInterface *>(this);
            return nullptr;
        }

        // The cell in its table.
        bool isSelected() const override { return state().selected; }
        QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
        QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
        int columnIndex() const override
        {
            // With 3 columns, index 7 is column 1 here and row 2 in rowIndex. Before a layout the
            // column count is 0, and the test keeps both methods from dividing by it.
            return _grid && _grid->column() > 0 ? _index % _grid->column() : 0;
        }
        int rowIndex() const override
        {
            return _grid && _grid->column() > 0 ? _index / _grid->column() : 0;
        }
        int columnExtent() const override { return 1; }
        int rowExtent() const override { return 1; }
        QAccessibleInterface *table() const override { return parent(); }

        // Press.
        QStringList actionNames() const override { return { pressAction() }; }
        void doAction(const QString &name) override
        {
            if (name == pressAction() && _grid)
                _grid->pressItemAtIndex(_index);
        }
        QStringList keyBindingsForAction(const QString &) const override { return {}; }

    private:
        // Becomes null when the grid is destroyed. Qt's accessibility cache owns the cell and may
        // keep it longer than the grid, hence the null tests in the methods above.
        QPointer<KPGridImageView> _grid;
        int _index;
    };

    // The grid: a table of its thumbnails, row by row as the last layout
    // placed them; cells are made on demand and kept until the grid reloads.
    class GridInterface final : public QAccessibleWidget, public QNAccessibleCellTable
    {
    public:
        explicit GridInterface(KPGridImageView *grid)
            : QAccessibleWidget(grid, QAccessible::Table, KPGridImageView::tr("Grid"))
        {
        }
        KPGridImageView *grid() const { return static_cast<KPGridImageView *>(widget()); }
        void *interface_cast(QAccessible::InterfaceType type) override
        {
            if (type == QAccessible::TableInterface)
                return static_cast<QAccessibleTableInterface *>(this);
            return QAccessibleWidget::interface_cast(type);
        }
        // Counts items in place of the child widgets that QAccessibleWidget would list, so the
        // viewport and scroll bars are not among the table's children.
        int childCount() const override { return grid()->numberOfItems(); }
        QAccessibleInterface *child(int index) const override
        {
            // accessibleCellId checks no range, so this test keeps cells from being registered for
            // items that do not exist.
            if (index < 0 || index >= childCount())
                return nullptr;
            return QAccessible::accessibleInterface(grid()->accessibleCellId(index));
        }
        int indexOfChild(const QAccessibleInterface *child) const override
        {
            // Compares by identity, which works because an index keeps its interface until the
            // cells are dropped. The walk registers cells for the indexes it passes.
            for (int i = 0; i < childCount(); ++i)
                if (QAccessible::accessibleInterface(grid()->accessibleCellId(i)) == child)
                    return i;
            return -1;
        }
        QAccessibleInterface *childAt(int x, int y) const override
        {
            const QPoint local = grid()->viewport()->mapFromGlobal(QPoint(x, y));
            const int index = grid()->itemIndexAtPoint(
                QPointF(local) + QPointF(0, grid()->verticalScrollBar()->value()));
            return index == KPGridImageView::NotFound ? nullptr : child(index);
        }

        // The table.
        int rowCount() const override { return grid()->row(); }
        int columnCount() const override { return grid()->column(); }
        QAccessibleInterface *cellAt(int row, int column) const override
        {
            // The column needs its own limit: in a 3-column grid, row 0 column 3 would otherwise
            // yield index 3, the first cell of row 1. Places past the last item, such as row 2
            // column 1 of 7 items, give index 7 and are refused by child.
            if (row < 0 || column < 0 || column >= columnCount())
                return nullptr;
            return child(row * columnCount() + column);
        }
        QList<QAccessibleInterface *> selectedCells() const override
        {
            QList<QAccessibleInterface *> cells;
            for (int index : grid()->sortedSelectedIndexes())
                if (QAccessibleInterface *cell = child(index))
                    cells.append(cell);
            return cells;
        }
    };

    // Qt tries the class name of the object and then those of its base classes, so a subclass of
    // the grid arrives here too. Null leaves the object to other factories.
    QAccessibleInterface *makeInterface(const QString &className, QObject *object)
    {
        if (className == QLatin1String("KPGridImageView"))
            if (auto *grid = qobject_cast<KPGridImageView *>(object))
                return new GridInterface(grid);
        return nullptr;
    }

} // namespace gridaccessibilitydetail
} // namespace

void KPGridImageView::installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&gridaccessibilitydetail::makeInterface);
}

QAccessible::Id KPGridImageView::accessibleCellId(int index)
{
    const auto found = _accessibleCells.constFind(index);
    if (found != _accessibleCells.constEnd())
        return *found;
    // Registering hands the interface to Qt's cache, which owns it until deleteAccessibleInterface
    // is called with this id.
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(
        new gridaccessibilitydetail::CellInterface(this, index));
    _accessibleCells.insert(index, id);
    return id;
}

void KPGridImageView::dropAccessibleCells()
{
    for (QAccessible::Id id : std::as_const(_accessibleCells))
        QAccessible::deleteAccessibleInterface(id);
    // The ids must be forgotten along with their interfaces, or accessibleCellId would go on
    // returning ids that no longer lead to a cell.
    _accessibleCells.clear();
}

void KPGridImageView::announceFocusedCell()
{
    const int index = selectedItem();
    // Costs nothing beyond the selection lookup when no assistive tool is active. The range test
    // also turns away NotFound, the largest int.
    if (!QAccessible::isActive() || !hasFocus() || index < 0 || index >= numberOfItems())
        return;
    // Built from the cell's interface rather than from the grid, since keyboard focus stays on the
    // grid widget and the tool has to be told which cell stands for it.
    QAccessibleEvent event(
        QAccessible::accessibleInterface(accessibleCellId(index)), QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}
