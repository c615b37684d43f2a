#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// The signed-in online account as the shell and the hosted pages see it:
// who the user is, the service addresses and the switches, never a token.
struct KPOnlineAccountRecord
{
    QString customerName;
    QString userName;
    QString userEmail;
    QString zentalyOnlineUrl;
    bool enableZentalyOnline = false;
    bool enableAI = false;
    QString customerId;
    QString userId;
    QString serverBaseUrl;
    QString researchApiUrl;
    QString zentalyAiApiUrl;
    QDateTime accessTokenExpireDate;
    bool enableTaskSystem = false;
    bool enableZentalyDrive = false;
    bool enablePublicMaps = false;
};

// The maker's online services: the account, its sign-in and the addresses
// with fresh single-use tokens. The online layer installs it at start-up;
// without one the shell hides the account controls and the assistant's
// items say that it is not configured.
class KPOnlineService
{
public:
    virtual ~KPOnlineService() = default;

    virtual bool hasLoggedIn() const = 0;
    // The login goes through the education portal page.
    virtual bool useGARLogin() const = 0;
    virtual std::optional<KPOnlineAccountRecord> info() const = 0;
    virtual void doLogin() = 0;
    virtual void doLogout() = 0;
    // Each request answers false, and never calls the completion, when it
    // cannot be made; the completion may run on any thread.
    using URLCompletion = std::function<void(const QUrl &address, const QString &error)>;
    virtual bool makeAccountProfileURL(URLCompletion completion) = 0;
    virtual bool makeZentalyOnlineURL(URLCompletion completion) = 0;
    virtual bool makeZentalyDriveURL(URLCompletion completion) = 0;
    // Main thread only.
    virtual void presentError(const QString &error) = 0;

    // The online drive (KPOnlineDrive builds its addresses and downloads):
    // offered only when the account names the drive's files address. Each
    // request answers false, never calling back, when it cannot be made; a
    // service without a drive offers none of them.
    virtual bool isZentalyDriveAvailable() const { return false; }
    virtual bool makeManageFilesURL(URLCompletion) { return false; }
    virtual bool makeOpenOnlineFileURL(const QString &, URLCompletion) { return false; }
    // The file's sanitised name and its data, or an error; any thread.
    using FileCompletion
        = std::function<void(const QString &name, const QByteArray &data, const QString &error)>;
    virtual bool downloadOnlineFile(const QString &, FileCompletion) { return false; }

    // Why the assistant cannot be opened now (its switch, the account, the
    // chat service's address); empty when it can. A service that knows no
    // assistant says it is not configured. Main thread only.
    virtual QString assistantUnavailableReason() const;
    // Why the research pane cannot be shown now (the sign-in, the account's
    // research switch); empty when it can. Main thread only.
    virtual QString researchUnavailableReason() const { return researchNotConfiguredReason(); }
    static QString researchNotConfiguredReason();

    static KPOnlineService *shared();
    // Not owned; null removes it.
    static void install(KPOnlineService *service);
};

// What the preferences window shows of the account and how its buttons act.
namespace KPAccountPreferences {
QString appAccountTitle(const KPOnlineService *service);
QString appAccountDetails(const KPOnlineService *service);
QString titleForAccountLogin(const KPOnlineService *service);
bool hideZentalyOnlineButton(const KPOnlineService *service);
inline bool hideZentalyDriveButton() { return true; }
void actionAccountLogin(KPOnlineService *service);
void actionAccountView(KPOnlineService *service);
void actionZentalyOnline(KPOnlineService *service);
void actionZentalyDrive(KPOnlineService *service);
// Opens an answered address, or hands the error to the service, on the
// main thread whatever thread the answer came on.
KPOnlineService::URLCompletion openAnsweredAddress(KPOnlineService *service);
// How an address is opened; the desktop's handler by default.
void setAddressOpener(std::function<bool(const QUrl &)> opener);
}
