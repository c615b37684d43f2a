#pragma once

#include "core/CLArray.h"

// The mutable face of the array family; alloc() answers a CLSTLArray.
class CLMutableArray : public CLArray
{
public:
    static CLMutableArray *alloc();
    static CLMutableArray *arrayWithObjects(CLObject *firstObject, ...);
    static CLMutableArray *arrayWithArray(CLArray *array);
    static CLMutableArray *arrayWithCapacity(size_t capacity);

    CLMutableArray *retain() override;
    CLMutableArray *autorelease() override;
    CLMutableArray *init() override;
    CLMutableArray *initWithArray(CLArray *array) override;
    CLMutableArray *initWithCapacity(size_t capacity) override;

protected:
    CLMutableArray() = default;
};
