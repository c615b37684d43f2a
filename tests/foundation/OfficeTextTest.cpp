/*
 * Builds slide-like XML in memory, runs it through the office text reader and compares the
 * paragraphs, bullets and character attributes that come out. The last test goes the other way:
 * styled text becomes a docx, which is a zip archive, and its parts are unpacked again and
 * searched for the expected markup. No test touches a file on disk.
 */
#include "foundation/text/WordRichText.h"
#include "foundation/text/QNPowerPointUtility.h"
#include "foundation/zip/QNZipArchive.h"
#include "platform/AttributedString.h"

#include <QColor>
#include <QFont>
#include <gtest/gtest.h>

namespace {
namespace officetexttest {

    using platform::AttributedString;

    // These URNs are not the published Office namespaces, so the cases pass only with a reader
    // that does not insist on those.
    QByteArray wrapped(const QByteArray &body)
    {
        return "<w:document xmlns:w=\"urn:w\" xmlns:p=\"urn:p\" xmlns:a=\"urn:a\"><w:body>" + body
            + "</w:body></w:document>";
    }

} // namespace officetexttest
} // namespace

using namespace officetexttest;

TEST(OfficeText, SlideTextBodiesReadBackInOrder)
{
    struct Case
    {
        const char *name;
        QByteArray xml;
        // nullopt means that no text body was found at all, a null QString that one was found and
        // is empty.
        std::optional<QString> text;
    };
    // A paragraph ends in a newline, even the last one, and a bullet stands between two tabs
    // before the text: a dash and "Item" read back as tab, dash, tab, Item, newline.
    const QList<Case> cases {
        { "two bodies of one paragraph each",
            wrapped("<p:txBody><a:p><a:r><a:t>One</a:t></a:r></a:p></p:txBody>"
                    "<p:txBody><a:p><a:r><a:t>Two</a:t></a:r><a:r><a:t> "
                    "more</a:t></a:r></a:p></p:txBody>"),
            QStringLiteral("One\nTwo more\n") },
        { "a bulleted paragraph and an empty one",
            wrapped("<p:txBody><a:p><a:pPr><a:buChar "
                    "char=\"-\"/></a:pPr><a:r><a:t>Item</a:t></a:r></a:p>"
                    "<a:p/></p:txBody>"),
            QStringLiteral("\t-\tItem\n\n") },
        // A symbol font's bullet means nothing in another font: a plain one.
        { "a private-use bullet of a symbol font",
            wrapped("<p:txBody><a:p><a:pPr><a:buFont typeface=\"Wingdings\"/><a:buChar "
                    "char=\"\xEF\x82\x95\"/></a:pPr><a:r><a:t>Note</a:t></a:r></a:p></p:txBody>"),
            QStringLiteral("\t\u2022\tNote\n") },
        { "a Wingdings bullet in the letters' range",
            wrapped("<p:txBody><a:p><a:pPr><a:buFont typeface=\"Wingdings\"/><a:buChar "
                    "char=\"\xC2\xA7\"/></a:pPr><a:r><a:t>Note</a:t></a:r></a:p></p:txBody>"),
            QStringLiteral("\t\u2022\tNote\n") },
        { "a private-use bullet without its font",
            wrapped("<p:txBody><a:p><a:pPr><a:buChar char=\"\xEF\x82\xA7\"/></a:pPr><a:r><a:t>Note</a:t></a:r>"
                    "</a:p></p:txBody>"),
            QStringLiteral("\t\u2022\tNote\n") },
        { "a body without paragraphs", wrapped("<p:txBody/>"), QString() },
        { "an empty run and a lone space",
            wrapped("<p:txBody><a:p><a:r><a:t xml:space=\"preserve\"/></a:r><a:r><a:t>a</a:t></a:r>"
                    "<a:r><a:t> </a:t></a:r><a:r><a:t>b</a:t></a:r></a:p></p:txBody>"),
            QStringLiteral("a b\n") },
        // Prefixes the wrapper forgot to declare and an unclosed element
        // are recovered, not refused.
        { "undeclared prefixes, broken end",
            "<w:document><w:body><p:txBody><a:p><a:r><a:t>Kept</a:t></a:r></a:p></p:txBody>",
            QStringLiteral("Kept\n") },
        { "no body", "<w:document/>", std::nullopt },
        { "a body without text bodies", wrapped("<w:p/>"), std::nullopt },
        { "no XML at all", "not xml", std::nullopt },
    };
    for (const Case &c : cases) {
        const auto text = QNPowerPointUtility::textFromWordMLDocument(c.xml);
        // ASSERT ends the test on a mismatch, so *c.text below is not reached while it holds
        // nothing.
        ASSERT_EQ(text.has_value(), c.text.has_value()) << c.name;
        if (text)
            EXPECT_EQ(text->string(), *c.text) << c.name;
    }
}

TEST(OfficeText, RunPropertiesBecomeAttributes)
{
    const auto text = QNPowerPointUtility::textFromWordMLDocument(
        wrapped("<p:txBody><a:p><a:r><a:rPr b=\"1\" sz=\"2400\" u=\"sng\" baseline=\"30000\">"
                "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></a:rPr><a:t>Red</a:t></a:r>"
                "<a:r><a:rPr><a:solidFill><a:srgbClr "
                "val=\"F00\"/></a:solidFill></a:rPr><a:t>plain</a:t></a:r>"
                "<a:r><a:rPr u=\"dbl\"/><a:t>double</a:t></a:r>"
                "</a:p></p:txBody>"));
    // Runs join without a break into "Redplaindouble": Red starts at 0, plain at 3 and double at
    // 8, the indexes used below.
    ASSERT_TRUE(text);
    const AttributedString::Attributes red = text->attributesAtIndex(0);
    const QFont font = red.value(AttributedString::Font).value<QFont>();
    EXPECT_TRUE(font.bold());
    // DrawingML gives sizes in hundredths of a point, so sz 2400 is 24 pt.
    EXPECT_EQ(font.pointSizeF(), 24.0);
    EXPECT_EQ(red.value(AttributedString::Underline).toInt(), 1);
    // A baseline of 30000 is a raise of 30 percent; it comes out as superscript level 1, without
    // the amount.
    EXPECT_EQ(red.value(AttributedString::Superscript).toInt(), 1);
    EXPECT_EQ(red.value(AttributedString::ForegroundColor).value<QColor>(), QColor(Qt::red));
    // Three digits are no colour.
    EXPECT_FALSE(text->attributesAtIndex(3).contains(AttributedString::ForegroundColor));
    // Underlines keep their pattern, as the office readers read them.
    EXPECT_EQ(text->attributesAtIndex(8).value(AttributedString::Underline).toInt(), 9);
    EXPECT_EQ(text->attributesAtIndex(0)
                  .value(AttributedString::Paragraph)
                  .value<platform::ParagraphStyle>()
                  .listStyle,
        0);
}

TEST(OfficeText, RichTextBecomesAOnePartWordDocument)
{
    // The newline ends the first paragraph and the rest forms the second, hence the count of two
    // below. The ampersand and the angle brackets must be escaped, or the part would not be
    // well-formed XML.
    AttributedString text(QStringLiteral("Heading & <notes>\n"));
    QFont bold;
    bold.setBold(true);
    text.append(QStringLiteral("Second"), { { AttributedString::Font, bold } });
    const auto docx
        = QNZipArchive::initWithData(WordRichText::wordParagraphsFromAttributtedString(text));
    ASSERT_TRUE(docx);
    // The content type list and the root relationship lead a reader of the package to its main
    // part, so both have to name it.
    EXPECT_TRUE(
        docx->dataByPath(QStringLiteral("[Content_Types].xml")).contains("/word/document.xml"));
    EXPECT_TRUE(docx->dataByPath(QStringLiteral("_rels/.rels")).contains("word/document.xml"));
    const QByteArray main = docx->dataByPath(QStringLiteral("word/document.xml"));
    // Both spellings are counted because the tag may carry attributes; a search for the bare
    // prefix w:p would also match names such as w:pPr.
    EXPECT_EQ(main.count("<w:p>") + main.count("<w:p "), 2) << main.constData();
    EXPECT_TRUE(main.contains("Heading &amp; &lt;notes&gt;")) << main.constData();
    EXPECT_TRUE(main.contains("<w:b")) << main.constData();
}
