#include "core/CLArrayEnumerator.h"

#include "core/CLArray.h"

CLArrayEnumerator *CLArrayEnumerator::alloc()
{
    return new CLArrayEnumerator();
}

CLArrayEnumerator *CLArrayEnumerator::initWithArray(CLArray *array)
{
    CLObject::init();
    _array = array ? array->retain() : nullptr;
    _index = 0;
    return this;
}

void CLArrayEnumerator::dealloc()
{
    if (_array)
        _array->release();
    _array = nullptr;
    CLEnumerator::dealloc();
}

CLObject *CLArrayEnumerator::nextObject()
{
    if (!_array || _index >= _array->count())
        return nullptr;
    return _array->objectAtIndex(_index++);
}
