#include "core/CLMutableString.h"

#include "core/CLCheck.h"
#include "core/CLRef.h"
#include "core/CLUTF8Text.h"

CLMutableString *CLMutableString::alloc()
{
    static CLMutableString *const placeholder = new CLMutableString();
    return placeholder;
}

CLMutableString *CLMutableString::stringWithString(cl_string string)
{
    CL_PARAM_CHECK_TEXT(!string.isNull(), "string");
    return string.clString()->mutableCopy()->autorelease();
}

CLMutableString *CLMutableString::stringWithCString(const char *cString)
{
    return CLMutableString::alloc()->initWithCString(cString)->autorelease();
}

CLMutableString *CLMutableString::stringWithFormat(cl_string format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    CLString *string = nullptr;
    try {
        string = CLMutableString::alloc()->initWithFormatArguments(format, arguments);
    } catch (...) {
        va_end(arguments);
        throw;
    }
    va_end(arguments);
    return static_cast<CLMutableString *>(string)->autorelease();
}

CLMutableString *CLMutableString::init()
{
    return static_cast<CLMutableString *>(CLString::init());
}

void CLMutableString::dealloc()
{
    CLString::dealloc();
}

CLMutableString *CLMutableString::retain()
{
    CLObject::retain();
    return this;
}

CLMutableString *CLMutableString::autorelease()
{
    CLObject::autorelease();
    return this;
}

bool CLMutableString::isMutable()
{
    return true;
}

bool CLMutableString::isUnicode()
{
    return true;
}

CLMutableString *CLMutableString::initWithCharactersNoCopyLengthFreeWhenDone(
    uint32_t *, size_t, bool)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLMutableString *CLMutableString::initWithCharactersLength(
    const uint32_t *characters, size_t length)
{
    return static_cast<CLMutableString *>(CLString::initWithCharactersLength(characters, length));
}

CLMutableString *CLMutableString::initWithBytesLengthEncoding(
    const void *bytes, size_t length, CLStringEncoding encoding)
{
    return static_cast<CLMutableString *>(
        CLString::initWithBytesLengthEncoding(bytes, length, encoding));
}

CLMutableString *CLMutableString::initWithBytesNoCopyLengthEncodingFreeWhenDone(
    void *bytes, size_t length, CLStringEncoding encoding, bool freeWhenDone)
{
    return static_cast<CLMutableString *>(CLString::initWithBytesNoCopyLengthEncodingFreeWhenDone(
        bytes, length, encoding, freeWhenDone));
}

CLMutableString *CLMutableString::initWithUTF8String(const char *utf8String)
{
    return static_cast<CLMutableString *>(CLString::initWithUTF8String(utf8String));
}

CLMutableString *CLMutableString::initWithString(cl_string string)
{
    return static_cast<CLMutableString *>(CLString::initWithString(string));
}

CLMutableString *CLMutableString::initWithFormat(cl_string format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    CLString *string = nullptr;
    try {
        string = CLString::initWithFormatArguments(format, arguments);
    } catch (...) {
        va_end(arguments);
        throw;
    }
    va_end(arguments);
    return static_cast<CLMutableString *>(string);
}

CLMutableString *CLMutableString::initWithDataEncoding(CLData *data, CLStringEncoding encoding)
{
    return static_cast<CLMutableString *>(CLString::initWithDataEncoding(data, encoding));
}

CLMutableString *CLMutableString::initWithContentsOfFile(cl_string path)
{
    return static_cast<CLMutableString *>(CLString::initWithContentsOfFile(path));
}

CLMutableString *CLMutableString::initWithCStringNoCopyLengthFreeWhenDone(
    char *cString, size_t length, bool freeWhenDone)
{
    return static_cast<CLMutableString *>(
        CLString::initWithCStringNoCopyLengthFreeWhenDone(cString, length, freeWhenDone));
}

CLMutableString *CLMutableString::initWithCStringLength(const char *cString, size_t length)
{
    return static_cast<CLMutableString *>(CLString::initWithCStringLength(cString, length));
}

CLMutableString *CLMutableString::initWithCString(const char *cString)
{
    return static_cast<CLMutableString *>(CLString::initWithCString(cString));
}

CLMutableString *CLMutableString::initWithCapacity(size_t)
{
    return init();
}

CLString *CLMutableString::stringByExpandingTildeInPath()
{
    return CLString::stringByExpandingTildeInPath();
}

CLString *CLMutableString::stringByStandardizingPath()
{
    return CLString::stringByStandardizingPath();
}

CLString *CLMutableString::absolutePathWithLocation(cl_string location)
{
    return CLString::absolutePathWithLocation(location);
}

CLString *CLMutableString::relativePathWithLocation(cl_string location)
{
    return CLString::relativePathWithLocation(location);
}

void CLMutableString::replaceCharactersInRangeWithString(CLRange, cl_string)
{
    CL_NOT_IMPLEMENTED();
}

void CLMutableString::insertStringAtIndex(cl_string string, size_t index)
{
    replaceCharactersInRangeWithString(CLMakeRange(index, 0), string);
}

void CLMutableString::deleteCharactersInRange(CLRange range)
{
    replaceCharactersInRangeWithString(range, "");
}

void CLMutableString::appendString(cl_string string)
{
    replaceCharactersInRangeWithString(CLMakeRange(length(), 0), string);
}

void CLMutableString::appendFormat(cl_string format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    CLString *formatted = nullptr;
    try {
        formatted = CLMutableString::alloc()->initWithFormatArguments(format, arguments);
    } catch (...) {
        va_end(arguments);
        throw;
    }
    va_end(arguments);
    appendString(CLRef<CLString>::adopt(formatted).get());
}

void CLMutableString::setString(cl_string string)
{
    replaceCharactersInRangeWithString(CLMakeRange(0, length()), string);
}

uint32_t CLMutableString::replaceOccurrencesOfStringWithString(
    cl_string target, cl_string replacement)
{
    return replaceOccurrencesOfStringWithStringOptionsRange(
        target, replacement, 0, CLMakeRange(0, length()));
}

uint32_t CLMutableString::replaceOccurrencesOfStringWithStringOptions(
    cl_string target, cl_string replacement, CLStringCompareOptions options)
{
    return replaceOccurrencesOfStringWithStringOptionsRange(
        target, replacement, options, CLMakeRange(0, length()));
}

uint32_t CLMutableString::replaceOccurrencesOfStringWithStringOptionsRange(
    cl_string target, cl_string replacement, CLStringCompareOptions options, CLRange range)
{
    const size_t total = length();
    if (range.location > total || range.length > total - range.location)
        CLException::raiseFormat(CLRangeException, "Range (%d,%d) overlaps range (%d, %d)",
            static_cast<int>(range.location), static_cast<int>(range.length), 0,
            static_cast<int>(total));
    if (range.length == 0)
        return 0;
    CL_PARAM_CHECK_TEXT(!target.isNull(), "str");
    CL_PARAM_CHECK_TEXT(!replacement.isNull(), "aString");
    const size_t t = utf8_strlen(target.cstr());
    const size_t r = utf8_strlen(replacement.cstr());
    size_t position = range.location;
    size_t searched = range.length;
    uint32_t count = 0;
    while (position - range.location < searched) {
        const CLRange found = rangeOfStringOptionsRange(
            target, options, CLMakeRange(position, range.location + searched - position));
        if (found.location == CLNotFound)
            break;
        replaceCharactersInRangeWithString(found, replacement);
        position = found.location + r;
        searched = searched + r - t;
        ++count;
    }
    return count;
}
