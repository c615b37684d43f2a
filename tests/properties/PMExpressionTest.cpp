/*
 * Checks the expression language from text to result, and the number conversions of PMContextEval.
 * A text is parsed into an expression, which is then evaluated against a reader that supplies the
 * values of key paths. The reader here is a map that also records the paths asked for, so a test
 * can tell which parts of an expression were evaluated.
 */
#include "properties/PMExpression.h"
#include "properties/PMContextEval.h"
#include "properties/PMProperty.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {
namespace expressiontest {

    struct MapReader : PMExpression::Reader
    {
        QHash<QString, QVariant> values;
        QStringList reads;

        std::optional<QVariant> valueForKeyPath(const QString &path) override
        {
            reads << path;
            // A path that is not in the map gives a null value, not a failed read. That is why
            // branch.missing == NULL yields 1, while branch.missing + 1 fails in the addition.
            return PMContextEval::_anyNumber(values.value(path));
        }
    };

    // The result's description text, "(fails)" when there is none.
    QString run(const QString &text, MapReader &reader)
    {
        QString error;
        const auto expression = PMExpression::parse(text, &error);
        // Parse errors get their own prefix, so a case that expects "(fails)" cannot pass because
        // its text was refused by the parser.
        if (!expression)
            return QStringLiteral("(parse) ") + error;
        const auto value = expression->evaluate(reader, &error);
        return value ? PMProperty::valueDescription(*value) : QStringLiteral("(fails)");
    }

    TEST(PMExpression, EvaluatesTheClosedLanguage)
    {
        MapReader reader;
        // The text "12" is turned into a number on reading, so branch.x * 2 gives 24, whereas
        // "12px" stays text.
        reader.values = { { QStringLiteral("branch.x"), QStringLiteral("12") },
            { QStringLiteral("branch.unit"), QStringLiteral("12px") },
            { QStringLiteral("branch.w"), 2.5 } };
        // MOD cuts its operands to integers and keeps the sign of the dividend: 7.9 becomes 7, and
        // 7 mod 2 is 1. The minus sign binds tighter than the power, so -2 ** 2 is 4. Powers group
        // from the right: 2 ** 9 is 512, where the other grouping would give 64. A sum beyond the
        // 64-bit range goes on as a floating-point number instead of wrapping.
        const std::pair<const char *, const char *> cases[] = {
            { "MOD(7, 3)", "1" },
            { "MOD(-7, 3)", "-1" },
            { "MOD(7.9, 2)", "1" },
            { "IF(1 == 1, 10, 20)", "10" },
            { "IF(1 = 2, 10, 20)", "20" },
            { "TERNARY(2 > 1 AND NOT (1 > 2), 'yes', 'no')", "yes" },
            { "1 + 2 * 3 - 4 / 8", "6.5" },
            { "(1 + 2) * 3", "9" },
            { "-2 ** 2", "4" },
            { "2 ** 3 ** 2", "512" },
            { "branch.x * 2", "24" },
            { "branch.w + 1", "3.5" },
            { "branch.unit", "12px" },
            { "branch.x == 12 && branch.unit == '12px'", "1" },
            { "branch.missing == NULL", "1" },
            { "'a' < \"b\"", "1" },
            { "9223372036854775807 + 1", "9223372036854776000" },
            { "MOD(7, 0)", "(fails)" },
            { "1 / 0", "(fails)" },
            { "branch.missing + 1", "(fails)" },
            { "'a' < 1", "(fails)" },
        };
        for (const auto &[text, expected] : cases)
            EXPECT_EQ(run(QString::fromLatin1(text), reader), QString::fromLatin1(expected))
                << text;
    }

    TEST(PMExpression, RefusesTextsOutsideTheLanguage)
    {
        MapReader reader;
        // A wrong number of arguments, as in MOD(1) or IF(1, 2), is already refused by the parser,
        // not during evaluation.
        const char *const texts[] = {
            "",
            "1 +",
            "(1",
            "1 2",
            "FUNCTION(SELF, 'modulus:by:', 7, 3)",
            "branch.x.",
            "'open",
            "MOD(1)",
            "IF(1, 2)",
            "1 ; 2",
            "$x",
        };
        for (const char *text : texts)
            EXPECT_EQ(PMExpression::parse(QString::fromLatin1(text)), nullptr) << text;
        EXPECT_TRUE(reader.reads.isEmpty());

        // Nesting is bounded instead of exhausting the stack.
        EXPECT_EQ(
            PMExpression::parse(QString(100000, u'(') + u'1' + QString(100000, u')')), nullptr);
        // The bound covers long chains as well as brackets: 100000 additions are refused without a
        // single bracket, while four nested pairs still parse.
        QString sum = QStringLiteral("1");
        for (int i = 0; i < 100000; ++i)
            sum += QStringLiteral("+1");
        EXPECT_EQ(PMExpression::parse(sum), nullptr);
        EXPECT_NE(PMExpression::parse(QStringLiteral("((((1))))")), nullptr);
    }

    TEST(PMExpression, OnlyTheChosenBranchOfAnIfIsRead)
    {
        MapReader reader;
        EXPECT_EQ(run(QStringLiteral("IF(TRUE, a.b, c.d)"), reader), QStringLiteral("(null)"));
        // c.d must not appear here: a value that the condition rules out is never asked for.
        EXPECT_EQ(reader.reads, QStringList { QStringLiteral("a.b") });
    }

    TEST(PMContextEval, NumberConversions)
    {
        EXPECT_EQ(PMContextEval::_anyNumber(QStringLiteral("12")), QVariant(qlonglong(12)));
        EXPECT_EQ(
            PMContextEval::_anyNumber(QStringLiteral("12px")), QVariant(QStringLiteral("12px")));
        EXPECT_EQ(PMContextEval::_anyNumber(QStringLiteral("")), QVariant(QStringLiteral("")));
        // The list gives its last element, and the text "7" in it is converted too.
        EXPECT_EQ(PMContextEval::_anyNumber(QVariantList { 1, QStringLiteral("7") }),
            QVariant(qlonglong(7)));
        EXPECT_FALSE(PMContextEval::numberFromValue(QVariant()).isValid());
        EXPECT_EQ(PMContextEval::numberFromValue(QStringLiteral("1.5")).toDouble(), 1.5);
        EXPECT_EQ(PMContextEval::modulus(QStringLiteral("-7"), 3), QVariant(qlonglong(-1)));
        // The smallest 64-bit integer modulo -1 overflows in C++ and is undefined there, so this
        // pair needs its own handling to give 0.
        EXPECT_EQ(PMContextEval::modulus(std::numeric_limits<qlonglong>::min(), -1),
            QVariant(qlonglong(0)));
        EXPECT_FALSE(PMContextEval::modulus(1, QVariant()));
    }

} // namespace expressiontest
} // namespace
