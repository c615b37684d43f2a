/*
 * Checks the string classes over their two forms of storage: byte strings, where an index counts
 * bytes, and UTF-8 strings, where it counts characters. Many tests run the same operation on both
 * forms, to show where they agree and where they differ, as in splitting and copying. Bad ranges
 * and arguments are expected to throw with exact texts, which thrownText() collects. The strings
 * are mostly autoreleased, so a PoolScope opens each test that makes them; the last test deals
 * with a plain C buffer instead.
 */
#include "CoreTestSupport.h"

#include "core/CLConstString.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableString.h"
#include "core/CLUTF8String.h"
#include "core/CLUTF8Text.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Makes a string in byte storage, for which isUnicode() is false.
CLString *bytes8(const char *text)
{
    return CLString::stringWithCString(text);
}

// Makes a string in UTF-8 storage; isUnicode() is true even when the text is pure ASCII.
CLString *utf8(const char *text)
{
    return CLString::stringWithUTF8String(text);
}

std::vector<std::string> texts(CLArray *array)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < array->count(); ++i)
        out.push_back(text(static_cast<CLString *>(array->objectAtIndex(i))));
    return out;
}

TEST(StringTest, PlaceholdersAndInitialisers)
{
    PoolScope pool;
    // alloc() hands out one shared placeholder, and the real object comes from the init call. The
    // result of init must therefore be kept, not the pointer from alloc().
    EXPECT_EQ(CLString::alloc(), CLString::alloc());
    CLString *a = CLString::alloc()->init();
    CLString *b = CLString::alloc()->init();
    EXPECT_NE(a, b);
    EXPECT_FALSE(a->isUnicode());
    EXPECT_EQ(a->length(), 0u);
    // An object that has been initialised is no longer the placeholder, so a second init call on
    // it is refused.
    EXPECT_EQ(thrownText([&] { a->initWithCString("x"); }), paramFailure("_isPlaceholderString()"));
    a->release();
    b->release();

    CLString *eight = bytes8("abc");
    // Initialising from a byte string gives back that string with one more reference, which the
    // release below balances. A UTF-8 source gives a separate object.
    CLString *same = CLString::alloc()->initWithString(eight);
    EXPECT_EQ(same, eight);
    same->release();
    CLString *wide = utf8("abc");
    CLString *copied = CLString::alloc()->initWithString(wide);
    EXPECT_NE(copied, wide);
    EXPECT_TRUE(copied->isUnicode());
    copied->release();

    // Copying an immutable byte string just adds a reference, hence the count of 2. Copying a
    // UTF-8 string makes a new, mutable object. Either way the caller owns one reference and must
    // release it.
    CLString *constCopy = eight->copy();
    EXPECT_EQ(constCopy, eight);
    EXPECT_EQ(eight->retainCount(), 2);
    constCopy->release();
    CLString *utfCopy = wide->copy();
    EXPECT_NE(utfCopy, wide);
    EXPECT_TRUE(utfCopy->isMutable());
    utfCopy->release();
}

TEST(StringTest, HandlesShareLiteralObjects)
{
    PoolScope pool;
    const cl_string first = "shared text"_cl;
    const cl_string second = "shared text"_cl;
    EXPECT_EQ(first.clString(), second.clString());
    // A literal is used in place, so cstr() returns the very pointer passed in. Text from a char
    // array gets an object of its own, equal in content but not in identity.
    const char *literal = "shared text";
    EXPECT_EQ(cl_string::literal(literal).cstr(), literal);
    char buffer[] = "shared text";
    CLString *fromBuffer = cl_string(buffer).clString();
    EXPECT_NE(fromBuffer, first.clString());
    EXPECT_TRUE(fromBuffer->isEqualToString(first));
    EXPECT_EQ(
        cl_string(CLInvalidArgumentException).clString(), CLInvalidArgumentException.clString());
}

TEST(StringTest, CharacterAtIndex)
{
    PoolScope pool;
    // Byte storage returns the byte as a signed value, 0xE9 - 256 = -23. UTF-8 storage returns the
    // code point, 233.
    EXPECT_EQ(bytes8("\xE9")->characterAtIndex(0), -23);
    EXPECT_EQ(utf8("\xC3\xA9")->characterAtIndex(0), 233);
    // The two UTF-8 bytes form one character, so index 1 is already past the end.
    EXPECT_EQ(thrownText([] { utf8("\xC3\xA9")->characterAtIndex(1); }),
        "RangeException: Index 1 is out of range (0, 1)");
}

TEST(StringTest, CompareAndEquality)
{
    PoolScope pool;
    EXPECT_EQ(bytes8("abc")->compareToString("abd"), CLOrderedAscending);
    EXPECT_EQ(bytes8("abc")->compareToString("ab"), CLOrderedDescending);
    EXPECT_EQ(utf8("abc")->compareToString("abd"), CLOrderedAscending);
    // The order follows code points, not the alphabet: U+00E9 is 233 and "z" is 122.
    EXPECT_EQ(utf8("\xC3\xA9")->compareToString(utf8("z")), CLOrderedDescending);
    EXPECT_TRUE(utf8("abc")->isEqualToString("abc"_cl));
    // Equality goes by the text, so strings in different storage can be equal.
    EXPECT_TRUE(bytes8("abc")->isEqualToString(utf8("abc")));
    EXPECT_FALSE(bytes8("abc")->isEqualToString("abcd"));
    // Comparing with an object that is not a string throws; it does not answer false.
    EXPECT_EQ(thrownText([] { bytes8("a")->isEqual(CLObject::alloc()->init()->autorelease()); }),
        paramFailure("s"));
}

TEST(StringTest, PrefixAndSuffix)
{
    PoolScope pool;
    for (CLString *s : { bytes8("hello.rtf"), utf8("hello.rtf") }) {
        EXPECT_TRUE(s->hasPrefix("hel"));
        EXPECT_TRUE(s->hasSuffix(".rtf"));
        // A suffix longer than the text simply does not match.
        EXPECT_FALSE(s->hasSuffix("hello.rtf!"));
        EXPECT_FALSE(s->hasPrefix("x"));
    }
    EXPECT_TRUE(utf8("\xD0\x96\xD0\xB8.txt")->hasPrefix(utf8("\xD0\x96")));
    // The suffix is given as plain C text holding UTF-8 bytes and still matches the characters of
    // the receiver.
    EXPECT_TRUE(utf8("\xD0\x96\xD0\xB8.txt")->hasSuffix("\xD0\xB8.txt"));
}

TEST(StringTest, Search)
{
    PoolScope pool;
    for (CLString *s : { bytes8("abcb"), utf8("abcb") }) {
        EXPECT_EQ(s->rangeOfString("b"), CLMakeRange(1, 1));
        EXPECT_EQ(s->rangeOfStringOptions("b", CLBackwardsSearch), CLMakeRange(3, 1));
        // An empty search text is reported as not found, not as a match at index 0.
        EXPECT_EQ(s->rangeOfString(""), CLNotFoundRange());
        EXPECT_EQ(s->rangeOfString("abcbx"), CLNotFoundRange());
        // The search is limited to "cb", yet the result 3 counts from the start of the whole
        // string.
        EXPECT_EQ(s->rangeOfStringOptionsRange("b", 0, CLMakeRange(2, 2)), CLMakeRange(3, 1));
    }
    EXPECT_EQ(
        thrownText([] { bytes8("ab")->rangeOfStringOptionsRange("a", 0, CLMakeRange(1, 2)); }),
        "RangeException: Range (1,2) overlaps range (0, 2)");
    // U+2028 takes three bytes but one index, so both the location and the length are 1.
    EXPECT_EQ(utf8("x\xE2\x80\xA8y")->rangeOfString("\xE2\x80\xA8"), CLMakeRange(1, 1));

    // Backward search gives the same match over long and short ranges.
    std::string long250;
    // Each round adds five characters in six bytes, so byte and character positions drift apart.
    // The last block starts at 245 with the accented letter, which puts the last "ab" at 246.
    for (int i = 0; i < 50; ++i)
        long250 += "\xC3\xA9"
                   "abcd";
    CLString *s = utf8(long250.c_str());
    EXPECT_EQ(s->length(), 250u);
    const CLRange wide = s->rangeOfStringOptionsRange("ab", CLBackwardsSearch, CLMakeRange(0, 250));
    const CLRange narrow
        = s->rangeOfStringOptionsRange("ab", CLBackwardsSearch, CLMakeRange(51, 199));
    EXPECT_EQ(wide, CLMakeRange(246, 2));
    EXPECT_EQ(narrow, wide);
}

TEST(StringTest, Substrings)
{
    PoolScope pool;
    CLString *s = utf8("a\xC3\xA9z");
    EXPECT_EQ(text(s->substringWithRange(CLMakeRange(1, 2))), "\xC3\xA9z");
    EXPECT_EQ(text(s->substringFromIndex(2)), "z");
    EXPECT_EQ(text(s->substringToIndex(1)), "a");
    // An empty range right at the end, location 3 of length 3, is allowed and gives an empty
    // string in byte storage.
    EXPECT_FALSE(s->substringWithRange(CLMakeRange(3, 0))->isUnicode());
    EXPECT_EQ(text(bytes8("hello")->substringWithRange(CLMakeRange(1, 3))), "ell");
    EXPECT_FALSE(thrownText([&] { s->substringWithRange(CLMakeRange(2, 2)); }).empty());
}

TEST(StringTest, SplittingDiffersByStorage)
{
    PoolScope pool;
    // A separator at the very end adds no empty last piece in byte storage but does in UTF-8
    // storage. Likewise an empty text gives no pieces in the first and one empty piece in the
    // second. Code that relies on the count must know which storage it has.
    EXPECT_EQ(texts(bytes8("a,,b,")->componentsSeparatedByString(",")),
        (std::vector<std::string> { "a", "", "b" }));
    EXPECT_EQ(texts(utf8("a,,b,")->componentsSeparatedByString(",")),
        (std::vector<std::string> { "a", "", "b", "" }));
    EXPECT_EQ(bytes8("")->componentsSeparatedByString(",")->count(), 0u);
    EXPECT_EQ(texts(utf8("")->componentsSeparatedByString(",")), (std::vector<std::string> { "" }));
    // An empty separator is refused by the parameter check.
    EXPECT_EQ(thrownText([] { bytes8("a")->componentsSeparatedByString(""); }),
        paramFailure("separator && separator->length() > 0"));
}

// Formatted and appended texts are never cut short.
TEST(StringTest, AppendingAndFormattingKeepEverything)
{
    PoolScope pool;
    const std::string five(5000, 'x');
    CLString *both8 = bytes8(five.c_str())->stringByAppendingString(bytes8(five.c_str()));
    EXPECT_EQ(both8->length(), 10000u);
    // When the receiver is UTF-8 the joined text is Unicode too, even with a byte string appended.
    CLString *mixed = utf8(five.c_str())->stringByAppendingString(bytes8(five.c_str()));
    EXPECT_EQ(mixed->length(), 10000u);
    EXPECT_TRUE(mixed->isUnicode());
    const std::string big(20000, 'y');
    EXPECT_EQ(CLString::stringWithFormat("%s|%s", big.c_str(), "z")->length(), 20002u);

    // "%05.1f" rounds 3.14159 to "3.1" and fills it with zeros to a width of five, giving "003.1".
    EXPECT_EQ(text(CLString::stringWithFormat("%05.1f|%s|%X", 3.14159, "x", 255)), "003.1|x|FF");
    EXPECT_EQ(text(bytes8("a")->stringByAppendingFormat("-%d", 7)), "a-7");
    // The mutable class decodes the formatted bytes as UTF-8, so the two bytes of U+0416 count as
    // one character.
    CLMutableString *m = CLMutableString::stringWithFormat("%s", "\xD0\x96");
    EXPECT_EQ(m->length(), 1u);
}

TEST(StringTest, NumbersReadFromNonLatinText)
{
    PoolScope pool;
    // Leading spaces are skipped and reading stops at the first character that cannot belong to
    // the number.
    EXPECT_EQ(utf8("  42\xD0\x96")->intValue(), 42);
    EXPECT_EQ(utf8("-7.5 \xE4\xB8\xAD")->doubleValue(), -7.5);
    // 12345678901 is above 2147483647, so it shows that the value is not squeezed through 32 bits.
    EXPECT_EQ(bytes8("12345678901")->longLongValue(), 12345678901LL);
    EXPECT_EQ(bytes8("abc")->intValue(), 0);
}

TEST(StringTest, CaseChanges)
{
    PoolScope pool;
    EXPECT_EQ(text(bytes8("aBc1")->uppercaseString()), "ABC1");
    EXPECT_EQ(text(utf8("aBc1")->lowercaseString()), "abc1");
    EXPECT_TRUE(utf8("x")->uppercaseString()->isUnicode());
    EXPECT_NE(thrownText([] { bytes8("a")->capitalizedString(); }).find("Not implemented"),
        std::string::npos);
}

TEST(StringTest, UUIDTexts)
{
    PoolScope pool;
    const std::string uuid = text(CLString::UUID());
    // 32 hexadecimal digits and 4 hyphens make 36 characters. The hyphens follow groups of 8, 4, 4
    // and 4 digits, which puts them at 8, 13, 18 and 23.
    ASSERT_EQ(uuid.size(), 36u);
    for (size_t i = 0; i < uuid.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(uuid[i], '-');
        else
            EXPECT_TRUE(std::isdigit(uuid[i]) || (uuid[i] >= 'A' && uuid[i] <= 'F')) << uuid;
    }
    const std::string bracketed = text(CLString::bracketedUUID());
    // The two braces bring the 36 characters to 38.
    EXPECT_EQ(bracketed.size(), 38u);
    EXPECT_EQ(bracketed.front(), '{');
    EXPECT_EQ(bracketed.back(), '}');
    EXPECT_NE(uuid, text(CLString::UUID()));
}

TEST(StringTest, ReplacingCharacters)
{
    PoolScope pool;
    struct Case
    {
        const char *start;
        CLRange range;
        const char *with;
        const char *expected;
    };
    // A length of zero inserts: at 0 before the text, at 3 behind it. In the last case one
    // character of two bytes gives way to two of three bytes, so the range must be counted in
    // characters while the storage grows by four bytes.
    const Case cases[] = {
        { "bc", { 0, 0 }, "a", "abc" },
        { "aXc", { 1, 1 }, "b", "abc" },
        { "abc", { 3, 0 }, "d", "abcd" },
        { "a\xC3\xA9z", { 1, 1 }, "\xE2\x82\xAC\xE2\x82\xAC",
            "a\xE2\x82\xAC\xE2\x82\xAC"
            "z" },
    };
    for (const Case &item : cases) {
        CLMutableString *s = CLMutableString::stringWithCString(item.start);
        s->replaceCharactersInRangeWithString(item.range, item.with);
        EXPECT_EQ(text(s), item.expected);
    }
    CLMutableString *s = CLMutableString::stringWithCString("abc");
    // 2 + 2 = 4 passes the length of 3. The range is refused before anything is changed, so the
    // text is still "abc" afterwards.
    EXPECT_EQ(thrownText([&] { s->replaceCharactersInRangeWithString(CLMakeRange(2, 2), "x"); }),
        "RangeException: Range (2,2) overlaps range (0, 3)");
    EXPECT_EQ(text(s), "abc");
}

TEST(StringTest, ReplacingOccurrences)
{
    PoolScope pool;
    CLMutableString *s = CLMutableString::stringWithCString("aba");
    // The replacement contains the text searched for. The search has to go on behind what was
    // inserted, or it would find its own output again; "aba" gives two replacements and "aabaa".
    EXPECT_EQ(s->replaceOccurrencesOfStringWithString("a", "aa"), 2u);
    EXPECT_EQ(text(s), "aabaa");
    CLMutableString *b = CLMutableString::stringWithCString("xaxa");
    // With the backward option a single occurrence is replaced, the last one, so the count is 1.
    EXPECT_EQ(b->replaceOccurrencesOfStringWithStringOptions("a", "b", CLBackwardsSearch), 1u);
    EXPECT_EQ(text(b), "xaxb");
}

// Malformed UTF-8 from outside never makes a walk step over the end.
TEST(StringTest, MalformedUTF8StaysInsideTheText)
{
    PoolScope pool;
    // Sequences cut off after the lead byte or in the middle, bytes that cannot start a character,
    // and lone continuation bytes.
    const char *cases[] = { "ab\xE2", "\xF0\x9F", "\xC3", "x\xE2\x80", "\xFF\xFE", "\x80\x80z" };
    for (const char *bytes : cases) {
        CLString *s = utf8(bytes);
        const size_t n = s->length();
        // Each character uses up at least one byte, so the length cannot exceed the byte count.
        EXPECT_LE(n, std::strlen(bytes));
        for (size_t i = 0; i < n; ++i)
            s->characterAtIndex(i);
        // The results of these calls are not looked at; walking the malformed text to its end
        // without stepping outside is what matters.
        s->uppercaseString();
        s->rangeOfString("z");
        s->componentsSeparatedByString("\x80");
    }
    // The cut-off lead byte counts as one character after "a" and "b".
    EXPECT_EQ(utf8("ab\xE2")->length(), 3u);
}

TEST(StringTest, NotOfferedOperations)
{
    PoolScope pool;
    EXPECT_NE(thrownText([] { bytes8("a")->hash(); }).find("Not implemented"), std::string::npos);
    EXPECT_NE(
        thrownText([] { bytes8("a")->propertyList(); }).find("Not implemented"), std::string::npos);
    // A handle made without a string fails the parameter check of the method.
    EXPECT_EQ(thrownText([] { bytes8("a")->commonPrefixWithStringOptions(cl_string(), 0); }),
        paramFailure("aString"));
}

TEST(StringTest, CStringAppendsGrowTheBuffer)
{
    // A null first argument starts a new buffer. The result must replace the old pointer each
    // time, because growing may move the buffer, and the caller frees the last one.
    char *text = c_strcat(nullptr, "ab");
    std::string expected = "ab";
    for (int i = 0; i < 2000; ++i) {
        text = c_strcat(text, "xyz");
        expected += "xyz";
    }
    EXPECT_STREQ(text, expected.c_str());
    // The buffer appended to itself, whether or not it has to move.
    text = c_strcat(text, text);
    expected += expected;
    EXPECT_STREQ(text, expected.c_str());
    // The source points into the buffer itself, at its last two characters. If growing moves the
    // buffer, the old source address is gone, so the append must not depend on it.
    text = c_strcat(text, text + expected.size() - 2);
    expected += expected.substr(expected.size() - 2);
    EXPECT_STREQ(text, expected.c_str());
    text = c_strcat(text, "");
    EXPECT_STREQ(text, expected.c_str());
    std::free(text);
}

} // namespace
