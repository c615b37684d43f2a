#pragma once

#include "core/CLObject.h"
#include "core/CLStringConst.h"
#include "core/cl_string.h"

#include <cstdarg>

class CLArray;
class CLEnumerator;
class CLMutableDictionary;

// Attribute keys of file dictionaries ("CLFileSize", "CLFileType").
extern CLStringConst CLFileSize;
extern CLStringConst CLFileType;

// A keyed collection: keys are copied, objects retained; every listing runs
// in ascending key order (by the keys' compare). alloc() answers a
// CLSTLDictionary.
class CLDictionary : public CLObject
{
public:
    static CLDictionary *alloc();
    static CLDictionary *dictionaryWithObjectsAndKeys(CLObject *firstObject, ...);
    static CLDictionary *dictionaryWithDictionary(CLDictionary *dictionary);

    CLDictionary *init() override;
    CLDictionary *retain() override;
    CLDictionary *autorelease() override;
    CLString *description() override;
    CLDictionary *copy() override;

    virtual CLMutableDictionary *mutableCopy();
    virtual uint32_t count() = 0;
    virtual CLEnumerator *keyEnumerator();
    virtual CLObject *objectForKey(CLObject *key) = 0;
    virtual CLArray *allKeys() = 0;
    virtual CLArray *allKeysForObject(CLObject *object);
    virtual CLArray *allValues() = 0;
    virtual CLString *descriptionInStringsFileFormat();
    virtual CLString *descriptionWithLocale(CLObject *locale);
    virtual CLString *descriptionWithLocaleIndent(CLObject *locale, unsigned level);
    virtual bool isEqualToDictionary(CLDictionary *other);
    virtual CLEnumerator *objectEnumerator();
    virtual CLArray *objectsForKeysNotFoundMarker(CLArray *keys, CLObject *marker);
    virtual bool writeToFileAtomically(cl_string path, bool atomically);
    virtual CLDictionary *initWithContentsOfFile(cl_string path);
    virtual CLDictionary *initWithObjectsForKeys(CLArray *objects, CLArray *keys);
    virtual CLDictionary *initWithObjectsForKeysCount(
        CLObject **objects, CLObject **keys, size_t count);
    virtual CLDictionary *initWithObjectsAndKeys(CLObject *firstObject, ...);
    virtual CLDictionary *initWithDictionary(CLDictionary *dictionary);
    virtual CLDictionary *initWithDictionaryCopyItems(CLDictionary *dictionary, bool copyItems);
    virtual void removeObjectForKey(CLObject *key) = 0;
    virtual void setObjectForKey(CLObject *object, CLObject *key) = 0;
    virtual void addEntriesFromDictionary(CLDictionary *dictionary);
    virtual void removeAllObjects() = 0;
    virtual void removeObjectsForKeys(CLArray *keys);
    virtual void setDictionary(CLDictionary *dictionary);
    virtual CLDictionary *initWithCapacity(size_t capacity);

    // Lookups by text for string keys.
    CLObject *objectForKey(cl_string key);

    // The number under "CLFileSize"; all bits set when there is none.
    uint64_t fileSize();
    // The string under "CLFileType"; nil when there is none.
    CLString *fileType();

protected:
    CLDictionary() = default;

    // Reads nil-terminated (object, key) pairs into this dictionary.
    void addObjectsAndKeys(CLObject *firstObject, va_list arguments);
};
