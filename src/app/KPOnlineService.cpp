/*
 * Keeps the one installed online service and turns its account state into the texts and button
 * actions of the preferences window. The functions take the service as a parameter and accept
 * null, which reads as signed out. Actions that need a web address pass the service a completion
 * from openAnsweredAddress, which moves the answer to the main thread and there opens the address
 * or shows the error.
 */
#include "app/KPOnlineService.h"

#include "app/KPAssistantMenus.h"

#include "platform/Bundle.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMetaObject>

namespace {
namespace onlineservicedetail {

    // Returns a reference to the pointer, so that shared() reads and install() writes the same
    // variable.
    KPOnlineService *&installed()
    {
        static KPOnlineService *service = nullptr;
        return service;
    }

    std::function<bool(const QUrl &)> &opener()
    {
        // Empty until setAddressOpener is called; an empty function selects the desktop's handler.
        static std::function<bool(const QUrl &)> open;
        return open;
    }

    QString osTr(const char *key)
    {
        return platform::Bundle::main().localizedString(QString::fromUtf8(key));
    }

    bool loggedIn(const KPOnlineService *service) { return service && service->hasLoggedIn(); }

    std::optional<KPOnlineAccountRecord> record(const KPOnlineService *service)
    {
        // No service and a service without a record look the same to callers: both give nullopt.
        return service ? service->info() : std::nullopt;
    }

} // namespace onlineservicedetail
} // namespace

using namespace onlineservicedetail;

KPOnlineService *KPOnlineService::shared() { return installed(); }

QString KPOnlineService::assistantUnavailableReason() const
{
    return KPAssistantMenus::notConfiguredReason();
}

QString KPOnlineService::researchNotConfiguredReason()
{
    return QCoreApplication::translate("KPOnlineService",
        "Research is not configured: it needs an online account that includes research, with the "
        "account server's address set in the settings.");
}
// Only the pointer is stored. An owner must install null before destroying its service, or
// shared() keeps answering the old pointer and the check in openAnsweredAddress still matches it.
void KPOnlineService::install(KPOnlineService *service) { installed() = service; }

QString KPAccountPreferences::appAccountTitle(const KPOnlineService *service)
{
    QString title = osTr("Tarsilo Account");
    if (loggedIn(service)) {
        const auto account = record(service);
        const QString customer = account ? account->customerName : QString();
        // A signed-in account without a customer name shows as ": NULL" after the title.
        title += QStringLiteral(": ") + (customer.isEmpty() ? QStringLiteral("NULL") : customer);
    }
    return title;
}

QString KPAccountPreferences::appAccountDetails(const KPOnlineService *service)
{
    if (!loggedIn(service))
        return osTr("To activate your Tarsilo Account on this computer click Login button.");
    const auto account = record(service);
    const QString user = account ? account->userName : QString();
    QString email = account ? account->userEmail : QString();
    // The literal text "<null>" counts as no address, so it is not shown to the user.
    if (email == QLatin1String("<null>"))
        email.clear();
    QString details = osTr("Logged in successfully as");
    // The user name comes first with the email in brackets if there is one; without a user name
    // the email stands alone, and with neither the line ends in "NULL".
    if (!user.isEmpty()) {
        details += QStringLiteral(" %1").arg(user);
        if (!email.isEmpty())
            details += QStringLiteral(" (%1)").arg(email);
    } else {
        details += QStringLiteral(" %1").arg(email.isEmpty() ? QStringLiteral("NULL") : email);
    }
    return details;
}

QString KPAccountPreferences::titleForAccountLogin(const KPOnlineService *service)
{
    return loggedIn(service) ? osTr("Logout") : osTr("Login...");
}

bool KPAccountPreferences::hideZentalyOnlineButton(const KPOnlineService *service)
{
    const auto account = record(service);
    // Being signed in is not enough: the record must exist, have the switch on and name an
    // address.
    return !account || !account->enableZentalyOnline || account->zentalyOnlineUrl.isEmpty();
}

void KPAccountPreferences::setAddressOpener(std::function<bool(const QUrl &)> open)
{
    opener() = std::move(open);
}

KPOnlineService::URLCompletion KPAccountPreferences::openAnsweredAddress(KPOnlineService *service)
{
    // The call is queued even when the answer already comes on the main thread, so the completion
    // returns before anything opens or shows.
    return [service](const QUrl &address, const QString &error) {
        // Widgets and the desktop's handler are the main thread's.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [service, address, error] {
                if (!error.isEmpty() || !address.isValid()) {
                    // The service may have been removed while the call waited in the queue. The
                    // captured pointer is therefore compared with the installed one before it is
                    // used, and the error is dropped if they differ.
                    if (service && installed() == service)
                        service->presentError(error);
                    return;
                }
                if (opener())
                    opener()(address);
                else
                    QDesktopServices::openUrl(address);
            },
            Qt::QueuedConnection);
    };
}

void KPAccountPreferences::actionAccountLogin(KPOnlineService *service)
{
    if (!service)
        return;
    // The same test picks the label in titleForAccountLogin, so the button does what it says.
    if (service->hasLoggedIn())
        service->doLogout();
    else
        service->doLogin();
}

void KPAccountPreferences::actionAccountView(KPOnlineService *service)
{
    if (!service)
        return;
    // When signed out, this starts the login and requests no address.
    if (service->hasLoggedIn())
        service->makeAccountProfileURL(openAnsweredAddress(service));
    else
        service->doLogin();
}

void KPAccountPreferences::actionZentalyOnline(KPOnlineService *service)
{
    // Sign-in is not checked here. A service that cannot make the request answers false and leaves
    // the completion uncalled, so the click then has no effect.
    if (service)
        service->makeZentalyOnlineURL(openAnsweredAddress(service));
}

void KPAccountPreferences::actionZentalyDrive(KPOnlineService *service)
{
    if (service)
        service->makeZentalyDriveURL(openAnsweredAddress(service));
}
