/*
 * Checks how wrapper objects stand in for the nodes of an XML tree: naming, escaping, parsing,
 * child lists, namespaces, copying and, above all, lifetime. A retained wrapper can outlive its
 * node; it then answers a null xmlPtr(), which is how several tests tell that replacing an
 * attribute or releasing a document has taken the node away. Documents that must go at a chosen
 * moment are made with alloc and released by hand, while those from xmltest::parse go with the
 * pool.
 */
#include "CoreTestSupport.h"

#include "core/CLArray.h"
#include "core/CLData.h"
#include "core/CLError.h"
#include "core/CLMutableArray.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

#include <cstring>

namespace {
namespace xmltest {

    // Gives an autoreleased document, or null when parsing fails, with the reason in error if the
    // caller passed one. The length is passed along, so the bytes need no terminator.
    XMLDocument *parse(const std::string &text, CLError **error = nullptr)
    {
        XMLDocument *document = XMLDocument::alloc()->initWithDataOptionsError(
            CLData::dataWithBytesLength(text.data(), text.size()), 0, error);
        return document ? document->autorelease() : nullptr;
    }

    // XMLString hands over a string the caller owns, so it is copied out before the release.
    std::string xml(XMLNode *node)
    {
        CLString *string = node->XMLString();
        std::string out = text(string);
        string->release();
        return out;
    }

    // Joins the names with commas so that one comparison checks both order and count: children b
    // and c give "b,c", an empty list gives an empty string.
    std::string names(CLArray *nodes)
    {
        std::string out;
        for (size_t i = 0; i < nodes->count(); ++i)
            out += (i ? "," : "") + text(static_cast<XMLNode *>(nodes->objectAtIndex(i))->name());
        return out;
    }

    constexpr const char *kWordLike
        = "<w:document xmlns:w=\"urn:w\"><w:body><w:p w:val=\"1\">one</w:p></w:body></w:document>";

} // namespace xmltest

TEST(XMLDocumentTest, PrefixedNamesAndAttributes)
{
    PoolScope pool;
    XMLElement *parent = XMLNode::elementWithName("parent");
    // The prefix stays part of the name even though nothing declares w here.
    XMLElement *p = XMLNode::elementWithName("w:p");
    parent->addChild(p);
    EXPECT_EQ(text(p->name()), "w:p");
    EXPECT_EQ(parent->elementsForName("w:p")->count(), 1u);

    XMLDocument *document = xmltest::parse(xmltest::kWordLike);
    XMLElement *body = document->rootElement()->firstElementForName("w:body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(text(body->name()), "w:body");
    auto *para = static_cast<XMLElement *>(body->childAtIndex(0));
    EXPECT_EQ(text(para->stringValueForAttributeName("w:val")), "1");
    // On this parsed attribute removal goes by the local name: "w:val" leaves the list at one
    // entry and "val" empties it. Reading, in contrast, takes the prefixed name.
    para->removeAttributeForName("w:val");
    EXPECT_EQ(para->attributes()->count(), 1u);
    para->removeAttributeForName("val");
    EXPECT_EQ(para->attributes()->count(), 0u);
    // A missing attribute reads as null unless the caller passes a fallback as the second
    // argument.
    EXPECT_EQ(para->stringValueForAttributeName("w:val"), nullptr);
    EXPECT_EQ(text(para->stringValueForAttributeName("w:val", "fallback")), "fallback");
}

TEST(XMLDocumentTest, StringValuesAreEscapedOrResolved)
{
    PoolScope pool;
    XMLElement *element = XMLNode::elementWithName("t");
    // The value is taken as plain text: markup characters are escaped only on output, and reading
    // it back gives the original characters. Non-ASCII text is written as it stands.
    element->setStringValue("a<b & c \xE4\xB8\xAD");
    EXPECT_EQ(xmltest::xml(element), "<t>a&lt;b &amp; c \xE4\xB8\xAD</t>");
    EXPECT_EQ(text(element->stringValue()), "a<b & c \xE4\xB8\xAD");
    // This setter takes markup instead, so the five characters of the entity become a single
    // ampersand.
    element->setStringValueResolvingEntities("&amp;", false);
    EXPECT_EQ(text(element->stringValue()), "&");
}

TEST(XMLDocumentTest, ParsingRetriesWithoutControlBytesAndNeverLoadsEntities)
{
    PoolScope pool;
    // XML 1.0 does not allow the byte 0x01. The document still parses, with a space in the place
    // of that byte, so x and y stay apart.
    XMLDocument *blanked = xmltest::parse("<a>x\x01y</a>");
    ASSERT_NE(blanked, nullptr);
    EXPECT_EQ(text(blanked->rootElement()->stringValue()), "x y");

    CLError *error = nullptr;
    // Broken markup is not repaired the way control bytes are: the result is null and the error
    // says why.
    EXPECT_EQ(xmltest::parse("<a><b></a>", &error), nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code(), 1001);
    EXPECT_EQ(text(error->domain()), "XMLErrorDomain");

    // The document itself is accepted; what matters is that the entity does not bring the file's
    // text into it.
    XMLDocument *external
        = xmltest::parse("<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                         "<a>&e;</a>");
    ASSERT_NE(external, nullptr);
    EXPECT_EQ(text(external->rootElement()->stringValue()).find("root:"), std::string::npos);
}

TEST(XMLDocumentTest, ChildrenListOnlyElements)
{
    PoolScope pool;
    // Text, comment, CDATA and processing instruction lie between the two elements so that any of
    // them slipping into the child list would change the names, the count and the indexes.
    XMLDocument *document
        = xmltest::parse("<r>text<b/><!-- note --><![CDATA[raw]]><?pi x?>more<c/></r>");
    XMLElement *root = document->rootElement();
    EXPECT_EQ(xmltest::names(root->children()), "b,c");
    // The index counts elements only, so 1 means before c, however many other nodes stand between
    // b and c.
    root->insertChildAtIndex(XMLNode::elementWithName("d"), 1);
    EXPECT_EQ(xmltest::names(root->children()), "b,d,c");
    EXPECT_EQ(root->childCount(), 3u);
    // nextSibling and index() follow the same element-only order as the list, so the last of the
    // three children answers 2.
    EXPECT_EQ(text(root->childAtIndex(1)->nextSibling()->name()), "c");
    EXPECT_EQ(text(root->childAtIndex(0)->nextSibling()->name()), "d");
    EXPECT_EQ(root->childAtIndex(2)->index(), 2u);
}

TEST(XMLDocumentTest, ReplacedAttributeAndReleasedDocumentLeaveEmptyWrappers)
{
    PoolScope pool;
    XMLElement *element = XMLNode::elementWithName("e");
    element->addAttribute(XMLNode::attributeWithNameStringValue("k", "1"));
    // Retained so that the wrapper can still be asked once its attribute has been replaced.
    XMLNode *old = element->attributeForName("k")->retain();
    // The value comes first and the name second, the other way round from
    // attributeWithNameStringValue.
    element->setStringValueForAttributeName("2", "k");
    element->addAttribute(XMLNode::attributeWithNameStringValue("k", "3"));
    // After both writes the old wrapper holds no node, and k exists once with the last value.
    EXPECT_EQ(old->xmlPtr(), nullptr);
    EXPECT_EQ(text(element->stringValueForAttributeName("k")), "3");
    old->release();

    XMLDocument *document
        = XMLDocument::alloc()->initWithXMLStringOptionsError("<a><b/><c/></a>", 0, nullptr);
    XMLElement *b = static_cast<XMLElement *>(document->rootElement()->childAtIndex(0)->retain());
    XMLElement *c = static_cast<XMLElement *>(document->rootElement()->childAtIndex(1)->retain());
    // Asking for the name before the release makes the difference below: c still answers "c" when
    // the document is gone, while b, whose name was not read in time, answers null.
    EXPECT_EQ(text(c->name()), "c");
    document->release();
    EXPECT_EQ(b->xmlPtr(), nullptr);
    EXPECT_EQ(b->name(), nullptr);
    EXPECT_EQ(text(c->name()), "c");
    b->release();
    c->release();
}

// Attributes written before any list of them exists, descendants found by
// name without walking wrappers, and deep wrappers emptied when the tree goes.
TEST(XMLDocumentTest, UnlistedAttributesDescendantsAndDeepWrappers)
{
    PoolScope pool;
    XMLElement *built = XMLNode::elementWithName("w:p");
    built->setStringValueForAttributeName("a&b", "w:val");
    built->setStringValueForAttributeName("2", "w:val");
    built->setStringValueForAttributeName("x", "w:other");
    // The second write to w:val replaces the value in place: "a&b" is gone, the attribute still
    // stands before w:other, and the list has two entries, not three.
    EXPECT_EQ(xmltest::xml(built), "<w:p w:val=\"2\" w:other=\"x\"/>");
    EXPECT_EQ(built->attributes()->count(), 2u);

    XMLDocument *document = XMLDocument::alloc()->initWithXMLStringOptionsError(
        "<w:document xmlns:w=\"urn:w\"><w:body><w:p w:val=\"1\"><w:r><w:p/></w:r></w:p>"
        "<x><w:p/></x><p/></w:body></w:document>",
        0, nullptr);
    XMLElement *root = document->rootElement();
    auto *firstParagraph = static_cast<XMLElement *>(
        static_cast<XMLElement *>(root->childAtIndex(0))->childAtIndex(0));
    // The same write on a parsed element, where w is bound to a namespace. It has to find the
    // existing attribute, or the count would go to 2.
    firstParagraph->setStringValueForAttributeName("3", "w:val");
    EXPECT_EQ(firstParagraph->attributes()->count(), 1u);
    EXPECT_EQ(text(firstParagraph->stringValueForAttributeName("w:val")), "3");

    CLMutableArray *found = CLMutableArray::arrayWithCapacity(4);
    // Matches are appended in document order, and a match inside another match counts too: the
    // outer w:p, the one within w:r and the one within x. The unprefixed p is left out, which
    // makes three.
    root->collectDescendantsForName("w:p", found);
    ASSERT_EQ(found->count(), 3u);
    // The search gives back the very wrapper handed out earlier, not a second one for the same
    // node.
    EXPECT_EQ(found->objectAtIndex(0), firstParagraph);
    auto *deepest = static_cast<XMLElement *>(found->objectAtIndex(1));
    EXPECT_EQ(text(deepest->parent()->name()), "w:r");
    EXPECT_EQ(text(static_cast<XMLElement *>(found->objectAtIndex(2))->parent()->name()), "x");

    deepest->setStringValueForAttributeName("4", "w:val");
    // Both the element and its attribute are retained, so that after the release the test can see
    // that wrappers far below the root were emptied as well.
    XMLNode *attribute = deepest->attributeForName("w:val")->retain();
    deepest->retain();
    document->release();
    EXPECT_EQ(deepest->xmlPtr(), nullptr);
    EXPECT_EQ(attribute->xmlPtr(), nullptr);
    attribute->release();
    deepest->release();
}

TEST(XMLDocumentTest, DetachedSubtreesOutliveTheirDocument)
{
    PoolScope pool;
    XMLDocument *source = XMLDocument::alloc()->initWithXMLStringOptionsError(
        "<w:document xmlns:w=\"urn:w\" xml:lang=\"en\"><w:p xml:space=\"preserve\" w:x=\"1\">"
        "<w:r>t</w:r></w:p></w:document>",
        0, nullptr);
    auto *p = static_cast<XMLElement *>(source->rootElement()->childAtIndex(0)->retain());
    // Detaching before the document is released is what keeps the nodes: a wrapper that is merely
    // retained loses its node with the document.
    p->detach();
    EXPECT_EQ(source->rootElement()->childCount(), 0u);
    source->release();
    // The declaration of w sat on the old root, so it has to move along or the prefix would be
    // unbound. The xml prefix needs none, and the root's own xml:lang stays behind.
    EXPECT_EQ(xmltest::xml(p),
        "<w:p xmlns:w=\"urn:w\" xml:space=\"preserve\" w:x=\"1\"><w:r>t</w:r></w:p>");

    XMLDocument *target
        = XMLDocument::alloc()->initWithXMLStringOptionsError("<root/>", 0, nullptr);
    // The target takes over the subtree, so the test can drop its own reference before
    // serialising. The new root does not declare w, hence the declaration still has to appear on
    // w:p.
    target->rootElement()->addChild(p);
    p->release();
    CLData *data = target->XMLData();
    const std::string bytes(static_cast<const char *>(data->bytes()), data->length());
    EXPECT_NE(bytes.find("<root><w:p xmlns:w=\"urn:w\""), std::string::npos);
    target->release();
}

TEST(XMLDocumentTest, CopiesSetChildrenAndOutput)
{
    PoolScope pool;
    XMLDocument *document = xmltest::parse("<a x=\"1\"><b>t</b></a>");
    // The copy is owned by the caller, has no parent and carries attributes and descendants.
    // Releasing it must leave the original as it was.
    XMLElement *copy = document->rootElement()->copyElement();
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(xmltest::xml(copy), "<a x=\"1\"><b>t</b></a>");
    copy->release();
    EXPECT_EQ(xmltest::xml(document->rootElement()), "<a x=\"1\"><b>t</b></a>");

    // XMLString leaves out the XML declaration even for a whole document, whereas XMLData starts
    // with it.
    EXPECT_EQ(xmltest::xml(document), "<a x=\"1\"><b>t</b></a>");
    CLData *data = document->XMLData();
    EXPECT_EQ(std::string(static_cast<const char *>(data->bytes()), 5), "<?xml");

    XMLElement *root = document->rootElement();
    // Retained because setChildren drops it from the tree. A child replaced this way is detached
    // with its content intact, so it still prints as before, only without a parent.
    XMLElement *old = static_cast<XMLElement *>(root->childAtIndex(0)->retain());
    CLArray *fresh = CLArray::arrayWithObjects(
        XMLNode::elementWithName("n1"), XMLNode::elementWithName("n2"), nullptr);
    root->setChildren(fresh);
    EXPECT_EQ(xmltest::names(root->children()), "n1,n2");
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_EQ(xmltest::xml(old), "<b>t</b>");
    old->release();

    XMLElement *e = XMLNode::elementWithName("e");
    // The element passed in becomes the root itself; no copy is made.
    XMLDocument *built = XMLNode::documentWithRootElement(e);
    EXPECT_EQ(built->rootElement(), e);
    root->removeChildAtIndex(0);
    EXPECT_EQ(xmltest::names(root->children()), "n2");
    // A node that still has a parent cannot be added, not even to the same parent again. It must
    // be detached first.
    EXPECT_EQ(thrownText([&] { root->addChild(root->childAtIndex(0)); }),
        paramFailure("el->parent() == NULL"));
}

TEST(XMLDocumentTest, Namespaces)
{
    PoolScope pool;
    XMLDocument *document = xmltest::parse("<r xmlns:a=\"urn:a\"><c/></r>");
    auto *child = static_cast<XMLElement *>(document->rootElement()->childAtIndex(0));
    // The prefix a is already bound on the ancestor, so this declaration is dropped although its
    // URI differs, and the child still lists no namespace.
    child->addNamespace(XMLNode::namespaceWithNameStringValue("a", "urn:other"));
    EXPECT_EQ(child->namespaces()->count(), 0u);
    // Nothing in scope binds b, so the declaration lands on the child and is written with it.
    child->addNamespace(XMLNode::namespaceWithNameStringValue("b", "urn:b"));
    ASSERT_NE(child->namespaceForPrefix("b"), nullptr);
    EXPECT_EQ(text(child->namespaceForPrefix("b")->stringValue()), "urn:b");
    EXPECT_EQ(xmltest::xml(child), "<c xmlns:b=\"urn:b\"/>");
}

TEST(XMLDocumentTest, SettingContentEmptiesWrappersOfReplacedChildren)
{
    PoolScope pool;
    XMLDocument *document = xmltest::parse("<r><old/></r>");
    XMLElement *root = document->rootElement();
    XMLNode *old = root->childAtIndex(0)->retain();
    // Setting text destroys the former children, unlike setChildren, which detaches them: the
    // retained wrapper ends up empty.
    root->setStringValue("new");
    EXPECT_EQ(old->xmlPtr(), nullptr);
    EXPECT_EQ(root->childCount(), 0u);
    EXPECT_EQ(xmltest::xml(root), "<r>new</r>");
    old->release();
}

} // namespace

// Builders hand children over without keeping a wrapper for each: the handle
// passed in is spent, the tree and its output are as addChild leaves them,
// and a child or parent that already lists anything keeps its wrappers.
TEST(XMLDocumentTest, ChildrenHandedOverLeaveNoWrappers)
{
    PoolScope pool;
    XMLElement *paragraph = XMLNode::elementWithName("w:p");
    XMLElement *run = XMLNode::elementWithNameStringValue("w:t", "a&b");
    run->setStringValueForAttributeName("preserve", "xml:space");
    EXPECT_EQ(text(run->name()), "w:t");
    // Neither side has listed its children yet, so the wrapper is emptied on the way in. The
    // handle then answers null throughout, even for the name read just before.
    paragraph->addChildEmptyingWrapper(run);
    EXPECT_EQ(run->xmlPtr(), nullptr);
    EXPECT_EQ(run->name(), nullptr);
    EXPECT_EQ(run->stringValue(), nullptr);
    paragraph->addChildEmptyingWrapper(XMLNode::elementWithName("w:br"));
    EXPECT_EQ(xmltest::xml(paragraph), "<w:p><w:t xml:space=\"preserve\">a&amp;b</w:t><w:br/></w:p>");
    // Asked for later, the children get wrappers of their own.
    EXPECT_EQ(xmltest::names(paragraph->children()), "w:t,w:br");

    // The parent lists its children now: the handle stays and is listed.
    XMLElement *listed = XMLNode::elementWithName("w:tab");
    paragraph->addChildEmptyingWrapper(listed);
    EXPECT_EQ(paragraph->childAtIndex(2), listed);
    // A child whose own children are listed keeps its wrappers too.
    XMLElement *other = XMLNode::elementWithName("w:r");
    other->addChild(XMLNode::elementWithName("w:t"));
    XMLNode *grandchild = other->childAtIndex(0);
    // This parent is new and lists nothing, so only the listed child of other keeps the wrapper.
    // Emptying it would leave the grandchild pointing at a parent wrapper without a node.
    XMLNode::elementWithName("w:p")->addChildEmptyingWrapper(other);
    EXPECT_NE(other->xmlPtr(), nullptr);
    EXPECT_EQ(grandchild->parent(), other);

    // Handed over into a document, the nodes go with it; a handle taken
    // afterwards is emptied when the document goes.
    XMLDocument *document = XMLDocument::alloc()->initWithXMLStringOptionsError("<r/>", 0, nullptr);
    XMLElement *built = XMLNode::elementWithName("a");
    built->addChildEmptyingWrapper(XMLNode::elementWithName("b"));
    document->rootElement()->addChild(built);
    // The handle given to built is spent, so this call makes a fresh wrapper for b. Being
    // retained, it can show that the document's release reaches it.
    XMLNode *b = static_cast<XMLElement *>(document->rootElement()->childAtIndex(0))->childAtIndex(0)->retain();
    EXPECT_EQ(xmltest::xml(document), "<r><a><b/></a></r>");
    document->release();
    EXPECT_EQ(b->xmlPtr(), nullptr);
    b->release();

    // The handle kept its node above, so it still has a parent, and handing it over again fails
    // the same check as addChild.
    EXPECT_EQ(thrownText([&] { paragraph->addChildEmptyingWrapper(listed); }), paramFailure("el->parent() == NULL"));
}
