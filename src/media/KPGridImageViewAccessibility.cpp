#include "media/KPGridImageView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QScrollBar>

namespace {
namespace gridaccessibilitydetail {

    // One thumbnail of a grid: a layout item named by its title (else its
    // tooltip text), placed where the grid draws it.
    class CellInterface final : public QAccessibleInterface
    {
    public:
        CellInterface(KPGridImageView *grid, int index)
            : _grid(grid)
            , _index(index)
        {
        }
        bool isValid() const override { return _grid && _index < _grid->numberOfItems(); }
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
            const QString title = _grid->titleForIndex(_index);
            return title.isEmpty() || t == QAccessible::Description ? _grid->infoForIndex(_index)
                                                                    : title;
        }
        void setText(QAccessible::Text, const QString &) override { }
        QRect rect() const override
        {
            if (!_grid)
                return {};
            const QRectF content = _grid->rectAtItemIndex(_index);
            const QRect local
                = content.translated(0, -_grid->verticalScrollBar()->value()).toAlignedRect();
            return QRect(_grid->viewport()->mapToGlobal(local.topLeft()), local.size());
        }
        QAccessible::Role role() const override { return QAccessible::ListItem; }
        QAccessible::State state() const override
        {
            QAccessible::State state;
            state.selectable = true;
            state.selected = _grid && _grid->selectedIndexes().contains(_index);
            state.invisible = _grid && !_grid->visibleItemIndexes().contains(_index);
            return state;
        }

    private:
        QPointer<KPGridImageView> _grid;
        int _index;
    };

    // The grid: a list whose children are its thumbnails, made on demand
    // and kept until the grid reloads.
    class GridInterface final : public QAccessibleWidget
    {
    public:
        explicit GridInterface(KPGridImageView *grid)
            : QAccessibleWidget(grid, QAccessible::List, KPGridImageView::tr("Grid"))
        {
        }
        KPGridImageView *grid() const { return static_cast<KPGridImageView *>(widget()); }
        int childCount() const override { return grid()->numberOfItems(); }
        QAccessibleInterface *child(int index) const override
        {
            if (index < 0 || index >= childCount())
                return nullptr;
            return QAccessible::accessibleInterface(grid()->accessibleCellId(index));
        }
        int indexOfChild(const QAccessibleInterface *child) const override
        {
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
    };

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
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(
        new gridaccessibilitydetail::CellInterface(this, index));
    _accessibleCells.insert(index, id);
    return id;
}

void KPGridImageView::dropAccessibleCells()
{
    for (QAccessible::Id id : std::as_const(_accessibleCells))
        QAccessible::deleteAccessibleInterface(id);
    _accessibleCells.clear();
}
