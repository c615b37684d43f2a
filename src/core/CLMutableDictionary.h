#pragma once

#include "core/CLDictionary.h"

// The mutable face of the dictionary family; alloc() answers a CLSTLDictionary.
class CLMutableDictionary : public CLDictionary
{
public:
    static CLMutableDictionary *alloc();
    // CLDictionary's own constructors already make a mutable dictionary.
    template <class... Rest>
    static CLMutableDictionary *dictionaryWithObjectsAndKeys(CLObject *firstObject, Rest... rest)
    {
        return static_cast<CLMutableDictionary *>(
            CLDictionary::dictionaryWithObjectsAndKeys(firstObject, rest...));
    }
    static CLMutableDictionary *dictionaryWithDictionary(CLDictionary *dictionary)
    {
        return static_cast<CLMutableDictionary *>(CLDictionary::dictionaryWithDictionary(dictionary));
    }
    static CLMutableDictionary *dictionaryWithCapacity(size_t capacity);

    CLMutableDictionary *init() override;
    CLMutableDictionary *retain() override;
    CLMutableDictionary *autorelease() override;
    CLMutableDictionary *initWithDictionary(CLDictionary *dictionary) override;
    CLMutableDictionary *initWithCapacity(size_t capacity) override;

    // Stores under a string key given by text.
    void setObjectForKey(CLObject *object, cl_string key);
    using CLDictionary::setObjectForKey;

protected:
    CLMutableDictionary() = default;
};
