#include "core/CLString.h"

#include "core/CLCheck.h"
#include "core/CLConstString.h"
#include "core/CLMutableArray.h"
#include "core/CLRef.h"
#include "core/CLUTF8String.h"
#include "core/CLUTF8Text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>
#include <sys/random.h>

namespace {
namespace stringdetail {

    // An argument string: its text and whether it counts as 8-bit. A handle
    // without a string object (a literal, a C text) is 8-bit text.
    struct Argument
    {
        const char *text;
        bool eightBit;
    };

    Argument argumentOf(const cl_string &string)
    {
        const CLString *object = string.stringObjectIfAny();
        const char *text = string.cstr();
        return { text ? text : "", !object || !const_cast<CLString *>(object)->isUnicode() };
    }

    bool rangeInside(CLRange range, size_t length)
    {
        return range.location <= length && range.length <= length - range.location;
    }

    void raiseRange(CLRange range, size_t length)
    {
        CLException::raiseFormat(CLRangeException, "Range (%d,%d) overlaps range (%d, %d)",
            static_cast<int>(range.location), static_cast<int>(range.length), 0,
            static_cast<int>(length));
    }

    void appendUTF8(std::string &out, uint32_t c)
    {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    std::string formatText(const char *format, va_list arguments)
    {
        // Sized from a first pass: a formatted text is never cut.
        va_list copy;
        va_copy(copy, arguments);
        const int needed = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        if (needed <= 0)
            return {};
        std::string text(static_cast<size_t>(needed), '\0');
        std::vsnprintf(text.data(), text.size() + 1, format, arguments);
        return text;
    }

    CLString *changeCase(CLString *string, bool upper)
    {
        if (!string->isUnicode()) {
            std::string bytes(string->UTF8String(), string->length());
            for (char &byte : bytes) {
                const int c = static_cast<unsigned char>(byte);
                byte = static_cast<char>(upper ? std::toupper(c) : std::tolower(c));
            }
            return CLString::alloc()
                ->initWithCStringLength(bytes.data(), bytes.size())
                ->autorelease();
        }
        std::string mapped;
        const char *cursor = string->UTF8String();
        while (*cursor) {
            const uint32_t c = utf8_unichar_next(&cursor);
            const auto wide = static_cast<wint_t>(c);
            appendUTF8(
                mapped, static_cast<uint32_t>(upper ? std::towupper(wide) : std::towlower(wide)));
        }
        return CLString::alloc()
            ->initWithUTF8StringLength(mapped.data(), mapped.size())
            ->autorelease();
    }

} // namespace stringdetail
} // namespace

using stringdetail::argumentOf;
using stringdetail::raiseRange;
using stringdetail::rangeInside;

CLString *CLString::alloc()
{
    static CLString *const placeholder = new CLString();
    return placeholder;
}

bool CLString::_isPlaceholderString() const
{
    return this == CLString::alloc() || this == CLMutableString::alloc();
}

CLString *CLString::string()
{
    return CLString::alloc()->init()->autorelease();
}

CLString *CLString::stringWithString(cl_string string)
{
    CL_PARAM_CHECK_TEXT(!string.isNull(), "string");
    return string.clString()->copy()->autorelease();
}

CLString *CLString::stringWithCString(const char *cString)
{
    return CLString::alloc()->initWithCString(cString)->autorelease();
}

CLString *CLString::stringWithCStringLength(const char *cString, size_t length)
{
    return CLString::alloc()->initWithCStringLength(cString, length)->autorelease();
}

CLString *CLString::stringWithUTF8String(const char *utf8String)
{
    return CLString::alloc()->initWithUTF8String(utf8String)->autorelease();
}

CLString *CLString::stringWithUTF8StringLength(const char *utf8String, size_t length)
{
    return CLString::alloc()->initWithUTF8StringLength(utf8String, length)->autorelease();
}

CLString *CLString::stringWithFormat(cl_string format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    CLString *string = nullptr;
    try {
        string = CLString::alloc()->initWithFormatArguments(format, arguments);
    } catch (...) {
        va_end(arguments);
        throw;
    }
    va_end(arguments);
    return string->autorelease();
}

CLString *CLString::UUID()
{
    uint8_t bytes[16] = {};
    size_t filled = 0;
    while (filled < sizeof bytes) {
        const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got > 0)
            filled += static_cast<size_t>(got);
    }
    // A random (version 4, variant 1) identifier.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    return CLString::stringWithFormat(
        "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1],
        bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
        bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
}

CLString *CLString::bracketedUUID()
{
    return CLString::stringWithFormat("{%s}", UUID()->UTF8String());
}

CLString *CLString::init()
{
    CL_PARAM_CHECK(_isPlaceholderString());
    if (this == CLMutableString::alloc())
        return CLUTF8String::makeWithText("");
    return CLConstString::makeBorrowing("", 0, false);
}

void CLString::dealloc()
{
    CLObject::dealloc();
}

CLString *CLString::description()
{
    return this;
}

bool CLString::isEqual(CLObject *object)
{
    auto *string = dynamic_cast<CLString *>(object);
    CL_PARAM_CHECK_TEXT(string, "s");
    return isEqualToString(string);
}

CLComparisonResult CLString::compare(CLObject *object)
{
    auto *string = dynamic_cast<CLString *>(object);
    CL_PARAM_CHECK_TEXT(string, "s");
    return compareToString(string);
}

CLString *CLString::copy()
{
    if (isMutable())
        return CLString::alloc()->initWithUTF8String(UTF8String());
    return retain();
}

CLString *CLString::retain()
{
    CLObject::retain();
    return this;
}

CLString *CLString::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLMutableString *CLString::mutableCopy()
{
    return CLMutableString::alloc()->initWithUTF8String(UTF8String());
}

size_t CLString::length()
{
    return 0;
}

int CLString::characterAtIndex(size_t index)
{
    CLException::raiseFormat(CLRangeException, "Index %d is out of range (%d, %d)",
        static_cast<int>(index), 0, static_cast<int>(length()));
    return 0;
}

CLString *CLString::substringFromIndex(size_t index)
{
    const size_t total = length();
    if (index > total)
        raiseRange(CLMakeRange(index, 0), total);
    return substringWithRange(CLMakeRange(index, total - index));
}

CLString *CLString::substringToIndex(size_t index)
{
    return substringWithRange(CLMakeRange(0, index));
}

CLString *CLString::substringWithRange(CLRange range)
{
    const size_t total = length();
    if (!rangeInside(range, total))
        raiseRange(range, total);
    if (range.length == 0)
        return CLString::string();
    const char *text = UTF8String();
    if (!isUnicode())
        return CLString::alloc()
            ->initWithCStringLength(text + range.location, range.length)
            ->autorelease();
    const char *start = utf8_skip(text, range.location);
    const char *end = start ? utf8_skip(start, range.length) : nullptr;
    CL_PARAM_CHECK_TEXT(start && end, "p1 && p2");
    return CLString::alloc()
        ->initWithBytesLengthEncoding(start, static_cast<size_t>(end - start), CLUTF8StringEncoding)
        ->autorelease();
}

CLComparisonResult CLString::compareToString(cl_string string)
{
    const auto argument = argumentOf(string);
    int outcome;
    if (!isUnicode() && argument.eightBit) {
        outcome = std::strcmp(UTF8String(), argument.text);
    } else {
        const size_t longer = std::max(length(), utf8_strlen(argument.text));
        outcome = utf8_strncmp(UTF8String(), argument.text, longer);
    }
    return outcome < 0 ? CLOrderedAscending : (outcome > 0 ? CLOrderedDescending : CLOrderedSame);
}

bool CLString::isEqualToString(cl_string string)
{
    const auto argument = argumentOf(string);
    if (!isUnicode() && argument.eightBit) {
        const CLString *object = string.stringObjectIfAny();
        const size_t theirs
            = object ? const_cast<CLString *>(object)->length() : std::strlen(argument.text);
        return theirs == length() && compareToString(string) == CLOrderedSame;
    }
    const char *mine = UTF8String();
    const size_t bytes = std::strlen(mine);
    if (bytes != std::strlen(argument.text))
        return false;
    return std::memcmp(mine, argument.text, bytes) == 0;
}

bool CLString::hasPrefix(cl_string string)
{
    CL_PARAM_CHECK_TEXT(!string.isNull(), "str");
    const auto argument = argumentOf(string);
    const char *mine = UTF8String();
    if (!isUnicode() && argument.eightBit) {
        const size_t n = std::strlen(argument.text);
        return length() >= n && std::memcmp(mine, argument.text, n) == 0;
    }
    const size_t n = utf8_strlen(argument.text);
    return length() >= n && utf8_strncmp(mine, argument.text, n) == 0;
}

bool CLString::hasSuffix(cl_string string)
{
    CL_PARAM_CHECK_TEXT(!string.isNull(), "str");
    const auto argument = argumentOf(string);
    const char *mine = UTF8String();
    const size_t total = length();
    if (!isUnicode() && argument.eightBit) {
        const size_t n = std::strlen(argument.text);
        return total >= n && std::memcmp(mine + total - n, argument.text, n) == 0;
    }
    const size_t n = utf8_strlen(argument.text);
    if (total < n)
        return false;
    const char *from = utf8_skip(mine, total - n);
    return from && utf8_strncmp(from, argument.text, n) == 0;
}

CLRange CLString::rangeOfString(cl_string string)
{
    return rangeOfStringOptionsRange(string, 0, CLMakeRange(0, length()));
}

CLRange CLString::rangeOfStringOptions(cl_string string, CLStringCompareOptions options)
{
    return rangeOfStringOptionsRange(string, options, CLMakeRange(0, length()));
}

CLRange CLString::rangeOfStringOptionsRange(
    cl_string string, CLStringCompareOptions options, CLRange range)
{
    CL_PARAM_CHECK_TEXT(!string.isNull(), "str");
    const size_t total = length();
    if (!rangeInside(range, total))
        raiseRange(range, total);
    const auto argument = argumentOf(string);
    const bool bytePath = !isUnicode() && argument.eightBit;
    const size_t n = bytePath ? std::strlen(argument.text) : utf8_strlen(argument.text);
    if (n == 0 || n > range.length || n > total - range.location)
        return CLNotFoundRange();
    const bool backwards = (options & CLBackwardsSearch) != 0;
    const char *text = UTF8String();
    const size_t last = range.location + range.length - n;

    if (bytePath) {
        auto matches = [&](size_t p) {
            return text[p] == argument.text[0]
                && (n == 1 || std::memcmp(text + p, argument.text, n) == 0);
        };
        if (backwards) {
            for (size_t p = last + 1; p-- > range.location;) {
                if (matches(p))
                    return CLMakeRange(p, n);
            }
        } else {
            for (size_t p = range.location; p <= last; ++p) {
                if (matches(p))
                    return CLMakeRange(p, n);
            }
        }
        return CLNotFoundRange();
    }

    const char *cursor = utf8_skip(text, range.location);
    if (!cursor)
        return CLNotFoundRange();
    const char *probe = argument.text;
    const uint32_t first = utf8_unichar_next(&probe);
    CLRange found = CLNotFoundRange();
    for (size_t index = range.location; index <= last; ++index) {
        if (!*cursor)
            return CLNotFoundRange();
        const char *at = cursor;
        if (utf8_unichar_next(&cursor) == first
            && (n == 1 || utf8_strncmp(at, argument.text, n) == 0)) {
            found = CLMakeRange(index, n);
            if (!backwards)
                return found;
        }
    }
    return found;
}

CLString *CLString::stringByAppendingString(cl_string string)
{
    CL_PARAM_CHECK_TEXT(!string.isNull(), "aString");
    const auto argument = argumentOf(string);
    if (!isUnicode() && argument.eightBit) {
        std::string joined(UTF8String(), length());
        joined += argument.text;
        return CLString::alloc()
            ->initWithCStringLength(joined.data(), joined.size())
            ->autorelease();
    }
    CLMutableString *result = CLMutableString::stringWithString(this);
    result->appendString(string);
    return result;
}

CLString *CLString::stringByAppendingFormat(cl_string format, ...)
{
    CL_PARAM_CHECK_TEXT(!format.isNull(), "format");
    va_list arguments;
    va_start(arguments, format);
    CLString *formatted = nullptr;
    try {
        formatted = CLString::alloc()->initWithFormatArguments(format, arguments);
    } catch (...) {
        va_end(arguments);
        throw;
    }
    va_end(arguments);
    return stringByAppendingString(CLRef<CLString>::adopt(formatted).get());
}

// Numbers are read from the UTF-8 text, so a string with characters outside
// Latin-1 still answers its leading number.
double CLString::doubleValue()
{
    return std::strtod(UTF8String(), nullptr);
}

float CLString::floatValue()
{
    return static_cast<float>(std::strtod(UTF8String(), nullptr));
}

int CLString::intValue()
{
    return static_cast<int>(std::strtol(UTF8String(), nullptr, 10));
}

long long CLString::longLongValue()
{
    return std::strtoll(UTF8String(), nullptr, 10);
}

CLMutableArray *CLString::componentsSeparatedByString(cl_string separator)
{
    CL_PARAM_CHECK_TEXT(
        !separator.isNull() && separator.length() > 0, "separator && separator->length() > 0");
    CLMutableArray *components = CLMutableArray::alloc()->init()->autorelease();
    const auto argument = argumentOf(separator);
    const size_t separatorBytes = std::strlen(argument.text);
    const char *text = UTF8String();
    auto add = [components](CLString *component) {
        components->addObject(component);
        component->release();
    };

    if (!isUnicode() && argument.eightBit) {
        const size_t total = length();
        size_t position = 0;
        while (position < total) {
            const void *hit
                = memmem(text + position, total - position, argument.text, separatorBytes);
            if (!hit) {
                add(CLString::alloc()->initWithCStringLength(text + position, total - position));
                break;
            }
            const auto at = static_cast<size_t>(static_cast<const char *>(hit) - text);
            add(CLString::alloc()->initWithCStringLength(text + position, at - position));
            position = at + separatorBytes;
        }
        return components;
    }

    const size_t total = std::strlen(text);
    size_t cut = 0;
    size_t position = 0;
    auto addPiece = [&](size_t from, size_t to) {
        if (to == from)
            add(CLString::alloc()->init());
        else
            add(CLString::alloc()->initWithBytesLengthEncoding(
                text + from, to - from, CLUTF8StringEncoding));
    };
    while (position + separatorBytes <= total) {
        if (std::memcmp(text + position, argument.text, separatorBytes) == 0) {
            addPiece(cut, position);
            position += separatorBytes;
            cut = position;
        } else {
            ++position;
        }
    }
    addPiece(cut, total);
    return components;
}

CLString *CLString::commonPrefixWithStringOptions(cl_string string, CLStringCompareOptions)
{
    CL_PARAM_CHECK_TEXT(!string.isNull(), "aString");
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLString *CLString::uppercaseString()
{
    return stringdetail::changeCase(this, true);
}

CLString *CLString::lowercaseString()
{
    return stringdetail::changeCase(this, false);
}

CLString *CLString::capitalizedString()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

unsigned CLString::hash()
{
    CL_NOT_IMPLEMENTED();
    return 0;
}

const char *CLString::UTF8String()
{
    return "";
}

const char *CLString::cString()
{
    return "";
}

CLString *CLString::initWithCharactersNoCopyLengthFreeWhenDone(uint32_t *, size_t, bool)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLString *CLString::initWithUTF8String(const char *utf8String)
{
    CL_PARAM_CHECK_TEXT(_isPlaceholderString() && utf8String, "_isPlaceholderString() && bytes");
    return CLUTF8String::makeWithText(utf8String);
}

CLString *CLString::initWithUTF8StringLength(const char *utf8String, size_t length)
{
    CL_PARAM_CHECK_TEXT(_isPlaceholderString() && utf8String, "_isPlaceholderString() && bytes");
    return CLUTF8String::makeWithBytes(utf8String, length, CLUTF8StringEncoding);
}

CLString *CLString::initWithString(cl_string string)
{
    CL_PARAM_CHECK(_isPlaceholderString());
    CL_PARAM_CHECK_TEXT(!string.isNull(), "string");
    CLString *object = string.clString();
    if (this == CLString::alloc() && !object->isMutable())
        return object->retain();
    return CLUTF8String::makeWithText(object->UTF8String());
}

CLString *CLString::initWithFormat(cl_string format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    CLString *string = nullptr;
    try {
        string = initWithFormatArguments(format, arguments);
    } catch (...) {
        va_end(arguments);
        throw;
    }
    va_end(arguments);
    return string;
}

CLString *CLString::initWithFormatArguments(cl_string format, va_list arguments)
{
    CL_PARAM_CHECK(_isPlaceholderString());
    CL_PARAM_CHECK_TEXT(!format.isNull(), "format");
    // The format's UTF-8 text: characters outside Latin-1 format as they are.
    const std::string text = stringdetail::formatText(format.cstr(), arguments);
    return initWithCStringLength(text.data(), text.size());
}

CLString *CLString::initWithCStringNoCopyLengthFreeWhenDone(
    char *cString, size_t length, bool freeWhenDone)
{
    CL_PARAM_CHECK(_isPlaceholderString());
    CL_PARAM_CHECK_TEXT(cString, "bytes");
    if (this == CLString::alloc() && std::strlen(cString) == length)
        return CLConstString::makeBorrowing(cString, length, freeWhenDone);
    CLString *string = CLUTF8String::makeWithBytes(cString, length, CLUTF8StringEncoding);
    if (freeWhenDone)
        std::free(cString);
    return string;
}

CLString *CLString::initWithCStringLength(const char *cString, size_t length)
{
    CL_PARAM_CHECK(_isPlaceholderString());
    if (this == CLMutableString::alloc()) {
        CL_PARAM_CHECK_TEXT(cString, "bytes");
        return CLUTF8String::makeWithBytes(cString, length, CLUTF8StringEncoding);
    }
    if (!cString || length == 0)
        return CLConstString::makeBorrowing("", 0, false);
    return CLConstString::makeCopying(cString, length);
}

CLString *CLString::initWithCString(const char *cString)
{
    CL_PARAM_CHECK(_isPlaceholderString());
    CL_PARAM_CHECK_TEXT(cString, "ptr");
    if (this == CLMutableString::alloc())
        return CLUTF8String::makeWithText(cString);
    return CLConstString::makeCopying(cString, std::strlen(cString));
}

CLObject *CLString::propertyList()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLObject *CLString::propertyListFromStringsFileFormat()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

bool CLString::isMutable()
{
    return false;
}

bool CLString::isUnicode()
{
    return false;
}
