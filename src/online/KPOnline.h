#pragma once

#include "app/KPApplication.h"
#include "app/KPOnlineService.h"
#include "online/KPAccount.h"
#include "online/KPAccountStore.h"
#include "platform/Error.h"

#include <QJsonObject>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>

class KPProtectedStore;
class QNetworkAccessManager;
class QNetworkReply;

// Where the user signs in: the login window, or a stand-in in tests.
class KPOnlineLoginPanel
{
public:
    virtual ~KPOnlineLoginPanel() = default;
    // Shows the page at the address; reports through the connection's
    // loginComplete() or loginPanelClosed().
    virtual void openLoginPanel(const QUrl &loginPage) = 0;
    virtual void closeLoginPanel() = 0;
};

// The program's one connection to the account server: signs the user in
// (login window or browser callback), exchanges the one-time login token
// for the account's tokens, fetches the user information, restores the
// connection at launch and logs out. Owns the account record and saves it
// after every change.
//
// Every request is asynchronous and its completion runs on the main thread,
// where the record lives. With no account server set, every request
// completes with the "not configured" error and nothing is sent. Nothing of
// the requests, replies or failures is logged. Main thread only.
class KPOnline : public QObject, public KPOnlineService, public KPApplicationDevModeObserver
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPOnline)

public:
    static const QString ErrorDomain; // "KPOnlineErrorDomain"
    static const QString AuthChangeNotification; // "KPOnlineAuthChangeNotification"
    // The scheme of the browser callback.
    static const QString CallbackScheme; // "vivoderaver"

    using ErrorCompletion = std::function<void(const platform::Error &error)>;
    using ReplyCompletion = std::function<void(const QJsonObject &reply, const platform::Error &error)>;
    // Asks whether to stay logged in; answers yes, and sets *suppress when
    // the question is not to come back.
    using StayConnectedQuestion = std::function<bool(bool *suppress)>;
    using PanelFactory = std::function<std::unique_ptr<KPOnlineLoginPanel>(KPOnline *)>;

    // The store is not owned; the record is restored from it at once.
    explicit KPOnline(KPProtectedStore *store, QObject *parent = nullptr);
    ~KPOnline() override;

    // The installed connection (also the shell's online service and the
    // tasks' account); none until install().
    static KPOnline *shared();
    static void install(KPOnline *online);

    KPAccount &account() { return _info; }
    const KPAccount &account() const { return _info; }
    QUrl baseURL() const { return _baseURL; }
    bool isWorking() const { return bool(_currentCompleteHandler); }

    // "Bearer " and the access token; empty without one.
    QString authorizationBearer() const;

    // Sign-in.
    void authorizeWithCompletionHandler(ErrorCompletion completion);
    void loginComplete(const QString &token, const platform::Error &error);
    void loginPanelClosed();
    void cancelAll();
    void doRelogin();
    // The browser callback "vivoderaver:authenticate:<token>?state=<state>":
    // taken only while a sign-in started here is pending, with its
    // one-time state. False when the address was refused.
    bool authenticateByUrl(const QUrl &address);
    // The one-time state of the pending sign-in; empty when none.
    QString pendingState() const { return _state; }
    // The login page for the pending sign-in.
    QUrl loginPageURL() const;

    void restoreServerConnectionWithCompletionHandler(ErrorCompletion completion);
    void requestAccessTokenWithLoginToken(const QString &token, ErrorCompletion completion);
    void requestAccessTokenWithRefreshToken(const QString &token, ErrorCompletion completion);
    void requestSingleuseTokenWithCompletionHandler(std::function<void(const QString &, const platform::Error &)> completion);
    void requestUserInfoWithCompletionHandler(ErrorCompletion completion);
    // Saves the record as it is now.
    void saveAccount();

    bool shouldAskStayConnected() const { return _shouldAskStayConnected; }
    void askStayConnected();

    static platform::Error errorWithText(const QString &text);
    static platform::Error internalErrorWithText(const QString &text);
    // Shows the error, but for internal ones.
    void presentError(const platform::Error &error);

    // Test seams.
    void setStayConnectedQuestion(StayConnectedQuestion question) { _question = std::move(question); }
    void setLoginPanelFactory(PanelFactory factory) { _panelFactory = std::move(factory); }
    // Requests go through this manager from now on; it stays the caller's.
    void setNetwork(QNetworkAccessManager *network);

    // KPOnlineService
    bool hasLoggedIn() const override { return _info.isLoggedIn(); }
    bool useGARLogin() const override { return false; }
    std::optional<KPOnlineAccountRecord> info() const override;
    void doLogin() override;
    void doLogout() override;
    bool makeAccountProfileURL(URLCompletion completion) override;
    bool makeZentalyOnlineURL(URLCompletion completion) override;
    bool makeZentalyDriveURL(URLCompletion completion) override;
    void presentError(const QString &error) override;
    bool isZentalyDriveAvailable() const override;
    bool makeManageFilesURL(URLCompletion completion) override;
    bool makeOpenOnlineFileURL(const QString &fileId, URLCompletion completion) override;
    bool downloadOnlineFile(const QString &fileId, FileCompletion completion) override;
    QString assistantUnavailableReason() const override { return _info.AIUnavailableReason(); }
    QString researchUnavailableReason() const override { return _info.researchUnavailableReason(); }

    // KPApplicationDevModeObserver
    void notifiedOfApplicationDevModeChange() override;

Q_SIGNALS:
    // After every token reply that gave an access token (the record is
    // saved by then); also posted as AuthChangeNotification.
    void authChanged();

private:
    void defineBaseURL();
    void restoreRecord();
    QNetworkAccessManager *network();
    // A page of the account with a fresh single-use token; false when not
    // signed in or the root is missing.
    bool makePageURL(const QString &root, const QUrl &address, const QString &parameter, URLCompletion completion);
    void runTask(const QString &name, QNetworkRequest request, const QByteArray &method, const QByteArray &body,
        ReplyCompletion completion);
    void postOAuth(const QString &name, const QByteArray &form, bool withBearer, ReplyCompletion completion);
    void tokenRequest(const QString &name, const QByteArray &form, ErrorCompletion completion);
    platform::Error checkAuthorizationResponse(const QJsonObject &reply);
    void checkUserInfoResponse(const QJsonObject &reply);
    void complete(const platform::Error &error);
    void exchangeAndFetch(const QString &token, ErrorCompletion completion);

    KPAccountStore _store;
    QUrl _baseURL;
    KPAccount _info;
    std::unique_ptr<KPOnlineLoginPanel> _login;
    QPointer<QNetworkAccessManager> _network;
    bool _shouldAskStayConnected = false;
    bool _asking = false;
    ErrorCompletion _currentCompleteHandler;
    QString _state;
    StayConnectedQuestion _question;
    PanelFactory _panelFactory;
};
