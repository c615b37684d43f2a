#pragma once

#include "media/KPThumbnailCell.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QHash>
#include <QList>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QVector>
#include <functional>
#include <limits>

class KPGridImageView;
class QMenu;

// What a grid asks of the object that feeds it.
class KPGridImageDataSource
{
public:
    virtual ~KPGridImageDataSource() = default;
    virtual int numberOfItemsGridImageView(KPGridImageView *view) = 0;
    // The item's picture; null while it is not ready (it is asked again).
    virtual QImage gridImageViewObjectValueForIndex(KPGridImageView *view, int index) = 0;
    virtual QString gridImageViewTitleForIndex(KPGridImageView *, int) { return {}; }
    virtual QString gridImageViewInfoForIndex(KPGridImageView *, int) { return {}; }
    virtual QMenu *gridImageViewMenuForIndex(KPGridImageView *, int) { return nullptr; }
    virtual Qt::DropAction gridImageViewValidateDrop(
        KPGridImageView *, const QMimeData *, Qt::DropActions, int)
    {
        return Qt::IgnoreAction;
    }
    virtual bool gridImageViewAcceptDrop(KPGridImageView *, const QMimeData *, Qt::DropActions, int)
    {
        return false;
    }
    virtual QByteArray gridImageViewProvideDataForType(KPGridImageView *, const QString &)
    {
        return {};
    }
};

// A scrolling grid of equally sized thumbnails fed by a data source, with
// single or multiple selection, click, double-click and context menus,
// tooltips and drops. Items are laid out to the visible width: columns of
// thumbSize() with space() between, margin() from the edges, rows top down.
//
//     auto *grid = new KPGridImageView;
//     grid->setDataSource(&source);
//     grid->setThumbSize(QSizeF(64, 80));
//     connect(grid, &KPGridImageView::doubleAction, ...);
//     grid->reloadData();
//
// Each item is drawn by its copy of the prototype cell. Main thread only.
class KPGridImageView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int NotFound = std::numeric_limits<int>::max();
    static const QString selectionDidChangeNotification; // "KPGridImageViewSelectionDidChange"

    explicit KPGridImageView(QWidget *parent = nullptr);
    ~KPGridImageView() override;

    void setDataSource(KPGridImageDataSource *source) { _dataSource = source; }
    KPGridImageDataSource *dataSource() const { return _dataSource; }
    void setDataCell(const KPThumbnailCell &cell) { _cell = cell; }
    const KPThumbnailCell &dataCell() const { return _cell; }
    QSizeF thumbSize() const { return _thumbSize; }
    void setThumbSize(QSizeF size);
    qreal margin() const { return _margin; }
    void setMargin(qreal margin) { _margin = margin; }
    qreal space() const { return _spaces; }
    void setSpace(qreal space) { _spaces = space; }
    bool stretch() const { return _stretch; }
    void setStretch(bool stretch) { _stretch = stretch; }
    qreal titleHeight() const { return _titleHeight; }
    void setTitleHeight(qreal height) { _titleHeight = height; }
    QColor backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(const QColor &color);
    bool allowsEmptySelection() const { return _allowsEmptySelection; }
    void setAllowsEmptySelection(bool allows);
    bool allowsMultipleSelection() const { return _allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows);
    int row() const { return _row; }
    int column() const { return _column; }
    // The height the items take (at least the visible height).
    qreal contentHeight() const { return _contentHeight; }

    void reloadData();
    void adjustForColumns(int columns);

    // Selection. selectItemAtIndex(NotFound) clears it (item 0 stays when
    // an empty selection is not allowed).
    void selectItemAtIndex(int index);
    QSet<int> selectedIndexes() const { return _selection; }
    QList<int> sortedSelectedIndexes() const;
    int selectedItem() const;
    int numberOfSelectedItems();

    // Geometry, in content coordinates (top down, 0 at the top of the items).
    QRectF rectAtItemIndex(int index);
    int itemIndexAtPoint(QPointF point);
    QList<int> visibleItemIndexes();
    QRectF visibleRect() const;
    void scrollToItem(int index);
    // Redraws an item's rectangle when it is on screen.
    void setNeedsDisplayInRect(const QRectF &rect);

    KPThumbnailCell *cellAtIndex(int index);

    int numberOfItems();
    QImage objectValueForIndex(int index);
    QString titleForIndex(int index);
    QString infoForIndex(int index);
    QMenu *menuForIndex(int index);

    QImage dragImageForImage(const QImage &image, QSize size) const;

    // What a click on the item does, for assistive tools: the item
    // selected, then the action.
    void pressItemAtIndex(int index);

    // Accessibility: the grid is a table of its thumbnails with the rows
    // and columns of its layout; the selected item is the focused cell
    // while the grid has the focus (installed once for the program by the
    // first grid).
    static void installAccessibility();
    QAccessible::Id accessibleCellId(int index);

    // Called when a drag starts from an item (the data source starts it).
    void setDragHandler(std::function<void(int index)> handler)
    {
        _dragHandler = std::move(handler);
    }

Q_SIGNALS:
    void action();
    void doubleAction();
    // The space key: look at the selected item.
    void spaceAction();
    void selectionDidChange();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void construct();
    void ensureConstructed();
    void postSelectionChanged();
    void clickAt(QMouseEvent *event, bool doubleClick);
    // The selection cleared (as for NotFound), then the item added.
    void selectOnly(int index);
    QPointF contentPoint(QPointF viewportPoint) const;
    void dropAccessibleCells();
    // Tells assistive tools which cell has the focus now.
    void announceFocusedCell();

    KPGridImageDataSource *_dataSource = nullptr;
    KPThumbnailCell _cell;
    QSizeF _thumbSize { 64, 64 };
    qreal _margin = 10.0;
    qreal _spaces = 8.0;
    bool _stretch = false;
    qreal _titleHeight = 0;
    QColor _backgroundColor;
    bool _allowsEmptySelection = false;
    bool _allowsMultipleSelection = false;
    QSet<int> _selection;
    QVector<QRectF> _rects;
    QHash<int, KPThumbnailCell> _cacheCells;
    int _row = 0;
    int _column = 0;
    qreal _contentHeight = 0;
    int _lineScroll = 10;
    bool _wasConstructed = false;
    bool _reconstruction = false;
    int _pressIndex = NotFound;
    QPoint _pressPoint;
    std::function<void(int)> _dragHandler;
    QHash<int, QAccessible::Id> _accessibleCells;
};

// Pasteboard data of a grid drag: what the data source provides on demand
// (a picture's TIFF bytes are only made when a receiver asks for them).
class KPGridPromisedMimeData : public QMimeData
{
    Q_OBJECT

public:
    KPGridPromisedMimeData(KPGridImageView *view, QStringList promisedTypes);
    QStringList formats() const override;
    bool hasFormat(const QString &type) const override;
    KPGridImageView *gridView() const { return _view; }

protected:
    QVariant retrieveData(const QString &type, QMetaType metaType) const override;

private:
    QPointer<KPGridImageView> _view;
    QStringList _promised;
};
