/*
 * Converts attributed text from the Qt side to the core's string class and back, and then reads
 * text that the core's RTF reader has produced. The two sides count characters differently, so run
 * positions must be translated on the way.
 */
#include "platform/CoreAttributedString.h"

#include "core/CLAttributedString.h"
#include "core/CLAutoreleasePoolScope.h"
#include "core/CLData.h"
#include "core/RTFReader.h"

#include <QFont>
#include <QUrl>
#include <gtest/gtest.h>

using platform::AttributedString;
using platform::CoreAttributedString;

TEST(CoreAttributedStringTest, FontsUnderlineAndLinksTravelBothWays)
{
    // Declared first so that it is destroyed last, after the values converted from core objects.
    CLAutoreleasePoolScope pool;
    QFont font;
    font.setFamily(QStringLiteral("Verdana"));
    font.setPointSizeF(12);
    font.setBold(true);
    AttributedString text(QStringLiteral("😀 é "), { { AttributedString::Font, font } });
    text.append(QStringLiteral("link"),
        { { AttributedString::Underline, 1 },
            { AttributedString::Link, QUrl(QStringLiteral("https://example.com/a b")) } });
    text.append(QStringLiteral(" end"));

    CLAttributedString *core = CoreAttributedString::toCore(text);
    // The emoji is one code point but two UTF-16 units, so the 12 counted here are 13 in the
    // QString.
    EXPECT_EQ(core->length(), 12u) << "code points, not UTF-16 units";
    const AttributedString back = CoreAttributedString::fromCore(core);
    ASSERT_EQ(back.string(), text.string());
    ASSERT_EQ(back.runs().size(), 3);
    const QFont backFont = back.runs().at(0).attributes.value(AttributedString::Font).value<QFont>();
    EXPECT_EQ(backFont.family(), "Verdana");
    EXPECT_EQ(backFont.pointSizeF(), 12);
    EXPECT_TRUE(backFont.bold());
    // Back in UTF-16 units the link starts at 5: two for the emoji, then a space, é and another
    // space.
    EXPECT_EQ(back.runs().at(1).location, 5);
    // The link went in as a QUrl and returns as a string, with its space percent-encoded.
    EXPECT_EQ(back.runs().at(1).attributes.value(AttributedString::Link),
        QStringLiteral("https://example.com/a%20b"));
    EXPECT_EQ(back.runs().at(1).attributes.value(AttributedString::Underline), 1);

    // What the core's RTF reader makes of a note.
    const QByteArray rtf("{\\rtf1 plain {\\b\\ul bold} \\u8364?}");
    RTFReader *reader = RTFReader::alloc()->initWithRTFData(
        CLData::dataWithBytesLength(rtf.constData(), size_t(rtf.size())));
    const AttributedString read = CoreAttributedString::fromCore(reader->text());
    // The converted text is used after this release, so it must not depend on anything the reader
    // owns.
    reader->release();
    // The number 8364 is the code point of the euro sign; the question mark after it is the
    // substitute for readers without Unicode and must not show up in the text.
    EXPECT_EQ(read.string(), QStringLiteral("plain bold €"));
    // Index 6 is the b of bold, just after the six characters of "plain ".
    EXPECT_TRUE(read.attributesAtIndex(6).value(AttributedString::Font).value<QFont>().bold());
    EXPECT_EQ(read.attributesAtIndex(6).value(AttributedString::Underline), 1);
    EXPECT_TRUE(CoreAttributedString::fromCore(nullptr).isEmpty());
}
