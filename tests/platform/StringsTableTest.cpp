/*
 * Feeds the strings table parser its accepted forms, empty input and malformed input. Success and
 * failure are told apart by the error object: an empty table with a null error is a valid result,
 * while an empty table with an error set means the input was refused.
 */
#include "platform/StringsTable.h"
#include "platform/Error.h"
#include "platform/PropertyList.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

using platform::Error;
using platform::StringsTable;

TEST(StringsTable, ReadsTheTextForm)
{
    // In a raw string the backslashes reach the parser as written. It turns \U00e9 into é and
    // reads \101 as octal, 64 + 1 = 65, the letter A. A key standing alone becomes its own value,
    // and the space between the hex digits is skipped.
    const QByteArray text = R"(/* Menu titles */
"Undo" = "Undo %@";   // trailing comment
"quote\"d" = "line\nbreak\ttab \\ back \U00e9 \101";
bare_key = bare.value-1;
"alone";
"nested" = { inner = ( one, "two", <0aFF 10> ); };
'single' = 'quoted';
)";
    Error error;
    const QVariantMap table = StringsTable::parse(text, &error);
    EXPECT_TRUE(error.isNull()) << error.localizedFailureReason.toStdString();
    EXPECT_EQ(table.value("Undo").toString(), QStringLiteral("Undo %@"));
    EXPECT_EQ(table.value("quote\"d").toString(), QStringLiteral("line\nbreak\ttab \\ back é A"));
    EXPECT_EQ(table.value("bare_key").toString(), QStringLiteral("bare.value-1"));
    EXPECT_EQ(table.value("alone").toString(), QStringLiteral("alone"));
    EXPECT_EQ(table.value("single").toString(), QStringLiteral("quoted"));
    const QVariantList inner = table.value("nested").toMap().value("inner").toList();
    ASSERT_EQ(inner.size(), 3);
    EXPECT_EQ(inner.at(1).toString(), QStringLiteral("two"));
    EXPECT_EQ(inner.at(2).toByteArray(), QByteArray::fromHex("0aff10"));
}

TEST(StringsTable, ReadsBracedUtf16AndPropertyListForms)
{
    const QVariantMap expected { { QStringLiteral("tasksync_url"), QStringLiteral("http://x/ü") } };
    // The byte order mark goes in front of the UTF-16 text.
    QStringEncoder toUtf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // One table in four encodings; the ü shows that each is decoded properly, which plain ASCII
    // would not.
    const QByteArray forms[] = {
        "{ tasksync_url = \"http://x/ü\"; }",
        toUtf16.encode(QStringLiteral("\"tasksync_url\" = \"http://x/ü\";")),
        platform::PropertyList::write(expected, platform::PropertyList::Format::Xml),
        platform::PropertyList::write(expected, platform::PropertyList::Format::Binary),
    };
    for (const QByteArray &form : forms) {
        Error error;
        EXPECT_EQ(StringsTable::parse(form, &error), expected) << form.left(40).toStdString();
        EXPECT_TRUE(error.isNull());
    }
}

TEST(StringsTable, EmptyInputIsAnEmptyTable)
{
    Error error;
    EXPECT_TRUE(StringsTable::parse("", &error).isEmpty());
    EXPECT_TRUE(StringsTable::parse("  /* nothing */ // here\n", &error).isEmpty());
    EXPECT_TRUE(error.isNull());
}

TEST(StringsTable, MalformedInputReportsAnError)
{
    // Among the less obvious cases, <abc> holds one and a half bytes, and the byte order mark is
    // followed by half a UTF-16 unit. The long runs of brackets must end in an error too, where
    // unbounded recursion could exhaust the stack.
    const QByteArray cases[] = {
        "\"a\" = \"unterminated;",
        "\"a\" = \"b\"",
        "\"a\" \"b\";",
        "/* open comment",
        "\"a\" = ( 1, 2;",
        "\"a\" = <abc>;",
        "\"a\" = <zz>;",
        "= \"b\";",
        "( \"an\", \"array\" )",
        "\"a\" = \"b\"; trailing",
        "\xff\xfe\x41",
        QByteArray(100000, '{'),
        QByteArray(100000, '('),
    };
    for (const QByteArray &input : cases) {
        Error error;
        // Nothing is handed back in part: the entry before "trailing" is well formed, yet the
        // table is empty.
        EXPECT_TRUE(StringsTable::parse(input, &error).isEmpty()) << input.left(40).toStdString();
        EXPECT_FALSE(error.isNull()) << input.left(40).toStdString();
        EXPECT_FALSE(error.localizedFailureReason.isEmpty());
    }
}
