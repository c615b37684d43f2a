#include "core/CLMutableArray.h"

#include "core/CLCheck.h"
#include "core/CLSTLArray.h"

#include <cstdarg>

CLMutableArray *CLMutableArray::alloc()
{
    return CLSTLArray::alloc();
}

CLMutableArray *CLMutableArray::arrayWithObjects(CLObject *firstObject, ...)
{
    CL_PARAM_CHECK_TEXT(firstObject, "firstObj!=NULL");
    CLMutableArray *array = CLMutableArray::alloc()->init()->autorelease();
    array->addObject(firstObject);
    va_list arguments;
    va_start(arguments, firstObject);
    while (CLObject *object = va_arg(arguments, CLObject *))
        array->addObject(object);
    va_end(arguments);
    return array;
}

CLMutableArray *CLMutableArray::arrayWithArray(CLArray *array)
{
    return CLMutableArray::alloc()->initWithArray(array)->autorelease();
}

CLMutableArray *CLMutableArray::arrayWithCapacity(size_t capacity)
{
    return CLMutableArray::alloc()->initWithCapacity(capacity)->autorelease();
}

CLMutableArray *CLMutableArray::retain()
{
    CLObject::retain();
    return this;
}

CLMutableArray *CLMutableArray::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLMutableArray *CLMutableArray::init()
{
    CLArray::init();
    return this;
}

CLMutableArray *CLMutableArray::initWithArray(CLArray *array)
{
    return static_cast<CLMutableArray *>(CLArray::initWithArray(array));
}

CLMutableArray *CLMutableArray::initWithCapacity(size_t capacity)
{
    return static_cast<CLMutableArray *>(CLArray::initWithCapacity(capacity));
}
