#include "core/CLStringEncoding.h"

#include "core/CLCheck.h"
#include "core/CLConstString.h"
#include "core/CLLog.h"
#include "core/CLMutableData.h"
#include "core/CLRef.h"
#include "core/CLUTF8String.h"
#include "core/CLUTF8Text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <string>

namespace {
namespace encodingdetail {

    // The iconv name of an encoding value; null for the values taken unchanged.
    const char *iconvName(CLStringEncoding encoding)
    {
        switch (encoding) {
        case CLUTF32LittleEndianStringEncoding:
            return "UTF-32LE";
        case CLWindowsCP1252StringEncoding:
            return "CP1252";
        case CLMacOSRomanStringEncoding:
            return "macintosh";
        default:
            return nullptr;
        }
    }

    // Code points of the bytes 0x80...0x9F in Windows-1252; iconv refuses the
    // five bytes the code page leaves undefined, which keep their C1 value here.
    constexpr uint16_t cp1252High[32] = {
        0x20AC,
        0x0081,
        0x201A,
        0x0192,
        0x201E,
        0x2026,
        0x2020,
        0x2021,
        0x02C6,
        0x2030,
        0x0160,
        0x2039,
        0x0152,
        0x008D,
        0x017D,
        0x008F,
        0x0090,
        0x2018,
        0x2019,
        0x201C,
        0x201D,
        0x2022,
        0x2013,
        0x2014,
        0x02DC,
        0x2122,
        0x0161,
        0x203A,
        0x0153,
        0x009D,
        0x017E,
        0x0178,
    };

    std::string cp1252ToUTF8(const uint8_t *bytes, size_t length)
    {
        std::string out;
        out.reserve(length * 2);
        for (size_t i = 0; i < length; ++i) {
            uint32_t c = bytes[i];
            if (c >= 0x80 && c < 0xA0)
                c = cp1252High[c - 0x80];
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }

    bool isASCII(const char *text)
    {
        for (; *text; ++text) {
            if (static_cast<unsigned char>(*text) >= 0x80)
                return false;
        }
        return true;
    }

    int hexValue(uint8_t c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    }

    bool needsPercentEscape(uint8_t c)
    {
        return c <= 0x20 || c >= 0x7F || std::strchr("\"#%;<>[\\]^`{|}", c) != nullptr;
    }

    CLRange searchTerminators(
        CLString *string, CLRange range, std::initializer_list<const char *> terminators)
    {
        const size_t total = string->length();
        if (range.location > total || range.length > total - range.location)
            CLException::raiseFormat(CLRangeException, "Range (%d,%d) overlaps range (%d, %d)",
                static_cast<int>(range.location), static_cast<int>(range.length), 0,
                static_cast<int>(total));
        for (const char *terminator : terminators) {
            const CLRange found = string->rangeOfStringOptionsRange(terminator, 0, range);
            if (found.location != CLNotFound)
                return CLMakeRange(range.location, CLMaxRange(found) - range.location);
        }
        return range;
    }

} // namespace encodingdetail
} // namespace

CLMutableData *CLString::_convertBytesLengthEncodingToEncoding(
    const void *bytes, size_t length, const char *from, const char *to)
{
    CL_PARAM_CHECK_TEXT(bytes, "bytes");
    CL_PARAM_CHECK_TEXT(from, "encoding");
    CL_PARAM_CHECK_TEXT(to, "target");
    if (std::strcmp(from, "CP_SYMBOL") == 0)
        from = "CP1252";
    CLMutableData *result = CLMutableData::alloc()->init()->autorelease();
    if (length == 0)
        return result;
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        CLLog("failed to initialize iconv with encodings '%s' => '%s'", from, to);
        return nullptr;
    }
    const size_t chunk = length > 100799 ? 1024 : length / 100 + 16;
    char *input = static_cast<char *>(const_cast<void *>(bytes));
    size_t inputLeft = length;
    size_t growth = length + chunk;
    while (inputLeft > 0) {
        const size_t had = result->length();
        result->setLength(had + growth);
        char *output = static_cast<char *>(result->mutableBytes()) + had;
        size_t outputLeft = growth;
        const size_t outcome = iconv(converter, &input, &inputLeft, &output, &outputLeft);
        const int failure = errno;
        result->setLength(had + growth - outputLeft);
        if (outcome == static_cast<size_t>(-1) && failure != E2BIG) {
            iconv_close(converter);
            return nullptr;
        }
        growth = chunk;
    }
    iconv_close(converter);
    return result;
}

CLUTF8String *CLUTF8String::makeWithBytes(
    const void *bytes, size_t length, CLStringEncoding encoding)
{
    CL_PARAM_CHECK_TEXT(bytes, "bytes");
    const auto *input = static_cast<const char *>(bytes);
    if (encoding < 0 || encoding > CLMacOSRomanStringEncoding)
        CL_ASSERT_FAIL("Unsupported string encoding");
    const char *name = encodingdetail::iconvName(encoding);
    if (!name || length == 0)
        return makeAdopting(c_strndup(input, length));
    CLMutableData *converted = _convertBytesLengthEncodingToEncoding(bytes, length, name, "UTF-8");
    if (converted)
        return makeAdopting(
            c_strndup(static_cast<const char *>(converted->bytes()), converted->length()));
    switch (encoding) {
    case CLUTF32LittleEndianStringEncoding:
        return makeAdopting(c_strndup(input, length));
    case CLWindowsCP1252StringEncoding: {
        // Text from other people's files: bytes the code page leaves
        // undefined must not make the whole text disappear.
        const std::string text
            = encodingdetail::cp1252ToUTF8(static_cast<const uint8_t *>(bytes), length);
        return makeAdopting(c_strndup(text.data(), text.size()));
    }
    default:
        CL_ASSERT_FAIL("Failed to convert MacOSRoman into UTF8");
        return nullptr;
    }
}

const char *CLUTF8String::cString()
{
    if (!*_utf8String || encodingdetail::isASCII(_utf8String))
        return _utf8String;
    CLMutableData *latin1
        = _convertBytesLengthEncodingToEncoding(_utf8String, byteLength(), "UTF-8", "ISO-8859-1");
    // Text outside Latin-1 keeps its UTF-8 form rather than failing: file
    // names and notes in any script must pass through.
    if (!latin1 || latin1->length() == 0)
        return _utf8String;
    latin1->appendBytesLength("", 1);
    return static_cast<const char *>(latin1->bytes());
}

CLString *CLString::initWithBytesLengthEncoding(
    const void *bytes, size_t length, CLStringEncoding encoding)
{
    CL_PARAM_CHECK(_isPlaceholderString());
    if (encoding == CLASCIIStringEncoding && this == CLString::alloc()) {
        if (!bytes || length == 0)
            return CLConstString::makeBorrowing("", 0, false);
        return CLConstString::makeCopying(static_cast<const char *>(bytes), length);
    }
    try {
        return CLUTF8String::makeWithBytes(bytes, length, encoding);
    } catch (...) {
        return CLUTF8String::makeWithText("");
    }
}

CLString *CLString::initWithBytesNoCopyLengthEncodingFreeWhenDone(
    void *bytes, size_t length, CLStringEncoding encoding, bool freeWhenDone)
{
    CL_PARAM_CHECK_TEXT(freeWhenDone == false, "freeBuffer == false");
    return initWithBytesLengthEncoding(bytes, length, encoding);
}

CLString *CLString::initWithDataEncoding(CLData *data, CLStringEncoding encoding)
{
    CL_PARAM_CHECK_TEXT(data, "data");
    const void *bytes = data->bytes();
    return initWithBytesLengthEncoding(bytes ? bytes : "", data->length(), encoding);
}

CLString *CLString::initWithCharactersLength(const uint32_t *characters, size_t length)
{
    return initWithBytesLengthEncoding(characters, length * 4, CLUTF32LittleEndianStringEncoding);
}

CLString *CLString::initWithContentsOfFile(cl_string path)
{
    CL_PARAM_CHECK(_isPlaceholderString());
    CLData *data = CLData::dataWithContentsOfFile(path);
    CL_PARAM_CHECK_TEXT(data, "data");
    // The file's text is UTF-8, after a byte-order mark when it has one;
    // UTF-16 files announce themselves by their mark.
    const auto *bytes = static_cast<const uint8_t *>(data->bytes());
    const size_t length = data->length();
    if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return initWithBytesLengthEncoding(bytes + 3, length - 3, CLUTF8StringEncoding);
    if (length >= 2
        && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        CLMutableData *converted
            = _convertBytesLengthEncodingToEncoding(bytes, length, "UTF-16", "UTF-8");
        if (converted)
            return initWithBytesLengthEncoding(converted->bytes() ? converted->bytes() : "",
                converted->length(), CLUTF8StringEncoding);
    }
    return initWithBytesLengthEncoding(
        bytes ? static_cast<const void *>(bytes) : "", length, CLUTF8StringEncoding);
}

CLData *CLString::dataUsingEncoding(CLStringEncoding encoding)
{
    switch (encoding) {
    case CLDefaultStringEncoding:
    case CLASCIIStringEncoding: {
        const char *text = cString();
        return CLData::dataWithBytesLength(text, std::strlen(text));
    }
    case CLUTF8StringEncoding: {
        const char *text = UTF8String();
        return CLData::dataWithBytesLength(text, isUnicode() ? std::strlen(text) : length());
    }
    case CLUTF32LittleEndianStringEncoding:
    case CLWindowsCP1252StringEncoding:
    case CLMacOSRomanStringEncoding: {
        const char *text = UTF8String();
        return _convertBytesLengthEncodingToEncoding(
            text, std::strlen(text), "UTF-8", encodingdetail::iconvName(encoding));
    }
    default:
        CL_ASSERT_FAIL("Unsupported string encoding");
        return nullptr;
    }
}

const char *CLString::cStringUsingEncoding(CLStringEncoding encoding)
{
    CLData *data = dataUsingEncoding(encoding);
    if (!data)
        return nullptr;
    CLMutableData *terminated = CLMutableData::dataWithData(data);
    const uint32_t zeros = 0;
    terminated->appendBytesLength(&zeros, encoding == CLUTF32LittleEndianStringEncoding ? 4 : 1);
    return static_cast<const char *>(terminated->bytes());
}

const char *CLString::lossyCString()
{
    return cString();
}

uint32_t CLString::cStringLength()
{
    return static_cast<uint32_t>(std::strlen(cString()));
}

void CLString::getCString(char *buffer)
{
    const char *text = cString();
    std::memcpy(buffer, text, std::strlen(text) + 1);
}

void CLString::getCStringMaxLength(char *buffer, size_t maxLength)
{
    std::strncpy(buffer, cString(), maxLength);
}

const uint32_t *CLString::characters()
{
    CLData *data = dataUsingEncoding(CLUTF32LittleEndianStringEncoding);
    CL_PARAM_CHECK_TEXT(data, "data");
    CLMutableData *terminated = CLMutableData::dataWithData(data);
    const uint32_t zero = 0;
    terminated->appendBytesLength(&zero, sizeof zero);
    return static_cast<const uint32_t *>(terminated->bytes());
}

void CLString::getCharacters(uint32_t *buffer)
{
    getCharactersRange(buffer, CLMakeRange(0, length()));
}

void CLString::getCharactersRange(uint32_t *buffer, CLRange range)
{
    CLData *data = dataUsingEncoding(CLUTF32LittleEndianStringEncoding);
    CL_PARAM_CHECK_TEXT(data, "data");
    const size_t available = data->length() / 4;
    if (range.location > available || range.length > available - range.location)
        CLException::raiseFormat(CLRangeException, "Range (%d,%d) overlaps range (%d, %d)",
            static_cast<int>(range.location), static_cast<int>(range.length), 0,
            static_cast<int>(available));
    if (range.length > 0)
        data->getBytesRange(buffer, CLMakeRange(range.location * 4, range.length * 4));
}

bool CLString::writeToFileAtomically(cl_string path, bool atomically)
{
    CL_PARAM_CHECK_TEXT(!path.isNull(), "path");
    const char *text = isUnicode() ? UTF8String() : cString();
    const size_t bytes = isUnicode() ? std::strlen(text) : length();
    const auto data = CLRef<CLData>::adopt(CLData::alloc()->initWithBytesNoCopyLengthFreeWhenDone(
        const_cast<char *>(text), static_cast<uint32_t>(bytes), false));
    return data && data->writeToFileAtomically(path, atomically);
}

CLString *CLString::stringByAddingPercentEscapesUsingEncoding(CLStringEncoding encoding)
{
    CLData *data = dataUsingEncoding(encoding);
    if (!data)
        return nullptr;
    const auto *bytes = static_cast<const uint8_t *>(data->bytes());
    std::string escaped;
    escaped.reserve(data->length() * 3);
    static constexpr char hex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < data->length(); ++i) {
        const uint8_t c = bytes[i];
        if (encodingdetail::needsPercentEscape(c)) {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 0x0F];
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return CLString::alloc()
        ->initWithBytesLengthEncoding(escaped.data(), escaped.size(), CLASCIIStringEncoding)
        ->autorelease();
}

CLString *CLString::stringByReplacingPercentEscapesUsingEncoding(CLStringEncoding encoding)
{
    if (length() == 0)
        return this;
    CLData *data = dataUsingEncoding(encoding);
    if (!data)
        return nullptr;
    const auto *bytes = static_cast<const uint8_t *>(data->bytes());
    const size_t total = data->length();
    std::string decoded;
    decoded.reserve(total);
    for (size_t i = 0; i < total;) {
        if (bytes[i] != '%') {
            decoded += static_cast<char>(bytes[i++]);
            continue;
        }
        // A "%" at the very end has nothing to decode and is dropped.
        if (i + 1 >= total)
            break;
        const uint8_t next = bytes[i + 1];
        if (next == '%') {
            decoded += '%';
            i += 2;
            continue;
        }
        const int high = encodingdetail::hexValue(next);
        if (high < 0) {
            decoded += static_cast<char>(next);
            i += 2;
            continue;
        }
        if (i + 2 >= total)
            break;
        const int low = encodingdetail::hexValue(bytes[i + 2]);
        decoded += static_cast<char>(low < 0 ? bytes[i + 2] : (high << 4) | low);
        i += 3;
    }
    return CLString::alloc()
        ->initWithBytesLengthEncoding(decoded.data(), decoded.size(), encoding)
        ->autorelease();
}

CLMutableString *CLString::stringByXMLEscapingEntities()
{
    CLMutableString *escaped = mutableCopy()->autorelease();
    const std::pair<const char *, const char *> entities[] = {
        { "&", "&amp;" },
        { "\"", "&quot;" },
        { "'", "&apos;" },
        { "<", "&lt;" },
        { ">", "&gt;" },
    };
    for (const auto &[character, entity] : entities)
        escaped->replaceOccurrencesOfStringWithStringOptionsRange(
            character, entity, 0, CLMakeRange(0, escaped->length()));
    return escaped;
}

CLString *CLString::stringByReplacingLineEndingsWithSpace()
{
    CLMutableString *replaced = mutableCopy()->autorelease();
    uint32_t count = 0;
    for (const char *ending : { "\r\n", "\r", "\n" })
        count += replaced->replaceOccurrencesOfStringWithStringOptionsRange(
            ending, " ", 0, CLMakeRange(0, replaced->length()));
    if (count == 0)
        return retain()->autorelease();
    return replaced;
}

CLRange CLString::lineRangeForRange(CLRange range)
{
    return encodingdetail::searchTerminators(
        this, range, { "\r\n", "\r", "\xE2\x80\xA8", "\n", "\xE2\x80\xA9" });
}

CLRange CLString::paragraphRangeForRange(CLRange range)
{
    return encodingdetail::searchTerminators(this, range, { "\n", "\xE2\x80\xA9" });
}
