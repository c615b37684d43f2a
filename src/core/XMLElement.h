#pragma once

#include "core/XMLNode.h"

// An element wrapper with lazily built lists of its element children,
// attributes and namespace declarations. A free-standing element (made here,
// copied or detached) owns its libxml2 node and subtree.
class XMLElement : public XMLNode
{
public:
    static XMLElement *alloc();

    XMLElement *init() override;
    void dealloc() override;
    XMLElement *retain() override;
    XMLElement *autorelease() override;
    unsigned int childCount() override;
    CLArray *children() override;
    XMLNode *childAtIndex(unsigned int index) override;
    void xmlPtrAttach(void *node) override;
    void xmlPtrDetach() override;
    XMLNode *nodeByXmlPtr(void *node) override;

    virtual XMLElement *initWithName(cl_string name);
    virtual XMLElement *initWithNameURI(cl_string name, cl_string uri);
    virtual XMLElement *initWithNameStringValue(cl_string name, cl_string text);
    virtual XMLElement *initWithXMLStringError(cl_string text, CLError **error);
    virtual XMLElement *copyElement();
    virtual XMLElement *firstElementForName(cl_string name);
    virtual CLArray *elementsForName(cl_string name);
    virtual CLArray *elementsForLocalNameURI(cl_string localName, cl_string uri);
    // Adds the element descendants of that name in document order, each
    // before its own descendants; wrappers are made for those found only.
    void collectDescendantsForName(cl_string name, CLMutableArray *into);
    virtual void addAttribute(XMLNode *attribute);
    virtual void removeAttributeForName(cl_string name);
    virtual void setAttributes(CLArray *attributes);
    virtual void setAttributesAsDictionary(CLDictionary *attributes);
    virtual CLArray *attributes();
    virtual XMLNode *attributeForName(cl_string name);
    virtual XMLNode *attributeForLocalNameURI(cl_string localName, cl_string uri);
    virtual void addNamespace(XMLNode *ns);
    virtual void removeNamespaceForPrefix(cl_string prefix);
    virtual void setNamespaces(CLArray *namespaces);
    virtual CLArray *namespaces();
    virtual XMLNode *namespaceForPrefix(cl_string prefix);
    virtual XMLNode *resolveNamespaceForName(cl_string name);
    virtual CLString *resolvePrefixForNamespaceURI(cl_string uri);
    virtual void insertChildAtIndex(XMLNode *child, unsigned int index);
    virtual void insertChildrenAtIndex(CLArray *children, unsigned int index);
    virtual void removeChildAtIndex(unsigned int index);
    virtual void setChildren(CLArray *children);
    virtual void addChild(XMLNode *child);
    // Appends a free-standing element's node and empties the wrapper passed
    // in: the node now belongs to this tree, and the caller's handle is spent
    // (a later ask for the node makes a new one). Large trees are built this
    // way without a wrapper and a child list kept for every node. A child
    // whose wrapper already lists anything, or a parent whose children are
    // listed, is added as addChild adds it.
    void addChildEmptyingWrapper(XMLElement *child);
    virtual void replaceChildAtIndexWithNode(unsigned int index, XMLNode *node);
    virtual void normalizeAdjacentTextNodesPreservingCDATA(bool preserve);
    virtual CLString *stringValueForAttributeName(cl_string name);
    virtual CLString *stringValueForAttributeName(cl_string name, cl_string fallback);
    virtual void setStringValueForAttributeName(cl_string value, cl_string name);

    void _reloadChildrenFromXmlPtr();
    void _reloadAttributesFromXmlPtr();
    void _reloadNamespacesFromXmlPtr();
    // Detaches the wrappers below this element before libxml2 replaces its content.
    void _dropChildWrappers();

protected:
    friend class XMLNode;
    friend class XMLPtrSupport;

    XMLElement() = default;

    CLMutableArray *_attributes = nullptr;
    CLMutableArray *_namespaces = nullptr;
    CLMutableArray *_children = nullptr;
};
