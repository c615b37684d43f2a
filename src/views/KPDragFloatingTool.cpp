/*
 * Drags floating pictures and texts, and lets a single picture dropped on a topic become the
 * topic's picture, be tied to it or be attached. initDrag records each object's starting tie and
 * offset, and performDrag writes provisional ones under an undo pause. completeDrag takes each
 * object back to its start, still paused, and then applies the outcome unpaused, so undo sees one
 * change from start to end. discardTool restores the same records while a drag is running, so a
 * finished drag must call endGesture before it.
 */
#include "views/KPDragFloatingTool.h"

#include "layout/KPBranchCell.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPFloatingNode.h"
#include "model/KPPictureNode.h"
#include "model/KPUndoPause.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMFloatingStyle.h"

#include <QWidget>
#include <cmath>

namespace dragfloatingtool_cpp {

// Gives null for a null node or one that does not float; setOffset then does nothing and offsetOf
// answers (0, 0).
std::shared_ptr<PMFloatingStyle> floatingStyleOf(KPNode *node)
{
    auto *floating = qobject_cast<KPFloatingNode *>(node);
    return floating ? floating->floatingStyle() : nullptr;
}

void setOffset(KPNode *node, QPointF offset)
{
    if (const std::shared_ptr<PMFloatingStyle> style = floatingStyleOf(node))
        style->setFloatingTargetOffset(offset);
}

QPointF offsetOf(KPNode *node)
{
    const std::shared_ptr<PMFloatingStyle> style = floatingStyleOf(node);
    return style ? style->floatingTargetOffset() : QPointF();
}

// Not named tie: a node's std::enable_shared_from_this base brings std::tie
// into the lookup, which takes the guarded pointers without conversion.
void tieToTarget(KPNode *node, KPNode *target)
{
    auto *floating = qobject_cast<KPFloatingNode *>(node);
    // A tie that already holds is not set again, which spares the document a change without
    // effect.
    if (floating && floating->floatingTargetNode() != target)
        floating->setFloatingTargetNode(target);
}

KPNode *targetOf(KPNode *node)
{
    auto *floating = qobject_cast<KPFloatingNode *>(node);
    return floating ? floating->floatingTargetNode() : nullptr;
}

} // namespace dragfloatingtool_cpp

using namespace dragfloatingtool_cpp;

KPDragFloatingTool::~KPDragFloatingTool() = default;

KPLayoutCell *KPDragFloatingTool::cellOf(KPNode *node) const
{
    return node && context() ? context()->cellForNode(node) : nullptr;
}

bool KPDragFloatingTool::activateTool()
{
    if (!cellOf(_pressed.node()) || !canvasView())
        return false;
    if (KPDocumentNode *document = documentNode(); !document || document->isStyleTemplate())
        return false;
    canvasView()->setCursor(Qt::OpenHandCursor);
    return KPDropTool::activateTool();
}

// Translates an offset between two targets so that the object keeps its place on the canvas.
// Offsets count from the centre of the target's cell, or from the origin without one. From a
// centre at (100, 50) to one at (80, 50), the offset (20, 0) becomes (40, 0); both mean the point
// (120, 50).
QPointF KPDragFloatingTool::convertOffset(QPointF offset, KPLayoutCell *from, KPLayoutCell *to)
{
    const auto anchor = [](KPLayoutCell *cell) {
        return cell ? cell->transLocalToCanvas().mapRect(cell->bounds()).center() : QPointF();
    };
    return anchor(from) + offset - anchor(to);
}

// Records the selected floating objects before anything moves. Objects without a cell are left
// out, and the selection is narrowed to those that remain, so what is selected is what moves.
void KPDragFloatingTool::initDrag()
{
    _dragged.clear();
    const KPSelection::Ptr selection = context()->selection();
    QList<KPNode *> nodes = selection->allFloatingPictures();
    nodes.append(selection->allFloatingComments());
    QList<KPNode *> collected;
    for (KPNode *node : std::as_const(nodes)) {
        if (!cellOf(node))
            continue;
        _dragged.append({ node, targetOf(node), offsetOf(node) });
        collected.append(node);
    }
    context()->setSelection(KPSelection::selectionWithArray(collected));
}

bool KPDragFloatingTool::isSinglePicture() const
{
    return _dragged.size() == 1 && _dragged.first().node && _dragged.first().node->isPicture();
}

void KPDragFloatingTool::startWithEvent(QEvent *event)
{
    KPLayoutCell *cell = cellOf(_pressed.node());
    if (!cell || !cell->parent() || !isMousePress(event)) {
        discardTool();
        return;
    }
    initDrag();
    // The drag works on the selection, not on the pressed object, so without a selected floating
    // object there is nothing to move.
    if (_dragged.isEmpty()) {
        discardTool();
        return;
    }
    // Kept in view coordinates for the drop zones, while the start and current points are canvas
    // positions from which the offset is computed.
    _pointer = viewPointOfEvent(event);
    _startPoint = _currentPoint = context()->convertPointToCell(_pointer, nullptr);
    context()->disableCanvasAutosize();
    context()->setHighlights(nullptr);
    _dragging = true;
}

bool KPDragFloatingTool::onSendEvent(QObject *, QEvent *event)
{
    if (!_dragging)
        return false;
    return handleDragEvent(event,
        { [this](QPointF point, Qt::KeyboardModifiers modifiers) { performDrag(point, modifiers); },
            [this](QPointF, Qt::KeyboardModifiers modifiers) {
                // The release point is not used: completion relies on the topic and pointer
                // position that the last performDrag stored. The modifiers are taken from the
                // release itself, so Alt counts as held at that moment.
                _modifiers = modifiers;
                completeDrag(modifiers);
            },
            // Escape gives the drag up, as it does a topic's: every object
            // goes back to its starting place and tie.
            [this] { discardTool(); } });
}

// Previews one pointer position. A lone picture over a topic shows drop zones and keeps following
// the pointer; other objects over a topic are tied to it provisionally through _lastTarget;
// elsewhere everything follows the pointer.
void KPDragFloatingTool::performDrag(QPointF point, Qt::KeyboardModifiers modifiers)
{
    KPLayoutContext *ctx = context();
    _pointer = point;
    _modifiers = modifiers;
    // Shift hides the topics from the search, so objects can be laid over one without being tied
    // to it.
    KPBranchCell *hovered = modifiers & Qt::ShiftModifier ? nullptr : ctx->branchCellAtPoint(point);
    _over = hovered ? qobject_cast<KPBranchNode *>(hovered->node()) : nullptr;
    _currentPoint = ctx->convertPointToCell(point, nullptr);
    QWidget *canvas = canvasView();

    if (_over && isSinglePicture()) {
        setActiveDropBranch(_over);
        const int zone = highlightDropZoneAtPoint(point);
        const bool home = _over == _dragged.first().startTarget;
        // The link cursor stands for zone 5, and for zone 4 on a topic other than the picture's
        // own. Zone 4 on its own topic shows the open hand, as the picture merely moves there; the
        // other zones show the copy cursor.
        canvas->setCursor(zone == 5 || (zone == 4 && !home) ? Qt::DragLinkCursor
                : zone == 4                                 ? Qt::OpenHandCursor
                                                            : Qt::DragCopyCursor);
        ctx->setHighlights(KPSelection::selectionWithNode(_over));
    } else if (_over) {
        if (_over != _lastTarget) {
            canvas->setCursor(Qt::PointingHandCursor);
            ctx->setHighlights(KPSelection::selectionWithNode(_over));
            _lastTarget = _over;
        }
    } else if (_lastTarget) {
        canvas->setCursor(Qt::OpenHandCursor);
        ctx->setHighlights(nullptr);
        _lastTarget = nullptr;
    } else {
        ctx->setHighlights(nullptr);
        setActiveDropBranch(nullptr);
        canvas->setCursor(Qt::ArrowCursor);
    }

    // Ties and offsets change with each move, so they are kept off the undo stack until
    // completeDrag writes the final ones.
    const KPUndoPause pause(documentNode());
    for (const Dragged &dragged : std::as_const(_dragged)) {
        KPNode *node = dragged.node;
        if (!node)
            continue;
        if (_lastTarget) {
            // With Alt the tie is left alone, because the drop will make the picture the topic's
            // own. An object already tied to this topic needs no change either.
            if ((modifiers & Qt::AltModifier) || targetOf(node) == _lastTarget)
                continue;
            tieToTarget(node, _lastTarget);
            // Converted from the recorded start, so crossing several topics adds no error. While
            // over a topic the object therefore stands at its starting place and only its tie
            // changes.
            setOffset(node,
                convertOffset(dragged.startOffset, cellOf(dragged.startTarget),
                    ctx->branchCellForNode(_lastTarget)));
            continue;
        }
        // Having left a topic, the object gets its first tie back before the offset below is set,
        // since that offset counts from the first target.
        if (targetOf(node) != dragged.startTarget)
            tieToTarget(node, dragged.startTarget);
        // With a start offset of (30, 10) and a pointer moved from (5, 5) to (12.7, 5), the result
        // is (37, 10).
        setOffset(node,
            QPointF(std::floor(dragged.startOffset.x() - _startPoint.x() + _currentPoint.x()),
                std::floor(dragged.startOffset.y() - _startPoint.y() + _currentPoint.y())));
    }
}

// Restores tie and offset together, as an offset has meaning only with its target. A node deleted
// meanwhile is passed over, since both helpers ignore null.
void KPDragFloatingTool::putBack(const Dragged &dragged)
{
    const KPUndoPause pause(documentNode());
    tieToTarget(dragged.node, dragged.startTarget);
    setOffset(dragged.node, dragged.startOffset);
}

// Returns true when the drop is fully dealt with, and false to let completeDrag leave the picture
// where it was dragged.
bool KPDragFloatingTool::completePictureOverTopic(const Dragged &dragged, KPBranchNode *topic)
{
    auto *picture = qobject_cast<KPPictureNode *>(dragged.node);
    setActiveDropBranch(topic);
    const int zone = highlightDropZoneAtPoint(_pointer);
    if (zone >= 1 && zone <= 3) {
        if (!context()->branchCellForNode(topic))
            return false;
        // The size is worked out while the picture still floats, before it changes owner.
        const QSize size = picture->adjustSize(picture->pictureStyle()->pictureSize().toSize());
        putBack(dragged);
        // Keeps the picture alive after removePicture, until the topic takes it over.
        const auto keep = std::static_pointer_cast<KPPictureNode>(picture->shared_from_this());
        // Untied before it leaves the document, so it does not enter the topic with a tie to some
        // other target.
        tieToTarget(picture, nullptr);
        documentNode()->removePicture(keep);
        topic->setPicture(keep);
        context()->styleForBranch(topic)->setBranchPicturePosition(
            picturePositionForDropZone(zone));
        // The computed size is applied only when no rotation was made; otherwise the picture keeps
        // the size it has by then.
        if (!keep->fixEXIFRotation())
            keep->pictureStyle()->setPictureSize(size);
        context()->setSelection(KPSelection::selectionWithNode(topic));
        return true;
    }
    if (zone == 4 && topic != dragged.startTarget) {
        // Going back to the start first makes the recorded change run from the original tie to the
        // new one.
        putBack(dragged);
        tieToTarget(picture, topic);
        setOffset(picture,
            convertOffset(dragged.startOffset, cellOf(dragged.startTarget),
                context()->branchCellForNode(topic)));
        return true;
    }
    if (zone == 5) {
        putBack(dragged);
        const auto keep = std::static_pointer_cast<KPPictureNode>(picture->shared_from_this());
        // The floating picture goes only once the attachment was made. If that fails, it stays at
        // its starting place, and the drop still counts as dealt with.
        if (addAttachmentImage(keep->image(), topic, keep->title()))
            documentNode()->removePicture(keep);
        return true;
    }
    // Elsewhere on the topic, and on its own topic's zone 4, the picture
    // stays where the drag left it, like any other object.
    return false;
}

void KPDragFloatingTool::completeDrag(Qt::KeyboardModifiers modifiers)
{
    KPBranchNode *topic = _over;
    const QList<Dragged> dragged = _dragged;
    // The canvas keeps its size until the end, so the pointer still names
    // the zone it was over.
    if (topic && isSinglePicture() && completePictureOverTopic(dragged.first(), topic)) {
        // Ends the gesture first, because discardTool would otherwise find a running drag and put
        // the picture back.
        endGesture();
        discardTool();
        return;
    }
    for (const Dragged &object : dragged) {
        KPNode *node = object.node;
        if (!node)
            continue;
        // With Alt, each dragged picture is handed to the topic as a new picture with the same
        // target reference, title and size, and the floating one is removed. Texts fall through to
        // the ordinary move.
        if (topic && (modifiers & Qt::AltModifier) && node->isPicture()) {
            auto *picture = static_cast<KPPictureNode *>(node);
            putBack(object);
            // The topic already shows this very picture, so the floating one simply remains at its
            // starting place.
            if (topic->picture() && topic->picture()->targetRef() == picture->targetRef())
                continue;
            const auto keep = std::static_pointer_cast<KPPictureNode>(picture->shared_from_this());
            std::shared_ptr<KPPictureNode> made = topic->addPicture();
            made->setTargetRef(picture->targetRef());
            made->setTitle(picture->title());
            made->pictureStyle()->setPictureSize(picture->pictureStyle()->pictureSize());
            documentNode()->removePicture(keep);
            continue;
        }
        // The provisional tie and offset must be read before putBack overwrites them; they are
        // then written again with undo running.
        KPNode *target = targetOf(node);
        const QPointF offset = offsetOf(node);
        putBack(object);
        tieToTarget(node, target);
        setOffset(node, offset);
    }
    endGesture();
    discardTool();
}

void KPDragFloatingTool::endGesture()
{
    // The exchange makes a second call do nothing, so autosizing is switched on once for each time
    // startWithEvent switched it off.
    if (!std::exchange(_dragging, false))
        return;
    if (KPLayoutContext *ctx = context()) {
        ctx->setHighlights(nullptr);
        ctx->enableCanvasAutosize();
    }
}

bool KPDragFloatingTool::commitTool()
{
    // Finishes as a release would, with the pointer and modifiers last seen.
    if (_dragging)
        completeDrag(_modifiers);
    return true;
}

void KPDragFloatingTool::discardTool()
{
    if (_dragging) {
        // Still dragging here means the drag was not completed, so each object goes back to its
        // recorded start.
        for (const Dragged &dragged : std::as_const(_dragged))
            putBack(dragged);
        endGesture();
    }
    _dragged.clear();
    if (QWidget *canvas = canvasView())
        canvas->unsetCursor();
    _pressed.clear();
    KPDropTool::discardTool();
}
