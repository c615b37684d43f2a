/*
 * Looks up the cells at both ends of a connection, derives the curve, its end decorations and the
 * label's place from them, and draws and hit-tests the result. The curve is worked out in paths(),
 * which then answers from _paths until layout, invalidateLayout or purge drops it. layout resets
 * that cache first and, when a floating object owns the connection, moves that object before
 * measuring the two boxes. The rectangle it stores then limits hitTest and clips the floating
 * connector. Mouse events are converted to the cell's coordinates and handed to the overloads that
 * take a point.
 */
#include "layout/KPConnectionCell.h"

#include "foundation/graphics/NSBezierPathAdditions.h"
#include "layout/KPBezierUtils.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPMouseEvent.h"
#include "layout/KPTextCell.h"
#include "model/KPBranchNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPSelection.h"
#include "styles/PMFloatingStyle.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <cmath>

namespace connectioncell_cpp {

// How far beyond a topic's box a connection starts.
constexpr double boxMargin = 4;
// An offset of this length puts the control point at the offset itself;
// longer ones reach proportionally further, up to 2.5 times.
constexpr float unitOffset = 50;
constexpr float maximumScale = 2.5f;
// Below this a scaled offset counts as running along an axis.
constexpr double axisTolerance = 3;

// The decorations an end style number gives; `atStart` picks the start's
// variant where the two ends differ.
QPainterPath decorationPath(
    const QPainterPath &line, qint64 kind, double w, bool atStart, Qt::PenCapStyle &cap)
{
    using namespace KPBezierUtils;
    // Set before the switch so that the caller gets a defined cap for every kind, including those
    // that return an empty path.
    cap = Qt::RoundCap;
    const auto head = [&](double length, double angle, double shift) {
        return atStart ? arrowHeadForStart(line, length, angle, shift)
                       : arrowHeadForEnd(line, length, angle, shift);
    };
    // Lengths grow with the line width w, so a decoration keeps its proportions: kind 1 is 10 long
    // on a line of width 2. An unknown kind gives an empty path, which draw skips.
    switch (kind) {
    case 1:
        return head(5 * w, 18, 1);
    case 2:
        cap = atStart ? Qt::SquareCap : Qt::RoundCap;
        return head(5 * w, 24, 0);
    case 3:
        return head(3 * w, 45, 2 / 1.4142);
    case 4: {
        QPainterPath disc;
        disc.addEllipse(atStart ? firstPoint(line) : lastPoint(line), 2 * w, 2 * w);
        return disc;
    }
    case 5:
        return atStart ? head(5 * w, 18, 0.5) : head(4 * w, 18, 0.6);
    default:
        return {};
    }
}

} // namespace connectioncell_cpp

using namespace connectioncell_cpp;

KPConnectionCell::KPConnectionCell(KPLayoutContext *context, KPLayoutCell *parent, KPNode *node)
    : KPLayoutCell(context, parent, node)
{
}

KPConnectionCell::~KPConnectionCell()
{
    // Naming the class spells out the version that a virtual call from a destructor would reach
    // anyway.
    if (context() || parent())
        KPConnectionCell::invalidate();
}

KPConnectionNode *KPConnectionCell::connection() const
{
    return qobject_cast<KPConnectionNode *>(node());
}

KPLayoutCell *KPConnectionCell::sourceCell() const
{
    // A null owner covers both a missing node and a node that has been taken out of its parent.
    KPNode *owner = node() ? node()->parentNode() : nullptr;
    if (!owner || !context())
        return nullptr;
    if (owner->isBranch())
        return context()->branchCellForNode(owner);
    return context()->cellForNode(owner);
}

KPLayoutCell *KPConnectionCell::targetCell() const
{
    KPConnectionNode *node = connection();
    // A connection that belongs to no document has no target, and its targetNode is not asked for.
    if (!node || !context() || !node->documentNode())
        return nullptr;
    return context()->branchCellForNode(node->targetNode());
}

KPTextCell *KPConnectionCell::titleCell()
{
    // Calling this creates the label, so code that only wants to know whether one exists tests
    // _titleCell instead. After purge the next call makes a new cell, and pointers to the old one
    // are dead.
    if (!_titleCell)
        _titleCell = std::make_unique<KPTextCell>(context(), this, node());
    return _titleCell.get();
}

bool KPConnectionCell::isBranchConnection() const
{
    KPNode *owner = node() ? node()->parentNode() : nullptr;
    return owner && owner->isBranch();
}

bool KPConnectionCell::isVisible() const
{
    return sourceCell() && targetCell();
}

KPConnectionCell::End KPConnectionCell::endForBox(const QRectF &box, QPointF offset)
{
    const QRectF grown = box.adjusted(-boxMargin, -boxMargin, boxMargin, boxMargin);
    const QPointF centre = grown.center();
    const double hw = grown.width() / 2;
    const double hh = grown.height() / 2;
    // The scale itself grows with the length, so the reach grows with its square: an offset of 50
    // reaches 50, one of 100 reaches 200. From length 125 on the factor stays at 2.5.
    const float scale
        = std::clamp(float(std::hypot(offset.x(), offset.y())) / unitOffset, 1.0f, maximumScale);
    const QPointF s(offset.x() * scale, offset.y() * scale);
    // Where a ray from the centre along the scaled offset leaves the box.
    const double t = offset.y() > 0 ? hh : -hh;
    QPointF anchor;
    // Testing this first keeps the division by s.x() below away from zero. A zero offset ends up
    // here too and leaves through the middle of the edge with the least y.
    if (std::abs(s.x()) < axisTolerance) {
        anchor = QPointF(0, t);
    } else {
        const double d = offset.x() > 0 ? hw : -hw;
        // e is the height at which the ray meets the left or right edge. For half sizes 50 and 20
        // and offset (60, 80), s is (120, 160) and e about 67, beyond 20, so the ray leaves
        // through the horizontal edge at (15, 20).
        const double e = d * s.y() / s.x();
        if (std::abs(s.y()) < axisTolerance)
            anchor = QPointF(d, 0);
        else if (std::abs(e) > hh)
            anchor = QPointF(s.x() * t / s.y(), t);
        else
            anchor = QPointF(d, e);
    }
    // A short offset would leave the control point inside the box and bend the curve backwards.
    // With half width 50 and offset (10, 0), the control point moves out to the anchor at 50.
    const bool anchorFurther
        = std::abs(anchor.x()) > std::abs(s.x()) || std::abs(anchor.y()) > std::abs(s.y());
    return { centre + anchor, centre + (anchorFurther ? anchor : s) };
}

QRectF KPConnectionCell::boxOf(KPLayoutCell *cell) const
{
    // A missing cell yields an empty rectangle, which layout recognises with isEmpty.
    if (!cell)
        return {};
    auto *topic = dynamic_cast<KPBranchCell *>(cell);
    const QRectF local = topic ? topic->boxFrame() : cell->bounds();
    return cell->transLocalToCanvas().mapRect(local);
}

KPConnectionCell::End KPConnectionCell::endOnOutline(KPLayoutCell *cell, QPointF offset) const
{
    // The box chooses the direction; the curve then reaches in to the shape
    // the topic shows, so it touches a round or cut frame too.
    const QRectF box = boxOf(cell);
    End end = endForBox(box, offset);
    // Only the point moves; the control point keeps the place the box gave it. The outline is
    // mapped to the canvas first because the point and the centre are canvas coordinates.
    if (auto *topic = dynamic_cast<KPBranchCell *>(cell))
        end.point = KPBezierUtils::entryIntoShape(
            topic->transLocalToCanvas().map(topic->outline()), end.point, box.center());
    return end;
}

std::optional<std::array<QPointF, 4>> KPConnectionCell::points() const
{
    KPLayoutCell *source = sourceCell();
    KPLayoutCell *target = targetCell();
    if (!source || !target)
        return std::nullopt;
    auto style = connectionStyle();
    // These are the raw offsets from the box centres, not the drawn curve's controls: an offset of
    // (60, 80) is added as it is here, while endForBox doubles it to (120, 160).
    const QPointF p0 = boxOf(source).center();
    const QPointF p3 = boxOf(target).center();
    return std::array<QPointF, 4> { p0, p0 + style->connectionOffset1(),
        p3 + style->connectionOffset2(), p3 };
}

const KPConnectionCell::Paths &KPConnectionCell::paths()
{
    if (_paths)
        return *_paths;
    // Stored before the ends are looked up, so a missing end is remembered as empty paths as well,
    // until the cache is dropped.
    _paths = Paths {};
    KPLayoutCell *source = sourceCell();
    KPLayoutCell *target = targetCell();
    if (!source || !target)
        return *_paths;
    auto style = connectionStyle();
    Paths &p = *_paths;
    p.width = style->connectionLineWidth();
    p.dash = style->connectionLineDash();
    const End from = endOnOutline(source, style->connectionOffset1());
    const End to = endOnOutline(target, style->connectionOffset2());
    p.connection.moveTo(from.point);
    p.connection.cubicTo(from.control, to.control, to.point);
    // The decorations take their place and direction from the curve, so it has to be complete by
    // now.
    p.start.path = decorationPath(
        p.connection, style->connectionArrowTypeStart(), p.width, true, p.start.cap);
    p.end.path
        = decorationPath(p.connection, style->connectionArrowTypeEnd(), p.width, false, p.end.cap);
    p.outline = p.connection;
    if (_titleCell)
        p.outline.addRect(_titleCell->frame());
    return p;
}

const QPainterPath &KPConnectionCell::connectionPath()
{
    return paths().connection;
}

const QPainterPath &KPConnectionCell::startPath()
{
    return paths().start.path;
}

const QPainterPath &KPConnectionCell::endPath()
{
    return paths().end.path;
}

const QPainterPath &KPConnectionCell::outlinePath()
{
    return paths().outline;
}

double KPConnectionCell::lineWidth()
{
    return paths().width;
}

void KPConnectionCell::placeFloatingSource()
{
    KPLayoutCell *source = sourceCell();
    if (!source)
        return;
    // With a target the offset counts from the target box's centre in canvas coordinates and has
    // to be mapped into the source's parent. Without one it serves directly as the origin.
    const QPointF offset = source->floatingStyle()->floatingTargetOffset();
    QPointF origin = offset;
    if (KPLayoutCell *target = targetCell()) {
        const QPointF canvas = boxOf(target).center() + offset;
        origin = source->parent() ? source->parent()->transCanvasToLocal().map(canvas) : canvas;
    }
    source->setOrigin(origin);
}

void KPConnectionCell::layoutLabel(QRectF &bounds)
{
    KPTextCell *label = titleCell();
    // This call also fills _paths, which the end of this method dereferences without a check.
    const QPointF middle = Geometry::middlePoint(paths().connection);
    // Text width plus 6, rounded up and held between 30 and 100: a text of 50.3 gives 57, one of
    // 10 gives 30 and one of 120 gives 100.
    const double width
        = std::min(100.0, std::ceil(std::max(30.0, label->cellTextSize().width() + 6)));
    label->setBoxSize(QSizeF(width, 350));
    // Centred on the middle of the line.
    const double height = label->cellSize().height();
    QRectF rect(middle - QPointF(width / 2, height / 2), QSizeF(width, height));
    rect.adjust(-3, -2, 3, 2);
    label->setFrame(rect);
    bounds = bounds.united(rect);
    // The outline takes the label in.
    _paths->outline = _paths->connection;
    // Starting over from the bare curve drops the rectangle that paths() may have added from the
    // label's previous frame.
    _paths->outline.addRect(rect);
}

void KPConnectionCell::layout()
{
    _paths.reset();
    if (!node()) {
        setBoundsRect({});
        setFrameRect({});
        return;
    }
    // This has to precede the boxes below, since it changes where the source box lies.
    if (!isBranchConnection())
        placeFloatingSource();
    const QRectF sourceBox = boxOf(sourceCell());
    const QRectF targetBox = boxOf(targetCell());
    // An empty box is left out of the union, so an end without a cell does not stretch the result
    // towards the origin.
    QRectF result = sourceBox.isEmpty() ? targetBox
        : targetBox.isEmpty()           ? sourceBox
                                        : sourceBox.united(targetBox);
    if (isBranchConnection() && isVisible()) {
        const Paths &p = paths();
        result = result.united(p.connection.boundingRect());
        // Half the width would hold the stroke itself; a full width leaves a margin on each side.
        // The label joins afterwards with padding of its own.
        result.adjust(-p.width, -p.width, p.width, p.width);
        if (connectionStyle()->connectionLabelActive())
            layoutLabel(result);
    }
    setBoundsRect(result);
    setFrameRect(result);
}

bool KPConnectionCell::isOnConnection(QPointF point)
{
    const Paths &p = paths();
    if (p.connection.isEmpty())
        return false;
    if (_titleCell && connectionStyle()->connectionLabelActive()
        && _titleCell->frame().contains(point))
        return true;
    QPainterPathStroker stroker;
    // One unit of slack on either side makes thin lines easier to hit: a line of width 3 answers
    // up to 2.5 from its middle.
    stroker.setWidth(p.width + 2);
    stroker.setCapStyle(Qt::RoundCap);
    return stroker.createStroke(p.connection).contains(point);
}

bool KPConnectionCell::hitTest(QPointF point)
{
    if (!isBranchConnection() || !bounds().contains(point))
        return false;
    return isOnConnection(point);
}

bool KPConnectionCell::trackMouse(QPointF point, Qt::KeyboardModifiers modifiers)
{
    if (!isBranchConnection() || !context() || !isOnConnection(point))
        return false;
    const KPSelection::Ptr &current = context()->selection();
    // Tested before Shift, so Control with Shift comes here too. The click still counts as taken.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        context()->setSelection(nullptr);
    else if (modifiers & Qt::ShiftModifier)
        context()->setSelection(current->selectionByTriggeringNode(node()));
    else
        context()->setSelection(KPSelection::selectionWithNode(node()));
    return true;
}

bool KPConnectionCell::acceptsMouseMoves(QPointF point)
{
    return isBranchConnection() && isOnConnection(point);
}

void KPConnectionCell::mouseMoved(QPointF point)
{
    if (acceptsMouseMoves(point))
        context()->setHighlights(KPSelection::selectionWithNode(node()));
    else if (isHighlighted())
        context()->setHighlights(KPSelection::selection());
}

void KPConnectionCell::mouseExited()
{
    if (isHighlighted())
        context()->setHighlights(KPSelection::selection());
}

bool KPConnectionCell::trackMouse(const KPMouseEvent &event)
{
    if (!event.isLeftDown() || !context()
        || !trackMouse(context()->convertPointToCell(event.location, this), event.modifiers))
        return false;
    // A double click opens the target, as the open command does.
    const Qt::KeyboardModifiers chords
        = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // The connection is already selected at this point, because the overload called above does
    // that on each press it takes.
    if (event.clickCount > 1 && !(event.modifiers & chords)) {
        if (auto *connection = qobject_cast<KPConnectionNode *>(node()))
            connection->execute();
    }
    return true;
}

bool KPConnectionCell::acceptsMouseMoves(const KPMouseEvent &event)
{
    return context() && acceptsMouseMoves(context()->convertPointToCell(event.location, this));
}

void KPConnectionCell::mouseMoved(const KPMouseEvent &event)
{
    if (context())
        mouseMoved(context()->convertPointToCell(event.location, this));
}

void KPConnectionCell::mouseExited(const KPMouseEvent &)
{
    mouseExited();
}

void KPConnectionCell::display(QPainter &painter)
{
    KPLayoutCell::display(painter);
    // The label cell survives when the style switches labels off, so the style is asked again
    // here.
    if (_titleCell && isBranchConnection() && isVisible()
        && connectionStyle()->connectionLabelActive())
        _titleCell->display(painter);
}

void KPConnectionCell::draw(QPainter &painter)
{
    if (!isVisible())
        return;
    if (!isBranchConnection()) {
        drawFloatingConnector(painter);
        return;
    }
    const Paths &p = paths();
    auto style = connectionStyle();
    const QColor color = isHighlighted() ? style->connectionHoverColor() : style->connectionColor();
    painter.save();
    QPen pen(color, p.width, Qt::SolidLine, Qt::RoundCap);
    // Only the curve is dashed; the decorations below get solid pens of their own so that their
    // shapes stay whole.
    KPLineStyle::applyDashStyle(pen, p.dash);
    painter.strokePath(p.connection, pen);
    for (const Decoration *decoration : { &p.start, &p.end }) {
        if (decoration->path.isEmpty())
            continue;
        // Closed shapes such as the disc are filled and then stroked, while open ones are only
        // stroked.
        if (KPBezierUtils::isPathClosed(decoration->path))
            painter.fillPath(decoration->path, color);
        painter.strokePath(
            decoration->path, QPen(color, p.width, Qt::SolidLine, decoration->cap, Qt::MiterJoin));
    }
    painter.restore();
}

void KPConnectionCell::drawFloatingConnector(QPainter &painter)
{
    // draw has already returned if either end is missing, so source can be used without a check.
    KPLayoutCell *source = sourceCell();
    auto style = source->floatingStyle();
    const double width = style->floatingLineWidth();
    if (width <= 0)
        return;
    const QRectF from = boxOf(source);
    const QRectF to = boxOf(targetCell());
    // Only the stretch between the two objects shows.
    QPainterPath clip;
    // With the odd-even rule a point inside the bounds alone counts once and shows, while a point
    // that also lies in one of the boxes counts twice and is cut out.
    clip.setFillRule(Qt::OddEvenFill);
    clip.addRect(storedBounds());
    clip.addRect(from);
    clip.addRect(to);
    painter.save();
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.setPen(QPen(style->floatingLineColor(), width));
    painter.drawLine(from.center(), to.center());
    painter.restore();
}

void KPConnectionCell::purge()
{
    _paths.reset();
    // The label is invalidated while it still exists, then released.
    if (_titleCell)
        _titleCell->invalidate();
    _titleCell.reset();
}

void KPConnectionCell::invalidateLayout()
{
    // Unlike purge this keeps the label cell and merely marks its layout as out of date.
    _paths.reset();
    if (_titleCell)
        _titleCell->invalidateLayout();
    KPLayoutCell::invalidateLayout();
}

void KPConnectionCell::invalidate()
{
    purge();
    KPLayoutCell::invalidate();
}
