/*
 * Turns an icon file into PNG bytes. PNGDataFromICOData picks one entry of the icon's directory
 * and returns its bytes unchanged when they are a PNG already. Otherwise readBitmap decodes the
 * entry into an RGBA Image, which pngOf packs with zlib. Icon fields and pixels are read through
 * Reader, whose bad flag lets a group of reads be tested once at its end.
 */
#include "converter/office/KPOfficePicture.h"

#include "converter/QNImageUtility.h"
#include "core/CLData.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
namespace officepicturedetail {

    const unsigned char pngSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

    // Bytes read with bounds: every read past the end answers 0 and marks the
    // reader, so a damaged icon gives no picture instead of a wrong one.
    struct Reader
    {
        const unsigned char *data;
        size_t size;
        bool bad = false;

        bool has(size_t offset, size_t count) const
        {
            // Subtracting after the first test avoids offset + count, which could wrap around for
            // huge values and pass.
            return offset <= size && count <= size - offset;
        }
        uint32_t u8(size_t offset)
        {
            if (!has(offset, 1)) {
                // The flag is never cleared, so a caller may read several fields and test it
                // afterwards.
                bad = true;
                return 0;
            }
            return data[offset];
        }
        // Icon files are little-endian: the bytes 34 12 read as 0x1234.
        uint32_t u16(size_t offset) { return u8(offset) | u8(offset + 1) << 8; }
        uint32_t u32(size_t offset) { return u16(offset) | u16(offset + 2) << 16; }
    };

    // Straight RGBA, top row first.
    struct Image
    {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<unsigned char> rgba;
    };

    // PNG stores its numbers with the high byte first, the reverse of the icon's order.
    void appendBig32(std::string &out, uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((value >> shift) & 0xff);
    }

    void appendChunk(std::string &out, const char *type, const std::string &data)
    {
        // The length counts the data alone, while the checksum below covers the four type letters
        // and the data.
        appendBig32(out, uint32_t(data.size()));
        const std::string typed = std::string(type, 4) + data;
        out += typed;
        appendBig32(out,
            uint32_t(crc32(0, reinterpret_cast<const Bytef *>(typed.data()), uInt(typed.size()))));
    }

    CLData *pngOf(const Image &image)
    {
        std::string rows;
        const size_t stride = size_t(image.width) * 4;
        rows.reserve((stride + 1) * image.height);
        for (uint32_t y = 0; y < image.height; ++y) {
            // Each PNG row starts with a filter byte; 0 means the row is stored unfiltered. It is
            // the extra 1 in the reserved size.
            rows += char(0);
            rows.append(reinterpret_cast<const char *>(image.rgba.data() + y * stride), stride);
        }
        // compressBound gives the largest size the packed rows can need. compress2 then overwrites
        // packedSize with the size used, and the buffer is cut to that.
        uLongf packedSize = compressBound(uLong(rows.size()));
        std::string packed(packedSize, '\0');
        if (compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef *>(rows.data()), uLong(rows.size()),
                Z_BEST_COMPRESSION)
            != Z_OK)
            return nullptr;
        packed.resize(packedSize);
        std::string header;
        appendBig32(header, image.width);
        appendBig32(header, image.height);
        // Eight bits per channel, colour type 6 (RGBA), then default compression and filtering and
        // no interlacing. The explicit length 5 keeps the zero bytes, at which a plain literal
        // would end.
        header += std::string("\x08\x06\x00\x00\x00", 5);
        std::string png(reinterpret_cast<const char *>(pngSignature), sizeof pngSignature);
        appendChunk(png, "IHDR", header);
        appendChunk(png, "IDAT", packed);
        appendChunk(png, "IEND", {});
        return CLData::dataWithBytesLength(png.data(), png.size());
    }

    // An uncompressed device-independent bitmap of an icon entry: its colour
    // rows, bottom first, then the transparency mask (a set bit is clear).
    bool readBitmap(Reader &in, size_t at, Image &image)
    {
        const uint32_t headerSize = in.u32(at);
        const int32_t width = int32_t(in.u32(at + 4));
        const int32_t doubled = int32_t(in.u32(at + 8));
        const uint32_t depth = in.u16(at + 14);
        const uint32_t compression = in.u32(at + 16);
        uint32_t colours = in.u32(at + 32);
        // The limit of 1024 on both sides bounds the buffer allocated below. A doubled height of 1
        // halves to 0 rows and is refused too.
        if (in.bad || headerSize < 40 || compression != 0 || width <= 0 || width > 1024
            || doubled <= 0 || doubled / 2 > 1024 || doubled / 2 == 0)
            return false;
        if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32)
            return false;
        image.width = uint32_t(width);
        // The stored height counts the colour rows and the mask rows together: 64 stands for a
        // picture 32 rows high.
        image.height = uint32_t(doubled / 2);
        // A count of 0 means a full palette, for example 16 colours at depth 4. Capping it keeps
        // the palette within what an index can address.
        if (depth <= 8 && (colours == 0 || colours > (1u << depth)))
            colours = 1u << depth;
        const size_t palette = at + headerSize;
        const size_t pixels = palette + size_t(colours) * 4;
        // Rows are padded to four bytes: 17 pixels at depth 24 take 408 bits, (408 + 31) / 32 = 13
        // words, so 52 bytes.
        const size_t colourStride = (size_t(depth) * image.width + 31) / 32 * 4;
        const size_t maskStride = (size_t(image.width) + 31) / 32 * 4;
        const size_t mask = pixels + colourStride * image.height;
        if (!in.has(pixels, colourStride * image.height))
            return false;
        // Missing colour rows refuse the icon, but a missing mask does not.
        const bool hasMask = in.has(mask, maskStride * image.height);
        image.rgba.assign(size_t(image.width) * image.height * 4, 0);
        bool anyAlpha = false;
        for (uint32_t row = 0; row < image.height; ++row) {
            // Rows are stored bottom first, so output row 0 comes from the last stored row.
            const size_t source = pixels + size_t(image.height - 1 - row) * colourStride;
            for (uint32_t x = 0; x < image.width; ++x) {
                unsigned char *out = image.rgba.data() + (size_t(row) * image.width + x) * 4;
                uint32_t blue = 0, green = 0, red = 0, alpha = 255;
                if (depth == 32 || depth == 24) {
                    const size_t p = source + size_t(x) * (depth / 8);
                    blue = in.u8(p);
                    green = in.u8(p + 1);
                    red = in.u8(p + 2);
                    if (depth == 32) {
                        alpha = in.u8(p + 3);
                        anyAlpha = anyAlpha || alpha != 0;
                    }
                } else {
                    const size_t bit = size_t(x) * depth;
                    const uint32_t byte = in.u8(source + bit / 8);
                    // The leftmost pixel sits in the high bits. At depth 4, pixel 1 has bit = 4
                    // and shift 8 - 4 - 4 = 0, which selects the low half of the first byte.
                    const uint32_t index = (byte >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
                    // A palette index without an entry refuses the whole icon, as the bytes there
                    // belong to the pixels.
                    if (index >= colours)
                        return false;
                    blue = in.u8(palette + index * 4);
                    green = in.u8(palette + index * 4 + 1);
                    red = in.u8(palette + index * 4 + 2);
                }
                // A clear pixel is no colour, whatever the bitmap kept under it.
                out[0] = alpha ? (unsigned char)red : 0;
                out[1] = alpha ? (unsigned char)green : 0;
                out[2] = alpha ? (unsigned char)blue : 0;
                out[3] = (unsigned char)alpha;
            }
        }
        // Icons without an alpha channel (or with one left empty) are cut
        // out by their mask.
        if ((depth != 32 || !anyAlpha) && hasMask) {
            for (uint32_t row = 0; row < image.height; ++row) {
                const size_t source = mask + size_t(image.height - 1 - row) * maskStride;
                for (uint32_t x = 0; x < image.width; ++x) {
                    const bool clear = (in.u8(source + x / 8) >> (7 - x % 8)) & 1;
                    unsigned char *out = image.rgba.data() + (size_t(row) * image.width + x) * 4;
                    out[3] = clear ? 0 : 255;
                    if (clear)
                        out[0] = out[1] = out[2] = 0;
                }
            }
        }
        return !in.bad;
    }

} // namespace officepicturedetail
} // namespace

CLData *KPOfficePicture::PNGDataFromICOData(CLData *ico)
{
    using namespace officepicturedetail;
    if (!ico
        || QNImageUtility::imageInfo(ico, nullptr, nullptr, nullptr, nullptr) != QNImageTypeICO)
        return nullptr;
    Reader in { static_cast<const unsigned char *>(ico->bytes()), ico->length() };
    const uint32_t count = in.u16(4);
    // An icon file starts with a zero word, then type 1, then the number of entries.
    if (in.bad || in.u16(0) != 0 || in.u16(2) != 1 || count == 0)
        return nullptr;
    // The largest image, the deepest of those as large.
    size_t best = 0;
    uint32_t bestArea = 0;
    uint32_t bestDepth = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // The directory has a 6-byte head and 16-byte entries, so entry 2 starts at 6 + 32 = 38.
        const size_t entry = 6 + size_t(i) * 16;
        // One byte cannot hold 256, so the format writes that size as 0.
        const uint32_t width = in.u8(entry) ? in.u8(entry) : 256;
        const uint32_t height = in.u8(entry + 1) ? in.u8(entry + 1) : 256;
        const uint32_t depth = in.u16(entry + 6);
        if (in.bad)
            return nullptr;
        const uint32_t area = width * height;
        // Areas are at least 1, so the first entry is taken at first; among full ties the earliest
        // stays chosen.
        if (area > bestArea || (area == bestArea && depth > bestDepth)) {
            best = entry;
            bestArea = area;
            bestDepth = depth;
        }
    }
    const uint32_t size = in.u32(best + 8);
    const uint32_t offset = in.u32(best + 12);
    if (in.bad || !in.has(offset, size))
        return nullptr;
    // Newer icons hold their large images as PNG files already.
    if (size >= sizeof pngSignature
        && std::memcmp(in.data + offset, pngSignature, sizeof pngSignature) == 0)
        return CLData::dataWithBytesLength(in.data + offset, size);
    // A second reader confined to this entry makes offsets start at 0 and keeps a bad size from
    // reaching into a neighbouring image.
    Reader entry { in.data + offset, size };
    Image image;
    if (!readBitmap(entry, 0, image))
        return nullptr;
    return pngOf(image);
}
