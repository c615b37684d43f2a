/*
 * Pins the text made from an amount, a time unit, a currency symbol, its position and a number of
 * decimals, and the refusal to parse such text back.
 */
#include "scheduling/formatters/KPRateFormatter.h"

#include <gtest/gtest.h>

namespace {

TEST(RateFormatterTest, AmountWithUnitForWorkResources)
{
    const QString dollar = QStringLiteral("$");
    // The fifth argument places the symbol: 0 before, 1 after, 2 before with a space, 3 after with
    // a space. The last one gives the decimals.
    EXPECT_EQ(KPRateFormatter::stringForRate(45, 2, 1, dollar, 0, 2), QStringLiteral("$45.00/h"));
    EXPECT_EQ(KPRateFormatter::stringForRate(400, 3, 1, dollar, 3, 0), QStringLiteral("400 $/d"));
    EXPECT_EQ(KPRateFormatter::stringForRate(9, 5, 2, dollar, 1, 1), QStringLiteral("9.0$/mo"));
    EXPECT_EQ(KPRateFormatter::stringForRate(12, 8, 0, dollar, 0, 2), QStringLiteral("$12.00"));

    const auto formatter = KPRateFormatter::rateFormatterWithFormat(7, 1, dollar, 2, 0);
    EXPECT_EQ(formatter.stringForObjectValue(124800), QStringLiteral("$ 124800/y"));
}

TEST(RateFormatterTest, RefusesToRead)
{
    const auto formatter
        = KPRateFormatter::rateFormatterWithFormat(2, 1, QStringLiteral("$"), 0, 2);
    // The 7 shows that a refused read leaves the caller's value alone.
    QVariant value(7);
    QString error;
    EXPECT_FALSE(formatter.getObjectValue(&value, QStringLiteral("$45.00/h"), &error));
    EXPECT_EQ(value, QVariant(7));
    EXPECT_EQ(error, QStringLiteral("Not implemented"));
}

} // namespace
