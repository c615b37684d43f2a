/*
 * Declares a center that calls its observers before a post returns. Observers register a selector
 * under a name, optionally narrowed to one sender, and stay registered until they are removed.
 */
#pragma once

#include "core/CLObject.h"
#include "core/cl_string.h"

class CLDictionary;
class CLMutableDictionary;
class CLNotification;

// A per-thread, synchronous notification centre. Observers are not retained.
class CLNotificationCenter : public CLObject
{
public:
    static CLNotificationCenter *alloc();

    CLNotificationCenter *init() override;
    void dealloc() override;
    CLNotificationCenter *retain() override;
    CLNotificationCenter *autorelease() override;
    virtual void addObserverSelectorNameObject(
        CLObject *observer, CLSelector selector, const cl_string &name, CLObject *object);
    virtual void postNotification(CLNotification *notification);
    virtual void postNotificationNameObject(const cl_string &name, CLObject *object);
    virtual void postNotificationNameObjectUserInfo(
        const cl_string &name, CLObject *object, CLDictionary *userInfo);
    virtual void removeObserver(CLObject *observer);
    // A null name means the observer's records under any name, and a null object means any sender.
    virtual void removeObserverNameObject(
        CLObject *observer, const cl_string &name, CLObject *object);

protected:
    CLNotificationCenter() = default;

private:
    // Made by the first registration; null until then.
    CLMutableDictionary *_observers = nullptr;
};
