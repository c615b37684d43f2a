/*
 * Builds notifications that own what they carry and hands them out autoreleased. The factory fills
 * the fields right after init(), the readers lend the stored pointers without a retain, and
 * dealloc() gives the references back.
 */
#include "core/CLNotification.h"

#include "core/CLCheck.h"
#include "core/CLDictionary.h"
#include "core/CLString.h"

CLNotification *CLNotification::alloc()
{
    return new CLNotification();
}

CLNotification *CLNotification::notificationWithNameObjectUserInfo(
    const cl_string &name, CLObject *object, CLDictionary *userInfo)
{
    CL_PARAM_CHECK_TEXT(!name.isNull(), "name");
    CLNotification *notification = CLNotification::alloc()->init();
    // The name and user information are taken by copy() and the sender by retain(), so the notice
    // holds a reference to each until dealloc().
    notification->_name = name.clString()->copy();
    notification->_object = object ? object->retain() : nullptr;
    notification->_userInfo = userInfo ? userInfo->copy() : nullptr;
    return notification->autorelease();
}

CLNotification *CLNotification::init()
{
    CLObject::init();
    return this;
}

void CLNotification::dealloc()
{
    for (CLObject *owned :
        { static_cast<CLObject *>(_name), _object, static_cast<CLObject *>(_userInfo) }) {
        if (owned)
            owned->release();
    }
    _name = nullptr;
    _object = nullptr;
    _userInfo = nullptr;
    // Last, because the root's dealloc() deletes this object.
    CLObject::dealloc();
}

CLNotification *CLNotification::retain()
{
    CLObject::retain();
    return this;
}

CLNotification *CLNotification::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLString *CLNotification::name()
{
    return _name;
}

CLObject *CLNotification::object()
{
    return _object;
}

CLDictionary *CLNotification::userInfo()
{
    return _userInfo;
}
