/*
 * Shows the items of a data source as a scrolling grid and turns mouse, key, tooltip and drop
 * events into selection changes, signals and calls to that source. construct computes one
 * rectangle per item in content coordinates; painting, hit tests and scrolling read these and lay
 * out first when they are out of date. Events arrive in viewport coordinates and go through
 * contentPoint. Cells are made on first use and cached until reloadData. The mime data class at
 * the end fetches promised bytes from the data source only on request.
 */
#include "media/KPGridImageView.h"

#include "foundation/graphics/NSImageEx.h"
#include "platform/NotificationCenter.h"
#include "widgets/QNImageBrowser.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <cmath>

const QString KPGridImageView::selectionDidChangeNotification
    = QStringLiteral("KPGridImageViewSelectionDidChange");

KPGridImageView::KPGridImageView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Drops land on the viewport, and QAbstractScrollArea hands them on to the drag and drop
    // handlers of this class.
    viewport()->setAcceptDrops(true);
    QNAnnounceAppearanceChanges(this);
    viewport()->setMouseTracking(false);
    // Qt no longer clears the viewport before a paint, so paintEvent must fill all of it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Grid"));
    installAccessibility();
}

KPGridImageView::~KPGridImageView()
{
    // Done in the destructor's body, while the members of the view still exist.
    dropAccessibleCells();
}

void KPGridImageView::setThumbSize(QSizeF size)
{
    if (size == _thumbSize)
        return;
    _thumbSize = size;
    // The rectangles depend on the thumb size, so they are laid out anew before the repaint is
    // requested.
    _wasConstructed = false;
    construct();
    viewport()->update();
}

void KPGridImageView::setBackgroundColor(const QColor &color)
{
    _backgroundColor = color;
    viewport()->update();
}

// Layout ---------------------------------------------------------------------------------------

void KPGridImageView::construct()
{
    // Setting the scroll bar's range below can show or hide the bar and so resize the viewport.
    // While this flag is set, resizeEvent and ensureConstructed do not start a second layout
    // inside this one.
    _reconstruction = true;
    const qreal visibleWidth = viewport()->width();
    const qreal visibleHeight = viewport()->height();
    const int count = numberOfItems();
    const qreal available = visibleWidth - 2 * _margin;
    // The last column needs no gap after it, hence the extra _spaces. With 410 available, thumbs
    // 90 wide and a spacing of 10, floor(420 / 100) gives 4 columns. A view too narrow for one
    // thumb still gets one column.
    const int columns = std::max(
        1, int(std::floor((available + _spaces) / std::max(1.0, _thumbSize.width() + _spaces))));
    // Rounds up, so a part-filled last row counts: 7 items in 3 columns make (7 + 2) / 3 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    // Never below the visible height, so the scroll range is 0 when all rows fit.
    _contentHeight = std::max(visibleHeight,
        std::ceil(2 * _margin + rows * _thumbSize.height() + std::max(0, rows - 1) * _spaces));
    qreal gap = _spaces;
    // Stretching spreads the leftover width over the gaps between columns; the row spacing stays
    // as it is. With a single column the gap has no effect, since it is multiplied by column 0.
    if (_stretch)
        gap = std::floor((available - columns * _thumbSize.width()) / std::max(1, columns - 1));
    _rects.resize(count);
    for (int i = 0; i < count; ++i) {
        const int r = i / columns;
        const int c = i % columns;
        const qreal x = std::ceil(_margin + c * (_thumbSize.width() + gap));
        // Rounds the cell's bottom edge up to a whole number and then takes the height off. All
        // cells of a row thus share one bottom, and bottoms grow from row to row, which the search
        // in visibleItemIndexes needs.
        const qreal y = std::ceil(_margin + (r + 1) * _thumbSize.height() + r * _spaces)
            - _thumbSize.height();
        _rects[i] = QRectF(x, y, _thumbSize.width(), _thumbSize.height());
    }
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, std::max(0, int(std::ceil(_contentHeight - visibleHeight))));
    bar->setPageStep(std::max(1, int(visibleHeight)));
    bar->setSingleStep(std::max(1, std::min(_lineScroll, int(_contentHeight))));
    _row = rows;
    _column = columns;
    _wasConstructed = true;
    _reconstruction = false;
}

void KPGridImageView::ensureConstructed()
{
    if (!_wasConstructed && !_reconstruction)
        construct();
}

void KPGridImageView::reloadData()
{
    _wasConstructed = false;
    // Cached cells hold titles and images of the old items, and paintEvent would go on drawing
    // them if they stayed.
    _cacheCells.clear();
    dropAccessibleCells();
    construct();
    viewport()->update();
    QToolTip::hideText();
    postSelectionChanged();
}

void KPGridImageView::adjustForColumns(int columns)
{
    if (columns <= 0)
        return;
    // Each column takes an equal share of the width, spacing included. A width of 420 with margin
    // 10, spacing 10 and 4 columns gives a side of 100 - 10 = 90, from which construct gets 4
    // columns again. The title height is added to the height only.
    const qreal side
        = std::max(0.0, std::ceil((viewport()->width() - 2 * _margin) / columns) - _spaces);
    setThumbSize(QSizeF(side, side + _titleHeight));
}

void KPGridImageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // This resize comes from the scroll bar change inside construct.
    if (_reconstruction)
        return;
    _wasConstructed = false;
    construct();
}

void KPGridImageView::scrollContentsBy(int, int)
{
    // Nothing is moved by hand: the whole viewport is repainted at the new offset, which
    // visibleRect reads from the bar.
    viewport()->update();
}

// Geometry -------------------------------------------------------------------------------------

QRectF KPGridImageView::visibleRect() const
{
    return QRectF(0, verticalScrollBar()->value(), viewport()->width(), viewport()->height());
}

QPointF KPGridImageView::contentPoint(QPointF viewportPoint) const
{
    // With the bar at 300, a click at y 20 in the viewport is at y 320 in the content.
    return viewportPoint + QPointF(0, verticalScrollBar()->value());
}

QRectF KPGridImageView::rectAtItemIndex(int index)
{
    ensureConstructed();
    // An index out of range gives a null rectangle, which scrollToItem takes as nothing to do.
    return index >= 0 && index < _rects.size() ? _rects.at(index) : QRectF();
}

int KPGridImageView::itemIndexAtPoint(QPointF point)
{
    ensureConstructed();
    // QRectF counts its edges as inside, so where two cells touch the lower index wins.
    for (int i = 0; i < _rects.size(); ++i)
        if (_rects.at(i).contains(point))
            return i;
    return NotFound;
}

QList<int> KPGridImageView::visibleItemIndexes()
{
    ensureConstructed();
    // Widened by 20 above and below, so cells just outside the view are included.
    const QRectF visible = visibleRect().adjusted(0, -20, 0, 20);
    QList<int> indexes;
    // The rectangles go down row by row: skip the rows above at once.
    const auto first = std::lower_bound(_rects.cbegin(), _rects.cend(), visible.top(),
        [](const QRectF &rect, qreal top) { return rect.bottom() < top; });
    bool hit = false;
    for (auto it = first; it != _rects.cend(); ++it) {
        if (it->intersects(visible)) {
            indexes.append(int(it - _rects.cbegin()));
            hit = true;
        } else if (hit) {
            // Rows come in order, so the first miss after a hit ends the search. A miss before any
            // hit must not: a row whose bottom only touches the top edge passes the search above
            // but does not intersect.
            break;
        }
    }
    return indexes;
}

void KPGridImageView::scrollToItem(int index)
{
    const QRectF rect = rectAtItemIndex(index);
    if (rect.isNull())
        return;
    // Scrolls only as far as needed and leaves the margin beyond the item; an item already in full
    // view does not move the grid. QScrollBar clamps values outside its range.
    QScrollBar *bar = verticalScrollBar();
    if (rect.top() < bar->value())
        bar->setValue(int(rect.top() - _margin));
    else if (rect.bottom() > bar->value() + viewport()->height())
        bar->setValue(int(std::ceil(rect.bottom() + _margin - viewport()->height())));
}

void KPGridImageView::setNeedsDisplayInRect(const QRectF &rect)
{
    const QRectF visible = visibleRect();
    const QRectF shown = rect.intersected(visible);
    if (shown.isEmpty())
        return;
    // The rectangle comes in content coordinates, while update expects those of the viewport.
    // toAlignedRect rounds outwards, so no fraction of a pixel is left out.
    viewport()->update(shown.translated(0, -visible.top()).toAlignedRect().adjusted(-4, -4, 4, 4));
}

// Cells and the data source --------------------------------------------------------------------

KPThumbnailCell *KPGridImageView::cellAtIndex(int index)
{
    auto found = _cacheCells.find(index);
    // The pointer leads into the cache, so it must not be kept across reloadData, which clears it.
    if (found != _cacheCells.end())
        return &found.value();
    if (index < 0 || index >= numberOfItems())
        return nullptr;
    // Each cell starts as a copy of the _cell prototype. The title is asked for once, here; the
    // image is left to the first paint, so items never shown do not load theirs.
    KPThumbnailCell cell = _cell;
    cell.setTitle(titleForIndex(index));
    return &_cacheCells.insert(index, cell).value();
}

int KPGridImageView::numberOfItems()
{
    // A missing data source or a negative count is taken as an empty grid.
    return _dataSource ? std::max(0, _dataSource->numberOfItemsGridImageView(this)) : 0;
}

QImage KPGridImageView::objectValueForIndex(int index)
{
    return _dataSource ? _dataSource->gridImageViewObjectValueForIndex(this, index) : QImage();
}

QString KPGridImageView::titleForIndex(int index)
{
    return _dataSource ? _dataSource->gridImageViewTitleForIndex(this, index) : QString();
}

QString KPGridImageView::infoForIndex(int index)
{
    return _dataSource ? _dataSource->gridImageViewInfoForIndex(this, index) : QString();
}

QMenu *KPGridImageView::menuForIndex(int index)
{
    return _dataSource ? _dataSource->gridImageViewMenuForIndex(this, index) : nullptr;
}

QImage KPGridImageView::dragImageForImage(const QImage &image, QSize size) const
{
    // Without a usable size the image's own is used, or the thumb size if there is no image. The
    // result is at least 1 by 1, and the image is stretched to fill it at half opacity.
    if (size.isEmpty())
        size = image.isNull() ? _thumbSize.toSize() : image.size();
    QImage drag(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    drag.fill(Qt::transparent);
    if (!image.isNull()) {
        QPainter painter(&drag);
        painter.setOpacity(0.5);
        painter.drawImage(QRect(QPoint(), drag.size()), image);
    }
    return drag;
}

// Drawing --------------------------------------------------------------------------------------

void KPGridImageView::paintEvent(QPaintEvent *)
{
    ensureConstructed();
    QPainter painter(viewport());
    const QRectF visible = visibleRect();
    painter.fillRect(QRectF(QPointF(), visible.size()),
        _backgroundColor.isValid() ? _backgroundColor : QColor(Qt::white));
    // From here on the painter works in content coordinates, so the rectangles of the layout can
    // be used unchanged.
    painter.translate(0, -visible.top());
    for (int index : visibleItemIndexes()) {
        KPThumbnailCell *cell = cellAtIndex(index);
        if (!cell)
            continue;
        cell->setHighlighted(_selection.contains(index));
        // Asked for only while the cell has no image. A null answer is not remembered as final, so
        // the data source is asked again at the next paint.
        if (cell->image().isNull())
            cell->setImage(objectValueForIndex(index));
        cell->drawWithFrame(painter, _rects.at(index), this);
    }
}

// Selection ------------------------------------------------------------------------------------

void KPGridImageView::postSelectionChanged()
{
    // Code listening on the notification center hears of the change before the signal's receivers
    // do.
    platform::NotificationCenter::defaultCenter().post(selectionDidChangeNotification);
    Q_EMIT selectionDidChange();
    announceFocusedCell();
}

void KPGridImageView::selectItemAtIndex(int index)
{
    const int count = numberOfItems();
    if (index != NotFound && (index < 0 || index >= count))
        return;
    // Run before and after the change, so that both the cells losing the highlight and those
    // gaining it are repainted.
    auto redraw = [this] {
        for (int selected : std::as_const(_selection))
            setNeedsDisplayInRect(rectAtItemIndex(selected));
    };
    redraw();
    // NotFound means clear. Where an empty selection is not allowed, item 0 takes its place,
    // provided there are items.
    if (index == NotFound) {
        _selection.clear();
        if (!_allowsEmptySelection && count > 0)
            _selection.insert(0);
    } else if (!_allowsMultipleSelection) {
        _selection = { index };
    } else {
        // With multiple selection the item joins those already selected.
        _selection.insert(index);
    }
    redraw();
    postSelectionChanged();
}

QList<int> KPGridImageView::sortedSelectedIndexes() const
{
    QList<int> indexes(_selection.cbegin(), _selection.cend());
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

int KPGridImageView::selectedItem() const
{
    // With several items selected this is the greatest index; with none it is -1.
    return _selection.isEmpty() ? -1 : *std::max_element(_selection.cbegin(), _selection.cend());
}

int KPGridImageView::numberOfSelectedItems()
{
    // Where an empty selection is not allowed, item 0 is selected here before counting, so the
    // call can change the selection.
    if (!_allowsEmptySelection && _selection.isEmpty() && numberOfItems() > 0)
        _selection.insert(0);
    return int(_selection.size());
}

void KPGridImageView::setAllowsEmptySelection(bool allows)
{
    _allowsEmptySelection = allows;
    if (!allows && _selection.isEmpty() && numberOfItems() > 0)
        selectItemAtIndex(0);
}

void KPGridImageView::setAllowsMultipleSelection(bool allows)
{
    _allowsMultipleSelection = allows;
    if (!allows && _selection.size() > 1) {
        // A selection of several gives way to item 0, whichever items it held.
        _selection.clear();
        selectItemAtIndex(0);
    }
}

// Mouse ----------------------------------------------------------------------------------------

void KPGridImageView::clickAt(QMouseEvent *event, bool doubleClick)
{
    const int index = itemIndexAtPoint(contentPoint(event->position()));
    // The selection changes before the menu is asked for or a signal goes out, so the data source
    // and receivers already find the clicked item selected.
    selectOnly(index);
    const bool secondary = event->button() == Qt::RightButton;
    // On macOS Qt reports the Control key as MetaModifier, so this is the Control-click that
    // stands for a right click there.
    const bool control
        = event->button() == Qt::LeftButton && (event->modifiers() & Qt::MetaModifier);
    if (secondary || (control && !doubleClick)) {
        // Empty space asks too (index NotFound): the data source may offer
        // what concerns the whole grid there.
        if (QMenu *menu = menuForIndex(index))
            menu->popup(event->globalPosition().toPoint());
        else if (secondary)
            event->ignore();
        // A menu click emits no action, whether or not a menu came up.
        return;
    }
    if (doubleClick)
        Q_EMIT doubleAction();
    else
        Q_EMIT action();
}

void KPGridImageView::selectOnly(int index)
{
    selectItemAtIndex(NotFound);
    if (index != NotFound)
        selectItemAtIndex(index);
}

void KPGridImageView::pressItemAtIndex(int index)
{
    // Unlike a click on empty space, an index out of range leaves the selection alone and emits
    // nothing.
    if (index < 0 || index >= numberOfItems())
        return;
    selectOnly(index);
    Q_EMIT action();
}

void KPGridImageView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    announceFocusedCell();
}

void KPGridImageView::mousePressEvent(QMouseEvent *event)
{
    // Remembered for mouseMoveEvent, which may turn this press into a drag. It is noted before
    // clickAt, whose signals can run code that changes the layout.
    _pressIndex = itemIndexAtPoint(contentPoint(event->position()));
    _pressPoint = event->position().toPoint();
    clickAt(event, false);
}

void KPGridImageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    clickAt(event, true);
}

void KPGridImageView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        Q_EMIT spaceAction();
        return;
    }
    // Other keys, and Space with a modifier, keep the scroll area's own handling.
    QAbstractScrollArea::keyPressEvent(event);
}

void KPGridImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || _pressIndex == NotFound || !_dragHandler)
        return;
    // Small movements still count as a click; the drag starts only at the platform's drag
    // distance.
    if ((event->position().toPoint() - _pressPoint).manhattanLength()
        < QApplication::startDragDistance())
        return;
    const int index = _pressIndex;
    // Cleared before the handler runs, so further moves of the same press cannot start a second
    // drag.
    _pressIndex = NotFound;
    _dragHandler(index);
}

void KPGridImageView::mouseReleaseEvent(QMouseEvent *)
{
    _pressIndex = NotFound;
}

bool KPGridImageView::viewportEvent(QEvent *event)
{
    // Tooltip events reach the viewport, not this widget, so they are caught here; their position
    // is already in viewport coordinates.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = itemIndexAtPoint(contentPoint(help->pos()));
        const QString text = index == NotFound ? QString() : infoForIndex(index);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// Drops ----------------------------------------------------------------------------------------

void KPGridImageView::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void KPGridImageView::dragMoveEvent(QDragMoveEvent *event)
{
    // The grid refuses its own drags. Promised data names the grid it came from, which also
    // catches a drag started with another widget as its source.
    const auto *promised = qobject_cast<const KPGridPromisedMimeData *>(event->mimeData());
    if (event->source() == this || event->source() == viewport()
        || (promised && promised->gridView() == this) || !_dataSource) {
        event->ignore();
        return;
    }
    const int index = itemIndexAtPoint(contentPoint(event->position()));
    // The index is NotFound over empty space, so the data source can tell a drop on an item from
    // one on the grid.
    const Qt::DropAction action = _dataSource->gridImageViewValidateDrop(
        this, event->mimeData(), event->possibleActions(), index);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void KPGridImageView::dropEvent(QDropEvent *event)
{
    const auto *promised = qobject_cast<const KPGridPromisedMimeData *>(event->mimeData());
    if (!_dataSource || event->source() == this || (promised && promised->gridView() == this)) {
        event->ignore();
        return;
    }
    const int index = itemIndexAtPoint(contentPoint(event->position()));
    // The data source takes in the data itself; its answer only decides whether the drop is
    // reported as accepted.
    if (_dataSource->gridImageViewAcceptDrop(
            this, event->mimeData(), event->possibleActions(), index))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Promised data --------------------------------------------------------------------------------

KPGridPromisedMimeData::KPGridPromisedMimeData(KPGridImageView *view, QStringList promisedTypes)
    : _view(view)
    , _promised(std::move(promisedTypes))
{
}

QStringList KPGridPromisedMimeData::formats() const
{
    QStringList types = QMimeData::formats();
    // Promised types are listed before their data exists. One that has been fetched is already in
    // the base list and is not added twice.
    for (const QString &type : _promised)
        if (!types.contains(type))
            types.append(type);
    return types;
}

bool KPGridPromisedMimeData::hasFormat(const QString &type) const
{
    // True for a promised type without fetching it, so a drop target can test formats at no cost.
    return _promised.contains(type) || QMimeData::hasFormat(type);
}

QVariant KPGridPromisedMimeData::retrieveData(const QString &type, QMetaType metaType) const
{
    // The base class's formats are asked on purpose: the override lists promised types too, and
    // the fetch would never happen.
    if (_promised.contains(type) && !QMimeData::formats().contains(type)) {
        if (_view && _view->dataSource()) {
            const QByteArray data
                = _view->dataSource()->gridImageViewProvideDataForType(_view, type);
            // Storing the bytes makes later reads come from the base class. An empty answer is not
            // stored, so the next request asks the data source again. The cast is needed because
            // retrieveData is const.
            if (!data.isEmpty())
                const_cast<KPGridPromisedMimeData *>(this)->setData(type, data);
        }
    }
    return QMimeData::retrieveData(type, metaType);
}
