/*
 * Routes the view's mouse events to cells. A press is offered from the top of the hit stack
 * downwards until a cell takes it, moves go to the topmost cell that accepts them, and drags and
 * releases reach only the cell named by beginMouseTracking. That tracking ends through
 * endMouseTracking, a new press or a timeout on the main run loop. The search for the parent of a
 * dragged topic is here too.
 */
#include "foundation/graphics/FoundationFunctions.h"
#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPMouseEvent.h"
#include "model/KPDocumentNode.h"
#include "platform/Assertion.h"
#include "platform/RunLoop.h"

namespace contexttracking_cpp {
// Names the pending timeout, so that endMouseTracking cancels that request and no other of this
// context.
const QString trackingKey = QStringLiteral("mouseTracking");
} // namespace contexttracking_cpp

using namespace contexttracking_cpp;

bool KPLayoutContext::trackMouse(const KPMouseEvent &event)
{
    ZT_ASSERT_PARAM(_view);
    if (!_document || _document->viewing())
        return false;
    switch (event.type) {
    case KPMouseEvent::Moved:
        mouseMoved(event);
        return true;
    case KPMouseEvent::Dragged:
    case KPMouseEvent::Up:
        // With no tracking cell the event is reported as not handled.
        return _trackingCell && _trackingCell->trackMouse(event);
    case KPMouseEvent::Down:
        break;
    }
    // A new press ends any wait of an earlier one.
    if (_trackingCell)
        endMouseTracking(_trackingCell);
    // A copy, where mouseMoved takes a reference: a cell's answer to the press may change the
    // stack during the loop.
    const std::vector<KPLayoutCell *> stack = hitStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        KPLayoutCell *cell = *it;
        if (!cell->bounds().contains(convertPointToCell(event.location, cell)))
            continue;
        if (cell->trackMouse(event))
            return true;
        // A cell torn down while it answered drops the stacks: the rest of
        // the copy may name cells that are gone.
        if (!_drawStack)
            return false;
    }
    return false;
}

void KPLayoutContext::mouseMoved(const KPMouseEvent &event)
{
    performLayoutIfNeeded();
    KPLayoutCell *hit = nullptr;
    const std::vector<KPLayoutCell *> &stack = hitStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        KPLayoutCell *cell = *it;
        if (cell->bounds().contains(convertPointToCell(event.location, cell))
            && cell->acceptsMouseMoves(event)) {
            hit = cell;
            break;
        }
    }
    if (_cellUnderMouse && _cellUnderMouse != hit) {
        // The field is cleared before the call, so code run by mouseExited no longer finds the old
        // cell there. Going from A to B gives A's exit, B's entry, then B's move; staying within B
        // gives the move alone.
        KPLayoutCell *left = std::exchange(_cellUnderMouse, nullptr);
        left->mouseExited(event);
    }
    if (!hit)
        return;
    if (hit != _cellUnderMouse) {
        _cellUnderMouse = hit;
        hit->mouseEntered(event);
    }
    // Read again rather than using hit, as mouseEntered may have led to the field being cleared.
    if (_cellUnderMouse)
        _cellUnderMouse->mouseMoved(event);
}

void KPLayoutContext::beginMouseTracking(KPLayoutCell *cell, int milliseconds)
{
    ZT_ASSERT_PARAM(cell);
    _trackingCell = cell;
    // The run loop takes seconds: 250 milliseconds become 0.25.
    platform::RunLoop::main().perform(
        this, trackingKey, [this] { mouseTrackingTimedOut(); }, milliseconds / 1000.0);
}

void KPLayoutContext::endMouseTracking(KPLayoutCell *cell)
{
    // A cell that is no longer tracked can call this without ending another cell's tracking.
    if (cell != _trackingCell)
        return;
    _trackingCell = nullptr;
    platform::RunLoop::main().cancelPreviousPerformRequests(this, trackingKey);
}

void KPLayoutContext::mouseTrackingTimedOut()
{
    // Cleared first, so the cell may begin a new tracking from its handler without losing it.
    if (KPLayoutCell *cell = std::exchange(_trackingCell, nullptr))
        cell->mouseTrackingTimedOut();
}

// Asks the visible root group nearest to the point. One that contains the point ends the search;
// otherwise the first of the nearest wins, so distances of 40, 15 and 15 choose the second.
// parentIndex is written only when a parent is found.
KPBranchCell *KPLayoutContext::parentForBranchCell(
    KPBranchCell *dragged, QPointF point, qint64 *parentIndex)
{
    if (!_branchLayer)
        return nullptr;
    KPBranchGroupCell *chosen = nullptr;
    float best = 0;
    for (const auto &cell : _branchLayer->cells()) {
        auto *root = dynamic_cast<KPBranchGroupCell *>(cell.get());
        if (!root || !root->isVisible())
            continue;
        const float distance = NSDistanceToRect(point, convertRectFromCell(root->bounds(), root));
        if (distance == 0) {
            chosen = root;
            break;
        }
        if (!chosen || distance < best) {
            chosen = root;
            best = distance;
        }
    }
    if (!chosen)
        return nullptr;
    qint64 local = -1;
    // Distances were measured in view coordinates, but the group is asked in canvas coordinates.
    KPBranchCell *parent
        = chosen->parentForBranchCell(dragged, transViewToCanvas().map(point), &local);
    if (parent && parentIndex)
        *parentIndex = local;
    return parent;
}
