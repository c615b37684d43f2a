#include "online/CBlowFish.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {
namespace blowfishdetail {

    // The author's schedule takes at most 448 bits of key; OpenSSL would use up to 576.
    constexpr std::size_t longestKey = 56;

    void writeBlock(const CBlowFish::Block &block, unsigned char *bytes)
    {
        for (int i = 0; i < 4; ++i) {
            bytes[i] = static_cast<unsigned char>(block.left >> (24 - 8 * i));
            bytes[4 + i] = static_cast<unsigned char>(block.right >> (24 - 8 * i));
        }
    }

    void checkLength(std::size_t length)
    {
        if (length == 0 || length % 8 != 0)
            throw std::invalid_argument("Blowfish buffer length not a non-zero multiple of 8");
    }

} // namespace blowfishdetail
} // namespace

using namespace blowfishdetail;

// OpenSSL 3 marks its single-cipher calls deprecated in favour of EVP, whose
// Blowfish lives in the legacy provider that a default configuration does
// not load; the low-level calls need no provider.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

CBlowFish::CBlowFish(const unsigned char *key, std::size_t keyLength)
    : CBlowFish(key, keyLength, Block { 0, 0 })
{
}

CBlowFish::CBlowFish(const unsigned char *key, std::size_t keyLength, Block initialChain)
{
    if (!key || keyLength == 0)
        throw std::invalid_argument("Blowfish key of length 0");
    BF_set_key(&_key, int(std::min(keyLength, longestKey)), key);
    writeBlock(initialChain, _initialChain);
    resetChain();
}

void CBlowFish::resetChain()
{
    std::memcpy(_chain, _initialChain, sizeof _chain);
}

void CBlowFish::Encrypt(Block &block) const
{
    BF_LONG data[2] = { block.left, block.right };
    BF_encrypt(data, &_key);
    block = { std::uint32_t(data[0]), std::uint32_t(data[1]) };
}

void CBlowFish::Decrypt(Block &block) const
{
    BF_LONG data[2] = { block.left, block.right };
    BF_decrypt(data, &_key);
    block = { std::uint32_t(data[0]), std::uint32_t(data[1]) };
}

void CBlowFish::Encrypt(const unsigned char *in, unsigned char *out, std::size_t length, int mode)
{
    run(in, out, length, mode, BF_ENCRYPT);
}

void CBlowFish::Decrypt(const unsigned char *in, unsigned char *out, std::size_t length, int mode)
{
    run(in, out, length, mode, BF_DECRYPT);
}

void CBlowFish::run(
    const unsigned char *in, unsigned char *out, std::size_t length, int mode, int direction)
{
    checkLength(length);
    if (mode == CBC) {
        BF_cbc_encrypt(in, out, long(length), &_key, _chain, direction);
    } else if (mode == CFB) {
        // Whole blocks only, so every call starts at the beginning of a block.
        int used = 0;
        BF_cfb64_encrypt(in, out, long(length), &_key, _chain, &used, direction);
    } else {
        for (std::size_t at = 0; at < length; at += 8)
            BF_ecb_encrypt(in + at, out + at, &_key, direction);
    }
}

#pragma GCC diagnostic pop
