/*
 * Writes property lists in the text and XML forms, reads them back, and checks which values and
 * types survive. Small helpers wrap the serializer so that a test can pass strings in and compare
 * strings out; a failed read or write comes back as null. The reader is not told the form and has
 * to recognise it from the data. The closing test covers the arithmetic of ranges and stands apart
 * from the rest.
 */
#include "CoreTestSupport.h"

#include "core/CLData.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableDictionary.h"
#include "core/CLNumber.h"
#include "core/CLPropertyListSerialization.h"
#include "core/XMLDocument.h"

namespace {
namespace plisttest {

    CLData *data(const std::string &text)
    {
        return CLData::dataWithBytesLength(text.data(), text.size());
    }

    std::string string(CLData *bytes)
    {
        return bytes ? std::string(static_cast<const char *>(bytes->bytes()), bytes->length())
                     : "<none>";
    }

    // Both outputs are optional and may be null. The format pointer is there to receive a result;
    // it does not choose how the text is read.
    CLObject *read(
        const std::string &text, CLString **error = nullptr, CLPropertyListFormat *format = nullptr)
    {
        return CLPropertyListSerialization::
            propertyListFromDataMutabilityOptionFormatErrorDescription(
                data(text), 0, format, error);
    }

    // No error text is asked for, so a refusal shows only as null.
    CLData *write(CLObject *plist, CLPropertyListFormat format)
    {
        return CLPropertyListSerialization::dataFromPropertyListFormatErrorDescription(
            plist, format, nullptr);
    }

    CLString *s(const char *text)
    {
        return CLString::stringWithUTF8String(text);
    }

} // namespace plisttest

TEST(PropertyListTest, TextFormRoundTrips)
{
    PoolScope pool;
    CLMutableDictionary *dictionary = CLMutableDictionary::alloc()->init()->autorelease();
    dictionary->setObjectForKey(plisttest::s("A b"), "name");
    dictionary->setObjectForKey(CLNumber::numberWithInt(5), "n");
    // Backslash and quotes are the characters that need escaping in quoted text, so this value
    // fails to come back if writer and reader disagree about them.
    dictionary->setObjectForKey(plisttest::s("back\\slash \"q\""), "path");
    CLMutableDictionary *nested = CLMutableDictionary::alloc()->init()->autorelease();
    nested->setObjectForKey(plisttest::s("v"), "k");
    dictionary->setObjectForKey(nested, "sub");

    CLData *written = plisttest::write(dictionary, CLPropertyListOpenStepFormat);
    // "name" was set before "n" but is written after it, so the keys come out in sorted order. The
    // number carries no quotes, and that is how the reader can tell it from a string.
    EXPECT_NE(plisttest::string(written).find("  \"n\" = 5;\n  \"name\" = \"A b\";\n"),
        std::string::npos);
    // The cast gives null for a failed read as well as for a result of another type, so the
    // assertion below covers both.
    auto *back = dynamic_cast<CLDictionary *>(plisttest::read(plisttest::string(written)));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(text(static_cast<CLString *>(back->objectForKey("path"))), "back\\slash \"q\"");
    EXPECT_EQ(static_cast<CLNumber *>(back->objectForKey("n"))->intValue(), 5);
    EXPECT_EQ(text(static_cast<CLString *>(
                  static_cast<CLDictionary *>(back->objectForKey("sub"))->objectForKey("k"))),
        "v");
}

TEST(PropertyListTest, TopArrayKeepsItsMembers)
{
    PoolScope pool;
    CLArray *array = CLArray::arrayWithObjects(plisttest::s("a"), plisttest::s("b"), nullptr);
    CLData *written = plisttest::write(array, CLPropertyListOpenStepFormat);
    auto *back = dynamic_cast<CLArray *>(plisttest::read(plisttest::string(written)));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->count(), 2u);
}

TEST(PropertyListTest, TextReaderCases)
{
    PoolScope pool;
    auto *empty = dynamic_cast<CLArray *>(plisttest::read("  "));
    ASSERT_NE(empty, nullptr);
    // Blank input is not an error and not an empty list: it reads as an array with one member.
    EXPECT_EQ(empty->count(), 1u);
    // The outer brackets may be missing. Pairs with "=" then make a dictionary, and values parted
    // by commas make an array.
    EXPECT_NE(dynamic_cast<CLDictionary *>(plisttest::read("k = v;")), nullptr);
    EXPECT_EQ(static_cast<CLArray *>(plisttest::read("a, b, c"))->count(), 3u);
    EXPECT_NE(dynamic_cast<CLDictionary *>(plisttest::read("{a = 1;}")), nullptr);
    // Both comment styles are skipped, before the value and after it.
    EXPECT_EQ(static_cast<CLArray *>(plisttest::read("/* c */ (1, 2) // end"))->count(), 2u);
    CLString *error = nullptr;
    // Two words with nothing between them fit none of the forms, so the read fails and fills in
    // the error text.
    EXPECT_EQ(plisttest::read("a b", &error), nullptr);
    EXPECT_EQ(text(error), "Invalid format");
    // Nesting this deep has to end in a failed read. Descending one call per bracket without a
    // limit could use up the stack.
    EXPECT_EQ(plisttest::read(std::string(100000, '(')), nullptr);
}

TEST(PropertyListTest, XMLForm)
{
    PoolScope pool;
    // Tag names match in any case. Of the two dictionaries at the top the later one is the result,
    // so the key x is gone. The date is left out while its neighbours are kept, and the yes
    // element reads as a true value.
    auto *dictionary = dynamic_cast<CLDictionary *>(
        plisttest::read("<?xml version=\"1.0\"?><PLIST><Dict><key>x</key><string>1</string></Dict>"
                        "<dict><key>r</key><real>1.5</real><key>i</key><integer>7</integer>"
                        "<key>d</key><date>2020-01-01</date><key>b</key><yes/></dict></PLIST>"));
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->objectForKey("x"), nullptr);
    EXPECT_EQ(static_cast<CLNumber *>(dictionary->objectForKey("r"))->doubleValue(), 1.5);
    EXPECT_EQ(static_cast<CLNumber *>(dictionary->objectForKey("i"))->intValue(), 7);
    EXPECT_EQ(dictionary->objectForKey("d"), nullptr);
    EXPECT_TRUE(static_cast<CLNumber *>(dictionary->objectForKey("b"))->boolValue());

    CLMutableDictionary *values = CLMutableDictionary::alloc()->init()->autorelease();
    // The value needs more than 32 bits, so the writer must not go through a conversion that
    // shortens it.
    values->setObjectForKey(
        CLNumber::alloc()->initWithLongLong(5000000000LL)->autorelease(), "big");
    values->setObjectForKey(CLNumber::alloc()->initWithDouble(0.1)->autorelease(), "real");
    const std::string written
        = plisttest::string(plisttest::write(values, CLPropertyListXMLFormat));
    EXPECT_NE(written.find("<integer>5000000000</integer>"), std::string::npos);
    EXPECT_NE(written.find("<real>0.1</real>"), std::string::npos);

    CLMutableDictionary *numberKey = CLMutableDictionary::alloc()->init()->autorelease();
    // Keys have to be strings in XML. A dictionary with a number as key is refused, which gives
    // null when it is the whole list.
    numberKey->setObjectForKey(plisttest::s("v"), CLNumber::numberWithInt(1));
    EXPECT_EQ(plisttest::write(numberKey, CLPropertyListXMLFormat), nullptr);
    // Inside an array the same dictionary is merely left out, and the members after it are still
    // written. The array therefore comes out one member shorter.
    CLArray *holder = CLArray::arrayWithObjects(numberKey, plisttest::s("kept"), nullptr);
    EXPECT_EQ(plisttest::string(plisttest::write(holder, CLPropertyListXMLFormat)),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\"><array><string>kept</string></array></plist>\n");

    // A reader that tells the forms apart by their first bytes takes the
    // written file for XML.
    auto *again = dynamic_cast<CLDictionary *>(plisttest::read(written));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(static_cast<CLNumber *>(again->objectForKey("big"))->longLongValue(), 5000000000LL);
}

TEST(PropertyListTest, IntegersReadBackWithAllTheirBits)
{
    PoolScope pool;
    // The first three values do not fit into 32 bits, and the second is negative as well; 7 is the
    // plain case beside them.
    const std::pair<const char *, long long> values[]
        = { { "a", 1LL << 62 }, { "b", -(1LL << 40) }, { "c", 5000000000LL }, { "d", 7 } };
    // format is a copy made for each pass, so the reader can be given its address without altering
    // the list. The conditions after the read see whatever value it holds by then.
    for (CLPropertyListFormat format : { CLPropertyListXMLFormat, CLPropertyListOpenStepFormat }) {
        CLMutableDictionary *written = CLMutableDictionary::alloc()->init()->autorelease();
        for (const auto &[key, value] : values)
            written->setObjectForKey(
                CLNumber::alloc()->initWithLongLong(value)->autorelease(), key);
        auto *back = dynamic_cast<CLDictionary *>(plisttest::read(
            plisttest::string(plisttest::write(written, format)), nullptr, &format));
        ASSERT_NE(back, nullptr) << format;
        for (const auto &[key, value] : values) {
            // The text form has no negative numbers: they come back as their text.
            if (value < 0 && format == CLPropertyListOpenStepFormat)
                continue;
            // A number that came back as a string fails this cast, so the check covers the type as
            // well as the value.
            auto *number = dynamic_cast<CLNumber *>(back->objectForKey(key));
            ASSERT_NE(number, nullptr) << format << " " << key;
            EXPECT_EQ(number->longLongValue(), value) << format;
        }
    }
}

// In the text form an array's numbers come back as the numbers they were,
// beside its strings, as a dictionary's do.
TEST(PropertyListTest, TextFormArraysKeepTheirNumbers)
{
    PoolScope pool;
    // 1LL << 40 is too large for 32 bits, and the string next to it shows that the type is settled
    // for each member and not for the array as a whole.
    CLArray *array = CLArray::arrayWithObjects(
        CLNumber::alloc()->initWithLongLong(1LL << 40)->autorelease(), plisttest::s("x"), nullptr);
    auto *back = dynamic_cast<CLArray *>(
        plisttest::read(plisttest::string(plisttest::write(array, CLPropertyListOpenStepFormat))));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->count(), 2u);
    auto *number = dynamic_cast<CLNumber *>(back->objectAtIndex(0));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->longLongValue(), 1LL << 40);
    EXPECT_EQ(text(dynamic_cast<CLString *>(back->objectAtIndex(1))), "x");
}

TEST(PropertyListTest, Ranges)
{
    // Ranges that just touch meet in an empty range at the point of contact: 0 to 5 and 5 to 8
    // give location 5, length 0. With a gap between them the result is 0, 0.
    EXPECT_EQ(CLIntersectionRange(CLMakeRange(0, 5), CLMakeRange(5, 3)), CLMakeRange(5, 0));
    EXPECT_EQ(CLIntersectionRange(CLMakeRange(0, 5), CLMakeRange(6, 3)), CLMakeRange(0, 0));
    // The union covers the gap as well. It runs from the smaller start, 2, to the larger end, 10 +
    // 1 = 11, which gives a length of 9.
    EXPECT_EQ(CLUnionRange(CLMakeRange(2, 3), CLMakeRange(10, 1)), CLMakeRange(2, 9));
}

} // namespace
