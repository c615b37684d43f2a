#pragma once

#include "core/CLMutableArray.h"

#include <vector>

// The one concrete array: retained object pointers in a vector.
class CLSTLArray : public CLMutableArray
{
public:
    static CLSTLArray *alloc();

    CLSTLArray *init() override;
    void dealloc() override;

    size_t count() override;
    CLObject *objectAtIndex(size_t index) override;
    CLArray *sortedArray() override;
    void insertObjectAtIndex(CLObject *object, size_t index) override;
    void removeObjectAtIndex(size_t index) override;
    void addObject(CLObject *object) override;
    void removeLastObject() override;
    void replaceObjectAtIndexWithObject(size_t index, CLObject *object) override;
    void removeAllObjects() override;
    void setArray(CLArray *array) override;
    CLSTLArray *initWithCapacity(size_t capacity) override;
    virtual std::vector<CLObject *> &_getVector();

protected:
    CLSTLArray() = default;
    ~CLSTLArray() override = default;

private:
    std::vector<CLObject *> _vector;
};
