#pragma once

#include <cstddef>
#include <cstdint>

// The MD5 message digest (RFC 1321).
//
//     md5_ctx ctx;  // starts at the RFC initial state
//     md5_process(&ctx, part1, n1);
//     md5_process(&ctx, part2, n2);
//     unsigned char digest[16];
//     md5_finish(&ctx, digest);

struct md5_ctx
{
    uint32_t A = 0x67452301;
    uint32_t B = 0xefcdab89;
    uint32_t C = 0x98badcfe;
    uint32_t D = 0x10325476;
    uint32_t total[2] = { 0, 0 }; // bytes processed, low and high word
    uint32_t buflen = 0;
    alignas(uint32_t) unsigned char buffer[128] = {};
};

// The digest of `length` bytes into 16 bytes.
void md5_buffer(const void *bytes, uint32_t length, unsigned char digest[16]);
// Adds bytes to a running computation.
void md5_process(md5_ctx *context, const void *bytes, size_t length);
// Pads, processes the last blocks and writes the digest (A, B, C, D little-endian).
void md5_finish(md5_ctx *context, unsigned char digest[16]);
// The compression function over whole 64-byte blocks; `length` is a multiple of 64.
void process_block(md5_ctx *context, const void *bytes, size_t length);
