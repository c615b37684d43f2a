/*
 * Fills in the missing forms of a text handle on demand and shares string objects for static text.
 * A literal goes through a locked table keyed by address, while a transient C text gets a string
 * that the handle merely caches. Constants keep the table's answer in an atomic of their own, so
 * repeated use skips the lock.
 */
#include "core/cl_string.h"

#include "core/CLCheck.h"
#include "core/CLString.h"
#include "core/CLStringConst.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {
namespace literaldetail {

    // One shared string object per literal address, for the life of the process.
    // Strings are made from literals on worker threads and the main thread alike.
    struct LiteralTable
    {
        std::mutex mutex;
        std::map<const char *, CLString *> strings;
    };

    LiteralTable &literalTable()
    {
        // Never deleted, so the table still works while static objects are destroyed at exit.
        static auto *table = new LiteralTable();
        return *table;
    }

    CLString *stringWithPtr(const char *text, CLStringEncoding encoding)
    {
        CL_PARAM_CHECK_TEXT(text, "cptr");
        LiteralTable &table = literalTable();
        // Held across lookup and creation, otherwise two threads could make two objects for one
        // address.
        std::lock_guard locker(table.mutex);
        // The key is the pointer and not the text, so the first request decides the encoding for
        // that address.
        if (auto found = table.strings.find(text); found != table.strings.end())
            return found->second;
        CLString *string = encoding == 0
            ? CLString::alloc()->initWithCStringNoCopyLengthFreeWhenDone(
                const_cast<char *>(text), std::strlen(text), false)
            : CLString::alloc()->initWithBytesLengthEncoding(text, std::strlen(text), encoding);
        table.strings.emplace(text, string);
        return string;
    }

} // namespace literaldetail
} // namespace

CLString *CLStringConst::clString() const
{
    CLString *string = cachedString.load(std::memory_order_acquire);
    // Two threads may both get here; the table gives them the same object, so the second store
    // changes nothing.
    if (!string) {
        string = literaldetail::stringWithPtr(text, encoding);
        cachedString.store(string, std::memory_order_release);
    }
    return string;
}

// Other encodings are resolved at once, since clString() turns a bare literal into a string with
// encoding 0.
cl_string::cl_string(const CLStringConst &constant)
    : _literal(constant.text)
    , _stringObject(constant.encoding != 0 ? constant.clString()
                                           : constant.cachedString.load(std::memory_order_acquire))
{
}

CLString *cl_string::clString() const
{
    if (_stringObject)
        return _stringObject;
    if (_literal)
        _stringObject = literaldetail::stringWithPtr(_literal, 0);
    else if (_cText)
        _stringObject = CLString::stringWithCString(_cText);
    return _stringObject;
}

const char *cl_string::cstr() const
{
    if (_cText)
        return _cText;
    if (_literal)
        _cText = _literal;
    else if (_stringObject)
        _cText = _stringObject->UTF8String();
    return _cText;
}

size_t cl_string::length() const
{
    if (_stringObject)
        return _stringObject->length();
    if (_cText)
        return std::strlen(_cText);
    if (_literal)
        return std::strlen(_literal);
    return 0;
}
