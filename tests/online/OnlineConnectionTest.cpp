/*
 * Drives KPOnline against a local stub server through sign-in, refresh, restart, browser callback,
 * server change, drive files and hosted page calls. The fixture builds its replies from fields
 * that a test may change between sign-ins, and its store outlives each connection, so a second
 * connection plays the program's next run. A fake panel takes the place of the login window: the
 * service opens it, then the test supplies the token through loginComplete or authenticateByUrl.
 * The server address lives in the shared user defaults, so tests that change further settings
 * there must undo them.
 */
#include "../webhost/FakeHostPage.h"
#include "OnlineTestSupport.h"
#include "app/KPApplication.h"
#include "online/KPOnline.h"
#include "online/KPOnlineSettings.h"
#include "platform/UserDefaults.h"
#include "webhost/document/ZTHostAPI.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Stands in for the login window: remembers what it was asked to show.
class FakePanel : public KPOnlineLoginPanel
{
public:
    // The counter belongs to the test and must outlive the panel, which only keeps a pointer to
    // it.
    explicit FakePanel(int *opened)
        : _opened(opened)
    {
    }
    void openLoginPanel(const QUrl &page) override
    {
        ++*_opened;
        lastPage() = page;
    }
    void closeLoginPanel() override { }
    // Static, so a test can read the address without reaching the panel that the service owns. The
    // value carries over from test to test, so it means something only after a panel has been
    // opened.
    static QUrl &lastPage()
    {
        static QUrl page;
        return page;
    }

private:
    int *_opened;
};

// The account server's stand-in: token exchanges and user information.
class AccountServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::UserDefaults::standard().setString(KPOnlineSettings::AccountServerKey, stub.root());
        // Written explicitly so that the stay-connected question is asked unless a test suppresses
        // it.
        platform::UserDefaults::standard().setBool(KPPreferences::KPDontShowStayConnectedDialog, false);
        stub.setHandler([this](const StubServer::Request &request) { return answer(request); });
    }
    void TearDown() override
    {
        platform::UserDefaults::standard().removeObject(KPOnlineSettings::AccountServerKey);
        platform::UserDefaults::standard().removeObject(KPPreferences::KPDontShowStayConnectedDialog);
    }

    StubServer::Reply answer(const StubServer::Request &request)
    {
        // Two kinds of grant share this path, so the single-use one is matched by its body first;
        // further down it would use up a token number. The sign-in grant does not match, because
        // "signin" follows its equals sign.
        if (request.path.startsWith("/oauth") && request.body.contains("grant_type=singleuse_token"))
            return { 200, R"({"singleuse_token":"ONE+TIME"})" };
        if (request.path == "/api/file/get?id=F1")
            return { 200, "MAP BYTES", "application/octet-stream" };
        if (request.path.startsWith("/oauth")) {
            // The first exchange gives ACCESS-1 and REFRESH-1, the second ACCESS-2 and REFRESH-2,
            // so a test can tell which reply a token came from.
            ++tokens;
            QJsonObject reply;
            reply.insert("access_token", QStringLiteral("ACCESS-%1").arg(tokens));
            reply.insert("refresh_token", QStringLiteral("REFRESH-%1").arg(tokens));
            // An undefined value leaves the field out of the reply, which is a different case from
            // sending 0.
            if (!expiresIn.isUndefined())
                reply.insert("expires_in", expiresIn);
            return { 200, QJsonDocument(reply).toJson() };
        }
        if (request.path.startsWith("/Desktop/GetUserInfo"))
            return userInfo;
        // Also the answer for a drive file with an unknown id, such as GONE.
        return { 404, "{}" };
    }

    // Each connection shares the fixture's store. Its question agrees to stay connected and counts
    // itself; a test that needs another answer replaces it before signing in. The counter passed
    // in must outlive the connection.
    std::unique_ptr<KPOnline> connection(int *opened)
    {
        auto online = std::make_unique<KPOnline>(&store);
        online->setLoginPanelFactory([opened](KPOnline *) { return std::make_unique<FakePanel>(opened); });
        online->setStayConnectedQuestion([this](bool *suppress) {
            ++asked;
            *suppress = false;
            return true;
        });
        return online;
    }

    // Signs in through the (fake) login window; the completion's error.
    platform::Error signIn(KPOnline &online, const QString &token = QStringLiteral("LOGIN"))
    {
        bool done = false;
        platform::Error result;
        // The handler has to be in place before loginComplete plays the window's part, since the
        // token belongs to the sign-in begun here. A null error means success.
        online.authorizeWithCompletionHandler([&](const platform::Error &error) {
            done = true;
            result = error;
        });
        online.loginComplete(token, {});
        EXPECT_TRUE(StubServer::waitFor([&] { return done; }));
        return result;
    }

    StubServer stub;
    MemoryStore store;
    // Exchanges answered so far, which is also the number at the end of the latest tokens.
    int tokens = 0;
    int asked = 0;
    // A JSON value and not an integer, so that a test can send a number, a string or no field.
    QJsonValue expiresIn = 3600;
    // The whole reply is kept, so a test can change the status and content type as well as the
    // body.
    StubServer::Reply userInfo { 200,
        R"({"CustomerId":"C1","CustomerName":"Acme","UserId":"U1","UserName":"Ann","Email":"ann@example.org",
            "ZentalyAppUrl":"https://research.example","TarsiloStaticUrl":"https://static.example/",
            "ZentalyAiApiUrl":"https://ai.example/v1/chat/completions","EnableAI":true,"EnableTaskSystem":true})" };
};

// Every file the program may have written: settings and user data.
bool anyFileHolds(const QByteArray &secret)
{
    for (const char *variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" }) {
        const QString folder = qEnvironmentVariable(variable);
        // A variable that is unset or empty names no folder to search.
        if (folder.isEmpty())
            continue;
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret))
                return true;
        }
    }
    return false;
}

TEST_F(AccountServerTest, SignInStayLoggedInAndRestartKeepsTheRecordOnlyInTheStore)
{
    int opened = 0;
    {
        // The inner block destroys this connection before the next one is built, so only the store
        // and the settings carry over, as between two runs.
        auto online = connection(&opened);
        bool finished = false;
        online->doLogin();
        ASSERT_EQ(opened, 1);
        const QUrlQuery page(FakePanel::lastPage());
        EXPECT_EQ(page.queryItemValue("ReturnUrl"), QStringLiteral("urltoken"));
        EXPECT_FALSE(page.queryItemValue("state").isEmpty());
        // The token holds a plus, an equals sign and an ampersand, which would break the form body
        // if sent raw. They are expected below as %2B, %3D and %26.
        online->loginComplete(QStringLiteral("ONE+TIME=&"), {});
        // The question comes after the user information has arrived, so by then both requests are
        // recorded and the account is filled.
        finished = StubServer::waitFor([&] { return asked == 1; });
        ASSERT_TRUE(finished);
        EXPECT_TRUE(online->hasLoggedIn());
        EXPECT_TRUE(online->account().shouldStayConnected);
        EXPECT_EQ(online->account().userName(), QStringLiteral("Ann"));
        EXPECT_TRUE(online->account().enableAI);

        ASSERT_EQ(stub.requests.size(), 2);
        const StubServer::Request &exchange = stub.requests[0];
        EXPECT_EQ(exchange.method, "POST");
        EXPECT_EQ(exchange.headers.value("content-type"), "application/x-www-form-urlencoded; charset=utf-8");
        EXPECT_EQ(exchange.body, "grant_type=signinsingleuse_token&app_id=ZTDesktop&singleuse_token=ONE%2BTIME%3D%26");
        // The exchange has no access token to show yet; the user information request is the first
        // to carry one.
        EXPECT_FALSE(exchange.headers.contains("authorization"));
        EXPECT_EQ(stub.requests[1].headers.value("authorization"), "Bearer ACCESS-1");
    }
    // The next run: the record comes back from the store and is refreshed.
    auto online = connection(&opened);
    // The record is loaded while the connection is built, before any request goes out.
    EXPECT_EQ(online->account().accessToken, QStringLiteral("ACCESS-1"));
    bool restored = false;
    online->restoreServerConnectionWithCompletionHandler([&](const platform::Error &error) {
        EXPECT_TRUE(error.isNull()) << qPrintable(error.localizedFailureReason);
        restored = true;
    });
    ASSERT_TRUE(StubServer::waitFor([&] { return restored; }));
    // Index 2, because the first run made two requests. The refresh spends REFRESH-1 and brings
    // the second pair of tokens.
    EXPECT_EQ(stub.requests[2].body, "grant_type=refresh_token&app_id=ZTDesktop&refresh_token=REFRESH-1");
    EXPECT_EQ(online->account().accessToken, QStringLiteral("ACCESS-2"));
    // The store must follow the refresh, or the next run would start with the replaced token.
    EXPECT_TRUE(store.secrets.value("OnlineAccount").contains("REFRESH-2"));
    for (const QByteArray secret : { QByteArray("ACCESS-1"), QByteArray("REFRESH-2"), QByteArray("ACCESS-2") })
        EXPECT_FALSE(anyFileHolds(secret)) << secret.constData();
}

TEST_F(AccountServerTest, WithoutStayingLoggedInTheNextRunStartsLoggedOut)
{
    int opened = 0;
    {
        auto online = connection(&opened);
        // Takes the place of the counting question, so the asked counter at the end speaks for the
        // second connection alone.
        online->setStayConnectedQuestion([](bool *suppress) {
            *suppress = true;
            return false;
        });
        online->doLogin();
        online->loginComplete(QStringLiteral("T"), {});
        ASSERT_TRUE(StubServer::waitFor([&] { return online->hasLoggedIn() && stub.requests.size() == 2; }));
        // The condition is never true, so this just processes events for 100 ms and lets the
        // question and its effects finish.
        StubServer::waitFor([] { return false; }, 100);
        EXPECT_TRUE(platform::UserDefaults::standard().boolValue(KPPreferences::KPDontShowStayConnectedDialog));
    }
    auto online = connection(&opened);
    // Both connections use the same store, so a record saved by the first would have signed this
    // one in.
    EXPECT_FALSE(online->hasLoggedIn());
    // With the question suppressed the next sign-in never asks.
    ASSERT_TRUE(signIn(*online).isNull());
    EXPECT_EQ(asked, 0);
}

TEST_F(AccountServerTest, TokenLifetimeAndServerRefusals)
{
    int opened = 0;
    auto online = connection(&opened);
    struct Case
    {
        QJsonValue expires;
        bool expired;
    };
    // A missing lifetime counts as 60 s: one second on, 59 s remain, which is inside the last
    // minute, so the token is expired. The string "120" is read as a number and leaves 119 s, so
    // that token is still good.
    for (const Case &c : { Case { QJsonValue(QJsonValue::Undefined), true }, Case { QStringLiteral("0"), true },
             Case { QStringLiteral("120"), false }, Case { 0, true } }) {
        // Set before the sign-in, since the stub reads it when the exchange arrives.
        expiresIn = c.expires;
        ASSERT_TRUE(signIn(*online).isNull());
        // Asked a second on: within the millisecond of the answer a 60 s
        // token is exactly a minute ahead and not yet in its last minute.
        const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(1);
        EXPECT_EQ(online->account().hasAccessTokenExpired(later), c.expired);
    }
    expiresIn = QJsonValue(QJsonValue::Undefined);
    ASSERT_TRUE(signIn(*online).isNull());
    const qint64 lifetime = QDateTime::currentDateTimeUtc().secsTo(online->account().accessTokenExpireDate);
    // A minute from the answer; a loaded machine may take a while to sign in.
    EXPECT_TRUE(lifetime > 30 && lifetime <= 60) << lifetime;

    // A 403 on the user information leaves the user logged in, token expired.
    userInfo = { 403, "{}" };
    // An hour would leave the token valid, so finding it expired below shows that the refusal
    // itself expired it.
    expiresIn = 3600;
    const platform::Error refused = signIn(*online);
    EXPECT_EQ(refused.localizedFailureReason, QStringLiteral("GetUserInfo: FAILED WITH HTTP ERROR 403"));
    EXPECT_TRUE(online->hasLoggedIn());
    EXPECT_TRUE(online->account().hasAccessTokenExpired());

    // The server's web page in a 200 reply: logged out and asked to sign in again.
    userInfo = { 200, "<html><body>Login</body></html>", "text/html" };
    // Earlier sign-ins in this test have already opened panels, so the count is compared with this
    // value and not with a fixed number.
    const int before = opened;
    EXPECT_FALSE(signIn(*online).isNull());
    // Once for the sign-in, once more for the new one.
    ASSERT_TRUE(StubServer::waitFor([&] { return opened == before + 2; }));
    EXPECT_FALSE(online->hasLoggedIn());
    // The new sign-in still waits for a token, so it is ended before the connection goes.
    online->cancelAll();
}

TEST_F(AccountServerTest, BrowserCallbackNeedsThePendingSignInsState)
{
    int opened = 0;
    auto online = connection(&opened);
    // No sign-in is pending here, so there is no state that any address could match.
    const QUrl noSignIn(QStringLiteral("vivoderaver:authenticate:FORCED?state=x"));
    EXPECT_FALSE(online->authenticateByUrl(noSignIn));

    bool done = false;
    online->authorizeWithCompletionHandler([&](const platform::Error &) { done = true; });
    const QString state = online->pendingState();
    // The first two lack the right state. The other two receive it through %1, so they are turned
    // away for the wrong action word and for the empty token alone.
    for (const char *address : { "vivoderaver:authenticate:FORCED", "vivoderaver:authenticate:FORCED?state=wrong",
             "vivoderaver:other:T?state=%1", "vivoderaver:authenticate:?state=%1" })
        EXPECT_FALSE(online->authenticateByUrl(QUrl(QString::fromLatin1(address).arg(state)))) << address;
    // The refused addresses caused no exchange and did not end the pending sign-in, which the
    // right address can still complete.
    EXPECT_TRUE(stub.requests.isEmpty());
    EXPECT_TRUE(online->authenticateByUrl(QUrl(QStringLiteral("vivoderaver:authenticate:GOOD?state=") + state)));
    ASSERT_TRUE(StubServer::waitFor([&] { return done; }));
    EXPECT_TRUE(stub.requests[0].body.endsWith("singleuse_token=GOOD"));
    // Spent: the same address signs nobody in again.
    EXPECT_FALSE(online->authenticateByUrl(QUrl(QStringLiteral("vivoderaver:authenticate:GOOD?state=") + state)));

    // A second sign-in while one works is refused without showing anything.
    online->authorizeWithCompletionHandler([](const platform::Error &) { });
    platform::Error busy;
    // The refusal reaches its handler before the call returns, so the code is read with no wait.
    // The first sign-in goes on until its panel is closed below.
    online->authorizeWithCompletionHandler([&](const platform::Error &error) { busy = error; });
    EXPECT_EQ(busy.code, -1);
    online->loginPanelClosed();
    EXPECT_FALSE(online->isWorking());
}

// The account server entered in the preferences while the program runs is
// the one the next sign-in uses, and a change of it signs the user out.
TEST_F(AccountServerTest, AnAccountServerSetWhileRunningIsUsedAtOnce)
{
    auto &defaults = platform::UserDefaults::standard();
    // Undoes what SetUp wrote, so the connection is built with no account server and has to notice
    // the one set afterwards.
    defaults.removeObject(KPOnlineSettings::AccountServerKey);
    int opened = 0;
    auto online = connection(&opened);
    defaults.setString(KPOnlineSettings::AccountServerKey, stub.root());
    ASSERT_TRUE(signIn(*online).isNull());
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(online->hasLoggedIn());

    defaults.setString(KPOnlineSettings::AccountServerKey, QStringLiteral("http://127.0.0.1:1/"));
    // Checked without waiting: the connection has to notice the new address by the time it is next
    // asked.
    EXPECT_FALSE(online->hasLoggedIn());
    EXPECT_EQ(online->account().serverBaseUrl, QStringLiteral("http://127.0.0.1:1/"));
}

TEST_F(AccountServerTest, WithNoServerSetNothingIsSentAndAServerChangeLogsOut)
{
    int opened = 0;
    auto online = connection(&opened);
    ASSERT_TRUE(signIn(*online).isNull());
    // Kept for the last check, which shows that the connection without a server sent no request.
    const int sent = int(stub.requests.size());

    // The developer's loopback override names another server: logged out.
    platform::UserDefaults::standard().setString(KPOnlineSettings::AccountServerOverrideKey, QStringLiteral("http://127.0.0.1:1/"));
    // The logout is checked once developer mode is on, with the override already in place. Both
    // are global, so both are undone before the next part.
    KPApplication::setDevMode(true);
    EXPECT_FALSE(online->hasLoggedIn());
    EXPECT_EQ(online->account().serverBaseUrl, QStringLiteral("http://127.0.0.1:1/"));
    KPApplication::setDevMode(false);
    platform::UserDefaults::standard().removeObject(KPOnlineSettings::AccountServerOverrideKey);

    platform::UserDefaults::standard().removeObject(KPOnlineSettings::AccountServerKey);
    auto unset = connection(&opened);
    platform::Error error;
    // This error is expected before the call returns, while the refresh below may report later and
    // is waited for.
    unset->authorizeWithCompletionHandler([&](const platform::Error &e) { error = e; });
    EXPECT_TRUE(error.localizedFailureReason.contains("not configured"));
    bool refreshed = false;
    unset->requestAccessTokenWithRefreshToken(QStringLiteral("R"), [&](const platform::Error &e) {
        refreshed = true;
        error = e;
    });
    ASSERT_TRUE(StubServer::waitFor([&] { return refreshed; }));
    EXPECT_TRUE(error.localizedFailureReason.contains("not configured"));
    EXPECT_EQ(stub.requests.size(), sent);
}

} // namespace

namespace {

// The account's pages open with a fresh single-use token as one query item
// and the drive's files come only with status 200; without the roots
// nothing is offered.
TEST_F(AccountServerTest, AccountPagesCarryASingleUseTokenAndDriveFilesNeedStatus200)
{
    int opened = 0;
    auto online = connection(&opened);
    // Before the sign-in the account names no addresses, so the call returns false.
    EXPECT_FALSE(online->makeManageFilesURL([](const QUrl &, const QString &) {}));
    // Only the body changes; the status stays 200. The stub's root replaces both %1 marks, so the
    // account's pages lie on the stub.
    userInfo.body = QStringLiteral(R"({"CustomerId":"C1","UserId":"U1","UserName":"Ann",
        "ZentalyOnlineUrl":"%1/online/","SharedWorkspaceUrl":"%1/files","EnableZentalyDrive":true})")
                        .arg(stub.root())
                        .toUtf8();
    ASSERT_TRUE(signIn(*online).isNull());
    EXPECT_TRUE(online->isZentalyDriveAvailable());

    QUrl page;
    // The call returns true before the address exists, because a single-use token has to be
    // fetched first. A default QUrl is invalid, so validity marks the callback's arrival.
    ASSERT_TRUE(online->makeManageFilesURL([&](const QUrl &address, const QString &) { page = address; }));
    ASSERT_TRUE(StubServer::waitFor([&] { return page.isValid(); }));
    EXPECT_EQ(page.path(), QStringLiteral("/Desktop/ManageFiles"));
    EXPECT_EQ(QUrlQuery(page).queryItemValue(QStringLiteral("singleusetoken"), QUrl::FullyDecoded),
              QStringLiteral("ONE+TIME"));
    QUrl map;
    ASSERT_TRUE(online->makeOpenOnlineFileURL(QStringLiteral("a/b"), [&](const QUrl &address, const QString &) { map = address; }));
    ASSERT_TRUE(StubServer::waitFor([&] { return map.isValid(); }));
    // The slash in the id becomes %2F, so a/b stays a single path segment. The path is read fully
    // encoded, since decoding would hide the difference.
    EXPECT_EQ(map.path(QUrl::FullyEncoded), QStringLiteral("/map/a%2Fb"));
    EXPECT_TRUE(QUrlQuery(map).hasQueryItem(QStringLiteral("token")));

    struct Got
    {
        bool done = false;
        QString name;
        QByteArray data;
        QString error;
    };
    const auto fetch = [&](const QString &id) {
        // Shared with the callback, so the result outlives this lambda even if the answer comes
        // after the wait has given up.
        auto got = std::make_shared<Got>();
        EXPECT_TRUE(online->downloadOnlineFile(id, [got](const QString &name, const QByteArray &data, const QString &error) {
            got->name = name;
            got->data = data;
            got->error = error;
            got->done = true;
        }));
        EXPECT_TRUE(StubServer::waitFor([&] { return got->done; }));
        return got;
    };
    const auto file = fetch(QStringLiteral("F1"));
    EXPECT_EQ(file->data, "MAP BYTES");
    // The stub's reply names no file, so the id serves as the name.
    EXPECT_EQ(file->name, QStringLiteral("F1"));
    EXPECT_TRUE(file->error.isEmpty());
    // The 404 reply has a body of its own, which must not be handed over as file data.
    const auto gone = fetch(QStringLiteral("GONE"));
    EXPECT_TRUE(gone->data.isEmpty());
    EXPECT_FALSE(gone->error.isEmpty());
}

// A hosted page learns who is signed in, the service addresses and the
// switches, but never the token; the drive is offered only when the
// account's switch for it is on, whatever address it names.
TEST_F(AccountServerTest, PagesLearnTheAccountButNotItsTokenAndTheDriveFollowsItsSwitch)
{
    int opened = 0;
    auto online = connection(&opened);
    // Makes this connection the one that the hosted page's calls see. It is taken out again at the
    // end, before the local pointer destroys it.
    KPOnline::install(online.get());
    // The drive's address is present while its switch is off, so only the switch can explain the
    // refusals below.
    userInfo.body = QStringLiteral(R"({"CustomerId":"C1","CustomerName":"Acme","UserId":"U1",
        "UserName":"Ann","Email":"ann@example.org","ZentalyAppUrl":"https://research.example",
        "TarsiloStaticUrl":"https://static.example/",
        "SharedWorkspaceUrl":"%1/files","EnableZentalyDrive":false,"EnablePublicMaps":true,
        "EnableTaskSystem":true})")
                        .arg(stub.root())
                        .toUtf8();
    ASSERT_TRUE(signIn(*online).isNull());
    EXPECT_FALSE(online->isZentalyDriveAvailable());
    EXPECT_FALSE(online->downloadOnlineFile(QStringLiteral("F1"), {}));

    FakeHostPage page;
    ZTHostAPI api;
    api.attachToHost(&page);
    api.didFinishNavigation();
    int id = 0;
    // Builds a message as a page would send it, with a rising id under "#" and the function name
    // under "_0". The result is read at once from "@", so this suits only calls answered before
    // receiveScriptMessage returns.
    const auto call = [&](const QString &function, QVariantMap args) {
        args.insert("#", ++id);
        args.insert("_0", function);
        api.receiveScriptMessage(QStringLiteral("zthost"), postText(args));
        return page.lastReply().value("@");
    };
    // Declares the page's version and the function it uses, ahead of the call to that function.
    call("setComSpec",
        { { "comspec",
            QVariantMap { { "version", "1.0.200" },
                { "functions",
                    QVariantList { QVariantMap { { "name", "getAccountInfo" } } } } } } });
    const QVariantMap account = call("getAccountInfo", {}).toMap();
    EXPECT_EQ(account.value("user").toMap(),
        (QVariantMap { { "id", "U1" }, { "name", "Ann" }, { "email", "ann@example.org" } }));
    EXPECT_EQ(
        account.value("customer").toMap(), (QVariantMap { { "id", "C1" }, { "name", "Acme" } }));
    // This address comes from the setting made in SetUp, as the user information does not contain
    // it.
    EXPECT_EQ(account.value("accountUrl").toString(), stub.root());
    EXPECT_EQ(account.value("researchApiUrl").toString(), "https://research.example");
    // The reply has no address of its own for tasks, so the research address is expected in both
    // places.
    EXPECT_EQ(account.value("taskApiUrl").toString(), "https://research.example");
    // Switches reach the page as 1 or 0.
    EXPECT_EQ(account.value("tasksyncenabled"), 1);
    EXPECT_EQ(account.value("zentalydriveenabled"), 0);
    EXPECT_EQ(account.value("publicmapsenabled"), 1);
    const QVariantMap auth = account.value("auth").toMap();
    // The key must be present with a null value. Both halves are needed, because looking up a
    // missing key also gives a null QVariant.
    EXPECT_TRUE(auth.contains("token") && auth.value("token").isNull());
    EXPECT_TRUE(QDateTime::fromString(auth.value("expire").toString(), Qt::ISODate).isValid());
    // The stub's access tokens begin with this text, so one search covers whatever was sent to the
    // page, not just the last reply.
    EXPECT_FALSE(page.scripts.join(' ').contains("ACCESS-")) << "no token reaches the page";
    api.detachFromHost();
    KPOnline::install(nullptr);
}

} // namespace
