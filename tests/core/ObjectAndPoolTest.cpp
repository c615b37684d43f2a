/*
 * Pins down the ownership rules of CLObject: counts, autorelease pools, and the CLRef holder. Most
 * tests create Tracked objects that write their id to a log when they are deallocated, so the log
 * shows both whether and in which order objects die. Pools form a stack per thread and have to be
 * released from the top down. The last two tests check that separation with a CLThread and with a
 * plain std::thread.
 */
#include "CoreTestSupport.h"

#include "core/CLMutableArray.h"
#include "core/CLRef.h"
#include "core/CLThread.h"

#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

// Records the order of deallocations.
class Tracked : public CLObject
{
public:
    // The object starts with one count that belongs to the caller. The log is only pointed to, so
    // it has to outlive every object that writes to it.
    static Tracked *make(std::vector<int> *log, int id)
    {
        auto *object = new Tracked();
        object->_log = log;
        object->_id = id;
        return object;
    }
    // The id is logged before the base call, while the members can still be read.
    void dealloc() override
    {
        _log->push_back(_id);
        CLObject::dealloc();
    }

private:
    std::vector<int> *_log = nullptr;
    int _id = 0;
};

TEST(ObjectTest, CountsAndIdentity)
{
    CLObject *object = CLObject::alloc()->init();
    EXPECT_EQ(object->retainCount(), 1);
    // The number of pending autoreleases is kept apart from the retain count, and a new object has
    // none.
    EXPECT_EQ(object->pendingAutoreleaseCount(), 0);
    object->retain();
    object->release();
    EXPECT_EQ(object->retainCount(), 1);

    CLObject *other = CLObject::alloc()->init();
    EXPECT_FALSE(object->isEqual(other));
    EXPECT_TRUE(object->isEqual(object));
    // The base compare reports two different objects as the same in order, so it says nothing
    // about identity; isEqual does that.
    EXPECT_EQ(object->compare(other), CLOrderedSame);
    CLObject *copied = object->copy();
    // Copying a plain object makes a second one with its own count, which is why it is released
    // separately.
    EXPECT_NE(copied, object);
    EXPECT_EQ(copied->retainCount(), 1);
    copied->release();
    other->release();
    object->release();
}

// An owning reference pays its one retain back on every way out of its scope
// and hands it on only when asked.
TEST(ObjectRefTest, PaysItsRetainBackOnEveryWayOut)
{
    std::vector<int> freed;
    try {
        // adopt takes over the count from make without adding one. Unwinding destroys the holder,
        // and that single release must free the object: the log then reads 1.
        const auto thrownThrough = CLRef<Tracked>::adopt(Tracked::make(&freed, 1));
        throw std::runtime_error("early way out");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(freed, std::vector<int>({ 1 }));
    {
        auto ref = CLRef<Tracked>::adopt(Tracked::make(&freed, 2));
        // Copying a holder retains, so the count goes to 2. Moving hands the count over and
        // empties the source, so the count stays at 2.
        auto copy = ref;
        EXPECT_EQ(ref->retainCount(), 2);
        const auto moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(ref->retainCount(), 2);
        // Old and new target are the same object here. One retain and one release cancel out, and
        // the count is still 2.
        ref = CLRef<Tracked>::retaining(moved.get());
        EXPECT_EQ(ref->retainCount(), 2);
        ref.reset();
        EXPECT_EQ(moved->retainCount(), 1);
    }
    EXPECT_EQ(freed, std::vector<int>({ 1, 2 }));

    // take empties the temporary holder without a release, so the count now belongs to this test
    // and has to be paid back by hand.
    Tracked *taken = CLRef<Tracked>::adopt(Tracked::make(&freed, 3)).take();
    EXPECT_EQ(taken->retainCount(), 1);
    taken->release();
    {
        PoolScope pool;
        // The count passes from the holder to the pool. The object must still be alive inside the
        // scope, so the log holds three entries until the pool drains at the closing brace.
        Tracked *pooled = CLRef<Tracked>::adopt(Tracked::make(&freed, 4)).autorelease();
        EXPECT_EQ(pooled->pendingAutoreleaseCount(), 1);
        EXPECT_EQ(freed.size(), 3u);
    }
    EXPECT_EQ(freed, std::vector<int>({ 1, 2, 3, 4 }));
}

TEST(ObjectTest, DescriptionNamesClassAndAddress)
{
    PoolScope pool;
    CLObject *object = CLObject::alloc()->init();
    const std::string described = text(object->description());
    char address[32];
    // The address is formatted with %p here too, so the check does not depend on how the platform
    // prints pointers.
    std::snprintf(address, sizeof address, "(%p)", static_cast<void *>(object));
    EXPECT_NE(described.find("CLObject"), std::string::npos);
    EXPECT_NE(described.find(address), std::string::npos);
    object->release();
}

TEST(AutoreleasePoolTest, DrainReleasesNewestFirstAndOncePerAutorelease)
{
    std::vector<int> log;
    CLAutoreleasePool *pool = CLAutoreleasePool::alloc()->init();
    // A new pool reports a count of 2, yet the single release further down is enough to drain it.
    EXPECT_EQ(pool->retainCount(), 2);
    Tracked::make(&log, 1)->autorelease();
    Tracked::make(&log, 2)->autorelease();

    // Two retains bring the count to 3, and two autoreleases promise two of them to the pool. One
    // is left after the drain, so this object must not appear in the log.
    Tracked *survivor = Tracked::make(&log, 3);
    survivor->retain();
    survivor->retain();
    survivor->autorelease();
    survivor->autorelease();

    // The count is 2 and both are promised to the pool, so the object dies on the second of its
    // releases.
    Tracked *dies = Tracked::make(&log, 4);
    dies->retain();
    dies->autorelease();
    dies->autorelease();

    pool->release();
    // The pool works backwards through its entries: object 4 was added last and dies first, the
    // survivor comes through, then 2 and 1 follow.
    EXPECT_EQ(log, (std::vector<int> { 4, 2, 1 }));
    EXPECT_EQ(survivor->retainCount(), 1);
    EXPECT_EQ(survivor->pendingAutoreleaseCount(), 0);
    survivor->release();
}

TEST(AutoreleasePoolTest, ReleaseOwnedOnlyByPoolIsRefused)
{
    PoolScope pool;
    // The only count is already promised to the pool. A direct release would leave the pool with
    // an entry for a dead object, so it is refused, and both counts checked below must be
    // unchanged for the pool to free the object later.
    CLObject *object = CLObject::alloc()->init()->autorelease();
    const std::string failure = thrownText([&] { object->release(); });
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(failure.rfind("InternalInconsistencyException: Assertion failure in ", 0), 0u)
        << failure;
    EXPECT_NE(failure.find("CLObject::release()"), std::string::npos);
    EXPECT_NE(failure.find("BAD OBJECT RELEASE"), std::string::npos);
    EXPECT_EQ(object->retainCount(), 1);
    EXPECT_EQ(object->pendingAutoreleaseCount(), 1);
}

TEST(AutoreleasePoolTest, NestedPoolsDrainSeparately)
{
    std::vector<int> log;
    CLAutoreleasePool *outer = CLAutoreleasePool::alloc()->init();
    Tracked::make(&log, 1)->autorelease();
    CLAutoreleasePool *inner = CLAutoreleasePool::alloc()->init();
    Tracked::make(&log, 2)->autorelease();

    // The outer pool may not go while the inner one is still above it. The empty log shows that
    // the refused release drained nothing, and the outer pool can still be released in its turn.
    EXPECT_NE(thrownText([&] { outer->release(); }).find("Deallocating middle AutoreleasePool"),
        std::string::npos);
    EXPECT_TRUE(log.empty());

    inner->release();
    EXPECT_EQ(log, (std::vector<int> { 2 }));
    outer->release();
    EXPECT_EQ(log, (std::vector<int> { 2, 1 }));
}

TEST(AutoreleasePoolTest, ObjectsAutoreleasedDuringTheDrainAreDrainedToo)
{
    // On its own deallocation this object autoreleases another, which adds an entry to the pool
    // while the pool is being emptied. next has to be set beforehand, since dealloc uses it
    // unchecked.
    class Chain : public CLObject
    {
    public:
        CLObject *next = nullptr;
        void dealloc() override
        {
            next->autorelease();
            CLObject::dealloc();
        }
    };
    std::vector<int> log;
    CLAutoreleasePool *pool = CLAutoreleasePool::alloc()->init();
    auto *chain = new Chain();
    chain->next = Tracked::make(&log, 7);
    chain->autorelease();
    pool->release();
    // The drain has to go on until no entries are left. Working from the number of entries at its
    // start would leave object 7 behind.
    EXPECT_EQ(log, (std::vector<int> { 7 }));
}

TEST(AutoreleasePoolTest, PoolRefusesAutorelease)
{
    CLAutoreleasePool *pool = CLAutoreleasePool::alloc()->init();
    EXPECT_NE(
        thrownText([&] { pool->autorelease(); }).find("Could not autorelease CLAuroreleasePool"),
        std::string::npos);
    pool->release();
}

TEST(AutoreleasePoolTest, EmptyStackLogsAndKeepsTheObject)
{
    // The message goes to standard output, so capturing starts before the call.
    testing::internal::CaptureStdout();
    CLObject *object = CLObject::alloc()->init();
    // Without a pool the call still returns the object but takes no count over. Nothing is
    // pending, and the test has to release the object itself.
    EXPECT_EQ(object->autorelease(), object);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("No AutoreleasePool; object will not be released"), std::string::npos);
    EXPECT_EQ(object->pendingAutoreleaseCount(), 0);
    object->release();
}

// Each thread drains only its own pools, while the other thread works too.
TEST(AutoreleasePoolTest, EachThreadHasItsOwnStack)
{
    // The two flags make the threads take turns: the worker fills its pool, the main thread drains
    // its own, and only then does the worker drain. The log here is used by the main thread alone,
    // while the worker keeps a local one.
    struct Shared
    {
        std::vector<int> log;
        std::atomic<bool> workerAutoreleased = false;
        std::atomic<bool> mainDrained = false;
    } shared;

    CLAutoreleasePool *mainPool = CLAutoreleasePool::alloc()->init();
    CLThread *worker = CLThread::alloc()->initWithFunction(
        [](void *argument) -> long {
            auto *state = static_cast<Shared *>(argument);
            CLAutoreleasePool *pool = CLAutoreleasePool::alloc()->init();
            std::vector<int> local;
            Tracked::make(&local, 10)->autorelease();
            state->workerAutoreleased = true;
            while (!state->mainDrained)
                CLSleep(1);
            // This has to be read before the worker's own drain. It shows that the main thread's
            // drain, already finished by now, did not touch the worker's object.
            const bool aliveUntilOwnDrain = local.empty();
            pool->release();
            return aliveUntilOwnDrain && local == std::vector<int> { 10 } ? 1 : 0;
        },
        &shared);
    worker->start();
    // Waiting here makes sure that the worker's object is in its pool before the main pool is
    // drained.
    while (!shared.workerAutoreleased)
        CLSleep(1);
    Tracked::make(&shared.log, 20)->autorelease();
    mainPool->release();
    EXPECT_EQ(shared.log, (std::vector<int> { 20 }));
    shared.mainDrained = true;
    // The result is read after the thread has stopped. The wait also keeps shared alive, since it
    // lives on this stack and the worker holds a pointer to it.
    while (worker->isRunning())
        CLSleep(1);
    EXPECT_EQ(worker->result(), 1);
    worker->release();
}

TEST(AutoreleasePoolTest, ForeignThreadHasNoPoolStack)
{
    std::string failure;
    // A thread not started through CLThread has no pool stack, so making a pool fails there. The
    // exception is turned into text inside the thread, because one that left the thread function
    // would end the program, and join comes before the text is read.
    std::thread foreign([&] { failure = thrownText([] { CLAutoreleasePool::alloc()->init(); }); });
    foreign.join();
    EXPECT_EQ(failure, paramFailure("pools"));
}

} // namespace
