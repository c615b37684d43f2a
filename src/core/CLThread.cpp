#include "core/CLThread.h"

#include "core/CLCheck.h"
#include "core/CLLog.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableDictionary.h"
#include "core/CLNotificationCenter.h"
#include "core/CLNotificationQueue.h"
#include "core/CLString.h"
#include "core/cl_exception.h"

#include <mutex>
#include <unistd.h>

struct CLThread::StartRecord
{
    CLThread *thread = nullptr;
    CLThreadFunction function = nullptr;
    void *argument = nullptr;
    CLObject *target = nullptr;
    CLSelector selector = nullptr;
    CLObject *object = nullptr;
    // Held by start() until the new thread's handle is recorded.
    std::mutex started;
};

namespace {
namespace threaddetail {

    thread_local CLThread *registered = nullptr;

    // The object made for a thread not started here lives as long as its
    // thread: nothing else can reach it once the thread has ended.
    struct ForeignThreadObject
    {
        CLThread *thread = nullptr;

        ~ForeignThreadObject()
        {
            if (!thread)
                return;
            if (registered == thread)
                registered = nullptr;
            try {
                thread->release();
            } catch (const cl_exception &exception) {
                CLLog("exception while ending a foreign thread: %s", exception.what());
            }
        }
    };
    thread_local ForeignThreadObject foreign;

    // On Linux the thread that loads the program has the process's id.
    // Cached per thread: autorelease asks on every call.
    bool onMainThread()
    {
        thread_local const bool isMain = gettid() == getpid();
        return isMain;
    }

} // namespace threaddetail
} // namespace

CLThread *CLThread::alloc()
{
    return new CLThread();
}

CLThread *CLThread::mainThread()
{
    if (!threaddetail::onMainThread())
        return nullptr;
    static CLThread *const main = [] {
        CLThread *thread = CLThread::alloc();
        thread->_thread = pthread_self();
        thread->_hasThread = true;
        thread->_running = true;
        thread->_name = CLString::alloc()->initWithCString("MainThread");
        threaddetail::registered = thread;
        return thread;
    }();
    return main;
}

CLThread *CLThread::currentThread()
{
    if (threaddetail::registered)
        return threaddetail::registered;
    if (threaddetail::onMainThread())
        return mainThread();
    // A thread not started here: it has no pool stack.
    CLThread *thread = CLThread::alloc();
    thread->_thread = pthread_self();
    thread->_hasThread = true;
    threaddetail::registered = thread;
    threaddetail::foreign.thread = thread;
    return thread;
}

CLThread *CLThread::detachNewThreadWithTargetSelector(
    CLObject *target, CLSelector selector, CLObject *object)
{
    CLThread *thread = CLThread::alloc()->initWithTargetSelector(target, selector, object);
    thread->start();
    thread->autorelease();
    return thread;
}

CLThread::~CLThread()
{
    delete _context;
}

CLThread *CLThread::initWithFunction(CLThreadFunction function, void *argument)
{
    CLObject::init();
    _context = new StartRecord();
    _context->thread = this;
    _context->function = function;
    _context->argument = argument;
    return this;
}

CLThread *CLThread::initWithTargetSelector(CLObject *target, CLSelector selector, CLObject *object)
{
    CL_INIT_PARAM_CHECK_TEXT(target, "target");
    CL_INIT_PARAM_CHECK_TEXT(selector, "selector");
    CLObject::init();
    _context = new StartRecord();
    _context->thread = this;
    _context->target = target->retain();
    _context->selector = selector;
    _context->object = object ? object->retain() : nullptr;
    return this;
}

void CLThread::start()
{
    if (_hasThread || !_context)
        return;
    retain();
    _running = true;
    std::unique_lock handshake(_context->started);
    pthread_t handle {};
    if (pthread_create(&handle, nullptr, &CLThread::threadRoutine, _context) != 0) {
        handshake.unlock();
        // Rolled back so that nobody waits for a thread that never ran.
        _running = false;
        _result = -1;
        CLLog("failed to create thread");
        release();
        return;
    }
    // Unless its owner joins it, the system thread frees its resources when
    // it ends.
    if (!_joinable)
        pthread_detach(handle);
    _thread = handle;
    _hasThread = true;
}

void *CLThread::threadRoutine(void *argument)
{
    auto *record = static_cast<StartRecord *>(argument);
    CLThread *thread = record->thread;
    {
        // Waits until start() has recorded this thread's handle.
        std::lock_guard handshake(record->started);
    }
    CL_ASSERT(
        pthread_equal(thread->_thread, pthread_self()), "CLThread starts with invalid context");
    threaddetail::registered = thread;
    long result = -1;
    try {
        if (record->function)
            result = record->function(record->argument);
        else if (record->target && record->object)
            result = record->target->performSelectorWithObject(record->selector, record->object);
        else if (record->target)
            result = record->target->performSelector(record->selector);
    } catch (const cl_exception &exception) {
        CLLog("exception during thread execution: %s", exception.what());
        result = -1;
    } catch (...) {
        CLLog("unknown exception during thread execution");
        result = -1;
    }
    threaddetail::registered = nullptr;
    thread->_result = result;
    thread->_running = false;
    thread->release();
    return reinterpret_cast<void *>(result);
}

void CLThread::dealloc()
{
    if (_context) {
        if (_context->target)
            _context->target->release();
        if (_context->object)
            _context->object->release();
    }
    for (CLObject *owned :
        { static_cast<CLObject *>(_threadDictionary), static_cast<CLObject *>(_notificationCenter),
            static_cast<CLObject *>(_notificationQueue), static_cast<CLObject *>(_name),
            static_cast<CLObject *>(_pools) }) {
        if (owned)
            owned->release();
    }
    _threadDictionary = nullptr;
    _notificationCenter = nullptr;
    _notificationQueue = nullptr;
    _name = nullptr;
    _pools = nullptr;
    CLObject::dealloc();
}

bool CLThread::isRunning()
{
    return _running;
}

CLMutableArray *CLThread::autoreleasePools()
{
    if (!_running)
        return nullptr;
    if (!_pools)
        _pools = CLMutableArray::alloc()->init();
    return _pools;
}

CLNotificationCenter *CLThread::notificationCenter()
{
    if (!_notificationCenter)
        _notificationCenter = CLNotificationCenter::alloc()->init();
    return _notificationCenter;
}

CLNotificationQueue *CLThread::notificationQueue()
{
    if (!_notificationQueue)
        _notificationQueue
            = static_cast<CLNotificationQueue *>(CLNotificationQueue::alloc()->init());
    return _notificationQueue;
}

CLMutableDictionary *CLThread::threadDictionary()
{
    if (!_threadDictionary)
        _threadDictionary = CLMutableDictionary::alloc()->init();
    return _threadDictionary;
}

CLString *CLThread::name()
{
    return _name;
}

void CLThread::setName(cl_string name)
{
    if (name.stringObjectIfAny() && name.stringObjectIfAny() == _name)
        return;
    CLString *old = _name;
    _name = name.isNull() ? nullptr : name.clString()->copy();
    if (old)
        old->release();
}

void CLSleep(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    if (milliseconds >= 1000)
        sleep(static_cast<unsigned>(milliseconds / 1000));
    usleep(static_cast<useconds_t>(milliseconds % 1000) * 1000);
}

pthread_t CLThreadSelf()
{
    return pthread_self();
}
