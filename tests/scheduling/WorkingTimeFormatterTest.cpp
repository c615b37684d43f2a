/*
 * Checks a formatter that turns working-time intervals into text and typed text back into
 * intervals. The fixture counts beeps through a handler shared by the whole class, so a case can
 * tell a silent refusal from an audible one. A table of typed texts drives the reading test, and
 * the last test covers the length used when no end is typed.
 */
#include "SchedulingTestSupport.h"

#include "scheduling/formatters/KPWorkingTimeFormatter.h"
#include "scheduling/nodes/KPWorkingTimeNode.h"

#include <gtest/gtest.h>

using namespace schedulingtest;

namespace {

class WorkingTimeFormatterTest : public ::testing::Test
{
protected:
    KPWorkingTimeFormatter formatter;
    int beeps = 0;

    void SetUp() override
    {
        KPWorkingTimeFormatter::setBeepHandler([this] { ++beeps; });
    }
    // The handler captures this fixture, so it is cleared before the fixture is destroyed; a later
    // beep would otherwise write through a dangling pointer.
    void TearDown() override { KPWorkingTimeFormatter::setBeepHandler({}); }
};

TEST_F(WorkingTimeFormatterTest, WritesIntervals)
{
    const auto interval = KPWorkingTimeNode::workingTimeWithStart(timeOfDay(8), timeOfDay(12, 30));
    EXPECT_EQ(formatter.stringForObjectValue(interval.get()), QStringLiteral("08:00 - 12:30"));
    KPNode other;
    EXPECT_EQ(formatter.stringForObjectValue(&other), QString());
    EXPECT_EQ(formatter.stringForObjectValue(nullptr), QString());
}

// The minutes are compared only when the text is accepted and startMinutes is not negative.
struct ReadCase
{
    const char *text;
    bool accepted;
    int startMinutes; // -1: no interval
    int endMinutes;
    int beeps;
};

TEST_F(WorkingTimeFormatterTest, ReadsTypedIntervals)
{
    // A missing end, or one not after the start, becomes start plus four hours: "14 - 9" gives
    // 14:00 to 18:00 with a beep. From 22:00 that would reach 26:00, past the day, so the text is
    // refused.
    const ReadCase cases[] = {
        { "8 - 12", true, 8 * 60, 12 * 60, 0 },
        { "08:15-17:45", true, 8 * 60 + 15, 17 * 60 + 45, 0 },
        { "8:30", true, 8 * 60 + 30, 12 * 60 + 30, 0 },
        { "8 -", true, 8 * 60, 12 * 60, 0 },
        { "14 - 9", true, 14 * 60, 18 * 60, 1 },
        { "10 - 10", true, 10 * 60, 14 * 60, 1 },
        { "22 - 20", false, -1, 0, 1 },
        { "22:00", false, -1, 0, 1 },
        { "8", true, -1, 0, 0 },
        { "8:", true, -1, 0, 0 },
        { " - 12", true, -1, 0, 0 },
        // Each time read to its end and within the day: a start that is
        // none names no interval, an end or a third time is refused.
        { "9:30 PM", true, -1, 0, 0 },
        { "25:00 - 26:00", true, -1, 0, 0 },
        { "8:75", true, -1, 0, 0 },
        { "8 - 11:30x", false, -1, 0, 0 },
        { "8 - 10 - 12", false, -1, 0, 0 },
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.text);
        beeps = 0;
        // Starting from a real interval tells a value reset to null from one left alone; the
        // comparison with before is by pointer.
        auto value = KPWorkingTimeNode::workingTimeWithStart(timeOfDay(1), timeOfDay(2));
        const auto before = value;
        EXPECT_EQ(formatter.getObjectValue(&value, QString::fromUtf8(c.text), nullptr), c.accepted);
        EXPECT_EQ(beeps, c.beeps);
        if (!c.accepted) {
            EXPECT_EQ(value, before);
        } else if (c.startMinutes < 0) {
            EXPECT_EQ(value, nullptr);
        } else {
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->startTime(), timeOfDay(0, c.startMinutes));
            EXPECT_EQ(value->endTime(), timeOfDay(0, c.endMinutes));
        }
    }

    std::shared_ptr<KPWorkingTimeNode> untouched
        = KPWorkingTimeNode::workingTimeWithStart(timeOfDay(1), timeOfDay(2));
    const auto kept = untouched;
    // Empty text is accepted yet keeps the old interval, whereas "8" clears it.
    EXPECT_TRUE(formatter.getObjectValue(&untouched, QString(), nullptr));
    EXPECT_EQ(untouched, kept);
}

TEST_F(WorkingTimeFormatterTest, DefaultIntervalLength)
{
    EXPECT_EQ(formatter.defaultWorkInteraval(), 14400);
    // A negative length is ignored.
    formatter.setDefaultWorkInteraval(-60);
    EXPECT_EQ(formatter.defaultWorkInteraval(), 14400);
    formatter.setDefaultWorkInteraval(3600);
    std::shared_ptr<KPWorkingTimeNode> value;
    ASSERT_TRUE(formatter.getObjectValue(&value, QStringLiteral("13:00"), nullptr));
    EXPECT_EQ(value->endTime(), timeOfDay(14));
}

} // namespace
