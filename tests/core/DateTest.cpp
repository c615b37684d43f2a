/*
 * Covers date arithmetic and comparison, the parsing of ISO 8601 periods into seconds, unset date
 * components and GUID equality. The cases are independent, and expected values are exact because
 * they are whole seconds.
 */
#include "CoreTestSupport.h"

#include "core/CLDate.h"
#include "core/CLDateComponents.h"
#include "core/CLDateTimePeriod.h"
#include "core/GUID.h"

#include <cmath>

namespace {

TEST(DateTest, ReferenceDateAndComparisons)
{
    PoolScope pool;
    CLDate *zero = CLDate::alloc()->initWithTimeIntervalSinceReferenceDate(0)->autorelease();
    // The reference date lies 11323 days of 86400 seconds after the 1970 epoch.
    EXPECT_EQ(zero->timeIntervalSince1970(), 978307200.0);
    EXPECT_EQ(text(zero->description()), "0.000000");
    CLDate *now = CLDate::date();
    EXPECT_EQ(
        now->timeIntervalSinceReferenceDate(), std::floor(now->timeIntervalSinceReferenceDate()));
    CLDate *same = CLDate::alloc()->initWithTimeIntervalSinceReferenceDate(0)->autorelease();
    // On a tie both earlierDate and laterDate answer the receiver.
    EXPECT_EQ(zero->earlierDate(same), zero);
    EXPECT_EQ(zero->laterDate(same), zero);
    EXPECT_EQ(zero->compare(now), CLOrderedAscending);
    // Comparing with an object of another class raises here instead of answering false.
    EXPECT_EQ(thrownText([&] { zero->isEqual(CLString::string()); }), paramFailure("otherDate"));
    EXPECT_EQ(zero->addTimeInterval(60)->timeIntervalSinceDate(zero), 60.0);

    freedCounted = 0;
    EXPECT_EQ(
        thrownText([] { (new Counted<CLDate>())->initWithTimeIntervalSinceDate(1, nullptr); }),
        paramFailure("anotherDate"));
    EXPECT_EQ(freedCounted, 1);
}

TEST(DateTest, ISO8601Periods)
{
    PoolScope pool;
    // A year counts as 365 days and a month as 30, so the first row is 428 days plus 14706
    // seconds. Designators without a number add nothing.
    const std::pair<const char *, double> valid[] = {
        { "P1Y2M3DT4H5M6S", 36993906 },
        { "PT36H", 129600 },
        { "P2W", 1209600 },
        { "P1.5D", 129600 },
        { "P", 0 },
        { "PT", 0 },
        { "PD", 0 },
        { "PT1,5H", 3600 },
    };
    for (const auto &[text, seconds] : valid) {
        CLDateTimePeriod *period = CLDateTimePeriod::periodWithString(text);
        // ASSERT leaves the test before a null period is used.
        ASSERT_NE(period, nullptr) << text;
        EXPECT_EQ(period->durationInSeconds(), seconds) << text;
    }
    // Refused in turn: a number without a unit, a sign, a missing P, a lower-case unit, an unknown
    // unit and empty text.
    for (const char *text : { "P5", "P-1D", "1D", "P1d", "P1X", "" })
        EXPECT_EQ(CLDateTimePeriod::periodWithString(text), nullptr) << text;
}

TEST(DateTest, ComponentsStartUndefinedAndGUIDsCompareAsBlocks)
{
    PoolScope pool;
    CLDateComponents *components = CLDateComponents::alloc()->init()->autorelease();
    // The largest 32-bit int marks a field as unset, so 0 remains usable as a value.
    EXPECT_EQ(components->_year, 2147483647);
    EXPECT_EQ(components->_weekdayOrdinal, 2147483647);

    _GUID a {};
    _GUID b {};
    a.Data1 = b.Data1 = 0x12345678;
    a.Data4[7] = b.Data4[7] = 9;
    EXPECT_TRUE(a == b);
    // One differing byte inside Data4 is enough, though its last byte still matches.
    b.Data4[3] = 1;
    EXPECT_FALSE(a == b);
}

} // namespace
