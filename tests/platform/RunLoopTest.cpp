#include "platform/RunLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using platform::RunLoop;

class RunLoopTest : public ::testing::Test
{
protected:
    void TearDown() override { RunLoop::main().cancelPreviousPerformRequests(this); }
    RunLoop &loop = RunLoop::main();
    QStringList log;
    RunLoop::Action note(const QString &text)
    {
        return [this, text] { log << text; };
    }
};

TEST_F(RunLoopTest, ZeroDelayRunsOnTheNextTurnNotAtOnce)
{
    loop.perform(this, QStringLiteral("k"), note(QStringLiteral("ran")), 0);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(loop.hasPendingRequest(this, QStringLiteral("k")));
    RunLoop::runFor(0.01);
    EXPECT_EQ(log, QStringList { QStringLiteral("ran") });
    EXPECT_FALSE(loop.hasPendingRequest(this, QStringLiteral("k")));
}

TEST_F(RunLoopTest, DelayIsHonoured)
{
    QElapsedTimer clock;
    qint64 ranAfter = -1;
    clock.start();
    loop.perform(
        this, QStringLiteral("k"), [&] { ranAfter = clock.elapsed(); }, 0.5);
    RunLoop::runFor(0.05);
    EXPECT_EQ(ranAfter, -1);
    RunLoop::runFor(0.6);
    EXPECT_GE(ranAfter, 495);
}

TEST_F(RunLoopTest, AskingAgainCoalesces)
{
    loop.perform(this, QStringLiteral("k"), note(QStringLiteral("first")), 0.02);
    loop.perform(this, QStringLiteral("k"), note(QStringLiteral("second")), 0.02);
    loop.perform(this, QStringLiteral("k"), note(QStringLiteral("other argument")), 0.02, 2);
    loop.perform(this, QStringLiteral("j"), note(QStringLiteral("kept")), 0.02, {},
        RunLoop::Coalescing::KeepPending);
    loop.perform(this, QStringLiteral("j"), note(QStringLiteral("dropped")), 0.02, {},
        RunLoop::Coalescing::KeepPending);
    RunLoop::runFor(0.1);
    log.sort();
    EXPECT_EQ(log,
        (QStringList {
            QStringLiteral("kept"), QStringLiteral("other argument"), QStringLiteral("second") }));
}

TEST_F(RunLoopTest, CancelByTargetKeyAndArgument)
{
    int other = 0;
    loop.perform(this, QStringLiteral("a"), note(QStringLiteral("a1")), 0, 1);
    loop.perform(this, QStringLiteral("a"), note(QStringLiteral("a2")), 0, 2);
    loop.perform(this, QStringLiteral("b"), note(QStringLiteral("b")), 0);
    loop.perform(&other, QStringLiteral("a"), note(QStringLiteral("other")), 0);
    loop.cancelPreviousPerformRequests(this, QStringLiteral("a"), 1);
    RunLoop::runFor(0.01);
    log.sort();
    EXPECT_EQ(
        log, (QStringList { QStringLiteral("a2"), QStringLiteral("b"), QStringLiteral("other") }));

    log.clear();
    loop.perform(this, QStringLiteral("a"), note(QStringLiteral("a")), 0);
    loop.perform(this, QStringLiteral("b"), note(QStringLiteral("b")), 0);
    loop.perform(&other, QStringLiteral("a"), note(QStringLiteral("other")), 0);
    loop.cancelPreviousPerformRequests(this, QStringLiteral("a"));
    loop.cancelPreviousPerformRequests(&other);
    RunLoop::runFor(0.01);
    EXPECT_EQ(log, QStringList { QStringLiteral("b") });
}

TEST_F(RunLoopTest, AnActionMayRescheduleAndCancelFromInside)
{
    int runs = 0;
    std::function<void()> again = [&] {
        if (++runs < 3)
            loop.perform(this, QStringLiteral("again"), again, 0);
    };
    loop.perform(this, QStringLiteral("again"), again, 0);
    loop.perform(this, QStringLiteral("victim"), note(QStringLiteral("victim")), 0.01);
    loop.perform(
        this, QStringLiteral("killer"),
        [&] { loop.cancelPreviousPerformRequests(this, QStringLiteral("victim")); }, 0);
    RunLoop::runFor(0.05);
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(loop.pendingRequestCount(), 0);
}

TEST_F(RunLoopTest, EndOfTurnRunsOnceForManyRequests)
{
    loop.performAtEndOfTurn(this, QStringLiteral("close"), note(QStringLiteral("first")));
    loop.performAtEndOfTurn(this, QStringLiteral("close"), note(QStringLiteral("second")));
    EXPECT_TRUE(log.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList { QStringLiteral("first") });
}
