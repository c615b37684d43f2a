/*
 * Keeps a tree of rectangles laid out on demand, with cached transforms between each cell and the
 * canvas. Invalidation climbs from a cell to its parents, and a group also asks its context for a
 * new layout; a later read of frame or bounds runs the layout from the highest invalid ancestor
 * reached. Layout and transform have separate valid flags: moving a cell drops its transform and
 * leaves its layout alone. Teardown reports to context and parent first and clears the links
 * afterwards.
 */
#include "layout/KPLayoutCell.h"

#include "foundation/graphics/FoundationFunctions.h"
#include "layout/KPLayoutContext.h"
#include "model/KPNode.h"
#include "model/KPUndoPause.h"
#include "platform/Assertion.h"
#include "styles/PMFloatingStyle.h"

#include <QDebug>
#include <QPainter>
#include <algorithm>
#include <iterator>

KPLayoutCell::KPLayoutCell(KPLayoutContext *context, KPLayoutCell *parent, KPNode *node)
    : _context(context)
    , _parent(parent)
    , _node(node)
{
}

// By now the derived part is gone and only the base teardown can run. A subclass with cells of its
// own therefore needs the same test in its own destructor.
KPLayoutCell::~KPLayoutCell()
{
    if (_context || _parent)
        KPLayoutCell::invalidate();
}

QString KPLayoutCell::description() const
{
    QString text = QStringLiteral("<cell %1>").arg(quintptr(this), 0, 16);
    if (_node)
        text += QStringLiteral("\n\t") + _node->uniqueId();
    text += QStringLiteral("\n\t frame: %1; bounds: %2")
                .arg(NSStringFromRect(_frame), NSStringFromRect(_bounds));
    // Only what is known already: describing a cell lays nothing out.
    if (_hasValidTransform && _context && _context->view())
        text += QStringLiteral("\n\t view frame: %1")
                    .arg(NSStringFromRect(_context->transCanvasToView().mapRect(
                        _transLocalToCanvas.mapRect(_bounds))));
    return text;
}

std::shared_ptr<PMStyle> KPLayoutCell::style() const
{
    return _context ? _context->styleForNode(_node) : nullptr;
}

std::shared_ptr<PMFloatingStyle> KPLayoutCell::floatingStyle() const
{
    return PMStyle::styleWithContext<PMFloatingStyle>(_context, _node);
}

std::shared_ptr<PMConnectionStyle> KPLayoutCell::connectionStyle() const
{
    return PMStyle::styleWithContext<PMConnectionStyle>(_context, _node);
}

std::shared_ptr<PMPictureStyle> KPLayoutCell::pictureStyle() const
{
    return PMStyle::styleWithContext<PMPictureStyle>(_context, _node);
}

QRectF KPLayoutCell::frame()
{
    performLayoutIfNeeded();
    return _frame;
}

QRectF KPLayoutCell::bounds()
{
    performLayoutIfNeeded();
    return _bounds;
}

// Only moves the frame: the size, the layout flag and the parent's layout stay as they are.
void KPLayoutCell::setOrigin(QPointF origin)
{
    _frame.moveTopLeft(origin);
    invalidateTransform();
}

// Imposes a size from outside. The cell counts as laid out afterwards, so its own layout() does
// not run until something invalidates it, and its bounds start at 0,0 again. An invalid cell is
// not skipped even if the frame is equal, because it still has to be marked valid.
void KPLayoutCell::setFrame(const QRectF &frame)
{
    if (_hasValidLayout && frame == _frame)
        return;
    _hasValidLayout = true;
    invalidateTransform();
    _frame = frame;
    _bounds = QRectF(QPointF(0, 0), frame.size());
}

QSizeF KPLayoutCell::currentPixelSize()
{
    return _context ? _context->convertSizeToCell(QSizeF(1, 1), this) : QSizeF(1, 1);
}

// Hidden cells are tested first, so they are not laid out for nothing. A frame without area is
// left out, or its mere position could stretch the union.
QRectF KPLayoutCell::uniteVisible(const QRectF &sum, KPLayoutCell &cell)
{
    if (!cell.isVisible())
        return sum;
    const QRectF frame = cell.frame();
    if (frame.width() <= 0 || frame.height() <= 0)
        return sum;
    if (sum.width() <= 0 || sum.height() <= 0)
        return frame;
    return sum.united(frame);
}

void KPLayoutCell::invalidateLayoutForCell(KPLayoutCell *)
{
    if (!_hasValidLayout)
        return;
    // Cleared before climbing. Stopping at an invalid cell relies on its ancestors having been
    // told when it became invalid.
    _hasValidLayout = false;
    if (_parent)
        _parent->invalidateLayoutForCell(this);
    invalidateTransform();
}

void KPLayoutCell::performLayoutIfNeeded()
{
    if (_hasValidLayout)
        return;
    // Layout writes no undo steps.
    const KPUndoPause undoOff(_node ? _node->documentNode() : nullptr);
    performLayout();
}

void KPLayoutCell::performLayout()
{
    // A parent places its children, so an invalid one lays out first and is expected to reach this
    // cell on its way.
    if (_parent && _parent->needsLayout()) {
        _parent->performLayout();
        return;
    }
    if (_layoutInProgress)
        return;
    _layoutInProgress = true;
    // Set before layout() so that reading the cell's own frame or bounds in there returns the
    // stored values instead of starting over. An invalidation during layout() clears it again and
    // so is not lost.
    _hasValidLayout = true;
    layout();
    _layoutInProgress = false;
}

void KPLayoutCell::invalidateTransform()
{
    // An invalid transform means that no child has a valid one built on it, since calculating a
    // child's asks the parent's first. So the hook need not run again.
    if (!_hasValidTransform)
        return;
    _hasValidTransform = false;
    transformDidInvalidate();
}

void KPLayoutCell::calculateTransform()
{
    if (!_hasValidLayout)
        performLayout();
    if (_parent) {
        const QTransform parentTransform = _parent->transLocalToCanvas();
        // Takes the corner of the bounds to the corner of the frame: with bounds at 0,0 and the
        // frame at 30,20, the local point 5,5 becomes 35,25 in the parent.
        QTransform local
            = QTransform::fromTranslate(_frame.x() - _bounds.x(), _frame.y() - _bounds.y());
        if (_bounds.size() != _frame.size() && _frame.width() != 0 && _frame.height() != 0)
            local = QTransform::fromScale(
                        _bounds.width() / _frame.width(), _bounds.height() / _frame.height())
                * local;
        // Qt applies the left factor first: local to parent, then parent to canvas.
        _transLocalToCanvas = local * parentTransform;
        _transCanvasToLocal = _transLocalToCanvas.inverted();
    } else {
        // A cell without a parent is the canvas itself, so its own frame does not shift anything.
        _transLocalToCanvas = QTransform();
        _transCanvasToLocal = QTransform();
    }
    _hasValidTransform = true;
}

const QTransform &KPLayoutCell::transLocalToCanvas()
{
    if (!_hasValidTransform)
        calculateTransform();
    return _transLocalToCanvas;
}

const QTransform &KPLayoutCell::transCanvasToLocal()
{
    if (!_hasValidTransform)
        calculateTransform();
    return _transCanvasToLocal;
}

QPointF KPLayoutCell::convertPointToCell(QPointF point, KPLayoutCell *cell)
{
    const QPointF canvas = transLocalToCanvas().map(point);
    return cell ? cell->transCanvasToLocal().map(canvas) : canvas;
}

QPointF KPLayoutCell::convertPointFromCell(QPointF point, KPLayoutCell *cell)
{
    const QPointF canvas = cell ? cell->transLocalToCanvas().map(point) : point;
    return transCanvasToLocal().map(canvas);
}

namespace layoutcell_cpp {
QSizeF mapSize(const QTransform &transform, QSizeF size)
{
    // Sizes move without the translation.
    return QSizeF(transform.m11() * size.width() + transform.m21() * size.height(),
        transform.m12() * size.width() + transform.m22() * size.height());
}
} // namespace layoutcell_cpp

using namespace layoutcell_cpp;

QSizeF KPLayoutCell::convertSizeToCell(QSizeF size, KPLayoutCell *cell)
{
    const QSizeF canvas = mapSize(transLocalToCanvas(), size);
    return cell ? mapSize(cell->transCanvasToLocal(), canvas) : canvas;
}

QSizeF KPLayoutCell::convertSizeFromCell(QSizeF size, KPLayoutCell *cell)
{
    const QSizeF canvas = cell ? mapSize(cell->transLocalToCanvas(), size) : size;
    return mapSize(transCanvasToLocal(), canvas);
}

QRectF KPLayoutCell::convertRectToCell(const QRectF &rect, KPLayoutCell *cell)
{
    // Corner and size are converted apart, which is exact as long as the transforms only shift and
    // scale.
    return QRectF(convertPointToCell(rect.topLeft(), cell), convertSizeToCell(rect.size(), cell));
}

QRectF KPLayoutCell::convertRectFromCell(const QRectF &rect, KPLayoutCell *cell)
{
    return QRectF(
        convertPointFromCell(rect.topLeft(), cell), convertSizeFromCell(rect.size(), cell));
}

bool KPLayoutCell::isSelected() const
{
    const KPSelection::Ptr selection = _context ? _context->selection() : nullptr;
    return _node && selection && selection->containsNode(_node);
}

bool KPLayoutCell::isHighlighted() const
{
    const KPSelection::Ptr highlights = _context ? _context->highlights() : nullptr;
    return _node && highlights && highlights->containsNode(_node);
}

void KPLayoutCell::display(QPainter &painter)
{
    // After invalidate() there is no context, and the cell paints nothing.
    if (!_context)
        return;
    painter.save();
    // Combined with the painter's present transform, not replacing it; save and restore keep it
    // from reaching the next cell.
    painter.setWorldTransform(transLocalToCanvas() * _context->transCanvasToView(), true);
    draw(painter);
    painter.restore();
}

void KPLayoutCell::draw(QPainter &)
{
}

bool KPLayoutCell::hitTest(QPointF)
{
    return false;
}

bool KPLayoutCell::trackMouse(const KPMouseEvent &)
{
    return false;
}

bool KPLayoutCell::acceptsMouseMoves(const KPMouseEvent &)
{
    return false;
}

void KPLayoutCell::mouseEntered(const KPMouseEvent &)
{
}

void KPLayoutCell::mouseExited(const KPMouseEvent &)
{
}

void KPLayoutCell::mouseMoved(const KPMouseEvent &)
{
}

// Both are told while the cell still has its node and links. A second call finds neither and does
// nothing.
void KPLayoutCell::invalidate()
{
    if (_context)
        _context->cellWillInvalidate(this);
    if (_parent)
        _parent->cellWillInvalidate(this);
    _context = nullptr;
    _parent = nullptr;
    _node = nullptr;
}

void KPLayoutCell::cellWillInvalidate(KPLayoutCell *)
{
}

KPLayoutGroupCell::~KPLayoutGroupCell()
{
    if (context() || parent())
        KPLayoutGroupCell::invalidate();
}

// The returned pointer stays good while the list grows, as the cells live on the heap; it ends
// with the cell's removal.
KPLayoutCell *KPLayoutGroupCell::addCell(std::unique_ptr<KPLayoutCell> cell)
{
    ZT_ASSERT_PARAM(cell);
    ZT_ASSERT_PARAM(cell->context() == context());
    ZT_ASSERT_PARAM(cell->parent() == this);
    _cells.push_back(std::move(cell));
    return _cells.back().get();
}

void KPLayoutGroupCell::removeAllCells()
{
    // The list is emptied before any cell is torn down, so code called from the teardown does not
    // meet half-dead cells in it. The cells are destroyed on return.
    auto cells = std::move(_cells);
    _cells.clear();
    for (const auto &cell : cells)
        cell->invalidate();
}

void KPLayoutGroupCell::removeCellsIf(const std::function<bool(const KPLayoutCell &)> &test)
{
    // Stable: the cells kept are drawn and hit in the order they had.
    const auto firstRemoved = std::stable_partition(
        _cells.begin(), _cells.end(), [&test](const auto &cell) { return !test(*cell); });
    std::vector<std::unique_ptr<KPLayoutCell>> removed(
        std::make_move_iterator(firstRemoved), std::make_move_iterator(_cells.end()));
    _cells.erase(firstRemoved, _cells.end());
    for (const auto &cell : removed)
        cell->invalidate();
}

void KPLayoutGroupCell::calculateBounds()
{
    // The union can start away from 0,0: children from -10 to 40 give bounds at x -10 and a frame
    // 50 wide at its old corner. calculateTransform subtracts that -10 again.
    const QRectF bounds = unionRectForCells(_cells);
    setBoundsRect(bounds);
    setFrameRect(QRectF(storedFrame().topLeft(), bounds.size()));
}

void KPLayoutGroupCell::invalidate()
{
    for (const auto &cell : _cells)
        cell->invalidate();
    KPLayoutCell::invalidate();
}

void KPLayoutGroupCell::invalidateLayout()
{
    for (const auto &cell : _cells)
        cell->invalidateLayout();
    KPLayoutCell::invalidateLayout();
}

void KPLayoutGroupCell::invalidateLayoutForCell(KPLayoutCell *cell)
{
    // The base returns early for a group that is already invalid, but the context is asked for a
    // layout either way.
    KPLayoutCell::invalidateLayoutForCell(cell);
    if (context())
        context()->postPerformLayout();
}

// Unlike the base, a group lays itself out without deferring to an invalid parent.
void KPLayoutGroupCell::performLayout()
{
    if (layoutInProgress())
        return;
    ZT_ASSERT_PARAM(context());
    setLayoutInProgress(true);
    markLayoutValid(true);
    layout();
    // Something laid out in the first pass may have invalidated the group again. It gets one more
    // pass; if it is still invalid then, it stays so with a warning, which rules out an endless
    // loop.
    if (needsLayout()) {
        markLayoutValid(true);
        layout();
    }
    setLayoutInProgress(false);
    if (needsLayout())
        qWarning("Failed to perform layout");
    context()->layoutGroupDidLayout(this);
}

void KPLayoutGroupCell::transformDidInvalidate()
{
    for (const auto &cell : _cells)
        cell->invalidateTransform();
}

void KPLayoutGroupCell::layout()
{
    // The children come first because the bounds are the union of their frames. The group is
    // already marked valid, so they do not hand the request back to it.
    for (const auto &cell : _cells)
        cell->performLayoutIfNeeded();
    calculateBounds();
}
