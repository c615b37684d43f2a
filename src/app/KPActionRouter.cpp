/*
 * Routes each action by its object name to the first object that has a method of that name taking
 * a QObject pointer, and enables or disables actions through the same kind of search. The search
 * runs over the current tool, the windows with their focus chains and delegates, and finally the
 * application and its delegate. Delegates and next responders are linked through dynamic
 * properties on the objects themselves. Focus changes, undo activity and sent actions request a
 * validation, which runs at the end of the turn.
 */
#include "app/KPActionRouter.h"

#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "views/KPToolManager.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMetaMethod>
#include <QWidget>

namespace routerdetail {

const char *const windowDelegateProperty = "_kp_windowDelegate";
const char *const nextResponderProperty = "_kp_nextResponder";
const char *const routedProperty = "_kp_routed";
const char *const closingProperty = "_kp_closing";
// These are compared with the meta-object's normalized signatures, so they must hold no spaces and
// match the parameter types exactly.
const char *const validateMethod = "validateUserInterfaceItem(QAction*)";
const char *const validateByNameMethod = "validateAction(QString)";

QObject *linkedObject(const QObject *object, const char *property)
{
    if (!object)
        return nullptr;
    return object->property(property).value<QPointer<QObject>>().data();
}

void link(QObject *object, const char *property, QObject *target)
{
    if (!object)
        return;
    // The link is a weak pointer, so a destroyed target reads back as null. Setting an invalid
    // variant removes the property.
    object->setProperty(property, target ? QVariant::fromValue(QPointer<QObject>(target)) : QVariant());
}

bool isSheet(const QWidget *window)
{
    return window->isWindow() && window->windowModality() == Qt::WindowModal;
}

// The window a child window or a glued panel belongs to; sheets have none,
// they are searched from their window instead.
QWidget *parentWindow(const QWidget *window)
{
    if (isSheet(window) || !window->parentWidget())
        return nullptr;
    return window->parentWidget()->window();
}

bool takesPlainDispatch(const QWidget *keyWindow)
{
    return keyWindow->windowType() == Qt::Popup || isSheet(keyWindow)
        || qobject_cast<const QDialog *>(keyWindow) || parentWindow(keyWindow);
}

void invokeWithSender(QObject *target, const char *method, QObject *sender)
{
    // The direct connection runs the method before this returns, so the sender only has to live
    // through the call.
    QMetaObject::invokeMethod(target, method, Qt::DirectConnection, Q_ARG(QObject *, sender));
}

} // namespace routerdetail

using namespace routerdetail;

KPActionRouter::KPActionRouter(QObject *parent)
    : QObject(parent)
{
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        connect(application, &QApplication::focusChanged, this, [this] {
            // The main window is noted before validation is requested, so the search then starts
            // from the window that has just come to the front.
            noteActiveWindow();
            setNeedsValidation();
        });
    }
    auto &center = platform::NotificationCenter::defaultCenter();
    for (const QString &name : { platform::UndoManager::DidCloseUndoGroupNotification,
             platform::UndoManager::DidUndoChangeNotification,
             platform::UndoManager::DidRedoChangeNotification }) {
        center.addObserver(this, name, nullptr, [this](const platform::Notification &) { setNeedsValidation(); });
    }
}

KPActionRouter::~KPActionRouter()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // A validation may still be queued, and its callback holds this router.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
}

namespace routerdetail {

QPointer<KPActionRouter> &sharedRouter()
{
    static QPointer<KPActionRouter> router;
    return router;
}

} // namespace routerdetail

KPActionRouter &KPActionRouter::shared()
{
    // Owned by the application object, so it goes with it; a later
    // application gets a new router.
    if (!sharedRouter())
        sharedRouter() = new KPActionRouter(QCoreApplication::instance());
    return *sharedRouter();
}


QObject *KPActionRouter::currentTool() const
{
    return _currentTool ? _currentTool() : KPToolManager::sharedManager().currentTool();
}

void KPActionRouter::setWindowDelegate(QWidget *window, QObject *delegate)
{
    link(window, windowDelegateProperty, delegate);
}

QObject *KPActionRouter::windowDelegate(const QWidget *window)
{
    return linkedObject(window, windowDelegateProperty);
}

void KPActionRouter::setNextResponder(QObject *responder, QObject *next)
{
    link(responder, nextResponderProperty, next);
}

QObject *KPActionRouter::nextResponder(const QObject *responder)
{
    return linkedObject(responder, nextResponderProperty);
}

void KPActionRouter::setWindowClosing(QWidget *window, bool closing)
{
    if (window)
        window->setProperty(closingProperty, closing ? QVariant(true) : QVariant());
}

bool KPActionRouter::isWindowClosing(const QWidget *window)
{
    return window && window->property(closingProperty).toBool();
}

QWidget *KPActionRouter::keyWindow() const
{
    QWidget *active = QApplication::activeWindow();
    // A window marked as closing may still be the active one; counting it as no key window keeps
    // actions from being sent into it.
    return active && !isWindowClosing(active) ? active : nullptr;
}

QWidget *KPActionRouter::mainWindow() const
{
    QWidget *key = keyWindow();
    // Only windows with a delegate count as main. When a panel without one is in front, the last
    // noted window stays main as long as it is visible and not closing.
    if (key && windowDelegate(key))
        return key;
    return _mainWindow && _mainWindow->isVisible() && !isWindowClosing(_mainWindow)
        ? _mainWindow.data()
        : nullptr;
}

void KPActionRouter::noteActiveWindow()
{
    QWidget *key = keyWindow();
    if (key && windowDelegate(key))
        _mainWindow = key;
}

void KPActionRouter::setKeyChildWindow(QWidget *window)
{
    // A window that has not opted in through the property is treated as null, so it clears the
    // current key child.
    if (window && !window->property("canBecomeKeyChildWindow").toBool())
        window = nullptr;
    if (window == _keyChildWindow)
        return;
    auto tellDelegate = [](QWidget *child, const char *method) {
        QObject *delegate = windowDelegate(child);
        if (delegate && respondsToAction(delegate, method))
            invokeWithSender(delegate, method, nullptr);
    };
    if (QWidget *old = _keyChildWindow)
        tellDelegate(old, "windowDidResignKeyChild");
    // The old window's delegate is told before the change and the new one's after it, so each sees
    // its own window as the key child.
    _keyChildWindow = window;
    if (window)
        tellDelegate(window, "windowDidBecomeKeyChild");
}

bool KPActionRouter::respondsToAction(const QObject *object, const QByteArray &action)
{
    if (!object || action.isEmpty())
        return false;
    // The action "showLicense" looks for "showLicense(QObject*)". Inherited methods count, but a
    // method without the parameter is not found.
    return object->metaObject()->indexOfMethod(QByteArray(action + "(QObject*)").constData()) >= 0;
}

QObject *KPActionRouter::searchResponders(const QByteArray &action, QObject *first) const
{
    // The chain must end in null: one that loops back would never finish when nobody in it
    // answers.
    for (QObject *responder = first; responder; responder = nextResponder(responder)) {
        if (respondsToAction(responder, action))
            return responder;
    }
    return nullptr;
}

QObject *KPActionRouter::targetInWindow(const QByteArray &action, QWidget *window) const
{
    if (!window)
        return nullptr;
    // The owner window is asked first, so the outermost one has priority. Sheets have no owner
    // here; without that exception, a window and its sheet would search each other endlessly.
    if (QObject *found = targetInWindow(action, parentWindow(window)))
        return found;

    QWidget *focus = window->window()->focusWidget();
    // The focus widget counts only if it lies inside this window; otherwise the walk starts at the
    // window itself.
    QWidget *start = focus && (focus == window || window->isAncestorOf(focus)) ? focus : window;
    // The walk includes the window and stops there, as its owner has already been asked.
    for (QWidget *widget = start; widget; widget = widget == window ? nullptr : widget->parentWidget()) {
        if (QObject *found = searchResponders(action, widget))
            return found;
    }
    if (QObject *found = searchResponders(action, windowDelegate(window)))
        return found;

    // Visible sheets come last, after the window's widgets and its delegate.
    const auto children = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (isSheet(child) && child->isVisible()) {
            if (QObject *found = targetInWindow(action, child))
                return found;
        }
    }
    return nullptr;
}

QObject *KPActionRouter::platformTargetForAction(const QByteArray &action) const
{
    QWidget *key = keyWindow();
    if (QObject *found = targetInWindow(action, key))
        return found;
    QWidget *main = mainWindow();
    if (main != key) {
        if (QObject *found = targetInWindow(action, main))
            return found;
    }
    if (respondsToAction(QCoreApplication::instance(), action))
        return QCoreApplication::instance();
    return searchResponders(action, _applicationDelegate);
}

QObject *KPActionRouter::targetForAction(const QByteArray &action, QObject *target) const
{
    // A given target is final: if it lacks the method, nobody else is searched.
    if (target)
        return respondsToAction(target, action) ? target : nullptr;
    if (action.isEmpty())
        return nullptr;

    // The tool comes before every window, so it can take over an action that the focused view also
    // answers.
    QObject *tool = currentTool();
    if (respondsToAction(tool, action))
        return tool;
    QWidget *key = keyWindow();
    if (QObject *found = targetInWindow(action, key))
        return found;
    if (_keyChildWindow && _keyChildWindow != key) {
        if (QObject *found = targetInWindow(action, _keyChildWindow))
            return found;
    }
    QWidget *main = mainWindow();
    if (main != key) {
        if (QObject *found = targetInWindow(action, main))
            return found;
    }
    // The windows have been asked by now, so what this adds is the application object and then its
    // delegate's chain.
    return platformTargetForAction(action);
}

bool KPActionRouter::sendAction(const QByteArray &action, QObject *target, QObject *sender)
{
    QWidget *key = keyWindow();
    QObject *performer = nullptr;
    // In popups, sheets, dialogs and child windows, the current tool and the key child window are
    // left out, so an action chosen there is not taken by the tool.
    if (key && takesPlainDispatch(key))
        performer = target ? targetForAction(action, target) : platformTargetForAction(action);
    else
        performer = targetForAction(action, target);
    if (!performer)
        return false;
    // Validation waits for the end of the turn, so requesting it before the call still lets it see
    // what the action changed.
    setNeedsValidation();
    invokeWithSender(performer, action.constData(), sender);
    return true;
}

bool KPActionRouter::validateAction(QAction *action) const
{
    const QByteArray name = action->objectName().toUtf8();
    QObject *target = targetForAction(name);
    // Having a target is enough unless that target has a validator. The one taking the action
    // itself is preferred, and the one taking the name is asked only in its absence.
    bool enabled = target != nullptr;
    if (target && target->metaObject()->indexOfMethod(validateMethod) >= 0) {
        QMetaObject::invokeMethod(target, "validateUserInterfaceItem", Qt::DirectConnection,
            Q_RETURN_ARG(bool, enabled), Q_ARG(QAction *, action));
    } else if (target && target->metaObject()->indexOfMethod(validateByNameMethod) >= 0) {
        QMetaObject::invokeMethod(target, "validateAction", Qt::DirectConnection, Q_RETURN_ARG(bool, enabled),
            Q_ARG(QString, action->objectName()));
    }
    action->setEnabled(enabled);
    return enabled;
}

void KPActionRouter::addAction(QAction *action)
{
    // The mark prevents a second connection, which would send the action twice for one trigger.
    if (!action || action->objectName().isEmpty() || action->property(routedProperty).toBool())
        return;
    action->setProperty(routedProperty, true);
    _actions.append(action);
    connect(action, &QAction::triggered, this, [this, action] {
        sendAction(action->objectName().toUtf8(), nullptr, action);
    });
}

void KPActionRouter::addMenu(QMenu *menu)
{
    const auto actions = menu->actions();
    // The items are scanned on every call, so calling again after a menu has grown picks up the
    // new ones, while the hook below is connected once.
    for (QAction *action : actions) {
        if (QMenu *submenu = action->menu())
            addMenu(submenu);
        else
            addAction(action);
    }
    if (menu->property(routedProperty).toBool())
        return;
    menu->setProperty(routedProperty, true);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateMenu(menu); });
}

namespace routerdetail {

// Zero means that no pass is open. If the outer pass is number 5, a nested one also reads 5 and
// restores 5, the outer one restores 0, and the next pass becomes 6.
quint64 openPass = 0;
quint64 lastPass = 0;

// Passes may nest (a menu validated from a target's answer): the outer one
// keeps its number.
class ValidationPass
{
public:
    ValidationPass()
        : _outer(openPass)
    {
        if (!openPass)
            openPass = ++lastPass;
    }
    ~ValidationPass() { openPass = _outer; }
    ValidationPass(const ValidationPass &) = delete;
    ValidationPass &operator=(const ValidationPass &) = delete;

private:
    quint64 _outer;
};

} // namespace routerdetail

quint64 KPActionRouter::currentValidationPass()
{
    // While this number is unchanged and not zero, the same pass is running, so a target may reuse
    // an answer it worked out earlier in it.
    return routerdetail::openPass;
}

void KPActionRouter::validateMenu(QMenu *menu)
{
    const routerdetail::ValidationPass pass;
    const auto actions = menu->actions();
    for (QAction *action : actions) {
        // An item without a name has no target and would be disabled, so it is left alone.
        // Submenus validate their own items when they open.
        if (!action->menu() && !action->isSeparator() && !action->objectName().isEmpty())
            validateAction(action);
    }
}

void KPActionRouter::setNeedsValidation()
{
    platform::RunLoop::main().performAtEndOfTurn(
        this, QStringLiteral("validateActions"), [this] { validateActions(); });
}

void KPActionRouter::validateActions()
{
    const routerdetail::ValidationPass pass;
    _actions.removeIf([](const QPointer<QAction> &action) { return action.isNull(); });
    // A validator may add or delete actions, so the loop runs over a copy and checks each pointer
    // again.
    const auto actions = _actions;
    for (const QPointer<QAction> &action : actions) {
        if (action)
            validateAction(action);
    }
    // The pass is still open here, so receivers of the signal read the same pass number as the
    // validators did.
    Q_EMIT didValidateActions();
}
