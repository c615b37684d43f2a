/*
 * Exercises the process-wide run loop through delayed requests, each filed under a context object
 * and a string key, some with an argument as well. Actions append to a log in the fixture, so the
 * order of its entries is the order in which they ran. Time moves in three ways here:
 * processEvents gives the next turn, runFor waits on the real clock, and a ManualTime object in
 * scope stands still until advance is called.
 */
#include "platform/RunLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using platform::RunLoop;

class RunLoopTest : public ::testing::Test
{
protected:
    // The loop is the same object for every test, so whatever a test left queued for these two
    // contexts is dropped here, while the log its actions write to still exists.
    void TearDown() override
    {
        RunLoop::main().cancelPreviousPerformRequests(&context);
        RunLoop::main().cancelPreviousPerformRequests(&other);
    }
    RunLoop &loop = RunLoop::main();
    QObject context;
    QObject other;
    QStringList log;
    // The action copies the text but reaches the log through the fixture's pointer, so it must not
    // run once the fixture is gone.
    RunLoop::Action note(const QString &text)
    {
        return [this, text] { log << text; };
    }
};

TEST_F(RunLoopTest, ZeroDelayRunsOnTheNextTurnNotAtOnce)
{
    loop.perform(&context, QStringLiteral("k"), note(QStringLiteral("ran")), 0);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(loop.hasPendingRequest(&context, QStringLiteral("k")));
    // This is the turn the request was waiting for. Running it also takes it off the pending list.
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList { QStringLiteral("ran") });
    EXPECT_FALSE(loop.hasPendingRequest(&context, QStringLiteral("k")));
}

TEST_F(RunLoopTest, DelayIsHonouredOnTheRealClock)
{
    QElapsedTimer clock;
    // Stays at -1 until the action has run, since 0 would be a possible reading of the clock.
    qint64 ranAfter = -1;
    clock.start();
    // The wait below gives up after 10 seconds with ranAfter still at -1, so a request that never
    // runs fails the last check instead of hanging the test.
    loop.perform(
        &context, QStringLiteral("k"), [&] { ranAfter = clock.elapsed(); }, 0.05);
    // However loaded the machine, the request runs late rather than early.
    while (ranAfter < 0 && clock.elapsed() < 10000)
        RunLoop::runFor(0.01);
    // Both clocks count whole milliseconds: allow for one.
    EXPECT_GE(ranAfter, 49);
}

TEST_F(RunLoopTest, ManualTimeRunsDelayedWorkInDueOrderWithoutWaiting)
{
    RunLoop::ManualTime time;
    loop.perform(&context, QStringLiteral("late"), note(QStringLiteral("late")), 0.7);
    loop.perform(
        &context, QStringLiteral("early"),
        [&] {
            log << QStringLiteral("early");
            // Asked for while the clock is moved on: due within the same move.
            loop.perform(&context, QStringLiteral("chained"), note(QStringLiteral("chained")), 0.1);
        },
        0.2);
    loop.perform(&context, QStringLiteral("same time"), note(QStringLiteral("same time")), 0.2);
    // Turning the event loop does not move a manual clock, so nothing is due yet.
    QCoreApplication::processEvents();
    time.advance(0.19);
    EXPECT_TRUE(log.isEmpty());
    // Moves the clock from 0.19 to 0.59. At 0.2 the two requests run in the order they were asked
    // for, and chained falls due at 0.3, counted from the moment early ran. Counted from the end
    // of the move it would be due at 0.69 and be missing here.
    time.advance(0.4);
    EXPECT_EQ(log,
        (QStringList {
            QStringLiteral("early"), QStringLiteral("same time"), QStringLiteral("chained") }));
    // 0.59 + 0.11 brings the clock to 0.7, the very time late is due.
    time.advance(0.11);
    EXPECT_EQ(log.value(3), QStringLiteral("late"));
    EXPECT_EQ(loop.pendingRequestCount(), 0);

    // Due at once, a request still waits for the next turn.
    loop.perform(&context, QStringLiteral("now"), note(QStringLiteral("now")), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(log.value(4), QStringLiteral("now"));
}

TEST_F(RunLoopTest, AskingAgainCoalesces)
{
    RunLoop::ManualTime time;
    loop.perform(&context, QStringLiteral("k"), note(QStringLiteral("first")), 0.02);
    // Same context and key, so this takes the place of first, which never runs.
    loop.perform(&context, QStringLiteral("k"), note(QStringLiteral("second")), 0.05);
    // The argument 2 makes this a request of its own beside the one without an argument.
    loop.perform(&context, QStringLiteral("k"), note(QStringLiteral("other argument")), 0.02, 2);
    loop.perform(&context, QStringLiteral("j"), note(QStringLiteral("kept")), 0.02, {},
        RunLoop::Coalescing::KeepPending);
    loop.perform(&context, QStringLiteral("j"), note(QStringLiteral("dropped")), 0.02, {},
        RunLoop::Coalescing::KeepPending);
    time.advance(0.04);
    EXPECT_EQ(log, (QStringList { QStringLiteral("other argument"), QStringLiteral("kept") }));
    // The replacing request's delay started again.
    time.advance(0.01);
    EXPECT_EQ(log.value(2), QStringLiteral("second"));
    EXPECT_EQ(log.size(), 3);
}

TEST_F(RunLoopTest, CancelByContextKeyAndArgument)
{
    loop.perform(&context, QStringLiteral("a"), note(QStringLiteral("a1")), 0, 1);
    loop.perform(&context, QStringLiteral("a"), note(QStringLiteral("a2")), 0, 2);
    loop.perform(&context, QStringLiteral("b"), note(QStringLiteral("b")), 0);
    loop.perform(&other, QStringLiteral("a"), note(QStringLiteral("other")), 0);
    // Context, key and argument must agree: a2 differs in its argument, b in its key, and the last
    // request in its context.
    loop.cancelPreviousPerformRequests(&context, QStringLiteral("a"), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(
        log, (QStringList { QStringLiteral("a2"), QStringLiteral("b"), QStringLiteral("other") }));

    log.clear();
    loop.perform(&context, QStringLiteral("a"), note(QStringLiteral("a")), 0);
    loop.perform(&context, QStringLiteral("b"), note(QStringLiteral("b")), 0);
    loop.perform(&other, QStringLiteral("a"), note(QStringLiteral("other")), 0);
    loop.cancelPreviousPerformRequests(&context, QStringLiteral("a"));
    // The context alone is enough to cancel here, with no key given.
    loop.cancelPreviousPerformRequests(&other);
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList { QStringLiteral("b") });
}

TEST_F(RunLoopTest, RequestsGoWithTheirContext)
{
    RunLoop::ManualTime time;
    // The loop is shared by the process, so the counts below are compared with this one rather
    // than with zero.
    const int before = loop.pendingRequestCount();
    auto doomed = std::make_unique<QObject>();
    int runs = 0;
    loop.perform(
        doomed.get(), QStringLiteral("k"), [&runs] { ++runs; }, 0);
    loop.perform(
        doomed.get(), QStringLiteral("j"), [&runs] { ++runs; }, 0.3);
    // Both requests leave with the object at once, before a turn passes or the clock moves.
    doomed.reset();
    EXPECT_EQ(loop.pendingRequestCount(), before);
    time.advance(1);
    EXPECT_EQ(runs, 0);

    // A context destroyed by its own action is no trouble either.
    auto selfDestroying = std::make_unique<QObject>();
    loop.perform(
        selfDestroying.get(), QStringLiteral("k"), [&] { selfDestroying.reset(); }, 0);
    loop.perform(
        selfDestroying.get(), QStringLiteral("j"), [&runs] { ++runs; }, 0.1);
    time.advance(1);
    EXPECT_FALSE(selfDestroying);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(loop.pendingRequestCount(), before);
}

TEST_F(RunLoopTest, AnActionMayRescheduleAndCancelFromInside)
{
    RunLoop::ManualTime time;
    int runs = 0;
    // Captured by reference so that the body can hand itself to perform again; the variable must
    // therefore outlive the last run.
    std::function<void()> again = [&] {
        if (++runs < 3)
            loop.perform(&context, QStringLiteral("again"), again, 0);
    };
    loop.perform(&context, QStringLiteral("again"), again, 0);
    loop.perform(&context, QStringLiteral("victim"), note(QStringLiteral("victim")), 0.01);
    loop.perform(
        &context, QStringLiteral("killer"),
        [&] { loop.cancelPreviousPerformRequests(&context, QStringLiteral("victim")); }, 0);
    // One move is enough for the three runs, as each zero delay is due at the current time. The
    // killer, due at 0, also comes before the victim, due at 0.01.
    time.advance(0.05);
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(loop.pendingRequestCount(), 0);
}

TEST_F(RunLoopTest, EndOfTurnRunsOnceForManyRequests)
{
    loop.performAtEndOfTurn(&context, QStringLiteral("close"), note(QStringLiteral("first")));
    // With the same context and key the request already waiting is kept, unlike perform's default,
    // which replaces it.
    loop.performAtEndOfTurn(&context, QStringLiteral("close"), note(QStringLiteral("second")));
    EXPECT_TRUE(log.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList { QStringLiteral("first") });
}
