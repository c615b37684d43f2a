/*
 * Reads, edits, serialises and queries nodes of a libxml2 tree through shared handles. A handle
 * holds a raw node pointer plus a share of the tree that owns it, while the node's _private field
 * (documentHandle on the tree for a document) points back to the handle without owning it.
 * Navigation picks a raw node, skips kinds that do not count as children, and goes through
 * XMLTree::wrap, which reuses or makes the handle. Changes of structure go through XMLTree's
 * moveNode and detachNode, which keep those links right. Text goes in through xmlText and comes
 * out decoded from UTF-8.
 */
#include "platform/XMLNode.h"

#include "platform/Assertion.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "platform/XMLTree.h"

#include <algorithm>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace platform {

namespace {
    namespace xmlnodedetail {

        // Recurses through elements and gathers raw UTF-8, so the caller decodes once at the end.
        // Comments, processing instructions and entity references add nothing:
        // <a>x<!--c--><b>y</b></a> gives "xy".
        void appendText(const xmlNode *node, QByteArray &out)
        {
            for (const xmlNode *child = node->children; child; child = child->next) {
                switch (child->type) {
                case XML_TEXT_NODE:
                case XML_CDATA_SECTION_NODE:
                    out.append(reinterpret_cast<const char *>(child->content));
                    break;
                case XML_ELEMENT_NODE:
                    appendText(child, out);
                    break;
                default:
                    break;
                }
            }
        }

        xmlNodePtr visibleSibling(const xmlNode *node, bool forward)
        {
            // An attribute's next and prev link to other attributes, not to children of the
            // element, so they must not be followed here.
            if (node->type == XML_ATTRIBUTE_NODE || XMLTree::isDetachedRoot(node))
                return nullptr;
            for (xmlNodePtr sibling = forward ? node->next : node->prev; sibling;
                 sibling = forward ? sibling->next : sibling->prev) {
                if (isVisibleChild(sibling))
                    return sibling;
            }
            return nullptr;
        }

        // Called by libxml2 with the QString that nodesForXPath set as userData. The first message
        // is kept and later ones are ignored; trimming drops the line end libxml2 puts on its
        // messages.
        void recordXPathError(void *userData, xmlErrorPtr error)
        {
            auto *message = static_cast<QString *>(userData);
            if (message->isEmpty() && error && error->message)
                *message = QString::fromUtf8(error->message).trimmed();
        }

    } // namespace xmlnodedetail
} // namespace

// Only stores the pair. XMLTree::wrap records the back pointer afterwards, so a handle made any
// other way would not be found again for its node.
XMLNode::XMLNode(xmlNodePtr node, std::shared_ptr<XMLTree> tree)
    : _node(node)
    , _tree(std::move(tree))
{
}

XMLNode::~XMLNode()
{
    // Clears the back pointer so that the next wrap makes a new handle instead of using a dead
    // one. The node is still valid here, because _tree is released only after this body. A
    // document's handle is kept on the tree, since the document's own _private holds the XMLTree.
    if (_node->type == XML_DOCUMENT_NODE)
        _tree->documentHandle = nullptr;
    else
        _node->_private = nullptr;
}

std::shared_ptr<XMLNode> XMLNode::wrap(xmlNodePtr node)
{
    return XMLTree::wrap(node);
}

XMLNode::Kind XMLNode::kind() const
{
    switch (_node->type) {
    case XML_DOCUMENT_NODE:
        return Kind::Document;
    case XML_ELEMENT_NODE:
        return Kind::Element;
    case XML_ATTRIBUTE_NODE:
        return Kind::Attribute;
    case XML_TEXT_NODE:
    // CDATA sections count as text; callers cannot tell the two apart by kind.
    case XML_CDATA_SECTION_NODE:
        return Kind::Text;
    case XML_COMMENT_NODE:
        return Kind::Comment;
    case XML_PI_NODE:
        return Kind::ProcessingInstruction;
    default:
        return Kind::Other;
    }
}

QString XMLNode::name() const
{
    return nameOf(_node);
}

QString XMLNode::nameOf(const xmlNode *node)
{
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
        // libxml2 keeps prefix and local name apart, so a qualified name such as "p:item" has to
        // be joined. A default namespace has a null prefix and adds nothing.
        if (node->ns && node->ns->prefix)
            return fromXmlChar(node->ns->prefix) + QLatin1Char(':') + fromXmlChar(node->name);
        return fromXmlChar(node->name);
    case XML_PI_NODE:
        return fromXmlChar(node->name);
    default:
        return {};
    }
}

namespace {
    namespace xmlnodedetail {

        // The name as libxml2 holds it when that is the whole qualified name in
        // plain ASCII; otherwise null, and the caller compares the decoded name.
        QByteArrayView plainName(const xmlNode *node)
        {
            if (node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE
                && node->type != XML_PI_NODE)
                return {};
            // With a prefix there is no single run of bytes that holds the whole qualified name.
            if (node->type != XML_PI_NODE && node->ns && node->ns->prefix)
                return {};
            const QByteArrayView name(reinterpret_cast<const char *>(node->name));
            // The texts compared are Latin-1 while names are UTF-8, so bytes from 0x80 up mean
            // different things on the two sides.
            if (std::any_of(name.begin(), name.end(), [](char c) { return uchar(c) >= 0x80; }))
                return {};
            return name;
        }

        bool sameASCII(QByteArrayView bytes, QLatin1StringView text, Qt::CaseSensitivity cs)
        {
            // The size test comes first because std::equal reads as many bytes from text as there
            // are in bytes.
            return bytes.size() == text.size()
                && (cs == Qt::CaseSensitive
                        ? std::equal(bytes.begin(), bytes.end(), text.begin())
                        : qstrnicmp(bytes.data(), text.data(), size_t(text.size())) == 0);
        }

        bool isASCII(QLatin1StringView text)
        {
            return std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; });
        }

    } // namespace xmlnodedetail
} // namespace

bool XMLNode::nameEquals(QLatin1StringView text, Qt::CaseSensitivity cs) const
{
    return nameEquals(_node, text, cs);
}

bool XMLNode::nameEndsWith(QLatin1StringView text, Qt::CaseSensitivity cs) const
{
    return nameEndsWith(_node, text, cs);
}

bool XMLNode::nameEquals(const xmlNode *node, QLatin1StringView text, Qt::CaseSensitivity cs)
{
    // Equal bytes are the same name when the text is ASCII, and no other
    // bytes can be: the common test needs no scan for other characters.
    if (cs == Qt::CaseSensitive && node->type == XML_ELEMENT_NODE
        && !(node->ns && node->ns->prefix) && xmlnodedetail::isASCII(text)) {
        const char *name = reinterpret_cast<const char *>(node->name);
        // The comparison covers only the length of text, so the next byte must end the name: "p"
        // matches the first byte of "properties", but name[1] is 'r' and the answer is false.
        return qstrncmp(name, text.data(), size_t(text.size())) == 0
            && name[text.size()] == '\0';
    }
    // Attributes, processing instructions, prefixed names and tests that ignore case come this
    // way. A null view means the name must be decoded, which costs an allocation.
    const QByteArrayView plain = xmlnodedetail::plainName(node);
    if (plain.isNull())
        return nameOf(node).compare(text, cs) == 0;
    return xmlnodedetail::sameASCII(plain, text, cs);
}

bool XMLNode::nameEndsWith(const xmlNode *node, QLatin1StringView text, Qt::CaseSensitivity cs)
{
    const QByteArrayView plain = xmlnodedetail::plainName(node);
    if (plain.isNull())
        return nameOf(node).endsWith(text, cs);
    // The length must be tested before last(), which requires a count no larger than the view.
    return plain.size() >= text.size()
        && xmlnodedetail::sameASCII(plain.last(text.size()), text, cs);
}

QString XMLNode::localName() const
{
    if (_node->type != XML_ELEMENT_NODE && _node->type != XML_ATTRIBUTE_NODE)
        return name();
    const QString qualified = fromXmlChar(_node->name);
    // Names made without a namespace may still carry a prefix in the text.
    const qsizetype colon = qualified.indexOf(QLatin1Char(':'));
    // Cuts at the first colon: "p:item" gives "item" and "a:b:c" gives "b:c".
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

QString XMLNode::prefix() const
{
    if (_node->type != XML_ELEMENT_NODE && _node->type != XML_ATTRIBUTE_NODE)
        return {};
    if (_node->ns && _node->ns->prefix)
        return fromXmlChar(_node->ns->prefix);
    // Without a bound prefix, the part of the name before a colon is answered. Such an element can
    // report the prefix "p" while URI() is empty.
    const QString qualified = fromXmlChar(_node->name);
    const qsizetype colon = qualified.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : qualified.left(colon);
}

QString XMLNode::URI() const
{
    if ((_node->type == XML_ELEMENT_NODE || _node->type == XML_ATTRIBUTE_NODE) && _node->ns)
        return fromXmlChar(_node->ns->href);
    return {};
}

QString XMLNode::stringValue() const
{
    switch (_node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        return fromXmlChar(_node->content);
    default: {
        QByteArray text;
        if (_node->type == XML_DOCUMENT_NODE || _node->type == XML_ELEMENT_NODE
            || _node->type == XML_ATTRIBUTE_NODE) {
            xmlnodedetail::appendText(_node, text);
        }
        return QString::fromUtf8(text);
    }
    }
}

void XMLNode::setStringValue(const QString &text)
{
    // xmlText drops characters XML does not allow, so the stored text can be shorter than the one
    // given. bytes must outlive content, which points into it.
    const QByteArray bytes = xmlText(text);
    const auto *content = reinterpret_cast<const xmlChar *>(bytes.constData());
    switch (_node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        // For these kinds libxml2 stores the content literally. For elements and attributes it
        // would parse entity references in it, so the cases below build a text node themselves.
        xmlNodeSetContent(_node, content);
        return;
    case XML_ATTRIBUTE_NODE: {
        // Attribute children are never handed out, so they can be freed.
        xmlFreeNodeList(_node->children);
        xmlNodePtr textNode = xmlNewDocText(_node->doc, content);
        textNode->parent = _node;
        _node->children = _node->last = textNode;
        return;
    }
    case XML_ELEMENT_NODE: {
        // Each detached child leaves the list, so the first one is taken until none remain.
        // Freeing them directly would leave handles to them dangling; a child whose subtree has no
        // handles is freed with its temporary fragment.
        while (_node->children)
            XMLTree::detachNode(_node->children);
        // An empty text leaves the element with no children rather than with an empty text node.
        if (!bytes.isEmpty())
            XMLTree::moveNode(xmlNewDocText(_tree->doc(), content), _node, nullptr);
        return;
    }
    default:
        return;
    }
}

std::shared_ptr<XMLNode> XMLNode::parent() const
{
    // The raw parent of a detached root is the fragment's holder element, which is internal and
    // must not reach callers.
    if (XMLTree::isDetachedRoot(_node))
        return nullptr;
    return XMLTree::wrap(_node->parent);
}

std::shared_ptr<XMLDocument> XMLNode::rootDocument() const
{
    // Holds for every node of a detached subtree, not just its root, since they all share the
    // fragment's tree.
    if (_tree->isFragment())
        return nullptr;
    // The cast holds because wrap makes an XMLDocument handle for each document node.
    return std::static_pointer_cast<XMLDocument>(
        XMLTree::wrap(reinterpret_cast<xmlNodePtr>(_tree->doc())));
}

int XMLNode::index() const
{
    if (!_node->parent || _node->type == XML_ATTRIBUTE_NODE || XMLTree::isDetachedRoot(_node))
        return -1;
    int position = 0;
    for (xmlNodePtr sibling = _node->parent->children; sibling; sibling = sibling->next) {
        if (sibling == _node)
            return position;
        // Counts as visibleChildAt does, so that index() and childAtIndex() agree: in a document
        // with a doctype, a comment and a root element, the root is at 1.
        if (isVisibleChild(sibling))
            ++position;
    }
    return -1;
}

int XMLNode::childCount() const
{
    // An attribute answers 0, although libxml2 keeps its value in a child text node.
    return visibleChildCount(_node);
}

QList<std::shared_ptr<XMLNode>> XMLNode::children() const
{
    QList<std::shared_ptr<XMLNode>> result;
    // Gathers the handles before returning, so a caller may move or detach nodes while going
    // through the list.
    for (xmlNodePtr child = visibleChildAt(_node, 0); child;
         child = xmlnodedetail::visibleSibling(child, true)) {
        result.append(XMLTree::wrap(child));
    }
    return result;
}

std::shared_ptr<XMLNode> XMLNode::childAtIndex(int index) const
{
    // Walks from the first child, so looping over indexes takes quadratic time; children() makes
    // one pass. A negative or too large index gives null.
    return XMLTree::wrap(visibleChildAt(_node, index));
}

std::shared_ptr<XMLNode> XMLNode::nextSibling() const
{
    return XMLTree::wrap(xmlnodedetail::visibleSibling(_node, true));
}

std::shared_ptr<XMLNode> XMLNode::previousSibling() const
{
    return XMLTree::wrap(xmlnodedetail::visibleSibling(_node, false));
}

void XMLNode::detach()
{
    if (_node->type == XML_DOCUMENT_NODE || !_node->parent)
        return;
    XMLTree::detachNode(_node);
}

std::shared_ptr<XMLElement> XMLNode::asElement()
{
    // The cast relies on wrap choosing the handle class by node type. The result shares ownership
    // with the existing handle.
    return isElement() ? std::static_pointer_cast<XMLElement>(shared_from_this()) : nullptr;
}

std::shared_ptr<const XMLElement> XMLNode::asElement() const
{
    return isElement() ? std::static_pointer_cast<const XMLElement>(shared_from_this()) : nullptr;
}

QString XMLNode::XMLString(Option option) const
{
    if (_node->type == XML_DOCUMENT_NODE)
        return QString::fromUtf8(static_cast<const XMLDocument *>(this)->XMLData(option));
    xmlBufferPtr buffer = xmlBufferCreate();
    // Writes only the namespace declarations made inside this subtree; a prefix declared on an
    // ancestor appears without its declaration.
    xmlNodeDump(buffer, _node->doc, _node, 0, option == PrettyPrint ? 1 : 0);
    // The content belongs to the buffer, so it is decoded before the buffer is freed.
    const QString result = QString::fromUtf8(
        reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return result;
}

QList<std::shared_ptr<XMLNode>> XMLNode::nodesForXPath(
    const QString &xpath, Error *outError, const QHash<QString, QString> &namespaces) const
{
    QList<std::shared_ptr<XMLNode>> result;
    xmlXPathContextPtr context = xmlXPathNewContext(_tree->doc());
    if (!context)
        return result;
    QString message;
    // Relative expressions start from this node.
    context->node = _node;
    // Without a handler of its own, the context would pass errors to libxml2's global one, and the
    // message would not reach outError.
    context->error = &xmlnodedetail::recordXPathError;
    context->userData = &message;
    // XPath does not see the prefixes declared in the document. "p:item" needs "p" in this map,
    // and a plain "item" matches only elements without a namespace.
    for (auto it = namespaces.cbegin(); it != namespaces.cend(); ++it) {
        xmlXPathRegisterNs(context, BAD_CAST it.key().toUtf8().constData(),
            BAD_CAST it.value().toUtf8().constData());
    }
    xmlXPathObjectPtr object = xmlXPathEvalExpression(BAD_CAST xpath.toUtf8().constData(), context);
    if (!object) {
        // Both texts go into one arg() call, so a "%2" inside the expression is not taken for a
        // placeholder.
        setError(outError, QStringLiteral("XML"), 1,
            QStringLiteral("Invalid XPath expression \"%1\": %2")
                .arg(xpath, message.isEmpty() ? QStringLiteral("error") : message));
    } else if (object->type != XPATH_NODESET) {
        // The expression is valid but gives a number, string or boolean, as "count(//p)" does;
        // code 2 tells this from the syntax or evaluation failure above.
        setError(outError, QStringLiteral("XML"), 2,
            QStringLiteral("The XPath expression \"%1\" does not select nodes").arg(xpath));
    } else if (object->nodesetval) {
        for (int i = 0; i < object->nodesetval->nodeNr; ++i) {
            xmlNodePtr node = object->nodesetval->nodeTab[i];
            // Namespace nodes are copies that belong to no tree.
            if (node->type != XML_NAMESPACE_DECL)
                result.append(XMLTree::wrap(node));
        }
    }
    // Frees the result set but not the tree nodes it points to, so the handles in result stay
    // valid. The call accepts the null object of a failed evaluation.
    xmlXPathFreeObject(object);
    xmlXPathFreeContext(context);
    return result;
}

std::shared_ptr<XMLNode> XMLNode::textWithStringValue(const QString &text)
{
    auto fragment = XMLTree::makeFragment();
    xmlNodePtr node = xmlNewDocText(fragment->doc(), BAD_CAST xmlText(text).constData());
    // Linking the node under the holder is what makes it a detached root, with no parent or
    // siblings to callers, and puts it in the tree that will free it.
    XMLTree::moveNode(node, fragment->holder(), nullptr);
    // The new handle takes a share of the tree, which keeps the node alive once the local fragment
    // pointer goes.
    return XMLTree::wrap(node);
}

std::shared_ptr<XMLNode> XMLNode::commentWithStringValue(const QString &text)
{
    auto fragment = XMLTree::makeFragment();
    xmlNodePtr node = xmlNewDocComment(fragment->doc(), BAD_CAST xmlText(text).constData());
    // Must come before wrap: until it is linked, the comment belongs to no child list and would
    // not be freed with the fragment.
    XMLTree::moveNode(node, fragment->holder(), nullptr);
    return XMLTree::wrap(node);
}

} // namespace platform
