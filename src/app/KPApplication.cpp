/*
 * Runs event dispatch under an exception guard and answers the commands that belong to the
 * application as a whole. Process-wide state lives in function-local statics, made on first use
 * and reached through static members, while stored paths and switches go to the user defaults.
 * Window questions are passed to the action router, which also supplies the application controller
 * needed for preferences and for quitting.
 */
#include "app/KPApplication.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "app/KPDocumentWindowing.h"
#include "app/KPPreferences.h"
#include "app/KPSuggestionSources.h"
#include "foundation/QNAlertPanel.h"
#include "foundation/QNLogger.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "views/KPToolManager.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

const QString KPApplication::AppDidChangeModeNotification = QStringLiteral("AppDidChangeModeNotification");

namespace applicationdetail {

// Empty until the mode is first read or set, which lets isDevMode() tell "not read yet" from
// "off".
std::optional<bool> &devMode()
{
    static std::optional<bool> value;
    return value;
}

// A user database lookup by name, or by the current user id for an empty name.
QString homeFromUserDatabase(const QByteArray &name)
{
    // sysconf() answers -1 when the system names no size; the fixed size is used then.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry {};
    passwd *found = nullptr;
    const int failed = name.isEmpty()
        ? getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)
        : getpwnam_r(name.constData(), &entry, buffer.data(), buffer.size(), &found);
    // An unknown user is not an error for these calls: they return 0 and leave the result null, so
    // both have to be tested.
    if (failed || !found || !found->pw_dir)
        return {};
    // pw_dir points into the local buffer, so the text is copied into a QString before the buffer
    // goes.
    return QFile::decodeName(found->pw_dir);
}

int &failedEvents()
{
    static int count = 0;
    return count;
}

} // namespace applicationdetail

using namespace applicationdetail;

KPApplication::KPApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // Made before any other code of the program runs, kept for the process;
    // the tool manager watches every event from the start.
    logger();
    broadcaster();
    KPToolManager::sharedManager();
}

// Runs while the QApplication part still exists, which widgets need in order to be destroyed.
KPApplication::~KPApplication() { KPAppController::releaseSharedWindows(); }

bool KPApplication::notify(QObject *receiver, QEvent *event)
{
    // Filled inside the handlers, since the exception is gone after them; logging and the alert
    // then follow for both kinds of failure.
    QString reason;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &failure) {
        reason = QString::fromUtf8(failure.what());
    } catch (...) {
        // Reached by thrown values that are not derived from std::exception and so carry no text
        // to show.
        reason = QStringLiteral("unknown exception");
    }
    ++failedEvents();
    logger()->error(QStringLiteral("An action failed and was abandoned: %1").arg(reason));
    const platform::Bundle &bundle = platform::Bundle::main();
    QNRunCriticalAlertPanel(
        bundle.localizedString(QStringLiteral("The action could not be completed.")), reason,
        bundle.localizedString(QStringLiteral("OK")));
    return false;
}

int KPApplication::failedEventCount()
{
    return failedEvents();
}

QNLogger *KPApplication::logger()
{
    static QNLogger *const appLogger = QNLogger::logger(QStringLiteral("app"));
    return appLogger;
}

QNBroadcaster &KPApplication::broadcaster()
{
    static QNBroadcaster applicationBroadcaster;
    return applicationBroadcaster;
}

bool KPApplication::isDevMode()
{
    // The default is read once at most. If setDevMode() came first, it is not read at all.
    if (!devMode())
        devMode() = platform::UserDefaults::standard().boolValue(QStringLiteral("__dev_mode"));
    return *devMode();
}

void KPApplication::setDevMode(bool on)
{
    // Stored before anyone is told, so an observer that calls isDevMode() gets the new value.
    // Setting the value it already has still notifies.
    devMode() = on;
    broadcaster().send(&KPApplicationDevModeObserver::notifiedOfApplicationDevModeChange);
    platform::NotificationCenter::defaultCenter().post(AppDidChangeModeNotification);
}

QWidget *KPApplication::keyChildWindow()
{
    return KPActionRouter::shared().keyChildWindow();
}

void KPApplication::setKeyChildWindow(QWidget *window)
{
    KPActionRouter::shared().setKeyChildWindow(window);
}

void KPApplication::savePath(const QString &path, const QString &key)
{
    platform::UserDefaults::standard().setString(key, path);
}

QString KPApplication::loadPath(const QString &key)
{
    return platform::UserDefaults::standard().string(key);
}

void KPApplication::saveURL(const QUrl &url, const QString &key)
{
    // Full encoding is what lets loadURL() parse strictly: a space is stored as %20, whereas a
    // bare one would make the URL invalid there.
    savePath(url.toString(QUrl::FullyEncoded), key);
}

QUrl KPApplication::loadURL(const QString &key)
{
    const QString stored = loadPath(key);
    if (stored.isEmpty())
        return {};
    const QUrl url(stored, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

void KPApplication::menuNeedsUpdate(QMenu *menu)
{
    menuNeedsUpdate(menu, KPDocumentWindowing::ofWindow(KPActionRouter::shared().mainWindow()));
}

void KPApplication::menuNeedsUpdate(QMenu *menu, const KPDocumentWindowing *controller)
{
    const auto actions = menu->actions();
    // Takes the first match. An action without the property reads as 0 and is passed over.
    const auto item = std::find_if(actions.begin(), actions.end(),
        [](const QAction *action) { return action->property("tag").toInt() == 777; });
    if (item == actions.end())
        return;
    // Without a controller the item keeps the state and submenu it had.
    if (!controller)
        return;
    const qint32 layout = controller->documentLayout();
    // The item is only disabled here; the next update under another layout enables it again and
    // sets its submenu.
    if (layout == 100 || layout == 200 || layout == 1000) {
        (*item)->setEnabled(false);
        return;
    }
    (*item)->setEnabled(true);
    (*item)->setMenu(controller->branchInfoMenu());
}

void KPApplication::stopModal(QObject *sender)
{
    // Without a sender, or with one that has no tag, the answer is 0, the same value as
    // QDialog::Rejected. A modal widget that is not a QDialog is left alone.
    if (auto *dialog = qobject_cast<QDialog *>(activeModalWidget()))
        dialog->done(sender ? sender->property("tag").toInt() : 0);
}

void KPApplication::toggleSuggestions(QObject *sender)
{
    auto &defaults = platform::UserDefaults::standard();
    const QString key = QStringLiteral("KPActiveSuggestions");
    const bool on = defaults.boolValue(key);
    if (!on) {
        const QList<KPSuggestionSource> &sources
            = KPSuggestionSources::shared().suggestionSources();
        // none_of is true for an empty list as well, so having no sources at all also opens the
        // preferences.
        if (std::none_of(sources.begin(), sources.end(),
                [](const KPSuggestionSource &source) { return source.enable(); }))
            showSuggestionSources(sender);
    }
    // Flipped in either case, even if the user then enables no source.
    defaults.setBool(key, !on);
}

void KPApplication::showSuggestionSources(QObject *)
{
    if (auto *controller
        = qobject_cast<KPAppController *>(KPActionRouter::shared().applicationDelegate()))
        controller->showPreferencesSection(KPPreferences::KPPrefId_Suggestions);
}

void KPApplication::terminate(QObject *)
{
    auto *controller
        = qobject_cast<KPAppController *>(KPActionRouter::shared().applicationDelegate());
    // The presentation question comes before the one about documents, so cancelling here leaves
    // them untouched.
    if (controller && controller->isPresentationMode()) {
        const platform::Bundle &bundle = platform::Bundle::main();
        // Cancel is the first button and the default.
        if (QNRunAlertPanel(bundle.localizedString(QStringLiteral("QuitPresentationModeTitle")),
                bundle.localizedString(QStringLiteral("QuitPresentationModeMessage")),
                bundle.localizedString(QStringLiteral("Cancel")),
                bundle.localizedString(QStringLiteral("Quit")), QString())
            == 1)
            return;
    }
    // With no application controller there is nobody to ask, and the program quits at once.
    const bool mayQuit = !controller || controller->applicationShouldTerminate();
    // Exits without closing the windows one by one: the review has asked
    // about every document already.
    if (mayQuit)
        exit(0);
}

namespace KPApplicationExtensions {

bool canBecomeKeyChildWindow(const QWidget *window)
{
    return window && window->property("canBecomeKeyChildWindow").toBool();
}

void makeKeyChildWindow(QWidget *window)
{
    KPApplication::setKeyChildWindow(window);
}

bool isKeyChildWindow(const QWidget *window)
{
    // The test for null matters: with no key child window set, a null argument would otherwise
    // compare equal.
    return window && KPApplication::keyChildWindow() == window;
}

} // namespace KPApplicationExtensions

QString SB_HomeDirectory()
{
    return homeFromUserDatabase({});
}

QString SB_stringByExpandingTildeInPath(const QString &path)
{
    if (!path.startsWith(QLatin1Char('~')))
        return path;
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    // For "~name/docs/a" the slash is at 5, so four characters from 1 give "name" and the rest is
    // "docs/a". Without a slash the length -1 takes everything after the tilde; a bare "~" gives
    // an empty name, which stands for the current user.
    const QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
    const QString rest = slash < 0 ? QString() : path.mid(slash + 1);
    const QString home = homeFromUserDatabase(QFile::encodeName(user));
    if (home.isEmpty())
        return user.isEmpty() ? QString() : path;
    // Joined as text: a rest beginning with "/" must not replace the home folder.
    return rest.isEmpty() ? home : home + QLatin1Char('/') + rest;
}
