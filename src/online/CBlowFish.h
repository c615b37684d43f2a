#pragma once

#include <openssl/blowfish.h>

#include <cstddef>
#include <cstdint>

// The Blowfish block cipher with its author's published key schedule, so
// the published test vectors hold: each 8-byte block is two 32-bit halves
// read and written big-endian. Whole-buffer operations chain CBC and CFB
// from the initial block and go on from where the last call left off until
// resetChain(). The rounds are OpenSSL's.
//
//     CBlowFish cipher(key, keyLength);
//     cipher.Decrypt(cipherText, plainText, length, CBlowFish::ECB);
//
// A key length of 0, or a buffer length of 0 or not a multiple of 8, throws
// std::invalid_argument. Not thread-safe; one object per use.
class CBlowFish
{
public:
    enum Mode { ECB = 0, CBC = 1, CFB = 2 };

    struct Block
    {
        std::uint32_t left;
        std::uint32_t right;
    };

    // Keys longer than 56 bytes use their first 56.
    CBlowFish(const unsigned char *key, std::size_t keyLength);
    CBlowFish(const unsigned char *key, std::size_t keyLength, Block initialChain);

    void Encrypt(Block &block) const;
    void Decrypt(Block &block) const;
    void Encrypt(const unsigned char *in, unsigned char *out, std::size_t length, int mode = ECB);
    void Decrypt(const unsigned char *in, unsigned char *out, std::size_t length, int mode = ECB);
    void resetChain();

private:
    void run(const unsigned char *in, unsigned char *out, std::size_t length, int mode, int direction);

    BF_KEY _key;
    unsigned char _initialChain[8];
    // The running CBC or CFB chain, big-endian as OpenSSL keeps it.
    unsigned char _chain[8];
};
