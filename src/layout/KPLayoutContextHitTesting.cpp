/*
 * Finds the front-most cell under a point and the next cell in a direction, both from the hit
 * stack. The point lookups share frontMostHit and differ in the cells they accept. Navigation goes
 * through nearestCell, which first searches a corridor as wide or high as the starting cell, then
 * falls back to the neighbour lists that transitionsForCell builds once per node id and keeps.
 */
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPPictureCell.h"
#include "layout/KPTextCell.h"
#include "model/KPBranchNode.h"

#include <algorithm>

namespace hittesting_cpp {

// The objects keyboard navigation moves between: topics, floating texts and
// floating pictures.
bool isNavigable(KPLayoutCell *cell)
{
    // The exact type test leaves out classes derived from KPBranchCell, while the two casts let
    // derived classes in. The null check comes first because typeid on a null pointer's target
    // throws.
    return (cell && typeid(*cell) == typeid(KPBranchCell)) || dynamic_cast<KPTextCell *>(cell)
        || dynamic_cast<KPPictureCell *>(cell);
}

// Overlap that touching edges do not make.
bool overlaps(const QRectF &a, const QRectF &b)
{
    // Strict on all sides: a rectangle ending at x = 10 and one starting at x = 10 do not overlap.
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom()
        && b.top() < a.bottom();
}

} // namespace hittesting_cpp

using namespace hittesting_cpp;

int KPQuadrant(double x, double y, double rx, double ry)
{
    if (x > rx && y < ry)
        return 1;
    if (x > rx && y > ry)
        return 2;
    if (x < rx && y > ry)
        return 3;
    // Also the answer for a point level with the reference on either axis: x = 5 against rx = 5
    // gives 0 whatever y is.
    return 0;
}

template <class Accept> KPLayoutCell *KPLayoutContext::frontMostHit(QPointF point, Accept &&accept)
{
    // A copy: a cell's answer may change the model and drop the stacks.
    const std::vector<KPLayoutCell *> stack = hitStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        KPLayoutCell *cell = *it;
        // The stack is walked from its end, where the front-most cell lies. A cell that is not
        // accepted does not block the ones behind it.
        if (accept(cell) && cell->hitTest(convertPointToCell(point, cell)))
            return cell;
    }
    return nullptr;
}

KPTextCell *KPLayoutContext::textCellAtPoint(QPointF point)
{
    KPLayoutCell *hit = frontMostHit(point, [](KPLayoutCell *cell) {
        return dynamic_cast<KPBranchCell *>(cell) || dynamic_cast<KPTextCell *>(cell);
    });
    // A topic answers with its title's cell; with no hit both casts yield null.
    if (auto *topic = dynamic_cast<KPBranchCell *>(hit))
        return topic->titleCell();
    return dynamic_cast<KPTextCell *>(hit);
}

KPBranchCell *KPLayoutContext::branchCellAtPoint(
    QPointF point, const std::vector<KPLayoutCell *> &skip)
{
    // The cast holds because only branch cells are accepted, and null passes through it. Cells in
    // the skip list are passed over, so a topic behind them can be found.
    return static_cast<KPBranchCell *>(frontMostHit(point, [&skip](KPLayoutCell *cell) {
        return dynamic_cast<KPBranchCell *>(cell)
            && std::find(skip.begin(), skip.end(), cell) == skip.end();
    }));
}

KPBranchNode *KPLayoutContext::branchNodeAtPoint(QPointF point)
{
    KPLayoutCell *hit = frontMostHit(point, [](KPLayoutCell *cell) {
        return cell->node() && cell->node()->isBranch();
    });
    return hit ? static_cast<KPBranchNode *>(hit->node()) : nullptr;
}

KPNode *KPLayoutContext::nodeAtPoint(QPointF point)
{
    KPLayoutCell *hit
        = frontMostHit(point, [](KPLayoutCell *cell) { return cell->node() != nullptr; });
    // Cells without a node were passed over, so this is the front-most object that stands for
    // something in the model.
    return hit ? hit->node() : nullptr;
}

const KPLayoutContext::Transitions &KPLayoutContext::transitionsForCell(KPLayoutCell *cell)
{
    const QString id = cell->node() ? cell->node()->uniqueId() : QString();
    if (auto found = _transitionsGraph.constFind(id); found != _transitionsGraph.cend())
        return **found;
    auto record = std::make_shared<Transitions>();
    // The graph shares ownership of the record, so the reference returned stays good while the
    // entry is kept, even if the hash moves its entries.
    _transitionsGraph.insert(id, record);
    const QRectF b = convertRectFromCell(cell->bounds(), cell);
    const QRectF v = convertRectFromCell(canvasBounds(), nullptr);
    // The strips start at the cell's edges and span the whole canvas the other way. For a cell at
    // y 0 to 40 on a canvas reaching y 500, top covers y 40 to 500. The cell itself only touches
    // them and so is not listed; a diagonal neighbour lands in two lists.
    const QRectF top(v.left(), b.bottom(), v.width(), v.bottom() - b.bottom());
    const QRectF bottom(v.left(), v.top(), v.width(), b.top() - v.top());
    const QRectF right(b.right(), v.top(), v.right() - b.right(), v.height());
    const QRectF left(v.left(), v.top(), b.left() - v.left(), v.height());
    for (KPLayoutCell *candidate : hitStack()) {
        if (!isNavigable(candidate))
            continue;
        const QRectF r = convertRectFromCell(candidate->bounds(), candidate);
        if (overlaps(r, top))
            record->top.push_back({ candidate, r });
        if (overlaps(r, bottom))
            record->bottom.push_back({ candidate, r });
        if (overlaps(r, right))
            record->right.push_back({ candidate, r });
        if (overlaps(r, left))
            record->left.push_back({ candidate, r });
    }
    auto sortBy = [](std::vector<Neighbour> &list, auto key) {
        std::stable_sort(list.begin(), list.end(),
            [&key](const Neighbour &a, const Neighbour &b) { return key(a.rect) < key(b.rect); });
    };
    // Each list starts with the object nearest on that side (y up).
    sortBy(record->top, [](const QRectF &r) { return r.top(); });
    // Negated so the nearest edge sorts first: below a cell, upper edges at 80 and 30 give keys
    // -80 and -30, and 80 leads.
    sortBy(record->bottom, [](const QRectF &r) { return -r.bottom(); });
    sortBy(record->right, [](const QRectF &r) { return r.left(); });
    sortBy(record->left, [](const QRectF &r) { return -r.right(); });
    return *record;
}

KPLayoutCell *KPLayoutContext::nearestCell(KPLayoutCell *cell, Direction direction)
{
    const QRectF b = convertRectFromCell(cell->bounds(), cell);
    const QRectF v = convertRectFromCell(canvasBounds(), nullptr);
    const bool vertical = direction == Direction::Above || direction == Direction::Below;
    const QRectF corridor = vertical ? QRectF(b.left(), v.top(), b.width(), v.height())
                                     : QRectF(v.left(), b.top(), v.width(), b.height());
    // Signed so that "further in the direction" is always larger.
    const double sign = direction == Direction::Above || direction == Direction::Right ? 1 : -1;
    auto centre = [vertical](const QRectF &r) {
        return vertical ? r.top() + r.height() * 0.5 : r.left() + r.width() * 0.5;
    };
    const double own = sign * centre(b);
    KPLayoutCell *chosen = nullptr;
    double chosenCentre = 0;
    for (KPLayoutCell *candidate : hitStack()) {
        // Compared by node, so another cell showing the same node is no neighbour either.
        if (!isNavigable(candidate) || candidate->node() == cell->node())
            continue;
        const QRectF r = convertRectFromCell(candidate->bounds(), candidate);
        if (!overlaps(r, corridor))
            continue;
        const double c = sign * centre(r);
        // The smallest signed centre beyond the own one wins. Going left from 300 with candidates
        // at 100 and 250, the values are -300, -100 and -250, so 250 is chosen. An equal centre
        // does not count as further on, and ties keep the cell met first.
        if (c > own && (!chosen || c < chosenCentre)) {
            chosen = candidate;
            chosenCentre = c;
        }
    }
    if (chosen)
        return chosen;
    // Nothing lies in the corridor, so the nearest edge on that side decides, however far the
    // object is to the side.
    const Transitions &transitions = transitionsForCell(cell);
    const std::vector<Neighbour> &fallback = direction == Direction::Above ? transitions.top
        : direction == Direction::Below                                   ? transitions.bottom
        : direction == Direction::Left                                    ? transitions.left
                                                                          : transitions.right;
    return fallback.empty() ? nullptr : fallback.front().object;
}

// Above means larger y here. Null when neither the corridor nor the side's list holds an object,
// as for the other three directions.
KPLayoutCell *KPLayoutContext::cellAboveCell(KPLayoutCell *cell)
{
    return nearestCell(cell, Direction::Above);
}

KPLayoutCell *KPLayoutContext::cellBelowCell(KPLayoutCell *cell)
{
    return nearestCell(cell, Direction::Below);
}

KPLayoutCell *KPLayoutContext::cellOnLeft(KPLayoutCell *cell)
{
    return nearestCell(cell, Direction::Left);
}

KPLayoutCell *KPLayoutContext::cellOnRight(KPLayoutCell *cell)
{
    return nearestCell(cell, Direction::Right);
}
