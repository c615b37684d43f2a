/*
 * Carries the life cycle of the reference-counted objects: construction gives one reference,
 * retain() and release() move the count, and the release that takes it to zero calls dealloc(),
 * which deletes the object. Autoreleases are handed to a pool and counted apart.
 */
#include "core/CLObject.h"

#include "core/CLAutoreleasePool.h"
#include "core/CLCheck.h"
#include "core/CLString.h"

#include <cstdlib>
#include <new>
#include <typeinfo>

void *CLObject::operator new(size_t size)
{
    void *memory = std::calloc(1, size);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void CLObject::operator delete(void *memory)
{
    std::free(memory);
}

CLObject::CLObject()
    : _retainCount(1)
    , _arcount(0)
{
}

// Both counts must be zero, which the last release() sees to for the retain count; a delete while
// a reference is left aborts.
CLObject::~CLObject()
{
    // A destructor cannot pass the failure on: the program stops here.
    if (_retainCount.load() != 0 || _arcount.load() != 0) {
        try {
            CL_ASSERT(_retainCount.load() == 0, "Deallocating retained CLObject");
            CL_ASSERT(_arcount.load() == 0, "Deallocating retained CLObject");
        } catch (...) {
        }
        std::abort();
    }
}

CLObject *CLObject::alloc()
{
    return new CLObject();
}

CLObject *CLObject::init()
{
    return this;
}

void CLObject::dealloc()
{
    delete this;
}

CLString *CLObject::description()
{
    return CLString::stringWithFormat("%s (%p)", typeid(*this).name(), static_cast<void *>(this));
}

bool CLObject::isEqual(CLObject *object)
{
    return object == this;
}

CLComparisonResult CLObject::compare(CLObject *)
{
    return CLOrderedSame;
}

CLObject *CLObject::copy()
{
    return new CLObject();
}

int32_t CLObject::retainCount() const
{
    return _retainCount.load();
}

CLObject *CLObject::retain()
{
    _retainCount.fetch_add(1);
    return this;
}

void CLObject::release()
{
    // A pending autorelease reserves one reference: with a count of 2 and one pending, one release
    // passes and the next is refused.
    if (_retainCount.load() <= _arcount.load()) {
        CL_ASSERT_FAIL("BAD OBJECT RELEASE");
        return;
    }
    // fetch_sub gives the earlier value, so 1 marks the last reference.
    if (_retainCount.fetch_sub(1) == 1)
        dealloc();
}

CLObject *CLObject::autorelease()
{
    CLAutoreleasePool::addObject(this);
    return this;
}

long CLObject::performSelector(CLSelector selector)
{
    return (this->*selector)(nullptr);
}

long CLObject::performSelectorWithObject(CLSelector selector, CLObject *object)
{
    // The receiver must be of the class the selector was converted from.
    return (this->*selector)(object);
}
