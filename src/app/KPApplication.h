#pragma once

#include "foundation/QNBroadcaster.h"

#include <QApplication>
#include <QString>
#include <QUrl>

class KPDocumentWindowing;
class QMenu;
class QNLogger;

// Heard through the application broadcaster when developer mode changes.
struct KPApplicationDevModeObserver : virtual QNBroadcastObserver
{
    virtual void notifiedOfApplicationDevModeChange() = 0;
};

// The program's application object. The tool manager's filter on it offers
// every input event to the current editing tool before it is dispatched;
// commands are found through KPActionRouter::shared(), and the application
// answers the few that are its own.
//
// What is process-wide (logger, broadcaster, developer mode, key child
// window, remembered paths) is reached through static members, so code and
// tests work the same under a plain QApplication. Main thread only, but for
// the home-folder functions below.
class KPApplication : public QApplication
{
    Q_OBJECT

public:
    static const QString AppDidChangeModeNotification; // "AppDidChangeModeNotification"

    KPApplication(int &argc, char **argv);
    ~KPApplication() override;

    // The logger "app" and the application broadcaster, kept for the process.
    static QNLogger *logger();
    static QNBroadcaster &broadcaster();

    // Read once from the user default "__dev_mode"; setDevMode changes it for
    // the rest of the run without storing it, tells the broadcaster's
    // observers, then posts AppDidChangeModeNotification.
    static bool isDevMode();
    static void setDevMode(bool on);

    static QWidget *keyChildWindow();
    static void setKeyChildWindow(QWidget *window);

    // Folders and files remembered from one run to the next.
    static void savePath(const QString &path, const QString &key);
    static QString loadPath(const QString &key);
    static void saveURL(const QUrl &url, const QString &key);
    // An invalid URL when nothing valid is stored.
    static QUrl loadURL(const QString &key);

    // Gives the submenu of the item tagged 777 (property "tag") to the main
    // window's controller's branch information menu, or disables the item
    // where that menu makes no sense (outline, Gantt, print layouts).
    static void menuNeedsUpdate(QMenu *menu);
    // The same for a window's own menu bar, by the window's controller.
    static void menuNeedsUpdate(QMenu *menu, const KPDocumentWindowing *controller);

    // Every event goes through here. An exception that would leave an event
    // handler is caught: Qt cannot carry one through its dispatch, so it
    // would end the program with the user's work. It is logged at the error
    // level and counted, and the user told that the action could not be
    // completed; the program goes on. Where input is read the readers refuse
    // bad text themselves; this is the last guard, not the way to refuse it.
    bool notify(QObject *receiver, QEvent *event) override;
    // The exceptions notify() caught since the program started; the walks
    // over the whole program expect none.
    static int failedEventCount();

    // Ends the running modal dialog with the sender's "tag" as its answer.
    Q_INVOKABLE void stopModal(QObject *sender);
    // Flips automatic word suggestions ("KPActiveSuggestions"). Switching
    // them on while no source is enabled also opens the Suggestions
    // section of the preferences, where the user can pick one.
    Q_INVOKABLE void toggleSuggestions(QObject *sender);
    Q_INVOKABLE void showSuggestionSources(QObject *sender);
    // Quits through the application controller, which asks about unsaved
    // documents first.
    Q_INVOKABLE void terminate(QObject *sender);
};

// The key-child-window protocol of any window or glued panel.
namespace KPApplicationExtensions {

// The property "canBecomeKeyChildWindow"; false when not set.
bool canBecomeKeyChildWindow(const QWidget *window);
void makeKeyChildWindow(QWidget *window);
bool isKeyChildWindow(const QWidget *window);

} // namespace KPApplicationExtensions

// The home folder the user database records for the current user (not
// $HOME); empty when the user has none. Any thread.
QString SB_HomeDirectory();
// "~" and "~/rest" become the current user's home folder (with the rest);
// "~name" and "~name/rest" that user's home folder. A path whose user is not
// known, or that has no tilde in front, comes back unchanged; empty when the
// current user's home is asked for and unknown. Any thread.
QString SB_stringByExpandingTildeInPath(const QString &path);
