/*
 * Declares the object that a notification center passes to its observers; it has no setters, so
 * its contents are fixed once the factory has filled it.
 */
#pragma once

#include "core/CLObject.h"
#include "core/cl_string.h"

class CLDictionary;

// A posted notice: a name, the sender (may be nil) and user information.
class CLNotification : public CLObject
{
public:
    static CLNotification *alloc();
    static CLNotification *notificationWithNameObjectUserInfo(
        const cl_string &name, CLObject *object, CLDictionary *userInfo);

    CLNotification *init() override;
    void dealloc() override;
    CLNotification *retain() override;
    CLNotification *autorelease() override;
    virtual CLString *name();
    virtual CLObject *object();
    virtual CLDictionary *userInfo();

protected:
    CLNotification() = default;

private:
    // The three members hold owned references, null until the factory sets them.
    CLString *_name = nullptr;
    CLObject *_object = nullptr;
    CLDictionary *_userInfo = nullptr;
};
