/*
 * Sends notices over D-Bus without waiting and turns to the tray icon when there is no session bus
 * or the call comes back with an error. What a notice is about waits in _sent under the service's
 * id, or in _trayInfo for the tray. Both kinds of click meet in didActivateNotification(), where
 * the id 0 stands for the tray.
 */
#include "app/KPUserNotifications.h"

#include "app/KPAppController.h"
#include "platform/Bundle.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QIcon>
#include <QSystemTrayIcon>

namespace {
namespace notificationsdetail {

    // This name serves both as the bus name and as the interface name in the calls below.
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    const QString path = QStringLiteral("/org/freedesktop/Notifications");

    QString ntTr(const char *key)
    {
        return platform::Bundle::main().localizedString(QString::fromUtf8(key));
    }

} // namespace notificationsdetail
} // namespace

using namespace notificationsdetail;

KPUserNotifications &KPUserNotifications::shared()
{
    // The application object owns the instance, so the first call must come after that object is
    // made, and the reference must not be used once it is gone.
    static KPUserNotifications *notifications = [] {
        auto *made = new KPUserNotifications;
        // Goes with the application, as its tray icon must.
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    return *notifications;
}

KPUserNotifications::KPUserNotifications() = default;

void KPUserNotifications::sendWithTitle(
    const QString &title, const QString &message, const QVariantMap &userInfo)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        sendToTray(title, message, userInfo);
        return;
    }
    // Connected once; if that fails, the flag stays false and the next notice tries again.
    if (!_listening) {
        _listening = bus.connect(service, path, service, QStringLiteral("ActionInvoked"), this,
            SLOT(actionInvoked(uint, QString)));
    }
    // The arguments must keep the order and D-Bus types of Notify: 0 replaces no earlier notice,
    // and -1 leaves the display time to the service. Actions are pairs of key and label; "default"
    // is the key for a click on the notice itself.
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    const QStringList actions { QStringLiteral("default"), ntTr("Open") };
    call << KPAppController::productName() << uint(0) << QStringLiteral("zentaly") << title << message
         << actions << QVariantMap() << int(-1);
    // Never waits: the service may be slow, or this very process.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, watcher, title, message, userInfo] {
            const QDBusPendingReply<uint> reply = *watcher;
            watcher->deleteLater();
            if (reply.isError())
                sendToTray(title, message, userInfo);
            else
                _sent.insert(reply.value(), userInfo);
        });
}

void KPUserNotifications::sendToTray(const QString &title, const QString &message, const QVariantMap &userInfo)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (!_tray) {
        _tray = new QSystemTrayIcon(QIcon::fromTheme(QStringLiteral("zentaly")), this);
        // The information is read at the time of the click, so it belongs to the latest tray
        // message; an earlier one is overwritten.
        connect(_tray, &QSystemTrayIcon::messageClicked, this,
            [this] { didActivateNotification(_trayInfo, 0); });
    }
    _trayInfo = userInfo;
    _tray->show();
    _tray->showMessage(title, message);
}

void KPUserNotifications::notifyAboutUpdateWithURL(const QUrl &address)
{
    if (address.isEmpty())
        return;
    sendWithTitle(ntTr("UpdatesAvailableNtfTitle"), ntTr("UpdatesAvailableNtfMsg"),
        { { QStringLiteral("type"), QStringLiteral("update") },
            { QStringLiteral("url"), address.toString() } });
}

// The signal can also name notices of other programs, so ids not in _sent are ignored. Taking the
// entry out lets a notice act only once.
void KPUserNotifications::actionInvoked(uint id, const QString &)
{
    if (_sent.contains(id))
        didActivateNotification(_sent.take(id), id);
}

void KPUserNotifications::didActivateNotification(const QVariantMap &userInfo, uint id)
{
    const QString address = userInfo.value(QStringLiteral("url")).toString();
    if (userInfo.value(QStringLiteral("type")).toString() != QLatin1String("update") || address.isEmpty())
        return;
    const QUrl url(address);
    if (_opener)
        _opener(url);
    else
        QDesktopServices::openUrl(url);
    // The service does not give out 0 as an id, which leaves it free to mark the tray.
    if (id != 0) {
        QDBusMessage close = QDBusMessage::createMethodCall(
            service, path, service, QStringLiteral("CloseNotification"));
        close << id;
        QDBusConnection::sessionBus().asyncCall(close);
    } else if (_tray) {
        _tray->hide();
    }
}
