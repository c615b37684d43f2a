/*
 * Feeds short RTF literals to an RTFReader and checks what comes back: the document text, the
 * formatting runs, the font, colour and field tables, and the integer code of parse(). The helpers
 * turn a string into an autoreleased reader and copy its output into plain C++ values, so the
 * tests compare strings and vectors instead of framework objects. A test opens a PoolScope first,
 * because the data and readers the helpers make are autoreleased. Code 0 means the document was
 * read; the other codes tell the kinds of malformed input apart.
 */
#include "CoreTestSupport.h"

#include "core/CLAttributedString.h"
#include "core/CLData.h"
#include "core/CLFont.h"
#include "core/CLMutableData.h"
#include "core/CLMutableString.h"
#include "core/CLNumber.h"
#include "core/RTFReader.h"

#include <cstring>
#include <vector>

namespace {
namespace rtfreadertest {

    // The length comes from size(), not from a terminator, so a document with a zero byte inside
    // reaches the reader whole.
    CLData *rtfData(const std::string &rtf)
    {
        return CLData::dataWithBytesLength(rtf.data(), rtf.size());
    }

    RTFReader *readerFor(const std::string &rtf)
    {
        return RTFReader::alloc()->initWithRTFData(rtfData(rtf))->autorelease();
    }

    struct ReadResult
    {
        bool read = false;
        std::string text;
        std::vector<attr> runs;
    };

    // A failed read returns early with read false and with text and runs empty, so the two output
    // pointers are used after success alone. The runs arrive as the raw bytes of an attr array.
    ReadResult process(RTFReader *reader)
    {
        ReadResult result;
        CLString *string = nullptr;
        CLData *runs = nullptr;
        result.read = reader->processRTF(&string, &runs);
        if (!result.read)
            return result;
        result.text = text(string);
        // Relies on the data holding whole attr records. The memcpy is shallow: a pointer inside a
        // run, such as picture, still points at the object the reader's run pointed at.
        result.runs.resize(runs->length() / sizeof(attr));
        std::memcpy(result.runs.data(), runs->bytes(), runs->length());
        return result;
    }

    std::string plain(const std::string &rtf)
    {
        return text(readerFor(rtf)->plainText());
    }

    TEST(RTFReaderTest, ParagraphsAndCharacterRuns)
    {
        PoolScope pool;
        // \par becomes one newline and does not split the run: 4 letters, 1 newline and 5 letters
        // give the single count of 10.
        ReadResult one = process(readerFor("{\\rtf1\\ansi word\\par other}"));
        ASSERT_TRUE(one.read);
        EXPECT_EQ(one.text, "word\nother");
        ASSERT_EQ(one.runs.size(), 1u);
        EXPECT_EQ(one.runs[0].count, 10);

        // One space after a control word is its delimiter. Of the two after \b0 the first is eaten
        // and the second is text, so the text is "bold plain", the bold run is 4 long and index 5
        // is the p.
        RTFReader *reader = readerFor("{\\rtf1 \\b bold\\b0  plain}");
        ReadResult two = process(reader);
        ASSERT_EQ(two.runs.size(), 2u);
        EXPECT_EQ(two.runs[0].count, 4);
        EXPECT_TRUE(two.runs[0].chp.bold);
        EXPECT_FALSE(two.runs[1].chp.bold);

        // The same reader then serves the attributed text. The document has no font table, so the
        // font name checked below is the one used when nothing is declared.
        CLAttributedString *attributed = reader->text();
        auto fontAt = [&](size_t index) {
            return static_cast<CLFont *>(attributed->attributesAtIndexEffectiveRange(index, nullptr)
                                             ->objectForKey(CLFontAttributeName));
        };
        EXPECT_EQ(fontAt(0)->_traits, CLFont::Bold);
        EXPECT_EQ(fontAt(5)->_traits, 0);
        EXPECT_EQ(text(fontAt(0)->fontName()), "Verdana");
    }

    TEST(RTFReaderTest, SuperscriptSubscriptAndUnderlineInAttributedText)
    {
        PoolScope pool;
        // The delimiter spaces vanish, leaving "xyzu", so the indexes 0 to 3 below stand for
        // superscript, baseline, subscript and underlined text.
        CLAttributedString *attributed
            = readerFor("{\\rtf1 \\super x\\nosupersub y\\sub z\\plain\\ul u}")->text();
        ASSERT_NE(attributed, nullptr);
        auto value = [&](size_t index, CLStringConst &key) {
            return static_cast<CLNumber *>(
                attributed->attributesAtIndexEffectiveRange(index, nullptr)->objectForKey(key))
                ->intValue();
        };
        EXPECT_EQ(value(0, CLSuperscriptAttributeName), 1);
        EXPECT_EQ(value(1, CLSuperscriptAttributeName), 0);
        EXPECT_EQ(value(2, CLSuperscriptAttributeName), -1);
        EXPECT_EQ(value(3, CLUnderlineStyleAttributeName), 1);
    }

    TEST(RTFReaderTest, EightBitTextAndUnicode)
    {
        PoolScope pool;
        struct Case
        {
            const char *rtf;
            const char *expected;
        };
        const Case cases[] = {
            { "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}", "caf\xC3\xA9" },
            { "{\\rtf1{\\fonttbl{\\f1\\fcharset204 Arial Cyr;}}\\f1 \\'c0}", "\xD0\x90" },
            // A document code page other than 1252 decodes through its own table.
            { "{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}", "\xD0\x90\xD0\xB1" },
            { "{\\rtf1\\ansicpg932 \\'82\\'a0}", "\xE3\x81\x82" },
            { "{\\rtf1 \\u8364?}", "\xE2\x82\xAC" },
            { "{\\rtf1\\uc1\\u8364?x}",
                "\xE2\x82\xAC"
                "x" },
            { "{\\rtf1\\uc0\\u8364?}", "\xE2\x82\xAC?" },
            { "{\\rtf1\\uc2\\u8364\\'80\\'81x}",
                "\xE2\x82\xAC"
                "x" },
            // The fallback count belongs to the group it was set in.
            { "{\\rtf1\\uc1{\\uc2\\u8364 ab}\\u8364 cd}",
                "\xE2\x82\xAC\xE2\x82\xAC"
                "d" },
            // \u values are code points whatever the font's code page.
            { "{\\rtf1{\\fonttbl{\\f1\\fcharset204 X;}}\\f1\\uc0\\u233}", "\xC3\xA9" },
            { "{\\rtf1\\uc1\\u-3?}", "\xEF\xBF\xBD" },
            { "{\\rtf1\\uc1\\u-10179?\\u-8704?}", "\xF0\x9F\x98\x80" },
            { "{\\rtf1\\uc1\\u-10179?x}",
                "\xEF\xBF\xBD"
                "x" },
            { "{\\rtf1\\uc0\\u99999999}", "\xEF\xBF\xBD" },
            // Files written before the halves were split hold the code point.
            { "{\\rtf1\\uc0\\u128512 }", "\xF0\x9F\x98\x80" },
            // Bytes the code page leaves undefined keep their Latin-1 reading.
            { "{\\rtf1 a\\'81b}",
                "a\xC2\x81"
                "b" },
            { "{\\rtf1 \\ldblquote q\\rdblquote\\~\\{\\}\\\\\\tab}", "\"q\" {}\\\t" },
        };
        for (const Case &item : cases)
            EXPECT_EQ(plain(item.rtf), item.expected) << item.rtf;
    }

    TEST(RTFReaderTest, ResultCodes)
    {
        PoolScope pool;
        struct Case
        {
            std::string rtf;
            int code;
        };
        // Code 1 is a closing brace too many, 3 a group still open at the end, 4 a bad hex escape,
        // 7 data ending inside a control word, and 2 comes from 20000 nested groups. Code 6 covers
        // a font name above 200 bytes, hence the 201 and 200 pair, and also \picw outside a
        // picture or \fldinst outside a field.
        const Case cases[] = {
            { "{\\rtf1 a}}", 1 },
            { "{\\rtf1 a", 3 },
            { "{\\rtf1 \\'zz}", 4 },
            { "{\\rtf1{\\fonttbl{\\f0 " + std::string(201, 'n') + ";}}}", 6 },
            { "{\\rtf1{\\fonttbl{\\f0 " + std::string(200, 'n') + ";}}}", 0 },
            { "{\\rtf1 a\\", 7 },
            { "{\\rtf1 a\\fs-", 7 },
            { std::string(20000, '{') + std::string(20000, '}'), 2 },
            { "{\\rtf1 \\picw10}", 6 },
            { "{\\rtf1 {\\*\\fldinst x}}", 6 },
        };
        for (const Case &item : cases) {
            RTFReader *reader = readerFor(item.rtf);
            // The message is cut to 40 characters since one case is 40000 braces long. After a
            // failure plainText() must give null, not the part read so far.
            EXPECT_EQ(reader->parse(), item.code) << item.rtf.substr(0, 40);
            if (item.code != 0)
                EXPECT_EQ(reader->plainText(), nullptr);
        }
    }

    TEST(RTFReaderTest, SecondParseReadsTheSameAsTheFirst)
    {
        PoolScope pool;
        // Mixes a formatted group, a skipped group and an eight-bit byte right before the last
        // brace, so state left over from the first parse would show up in the second.
        RTFReader *reader = readerFor("{\\rtf1 {\\b a}{\\*\\x skipped}\\'e9}");
        const ReadResult first = process(reader);
        const ReadResult second = process(reader);
        EXPECT_EQ(first.text, "a\xC3\xA9");
        EXPECT_EQ(second.text, first.text);
        EXPECT_EQ(second.runs.size(), first.runs.size());

        // The failure repeats as well: the group depth a failed parse ends with must not carry
        // into the next one.
        RTFReader *failing = readerFor("{\\rtf1 {\\b a}}}");
        EXPECT_EQ(failing->parse(), 1);
        EXPECT_EQ(failing->parse(), 1);
    }

    TEST(RTFReaderTest, PicturesFieldsAndSkippedGroups)
    {
        PoolScope pool;
        // A picture stands in the text as one newline with a run of its own, which gives three
        // runs for a, picture and b. The eight hex digits decode to four bytes.
        RTFReader *reader = readerFor("{\\rtf1 a{\\pict\\pngblip\\picw10\\pich20 89504E47}b}");
        ReadResult pictures = process(reader);
        EXPECT_EQ(pictures.text, "a\nb");
        ASSERT_EQ(pictures.runs.size(), 3u);
        pict_def *picture = pictures.runs[1].picture;
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->type, RTFPicturePNG);
        EXPECT_EQ(picture->width, 10);
        EXPECT_EQ(picture->height, 20);
        ASSERT_EQ(picture->data->length(), 4u);
        EXPECT_EQ(std::memcmp(picture->data->bytes(), "\x89PNG", 4), 0);
        EXPECT_EQ(pictures.runs[2].picture, nullptr);
        // With no picture data there is no placeholder character either, so the letters stay
        // adjacent.
        EXPECT_EQ(process(readerFor("{\\rtf1 a{\\pict\\pngblip}b}")).text, "ab");

        RTFReader *fields = readerFor(
            "{\\rtf1 x{\\field{\\*\\fldinst HYPERLINK \"http://e.org\"}{\\fldrslt link}}y}");
        // The result text joins the document while the instruction is kept apart in the field
        // record. Ids start at 1, and fieldId 0 marks a run outside a field.
        ReadResult read = process(fields);
        EXPECT_EQ(read.text, "xlinky");
        ASSERT_EQ(read.runs.size(), 3u);
        EXPECT_EQ(read.runs[0].tbl.fieldId, 0);
        EXPECT_EQ(read.runs[1].tbl.fieldId, 1);
        EXPECT_EQ(read.runs[2].tbl.fieldId, 0);
        field_def field {};
        ASSERT_TRUE(fields->fieldById(1, field));
        EXPECT_EQ(text(field.instruction), "HYPERLINK \"http://e.org\"");
        EXPECT_FALSE(fields->fieldById(2, field));

        // \* is what hides an unknown group, nested groups included; without it the unknown word
        // is ignored and its text is shown. In the \bin3 case below, three of the five braces are
        // data and the other two close the groups.
        EXPECT_EQ(
            plain("{\\rtf1 a{\\*\\unknown hidden{\\b nested}}b{\\unknown shown}}"), "abshown");
        // Binary bytes of a skipped group pass without closing groups.
        EXPECT_EQ(plain("{\\rtf1 a{\\info{\\title t}}{\\*\\x{\\bin3 }}}}}b}"), "ab");
        // Eight-bit text of tables and instructions stays out of the document text.
        RTFReader *tables = readerFor(
            "{\\rtf1{\\fonttbl{\\f0 Caf\\'e9;}}{\\colortbl;\\red1\\'e9;}{\\field{\\*\\fldinst "
            "\\'e9}{\\fldrslt r}}}");
        EXPECT_EQ(text(tables->plainText()), "r");
        font_def font {};
        ASSERT_TRUE(tables->fontByIndex(0, font));
        EXPECT_STREQ(font.name, "Caf\xC3\xA9");
    }

    TEST(RTFReaderTest, FontAndColourTables)
    {
        PoolScope pool;
        // Fonts are looked up by their \f number, not by position: two are declared, yet number 1
        // is not found because they are 0 and 3.
        RTFReader *reader = readerFor(
            "{\\rtf1{\\fonttbl{\\f0\\fswiss Helvetica;}{\\f3\\froman\\fcharset204 Times;}}"
            "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}\\f3\\cf2 x}");
        ReadResult read = process(reader);
        ASSERT_TRUE(read.read);
        EXPECT_EQ(read.runs[0].chp.fontNumber, 3);
        EXPECT_EQ(read.runs[0].chp.foregroundColor, 2);
        font_def font {};
        ASSERT_TRUE(reader->fontByIndex(3, font));
        EXPECT_STREQ(font.name, "Times");
        EXPECT_EQ(font.charset, 204);
        EXPECT_EQ(font.family, 1);
        EXPECT_FALSE(reader->fontByIndex(1, font));
        // Colours go by position. The lone semicolon opening the table is entry 0, so red is 1,
        // the blue-green is 2, and 3 is past the end.
        color_def color {};
        ASSERT_TRUE(reader->colorByIndex(2, color));
        EXPECT_EQ(color.green, 128);
        EXPECT_EQ(color.blue, 255);
        EXPECT_FALSE(reader->colorByIndex(3, color));
        // The largest index must be refused too; a bounds check that added to it would wrap round
        // to a small number.
        EXPECT_FALSE(reader->colorByIndex(~0ul, color));
    }

    TEST(RTFReaderTest, TableCellsAndRows)
    {
        PoolScope pool;
        // \cell and \row each add a newline, so the runs are a, cell end, b, cell end, row end,
        // after. A \cell also drops the in-table state, which is why b, with no new \intbl before
        // it, is not in the table.
        ReadResult read
            = process(readerFor("{\\rtf1\\trowd\\intbl\\itap1 a\\cell b\\cell\\row after}"));
        EXPECT_EQ(read.text, "a\nb\n\nafter");
        ASSERT_EQ(read.runs.size(), 6u);
        EXPECT_TRUE(read.runs[0].tbl.inTable);
        EXPECT_TRUE(read.runs[1].tbl.cellEnd);
        EXPECT_FALSE(read.runs[2].tbl.inTable);
        EXPECT_EQ(read.runs[4].tbl.rowEnd, 1);
        EXPECT_EQ(read.runs[5].tbl.rowEnd, 0);
        EXPECT_EQ(read.runs[5].tbl.inTable, 0);
    }

    // Hostile shapes of data: each reads, or fails with the code of its fault.
    TEST(RTFReaderTest, HostileDataIsBounded)
    {
        PoolScope pool;
        const std::pair<std::string, int> cases[] = {
            // A binary run longer than the data swallows the closing brace.
            { "{\\rtf1 \\bin999999999 ab}", 3 },
            { "{\\rtf1 \\bin0 ab}", 0 },
            { "{\\rtf1 \\" + std::string(5000, 'x') + "123 a}", 0 },
            { "{\\rtf1 \\fs" + std::string(5000, '9') + " a}", 0 },
            { "{\\rtf1 \\f65535\\cf99999\\cb-5 a\\'e9}", 0 },
            { "{\\rtf1{\\colortbl" + std::string(10000, ';') + "}\\cf9999 a}", 0 },
            { "{\\rtf1 \\'", 3 },
            { "{\\rtf1 \\'4", 3 },
            { "{\\rtf1 \\u", 3 },
            { std::string("{\\rtf1 \\\0 a\\\xff}", 14), 0 },
            { "{\\rtf1{\\pict\\wmetafile " + std::string(9, 'a') + "}}", 0 },
            { "{\\rtf1 " + std::string(200, '\\') + "tx1}", 0 },
            { "{\\rtf1 a}}", 1 },
            { "{\\rtf1 \\'zz}", 4 },
            { "{\\rtf1 a\\", 7 },
            { "{\\rtf1 \\fs-", 7 },
        };
        for (const auto &[rtf, expected] : cases)
            EXPECT_EQ(readerFor(rtf)->parse(), expected) << rtf.substr(0, 30);
        EXPECT_EQ(plain("{\\rtf1 \\bin0 ab}"), "ab");
        // Outside a skipped group binary bytes become text: the two braces are counted as data and
        // neither opens nor closes a group.
        EXPECT_EQ(plain("{\\rtf1 \\bin2 {}x}"), "{}x");
    }

    // Input the reader skips or refuses is told to its caller (the text it
    // read, or a failed read), never printed once per input.
    TEST(RTFReaderTest, BadInputPrintsNothing)
    {
        PoolScope pool;
        // Capture lasts until GetCapturedStdout, so the checks wait until after it; an ASSERT
        // returning in between would leave stdout captured.
        testing::internal::CaptureStdout();
        // A zero byte is dropped from the text without failing the read.
        const ReadResult skipped = process(readerFor("{\\rtf1\\ansi a\\'00b}"));
        const ReadResult charset = process(
            readerFor("{\\rtf1\\ansi\\ansicpg77777{\\fonttbl{\\f0\\fcharset250 X;}}\\f0 \\'e9}"));
        const ReadResult longName
            = process(readerFor("{\\rtf1{\\fonttbl{\\f0 " + std::string(400, 'n') + ";}}x}"));
        // What this read returns is left unchecked; it is here for its silence.
        const ReadResult field = process(readerFor("{\\rtf1{\\*\\fldinst HYPERLINK}x}"));
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, "");
        ASSERT_TRUE(skipped.read);
        EXPECT_EQ(skipped.text, "ab");
        EXPECT_TRUE(charset.read);
        EXPECT_FALSE(longName.read);
        (void)field;
    }

} // namespace rtfreadertest
} // namespace
