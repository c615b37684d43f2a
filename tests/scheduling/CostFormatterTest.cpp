/*
 * Checks that a cost is written with its symbol where the mode number puts it, and that the text
 * reads back as a cost. Unreadable text has to give zero.
 */
#include "scheduling/formatters/KPCostFormatter.h"
#include "support/DefaultLocaleTest.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

struct CostCase
{
    double cost;
    const char *symbols;
    qint32 mode;
    qint32 decimals;
    const char *text;
};

class CostFormatterLocaleTest : public DefaultLocaleTest
{
};

TEST_F(CostFormatterLocaleTest, WritesAndReadsEveryPlacement)
{
    // A comma locale must not leak into the figures.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Modes 0 and 1 put the symbol directly before or after the figure, 2 and 3 do the same with a
    // space, and 7 is written like 1. The tie in -3.25 goes to the even digit, -3.2.
    const CostCase cases[] = {
        { 12.5, "$", 0, 2, "$12.50" },
        { 12.5, "$", 1, 2, "12.50$" },
        { 12.5, "$", 2, 2, "$ 12.50" },
        { 1234.5, "EUR", 3, 2, "1234.50 EUR" },
        { 12.5, "$", 7, 2, "12.50$" },
        { -3.25, "kr", 3, 1, "-3.2 kr" },
        { 1234.567, "", 0, 0, "1235" },
    };
    for (const CostCase &c : cases) {
        const QString symbols = QString::fromUtf8(c.symbols);
        const auto formatter
            = KPCostFormatter::costFormatterWithSymbols(symbols, c.mode, c.decimals);
        EXPECT_EQ(formatter.stringForObjectValue(c.cost), QString::fromUtf8(c.text));
        QVariant value;
        ASSERT_TRUE(formatter.getObjectValue(&value, QString::fromUtf8(c.text), nullptr));
        // Rounding loses decimals: 1234.567 is written as 1235 and reads back 0.433 off, within
        // the tolerance.
        EXPECT_NEAR(value.toDouble(), c.cost, 0.6) << c.text;
    }
    EXPECT_EQ(
        KPCostFormatter::costForString(QStringLiteral(" 1234.50 EUR "), QStringLiteral("EUR"), 3),
        1234.5);
}

TEST(CostFormatterTest, UnreadableTextIsZero)
{
    // Common number parsers accept inf, nan and hexadecimal figures; here they count as
    // unreadable.
    const char *texts[] = { "", "EUR", "abc", "$inf", "$nan", "$0x10" };
    for (const char *text : texts)
        EXPECT_EQ(
            KPCostFormatter::costForString(QString::fromUtf8(text), QStringLiteral("$"), 0), 0)
            << text;
    // The symbol is only dropped where the mode puts it.
    EXPECT_EQ(KPCostFormatter::costForString(QStringLiteral("12$"), QStringLiteral("$"), 0), 12);
    // In mode 1 the leading symbol stays and stops the reading at once, while in mode 0 the digits
    // before a trailing one are still read.
    EXPECT_EQ(KPCostFormatter::costForString(QStringLiteral("$12"), QStringLiteral("$"), 1), 0);
}

} // namespace
