#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <functional>
#include <memory>
#include <vector>

class KPLayoutContext;
class KPLayoutGroupCell;
class KPNode;
class PMConnectionStyle;
class PMFloatingStyle;
class PMPictureStyle;
class PMStyle;
class QPainter;
struct KPMouseEvent;

// One rectangle of a laid-out map: a topic, a subtree, a picture, a layer.
//
// A cell keeps its frame in its parent's coordinates and its bounds in its
// own; y grows upwards in every space. Layout is lazy: reading the frame or
// bounds of an invalid cell lays it out first, and invalidation climbs to the
// parent only until it meets an ancestor that is already invalid.
//
//     auto cell = std::make_unique<KPLayoutCell>(context, group, node);
//     group->addCell(std::move(cell));
//     group->invalidateLayout();
//
// A cell is torn down by invalidate(), which unlinks it from its context and
// parent; the destructor does that when nobody did. Main thread only.
class KPLayoutCell
{
public:
    KPLayoutCell(KPLayoutContext *context, KPLayoutCell *parent, KPNode *node);
    virtual ~KPLayoutCell();
    KPLayoutCell(const KPLayoutCell &) = delete;
    KPLayoutCell &operator=(const KPLayoutCell &) = delete;

    KPLayoutContext *context() const { return _context; }
    KPLayoutCell *parent() const { return _parent; }
    KPNode *node() const { return _node; }
    // The cells a cell owns besides a group's list; none here.
    virtual std::vector<KPLayoutCell *> subcells() const { return {}; }
    virtual QString description() const;

    std::shared_ptr<PMStyle> style() const;
    std::shared_ptr<PMFloatingStyle> floatingStyle() const;
    std::shared_ptr<PMConnectionStyle> connectionStyle() const;
    std::shared_ptr<PMPictureStyle> pictureStyle() const;

    // Geometry; the first two lay the cell out when it is invalid.
    QRectF frame();
    QRectF bounds();
    QPointF origin() const { return _frame.topLeft(); }
    void setOrigin(QPointF origin);
    void setFrame(const QRectF &frame);
    QSizeF currentPixelSize();
    // The union of the frames of the visible cells; the null rectangle when
    // none is visible.
    template <class Cells> static QRectF unionRectForCells(const Cells &cells)
    {
        QRectF result;
        for (const auto &cell : cells)
            result = uniteVisible(result, *cell);
        return result;
    }

    // Layout.
    virtual void invalidateLayout() { invalidateLayoutForCell(this); }
    virtual void invalidateLayoutForCell(KPLayoutCell *cell);
    bool needsLayout() const { return !_hasValidLayout; }
    void performLayoutIfNeeded();
    virtual void performLayout();

    // Transforms between local and canvas coordinates, cached until a frame
    // or bounds changes.
    void invalidateTransform();
    const QTransform &transLocalToCanvas();
    const QTransform &transCanvasToLocal();

    // Conversions; a null cell is the canvas.
    QPointF convertPointToCell(QPointF point, KPLayoutCell *cell);
    QPointF convertPointFromCell(QPointF point, KPLayoutCell *cell);
    QSizeF convertSizeToCell(QSizeF size, KPLayoutCell *cell);
    QSizeF convertSizeFromCell(QSizeF size, KPLayoutCell *cell);
    QRectF convertRectToCell(const QRectF &rect, KPLayoutCell *cell);
    QRectF convertRectFromCell(const QRectF &rect, KPLayoutCell *cell);

    virtual bool isVisible() const { return true; }
    bool isSelected() const;
    bool isHighlighted() const;

    // Paints the cell: the painter is set up for view coordinates; display
    // adds the canvas and local transforms and calls draw.
    virtual void display(QPainter &painter);
    virtual void draw(QPainter &painter);

    // Events, all declined here. Each event's location is in view
    // coordinates; a cell converts it with its context.
    virtual bool hitTest(QPointF point);
    virtual bool trackMouse(const KPMouseEvent &event);
    virtual bool acceptsMouseMoves(const KPMouseEvent &event);
    virtual void mouseEntered(const KPMouseEvent &event);
    virtual void mouseExited(const KPMouseEvent &event);
    virtual void mouseMoved(const KPMouseEvent &event);
    // A wait the cell began with its context's beginMouseTracking ran out.
    virtual void mouseTrackingTimedOut() { }

    virtual void invalidate();
    virtual void cellWillInvalidate(KPLayoutCell *cell);

protected:
    // Hooks.
    virtual void layout() { }
    virtual void transformDidInvalidate() { }
    void calculateTransform();
    // Stores the rectangle as the bounds without touching the layout state.
    void setBoundsRect(const QRectF &bounds) { _bounds = bounds; }
    void setFrameRect(const QRectF &frame) { _frame = frame; }
    QRectF storedFrame() const { return _frame; }
    QRectF storedBounds() const { return _bounds; }
    void markLayoutValid(bool valid) { _hasValidLayout = valid; }
    bool layoutInProgress() const { return _layoutInProgress; }
    void setLayoutInProgress(bool inProgress) { _layoutInProgress = inProgress; }

private:
    static QRectF uniteVisible(const QRectF &sum, KPLayoutCell &cell);

    KPLayoutContext *_context;
    KPLayoutCell *_parent;
    KPNode *_node;
    QRectF _frame;
    QRectF _bounds;
    QTransform _transLocalToCanvas;
    QTransform _transCanvasToLocal;
    bool _hasValidLayout = false;
    bool _layoutInProgress = false;
    bool _hasValidTransform = false;
};

// A cell owning an ordered list of subcells, drawn in that order.
class KPLayoutGroupCell : public KPLayoutCell
{
public:
    using KPLayoutCell::KPLayoutCell;
    ~KPLayoutGroupCell() override;

    const std::vector<std::unique_ptr<KPLayoutCell>> &cells() const { return _cells; }
    // The cell must belong to this group's context and have this group as
    // its parent. Adding does not invalidate the layout.
    KPLayoutCell *addCell(std::unique_ptr<KPLayoutCell> cell);
    void removeAllCells();
    // Takes out and tears down the cells the test picks; the layout is
    // left as it is, as by removeAllCells.
    void removeCellsIf(const std::function<bool(const KPLayoutCell &)> &test);
    void calculateBounds();

    void invalidate() override;
    void invalidateLayout() override;
    void invalidateLayoutForCell(KPLayoutCell *cell) override;
    void performLayout() override;

protected:
    void transformDidInvalidate() override;
    void layout() override;

private:
    std::vector<std::unique_ptr<KPLayoutCell>> _cells;
};
