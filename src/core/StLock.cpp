/*
 * The destructor also unlocks on early return or exception, keeping calls paired.
 */
#include "core/StLock.h"

#include "core/CLLock.h"

StLock::StLock(CLLock *lock)
    : _lock(lock)
{
    if (_lock)
        _lock->lock();
}

StLock::~StLock()
{
    if (_lock)
        _lock->unlock();
}
