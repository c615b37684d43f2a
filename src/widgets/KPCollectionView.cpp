/*
 * Shows a list of item maps as a grid or a single strip of pictures, with hover growth, a press
 * highlight and selection. setContent stores the maps and resets the model, which reads them back
 * through the view and caches their icons; the delegate asks the view for kind, scale, highlight
 * and selection each time it paints. Mouse and keyboard input end either in a selection change or
 * in itemClicked, which sends itemChosen after a short delay. The hovered, leaving and highlighted
 * items are plain row numbers, so a reload has to clear them.
 */
#include "widgets/KPCollectionView.h"

#include "foundation/graphics/NSImageEx.h"
#include "foundation/system/NSWorkspaceEx.h"
#include "platform/RunLoop.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVariantAnimation>
#include <algorithm>
#include <optional>

namespace {

constexpr int HoverMilliseconds = 200;
// Keys of an item's map. A ready picture under the first one wins over a bundle picture named by
// the second.
const QString KeyIcon = QStringLiteral("Icon");
const QString KeyImageName = QStringLiteral("ImageName");
const QString KeyTooltip = QStringLiteral("Tooltip");
const QString KeyTitle = QStringLiteral("Title");

// Division that rounds up: 7 by 3 is (7 + 2) / 3 = 3, and 0 by 3 is 0. The divisor must be
// positive, which the callers check first.
int divideUp(int count, int by)
{
    return (count + by - 1) / by;
}

} // namespace

// A column limit is used as it stands, even for fewer items. With just a row limit the columns
// grow with the items: 5 items in 2 rows need 3 columns. Without either limit the answer is 0.
int KPGridLayout::columnsForItemCount(int count) const
{
    if (maximumNumberOfColumns > 0)
        return maximumNumberOfColumns;
    if (maximumNumberOfRows > 0)
        return divideUp(count, maximumNumberOfRows);
    return 0;
}

// The counterpart of columnsForItemCount, with the column limit again taking precedence: 7 items
// in 3 columns need 3 rows.
int KPGridLayout::rowsForItemCount(int count) const
{
    if (maximumNumberOfColumns > 0)
        return divideUp(count, maximumNumberOfColumns);
    if (maximumNumberOfRows > 0)
        return maximumNumberOfRows;
    return 0;
}

// Spacing below 1 counts as 1, so items never touch: a 20-point item takes 21 points with a
// spacing of 0 or 1, and 25 with a spacing of 5.
QSize KPGridLayout::cellSize() const
{
    return { itemSize.width() + std::max(interitemSpacing - 1, 0) + 1,
        itemSize.height() + std::max(lineSpacing - 1, 0) + 1 };
}

// Each column and row adds its item size plus the same spacing as cellSize, so both must change
// together. Seven 20 by 20 items in 3 columns, with spacing 1 and no margins, give 3 * 20 + 0 + 3
// = 63 in both directions. With no items there are 0 rows, but the height still keeps room for one
// item.
QSize KPGridLayout::contentSizeForItemCount(int count) const
{
    if (maximumNumberOfColumns <= 0 && maximumNumberOfRows <= 0)
        return { 0, 0 };
    const int columns = columnsForItemCount(count);
    const int rows = rowsForItemCount(count);
    const int width = std::max(columns, 1) * itemSize.width()
        + columns * std::max(interitemSpacing - 1, 0) + columns + margins.left() + margins.right();
    const int height = std::max(rows, 1) * itemSize.height() + rows * std::max(lineSpacing - 1, 0)
        + rows + margins.top() + margins.bottom();
    return { width, height };
}

KPCollectionViewItem::KPCollectionViewItem(
    KPCollectionView *view, int index, const QVariantMap &representedObject)
    : _view(view)
    , _index(index)
    , _representedObject(representedObject)
{
}

// Holds no items itself: rows and data come from the view's content, and just the icons are kept
// here. Any change to that content therefore has to be followed by reset.
class KPCollectionView::Model : public QAbstractListModel
{
public:
    explicit Model(KPCollectionView *view)
        : QAbstractListModel(view)
        , _view(view)
    {
    }

    void reset()
    {
        beginResetModel();
        // Clearing before resizing drops the old icons; resizing alone would keep those of the
        // previous content in their rows. The view's content must already be the new one, as its
        // count sets the size.
        _icons.clear();
        _icons.resize(_view->numberOfItems());
        endResetModel();
    }

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : _view->numberOfItems();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariantMap item = _view->itemAt(index.row());
        switch (role) {
        case Qt::DecorationRole: {
            // Bundle pictures are looked up once per reload.
            std::optional<QIcon> &icon = _icons[index.row()];
            // A null icon is stored as well, so a picture that cannot be found is not searched for
            // again on each repaint.
            if (!icon)
                icon = KPCollectionView::imageForItem(item);
            return *icon;
        }
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            return item.value(KeyTooltip);
        case Qt::DisplayRole:
            return item.value(KeyTitle);
        case Qt::UserRole:
            return item;
        default:
            return {};
        }
    }

private:
    KPCollectionView *_view;
    mutable QList<std::optional<QIcon>> _icons;
};

// Paints an item: its highlight, its picture at the hover scale, its
// selection border and, while the view has the focus, its focus ring.
class KPCollectionView::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(KPCollectionView *view)
        : QStyledItemDelegate(view)
        , _view(view)
    {
    }

    // The size last set by one of the view's layout methods. It also sets the painted frame, so
    // the two agree.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return _itemSize;
    }

    void setItemSize(const QSize &size) { _itemSize = size; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        const int row = index.row();
        // The item is painted at its own size from the top left of its rectangle. Until a layout
        // has set a size, the default QSize is invalid and the whole rectangle is used.
        const QRectF frame = QRectF(option.rect.topLeft(),
            _itemSize.isValid() ? QSizeF(_itemSize) : QSizeF(option.rect.size()));
        const bool swatch = _view->itemKind() == ItemKind::Swatch;
        // Half the height as the radius turns a square swatch into a circle.
        const qreal radius
            = swatch ? frame.height() / 2 : (_view->itemKind() == ItemKind::Page ? 6.0 : 0.0);
        const bool selected = _view->isItemSelected(row);
        const bool highlighted = _view->highlightedItem() == row;
        const QColor selectionColor = option.palette.color(QPalette::Highlight);

        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        const qreal scale = _view->scaleForItem(row);
        if (scale != 1.0) {
            // Moving the centre to the origin and back makes the item grow evenly on all sides: at
            // 1.1 a 40-point item gains 2 points left and right. Everything painted below is
            // scaled with it, until restore.
            painter->translate(frame.center());
            painter->scale(scale, scale);
            painter->translate(-frame.center());
        }
        QPainterPath outline;
        outline.addRoundedRect(frame.adjusted(1, 1, -1, -1), radius, radius);
        if (highlighted) {
            QColor fill = swatch && !selected ? QColor(Qt::black) : selectionColor;
            fill.setAlphaF(0.5f);
            painter->fillPath(outline, fill);
        }

        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        const QRect picture = frame.adjusted(2, 2, -2, -2).toRect();
        if (!icon.isNull()) {
            icon.paint(painter, picture, Qt::AlignCenter);
        } else {
            // An entry without a picture still shows what it is.
            const QString text = index.data(Qt::DisplayRole).toString().isEmpty()
                ? index.data(Qt::ToolTipRole).toString()
                : index.data(Qt::DisplayRole).toString();
            painter->setPen(option.palette.color(QPalette::Text));
            painter->drawText(picture, Qt::AlignCenter | Qt::TextWordWrap, text);
        }

        // Transparent stands for "no border" and is tested through its alpha before drawing.
        QColor border = Qt::transparent;
        qreal borderWidth = 2.0;
        if (swatch) {
            if (selected) {
                border = QColor(Qt::gray);
            } else if (highlighted) {
                border = selectionColor;
                border.setAlphaF(0.5f);
            }
            borderWidth = selected || highlighted ? 2.0 : 1.0;
        } else if (selected) {
            border = selectionColor;
            // Asked for more contrast, the page's selection is the strong
            // selection colour rather than a faint one.
            if (_view->itemKind() == ItemKind::Page
                && !NSWorkspaceEx::accessibilityDisplayShouldIncreaseContrast())
                border.setAlphaF(0.5f);
        }
        if (border.alpha() > 0) {
            painter->setPen(QPen(border, borderWidth));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(outline);
        }
        // The ring marks the current item, which can differ from the selected one: it shows where
        // Return or Space will act.
        if (_view->hasFocus() && _view->currentIndex() == index) {
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 1.5));
            painter->setBrush(Qt::NoBrush);
            if (swatch)
                painter->drawEllipse(frame.adjusted(1, 1, -1, -1));
            else
                painter->drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        painter->restore();
    }

private:
    KPCollectionView *_view;
    QSize _itemSize;
};

KPCollectionView::KPCollectionView(ItemKind kind, QWidget *parent)
    : QListView(parent)
    , _kind(kind)
    , _model(new Model(this))
    , _enterAnimation(new QVariantAnimation(this))
    , _leaveAnimation(new QVariantAnimation(this))
{
    // Setting the model is what gives the view its selection model, so the selectionChanged
    // connection below has to come later.
    setModel(_model);
    // The layout methods cast the item delegate back to this class without a check, so it must not
    // be replaced by another kind.
    setItemDelegate(new Delegate(this));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSpacing(0);
    setDragEnabled(false);
    // Without tracking, moves would arrive just while a button is held, and hovering would have no
    // effect.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QVariantAnimation *animation : { _enterAnimation, _leaveAnimation }) {
        // The animated value is not passed on: each step merely repaints, and the delegate fetches
        // the scale through scaleForItem.
        animation->setDuration(HoverMilliseconds);
        connect(
            animation, &QVariantAnimation::valueChanged, viewport(), qOverload<>(&QWidget::update));
    }
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        viewport()->update();
        Q_EMIT selectionIndexesChanged(this);
    });
    // May report the same item as mouseMoveEvent does; hoverItem returns early when that item is
    // already hovered.
    connect(this, &QAbstractItemView::entered, this,
        [this](const QModelIndex &index) { hoverItem(index.row()); });
}

KPCollectionView::~KPCollectionView() = default;

void KPCollectionView::setContent(const QVariantList &items)
{
    _content = items;
    reloadData();
}

// Must run after each change of the content. The row numbers kept for hover and highlight would
// otherwise point at different items.
void KPCollectionView::reloadData()
{
    _hoveredItem = -1;
    _leavingItem = -1;
    _highlightedItem = -1;
    _enterAnimation->stop();
    _leaveAnimation->stop();
    // A pending choice carries a row of the old content, so it is dropped. The name has to match
    // the one used in itemClicked.
    platform::RunLoop::main().cancelPreviousPerformRequests(this, QStringLiteral("itemChosen"));
    // A model reset also empties the selection, and Qt does so without selectionChanged. Listeners
    // learn of it through didReload.
    _model->reset();
    Q_EMIT didReload(this);
}

// An index out of range gives an empty map, so the callers need no check of their own.
QVariantMap KPCollectionView::itemAt(int index) const
{
    return index >= 0 && index < _content.size() ? _content[index].toMap() : QVariantMap();
}

// Takes an icon, pixmap or image as it is, and looks for the named bundle picture when the map
// holds none of these. A null icon as the result makes the delegate draw text.
QIcon KPCollectionView::imageForItem(const QVariantMap &item)
{
    const QVariant icon = item.value(KeyIcon);
    switch (icon.typeId()) {
    case QMetaType::QIcon:
        return icon.value<QIcon>();
    case QMetaType::QPixmap:
        return QIcon(icon.value<QPixmap>());
    case QMetaType::QImage:
        return QIcon(QPixmap::fromImage(icon.value<QImage>()));
    default:
        break;
    }
    const QString name = item.value(KeyImageName).toString();
    if (name.isEmpty())
        return {};
    const QImage image = NSImageEx::imageNamedInDirectory(name, QStringLiteral("Images"));
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

void KPCollectionView::setSelectable(bool selectable)
{
    _selectable = selectable;
    // Turning selection off also gives up the current one, and selectionIndexesChanged reports
    // that if something was selected.
    if (!selectable)
        clearSelection();
    setSelectionMode(
        selectable ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
}

QList<int> KPCollectionView::selectionIndexes() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        rows.append(index.row());
    // The selection model lists its indexes in the order of its ranges, so they are sorted for the
    // caller.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Rows out of range are skipped, and an empty list clears the selection. The rows are applied in a
// single call, so the listeners hear of one change. The view's single-selection mode limits the
// user, not this call, so several rows can end up selected.
void KPCollectionView::setSelectionIndexes(const QList<int> &indexes)
{
    if (!_selectable)
        return;
    QItemSelection selection;
    for (const int row : indexes) {
        if (row >= 0 && row < numberOfItems())
            selection.select(_model->index(row), _model->index(row));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// The model gives an invalid index for a row out of range, which counts as not selected.
bool KPCollectionView::isItemSelected(int index) const
{
    return selectionModel()->isSelected(_model->index(index));
}

void KPCollectionView::selectItem(int index)
{
    if (!_selectable || index < 0 || index >= numberOfItems())
        return;
    const QModelIndex modelIndex = _model->index(index);
    selectionModel()->select(modelIndex, QItemSelectionModel::ClearAndSelect);
    scrollTo(modelIndex, QAbstractItemView::PositionAtTop);
}

void KPCollectionView::deselectAll()
{
    selectionModel()->clearSelection();
}

void KPCollectionView::setGridLayout(const KPGridLayout &layout)
{
    static_cast<Delegate *>(itemDelegate())->setItemSize(layout.itemSize);
    setGridSize(layout.cellSize());
    // With a column limit the items fill row after row; otherwise they run down each column first.
    // This has to agree with how KPGridLayout counts columns and rows.
    setFlow(layout.maximumNumberOfColumns > 0 ? QListView::LeftToRight : QListView::TopToBottom);
    setWrapping(true);
    // The list view wraps an item that would reach its last pixel column
    // (or row), so the far margin lends the viewport the 2 points it wants.
    QMargins margins = layout.margins;
    // A right margin of 10 becomes 8, and one of 1 becomes 0 instead of going negative.
    margins.setRight(std::max(margins.right() - 2, 0));
    margins.setBottom(std::max(margins.bottom() - 2, 0));
    setViewportMargins(margins);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Lays the items out in one unwrapped row. The cell is 4 points larger than the item each way, so
// a 32 by 32 item takes 36 by 36. With the scroll bars hidden, scrolling per pixel keeps the
// movement smooth.
void KPCollectionView::setStripItemSize(const QSize &itemSize)
{
    static_cast<Delegate *>(itemDelegate())->setItemSize(itemSize);
    setGridSize(itemSize + QSize(4, 4));
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// A 40-point swatch grows to 44 points, a 100-point item of another kind to 104.
qreal KPCollectionView::hoverFactor() const
{
    return _kind == ItemKind::Swatch ? 1.1 : 1.04;
}

double KPCollectionView::chooseDelay() const
{
    return _kind == ItemKind::Page ? 0.1 : 0.2;
}

// Tells the delegate how large to paint an item. At most two items differ from 1.0: the one under
// the pointer and the one it has just left. An item left earlier returns to normal size at once
// when another starts to leave.
qreal KPCollectionView::scaleForItem(int index) const
{
    if (index < 0)
        return 1.0;
    if (index == _hoveredItem) {
        // Held at the end once grown.
        return _enterAnimation->state() == QAbstractAnimation::Running
            ? _enterAnimation->currentValue().toReal()
            : _enterAnimation->endValue().toReal();
    }
    if (index == _leavingItem && _leaveAnimation->state() == QAbstractAnimation::Running)
        return _leaveAnimation->currentValue().toReal();
    return 1.0;
}

// Moves the hover to another item, or to none with -1, shrinking the old item while the new one
// grows.
void KPCollectionView::hoverItem(int index)
{
    if (index == _hoveredItem)
        return;
    const bool animates = _kind != ItemKind::Grid || _animatedHover;
    if (_hoveredItem >= 0) {
        _leavingItem = _hoveredItem;
        _leaveAnimation->stop();
        // The shrinking starts from the size shown now. A swatch left at 1.05 goes down from there
        // instead of jumping to 1.1 first. This has to be read before _hoveredItem and the enter
        // animation change, as scaleForItem depends on both.
        _leaveAnimation->setStartValue(scaleForItem(_hoveredItem));
        _leaveAnimation->setEndValue(1.0);
        _leaveAnimation->start();
    }
    // A grid without animated hover never records a hovered item, so scaleForItem answers 1.0 for
    // all its items.
    _hoveredItem = animates ? index : -1;
    _enterAnimation->stop();
    _enterAnimation->setStartValue(1.0);
    // The end value matters after the animation too, since scaleForItem reads it to hold the grown
    // size.
    _enterAnimation->setEndValue(_hoveredItem >= 0 ? hoverFactor() : 1.0);
    if (_hoveredItem >= 0)
        _enterAnimation->start();
    viewport()->update();
}

void KPCollectionView::setHighlightedItem(int index)
{
    _highlightedItem = index;
    viewport()->update();
}

// Sends itemChosen later rather than at once, and a reload in between cancels it.
void KPCollectionView::itemClicked(int index)
{
    if (index < 0 || index >= numberOfItems())
        return;
    // The call runs later, when the view may have been destroyed or its content may have shrunk,
    // so both are checked again at that point.
    QPointer<KPCollectionView> self(this);
    platform::RunLoop::main().perform(
        this, QStringLiteral("itemChosen"),
        [self, index] {
            if (self && index < self->numberOfItems())
                Q_EMIT self->itemChosen(self, index);
        },
        chooseDelay(), index);
}

// Keeps at most one swatch selected. The state is read before clearing: a selected swatch ends up
// with nothing selected, another one replaces the old choice. That replacement is two steps, so
// selectionIndexesChanged is sent for the clearing and again for the new choice.
void KPCollectionView::toggleSwatch(int index)
{
    const bool wasSelected = isItemSelected(index);
    deselectAll();
    if (!wasSelected) {
        const QModelIndex modelIndex = _model->index(index);
        selectionModel()->select(modelIndex, QItemSelectionModel::Select);
        scrollTo(modelIndex);
    }
}

void KPCollectionView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Recorded before the base class sees the press, because that may select the item and hide
    // whether it was selected before.
    _pressedWasSelected = index.isValid() && isItemSelected(index.row());
    setHighlightedItem(event->button() == Qt::LeftButton && index.isValid() ? index.row() : -1);
    QListView::mousePressEvent(event);
}

void KPCollectionView::mouseReleaseEvent(QMouseEvent *event)
{
    // Read before the highlight is cleared, as the highlighted row doubles as the memory of where
    // the press began. A release over another item is not a click.
    const int pressed = _highlightedItem;
    setHighlightedItem(-1);
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool onPressedItem = pressed >= 0 && index.isValid() && index.row() == pressed;
    if (_kind == ItemKind::Swatch && onPressedItem && _pressedWasSelected) {
        // A click on the chosen swatch takes the choice back.
        selectionModel()->select(index, QItemSelectionModel::Deselect);
        // Returning here skips the base class and itemClicked, so taking a choice back does not
        // count as choosing.
        return;
    }
    QListView::mouseReleaseEvent(event);
    if (onPressedItem)
        itemClicked(pressed);
}

void KPCollectionView::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging never rubber-bands or moves items; it only tracks the hover.
    const QModelIndex index = indexAt(event->position().toPoint());
    hoverItem(index.isValid() ? index.row() : -1);
    if (event->buttons() == Qt::NoButton)
        QListView::mouseMoveEvent(event);
}

bool KPCollectionView::viewportEvent(QEvent *event)
{
    // No move event follows once the pointer is outside, so the last item would stay enlarged
    // without this.
    if (event->type() == QEvent::Leave)
        hoverItem(-1);
    return QListView::viewportEvent(event);
}

// Return, Enter and Space act on the current item, and Escape clears a selection. Other keys, such
// as the arrows that move the current item, go to the list view.
void KPCollectionView::keyPressEvent(QKeyEvent *event)
{
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    const bool plainEscape = event->key() == Qt::Key_Escape
        && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current < 0)
            break;
        // A swatch is toggled by any of the three keys. Elsewhere, in a selectable view, the first
        // Return selects the current item and a second one chooses it, while Space chooses it
        // straight away.
        if (_kind == ItemKind::Swatch) {
            toggleSwatch(current);
        } else if (event->key() != Qt::Key_Space && _selectable && !isItemSelected(current)) {
            selectItem(current);
        } else {
            itemClicked(current);
        }
        // The key ends here, so the list view does not act on it a second time.
        return;
    case Qt::Key_Escape:
        // With nothing to clear, Escape is the window's: a popover closes.
        if (plainEscape && (_selectable || _kind == ItemKind::Swatch)
            && selectionModel()->hasSelection()) {
            deselectAll();
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}
