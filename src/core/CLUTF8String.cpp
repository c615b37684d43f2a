#include "core/CLUTF8String.h"

#include "core/CLCheck.h"
#include "core/CLUTF8Text.h"

#include <cstdlib>
#include <cstring>
#include <new>

CLUTF8String *CLUTF8String::makeWithText(const char *text)
{
    CL_PARAM_CHECK_TEXT(text, "ptr");
    return makeAdopting(c_strndup(text, std::strlen(text)));
}

CLUTF8String *CLUTF8String::makeAdopting(char *buffer)
{
    auto *string = new CLUTF8String();
    string->setBuffer(buffer);
    return string;
}

CLUTF8String::~CLUTF8String()
{
    std::free(_utf8String);
}

void CLUTF8String::setBuffer(char *buffer)
{
    std::free(_utf8String);
    _utf8String = buffer;
    _utf8Length = static_cast<uint32_t>(utf8_strlen(buffer));
}

size_t CLUTF8String::byteLength() const
{
    return std::strlen(_utf8String);
}

size_t CLUTF8String::length()
{
    return _utf8Length;
}

int CLUTF8String::characterAtIndex(size_t index)
{
    if (index >= _utf8Length)
        CLException::raiseFormat(CLRangeException, "Index %d is out of range (%d, %d)",
            static_cast<int>(index), 0, static_cast<int>(_utf8Length));
    const char *at = utf8_skip(_utf8String, index);
    CL_PARAM_CHECK_TEXT(at, "p1 && p2");
    return static_cast<int>(utf8_unichar_next(&at));
}

const char *CLUTF8String::UTF8String()
{
    return _utf8String;
}

bool CLUTF8String::isUnicode()
{
    return true;
}

void CLUTF8String::replaceCharactersInRangeWithString(CLRange range, cl_string string)
{
    CL_PARAM_CHECK_TEXT(!string.isNull(), "aString");
    if (range.location > _utf8Length || range.length > _utf8Length - range.location)
        CLException::raiseFormat(CLRangeException, "Range (%d,%d) overlaps range (%d, %d)",
            static_cast<int>(range.location), static_cast<int>(range.length), 0,
            static_cast<int>(_utf8Length));
    const char *inserted = string.clString() ? string.clString()->UTF8String() : nullptr;
    CL_PARAM_CHECK_TEXT(inserted, "str");

    const char *start = utf8_skip(_utf8String, range.location);
    const char *end = start ? utf8_skip(start, range.length) : nullptr;
    CL_PARAM_CHECK_TEXT(start && end, "p1 && p2");
    const size_t head = static_cast<size_t>(start - _utf8String);
    const size_t middle = std::strlen(inserted);
    const size_t tail = std::strlen(end);
    auto *buffer = static_cast<char *>(std::malloc(head + middle + tail + 1));
    if (!buffer)
        throw std::bad_alloc();
    std::memcpy(buffer, _utf8String, head);
    std::memcpy(buffer + head, inserted, middle);
    std::memcpy(buffer + head + middle, end, tail + 1);
    setBuffer(buffer);
}

const char *CLUTF8String::fileSystemRepresentation()
{
    return CLString::fileSystemRepresentation();
}
