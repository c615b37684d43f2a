#include "core/CLUTF8Text.h"

#include "core/CLCheck.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

namespace {
namespace utf8detail {

    size_t leadWidth(unsigned char lead)
    {
        if (lead < 0x80)
            return 1;
        if ((lead & 0xE0) == 0xC0)
            return 2;
        if ((lead & 0xF0) == 0xE0)
            return 3;
        if ((lead & 0xF8) == 0xF0)
            return 4;
        return 1;
    }

    bool isContinuation(unsigned char byte)
    {
        return (byte & 0xC0) == 0x80;
    }

} // namespace utf8detail
} // namespace

size_t utf8_char_width(const char *text)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    if (!bytes[0])
        return 0;
    const size_t width = utf8detail::leadWidth(bytes[0]);
    // A sequence cut short (by the terminator or a non-continuation byte)
    // counts as one byte, so no walk ever steps over the terminator.
    for (size_t i = 1; i < width; ++i) {
        if (!utf8detail::isContinuation(bytes[i]))
            return 1;
    }
    return width;
}

size_t utf8_strlen(const char *text)
{
    size_t count = 0;
    while (*text) {
        text += utf8_char_width(text);
        ++count;
    }
    return count;
}

size_t utf8_strnlen(const char *text, size_t byteLength)
{
    size_t count = 0;
    const char *end = text + byteLength;
    while (text < end && *text) {
        text += utf8_char_width(text);
        ++count;
    }
    return count;
}

uint32_t utf8_unichar_next(const char **cursor)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(*cursor);
    const size_t width = utf8_char_width(*cursor);
    if (width == 0)
        return 0;
    *cursor += width;
    switch (width) {
    case 2:
        if (bytes[0] >= 0xC0)
            return ((bytes[0] & 0x1Fu) << 6) | (bytes[1] & 0x3Fu);
        break;
    case 3:
        return ((bytes[0] & 0x0Fu) << 12) | ((bytes[1] & 0x3Fu) << 6) | (bytes[2] & 0x3Fu);
    case 4:
        return ((bytes[0] & 0x07u) << 18) | ((bytes[1] & 0x3Fu) << 12) | ((bytes[2] & 0x3Fu) << 6)
            | (bytes[3] & 0x3Fu);
    default:
        break;
    }
    // A plain byte, or a stray byte that starts no valid sequence: its value.
    return bytes[0];
}

int utf8_strncmp(const char *a, const char *b, size_t n)
{
    CL_PARAM_CHECK_TEXT(a && b, "p1 && p2");
    for (size_t i = 0; i < n; ++i) {
        const bool aEnded = *a == '\0';
        const bool bEnded = *b == '\0';
        if (aEnded && bEnded)
            return 0;
        if (aEnded)
            return -1;
        if (bEnded)
            return 1;
        const uint32_t ca = utf8_unichar_next(&a);
        const uint32_t cb = utf8_unichar_next(&b);
        if (ca != cb)
            return static_cast<int>(ca) - static_cast<int>(cb);
    }
    return 0;
}

const char *utf8_skip(const char *text, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (!*text)
            return nullptr;
        text += utf8_char_width(text);
    }
    return text;
}

char *c_strndup(const char *text, size_t n)
{
    CL_PARAM_CHECK_TEXT(text, "s");
    auto *copy = static_cast<char *>(std::malloc(n + 1));
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

char *c_strcat(char *buffer, const char *text)
{
    CL_PARAM_CHECK_TEXT(text, "s");
    if (!buffer)
        return c_strndup(text, std::strlen(text));
    const size_t had = std::strlen(buffer);
    const size_t added = std::strlen(text);
    const size_t needed = had + added + 1;
    // The buffer carries no capacity of its own, so the allocator's is asked;
    // growing by half again at least keeps append after append from copying
    // the whole text each time realloc has to move it.
    if (malloc_usable_size(buffer) < needed) {
        // Text inside the buffer (appending it to itself) moves with it.
        const bool inside = text >= buffer && text <= buffer + had;
        const size_t offset = inside ? size_t(text - buffer) : 0;
        auto *grown = static_cast<char *>(std::realloc(buffer, std::max(needed, had + had / 2 + 1)));
        if (!grown)
            throw std::bad_alloc();
        buffer = grown;
        if (inside)
            text = grown + offset;
    }
    std::memmove(buffer + had, text, added + 1);
    return buffer;
}
