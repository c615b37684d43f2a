#pragma once

#include "core/CLEnumerator.h"

class CLArray;

// Walks an array from its start, reading its count at every step.
class CLArrayEnumerator : public CLEnumerator
{
public:
    static CLArrayEnumerator *alloc();

    void dealloc() override;
    CLObject *nextObject() override;
    virtual CLArrayEnumerator *initWithArray(CLArray *array);

protected:
    CLArrayEnumerator() = default;

private:
    CLArray *_array = nullptr;
    size_t _index = 0;
};
