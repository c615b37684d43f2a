/*
 * Wraps a libxml2 node in a reference-counted object and links the two both ways: _xmlPtr leads to
 * the node, the node's private pointer leads back. Before xmlPtrAttach, a name and value live only
 * in the two caches; afterwards the getters fill the caches from the tree, and the setters drop
 * them and write to the tree. Navigation goes through nodeFromXmlPtr, which climbs to a wrapped
 * ancestor and asks each parent for its child's wrapper. Elements and documents have classes of
 * their own; attributes and namespaces use this one, told apart by _kind.
 */
#include "core/XMLNode.h"

#include "core/CLCheck.h"
#include "core/CLMutableArray.h"
#include "core/CLString.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"
#include "core/XMLPtrSupport.h"

#include <libxml/entities.h>
#include <libxml/tree.h>

#include <string>

CLStringConst XMLErrorDomain = { "XMLErrorDomain", 0, nullptr };

namespace {
namespace xmlnodedetail {

    // Stores a copy of the text, or null for a null value. The identity test comes first because
    // releasing the cache could free the very string that is about to be copied.
    void replaceCache(CLString *&cache, cl_string value)
    {
        CLString *string = value.isNull() ? nullptr : value.clString();
        if (string == cache)
            return;
        if (cache)
            cache->release();
        cache = string ? string->copy() : nullptr;
    }

    void dropCache(CLString *&cache)
    {
        if (cache) {
            cache->release();
            cache = nullptr;
        }
    }

    // Gives the message for checkType. Its cases must stay in step with expectedType, or a failed
    // check would report the wrong condition; in both, the default stands for namespaces.
    const char *typeCheckText(XMLNodeKind kind)
    {
        switch (kind) {
        case XMLDocumentKind:
            return "x->type == XML_DOCUMENT_NODE";
        case XMLElementKind:
            return "x->type == XML_ELEMENT_NODE";
        case XMLAttributeKind:
            return "x->type == XML_ATTRIBUTE_NODE";
        default:
            return "x->type == XML_NAMESPACE_DECL";
        }
    }

    int expectedType(XMLNodeKind kind)
    {
        switch (kind) {
        case XMLDocumentKind:
            return XML_DOCUMENT_NODE;
        case XMLElementKind:
            return XML_ELEMENT_NODE;
        case XMLAttributeKind:
            return XML_ATTRIBUTE_NODE;
        default:
            return XML_NAMESPACE_DECL;
        }
    }

    void checkType(XMLNodeKind kind, void *node)
    {
        CL_PARAM_CHECK_TEXT(
            XMLPtrSupport::nodeType(node) == expectedType(kind), typeCheckText(kind));
    }

    // The nearest element sibling in a direction, passing text and comments.
    xmlNodePtr elementSibling(xmlNodePtr node, bool forward)
    {
        for (xmlNodePtr x = forward ? node->next : node->prev; x; x = forward ? x->next : x->prev) {
            if (x->type == XML_ELEMENT_NODE)
                return x;
        }
        return nullptr;
    }

} // namespace xmlnodedetail
} // namespace

XMLNode *XMLNode::alloc()
{
    return new XMLNode();
}

// The factories from here on return autoreleased objects: a caller that keeps one must retain it.
XMLDocument *XMLNode::documentWithRootElement(XMLElement *root)
{
    return XMLDocument::alloc()->initWithRootElement(root)->autorelease();
}

XMLElement *XMLNode::elementWithName(cl_string name)
{
    return XMLElement::alloc()->initWithName(name)->autorelease();
}

XMLElement *XMLNode::elementWithNameStringValue(cl_string name, cl_string text)
{
    return XMLElement::alloc()->initWithNameStringValue(name, text)->autorelease();
}

XMLElement *XMLNode::elementWithNameChildrenAttributes(
    cl_string name, CLArray *children, CLArray *attributes)
{
    XMLElement *element = elementWithName(name);
    if (children)
        element->setChildren(children);
    if (attributes)
        element->setAttributes(attributes);
    return element;
}

// No libxml2 node exists yet: with _xmlPtr null, both setters only fill the caches, and the text
// stays there until the wrapper is attached to a node.
XMLNode *XMLNode::attributeWithNameStringValue(cl_string name, cl_string value)
{
    XMLNode *attribute = XMLNode::alloc()->initWithKind(XMLAttributeKind);
    attribute->setName(name);
    attribute->setStringValue(value);
    return attribute->autorelease();
}

XMLNode *XMLNode::namespaceWithNameStringValue(cl_string prefix, cl_string uri)
{
    XMLNode *ns = XMLNode::alloc()->initWithKind(XMLNamespaceKind);
    ns->setName(prefix);
    ns->setStringValue(uri);
    return ns->autorelease();
}

// Finds the wrapper of a node, having it made on demand. For a node c in a/b/c where only a is
// wrapped, the call recurses to b and then a; a returns the wrapper of b through nodeByXmlPtr, and
// b that of c. The result is borrowed, not retained for the caller.
XMLNode *XMLNode::nodeFromXmlPtr(void *node)
{
    CL_PARAM_CHECK_TEXT(node, "x");
    if (void *wrapper = XMLPtrSupport::privatePointer(node))
        return static_cast<XMLNode *>(wrapper);
    // Namespace nodes of XPath results are copies that no list holds.
    CL_PARAM_CHECK_TEXT(XMLPtrSupport::nodeType(node) != XML_NAMESPACE_DECL, "node");
    auto *x = static_cast<xmlNodePtr>(node);
    // The climb has to end at a wrapped node, so a node without a parent must already have its
    // wrapper.
    CL_PARAM_CHECK_TEXT(x->parent, "x->parent");
    XMLNode *parent = nodeFromXmlPtr(x->parent);
    CL_PARAM_CHECK(parent);
    XMLNode *found = parent->nodeByXmlPtr(node);
    CL_PARAM_CHECK_TEXT(found, "node");
    return found;
}

// Compares node addresses, not names or content, so equal siblings are told apart. Null when the
// list is null or holds no match.
XMLNode *XMLNode::nodeByXmlPtrFromArray(CLArray *list, void *node)
{
    if (!list)
        return nullptr;
    for (size_t i = 0, count = list->count(); i < count; ++i) {
        auto *wrapper = static_cast<XMLNode *>(list->objectAtIndex(i));
        if (wrapper->_xmlPtr == node)
            return wrapper;
    }
    return nullptr;
}

XMLNode *XMLNode::init()
{
    CLObject::init();
    return this;
}

// Narrows the return type, so that calls can be chained without a cast back to XMLNode.
XMLNode *XMLNode::retain()
{
    CLObject::retain();
    return this;
}

XMLNode *XMLNode::autorelease()
{
    CLObject::autorelease();
    return this;
}

// Detaching comes first, since it clears the node's pointer back to this object; otherwise
// nodeFromXmlPtr could return a freed wrapper. An override of xmlPtrDetach must leave _xmlPtr
// null, as the check below demands.
void XMLNode::dealloc()
{
    xmlPtrDetach();
    xmlnodedetail::dropCache(_name);
    xmlnodedetail::dropCache(_value);
    CL_PARAM_CHECK(_xmlPtr == nullptr);
    CLObject::dealloc();
}

CLString *XMLNode::description()
{
    return XMLString()->autorelease();
}

XMLNode *XMLNode::initWithKind(XMLNodeKind kind)
{
    return initWithKindOptions(kind, 0);
}

// For documents and elements the receiver is released and an object of the proper class returned
// instead. Use only the returned pointer, as in alloc()->initWithKind(kind). The options argument
// is ignored.
XMLNode *XMLNode::initWithKindOptions(XMLNodeKind kind, unsigned int)
{
    switch (kind) {
    case XMLDocumentKind:
        release();
        return XMLDocument::alloc()->init();
    case XMLElementKind:
        release();
        return XMLElement::alloc()->init();
    case XMLAttributeKind:
    case XMLNamespaceKind:
        CLObject::init();
        _kind = kind;
        return this;
    default:
        CL_ASSERT_FAIL("unsupported xml node kind");
        return nullptr;
    }
}

// Copies an attached element into a new free-standing one that the caller owns. A deep copy takes
// the whole subtree; otherwise libxml2's mode 2 copies the element with its attributes and
// namespaces but no children. Null when libxml2 cannot make the copy.
XMLNode *XMLNode::copyNode(bool deep)
{
    CL_PARAM_CHECK(_xmlPtr != NULL);
    CL_PARAM_CHECK(_kind == XMLElementKind);
    xmlNodePtr copy = xmlCopyNode(static_cast<xmlNodePtr>(_xmlPtr), deep ? 1 : 2);
    if (!copy)
        return nullptr;
    XMLElement *element = XMLElement::alloc()->init();
    element->xmlPtrAttach(copy);
    return element;
}

XMLNodeKind XMLNode::kind()
{
    return _kind;
}

void XMLNode::setName(cl_string name)
{
    if (!_xmlPtr) {
        xmlnodedetail::replaceCache(_name, name);
        return;
    }
    // The cache is dropped, not set to the new name, because name() builds its text from the tree
    // and adds the prefix held there.
    xmlnodedetail::dropCache(_name);
    if (_kind != XMLElementKind && _kind != XMLAttributeKind) {
        CL_ASSERT_FAIL("unsupported xml node kind");
        return;
    }
    xmlnodedetail::checkType(_kind, _xmlPtr);
    const char *text = name.isNull() ? "" : name.cstr();
    xmlNodeSetName(static_cast<xmlNodePtr>(_xmlPtr), BAD_CAST(text ? text : ""));
}

// Returns the cached name, or builds it once from the tree: prefix "p" and local name "a" give
// "p:a", while a node without a prefix gives "a". Null when the wrapper is unattached and no name
// was set.
CLString *XMLNode::name()
{
    if (_name || !_xmlPtr)
        return _name;
    CLString *result = nullptr;
    switch (_kind) {
    case XMLNamespaceKind: {
        // A default namespace declaration has no prefix: its name is empty.
        const xmlChar *prefix = static_cast<xmlNsPtr>(_xmlPtr)->prefix;
        result = XMLPtrSupport::stringFromXmlText(prefix ? prefix : BAD_CAST "");
        break;
    }
    case XMLElementKind:
    case XMLAttributeKind: {
        auto *x = static_cast<xmlNodePtr>(_xmlPtr);
        const xmlNsPtr ns = _kind == XMLAttributeKind ? reinterpret_cast<xmlAttrPtr>(x)->ns : x->ns;
        if (ns && ns->prefix && *ns->prefix) {
            // Joined directly: every element of a parsed document asks this once.
            std::string joined(reinterpret_cast<const char *>(ns->prefix));
            joined += ':';
            joined += reinterpret_cast<const char *>(x->name);
            result = XMLPtrSupport::stringFromXmlText(joined.c_str());
        } else
            result = XMLPtrSupport::stringFromXmlText(x->name);
        break;
    }
    default:
        CL_ASSERT_FAIL("unsupported xml node kind");
        return nullptr;
    }
    // The cache keeps this reference and the caller only borrows it; a later setName or
    // xmlPtrAttach releases it.
    _name = result ? result->retain() : nullptr;
    return _name;
}

void XMLNode::setObjectValue(CLObject *value)
{
    CL_PARAM_CHECK(value);
    setStringValue(value->description());
}

CLObject *XMLNode::objectValue()
{
    return stringValue();
}

void XMLNode::setStringValue(cl_string value)
{
    setStringValueResolvingEntities(value, true);
}

// With escape, the value is taken as plain text: "a & b" is handed over as "a &amp; b" and reads
// back as "a & b". Without it, libxml2 interprets entity references in the value itself, so
// "&amp;" is stored as "&".
void XMLNode::setStringValueResolvingEntities(cl_string value, bool escape)
{
    CL_PARAM_CHECK_TEXT(!value.isNull(), "value");
    if (!_xmlPtr) {
        xmlnodedetail::replaceCache(_value, value);
        return;
    }
    xmlnodedetail::dropCache(_value);
    if (_kind != XMLElementKind && _kind != XMLAttributeKind) {
        CL_ASSERT_FAIL("unsupported xml node kind");
        return;
    }
    xmlnodedetail::checkType(_kind, _xmlPtr);
    auto *x = static_cast<xmlNodePtr>(_xmlPtr);
    // The new content replaces the element's children: their wrappers must
    // be emptied before libxml2 frees the nodes under them.
    if (_kind == XMLElementKind)
        static_cast<XMLElement *>(this)->_dropChildWrappers();
    const char *text = value.cstr();
    if (!escape) {
        xmlNodeSetContent(x, BAD_CAST text);
        return;
    }
    // xmlNodeSetContent expects escaped text, so a raw "&" would be taken as the start of an
    // entity reference. It copies what it needs, which is why the escaped string is freed here.
    xmlChar *escaped = xmlEncodeEntitiesReentrant(x->doc, BAD_CAST text);
    xmlNodeSetContent(x, escaped);
    xmlFree(escaped);
}

CLString *XMLNode::stringValue()
{
    if (_value || !_xmlPtr)
        return _value;
    CLString *result = nullptr;
    switch (_kind) {
    case XMLNamespaceKind:
        result = XMLPtrSupport::stringFromXmlText(static_cast<xmlNsPtr>(_xmlPtr)->href);
        break;
    case XMLElementKind:
    case XMLAttributeKind: {
        // Joins the text of all descendants: an element holding "a", a child with "b" and then "c"
        // gives "abc". libxml2 allocates the result, so it must be freed here.
        xmlChar *content = xmlNodeGetContent(static_cast<xmlNodePtr>(_xmlPtr));
        result = XMLPtrSupport::stringFromXmlText(content);
        xmlFree(content);
        break;
    }
    default:
        CL_ASSERT_FAIL("unsupported xml node kind");
        return nullptr;
    }
    _value = result ? result->retain() : nullptr;
    return _value;
}

// Position in the parent's children() list, found by identity. Zero is also the answer for an
// unattached wrapper, another kind, a missing parent or a wrapper not in the list, so it does not
// prove that the element comes first.
unsigned int XMLNode::index()
{
    if (!_xmlPtr || (_kind != XMLElementKind))
        return 0;
    XMLNode *owner = parent();
    CLArray *list = owner ? owner->children() : nullptr;
    if (!list)
        return 0;
    const size_t position = list->indexOfObjectIdenticalTo(this);
    return position == CLNotFound ? 0 : static_cast<unsigned int>(position);
}

XMLDocument *XMLNode::rootDocument()
{
    if (!_xmlPtr)
        return nullptr;
    switch (_kind) {
    case XMLDocumentKind:
        return static_cast<XMLDocument *>(this);
    case XMLElementKind:
    case XMLAttributeKind: {
        xmlDocPtr x = static_cast<xmlNodePtr>(_xmlPtr)->doc;
        CL_PARAM_CHECK(x);
        // Null when the libxml2 document has no wrapper; none is made here.
        return dynamic_cast<XMLDocument *>(static_cast<CLObject *>(x->_private));
    }
    default:
        CL_ASSERT_FAIL("invalid xml kind");
        return nullptr;
    }
}

// Null for a document, an unattached wrapper or a node at the top of its own tree. Otherwise the
// parent's wrapper is found, or made, by nodeFromXmlPtr.
XMLNode *XMLNode::parent()
{
    if (!_xmlPtr)
        return nullptr;
    switch (_kind) {
    case XMLDocumentKind:
        return nullptr;
    case XMLElementKind:
    case XMLAttributeKind: {
        xmlNodePtr up = static_cast<xmlNodePtr>(_xmlPtr)->parent;
        return up ? nodeFromXmlPtr(up) : nullptr;
    }
    default:
        CL_ASSERT_FAIL("invalid xml kind");
        return nullptr;
    }
}

unsigned int XMLNode::childCount()
{
    CLArray *list = children();
    return list ? static_cast<unsigned int>(list->count()) : 0;
}

// The base class has no children, so childCount() gives 0 and childAtIndex() null unless a
// subclass overrides this.
CLArray *XMLNode::children()
{
    return nullptr;
}

XMLNode *XMLNode::childAtIndex(unsigned int index)
{
    CLArray *list = children();
    return list ? static_cast<XMLNode *>(list->objectAtIndex(index)) : nullptr;
}

// Steps over text and comments: in <a/>text<b/>, the previous sibling of b is a. Null when no
// element precedes this one.
XMLNode *XMLNode::previousSibling()
{
    if (_kind != XMLElementKind) {
        CL_NOT_IMPLEMENTED();
        return nullptr;
    }
    CL_PARAM_CHECK(_xmlPtr);
    xmlNodePtr sibling = xmlnodedetail::elementSibling(static_cast<xmlNodePtr>(_xmlPtr), false);
    return sibling ? nodeFromXmlPtr(sibling) : nullptr;
}

XMLNode *XMLNode::nextSibling()
{
    if (_kind != XMLElementKind) {
        CL_NOT_IMPLEMENTED();
        return nullptr;
    }
    CL_PARAM_CHECK(_xmlPtr);
    xmlNodePtr sibling = xmlnodedetail::elementSibling(static_cast<xmlNodePtr>(_xmlPtr), true);
    return sibling ? nodeFromXmlPtr(sibling) : nullptr;
}

void XMLNode::detach()
{
    if (_kind != XMLElementKind) {
        CL_ASSERT_FAIL("invalid xml kind");
        return;
    }
    CL_PARAM_CHECK(_xmlPtr);
    // Ask for the parent before unlinking, because the node no longer leads to it afterwards.
    XMLNode *parentEl = parent();
    CL_PARAM_CHECK(parentEl);
    // The parent's list may hold the last reference to this wrapper, and refreshing that list
    // releases it. The extra reference keeps the object alive until the end of the method.
    retain();
    XMLPtrSupport::unlinkElement(_xmlPtr);
    if (auto *element = dynamic_cast<XMLElement *>(parentEl))
        element->_reloadChildrenFromXmlPtr();
    else if (auto *document = dynamic_cast<XMLDocument *>(parentEl)) {
        // A document's list is discarded whole, where an element reloads its own at once.
        if (document->_children) {
            document->_children->release();
            document->_children = nullptr;
        }
    }
    release();
}

CLString *XMLNode::XMLString()
{
    return XMLStringWithOptions(0);
}

// Returns a string the caller owns, unlike description(), which autoreleases it. A document is
// written from its root element, so the XML declaration and any comments outside the root are left
// out. The options go to xmlNodeDump as its format flag, where nonzero asks for indentation.
CLString *XMLNode::XMLStringWithOptions(unsigned int options)
{
    CL_PARAM_CHECK(_xmlPtr);
    xmlNodePtr xnode = nullptr;
    xmlDocPtr doc = nullptr;
    if (_kind == XMLDocumentKind) {
        doc = static_cast<xmlDocPtr>(_xmlPtr);
        xnode = xmlDocGetRootElement(doc);
        CL_PARAM_CHECK(xnode);
    } else if (_kind == XMLNamespaceKind) {
        CL_ASSERT_FAIL("unsupported xml node kind");
        return nullptr;
    } else {
        xnode = static_cast<xmlNodePtr>(_xmlPtr);
        doc = xnode->doc;
    }
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, doc, xnode, 0, static_cast<int>(options));
    // The buffer owns these bytes, so the string has to be made before the buffer is freed.
    CLString *text = CLString::alloc()->initWithUTF8StringLength(
        reinterpret_cast<const char *>(xmlBufferContent(buffer)),
        static_cast<size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return text;
}

// Links wrapper and node, once: a wrapper that already has a node must be detached first. Cached
// text is dropped, not written to the node, so a caller that wants a name or value set earlier has
// to read it before attaching.
void XMLNode::xmlPtrAttach(void *node)
{
    CL_PARAM_CHECK(_xmlPtr == NULL);
    CL_PARAM_CHECK_TEXT(node, "xptr");
    xmlnodedetail::dropCache(_name);
    xmlnodedetail::dropCache(_value);
    // Kinds are accepted by range, so this test depends on the order of the enum.
    if (_kind < XMLDocumentKind || _kind > XMLNamespaceKind) {
        CL_ASSERT_FAIL("unsupported xml node kind");
        return;
    }
    xmlnodedetail::checkType(_kind, node);
    XMLPtrSupport::privatePointer(node) = this;
    _xmlPtr = node;
}

// Cuts the link on both sides and leaves the libxml2 node itself alone. The caches stay: a name
// read earlier can still be read, while one never asked for is null from now on. Elements and
// documents cannot use this version and need their own.
void XMLNode::xmlPtrDetach()
{
    if (!_xmlPtr)
        return;
    if (_kind != XMLAttributeKind && _kind != XMLNamespaceKind) {
        CL_ASSERT_FAIL("unsupported xml node kind");
        return;
    }
    xmlnodedetail::checkType(_kind, _xmlPtr);
    XMLPtrSupport::privatePointer(_xmlPtr) = nullptr;
    _xmlPtr = nullptr;
}

// A plain node holds no wrappers for others. Subclasses with children override this, since
// nodeFromXmlPtr relies on the parent's answer and checks that it is not null.
XMLNode *XMLNode::nodeByXmlPtr(void *)
{
    return nullptr;
}

unsigned int XMLNode::level()
{
    CL_NOT_IMPLEMENTED();
    return 0;
}

XMLNode *XMLNode::previousNode()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

XMLNode *XMLNode::nextNode()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLString *XMLNode::XPath()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLString *XMLNode::localName()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLString *XMLNode::prefix()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

void XMLNode::setURI(cl_string)
{
    CL_NOT_IMPLEMENTED();
}

CLString *XMLNode::URI()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLString *XMLNode::canonicalXMLStringPreservingComments(bool)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLArray *XMLNode::objectsForXQueryConstantsError(cl_string, CLDictionary *, CLError **)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLArray *XMLNode::objectsForXQueryError(cl_string, CLError **)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}
