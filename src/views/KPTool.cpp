#include "views/KPTool.h"

#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "platform/Assertion.h"
#include "views/KPToolManager.h"
#include "views/KPWindowControlling.h"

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
    if (_isActive)
        discardTool();
    endEditing();
    // The discard may have cleared the context already.
    if (context == _context)
        return;
    if (_context)
        _context->removeObserver(this);
    contextWillChange();
    _context = context;
    contextDidChange();
    if (_context)
        _context->addObserver(this);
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
    if (!commitTool())
        return false;
    endEditing();
    return true;
}

void KPTool::discardTool()
{
    _isActive = false;
    endEditing();
    setContext(nullptr);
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
    discardTool();
    endEditing();
    return true;
}

void KPTool::notifiedOfLayoutContextWillInvalidate(KPLayoutContext *context)
{
    if (context != _context)
        return;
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
