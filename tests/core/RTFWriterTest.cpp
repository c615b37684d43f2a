/*
 * Checks the RTF text that a writer builds from typed text, raw pieces and its font and colour
 * tables. Each test makes an autoreleased writer inside a pool, feeds it and compares the bytes of
 * rtfData() with the exact document expected. The table test also hands the finished document to
 * an RTFReader, so writer and reader must agree on what the font table says.
 */
#include "CoreTestSupport.h"

#include "core/CLData.h"
#include "core/RTFReader.h"
#include "core/RTFWriter.h"

namespace {
namespace rtfwritertest {

    std::string documentOf(RTFWriter *writer)
    {
        CLData *data = writer->rtfData();
        return std::string(static_cast<const char *>(data->bytes()), data->length());
    }

    // Returns just the body that typeText produced. The fixed head is cut from the front and one
    // character, the closing brace, from the end. This works because a writer with no fonts or
    // colours puts no tables between head and body.
    std::string typed(const char *utf8)
    {
        RTFWriter *writer = RTFWriter::alloc()->init()->autorelease();
        writer->typeText(CLString::stringWithUTF8String(utf8));
        const std::string document = documentOf(writer);
        const std::string head = "{\\rtf1\\ansi\\ansicpg1252";
        return document.substr(head.size(), document.size() - head.size() - 1);
    }

    TEST(RTFWriterTest, TextBecomesSevenBitRTF)
    {
        PoolScope pool;
        struct Case
        {
            const char *text;
            const char *rtf;
        };
        const Case cases[] = {
            { "a{b}c\\d", "a\\{b\\}c\\\\d" },
            { "caf\xC3\xA9 \xE2\x82\xAC", "caf\\uc0\\u233  \\u8364 " },
            { "one\r\ntwo", "one\\\r\ntwo" },
            { "one\rtwo\nthree", "one\\\r\ntwo\\\r\nthree" },
            { "a\tb\x01\x1f"
              "c",
                "a\tbc" },
            // Above 32767 the value is negative; beyond the first plane the two
            // UTF-16 halves, each with a fallback.
            { "\xE9\xAB\x98", "\\uc0\\u-25896 " },
            { "a\xF0\x9F\x98\x80\xC3\xA9\xF0\x9F\x9A\x80",
                "a\\uc1\\u-10179?\\u-8704?\\uc0\\u233 \\uc1\\u-10179?\\u-8576?" },
        };
        for (const Case &item : cases)
            EXPECT_EQ(typed(item.text), item.rtf) << item.text;
    }

    TEST(RTFWriterTest, FontAndColourTables)
    {
        PoolScope pool;
        RTFWriter *writer = RTFWriter::alloc()->init()->autorelease();
        EXPECT_TRUE(writer->isEmpty());
        // Colour numbers start at 1 because the table opens with an empty entry 0, the lone
        // semicolon after \colortbl. Asking for the same colour again gives its old number.
        EXPECT_EQ(writer->colorNumber(0, 0, 0), 1);
        EXPECT_EQ(writer->colorNumber(255, 255, 255), 2);
        EXPECT_EQ(writer->colorNumber(255, 0, 0), 3);
        EXPECT_EQ(writer->colorNumber(255, 0, 0), 3);
        // A font keeps the family class it was first entered with.
        EXPECT_EQ(writer->fontNumber("Helvetica", "swiss"), 0);
        EXPECT_EQ(writer->fontNumber("Times"), 1);
        EXPECT_EQ(writer->fontNumber("Helvetica", "roman"), 0);
        EXPECT_EQ(writer->fontNumber("Unknown", ""), 2);
        // push() adds RTF as it stands, so the backslash survives, while typeText() escapes its
        // text.
        writer->push("\\f1 ");
        writer->typeText("x");
        EXPECT_FALSE(writer->isEmpty());
        EXPECT_EQ(documentOf(writer),
            "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fswiss\\fcharset0 "
            "Helvetica;\\f1\\froman\\fcharset0 Times;\\f2\\fnil\\fcharset0 Unknown;}"
            "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red255\\green0\\blue0;"
            "}\\f1 x}");
        // A reader takes the font table's words for what they say: the
        // family, the character set and the name of each font.
        RTFReader *reader = RTFReader::alloc()->initWithRTFData(writer->rtfData())->autorelease();
        ASSERT_EQ(reader->parse(), 0);
        // The reader reports the family as a number: \fswiss comes back as 2, \froman as 1 and
        // \fnil as 0.
        const std::pair<int16_t, const char *> fonts[] = { { 2, "Helvetica" }, { 1, "Times" }, { 0, "Unknown" } };
        for (unsigned long number = 0; number < 3; ++number) {
            font_def font {};
            ASSERT_TRUE(reader->fontByIndex(number, font)) << number;
            EXPECT_EQ(font.family, fonts[number].first) << number;
            EXPECT_EQ(font.charset, 0);
            EXPECT_STREQ(font.name, fonts[number].second);
        }
        // The document can be taken again after more pieces.
        writer->push("y");
        // The closing brace belongs to the document taken, not to the stored pieces, so "y" lands
        // before it.
        EXPECT_EQ(documentOf(writer).substr(documentOf(writer).size() - 4), " xy}");

        // Clearing drops the tables as well as the body: the next document has neither \fonttbl
        // nor \colortbl.
        writer->clearAll();
        EXPECT_TRUE(writer->isEmpty());
        writer->push("\\b z");
        EXPECT_EQ(documentOf(writer), "{\\rtf1\\ansi\\ansicpg1252\\b z}");
    }

} // namespace rtfwritertest
} // namespace
