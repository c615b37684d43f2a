#include "foundation/text/MD5.h"

#include <algorithm>
#include <cstring>

namespace {
namespace md5detail {

    inline uint32_t rotl(uint32_t x, int n)
    {
        return (x << n) | (x >> (32 - n));
    }

    inline uint32_t load32(const unsigned char *p)
    {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }

    inline void store32(unsigned char *p, uint32_t v)
    {
        p[0] = v & 0xff;
        p[1] = (v >> 8) & 0xff;
        p[2] = (v >> 16) & 0xff;
        p[3] = (v >> 24) & 0xff;
    }

    constexpr uint32_t T[64] = {
        0xd76aa478,
        0xe8c7b756,
        0x242070db,
        0xc1bdceee,
        0xf57c0faf,
        0x4787c62a,
        0xa8304613,
        0xfd469501,
        0x698098d8,
        0x8b44f7af,
        0xffff5bb1,
        0x895cd7be,
        0x6b901122,
        0xfd987193,
        0xa679438e,
        0x49b40821,
        0xf61e2562,
        0xc040b340,
        0x265e5a51,
        0xe9b6c7aa,
        0xd62f105d,
        0x02441453,
        0xd8a1e681,
        0xe7d3fbc8,
        0x21e1cde6,
        0xc33707d6,
        0xf4d50d87,
        0x455a14ed,
        0xa9e3e905,
        0xfcefa3f8,
        0x676f02d9,
        0x8d2a4c8a,
        0xfffa3942,
        0x8771f681,
        0x6d9d6122,
        0xfde5380c,
        0xa4beea44,
        0x4bdecfa9,
        0xf6bb4b60,
        0xbebfbc70,
        0x289b7ec6,
        0xeaa127fa,
        0xd4ef3085,
        0x04881d05,
        0xd9d4d039,
        0xe6db99e5,
        0x1fa27cf8,
        0xc4ac5665,
        0xf4292244,
        0x432aff97,
        0xab9423a7,
        0xfc93a039,
        0x655b59c3,
        0x8f0ccc92,
        0xffeff47d,
        0x85845dd1,
        0x6fa87e4f,
        0xfe2ce6e0,
        0xa3014314,
        0x4e0811a1,
        0xf7537e82,
        0xbd3af235,
        0x2ad7d2bb,
        0xeb86d391,
    };

    constexpr int S[64] = {
        7,
        12,
        17,
        22,
        7,
        12,
        17,
        22,
        7,
        12,
        17,
        22,
        7,
        12,
        17,
        22,
        5,
        9,
        14,
        20,
        5,
        9,
        14,
        20,
        5,
        9,
        14,
        20,
        5,
        9,
        14,
        20,
        4,
        11,
        16,
        23,
        4,
        11,
        16,
        23,
        4,
        11,
        16,
        23,
        4,
        11,
        16,
        23,
        6,
        10,
        15,
        21,
        6,
        10,
        15,
        21,
        6,
        10,
        15,
        21,
        6,
        10,
        15,
        21,
    };

    void addToCount(md5_ctx *context, size_t length)
    {
        const uint64_t total = (uint64_t(context->total[1]) << 32 | context->total[0]) + length;
        context->total[0] = uint32_t(total);
        context->total[1] = uint32_t(total >> 32);
    }

} // namespace md5detail
} // namespace

void process_block(md5_ctx *context, const void *bytes, size_t length)
{
    using namespace md5detail;
    const auto *p = static_cast<const unsigned char *>(bytes);
    addToCount(context, length);
    for (size_t block = 0; block + 64 <= length; block += 64, p += 64) {
        uint32_t X[16];
        for (int i = 0; i < 16; ++i)
            X[i] = load32(p + 4 * i);
        uint32_t a = context->A, b = context->B, c = context->C, d = context->D;
        for (int i = 0; i < 64; ++i) {
            uint32_t f;
            int g;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            const uint32_t rotated = b + rotl(a + f + T[i] + X[g], S[i]);
            a = d;
            d = c;
            c = b;
            b = rotated;
        }
        context->A += a;
        context->B += b;
        context->C += c;
        context->D += d;
    }
}

void md5_process(md5_ctx *context, const void *bytes, size_t length)
{
    const auto *p = static_cast<const unsigned char *>(bytes);
    if (context->buflen > 0) {
        const size_t take = std::min<size_t>(128 - context->buflen, length);
        std::memcpy(context->buffer + context->buflen, p, take);
        context->buflen += uint32_t(take);
        p += take;
        length -= take;
        if (context->buflen >= 64) {
            const uint32_t whole = context->buflen & ~63u;
            process_block(context, context->buffer, whole);
            context->buflen -= whole;
            std::memmove(context->buffer, context->buffer + whole, context->buflen);
        }
    }
    if (length > 64) {
        const size_t whole = length & ~size_t(63);
        process_block(context, p, whole);
        p += whole;
        length -= whole;
    }
    if (length > 0) {
        std::memcpy(context->buffer + context->buflen, p, length);
        context->buflen += uint32_t(length);
        if (context->buflen >= 64) {
            process_block(context, context->buffer, 64);
            context->buflen -= 64;
            std::memmove(context->buffer, context->buffer + 64, context->buflen);
        }
    }
}

void md5_finish(md5_ctx *context, unsigned char digest[16])
{
    using namespace md5detail;
    const uint64_t bits
        = ((uint64_t(context->total[1]) << 32 | context->total[0]) + context->buflen) * 8;
    const uint32_t size = context->buflen < 56 ? 64 : 128;
    std::memset(context->buffer + context->buflen, 0, size - context->buflen);
    context->buffer[context->buflen] = 0x80;
    store32(context->buffer + size - 8, uint32_t(bits));
    store32(context->buffer + size - 4, uint32_t(bits >> 32));
    process_block(context, context->buffer, size);
    store32(digest, context->A);
    store32(digest + 4, context->B);
    store32(digest + 8, context->C);
    store32(digest + 12, context->D);
}

void md5_buffer(const void *bytes, uint32_t length, unsigned char digest[16])
{
    md5_ctx context;
    md5_process(&context, bytes, length);
    md5_finish(&context, digest);
}
