#pragma once

#include "core/CLObject.h"
#include "core/cl_string.h"

#include <atomic>
#include <pthread.h>

class CLMutableArray;
class CLMutableDictionary;
class CLNotificationCenter;
class CLNotificationQueue;

using CLThreadFunction = long (*)(void *);

// A thread with its per-thread state: the autorelease pool stack (only while
// running; the main thread always runs), a notification centre and a
// dictionary. Threads not started here get a non-running object on first ask.
class CLThread : public CLObject
{
public:
    static CLThread *alloc();
    // The calling thread's object; never nil.
    static CLThread *currentThread();
    // The main thread's object on the main thread; nil on any other.
    static CLThread *mainThread();
    static CLThread *detachNewThreadWithTargetSelector(
        CLObject *target, CLSelector selector, CLObject *object);

    void dealloc() override;
    virtual CLThread *initWithFunction(CLThreadFunction function, void *argument);
    virtual CLThread *initWithTargetSelector(
        CLObject *target, CLSelector selector, CLObject *object);
    // Starts the system thread once. When the system refuses, the object is
    // left not running and the failure is logged.
    virtual void start();
    // Before start(): the system thread is left joinable, and its owner
    // must join or detach it (handle()).
    void setJoinable(bool joinable) { _joinable = joinable; }
    bool hasThread() const { return _hasThread.load(); }
    pthread_t handle() const { return _thread; }
    virtual bool isRunning();
    virtual CLMutableArray *autoreleasePools();
    virtual CLNotificationCenter *notificationCenter();
    virtual CLNotificationQueue *notificationQueue();
    virtual CLMutableDictionary *threadDictionary();
    virtual CLString *name();
    virtual void setName(cl_string name);

    // The entry's result once it has returned (-1 after an escaped exception).
    long result() const { return _result.load(); }

protected:
    CLThread() = default;
    ~CLThread() override;

private:
    struct StartRecord;
    static void *threadRoutine(void *record);

    StartRecord *_context = nullptr;
    std::atomic<bool> _running = false;
    std::atomic<long> _result = 0;
    pthread_t _thread {};
    std::atomic<bool> _hasThread = false;
    bool _joinable = false;
    CLString *_name = nullptr;
    CLMutableArray *_pools = nullptr;
    CLNotificationCenter *_notificationCenter = nullptr;
    CLNotificationQueue *_notificationQueue = nullptr;
    CLMutableDictionary *_threadDictionary = nullptr;
};

// Sleeps the given milliseconds (whole seconds first, then the rest).
void CLSleep(int milliseconds);
pthread_t CLThreadSelf();
