/*
 * Checks that a failed parameter check throws with the source text of its condition in the reason,
 * and that the main-thread query tells the test's own thread from a worker.
 */
#include "platform/Assertion.h"

#include <QThread>
#include <gtest/gtest.h>

TEST(Assertion, FailedParameterNamesTheCondition)
{
    try {
        const int *missing = nullptr;
        ZT_ASSERT_PARAM(missing != nullptr);
        FAIL() << "no exception";
    } catch (const platform::InternalInconsistency &e) {
        EXPECT_EQ(e.reason(), QStringLiteral("Invalid parameter not satisfying: missing != nullptr"));
    }
}

TEST(Assertion, MainThreadIsTheApplicationThread)
{
    EXPECT_TRUE(platform::isMainThread());
    bool onWorker = true;
    QThread *worker = QThread::create([&] { onWorker = platform::isMainThread(); });
    worker->start();
    // The worker writes onWorker through a reference, so it must have finished before the value is
    // read below.
    worker->wait();
    delete worker;
    EXPECT_FALSE(onWorker);
}
