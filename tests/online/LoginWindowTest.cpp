/*
 * Checks the sign-in dialog from its small helpers up to a whole sign-in, and then the channel
 * that hands a callback address to a running instance. The helper tests feed addresses and page
 * answers to static functions. The two dialog tests run a loopback stub server, write its root
 * into the shared user defaults before building KPOnline, and remove that setting at their end.
 * The web page, the stub and the channel all depend on events, so the tests wait by processing
 * them instead of blocking.
 */
#include "OnlineTestSupport.h"
#include "app/KPInstanceChannel.h"
#include "online/KPOnlineLogin.h"
#include "online/KPOnlineSettings.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

TEST(LoginWindowTest, TokenIsTakenOnlyFromTheServersOwnCompletedLogin)
{
    const QUrl server(QStringLiteral("https://accounts.example"));
    struct Case
    {
        const char *address, *token;
    };
    // The second row has a result on both sides of the action and expects T2, so taking the first
    // result would fail. The last three rows differ from the server in host, scheme and port
    // alone, so each part of the origin has to match.
    const Case cases[] = {
        { "https://accounts.example/done?action=UrlToken&result=T1", "T1" },
        { "https://accounts.example/done?result=T1&action=UrlToken&result=T2", "T2" },
        { "https://accounts.example/done?action=UrlToken&result=", "" },
        { "https://accounts.example/done?action=Other&result=T1", "" },
        { "https://evil.example/done?action=UrlToken&result=T1", "" },
        { "http://accounts.example/done?action=UrlToken&result=T1", "" },
        { "https://accounts.example:8443/done?action=UrlToken&result=T1", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(KPOnlineLogin::tokenFromAddress(QUrl(QString::fromUtf8(c.address)), server), QString::fromUtf8(c.token))
            << c.address;
}

TEST(LoginWindowTest, AccountLinksGoToTheBrowserAndThePageSizeIsBounded)
{
    // The action sits in the fragment, and the whole path of the login page gives way to the new
    // one: nothing of x/y remains.
    EXPECT_EQ(KPOnlineLogin::browserAddressForFragment(QUrl(QStringLiteral("https://a.example/x/y#action=createaccount"))),
        QUrl(QStringLiteral("https://a.example/Register")));
    EXPECT_EQ(KPOnlineLogin::browserAddressForFragment(QUrl(QStringLiteral("https://a.example/x#action=forgotpassword"))),
        QUrl(QStringLiteral("https://a.example/Account/ForgotPassword")));
    EXPECT_TRUE(KPOnlineLogin::browserAddressForFragment(QUrl(QStringLiteral("https://a.example/x#top"))).isEmpty());

    // Each side is bounded on its own: the width of 900 stays, while the height of 300 is raised
    // to 500.
    const QSize minimum(400, 500);
    EXPECT_EQ(KPOnlineLogin::pageContentSize(QStringLiteral("900 300"), minimum), QSize(900, 500));
    // A zero, a negative, a missing or a non-numeric side gives an invalid size; it is not raised
    // to the minimum.
    for (const char *answer : { "undefined undefined", "0 300", "900", "-5 10", "" })
        EXPECT_FALSE(KPOnlineLogin::pageContentSize(QString::fromUtf8(answer), minimum).isValid()) << answer;
    // The second argument is text, not markup, so its tags must not reach the page unescaped.
    EXPECT_FALSE(KPOnlineLogin::statusPage(QStringLiteral("failed connection to "), QStringLiteral("<b>"))
                     .contains(QStringLiteral("<b>")));
}

TEST(LoginWindowTest, TheServersLoginPageEndsTheSignInWithItsToken)
{
    // The engine's sandbox needs privileges test machines do not give; the
    // page is our own stand-in on loopback.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Paths outside the two service calls get the login page. Its script moves to a relative
    // address, which stays on the stub's own origin and so passes the token check.
    StubServer stub([](const StubServer::Request &request) {
        if (request.path.startsWith("/oauth"))
            return StubServer::Reply { 200, R"({"access_token":"A","refresh_token":"R","expires_in":3600})" };
        if (request.path.startsWith("/Desktop/GetUserInfo"))
            return StubServer::Reply { 200, R"({"UserName":"Ann"})" };
        // The login page: a form, then the server's end of a login.
        return StubServer::Reply { 200,
            "<html><body><form><input name=user></form><script>setTimeout(function() {"
            " location.href = '/done?action=UrlToken&result=LOGIN-TOKEN' }, 200)</script></body></html>",
            "text/html" };
    });
    platform::UserDefaults::standard().setString(KPOnlineSettings::AccountServerKey, stub.root());
    MemoryStore store;
    KPOnline online(&store);
    online.setLoginPanelFactory([](KPOnline *service) { return std::make_unique<KPOnlineLogin>(service); });
    online.setStayConnectedQuestion([](bool *suppress) {
        *suppress = false;
        return true;
    });
    online.doLogin();
    // The name read next comes from the user information, which follows the token exchange, so the
    // wait also asks that the work has ended.
    EXPECT_TRUE(StubServer::waitFor([&] { return online.hasLoggedIn() && !online.isWorking(); }, 30000));
    EXPECT_EQ(online.account().userName(), QStringLiteral("Ann"));
    QList<QByteArray> paths;
    for (const auto &request : stub.requests)
        paths.append(request.path);
    EXPECT_TRUE(paths.first().contains("ReturnUrl=urltoken"));
    EXPECT_TRUE(paths.contains("/oauth"));
    // The token's address is never loaded: the window closed on it.
    for (const QByteArray &path : paths)
        EXPECT_FALSE(path.startsWith("/done")) << path.constData();
    const StubServer::Request exchange = *std::find_if(stub.requests.begin(), stub.requests.end(),
        [](const StubServer::Request &request) { return request.path == "/oauth"; });
    // Ties the exchange to the page: the token in the form body is the one from the redirect
    // address.
    EXPECT_TRUE(exchange.body.endsWith("singleuse_token=LOGIN-TOKEN"));
    platform::UserDefaults::standard().removeObject(KPOnlineSettings::AccountServerKey);
}

// The sign-in sits over the active window, which may close under it.
TEST(LoginWindowTest, AWindowClosedUnderTheSignInEndsItSoTheNextOneOpens)
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    StubServer stub([](const StubServer::Request &) {
        return StubServer::Reply { 200, "<html><body><form><input name=user></form></body></html>", "text/html" };
    });
    platform::UserDefaults::standard().setString(KPOnlineSettings::AccountServerKey, stub.root());
    MemoryStore store;
    KPOnline online(&store);
    online.setLoginPanelFactory([](KPOnline *service) { return std::make_unique<KPOnlineLogin>(service); });
    // Only visible dialogs count, so one that is closed but not yet deleted is not mistaken for an
    // open sign-in.
    const auto shownLogin = []() -> QDialog * {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    };
    // Allocated on the heap so that the test can destroy it while the dialog is still open over
    // it.
    auto *window = new QWidget;
    window->show();
    QApplication::setActiveWindow(window);
    online.doLogin();
    ASSERT_TRUE(online.isWorking());
    ASSERT_TRUE(shownLogin());
    EXPECT_EQ(shownLogin()->parentWidget(), window);

    // Destroying the parent destroys the dialog with it, without an accept or a reject. The
    // service must still learn that the sign-in ended, or the doLogin below would open nothing.
    delete window;
    EXPECT_FALSE(online.isWorking()) << "the account still waits for the closed sign-in";
    online.doLogin();
    EXPECT_TRUE(online.isWorking());
    QDialog *again = shownLogin();
    ASSERT_TRUE(again);
    again->reject();
    EXPECT_FALSE(online.isWorking());
    QTest::qWait(50);
    // Objects released with deleteLater go now, while the service and the stub they may refer to
    // still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::UserDefaults::standard().removeObject(KPOnlineSettings::AccountServerKey);
}

TEST(InstanceChannelTest, ALaterStartHandsOverOneBoundedCallbackAddress)
{
    // A channel name inside a fresh folder cannot meet that of another running instance.
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("channel"));
    KPInstanceChannel channel;
    ASSERT_TRUE(channel.listen(name));
    QSignalSpy addresses(&channel, &KPInstanceChannel::urlReceived);
    const auto send = [&name](const QUrl &address) {
        bool sent = false;
        // Both ends live in this process, so the sender gets its own thread while qWait keeps the
        // listener's events running here. The result is read only after the thread has finished.
        QThread *sender = QThread::create([&] { sent = KPInstanceChannel::sendURL(name, address); });
        sender->start();
        while (!sender->isFinished())
            QTest::qWait(10);
        delete sender;
        return sent;
    };
    EXPECT_TRUE(send(QUrl(QStringLiteral("vivoderaver:authenticate:T?state=S"))));
    ASSERT_EQ(addresses.size(), 1);
    EXPECT_EQ(addresses[0][0].toUrl(), QUrl(QStringLiteral("vivoderaver:authenticate:T?state=S")));
    // One address has the wrong scheme, the other the right scheme but more than 3000 characters.
    // Both sends fail, and the unchanged count shows that the listener reported neither.
    EXPECT_FALSE(send(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(send(QUrl(QStringLiteral("vivoderaver:authenticate:") + QString(3000, QLatin1Char('x')))));
    EXPECT_EQ(addresses.size(), 1);
}

} // namespace
