#include "core/CLAutoreleasePool.h"

#include "core/CLCheck.h"
#include "core/CLLog.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableData.h"
#include "core/CLThread.h"

namespace {
namespace pooldetail {

    CLMutableArray *poolStack()
    {
        CLMutableArray *pools = CLThread::currentThread()->autoreleasePools();
        CL_PARAM_CHECK_TEXT(pools, "pools");
        return pools;
    }

} // namespace pooldetail
} // namespace

CLAutoreleasePool *CLAutoreleasePool::alloc()
{
    return new CLAutoreleasePool();
}

CLAutoreleasePool::~CLAutoreleasePool() = default;

void CLAutoreleasePool::addObject(CLObject *object)
{
    CLMutableArray *pools = pooldetail::poolStack();
    if (!pools)
        return;
    auto *pool = static_cast<CLAutoreleasePool *>(pools->lastObject());
    if (!pool) {
        CLLog("No AutoreleasePool; object will not be released");
        return;
    }
    pool->_addObject(object);
}

CLAutoreleasePool *CLAutoreleasePool::init()
{
    // A thread not started here has no pool stack.
    CLMutableArray *pools = CLThread::currentThread()->autoreleasePools();
    CL_INIT_PARAM_CHECK_TEXT(pools, "pools");
    CLObject::init();
    pools->addObject(this);
    return this;
}

void CLAutoreleasePool::_addObject(CLObject *object)
{
    object->_arcount.fetch_add(1);
    if (!_objects)
        _objects = CLMutableData::alloc()->init();
    _objects->appendBytesLength(&object, sizeof object);
}

size_t CLAutoreleasePool::entryCount() const
{
    return _objects ? _objects->length() / sizeof(CLObject *) : 0;
}

void CLAutoreleasePool::release()
{
    const int32_t before = retainCount();
    if (before != 2) {
        CLObject::release();
        return;
    }
    CLMutableArray *pools = pooldetail::poolStack();
    if (!pools)
        return;
    if (pools->lastObject() != this) {
        CLLog("!!! MainThread %x CurrentThread %x \n",
            static_cast<unsigned>(reinterpret_cast<uintptr_t>(CLThread::mainThread())),
            static_cast<unsigned>(reinterpret_cast<uintptr_t>(CLThread::currentThread())));
        for (size_t i = 0; i < pools->count(); ++i)
            CLLog("!!! pool %x index %i \n",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(pools->objectAtIndex(i))),
                static_cast<int>(i));
        CL_ASSERT_FAIL("Deallocating middle AutoreleasePool");
        return;
    }
    CLObject::release();
    // Dropping the stack's reference drains and frees the pool.
    pools->removeLastObject();
}

void CLAutoreleasePool::dealloc()
{
    if (_objects) {
        // Objects autoreleased during the drain land in this pool again, so
        // the entry count is re-read on every step.
        while (_objects->length() >= sizeof(CLObject *)) {
            const size_t last = _objects->length() - sizeof(CLObject *);
            CLObject *object = nullptr;
            _objects->getBytesRange(&object, CLMakeRange(last, sizeof object));
            _objects->setLength(last);
            CL_PARAM_CHECK_TEXT(object->_arcount.load() > 0, "object->_arcount > 0");
            object->_arcount.fetch_sub(1);
            object->release();
        }
        _objects->release();
        _objects = nullptr;
    }
    CLObject::dealloc();
}

CLObject *CLAutoreleasePool::autorelease()
{
    CL_ASSERT_FAIL("Could not autorelease CLAuroreleasePool");
    return this;
}
