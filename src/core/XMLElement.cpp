/*
 * Wraps a libxml2 element and keeps lists of wrappers for its attributes, namespaces and child
 * elements, each built when first needed. The libxml2 tree is what counts; the lists mirror it and
 * are rebuilt after a change, or extended in place when one child goes in. A node's _private leads
 * back to its wrapper, which is how rebuild() avoids wrapping a node twice. A node without a
 * parent is freed by its wrapper in xmlPtrDetach(), one with a parent along with its tree. Code
 * that alters the tree must keep node, _private and lists in step.
 */
#include "core/XMLElement.h"

#include "core/CLCheck.h"
#include "core/CLMutableArray.h"
#include "core/CLString.h"
#include "core/XMLInputPolicy.h"
#include "core/XMLPtrSupport.h"

#include <libxml/tree.h>
#include <vector>

namespace {
namespace xmlelementdetail {

    // Takes the pointer by reference and clears it, so that the next accessor builds the list anew
    // instead of using a released one.
    template <typename T> void releaseList(T *&list)
    {
        if (list) {
            list->release();
            list = nullptr;
        }
    }

    // The new list keeps the wrapper of every node still present; the old list
    // is released afterwards, which frees the wrappers of nodes that went away.
    template <typename Make>
    CLMutableArray *rebuild(
        CLMutableArray *old, Make makeWrapper, void *first, void *(*nextOf)(void *))
    {
        CLMutableArray *list = CLMutableArray::alloc()->initWithCapacity(8);
        for (void *x = first; x; x = nextOf(x)) {
            // Read through the helper because a namespace keeps its private pointer at another
            // place in its struct than elements and attributes do.
            XMLNode *wrapper = static_cast<XMLNode *>(XMLPtrSupport::privatePointer(x));
            if (wrapper) {
                list->addObject(wrapper);
                continue;
            }
            XMLNode *made = makeWrapper(x);
            // The maker answers null for nodes that are not to be listed, such as text among the
            // children.
            if (!made)
                continue;
            list->addObject(made);
            made->release();
        }
        if (old)
            old->release();
        return list;
    }

    // Asks libxml2's own attribute chain, so that a lookup does not create wrappers.
    bool hasAttributeNamed(xmlNodePtr node, const char *name)
    {
        for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
            if (XMLPtrSupport::hasName(attribute, name))
                return true;
        }
        return false;
    }

    // Collects in document order, a parent before its descendants. The starting node itself is not
    // tested, and a match is searched further, so elements of the same name nested in each other
    // are all found. The recursion goes as deep as the tree.
    void collectNamed(xmlNodePtr node, const char *name, CLMutableArray *into)
    {
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            if (XMLPtrSupport::hasName(child, name))
                into->addObject(XMLNode::nodeFromXmlPtr(child));
            collectNamed(child, name, into);
        }
    }

    void *nextNode(void *x)
    {
        return static_cast<xmlNodePtr>(x)->next;
    }

    void *nextAttribute(void *x)
    {
        return static_cast<xmlAttrPtr>(x)->next;
    }

    void *nextNamespace(void *x)
    {
        return static_cast<xmlNsPtr>(x)->next;
    }

    // Accepts only an element that stands alone: null, another kind of node, a wrapper without a
    // node and a child still under some parent each trip a check. To move an element, detach it
    // first.
    XMLNode *checkedElement(XMLNode *child)
    {
        auto *el = dynamic_cast<XMLElement *>(child);
        CL_PARAM_CHECK(el);
        CL_PARAM_CHECK(el->parent() == NULL);
        CL_PARAM_CHECK(el->xmlPtr());
        auto *x = static_cast<xmlNodePtr>(el->xmlPtr());
        CL_PARAM_CHECK(x->type == XML_ELEMENT_NODE);
        return el;
    }

} // namespace xmlelementdetail
} // namespace

XMLElement *XMLElement::alloc()
{
    return new XMLElement();
}

XMLElement *XMLElement::init()
{
    XMLNode::init();
    _kind = XMLElementKind;
    return this;
}

XMLElement *XMLElement::retain()
{
    CLObject::retain();
    return this;
}

XMLElement *XMLElement::autorelease()
{
    CLObject::autorelease();
    return this;
}

void XMLElement::dealloc()
{
    xmlPtrDetach();
    xmlelementdetail::releaseList(_attributes);
    xmlelementdetail::releaseList(_namespaces);
    xmlelementdetail::releaseList(_children);
    XMLNode::dealloc();
}

XMLElement *XMLElement::initWithName(cl_string name)
{
    init();
    XMLInputPolicy::initializeLibraries();
    const char *text = name.isNull() ? "" : name.cstr();
    // The new node has neither document nor parent, so this wrapper owns it until it is added
    // somewhere. A prefix in the name stays part of the name.
    xmlPtrAttach(xmlNewNode(nullptr, BAD_CAST(text ? text : "")));
    return this;
}

XMLElement *XMLElement::initWithNameURI(cl_string name, cl_string uri)
{
    initWithName(name);
    setURI(uri);
    return this;
}

XMLElement *XMLElement::initWithNameStringValue(cl_string name, cl_string text)
{
    CL_PARAM_CHECK_TEXT(!name.isNull(), "name");
    CL_PARAM_CHECK_TEXT(!text.isNull(), "aString");
    initWithName(name);
    setStringValue(text);
    return this;
}

XMLElement *XMLElement::copyElement()
{
    return static_cast<XMLElement *>(copyNode(true));
}

void XMLElement::xmlPtrAttach(void *node)
{
    XMLNode::xmlPtrAttach(node);
    CL_PARAM_CHECK(static_cast<xmlNodePtr>(node)->type == XML_ELEMENT_NODE);
}

void XMLElement::xmlPtrDetach()
{
    if (!_xmlPtr)
        return;
    const XMLPtrSupport::DetachScope scope;
    const int detachDepth = scope.depth();
    // The listed wrappers are emptied while their nodes still exist. Those nodes have this element
    // as parent, so the nested calls leave them in place for whoever frees the tree.
    for (CLMutableArray *list : { _attributes, _namespaces, _children }) {
        if (!list)
            continue;
        for (size_t i = 0, count = list->count(); i < count; ++i)
            static_cast<XMLNode *>(list->objectAtIndex(i))->xmlPtrDetach();
    }
    xmlelementdetail::releaseList(_attributes);
    xmlelementdetail::releaseList(_namespaces);
    xmlelementdetail::releaseList(_children);
    auto *x = static_cast<xmlNodePtr>(_xmlPtr);
    CL_PARAM_CHECK(x->type == XML_ELEMENT_NODE);
    x->_private = nullptr;
    // The wrappers of the lists emptied themselves above; only the element
    // where the detaching began looks through its whole subtree for any
    // other, so a tree goes once through libxml2 rather than once per level.
    if (detachDepth == 1)
        XMLPtrSupport::detachWrappersBelow(x);
    // Only an element standing alone is freed here, together with everything below it; one inside
    // a tree is left to the tree's owner.
    if (!x->parent)
        xmlFreeNode(x);
    _xmlPtr = nullptr;
}

// Goes by the _private of the nodes rather than by the list, so it works whether or not children()
// was ever called; the next call of children() then starts afresh.
void XMLElement::_dropChildWrappers()
{
    auto *x = static_cast<xmlNodePtr>(_xmlPtr);
    for (xmlNodePtr child = x->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && child->_private)
            XMLPtrSupport::detachXmlNode(child);
    }
    xmlelementdetail::releaseList(_children);
}

void XMLElement::_reloadChildrenFromXmlPtr()
{
    CL_PARAM_CHECK(_xmlPtr);
    auto *x = static_cast<xmlNodePtr>(_xmlPtr);
    // Only elements are listed: text, comments, CDATA, processing
    // instructions and entity references have no wrapper and are passed over.
    _children = xmlelementdetail::rebuild(
        _children,
        [](void *node) -> XMLNode * {
            if (static_cast<xmlNodePtr>(node)->type != XML_ELEMENT_NODE)
                return nullptr;
            XMLElement *child = XMLElement::alloc()->init();
            child->xmlPtrAttach(node);
            return child;
        },
        x->children, xmlelementdetail::nextNode);
}

// Walks the node's properties, which libxml2 keeps apart from its children; each wrapper is bound
// to its libxml2 attribute before it is listed.
void XMLElement::_reloadAttributesFromXmlPtr()
{
    CL_PARAM_CHECK(_xmlPtr);
    auto *x = static_cast<xmlNodePtr>(_xmlPtr);
    _attributes = xmlelementdetail::rebuild(
        _attributes,
        [](void *node) -> XMLNode * {
            CL_PARAM_CHECK_TEXT(static_cast<xmlAttrPtr>(node)->type == XML_ATTRIBUTE_NODE,
                "x->type == XML_ATTRIBUTE_NODE");
            XMLNode *attribute = XMLNode::alloc()->initWithKind(XMLAttributeKind);
            attribute->xmlPtrAttach(node);
            return attribute;
        },
        x->properties, xmlelementdetail::nextAttribute);
}

// Lists only what this element declares itself (nsDef), not the namespaces it inherits from its
// ancestors.
void XMLElement::_reloadNamespacesFromXmlPtr()
{
    CL_PARAM_CHECK(_xmlPtr);
    auto *x = static_cast<xmlNodePtr>(_xmlPtr);
    _namespaces = xmlelementdetail::rebuild(
        _namespaces,
        [](void *node) -> XMLNode * {
            XMLNode *ns = XMLNode::alloc()->initWithKind(XMLNamespaceKind);
            ns->xmlPtrAttach(node);
            return ns;
        },
        x->nsDef, xmlelementdetail::nextNamespace);
}

// Answers the element's own list, not a copy. An insertion may extend it in place and a reload
// releases it, so code that changes the children should ask for it again or retain it.
CLArray *XMLElement::children()
{
    if (!_children)
        _reloadChildrenFromXmlPtr();
    return _children;
}

unsigned int XMLElement::childCount()
{
    return static_cast<unsigned int>(children()->count());
}

// The index counts child elements only: with text ahead of the first child element, index 0 is
// still that element.
XMLNode *XMLElement::childAtIndex(unsigned int index)
{
    return static_cast<XMLNode *>(children()->objectAtIndex(index));
}

CLArray *XMLElement::attributes()
{
    if (!_attributes)
        _reloadAttributesFromXmlPtr();
    return _attributes;
}

CLArray *XMLElement::namespaces()
{
    if (!_namespaces)
        _reloadNamespacesFromXmlPtr();
    return _namespaces;
}

XMLNode *XMLElement::nodeByXmlPtr(void *node)
{
    // Only the list that can hold a node of its kind is made.
    switch (XMLPtrSupport::nodeType(node)) {
    case XML_ELEMENT_NODE:
        return nodeByXmlPtrFromArray(children(), node);
    case XML_ATTRIBUTE_NODE:
        return nodeByXmlPtrFromArray(attributes(), node);
    case XML_NAMESPACE_DECL:
        return nodeByXmlPtrFromArray(namespaces(), node);
    default:
        return nullptr;
    }
}

void XMLElement::collectDescendantsForName(cl_string name, CLMutableArray *into)
{
    CL_PARAM_CHECK(_xmlPtr);
    CL_PARAM_CHECK_TEXT(!name.isNull(), "name");
    xmlelementdetail::collectNamed(static_cast<xmlNodePtr>(_xmlPtr), name.cstr(), into);
}

// Looks at direct children only and takes the first in document order; collectDescendantsForName()
// is the one that goes deeper.
XMLElement *XMLElement::firstElementForName(cl_string name)
{
    CLArray *list = children();
    for (size_t i = 0, count = list->count(); i < count; ++i) {
        auto *child = static_cast<XMLElement *>(list->objectAtIndex(i));
        CLString *childName = child->name();
        if (childName && childName->isEqualToString(name))
            return child;
    }
    return nullptr;
}

// Answers an empty array, not null, when no direct child has the name.
CLArray *XMLElement::elementsForName(cl_string name)
{
    CLMutableArray *found = CLMutableArray::arrayWithCapacity(4);
    CLArray *list = children();
    for (size_t i = 0, count = list->count(); i < count; ++i) {
        auto *child = static_cast<XMLElement *>(list->objectAtIndex(i));
        CLString *childName = child->name();
        if (childName && childName->isEqualToString(name))
            found->addObject(child);
    }
    return found;
}

XMLNode *XMLElement::attributeForName(cl_string name)
{
    CLArray *list = attributes();
    for (size_t i = 0, count = list->count(); i < count; ++i) {
        auto *attribute = static_cast<XMLNode *>(list->objectAtIndex(i));
        CLString *attributeName = attribute->name();
        if (attributeName && attributeName->isEqualToString(name))
            return attribute;
    }
    return nullptr;
}

void XMLElement::addAttribute(XMLNode *attribute)
{
    CL_PARAM_CHECK(_xmlPtr);
    CL_PARAM_CHECK(attribute);
    CL_PARAM_CHECK(attribute->parent() == NULL);
    CLString *attributeName = attribute->name();
    CLString *attributeValue = attribute->stringValue();
    CL_PARAM_CHECK_TEXT(attributeName, "name");
    // xmlNewProp() adds without looking for an attribute of the same name, so without this step
    // the element would carry the name twice. The replaced attribute thereby moves to the end.
    removeAttributeForName(attributeName);
    xmlAttrPtr x
        = xmlNewProp(static_cast<xmlNodePtr>(_xmlPtr), BAD_CAST attributeName->UTF8String(),
            BAD_CAST(attributeValue ? attributeValue->UTF8String() : ""));
    CL_PARAM_CHECK(x);
    // Bound before the reload so that rebuild() finds the caller's wrapper in _private and lists
    // it, rather than making a second one for the same node.
    attribute->xmlPtrAttach(x);
    _reloadAttributesFromXmlPtr();
}

void XMLElement::removeAttributeForName(cl_string name)
{
    CL_PARAM_CHECK(_xmlPtr);
    CL_PARAM_CHECK(!name.isNull());
    const char *text = name.cstr();
    auto *x = static_cast<xmlNodePtr>(_xmlPtr);
    for (xmlAttrPtr attribute = x->properties; attribute; attribute = attribute->next) {
        CL_PARAM_CHECK_TEXT(attribute->type == XML_ATTRIBUTE_NODE, "x->type == XML_ATTRIBUTE_NODE");
        if (xmlStrcmp(attribute->name, BAD_CAST text) != 0)
            continue;
        // The wrapper lets go before xmlRemoveProp() frees the attribute it points to.
        if (auto *wrapper = static_cast<XMLNode *>(attribute->_private))
            wrapper->xmlPtrDetach();
        xmlRemoveProp(attribute);
        _reloadAttributesFromXmlPtr();
        // The loop cannot go on: the attribute whose next it would read has just been freed.
        return;
    }
}

// Entries go through addAttribute() one at a time, so one whose name is present replaces it and
// attributes not in the list stay. A wrong entry ends the loop with those before it already added,
// and each entry must be free of a parent.
void XMLElement::setAttributes(CLArray *list)
{
    for (size_t i = 0, count = list ? list->count() : 0; i < count; ++i) {
        auto *attribute = dynamic_cast<XMLNode *>(list->objectAtIndex(i));
        if (!attribute || attribute->kind() != XMLAttributeKind) {
            CL_ASSERT_FAIL("setAttributes receive broken object as attribute");
            return;
        }
        addAttribute(attribute);
    }
}

CLString *XMLElement::stringValueForAttributeName(cl_string name)
{
    return stringValueForAttributeName(name, nullptr);
}

// The fallback stands in for a missing attribute only; one that is present answers its own value,
// even an empty one.
CLString *XMLElement::stringValueForAttributeName(cl_string name, cl_string fallback)
{
    if (XMLNode *attribute = attributeForName(name))
        return attribute->stringValue();
    return fallback.isNull() ? nullptr : fallback.clString();
}

// The value comes before the name here, the reverse of attributeWithNameStringValue().
void XMLElement::setStringValueForAttributeName(cl_string value, cl_string name)
{
    // An element whose attributes were never listed gets the new attribute
    // straight into libxml2: a wrapper is made only if someone asks for it.
    if (!_attributes && _xmlPtr && !name.isNull() && !value.isNull()
        && !xmlelementdetail::hasAttributeNamed(static_cast<xmlNodePtr>(_xmlPtr), name.cstr())) {
        removeAttributeForName(name);
        CL_PARAM_CHECK(xmlNewProp(static_cast<xmlNodePtr>(_xmlPtr), BAD_CAST name.cstr(), BAD_CAST value.cstr()));
        return;
    }
    // An attribute already there is changed through its wrapper, so references to that wrapper
    // stay good.
    if (XMLNode *attribute = attributeForName(name)) {
        attribute->setStringValue(value);
        return;
    }
    addAttribute(XMLNode::attributeWithNameStringValue(name, value));
}

void XMLElement::addNamespace(XMLNode *ns)
{
    CL_PARAM_CHECK(_xmlPtr);
    CL_PARAM_CHECK(ns);
    CL_PARAM_CHECK(ns->xmlPtr() == NULL);
    CLString *prefix = ns->name();
    CLString *uri = ns->stringValue();
    CL_PARAM_CHECK_TEXT(prefix, "nsname");
    CL_PARAM_CHECK_TEXT(uri, "nsuri");
    auto *node = static_cast<xmlNodePtr>(_xmlPtr);
    // libxml2 marks the default namespace by a null prefix, so an empty one is turned into null.
    const xmlChar *prefixText = prefix->length() > 0 ? BAD_CAST prefix->UTF8String() : nullptr;
    // The search covers the ancestors too. If the prefix is already in scope, nothing is declared
    // and ns stays without a node.
    if (!xmlSearchNs(node->doc, node, prefixText)) {
        xmlNsPtr x = xmlNewNs(node, BAD_CAST uri->UTF8String(), prefixText);
        CL_PARAM_CHECK(x);
        ns->xmlPtrAttach(x);
    }
    _reloadNamespacesFromXmlPtr();
}

// Searches this element's own declarations; a prefix declared only on an ancestor gives null.
XMLNode *XMLElement::namespaceForPrefix(cl_string prefix)
{
    CL_PARAM_CHECK_TEXT(!prefix.isNull(), "name");
    if (!_xmlPtr)
        return nullptr;
    CLArray *list = namespaces();
    for (size_t i = 0, count = list->count(); i < count; ++i) {
        auto *ns = static_cast<XMLNode *>(list->objectAtIndex(i));
        CLString *name = ns->name();
        if (name && name->isEqualToString(prefix))
            return ns;
    }
    return nullptr;
}

void XMLElement::insertChildAtIndex(XMLNode *child, unsigned int index)
{
    CL_PARAM_CHECK(_xmlPtr);
    XMLNode *el = xmlelementdetail::checkedElement(child);
    auto *x = static_cast<xmlNodePtr>(el->xmlPtr());
    // Fetched before the tree changes, so that the index is read against the old order and the new
    // element is not yet in the list when it is put there below.
    CLArray *list = children();
    xmlNodePtr added = nullptr;
    // With two children, index 1 puts the element before the second, while 2 or more appends it.
    // Text ahead of the chosen sibling stays ahead of the new element as well.
    if (index < list->count()) {
        auto *prev = static_cast<XMLNode *>(list->objectAtIndex(index));
        CL_PARAM_CHECK(prev->xmlPtr());
        added = xmlAddPrevSibling(static_cast<xmlNodePtr>(prev->xmlPtr()), x);
    } else {
        added = xmlAddChild(static_cast<xmlNodePtr>(_xmlPtr), x);
    }
    CL_PARAM_CHECK_TEXT(added == x, "x == el->_xmlPtr");
    // Only an element went in, so the list of element wrappers takes it at
    // its place rather than being listed anew: appending to a long list
    // stays cheap.
    if (_children && static_cast<CLArray *>(_children) == list && XMLPtrSupport::privatePointer(x) == el) {
        if (index < _children->count())
            _children->insertObjectAtIndex(el, index);
        else
            _children->addObject(el);
    } else {
        _reloadChildrenFromXmlPtr();
    }
}

// Adding k keeps the order of the list: two elements inserted at 1 end up at 1 and 2.
void XMLElement::insertChildrenAtIndex(CLArray *list, unsigned int index)
{
    for (size_t k = 0, count = list ? list->count() : 0; k < count; ++k)
        insertChildAtIndex(
            static_cast<XMLNode *>(list->objectAtIndex(k)), index + static_cast<unsigned int>(k));
}

void XMLElement::addChild(XMLNode *child)
{
    // The count is the first index past the end, which makes the insertion an append, behind any
    // trailing text too.
    insertChildAtIndex(child, childCount());
}

// Moves the child's node here and leaves its wrapper empty, which spares large trees a wrapper per
// element. If a list exists on either side it falls back on addChild() and the wrapper stays
// bound, so callers should not rely on the child's state afterwards.
void XMLElement::addChildEmptyingWrapper(XMLElement *child)
{
    CL_PARAM_CHECK(_xmlPtr);
    xmlelementdetail::checkedElement(child);
    if (_children || child->_children || child->_attributes || child->_namespaces) {
        addChild(child);
        return;
    }
    // Without lists below it, no wrapper of the child's subtree exists but
    // its own, so emptying that one leaves none behind.
    auto *x = static_cast<xmlNodePtr>(child->_xmlPtr);
    CL_PARAM_CHECK_TEXT(xmlAddChild(static_cast<xmlNodePtr>(_xmlPtr), x) == x, "x == el->_xmlPtr");
    // Both directions of the link must go: a remaining _private would bring the emptied wrapper
    // into a later list, and a remaining _xmlPtr would let the child's dealloc() reach into this
    // tree.
    x->_private = nullptr;
    child->_xmlPtr = nullptr;
    for (CLString **cache : { &child->_name, &child->_value }) {
        if (*cache) {
            (*cache)->release();
            *cache = nullptr;
        }
    }
}

void XMLElement::removeChildAtIndex(unsigned int index)
{
    XMLNode *node = childAtIndex(index);
    CL_PARAM_CHECK(node->parent() == this);
    // The list may hold the only reference, so an extra one keeps the wrapper alive while detach()
    // works on it. If nobody else holds it, the release then frees wrapper and node.
    node->retain();
    node->detach();
    node->release();
}

void XMLElement::replaceChildAtIndexWithNode(unsigned int index, XMLNode *node)
{
    // Removal moves the later children down by one, so the same index is the right place: of a, b,
    // c, replacing 1 leaves a, c and inserts before c. For the last child the index equals the new
    // count and the node is appended.
    removeChildAtIndex(index);
    insertChildAtIndex(node, index);
}

void XMLElement::setChildren(CLArray *list)
{
    CL_PARAM_CHECK(_xmlPtr);
    auto *self = static_cast<xmlNodePtr>(_xmlPtr);
    // Gives every old child a wrapper. One that leaves is then owned by its wrapper and goes when
    // the final reload releases the old list, unless someone still holds it.
    CLArray *old = children();
    // A child that comes back under this same element keeps its document and
    // namespaces, so it is only taken out of the tree: rearranging a long
    // body no longer walks every subtree twice. Those are taken out first;
    // the old children still in place then are the ones that leave, and are
    // made to stand on their own.
    const size_t count = list ? list->count() : 0;
    std::vector<XMLNode *> nodes(count);
    for (size_t i = 0; i < count; ++i) {
        nodes[i] = dynamic_cast<XMLNode *>(list->objectAtIndex(i));
        auto *x = nodes[i] ? static_cast<xmlNodePtr>(nodes[i]->xmlPtr()) : nullptr;
        if (x && x->parent == self && x->type == XML_ELEMENT_NODE)
            xmlUnlinkNode(x);
    }
    for (size_t i = 0, oldCount = old->count(); i < oldCount; ++i) {
        auto *x = static_cast<xmlNodePtr>(static_cast<XMLNode *>(old->objectAtIndex(i))->xmlPtr());
        CL_PARAM_CHECK(x);
        // If the children are a, b, c and the new list is c, a, the loop above has taken out a and
        // c; only b still has this parent and is unlinked here.
        if (x->parent == self)
            XMLPtrSupport::unlinkElement(x);
    }
    for (XMLNode *node : nodes) {
        CL_PARAM_CHECK_TEXT(node && node->xmlPtr(), "x");
        auto *x = static_cast<xmlNodePtr>(node->xmlPtr());
        CL_PARAM_CHECK(x->type == XML_ELEMENT_NODE);
        // A node listed twice trips this check the second time, because its first entry has
        // already given it a parent; so does one still under another element.
        CL_PARAM_CHECK(x->parent == NULL);
        CL_PARAM_CHECK_TEXT(xmlAddChild(self, x) == x, "x == node->_xmlPtr");
    }
    // The nodes kept their _private while they were out of the tree, so returning children get
    // their old wrappers back in the new order.
    _reloadChildrenFromXmlPtr();
}

XMLElement *XMLElement::initWithXMLStringError(cl_string, CLError **)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLArray *XMLElement::elementsForLocalNameURI(cl_string, cl_string)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

XMLNode *XMLElement::attributeForLocalNameURI(cl_string, cl_string)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

void XMLElement::setAttributesAsDictionary(CLDictionary *)
{
    CL_NOT_IMPLEMENTED();
}

void XMLElement::removeNamespaceForPrefix(cl_string)
{
    CL_NOT_IMPLEMENTED();
}

void XMLElement::setNamespaces(CLArray *)
{
    CL_NOT_IMPLEMENTED();
}

XMLNode *XMLElement::resolveNamespaceForName(cl_string)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLString *XMLElement::resolvePrefixForNamespaceURI(cl_string)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

void XMLElement::normalizeAdjacentTextNodesPreservingCDATA(bool)
{
    CL_NOT_IMPLEMENTED();
}
