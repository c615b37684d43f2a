#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <functional>

class QSystemTrayIcon;

// Notices to the user outside the program's windows: through the desktop's
// notification service (org.freedesktop.Notifications on the session bus),
// else a message of a tray icon. Clicking an update notice opens its page
// in the browser and removes the notice; other notices are left alone.
class KPUserNotifications : public QObject
{
    Q_OBJECT

public:
    static KPUserNotifications &shared();

    void sendWithTitle(const QString &title, const QString &message, const QVariantMap &userInfo = {});
    // Nothing for an empty address.
    void notifyAboutUpdateWithURL(const QUrl &address);
    // A notice was clicked: its information decides what happens.
    void didActivateNotification(const QVariantMap &userInfo, uint id);

    // How an address opens; the desktop's browser by default.
    void setOpener(std::function<bool(const QUrl &)> opener) { _opener = std::move(opener); }

private:
    KPUserNotifications();
    void sendToTray(const QString &title, const QString &message, const QVariantMap &userInfo);

private Q_SLOTS:
    void actionInvoked(uint id, const QString &action);

private:

    QHash<uint, QVariantMap> _sent;
    QPointer<QSystemTrayIcon> _tray;
    QVariantMap _trayInfo;
    std::function<bool(const QUrl &)> _opener;
    bool _listening = false;
};
