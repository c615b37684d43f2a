#pragma once

#include "core/CLObject.h"
#include "core/CLStringConst.h"
#include "core/cl_string.h"

#include <cstdint>

class CLArray;
class CLDictionary;
class CLError;
class CLMutableArray;
class XMLDocument;
class XMLElement;

enum XMLNodeKind : int32_t {
    XMLInvalidKind = 0,
    XMLDocumentKind = 1,
    XMLElementKind = 2,
    XMLAttributeKind = 3,
    XMLNamespaceKind = 4,
};

// Error domain of XML failures and the code of a document that cannot be parsed.
extern CLStringConst XMLErrorDomain;
inline constexpr int XMLDocumentContentError = 1001;

// A wrapper over one libxml2 node (document, element, attribute or namespace
// declaration). The node points back at its only wrapper; wrappers are made
// when a caller reaches a node and are owned, through the lists of their
// ancestors, by the document (or free-standing element) at the top. Text,
// comments and other node kinds are never wrapped.
class XMLNode : public CLObject
{
public:
    static XMLNode *alloc();
    static XMLDocument *documentWithRootElement(XMLElement *root);
    static XMLElement *elementWithName(cl_string name);
    static XMLElement *elementWithNameStringValue(cl_string name, cl_string text);
    static XMLElement *elementWithNameChildrenAttributes(
        cl_string name, CLArray *children, CLArray *attributes);
    static XMLNode *attributeWithNameStringValue(cl_string name, cl_string value);
    static XMLNode *namespaceWithNameStringValue(cl_string prefix, cl_string uri);
    // The wrapper of a node of a wrapped tree, made on demand with the lists
    // of its ancestors; not retained for the caller.
    static XMLNode *nodeFromXmlPtr(void *node);
    static XMLNode *nodeByXmlPtrFromArray(CLArray *list, void *node);

    XMLNode *init() override;
    void dealloc() override;
    CLString *description() override;
    XMLNode *retain() override;
    XMLNode *autorelease() override;

    virtual XMLNode *initWithKind(XMLNodeKind kind);
    virtual XMLNode *initWithKindOptions(XMLNodeKind kind, unsigned int options);
    // Owned by the caller.
    virtual XMLNode *copyNode(bool deep);
    virtual XMLNodeKind kind();
    virtual void setName(cl_string name);
    virtual CLString *name();
    virtual void setObjectValue(CLObject *value);
    virtual CLObject *objectValue();
    virtual void setStringValue(cl_string value);
    virtual void setStringValueResolvingEntities(cl_string value, bool escape);
    virtual CLString *stringValue();
    virtual unsigned int index();
    virtual unsigned int level();
    virtual XMLDocument *rootDocument();
    virtual XMLNode *parent();
    virtual unsigned int childCount();
    virtual CLArray *children();
    virtual XMLNode *childAtIndex(unsigned int index);
    virtual XMLNode *previousSibling();
    virtual XMLNode *nextSibling();
    virtual XMLNode *previousNode();
    virtual XMLNode *nextNode();
    virtual void detach();
    virtual CLString *XPath();
    virtual CLString *localName();
    virtual CLString *prefix();
    virtual void setURI(cl_string uri);
    virtual CLString *URI();
    // Owned by the caller; never carries an XML declaration.
    virtual CLString *XMLString();
    virtual CLString *XMLStringWithOptions(unsigned int options);
    virtual CLString *canonicalXMLStringPreservingComments(bool comments);
    virtual CLArray *nodesForXPathError(cl_string xpath, CLError **error);
    virtual CLArray *nodesForXPathNameSpacesError(
        cl_string xpath, CLDictionary *namespaces, CLError **error);
    virtual CLArray *objectsForXQueryConstantsError(
        cl_string xquery, CLDictionary *constants, CLError **error);
    virtual CLArray *objectsForXQueryError(cl_string xquery, CLError **error);
    virtual void xmlPtrAttach(void *node);
    virtual void xmlPtrDetach();
    virtual XMLNode *nodeByXmlPtr(void *node);

    void *xmlPtr() const { return _xmlPtr; }

protected:
    friend class XMLPtrSupport;

    XMLNode() = default;

    XMLNodeKind _kind = XMLInvalidKind;
    CLString *_name = nullptr;
    CLString *_value = nullptr;
    void *_xmlPtr = nullptr;
};
