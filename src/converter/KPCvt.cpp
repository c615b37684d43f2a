/*
 * The functions here turn C calls into reads and writes of one converter's property bag. A typical
 * call checks the context and name, takes the converter's properties lock, does its work in a
 * lambda and turns an exception into an error code or null. Texts go back through a buffer that
 * the context owns, so one text result replaces the one before. KPCvtRun starts the worker, which
 * shares that bag. The host answers it by storing "KPCvt_Result" with KPCvtSetPropertyInt, the
 * setter here that also wakes a waiting worker.
 */
#include "converter/KPCvt.h"

#include "converter/KPConverter.h"

#include "core/CLArray.h"
#include "core/CLAutoreleasePoolScope.h"
#include "core/CLData.h"
#include "core/CLFileWrapper.h"
#include "core/CLLock.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableData.h"
#include "core/CLMutableDictionary.h"
#include "core/CLNumber.h"
#include "core/CLRef.h"
#include "core/CLString.h"
#include "core/CLThread.h"
#include "core/StLock.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

// Allocated with calloc and freed with free, so no constructor or destructor runs; members must
// stay plain values. The context owns one reference to the converter and one to the buffer.
struct KPCvtContext
{
    uint32_t tag;
    KPConverter *converter;
    CLMutableData *buffer;
};

namespace kpcvtdetail {

constexpr uint32_t kContextTag = 0x416840;

// The tag is set last on creation and cleared first on teardown, so a half-built context does not
// pass. Reading it needs memory that is still allocated.
bool goodContext(KPCvtContext *context)
{
    return context && context->tag == kContextTag && context->converter;
}

// An empty name is refused just like null.
bool goodName(const char *name)
{
    return name && name[0] != '\0';
}

// Every exception stops at the interface, reported on standard error.
template <typename Result, typename Body> Result guarded(Result failure, Body body)
{
    try {
        return body();
    } catch (const std::exception &exception) {
        std::fprintf(stderr, "EXCEPTION: %s\n", exception.what());
    } catch (...) {
        std::fprintf(stderr, "SYSTEM EXCEPTION\n");
    }
    return failure;
}

// Length zero first drops the previous text, so the pointer from an earlier call must no longer be
// used. The added NUL is not part of the length: a text of 3 bytes leaves 4 in the buffer. Call it
// with the properties lock held, since the buffer has no lock of its own.
const char *copyToBuffer(KPCvtContext *context, const char *text, size_t length)
{
    context->buffer->setLength(0);
    context->buffer->appendBytesLength(text, length);
    const char nul = '\0';
    context->buffer->appendBytesLength(&nul, 1);
    return static_cast<const char *>(context->buffer->bytes());
}

const char *copyToBuffer(KPCvtContext *context, const char *text)
{
    return copyToBuffer(context, text, std::char_traits<char>::length(text));
}

// The frame of the calls that answer a code: pool, checks, lock, catch.
template <typename Body> int64_t codeCall(KPCvtContext *context, const char *name, Body body)
{
    // Declared first and so drained last, after the lock is released. A result must therefore not
    // point into an autoreleased object.
    CLAutoreleasePoolScope pool;
    if (!goodContext(context))
        return KPCVT_ERROR_BAD_CONTEXT;
    if (!goodName(name))
        return KPCVT_ERROR_NO_NAME;
    return guarded<int64_t>(KPCVT_ERROR_EXCEPTION, [&] {
        // Taken inside the guarded body, so an exception releases the lock before it is reported.
        StLock locked(context->converter->propertiesLock());
        return int64_t(body());
    });
}

// The same for the calls that answer a text, null on any failure.
template <typename Body> const char *textCall(KPCvtContext *context, const char *name, Body body)
{
    CLAutoreleasePoolScope pool;
    if (!goodContext(context) || !goodName(name))
        return nullptr;
    return guarded<const char *>(nullptr, [&]() -> const char * {
        StLock locked(context->converter->propertiesLock());
        return body();
    });
}

// Gives null for a name that is not set. The caller holds the properties lock for as long as it
// uses the object.
CLObject *property(KPCvtContext *context, const char *name)
{
    return context->converter->properties()->objectForKey(CLString::stringWithCString(name));
}

// Setters and getters build their keys the same way, so a name stored by one is found by the
// other.
CLString *key(const char *name)
{
    return CLString::stringWithCString(name);
}

} // namespace kpcvtdetail

using namespace kpcvtdetail;

KPCvtContext *KPCvtContextCreate(void)
{
    CLAutoreleasePoolScope pool;
    return guarded<KPCvtContext *>(nullptr, [] {
        auto converter
            = CLRef<KPConverter>::adopt(static_cast<KPConverter *>(KPConverter::alloc()->init()));
        // Room for the usual texts, so that a returned pointer seldom moves.
        auto buffer = CLRef<CLMutableData>::adopt(
            static_cast<CLMutableData *>(CLMutableData::alloc()->initWithCapacity(1024)));
        auto *context = static_cast<KPCvtContext *>(std::calloc(1, sizeof(KPCvtContext)));
        // On this early return the two holders still own their objects; take() passes ownership on
        // only once there is a context to keep them.
        if (!context)
            return static_cast<KPCvtContext *>(nullptr);
        context->converter = converter.take();
        context->buffer = buffer.take();
        context->tag = kContextTag;
        return context;
    });
}

int64_t KPCvtContextRelease(KPCvtContext *context)
{
    CLAutoreleasePoolScope pool;
    if (!goodContext(context))
        return KPCVT_ERROR_BAD_CONTEXT;
    return guarded<int64_t>(KPCVT_ERROR_EXCEPTION, [&] {
        if (context->converter->isRunning()) {
            // The worker holds its own reference and ends at its next wait.
            context->converter->terminate();
            CLSleep(100);
        }
        // Comes before the converter is released, because it works on the converter's own thread
        // state. If it throws, the context stays intact and the caller gets KPCVT_ERROR_EXCEPTION.
        context->converter->endWorker();
        context->tag = 0;
        context->converter->release();
        context->buffer->release();
        std::free(context);
        return int64_t(0);
    });
}

// Null bytes remove the property, while a non-null pointer with length 0 stores an empty file. The
// file is named after the property, so KPCvtGetPropertyInfo with "filename" gives that name back.
int64_t KPCvtSetPropertyData(KPCvtContext *context, const char *name, const void *bytes, uint32_t length)
{
    return codeCall(context, name, [&] {
        if (!bytes) {
            context->converter->properties()->removeObjectForKey(key(name));
            // The cast gives both returns one type, which a lambda without a declared return type
            // needs.
            return int64_t(0);
        }
        CLFileWrapper *file
            = CLFileWrapper::alloc()->initRegularFileWithContents(CLData::dataWithBytesLength(bytes, length));
        file->setPreferredFilename(key(name));
        context->converter->properties()->setObjectForKey(file, key(name));
        file->release();
        return int64_t(0);
    });
}

// Null removes the property; an empty string is stored as a value.
int64_t KPCvtSetPropertyStr(KPCvtContext *context, const char *name, const char *value)
{
    return codeCall(context, name, [&] {
        if (value)
            context->converter->properties()->setObjectForKey(CLString::stringWithUTF8String(value), key(name));
        else
            context->converter->properties()->removeObjectForKey(key(name));
        return int64_t(0);
    });
}

// A single value becomes the first item of a new list. An index past the end appends without
// leaving a gap: with "a" stored, index 5 and value "b" give a list of two, with "b" at index 1. A
// null value removes the item, and the later ones move down.
int64_t KPCvtSetPropertyStrWithIndex(KPCvtContext *context, const char *name, uint32_t index, const char *value)
{
    return codeCall(context, name, [&] {
        CLObject *existing = property(context, name);
        auto *list = dynamic_cast<CLMutableArray *>(existing);
        if (!list) {
            list = CLMutableArray::arrayWithCapacity(2);
            // Added before the list replaces it under the same key, since the dictionary may hold
            // its only reference.
            if (existing)
                list->addObject(existing);
            context->converter->properties()->setObjectForKey(list, key(name));
        }
        if (!value)
            list->removeObjectAtIndex(index);
        else if (index < list->count())
            list->replaceObjectAtIndexWithObject(index, CLString::stringWithUTF8String(value));
        else
            list->addObject(CLString::stringWithUTF8String(value));
        return int64_t(0);
    });
}

int64_t KPCvtSetPropertyInt(KPCvtContext *context, const char *name, int64_t value)
{
    // The code is kept because a result of 0 also proves that the name is not null, which the
    // comparison below relies on.
    const int64_t stored = codeCall(context, name, [&] {
        CLNumber *number = CLNumber::alloc()->initWithLongLong(value);
        context->converter->properties()->setObjectForKey(number, key(name));
        number->release();
        return int64_t(0);
    });
    // A worker waiting for its answer wakes now, outside the properties lock.
    if (stored == 0 && std::string_view(name) == "KPCvt_Result")
        context->converter->resultDidChange(value);
    return stored;
}

int64_t KPCvtSetResultListener(KPCvtContext *context, KPCvtResultListener listener, void *userData)
{
    if (!goodContext(context))
        return KPCVT_ERROR_BAD_CONTEXT;
    context->converter->setResultListener(listener, userData);
    return 0;
}

// A property that is not set gives 0 with null bytes and length 0. For data and files the pointer
// leads into the stored object, so it is good only while that property stays unchanged; for other
// values it leads into the context's buffer, until the next text result.
int64_t KPCvtGetPropertyData(KPCvtContext *context, const char *name, const void **bytes, uint32_t *length)
{
    CLAutoreleasePoolScope pool;
    if (!goodContext(context))
        return KPCVT_ERROR_BAD_CONTEXT;
    if (!goodName(name) || !bytes || !length)
        return KPCVT_ERROR_NO_NAME;
    *bytes = nullptr;
    *length = 0;
    return guarded<int64_t>(KPCVT_ERROR_EXCEPTION, [&] {
        StLock locked(context->converter->propertiesLock());
        CLObject *value = property(context, name);
        if (!value)
            return int64_t(0);
        CLData *data = dynamic_cast<CLData *>(value);
        if (auto *file = dynamic_cast<CLFileWrapper *>(value))
            data = file->regularFileContents();
        // A file wrapper without regular contents ends here with null and 0, instead of being
        // returned as its description.
        if (data || dynamic_cast<CLFileWrapper *>(value)) {
            if (data) {
                *bytes = data->bytes();
                *length = static_cast<uint32_t>(data->length());
            }
            return int64_t(0);
        }
        CLString *text = value->description();
        const char *utf8 = text ? text->UTF8String() : "";
        const size_t textLength = std::char_traits<char>::length(utf8);
        *bytes = copyToBuffer(context, utf8, textLength);
        *length = static_cast<uint32_t>(textLength);
        return int64_t(0);
    });
}

// Null stands for a property that is not set, one that is not a file, and a missing entry alike.
const char *KPCvtGetPropertyInfo(KPCvtContext *context, const char *name, const char *infoKey)
{
    CLAutoreleasePoolScope pool;
    if (!goodContext(context) || !goodName(name) || !goodName(infoKey))
        return nullptr;
    return guarded<const char *>(nullptr, [&]() -> const char * {
        StLock locked(context->converter->propertiesLock());
        auto *file = dynamic_cast<CLFileWrapper *>(property(context, name));
        if (!file)
            return nullptr;
        CLObject *entry = std::string_view(infoKey) == "filename"
            ? static_cast<CLObject *>(file->preferredFilename())
            : file->metadata()->objectForKey(key(infoKey));
        CLString *text = entry ? entry->description() : nullptr;
        return text ? copyToBuffer(context, text->UTF8String()) : nullptr;
    });
}

// The text comes in file system form, unlike the UTF-8 of the indexed getter. The default is
// handed back as the caller's own pointer, not copied; a bad context or name gives null instead.
const char *KPCvtGetPropertyStr(KPCvtContext *context, const char *name, const char *defaultValue)
{
    return textCall(context, name, [&]() -> const char * {
        CLObject *value = property(context, name);
        if (!value)
            return defaultValue;
        CLString *text = value->description();
        const char *path = text ? text->fileSystemRepresentation() : nullptr;
        return path ? copyToBuffer(context, path) : defaultValue;
    });
}

const char *KPCvtGetPropertyStrWithIndex(
    KPCvtContext *context, const char *name, int64_t index, const char *defaultValue)
{
    return textCall(context, name, [&]() -> const char * {
        CLObject *value = property(context, name);
        if (!value)
            return defaultValue;
        // Valid list indexes run from 0 to KPCvtGetPropertyCount minus 1. A single value counts as
        // item 0, and a higher index on it gives null rather than the default, which lets a host
        // loop until null.
        if (auto *list = dynamic_cast<CLArray *>(value)) {
            value = list->objectAtIndex(static_cast<size_t>(index));
        } else if (index > 0) {
            return nullptr;
        }
        CLString *text = value ? value->description() : nullptr;
        return text ? copyToBuffer(context, text->UTF8String()) : defaultValue;
    });
}

int64_t KPCvtGetPropertyInt(KPCvtContext *context, const char *name, int64_t defaultValue)
{
    return codeCall(context, name, [&] {
        CLObject *value = property(context, name);
        if (!value)
            return defaultValue;
        if (auto *number = dynamic_cast<CLNumber *>(value))
            return int64_t(number->longLongValue());
        CLString *text = value->description();
        // Parsing stops at the first character that is not a digit: "12abc" gives 12, and "abc"
        // gives 0, not the default.
        return text ? int64_t(std::strtoll(text->UTF8String(), nullptr, 10)) : defaultValue;
    });
}

// A value that is not a list counts as 1, matching index 0 of the indexed getter.
int64_t KPCvtGetPropertyCount(KPCvtContext *context, const char *name)
{
    return codeCall(context, name, [&] {
        CLObject *value = property(context, name);
        if (!value)
            return int64_t(0);
        if (auto *list = dynamic_cast<CLArray *>(value))
            return int64_t(list->count());
        return int64_t(1);
    });
}

// Takes no properties lock here, and catches only what is thrown on the calling thread while the
// worker is started. How the run ends is read from "KPCvt_Result".
int64_t KPCvtRun(KPCvtContext *context)
{
    CLAutoreleasePoolScope pool;
    if (!goodContext(context))
        return KPCVT_ERROR_BAD_CONTEXT;
    return guarded<int64_t>(KPCVT_ERROR_EXCEPTION, [&] {
        return int64_t(context->converter->performInThread(CLSelectorOf(&KPConverter::runInThread)));
    });
}
