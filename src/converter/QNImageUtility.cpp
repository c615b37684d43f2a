/*
 * Recognises a picture by its leading bytes, reads its size for the formats that have a reader
 * here, and translates between type numbers, MIME names and file extensions. imageInfo wraps the
 * data in a bounds-checked view and passes it to sniff, which matches signatures and calls the
 * reader for the format. A size travels back as an optional value and is copied to the caller's
 * outputs at the end. The name lookups share one constant table, built on first use and not
 * changed afterwards, so the calls may come in any order.
 */
#include "converter/QNImageUtility.h"

#include "core/CLArray.h"
#include "core/CLCheck.h"
#include "core/CLData.h"
#include "core/CLString.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace qnimagedetail {

struct TypeRow
{
    // A row holds pointers to string literals, which live as long as the program and need no
    // freeing.
    QNImageType type;
    const char *mime;
    std::vector<const char *> extensions;
};

const std::vector<TypeRow> &typeTable()
{
    // The order of the extensions matters: preferedExtensionsForType returns them as listed, so a
    // caller that takes the first one gets "jpeg" for JPEG and "tiff" for TIFF.
    static const std::vector<TypeRow> rows = {
        { QNImageTypeGIF, "image/gif", { "gif" } },
        { QNImageTypeJPEG, "image/jpg", { "jpeg", "jpe", "jpg" } },
        { QNImageTypePNG, "image/png", { "png" } },
        { QNImageTypeSWF, "image/swf", { "swf" } },
        { QNImageTypeTIFF, "image/tiff", { "tiff", "tif" } },
        { QNImageTypeWMF, "image/x-wmf", { "wmf" } },
        { QNImageTypeEMF, "image/x-emf", { "emf" } },
        { QNImageTypeBMP, "image/bmp", { "bmp" } },
        { QNImageTypePDF, "image/pdf", { "pdf" } },
        { QNImageTypeICO, "image/ico", { "ico" } },
    };
    return rows;
}

// Gives null for QNImageTypeUnknown and for numbers without a row, so callers with an arbitrary
// number must test the result. The pointer stays valid because the table is static.
const TypeRow *rowForType(int type)
{
    for (const TypeRow &row : typeTable()) {
        if (row.type == type)
            return &row;
    }
    return nullptr;
}

// Zero in depth or components means that the reader for the format did not supply the value.
struct Size
{
    uint64_t width = 0;
    uint64_t height = 0;
    uint32_t depth = 0;
    uint32_t components = 0;
};

// Bounds-checked reads: a read past the end answers nothing.
class Bytes
{
public:
    // Keeps the pointer without copying, so the data must outlive this object.
    Bytes(const unsigned char *data, size_t length)
        : _data(data)
        , _length(length)
    {
    }
    size_t length() const { return _length; }
    // Subtracting after the first test avoids the overflow that offset + count could cause with
    // offsets taken from a file. With length 10 and offset 8, a count of 2 passes and 3 fails.
    bool has(size_t offset, size_t count) const { return offset <= _length && count <= _length - offset; }
    // Has no bounds check, so the caller must have tested the offset first.
    unsigned char at(size_t offset) const { return _data[offset]; }
    // Starts at the last byte, which is the most significant: 2A 00 gives 0x002A. The result has
    // 32 bits, so count must not exceed 4.
    std::optional<uint32_t> le(size_t offset, size_t count) const
    {
        if (!has(offset, count))
            return std::nullopt;
        uint32_t value = 0;
        for (size_t i = count; i-- > 0;)
            value = (value << 8) | _data[offset + i];
        return value;
    }
    std::optional<uint32_t> be(size_t offset, size_t count) const
    {
        if (!has(offset, count))
            return std::nullopt;
        uint32_t value = 0;
        for (size_t i = 0; i < count; ++i)
            value = (value << 8) | _data[offset + i];
        return value;
    }
    // The length is passed in because some signatures contain zero bytes, where a string
    // comparison would stop early.
    bool startsWith(const char *signature, size_t count) const
    {
        return has(0, count) && std::memcmp(_data, signature, count) == 0;
    }

private:
    const unsigned char *_data;
    size_t _length;
};

std::optional<Size> littleEndianPair(const Bytes &bytes, size_t widthOffset, size_t heightOffset, size_t count)
{
    auto width = bytes.le(widthOffset, count);
    auto height = bytes.le(heightOffset, count);
    if (!width || !height)
        return std::nullopt;
    return Size { *width, *height, 0, 0 };
}

// Walks the JPEG markers to the first frame header.
std::optional<Size> jpegSize(const Bytes &bytes)
{
    // Skips the two bytes of the start-of-image marker.
    size_t offset = 2;
    while (true) {
        // Moves to the next 0xFF, then past the whole run of them, since a marker may be preceded
        // by fill bytes. The first other byte is the marker code.
        while (offset < bytes.length() && bytes.at(offset) != 0xFF)
            ++offset;
        while (offset < bytes.length() && bytes.at(offset) == 0xFF)
            ++offset;
        if (offset >= bytes.length())
            return std::nullopt;
        const unsigned char marker = bytes.at(offset++);
        // Frame headers lie in C0 to CF, but C4, C8 and CC in that range mark other segments and
        // would give nonsense sizes.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // Two length bytes come first, then depth, height, width and components, with height
            // before width. For 00 11 08 01 00 02 00 03 the result is depth 8, height 256, width
            // 512 and 3 components.
            auto depth = bytes.be(offset + 2, 1);
            auto height = bytes.be(offset + 3, 2);
            auto width = bytes.be(offset + 5, 2);
            auto components = bytes.be(offset + 7, 1);
            if (!depth || !height || !width || !components)
                return std::nullopt;
            return Size { *width, *height, *depth, *components };
        }
        // After the end of the image or the start of scan data there are no more header segments
        // to step through.
        if (marker == 0xD9 || marker == 0xDA)
            return std::nullopt;
        auto length = bytes.be(offset, 2);
        if (!length)
            return std::nullopt;
        // The length counts its own two bytes, so adding it to the offset of the length field
        // lands just behind the segment. An offset beyond the data ends the search in the next
        // round.
        offset += *length;
    }
}

std::optional<Size> swfSize(const Bytes &bytes)
{
    // The rectangle takes at most 5 + 4 * 31 = 129 bits, or 17 bytes, so this one test covers the
    // unchecked reads below. Data shorter than 40 bytes is refused.
    if (!bytes.has(8, 32))
        return std::nullopt;
    // Counted in bits: the rectangle follows the 8 bytes of signature, version and file length.
    size_t bit = 8 * 8;
    // Reads the most significant bit first and moves the shared position on, so the calls below
    // must stay in the order of the fields.
    auto readBits = [&](unsigned count) {
        uint64_t value = 0;
        for (unsigned i = 0; i < count; ++i, ++bit)
            value = (value << 1) | ((bytes.at(bit / 8) >> (7 - bit % 8)) & 1);
        return value;
    };
    const unsigned width = static_cast<unsigned>(readBits(5));
    const uint64_t xMin = readBits(width);
    const uint64_t xMax = readBits(width);
    const uint64_t yMin = readBits(width);
    const uint64_t yMax = readBits(width);
    // The coordinates are in twentieths of a pixel: xMin 0 and xMax 11000 give a width of 550.
    return Size { (xMax - xMin) / 20, (yMax - yMin) / 20, 0, 0 };
}

// Width, length and bits per sample from the first image directory.
std::optional<Size> tiffSize(const Bytes &bytes)
{
    // The first byte sets the byte order of every later read. sniff has already checked that four
    // bytes exist and that they form one of the two signatures.
    const bool little = bytes.at(0) == 'I';
    auto read = [&](size_t offset, size_t count) { return little ? bytes.le(offset, count) : bytes.be(offset, count); };
    auto directory = read(4, 4);
    if (!directory)
        return std::nullopt;
    auto entries = read(*directory, 2);
    if (!entries)
        return std::nullopt;
    std::optional<uint32_t> width, height, depth;
    for (uint32_t i = 0; i < *entries; ++i) {
        // Entries of 12 bytes follow the 2-byte entry count. With the directory at 8, entry 2
        // starts at 8 + 2 + 24 = 34.
        const size_t entry = *directory + 2 + 12 * size_t(i);
        auto tag = read(entry, 2);
        auto type = read(entry + 2, 2);
        auto count = read(entry + 4, 4);
        if (!tag || !type || !count)
            return std::nullopt;
        // Type 3 is a 2-byte number and type 4 a 4-byte one; entries of other types are passed
        // over.
        const size_t valueSize = *type == 4 ? 4 : 2;
        if (*type != 3 && *type != 4)
            continue;
        std::optional<uint32_t> value;
        // Values that fit in four bytes sit in the entry itself; otherwise the field holds their
        // offset. Three 2-byte depths need 6 bytes, so the offset is followed and the first depth
        // is taken.
        if (*count * valueSize <= 4) {
            value = read(entry + 8, valueSize);
        } else if (auto pointer = read(entry + 8, 4)) {
            value = read(*pointer, valueSize);
        }
        if (*tag == 256)
            width = value;
        else if (*tag == 257)
            height = value;
        else if (*tag == 258)
            depth = value;
    }
    if (!width || !height || !depth)
        return std::nullopt;
    return Size { *width, *height, *depth, 0 };
}

// Formats differ when no size can be read: GIF, PNG, SWF and BMP become unknown, while JPEG and
// TIFF keep their type and leave the size unset. WMF, EMF, PDF and ICO go by signature alone and
// report a size of zeros.
QNImageType sniff(const Bytes &bytes, std::optional<Size> *size)
{
    if (!bytes.has(0, 4))
        return QNImageTypeUnknown;
    if (bytes.startsWith("GIF", 3)) {
        *size = littleEndianPair(bytes, 6, 8, 2);
        return *size ? QNImageTypeGIF : QNImageTypeUnknown;
    }
    if (bytes.startsWith("\xFF\xD8\xFF", 3)) {
        *size = jpegSize(bytes);
        return QNImageTypeJPEG;
    }
    if (bytes.startsWith("\x89PN", 3)) {
        // The full signature holds a CR LF pair and a lone LF, which a transfer in text mode
        // alters, so a match on three bytes but not on eight points to such damage.
        if (!bytes.startsWith("\x89PNG\r\n\x1A\n", 8)) {
            std::printf("PNG file corrupted by ASCII conversion\n");
            return QNImageTypeUnknown;
        }
        // The width follows the 8-byte signature and the length and type of the first chunk, 4
        // bytes each.
        auto width = bytes.be(16, 4);
        auto height = bytes.be(20, 4);
        if (!width || !height)
            return QNImageTypeUnknown;
        *size = Size { *width, *height, 0, 0 };
        return QNImageTypePNG;
    }
    if (bytes.startsWith("FWS", 3)) {
        *size = swfSize(bytes);
        return *size ? QNImageTypeSWF : QNImageTypeUnknown;
    }
    if (bytes.startsWith("MM\x00\x2A", 4) || bytes.startsWith("II\x2A\x00", 4)) {
        *size = tiffSize(bytes);
        return QNImageTypeTIFF;
    }
    if (bytes.startsWith("\xD7\xCD\xC6\x9A", 4)) {
        *size = Size {};
        return QNImageTypeWMF;
    }
    if (bytes.startsWith("\x01\x00\x00\x00", 4)) {
        *size = Size {};
        return QNImageTypeEMF;
    }
    if (bytes.startsWith("BM", 2)) {
        *size = littleEndianPair(bytes, 18, 22, 4);
        return *size ? QNImageTypeBMP : QNImageTypeUnknown;
    }
    if (bytes.startsWith("%PDF", 4)) {
        *size = Size {};
        return QNImageTypePDF;
    }
    if (bytes.startsWith("\x00\x00\x01\x00", 4)) {
        *size = Size {};
        return QNImageTypeICO;
    }
    return QNImageTypeUnknown;
}

} // namespace qnimagedetail

using namespace qnimagedetail;

QNImageType QNImageUtility::imageInfo(
    CLData *data, uint64_t *width, uint64_t *height, uint32_t *depth, uint32_t *components)
{
    if (!data || data->length() == 0)
        return QNImageTypeUnknown;
    const Bytes bytes(static_cast<const unsigned char *>(data->bytes()), data->length());
    std::optional<Size> size;
    const QNImageType type = sniff(bytes, &size);
    // Without a size the outputs keep their old contents, so a caller should set them beforehand.
    // For a format such as PDF they are overwritten with 0.
    if (size) {
        if (width)
            *width = size->width;
        if (height)
            *height = size->height;
        if (depth)
            *depth = size->depth;
        if (components)
            *components = size->components;
    }
    return type;
}

CLString *QNImageUtility::mimeTypeAndImageInfo(
    CLData *data, uint64_t *width, uint64_t *height, uint32_t *depth, uint32_t *components)
{
    return mimeTypeForType(imageInfo(data, width, height, depth, components));
}

CLString *QNImageUtility::mimeTypeForType(int type)
{
    const TypeRow *row = rowForType(type);
    // An unrecognised picture has no row, so mimeTypeAndImageInfo gives null for it.
    return row ? CLString::stringWithUTF8String(row->mime) : nullptr;
}

QNImageType QNImageUtility::typeForMimeType(cl_string mime)
{
    CL_PARAM_CHECK_TEXT(!mime.isNull(), "mime");
    const std::string text = mime.cstr();
    for (int type : { QNImageTypePNG, QNImageTypeGIF, QNImageTypeJPEG, QNImageTypeSWF, QNImageTypeTIFF,
             QNImageTypeWMF, QNImageTypeEMF, QNImageTypeBMP, QNImageTypeICO, QNImageTypePDF }) {
        // The comparison is exact, so "IMAGE/PNG" is unknown. The row is used without a null test,
        // which means that a type added to this list needs a row in the table too.
        if (text == rowForType(type)->mime)
            return static_cast<QNImageType>(type);
    }
    return QNImageTypeUnknown;
}

CLArray *QNImageUtility::preferedExtensionsForType(int type)
{
    // An unknown type gives null and not an empty list, and preferedExtensionsForMimeType passes
    // that on for a MIME name it cannot match.
    const TypeRow *row = rowForType(type);
    if (!row)
        return nullptr;
    CLArray *list = CLArray::alloc()->init();
    for (const char *extension : row->extensions)
        list->addObject(CLString::stringWithUTF8String(extension));
    // Hands the reference from alloc to the autorelease pool, so the caller must retain the list
    // to keep it.
    return list->autorelease();
}

QNImageType QNImageUtility::typeForExtension(cl_string extension)
{
    CL_PARAM_CHECK_TEXT(!extension.isNull(), "extension");
    // Lower-casing makes "JPG" match "jpg". The table holds no dots, so ".png" stays unknown.
    const std::string wanted = CLString::stringWithString(extension)->lowercaseString()->UTF8String();
    for (const TypeRow &row : typeTable()) {
        for (const char *candidate : row.extensions) {
            if (wanted == candidate)
                return row.type;
        }
    }
    return QNImageTypeUnknown;
}

CLArray *QNImageUtility::preferedExtensionsForMimeType(CLString *mime)
{
    return preferedExtensionsForType(typeForMimeType(mime));
}
