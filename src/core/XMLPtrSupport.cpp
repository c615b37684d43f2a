/*
 * Works on raw libxml2 nodes on behalf of their wrappers, which are found through the nodes'
 * _private field. Wrappers of a subtree are emptied by walking attributes, namespace declarations
 * and child elements and calling xmlPtrDetach() on the wrappers met. Unlinking an element first
 * notes the namespaces declared inside it, then cuts it loose and points outside references at
 * copies on the element itself. A counter kept per thread tells nested detach scopes how deep they
 * are.
 */
#include "core/XMLPtrSupport.h"

#include "core/CLCheck.h"
#include "core/CLString.h"
#include "core/XMLElement.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <cstring>
#include <map>
#include <set>
#include <string>

void *&XMLPtrSupport::privatePointer(void *node)
{
    // A namespace record begins with its next pointer where a node has _private, so reading it as
    // a node would return the next declaration instead of the wrapper.
    if (nodeType(node) == XML_NAMESPACE_DECL)
        return static_cast<xmlNsPtr>(node)->_private;
    return static_cast<xmlNodePtr>(node)->_private;
}

int XMLPtrSupport::nodeType(void *node)
{
    // Namespace records and nodes keep their type at the same place.
    return static_cast<xmlNodePtr>(node)->type;
}

CLString *XMLPtrSupport::stringFromXmlText(const void *text)
{
    if (!text)
        return nullptr;
    return CLString::stringWithUTF8String(static_cast<const char *>(text));
}

bool XMLPtrSupport::hasName(const void *node, const char *name)
{
    const xmlChar *local = nullptr;
    xmlNsPtr ns = nullptr;
    if (static_cast<const xmlNode *>(node)->type == XML_ATTRIBUTE_NODE) {
        local = static_cast<const xmlAttr *>(node)->name;
        ns = static_cast<const xmlAttr *>(node)->ns;
    } else {
        local = static_cast<const xmlNode *>(node)->name;
        ns = static_cast<const xmlNode *>(node)->ns;
    }
    // Without a prefix, as in a default namespace, the local name alone is compared.
    if (!ns || !ns->prefix || !*ns->prefix)
        return xmlStrEqual(local, BAD_CAST name);
    const size_t prefixLength = std::strlen(reinterpret_cast<const char *>(ns->prefix));
    // For prefix a and local name b, "a:b" passes all three tests, while "ab:b" fails because its
    // character at 1 is not a colon. The prefix is compared first: a name shorter than the prefix
    // fails there, so the later tests do not read past its end.
    return std::strncmp(name, reinterpret_cast<const char *>(ns->prefix), prefixLength) == 0
        && name[prefixLength] == ':' && xmlStrEqual(local, BAD_CAST(name + prefixLength + 1));
}

void XMLPtrSupport::detachXmlNode(void *node)
{
    auto *x = static_cast<xmlNodePtr>(node);
    CL_PARAM_CHECK(x->type == XML_ELEMENT_NODE);
    // A wrapped element is left to its wrapper's own detach; the walk below serves an element that
    // has none.
    if (auto *wrapper = static_cast<XMLNode *>(x->_private)) {
        wrapper->xmlPtrDetach();
        return;
    }
    for (xmlAttrPtr attribute = x->properties; attribute; attribute = attribute->next) {
        if (auto *wrapper = static_cast<XMLNode *>(attribute->_private))
            wrapper->xmlPtrDetach();
    }
    for (xmlNsPtr ns = x->nsDef; ns; ns = ns->next) {
        if (auto *wrapper = static_cast<XMLNode *>(ns->_private))
            wrapper->xmlPtrDetach();
    }
    for (xmlNodePtr child = x->children; child; child = child->next) {
        // Children are entered only when they carry a wrapper, unlike in detachWrappersBelow(),
        // which enters each child element.
        if (child->type == XML_ELEMENT_NODE && child->_private)
            detachXmlNode(child);
    }
}

namespace {
namespace xmlsupportdetail {

    // Shared by the detach scopes of one thread, so work on other threads does not change the
    // depth seen here.
    thread_local int detachDepth = 0;

    void detachIfWrapped(void *node)
    {
        if (auto *wrapper = static_cast<XMLNode *>(XMLPtrSupport::privatePointer(node)))
            wrapper->xmlPtrDetach();
    }

    // Gathers records by address, not by prefix, because two declarations of the same prefix are
    // different namespaces to the nodes that point at them.
    void collectDeclarations(xmlNodePtr node, std::set<xmlNsPtr> &declared)
    {
        for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next)
            declared.insert(ns);
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE)
                collectDeclarations(child, declared);
        }
    }

    xmlNsPtr localCopy(xmlNodePtr top, xmlNsPtr ns, std::map<xmlNsPtr, xmlNsPtr> &copies)
    {
        // One copy serves all references to the same outside record, so a namespace is not
        // declared again for each node that uses it.
        if (auto found = copies.find(ns); found != copies.end())
            return found->second;
        xmlNsPtr copy = nullptr;
        // The xml prefix is reserved and xmlNewNs does not declare it. Given no document,
        // xmlSearchNs creates the record on the element itself, where it does not depend on the
        // old document.
        if (ns->prefix && xmlStrEqual(ns->prefix, BAD_CAST "xml"))
            copy = xmlSearchNs(nullptr, top, BAD_CAST "xml");
        else
            copy = xmlNewNs(top, ns->href, ns->prefix);
        // The prefix is taken on this element by another namespace: declare
        // this one under a prefix of its own.
        for (int n = 1; !copy && n < 10000; ++n) {
            // xmlNewNs returns null for a prefix the element already declares, so default1 is
            // tried, then default2 and so on.
            const std::string prefix = "default" + std::to_string(n);
            copy = xmlNewNs(top, ns->href, BAD_CAST prefix.c_str());
        }
        copies[ns] = copy;
        return copy;
    }

    void redirect(xmlNodePtr node, xmlNodePtr top, const std::set<xmlNsPtr> &declared,
        std::map<xmlNsPtr, xmlNsPtr> &copies)
    {
        if (node->ns && !declared.count(node->ns))
            node->ns = localCopy(top, node->ns, copies);
        // Attributes hold a namespace reference of their own, apart from that of their element.
        for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
            if (attribute->ns && !declared.count(attribute->ns))
                attribute->ns = localCopy(top, attribute->ns, copies);
        }
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE)
                redirect(child, top, declared, copies);
        }
    }

} // namespace xmlsupportdetail
} // namespace

// With p declared on the root, unlinking p:a that contains p:b finds no declaration of p inside
// the subtree, adds one p record to p:a and points both elements at it. The last step clears the
// document pointer throughout the subtree.
void XMLPtrSupport::unlinkElement(void *node)
{
    auto *x = static_cast<xmlNodePtr>(node);
    std::set<xmlNsPtr> declared;
    xmlsupportdetail::collectDeclarations(x, declared);
    xmlUnlinkNode(x);
    std::map<xmlNsPtr, xmlNsPtr> copies;
    xmlsupportdetail::redirect(x, x, declared, copies);
    xmlSetTreeDoc(x, nullptr);
}

void XMLPtrSupport::detachWrappersBelow(void *node)
{
    auto *x = static_cast<xmlNodePtr>(node);
    CL_PARAM_CHECK(x->type == XML_ELEMENT_NODE);
    for (xmlAttrPtr attribute = x->properties; attribute; attribute = attribute->next)
        xmlsupportdetail::detachIfWrapped(attribute);
    for (xmlNsPtr ns = x->nsDef; ns; ns = ns->next)
        xmlsupportdetail::detachIfWrapped(ns);
    for (xmlNodePtr child = x->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        xmlsupportdetail::detachIfWrapped(child);
        // The descent goes on whether or not the child had a wrapper, so a wrapped grandchild
        // under an unwrapped child is reached too.
        detachWrappersBelow(child);
    }
}

XMLPtrSupport::DetachScope::DetachScope()
{
    ++xmlsupportdetail::detachDepth;
}

XMLPtrSupport::DetachScope::~DetachScope()
{
    --xmlsupportdetail::detachDepth;
}

// Gives the thread's current depth: 1 while just the outermost scope is alive, 2 inside one nested
// in it.
int XMLPtrSupport::DetachScope::depth() const
{
    return xmlsupportdetail::detachDepth;
}
