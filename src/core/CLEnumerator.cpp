#include "core/CLEnumerator.h"

#include "core/CLMutableArray.h"

CLMutableArray *CLEnumerator::allObjects()
{
    CLMutableArray *objects = CLMutableArray::alloc()->init();
    while (CLObject *object = nextObject())
        objects->addObject(object);
    return objects;
}
