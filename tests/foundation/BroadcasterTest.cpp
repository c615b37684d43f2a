/*
 * Tests how QNBroadcaster takes a message, given as a pointer to an observer method, to the
 * registered observers that implement it. The fixture holds a broadcaster, two nodes to use as
 * targets and a log into which recorders write "tag:value"; tests register, send, then compare the
 * log. Further cases cover target filters, suspension, throwing observers, and observers that
 * leave or destroy the broadcaster during delivery. Misuse is expected to raise
 * platform::InternalInconsistency.
 */
#include "foundation/QNBroadcaster.h"
#include "foundation/QNLogger.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct BcNode
{
    virtual ~BcNode() = default;
    QString name;
};
// Adds nothing to its base, but lets tests register a target as BcBranch * and send it as BcNode
// *; both must count as the same node.
struct BcBranch : BcNode
{
};

// The base is virtual because Recorder implements three of these interfaces: it then holds a
// single QNBroadcastObserver, and converting to that base is not ambiguous.
struct NodeDidChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfNodeDidChange(BcNode *node) = 0;
};
struct CountChanged : virtual QNBroadcastObserver
{
    virtual int notifiedOfCount(int count) = 0;
};
struct Ping : virtual QNBroadcastObserver
{
    virtual void ping() = 0;
};

// Writes its log entry before it runs onChange, so the entry is there even if the hook throws,
// removes observers or destroys the broadcaster. The log is not owned and must outlive the
// recorder.
struct Recorder : NodeDidChange, CountChanged, Ping
{
    explicit Recorder(QStringList *log, QString tag)
        : log(log)
        , tag(std::move(tag))
    {
    }
    void notifiedOfNodeDidChange(BcNode *node) override
    {
        log->append(tag + ":" + (node ? node->name : QStringLiteral("null")));
        if (onChange)
            onChange();
    }
    int notifiedOfCount(int count) override
    {
        log->append(tag + ":" + QString::number(count));
        // Ten times the input, so a test can tell the observer's answer from the value sent.
        return count * 10;
    }
    void ping() override { log->append(tag + ":ping"); }

    QStringList *log;
    QString tag;
    // Runs for node messages only, not for counts or pings. May be empty.
    std::function<void()> onChange;
};

// Implements one interface only, to show that other messages pass it by.
struct PingOnly : Ping
{
    void ping() override { ++pings; }
    int pings = 0;
};

class BroadcasterTest : public ::testing::Test
{
protected:
    // Returns the entries since the last call and empties the log. The entries are sorted as text,
    // so a test that cares about delivery order has to read log itself.
    QStringList received()
    {
        QStringList sorted = log;
        sorted.sort();
        log.clear();
        return sorted;
    }
    // Turns a BcBranch * into the BcNode * that the method's signature takes; tests that call send
    // directly write the cast themselves.
    void change(BcNode *node) { broadcaster.send(&NodeDidChange::notifiedOfNodeDidChange, node); }

    QNBroadcaster broadcaster;
    QStringList log;
    BcBranch a, b;

    void SetUp() override
    {
        a.name = "a";
        b.name = "b";
    }
};

} // namespace

TEST_F(BroadcasterTest, MessagesWithoutImplementersAreDropped)
{
    // Without an implementer, send returns 0. That still holds once pinger has joined, as it does
    // not implement CountChanged.
    EXPECT_EQ(broadcaster.send(&CountChanged::notifiedOfCount, 1), 0);
    change(&a);
    PingOnly pinger;
    broadcaster.addObserver(&pinger);
    EXPECT_EQ(broadcaster.send(&CountChanged::notifiedOfCount, 1), 0);
    broadcaster.send(&Ping::ping);
    EXPECT_EQ(pinger.pings, 1);
}

TEST_F(BroadcasterTest, LateObserversJoinTheCachedMessage)
{
    Recorder first(&log, "1"), second(&log, "2");
    PingOnly pinger;
    broadcaster.addObserver(&first);
    change(&a);
    // Joins after the message has been sent once. It must hear the next one but gets no repeat of
    // the first, so no "2:a" is expected yet.
    broadcaster.addObserver(&second);
    broadcaster.addObserver(&pinger);
    change(&b);
    EXPECT_EQ(received(), QStringList({ "1:a", "1:b", "2:b" }));
    // Both observers answer 40, and send returns 40 rather than a sum.
    EXPECT_EQ(broadcaster.send(&CountChanged::notifiedOfCount, 4), 40);
    broadcaster.removeObserver(&first);
    change(&a);
    EXPECT_EQ(received(), QStringList({ "1:4", "2:4", "2:a" }));
}

TEST_F(BroadcasterTest, TargetFilters)
{
    Recorder filtered(&log, "f"), open(&log, "o");
    broadcaster.addObserver(&filtered, static_cast<BcNode *>(&a));
    broadcaster.addObserver(&open);
    change(&a);
    change(&b);
    change(nullptr);
    broadcaster.send(&CountChanged::notifiedOfCount, 3);
    broadcaster.send(&Ping::ping);
    // The filter on a stops only b. A null node passes it, and so do messages that carry no node
    // at all.
    EXPECT_EQ(received(),
        QStringList({ "f:3", "f:a", "f:null", "f:ping", "o:3", "o:a", "o:b", "o:null", "o:ping" }));

    // Registering the unfiltered observer with a target keeps it unfiltered;
    // registering the filtered one without target drops its filter.
    broadcaster.addObserver(&open, &a);
    change(&b);
    EXPECT_EQ(received(), QStringList({ "o:b" }));
    broadcaster.addObserver(&filtered);
    change(&b);
    EXPECT_EQ(received(), QStringList({ "f:b", "o:b" }));
}

TEST_F(BroadcasterTest, RemovingTargets)
{
    Recorder filtered(&log, "f"), open(&log, "o");
    broadcaster.addObserver(&filtered, &a);
    // A second registration adds a target instead of replacing the first: the filter is now a and
    // b.
    broadcaster.addObserver(&filtered, &b);
    broadcaster.addObserver(&open);
    broadcaster.removeObserver(&open, &a);
    EXPECT_TRUE(broadcaster.isObserver(&open)) << "an unfiltered observer keeps listening";
    broadcaster.removeObserver(&filtered, &a);
    change(&a);
    change(&b);
    EXPECT_EQ(received(), QStringList({ "f:b", "o:a", "o:b" }));
    // b was the last target of filtered, so the observer itself goes. Left in with no target, it
    // would count as unfiltered and hear everything.
    broadcaster.removeAnyObserversWithTarget(&b);
    EXPECT_FALSE(broadcaster.isObserver(&filtered));
    change(&b);
    EXPECT_EQ(received(), QStringList({ "o:b" }));
    // The cast gives the null pointer a node type to go by; a null target is refused, not treated
    // as "no target".
    EXPECT_THROW(broadcaster.removeAnyObserversWithTarget(static_cast<BcNode *>(nullptr)),
        platform::InternalInconsistency);
    EXPECT_THROW(broadcaster.removeObserver(nullptr), platform::InternalInconsistency);
    broadcaster.removeObserver(&filtered); // not registered: nothing happens
}

TEST_F(BroadcasterTest, SuspensionDropsMessages)
{
    Recorder observer(&log, "o");
    broadcaster.addObserver(&observer);
    broadcaster.suspend();
    broadcaster.suspend();
    change(&a);
    // Suspensions are counted: after two suspends, one resume leaves the broadcaster disabled.
    // Messages sent meanwhile are dropped, not held back for later.
    broadcaster.resume();
    EXPECT_TRUE(broadcaster.disabled());
    change(&a);
    broadcaster.resume();
    EXPECT_FALSE(broadcaster.disabled());
    EXPECT_TRUE(received().isEmpty());
    change(&b);
    EXPECT_EQ(received(), QStringList({ "o:b" }));
    // A resume without a matching suspend is an error.
    EXPECT_THROW(broadcaster.resume(), platform::InternalInconsistency);
}

TEST_F(BroadcasterTest, ObserverFailuresAreLoggedAndProgrammingErrorsGoOn)
{
    QTemporaryDir logs;
    // Closed before the folder changes, so that the log file is opened anew in the temporary
    // folder.
    QNBroadcaster::logger()->close();
    QNLogger::setLogsFolder(logs.path());
    // Declared after logs, so it runs before the folder is deleted, and also when an ASSERT leaves
    // the test early.
    const auto restoreLogs = qScopeGuard([] {
        QNBroadcaster::logger()->close();
        QNLogger::setLogsFolder({});
    });

    Recorder thrower(&log, "t"), other(&log, "x");
    thrower.onChange = [] { throw std::runtime_error("observer failed"); };
    broadcaster.addObserver(&thrower);
    broadcaster.addObserver(&other);
    change(&a);
    // A failing observer neither keeps the message from the other one nor passes its exception to
    // the sender.
    EXPECT_EQ(received(), QStringList({ "t:a", "x:a" }));
    // Not a std::exception, so there is no text to log; it shows up as "unknown exception".
    thrower.onChange = [] { throw 42; };
    change(&b);
    EXPECT_EQ(received(), QStringList({ "t:b", "x:b" }));

    // This type is the exception to the rule: it goes through send to the caller, and the log must
    // not mention it.
    thrower.onChange = [] { platform::raiseInternalInconsistency(QStringLiteral("misuse")); };
    EXPECT_THROW(change(&a), platform::InternalInconsistency);

    QNBroadcaster::logger()->close();
    QFile file(QDir(logs.path()).filePath(QStringLiteral("broadcast.log")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(written.contains(
        QStringLiteral("Observer of (anonymous namespace)::NodeDidChange failed: observer failed")))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("failed: unknown exception")));
    EXPECT_FALSE(written.contains(QStringLiteral("misuse")));
}

TEST_F(BroadcasterTest, ChangesDuringDelivery)
{
    Recorder first(&log, "f"), other(&log, "x"), third(&log, "y");
    broadcaster.addObserver(&first);
    broadcaster.addObserver(&other);

    // Whoever is called first removes the others; none of them hears it after that.
    auto removeAll = [&] {
        // The observer being called removes itself as well, and a repeated removal does nothing.
        broadcaster.removeObserver(&first);
        broadcaster.removeObserver(&other);
        broadcaster.removeObserver(&third);
    };
    first.onChange = removeAll;
    other.onChange = removeAll;
    third.onChange = removeAll;
    broadcaster.addObserver(&third);
    change(&a);
    // One entry, whoever came first: observers removed during a delivery are skipped even though
    // they were registered when it began.
    EXPECT_EQ(received().size(), 1);
}

// An observer may let go of the broadcaster (or of the document owning it)
// while a message is delivered: delivery ends there, at every nesting level,
// without reading the freed broadcaster.
TEST_F(BroadcasterTest, DeliveryEndsWhenAnObserverDestroysTheBroadcaster)
{
    // Held on the heap, since the fixture's own broadcaster cannot be destroyed halfway through a
    // test.
    auto owned = std::make_unique<QNBroadcaster>();
    Recorder first(&log, "1"), second(&log, "2"), third(&log, "3");
    PingOnly pinger;
    owned->addObserver(&first);
    owned->addObserver(&second);
    owned->addObserver(&third);

    second.onChange = [&] { owned.reset(); };
    owned->send(&NodeDidChange::notifiedOfNodeDidChange, static_cast<BcNode *>(&a));
    EXPECT_FALSE(owned);
    // Reads the log unsorted: third joined after second and so must not be reached.
    EXPECT_EQ(log, QStringList({ "1:a", "2:a" }));

    // Destroyed in a nested delivery, it ends the outer one too.
    log.clear();
    owned = std::make_unique<QNBroadcaster>();
    owned->addObserver(&first);
    owned->addObserver(&second);
    owned->addObserver(&pinger);
    // Now second sends a ping from inside the node message. The ping reaches first, second and
    // pinger, then destroyer frees the broadcaster. third joined last and hears neither the ping
    // nor the outer message.
    second.onChange = [&] { owned->send(&Ping::ping); };
    first.onChange = nullptr;
    struct Destroyer : Ping
    {
        std::function<void()> onPing;
        void ping() override { onPing(); }
    } destroyer;
    destroyer.onPing = [&] { owned.reset(); };
    owned->addObserver(&destroyer);
    owned->addObserver(&third);
    owned->send(&NodeDidChange::notifiedOfNodeDidChange, static_cast<BcNode *>(&b));
    EXPECT_FALSE(owned);
    EXPECT_EQ(log, QStringList({ "1:b", "2:b", "1:ping", "2:ping" }));
    EXPECT_EQ(pinger.pings, 1);
}

TEST_F(BroadcasterTest, RefusesOtherThreads)
{
    Recorder observer(&log, "o");
    broadcaster.addObserver(&observer);
    bool refused = false;
    QThread *thread = QThread::create([&] {
        // Caught inside the thread, because an exception that leaves the thread's function would
        // end the program.
        try {
            change(&a);
        } catch (const platform::InternalInconsistency &) {
            refused = true;
        }
    });
    thread->start();
    // refused and log may be read only after the thread has finished; waiting for it is what makes
    // a plain bool enough.
    thread->wait();
    delete thread;
    EXPECT_TRUE(refused);
    EXPECT_TRUE(log.isEmpty());
}

// A broadcaster of a few observers works them out for each message, a larger
// one keeps a table: both in the same order.
TEST_F(BroadcasterTest, ObserversHearMessagesInTheOrderTheyJoined)
{
    for (const int count : { 2, 3, 40 }) {
        QNBroadcaster channel;
        std::vector<std::unique_ptr<Recorder>> recorders;
        QStringList expected;
        for (int i = 0; i < count; ++i) {
            recorders.push_back(std::make_unique<Recorder>(&log, QString::number(i)));
            channel.addObserver(recorders.back().get());
            expected << QString::number(i) + QStringLiteral(":ping");
        }
        // Joining again keeps the first turn.
        channel.addObserver(recorders.front().get());
        channel.send(&Ping::ping);
        // Compared unsorted, as the order is the point; sorting as text would also put "10:ping"
        // before "2:ping".
        EXPECT_EQ(log, expected) << count;
        log.clear();
        // The first leaves and joins anew: now it is the last.
        channel.removeObserver(recorders.front().get());
        channel.addObserver(recorders.front().get());
        // Moves the first expected entry to the end: 0, 1, 2 becomes 1, 2, 0.
        expected.append(expected.takeFirst());
        channel.send(&Ping::ping);
        EXPECT_EQ(log, expected) << count;
        log.clear();
        // The recorders are declared after channel and so are destroyed before it; they are taken
        // out first.
        for (const auto &recorder : recorders)
            channel.removeObserver(recorder.get());
    }
}

TEST_F(BroadcasterTest, ManyTargetsPerObserverAndObserversPerTarget)
{
    // Past a handful, registrations move from a scanned list into a hash;
    // filters and removals work the same on both sides of that step.
    std::vector<BcBranch> nodes(20);
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i].name = QString::number(i);
    // Node addresses serve as targets. They stay valid because the vector has its full size from
    // the start and does not grow.
    const auto node = [&nodes](int i) { return static_cast<BcNode *>(&nodes[size_t(i)]); };
    Recorder parent(&log, "p");
    for (int i = 0; i < 20; ++i)
        broadcaster.addObserver(&parent, node(i));
    // Held by pointer, so the watchers keep their addresses while the vector grows.
    std::vector<std::unique_ptr<Recorder>> watchers;
    for (int i = 0; i < 12; ++i) {
        watchers.push_back(std::make_unique<Recorder>(&log, "w" + QString::number(i)));
        broadcaster.addObserver(watchers.back().get(), node(0));
    }
    change(node(19));
    EXPECT_EQ(received(), QStringList({ "p:19" }));
    change(node(0));
    // The 12 watchers and parent.
    EXPECT_EQ(received().size(), 13);
    // a is nobody's target, and here every observer has a filter.
    change(&a);
    EXPECT_TRUE(received().isEmpty());

    for (int i = 0; i < 19; ++i)
        broadcaster.removeObserver(&parent, node(i));
    EXPECT_TRUE(broadcaster.isObserver(&parent));
    change(node(5));
    change(node(19));
    EXPECT_EQ(received(), QStringList({ "p:19" }));
    broadcaster.removeObserver(&parent, node(19));
    EXPECT_FALSE(broadcaster.isObserver(&parent)) << "its last target gone, the observer goes";

    broadcaster.removeAnyObserversWithTarget(node(0));
    for (const auto &watcher : watchers)
        EXPECT_FALSE(broadcaster.isObserver(watcher.get()));
    change(node(0));
    EXPECT_TRUE(received().isEmpty());

    // Once a sender has left, later registrations and removals are followed
    // the same way.
    for (const auto &watcher : watchers)
        broadcaster.addObserver(watcher.get(), node(1));
    broadcaster.addObserver(watchers[0].get(), node(2));
    broadcaster.removeObserver(watchers[1].get(), node(1));
    broadcaster.removeObserver(watchers[2].get());
    change(node(1));
    // Of 12 watchers, number 1 lost its only target and number 2 was removed, which leaves 10.
    EXPECT_EQ(received().size(), 10);
    // Only watcher 0 has a second target, node 2, and so outlasts this removal.
    broadcaster.removeAnyObserversWithTarget(node(1));
    change(node(1));
    change(node(2));
    EXPECT_EQ(received(), QStringList({ "w0:2" }));
    EXPECT_FALSE(broadcaster.isObserver(watchers[3].get()));
}
