#pragma once

#include "core/CLObject.h"

class CLMutableData;

// A pool of pending releases on the calling thread's pool stack. init() pushes
// it; the maker's release() pops and drains it, newest object first. Pools
// nest; only the newest pool of a thread may be released.
class CLAutoreleasePool : public CLObject
{
public:
    static CLAutoreleasePool *alloc();
    // Hands the object to the newest pool of the calling thread.
    static void addObject(CLObject *object);

    CLAutoreleasePool *init() override;
    void dealloc() override;
    void release() override;
    CLObject *autorelease() override;
    virtual void _addObject(CLObject *object);

    // Number of entries stored (one per autorelease).
    size_t entryCount() const;

protected:
    CLAutoreleasePool() = default;
    ~CLAutoreleasePool() override;

private:
    CLMutableData *_objects = nullptr;
};
