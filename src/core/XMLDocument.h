#pragma once

#include "core/XMLNode.h"

class CLData;
class CLMutableDictionary;

using XMLDocumentContentKind = int32_t;

// A parsed or built XML document; it owns its libxml2 tree and, through its
// lists, every wrapper of it. Parsing never reaches the network and never
// loads or expands external entities.
class XMLDocument : public XMLNode
{
public:
    static XMLDocument *alloc();

    XMLDocument *init() override;
    void dealloc() override;
    XMLDocument *retain() override;
    XMLDocument *autorelease() override;
    CLArray *children() override;
    void xmlPtrAttach(void *node) override;
    void xmlPtrDetach() override;
    XMLNode *nodeByXmlPtr(void *node) override;

    virtual XMLDocument *initWithXMLStringOptionsError(
        cl_string text, unsigned int options, CLError **error);
    virtual XMLDocument *initWithDataOptionsError(
        CLData *data, unsigned int options, CLError **error);
    virtual XMLDocument *initWithRootElement(XMLElement *root);
    virtual void setCharacterEncoding(cl_string encoding);
    virtual CLString *characterEncoding();
    virtual void setVersion(cl_string version);
    virtual CLString *version();
    virtual void setStandalone(bool standalone);
    virtual bool isStandalone();
    virtual void setDocumentContentKind(XMLDocumentContentKind kind);
    virtual XMLDocumentContentKind documentContentKind();
    virtual void setMIMEType(cl_string type);
    virtual CLString *MIMEType();
    virtual void setRootElement(XMLNode *root);
    virtual XMLElement *rootElement();
    virtual void insertChildAtIndex(XMLNode *child, unsigned int index);
    virtual void insertChildrenAtIndex(CLArray *children, unsigned int index);
    virtual void removeChildAtIndex(unsigned int index);
    virtual void setChildren(CLArray *children);
    virtual void addChild(XMLNode *child);
    virtual void replaceChildAtIndexWithNode(unsigned int index, XMLNode *node);
    // The whole document with its XML declaration.
    virtual CLData *XMLData();
    virtual CLData *XMLDataWithOptions(unsigned int options);
    // Parameters reach the stylesheet as string values, never as expressions;
    // the stylesheet may not write files or use the network.
    virtual XMLDocument *objectByApplyingXSLTArgumentsError(
        CLData *xslt, CLDictionary *arguments, CLError **error);
    virtual XMLDocument *objectByApplyingXSLTStringArgumentsError(
        cl_string xslt, CLDictionary *arguments, CLError **error);
    virtual bool validateAndReturnError(CLError **error);
    virtual CLMutableDictionary *userInfo();

    void _reloadChildrenFromXmlPtr();

protected:
    friend class XMLNode;
    friend class XMLPtrSupport;

    XMLDocument() = default;

    CLMutableArray *_children = nullptr;
    CLMutableDictionary *_userInfo = nullptr;
};
