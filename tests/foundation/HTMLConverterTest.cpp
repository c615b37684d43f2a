/*
 * Compares HTMLConverter's output with expected markup. One entry point returns the body fragment
 * as a string, the other the complete document as bytes in the chosen encoding. The two flags at
 * the end of both calls select XHTML syntax and strict rules, in that order, and the tests vary
 * them over small attributed texts.
 */
#include "foundation/text/HTMLConverter.h"
#include "platform/AttributedString.h"

#include <QColor>
#include <QFont>
#include <QUrl>
#include <gtest/gtest.h>

using platform::AttributedString;

namespace {

// Three runs: unstyled, underlined and struck through. The space before struck belongs to the last
// run, so it is expected inside that run's element.
AttributedString underlinedNote()
{
    AttributedString text(QStringLiteral("Plain "));
    text.append(QStringLiteral("under"), { { AttributedString::Underline, 1 } });
    text.append(QStringLiteral(" struck"), { { AttributedString::Strikethrough, 1 } });
    return text;
}

} // namespace

TEST(HTMLConverterTest, StrictRulesWriteNoDeprecatedElements)
{
    const QString strict = HTMLConverter::htmlStringWithEncoding(
        underlinedNote(), QStringConverter::Utf8, false, true);
    EXPECT_EQ(strict,
        "\n  <p>Plain <span style=\"text-decoration: underline\">under</span>"
        "<span style=\"text-decoration: line-through\"> struck</span></p>\n");

    const QString loose = HTMLConverter::htmlStringWithEncoding(
        underlinedNote(), QStringConverter::Utf8, false, false);
    EXPECT_EQ(loose, "\n  <p>Plain <u>under</u><s> struck</s></p>\n");
}

TEST(HTMLConverterTest, DocumentHasNoStyleElementAndHonoursXHTML)
{
    // The empty middle paragraph must hold a line break, since browsers give an empty p element no
    // height. The XHTML document further down closes the same break with a slash.
    AttributedString text(QStringLiteral("one\n\ntwo"));
    const QString html = QString::fromUtf8(
        HTMLConverter::htmlWithEncoding(text, QStringConverter::Utf8, false, false));
    EXPECT_FALSE(html.contains(QStringLiteral("<style"), Qt::CaseInsensitive));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01")));
    EXPECT_TRUE(html.contains(QStringLiteral("charset=UTF-8\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<p>one</p>\n  <p><br></p>\n  <p>two</p>")));

    const QString xhtml = QString::fromUtf8(
        HTMLConverter::htmlWithEncoding(text, QStringConverter::Utf8, true, false));
    EXPECT_TRUE(xhtml.contains(QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\">")));
    EXPECT_TRUE(xhtml.contains(QStringLiteral("<p><br /></p>")));
}

TEST(HTMLConverterTest, WritesFontsColoursLinksAndParagraphStyles)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(14);
    font.setBold(true);
    // The style covers just the first run. The newline opens the next, unstyled run, so the second
    // paragraph gets no style attribute.
    platform::ParagraphStyle centred;
    centred.alignment = Qt::AlignHCenter;
    AttributedString text(QStringLiteral("Title"),
        { { AttributedString::Font, font }, { AttributedString::ForegroundColor, QColor(Qt::red) },
            { AttributedString::Paragraph, QVariant::fromValue(centred) } });
    text.append(QStringLiteral("\nsee <this> & "));
    // The link is given as a QUrl, and the ampersand in its query has to be escaped inside the
    // href attribute.
    text.append(QStringLiteral("link"),
        { { AttributedString::Link, QUrl(QStringLiteral("https://example.com/?a=1&b=2")) } });
    // Bold becomes a b element even under strict rules, while family, size and colour share one
    // span around it.
    EXPECT_EQ(HTMLConverter::htmlStringWithEncoding(text, QStringConverter::Utf8, false, true),
        "\n  <p style=\"text-align: center\"><span style=\"font-family: 'Helvetica'; font-size: "
        "14pt; color: #ff0000\"><b>Title</b></span></p>\n"
        "  <p>see &lt;this&gt; &amp; <a href=\"https://example.com/?a=1&amp;b=2\">link</a></p>\n");
}

TEST(HTMLConverterTest, KeepsSpacesAndEscapesWhatTheEncodingCannotHold)
{
    // HTML collapses runs of spaces, so the second of the two becomes a non-breaking one. Latin-1
    // has é but not the euro sign, which is written by its decimal code, 8364.
    const AttributedString text(QStringLiteral("a  b é€"));
    EXPECT_EQ(HTMLConverter::htmlStringWithEncoding(text, QStringConverter::Latin1, false, true),
        "\n  <p>a &nbsp;b é&#8364;</p>\n");
    const QByteArray latin1
        = HTMLConverter::htmlWithEncoding(text, QStringConverter::Latin1, false, true);
    // The declared charset has to agree with the bytes that follow: in this form é is the single
    // byte E9, where the string form still holds a character.
    EXPECT_TRUE(latin1.contains("charset=ISO-8859-1"));
    EXPECT_TRUE(latin1.contains("b \xE9&#8364;"));
}
