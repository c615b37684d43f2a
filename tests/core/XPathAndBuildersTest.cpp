/*
 * Checks XPath queries, XSLT runs and the short element builders, mostly by comparing serialised
 * output or node counts. The XPath tests share one sample document whose root binds four prefixes
 * and whose inner element binds a fifth, which separates prefixes known to a query from unknown
 * ones. Failures show up in three ways: null with an error, null without one, or a thrown text.
 * Parsed documents are autoreleased, so each test opens a pool first.
 */
#include "CoreTestSupport.h"
#include "TempDirectory.h"

#include "core/CLArray.h"
#include "core/CLData.h"
#include "core/CLDictionary.h"
#include "core/CLError.h"
#include "core/CLMutableDictionary.h"
#include "core/XMLBuilders.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

#include <unistd.h>

namespace {
namespace xpathtest {

    XMLDocument *parse(const char *text)
    {
        return XMLDocument::alloc()->initWithXMLStringOptionsError(text, 0, nullptr)->autorelease();
    }

    std::string xml(XMLNode *node)
    {
        CLString *string = node->XMLString();
        std::string out = text(string);
        string->release();
        return out;
    }

    std::string reason(CLError *error)
    {
        return error ? text(static_cast<CLString *>(error->userInfo()->objectForKey("reason")))
                     : "<none>";
    }

    // The prefix q is bound only on the inner element, not on the root, so queries do not know it
    // unless the caller supplies a binding for that URI.
    constexpr const char *kDocument
        = "<w:document xmlns:x=\"urn:x\" xmlns:y=\"urn:y\" xmlns:z=\"urn:z\" "
          "xmlns:w=\"urn:w\"><w:body><w:p w:val=\"1\"><x:a><y:b><z:c/></y:b></x:a>"
          "<q:deep xmlns:q=\"urn:q\"/></w:p><w:p/></w:body></w:document>";

} // namespace xpathtest

TEST(XPathTest, PrefixesRegisteredFromTheDocument)
{
    PoolScope pool;
    XMLDocument *document = xpathtest::parse(xpathtest::kDocument);
    CLError *error = nullptr;
    // A relative path starts at the root element: w:body is its child and leads to both
    // paragraphs, while x:a lies deeper and is found only with the leading slashes.
    EXPECT_EQ(document->nodesForXPathError("w:body/w:p", &error)->count(), 2u);
    EXPECT_EQ(document->nodesForXPathError("x:a", &error)->count(), 0u);
    EXPECT_EQ(document->nodesForXPathError("//x:a", &error)->count(), 1u);
    // Three prefixes the root declares besides its own: found one by one.
    CLArray *found = document->nodesForXPathError("//x:a/y:b/z:c", &error);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(text(static_cast<XMLNode *>(found->objectAtIndex(0))->name()), "z:c");
}

TEST(XPathTest, Failures)
{
    PoolScope pool;
    XMLDocument *document = xpathtest::parse(xpathtest::kDocument);
    CLError *error = nullptr;
    // q is used in the document but not bound on its root, so the query fails as one with an
    // undefined prefix does, the same as for the unknown name below.
    EXPECT_EQ(document->nodesForXPathError("//q:deep", &error), nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code(), 1219);
    EXPECT_EQ(text(error->domain()), "XMLErrorDomain");

    // Cleared before the next query so that the earlier error cannot satisfy the next check.
    error = nullptr;
    EXPECT_EQ(document->nodesForXPathError("//abcdefghij:p", &error), nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code(), 1219);

    error = nullptr;
    // A valid expression that yields a number has no nodes to return. The result is null with no
    // error, so callers cannot take null alone as a sign of failure.
    EXPECT_EQ(document->nodesForXPathError("count(//w:p)", &error), nullptr);
    EXPECT_EQ(error, nullptr);

    EXPECT_EQ(document->nodesForXPathError("//w:p[", &error), nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_FALSE(xpathtest::reason(error).empty());

    XMLDocument *withText = xpathtest::parse("<a>t</a>");
    // A match on a text node is neither skipped nor returned: the query throws.
    EXPECT_EQ(thrownText([&] { withText->nodesForXPathError("//a/text()", nullptr); }),
        paramFailure("node"));
}

TEST(XPathTest, AttributesAndCallerNamespaces)
{
    PoolScope pool;
    XMLDocument *document = xpathtest::parse(xpathtest::kDocument);
    // Attributes can be matched as well, and their parent is the element that carries them.
    CLArray *attributes = document->nodesForXPathError("//w:p/@w:val", nullptr);
    ASSERT_EQ(attributes->count(), 1u);
    auto *attribute = static_cast<XMLNode *>(attributes->objectAtIndex(0));
    EXPECT_EQ(attribute->kind(), XMLAttributeKind);
    EXPECT_EQ(text(attribute->parent()->name()), "w:p");

    CLMutableDictionary *namespaces = CLMutableDictionary::alloc()->init()->autorelease();
    // The caller's binding for w differs from the document's, yet both paragraphs are still found,
    // so the document's own binding wins. The new prefix qq matches by URI and reaches the element
    // written as q:deep.
    namespaces->setObjectForKey(CLString::stringWithCString("urn:other"), "w");
    namespaces->setObjectForKey(CLString::stringWithCString("urn:q"), "qq");
    EXPECT_EQ(document->nodesForXPathNameSpacesError("//w:p", namespaces, nullptr)->count(), 2u);
    EXPECT_EQ(
        document->nodesForXPathNameSpacesError("//qq:deep", namespaces, nullptr)->count(), 1u);
}

TEST(XSLTTest, ParametersArriveAsStrings)
{
    PoolScope pool;
    XMLDocument *document = xpathtest::parse("<in><v>7</v></in>");
    const char *stylesheet
        = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
          "<xsl:param name=\"p\"/><xsl:template match=\"/\"><out p=\"{$p}\"><xsl:value-of "
          "select=\"in/v\"/></out></xsl:template></xsl:stylesheet>";
    CLMutableDictionary *arguments = CLMutableDictionary::alloc()->init()->autorelease();
    // Values are passed as text and not evaluated: count(//v) arrives letter for letter instead of
    // as 1. A value wholly enclosed in single quotes loses them, and quotes in the middle of a
    // value do not break it.
    const std::pair<const char *, const char *> cases[] = {
        { "'quoted'", "quoted" },
        { "count(//v)", "count(//v)" },
        { "x' or '1", "x' or '1" },
    };
    for (const auto &[value, received] : cases) {
        arguments->setObjectForKey(CLString::stringWithCString(value), "p");
        XMLDocument *result
            = document->objectByApplyingXSLTStringArgumentsError(stylesheet, arguments, nullptr);
        ASSERT_NE(result, nullptr) << value;
        EXPECT_EQ(text(result->rootElement()->stringValueForAttributeName("p")), received);
        EXPECT_EQ(text(result->rootElement()->stringValue()), "7");
    }

    // A known error object goes in so that any change to the pointer would show: a stylesheet that
    // does not parse gives null and leaves the caller's error alone.
    CLError *stored
        = CLError::errorWithDomainCodeUserInfo(CLString::stringWithCString("d"), 5, nullptr);
    CLError *error = stored;
    EXPECT_EQ(
        document->objectByApplyingXSLTStringArgumentsError("<not-xsl", nullptr, &error), nullptr);
    EXPECT_EQ(error, stored);
}

TEST(XSLTTest, StylesheetsCannotWriteFiles)
{
    PoolScope pool;
    XMLDocument *document = xpathtest::parse("<in/>");
    const char *stylesheet
        = "<xsl:stylesheet version=\"1.1\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
          "<xsl:template match=\"/\"><xsl:document "
          "href=\"/tmp/zt-xslt-escape.txt\">x</xsl:document>"
          "<out/></xsl:template></xsl:stylesheet>";
    // The result is ignored on purpose. The run may fail or succeed, as long as the file does not
    // appear.
    document->objectByApplyingXSLTStringArgumentsError(stylesheet, nullptr, nullptr);
    EXPECT_NE(access("/tmp/zt-xslt-escape.txt", F_OK), 0);
}

// Stylesheets come with documents from elsewhere: like every other XSLT run
// of the program, they may not read the user's files.
TEST(XSLTTest, StylesheetsCannotReadFiles)
{
    PoolScope pool;
    TempDirectory folder;
    const std::string secret = folder / "secret.xml";
    const std::string imported = folder / "imported.xsl";
    // The temporary streams close at the end of their statements, so both files are complete on
    // disk before a stylesheet asks for them.
    std::ofstream(secret) << "<secret>hidden</secret>";
    std::ofstream(imported)
        << "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:template match=\"/\"><out>hidden</out></xsl:template></xsl:stylesheet>";

    XMLDocument *document = xpathtest::parse("<in/>");
    const std::string head
        = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">";
    // Four ways to reach a file: document() with a file URL and with a plain path, then import and
    // include. Each would put "hidden" into the output if it worked.
    const std::string stylesheets[] = {
        head + "<xsl:template match=\"/\"><out><xsl:value-of select=\"document('file://" + secret
            + "')\"/></out></xsl:template></xsl:stylesheet>",
        head + "<xsl:template match=\"/\"><out><xsl:value-of select=\"document('" + secret
            + "')\"/></out></xsl:template></xsl:stylesheet>",
        head + "<xsl:import href=\"" + imported + "\"/></xsl:stylesheet>",
        head + "<xsl:include href=\"file://" + imported + "\"/></xsl:stylesheet>",
    };
    for (const std::string &stylesheet : stylesheets) {
        XMLDocument *result = document->objectByApplyingXSLTStringArgumentsError(
            stylesheet.c_str(), nullptr, nullptr);
        // Either outcome passes: no result at all, or a result whose text is empty.
        if (result)
            EXPECT_EQ(text(result->rootElement()->stringValue()), "") << stylesheet;
    }
}

TEST(XMLBuildersTest, Forms)
{
    PoolScope pool;
    EXPECT_EQ(xpathtest::xml(elem("w:b")), "<w:b/>");
    // elems nests elements, while elem makes a single one; with two arguments the second is its
    // text.
    XMLElement *run = elems("w:r", elem("w:rPr"), elem("w:t", "text"));
    EXPECT_EQ(xpathtest::xml(run), "<w:r><w:rPr/><w:t>text</w:t></w:r>");
    // The number of arguments decides their meaning: three are a name and one attribute pair, four
    // put the text before the pair, and five are two pairs. Hence the empty text in the next case,
    // which leaves the element without content.
    EXPECT_EQ(xpathtest::xml(elem("w:jc", "w:val", "left")), "<w:jc w:val=\"left\"/>");
    EXPECT_EQ(
        xpathtest::xml(elem("w:t", "", "xml:space", "preserve")), "<w:t xml:space=\"preserve\"/>");
    EXPECT_EQ(xpathtest::xml(elem("e", "a", "1", "b", "2")), "<e a=\"1\" b=\"2\"/>");
    // Pairs are applied in order, so a repeated name keeps its last value.
    EXPECT_EQ(xpathtest::xml(elem("e", "a", "1", "a", "2")), "<e a=\"2\"/>");
    XMLElement *parent = elem("p");
    // Given an element instead of a name, elems adds to that element and returns it.
    EXPECT_EQ(elems(parent, elem("c")), parent);
    EXPECT_EQ(xpathtest::xml(elems("p", "k", "v", elem("c"))), "<p k=\"v\"><c/></p>");
}

} // namespace
