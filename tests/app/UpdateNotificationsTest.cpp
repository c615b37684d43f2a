#include "app/KPUpdateCheck.h"
#include "app/KPUserNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An update service on this machine: answers every POST with `answer` and
// keeps the last request.
class StubService : public QObject
{
public:
    StubService()
    {
        // No port is given, so the system picks a free one; address() reads it back.
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in several pieces. They are gathered here, and the
                    // answer waits until the blank line and as many body bytes as announced are
                    // in; the 4 is the length of that blank line's characters. The buffer is not
                    // emptied between requests, so one service object suits one request.
                    request += socket->readAll();
                    const qsizetype end = request.indexOf("\r\n\r\n");
                    if (end < 0 || request.size() - end - 4 < bodyLength())
                        return;
                    // The connection stays open without an answer until a test calls reply() on
                    // `last`.
                    if (hold)
                        return;
                    reply(socket);
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                last = socket;
            }
        });
    }
    // Gives 0 when there is no such header. Lowercasing keeps the length, so a position found in
    // the lowered copy is valid in the original; 15 is the length of "content-length:".
    qsizetype bodyLength() const
    {
        const qsizetype at = request.toLower().indexOf("content-length:");
        return at < 0 ? 0 : request.mid(at + 15, request.indexOf("\r\n", at) - at - 15).trimmed().toInt();
    }
    QByteArray body() const { return request.mid(request.indexOf("\r\n\r\n") + 4); }
    void reply(QTcpSocket *socket)
    {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
            + QByteArray::number(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer);
        // Closes once the pending bytes have been written, so the answer is not cut off.
        socket->disconnectFromHost();
    }
    QUrl address() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/update").arg(server.serverPort()));
    }

    QTcpServer server;
    QByteArray request;
    QByteArray answer = "OK";
    bool hold = false;
    // Becomes null by itself when the socket is deleted after disconnecting.
    QPointer<QTcpSocket> last;
};

struct Outcomes
{
    QStringList seen;
    // The callbacks capture this object, so it has to stay where it is for as long as the check
    // may report.
    void wire(KPUpdateCheck &check)
    {
        check.showUpdate = [this](const QUrl &page) { seen << QStringLiteral("show ") + page.toString(); };
        check.notifyUpdate = [this](const QUrl &page) { seen << QStringLiteral("notify ") + page.toString(); };
        check.showNoUpdate = [this] { seen << QStringLiteral("none"); };
        check.showConnectionError = [this] { seen << QStringLiteral("error"); };
    }
};

TEST(UpdateCheckTest, RequestAndAnswersAgainstAStubService)
{
    struct Case
    {
        const char *name;
        bool userAsked;
        QByteArray answer;
        QStringList seen;
    };
    // The answer decides what is shown and `userAsked` how: a launch check uses the notice instead
    // of the window and keeps quiet when there is nothing to show. An address on another host or
    // over plain http counts as no update, and a trailing line break is dropped.
    const QList<Case> cases {
        { "user, no update", true, "OK", { "none" } },
        { "launch, no update", false, "OK", {} },
        { "user, update", true, "https://127.0.0.1/new", { "show https://127.0.0.1/new" } },
        { "launch, update", false, "https://127.0.0.1/new\n", { "notify https://127.0.0.1/new" } },
        { "plain http page is not opened", true, "http://127.0.0.1/new", { "none" } },
        { "another host is not opened", false, "https://elsewhere.example/new", {} },
        { "not an address", true, "<html>busy</html>", { "none" } },
    };
    for (const Case &test : cases) {
        StubService service;
        service.answer = test.answer;
        KPUpdateCheck check;
        Outcomes outcomes;
        outcomes.wire(check);
        // Set up before the check starts, so that the signal cannot be missed.
        QSignalSpy finished(&check, &KPUpdateCheck::finished);
        ASSERT_TRUE(check.check(test.userAsked, service.address())) << test.name;
        ASSERT_TRUE(finished.wait(10000)) << test.name;
        EXPECT_EQ(outcomes.seen, test.seen) << test.name;
        EXPECT_TRUE(service.request.startsWith("POST /update ")) << test.name;
        EXPECT_TRUE(service.request.toLower().contains("content-type: application/x-www-form-urlencoded"));
        EXPECT_EQ(service.body(), QByteArray("ProgName=Zentaly&Build=1&Language=0&LoginDefault=1"))
            << test.name;
    }
}

TEST(UpdateCheckTest, OneCheckAtATimeAndFailuresReportOnlyWhenAsked)
{
    StubService service;
    // Keeps the first check unfinished, so the second call meets one in progress and is refused.
    service.hold = true;
    KPUpdateCheck check;
    Outcomes outcomes;
    outcomes.wire(check);
    ASSERT_TRUE(check.check(true, service.address()));
    EXPECT_FALSE(check.check(true, service.address()));
    // Waits for the complete request, by which time `last` points at its connection.
    QTest::qWaitFor([&] { return service.bodyLength() > 0 && service.body().size() >= service.bodyLength(); }, 5000);
    QSignalSpy finished(&check, &KPUpdateCheck::finished);
    service.reply(service.last);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(outcomes.seen, QStringList { QStringLiteral("none") });

    // Nobody listening: the user hears of it, the launch check is silent.
    QUrl closed = service.address();
    service.server.close();
    for (const bool userAsked : { true, false }) {
        outcomes.seen.clear();
        ASSERT_TRUE(check.check(userAsked, closed));
        ASSERT_TRUE(finished.wait(10000));
        EXPECT_EQ(outcomes.seen, userAsked ? QStringList { QStringLiteral("error") } : QStringList());
    }
    // Only https, or http to this machine.
    outcomes.seen.clear();
    // Refused addresses make check() return false without a connection. The user's attempt reports
    // an error at once and the launch attempt stays silent, which leaves a single entry in the
    // list.
    EXPECT_FALSE(check.check(true, QUrl(QStringLiteral("http://zentaly.org/update"))));
    EXPECT_FALSE(check.check(false, QUrl(QStringLiteral("ftp://zentaly.org/update"))));
    EXPECT_EQ(outcomes.seen, QStringList { QStringLiteral("error") });
    EXPECT_TRUE(KPUpdateCheck::isAcceptableServiceAddress(QUrl(QStringLiteral("https://zentaly.org/update"))));
}

TEST(UpdateCheckTest, LanguageNumbers)
{
    // Languages without a number of their own give 0. With the flag set, the third argument is
    // returned whatever the language.
    EXPECT_EQ(KPUpdateCheck::languageNumber(QStringLiteral("da"), false, 7), 45);
    EXPECT_EQ(KPUpdateCheck::languageNumber(QStringLiteral("de"), false, 7), 49);
    EXPECT_EQ(KPUpdateCheck::languageNumber(QStringLiteral("fr"), false, 7), 33);
    EXPECT_EQ(KPUpdateCheck::languageNumber(QStringLiteral("it"), false, 7), 0);
    EXPECT_EQ(KPUpdateCheck::languageNumber(QStringLiteral("da"), true, 7), 7);
    // The "ü" goes out as a question mark.
    EXPECT_EQ(KPUpdateCheck::requestBody(QStringLiteral("Zentaly"), QStringLiteral("1ü"), 45),
        QByteArray("ProgName=Zentaly&Build=1?&Language=45&LoginDefault=1"));
}

// The desktop's notification service, played on a connection of its own.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList summaries;
    QList<uint> closed;

public Q_SLOTS:
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &,
        const QStringList &, const QVariantMap &, int)
    {
        summaries << summary;
        // Makes the ids predictable: the first notice gets 41, the second 42.
        return uint(summaries.size()) + 40;
    }
    void CloseNotification(uint id) { closed << id; }
};

// Run under dbus-run-session by its own ctest; skipped without a session bus.
TEST(NotificationsTest, AnUpdateNoticeOpensItsPageWhenClickedAndGoes)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    // A separate connection under its own name, so that calls and signals travel over the bus as
    // between two programs.
    QDBusConnection fake
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-notifications"));
    FakeNotifications service;
    ASSERT_TRUE(fake.registerService(QStringLiteral("org.freedesktop.Notifications")));
    ASSERT_TRUE(fake.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
        QDBusConnection::ExportAllSlots));
    QStringList opened;
    KPUserNotifications &notifications = KPUserNotifications::shared();
    // Stands in for opening a browser; returning true reports success.
    notifications.setOpener([&opened](const QUrl &url) {
        opened << url.toString();
        return true;
    });
    notifications.sendWithTitle(QStringLiteral("Other"), QStringLiteral("text"));
    notifications.notifyAboutUpdateWithURL(QUrl(QStringLiteral("https://zentaly.org/new")));
    // An empty address sends no notice, so two summaries are expected from three calls.
    notifications.notifyAboutUpdateWithURL(QUrl());
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.summaries.size() == 2; }, 5000));
    EXPECT_EQ(service.summaries.value(1), QStringLiteral("Zentaly update"));
    // Gives the replies carrying the ids time to arrive, since a click can be matched to its
    // notice only once the id is known.
    QTest::qWait(100);

    const auto click = [&fake](uint id) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        signal << id << QStringLiteral("default");
        fake.send(signal);
    };
    // The other notice is left alone; the update notice opens and goes.
    click(41);
    click(42);
    // Signals from one connection arrive in order, so once 42 has been handled, 41 has been as
    // well and the lists below are final.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.closed.isEmpty(); }, 5000));
    EXPECT_EQ(opened, QStringList { QStringLiteral("https://zentaly.org/new") });
    EXPECT_EQ(service.closed, QList<uint> { 42 });
    // The shared object outlives this test, while the opener refers to a local list.
    notifications.setOpener({});
    fake.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
}

} // namespace

#include "UpdateNotificationsTest.moc"
