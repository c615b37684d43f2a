#pragma once

#include <cstddef>

class CLError;
class XMLNode;
struct _xmlDoc;
struct _xmlNode;
struct _xmlXPathContext;
struct _xmlXPathObject;

// One XPath evaluation against a wrapped node. Prefixes the expression uses
// are registered from the declarations in scope of the node and the root
// element, retrying after each undefined prefix.
class XMLNodeXPath
{
public:
    XMLNodeXPath(XMLNode *node, const char *expression);
    ~XMLNodeXPath();
    XMLNodeXPath(const XMLNodeXPath &) = delete;
    XMLNodeXPath &operator=(const XMLNodeXPath &) = delete;

    // Registers a caller's prefix; false when libxml2 refuses it.
    bool registerNamespace(const char *prefix, const char *uri);
    // True when a node set was obtained.
    bool evaluate();
    // The error of the last failed evaluation (autoreleased), or nil.
    CLError *error();
    // The node set's nodes (libxml2 pointers) after a successful evaluate().
    size_t nodeCount() const;
    void *nodeAt(size_t index) const;

    static constexpr int kMaximumEvaluations = 12;
    static constexpr size_t kMaximumPrefix = 9;

private:
    bool hasURIFor(const char *prefix) const;
    bool registerFromRoot(const char *prefix);
    void registerElementNamespaces(_xmlNode *element);

    _xmlDoc *_document = nullptr;
    _xmlNode *_root = nullptr;
    _xmlNode *_contextNode = nullptr;
    const char *_expression = nullptr;
    _xmlXPathContext *_context = nullptr;
    _xmlXPathObject *_result = nullptr;
    char _prefix[kMaximumPrefix + 1] = {};
};
