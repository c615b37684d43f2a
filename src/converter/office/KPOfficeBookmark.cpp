/*
 * Builds and reads bookmark names that consist of a kind and underscore-separated fields. Writing
 * goes through the two += operators, which escape a value and append it to name. Reading starts
 * with init, usually goes on with skipPrefix, and then takes fields in order through nextString or
 * nextInt, which share position.
 */
#include "converter/office/KPOfficeBookmark.h"

#include "core/CLCheck.h"
#include "core/CLString.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

const char kHex[] = "0123456789ABCDEF";

bool copiedAsIs(unsigned char byte)
{
    return ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
        && byte != 'y';
}

int hexValue(char digit)
{
    for (int i = 0; i < 16; ++i) {
        if (kHex[i] == digit)
            return i;
    }
    return 0;
}

} // namespace

KPOfficeBookmark::KPOfficeBookmark(const char *kind)
    : name(kind ? kind : "")
{
}

void KPOfficeBookmark::init(const char *text)
{
    id.clear();
    name = text ? text : "";
    position = 0;
    tailRead = false;
}

KPOfficeBookmark &KPOfficeBookmark::operator+=(cl_string text)
{
    // An empty name gets no leading separator, so the first field then starts the name.
    if (!name.empty())
        name += '_';
    const char *bytes = text.cstr();
    for (; bytes && *bytes; ++bytes) {
        const auto byte = static_cast<unsigned char>(*bytes);
        if (copiedAsIs(byte)) {
            name += static_cast<char>(byte);
        } else {
            // '-' (0x2D) becomes "y2D", '_' becomes "y5F" and 'y' itself "y79".
            name += 'y';
            name += kHex[byte >> 4];
            name += kHex[byte & 15];
        }
    }
    return *this;
}

KPOfficeBookmark &KPOfficeBookmark::operator+=(int value)
{
    return *this += std::to_string(value);
}

bool KPOfficeBookmark::hasPrefix(const char *kind) const
{
    CL_PARAM_CHECK_TEXT(kind, "s");
    const std::string prefix = kind;
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    // Kind "ab" matches "ab" and "ab_1" but not "abc_1".
    return name.size() == prefix.size() || name[prefix.size()] == '_';
}

bool KPOfficeBookmark::skipPrefix(const char *kind)
{
    if (!hasPrefix(kind))
        return false;
    position += std::string(kind).size();
    if (position < name.size() && name[position] == '_')
        ++position;
    return true;
}

CLString *KPOfficeBookmark::nextString()
{
    // For "a_", reading "a" leaves position at 2, the size; the next call returns the empty tail
    // field and the one after returns null.
    if (position >= name.size()) {
        // A name ending in the separator ends with one empty field.
        if (position != name.size() || name.empty() || name.back() != '_' || tailRead)
            return nullptr;
        tailRead = true;
        return CLString::string();
    }
    size_t end = name.find('_', position);
    const size_t next = end == std::string::npos ? name.size() : end + 1;
    if (end == std::string::npos)
        end = name.size();
    std::string decoded;
    for (size_t at = position; at < end; ++at) {
        if (name[at] != 'y') {
            decoded += name[at];
            continue;
        }
        // A cut-off escape decodes what it has and never reads past the field.
        const int high = at + 1 < end ? hexValue(name[at + 1]) : 0;
        const int low = at + 2 < end ? hexValue(name[at + 2]) : 0;
        // "y2D" gives 2 << 4 | 13 = 0x2D; a field cut off as "y4" gives 0x40.
        decoded += static_cast<char>((high << 4) | low);
        at += 2;
    }
    position = next;
    return CLString::stringWithUTF8StringLength(decoded.data(), decoded.size());
}

int KPOfficeBookmark::nextInt()
{
    CLString *field = nextString();
    if (!field)
        return 0;
    // Text without leading digits reads as 0, and numbers beyond int are clamped to its limits.
    const long value = std::strtol(field->UTF8String(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}
