#include "core/CLArray.h"

#include "core/CLArrayEnumerator.h"
#include "core/CLCheck.h"
#include "core/CLLog.h"
#include "core/CLMutableString.h"
#include "core/CLSTLArray.h"

#include <cstdarg>

CLArray *CLArray::alloc()
{
    return CLSTLArray::alloc();
}

CLArray *CLArray::arrayWithObject(CLObject *object)
{
    CL_PARAM_CHECK_TEXT(object, "firstObj!=NULL");
    CLArray *array = CLArray::alloc()->init();
    array->addObject(object);
    return array->autorelease();
}

CLArray *CLArray::arrayWithObjects(CLObject *firstObject, ...)
{
    CL_PARAM_CHECK_TEXT(firstObject, "firstObj!=NULL");
    CLArray *array = CLArray::alloc()->init()->autorelease();
    array->addObject(firstObject);
    va_list arguments;
    va_start(arguments, firstObject);
    while (CLObject *object = va_arg(arguments, CLObject *))
        array->addObject(object);
    va_end(arguments);
    return array;
}

CLArray *CLArray::init()
{
    CLObject::init();
    return this;
}

CLArray *CLArray::retain()
{
    CLObject::retain();
    return this;
}

CLArray *CLArray::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLString *CLArray::description()
{
    CLMutableString *text = CLMutableString::alloc()->initWithCString("(")->autorelease();
    const size_t total = count();
    for (size_t i = 0; i < total; ++i) {
        if (i > 0)
            text->appendString(", ");
        text->appendString("\"");
        CLString *described = objectAtIndex(i)->description();
        text->appendString(described ? cl_string(described) : cl_string("<null>"));
        text->appendString("\"");
    }
    text->appendString(")");
    return text;
}

CLArray *CLArray::copy()
{
    return CLArray::alloc()->initWithArray(this);
}

CLArray *CLArray::arrayByAddingObject(CLObject *object)
{
    CLArray *array = CLArray::alloc()->initWithArray(this)->autorelease();
    array->addObject(object);
    return array;
}

CLArray *CLArray::arrayByAddingObjectsFromArray(CLArray *other)
{
    CLArray *array = CLArray::alloc()->initWithArray(this)->autorelease();
    array->addObjectsFromArray(other);
    return array;
}

void CLArray::checkRange(CLRange range)
{
    CL_PARAM_CHECK_TEXT(count() > range.location && range.length <= count() - range.location,
        "(count()>range.location && cnt<=count())");
}

void CLArray::getObjects(CLObject **buffer)
{
    const size_t total = count();
    for (size_t i = 0; i < total; ++i)
        buffer[i] = objectAtIndex(i);
}

void CLArray::getObjectsRange(CLObject **buffer, CLRange range)
{
    checkRange(range);
    for (size_t i = 0; i < range.length; ++i)
        buffer[i] = objectAtIndex(range.location + i);
}

size_t CLArray::indexOfObject(CLObject *object)
{
    if (count() == 0)
        return CLNotFound;
    return indexOfObjectInRange(object, CLMakeRange(0, count()));
}

size_t CLArray::indexOfObjectInRange(CLObject *object, CLRange range)
{
    checkRange(range);
    for (size_t i = range.location; i < CLMaxRange(range); ++i) {
        if (objectAtIndex(i)->isEqual(object))
            return i;
    }
    return CLNotFound;
}

size_t CLArray::indexOfObjectIdenticalTo(CLObject *object)
{
    if (count() == 0)
        return CLNotFound;
    return indexOfObjectIdenticalToInRange(object, CLMakeRange(0, count()));
}

size_t CLArray::indexOfObjectIdenticalToInRange(CLObject *object, CLRange range)
{
    if (count() == 0)
        return CLNotFound;
    checkRange(range);
    for (size_t i = range.location; i < CLMaxRange(range); ++i) {
        if (objectAtIndex(i) == object)
            return i;
    }
    return CLNotFound;
}

bool CLArray::isEqualToArray(CLArray *other)
{
    if (isEqual(other))
        return true;
    if (!other || count() != other->count())
        return false;
    for (size_t i = 0; i < count(); ++i) {
        if (objectAtIndex(i) != other->objectAtIndex(i))
            return false;
    }
    return true;
}

CLObject *CLArray::lastObject()
{
    const size_t total = count();
    return total ? objectAtIndex(total - 1) : nullptr;
}

CLEnumerator *CLArray::objectEnumerator()
{
    CLArrayEnumerator *enumerator = CLArrayEnumerator::alloc()->initWithArray(this);
    enumerator->autorelease();
    return enumerator;
}

CLArray *CLArray::subarrayWithRange(CLRange range)
{
    checkRange(range);
    CLArray *array = CLArray::alloc()->initWithCapacity(range.length)->autorelease();
    for (size_t i = range.location; i < CLMaxRange(range); ++i)
        array->addObject(objectAtIndex(i));
    return array;
}

void CLArray::makeObjectsPerformSelector(CLSelector selector)
{
    for (size_t i = 0; i < count(); ++i)
        objectAtIndex(i)->performSelector(selector);
}

void CLArray::makeObjectsPerformSelectorWithObject(CLSelector selector, CLObject *object)
{
    for (size_t i = 0; i < count(); ++i)
        objectAtIndex(i)->performSelectorWithObject(selector, object);
}

CLArray *CLArray::initWithArray(CLArray *array)
{
    return initWithArrayCopyItems(array, false);
}

CLArray *CLArray::initWithArrayCopyItems(CLArray *array, bool copyItems)
{
    CL_INIT_PARAM_CHECK_TEXT(array, "array!=NULL");
    CLArray *initialised = initWithCapacity(array->count());
    for (size_t i = 0; i < array->count(); ++i) {
        CLObject *element = array->objectAtIndex(i);
        if (copyItems) {
            CLObject *copied = element->copy();
            initialised->addObject(copied);
            copied->release();
        } else {
            initialised->addObject(element);
        }
    }
    return initialised;
}

CLArray *CLArray::initWithContentsOfFile(cl_string path)
{
    autorelease();
    CLString *text = CLString::alloc()->initWithContentsOfFile(path)->autorelease();
    CLObject *list = text->propertyList();
    if (auto *array = dynamic_cast<CLArray *>(list))
        return CLMutableArray::alloc()->initWithArray(array);
    CLLog("Contents of file '%s' does not contain a array", path.cstr());
    return nullptr;
}

CLArray *CLArray::initWithObjectsCount(CLObject **objects, size_t count)
{
    CLArray *initialised = initWithCapacity(count);
    for (size_t i = 0; i < count; ++i)
        initialised->addObject(objects[i]);
    return initialised;
}

CLArray *CLArray::initWithObjects(CLObject *firstObject, ...)
{
    CL_INIT_PARAM_CHECK_TEXT(firstObject, "firstObj!=NULL");
    CLArray *initialised = init();
    initialised->addObject(firstObject);
    va_list arguments;
    va_start(arguments, firstObject);
    while (CLObject *object = va_arg(arguments, CLObject *))
        initialised->addObject(object);
    va_end(arguments);
    return initialised;
}

CLArray *CLArray::initWithCapacity(size_t)
{
    return init();
}

void CLArray::addObjectsFromArray(CLArray *array)
{
    if (!array)
        return;
    const size_t total = array->count();
    for (size_t i = 0; i < total; ++i)
        addObject(array->objectAtIndex(i));
}

void CLArray::removeObjectInRange(CLObject *object, CLRange range)
{
    const size_t index = indexOfObjectInRange(object, range);
    if (index != CLNotFound)
        removeObjectAtIndex(index);
}

void CLArray::removeObject(CLObject *object)
{
    const size_t index = indexOfObject(object);
    if (index != CLNotFound)
        removeObjectAtIndex(index);
}

void CLArray::removeObjectIdenticalToInRange(CLObject *object, CLRange range)
{
    const size_t index = indexOfObjectIdenticalToInRange(object, range);
    if (index != CLNotFound)
        removeObjectAtIndex(index);
}

void CLArray::removeObjectIdenticalTo(CLObject *object)
{
    const size_t index = indexOfObjectIdenticalTo(object);
    if (index != CLNotFound)
        removeObjectAtIndex(index);
}

void CLArray::removeObjectsInArray(CLArray *array)
{
    if (!array)
        return;
    for (size_t i = 0; i < array->count() && count() > 0; ++i) {
        CLObject *unwanted = array->objectAtIndex(i);
        // Held while removing: the receiver may hold the only reference.
        unwanted->retain();
        for (size_t index = indexOfObject(unwanted); index != CLNotFound && count() > 0;
             index = indexOfObject(unwanted))
            removeObjectAtIndex(index);
        unwanted->release();
    }
}

#define CL_ARRAY_NOT_IMPLEMENTED(result)                                                           \
    {                                                                                              \
        CL_NOT_IMPLEMENTED();                                                                      \
        return result;                                                                             \
    }

CLString *CLArray::componentsJoinedByString(cl_string) CL_ARRAY_NOT_IMPLEMENTED(
    nullptr) bool CLArray::containsObject(CLObject
        *) CL_ARRAY_NOT_IMPLEMENTED(false) CLString *CLArray::descriptionWithLocale(CLObject
        *) CL_ARRAY_NOT_IMPLEMENTED(nullptr) CLString *CLArray::descriptionWithLocaleIndent(CLObject
                                                                                                *,
    unsigned) CL_ARRAY_NOT_IMPLEMENTED(nullptr)
    CLObject *CLArray::firstObjectCommonWithArray(CLArray *) CL_ARRAY_NOT_IMPLEMENTED(
        nullptr) CLEnumerator *CLArray::reverseObjectEnumerator() CL_ARRAY_NOT_IMPLEMENTED(nullptr)
        CLArray *CLArray::sortedArrayHint(CLObject *) CL_ARRAY_NOT_IMPLEMENTED(
            nullptr) CLArray *CLArray::sortedArrayUsingFunctionContext(CLObjectComparatorFunction,
            void *)
            CL_ARRAY_NOT_IMPLEMENTED(nullptr) CLArray *CLArray::sortedArrayUsingFunctionContextHint(
                CLObjectComparatorFunction, void *, CLObject *) CL_ARRAY_NOT_IMPLEMENTED(nullptr)
                CLArray *CLArray::sortedArrayUsingSelector(CLSelector) CL_ARRAY_NOT_IMPLEMENTED(
                    nullptr) bool CLArray::writeToFileAtomically(cl_string, bool)
                    CL_ARRAY_NOT_IMPLEMENTED(
                        false) void CLArray::exchangeObjectAtIndexWithObjectAtIndex(size_t, size_t)
                        CL_ARRAY_NOT_IMPLEMENTED() void CLArray::removeObjectsFromIndicesNumIndices(
                            size_t *, size_t)
                            CL_ARRAY_NOT_IMPLEMENTED() void CLArray::removeObjectsInRange(
                                CLRange) CL_ARRAY_NOT_IMPLEMENTED() void CLArray::
                                replaceObjectsInRangeWithObjectsFromArrayRange(CLRange, CLArray *,
                                    CLRange) CL_ARRAY_NOT_IMPLEMENTED() void CLArray::
                                    replaceObjectsInRangeWithObjectsFromArray(CLRange,
                                        CLArray *) CL_ARRAY_NOT_IMPLEMENTED() void CLArray::
                                        sortUsingFunctionContext(CLObjectComparatorFunction, void *)
                                            CL_ARRAY_NOT_IMPLEMENTED() void CLArray::
                                                sortUsingSelector(CLSelector)
                                                    CL_ARRAY_NOT_IMPLEMENTED()

#undef CL_ARRAY_NOT_IMPLEMENTED
