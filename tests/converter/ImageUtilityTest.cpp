/*
 * Checks that an image's type and pixel size can be read from its first bytes, and that types map
 * to MIME types and file extensions. The tests build tiny headers byte by byte, wrap them in data
 * objects and pass them to one helper that collects the outputs. That helper presets the numeric
 * outputs to 7, so a test can tell a value that was written, even a 0, from one left untouched.
 */
#include "ConverterTestSupport.h"

#include "converter/QNImageUtility.h"

#include "core/CLArray.h"
#include "core/CLData.h"

#include <vector>

using namespace convertertest;

namespace imageutilitytest {

std::string joined(CLArray *list)
{
    std::string text;
    // A null list gives an empty string rather than a crash. The local variable hides the helper
    // function of the same name, so the call needs the leading ::.
    for (size_t i = 0; list && i < list->count(); ++i)
        text += (i ? "," : "") + ::text(static_cast<CLString *>(list->objectAtIndex(i)));
    return text;
}

CLData *bytesOf(const std::vector<unsigned char> &bytes)
{
    return CLData::dataWithBytesLength(bytes.data(), bytes.size());
}

// Ends right after width and height, 24 bytes in all, before the byte that holds the bit depth.
// Both numbers are big-endian: 640 becomes 00 00 02 80.
std::vector<unsigned char> png(uint32_t width, uint32_t height)
{
    std::vector<unsigned char> bytes = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R' };
    for (uint32_t value : { width, height }) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
    return bytes;
}

// Start marker, one short segment, then a frame header that stops after the component count.
std::vector<unsigned char> jpeg(bool bigSegment)
{
    std::vector<unsigned char> bytes = { 0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 'J', 'F' };
    if (bigSegment) {
        bytes.insert(bytes.end(), { 0xFF, 0xE1, 0x10, 0x00 });
        // A segment's length counts its own two bytes, so 0x1000 leaves 4094 bytes of filler. The
        // reader has to skip them by that length to reach the frame.
        bytes.insert(bytes.end(), 0x1000 - 2, 0xAB);
    }
    // A progressive frame: precision 8, height 300, width 400, 3 components.
    bytes.insert(bytes.end(), { 0xFF, 0xC2, 0x00, 0x11, 0x08, 0x01, 0x2C, 0x01, 0x90, 0x03 });
    return bytes;
}

struct Info
{
    QNImageType type;
    uint64_t width = 7, height = 7;
    uint32_t depth = 7, components = 7;
};

Info info(CLData *bytes)
{
    Info found {};
    // The type is assigned to the same object whose other members the call fills through pointers.
    found.type = QNImageUtility::imageInfo(bytes, &found.width, &found.height, &found.depth, &found.components);
    return found;
}

TEST(ImageUtility, TypesAndSizesFromHeaders)
{
    PoolScope pool;
    Info p = info(bytesOf(png(640, 480)));
    EXPECT_EQ(p.type, QNImageTypePNG);
    EXPECT_EQ(p.width, 640u);
    EXPECT_EQ(p.height, 480u);
    // The header has no depth byte, yet the result is 0 and not the preset 7, so the output was
    // written.
    EXPECT_EQ(p.depth, 0u);

    for (bool big : { false, true }) {
        Info j = info(bytesOf(jpeg(big)));
        EXPECT_EQ(j.type, QNImageTypeJPEG);
        EXPECT_EQ(j.width, 400u);
        EXPECT_EQ(j.height, 300u);
        EXPECT_EQ(j.depth, 8u);
        EXPECT_EQ(j.components, 3u);
    }

    Info g = info(bytesOf({ 'G', 'I', 'F', '8', '9', 'a', 0x20, 0x01, 0x10, 0x00 }));
    EXPECT_EQ(g.type, QNImageTypeGIF);
    // GIF sizes are little-endian 16-bit numbers: 20 01 is 0x0120 = 288.
    EXPECT_EQ(g.width, 288u);
    EXPECT_EQ(g.height, 16u);

    std::vector<unsigned char> bmp(32, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    // Width and height are little-endian numbers at offsets 18 and 22.
    bmp[18] = 0x10;
    bmp[22] = 0x20;
    Info b = info(bytesOf(bmp));
    EXPECT_EQ(b.type, QNImageTypeBMP);
    EXPECT_EQ(b.width, 16u);
    EXPECT_EQ(b.height, 32u);

    // Frame rectangle: n = 15, then xmin 0, xmax 2000, ymin 0, ymax 1000 in twentieths.
    std::vector<unsigned char> swf = { 'F', 'W', 'S', 6, 0, 0, 0, 0 };
    swf.resize(40, 0);
    // The rectangle is packed bit by bit right after the 8-byte header, so writing starts at bit
    // 64.
    size_t bit = 64;
    // Writes the highest bit first and moves on for zero bits too, relying on the buffer being
    // zeroed beforehand.
    auto put = [&](uint32_t value, int width) {
        for (int i = width - 1; i >= 0; --i, ++bit) {
            if ((value >> i) & 1)
                swf[bit / 8] |= static_cast<unsigned char>(0x80 >> (bit % 8));
        }
    };
    // Five bits give the width of the four numbers that follow, 65 bits in total. Twentieths are
    // divided out: 2000 / 20 = 100 and 1000 / 20 = 50.
    put(15, 5);
    for (uint32_t value : { 0u, 2000u, 0u, 1000u })
        put(value, 15);
    Info f = info(bytesOf(swf));
    EXPECT_EQ(f.type, QNImageTypeSWF);
    EXPECT_EQ(f.width, 100u);
    EXPECT_EQ(f.height, 50u);

    // A little-endian TIFF with width 5, length 6 and 8 bits per sample.
    std::vector<unsigned char> tiff = { 'I', 'I', 0x2A, 0, 8, 0, 0, 0, 3, 0 };
    // Each 12-byte entry holds a tag, type 3 for a 16-bit number, a count of 1 and the value; tag
    // 256 is stored as 00 01.
    for (auto [tag, value] : { std::pair<int, int> { 256, 5 }, { 257, 6 }, { 258, 8 } })
        tiff.insert(tiff.end(), { static_cast<unsigned char>(tag & 0xFF), static_cast<unsigned char>(tag >> 8), 3, 0,
                                    1, 0, 0, 0, static_cast<unsigned char>(value), 0, 0, 0 });
    Info t = info(bytesOf(tiff));
    EXPECT_EQ(t.type, QNImageTypeTIFF);
    EXPECT_EQ(t.width, 5u);
    EXPECT_EQ(t.height, 6u);
    EXPECT_EQ(t.depth, 8u);

    Info pdf = info(bytesOf({ '%', 'P', 'D', 'F', '-', '1' }));
    EXPECT_EQ(pdf.type, QNImageTypePDF);
    // A PDF is recognised by type alone, and its width is set to 0 instead of being left at 7.
    EXPECT_EQ(pdf.width, 0u);
    EXPECT_EQ(info(bytesOf({ 0, 0, 1, 0, 1, 0 })).type, QNImageTypeICO);
    EXPECT_EQ(info(bytesOf({ 0xD7, 0xCD, 0xC6, 0x9A })).type, QNImageTypeWMF);
    EXPECT_EQ(info(bytesOf({ 1, 0, 0, 0, 0x6C })).type, QNImageTypeEMF);
    // CWS marks a compressed Flash file, and it is reported as unknown, unlike FWS.
    EXPECT_EQ(info(bytesOf({ 'C', 'W', 'S', 6, 0, 0, 0, 0 })).type, QNImageTypeUnknown);
}

TEST(ImageUtility, ShortOrDamagedDataIsNotRecognised)
{
    PoolScope pool;
    Info empty = info(bytesOf({}));
    EXPECT_EQ(empty.type, QNImageTypeUnknown);
    // Unrecognised data leaves the outputs as the caller set them.
    EXPECT_EQ(empty.width, 7u);
    EXPECT_EQ(info(nullptr).type, QNImageTypeUnknown);
    EXPECT_EQ(info(bytesOf({ 0xFF, 0xD8 })).type, QNImageTypeUnknown);
    EXPECT_EQ(info(bytesOf({ 'G', 'I', 'F', '8', '9' })).type, QNImageTypeUnknown);
    std::vector<unsigned char> cutPng = png(1, 1);
    // Twenty bytes keep the signature and the width but lose the height.
    cutPng.resize(20);
    EXPECT_EQ(info(bytesOf(cutPng)).type, QNImageTypeUnknown);
    EXPECT_EQ(info(bytesOf({ 'B', 'M', 0, 0, 0 })).type, QNImageTypeUnknown);
    // The byte 0xFF announces numbers 31 bits wide, 5 + 4 * 31 = 129 bits, but only 8 are there.
    EXPECT_EQ(info(bytesOf({ 'F', 'W', 'S', 6, 0, 0, 0, 0, 0xFF })).type, QNImageTypeUnknown);

    // A JPEG cut inside its frame header is a JPEG of unknown size.
    std::vector<unsigned char> cutJpeg = jpeg(false);
    // Removes the width and the component count, leaving precision and height.
    cutJpeg.resize(cutJpeg.size() - 3);
    Info j = info(bytesOf(cutJpeg));
    EXPECT_EQ(j.type, QNImageTypeJPEG);
    EXPECT_EQ(j.width, 7u);

    std::vector<unsigned char> ascii = png(1, 1);
    // Turns the signature's 0D 0A into 0D 0D 0A, as a text-mode transfer does when it expands line
    // feeds.
    ascii.insert(ascii.begin() + 5, 0x0D);
    testing::internal::CaptureStdout();
    EXPECT_EQ(info(bytesOf(ascii)).type, QNImageTypeUnknown);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "PNG file corrupted by ASCII conversion\n");
}

TEST(ImageUtility, NamesAndMimeTypes)
{
    PoolScope pool;
    EXPECT_EQ(QNImageUtility::typeForMimeType("image/jpeg"), QNImageTypeUnknown);
    EXPECT_EQ(QNImageUtility::typeForMimeType("image/jpg"), QNImageTypeJPEG);
    // MIME types are matched with regard to case, whereas extensions are not: "JPG" is found
    // below.
    EXPECT_EQ(QNImageUtility::typeForMimeType("IMAGE/PNG"), QNImageTypeUnknown);
    EXPECT_EQ(QNImageUtility::typeForExtension("JPG"), QNImageTypeJPEG);
    EXPECT_EQ(QNImageUtility::typeForExtension("tif"), QNImageTypeTIFF);
    EXPECT_EQ(QNImageUtility::typeForExtension(""), QNImageTypeUnknown);
    EXPECT_EQ(text(QNImageUtility::mimeTypeForType(QNImageTypeICO)), "image/ico");
    // Numbers that stand for no known type give null, both 0 and one beyond the range.
    EXPECT_EQ(QNImageUtility::mimeTypeForType(0), nullptr);
    EXPECT_EQ(QNImageUtility::mimeTypeForType(42), nullptr);
    CLArray *tiff = QNImageUtility::preferedExtensionsForMimeType(CLString::stringWithString("image/tiff"));
    // Needed because joined() would turn a null list into an empty string; the comparison after it
    // also fixes the order of the extensions.
    ASSERT_NE(tiff, nullptr);
    EXPECT_EQ(joined(tiff), "tiff,tif");
    EXPECT_EQ(joined(QNImageUtility::preferedExtensionsForType(QNImageTypeJPEG)), "jpeg,jpe,jpg");
    EXPECT_EQ(QNImageUtility::preferedExtensionsForType(0), nullptr);
    // A null MIME type throws, while an unknown one merely returns the unknown type.
    EXPECT_EQ(thrownText([] { QNImageUtility::typeForMimeType(nullptr); }),
        "InvalidArgumentException: Invalid parameter not satisfying: mime");
}

} // namespace imageutilitytest
