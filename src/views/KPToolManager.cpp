#include "views/KPToolManager.h"

#include "views/KPWindowControlling.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace toolmanager {

struct ToolClass
{
    const QMetaObject *meta = nullptr;
    KPToolManager::Factory factory;
};

QHash<QString, ToolClass> &registry()
{
    static QHash<QString, ToolClass> classes;
    return classes;
}

bool isInputEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

// A menu, or a pop-up list a widget opened (a combo box's list, its child;
// a completion list, which hands the focus to its text view), chooses with
// its own keys and clicks: they are neither the tool's nor a click outside
// it. The popover a tool shows is a window of its own and stays the tool's.
bool isPopupOfItsOwn(const QWidget *widget)
{
    const QWidget *window = widget->window();
    return window->windowType() == Qt::Popup
        && (qobject_cast<const QMenu *>(window) || window->parentWidget() || window->focusProxy());
}

} // namespace toolmanager

// The tools of this library; KPViewTools.cpp.
void registerViewTools();

KPToolManager &KPToolManager::sharedManager()
{
    static QPointer<KPToolManager> manager;
    if (!manager) {
        registerViewTools();
        manager = new KPToolManager(QCoreApplication::instance());
    }
    return *manager;
}

KPToolManager::KPToolManager(QObject *parent)
    : QObject(parent)
{
    if (parent)
        parent->installEventFilter(this);
}

KPToolManager::~KPToolManager()
{
    discardCurrentTool();
}

void KPToolManager::registerToolClass(const QMetaObject &meta, Factory factory)
{
    toolmanager::registry().insert(
        QString::fromLatin1(meta.className()), { &meta, std::move(factory) });
}

bool KPToolManager::hasToolNamed(const QString &name)
{
    return toolmanager::registry().contains(name);
}

KPTool *KPToolManager::activateToolNamed(
    const QString &name, const KPTool::Object &object, KPLayoutContext *context, QEvent *event)
{
    if (!context) {
        KPWindowControlling *active = KPWindowControlling::activeController();
        context = active ? active->layoutContext() : nullptr;
    }
    if (!context)
        return nullptr;
    const auto found = toolmanager::registry().constFind(name);
    if (found == toolmanager::registry().cend())
        return nullptr;
    if (_currentTool && _currentTool->metaObject()->inherits(found->meta)
        && _currentTool->editedObject() == object)
        return _currentTool;

    if (auto *canvas = dynamic_cast<QWidget *>(context->view()))
        canvas->setFocus(Qt::OtherFocusReason);
    KPTool *tool = found->factory(this);
    if (!tool->shouldBeActivateInContext(context)) {
        release(tool);
        return nullptr;
    }
    tool->setContext(context);
    if (!std::holds_alternative<std::monostate>(object))
        tool->setEditedObject(object);
    if (!makeCurrentTool(tool)) {
        tool->setContext(nullptr);
        release(tool);
        return nullptr;
    }
    if (event)
        tool->startWithEvent(event);
    return tool;
}

bool KPToolManager::makeCurrentTool(KPTool *tool)
{
    if (_currentTool) {
        if (!_currentTool->resignCurrentTool()) {
            QApplication::beep();
            return false;
        }
        // Resigning discards, and a discard of the current tool already
        // released it through discardCurrentTool().
        if (_currentTool) {
            release(_currentTool);
            _currentTool = nullptr;
        }
    }
    if (!tool->becomeCurrentTool())
        return false;
    _currentTool = tool;
    Q_EMIT currentToolChanged();
    return true;
}

bool KPToolManager::commitCurrentTool()
{
    return _currentTool && _currentTool->commitTool();
}

void KPToolManager::discardCurrentTool()
{
    KPTool *tool = _currentTool;
    if (!tool)
        return;
    _currentTool = nullptr;
    if (!tool->resignCurrentTool())
        tool->discardTool();
    release(tool);
    Q_EMIT currentToolChanged();
}

void KPToolManager::finalizeCurrentTool()
{
    if (!_currentTool)
        return;
    commitCurrentTool();
    discardCurrentTool();
}

bool KPToolManager::isReadyForSaving() const
{
    return !_currentTool || _currentTool->allowsSaving();
}

bool KPToolManager::sendEvent(QObject *receiver, QEvent *event)
{
    if (!_currentTool)
        return false;
    if (const auto *widget = qobject_cast<const QWidget *>(receiver);
        widget && toolmanager::isPopupOfItsOwn(widget))
        return false;
    return _currentTool->onSendEvent(receiver, event);
}

bool KPToolManager::eventFilter(QObject *watched, QEvent *event)
{
    // Widgets only: a press reaches the native window first, and the tool
    // must see it once, addressed to its widget.
    // The event's type is checked before the object is touched: the
    // application's filter also sees the web engine's own objects, built
    // without type information.
    if (!_filtersEvents || !_currentTool || !toolmanager::isInputEvent(event)
        || !watched->isWidgetType())
        return false;
    return sendEvent(watched, event);
}

void KPToolManager::release(KPTool *tool)
{
    // It may still be running code up the stack.
    tool->deleteLater();
}
