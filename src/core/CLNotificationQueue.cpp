/*
 * Makes bare queue objects, handing the caller their first reference.
 */
#include "core/CLNotificationQueue.h"

CLNotificationQueue *CLNotificationQueue::alloc()
{
    return new CLNotificationQueue();
}
