#pragma once

#include "core/CLObject.h"

// Per-thread notification queue; it offers nothing beyond the root object.
class CLNotificationQueue : public CLObject
{
public:
    static CLNotificationQueue *alloc();

protected:
    CLNotificationQueue() = default;
};
