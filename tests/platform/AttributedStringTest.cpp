/*
 * Treats an attributed string as text covered by consecutive runs and checks that edits split,
 * merge and shift those runs correctly. Ranges are given as a location and a length, and one that
 * passes the end throws InternalInconsistency. Conversion to a QTextDocument and back must give an
 * equal string, and formatting made in a document must arrive under the same attribute keys.
 */
#include "platform/AttributedString.h"
#include "platform/Assertion.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

using platform::AttributedString;

TEST(AttributedStringTest, RunsSplitAndMergeWithTheirAttributes)
{
    AttributedString text(QStringLiteral("abcdef"));
    // Location 1 with length 3 covers b, c and d, so the text splits into the runs a, bcd and ef.
    text.addAttribute(AttributedString::Underline, 1, 1, 3);
    ASSERT_EQ(text.runs().size(), 3);
    EXPECT_EQ(text.runs().at(1),
        (AttributedString::Run { 1, 3, { { AttributedString::Underline, 1 } } }));
    EXPECT_EQ(text.attributesAtIndex(3).value(AttributedString::Underline), 1);
    EXPECT_TRUE(text.attributesAtIndex(4).isEmpty());

    // Once the underline is gone the three runs have equal attributes and must merge into one;
    // leaving them split would make equal strings compare as different.
    text.removeAttribute(AttributedString::Underline, 0, 6);
    EXPECT_EQ(text.runs(), (QList<AttributedString::Run> { { 0, 6, {} } }));

    // This text has no attributes, like the run before it, so that run grows from 6 to 8
    // characters; the struck-through text then starts a second run.
    text.append(QStringLiteral("gh"), {});
    text.append(AttributedString(QStringLiteral("ij"), { { AttributedString::Strikethrough, 1 } }));
    ASSERT_EQ(text.runs().size(), 2);
    EXPECT_EQ(text.runs().at(0).length, 8);
    EXPECT_EQ(text.string(), "abcdefghij");

    // The length is 10, so 10 is one past the last valid index, and the range 8 + 3 ends at 11.
    EXPECT_THROW(text.attributesAtIndex(10), platform::InternalInconsistency);
    EXPECT_THROW(text.setAttributes({}, 8, 3), platform::InternalInconsistency);
}

TEST(AttributedStringTest, RoundTripsThroughATextDocument)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(14);
    font.setWeight(QFont::Bold);
    font.setItalic(true);
    platform::ParagraphStyle style;
    style.alignment = Qt::AlignRight;
    style.headIndent = 10;
    style.firstLineHeadIndent = 20;
    style.paragraphSpacing = 6;

    AttributedString text(QStringLiteral("Head\n"),
        { { AttributedString::Font, font },
            { AttributedString::Paragraph, QVariant::fromValue(style) } });
    text.append(QStringLiteral("plain "));
    text.append(QStringLiteral("marked"),
        { { AttributedString::ForegroundColor, QColor(Qt::blue) },
            { AttributedString::BackgroundColor, QColor(Qt::yellow) },
            { AttributedString::Underline, 1 }, { AttributedString::Strikethrough, 1 },
            { AttributedString::Link, QUrl(QStringLiteral("https://example.com")) } });
    // With the newline after Head this makes three newlines and so four blocks, the third of them
    // empty; the empty paragraph has to survive the round trip too.
    text.append(QStringLiteral("\n\nlast"));

    const auto document = text.toTextDocument();
    EXPECT_EQ(document->blockCount(), 4);
    EXPECT_EQ(document->begin().blockFormat().alignment(), Qt::AlignRight);
    EXPECT_EQ(document->toPlainText(), text.string());
    EXPECT_EQ(AttributedString::fromTextDocument(*document), text);
}

TEST(AttributedStringTest, ReadsFormattingTypedIntoADocument)
{
    QTextDocument document;
    document.setHtml(QStringLiteral("<p>a <u>b</u> <a href=\"x:y\">c</a></p>"));
    const AttributedString text = AttributedString::fromTextDocument(document);
    EXPECT_EQ(text.string(), "a b c");
    EXPECT_EQ(text.attributesAtIndex(2).value(AttributedString::Underline), 1);
    EXPECT_EQ(text.attributesAtIndex(4).value(AttributedString::Link), QUrl(QStringLiteral("x:y")));
    EXPECT_FALSE(text.attributesAtIndex(0).contains(AttributedString::Underline));
}

TEST(AttributedStringTest, SubstringsInsertionAndDeletionKeepTheRuns)
{
    const AttributedString::Attributes bold { { AttributedString::Underline, 1 } };
    AttributedString text(QStringLiteral("ab"));
    text.append(QStringLiteral("cd"), bold);
    text.append(QStringLiteral("ef"));

    AttributedString middle(QStringLiteral("b"));
    middle.append(QStringLiteral("c"), bold);
    EXPECT_EQ(text.attributedSubstring(1, 2), middle);
    // A location equal to the length is valid as long as the range is empty.
    EXPECT_TRUE(text.attributedSubstring(6, 0).isEmpty());

    AttributedString edited = text;
    // Removing four characters from index 1 takes b to e. The a and f left over have equal
    // attributes and must join into one run to equal the plain string.
    edited.deleteCharacters(1, 4);
    EXPECT_EQ(edited, AttributedString(QStringLiteral("af")));
    edited.insert(AttributedString(QStringLiteral("XY"), bold), 1);
    // The string is aXYf by now, so index 4 is its end and inserting there appends. The
    // exclamation mark joins the run of f, which leaves the runs a, XY and f!.
    edited.insert(AttributedString(QStringLiteral("!")), 4);
    EXPECT_EQ(edited.string(), "aXYf!");
    EXPECT_EQ(edited.runs().size(), 3);
    // With five characters, 5 is the last valid insertion point, and deleting two from index 4
    // would reach 6.
    EXPECT_THROW(edited.insert(AttributedString(QStringLiteral("?")), 6), platform::InternalInconsistency);
    EXPECT_THROW(edited.deleteCharacters(4, 2), platform::InternalInconsistency);
}
