#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

using platform::Notification;
using platform::NotificationCenter;

TEST(NotificationCenter, FiltersByNameAndObject)
{
    NotificationCenter center;
    int poster = 0;
    int otherPoster = 0;
    QStringList heard;
    const auto hear
        = [&](const QString &who) { return [&heard, who](const Notification &) { heard << who; }; };
    center.addObserver(QString(), nullptr, hear(QStringLiteral("all")));
    center.addObserver(QStringLiteral("A"), nullptr, hear(QStringLiteral("A any")));
    center.addObserver(QStringLiteral("A"), &poster, hear(QStringLiteral("A poster")));
    center.addObserver(QString(), &poster, hear(QStringLiteral("any poster")));

    struct Case
    {
        QString name;
        const void *object;
        QStringList expected;
    };
    const Case cases[] = {
        { QStringLiteral("A"), &poster,
            { QStringLiteral("all"), QStringLiteral("A any"), QStringLiteral("A poster"),
                QStringLiteral("any poster") } },
        { QStringLiteral("A"), &otherPoster, { QStringLiteral("all"), QStringLiteral("A any") } },
        { QStringLiteral("A"), nullptr, { QStringLiteral("all"), QStringLiteral("A any") } },
        { QStringLiteral("B"), &poster, { QStringLiteral("all"), QStringLiteral("any poster") } },
    };
    for (const Case &c : cases) {
        heard.clear();
        center.post(c.name, c.object);
        EXPECT_EQ(heard, c.expected) << c.name.toStdString();
    }
}

TEST(NotificationCenter, DeliversUserInfoAndRemovesByTokenAndOwner)
{
    NotificationCenter center;
    int owner = 0;
    QVariantMap received;
    int calls = 0;
    const auto token = center.addObserver(QStringLiteral("N"), nullptr, [&](const Notification &n) {
        received = n.userInfo;
        ++calls;
    });
    center.addObserver(
        &owner, QStringLiteral("N"), nullptr, [&](const Notification &) { ++calls; });
    center.addObserver(
        &owner, QStringLiteral("M"), nullptr, [&](const Notification &) { ++calls; });

    center.post(
        QStringLiteral("N"), nullptr, { { QStringLiteral("string"), QStringLiteral("x") } });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(received.value(QStringLiteral("string")).toString(), QStringLiteral("x"));

    center.removeObserver(token);
    center.removeObserver(&owner, QStringLiteral("N"));
    calls = 0;
    center.post(QStringLiteral("N"));
    center.post(QStringLiteral("M"));
    EXPECT_EQ(calls, 1);
    center.removeObserver(&owner);
    center.post(QStringLiteral("M"));
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, ObserverRemovedDuringDeliveryIsNotCalled)
{
    NotificationCenter center;
    int first = 0;
    int second = 0;
    bool secondCalled = false;
    center.addObserver(&first, QStringLiteral("N"), nullptr,
        [&](const Notification &) { center.removeObserver(&second); });
    center.addObserver(
        &second, QStringLiteral("N"), nullptr, [&](const Notification &) { secondCalled = true; });
    center.post(QStringLiteral("N"));
    EXPECT_FALSE(secondCalled);
}
