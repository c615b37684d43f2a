/*
 * Runs one XPath expression against a wrapped libxml2 node and hands the matches back as wrappers.
 * The constructor ties a libxml2 context to the node's document, caller prefixes are registered
 * next, evaluate() runs the expression, and the node set or the error is read after that. When
 * evaluation stops at an undefined prefix, the prefix is cut out of the expression text, looked up
 * on the root element, and the expression is run again. The XMLNode queries at the end follow this
 * order.
 */
#include "core/XMLNodeXPath.h"

#include "core/CLCheck.h"
#include "core/CLError.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableDictionary.h"
#include "core/CLNumber.h"
#include "core/CLString.h"
#include "core/XMLDocument.h"
#include "core/XMLNode.h"
#include "core/XMLInputPolicy.h"
#include "core/XMLPtrSupport.h"

#include <cctype>
#include <cstring>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <string>

namespace {
namespace xpathdetail {

    void structuredError(void *userData, xmlErrorPtr)
    {
        // The report stays the context's last error; nothing is printed.
        CL_PARAM_CHECK_TEXT(userData, "c");
    }

} // namespace xpathdetail
} // namespace

XMLNodeXPath::XMLNodeXPath(XMLNode *node, const char *expression)
{
    CL_PARAM_CHECK(node && node->xmlPtr());
    XMLInputPolicy::initializeLibraries();
    // A document is searched from its root element, so a relative path starts below the root:
    // where the root "list" holds "item", the path "item" matches and "list" does not.
    if (node->kind() == XMLDocumentKind) {
        auto *xnode = xmlDocGetRootElement(static_cast<xmlDocPtr>(node->xmlPtr()));
        CL_PARAM_CHECK(xnode);
        _contextNode = xnode;
    } else {
        _contextNode = static_cast<xmlNodePtr>(node->xmlPtr());
    }
    xmlDocPtr xdoc = _contextNode->doc;
    CL_PARAM_CHECK(xdoc);
    _document = xdoc;
    xmlNodePtr xroot = xmlDocGetRootElement(xdoc);
    CL_PARAM_CHECK(xroot);
    _root = xroot;
    CL_PARAM_CHECK(expression);
    // The text is not copied, so it has to stay alive until evaluate() has returned.
    _expression = expression;
    xmlXPathContextPtr xpath = xmlXPathNewContext(xdoc);
    CL_PARAM_CHECK(xpath);
    _context = xpath;
    _context->userData = this;
    _context->error = xpathdetail::structuredError;
    _context->node = _contextNode;
}

XMLNodeXPath::~XMLNodeXPath()
{
    if (_result)
        xmlXPathFreeObject(_result);
    if (_context)
        xmlXPathFreeContext(_context);
}

bool XMLNodeXPath::registerNamespace(const char *prefix, const char *uri)
{
    return xmlXPathRegisterNs(_context, BAD_CAST prefix, BAD_CAST(uri ? uri : "")) == 0;
}

bool XMLNodeXPath::hasURIFor(const char *prefix) const
{
    return xmlXPathNsLookup(_context, BAD_CAST prefix) != nullptr;
}

bool XMLNodeXPath::registerFromRoot(const char *prefix)
{
    xmlNsPtr ns = xmlSearchNs(_document, _root, BAD_CAST prefix);
    if (!ns || !ns->href)
        return false;
    xmlXPathRegisterNs(_context, BAD_CAST prefix, ns->href);
    return true;
}

void XMLNodeXPath::registerElementNamespaces(_xmlNode *element)
{
    if (element->type != XML_ELEMENT_NODE && element->type != XML_ATTRIBUTE_NODE)
        return;
    // The chain begins at the namespace the node itself uses and runs on through the declarations
    // that follow it on the declaring element. A default namespace is passed over, since XPath 1.0
    // cannot name one without a prefix.
    for (xmlNsPtr ns = element->ns; ns; ns = ns->next) {
        if (ns->prefix)
            xmlXPathRegisterNs(_context, ns->prefix, ns->href);
    }
}

bool XMLNodeXPath::evaluate()
{
    registerElementNamespaces(_contextNode);
    registerElementNamespaces(_root);

    const char *colon = strchr(_expression, ':');
    // Tries the text before the first colon: a:x gives a, while //a:x gives //a, which matches no
    // declaration and is left to the loop below. The outcome is ignored because the colon may
    // belong to an axis such as child::x. Up to 9 characters and the terminator fit in _prefix.
    if (colon && size_t(colon - _expression) <= kMaximumPrefix) {
        memcpy(_prefix, _expression, size_t(colon - _expression));
        _prefix[colon - _expression] = 0;
        if (!hasURIFor(_prefix))
            registerFromRoot(_prefix);
    }

    // A failed pass adds at most one prefix, so with 12 passes up to 11 prefixes found this way
    // can take effect.
    for (int evaluation = 0; evaluation < kMaximumEvaluations; ++evaluation) {
        if (_result) {
            xmlXPathFreeObject(_result);
            _result = nullptr;
        }
        // Clears the failure of the previous pass, so that error() reports the last one.
        xmlResetError(&_context->lastError);
        _result = xmlXPathEvalExpression(BAD_CAST _expression, _context);
        if (_result)
            break;
        const xmlError &failure = _context->lastError;
        if (failure.code != XML_XPATH_UNDEF_PREFIX_ERROR || !failure.str1)
            return false;
        // Find the prefix named by the error: walk back from the error's
        // position to a colon, then take the letters before it. An error
        // placed at the end of the expression names no particular prefix,
        // so colons are tried from the back until an unregistered one is found.
        const std::string text(failure.str1);
        // In a:x/b:y an error at offset 7 is clipped to 6; the walk stops at the colon at 5 and
        // yields b. If b is already registered, the search resumes at 4 and reaches the colon at
        // 1, yielding a.
        long position = std::min<long>(failure.int1, long(text.size()) - 1);
        bool registered = false;
        while (position > 0 && !registered) {
            while (position > 0 && text[size_t(position)] != ':')
                --position;
            if (text[size_t(position)] != ':')
                break;
            long start = position - 1;
            while (start > 0 && isalpha(static_cast<unsigned char>(text[size_t(start - 1)])))
                --start;
            const std::string prefix = text.substr(size_t(start), size_t(position - start));
            --position;
            if (prefix.size() > kMaximumPrefix)
                return false;
            memcpy(_prefix, prefix.c_str(), prefix.size() + 1);
            if (hasURIFor(_prefix))
                continue;
            if (!registerFromRoot(_prefix))
                return false;
            registered = true;
        }
        if (!registered)
            return false;
    }
    // A number, string or boolean result, as from count(x), also gives false; error() then returns
    // null because no failure was recorded.
    return _result && _result->type == XPATH_NODESET;
}

CLError *XMLNodeXPath::error()
{
    const xmlError &failure = _context->lastError;
    if (failure.code == 0)
        return nullptr;
    CLString *message = failure.message
        ? CLString::stringWithUTF8String(failure.message)
        : CLString::stringWithFormat("XML ERROR: %d"_cl, failure.code);
    CLMutableDictionary *userInfo = CLMutableDictionary::alloc()->init()->autorelease();
    userInfo->setObjectForKey(message, CLLocalizedFailureReasonErrorKey);
    return CLError::errorWithDomainCodeUserInfo(XMLErrorDomain.clString(), failure.code, userInfo);
}

size_t XMLNodeXPath::nodeCount() const
{
    // A query without matches may leave the node table null, which counts as zero.
    if (!_result || _result->type != XPATH_NODESET || !_result->nodesetval)
        return 0;
    return size_t(_result->nodesetval->nodeNr);
}

// The index must be below nodeCount(), which is zero when there is no node set.
void *XMLNodeXPath::nodeAt(size_t index) const
{
    return _result->nodesetval->nodeTab[index];
}

namespace {
namespace xpathdetail {

    // Null means that the evaluation failed or gave no node set; a query without matches gives an
    // empty array.
    CLArray *collect(XMLNodeXPath &evaluation, CLError **error)
    {
        if (!evaluation.evaluate()) {
            if (error)
                *error = evaluation.error();
            return nullptr;
        }
        const size_t count = evaluation.nodeCount();
        CLMutableArray *nodes = CLMutableArray::arrayWithCapacity(count);
        for (size_t i = 0; i < count; ++i)
            nodes->addObject(XMLNode::nodeFromXmlPtr(evaluation.nodeAt(i)));
        return nodes;
    }

} // namespace xpathdetail
} // namespace

CLArray *XMLNode::nodesForXPathError(cl_string xpath, CLError **error)
{
    XMLNodeXPath evaluation(this, xpath.isNull() ? nullptr : xpath.cstr());
    return xpathdetail::collect(evaluation, error);
}

CLArray *XMLNode::nodesForXPathNameSpacesError(
    cl_string xpath, CLDictionary *namespaces, CLError **error)
{
    XMLNodeXPath evaluation(this, xpath.isNull() ? nullptr : xpath.cstr());
    // These are registered ahead of evaluate(), so the first pass already knows the prefixes.
    if (namespaces) {
        CLArray *keys = namespaces->allKeys();
        for (size_t i = 0, count = keys->count(); i < count; ++i) {
            CLObject *key = keys->objectAtIndex(i);
            CLObject *value = namespaces->objectForKey(key);
            CLString *uri = value ? value->description() : nullptr;
            if (!evaluation.registerNamespace(
                    key->description()->UTF8String(), uri ? uri->UTF8String() : ""))
                return nullptr;
        }
    }
    return xpathdetail::collect(evaluation, error);
}
