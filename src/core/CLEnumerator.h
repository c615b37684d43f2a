#pragma once

#include "core/CLObject.h"

class CLMutableArray;

// Walks a collection: nextObject() until nil.
class CLEnumerator : public CLObject
{
public:
    virtual CLObject *nextObject() = 0;
    // Every object still to come, in a new array owned by the caller.
    virtual CLMutableArray *allObjects();

protected:
    CLEnumerator() = default;
};
