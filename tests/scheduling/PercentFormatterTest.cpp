#include "scheduling/formatters/QNPercentFormatter.h"

#include <gtest/gtest.h>

namespace {

TEST(PercentFormatterTest, Writes)
{
    const QNPercentFormatter formatter;
    EXPECT_EQ(formatter.stringForObjectValue(50), QStringLiteral("50%"));
    EXPECT_EQ(formatter.stringForObjectValue(qint64(-5)), QStringLiteral("-5%"));
    // The variant's type picks the layout: integers print bare, doubles carry two decimals even
    // when whole.
    EXPECT_EQ(formatter.stringForObjectValue(12.5), QStringLiteral("12.50%"));
    EXPECT_EQ(formatter.stringForObjectValue(50.0), QStringLiteral("50.00%"));
    // Text is not parsed here; it counts as zero, like an invalid variant.
    EXPECT_EQ(formatter.stringForObjectValue(QStringLiteral("50")), QStringLiteral("0%"));
    EXPECT_EQ(formatter.stringForObjectValue(QVariant()), QStringLiteral("0%"));
}

TEST(PercentFormatterTest, Reads)
{
    const QNPercentFormatter formatter;
    // The eleven-digit entry exceeds 32 bits and is clamped to the largest qint32.
    const std::pair<const char *, QVariant> cases[] = {
        { "50%", QVariant(50) },
        { " 12.5 %", QVariant(12.5) },
        { "-3", QVariant(-3) },
        { "abc", QVariant(0) },
        { "a.b", QVariant(0.0) },
        { "99999999999", QVariant(2147483647) },
        { "", QVariant(0) },
    };
    for (const auto &[text, expected] : cases) {
        QVariant value;
        ASSERT_TRUE(formatter.getObjectValue(&value, QString::fromUtf8(text), nullptr));
        EXPECT_EQ(value, expected) << text;
    }
    EXPECT_FALSE(formatter.getObjectValue(nullptr, QStringLiteral("50"), nullptr));
}

} // namespace
