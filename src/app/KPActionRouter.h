#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QWidget;

// Finds who performs a command and who vets it, in place of a responder chain.
//
// A command is a QAction whose object name is the command's name
// ("addSubbranch"). An object answers the command when it has an invokable
// method of that name taking the sender, `Q_INVOKABLE void addSubbranch(QObject *sender)`,
// and vets it, when it cares to, with
// `Q_INVOKABLE bool validateUserInterfaceItem(QAction *item)` (it may also
// retitle, check or hide the item) or `Q_INVOKABLE bool validateAction(const QString &name)`;
// an answering object without either leaves the item enabled, and an item
// nobody answers is disabled.
//
// The search asks, in order: the current editing tool; the key (active)
// window; the key child window when it is another one; the main window when
// it is not the key window; then the application and its delegate. Within
// one window it asks its parent window first (a panel belongs to a document
// window), then the focus widget and its parents up to the window (each
// followed by the next responders set for it), then the window's delegate and
// the delegate's next responders (a window controller, then its document),
// then the window-modal dialogs (sheets) open on it. While a popup, a sheet
// or a child window is the key window, commands without a target go through
// the plain chain only: that window, the main window, the application.
//
//     KPActionRouter &router = KPActionRouter::shared();
//     KPActionRouter::setWindowDelegate(mainWindow, windowController);
//     KPActionRouter::setNextResponder(windowController, document);
//     router.addMenu(editMenu);              // routes and validates its actions
//
// Validation runs before a routed menu shows and, coalesced to the end of the
// event loop's turn, after focus changes, undo steps, performed commands and
// setNeedsValidation() (the window calls it when the selection changes).
// Main thread only.
class KPActionRouter : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPActionRouter)

public:
    // Who is the current tool, asked anew for every command: by default the
    // tool manager's current tool (which also sees every input event first,
    // through its filter on the application).
    using ToolSource = std::function<QObject *()>;

    explicit KPActionRouter(QObject *parent = nullptr);
    ~KPActionRouter() override;

    static KPActionRouter &shared();

    // An empty source returns to the tool manager's.
    void setToolSource(ToolSource currentTool) { _currentTool = std::move(currentTool); }
    QObject *currentTool() const;

    // The object that answers for a window after its widgets (its
    // controller); not owned, forgotten when it is destroyed.
    static void setWindowDelegate(QWidget *window, QObject *delegate);
    static QObject *windowDelegate(const QWidget *window);
    // The object asked after `responder` (a controller's document).
    static void setNextResponder(QObject *responder, QObject *next);
    static QObject *nextResponder(const QObject *responder);
    // The application's delegate, asked last.
    void setApplicationDelegate(QObject *delegate) { _applicationDelegate = delegate; }
    QObject *applicationDelegate() const { return _applicationDelegate; }

    // A window the user is closing (its question about unsaved changes is
    // up) and, once closed, until it is freed: it is neither key nor main,
    // so commands without a target (Close again, Save, a queued one) do
    // not reach it.
    static void setWindowClosing(QWidget *window, bool closing);
    static bool isWindowClosing(const QWidget *window);

    // The active window unless it is closing.
    QWidget *keyWindow() const;
    // The document window the user works in: the key window when it has a
    // delegate, else the last such window that was key and is still shown.
    QWidget *mainWindow() const;
    // A panel of a document window that takes the keyboard while the window
    // stays main; only a widget whose property "canBecomeKeyChildWindow" is
    // true qualifies, any other clears it. A change tells the old window's
    // delegate windowDidResignKeyChild and the new one's windowDidBecomeKeyChild.
    QWidget *keyChildWindow() const { return _keyChildWindow; }
    void setKeyChildWindow(QWidget *window);

    static bool respondsToAction(const QObject *object, const QByteArray &action);
    QObject *targetInWindow(const QByteArray &action, QWidget *window) const;
    // With an explicit target, that target when it answers.
    QObject *targetForAction(const QByteArray &action, QObject *target = nullptr) const;
    // Performs the command on the first object that answers it; false when
    // nobody does.
    bool sendAction(const QByteArray &action, QObject *target, QObject *sender);

    // Enables or disables the item as its target decides; answers the verdict.
    bool validateAction(QAction *action) const;
    // The action sends its object name through the router when triggered and
    // is validated with the others. Unnamed actions are left alone.
    void addAction(QAction *action);
    // Routes the named actions of the menu and its submenus, and validates
    // them each time the menu is about to show.
    void addMenu(QMenu *menu);
    void setNeedsValidation();
    void validateActions();

    // Nonzero while a validation pass runs (each pass its own number): the
    // items of one pass see one state of the window, so a target may work
    // out what its verdicts depend on once per pass instead of once per item.
    static quint64 currentValidationPass();

Q_SIGNALS:
    // After every validation pass, so controls that are no actions (a
    // window's toolbar items) follow the same moments.
    void didValidateActions();

private:
    QObject *platformTargetForAction(const QByteArray &action) const;
    QObject *searchResponders(const QByteArray &action, QObject *first) const;
    void validateMenu(QMenu *menu);
    void noteActiveWindow();

    ToolSource _currentTool;
    QPointer<QObject> _applicationDelegate;
    QPointer<QWidget> _mainWindow;
    QPointer<QWidget> _keyChildWindow;
    QList<QPointer<QAction>> _actions;
};
