/*
 * Exercises an XML tree whose documents, elements, text and attributes are reached through shared
 * handles. Tests parse text or build elements, move or change nodes, then compare handles, counts
 * and the serialised output. A recurring rule is ownership: a node has one parent at a time, and a
 * handle keeps its node usable after the node is removed or the caller drops the document.
 * Well-formed input goes through the strict parseXml helper, while input that should fail or be
 * repaired calls the parser directly.
 */
#include "platform/XMLDocument.h"
#include "platform/Assertion.h"
#include "platform/Error.h"
#include "platform/XMLElement.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Parses strictly and reports the parser's message if that fails. The check is an EXPECT because
// an ASSERT cannot be used in a function that returns a value, so a failed parse still returns
// null and callers should pass well-formed text.
XMLDocumentPtr parseXml(const char *text, XMLDocument::ParseOption option = XMLDocument::Strict)
{
    Error error;
    auto doc = XMLDocument::fromData(QByteArray(text), option, &error);
    EXPECT_TRUE(doc) << error.localizedDescription.toStdString();
    return doc;
}

} // namespace

TEST(XMLDocument, ParsesAndWritesBack)
{
    auto doc = parseXml("<?xml version=\"1.0\"?>\n<root a=\"1\">\n  <p n=\"x\">t &amp; u</p>\n  <p "
                        "n=\"y\"/>\n</root>");
    auto root = doc->rootElement();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "root");
    EXPECT_EQ(root->attributeValue("a"), "1");
    // Keeping the blanks would give five children: three runs of whitespace around the two p
    // elements.
    EXPECT_EQ(root->childCount(), 2) << "formatting blanks are not children";
    EXPECT_EQ(root->elementsForName("p").size(), 2);
    EXPECT_EQ(root->firstElementForName("p")->stringValue(), "t & u");
    EXPECT_EQ(root->childAtIndex(1)->index(), 1);
    // Comparing handles works because asking for the same node twice gives the same handle.
    EXPECT_EQ(root->childAtIndex(0)->parent(), root);
    EXPECT_EQ(root->parent(), doc);
    EXPECT_EQ(root->rootDocument(), doc);
    // The compact form has no line breaks between elements, since the source's blanks were
    // dropped. It also states the encoding, which the input did not, and escapes the ampersand
    // again.
    EXPECT_EQ(doc->XMLString(),
        QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root a=\"1\"><p n=\"x\">t &amp; "
                "u</p><p n=\"y\"/></root>\n"));
    // Indentation is made afresh at two spaces a level. The p that holds text stays on one line,
    // because added blanks would change its value.
    EXPECT_EQ(doc->XMLString(XMLNode::PrettyPrint),
        QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root a=\"1\">\n  <p n=\"x\">t &amp; "
                "u</p>\n  <p n=\"y\"/>\n</root>\n"));
}

TEST(XMLDocument, ReportsMalformedInputAndTidiesOnRequest)
{
    // The a element is still open when root closes, which strict parsing refuses and tidying
    // repairs.
    const QByteArray broken("<root><a>text</root>");
    Error error;
    EXPECT_FALSE(XMLDocument::fromData(broken, XMLDocument::Strict, &error));
    EXPECT_EQ(error.domain, "XML");
    EXPECT_NE(error.code, 0);
    EXPECT_TRUE(error.localizedDescription.startsWith("Line 1:"))
        << error.localizedDescription.toStdString();

    auto tidied = XMLDocument::fromData(broken, XMLDocument::Tidy);
    ASSERT_TRUE(tidied);
    EXPECT_EQ(tidied->rootElement()->firstElementForName("a")->stringValue(), "text");

    // Tidying can close an open tag but cannot invent a root element, and none of these inputs has
    // one. Each pass uses a new Error so that a message from an earlier pass cannot satisfy the
    // check.
    for (const char *notXml : { "", "just text", "<?xml version=\"1.0\"?>" }) {
        Error e;
        EXPECT_FALSE(XMLDocument::fromData(QByteArray(notXml), XMLDocument::Tidy, &e)) << notXml;
        EXPECT_FALSE(e.localizedDescription.isEmpty());
    }
}

TEST(XMLDocument, EntitiesNeitherExpandWithoutBoundNorLoadFiles)
{
    // The billion laughs: each reference becomes its declared text, once.
    QByteArray laughs("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY l0 \"ha\">");
    // Each level names the one below ten times, so full expansion of l9 would give 10^9 copies of
    // "ha", two billion characters. The first arg fills %1 and the second fills all ten %2 marks.
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral(
            "<!ENTITY l%1 \"&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;\">")
                      .arg(i)
                      .arg(i - 1)
                      .toUtf8();
    laughs += "]><r a=\"&l9;\">&l9;</r>";
    auto doc = XMLDocument::fromData(laughs, XMLDocument::Tidy);
    // Refusing the document is also acceptable; if it is accepted, its size must stay bounded.
    if (doc) {
        // One step of replacement turns l9 into ten references of four characters, 40 in all, well
        // under the limit.
        EXPECT_LT(doc->rootElement()->stringValue().size(), 200);
        EXPECT_LT(doc->rootElement()->attributeValue("a").value_or(QString()).size(), 200);
        // Leaves room for the declarations to be written back: nine of them at about 55 bytes
        // each, plus the short first one.
        EXPECT_LT(doc->XMLData().size(), 4000);
    }

    auto external = XMLDocument::fromData(
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>", XMLDocument::Tidy);
    // The document itself must still parse; what must not appear is the content of the file that
    // the entity names.
    ASSERT_TRUE(external);
    EXPECT_FALSE(external->rootElement()->stringValue().contains("root:"));
    EXPECT_FALSE(external->XMLString().contains("root:"));

    // An entity whose text is declared inside the document is still replaced, even in strict mode.
    auto simple = parseXml("<!DOCTYPE r [<!ENTITY co \"Zentaly Inc\">]><r>&co;</r>");
    EXPECT_EQ(simple->rootElement()->stringValue(), "Zentaly Inc");

    // An undeclared reference leaves nothing behind, with a document type or without.
    for (const char *text : { "<r>a&x;b</r>", "<!DOCTYPE r SYSTEM \"r.dtd\"><r>a&x;b</r>" }) {
        auto undeclared = XMLDocument::fromData(QByteArray(text), XMLDocument::Tidy);
        ASSERT_TRUE(undeclared) << text;
        EXPECT_EQ(undeclared->rootElement()->stringValue(), "ab") << text;
        EXPECT_FALSE(undeclared->XMLString().contains("&x;")) << text;
    }
}

TEST(XMLDocument, BuildsDetachedElementsAndMovesThem)
{
    // A new element stands alone, with neither parent nor document, until it is added somewhere.
    auto list = XMLElement::create("properties.list");
    EXPECT_FALSE(list->parent());
    EXPECT_FALSE(list->rootDocument());
    auto a = XMLElement::create("p");
    auto b = XMLElement::create("p");
    a->setAttribute("n", "a");
    b->setAttribute("n", "b");
    list->addChild(a);
    // Inserting at 0 puts b ahead of a, though a was added first.
    list->insertChild(b, 0);
    EXPECT_EQ(list->XMLString(), "<properties.list><p n=\"b\"/><p n=\"a\"/></properties.list>");

    // Moving within the parent and to another parent.
    list->insertChild(a, 0);
    EXPECT_EQ(list->childAtIndex(0), a);
    auto other = XMLElement::create("other");
    // Adding b elsewhere takes it out of list by itself, so no detach is needed first.
    other->addChild(b);
    EXPECT_EQ(list->childCount(), 1);
    EXPECT_EQ(b->parent(), other);

    auto doc = XMLDocument::createWithRootElement(list);
    // The document adopts list itself and not a copy, so handles taken earlier now lead to it.
    EXPECT_EQ(a->rootDocument(), doc);
    // Two changes in one call: a loses its place and its parent, and b leaves other to fill the
    // gap.
    list->replaceChildAtIndex(0, b);
    EXPECT_FALSE(a->parent());
    EXPECT_EQ(other->childCount(), 0);
    EXPECT_EQ(doc->XMLData(),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<properties.list><p "
                   "n=\"b\"/></properties.list>\n"));

    b->detach();
    EXPECT_FALSE(b->parent());
    EXPECT_EQ(list->childCount(), 0);

    // Takes detached nodes of different kinds and keeps their order, so the text ends up between
    // the two elements.
    list->setChildren({ a, XMLNode::textWithStringValue("x"), b });
    EXPECT_EQ(list->XMLString(), "<properties.list><p n=\"a\"/>x<p n=\"b\"/></properties.list>");
    list->removeChildAtIndex(1);
    EXPECT_EQ(list->childCount(), 2);

    // list already holds a, so this would close a loop in which each node is the other's ancestor.
    EXPECT_THROW(a->addChild(list), InternalInconsistency) << "a node cannot hold its ancestor";
    // With two children, index 5 lies beyond the end; it throws and is not clamped to an append.
    EXPECT_THROW(list->insertChild(a, 5), InternalInconsistency);
}

TEST(XMLDocument, HandlesOutliveTheirParentsAndDocuments)
{
    // Declared outside the block so that these handles remain once doc has gone out of scope.
    XMLElementPtr child;
    XMLNodePtr text;
    {
        auto doc = parseXml("<r xmlns:k=\"urn:k\"><k:a k:v=\"1\"><b>deep</b></k:a></r>");
        child = doc->rootElement()->firstElementForName("k:a");
        text = child->firstElementForName("b")->childAtIndex(0);
    }
    // The document is gone from the caller's view; the subtree is still whole.
    EXPECT_EQ(child->stringValue(), "deep");
    EXPECT_EQ(text->stringValue(), "deep");
    // A handle to a node inside the tree keeps the document alive, so the way up still works.
    EXPECT_TRUE(child->rootDocument());

    child->detach();
    EXPECT_FALSE(child->rootDocument());
    // Its namespace went with it, so it still prints and reads correctly.
    EXPECT_EQ(child->URI(), "urn:k");
    EXPECT_EQ(child->attributeValue("v", "urn:k"), "1");
    // The prefix was declared on r, which is no longer an ancestor. The detached element therefore
    // has to carry the declaration itself, or k would be unbound in the output.
    EXPECT_EQ(child->XMLString(), "<k:a xmlns:k=\"urn:k\" k:v=\"1\"><b>deep</b></k:a>");

    // Into another document, then that document's handles go first.
    auto target = XMLDocument::create();
    target->setRootElement(XMLElement::create("root"));
    target->rootElement()->addChild(child);
    target.reset();
    // text sits in b, and b sits in child, so two steps up reach the same handle although the
    // subtree has changed documents.
    EXPECT_EQ(text->parent()->parent(), child);
    EXPECT_TRUE(child->rootDocument());
    EXPECT_EQ(child->parent()->name(), "root");

    // An attribute handle survives the attribute's removal.
    auto attr = child->attributeForName("v", "urn:k");
    ASSERT_TRUE(attr);
    // The handle was fetched beforehand; afterwards the lookup finds nothing, but the handle keeps
    // its value and has no parent.
    child->removeAttributeForName("v", "urn:k");
    EXPECT_FALSE(child->hasAttribute("v", "urn:k"));
    EXPECT_EQ(attr->stringValue(), "1");
    EXPECT_FALSE(attr->parent());

    // Replacing the text of an element detaches its old children safely.
    auto b = child->firstElementForName("b");
    // The old b is cut off with its own content intact, so text still reads "deep" while child
    // reads "flat".
    child->setStringValue("flat");
    EXPECT_EQ(text->stringValue(), "deep");
    EXPECT_FALSE(b->parent());
    EXPECT_EQ(child->stringValue(), "flat");
}

TEST(XMLDocument, NodesMovedOutOfAParsedDocumentOutliveIt)
{
    // Short values and names are the strings a parser shares among nodes.
    auto source = parseXml("<r><a k=\"v\" long=\"a longer value\"><b>x</b><!--n--><?pi d?>"
                           "<![CDATA[c]]></a><z y=\"1\">t</z></r>");
    auto a = source->rootElement()->firstElementForName("a");
    auto z = source->rootElement()->firstElementForName("z");
    auto target = XMLDocument::create();
    target->setRootElement(XMLElement::create("root"));
    target->rootElement()->addChild(a);
    // Taken before the removal, because the attribute can no longer be looked up by name
    // afterwards.
    auto attr = z->attributeForName("y");
    z->removeAttributeForName("y");
    auto text = z->childAtIndex(0);
    text->detach();
    source.reset();
    // z was never moved, so its handle would keep the parsed document alive. Both resets are
    // needed for the source to be really gone.
    z.reset();
    // The parsed document is gone now; what left it is whole, and changes and frees alike.
    EXPECT_EQ(target->rootElement()->XMLString(),
        "<root><a k=\"v\" long=\"a longer value\"><b>x</b><!--n--><?pi d?><![CDATA[c]]></a>"
        "</root>");
    EXPECT_EQ(attr->stringValue(), "1");
    EXPECT_EQ(text->stringValue(), "t");
    auto b = a->firstElementForName("b");
    // The steps from here replace a name, a text and an attribute value that came from the parser,
    // then append a text node from the same source. This shows that moved nodes can be edited and
    // not just read.
    ASSERT_TRUE(b->renameInPlace("c"));
    b->setStringValue("y");
    a->setAttribute("k", "w");
    a->addChild(text);
    EXPECT_EQ(a->XMLString(),
        "<a k=\"w\" long=\"a longer value\"><c>y</c><!--n--><?pi d?><![CDATA[c]]>t</a>");
    a->detach();
    // Detaching first means a must not depend on this second document either.
    target.reset();
    EXPECT_EQ(a->name(), "a");
}

TEST(XMLDocument, HandlesAreSharedPerNode)
{
    auto doc = parseXml("<r><a/></r>");
    // Equality here compares the handles and not the content of the nodes, so each route must
    // yield the same object.
    EXPECT_EQ(doc->rootElement()->childAtIndex(0), doc->rootElement()->firstElementForName("a"));
    EXPECT_EQ(doc->rootElement()->childAtIndex(0)->asElement(),
        doc->rootElement()->childElements().first());
}

TEST(XMLDocument, AttributesAndText)
{
    auto e = XMLElement::create("e");
    e->setAttribute("a", "1");
    e->setAttribute("a", "2");
    e->setAttribute("b", "x & <y> \"z\"");
    e->setAttribute("c", "");
    // Gives a namespace but no prefix, so one is supplied; the lookup by "ns:href" below shows
    // which.
    e->setAttribute("href", "h", "urn:x");
    EXPECT_EQ(e->attributeValue("a"), "2");
    // An attribute set to an empty string is present, unlike a missing one, which gives nullopt.
    EXPECT_EQ(e->attributeValue("c"), "");
    EXPECT_EQ(e->attributeValue("missing"), std::nullopt);
    EXPECT_EQ(e->attributeValue("href"), std::nullopt)
        << "namespaced attributes need their URI or prefix";
    EXPECT_EQ(e->attributeValue("href", "urn:x"), "h");
    EXPECT_EQ(e->attributeValue("ns:href"), "h");
    // The byte-compared lookup answers as the decoded one.
    for (const char *name : { "a", "b", "c", "missing", "href", "ns:href", "ns:", "" })
        EXPECT_EQ(
            e->attributeValue(QLatin1String(name)), e->attributeValue(QString::fromLatin1(name)))
            << name;
    // Setting a twice replaced its value, so the four are a, b, c and href.
    EXPECT_EQ(e->attributes().size(), 4);
    e->removeAttributeForName("a");
    EXPECT_FALSE(e->hasAttribute("a"));

    // Text is literal, and characters XML cannot hold are left out.
    e->setStringValue(QStringLiteral("a &amp; b\u0001<c>"));
    EXPECT_EQ(e->stringValue(), "a &amp; b<c>");
    // A second parse proves that text and attribute values were escaped correctly on output, since
    // the markup characters come back unchanged.
    auto reread = XMLDocument::fromData(XMLDocument::createWithRootElement(e)->XMLData());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->rootElement()->stringValue(), "a &amp; b<c>");
    EXPECT_EQ(reread->rootElement()->attributeValue("b"), "x & <y> \"z\"");

    auto named = XMLElement::create("k:n", "urn:k");
    EXPECT_EQ(named->name(), "k:n");
    EXPECT_EQ(named->localName(), "n");
    // Creating an element with a prefix and a URI also declares that prefix on it, so it can be
    // printed alone.
    EXPECT_EQ(named->XMLString(), "<k:n xmlns:k=\"urn:k\"/>");
    EXPECT_EQ(named->resolveNamespaceURIForPrefix("k"), "urn:k");
}

TEST(XMLDocument, XPathWithNamespacesAndErrors)
{
    auto doc
        = parseXml("<r xmlns:t=\"urn:rib\"><t:property name=\"a\"/><b><t:property name=\"b\"/></b>"
                   "<branchrelation1/><branchrelation2/><other/></r>");
    Error error;
    // The query says q where the document says t. They match because both stand for the same URI;
    // the spelling of a prefix does not matter.
    auto found = doc->nodesForXPath("//q:property", &error, { { "q", "urn:rib" } });
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.at(1)->asElement()->attributeValue("name"), "b");

    auto root = doc->rootElement();
    // A relative path starts at the node it is called on, so just root's direct children are
    // tested and "other" is left out.
    EXPECT_EQ(root->nodesForXPath("*[starts-with(name(),'branchrelation')]").size(), 2);
    // A leading // searches the whole document, whichever node it is called on, so the nested
    // attribute is found as well.
    auto attrs = root->nodesForXPath("//@name");
    ASSERT_EQ(attrs.size(), 2);
    EXPECT_EQ(attrs.at(0)->kind(), XMLNode::Kind::Attribute);
    EXPECT_EQ(attrs.at(0)->stringValue(), "a");

    // Three kinds of failure: broken syntax, a prefix with no binding, and a valid expression that
    // yields a number instead of nodes. Each gives an empty list and a filled error.
    for (const char *bad : { "//[", "//undeclared:property", "count(//b)" }) {
        Error e;
        EXPECT_TRUE(root->nodesForXPath(bad, &e).isEmpty()) << bad;
        EXPECT_EQ(e.domain, "XML") << bad;
        EXPECT_FALSE(e.localizedDescription.isEmpty());
    }
}

TEST(XMLDocument, ChildLookupsMatchWholeQualifiedNames)
{
    // By index the children are k:ab, kk:b, k:ab with an attribute, é and ab. The names overlap on
    // purpose, so that a lookup comparing just part of a name would pick the wrong one.
    auto doc = parseXml("<r xmlns:k=\"urn:k\" xmlns:kk=\"urn:kk\"><k:ab/><kk:b/><k:ab k:é=\"1\"/>"
                        "<é/><ab/></r>");
    const auto root = doc->rootElement();
    EXPECT_EQ(root->elementsForName("k:ab").size(), 2);
    EXPECT_EQ(root->firstElementForName("kk:b"), root->childAtIndex(1));
    EXPECT_EQ(root->firstElementForName(QStringLiteral("é")), root->childAtIndex(3));
    EXPECT_EQ(root->firstElementForName("ab"), root->childAtIndex(4));
    // Near misses: names cut short or too long, the wrong prefix, a missing colon, and an empty
    // prefix or local part.
    for (const char *miss : { "k:a", "k:abc", "kk:ab", "k", "kab", ":ab", "k:" })
        EXPECT_TRUE(root->elementsForName(miss).isEmpty()) << miss;
    // Names that match nothing are included, so both overloads must also agree on returning null.
    for (const char *name : { "k:ab", "kk:b", "ab", "k:a", "kab", ":ab", "k:" })
        EXPECT_EQ(root->firstElementForName(QLatin1String(name)),
            root->firstElementForName(QString::fromLatin1(name)))
            << name;
    EXPECT_EQ(root->childAtIndex(2)->asElement()->attributeValue(QStringLiteral("k:é")), "1");
    EXPECT_EQ(
        root->childAtIndex(2)->asElement()->attributeValue(QStringLiteral("é"), "urn:k"), "1");

    // The byte comparisons agree with comparing the decoded qualified name.
    struct Case
    {
        // Index of the child in r whose qualified name, prefix included, is compared with text.
        int child;
        const char *text;
        Qt::CaseSensitivity cs;
        bool equals;
        bool endsWith;
    };
    // "k:b" is the tail of "kk:b" without being equal to it. \xe9 and \xc9 are é and É in Latin-1,
    // one byte each, while é takes two bytes in UTF-8, so a plain byte comparison would fail on
    // them.
    for (const Case &c : { Case { 0, "k:ab", Qt::CaseSensitive, true, true },
             Case { 0, "ab", Qt::CaseSensitive, false, true },
             Case { 0, "K:AB", Qt::CaseInsensitive, true, true },
             Case { 1, "k:b", Qt::CaseSensitive, false, true },
             Case { 3, "\xe9", Qt::CaseSensitive, true, true },
             Case { 3, "\xc9", Qt::CaseInsensitive, true, true },
             Case { 4, "AB", Qt::CaseSensitive, false, false },
             Case { 4, "AB", Qt::CaseInsensitive, true, true },
             Case { 4, "b", Qt::CaseSensitive, false, true },
             Case { 4, "xab", Qt::CaseSensitive, false, false } }) {
        const auto child = root->childAtIndex(c.child);
        const QLatin1StringView text(c.text);
        EXPECT_EQ(child->nameEquals(text, c.cs), c.equals) << c.child << " " << c.text;
        EXPECT_EQ(child->nameEndsWith(text, c.cs), c.endsWith) << c.child << " " << c.text;
    }

    // The same tests pick children; an empty text picks none.
    const auto named = root->childElementsNamed(
        QLatin1String("KK:B"), QLatin1String("AB"), Qt::CaseInsensitive);
    // The first argument must equal the whole name and picks child 1; the second need only end it
    // and picks children 0, 2 and 4. The results keep document order, so named[3] is child 4.
    ASSERT_EQ(named.size(), 4);
    EXPECT_EQ(named[0], root->childAtIndex(0));
    EXPECT_EQ(named[1], root->childAtIndex(1));
    EXPECT_EQ(named[3], root->childAtIndex(4));
    // Each string ends with an empty one, so without a special case this call would return all
    // five children.
    EXPECT_TRUE(root->childElementsNamed({}, {}, Qt::CaseSensitive).isEmpty());

    const auto attributes = root->childAtIndex(2)->asElement()->attributeNamesAndValues();
    ASSERT_EQ(attributes.size(), 1);
    // Names come back with their prefix, in the form that attributeValue accepts.
    EXPECT_EQ(attributes[0].first, QStringLiteral("k:é"));
    EXPECT_EQ(attributes[0].second, QStringLiteral("1"));
}
