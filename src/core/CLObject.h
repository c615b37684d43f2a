#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class CLObject;
class CLString;

// A member operation of CLObject (or of a subclass, converted) taking one
// object and answering a long: thread entries, notification observers and
// makeObjectsPerformSelector all call through it.
using CLSelector = long (CLObject::*)(CLObject *);

// Answer of every compare: -1 receiver first, 0 the same, 1 receiver after.
enum CLComparisonResult : int {
    CLOrderedAscending = -1,
    CLOrderedSame = 0,
    CLOrderedDescending = 1,
};

// Root of the reference-counted core objects. Objects are made with the
// concrete class's alloc() and one initialiser, shared with retain/release and
// handed on with autorelease (a release paid later by the calling thread's
// newest CLAutoreleasePool). release() refuses to let the retain count fall to
// or below the autoreleases still pending in pools.
class CLObject
{
public:
    static void *operator new(size_t size);
    static void operator delete(void *memory);

    static CLObject *alloc();

    virtual CLObject *init();
    virtual void dealloc();
    virtual CLString *description();
    virtual bool isEqual(CLObject *object);
    virtual CLComparisonResult compare(CLObject *object);
    virtual CLObject *copy();
    virtual int32_t retainCount() const;
    virtual CLObject *retain();
    virtual void release();
    virtual CLObject *autorelease();
    virtual long performSelector(CLSelector selector);
    virtual long performSelectorWithObject(CLSelector selector, CLObject *object);

    // Pending autoreleases of this object still held by pools.
    int32_t pendingAutoreleaseCount() const { return _arcount.load(std::memory_order_relaxed); }

    CLObject(const CLObject &) = delete;
    CLObject &operator=(const CLObject &) = delete;

protected:
    CLObject();
    virtual ~CLObject();

private:
    friend class CLAutoreleasePool;

    // Atomic so that an object shared by two threads (a thread object, a
    // converter) can be retained and released on both.
    std::atomic<int32_t> _retainCount;
    std::atomic<int32_t> _arcount;
};

// Converts a member operation of a subclass to a CLSelector.
template <typename T> CLSelector CLSelectorOf(long (T::*member)(CLObject *))
{
    return static_cast<CLSelector>(member);
}
