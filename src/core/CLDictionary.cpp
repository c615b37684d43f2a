#include "core/CLDictionary.h"

#include "core/CLArray.h"
#include "core/CLCheck.h"
#include "core/CLLog.h"
#include "core/CLMutableDictionary.h"
#include "core/CLMutableString.h"
#include "core/CLNumber.h"
#include "core/CLSTLDictionary.h"

CLStringConst CLFileSize = { "CLFileSize", 0, nullptr };
CLStringConst CLFileType = { "CLFileType", 0, nullptr };

CLDictionary *CLDictionary::alloc()
{
    return CLSTLDictionary::alloc();
}

CLDictionary *CLDictionary::dictionaryWithObjectsAndKeys(CLObject *firstObject, ...)
{
    CL_PARAM_CHECK_TEXT(firstObject, "firstObject!=NULL");
    CLDictionary *dictionary = CLDictionary::alloc()->init()->autorelease();
    va_list arguments;
    va_start(arguments, firstObject);
    try {
        dictionary->addObjectsAndKeys(firstObject, arguments);
    } catch (...) {
        va_end(arguments);
        throw;
    }
    va_end(arguments);
    return dictionary;
}

CLDictionary *CLDictionary::dictionaryWithDictionary(CLDictionary *dictionary)
{
    return CLDictionary::alloc()->initWithDictionary(dictionary)->autorelease();
}

void CLDictionary::addObjectsAndKeys(CLObject *firstObject, va_list arguments)
{
    CLObject *object = firstObject;
    auto *key = va_arg(arguments, CLObject *);
    if (!key)
        return;
    for (;;) {
        setObjectForKey(object, key);
        object = va_arg(arguments, CLObject *);
        if (!object)
            return;
        key = va_arg(arguments, CLObject *);
        CL_ASSERT(key, "Dictionary Key can not be nil");
    }
}

CLDictionary *CLDictionary::init()
{
    CLObject::init();
    return this;
}

CLDictionary *CLDictionary::retain()
{
    CLObject::retain();
    return this;
}

CLDictionary *CLDictionary::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLString *CLDictionary::description()
{
    CLMutableString *text = CLMutableString::alloc()->initWithCString("{")->autorelease();
    CLArray *keys = allKeys();
    for (size_t i = 0; i < keys->count(); ++i) {
        CLObject *key = keys->objectAtIndex(i);
        if (i > 0)
            text->appendString("; ");
        text->appendString(key->description());
        text->appendString(" = \"");
        CLString *described = objectForKey(key)->description();
        text->appendString(described ? cl_string(described) : cl_string("<null>"));
        text->appendString("\"");
    }
    text->appendString("}");
    return text;
}

CLDictionary *CLDictionary::copy()
{
    return CLDictionary::alloc()->initWithDictionary(this);
}

CLMutableDictionary *CLDictionary::mutableCopy()
{
    return CLMutableDictionary::alloc()->initWithDictionary(this);
}

CLArray *CLDictionary::allKeysForObject(CLObject *object)
{
    CLArray *matching = CLArray::alloc()->init()->autorelease();
    CLArray *keys = allKeys();
    for (size_t i = 0; i < keys->count(); ++i) {
        if (objectForKey(keys->objectAtIndex(i)) == object)
            matching->addObject(keys->objectAtIndex(i));
    }
    return matching;
}

bool CLDictionary::isEqualToDictionary(CLDictionary *other)
{
    if (isEqual(other))
        return true;
    if (!other || count() != other->count())
        return false;
    return allKeys()->isEqualToArray(other->allKeys())
        && allValues()->isEqualToArray(other->allValues());
}

CLDictionary *CLDictionary::initWithContentsOfFile(cl_string path)
{
    autorelease();
    CLString *text = CLString::alloc()->initWithContentsOfFile(path)->autorelease();
    CLObject *list = text->propertyList();
    if (auto *dictionary = dynamic_cast<CLDictionary *>(list))
        return CLMutableDictionary::alloc()->initWithDictionary(dictionary);
    CLLog("Contents of file '%s' does not contain a dictionary", path.cstr());
    return nullptr;
}

CLDictionary *CLDictionary::initWithObjectsForKeys(CLArray *objects, CLArray *keys)
{
    CL_INIT_PARAM_CHECK_TEXT(objects && keys && objects->count() == keys->count(),
        "objects!=NULL && keys!=NULL && objects->count()==keys->count()");
    CLDictionary *initialised = init();
    for (size_t i = 0; i < objects->count(); ++i)
        initialised->setObjectForKey(objects->objectAtIndex(i), keys->objectAtIndex(i));
    return initialised;
}

CLDictionary *CLDictionary::initWithObjectsForKeysCount(
    CLObject **objects, CLObject **keys, size_t count)
{
    CLDictionary *initialised = init();
    for (size_t i = 0; i < count; ++i)
        initialised->setObjectForKey(objects[i], keys[i]);
    return initialised;
}

CLDictionary *CLDictionary::initWithObjectsAndKeys(CLObject *firstObject, ...)
{
    CL_INIT_PARAM_CHECK_TEXT(firstObject, "firstObject!=NULL");
    CLDictionary *initialised = init();
    va_list arguments;
    va_start(arguments, firstObject);
    try {
        initialised->addObjectsAndKeys(firstObject, arguments);
    } catch (...) {
        va_end(arguments);
        // The caller never receives the dictionary, so nobody else can free it.
        initialised->release();
        throw;
    }
    va_end(arguments);
    return initialised;
}

CLDictionary *CLDictionary::initWithDictionary(CLDictionary *dictionary)
{
    CLDictionary *initialised = init();
    initialised->setDictionary(dictionary);
    return initialised;
}

CLDictionary *CLDictionary::initWithDictionaryCopyItems(CLDictionary *dictionary, bool copyItems)
{
    if (!copyItems)
        return initWithDictionary(dictionary);
    CLDictionary *initialised = init();
    if (!dictionary)
        return initialised;
    CLArray *keys = dictionary->allKeys();
    for (size_t i = 0; i < keys->count(); ++i) {
        CLObject *key = keys->objectAtIndex(i);
        CLObject *copiedKey = key->copy();
        CLObject *copiedObject = dictionary->objectForKey(key)->copy();
        initialised->setObjectForKey(copiedObject, copiedKey);
        copiedObject->release();
        copiedKey->release();
    }
    return initialised;
}

void CLDictionary::addEntriesFromDictionary(CLDictionary *dictionary)
{
    if (!dictionary || dictionary == this)
        return;
    CLArray *keys = dictionary->allKeys();
    for (size_t i = 0; i < keys->count(); ++i) {
        CLObject *key = keys->objectAtIndex(i);
        setObjectForKey(dictionary->objectForKey(key), key);
    }
}

void CLDictionary::removeObjectsForKeys(CLArray *keys)
{
    if (!keys)
        return;
    for (size_t i = 0; i < keys->count() && count() > 0; ++i)
        removeObjectForKey(keys->objectAtIndex(i));
}

void CLDictionary::setDictionary(CLDictionary *dictionary)
{
    if (dictionary == this)
        return;
    removeAllObjects();
    addEntriesFromDictionary(dictionary);
}

CLDictionary *CLDictionary::initWithCapacity(size_t)
{
    return init();
}

CLObject *CLDictionary::objectForKey(cl_string key)
{
    return objectForKey(static_cast<CLObject *>(key.clString()));
}

uint64_t CLDictionary::fileSize()
{
    auto *size = dynamic_cast<CLNumber *>(objectForKey(CLFileSize.clString()));
    return size ? static_cast<uint64_t>(size->longLongValue()) : UINT64_MAX;
}

CLString *CLDictionary::fileType()
{
    return dynamic_cast<CLString *>(objectForKey(CLFileType.clString()));
}

#define CL_DICTIONARY_NOT_IMPLEMENTED(result)                                                      \
    {                                                                                              \
        CL_NOT_IMPLEMENTED();                                                                      \
        return result;                                                                             \
    }

CLEnumerator *CLDictionary::keyEnumerator() CL_DICTIONARY_NOT_IMPLEMENTED(
    nullptr) CLEnumerator *CLDictionary::objectEnumerator()
    CL_DICTIONARY_NOT_IMPLEMENTED(nullptr) CLString *CLDictionary::descriptionInStringsFileFormat()
        CL_DICTIONARY_NOT_IMPLEMENTED(nullptr) CLString *CLDictionary::descriptionWithLocale(
            CLObject *)
            CL_DICTIONARY_NOT_IMPLEMENTED(
                nullptr) CLString *CLDictionary::descriptionWithLocaleIndent(CLObject *, unsigned)
                CL_DICTIONARY_NOT_IMPLEMENTED(
                    nullptr) CLArray *CLDictionary::objectsForKeysNotFoundMarker(CLArray *,
                    CLObject *)
                    CL_DICTIONARY_NOT_IMPLEMENTED(nullptr) bool CLDictionary::writeToFileAtomically(
                        cl_string, bool) CL_DICTIONARY_NOT_IMPLEMENTED(false)

#undef CL_DICTIONARY_NOT_IMPLEMENTED
