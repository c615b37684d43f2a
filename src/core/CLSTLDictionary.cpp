#include "core/CLSTLDictionary.h"

#include "core/CLArray.h"
#include "core/CLCheck.h"

dictobj_t::dictobj_t(CLObject *key, CLObject *object)
    : _key(key ? key->copy() : nullptr)
    , _object(object ? object->retain() : nullptr)
{
}

dictobj_t::dictobj_t(const dictobj_t &other)
    : _key(other._key ? other._key->copy() : nullptr)
    , _object(other._object ? other._object->retain() : nullptr)
{
}

dictobj_t::~dictobj_t()
{
    if (_key)
        _key->release();
    if (_object)
        _object->release();
}

bool dictobj_less::operator()(const dictobj_t &a, const dictobj_t &b) const
{
    CL_PARAM_CHECK_TEXT(a._key, "a._key");
    CL_PARAM_CHECK_TEXT(b._key, "b._key");
    return a._key->compare(b._key) == CLOrderedAscending;
}

CLSTLDictionary *CLSTLDictionary::alloc()
{
    return new CLSTLDictionary();
}

CLSTLDictionary *CLSTLDictionary::init()
{
    CLMutableDictionary::init();
    return this;
}

void CLSTLDictionary::dealloc()
{
    _entries.clear();
    CLMutableDictionary::dealloc();
}

uint32_t CLSTLDictionary::count()
{
    return static_cast<uint32_t>(_entries.size());
}

CLObject *CLSTLDictionary::objectForKey(CLObject *key)
{
    CL_PARAM_CHECK_TEXT(key, "aKey");
    const dictobj_t probe(key, nullptr);
    const auto found = _entries.find(probe);
    return found == _entries.end() ? nullptr : found->_object;
}

CLArray *CLSTLDictionary::allKeys()
{
    CLArray *keys = CLArray::alloc()->initWithCapacity(_entries.size())->autorelease();
    for (const dictobj_t &entry : _entries)
        keys->addObject(entry._key);
    return keys;
}

CLArray *CLSTLDictionary::allValues()
{
    CLArray *values = CLArray::alloc()->initWithCapacity(_entries.size())->autorelease();
    for (const dictobj_t &entry : _entries)
        values->addObject(entry._object);
    return values;
}

void CLSTLDictionary::removeObjectForKey(CLObject *key)
{
    CL_PARAM_CHECK_TEXT(key, "aKey");
    const dictobj_t probe(key, nullptr);
    _entries.erase(probe);
}

void CLSTLDictionary::setObjectForKey(CLObject *object, CLObject *key)
{
    CL_PARAM_CHECK_TEXT(key, "aKey");
    CL_PARAM_CHECK_TEXT(object, "anObject");
    dictobj_t probe(key, nullptr);
    const auto found = _entries.find(probe);
    if (found != _entries.end()) {
        // The stored key copy stays; only the object changes.
        auto &entry = const_cast<dictobj_t &>(*found);
        CLObject *old = entry._object;
        entry._object = object->retain();
        old->release();
        return;
    }
    probe._object = object->retain();
    _entries.insert(probe);
}

void CLSTLDictionary::removeAllObjects()
{
    _entries.clear();
}
