#pragma once

#include <QByteArray>
#include <QIcon>
#include <QListView>
#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QVariantList>
#include <QVariantMap>

class QVariantAnimation;
class KPCollectionView;

// How a grid of items is sized: at most so many columns or, when that is 0,
// rows; spacings between items and lines, margins, and the item size. Each
// column and row takes its item, its spacing less 1 point (never below 0)
// and 1 point more, so a spacing of 2 leaves items 2 points apart.
struct KPGridLayout
{
    int maximumNumberOfColumns = 0;
    int maximumNumberOfRows = 0;
    int interitemSpacing = 0;
    int lineSpacing = 0;
    QMargins margins;
    QSize itemSize;

    // The limit counts in full, also with fewer items; without any limit
    // there is no grid and both are 0.
    int columnsForItemCount(int count) const;
    int rowsForItemCount(int count) const;
    // What the grid needs for `count` items, margins included; zero without
    // a limit. An empty grid is still one item high and as wide as its limit.
    QSize contentSizeForItemCount(int count) const;
    // The room one item takes with its share of the spacing.
    QSize cellSize() const;
};

// The item a gallery's action receives when an entry is chosen: the entry
// (its dictionary), where it stands and in which collection view. It lives
// only while the action runs.
class KPCollectionViewItem : public QObject
{
    Q_OBJECT

public:
    KPCollectionViewItem(KPCollectionView *view, int index, const QVariantMap &representedObject);

    KPCollectionView *collectionView() const { return _view; }
    int index() const { return _index; }
    QVariantMap representedObject() const { return _representedObject; }

private:
    QPointer<KPCollectionView> _view;
    int _index;
    QVariantMap _representedObject;
};

// A collection of picture items, one section, built on QListView in icon
// mode. Its content is a list of item dictionaries: "Icon" (a QImage,
// QPixmap or QIcon) or else "ImageName" (a picture of the bundle's "Images"
// folder) is drawn, "Tooltip" is the tool tip and accessibility text; other
// keys travel with the item.
//
// A click sends itemChosen() a moment after the mouse goes up, once the
// highlight is gone; the keyboard chooses with Return, Enter and Space.
// Items grow slightly under the mouse. The item kind sets the details:
//
// | kind   | hover | choice delay | look                           |
// | Grid   | 1.04 when animated hover is on | 0.2 s | square        |
// | Swatch | 1.1   | 0.2 s | oval ends; a click or key toggles selection |
// | Page   | 1.04  | 0.1 s | rounded corners                       |
//
// Main thread only.
class KPCollectionView : public QListView
{
    Q_OBJECT

public:
    enum class ItemKind { Grid, Swatch, Page };

    explicit KPCollectionView(ItemKind kind = ItemKind::Grid, QWidget *parent = nullptr);
    ~KPCollectionView() override;

    ItemKind itemKind() const { return _kind; }

    QVariantList content() const { return _content; }
    // Shows the items (reloading).
    void setContent(const QVariantList &items);
    // Builds the items anew and then tells didReload().
    void reloadData();
    int numberOfItems() const { return int(_content.size()); }
    QVariantMap itemAt(int index) const;
    // "Icon" when it holds a picture, else the bundle picture "ImageName".
    static QIcon imageForItem(const QVariantMap &item);

    bool isSelectable() const { return _selectable; }
    void setSelectable(bool selectable);
    QList<int> selectionIndexes() const;
    void setSelectionIndexes(const QList<int> &indexes);
    bool isItemSelected(int index) const;
    // Selects the item alone (scrolled into view at the left).
    void selectItem(int index);
    void deselectAll();

    // Places the items in the layout's grid, without scroll bars.
    void setGridLayout(const KPGridLayout &layout);
    // A single row scrolled sideways, the items of the given size.
    void setStripItemSize(const QSize &itemSize);

    bool animatedHover() const { return _animatedHover; }
    void setAnimatedHover(bool animated) { _animatedHover = animated; }
    // The scale an item is drawn at now (1 when not hovered).
    qreal scaleForItem(int index) const;
    int hoveredItem() const { return _hoveredItem; }
    // The item between mouse down and mouse up, -1 for none.
    int highlightedItem() const { return _highlightedItem; }
    double chooseDelay() const;
    qreal hoverFactor() const;

    // What a click or a choosing key does: itemChosen() after the delay.
    void itemClicked(int index);

Q_SIGNALS:
    void didReload(KPCollectionView *view);
    void itemChosen(KPCollectionView *view, int index);
    void selectionIndexesChanged(KPCollectionView *view);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    class Model;
    class Delegate;

    void hoverItem(int index);
    void setHighlightedItem(int index);
    void toggleSwatch(int index);

    ItemKind _kind;
    Model *_model;
    QVariantList _content;
    bool _selectable = false;
    bool _animatedHover = true;
    int _highlightedItem = -1;
    bool _pressedWasSelected = false;
    int _hoveredItem = -1;
    int _leavingItem = -1;
    QVariantAnimation *_enterAnimation;
    QVariantAnimation *_leaveAnimation;
};
