#include "views/KPMindMapView.h"

#include "layout/KPBranchCell.h"
#include "layout/KPTextCell.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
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

// The platform's Control-click: Qt names the physical Control key Meta on
// the desktop where Control is the command key.
bool isControlClick(const QMouseEvent *event)
{
    const auto mods = event->modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return mods == Qt::MetaModifier;
}

// A press that extends the selection instead of replacing it.
bool extendsSelection(const QMouseEvent *event)
{
    return event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
}

} // namespace mindmapviewevents

// Stands in for the cells' own mouse tracking: a press on a topic, a picture
// or a floating text selects it; a press on the title of a topic already
// selected, released without a drag, opens its title editor.
bool KPMindMapView::trackMouse(QMouseEvent *event)
{
    const QPointF point = viewPointFromWidget(event->position());
    KPNode *node = nullptr;
    if (KPBranchNode *branch = _context->branchNodeAtPoint(point))
        node = branch;
    else
        node = _context->nodeAtPoint(point);
    if (!node || node == _context->document())
        return false;
    const KPSelection::Ptr selection = KPViewSelection::selection(_context);
    const bool wasSelected = selection->containsNode(node);
    _pressedTitleBranch = nullptr;
    if (mindmapviewevents::extendsSelection(event)) {
        KPViewSelection::setSelection(_context,
            selection->isDocument() ? KPSelection::selectionWithNode(node)
                                    : selection->selectionByTriggeringNode(node));
        return true;
    }
    if (!wasSelected) {
        KPViewSelection::setSelection(_context, KPSelection::selectionWithNode(node));
        return true;
    }
    auto *branch = qobject_cast<KPBranchNode *>(node);
    KPBranchCell *cell = branch ? _context->branchCellForNode(branch) : nullptr;
    if (cell && cell->titleCell() && _context->textCellAtPoint(point) == cell->titleCell()) {
        _pressedTitleBranch = branch;
        _panOrigin = event->position();
    }
    return true;
}

void KPMindMapView::mousePressEvent(QMouseEvent *event)
{
    if (!_context) {
        QWidget::mousePressEvent(event);
        return;
    }
    KPToolManager &tools = KPToolManager::sharedManager();
    if (_controller && _controller->isPresentationMode()) {
        if (event->button() == Qt::LeftButton && trackMouse(event))
            _controller->presentationSelectBranch(
                KPViewSelection::selection(_context)->topmostBranchNode());
        else if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::AltModifier))
            panCanvas(event);
        return;
    }
    if (event->button() == Qt::RightButton) {
        KPViewSelection::setHighlights(_context, nullptr);
        tools.activateToolNamed(QStringLiteral("KPContextMenuTool"), _context, event);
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
    KPViewSelection::setHighlights(_context, nullptr);
    if (mindmapviewevents::isControlClick(event)) {
        tools.activateToolNamed(QStringLiteral("KPContextMenuTool"), _context, event);
        return;
    }
    if (trackMouse(event))
        return;
    if (event->modifiers() & Qt::AltModifier) {
        panCanvas(event);
        return;
    }
    tools.activateToolNamed(_context->document()->isStyleTemplate()
            ? QStringLiteral("KPStyleSelectionTool")
            : QStringLiteral("KPSelectionTool"),
        _context, event);
}

void KPMindMapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!_context || event->button() != Qt::LeftButton
        || (_controller && _controller->isPresentationMode()))
        return;
    if (trackMouse(event))
        return;
    if (!KPViewSelection::selection(_context)->anyBranchNode() && _controller)
        _controller->addRootBranch();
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
            const QPointF delta = event->position() - _panOrigin;
            scroll->horizontalScrollBar()->setValue(
                scroll->horizontalScrollBar()->value() - int(delta.x()));
            scroll->verticalScrollBar()->setValue(
                scroll->verticalScrollBar()->value() - int(delta.y()));
        }
        return;
    }
    if (_pressedTitleBranch && (event->position() - _panOrigin).manhattanLength() > 3)
        _pressedTitleBranch = nullptr;
}

void KPMindMapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (_panning) {
        _panning = false;
        setCursor(Qt::ArrowCursor);
        return;
    }
    KPBranchNode *branch = _pressedTitleBranch;
    _pressedTitleBranch = nullptr;
    if (branch && _context && event->button() == Qt::LeftButton)
        KPToolManager::sharedManager().activateToolNamed(
            QStringLiteral("KPBranchTitleTool"), branch, _context, event);
}

void KPMindMapView::keyPressEvent(QKeyEvent *event)
{
    const KPSelection::Ptr selection
        = _context ? KPViewSelection::selection(_context) : KPSelection::selection();
    auto *branch = qobject_cast<KPBranchNode *>(selection->lastNode());
    const bool commandKey = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool typing = !event->text().isEmpty() && event->text().at(0).isPrint();
    if (!branch || commandKey || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Escape
        || !(typing || event->key() == Qt::Key_F2)) {
        QWidget::keyPressEvent(event);
        return;
    }
    KPToolManager::sharedManager().activateToolNamed(
        QStringLiteral("KPBranchTitleTool"), branch, _context, event);
}

KPTool *KPMindMapView::dropTool(bool make)
{
    if (!_context)
        return nullptr;
    KPToolManager &tools = KPToolManager::sharedManager();
    const QString name = QStringLiteral("KPDropTool");
    KPTool *current = tools.currentTool();
    if (current && QLatin1String(current->metaObject()->className()) == name)
        return current;
    return make ? tools.activateToolNamed(name, _context, nullptr) : nullptr;
}

void KPMindMapView::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void KPMindMapView::dragMoveEvent(QDragMoveEvent *event)
{
    // Nothing drops while presenting or while a dialog holds the keys.
    const bool refused = (_controller && _controller->isPresentationMode())
        || QApplication::activeModalWidget();
    KPTool *tool = refused ? nullptr : dropTool(true);
    const Qt::DropAction action = tool ? tool->draggingUpdated(event) : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void KPMindMapView::dragLeaveEvent(QDragLeaveEvent *)
{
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
