/*
 * Checks how strings move between encodings, storage forms and files. Strings are built from
 * bytes, UTF-8 or 32-bit characters, converted, and compared as raw bytes or as UTF-8 text.
 * Failure takes several shapes that callers must tell apart: a null result for text that cannot be
 * converted, an exception for a bad range or an unsupported target encoding, and an empty string
 * for an unsupported source encoding. Later tests cover escaping, line ranges and byte order
 * marks.
 */
#include "CoreTestSupport.h"

#include "core/CLData.h"
#include "core/CLMutableData.h"
#include "core/CLMutableString.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Null data is turned into the marker bytes DE AD, so a failed conversion shows up as a mismatch
// in the comparison instead of a null dereference.
std::vector<uint8_t> encBytes(CLData *data)
{
    if (!data)
        return { 0xDE, 0xAD };
    const auto *p = static_cast<const uint8_t *>(data->bytes());
    return std::vector<uint8_t>(p, p + data->length());
}

CLString *encUTF8(const char *text)
{
    return CLString::stringWithUTF8String(text);
}

TEST(StringEncodingTest, DataUsingEncoding)
{
    PoolScope pool;
    CLString *e = encUTF8("\xC3\xA9");
    EXPECT_EQ(
        encBytes(e->dataUsingEncoding(CLMacOSRomanStringEncoding)), (std::vector<uint8_t> { 0x8E }));
    EXPECT_EQ(encBytes(e->dataUsingEncoding(CLWindowsCP1252StringEncoding)),
        (std::vector<uint8_t> { 0xE9 }));
    EXPECT_EQ(encBytes(e->dataUsingEncoding(CLUTF32LittleEndianStringEncoding)),
        (std::vector<uint8_t> { 0xE9, 0, 0, 0 }));
    EXPECT_EQ(
        encBytes(e->dataUsingEncoding(CLUTF8StringEncoding)), (std::vector<uint8_t> { 0xC3, 0xA9 }));
    EXPECT_EQ(e->dataUsingEncoding(CLWindowsCP1252StringEncoding)->length(), 1u);
    // U+4E2D has no place in CP1252. The whole conversion gives null; no substitute character is
    // put in.
    EXPECT_EQ(encUTF8("\xE4\xB8\xAD")->dataUsingEncoding(CLWindowsCP1252StringEncoding), nullptr);
    // Encoding 9 is refused with an exception when it is the target. As the source of
    // initWithBytesLengthEncoding it gives an empty Unicode string instead, as the next test
    // shows.
    EXPECT_NE(thrownText([&] { e->dataUsingEncoding(9); }).find("Unsupported string encoding"),
        std::string::npos);
}

TEST(StringEncodingTest, BytesToStrings)
{
    PoolScope pool;
    const uint8_t euro = 0x80;
    CLString *s = CLString::alloc()
                      ->initWithBytesLengthEncoding(&euro, 1, CLWindowsCP1252StringEncoding)
                      ->autorelease();
    // Byte 0x80 is the euro sign in CP1252, U+20AC. It is one character, though its UTF-8 form
    // takes three bytes.
    EXPECT_EQ(text(s), "\xE2\x82\xAC");
    EXPECT_EQ(s->length(), 1u);
    CLString *unsupported
        = CLString::alloc()->initWithBytesLengthEncoding(&euro, 1, 9)->autorelease();
    EXPECT_TRUE(unsupported->isUnicode());
    EXPECT_EQ(unsupported->length(), 0u);

    // The same ASCII bytes are stored differently by class: the immutable string keeps plain
    // bytes, the mutable one is Unicode from the start.
    EXPECT_FALSE(CLString::alloc()
                     ->initWithBytesLengthEncoding("ab", 2, CLASCIIStringEncoding)
                     ->autorelease()
                     ->isUnicode());
    EXPECT_TRUE(CLMutableString::alloc()
                    ->initWithBytesLengthEncoding("ab", 2, CLASCIIStringEncoding)
                    ->autorelease()
                    ->isUnicode());
    // Each element is a whole code point, so U+1F600 takes one element and no surrogate pair. The
    // three characters become 1 + 2 + 4 = 7 bytes of UTF-8.
    const uint32_t wide[] = { 'h', 0x416, 0x1F600 };
    EXPECT_EQ(text(CLString::alloc()->initWithCharactersLength(wide, 3)->autorelease()),
        "h\xD0\x96\xF0\x9F\x98\x80");
}

// Bytes the code page leaves undefined must not empty the whole text.
TEST(StringEncodingTest, UndefinedCP1252BytesKeepTheText)
{
    PoolScope pool;
    const uint8_t bytes[] = { 'a', 0x81, 0x80, 'b' };
    CLString *s
        = CLString::alloc()
              ->initWithBytesLengthEncoding(bytes, sizeof bytes, CLWindowsCP1252StringEncoding)
              ->autorelease();
    // 0x81 comes through as U+0081, bytes C2 81, and the defined 0x80 beside it still becomes the
    // euro sign.
    EXPECT_EQ(text(s),
        "a\xC2\x81\xE2\x82\xAC"
        "b");
}

TEST(StringEncodingTest, ConversionRoutine)
{
    PoolScope pool;
    // Empty input succeeds with empty data. Null is kept for failure, so callers must test the
    // pointer and not the length.
    CLMutableData *empty
        = CLString::_convertBytesLengthEncodingToEncoding("", 0, "UTF-8", "CP1252");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->length(), 0u);
    // An unknown encoding name is reported on standard output and by a null result, not by an
    // exception, so the output is captured around the call.
    testing::internal::CaptureStdout();
    EXPECT_EQ(CLString::_convertBytesLengthEncodingToEncoding("a", 1, "NO-SUCH", "UTF-8"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "failed to initialize iconv with encodings 'NO-SUCH' => 'UTF-8'"),
        std::string::npos);
    // 0xFF cannot occur in UTF-8, so the conversion fails as a whole and gives null.
    EXPECT_EQ(
        CLString::_convertBytesLengthEncodingToEncoding("\xFF", 1, "UTF-8", "UTF-16LE"), nullptr);
    // Output much larger than the input grows over many passes.
    const std::string latin(200000, '\xE9');
    CLMutableData *wide = CLString::_convertBytesLengthEncodingToEncoding(
        latin.data(), latin.size(), "CP1252", "UTF-32LE");
    ASSERT_NE(wide, nullptr);
    // Every CP1252 byte becomes four bytes of UTF-32, so 200000 bytes must give exactly 800000.
    EXPECT_EQ(wide->length(), latin.size() * 4);
    EXPECT_EQ(
        encBytes(CLString::_convertBytesLengthEncodingToEncoding("\xB7", 1, "CP_SYMBOL", "UTF-8")),
        (std::vector<uint8_t> { 0xC2, 0xB7 }));
}

// Text outside Latin-1 passes through C text instead of failing.
TEST(StringEncodingTest, CStringOfUTF8Text)
{
    PoolScope pool;
    // U+00E4 lies within Latin-1 and becomes the single byte E4. U+0100 is the first character
    // beyond it, and there the UTF-8 bytes C4 80 come out instead.
    EXPECT_EQ(std::string(encUTF8("\xC3\xA4")->cString()), "\xE4");
    EXPECT_EQ(std::string(encUTF8("\xC4\x80")->cString()), "\xC4\x80");
    EXPECT_EQ(std::string(encUTF8("\xD0\x9F\xD1\x80\xD0\xB8.rtf")->cString()),
        "\xD0\x9F\xD1\x80\xD0\xB8.rtf");
    EXPECT_EQ(std::string(encUTF8("")->cString()), "");
    // The formatted string counts the bytes that %s copied: three for U+4E2D and one for "!", so
    // the length is 4 and not 2.
    EXPECT_EQ(CLString::stringWithFormat("%s!", encUTF8("\xE4\xB8\xAD")->UTF8String())->length(), 4u);

    // The terminator is as wide as a character of the encoding, here four zero bytes, so 8 + 4 =
    // 12 bytes are compared. memcmp is needed because a C string comparison would stop at the
    // first zero inside 'a'.
    const char *wide = encUTF8("ab")->cStringUsingEncoding(CLUTF32LittleEndianStringEncoding);
    const uint8_t expected[12] = { 'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(std::memcmp(wide, expected, 12), 0);

    // The buffer starts full of 'x', so the two zeros found behind "ab" must have been written by
    // the call.
    char buffer[4] = { 'x', 'x', 'x', 'x' };
    encUTF8("ab")->getCStringMaxLength(buffer, 4);
    EXPECT_EQ(std::string(buffer, 4), std::string("ab\0\0", 4));
}

TEST(StringEncodingTest, WideCharacters)
{
    PoolScope pool;
    CLString *s = encUTF8("a\xD0\x96z");
    // The array holds one 32-bit value per character and a zero after the last, which is why index
    // 3 may be read on a string of length 3.
    const uint32_t *all = s->characters();
    EXPECT_EQ(all[1], 0x416u);
    EXPECT_EQ(all[3], 0u);
    uint32_t two[2] = {};
    s->getCharactersRange(two, CLMakeRange(1, 2));
    EXPECT_EQ(two[0], 0x416u);
    EXPECT_EQ(two[1], static_cast<uint32_t>('z'));
    // The range may reach the end, as 1 + 2 = 3 does above, but 2 + 2 = 4 passes the length of 3
    // and throws.
    EXPECT_FALSE(thrownText([&] { s->getCharactersRange(two, CLMakeRange(2, 2)); }).empty());
}

TEST(StringEncodingTest, PercentEscapes)
{
    PoolScope pool;
    // The space and both bytes of U+00E4 are escaped, while "/" and "?" stay as they are. The
    // result is plain ASCII and so comes back in byte storage.
    CLString *escaped
        = encUTF8("a b/\xC3\xA4?")->stringByAddingPercentEscapesUsingEncoding(CLUTF8StringEncoding);
    EXPECT_EQ(text(escaped), "a%20b/%C3%A4?");
    EXPECT_FALSE(escaped->isUnicode());
    // "%%" gives one percent sign. A bad first digit loses just the percent sign, so "%zz" leaves
    // "zz"; a bad second digit loses the first digit too, so "%4G" leaves "G".
    EXPECT_EQ(text(CLString::stringWithCString("a%20b%%c%zz%4G")
                       ->stringByReplacingPercentEscapesUsingEncoding(CLUTF8StringEncoding)),
        "a b%czzG");
    // A "%" at the very end has nothing after it to decode.
    for (const char *tail : { "ab%", "ab%4" })
        EXPECT_EQ(
            text(CLString::stringWithCString(tail)->stringByReplacingPercentEscapesUsingEncoding(
                CLUTF8StringEncoding)),
            "ab")
            << tail;
    CLString *empty = CLString::string();
    // With nothing to decode the receiver itself is returned, not a copy.
    EXPECT_EQ(empty->stringByReplacingPercentEscapesUsingEncoding(CLUTF8StringEncoding), empty);
}

TEST(StringEncodingTest, XMLEscapingAndLineEndings)
{
    PoolScope pool;
    // Existing entities are not recognised: the "&" of "&amp;" is escaped again and gives
    // "&amp;amp;". Text must therefore be escaped once only.
    EXPECT_EQ(
        text(CLString::stringWithCString("a<b & 'c' &amp; \"q\">")->stringByXMLEscapingEntities()),
        "a&lt;b &amp; &apos;c&apos; &amp;amp; &quot;q&quot;&gt;");
    // CR LF counts as one line ending and becomes one space, not two.
    EXPECT_EQ(
        text(CLString::stringWithCString("a\r\nb\nc")->stringByReplacingLineEndingsWithSpace()),
        "a b c");
    CLString *plain = CLString::stringWithCString("abc");
    EXPECT_EQ(plain->stringByReplacingLineEndingsWithSpace(), plain);
}

TEST(StringEncodingTest, LineAndParagraphRanges)
{
    PoolScope pool;
    CLString *s = CLString::stringWithCString("ab\ncd\re");
    // The break characters sit at index 2 (LF) and 5 (CR), and a break belongs to the range it
    // ends. Over all seven characters the line range runs through the CR, length 6, while the
    // paragraph range stops after the LF, length 3.
    EXPECT_EQ(s->lineRangeForRange(CLMakeRange(0, 3)), CLMakeRange(0, 3));
    EXPECT_EQ(s->lineRangeForRange(CLMakeRange(0, 7)), CLMakeRange(0, 6));
    EXPECT_EQ(s->paragraphRangeForRange(CLMakeRange(0, 7)), CLMakeRange(0, 3));
    // A range that holds no break comes back unchanged; it is not stretched to the LF at index 2.
    EXPECT_EQ(CLString::stringWithCString("ab\ncd")->lineRangeForRange(CLMakeRange(0, 2)),
        CLMakeRange(0, 2));
    // U+2028 also ends a line. It takes three bytes but counts as one character, so the length is
    // 3.
    EXPECT_EQ(encUTF8("ab\xE2\x80\xA8"
                   "cd\n")
                  ->lineRangeForRange(CLMakeRange(0, 6)),
        CLMakeRange(0, 3));
    EXPECT_FALSE(thrownText([&] { s->lineRangeForRange(CLMakeRange(5, 5)); }).empty());
}

TEST(StringEncodingTest, FilesRoundTripWithNonLatinText)
{
    PoolScope pool;
    const auto dir = std::filesystem::temp_directory_path() / "zt_core_strings";
    std::filesystem::create_directories(dir);
    // The file name itself is Cyrillic, so the path has to pass through the string class unharmed
    // as well as the contents.
    const std::string path
        = (dir / "\xD0\x97\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD0\xBA\xD0\xB0.txt").string();
    CLString *original = encUTF8("\xE4\xB8\xAD\xE6\x96\x87 text");
    ASSERT_TRUE(original->writeToFileAtomically(path, true));
    CLString *read = CLString::alloc()->initWithContentsOfFile(path)->autorelease();
    EXPECT_TRUE(read->isEqualToString(original));

    // The three bytes EF BB BF mark UTF-8 and must not show up as a character of the text.
    std::FILE *bom = std::fopen(path.c_str(), "wb");
    std::fputs("\xEF\xBB\xBFhi", bom);
    std::fclose(bom);
    EXPECT_EQ(text(CLString::alloc()->initWithContentsOfFile(path)->autorelease()), "hi");
    std::FILE *utf16 = std::fopen(path.c_str(), "wb");
    // The length is given as 6 because the data contains zero bytes, at which fputs would stop. FF
    // FE marks little-endian UTF-16, so "h\0i\0" reads as "hi".
    std::fwrite("\xFF\xFEh\0i\0", 1, 6, utf16);
    std::fclose(utf16);
    EXPECT_EQ(text(CLString::alloc()->initWithContentsOfFile(path)->autorelease()), "hi");
    std::filesystem::remove_all(dir);
}

} // namespace
