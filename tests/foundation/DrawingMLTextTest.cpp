/*
 * Drives DrawingMLText in both directions: strings or attributed strings are appended as a:p
 * paragraphs to a p:txBody, and such a body is read back as an AttributedString or a plain string.
 * Writing tests start from an empty body and compare the serialised XML exactly; reading tests
 * start from parsed literals. The attributed test joins the two, parsing its own output again
 * before reading it. Link targets stay outside the XML: the writer hands a target to a callback
 * and stores the id it gets back, and the reader resolves that id through a second callback.
 */
#include "foundation/text/DrawingMLText.h"

#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <QColor>
#include <QFont>
#include <QTextListFormat>
#include <gtest/gtest.h>

namespace {

using platform::AttributedString;
using platform::XMLElement;

// An empty body with no namespace declarations, so the expected strings in the writing tests can
// begin with a bare p:txBody tag.
std::shared_ptr<XMLElement> textBody()
{
    return XMLElement::create(QStringLiteral("p:txBody"));
}

// The body written and parsed again, as a slide part holds it.
std::shared_ptr<XMLElement> reparsed(const XMLElement &body)
{
    // The children serialise with bare prefixes and the root from textBody declares none, so a new
    // root declaring p, a and r is wrapped around them. Without it a namespace-aware parser would
    // meet undeclared prefixes.
    const QString xml = QStringLiteral("<p:txBody xmlns:p=\"urn:p\" xmlns:a=\"urn:a\" xmlns:r=\"urn:r\">")
        + [&] {
              QString inner;
              for (const auto &child : body.childElements())
                  inner += child->XMLString();
              return inner;
          }()
        + QStringLiteral("</p:txBody>");
    // Nodes keep their tree alive.
    return platform::XMLDocument::fromData(xml.toUtf8())->rootElement();
}

// Takes the inner XML as narrow text. There is no XML declaration, so the bytes are read as UTF-8,
// and the bullet characters in the literals below rely on the compiler encoding them that way.
std::shared_ptr<XMLElement> parsedBody(const char *paragraphs)
{
    return platform::XMLDocument::fromData(
        QByteArray("<p:txBody xmlns:p=\"urn:p\" xmlns:a=\"urn:a\" xmlns:r=\"urn:r\">") + paragraphs
        + "</p:txBody>")
        ->rootElement();
}

TEST(DrawingMLTextTest, underlineTableBothWays)
{
    // The name is what the style is written as, and readBack is what that name gives when read.
    // They differ where two styles share a name: 265 is 256 + 9 and 258 is 256 + 2, both are
    // written as dottedHeavy, and reading gives 258. Style 3 has no name of its own, so it is
    // written as none and comes back as 0.
    const struct
    {
        int style;
        const char *name;
        int readBack;
    } cases[] = {
        { 1, "sng", 1 }, { 2, "heavy", 2 }, { 9, "dbl", 9 }, { 257, "dotted", 257 },
        { 258, "dottedHeavy", 258 }, { 265, "dottedHeavy", 258 }, { 513, "dash", 513 },
        { 514, "dashHeavy", 514 }, { 521, "dashHeavy", 514 }, { 769, "dotDash", 769 },
        { 770, "dotDashHeavy", 770 }, { 777, "dotDashHeavy", 770 }, { 1025, "dotDotDash", 1025 },
        { 1026, "dotDotDashHeavy", 1026 }, { 1033, "dotDotDashHeavy", 1026 }, { 0, "none", 0 },
        { 3, "none", 0 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DrawingMLText::underlineName(c.style), QLatin1String(c.name)) << c.style;
        EXPECT_EQ(DrawingMLText::underlineStyle(QLatin1String(c.name)), c.readBack) << c.name;
    }
    // An unknown name reads as 0, the same value as none, so a caller can't tell the two apart.
    EXPECT_EQ(DrawingMLText::underlineStyle(QStringLiteral("wavy")), 0);
}

TEST(DrawingMLTextTest, plainParagraphsEachBecomeOneRun)
{
    auto body = textBody();
    // Three breaks make four paragraphs, because the carriage return and line feed count as one
    // break. The blank line still gets a run with an empty a:t, unlike in the attributed overload,
    // which writes a:endParaRPr for it.
    DrawingMLText::appendParagraphs(QStringLiteral("one\n\ntwo\r\nthree"), *body);
    EXPECT_EQ(body->XMLString(),
        QStringLiteral("<p:txBody><a:p><a:r><a:t xml:space=\"preserve\">one</a:t></a:r></a:p>"
                       "<a:p><a:r><a:t xml:space=\"preserve\"/></a:r></a:p>"
                       "<a:p><a:r><a:t xml:space=\"preserve\">two</a:t></a:r></a:p>"
                       "<a:p><a:r><a:t xml:space=\"preserve\">three</a:t></a:r></a:p></p:txBody>"));
    // A null string adds no paragraph at all, although a blank line between two breaks does add
    // one.
    auto empty = textBody();
    DrawingMLText::appendParagraphs(QString(), *empty);
    EXPECT_EQ(empty->childCount(), 0);
}

TEST(DrawingMLTextTest, attributedRunsWriteTheirProperties)
{
    QFont bold(QStringLiteral("Liberation Sans"));
    bold.setPointSizeF(10.5);
    bold.setBold(true);
    AttributedString text(QStringLiteral("a"));
    // The break inside this run ends the first paragraph and the one that opens the next append
    // ends a second, empty paragraph. The whole text is therefore ab, an empty line and c, and
    // neither break may end up inside an a:t.
    text.append(QStringLiteral("b\n"),
        { { AttributedString::Font, bold }, { AttributedString::Underline, 265 },
            { AttributedString::Superscript, -1 }, { AttributedString::ForegroundColor, QColor(Qt::red) },
            { AttributedString::Link, QStringLiteral("http://x/?a&b") } });
    text.append(QStringLiteral("\nc"));
    QStringList targets;
    auto body = textBody();
    // The id is formed after the append, so the first target becomes rId1 and sits at index 0 of
    // the list, which is where the reading callback below looks it up.
    DrawingMLText::appendParagraphs(text, *body, [&](const QString &target) {
        targets.append(target);
        return QStringLiteral("rId%1").arg(targets.size());
    });
    // Sizes are written in hundredths of a point, so 10.5 becomes 1050, and superscript -1 becomes
    // a baseline of -25000. A run without attributes still gets an empty a:rPr here. The link's
    // ampersand doesn't appear because the XML holds just the id.
    EXPECT_EQ(body->XMLString(),
        QStringLiteral("<p:txBody><a:p><a:r><a:rPr/><a:t xml:space=\"preserve\">a</a:t></a:r>"
                       "<a:r><a:rPr b=\"1\" sz=\"1050\" u=\"dottedHeavy\" baseline=\"-25000\">"
                       "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>"
                       "<a:latin typeface=\"Liberation Sans\"/><a:hlinkClick r:id=\"rId1\"/></a:rPr>"
                       "<a:t xml:space=\"preserve\">b</a:t></a:r></a:p>"
                       "<a:p><a:endParaRPr/></a:p>"
                       "<a:p><a:r><a:rPr/><a:t xml:space=\"preserve\">c</a:t></a:r></a:p></p:txBody>"))
        << body->XMLString().toStdString();
    EXPECT_EQ(targets, QStringList({ QStringLiteral("http://x/?a&b") }));

    // And back: the same attributes, the link through the relationships.
    const AttributedString back = DrawingMLText::paragraphsToText(
        *reparsed(*body), [&](const QString &id) { return id == QLatin1String("rId1") ? targets[0] : QString(); });
    // The reader ends each paragraph with a newline, the last one too, so the result is one
    // character longer than the text that was written.
    EXPECT_EQ(back.string(), QStringLiteral("ab\n\nc\n"));
    const auto attributes = back.attributesAtIndex(1);
    const QFont font = attributes.value(AttributedString::Font).value<QFont>();
    EXPECT_TRUE(font.bold());
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 10.5);
    EXPECT_EQ(font.family(), QStringLiteral("Liberation Sans"));
    // Written as 265 but read as 258: the shared name dottedHeavy loses the difference, as the
    // table in the underline test shows.
    EXPECT_EQ(attributes.value(AttributedString::Underline).toInt(), 258);
    EXPECT_EQ(attributes.value(AttributedString::Superscript).toInt(), -1);
    EXPECT_EQ(attributes.value(AttributedString::ForegroundColor).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(attributes.value(AttributedString::Link).toString(), QStringLiteral("http://x/?a&b"));
    // The empty a:rPr of the first run must not turn into a default font on the way back.
    EXPECT_FALSE(back.attributesAtIndex(0).contains(AttributedString::Font));
}

TEST(DrawingMLTextTest, runPropertiesRead)
{
    // The text read is small (0 to 4), a space at 5, x at 6, y at 7 and the terminator at 8. The
    // run with an empty a:t adds no character, and the a:br before the paragraph's end leaves just
    // the one newline.
    const auto body = parsedBody(
        "<a:p><a:r><a:rPr sz=\"400\" baseline=\"30000\"/><a:t>small</a:t></a:r>"
        "<a:r><a:rPr sz=\"1800\" b=\"0\" i=\"1\"/><a:t> </a:t></a:r>"
        "<a:r><a:t></a:t></a:r>"
        "<a:r><a:rPr><a:solidFill><a:srgbClr val=\"F00\"/></a:solidFill><a:hlinkClick r:id=\"rId4\"/></a:rPr>"
        "<a:t>x</a:t></a:r>"
        "<a:r><a:rPr><a:solidFill><a:srgbClr val=\"0xF00F\"/></a:solidFill></a:rPr><a:t>y</a:t></a:r><a:br/></a:p>");
    // No link callback is passed here, so the id rId4 can't be resolved and the run must come back
    // without a link.
    const AttributedString text = DrawingMLText::paragraphsToText(*body);
    EXPECT_EQ(text.string(), QStringLiteral("small xy\n"));
    // The size attribute of 400 means 4 points, yet this raised run is expected at 6. The plain
    // run at index 5 comes back at its written size, 1800 as 18 points.
    EXPECT_DOUBLE_EQ(text.attributesAtIndex(0).value(AttributedString::Font).value<QFont>().pointSizeF(), 6);
    EXPECT_EQ(text.attributesAtIndex(0).value(AttributedString::Superscript).toInt(), 1);
    const QFont space = text.attributesAtIndex(5).value(AttributedString::Font).value<QFont>();
    EXPECT_DOUBLE_EQ(space.pointSizeF(), 18);
    EXPECT_TRUE(space.italic());
    EXPECT_FALSE(space.bold());
    const auto last = text.attributesAtIndex(6);
    EXPECT_FALSE(last.contains(AttributedString::ForegroundColor)) << "three digits are no colour";
    EXPECT_FALSE(last.contains(AttributedString::Link)) << "no part, no link";
    // The value 0xF00F is six characters long, so a length check alone would let it through, and
    // Qt's hexadecimal conversion accepts the prefix. Each character has to be tested as a digit.
    EXPECT_FALSE(text.attributesAtIndex(7).contains(AttributedString::ForegroundColor)) << "a prefix is no digit";
}

TEST(DrawingMLTextTest, bulletsBecomeListParagraphs)
{
    // The first paragraph names its bullet character. The second has just a bullet font, which is
    // enough to make it a list paragraph with the circle bullet, and the third has no properties
    // and stays plain.
    const auto body = parsedBody(
        "<a:p><a:pPr><a:buChar char=\"\u2022\"/></a:pPr><a:r><a:t>dot</a:t></a:r></a:p>"
        "<a:p><a:pPr><a:buFont typeface=\"Arial\"/></a:pPr><a:r><a:t>circle</a:t></a:r></a:p>"
        "<a:p><a:r><a:t>plain</a:t></a:r></a:p>");
    const AttributedString text = DrawingMLText::paragraphsToText(*body);
    // A list paragraph is read as tab, bullet, tab and text. The first one fills indices 0 to 6,
    // its newline being 6, so the second starts at 7 with its bullet at 8.
    EXPECT_EQ(text.string(),
        QStringLiteral("\t\u2022\tdot\n\t") + DrawingMLText::circleBullet + QStringLiteral("\tcircle\nplain\n"));
    // A character without a paragraph attribute yields a default-constructed ParagraphStyle, so
    // the lambda can be used on plain text as well.
    const auto style = [&](qsizetype index) {
        return text.attributesAtIndex(index).value(AttributedString::Paragraph).value<platform::ParagraphStyle>();
    };
    EXPECT_EQ(style(0).listStyle, QTextListFormat::ListDisc);
    EXPECT_EQ(style(6).listStyle, QTextListFormat::ListDisc) << "the terminator carries the style too";
    EXPECT_EQ(style(8).listStyle, QTextListFormat::ListCircle);
    // Two before the end is the last letter of plain, just ahead of its newline.
    EXPECT_EQ(style(text.length() - 2).listStyle, 0);
    // The plain string form leaves out the tabs, the bullets and the final newline.
    EXPECT_EQ(DrawingMLText::paragraphsToString(*body), QStringLiteral("dot\ncircle\nplain"));

    // A symbol font's bullet (a private-use code point, or a letter drawn
    // in Wingdings) means nothing in another font: a plain bullet.
    const auto symbols = parsedBody(
        "<a:p><a:pPr><a:buFont typeface=\"Wingdings\"/><a:buChar char=\"\uF095\"/></a:pPr><a:r><a:t>a</a:t></a:r></a:p>"
        "<a:p><a:pPr><a:buFont typeface=\"Symbol\"/><a:buChar char=\"\u00B7\"/></a:pPr><a:r><a:t>b</a:t></a:r></a:p>"
        "<a:p><a:pPr><a:buFont typeface=\"Arial\"/><a:buChar char=\"\u2013\"/></a:pPr><a:r><a:t>c</a:t></a:r></a:p>");
    // The third paragraph keeps its en dash: naming a bullet font isn't what forces the plain
    // bullet, naming a symbol font is.
    EXPECT_EQ(DrawingMLText::paragraphsToText(*symbols).string(),
        QStringLiteral("\t\u2022\ta\n\t\u2022\tb\n\t\u2013\tc\n"));
}

} // namespace
