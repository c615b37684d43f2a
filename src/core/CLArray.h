#pragma once

#include "core/CLObject.h"
#include "core/CLRange.h"
#include "core/cl_string.h"

#include <vector>

class CLArrayEnumerator;
class CLEnumerator;
class CLMutableArray;

using CLObjectComparatorFunction = int (*)(CLObject *, CLObject *, void *);

// An ordered collection that retains its elements (never nil). alloc()
// answers a CLSTLArray; everything else is written on count, objectAtIndex
// and the mutating primitives.
class CLArray : public CLObject
{
public:
    static CLArray *alloc();
    static CLArray *arrayWithObject(CLObject *object);
    static CLArray *arrayWithObjects(CLObject *firstObject, ...);

    CLArray *init() override;
    CLArray *retain() override;
    CLArray *autorelease() override;
    CLString *description() override;
    CLArray *copy() override;

    virtual size_t count() = 0;
    virtual CLObject *objectAtIndex(size_t index) = 0;
    virtual CLArray *arrayByAddingObject(CLObject *object);
    virtual CLArray *arrayByAddingObjectsFromArray(CLArray *array);
    virtual CLString *componentsJoinedByString(cl_string separator);
    virtual bool containsObject(CLObject *object);
    virtual CLString *descriptionWithLocale(CLObject *locale);
    virtual CLString *descriptionWithLocaleIndent(CLObject *locale, unsigned level);
    virtual CLObject *firstObjectCommonWithArray(CLArray *array);
    virtual void getObjects(CLObject **buffer);
    virtual void getObjectsRange(CLObject **buffer, CLRange range);
    virtual size_t indexOfObject(CLObject *object);
    virtual size_t indexOfObjectInRange(CLObject *object, CLRange range);
    virtual size_t indexOfObjectIdenticalTo(CLObject *object);
    virtual size_t indexOfObjectIdenticalToInRange(CLObject *object, CLRange range);
    virtual bool isEqualToArray(CLArray *other);
    virtual CLObject *lastObject();
    virtual CLEnumerator *objectEnumerator();
    virtual CLEnumerator *reverseObjectEnumerator();
    virtual CLArray *sortedArrayHint(CLObject *hint);
    virtual CLArray *sortedArrayUsingFunctionContext(
        CLObjectComparatorFunction comparator, void *context);
    virtual CLArray *sortedArrayUsingFunctionContextHint(
        CLObjectComparatorFunction comparator, void *context, CLObject *hint);
    virtual CLArray *sortedArrayUsingSelector(CLSelector comparator);
    virtual CLArray *subarrayWithRange(CLRange range);
    virtual bool writeToFileAtomically(cl_string path, bool atomically);
    virtual void makeObjectsPerformSelector(CLSelector selector);
    virtual void makeObjectsPerformSelectorWithObject(CLSelector selector, CLObject *object);
    virtual CLArray *sortedArray() = 0;
    virtual CLArray *initWithArray(CLArray *array);
    virtual CLArray *initWithArrayCopyItems(CLArray *array, bool copyItems);
    virtual CLArray *initWithContentsOfFile(cl_string path);
    virtual CLArray *initWithObjectsCount(CLObject **objects, size_t count);
    virtual CLArray *initWithObjects(CLObject *firstObject, ...);

    // The mutating operations; an array made through CLArray can use them too.
    virtual void insertObjectAtIndex(CLObject *object, size_t index) = 0;
    virtual void removeObjectAtIndex(size_t index) = 0;
    virtual void addObject(CLObject *object) = 0;
    virtual void removeLastObject() = 0;
    virtual void replaceObjectAtIndexWithObject(size_t index, CLObject *object) = 0;
    virtual void addObjectsFromArray(CLArray *array);
    virtual void exchangeObjectAtIndexWithObjectAtIndex(size_t index1, size_t index2);
    virtual void removeAllObjects() = 0;
    virtual void removeObjectInRange(CLObject *object, CLRange range);
    virtual void removeObject(CLObject *object);
    virtual void removeObjectIdenticalToInRange(CLObject *object, CLRange range);
    virtual void removeObjectIdenticalTo(CLObject *object);
    virtual void removeObjectsFromIndicesNumIndices(size_t *indices, size_t count);
    virtual void removeObjectsInArray(CLArray *array);
    virtual void removeObjectsInRange(CLRange range);
    virtual void replaceObjectsInRangeWithObjectsFromArrayRange(
        CLRange range, CLArray *array, CLRange otherRange);
    virtual void replaceObjectsInRangeWithObjectsFromArray(CLRange range, CLArray *array);
    virtual void setArray(CLArray *array) = 0;
    virtual void sortUsingFunctionContext(CLObjectComparatorFunction comparator, void *context);
    virtual void sortUsingSelector(CLSelector comparator);
    virtual CLArray *initWithCapacity(size_t capacity);

protected:
    CLArray() = default;
    // Fails the range check unless the range lies inside the elements.
    void checkRange(CLRange range);
};
