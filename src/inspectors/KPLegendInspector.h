#pragma once

#include "inspectors/KPInspectorController.h"
#include "inspectors/KPLegendFramedView.h"
#include "model/KPNodeObserving.h"
#include "window/KPLegendHosting.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <memory>

struct KPWindowServices;

class KPDocumentNode;
class KPLegendItemCellView;
class KPLegendNode;
class KPNode;
class QColorDialog;
class QMenu;
class QMimeData;
class QTimer;

// The document's legend, floating over the map of a document window: an
// ordered list of colour and icon items with labels. Row i is always legend
// item i of the document; the pane keeps no copy. Items are added from the
// selected topic's colour or icons (else the document's, else a grey or the
// "happy" icon), removed, moved, dragged into order, renamed, brushed onto
// the selected topics and used as filters; every change goes through the
// document's setters, each one undo step.
//
// The legend is an overlay child of the document window, kept inside the
// area where the map is drawn (the host frame) and sticking to the edges it
// touches when the window is resized. It shows compact (display mode),
// with its editing strip while the pointer is in it (editing mode), and
// renders the image printing places on the page (printing mode):
//
//     KPLegendInspector::install(services);         // at start-up
//     controller->legendInspector()->show();
//     QImage page = legend->printRepresentation();  // 2x, framed
//
// Geometry is y-down in the document window's coordinates. Main thread only.
class KPLegendInspector : public KPInspectorController,
                          public KPLegendHosting,
                          public KPNodeObserving::DocumentNodeChange,
                          public KPNodeObserving::LegendNodeChange
{
    Q_OBJECT

public:
    enum ViewMode { DisplayMode = 0, EditingMode = 1, PrintingMode = 2 };
    enum StickyBorder : quint32 {
        StickyTop = 1,
        StickyRight = 2,
        StickyLeft = 4,
        StickyBottom = 8
    };
    using DropOperation = KPLegendFramedView::DropOperation;

    static const QString draggingType; // the private type of a dragged row
    static const QString currentTypeItemKey; // "KPLegendCurrentTypeItem"
    static constexpr int minimumColumnWidth = 200;
    static constexpr int maximumColumnWidth = 1500;

    // Installs the legend and the page-tile picker into every document window.
    static void install(KPWindowServices &services);

    explicit KPLegendInspector(KPWindowController *controller = nullptr);
    ~KPLegendInspector() override;

    // Geometry, pure. The frame kept inside the host, its size unchanged:
    // top, right, bottom and left edges pushed in, in that order (so bottom
    // and left win for a frame larger than the host), then, with sticky
    // edges, pulled out to the host edges it sticks to.
    static QRectF adaptFrame(
        const QRectF &frame, const QRectF &host, quint32 stickyBorders, bool applySticky);
    // The host edges the frame touches or passes.
    static quint32 stickyBordersFor(const QRectF &frame, const QRectF &host);
    // Whether the selected row can move (none selected is -1).
    static bool canMoveUp(qsizetype row, qsizetype count) { return row >= 1 && row < count; }
    static bool canMoveDown(qsizetype row, qsizetype count) { return row >= 0 && row + 1 < count; }
    // The list after dropping the item at source above a row (into the gap
    // before it; count drops at the end) or on a row (the two change
    // places); false and unchanged for an index outside the list or another
    // operation.
    template <class T>
    static bool reorderForDrop(QList<T> &items, qsizetype source, qsizetype row, DropOperation op);

    // KPLegendHosting.
    void show() override;
    void hide() override;
    bool isVisible() const override;
    bool isApplicable() const override;
    QImage printRepresentation() override;
    QWidget *inspectorView() override;

    // The content view; made with the pane.
    KPLegendFramedView *legendView() const { return _legend; }
    KPLegendFramedView::Table *table() const;
    KPLegendItemCellView *rowView(int row) const;

    // Items.
    KPDocumentNode *documentNode() const;
    QList<KPLegendNode *> items() const;
    int selectedRow() const;
    void selectRow(int row);
    // Adds after the selected row, or at the end; the kind is 1 colour, 2 icon.
    void addItem(qint32 type);
    std::shared_ptr<KPNode> addItemWithType(qint32 type, qsizetype index);
    void delItem();
    void removeRow(int row);
    void moveItemUp();
    void moveItemDown();
    // The row's item brushed onto (or, already there, taken off) every
    // selected topic.
    void applyProperty(int row);
    // Filters the map by the row's item, or stops filtering when it is the
    // active filter.
    void applyFilter(int row);
    void tableAction(KPLegendItemCellView *rowView, int tag);
    void editTitleForItem(KPLegendNode *item);
    void editMarkerForItem(KPLegendNode *item, bool makePanel = true);
    void legendItemTitleDidEndEditing(KPLegendItemCellView *rowView);
    void chooseType(qint32 type);
    KPLegendNode *editLegendNode() const;
    void setEditLegendNode(KPLegendNode *item);
    // The program's colour panel while it edits a colour item; none otherwise.
    QColorDialog *colorPanel() const;

    // Dragging rows.
    QMimeData *mimeDataForRows(const QList<int> &rows) const;
    bool acceptDrop(const QMimeData *data, int row, DropOperation operation);

    // Refreshes.
    void updateLegend();
    void updateLegendData();
    void updateLegendDataDelayed();
    void updateLegendDataForNode(KPNode *item);
    void resetLegend();

    // Modes.
    int viewMode() const { return _viewMode; }
    void setViewMode(int mode);
    bool inEditMode() const;

    // Placement, in the document window's coordinates.
    QRectF hostWindowFrame() const;
    QPointF origin() const;
    void setOrigin(QPointF origin);
    QPointF lastPosition() const { return _lastPosition; }
    quint32 stickyBorder() const { return _stickyBorder; }
    void updateStickyFlags();
    void adjustForHostAndApplyStickyFlag(bool applySticky);
    void adjustForHost() { adjustForHostAndApplyStickyFlag(true); }

    // The document window (or, the legend being part of it, the map)
    // took the keyboard back while the legend was being edited.
    void documentWindowBecomeKey();
    // The table's context menu, its items enabled for the selected row when
    // it opens.
    QMenu *menuTable();
    void validateMenuTable();

    // A sheet began or ended on the document window.
    void documentWindowBeginSheet();
    void documentWindowEndSheet();
    bool isTemporarilyHidden() const { return _tempHidden; }

    // Model notices.
    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;
    void notifiedOfLegendNodeChange(KPNode *legendItem, const QString &key) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void controllerWillChange() override;
    void controllerDidChange() override;

private:
    void buildView();
    void reloadRows();
    // Switches to editing and selects the item's row; -1 when it has none.
    int selectRowForEditing(KPLegendNode *item);
    // Beeps for a negative row.
    void moveSelectedItemTo(int row);
    void configureRow(KPLegendItemCellView *row, int index);
    void updateSizing();
    void tableSelectionDidChange();
    void scheduleAdjustForHost();
    void observeDocumentView();
    void titlePressed(QPoint inParent);
    void titleDragged(QPoint inParent);
    void titleReleased();
    void observeDocument(KPDocumentNode *node);
    int rowForItem(const KPNode *item) const;
    QWidget *hostWindow() const;
    bool isActiveFilter(KPLegendNode *item) const;
    void colorChosen(const QColor &color);
    // Gives the colour panel back: disconnected, and hidden unless a well took it.
    void releaseColorPanel();

    QPointer<KPLegendFramedView> _legend;
    QPointer<QWidget> _observedWindow;
    QPointer<QWidget> _observedView;
    QPointer<KPDocumentNode> _observedDocument;
    QPointer<KPLegendNode> _editLegendNode;
    QPointer<QColorDialog> _colorPanel;
    QPointer<QMenu> _menuTable;
    QTimer *_delayedUpdate = nullptr;
    int _lastSelection = -1;
    int _viewMode = DisplayMode;
    QPointF _lastPosition;
    quint32 _stickyBorder = 0;
    bool _shown = false;
    bool _dragging = false;
    bool _tempHidden = false;
    bool _adjustPending = false;
    bool _placeWhenLaidOut = false;
    QPoint _grabPoint;
    QRectF _dragHost;
};

template <class T>
bool KPLegendInspector::reorderForDrop(
    QList<T> &items, qsizetype source, qsizetype row, DropOperation op)
{
    if (source < 0 || source >= items.size())
        return false;
    if (op == DropOperation::Above) {
        if (row < 0 || row > items.size())
            return false;
        T moved = items.takeAt(source);
        items.insert(row > source ? row - 1 : row, std::move(moved));
        return true;
    }
    if (op == DropOperation::On) {
        if (row < 0 || row >= items.size())
            return false;
        items.swapItemsAt(source, row);
        return true;
    }
    return false;
}
