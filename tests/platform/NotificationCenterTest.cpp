/*
 * Checks which observers a posted notification reaches, in what order, and when a registration
 * ends. An observer is a callback tied to a QObject context, with an optional name and an optional
 * poster as filters. It can be removed by its token, by its context with or without a name, or by
 * the death of the context. The harder cases change the registrations while a post is still being
 * delivered, or destroy the center before its contexts.
 */
#include "platform/NotificationCenter.h"
#include "platform/Assertion.h"

#include <QObject>

#include <gtest/gtest.h>

using platform::Notification;
using platform::NotificationCenter;

TEST(NotificationCenter, FiltersByNameAndObject)
{
    NotificationCenter center;
    QObject context;
    // Posters are compared as plain addresses, so two local integers will do; their values don't
    // matter.
    int poster = 0;
    int otherPoster = 0;
    QStringList heard;
    // The label is captured by value because the lambda outlives this call and its argument, while
    // the list is shared by reference.
    const auto hear
        = [&](const QString &who) { return [&heard, who](const Notification &) { heard << who; }; };
    // The four observers cover each combination of filters: an empty name accepts any name and a
    // null object accepts any poster.
    center.addObserver(&context, QString(), nullptr, hear(QStringLiteral("all")));
    center.addObserver(&context, QStringLiteral("A"), nullptr, hear(QStringLiteral("A any")));
    center.addObserver(&context, QStringLiteral("A"), &poster, hear(QStringLiteral("A poster")));
    center.addObserver(&context, QString(), &poster, hear(QStringLiteral("any poster")));

    struct Case
    {
        QString name;
        const void *object;
        QStringList expected;
    };
    // The lists are compared with their order, so observers must also be called in the order they
    // registered. A post with a null object reaches only the observers without a poster filter.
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

TEST(NotificationCenter, DeliversUserInfoAndRemovesByTokenAndContext)
{
    NotificationCenter center;
    QObject owner;
    QObject tokenOwner;
    QVariantMap received;
    int calls = 0;
    const auto token
        = center.addObserver(&tokenOwner, QStringLiteral("N"), nullptr, [&](const Notification &n) {
              received = n.userInfo;
              ++calls;
          });
    // This context registers for two names, so that removing it for N can be shown to leave M in
    // place.
    center.addObserver(
        &owner, QStringLiteral("N"), nullptr, [&](const Notification &) { ++calls; });
    center.addObserver(
        &owner, QStringLiteral("M"), nullptr, [&](const Notification &) { ++calls; });

    center.post(
        QStringLiteral("N"), nullptr, { { QStringLiteral("string"), QStringLiteral("x") } });
    // The token's observer and the owner's observer for N have each run once; the one for M must
    // not have been called.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(received.value(QStringLiteral("string")).toString(), QStringLiteral("x"));

    center.removeObserver(token);
    center.removeObserver(&owner, QStringLiteral("N"));
    calls = 0;
    center.post(QStringLiteral("N"));
    center.post(QStringLiteral("M"));
    // Both observers of N are gone, so of the two posts only M still finds one.
    EXPECT_EQ(calls, 1);
    // Without a name, whatever registrations the context has left are dropped.
    center.removeObserver(&owner);
    center.post(QStringLiteral("M"));
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, ObserverRemovedDuringDeliveryIsNotCalled)
{
    NotificationCenter center;
    QObject first;
    QObject second;
    bool secondCalled = false;
    // The first observer removes the second while the same post is still going on, so the center
    // has to check that a registration still exists just before calling it, even if it loops over
    // a copy.
    center.addObserver(&first, QStringLiteral("N"), nullptr,
        [&](const Notification &) { center.removeObserver(&second); });
    center.addObserver(
        &second, QStringLiteral("N"), nullptr, [&](const Notification &) { secondCalled = true; });
    center.post(QStringLiteral("N"));
    EXPECT_FALSE(secondCalled);
}

TEST(NotificationCenter, RegistrationsEndWithTheirContext)
{
    NotificationCenter center;
    auto context = std::make_unique<QObject>();
    QObject survivor;
    QStringList heard;
    // The callback uses its own context through a raw pointer, so calling it after the context's
    // death would read a destroyed object. Capturing the unique_ptr by reference would not do
    // either, as it is reset below.
    center.addObserver(context.get(), QStringLiteral("N"), nullptr,
        [&heard, observer = context.get()](
            const Notification &) { heard << observer->objectName(); });
    center.addObserver(&survivor, QStringLiteral("N"), nullptr,
        [&](const Notification &) { heard << QStringLiteral("survivor"); });
    context->setObjectName(QStringLiteral("context"));
    center.post(QStringLiteral("N"));
    context.reset();
    center.post(QStringLiteral("N"));
    // The first post reaches both observers and the second only the survivor, which makes three
    // entries.
    EXPECT_EQ(heard,
        (QStringList {
            QStringLiteral("context"), QStringLiteral("survivor"), QStringLiteral("survivor") }));

    // A context destroyed by an observer during delivery is not called for it.
    auto doomed = std::make_unique<QObject>();
    // Registered before the doomed context's own observer, so it runs first and destroys that
    // context before its turn comes.
    center.addObserver(
        &survivor, QStringLiteral("M"), nullptr, [&](const Notification &) { doomed.reset(); });
    center.addObserver(doomed.get(), QStringLiteral("M"), nullptr,
        [&](const Notification &) { heard << QStringLiteral("doomed"); });
    center.post(QStringLiteral("M"));
    EXPECT_FALSE(heard.contains(QStringLiteral("doomed")));

    // A centre going first leaves its contexts nothing to call back when they go.
    auto shortLived = std::make_unique<NotificationCenter>();
    auto witness = std::make_unique<QObject>();
    shortLived->addObserver(
        witness.get(), QStringLiteral("N"), nullptr, [](const Notification &) {});
    // The usual order is reversed here: the center goes while the context lives on, so the later
    // destruction of the context must not reach back into the center.
    shortLived.reset();
    EXPECT_NO_FATAL_FAILURE(witness.reset());

    // A registration lasts as long as its context, so a null one is refused with an exception.
    EXPECT_THROW(
        center.addObserver(nullptr, QStringLiteral("N"), nullptr, [](const Notification &) {}),
        platform::InternalInconsistency);
}
