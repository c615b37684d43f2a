#pragma once

// An opaque handle of a plain (non-recursive) mutex.
using CLMutexId = void *;

CLMutexId CLMutexCreate();
void CLMutexLock(CLMutexId mutex);
void CLMutexUnlock(CLMutexId mutex);
// Takes the mutex when it is free; false when it is busy.
bool CLMutexTryLock(CLMutexId mutex);
void CLMutexDestroy(CLMutexId mutex);
