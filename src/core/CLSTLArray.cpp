#include "core/CLSTLArray.h"

#include "core/CLCheck.h"

#include <algorithm>
#include <stdexcept>

namespace {
namespace stlarraydetail {

    void raiseIndex(size_t index, size_t upper)
    {
        CLException::raiseFormat(CLRangeException, "Index %d is out of range (%d, %d)",
            static_cast<int>(index), 0, static_cast<int>(upper));
    }

} // namespace stlarraydetail
} // namespace

CLSTLArray *CLSTLArray::alloc()
{
    return new CLSTLArray();
}

CLSTLArray *CLSTLArray::init()
{
    CLMutableArray::init();
    return this;
}

CLSTLArray *CLSTLArray::initWithCapacity(size_t capacity)
{
    init();
    _vector.reserve(capacity);
    return this;
}

void CLSTLArray::dealloc()
{
    removeAllObjects();
    CLMutableArray::dealloc();
}

size_t CLSTLArray::count()
{
    return _vector.size();
}

CLObject *CLSTLArray::objectAtIndex(size_t index)
{
    return _vector.at(index);
}

CLArray *CLSTLArray::sortedArray()
{
    auto *sorted = static_cast<CLSTLArray *>(CLArray::alloc()->initWithArray(this));
    sorted->autorelease();
    std::sort(sorted->_vector.begin(), sorted->_vector.end(),
        [](CLObject *a, CLObject *b) { return a->compare(b) == CLOrderedAscending; });
    return sorted;
}

void CLSTLArray::insertObjectAtIndex(CLObject *object, size_t index)
{
    if (index > _vector.size())
        stlarraydetail::raiseIndex(index, _vector.size() + 1);
    CL_PARAM_CHECK_TEXT(object, "anObject!=NULL");
    _vector.insert(_vector.begin() + static_cast<ptrdiff_t>(index), object->retain());
}

void CLSTLArray::removeObjectAtIndex(size_t index)
{
    if (index >= _vector.size())
        stlarraydetail::raiseIndex(index, _vector.size());
    CLObject *object = _vector[index];
    _vector.erase(_vector.begin() + static_cast<ptrdiff_t>(index));
    object->release();
}

void CLSTLArray::addObject(CLObject *object)
{
    CL_PARAM_CHECK_TEXT(object, "anObject!=NULL");
    _vector.push_back(object->retain());
}

void CLSTLArray::removeLastObject()
{
    if (_vector.empty())
        return;
    // Released while still the last element: a draining pool stays the
    // newest pool of its thread.
    _vector.back()->release();
    _vector.pop_back();
}

void CLSTLArray::replaceObjectAtIndexWithObject(size_t index, CLObject *object)
{
    if (index >= _vector.size())
        stlarraydetail::raiseIndex(index, _vector.size());
    CL_PARAM_CHECK_TEXT(object, "anObject!=NULL");
    CLObject *old = _vector[index];
    _vector[index] = object->retain();
    old->release();
}

void CLSTLArray::removeAllObjects()
{
    std::vector<CLObject *> elements;
    elements.swap(_vector);
    for (CLObject *object : elements)
        object->release();
}

void CLSTLArray::setArray(CLArray *array)
{
    if (array == this)
        return;
    removeAllObjects();
    addObjectsFromArray(array);
}

std::vector<CLObject *> &CLSTLArray::_getVector()
{
    return _vector;
}
