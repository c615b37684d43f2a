#include "core/CLLock.h"

#include "core/CLCheck.h"

CLLock *CLLock::alloc()
{
    return new CLLock();
}

CLLock *CLLock::init()
{
    CLObject::init();
    _mutex = CLMutexCreate();
    return this;
}

void CLLock::dealloc()
{
    CL_ASSERT(_lockCount == 0, "CLLock deallocated while locked");
    CLMutexDestroy(_mutex);
    _mutex = nullptr;
    CLObject::dealloc();
}

void CLLock::lock()
{
    const pthread_t self = pthread_self();
    if (_owner.load(std::memory_order_acquire) == self) {
        ++_lockCount;
        return;
    }
    if (!CLMutexTryLock(_mutex))
        CLMutexLock(_mutex);
    _owner.store(self, std::memory_order_release);
    _lockCount = 1;
}

void CLLock::unlock()
{
    const pthread_t owner = _owner.load(std::memory_order_acquire);
    CL_ASSERT(owner != 0, "Unlocking CLLock which is not locked");
    CL_ASSERT(owner == pthread_self(), "Unlocking CLLock which is locked by another thread");
    if (--_lockCount == 0) {
        _owner.store(0, std::memory_order_release);
        CLMutexUnlock(_mutex);
    }
}
