/*
 * Wraps a libxml2 document: bytes are parsed under XMLInputPolicy, the tree is bound by
 * xmlPtrAttach(), and the root gets its wrapper only when children() or rootElement() asks for it.
 * _xmlPtr holds the tree and _children a list of just the root's wrapper, so a change of root must
 * renew the list as well. xmlPtrDetach() empties the wrappers before it frees the tree, because
 * callers may hold them longer than the document. A stylesheet's result is written to bytes and
 * parsed again into a document of its own.
 */
#include "core/XMLDocument.h"

#include "core/CLCheck.h"
#include "core/CLData.h"
#include "core/CLError.h"
#include "core/CLException.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableData.h"
#include "core/CLMutableDictionary.h"
#include "core/CLString.h"
#include "core/XMLElement.h"
#include "core/XMLInputPolicy.h"
#include "core/XMLPtrSupport.h"
#include "core/XSLTTransformation.h"

#include <climits>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <string>
#include <vector>

namespace {
namespace xmldocumentdetail {

    // Parses the bytes; on failure `failure` holds the parser's own words
    // ("" when it gave none).
    xmlDocPtr parseBytes(const char *bytes, size_t length, std::string &failure)
    {
        xmlParserCtxtPtr context = xmlNewParserCtxt();
        if (!context)
            return nullptr;
        xmlDocPtr doc = XMLInputPolicy::parseMemory(bytes, length, 0, context);
        if (!doc && context->lastError.message) {
            // The message belongs to the context, so it is copied before the context is freed
            // below.
            failure = context->lastError.message;
            while (!failure.empty() && (failure.back() == '\n' || failure.back() == ' '))
                failure.pop_back();
        } else if (!doc && length > XMLInputPolicy::maximumBytes) {
            // Reached only when the parser left no message of its own, so that a refusal for size
            // still has a reason to report.
            failure = "the document is too large";
        }
        xmlFreeParserCtxt(context);
        return doc;
    }

    // Bytes below 32 other than tab, line feed and carriage return are not
    // allowed in XML; documents from some writers carry them in text.
    bool blankControlBytes(std::vector<char> &bytes)
    {
        bool replaced = false;
        for (char &c : bytes) {
            // Where char is signed, the bytes of UTF-8 sequences are negative and would count as
            // below 32 without this cast, blanking all non-ASCII text.
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 32 && byte != 9 && byte != 10 && byte != 13) {
                c = ' ';
                replaced = true;
            }
        }
        // Tells the caller whether a second parse can differ from the first. One blank stands for
        // one byte, so the length stays the same.
        return replaced;
    }

    // A parameter value as an XPath string literal. Values that callers already
    // wrote as one quoted literal keep their text; everything else is a string,
    // never an expression.
    std::string literalValue(const char *value)
    {
        std::string text(value ? value : "");
        // The quotes come off only if the opening one occurs next at the very end: 'a' becomes a,
        // while 'a' or 'b' stays whole because its second quote comes earlier.
        if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"')
            && text.back() == text.front() && text.find(text.front(), 1) == text.size() - 1)
            text = text.substr(1, text.size() - 2);
        return text;
    }

} // namespace xmldocumentdetail
} // namespace

XMLDocument *XMLDocument::alloc()
{
    return new XMLDocument();
}

XMLDocument *XMLDocument::init()
{
    XMLNode::init();
    _kind = XMLDocumentKind;
    return this;
}

XMLDocument *XMLDocument::retain()
{
    CLObject::retain();
    return this;
}

XMLDocument *XMLDocument::autorelease()
{
    CLObject::autorelease();
    return this;
}

void XMLDocument::dealloc()
{
    // Comes first because wrappers held elsewhere may outlive this object and must not keep
    // pointers into the freed tree. It also releases _children, so the block below has work only
    // if no tree was attached.
    xmlPtrDetach();
    if (_children) {
        _children->release();
        _children = nullptr;
    }
    if (_userInfo) {
        _userInfo->release();
        _userInfo = nullptr;
    }
    XMLNode::dealloc();
}

void XMLDocument::xmlPtrAttach(void *node)
{
    XMLNode::xmlPtrAttach(node);
    CL_PARAM_CHECK_TEXT(
        static_cast<xmlDocPtr>(node)->type == XML_DOCUMENT_NODE, "doc->type == XML_DOCUMENT_NODE");
}

void XMLDocument::xmlPtrDetach()
{
    if (!_xmlPtr)
        return;
    if (_children) {
        for (size_t i = 0, count = _children->count(); i < count; ++i)
            static_cast<XMLNode *>(_children->objectAtIndex(i))->xmlPtrDetach();
        _children->release();
        _children = nullptr;
    }
    auto *doc = static_cast<xmlDocPtr>(_xmlPtr);
    CL_PARAM_CHECK_TEXT(doc->type == XML_DOCUMENT_NODE, "x->type == XML_DOCUMENT_NODE");
    // Goes by the nodes themselves, to catch a wrapped top-level element that the list above did
    // not hold.
    for (xmlNodePtr child = doc->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && child->_private)
            XMLPtrSupport::detachXmlNode(child);
    }
    doc->_private = nullptr;
    // The root has the document as its parent, so detaching its wrapper did not free the node; the
    // whole tree is freed once, here.
    xmlFreeDoc(doc);
    _xmlPtr = nullptr;
}

XMLNode *XMLDocument::nodeByXmlPtr(void *node)
{
    return nodeByXmlPtrFromArray(children(), node);
}

void XMLDocument::_reloadChildrenFromXmlPtr()
{
    CL_PARAM_CHECK(_xmlPtr);
    xmlNodePtr x = xmlDocGetRootElement(static_cast<xmlDocPtr>(_xmlPtr));
    CL_PARAM_CHECK(x);
    CL_PARAM_CHECK(x->type == XML_ELEMENT_NODE);
    CLMutableArray *list = CLMutableArray::alloc()->initWithCapacity(1);
    // A wrapper already bound to the root is used again, so that references callers hold and the
    // list mean the same object.
    if (auto *wrapper = static_cast<XMLNode *>(x->_private)) {
        list->addObject(wrapper);
    } else {
        XMLElement *root = XMLElement::alloc()->init();
        root->xmlPtrAttach(x);
        list->addObject(root);
        // The list holds its own reference, so the one from alloc() is given up.
        root->release();
    }
    // The old list goes only after the new one holds the wrapper; released sooner, it could free
    // the very wrapper being reused.
    if (_children)
        _children->release();
    _children = list;
}

CLArray *XMLDocument::children()
{
    if (!_children)
        _reloadChildrenFromXmlPtr();
    return _children;
}

XMLDocument *XMLDocument::initWithXMLStringOptionsError(
    cl_string text, unsigned int options, CLError **error)
{
    const char *bytes = text.isNull() ? "" : text.cstr();
    CLData *data = CLData::dataWithBytesLength(bytes, strlen(bytes));
    return initWithDataOptionsError(data, options, error);
}

// On failure the object releases itself and answers null, so callers must go on with the answer
// and not with the pointer they called. The options are not looked at.
XMLDocument *XMLDocument::initWithDataOptionsError(CLData *data, unsigned int, CLError **error)
{
    init();
    XMLInputPolicy::initializeLibraries();
    const char *bytes = data ? static_cast<const char *>(data->bytes()) : "";
    const size_t length = data ? data->length() : 0;
    std::string failure;
    xmlDocPtr doc = xmldocumentdetail::parseBytes(bytes, length, failure);
    if (!doc && length > 0) {
        // Control bytes are blanked only after the bytes as given have failed, so input that
        // parses is never altered. The work is done on a copy, as the data belongs to the caller,
        // and if nothing was replaced a second parse is pointless and left out.
        std::vector<char> copy(bytes, bytes + length);
        std::string retried;
        if (xmldocumentdetail::blankControlBytes(copy))
            doc = xmldocumentdetail::parseBytes(copy.data(), copy.size(), retried);
    }
    if (!doc) {
        if (error) {
            CLMutableDictionary *info = nullptr;
            // The reason reported is that of the first parse, which saw the document as given; the
            // message of the retry is not used. Without any message the error carries no user
            // info.
            if (!failure.empty()) {
                info = CLMutableDictionary::alloc()->init()->autorelease();
                info->setObjectForKey(
                    CLString::stringWithUTF8String(failure.c_str()), CLLocalizedFailureReasonErrorKey);
            }
            *error = CLError::errorWithDomainCodeUserInfo(
                XMLErrorDomain.clString(), XMLDocumentContentError, info);
        }
        release();
        return nullptr;
    }
    xmlPtrAttach(doc);
    return this;
}

XMLDocument *XMLDocument::initWithRootElement(XMLElement *root)
{
    init();
    XMLInputPolicy::initializeLibraries();
    CL_PARAM_CHECK_TEXT(root, "element");
    CL_PARAM_CHECK_TEXT(root->xmlPtr(), "element->_xmlPtr");
    // A root taken from another tree would leave that tree's lists stale.
    CL_PARAM_CHECK_TEXT(root->parent() == NULL, "element->parent() == NULL");
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    // The node is moved, not copied, so the caller's wrapper stays bound to it. Having a parent
    // from now on, the node is freed with the document and no longer by its wrapper.
    xmlDocSetRootElement(doc, static_cast<xmlNodePtr>(root->xmlPtr()));
    xmlPtrAttach(doc);
    return this;
}

void XMLDocument::setRootElement(XMLNode *root)
{
    CL_PARAM_CHECK(_xmlPtr);
    CL_PARAM_CHECK(root);
    CL_PARAM_CHECK(root->parent() == NULL);
    CL_PARAM_CHECK_TEXT(root->xmlPtr(), "root->_xmlPtr");
    auto *doc = static_cast<xmlDocPtr>(_xmlPtr);
    if (xmlNodePtr old = xmlDocGetRootElement(doc)) {
        // Taken out by hand because xmlDocSetRootElement() merely unlinks a root it replaces and
        // leaves freeing it to the caller.
        XMLPtrSupport::unlinkElement(old);
        // Without a wrapper nobody below it is wrapped either: free it here;
        // a wrapped old root now belongs to its wrapper.
        if (!old->_private)
            xmlFreeNode(old);
    }
    xmlDocSetRootElement(doc, static_cast<xmlNodePtr>(root->xmlPtr()));
    // Renewing the list also drops its reference to the old root's wrapper; if that was the last
    // one, the wrapper goes and takes the old node with it.
    _reloadChildrenFromXmlPtr();
}

XMLElement *XMLDocument::rootElement()
{
    CL_PARAM_CHECK(_xmlPtr);
    // Has to run before the check, because it is what fills _children.
    CLArray *list = children();
    CL_PARAM_CHECK(_children->count() == 1);
    return static_cast<XMLElement *>(list->objectAtIndex(0));
}

CLData *XMLDocument::XMLData()
{
    CL_PARAM_CHECK(_xmlPtr);
    xmlChar *buf = nullptr;
    int size = 0;
    // libxml2 allocates the buffer, so it must be given back through xmlFree() once the data
    // object is made.
    xmlDocDumpMemory(static_cast<xmlDocPtr>(_xmlPtr), &buf, &size);
    CL_PARAM_CHECK(buf);
    CLData *data = CLData::dataWithBytesLength(buf, static_cast<size_t>(size));
    xmlFree(buf);
    return data;
}

CLData *XMLDocument::XMLDataWithOptions(unsigned int)
{
    return XMLData();
}

// Made at the first request and kept until dealloc(); the document keeps the reference, so callers
// must not release it.
CLMutableDictionary *XMLDocument::userInfo()
{
    if (!_userInfo)
        _userInfo = CLMutableDictionary::alloc()->init();
    return _userInfo;
}

XMLDocument *XMLDocument::objectByApplyingXSLTStringArgumentsError(
    cl_string xslt, CLDictionary *arguments, CLError **error)
{
    const char *text = xslt.isNull() ? "" : xslt.cstr();
    return objectByApplyingXSLTArgumentsError(
        CLData::dataWithBytesLength(text, strlen(text)), arguments, error);
}

XMLDocument *XMLDocument::objectByApplyingXSLTArgumentsError(
    CLData *xslt, CLDictionary *arguments, CLError **)
{
    CL_PARAM_CHECK(_xmlPtr);
    if (!xslt)
        return nullptr;
    XSLTTransformation transformation(static_cast<const char *>(xslt->bytes()), xslt->length());
    XSLTTransformation::Parameters parameters;
    if (arguments) {
        CLArray *keys = arguments->allKeys();
        for (size_t i = 0, count = keys->count(); i < count; ++i) {
            // Only string keys with string values become parameters; other entries are passed over
            // without an error.
            auto *key = dynamic_cast<CLString *>(keys->objectAtIndex(i));
            auto *value = key ? dynamic_cast<CLString *>(arguments->objectForKey(key)) : nullptr;
            if (key && value)
                parameters.emplace_back(
                    key->UTF8String(), xmldocumentdetail::literalValue(value->UTF8String()));
        }
    }
    xmlDocPtr result = transformation.apply(static_cast<xmlDocPtr>(_xmlPtr), parameters);
    if (!result)
        return nullptr;
    // The result goes through bytes so that the new document is built by the ordinary parsing path
    // and owns its tree. A result that is no well-formed document, such as plain text, therefore
    // ends in a null answer.
    xmlChar *buf = nullptr;
    int size = 0;
    xmlDocDumpMemory(result, &buf, &size);
    if (!buf)
        return nullptr;
    CLData *bytes = CLData::dataWithBytesLength(buf, static_cast<size_t>(size));
    xmlFree(buf);
    XMLDocument *transformed = XMLDocument::alloc()->initWithDataOptionsError(bytes, 0, nullptr);
    // A failed init has already released the object, so there is nothing to clean up for null.
    return transformed ? transformed->autorelease() : nullptr;
}

void XMLDocument::setCharacterEncoding(cl_string)
{
    CL_NOT_IMPLEMENTED();
}

CLString *XMLDocument::characterEncoding()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

void XMLDocument::setVersion(cl_string)
{
    CL_NOT_IMPLEMENTED();
}

CLString *XMLDocument::version()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

void XMLDocument::setStandalone(bool)
{
    CL_NOT_IMPLEMENTED();
}

bool XMLDocument::isStandalone()
{
    CL_NOT_IMPLEMENTED();
    return false;
}

void XMLDocument::setDocumentContentKind(XMLDocumentContentKind)
{
    CL_NOT_IMPLEMENTED();
}

XMLDocumentContentKind XMLDocument::documentContentKind()
{
    CL_NOT_IMPLEMENTED();
    return 0;
}

void XMLDocument::setMIMEType(cl_string)
{
    CL_NOT_IMPLEMENTED();
}

CLString *XMLDocument::MIMEType()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

void XMLDocument::insertChildAtIndex(XMLNode *, unsigned int)
{
    CL_NOT_IMPLEMENTED();
}

void XMLDocument::insertChildrenAtIndex(CLArray *, unsigned int)
{
    CL_NOT_IMPLEMENTED();
}

void XMLDocument::removeChildAtIndex(unsigned int)
{
    CL_NOT_IMPLEMENTED();
}

void XMLDocument::setChildren(CLArray *)
{
    CL_NOT_IMPLEMENTED();
}

void XMLDocument::addChild(XMLNode *)
{
    CL_NOT_IMPLEMENTED();
}

void XMLDocument::replaceChildAtIndexWithNode(unsigned int, XMLNode *)
{
    CL_NOT_IMPLEMENTED();
}

bool XMLDocument::validateAndReturnError(CLError **)
{
    CL_NOT_IMPLEMENTED();
    return false;
}
