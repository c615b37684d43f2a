#include "app/KPInstanceChannel.h"
#include "online/KPOnlineLogin.h"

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
    EXPECT_EQ(KPOnlineLogin::browserAddressForFragment(QUrl(QStringLiteral("https://a.example/x/y#action=createaccount"))),
        QUrl(QStringLiteral("https://a.example/Register")));
    EXPECT_EQ(KPOnlineLogin::browserAddressForFragment(QUrl(QStringLiteral("https://a.example/x#action=forgotpassword"))),
        QUrl(QStringLiteral("https://a.example/Account/ForgotPassword")));
    EXPECT_TRUE(KPOnlineLogin::browserAddressForFragment(QUrl(QStringLiteral("https://a.example/x#top"))).isEmpty());

    const QSize minimum(400, 500);
    EXPECT_EQ(KPOnlineLogin::pageContentSize(QStringLiteral("900 300"), minimum), QSize(900, 500));
    for (const char *answer : { "undefined undefined", "0 300", "900", "-5 10", "" })
        EXPECT_FALSE(KPOnlineLogin::pageContentSize(QString::fromUtf8(answer), minimum).isValid()) << answer;
    EXPECT_FALSE(KPOnlineLogin::statusPage(QStringLiteral("failed connection to "), QStringLiteral("<b>"))
                     .contains(QStringLiteral("<b>")));
}

TEST(InstanceChannelTest, ALaterStartHandsOverOneBoundedCallbackAddress)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("channel"));
    KPInstanceChannel channel;
    ASSERT_TRUE(channel.listen(name));
    QSignalSpy addresses(&channel, &KPInstanceChannel::urlReceived);
    const auto send = [&name](const QUrl &address) {
        bool sent = false;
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
    EXPECT_FALSE(send(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(send(QUrl(QStringLiteral("vivoderaver:authenticate:") + QString(3000, QLatin1Char('x')))));
    EXPECT_EQ(addresses.size(), 1);
}

} // namespace
