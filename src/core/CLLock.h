#pragma once

#include "core/CLMutex.h"
#include "core/CLObject.h"

#include <atomic>
#include <pthread.h>

// The library's recursive lock: a plain mutex plus an owner and a count.
class CLLock : public CLObject
{
public:
    static CLLock *alloc();

    CLLock *init() override;
    void dealloc() override;
    void lock();
    void unlock();

protected:
    CLLock() = default;

private:
    CLMutexId _mutex = nullptr;
    int64_t _lockCount = 0;
    // 0 when nobody holds the lock; written only by the holder.
    std::atomic<pthread_t> _owner = 0;
};
