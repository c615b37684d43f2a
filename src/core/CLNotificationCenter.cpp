/*
 * Delivers notifications by name to registered observers, calling them directly on the posting
 * thread. A dictionary maps a name to a byte buffer that holds Registration records back to back:
 * adding appends a record, posting walks a copy of the records, and removing closes the gaps in
 * place. The posting shortcuts build a notification and pass it to postNotification().
 */
#include "core/CLNotificationCenter.h"

#include "core/CLArray.h"
#include "core/CLCheck.h"
#include "core/CLMutableData.h"
#include "core/CLMutableDictionary.h"
#include "core/CLNotification.h"
#include "core/CLString.h"

#include <vector>

namespace {
namespace centerdetail {

    // Stored as raw bytes, so it must stay trivially copyable. The pointers are borrowed: an
    // observer has to be removed before it is destroyed.
    struct Registration
    {
        CLObject *observer;
        CLSelector selector;
        CLObject *object;
    };

    size_t registrationCount(CLMutableData *buffer)
    {
        return buffer->length() / sizeof(Registration);
    }

    // The pointer holds only until the buffer changes length, which may move its bytes.
    Registration *registrations(CLMutableData *buffer)
    {
        return static_cast<Registration *>(buffer->mutableBytes());
    }

    // Removes the matching registrations of one buffer, keeping the others' order.
    void removeMatching(CLMutableData *buffer, CLObject *observer, CLObject *object)
    {
        const size_t total = registrationCount(buffer);
        Registration *all = registrations(buffer);
        // kept never passes i, so a record is read before its slot is written. Removing A from A,
        // B, A moves B to slot 0 and cuts the length to one record.
        size_t kept = 0;
        for (size_t i = 0; i < total; ++i) {
            const bool matches
                = all[i].observer == observer && (!object || all[i].object == object);
            if (!matches)
                all[kept++] = all[i];
        }
        buffer->setLength(kept * sizeof(Registration));
    }

} // namespace centerdetail
} // namespace

using centerdetail::Registration;

CLNotificationCenter *CLNotificationCenter::alloc()
{
    return new CLNotificationCenter();
}

CLNotificationCenter *CLNotificationCenter::init()
{
    CLObject::init();
    return this;
}

void CLNotificationCenter::dealloc()
{
    if (_observers)
        _observers->release();
    _observers = nullptr;
    CLObject::dealloc();
}

CLNotificationCenter *CLNotificationCenter::retain()
{
    CLObject::retain();
    return this;
}

CLNotificationCenter *CLNotificationCenter::autorelease()
{
    CLObject::autorelease();
    return this;
}

void CLNotificationCenter::addObserverSelectorNameObject(
    CLObject *observer, CLSelector selector, const cl_string &name, CLObject *object)
{
    CL_PARAM_CHECK_TEXT(observer, "observer");
    CL_PARAM_CHECK_TEXT(!name.isNull(), "name");
    if (!_observers)
        _observers = CLMutableDictionary::alloc()->init();
    CLString *key = name.clString();
    auto *buffer = static_cast<CLMutableData *>(_observers->objectForKey(key));
    if (!buffer) {
        buffer = CLMutableData::alloc()->init();
        _observers->setObjectForKey(buffer, key);
        // The dictionary keeps the buffer alive from here, so the reference from alloc() is given
        // back.
        buffer->release();
    }
    const size_t total = centerdetail::registrationCount(buffer);
    const Registration *all = centerdetail::registrations(buffer);
    for (size_t i = 0; i < total; ++i) {
        // Adding the same three values twice changes nothing, so one post does not call the
        // selector twice; another selector or sender makes a second record.
        if (all[i].observer == observer && all[i].selector == selector && all[i].object == object)
            return;
    }
    const Registration added { observer, selector, object };
    buffer->appendBytesLength(&added, sizeof added);
}

void CLNotificationCenter::postNotification(CLNotification *notification)
{
    CL_PARAM_CHECK_TEXT(notification, "notification");
    if (!_observers)
        return;
    auto *buffer = static_cast<CLMutableData *>(_observers->objectForKey(notification->name()));
    // Removal leaves an empty buffer under its name, so zero records is a normal case.
    if (!buffer || centerdetail::registrationCount(buffer) == 0)
        return;
    // Observers that register or remove during delivery count from the next post on.
    const Registration *all = centerdetail::registrations(buffer);
    // A copy, since an observer that registers may make the buffer move and leave the pointer
    // dangling. An observer removed during delivery may still be called from the copy, so it must
    // live until the post returns.
    const std::vector<Registration> snapshot(all, all + centerdetail::registrationCount(buffer));
    for (const Registration &registration : snapshot) {
        // A null sender in the record accepts a post from anyone; otherwise the addresses must
        // match.
        if (!registration.object || registration.object == notification->object())
            registration.observer->performSelectorWithObject(registration.selector, notification);
    }
}

void CLNotificationCenter::postNotificationNameObject(const cl_string &name, CLObject *object)
{
    postNotification(CLNotification::notificationWithNameObjectUserInfo(name, object, nullptr));
}

void CLNotificationCenter::postNotificationNameObjectUserInfo(
    const cl_string &name, CLObject *object, CLDictionary *userInfo)
{
    postNotification(CLNotification::notificationWithNameObjectUserInfo(name, object, userInfo));
}

void CLNotificationCenter::removeObserver(CLObject *observer)
{
    removeObserverNameObject(observer, cl_string(), nullptr);
}

void CLNotificationCenter::removeObserverNameObject(
    CLObject *observer, const cl_string &name, CLObject *object)
{
    CL_PARAM_CHECK_TEXT(observer, "observer");
    if (!_observers)
        return;
    if (!name.isNull()) {
        if (auto *buffer = static_cast<CLMutableData *>(_observers->objectForKey(name.clString())))
            centerdetail::removeMatching(buffer, observer, object);
        return;
    }
    // Buffers are only shortened and no key is removed, so the indexes into names stay right
    // through the loop.
    CLArray *names = _observers->allKeys();
    for (size_t i = 0; i < names->count(); ++i) {
        auto *buffer
            = static_cast<CLMutableData *>(_observers->objectForKey(names->objectAtIndex(i)));
        centerdetail::removeMatching(buffer, observer, object);
    }
}
