/*
 * Runs a pop-up outline of one branch node as a tool on the canvas. The node comes from
 * setEditedObject or, failing that, from the point of the starting event; startWithEvent then
 * builds, sizes and places the outline view. While it is open, onSendEvent looks at events before
 * their receivers and decides whether to end the tool, open a menu or let them pass. Every ending
 * goes through release, which drops the node and the view together.
 */
#include "views/KPInplaceOutlineTool.h"

#include "layout/KPBranchCell.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "foundation/system/NSEventEx.h"
#include "platform/Assertion.h"
#include "platform/RunLoop.h"
#include "views/KPMindMapView.h"
#include "views/KPOutlineMapView.h"
#include "views/KPOutlineModel.h"
#include "views/KPScalingScrollView.h"
#include "views/KPToolManager.h"
#include "views/KPWindowControlling.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

KPInplaceOutlineTool::KPInplaceOutlineTool(KPToolManager *manager)
    : KPTool(manager)
{
}

KPInplaceOutlineTool::~KPInplaceOutlineTool()
{
    release();
}

void KPInplaceOutlineTool::setEditedObject(const Object &object)
{
    const auto *node = std::get_if<KPNode *>(&object);
    if (!node || !*node)
        return;
    ZT_ASSERT_PARAM((*node)->isBranch());
    // One node per run: release must clear the old one first, or its observer would be left
    // registered.
    ZT_ASSERT_PARAM(!_node);
    // Shared ownership keeps the node alive while the outline shows it, even if the document lets
    // go of it.
    _node = std::static_pointer_cast<KPBranchNode>((*node)->shared_from_this());
    _node->addObserver(this);
}

KPTool::Object KPInplaceOutlineTool::editedObject() const
{
    return static_cast<KPNode *>(_node.get());
}

void KPInplaceOutlineTool::startWithEvent(QEvent *event)
{
    auto *canvas = qobject_cast<KPMindMapView *>(canvasView());
    if (!_node && event && context())
        setEditedObject(
            static_cast<KPNode *>(context()->branchNodeAtPoint(viewPointOfEvent(event))));
    // A topic without sub-topics has nothing to outline, so the tool ends before any view is made.
    if (!_node || _node->branches().isEmpty() || !canvas || !context() || !controller()) {
        discardTool();
        return;
    }
    // The far corner of the topic's cell, in the canvas's pixels.
    QPoint anchor;
    if (KPBranchCell *cell = context()->branchCellForNode(_node.get())) {
        const QRectF bounds = cell->bounds();
        const QPointF corner = context()->convertPointFromCell(
            bounds.topLeft() + QPointF(bounds.width(), bounds.height()), cell);
        anchor = canvas->widgetRectFromView(QRectF(corner, QSizeF())).topLeft().toPoint();
    }
    _outlineView = new KPOutlineMapView(canvas);
    _outlineView->setGeometry(QRect(anchor, QSize(width, maxHeight)));
    _outlineView->attachToController(controller());
    _outlineView->outlineModel()->setRootBranch(_node.get());
    _outlineView->expandAll();
    // No taller than its header, rows and scroll bar need.
    const int rows = int(_node->allSubbranches().size()) + 1;
    // The row height can be asked for only once the model has its root. With rows of 20, a header
    // of 24, a scroll bar of 14 and a frame of 1, five rows need 100 + 24 + 1 + 14 + 2 = 141 and
    // the view shrinks to that; nine need 221, so it stays at 200 and scrolls.
    const int content = rows * _outlineView->sizeHintForRow(0) + _outlineView->header()->height()
        + 1 + _outlineView->horizontalScrollBar()->sizeHint().height()
        + 2 * _outlineView->frameWidth();
    if (content < maxHeight)
        _outlineView->resize(width, content);
    _outlineView->show();
    _outlineView->raise();
    // A topic near the edge would open its outline out of sight.
    if (KPScalingScrollView *scroll = canvas->scalingScrollView()) {
        const QRect frame = _outlineView->geometry();
        // QRect's bottom right is the last pixel inside, hence the extra one. Normalizing keeps
        // the size positive whichever way the view's axes run.
        scroll->scrollRectToVisible(QRectF(canvas->viewPointFromWidget(frame.topLeft()),
            canvas->viewPointFromWidget(frame.bottomRight() + QPoint(1, 1)))
                                        .normalized());
    }
    _outlineView->setFocus();
}

// Returning true consumes the event; false lets it go on to its receiver.
bool KPInplaceOutlineTool::onSendEvent(QObject *receiver, QEvent *event)
{
    if (!_outlineView)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto *widget = qobject_cast<QWidget *>(receiver);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        // Tested in global coordinates, because the receiver can be any widget, with its own local
        // ones.
        const bool inside = _outlineView->rect().contains(_outlineView->mapFromGlobal(global));
        // The click still acts where it lands.
        if (!inside || (widget && widget->window() != _outlineView->window())) {
            discardTool();
            return false;
        }
        const bool menuClick = mouse->button() == Qt::RightButton
            || (mouse->button() == Qt::LeftButton && NSEventEx::isControlClick(mouse->modifiers()));
        // Only the viewport holds rows; menu clicks on the header or scroll bars pass through.
        if (menuClick && widget == _outlineView->viewport())
            return showMenuOfRowAt(*mouse);
        return false;
    }
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        discardTool();
        return true;
    }
    return false;
}

// The menu's tool takes this one's place, and the outline's own layout
// context goes with it: the row's topic gets the map's menu, picked on the
// map as a right click on it would pick it.
bool KPInplaceOutlineTool::showMenuOfRowAt(const QMouseEvent &mouse)
{
    KPLayoutContext *map = context();
    QWidget *canvas = canvasView();
    if (!map || !canvas)
        return false;
    const QPoint global = mouse.globalPosition().toPoint();
    KPNode *row = _outlineView->branchAtViewportPoint(_outlineView->viewport()->mapFromGlobal(global));
    // A click below the last row falls back to the document's own node.
    KPNode *object = row ? row : documentNode();
    const QPointF local = canvas->mapFromGlobal(mouse.globalPosition());
    // The original position is relative to the outline, so the press is rebuilt in canvas
    // coordinates.
    QMouseEvent press(QEvent::MouseButtonPress, local, mouse.globalPosition(), mouse.button(),
        mouse.buttons(), mouse.modifiers());
    manager()->activateToolNamed(QStringLiteral("KPContextMenuTool"), object, map, &press);
    return true;
}

void KPInplaceOutlineTool::notifiedOfNodeDetach(KPNode *node)
{
    if (node != _node.get())
        return;
    // After the current event: the detach is still running.
    QPointer<KPInplaceOutlineTool> self(this);
    // By the time this runs the tool may be deleted or no longer active, so both are checked.
    platform::RunLoop::main().perform(
        this, QStringLiteral("postDiscardTool"),
        [self] {
            if (self && self->isActive())
                self->discardTool();
        },
        0);
}

// Safe to repeat: discardTool and the destructor both call it, and a second call finds nothing
// left to do.
void KPInplaceOutlineTool::release()
{
    if (_node) {
        // Unregister before the reset, which may drop the last reference to the node.
        _node->removeObserver(this);
        _node.reset();
    }
    if (_outlineView) {
        _outlineView->detachFromController();
        _outlineView->hide();
        // Deleted later, since the call may come from an event the outline is still handling.
        _outlineView->deleteLater();
        _outlineView = nullptr;
    }
}

void KPInplaceOutlineTool::discardTool()
{
    if (QWidget *canvas = canvasView())
        canvas->update();
    release();
    KPTool::discardTool();
}
