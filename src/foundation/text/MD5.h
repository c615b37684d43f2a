#pragma once

#include <QCryptographicHash>
#include <cstddef>
#include <cstdint>

// The MD5 message digest (RFC 1321), computed by Qt's hash. Identifiers made
// from it are stored in documents, so it must stay bit-exact MD5.
//
//     md5_ctx ctx;  // starts at the RFC initial state
//     md5_process(&ctx, part1, n1);
//     md5_process(&ctx, part2, n2);
//     unsigned char digest[16];
//     md5_finish(&ctx, digest);

struct md5_ctx
{
    QCryptographicHash hash { QCryptographicHash::Md5 };
};

// The digest of `length` bytes into 16 bytes.
void md5_buffer(const void *bytes, uint32_t length, unsigned char digest[16]);
// Adds bytes to a running computation.
void md5_process(md5_ctx *context, const void *bytes, size_t length);
// Writes the digest of everything added (A, B, C, D little-endian).
void md5_finish(md5_ctx *context, unsigned char digest[16]);
