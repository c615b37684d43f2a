/*
 * Marks one selected node and turns drags on its knobs or handles into changes of that node.
 * layout() looks up the cell showing the node, takes the mode from its class and fits the frame
 * around it; drawing, hit tests and presses go through mode() or markedCell(), which lay out
 * first. A press fills _drag, the moves and the release work from the values stored there, and the
 * end clears it. Knob drags run with undo off and both kinds of drag run with canvas autosizing
 * off, so each way out of a drag must turn them back on.
 */
#include "layout/KPSelectionCell.h"

#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPConnectionCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPMapInteraction.h"
#include "layout/KPMouseEvent.h"
#include "layout/KPPictureCell.h"
#include "layout/KPTextCell.h"
#include "model/KPBranchNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "platform/RunLoop.h"
#include "styles/PMFloatingStyle.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPalette>
#include <cmath>
#include <limits>

namespace selectioncell_cpp {

// The drawn frame lies this far inside the bounds, the bounds this far
// outside the marked rectangle.
constexpr double frameInset = 4;
constexpr double frameMargin = 8;
// A dragged selection stays this narrow and this wide at least and at most.
constexpr double minimumExtent = 20;
// Both limits hold for the frame with its margins, so the rectangle proposed to the cell is 16
// smaller: 4 to 984 along a dragged axis.
constexpr double maximumExtent = 1000;

// Indexes into Drag::edges, which beginResize() fills in this same order.
enum Edge { LowX, HighX, LowY, HighY };

// Which edges a knob moves, per axis: -1 the low one, 1 the high one.
struct Tracks
{
    int x, y;
};
// Indexed by knob number; entry 0 moves nothing. The entries must agree with the tables in
// knobPosition(): knob 3 sits in column 0, row 2, and so moves the low x and the high y edge.
constexpr Tracks knobTracks[9] = { { 0, 0 }, { -1, -1 }, { -1, 0 }, { -1, 1 }, { 0, -1 },
    { 0, 1 }, { 1, -1 }, { 1, 0 }, { 1, 1 } };

// Grows a rectangle to whole units: x from 1.2 to 4.1 becomes 1 to 5. The size comes from the
// rounded edges, since rounding the width of 2.9 by itself would give 3 and end at 4, short of
// 4.1.
QRectF integral(const QRectF &rect)
{
    const double left = std::floor(rect.left());
    const double bottom = std::floor(rect.top());
    return QRectF(left, bottom, std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - bottom);
}

// The knobs a mode offers: all eight on pictures (and, for clicks only, on a
// topic with a picture), the side middles on the others.
bool offersKnob(KPSelectionCell::Mode mode, int knob, bool forHit)
{
    if (mode == KPSelectionCell::Picture
        || (forHit && mode == KPSelectionCell::TopicWithPicture))
        return knob >= 1 && knob <= 8;
    if (mode == KPSelectionCell::Topic || mode == KPSelectionCell::TopicWithPicture
        || mode == KPSelectionCell::Text)
        return knob == 2 || knob == 7;
    // Connections end up here: they have no knobs, and beginCurveChange() tests their four handles
    // itself.
    return false;
}

} // namespace selectioncell_cpp

using namespace selectioncell_cpp;

KPSelectionCell::KPSelectionCell(KPLayoutContext *context, KPLayoutCell *parent, KPNode *node)
    : KPLayoutCell(context, parent, node)
{
}

KPSelectionCell::~KPSelectionCell()
{
    // Covers a mark destroyed in mid-drag without invalidate().
    abandonDrag();
}

void KPSelectionCell::invalidate()
{
    // Comes before the base class because abandonDrag() needs context() to turn undo and
    // autosizing back on.
    abandonDrag();
    KPLayoutCell::invalidate();
}

void KPSelectionCell::abandonDrag()
{
    if (!_drag || !context())
        return;
    // Read before the reset. Only a knob drag turned undo off, so enabling it after a curve drag
    // would answer a disableUndo() that was never made.
    const bool knob = _drag->knob != 0;
    _drag.reset();
    if (knob && context()->document())
        context()->document()->enableUndo();
    // Sizing the canvas lays out again, which must not happen while the
    // layers are being torn down: it comes back on the next turn.
    KPLayoutContext *owner = context();
    // The callback captures the context and not this cell, which may be gone by the time it runs.
    platform::RunLoop::main().perform(
        owner, QStringLiteral("enableCanvasAutosize"), [owner] { owner->enableCanvasAutosize(); },
        0);
}

QColor KPSelectionCell::selectedControlColor()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight).lighter(160);
}

QColor KPSelectionCell::alternateSelectedControlColor()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

QColor KPSelectionCell::secondarySelectedControlColor()
{
    // The style's highlight of an inactive window, where it has one of its
    // own; many styles keep the active one there, so the selection's grey.
    const QPalette palette = QGuiApplication::palette();
    const QColor inactive = palette.color(QPalette::Inactive, QPalette::Highlight);
    return inactive != palette.color(QPalette::Active, QPalette::Highlight)
        ? inactive
        : palette.color(QPalette::Midlight);
}

// The mode follows from the class of the cell found. A group cell is replaced by the branch cell
// inside it, so the mark goes round the topic and not the group. No cell, a hidden one or one of
// another class gives Nothing.
KPSelectionCell::Marked KPSelectionCell::resolve() const
{
    if (!context() || !node())
        return {};
    KPLayoutCell *cell = context()->cellForNode(node());
    if (auto *group = dynamic_cast<KPBranchGroupCell *>(cell))
        cell = group->branchCell();
    if (!cell || !cell->isVisible())
        return {};
    if (dynamic_cast<KPBranchCell *>(cell)) {
        auto *branch = static_cast<KPBranchNode *>(node());
        return { cell, branch->picture() ? TopicWithPicture : Topic };
    }
    if (dynamic_cast<KPPictureCell *>(cell))
        return { cell, Picture };
    if (dynamic_cast<KPTextCell *>(cell))
        return { cell, Text };
    if (dynamic_cast<KPConnectionCell *>(cell))
        return { cell, Connection };
    return {};
}

// Lays out first, because invalidateLayout() resets _mode to Nothing and only layout() sets it
// again.
KPSelectionCell::Mode KPSelectionCell::mode()
{
    performLayoutIfNeeded();
    return _mode;
}

// Answers a cell only while its kind matches the last layout. If a topic has gained a picture
// since, resolve() says TopicWithPicture while _mode still says Topic, and the result is null, so
// callers must test for it.
KPLayoutCell *KPSelectionCell::markedCell()
{
    performLayoutIfNeeded();
    const Marked marked = resolve();
    return marked.mode == _mode ? marked.cell : nullptr;
}

bool KPSelectionCell::shouldResize() const
{
    const KPDocumentNode *document = context() ? context()->document() : nullptr;
    return document && !document->isStyleTemplate();
}

// Source end, source handle, target handle and target end, in that order, converted from the
// connection cell's coordinates to this cell's.
std::optional<std::array<QPointF, 4>> KPSelectionCell::controlPoints()
{
    auto *connection = dynamic_cast<KPConnectionCell *>(markedCell());
    if (!connection)
        return std::nullopt;
    auto points = connection->points();
    if (points)
        for (QPointF &point : *points)
            point = convertPointFromCell(point, connection);
    return points;
}

void KPSelectionCell::layout()
{
    const Marked marked = resolve();
    _mode = marked.mode;
    if (_mode == Nothing)
        return;
    QRectF rect;
    if (auto *topic = dynamic_cast<KPBranchCell *>(marked.cell))
        rect = topic->bodyFrame();
    else
        rect = marked.cell->bounds();
    if (_mode == Connection) {
        // The handles can lie outside the connection's bounds, so each adds a 4 by 4 square for
        // the frame to take in.
        if (auto points = static_cast<KPConnectionCell *>(marked.cell)->points())
            for (QPointF point : *points)
                rect = rect.united(QRectF(point, QSizeF(4, 4)));
    }
    // Rounding comes before the margin: a marked rectangle from 10.5 to 50.2 on the canvas widens
    // to 10 to 51, and then, if the parent's coordinates are the canvas's, to a frame from 2 to 59
    // with bounds 57 wide.
    QRectF framed = integral(marked.cell->transLocalToCanvas().mapRect(rect));
    if (parent())
        framed = parent()->transCanvasToLocal().mapRect(framed);
    framed.adjust(-frameMargin, -frameMargin, frameMargin, frameMargin);
    setFrameRect(framed);
    setBoundsRect(QRectF(QPointF(), framed.size()));
}

void KPSelectionCell::invalidateLayout()
{
    _mode = Nothing;
    KPLayoutCell::invalidateLayout();
}

// The knob number, which must be within the tables, picks a column and a row. With bounds of 57 by
// 41 the inner rectangle runs from 4 to 53 and from 4 to 37, so knob 7 lies at (53, 20.5).
QPointF KPSelectionCell::knobPosition(const QRectF &bounds, int knob)
{
    const QRectF r = bounds.adjusted(frameInset, frameInset, -frameInset, -frameInset);
    const double xs[3] = { r.left(), r.center().x(), r.right() };
    const double ys[3] = { r.top(), r.center().y(), r.bottom() };
    static constexpr int column[9] = { 0, 0, 0, 0, 1, 1, 2, 2, 2 };
    static constexpr int row[9] = { 0, 0, 1, 2, 0, 2, 0, 1, 2 };
    return { xs[column[knob]], ys[row[knob]] };
}

// Local units per device pixel, held at 1 or more. When a pixel spans 2 units, the click square is
// 16 units wide and keeps its size on screen; when it spans less than 1, the square stays at 8
// units and grows with the zoom.
double KPSelectionCell::pixel()
{
    return std::max(1.0, std::abs(currentPixelSize().width()));
}

QRectF KPSelectionCell::knobRectAtPoint(QPointF point)
{
    const double side = 8 * pixel();
    return QRectF(point.x() - side / 2, point.y() - side / 2, side, side);
}

// Knobs are tried in number order, so where squares overlap on a small frame the lowest number
// wins.
int KPSelectionCell::knobAtPoint(QPointF point)
{
    const Mode current = mode();
    for (int knob = 1; knob <= 8; ++knob)
        if (offersKnob(current, knob, true)
            && knobRectAtPoint(knobPosition(bounds(), knob)).contains(point))
            return knob;
    return 0;
}

void KPSelectionCell::drawKnob(QPainter &painter, QPointF point)
{
    const double d = pixel();
    painter.setPen(QPen(alternateSelectedControlColor(), d));
    painter.setBrush(selectedControlColor());
    painter.drawEllipse(point, 3 * d, 3 * d);
}

void KPSelectionCell::drawSpot(QPainter &painter, QPointF point)
{
    const double d = pixel();
    painter.setPen(QPen(alternateSelectedControlColor(), d));
    painter.setBrush(selectedControlColor());
    painter.drawEllipse(point, d, d);
}

void KPSelectionCell::draw(QPainter &painter)
{
    const Mode current = mode();
    if (current == Nothing || !markedCell())
        return;
    painter.save();
    if (current == Connection) {
        drawConnection(painter);
        painter.restore();
        return;
    }
    const QRectF r
        = storedBounds().adjusted(frameInset, frameInset, -frameInset, -frameInset);
    QPen pen(alternateSelectedControlColor(), 2);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    if (shouldResize())
        for (int knob = 1; knob <= 8; ++knob)
            if (offersKnob(current, knob, false))
                drawKnob(painter, knobPosition(storedBounds(), knob));
    painter.restore();
}

void KPSelectionCell::drawConnection(QPainter &painter)
{
    auto *connection = static_cast<KPConnectionCell *>(markedCell());
    // A dashed double line along the curve and around its label: the dashes
    // 1.5 wider than the line, with the line itself cut out of them.
    const QPainterPath outline
        = connection->transLocalToCanvas().map(connection->outlinePath());
    const QPainterPath local = transCanvasToLocal().map(outline);
    QPainterPathStroker dashes;
    dashes.setWidth(2.5);
    // Qt counts dash lengths in pen widths, hence the division: 5 units drawn, 3 left out. Cutting
    // the line of width 1 out of the 2.5 leaves two strips 0.75 wide.
    dashes.setDashPattern(QList<qreal> { 5 / 2.5, 3 / 2.5 });
    QPainterPathStroker line;
    line.setWidth(1);
    painter.fillPath(
        dashes.createStroke(local).subtracted(line.createStroke(local)),
        alternateSelectedControlColor());
    if (!shouldResize())
        return;
    const auto points = controlPoints();
    if (!points)
        return;
    const auto &p = *points;
    painter.setPen(QPen(alternateSelectedControlColor(), pixel()));
    painter.drawLine(p[0], p[1]);
    painter.drawLine(p[3], p[2]);
    for (QPointF point : p)
        drawKnob(painter, point);
    drawSpot(painter, p[0]);
    drawSpot(painter, p[3]);
}

bool KPSelectionCell::trackMouse(const KPMouseEvent &event)
{
    switch (event.type) {
    case KPMouseEvent::Down:
        if (!event.isLeftDown() || !mouseDown(event.location))
            return false;
        // A drag has no time limit: it lasts until the button goes up.
        context()->beginMouseTracking(this, std::numeric_limits<int>::max());
        return true;
    case KPMouseEvent::Dragged:
        mouseDragged(event.location);
        return isTracking();
    case KPMouseEvent::Up: {
        // Read first, because mouseUp() clears _drag and the answer would then be false.
        const bool tracking = isTracking();
        // Ending the drag lets the map lay out again, which rebuilds the
        // selection marks, this one too: nothing of it is touched after.
        context()->endMouseTracking(this);
        mouseUp(event.location);
        return tracking;
    }
    case KPMouseEvent::Moved:
        return false;
    }
    return false;
}

bool KPSelectionCell::mouseDown(QPointF viewPoint)
{
    // A second press during a drag is refused, as it would overwrite the stored start.
    // markedCell() lays out, so _mode is current when it picks the kind of drag below.
    if (_drag || !context() || !node() || !parent() || !markedCell())
        return false;
    const QPointF canvas = context()->convertPointToCell(viewPoint, nullptr);
    const QPointF local = transCanvasToLocal().map(canvas);
    return _mode == Connection ? beginCurveChange(local, canvas) : beginResize(local, canvas);
}

bool KPSelectionCell::beginResize(QPointF local, QPointF canvas)
{
    auto *resizing = dynamic_cast<KPSelectionCell_Resizing *>(markedCell());
    if (!resizing || !shouldResize())
        return false;
    const int knob = knobAtPoint(local);
    if (!knob)
        return false;
    // Each move is measured from these edges and the pressed point, not from the move before.
    // Rounding then does not add up, and a pointer that overshot a limit picks the edge up again
    // on its way back.
    const QRectF edges = frame();
    _drag = Drag { knob, Handle::None, canvas,
        { edges.left(), edges.right(), edges.top(), edges.bottom() }, {}, nullptr };
    context()->document()->disableUndo();
    context()->disableCanvasAutosize();
    _drag->startState = resizing->resizing_state();
    return true;
}

bool KPSelectionCell::beginCurveChange(QPointF local, QPointF canvas)
{
    // Bending or re-attaching a connection changes a style template as much
    // as resizing would.
    if (!shouldResize())
        return false;
    const auto points = controlPoints();
    if (!points)
        return false;
    const auto hits = [&](int index) { return knobRectAtPoint((*points)[index]).contains(local); };
    Handle handle = Handle::None;
    // The control handles are tried before the ends, so a control point lying right on its end can
    // still be pulled away from it.
    if (hits(1))
        handle = Handle::Control1;
    else if (hits(2))
        handle = Handle::Control2;
    else if (hits(3))
        handle = Handle::TargetEnd;
    else if (hits(0))
        handle = Handle::SourceEnd;
    if (handle == Handle::None)
        return false;
    // Knob 0 tells mouseDragged(), mouseUp() and abandonDrag() that this is a curve drag, for
    // which undo stays on.
    _drag = Drag { 0, handle, canvas, {}, {}, nullptr };
    context()->disableCanvasAutosize();
    if (handle == Handle::SourceEnd || handle == Handle::TargetEnd)
        if (KPMapInteraction *interaction = context()->interaction())
            interaction->setCursor(Qt::PointingHandCursor);
    return true;
}

void KPSelectionCell::mouseDragged(QPointF viewPoint)
{
    if (!_drag)
        return;
    const QPointF canvas = context()->convertPointToCell(viewPoint, nullptr);
    if (_drag->knob) {
        resizeTo(canvas);
        return;
    }
    changeCurveTo(canvas, viewPoint);
    // The curve follows the pointer at once, and the map scrolls after it.
    // Laying out may rebuild the selection marks and end this one's drag,
    // so only what was taken before is used after.
    KPLayoutContext *owner = context();
    KPMapInteraction *interaction = owner->interaction();
    owner->performLayoutIfNeeded();
    if (interaction)
        interaction->autoscrollTo(viewPoint);
}

void KPSelectionCell::mouseUp(QPointF viewPoint)
{
    if (!_drag)
        return;
    // The release counts as one more move, so the result matches where the button went up. For an
    // end handle it also refreshes dropBranch, which finishCurveChange() reads.
    const QPointF canvas = context()->convertPointToCell(viewPoint, nullptr);
    if (_drag->knob) {
        resizeTo(canvas);
        finishResize();
    } else {
        changeCurveTo(canvas, viewPoint);
        finishCurveChange();
    }
}

void KPSelectionCell::resizeTo(QPointF canvas)
{
    auto *resizing = dynamic_cast<KPSelectionCell_Resizing *>(markedCell());
    if (!resizing)
        return;
    const Tracks tracks = knobTracks[_drag->knob];
    const QPointF moved = canvas - _drag->start;
    std::array<double, 4> e = _drag->edges;
    // Moves one edge and leaves the opposite one in place. With stored edges 100 and 300, moving
    // the high edge by -250 would reach 50 and is held at 120; moving it by 900 is held at 1100.
    // The edges can therefore never swap.
    const auto move = [&](int track, Edge low, Edge high, double delta) {
        if (track < 0)
            e[low] = std::clamp(_drag->edges[low] + delta, _drag->edges[high] - maximumExtent,
                _drag->edges[high] - minimumExtent);
        else if (track > 0)
            e[high] = std::clamp(_drag->edges[high] + delta, _drag->edges[low] + minimumExtent,
                _drag->edges[low] + maximumExtent);
    };
    move(tracks.x, LowX, HighX, moved.x());
    move(tracks.y, LowY, HighY, moved.y());
    QRectF proposed(e[LowX], e[LowY], e[HighX] - e[LowX], e[HighY] - e[LowY]);
    proposed.adjust(frameMargin, frameMargin, -frameMargin, -frameMargin);
    KPLayoutCell *marked = markedCell();
    // Only the corner is carried over the canvas into the marked cell's parent; the size passes
    // unchanged.
    QPointF origin = parent() ? parent()->transLocalToCanvas().map(proposed.topLeft())
                              : proposed.topLeft();
    if (marked->parent())
        origin = marked->parent()->transCanvasToLocal().map(origin);
    proposed.moveTopLeft(origin);
    resizing->resizing_setFrame(integral(proposed), tracks.x, tracks.y);
    context()->postPerformLayout();
}

void KPSelectionCell::finishResize()
{
    KPDocumentNode *document = context()->document();
    if (auto *resizing = dynamic_cast<KPSelectionCell_Resizing *>(markedCell())) {
        // Back to the start with undo off, then forward with undo on: the
        // whole drag is one undoable change.
        const QVariantMap state = resizing->resizing_state();
        resizing->resizing_setState(_drag->startState);
        document->enableUndo();
        resizing->resizing_setState(state);
    } else {
        // With the marked cell gone there is no state to replay, but undo still has to come back
        // on.
        document->enableUndo();
    }
    // Cleared before autosizing returns: if the layout that follows destroys this mark,
    // abandonDrag() must not find a drag and enable undo a second time.
    _drag.reset();
    showArrowAndAutosize();
}

void KPSelectionCell::showArrowAndAutosize()
{
    KPLayoutContext *owner = context();
    if (KPMapInteraction *interaction = owner->interaction())
        interaction->setCursor(Qt::ArrowCursor);
    // Sizing the canvas lays the map out, which may take this mark away.
    owner->enableCanvasAutosize();
}

void KPSelectionCell::changeCurveTo(QPointF canvas, QPointF viewPoint)
{
    auto *connection = dynamic_cast<KPConnectionCell *>(markedCell());
    const auto points = controlPoints();
    if (!connection || !points)
        return;
    const QPointF q = transCanvasToLocal().map(canvas);
    auto *node = connection->connection();
    switch (_drag->handle) {
    case Handle::Control1:
        // Each offset counts from its own end, the second one from the target. With the source end
        // at (10, 10) and the pointer at (40, 30), the offset becomes (30, 20).
        connection->connectionStyle()->setConnectionOffset1(q - (*points)[0]);
        break;
    case Handle::Control2:
        connection->connectionStyle()->setConnectionOffset2(q - (*points)[3]);
        break;
    case Handle::SourceEnd:
    case Handle::TargetEnd: {
        KPBranchNode *branch = context()->branchNodeAtPoint(viewPoint);
        // Stored anew on each move, and null where no branch lies under the pointer. The
        // connection's present ends are stored as well, but not highlighted.
        _drag->dropBranch = branch;
        if (!branch || branch == node->parentNode() || branch == node->targetNode())
            context()->setHighlights(KPSelection::selection());
        else
            context()->setHighlights(KPSelection::selectionWithNode(branch));
        break;
    }
    case Handle::None:
        break;
    }
}

void KPSelectionCell::finishCurveChange()
{
    // Copied out before the reset. dropBranch stays null for the control handles, so those skip
    // the re-attaching below.
    const Handle handle = _drag->handle;
    KPBranchNode *branch = _drag->dropBranch;
    _drag.reset();
    auto *connectionCell = dynamic_cast<KPConnectionCell *>(markedCell());
    KPConnectionNode *connection = connectionCell ? connectionCell->connection() : nullptr;
    if (connection && branch) {
        auto *owner = qobject_cast<KPBranchNode *>(connection->parentNode());
        // Both tests keep a connection from starting and ending at the same branch: an end dropped
        // on the branch at the other end changes nothing.
        if (handle == Handle::TargetEnd && branch != owner) {
            connection->setTargetNode(branch);
        } else if (handle == Handle::SourceEnd && owner && branch != connection->targetNode()) {
            // Kept alive between leaving one branch and joining the other.
            const auto keep = std::static_pointer_cast<KPReferenceNode>(
                connection->shared_from_this());
            owner->removeReference(keep);
            branch->addReference(keep);
        }
    }
    context()->setHighlights(KPSelection::selection());
    showArrowAndAutosize();
}
