#pragma once

#include "core/CLAutoreleasePool.h"

// A pool for one C++ scope: pushed on construction, drained on exit.
class CLAutoreleasePoolScope
{
public:
    CLAutoreleasePoolScope()
        : _pool(CLAutoreleasePool::alloc()->init())
    {
    }
    ~CLAutoreleasePoolScope() { _pool->release(); }
    CLAutoreleasePoolScope(const CLAutoreleasePoolScope &) = delete;
    CLAutoreleasePoolScope &operator=(const CLAutoreleasePoolScope &) = delete;

private:
    CLAutoreleasePool *_pool;
};
