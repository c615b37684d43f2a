/*
 * Checks how CLNumber turns one stored value into other types, into text and into raw bytes, and
 * how two numbers compare. The integer and double tests pin down where a conversion wraps, rounds,
 * truncates or saturates. The last test covers identity: the placeholder that alloc returns, and
 * copies that share the object.
 */
#include "CoreTestSupport.h"

#include "core/CLArray.h"
#include "core/CLNumber.h"

#include <cstring>

namespace {

TEST(NumberTest, IntegerConversions)
{
    PoolScope pool;
    CLNumber *minusOne = CLNumber::numberWithInt(-1);
    EXPECT_EQ(minusOne->unsignedIntValue(), 4294967295u);
    EXPECT_EQ(minusOne->longLongValue(), -1);
    EXPECT_EQ(text(minusOne->stringValue()), "-1");
    EXPECT_EQ(minusOne->objCType()[0], 'i');

    CLNumber *big = CLNumber::numberWithLong(5000000000L);
    EXPECT_EQ(big->longLongValue(), 5000000000LL);
    // Only the low 32 bits survive: 5000000000 - 4294967296 = 705032704. The description gives the
    // same shortened value, while longLongValue keeps all of it.
    EXPECT_EQ(big->longValue(), 705032704L);
    EXPECT_EQ(text(big->description()), "705032704");

    CLNumber *letter = CLNumber::alloc()->initWithUnsignedChar(65)->autorelease();
    // A number made from an unsigned char prints as the character with that code, so 65 gives "A"
    // and not "65".
    EXPECT_EQ(text(letter->stringValue()), "A");
    CLNumber *unsignedBig = CLNumber::alloc()->initWithUnsignedLongLong(~0ULL)->autorelease();
    EXPECT_EQ(text(unsignedBig->stringValue()), "18446744073709551615");
    EXPECT_EQ(unsignedBig->doubleValue(), 18446744073709551615.0);

    CLNumber *yes = CLNumber::numberWithBool(true);
    // Starting from 7 shows that getValue really wrote the byte.
    uint8_t byte = 7;
    yes->getValue(&byte);
    EXPECT_EQ(byte, 1);
    EXPECT_EQ(yes->intValue(), 1);
    EXPECT_EQ(text(yes->stringValue()), "1");

    int64_t raw = 0;
    // All eight bytes must be written. With just the low four filled in, the zeroed upper half
    // would make the result positive.
    CLNumber::alloc()->initWithLong(-2)->autorelease()->getValue(&raw);
    EXPECT_EQ(raw, -2);
}

TEST(NumberTest, DoubleConversions)
{
    PoolScope pool;
    struct Case
    {
        double value;
        int intValue;
        int charValue;
        bool boolValue;
    };
    // The int value is rounded to the nearest integer with ties going to the even one, so 2.5 and
    // 1.5 both give 2. The char value cuts the fraction off: -3.7 gives -3 there but -4 as int.
    // The bool follows the rounded value, so 0.5 is false and 0.6 is true.
    const Case cases[] = {
        { 2.5, 2, 2, true },
        { -3.7, -4, -3, true },
        { 0.5, 0, 0, false },
        { 1.5, 2, 1, true },
        { 0.6, 1, 0, true },
    };
    for (const Case &item : cases) {
        CLNumber *number = CLNumber::alloc()->initWithDouble(item.value)->autorelease();
        EXPECT_EQ(number->intValue(), item.intValue) << item.value;
        EXPECT_EQ(number->charValue(), item.charValue) << item.value;
        EXPECT_EQ(number->boolValue(), item.boolValue) << item.value;
    }
    EXPECT_EQ(text(CLNumber::alloc()->initWithDouble(0.1)->autorelease()->stringValue()), "0.1");
    // The description is rounded to an integer, whereas stringValue keeps the fraction.
    EXPECT_EQ(text(CLNumber::alloc()->initWithDouble(3.7)->autorelease()->description()), "4");
    float f = 0;
    CLNumber::alloc()->initWithFloat(1.25f)->autorelease()->getValue(&f);
    EXPECT_EQ(f, 1.25f);
    // A double beyond the 64-bit range stops at the largest value instead of wrapping.
    EXPECT_EQ(CLNumber::alloc()->initWithDouble(1e300)->autorelease()->longLongValue(), INT64_MAX);
}

TEST(NumberTest, ComparisonIdentityAndPlaceholder)
{
    PoolScope pool;
    CLNumber *one = CLNumber::numberWithInt(1);
    CLNumber *oneDouble = CLNumber::alloc()->initWithDouble(1.0)->autorelease();
    EXPECT_EQ(one->compare(oneDouble), CLOrderedSame);
    EXPECT_TRUE(one->isEqualToNumber(oneDouble));
    // isEqual is stricter than isEqualToNumber: an int 1 and a double 1.0 have the same value but
    // are not equal as objects.
    EXPECT_FALSE(one->isEqual(oneDouble));
    EXPECT_EQ(one->compare(CLNumber::numberWithInt(2)), CLOrderedAscending);
    EXPECT_EQ(one->compare(static_cast<CLObject *>(oneDouble)), CLOrderedSame);

    // Every alloc returns the same placeholder, and an init with a value supplies the actual
    // number. Plain init has no value to build from and gives null.
    EXPECT_EQ(CLNumber::alloc(), CLNumber::alloc());
    EXPECT_EQ(CLNumber::alloc()->init(), nullptr);
    CLNumber *copied = one->copy();
    // Copying returns the same object with one more count, so the copy still needs its own
    // release.
    EXPECT_EQ(copied, one);
    EXPECT_EQ(one->retainCount(), 2);
    copied->release();
    // Only the placeholder accepts an init call; a finished number refuses it.
    EXPECT_EQ(thrownText([&] { one->initWithInt(3); }), paramFailure("_isPlaceholderNumber()"));
    EXPECT_NE(thrownText([&] { one->descriptionWithLocale(nullptr); }).find("Not implemented"),
        std::string::npos);
}

} // namespace
