#include "core/CLConstString.h"

#include "core/CLCheck.h"
#include "core/CLUTF8Text.h"

#include <cstdlib>

CLConstString *CLConstString::makeBorrowing(const char *text, size_t length, bool owned)
{
    CL_PARAM_CHECK_TEXT(text, "ptr");
    auto *string = new CLConstString();
    string->_cString = text;
    string->_cStringLength = length;
    string->_freeBuffer = owned ? const_cast<char *>(text) : nullptr;
    return string;
}

CLConstString *CLConstString::makeCopying(const char *text, size_t length)
{
    CL_PARAM_CHECK_TEXT(text, "ptr");
    char *copy = c_strndup(text, length);
    auto *string = new CLConstString();
    string->_cString = copy;
    string->_cStringLength = length;
    string->_freeBuffer = copy;
    return string;
}

CLConstString::~CLConstString()
{
    std::free(_freeBuffer);
}

size_t CLConstString::length()
{
    return _cStringLength;
}

int CLConstString::characterAtIndex(size_t index)
{
    if (index >= _cStringLength)
        CLException::raiseFormat(CLRangeException, "Index %d is out of range (%d, %d)",
            static_cast<int>(index), 0, static_cast<int>(_cStringLength));
    return static_cast<signed char>(_cString[index]);
}

const char *CLConstString::cString()
{
    return _cString;
}

const char *CLConstString::UTF8String()
{
    return _cString;
}
