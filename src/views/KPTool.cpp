/*
 * Carries an editing tool through its life on a canvas: it gets a layout context, becomes active,
 * may edit, and ends by committing or discarding. The ending calls re-enter one another:
 * setContext() discards an active tool, discardTool() clears the context and tells the manager,
 * and the manager resigns the tool again. State is therefore changed before calling on, so that a
 * repeated call finds little left to do. Helpers turn mouse events into canvas points and keep the
 * cell a drag began from.
 */
#include "views/KPTool.h"

#include "layout/KPLayoutCell.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "platform/Assertion.h"
#include "views/KPMindMapView.h"
#include "views/KPToolManager.h"
#include "views/KPWindowControlling.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>

KPTool::KPTool(KPToolManager *manager)
    : _manager(manager)
{
}

KPTool::~KPTool()
{
    endEditing();
    if (_context)
        _context->removeObserver(this);
}

bool KPTool::shouldBeActivateInContext(KPLayoutContext *context) const
{
    return context && context->document() && !context->document()->isStyleTemplate();
}

void KPTool::setContext(KPLayoutContext *context)
{
    if (context == _context)
        return;
    // An active tool given another context passes through null: discardTool() clears _isActive and
    // calls back here with null, and only then is the new context taken.
    if (_isActive)
        discardTool();
    endEditing();
    // The discard may have cleared the context already.
    if (context != _context)
        moveToContext(context);
}

void KPTool::moveToContext(KPLayoutContext *context)
{
    if (context == _context)
        return;
    endEditing();
    if (_context)
        _context->removeObserver(this);
    // The hooks see the old context first, then the new one, and the tool observes neither while
    // they run.
    contextWillChange();
    _context = context;
    contextDidChange();
    if (_context)
        _context->addObserver(this);
}

KPNode *KPTool::requiredNode(const Object &object, bool (KPNode::*isKind)() const)
{
    KPNode *const *node = std::get_if<KPNode *>(&object);
    ZT_ASSERT_PARAM(node && *node);
    ZT_ASSERT_PARAM(((*node)->*isKind)());
    return *node;
}

void KPTool::observeDocumentOf(KPNode *node, bool on, bool &observing)
{
    KPDocumentNode *document = node ? node->documentNode() : nullptr;
    // Turning on without a document leaves the flag false so a later call can try again; turning
    // off without one still clears it.
    if (on == observing || (on && !document))
        return;
    observing = on;
    if (!document)
        return;
    if (on)
        document->addToObservers(this);
    else
        document->removeFromObservers(this);
}

void KPTool::setEditedObject(const Object &object)
{
    Q_UNUSED(object)
}

bool KPTool::activateTool()
{
    ZT_ASSERT_PARAM(_context);
    _isActive = true;
    return true;
}

void KPTool::startWithEvent(QEvent *event)
{
    Q_UNUSED(event)
}

bool KPTool::onSendEvent(QObject *receiver, QEvent *event)
{
    Q_UNUSED(receiver)
    Q_UNUSED(event)
    return false;
}

Qt::DropAction KPTool::draggingUpdated(QDropEvent *event)
{
    Q_UNUSED(event)
    return Qt::IgnoreAction;
}

bool KPTool::performDragOperation(QDropEvent *event)
{
    Q_UNUSED(event)
    return false;
}

void KPTool::beginEditing()
{
    // A second connection would overwrite the stored handle, and endEditing() could then drop only
    // one of the two.
    if (_isEditing)
        return;
    _isEditing = true;
    // A save commits what the tool holds before the bytes are made.
    if (KPDocument *doc = document())
        _saveConnection = connect(doc, &KPDocument::willSave, this, [this] { commitEditing(); });
}

void KPTool::endEditing()
{
    if (!_isEditing)
        return;
    _isEditing = false;
    disconnect(_saveConnection);
}

bool KPTool::commitTool()
{
    return true;
}

bool KPTool::commitEditing()
{
    // A refusal leaves the tool editing and still tied to the save.
    if (!commitTool())
        return false;
    endEditing();
    return true;
}

void KPTool::discardTool()
{
    // Cleared first, or setContext() would discard again without end.
    _isActive = false;
    endEditing();
    setContext(nullptr);
    // The manager clears its current tool before it resigns this one, so the discardTool() that
    // follows from there stops at this test.
    if (_manager && _manager->currentTool() == this)
        _manager->discardCurrentTool();
}

void KPTool::discardEditing()
{
    endEditing();
    discardTool();
}

bool KPTool::resignCurrentTool()
{
    if (!commitTool())
        return false;
    // The manager releases the tool with deleteLater(), so it is still alive for the call after
    // this.
    discardTool();
    endEditing();
    return true;
}

void KPTool::notifiedOfLayoutContextWillInvalidate(KPLayoutContext *context)
{
    if (context != _context)
        return;
    // Clearing the context already discards an active tool. An inactive one is merely detached by
    // it, and the second call is what takes that one from the manager.
    setContext(nullptr);
    discardTool();
}

QWidget *KPTool::canvasView() const
{
    return _context ? dynamic_cast<QWidget *>(_context->view()) : nullptr;
}

KPWindowControlling *KPTool::controller() const
{
    return KPWindowControlling::controllerForWidget(canvasView());
}

KPDocument *KPTool::document() const
{
    KPWindowControlling *windowController = controller();
    return windowController ? windowController->document() : nullptr;
}

KPDocumentNode *KPTool::documentNode() const
{
    return _context ? _context->document() : nullptr;
}

bool KPTool::isMousePress(const QEvent *event)
{
    return event
        && (event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick);
}

QPointF KPTool::viewPointOfEvent(const QEvent *event) const
{
    // The cast is unchecked, so the event must be a mouse event. On a canvas other than a mind map
    // the point stays relative to the widget that got the event.
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    auto *map = qobject_cast<KPMindMapView *>(canvasView());
    if (!map)
        return mouse->position();
    return map->viewPointFromWidget(map->mapFromGlobal(mouse->globalPosition()));
}

void KPTool::onScrolled(
    QAbstractScrollArea *area, QObject *receiver, const std::function<void()> &handler)
{
    for (QScrollBar *bar : { area->verticalScrollBar(), area->horizontalScrollBar() })
        QObject::connect(bar, &QScrollBar::valueChanged, receiver, [handler] { handler(); });
}

void KPTool::autoscrollTo(QPointF viewPoint) const
{
    if (auto *map = qobject_cast<KPMindMapView *>(canvasView()))
        map->autoscrollTo(viewPoint);
}

bool KPTool::handleDragEvent(QEvent *event, const DragHandlers &handlers)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() & Qt::LeftButton) {
            const QPointF point = viewPointOfEvent(event);
            // The handler gets its point before the canvas scrolls, as scrolling can change which
            // view point lies under the pointer. Both moved and released must be set, since they
            // are called without a test.
            handlers.moved(point, mouse->modifiers());
            autoscrollTo(point);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            handlers.released(viewPointOfEvent(event), mouse->modifiers());
        return true;
    }
    case QEvent::KeyPress:
        if (handlers.escaped && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            handlers.escaped();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

bool KPToolCellObject::take(const KPTool::Object &object)
{
    const auto *cell = std::get_if<KPLayoutCell *>(&object);
    // A cell already held is kept until clear(), even when another is offered.
    if (!cell || !*cell || _cell)
        return false;
    _cell = *cell;
    _node = (*cell)->node();
    return true;
}

KPTool::Object KPToolCellObject::object() const
{
    // An empty object and one holding a null cell pointer compare unequal, so having no cell is
    // reported as the empty one.
    if (!_cell)
        return {};
    return _cell;
}

void KPToolCellObject::clear()
{
    _cell = nullptr;
    _node = nullptr;
}
