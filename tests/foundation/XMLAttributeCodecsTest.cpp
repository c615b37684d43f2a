/*
 * Pins down two kinds of conversion: attribute text to typed values and back, and an XML document
 * through an XSLT stylesheet to a new document. The reader tests put raw text into one attribute
 * and compare what several readers make of it, so the differences between readers are behaviour to
 * keep. The writer test works the other way, checking the text stored on a single element. The
 * transformation tests go through LIBXML, and the last one compares its results with a longer
 * route over serialised bytes that uses XSLTTransformation directly. No test relies on another's
 * result.
 */
#include "core/XMLInputPolicy.h"
#include "core/XSLTTransformation.h"
#include "foundation/graphics/ColorStrings.h"
#include "foundation/KPCustomXMLAttributes.h"
#include "foundation/LIBXML.h"
#include "platform/Assertion.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"

#include <cmath>
#include <gtest/gtest.h>
#include <libxslt/xsltutils.h>

using namespace KPCustomXMLAttributes;
using platform::XMLElement;

namespace {

// Gives the readers an element with one attribute, "v". In calls such as *elementWith("3.25") the
// temporary pointer lives until the full expression ends, so the reference stays valid while the
// reader runs.
std::shared_ptr<XMLElement> elementWith(const QString &value)
{
    auto e = XMLElement::create("e");
    e->setAttribute("v", value);
    return e;
}

} // namespace

TEST(XMLAttributeCodecs, IntegerAndBooleanReaders)
{
    // One text has three expected values because the readers disagree on purpose. Without leading
    // digits, as in "abc", the int reader gives 0 while the 64-bit one falls back to the default
    // 7. Out-of-range numbers stop at the limit of the type: "99999999999" becomes 2147483647 as
    // an int but fits in 64 bits. The bool reader takes "0", "no" and "False" as false, yet " 0"
    // and "0.5" as true, so it does not simply test the integer for zero.
    struct Case
    {
        const char *text;
        qint32 asInt;
        qint64 asLongLong;
        bool asBool;
    };
    // Default 7 / 7 / true.
    const Case cases[] = {
        { "12abc", 12, 12, true },
        { "abc", 0, 7, true },
        { " -5", -5, -5, true },
        { "TRUE", 0, 7, true },
        { "2", 2, 2, true },
        { "False", 0, 7, false },
        { "no", 0, 7, false },
        { "0", 0, 0, false },
        { " 0", 0, 0, true },
        { "maybe", 0, 7, true },
        { "0.5", 0, 0, true },
        { "99999999999", 2147483647, 99999999999, true },
        { "-99999999999999999999", -2147483647 - 1, std::numeric_limits<qint64>::min(), true },
    };
    for (const Case &c : cases) {
        const auto e = elementWith(QString::fromLatin1(c.text));
        EXPECT_EQ(intValueForAttribute(*e, "v", 7), c.asInt) << c.text;
        EXPECT_EQ(longLongValueForAttribute(*e, "v", 7), c.asLongLong) << c.text;
        EXPECT_EQ(boolValueForAttribute(*e, "v", true), c.asBool) << c.text;
    }
    // A negative number wraps instead of being refused or replaced by the default 3: -1 becomes
    // 2^32 - 1 = 4294967295.
    const auto negative = elementWith("-1");
    EXPECT_EQ(unsignedIntValueForAttribute(*negative, "v", 3), 4294967295u);

    // Absent and empty attributes give the default; the string getter keeps "".
    const auto empty = elementWith("");
    EXPECT_EQ(intValueForAttribute(*empty, "v", 7), 7);
    EXPECT_EQ(intValueForAttribute(*empty, "missing", 7), 7);
    EXPECT_EQ(stringValueForAttribute(*empty, "v", "d"), "");
    EXPECT_EQ(stringValueForAttribute(*empty, "missing", "d"), "d");
    // The default is larger than a signed 32-bit int can hold, so this fails if the default passes
    // through the signed reader on its way out.
    EXPECT_EQ(unsignedIntValueForAttribute(*empty, "v", 4000000000u), 4000000000u);
}

TEST(XMLAttributeCodecs, NumberListReaders)
{
    struct Case
    {
        const char *text;
        double x, y;
    };
    // The default { 9, 9 } appears in no row: once there is text, a number that can't be read is
    // 0. "10" therefore gives (10, 0), not (10, 9). In "x10,20" the leading x uses up the first
    // place, so 10 moves to y and 20 is dropped. A non-ASCII character at the start zeroes both
    // values, even though a readable 4 follows.
    const Case cases[] = {
        { "10,20", 10, 20 },
        { "10;20", 10, 20 },
        { "10 20", 10, 20 },
        { "x10,20", 0, 10 },
        { "10", 10, 0 },
        { "11,-3", 11, -3 },
        { "-x,5", 0, 0 },
        { "1e2,2.5", 100, 2.5 },
        { "\u00e9,4", 0, 0 },
    };
    for (const Case &c : cases) {
        const auto e = elementWith(QString::fromUtf8(c.text));
        EXPECT_EQ(pointValueForAttribute(*e, "v", { 9, 9 }), QPointF(c.x, c.y)) << c.text;
        EXPECT_EQ(sizeValueForAttribute(*e, "v", { 9, 9 }), QSizeF(c.x, c.y)) << c.text;
        // The float reader gives the first number of the list, so it shares the x column,
        // including the 0 for "x10,20".
        EXPECT_EQ(floatValueForAttribute(*e, "v", 9), float(c.x)) << c.text;
    }
    // The four numbers are x, y, width and height, not two corners: the right edge here lies at 1
    // + 3 = 4.
    EXPECT_EQ(rectValueForAttribute(*elementWith("1,2,3,4"), "v", {}), QRectF(1, 2, 3, 4));
    // Empty text is the case where the point default does apply.
    EXPECT_EQ(pointValueForAttribute(*elementWith(""), "v", { 9, 9 }), QPointF(9, 9));
}

TEST(XMLAttributeCodecs, DoubleAndColourReaders)
{
    // Upper-case "INF" yields the default, while lower-case "-inf" in the next check is read as
    // negative infinity.
    EXPECT_EQ(doubleValueForAttribute(*elementWith("INF"), "v", 2.5), 2.5f);
    EXPECT_EQ(doubleValueForAttribute(*elementWith("-inf"), "v", 2.5), -INFINITY);
    EXPECT_EQ(doubleValueForAttribute(*elementWith("3.25"), "v", 0), 3.25f);
    // The nearest float to 0.1 is about 0.1000000015, so comparing with 0.1f fails if the reader
    // ever returns the full double.
    EXPECT_EQ(doubleValueForAttribute(*elementWith("0.1"), "v", 0), 0.1f)
        << "answers in single precision";
    // Text that starts with a non-ASCII character reads as 0, not as the default 5, just as in the
    // number lists.
    EXPECT_EQ(doubleValueForAttribute(*elementWith("\u00e93"), "v", 5), 0.0f);

    EXPECT_EQ(
        NSStringFromColor(colorValueForAttribute(*elementWith("#80FF0000"), "v", {})), "#80FF0000");
    // Text that names no colour gives an invalid QColor, not the default, so callers have to test
    // isValid(). The default is kept for empty text, as the next check shows.
    EXPECT_FALSE(colorValueForAttribute(*elementWith("r\u00e9d"), "v", Qt::blue).isValid());
    EXPECT_EQ(colorValueForAttribute(*elementWith(""), "v", Qt::blue), QColor(Qt::blue));
}

TEST(XMLAttributeCodecs, Writers)
{
    auto e = XMLElement::create("e");
    // Floats are written with at most four decimals, and zeros at the end of the fraction are cut:
    // 0.12345 becomes 0.1235 and 3.0 becomes 3. Zeros before the decimal point must survive, hence
    // the 100 row. A tiny negative value rounds to zero but keeps its sign, giving "-0".
    const std::pair<float, const char *> floats[] = {
        { 12.5f, "12.5" },
        { 3.0f, "3" },
        { 0.00001f, "0" },
        { -0.00001f, "-0" },
        { 2.0f, "2" },
        { 0.12345f, "0.1235" },
        { 100.0f, "100" },
    };
    for (const auto &[value, text] : floats) {
        setFloatValueForAttribute(*e, value, "f");
        EXPECT_EQ(e->attributeValue("f"), text) << value;
    }
    // Points, rectangles and sizes are rounded to whole numbers, so writing and reading back may
    // change them: 10.6 becomes 11, and the 3.5 in the rectangle below becomes 4.
    setPointValueForAttribute(*e, { 10.6, -3.2 }, "p");
    EXPECT_EQ(e->attributeValue("p"), "11,-3");
    setRectValueForAttribute(*e, { 1, 2, 3.5, 4 }, "r");
    EXPECT_EQ(e->attributeValue("r"), "1,2,4,4");
    // 1e300 has 301 digits before the decimal point; with the comma and the "0" that makes 303
    // characters. Going through an integer type would shorten it.
    setSizeValueForAttribute(*e, { 1e300, 0 }, "s");
    EXPECT_EQ(e->attributeValue("s")->size(), 303);
    setIntValueForAttribute(*e, -5, "i");
    setUnsignedIntValueForAttribute(*e, 4294967295u, "u");
    // This value needs more than 32 bits, so it fails if the writer narrows it to an int.
    setIntegerValueForAttribute(*e, -9000000000, "n");
    setBoolValueForAttribute(*e, true, "b");
    // An invalid colour is stored as empty text, which colorValueForAttribute reads back as its
    // default.
    setColorValueForAttribute(*e, QColor(), "c");
    EXPECT_EQ(e->attributeValue("i"), "-5");
    EXPECT_EQ(e->attributeValue("u"), "4294967295");
    EXPECT_EQ(e->attributeValue("n"), "-9000000000");
    EXPECT_EQ(e->attributeValue("b"), "1");
    EXPECT_EQ(e->attributeValue("c"), "");

    // Doubles, unlike floats, must come back exactly, so the writer has to keep enough digits:
    // cutting 1.0 / 3 or 1e-300 to four decimals would lose the value.
    for (double value : { 0.1, 1.0 / 3, 1e-300, -2.5e17 }) {
        setDoubleValueForAttribute(*e, value, "d");
        EXPECT_EQ(e->attributeValue("d")->toDouble(), value);
    }

    // Carriage return and line feed are replaced one by one, so the pair leaves two spaces. The
    // line separator U+2028 below counts as one character and leaves one.
    setStringValueForAttribute(*e, "a\r\nb", "s");
    EXPECT_EQ(e->attributeValue("s"), "a  b");
    // Written under the prefixed name z:s, the value is looked up by local name and namespace URI,
    // so it stays apart from the plain "s" set above.
    setStringValueURIForAttribute(*e, QStringLiteral("x\u2028y"), "urn:z", "z:s");
    EXPECT_EQ(e->attributeValue("s", "urn:z"), "x y");
    // Nothing is stored for an empty value. setStringValueForAttribute, by contrast, treats an
    // empty attribute name as a programming error and throws.
    setNotEmptyStringValueForAttribute(*e, "", "empty");
    EXPECT_FALSE(e->hasAttribute("empty"));
    EXPECT_THROW(setStringValueForAttribute(*e, "x", ""), platform::InternalInconsistency);

    // Element text keeps its line breaks: the paragraph separator U+2029 becomes a newline here,
    // where the attribute writers put spaces. "&amp;" stays as five literal characters, since the
    // setter takes plain text and not markup.
    setStringValue(*e, QStringLiteral("one\u2029two &amp;"));
    EXPECT_EQ(e->stringValue(), "one\ntwo &amp;");

    auto parent = XMLElement::create("parent");
    parent->addChild(XMLElement::create("a"));
    parent->addChild(e);
    // Compares pointers, so the search must return the very child that was added and not an equal
    // copy. A name without a match gives null.
    EXPECT_EQ(firstElementForName(*parent, "e"), e);
    EXPECT_FALSE(firstElementForName(*parent, "none"));
}

TEST(XMLTransformation, AppliesWithLiteralParameters)
{
    auto doc = platform::XMLDocument::fromData("<list><item>a</item><item>b</item></list>");
    const QString xslt = QStringLiteral(
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:param name=\"title\"/>"
        "<xsl:template match=\"/\"><out t=\"{$title}\"><xsl:value-of "
        "select=\"count(//item)\"/></out></xsl:template>"
        "</xsl:stylesheet>");
    platform::Error error;
    // The parameter holds both kinds of quote and something that looks like XPath. It has to
    // arrive as a literal string: if it were evaluated, the quotes would break the expression or
    // count(//item) would turn into a number. The same call inside the stylesheet is evaluated and
    // gives "2".
    auto result = LIBXML::objectFromXMLLibByApplyingXSLTString(
        *doc, xslt, { { "title", QStringLiteral("it's \"quoted\" count(//item)") } }, &error);
    ASSERT_TRUE(result) << error.localizedDescription.toStdString();
    EXPECT_EQ(result->rootElement()->stringValue(), "2");
    EXPECT_EQ(result->rootElement()->attributeValue("t"), "it's \"quoted\" count(//item)");

    // An empty stylesheet counts as a caller's mistake and throws, whereas a malformed one is
    // reported through the error object, as the next test shows.
    EXPECT_THROW(
        LIBXML::objectFromXMLLibByApplyingXSLT(*doc, {}, {}), platform::InternalInconsistency);
}

TEST(XMLTransformation, RefusesFilesAndBrokenStylesheets)
{
    auto doc = platform::XMLDocument::fromData("<r/>");
    // In order: reading a file with document(), importing another stylesheet, an XPath expression
    // that doesn't parse, and bytes that aren't XML.
    const char *refused[] = {
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:template match=\"/\"><o><xsl:copy-of "
        "select=\"document('/etc/hostname')\"/></o></xsl:template>"
        "</xsl:stylesheet>",
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:import href=\"/etc/other.xsl\"/></xsl:stylesheet>",
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:template match=\"/\"><xsl:value-of select=\"((\"/></xsl:template></xsl:stylesheet>",
        "not xml",
    };
    for (const char *xslt : refused) {
        platform::Error error;
        auto result = LIBXML::objectFromXMLLibByApplyingXSLT(*doc, QByteArray(xslt), {}, &error);
        // Two outcomes are accepted. A refused document() call may leave the transformation
        // running, and then the root element must be empty; otherwise there is no result at all,
        // and the error must carry the "XSLT" domain.
        EXPECT_TRUE(!result || result->rootElement()->childCount() == 0) << xslt;
        if (!result)
            EXPECT_EQ(error.domain, "XSLT") << xslt;
    }
}

namespace {

// The transformation as it reads without a tree in memory: the document
// written out and read back, the result written by its stylesheet's output
// settings and read again.
QByteArray transformedFromText(const platform::XMLDocument &document, const QByteArray &xslt)
{
    const QByteArray bytes = document.XMLData();
    xmlDocPtr source = XMLInputPolicy::parseMemory(bytes.constData(), size_t(bytes.size()));
    XSLTTransformation transformation(xslt.constData(), size_t(xslt.size()));
    xmlDocPtr result = transformation.apply(source, {});
    xmlChar *output = nullptr;
    int length = 0;
    QByteArray written;
    // A result without content can be saved successfully and still leave output null, hence the
    // extra test. The bytes are copied into the QByteArray because libxml2's buffer is released
    // just below.
    if (result && xsltSaveResultToString(&output, &length, result, transformation.stylesheet()) == 0 && output)
        written = QByteArray(reinterpret_cast<const char *>(output), length);
    xmlFree(output);
    xmlFreeDoc(source);
    const auto reread = written.isEmpty() ? nullptr : platform::XMLDocument::fromData(written, platform::XMLDocument::Tidy);
    // Failure at any step ends in "(none)". The calling test uses the same word for a null result,
    // so two routes that both yield nothing compare as equal.
    return reread ? reread->XMLData(platform::XMLNode::PrettyPrint) : QByteArray("(none)");
}

QByteArray stylesheet(const char *output, const char *templates)
{
    // The output argument goes before the templates as top-level content, so it may hold other
    // declarations too, such as xsl:strip-space, or be empty to get the default output settings.
    return QByteArray("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">") + output
           + templates + "</xsl:stylesheet>";
}

} // namespace

// A document in memory is transformed as it is, not written out and read
// back; what comes out is what the text would have given, byte for byte,
// whatever the stylesheet's output settings, the blanks it writes or the
// texts the tree holds, and the document is left as it was.
TEST(XMLTransformation, TheTreeInMemoryGivesWhatItsTextGives)
{
    const char *copyAll = "<xsl:template match=\"@*|node()\"><xsl:copy><xsl:apply-templates select=\"@*|node()\"/>"
                          "</xsl:copy></xsl:template>";
    // "//topic" also selects nested topics, so the result is a flat list of outlines whatever the
    // depth of the source.
    const char *outline = "<xsl:template match=\"/\"><opml version=\"2.0\"><body><xsl:apply-templates select=\"//topic\"/>"
                          "</body></opml></xsl:template><xsl:template match=\"topic\"><outline text=\"{@title}\">"
                          "<xsl:value-of select=\"note\"/></outline></xsl:template>";
    const QByteArray sheets[] = {
        stylesheet("<xsl:output method=\"xml\" encoding=\"UTF-8\" indent=\"yes\" standalone=\"yes\"/>", outline),
        stylesheet("<xsl:output method=\"xml\" encoding=\"UTF-8\"/>", copyAll),
        stylesheet("", outline),
        // Blanks between elements, which reading back drops.
        stylesheet("<xsl:output method=\"xml\"/>",
                   "<xsl:template match=\"/\"><r><xsl:for-each select=\"//topic\"><t/><xsl:text>\n  </xsl:text>"
                   "</xsl:for-each></r></xsl:template>"),
        // Texts written next to each other, and an empty one.
        stylesheet("<xsl:output method=\"xml\"/>",
                   "<xsl:template match=\"/\"><r><xsl:for-each select=\"//topic\"><xsl:value-of select=\"@title\"/>"
                   "<xsl:value-of select=\"note\"/></xsl:for-each><e><xsl:value-of select=\"''\"/></e></r></xsl:template>"),
        stylesheet("<xsl:output method=\"xml\" xmlns:o=\"urn:o\"/>",
                   "<xsl:template match=\"/\"><o:r xmlns:o=\"urn:o\"><o:t n=\"{count(//topic)}\"/></o:r></xsl:template>"),
        stylesheet("<xsl:output method=\"text\"/>", outline),
        stylesheet("<xsl:strip-space elements=\"*\"/><xsl:output method=\"xml\"/>", copyAll),
    };
    // Read from a file, and made in memory with texts no file gives.
    const auto read = platform::XMLDocument::fromData(
        "<map><topic title=\"A &amp; B\"><note>one</note><topic title=\"C\"> <note/></topic></topic>"
        "<topic title=\"&#x10000;\"><note>t&lt;wo</note></topic></map>");
    // The three text nodes below, the middle one empty, become a single "first second" once
    // written and read back. In memory they stay separate, so this document shows whether the
    // direct route depends on how text is split.
    const auto made = platform::XMLDocument::createWithRootElement(XMLElement::create("map"));
    auto topic = XMLElement::create("topic");
    topic->setAttribute("title", QStringLiteral("D"));
    auto note = XMLElement::create("note");
    note->addChild(platform::XMLNode::textWithStringValue(QStringLiteral("first ")));
    note->addChild(platform::XMLNode::textWithStringValue(QString()));
    note->addChild(platform::XMLNode::textWithStringValue(QStringLiteral("second")));
    topic->addChild(note);
    made->rootElement()->addChild(topic);
    for (const auto &document : {read, made}) {
        // Taken once per document and checked after each stylesheet, so a change left in the tree
        // shows up at the stylesheet that made it. That matters with xsl:strip-space, since
        // libxslt strips blanks by removing nodes from the source tree it is given.
        const QByteArray before = document->XMLData();
        for (const QByteArray &xslt : sheets) {
            SCOPED_TRACE(before.toStdString() + "\n" + xslt.toStdString());
            const auto result = LIBXML::objectFromXMLLibByApplyingXSLT(*document, xslt, {});
            EXPECT_EQ(result ? result->XMLData(platform::XMLNode::PrettyPrint) : QByteArray("(none)"),
                      transformedFromText(*document, xslt));
            EXPECT_EQ(document->XMLData(), before);
        }
    }
}
