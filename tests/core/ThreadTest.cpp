/*
 * Checks threads, locks and notifications, including how errors in each are reported. Threads are
 * started from a function or from a target with a selector, and the tests poll until they stop
 * before reading results. The lock tests use a second thread to show who holds the lock, with
 * atomic flags to keep the steps in order. The notification tests use a recording observer, first
 * with a private centre and then with the one belonging to the current thread.
 */
#include "CoreTestSupport.h"

#include "core/CLLock.h"
#include "core/CLMutableDictionary.h"
#include "core/CLNotification.h"
#include "core/CLNotificationCenter.h"
#include "core/CLThread.h"
#include "core/StLock.h"

#include <atomic>
#include <chrono>
#include <vector>

namespace {

// Polls every millisecond. Call it only after the thread has been started, since isRunning() is
// also false before that.
void waitUntilStopped(CLThread *thread)
{
    while (thread->isRunning())
        CLSleep(1);
}

// Records what a thread entry method sees. The fields are written on the new thread and read by
// the test after that thread has stopped.
class Worker : public CLObject
{
public:
    long run(CLObject *argument)
    {
        ranOn = CLThread::currentThread();
        sawMainThread = CLThread::mainThread();
        received = argument;
        return 5;
    }
    long fail(CLObject *)
    {
        // The exception leaves the method here, so the return below is not reached.
        CLException::raiseFormat(CLRangeException, "reason %d", 9);
        return 0;
    }

    CLThread *ranOn = nullptr;
    // Starts as a value that is not null, so finding null later proves that run() stored it.
    CLThread *sawMainThread = reinterpret_cast<CLThread *>(1);
    CLObject *received = nullptr;
};

TEST(ThreadTest, FunctionEntryRunsOnceWithItsOwnThreadObject)
{
    // The counter is static because the entry must be a plain function, and a lambda turns into
    // one only without captures. It is set back to zero in case the test runs more than once in a
    // process.
    static std::atomic<int> runs = 0;
    runs = 0;
    CLThread *thread = CLThread::alloc()->initWithFunction(
        [](void *) -> long {
            ++runs;
            // The result is 42 only if the current thread, asked from inside the entry, is an
            // object that reports itself as running.
            return CLThread::currentThread()->isRunning() ? 42 : 0;
        },
        nullptr);
    EXPECT_FALSE(thread->isRunning());
    thread->start();
    // A second start has no effect: the entry is still run once.
    thread->start();
    waitUntilStopped(thread);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(thread->result(), 42);
    thread->release();
}

TEST(ThreadTest, TargetSelectorAndRegistry)
{
    PoolScope pool;
    auto *worker = static_cast<Worker *>((new Worker())->autorelease());
    CLObject *argument = CLObject::alloc()->init()->autorelease();
    CLThread *thread
        = CLThread::detachNewThreadWithTargetSelector(worker, CLSelectorOf(&Worker::run), argument);
    waitUntilStopped(thread);
    EXPECT_EQ(thread->result(), 5);
    EXPECT_EQ(worker->ranOn, thread);
    // Asked from the worker thread, mainThread() gives null. On the thread that runs the test it
    // equals currentThread().
    EXPECT_EQ(worker->sawMainThread, nullptr);
    EXPECT_EQ(worker->received, argument);
    EXPECT_EQ(text(CLThread::currentThread()->name()), "MainThread");
    EXPECT_EQ(CLThread::currentThread(), CLThread::mainThread());
    EXPECT_EQ(
        thrownText([] { CLThread::alloc()->initWithTargetSelector(nullptr, nullptr, nullptr); }),
        paramFailure("target"));
}

TEST(ThreadTest, EscapedExceptionEndsThreadWithMinusOne)
{
    PoolScope pool;
    auto *worker = static_cast<Worker *>((new Worker())->autorelease());
    // Capturing begins before the thread exists, so its message cannot be missed, and ends after
    // it has stopped.
    testing::internal::CaptureStdout();
    CLThread *thread
        = CLThread::detachNewThreadWithTargetSelector(worker, CLSelectorOf(&Worker::fail), nullptr);
    waitUntilStopped(thread);
    const std::string out = testing::internal::GetCapturedStdout();
    // The exception does not reach the thread that started the worker. It is printed, and -1
    // becomes the result.
    EXPECT_EQ(thread->result(), -1);
    EXPECT_NE(
        out.find("exception during thread execution: RangeException: reason 9"), std::string::npos)
        << out;
}

TEST(ThreadTest, SleepSplitsSecondsAndMilliseconds)
{
    const auto start = std::chrono::steady_clock::now();
    CLSleep(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    // 1050 ms is one whole second and 50 ms, so losing either part would end the sleep too early.
    // Just the lower bound is checked, as a sleep may run longer than asked.
    CLSleep(1050);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1050));
}

// The lock is recursive for its holder; a second thread gets it only after
// the third unlock.
TEST(LockTest, RecursiveLockingAcrossTwoThreads)
{
    // Handed to the second thread by address. It lives on this function's stack, so the test has
    // to wait for that thread before it returns.
    struct Shared
    {
        CLLock *lock = nullptr;
        std::atomic<bool> waiting = false;
        std::atomic<bool> acquired = false;
    } shared;
    shared.lock = CLLock::alloc()->init();
    shared.lock->lock();
    shared.lock->lock();
    shared.lock->lock();
    CLThread *other = CLThread::alloc()->initWithFunction(
        [](void *argument) -> long {
            auto *state = static_cast<Shared *>(argument);
            // Set before the lock is asked for, so the test knows the thread has reached the point
            // where it will block.
            state->waiting = true;
            // The holder gives the lock back when the entry returns, so the lock is free again
            // before the test releases it.
            StLock hold(state->lock);
            state->acquired = true;
            return 0;
        },
        &shared);
    other->start();
    while (!shared.waiting)
        CLSleep(1);
    // Three locks less two unlocks leave one. The pause that follows gives the other thread time
    // to get in wrongly if the lock were freed too soon.
    shared.lock->unlock();
    shared.lock->unlock();
    CLSleep(30);
    EXPECT_FALSE(shared.acquired);
    shared.lock->unlock();
    waitUntilStopped(other);
    EXPECT_TRUE(shared.acquired);
    other->release();
    shared.lock->release();
}

TEST(LockTest, MisuseIsReported)
{
    CLLock *lock = CLLock::alloc()->init();
    EXPECT_NE(thrownText([&] { lock->unlock(); }).find("Unlocking CLLock which is not locked"),
        std::string::npos);
    std::string fromOther;
    lock->lock();
    // thrownText() catches the exception inside the new thread; one that left a std::thread would
    // end the program. The join makes fromOther ready to be read.
    std::thread stranger([&] { fromOther = thrownText([&] { lock->unlock(); }); });
    stranger.join();
    EXPECT_NE(
        fromOther.find("Unlocking CLLock which is locked by another thread"), std::string::npos);
    // Releasing the last reference while the lock is held throws and leaves the object usable, so
    // it can still be unlocked below.
    EXPECT_NE(thrownText([&] { lock->release(); }).find("CLLock deallocated while locked"),
        std::string::npos);
    lock->unlock();
    // The refused deallocation left the lock alive with no reference; once
    // unlocked it is taken once more and released for good.
    lock->retain();
    lock->release();
    // A holder given null has nothing to lock, and nothing to unlock when it goes out of scope.
    StLock nothing(nullptr);
}

// Keeps the name of each notification it hears, so the size of the list is the number of
// deliveries.
class Listener : public CLObject
{
public:
    long heard(CLObject *notification)
    {
        names.push_back(text(static_cast<CLNotification *>(notification)->name()));
        return 0;
    }
    long heardAndRemoves(CLObject *notification)
    {
        heard(notification);
        // Takes itself out in the middle of a delivery. It uses the current thread's centre, so it
        // has to be registered there for the removal to count.
        CLThread::currentThread()->notificationCenter()->removeObserver(this);
        return 0;
    }
    std::vector<std::string> names;
};

TEST(NotificationTest, RegistrationFiltersAndRemoval)
{
    PoolScope pool;
    CLNotificationCenter *center = CLNotificationCenter::alloc()->init()->autorelease();
    auto *listener = static_cast<Listener *>((new Listener())->autorelease());
    auto *other = static_cast<Listener *>((new Listener())->autorelease());
    CLObject *senderA = CLObject::alloc()->init()->autorelease();
    CLObject *senderB = CLObject::alloc()->init()->autorelease();
    const CLSelector heard = CLSelectorOf(&Listener::heard);

    // The same registration made twice still leads to one delivery per post.
    center->addObserverSelectorNameObject(listener, heard, "done", nullptr);
    center->addObserverSelectorNameObject(listener, heard, "done", nullptr);
    // Registered for one sender, so the post from senderB passes it by. A null sender, as for the
    // listener, accepts a post from either.
    center->addObserverSelectorNameObject(other, heard, "done", senderA);
    center->postNotificationNameObject("done", senderB);
    EXPECT_EQ(listener->names.size(), 1u);
    EXPECT_TRUE(other->names.empty());
    center->postNotificationNameObject("done", senderA);
    EXPECT_EQ(listener->names.size(), 2u);
    EXPECT_EQ(other->names.size(), 1u);

    center->addObserverSelectorNameObject(listener, heard, "other", nullptr);
    // One call removes the observer from both names, "done" and "other". The next two posts leave
    // its count at 2, while the other observer still hears senderA.
    center->removeObserver(listener);
    center->postNotificationNameObject("done", senderA);
    center->postNotificationNameObject("other", nullptr);
    EXPECT_EQ(listener->names.size(), 2u);
    EXPECT_EQ(other->names.size(), 2u);
    EXPECT_EQ(thrownText([&] { center->removeObserver(nullptr); }), paramFailure("observer"));
    EXPECT_EQ(thrownText([&] { center->postNotification(nullptr); }), paramFailure("notification"));
}

TEST(NotificationTest, DeliveryUsesTheRegistrationsOfThePost)
{
    PoolScope pool;
    CLNotificationCenter *center = CLThread::currentThread()->notificationCenter();
    auto *first = static_cast<Listener *>((new Listener())->autorelease());
    auto *second = static_cast<Listener *>((new Listener())->autorelease());
    center->addObserverSelectorNameObject(
        first, CLSelectorOf(&Listener::heardAndRemoves), "tick", nullptr);
    center->addObserverSelectorNameObject(second, CLSelectorOf(&Listener::heard), "tick", nullptr);
    CLMutableDictionary *info = CLMutableDictionary::dictionaryWithCapacity(1);
    info->setObjectForKey(CLString::stringWithCString("v"), "k");
    // The first observer removes itself while this post is being delivered, and the second must
    // still be reached. The next post goes to the second alone, hence the counts 1 and 2.
    center->postNotificationNameObjectUserInfo("tick", nullptr, info);
    center->postNotificationNameObject("tick", nullptr);
    EXPECT_EQ(first->names.size(), 1u);
    EXPECT_EQ(second->names.size(), 2u);
    // The centre belongs to the thread and not to this test, so the remaining observer is taken
    // out before the pool lets it go.
    center->removeObserver(second);
}

} // namespace
