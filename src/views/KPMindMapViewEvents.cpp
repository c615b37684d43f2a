/*
 * Turns Qt mouse and drag-and-drop events on the canvas into calls on the layout context, the
 * tools and the scroll bars. A left press is offered to the cells, then to floating pictures and
 * texts, and if none takes it, it pans with Alt or starts a selection tool. The press leaves its
 * outcome in _cellsTrack, _pressedFloating or _panning, and later moves and the release go by
 * those fields. Drops take a separate path through the current drop tool.
 */
#include "views/KPMindMapView.h"

#include "foundation/system/NSEventEx.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "views/KPDropTool.h"
#include "views/KPMapViewInteraction.h"
#include "views/KPScalingScrollView.h"
#include "views/KPToolManager.h"
#include "views/KPViewSelection.h"
#include "views/KPWindowControlling.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace mindmapviewevents {

// How long a press on a floating object waits for a release or a drag
// before it counts as held and drags the object.
constexpr int floatingWaitMilliseconds = 500;

// Null gives false, so a hit test that found nothing can be passed straight in. Other floating
// kinds also give false and get no press handling here beyond what the cells do.
bool isFloatingObject(const KPNode *node)
{
    return node && node->isFloating() && (node->isPicture() || node->isComment());
}

} // namespace mindmapviewevents

using namespace mindmapviewevents;

// The caller supplies type and click count because a QMouseEvent carries no click count. The
// position is converted from widget pixels to view coordinates, which the cells work in.
KPMouseEvent KPMindMapView::layoutMouseEvent(
    const QMouseEvent *event, KPMouseEvent::Type type, int clickCount) const
{
    KPMouseEvent layoutEvent;
    layoutEvent.type = type;
    layoutEvent.location = viewPointFromWidget(event->position());
    // Qt reports NoButton for moves, so a left drag would otherwise reach the cells without its
    // button. Hover moves come out as LeftButton too; their Moved type tells them apart.
    layoutEvent.button = event->button() == Qt::NoButton ? Qt::LeftButton : event->button();
    layoutEvent.modifiers = event->modifiers();
    layoutEvent.clickCount = clickCount;
    return layoutEvent;
}

// The interaction is created once and kept by the view, while the context can be replaced.
// Comparing the pointers hands it to a new context and makes repeated calls cheap.
void KPMindMapView::installInteraction()
{
    if (!_interaction)
        _interaction = std::make_unique<KPMapViewInteraction>(this);
    if (_context && _context->interaction() != _interaction.get())
        _context->setInteraction(_interaction.get());
}

// A press goes to the cells first (topics, collapse buttons, connections,
// selection knobs), then to the floating pictures and texts; true when one
// of them took it. The cells then see the drags and the release.
bool KPMindMapView::trackPress(QMouseEvent *event, int clickCount)
{
    installInteraction();
    // Kept in widget pixels, as mouseMoveEvent measures the drag distance from here. Clearing the
    // floating state below keeps an earlier press from firing its timer into this one.
    _pressPosition = event->position();
    _pressedFloating = nullptr;
    _floatingWait.stop();
    if (_context->trackMouse(layoutMouseEvent(event, KPMouseEvent::Down, clickCount))) {
        _cellsTrack = true;
        return true;
    }
    _cellsTrack = false;
    return trackFloatingPress(event, clickCount);
}

// Floating pictures and texts: Shift adds or removes the object, a click
// selects it alone, and a press held or dragged drags the selected ones.
bool KPMindMapView::trackFloatingPress(QMouseEvent *event, int clickCount)
{
    KPNode *node = _context->nodeAtPoint(viewPointFromWidget(event->position()));
    if (!isFloatingObject(node) || event->button() != Qt::LeftButton)
        return false;
    if (clickCount > 1) {
        // A double click on a floating text edits it in place, one on a
        // floating picture opens its quick view; a picture that shows
        // nothing takes it as a click.
        if (node->isComment()) {
            KPToolManager::sharedManager().activateToolNamed(
                QStringLiteral("KPCommentTitleTool"), node, _context.get(), event);
            return true;
        }
        if (showFloatingPictureQuickView(node))
            return true;
    }
    // Leaving these presses untaken lets mousePressEvent go on, so Alt over a floating object
    // still pans.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const KPSelection::Ptr selection = KPViewSelection::selection(_context.get());
    if (event->modifiers() & Qt::ShiftModifier) {
        // When the selection is the document itself, there is no set of objects to toggle in, so
        // the node starts a new selection.
        KPViewSelection::setSelection(_context.get(),
            selection->isDocument() ? KPSelection::selectionWithNode(node)
                                    : selection->selectionByTriggeringNode(node));
        return true;
    }
    // The selection stays untouched until the press is decided. With A and B selected, a press on
    // B that turns into a drag keeps both, while a plain release leaves only B.
    _pressedFloating = node;
    // A copy is needed because the drag may start up to half a second later, when the Qt event no
    // longer exists.
    _floatingPress = layoutMouseEvent(event, KPMouseEvent::Down, clickCount);
    // A new QTimer is not single-shot, so this flag doubles as the mark of a first use. Connecting
    // on later presses as well would run the drag several times per timeout.
    if (!_floatingWait.isSingleShot()) {
        _floatingWait.setSingleShot(true);
        _floatingWait.setInterval(floatingWaitMilliseconds);
        connect(&_floatingWait, &QTimer::timeout, this, &KPMindMapView::dragFloatingObjects);
    }
    _floatingWait.start();
    return true;
}

bool KPMindMapView::showFloatingPictureQuickView(KPNode *node)
{
    auto *picture = qobject_cast<KPPictureNode *>(node);
    KPLayoutCell *cell = _context->cellForNode(node);
    const QImage image = picture ? picture->image() : QImage();
    // The placeholder counts as no image; returning false lets the double click go on as an
    // ordinary press.
    if (!cell || image.isNull() || image == KPPictureNode::placeholderImage())
        return false;
    const QString path = picture->targetLocation() == KPReferenceNode::LocationFile
        ? picture->targetValue().toString()
        : QString();
    installInteraction();
    _interaction->showQuickView(path, image, cell->transLocalToCanvas().mapRect(cell->bounds()));
    return true;
}

// Reached from the timer when the press is held, or from mouseMoveEvent when the pointer travels
// first. Stopping the timer and clearing the node means only one of them starts the drag, and the
// release is no longer taken as a click.
void KPMindMapView::dragFloatingObjects()
{
    _floatingWait.stop();
    KPNode *node = _pressedFloating;
    _pressedFloating = nullptr;
    // _pressedFloating is a QPointer, so it reads null if the node was deleted during the wait.
    if (!node || !_context)
        return;
    if (!KPViewSelection::selection(_context.get())->containsNode(node))
        KPViewSelection::setSelection(_context.get(), KPSelection::selectionWithNode(node));
    if (KPLayoutCell *cell = _context->cellForNode(node))
        _interaction->activateToolNamed(
            QStringLiteral("KPDragFloatingTool"), node, cell, _context.get(), &_floatingPress);
}

void KPMindMapView::releaseFloatingObject()
{
    _floatingWait.stop();
    KPNode *node = _pressedFloating;
    _pressedFloating = nullptr;
    if (!node || !_context)
        return;
    const KPSelection::Ptr selection = KPViewSelection::selection(_context.get());
    if (selection->containsNode(node) && selection->count() == 1)
        return;
    KPViewSelection::setSelection(_context.get(), KPSelection::selectionWithNode(node));
}

void KPMindMapView::mousePressEvent(QMouseEvent *event)
{
    if (!_context) {
        QWidget::mousePressEvent(event);
        return;
    }
    KPToolManager &tools = KPToolManager::sharedManager();
    if (_controller && _controller->isPresentationMode()) {
        // trackPress must run first, because the branch handed to the controller is read from the
        // selection afterwards.
        if (event->button() == Qt::LeftButton && trackPress(event, 1))
            _controller->presentationSelectBranch(
                KPViewSelection::selection(_context.get())->topmostBranchNode());
        else if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::AltModifier))
            panCanvas(event);
        return;
    }
    if (event->button() == Qt::RightButton) {
        KPViewSelection::setHighlights(_context.get(), nullptr);
        tools.activateToolNamed(QStringLiteral("KPContextMenuTool"), _context.get(), event);
        return;
    }
    if (event->button() == Qt::MiddleButton) {
        if (event->modifiers() & Qt::AltModifier)
            if (KPScalingScrollView *scroll = scalingScrollView())
                scroll->scaleToFit();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    KPViewSelection::setHighlights(_context.get(), nullptr);
    // Tested before trackPress, so that such a press opens the menu instead of reaching the cells.
    if (NSEventEx::isControlClick(event->modifiers())) {
        tools.activateToolNamed(QStringLiteral("KPContextMenuTool"), _context.get(), event);
        return;
    }
    if (trackPress(event, 1))
        return;
    if (event->modifiers() & Qt::AltModifier) {
        panCanvas(event);
        return;
    }
    tools.activateToolNamed(_context->document()->isStyleTemplate()
            ? QStringLiteral("KPStyleSelectionTool")
            : QStringLiteral("KPSelectionTool"),
        _context.get(), event);
}

void KPMindMapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!_context || event->button() != Qt::LeftButton
        || (_controller && _controller->isPresentationMode()))
        return;
    if (trackPress(event, 2))
        return;
    // Nothing under the pointer took the double click, so with no branch selected it adds a root
    // branch there, at the point in view coordinates.
    if (!KPViewSelection::selection(_context.get())->anyBranchNode() && _controller)
        _controller->addRootBranchAtPoint(viewPointFromWidget(event->position()));
}

void KPMindMapView::panCanvas(QMouseEvent *event)
{
    _panning = true;
    _panOrigin = event->position();
    setCursor(Qt::OpenHandCursor);
}

void KPMindMapView::mouseMoveEvent(QMouseEvent *event)
{
    if (_panning) {
        if (KPScalingScrollView *scroll = scalingScrollView()) {
            // _panOrigin is not moved along, because the canvas scrolls under the pointer. Grabbed
            // at 100 and moved to 130, the bar drops by 30 and the pointer is over 100 again. A
            // fraction cut off by int() stays in the next difference.
            const QPointF delta = event->position() - _panOrigin;
            scroll->horizontalScrollBar()->setValue(
                scroll->horizontalScrollBar()->value() - int(delta.x()));
            scroll->verticalScrollBar()->setValue(
                scroll->verticalScrollBar()->value() - int(delta.y()));
        }
        return;
    }
    if (!_context)
        return;
    installInteraction();
    if (!(event->buttons() & Qt::LeftButton)) {
        _context->trackMouse(layoutMouseEvent(event, KPMouseEvent::Moved, 0));
        return;
    }
    // A hand's tremor is no drag.
    if ((event->position() - _pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    // Comes after the distance check: with a start distance of 10, a move by (6, 3) adds up to 9
    // and keeps waiting, while (6, 4) starts the drag.
    if (_pressedFloating) {
        dragFloatingObjects();
        return;
    }
    if (_cellsTrack)
        _context->trackMouse(layoutMouseEvent(event, KPMouseEvent::Dragged, 1));
}

void KPMindMapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (_panning) {
        _panning = false;
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (_pressedFloating) {
        releaseFloatingObject();
        return;
    }
    // The exchange runs first, so the flag is cleared even if the context has gone since the
    // press.
    if (!std::exchange(_cellsTrack, false) || !_context || event->button() != Qt::LeftButton)
        return;
    _context->trackMouse(layoutMouseEvent(event, KPMouseEvent::Up, 1));
}

KPTool *KPMindMapView::dropTool(bool make)
{
    if (!_context)
        return nullptr;
    KPToolManager &tools = KPToolManager::sharedManager();
    // A drop tool, or one of its kind (the floating drag), takes the drag on.
    KPTool *current = tools.currentTool();
    // inherits() is also true for the class itself, so both KPDropTool and tools derived from it
    // are reused.
    if (current && current->metaObject()->inherits(&KPDropTool::staticMetaObject))
        return current;
    return make ? tools.activateToolNamed(QStringLiteral("KPDropTool"), _context.get(), nullptr)
                : nullptr;
}

void KPMindMapView::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt sends no further moves to a widget that ignores the enter, so the same decision is needed
    // here.
    dragMoveEvent(event);
}

void KPMindMapView::dragMoveEvent(QDragMoveEvent *event)
{
    // Nothing drops while presenting or while a dialog holds the keys.
    const bool refused
        = (_controller && _controller->isPresentationMode()) || QApplication::activeModalWidget();
    // A refused drag does not ask for a tool, so the current one stays active.
    KPTool *tool = refused ? nullptr : dropTool(true);
    const Qt::DropAction action = tool ? tool->draggingUpdated(event) : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // The tool's action may differ from the proposed one; accept() keeps it, whereas
    // acceptProposedAction() would overwrite it.
    event->setDropAction(action);
    event->accept();
}

void KPMindMapView::dragLeaveEvent(QDragLeaveEvent *)
{
    // Passing false avoids activating a drop tool merely to discard it.
    if (KPTool *tool = dropTool(false))
        tool->discardTool();
}

void KPMindMapView::dropEvent(QDropEvent *event)
{
    if (_controller && _controller->isPresentationMode()) {
        event->ignore();
        return;
    }
    KPTool *tool = dropTool(true);
    if (tool && tool->performDragOperation(event))
        event->acceptProposedAction();
    else
        event->ignore();
}
