#pragma once

#include "core/CLMutableDictionary.h"

#include <set>

// One entry: an owned copy of the key and the retained object.
struct dictobj_t
{
    CLObject *_key = nullptr;
    CLObject *_object = nullptr;

    dictobj_t(CLObject *key, CLObject *object);
    dictobj_t(const dictobj_t &other);
    dictobj_t &operator=(const dictobj_t &) = delete;
    ~dictobj_t();
};

// Orders entries by the keys' compare (exactly -1 means "before").
struct dictobj_less
{
    bool operator()(const dictobj_t &a, const dictobj_t &b) const;
};

// The one concrete dictionary: an ordered set of entries.
class CLSTLDictionary : public CLMutableDictionary
{
public:
    static CLSTLDictionary *alloc();

    CLSTLDictionary *init() override;
    void dealloc() override;

    uint32_t count() override;
    CLObject *objectForKey(CLObject *key) override;
    CLArray *allKeys() override;
    CLArray *allValues() override;
    void removeObjectForKey(CLObject *key) override;
    void setObjectForKey(CLObject *object, CLObject *key) override;
    void removeAllObjects() override;
    using CLDictionary::objectForKey;
    using CLMutableDictionary::setObjectForKey;

protected:
    CLSTLDictionary() = default;
    ~CLSTLDictionary() override = default;

private:
    std::set<dictobj_t, dictobj_less> _entries;
};
