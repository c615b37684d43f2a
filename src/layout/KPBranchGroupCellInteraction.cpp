/*
 * Answers spatial questions about a laid-out branch tree: whether a click hit the collapse button,
 * which topic lies nearest a point, what parent and index a drop there gets, and which node is
 * next in each direction. A drop runs from parentForBranchCell through the recursive
 * nearestBranchCellAtPoint, then turns the quadrant into a sibling index by the parent's layout
 * type. Siblings under a Circular parent run upward on its left side, and both the drop index and
 * the neighbour lookups rely on that. The placeholder type and index stored here are what
 * drawPlaceholder reads.
 */
#include "foundation/graphics/FoundationFunctions.h"
#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPMouseEvent.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"

namespace groupinteraction_cpp {

// A drop point farther than this from every topic offers no parent.
constexpr float dropReach = 150;

// Each cell has its own coordinates, so rectangles from different levels can be compared only
// after this mapping.
QRectF canvasRect(KPLayoutCell *cell)
{
    return cell->transLocalToCanvas().mapRect(cell->bounds());
}

} // namespace groupinteraction_cpp

using namespace groupinteraction_cpp;

bool KPBranchGroupCell::trackMouse(const KPMouseEvent &event)
{
    if (!event.isLeftDown() || !_collapseCell || !context())
        return false;
    KPDocumentNode *document = context()->document();
    if (!document || document->isStyleTemplate())
        return false;
    // The button's frame is in this group's coordinates, so the event location has to be brought
    // into them before the hit test.
    const QPointF point = context()->convertPointToCell(event.location, this);
    if (!_collapseCell->frame().contains(point))
        return false;
    branchNode()->setCollapsedRecursive(!isCollapsed(), event.modifiers & Qt::AltModifier);
    return true;
}

// Descends greedily: at each level it follows the one visible child group closer to the point than
// this group's own topic, and stops where no child is closer. The point is in canvas coordinates.
// Distance and quadrant describe the topic returned; on null neither is written.
KPBranchCell *KPBranchGroupCell::nearestBranchCellAtPoint(
    QPointF point, float *distance, int *quadrant)
{
    if (!_branchCell)
        return nullptr;
    const QRectF topic = canvasRect(_branchCell.get());
    float best = NSDistanceToRect(point, topic);
    const QPointF centre = topic.center();
    // Read from the point: 0 up and right of the centre, 1 up and left, 2
    // down and left, 3 down and right (y up).
    const int q = KPQuadrant(centre.x(), centre.y(), point.x(), point.y());
    KPBranchGroupCell *candidate = nullptr;
    for (const auto &cell : cells()) {
        if (!cell->isVisible())
            continue;
        const float d = NSDistanceToRect(point, canvasRect(cell.get()));
        // The comparison is strict, so on a tie the group's own topic wins over its children, and
        // the first of two equally near children is kept. At distance 0 nothing can be nearer and
        // the search ends.
        if (d < best) {
            candidate = static_cast<KPBranchGroupCell *>(cell.get());
            best = d;
            if (d == 0)
                break;
        }
    }
    if (candidate) {
        if (KPBranchCell *found = candidate->nearestBranchCellAtPoint(point, distance, quadrant))
            return found;
    }
    *distance = best;
    *quadrant = q;
    return _branchCell.get();
}

// A drop on a topic makes it the parent, with index -1; a drop beside it, nearer than dropReach,
// makes its parent the parent, next to it. The index is written only when a cell is returned. A
// null dragged cell skips the subtree test.
KPBranchCell *KPBranchGroupCell::parentForBranchCell(
    KPBranchCell *dragged, QPointF point, qint64 *parentIndex)
{
    float distance = 0;
    int quadrant = 0;
    KPBranchCell *nearest = nearestBranchCellAtPoint(point, &distance, &quadrant);
    if (!nearest || nearest == dragged)
        return nullptr;
    auto *target = static_cast<KPBranchNode *>(nearest->node());
    auto *source = dragged ? static_cast<KPBranchNode *>(dragged->node()) : nullptr;
    // A topic dropped inside its own subtree would become its own ancestor.
    if (source && target->isSubbranchOf(source))
        return nullptr;
    if (distance <= 0) {
        *parentIndex = -1;
        return nearest;
    }
    if (distance >= dropReach)
        return nullptr;
    KPBranchNode *parent = target->parentBranch();
    if (!parent)
        return nullptr;
    KPBranchGroupCell *parentGroup = context()->branchGroupCellForNode(parent);
    KPBranchCell *parentTopic = context()->branchCellForNode(parent);
    if (!parentGroup || !parentTopic)
        return nullptr;
    // Beside a topic at index 2 the result is 2 for a drop before it and 3 for one after it; the
    // switch decides which side counts as after.
    const qint64 index = target->branchIndex();
    bool after = false;
    switch (parentGroup->storedLayoutType()) {
    case Circular: {
        KPBranchGroupCell *targetGroup = context()->branchGroupCellForNode(target);
        const bool left = targetGroup && targetGroup->storedLayoutType() == VerticalLeft;
        // On the left side the order climbs, so after means above the topic (quadrants 0 and 1);
        // on the right side it means below (2 and 3).
        after = left ? quadrant == 0 || quadrant == 1 : quadrant == 2 || quadrant == 3;
        break;
    }
    case Horizontal:
        after = quadrant == 0 || quadrant == 3;
        break;
    case VerticalRight:
    case VerticalLeft:
    case Below:
        after = quadrant == 2 || quadrant == 3;
        break;
    default:
        break;
    }
    *parentIndex = index + (after ? 1 : 0);
    return parentTopic;
}

KPBranchNode *KPBranchGroupCell::branchAbove()
{
    KPBranchNode *branch = branchNode();
    switch (storedLayoutType()) {
    case VerticalRight:
        return branch->previousSubling();
    case VerticalLeft: {
        KPBranchGroupCell *parent = parentGroupCell();
        // Left-hand children of a Circular parent are ordered from bottom to top, so the topic
        // above is the next sibling; deeper down the order is top to bottom again. branchBelow
        // mirrors this and must change along with it.
        const bool rootParent = parent && parent->storedLayoutType() == Circular;
        return rootParent ? branch->nextSubling() : branch->previousSubling();
    }
    case Horizontal:
        return branch->parentBranch();
    case Below: {
        KPBranchGroupCell *parent = parentGroupCell();
        // The first Below level hangs under a Horizontal parent, so going up leads to that parent
        // instead of the previous branch.
        return parent && parent->storedLayoutType() == Horizontal ? branch->parentBranch()
                                                                  : branch->previousBranch();
    }
    default:
        return nullptr;
    }
}

KPBranchNode *KPBranchGroupCell::branchBelow()
{
    KPBranchNode *branch = branchNode();
    switch (storedLayoutType()) {
    case VerticalRight:
        return branch->nextSubling();
    case VerticalLeft: {
        KPBranchGroupCell *parent = parentGroupCell();
        const bool rootParent = parent && parent->storedLayoutType() == Circular;
        return rootParent ? branch->previousSubling() : branch->nextSubling();
    }
    case Horizontal:
        return branch->firstSubbranch();
    case Below:
        return branch->nextBranch();
    default:
        return nullptr;
    }
}

KPBranchNode *KPBranchGroupCell::branchOnLeft()
{
    KPBranchNode *branch = branchNode();
    switch (storedLayoutType()) {
    case Circular:
        return branch->lastSubbranch();
    case VerticalRight:
        return branch->parentBranch();
    case VerticalLeft:
        return branch->firstSubbranch();
    case Horizontal:
    case Below:
        return branch->previousSubling();
    default:
        return nullptr;
    }
}

KPBranchNode *KPBranchGroupCell::branchOnRight()
{
    KPBranchNode *branch = branchNode();
    switch (storedLayoutType()) {
    case Circular:
        return branch->firstSubbranch();
    case VerticalRight:
        return branch->firstSubbranch();
    case VerticalLeft:
        return branch->parentBranch();
    case Horizontal:
    case Below:
        return branch->nextSubling();
    default:
        return nullptr;
    }
}

// Only stores the pair; an index outside the children, such as -1, is drawn as a place after the
// last child.
void KPBranchGroupCell::setPlaceholderType(int type, qint64 index)
{
    _phType = type;
    _phIndex = index;
}
