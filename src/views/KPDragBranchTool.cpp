/*
 * Carries a topic drag from press to release and applies it as one undoable step. startWithEvent
 * switches undo and canvas autosizing off, dragTo finds a candidate parent for each move and
 * previews the result, and finishDrag removes the preview, ends the gesture and only then changes
 * the document. discardTool instead restores the starting offset. Both ways pass through
 * endGesture, which must run once for each start because it undoes what startWithEvent switched
 * off.
 */
#include "views/KPDragBranchTool.h"

#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "views/KPViewSelection.h"

#include <QWidget>
#include <cmath>

namespace dragbranchtool_cpp {

QList<KPNode *> asNodes(const QList<KPBranchNode *> &branches)
{
    return { branches.cbegin(), branches.cend() };
}

} // namespace dragbranchtool_cpp

using namespace dragbranchtool_cpp;

KPDragBranchTool::~KPDragBranchTool() = default;

void KPDragBranchTool::setEditedObject(const Object &object)
{
    const auto *cell = std::get_if<KPLayoutCell *>(&object);
    // An object that is not a topic cell, or that cannot be taken, leaves _branch unchanged.
    if (cell && dynamic_cast<KPBranchCell *>(*cell) && _pressed.take(object))
        _branch = qobject_cast<KPBranchNode *>(_pressed.node());
}

// Looks the cell up from the topic on each call and gives null once the topic or its cell is gone,
// so callers test the result.
KPBranchCell *KPDragBranchTool::branchCell() const
{
    return context() && _branch ? context()->branchCellForNode(_branch) : nullptr;
}

bool KPDragBranchTool::activateTool()
{
    if (!branchCell() || !canvasView())
        return false;
    if (KPDocumentNode *document = documentNode(); !document || document->isStyleTemplate())
        return false;
    canvasView()->setCursor(Qt::OpenHandCursor);
    return KPTool::activateTool();
}

void KPDragBranchTool::startWithEvent(QEvent *event)
{
    KPBranchCell *cell = branchCell();
    if (!cell || !cell->parent() || !isMousePress(event)) {
        discardTool();
        return;
    }
    KPLayoutContext *ctx = context();
    // Reduces the selection to topics, since finishDrag moves whatever topics are selected at the
    // release.
    ctx->setSelection(KPSelection::selectionWithArray(asNodes(ctx->selection()->allBranches())));
    _level = _branch->level();
    const bool custom = ctx->documentStyle().documentLayoutCustom();
    _style = ctx->styleForBranch(_branch);
    // Both the way back on cancel and the start of the undo step depend on this value, so it is
    // read before any move writes the style.
    _startOffset = _style->branchParentOffset();
    // Root topics can be placed anywhere; main topics, at level 1, only in a custom layout. For
    // those main topics Shift also suppresses the search for a new parent, so they can be moved
    // across other topics.
    _freeMove = _level == 0 || (custom && _level == 1);
    _shiftFree = custom && _level == 1;
    // Converted the same way as the pointer in dragTo, so that the difference of the two is the
    // distance dragged.
    _startPoint = ctx->convertPointToCell(viewPointOfEvent(event), nullptr);
    // Moves rewrite the offset many times; with undo off none of these interim values becomes a
    // step.
    documentNode()->disableUndo();
    ctx->disableCanvasAutosize();
    ctx->setHighlights(nullptr);
    _dragging = true;
}

bool KPDragBranchTool::onSendEvent(QObject *, QEvent *event)
{
    if (!_dragging)
        return false;
    return handleDragEvent(event,
        { [this](QPointF point, Qt::KeyboardModifiers modifiers) { dragTo(point, modifiers); },
            [this](QPointF point, Qt::KeyboardModifiers modifiers) {
                // A release before any drag is a click: nothing moves.
                if (_moved)
                    dragTo(point, modifiers);
                else
                    _candidate = nullptr;
                finishDrag();
            },
            [this] {
                // Escape cancels: a topic moved freely goes back to where it
                // started, and nothing reaches the undo stack.
                _candidate = nullptr;
                discardTool();
            } });
}

// Previews one pointer position: looks for a parent, shows a placeholder in its group, then either
// highlights the parent or moves the topic freely. It stores candidate, index and placeholder for
// finishDrag, which does no search of its own.
void KPDragBranchTool::dragTo(QPointF point, Qt::KeyboardModifiers modifiers)
{
    KPLayoutContext *ctx = context();
    KPBranchCell *cell = branchCell();
    if (!ctx || !cell || !_branch)
        return;
    _moved = true;
    // Stays -1, meaning append, when no parent search runs.
    qint64 index = -1;
    KPBranchCell *parentCell = _shiftFree && (modifiers & Qt::ShiftModifier)
        ? nullptr
        : ctx->parentForBranchCell(cell, point, &index);
    clearPlaceholder();
    _placeholder = KPBranchGroupCell::NoPlaceholder;
    KPBranchNode *candidate = nullptr;
    if (parentCell) {
        candidate = qobject_cast<KPBranchNode *>(parentCell->node());
        KPBranchGroupCell *group = candidate ? ctx->branchGroupCellForNode(candidate) : nullptr;
        if (group) {
            if (group->storedLayoutType() == KPBranchGroupCell::Circular) {
                // In a circular group the sign of x in the group's own coordinates decides the
                // side: -20 shows the left placeholder, 0 and above the right one.
                if (ctx->convertPointToCell(point, group).x() < 0) {
                    _placeholder = KPBranchGroupCell::LeftPlaceholder;
                } else {
                    _placeholder = KPBranchGroupCell::RightPlaceholder;
                    KPBranchNode *first = candidate->firstSubbranch();
                    // 3 is the layout type moveBranches writes for the left side. If the first
                    // child already stands there, a drop on the right goes to index 0, ahead of
                    // it.
                    if (first && ctx->styleForBranch(first)->branchLayoutType() == 3)
                        index = 0;
                }
            } else {
                _placeholder = KPBranchGroupCell::ChildPlaceholder;
            }
            group->setPlaceholderType(_placeholder, index);
            _placeholderBranch = candidate;
        }
    }
    _index = index;
    // A root topic dropped into its own tree moves freely instead.
    if (candidate && _level == 0 && candidate->rootBranch() == _branch->rootBranch())
        candidate = nullptr;
    const QPointF canvas = ctx->convertPointToCell(point, nullptr);
    if (parentCell && candidate) {
        ctx->setHighlights(KPSelection::selectionWithNode(candidate));
        // Over a possible parent the topic returns to its starting offset, so a drop there does
        // not begin from a half-finished free move.
        _style->setBranchParentOffset(_startOffset);
    } else {
        ctx->setHighlights(nullptr);
        // Computed from the start values, not from the last move, so rounding does not add up.
        // With offset (100, 40), a press at (10, 10) and the pointer at (35.5, 12), the new offset
        // is (125, 42).
        if (_freeMove)
            _style->setBranchParentOffset(
                QPointF(std::floor(canvas.x() + _startOffset.x() - _startPoint.x()),
                    std::floor(canvas.y() + _startOffset.y() - _startPoint.y())));
    }
    _candidate = candidate;
    if (QWidget *canvasWidget = canvasView())
        canvasWidget->update();
}

void KPDragBranchTool::clearPlaceholder()
{
    KPBranchNode *shown = _placeholderBranch;
    _placeholderBranch = nullptr;
    if (!shown || !context())
        return;
    // The group is looked up again from the topic, as it may have gone since the placeholder was
    // set.
    if (KPBranchGroupCell *group = context()->branchGroupCellForNode(shown))
        group->setPlaceholderType(KPBranchGroupCell::NoPlaceholder, -1);
}

void KPDragBranchTool::finishDrag()
{
    if (!_dragging)
        return;
    clearPlaceholder();
    KPBranchNode *target = _candidate;
    const bool freeMove = !target && _freeMove;
    QPointF reached;
    if (freeMove) {
        // The reached offset is read and the starting one put back while undo is still off.
        // Setting the reached value after endGesture then records one change from start to end.
        reached = _style->branchParentOffset();
        _style->setBranchParentOffset(_startOffset);
    }
    endGesture();
    // Undo is on again: what follows is the gesture's one step.
    if (freeMove && reached != _startOffset) {
        _style->setBranchParentOffset(reached);
    } else if (target && target != _branch) {
        // A drop on the dragged topic itself changes nothing.
        moveBranches(
            context(), context()->selection()->allBranches(), target, _index, _placeholder);
    }
    discardTool();
}

void KPDragBranchTool::endGesture()
{
    // Cleared first of all: the discardTool call that follows finishDrag would otherwise put the
    // starting offset back over the finished move.
    _dragging = false;
    if (KPLayoutContext *ctx = context()) {
        ctx->setHighlights(nullptr);
        ctx->enableCanvasAutosize();
    }
    if (KPDocumentNode *document = documentNode())
        document->enableUndo();
}

// Uses the candidate, index and placeholder of the last dragTo, since no release point is
// available here.
bool KPDragBranchTool::commitTool()
{
    if (_dragging) {
        clearPlaceholder();
        finishDrag();
    }
    return true;
}

void KPDragBranchTool::discardTool()
{
    if (_dragging) {
        clearPlaceholder();
        // Restored before endGesture, while undo is still off, so a cancelled drag leaves no step.
        _style->setBranchParentOffset(_startOffset);
        endGesture();
    }
    if (QWidget *canvasWidget = canvasView())
        canvasWidget->unsetCursor();
    _pressed.clear();
    KPTool::discardTool();
}

void KPDragBranchTool::moveBranches(KPLayoutContext *context, const QList<KPBranchNode *> &branches,
    KPBranchNode *parent, qint64 index, int placeholder)
{
    if (!context || !parent)
        return;
    QList<KPBranchNode *> kept;
    // Putting a topic under itself or under one of its own descendants would close a loop in the
    // tree, so such topics stay where they are.
    for (KPBranchNode *branch : branches)
        if (branch != parent && !parent->isSubbranchOf(branch))
            kept.append(branch);
    // Advances with each topic so that they keep their order: from index 2, three topics are
    // placed at 2, 3 and 4. A value of -1 stays, and each one is appended in turn.
    qint64 at = index;
    for (KPBranchNode *branch : std::as_const(kept)) {
        if (branch->parentBranch() == parent) {
            parent->moveBranchAtIndex(branch->branchIndex(), at);
        } else {
            // Holds the topic alive between leaving its old parent and entering the new one, when
            // it may have no other owner.
            const auto keep = std::static_pointer_cast<KPBranchNode>(branch->shared_from_this());
            // A topic without a parent topic is a root topic and is taken out of the document
            // instead.
            if (KPBranchNode *old = branch->parentBranch())
                old->removeBranch(keep);
            else if (KPDocumentNode *document = branch->documentNode())
                document->removeRootBranch(keep);
            parent->insertBranch(keep, at);
        }
        if (at >= 0)
            ++at;
    }
    const qint64 side = placeholder == KPBranchGroupCell::LeftPlaceholder ? 3
        : placeholder == KPBranchGroupCell::RightPlaceholder              ? 2
                                                                          : 0;
    for (KPBranchNode *branch : std::as_const(kept)) {
        const std::shared_ptr<PMBranchStyle> style = context->styleForBranch(branch);
        // The old offset was counted from the former parent and would misplace the topic under the
        // new one.
        style->setBranchParentOffset(QPointF(0, 0));
        style->setBranchLayoutType(side);
    }
    // Taking a topic out of its parent drops it from the selection; the
    // topics the user moved stay selected.
    KPViewSelection::setSelection(
        context, KPSelection::selectionWithArray(QList<KPNode *>(branches.cbegin(), branches.cend())));
}
