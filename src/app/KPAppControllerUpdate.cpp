/*
 * Connects the update check with what the user sees: the check is made on first use and reports
 * each outcome through a callback that opens an alert or sends a notification.
 */
#include "app/KPAppController.h"

#include "app/KPUpdateCheck.h"
#include "app/KPUserNotifications.h"
#include "foundation/QNAlertPanel.h"
#include "platform/Bundle.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
QString updTr(const char *key)
{
    return platform::Bundle::main().localizedString(QString::fromUtf8(key));
}
} // namespace

KPUpdateCheck &KPAppController::updateCheck()
{
    if (!_updateCheck) {
        _updateCheck = new KPUpdateCheck(this);
        // The callbacks are set together with the object, so whoever calls updateCheck() gets one
        // that can already report.
        _updateCheck->showUpdate = [this](const QUrl &page) { showUpdateMessage(page); };
        _updateCheck->notifyUpdate
            = [](const QUrl &page) { KPUserNotifications::shared().notifyAboutUpdateWithURL(page); };
        _updateCheck->showNoUpdate = [] {
            QNRunAlertPanel(updTr("UpdatesNotAvailableTitle"), updTr("UpdatesNotAvailableMsg"), updTr("OK"));
        };
        _updateCheck->showConnectionError = [] {
            QNRunAlertPanel(updTr("UpdateErrorConnectionTitle"), updTr("UpdateErrorConnectionMsg"), updTr("OK"));
        };
    }
    return *_updateCheck;
}

void KPAppController::checkAvailaibleUpdate(QObject *sender)
{
    // The flag is false only when the controller names itself as the sender; a menu item, or no
    // sender, gives true.
    updateCheck().check(sender != this);
}

void KPAppController::showUpdateMessage(const QUrl &page)
{
    // Button 1 is OK. An empty page address ends here too, after the message has been shown.
    if (QNRunAlertPanel(updTr("UpdatesAvailableTitle"), updTr("UpdatesAvailableMsg"), updTr("OK"),
            updTr("Cancel"))
            != 1
        || page.isEmpty())
        return;
    if (!QDesktopServices::openUrl(page))
        QNRunAlertPanel(updTr("WebBrowserNotFoundTitle"), updTr("WebBrowserNotFoundMsg"), updTr("OK"));
}
