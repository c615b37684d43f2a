/*
 * Edits attributed strings through their public interface and compares the resulting runs with
 * expected lists, then checks bracket errors, equality, RTF input, fonts and hex colours. One
 * helper builds a ten-character string with a single tagged run, and another flattens a string
 * into plain records that the test framework can compare and print. Objects are handed around
 * autoreleased, so each test opens its pool before creating any. Attribute edits must sit between
 * beginEditing and endEditing.
 */
#include "CoreTestSupport.h"

#include "core/CLAttributedString.h"
#include "core/CLColor.h"
#include "core/CLData.h"
#include "core/CLFont.h"
#include "core/CLMutableAttributedString.h"
#include "core/CLMutableDictionary.h"
#include "core/CLNumber.h"

#include <vector>

namespace {
namespace attributedstringtest {

    // Serves both as an edit to apply and as a run expected back, so the case tables can use one
    // notation for the two.
    struct RunSpec
    {
        size_t location;
        size_t length;
        int tag; // value of the "tag" attribute
    };

    CLDictionary *tagged(int tag)
    {
        CLMutableDictionary *attributes = CLMutableDictionary::dictionaryWithCapacity(1);
        attributes->setObjectForKey(CLNumber::numberWithInt(tag), "tag"_cl);
        return attributes;
    }

    // Walks the runs through the public lookup, run by run.
    std::vector<RunSpec> runsOf(CLAttributedString *string)
    {
        std::vector<RunSpec> runs;
        // Each step jumps to the end of the run just found, so a run of (3, 2) moves the index
        // from 3 to 5. The test is "less than" because a last run of (8, 5) moves it to 13, past a
        // ten-character text. An empty range coming back would keep the loop from advancing.
        for (size_t index = 0; index < string->length();) {
            CLRange range {};
            CLDictionary *attributes = string->attributesAtIndexEffectiveRange(index, &range);
            auto *tag = attributes ? static_cast<CLNumber *>(attributes->objectForKey("tag"_cl))
                                   : nullptr;
            // A tag of -1 marks a run with no dictionary or no "tag" entry, so tests should not
            // use -1 as a real tag.
            runs.push_back({ range.location, range.length, tag ? tag->intValue() : -1 });
            index = range.location + range.length;
        }
        return runs;
    }

    // Lives in the same namespace as RunSpec so that argument-dependent lookup finds it when
    // std::vector and EXPECT_EQ compare elements.
    bool operator==(const RunSpec &a, const RunSpec &b)
    {
        return a.location == b.location && a.length == b.length && a.tag == b.tag;
    }

    // GoogleTest picks this up by argument-dependent lookup, so a failed comparison shows runs
    // such as "(3, 2) tag 2" instead of raw bytes.
    void PrintTo(const RunSpec &run, std::ostream *out)
    {
        *out << "(" << run.location << ", " << run.length << ") tag " << run.tag;
    }

    // Starts as one run, (0, 10), carrying the given tag. The result is autoreleased: callers need
    // an open pool and must not release it themselves.
    CLMutableAttributedString *tenCharacters(int tag)
    {
        return CLMutableAttributedString::alloc()
            ->initWithAttributedString(
                CLAttributedString::alloc()
                    ->initWithStringAttributes(
                        CLString::stringWithUTF8String("0123456789"), tagged(tag))
                    ->autorelease())
            ->autorelease();
    }

    TEST(AttributedStringTest, SettingAttributesSplitsAndReplacesRuns)
    {
        PoolScope pool;
        struct Step
        {
            RunSpec set;
        };
        struct Case
        {
            const char *name;
            std::vector<RunSpec> steps;
            std::vector<RunSpec> expected;
        };
        // Steps run in order on a string that starts as (0, 10) tag 1. In "cut both neighbours"
        // the first two edits leave 0-4 tag 1 and 4-10 tag 3; the third covers 2-7, which trims
        // the left run to (0, 2) and the right one to (7, 3).
        const Case cases[] = {
            { "nothing set", {}, { { 0, 10, 1 } } },
            { "two runs in order", { { 0, 4, 2 }, { 4, 6, 3 } }, { { 0, 4, 2 }, { 4, 6, 3 } } },
            { "split in three", { { 3, 2, 2 } }, { { 0, 3, 1 }, { 3, 2, 2 }, { 5, 5, 1 } } },
            { "cover two runs", { { 0, 4, 2 }, { 4, 6, 3 }, { 0, 10, 4 } }, { { 0, 10, 4 } } },
            { "cut both neighbours", { { 0, 4, 1 }, { 4, 6, 3 }, { 2, 5, 2 } },
                { { 0, 2, 1 }, { 2, 5, 2 }, { 7, 3, 3 } } },
            { "beyond the text", { { 8, 5, 2 } }, { { 0, 8, 1 }, { 8, 5, 2 } } },
        };
        // With and without an empty run in front of the edits: the empty run
        // sends every later edit through the general walk over all runs, which
        // must agree with the direct edits of ordered runs.
        for (const bool withEmptyRun : { false, true }) {
            for (const Case &item : cases) {
                // A fresh string for each case keeps edits from carrying over.
                CLMutableAttributedString *string = tenCharacters(1);
                string->beginEditing();
                // Position 10 is the end of the text, and runsOf only asks about indices below the
                // length, so the same expected list holds with and without this run.
                if (withEmptyRun)
                    string->setAttributesRange(tagged(9), CLMakeRange(10, 0));
                for (const RunSpec &step : item.steps)
                    string->setAttributesRange(
                        tagged(step.tag), CLMakeRange(step.location, step.length));
                string->endEditing();
                EXPECT_EQ(runsOf(string), item.expected)
                    << item.name << (withEmptyRun ? " (empty run)" : "");
            }
        }
    }

    TEST(AttributedStringTest, LookupAnswersCopiesAndChecksTheIndex)
    {
        PoolScope pool;
        CLMutableAttributedString *string = tenCharacters(1);
        string->beginEditing();
        string->setAttributesRange(tagged(2), CLMakeRange(3, 2));
        string->endEditing();
        CLRange range {};
        CLDictionary *found = string->attributesAtIndexEffectiveRange(4, &range);
        // Index 4 is in the middle of the run, yet the range reported is the whole run from 3, not
        // the part from the index onwards.
        EXPECT_EQ(range, CLMakeRange(3, 2));
        // Writing 7 into the returned dictionary must leave the stored run at tag 2.
        static_cast<CLMutableDictionary *>(found)->setObjectForKey(
            CLNumber::numberWithInt(7), "tag"_cl);
        EXPECT_EQ(runsOf(string)[1].tag, 2);
        // Valid indices are 0 to 9; the length itself is already refused. The expected text quotes
        // the checked condition, so rewording that condition breaks this test.
        EXPECT_EQ(thrownText([&] { string->attributesAtIndexEffectiveRange(10, nullptr); }),
            paramFailure("CLLocationInRange(location, CLMakeRange(0, _string->length()))"));
    }

    TEST(AttributedStringTest, EditingBracketIsEnforced)
    {
        PoolScope pool;
        CLMutableAttributedString *string = tenCharacters(1);
        EXPECT_EQ(thrownText([&] { string->setAttributesRange(tagged(2), CLMakeRange(0, 1)); }),
            paramFailure("_editing"));
        EXPECT_EQ(thrownText([&] { string->endEditing(); }), paramFailure("_editing"));
        string->beginEditing();
        // The refused second begin must leave the first bracket open, since the endEditing below
        // still has to succeed.
        EXPECT_EQ(thrownText([&] { string->beginEditing(); }), paramFailure("!_editing"));
        EXPECT_EQ(thrownText([&] { string->copy(); }), paramFailure("!_editing"));
        string->endEditing();
        EXPECT_NE(thrownText([&] {
            string->replaceCharactersInRangeWithString(CLMakeRange(0, 1), nullptr);
        }).find("Not implemented"),
            std::string::npos);
        EXPECT_EQ(text(string->string()), "0123456789");
    }

    TEST(AttributedStringTest, EqualityFollowsTextRunsAndAttributeValues)
    {
        PoolScope pool;
        CLMutableAttributedString *original = tenCharacters(1);
        original->beginEditing();
        original->setAttributesRange(tagged(2), CLMakeRange(3, 2));
        original->endEditing();
        // The copy is owned by the caller, hence the autorelease, and it can be edited
        // independently.
        CLMutableAttributedString *copy = original->copy()->autorelease();
        EXPECT_TRUE(original->isEqualToAttributedString(copy));
        EXPECT_EQ(runsOf(copy).size(), 3u);

        copy->beginEditing();
        // Same text and same ranges as the original; only tag 5 against 2 makes the two unequal.
        copy->setAttributesRange(tagged(5), CLMakeRange(3, 2));
        copy->endEditing();
        EXPECT_FALSE(original->isEqualToAttributedString(copy));

        // Attribute values compare by identity: equal-looking fonts differ.
        auto withFont = [] {
            CLMutableDictionary *attributes = CLMutableDictionary::dictionaryWithCapacity(1);
            attributes->setObjectForKey(
                CLFont::alloc()
                    ->initWithNameSize(CLString::stringWithUTF8String("Verdana"), 12)
                    ->autorelease(),
                CLFontAttributeName);
            return CLAttributedString::alloc()
                ->initWithStringAttributes(CLString::stringWithUTF8String("ab"), attributes)
                ->autorelease();
        };
        // Each call creates its own CLFont, so text, run and font settings match but the font
        // objects do not.
        EXPECT_FALSE(withFont()->isEqualToAttributedString(withFont()));
    }

    TEST(AttributedStringTest, StringWithoutTextFromUnreadableRTF)
    {
        PoolScope pool;
        // Null data still yields a usable object, with length 0 and empty text.
        CLAttributedString *none = CLAttributedString::alloc()
                                       ->initWithRTFDocumentAttributes(nullptr, nullptr)
                                       ->autorelease();
        EXPECT_EQ(none->length(), 0u);
        EXPECT_EQ(text(none->string()), "");

        // The space after \b ends the control word and is not text, so the result is "ab". The
        // length passed below leaves out the terminating NUL.
        const char rtf[] = "{\\rtf1 a\\b b}";
        CLAttributedString *read
            = CLAttributedString::alloc()
                  ->initWithRTFDocumentAttributes(
                      CLData::dataWithBytesLength(rtf, sizeof rtf - 1), nullptr)
                  ->autorelease();
        EXPECT_EQ(text(read->string()), "ab");
        // The closing brace is missing, and the whole document is refused: not even the "a"
        // survives.
        const char broken[] = "{\\rtf1 a";
        CLAttributedString *unread
            = CLAttributedString::alloc()
                  ->initWithRTFDocumentAttributes(
                      CLData::dataWithBytesLength(broken, sizeof broken - 1), nullptr)
                  ->autorelease();
        EXPECT_EQ(unread->length(), 0u);
    }

    // A colour with freely chosen components and space name, for driving the hex conversion.
    class TestColor : public CLColor
    {
    public:
        static TestColor *make(double red, double green, double blue, const char *space)
        {
            auto *color = new TestColor();
            color->init();
            color->_components[0] = red;
            color->_components[1] = green;
            color->_components[2] = blue;
            // Only the pointer is kept, so the name must outlive the colour; the tests pass string
            // literals.
            color->_space = space;
            return static_cast<TestColor *>(color->autorelease());
        }
        CLString *colorSpaceName() override { return CLString::stringWithUTF8String(_space); }
        void getRedGreenBlueAlpha(double *red, double *green, double *blue, double *alpha) override
        {
            *red = _components[0];
            *green = _components[1];
            *blue = _components[2];
            *alpha = 1;
        }

    private:
        double _components[3] {};
        const char *_space = "";
    };

    TEST(AttributedStringTest, FontsAndColours)
    {
        PoolScope pool;
        CLFont *font = CLFont::alloc()
                           ->initWithNameSize(CLString::stringWithUTF8String("Verdana"), 10.9f)
                           ->autorelease();
        // The fraction is dropped, not rounded: 10.9 becomes 10.
        EXPECT_EQ(font->pointSize(), 10.0f);
        EXPECT_EQ(text(font->description()), "CLFont Verdana - 10.000000");

        // Without a colour the result is empty, and the prefix is left out too.
        EXPECT_EQ(text(CLColor::hexRGBFromColor(nullptr, "#")), "");
        // Components scale by 255 and truncate: 0.5 gives 127.5, so 7F, and 0.25 gives 63.75, so
        // 3F. Rounding would give 80 and 40.
        EXPECT_EQ(
            text(CLColor::hexRGBFromColor(TestColor::make(0.5, 0.25, 1.0, "CLRGBColorSpace"), "#")),
            "#7F3FFF");
        // A null prefix just means the digits stand alone.
        EXPECT_EQ(
            text(CLColor::hexRGBFromColor(TestColor::make(1, 0, 0, "CLRGBColorSpace"), nullptr)),
            "FF0000");
        EXPECT_NE(thrownText([] {
            CLColor::hexRGBFromColor(TestColor::make(0, 0, 0, "CMYK"), "#");
        }).find("Not implemented"),
            std::string::npos);
    }

} // namespace attributedstringtest
} // namespace
