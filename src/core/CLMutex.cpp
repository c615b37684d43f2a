#include "core/CLMutex.h"

#include "core/CLCheck.h"

#include <pthread.h>

CLMutexId CLMutexCreate()
{
    auto *mutex = new pthread_mutex_t;
    if (pthread_mutex_init(mutex, nullptr) != 0) {
        delete mutex;
        CL_ASSERT_FAIL("failed to create mutex");
        return nullptr;
    }
    return mutex;
}

void CLMutexLock(CLMutexId mutex)
{
    CL_ASSERT(
        pthread_mutex_lock(static_cast<pthread_mutex_t *>(mutex)) == 0, "failed to lock mutex");
}

void CLMutexUnlock(CLMutexId mutex)
{
    CL_ASSERT(
        pthread_mutex_unlock(static_cast<pthread_mutex_t *>(mutex)) == 0, "failed to unlock mutex");
}

bool CLMutexTryLock(CLMutexId mutex)
{
    return pthread_mutex_trylock(static_cast<pthread_mutex_t *>(mutex)) == 0;
}

void CLMutexDestroy(CLMutexId mutex)
{
    if (!mutex)
        return;
    auto *handle = static_cast<pthread_mutex_t *>(mutex);
    pthread_mutex_destroy(handle);
    delete handle;
}
