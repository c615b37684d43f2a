/*
 * Holds one CLException reference that moves with the exception and is released by its last
 * holder, and builds the what() text on demand.
 */
#include "core/cl_exception.h"

#include "core/CLException.h"
#include "core/CLString.h"

#include <cstdlib>
#include <cstring>

cl_exception::cl_exception(CLException *exception)
    : _exception(exception)
{
}

cl_exception::cl_exception(cl_exception &&other) noexcept
    : _exception(other._exception)
    , _text(other._text)
{
    // The source is emptied so that its destructor neither releases nor frees a second time.
    other._exception = nullptr;
    other._text = nullptr;
}

cl_exception::~cl_exception()
{
    if (_exception)
        _exception->release();
    std::free(_text);
}

const char *cl_exception::what() const noexcept
{
    const char *name = "CLException";
    const char *reason = "<unknown>";
    try {
        if (_exception && _exception->name())
            name = _exception->name()->UTF8String();
        if (_exception && _exception->reason())
            reason = _exception->reason()->UTF8String();
    } catch (...) {
    }
    const size_t nameLength = std::strlen(name);
    const size_t reasonLength = std::strlen(reason);
    // Reuses the buffer of an earlier call, which may move, so a pointer from an earlier what() is
    // stale after the next call. The 20 covers the separator and the terminator.
    char *text = static_cast<char *>(std::realloc(_text, nameLength + reasonLength + 20));
    if (!text)
        return "CLException";
    _text = text;
    std::memcpy(text, name, nameLength);
    std::memcpy(text + nameLength, ": ", 2);
    std::memcpy(text + nameLength + 2, reason, reasonLength + 1);
    return _text;
}
