/*
 * Hands out heap-allocated std::mutex objects as untyped handles: a handle from CLMutexCreate is
 * deleted once by CLMutexDestroy, and must be unlocked by then.
 */
#include "core/CLMutex.h"

#include "core/CLCheck.h"

#include <mutex>
#include <system_error>

namespace {
namespace mutexdetail {

    std::mutex *mutexOf(CLMutexId mutex)
    {
        return static_cast<std::mutex *>(mutex);
    }

} // namespace mutexdetail
} // namespace

using namespace mutexdetail;

CLMutexId CLMutexCreate()
{
    return new std::mutex;
}

void CLMutexLock(CLMutexId mutex)
{
    try {
        mutexOf(mutex)->lock();
    } catch (const std::system_error &) {
        CL_ASSERT_FAIL("failed to lock mutex");
    }
}

void CLMutexUnlock(CLMutexId mutex)
{
    // Only the thread that holds the mutex may unlock it.
    mutexOf(mutex)->unlock();
}

bool CLMutexTryLock(CLMutexId mutex)
{
    return mutexOf(mutex)->try_lock();
}

void CLMutexDestroy(CLMutexId mutex)
{
    delete mutexOf(mutex);
}
