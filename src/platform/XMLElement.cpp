/*
 * Works directly on libxml2's linked lists of attributes, namespace declarations and children, and
 * turns a node into a shared handle only when it is returned to a caller. Without a URI, names are
 * matched as qualified names in UTF-8, so walking many nodes decodes nothing. Nodes that may
 * already have handles or another parent are moved and detached through XMLTree, while nodes just
 * made here are linked with xmlAddChild. Namespaced elements and attributes share one helper that
 * reuses or adds a declaration. Children pass one check before they are inserted.
 */
#include "platform/XMLElement.h"

#include "platform/Assertion.h"
#include "platform/XMLTree.h"

#include <QSet>

namespace platform {

namespace {
    namespace xmlelementdetail {

        // Splits at the first colon only: "svg:rect" gives "svg" and "rect", "a:b:c" gives "a" and
        // "b:c". Without a colon the prefix is a null string.
        std::pair<QString, QString> splitQualifiedName(const QString &name)
        {
            const qsizetype colon = name.indexOf(QLatin1Char(':'));
            if (colon < 0)
                return { QString(), name };
            return { name.left(colon), name.mid(colon + 1) };
        }

        // A name stored whole as "a:b" on a node without a namespace comes out the same as "b"
        // bound to prefix "a".
        QString qualifiedName(const xmlNode *node)
        {
            const QString local = fromXmlChar(node->name);
            if (node->ns && node->ns->prefix)
                return fromXmlChar(node->ns->prefix) + QLatin1Char(':') + local;
            return local;
        }

        // A view up to the terminating zero, not a copy: it must not outlive the node's string. A
        // null pointer gives an empty view.
        QByteArrayView bytes(const xmlChar *text)
        {
            return QByteArrayView(reinterpret_cast<const char *>(text));
        }

        // Compares in UTF-8, so that lookups walking many nodes decode none of them.
        bool hasQualifiedName(const xmlNode *node, QByteArrayView name)
        {
            const QByteArrayView local = bytes(node->name);
            // A default namespace has a null prefix, so its elements match by bare name. So does a
            // node without a namespace whose stored name itself holds a colon.
            if (!node->ns || !node->ns->prefix)
                return name == local;
            const QByteArrayView prefix = bytes(node->ns->prefix);
            // The size test comes first: it keeps at() in range and stops prefix and local name
            // from overlapping. For "svg:rect", 8 = 3 + 1 + 4 and the colon must be at index 3.
            return name.size() == prefix.size() + 1 + local.size() && name.startsWith(prefix)
                && name.at(prefix.size()) == ':' && name.endsWith(local);
        }

        // An empty URI means "compare the qualified name", not "must have no namespace". With a
        // URI, the namespace and the local name are compared and the prefix used in the document
        // doesn't matter.
        xmlAttrPtr findAttribute(const xmlNode *element, const QString &name, const QString &URI)
        {
            const XMLBytes nameBytes(name, XMLBytes::Name);
            const XMLBytes URIBytes(URI, XMLBytes::Name);
            for (xmlAttrPtr attr = element->properties; attr; attr = attr->next) {
                // xmlAttr and xmlNode begin with the same fields up to `ns`, so name and namespace
                // can be read through the cast. Fields after that, such as `content` or
                // `properties`, must not be.
                const auto *node = reinterpret_cast<const xmlNode *>(attr);
                if (URI.isEmpty()) {
                    if (hasQualifiedName(node, nameBytes.view()))
                        return attr;
                } else if (attr->ns && bytes(attr->ns->href) == URIBytes.view()
                    && bytes(attr->name) == nameBytes.view()) {
                    return attr;
                }
            }
            return nullptr;
        }

        QString attributeText(const xmlAttr *attr)
        {
            // Nearly every value is one text node: decoded at once, without a copy.
            const xmlNode *only = attr->children;
            if (only && !only->next && only->type == XML_TEXT_NODE && only->content
                && *only->content)
                return fromXmlChar(only->content);
            // Several text nodes, an empty one or no child at all end up here. The bytes are
            // joined before decoding, and children that are not text are skipped.
            QByteArray text;
            for (const xmlNode *child = attr->children; child; child = child->next) {
                if (child->type == XML_TEXT_NODE)
                    text.append(reinterpret_cast<const char *>(child->content));
            }
            return QString::fromUtf8(text);
        }

        // The namespace for `URI` in scope at the element, declared on it when needed
        // with the preferred prefix, or a made-up one when that is taken.
        xmlNsPtr namespaceFor(xmlNodePtr element, const QString &URI,
            const QString &preferredPrefix, bool allowDefault)
        {
            const QByteArray href = URI.toUtf8();
            // Searches the element and its ancestors, so a declaration further up is reused rather
            // than repeated.
            if (xmlNsPtr found
                = xmlSearchNsByHref(element->doc, element, BAD_CAST href.constData())) {
                // A default namespace doesn't apply to attributes: an attribute without a prefix
                // is in no namespace. Callers that name an attribute therefore pass false and get
                // a prefixed declaration even if the URI is already the default.
                if (found->prefix || allowDefault)
                    return found;
            }
            QString prefix = preferredPrefix;
            if (prefix.isEmpty() && !allowDefault)
                prefix = QStringLiteral("ns");
            // Tries "ns", "ns1", "ns2" and so on until one is free. Only this element's own
            // declarations count as taken; a prefix from an ancestor may be declared again here
            // and then hides the outer one. The list is finite, so the loop ends.
            for (int n = 0;; ++n) {
                const QString candidate = n == 0 ? prefix : prefix + QString::number(n);
                const QByteArray bytes = candidate.toUtf8();
                // libxml2 marks the default namespace by a null prefix, not an empty one.
                // xmlStrEqual treats two nulls as equal, so the test below covers that case too.
                const xmlChar *p = candidate.isEmpty() ? nullptr : BAD_CAST bytes.constData();
                bool taken = false;
                for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next)
                    taken = taken || xmlStrEqual(ns->prefix, p);
                if (!taken)
                    return xmlNewNs(element, BAD_CAST href.constData(), p);
            }
        }

        // Climbs the parent links from `node`, so the cost depends on depth and not on the size of
        // the tree.
        bool isAncestorOrSelf(const xmlNode *candidate, const xmlNode *node)
        {
            for (; node; node = node->parent) {
                if (node == candidate)
                    return true;
            }
            return false;
        }

    } // namespace xmlelementdetail
} // namespace

// The new element lives in a fragment of its own until it is moved elsewhere, so that it has a
// document and a parent from the start.
std::shared_ptr<XMLElement> XMLElement::create(const QString &name, const QString &URI)
{
    ZT_ASSERT_PARAM(!name.isEmpty());
    auto fragment = XMLTree::makeFragment();
    const auto [prefix, local] = xmlelementdetail::splitQualifiedName(name);
    // Without a URI, "svg:rect" is stored whole as the node's name and no namespace is bound. With
    // one, the node is named "rect" and "svg" becomes the preferred prefix.
    const XMLBytes nodeName(URI.isEmpty() ? name : local, XMLBytes::Name);
    xmlNodePtr node = xmlNewDocNode(fragment->doc(), nullptr, nodeName.data(), nullptr);
    // A new node has no handles and no namespaces yet: linking is all.
    xmlAddChild(fragment->holder(), node);
    if (!URI.isEmpty())
        xmlSetNs(node, xmlelementdetail::namespaceFor(node, URI, prefix, true));
    return std::static_pointer_cast<XMLElement>(XMLTree::wrap(node));
}

std::shared_ptr<XMLElement> XMLElement::createWithStringValue(
    const QString &name, const QString &text)
{
    auto element = create(name);
    element->setStringValue(text);
    return element;
}

// An absent attribute gives nullopt, which callers can tell from one that is present but empty.
std::optional<QString> XMLElement::attributeValue(const QString &name, const QString &URI) const
{
    if (const xmlAttr *attr = xmlelementdetail::findAttribute(xmlNodePointer(), name, URI))
        return xmlelementdetail::attributeText(attr);
    return std::nullopt;
}

// The Latin-1 bytes are compared with UTF-8 as they are, without conversion, so `name` must be
// plain ASCII.
std::optional<QString> XMLElement::attributeValue(QLatin1StringView name) const
{
    const QByteArrayView nameBytes(name.data(), name.size());
    for (xmlAttrPtr attr = xmlNodePointer()->properties; attr; attr = attr->next) {
        if (xmlelementdetail::hasQualifiedName(reinterpret_cast<const xmlNode *>(attr), nameBytes))
            return xmlelementdetail::attributeText(attr);
    }
    return std::nullopt;
}

bool XMLElement::hasAttribute(const QString &name, const QString &URI) const
{
    return xmlelementdetail::findAttribute(xmlNodePointer(), name, URI) != nullptr;
}

void XMLElement::setAttribute(const QString &name, const QString &value, const QString &URI)
{
    ZT_ASSERT_PARAM(!name.isEmpty());
    xmlNodePtr node = xmlNodePointer();
    const XMLBytes text(value, XMLBytes::Text);
    if (xmlAttrPtr attr = xmlelementdetail::findAttribute(node, name, URI)) {
        // Passes the found attribute's own namespace and name, so the value is replaced in place:
        // its prefix and its position among the attributes stay.
        xmlSetNsProp(node, attr->ns, attr->name, text.data());
        return;
    }
    if (URI.isEmpty()) {
        // A prefix in the name stays part of the stored name. Later lookups without a URI still
        // find it, as they compare the whole name when no namespace is bound.
        xmlNewNsProp(node, nullptr, XMLBytes(name, XMLBytes::Name).data(), text.data());
        return;
    }
    const auto [prefix, local] = xmlelementdetail::splitQualifiedName(name);
    // With name "href" and a URI not yet declared, this declares the prefix "ns" on the element
    // and the attribute is written as "ns:href".
    xmlNsPtr ns = xmlelementdetail::namespaceFor(node, URI, prefix, false);
    xmlNewNsProp(node, ns, XMLBytes(local, XMLBytes::Name).data(), text.data());
}

void XMLElement::removeAttributeForName(const QString &name, const QString &URI)
{
    xmlAttrPtr attr = xmlelementdetail::findAttribute(xmlNodePointer(), name, URI);
    if (!attr)
        return;
    // xmlRemoveProp frees the attribute. One with `_private` set may still be referred to from a
    // handle, so it is detached instead and stays alive.
    if (attr->_private)
        XMLTree::detachNode(reinterpret_cast<xmlNodePtr>(attr));
    else
        xmlRemoveProp(attr);
}

// In document order. Namespace declarations are not among them, since libxml2 keeps those in
// `nsDef`, apart from the attributes.
QList<XMLAttribute> XMLElement::attributes() const
{
    QList<XMLAttribute> result;
    for (xmlAttrPtr attr = xmlNodePointer()->properties; attr; attr = attr->next) {
        const auto *node = reinterpret_cast<const xmlNode *>(attr);
        result.append({ xmlelementdetail::qualifiedName(node), fromXmlChar(attr->name),
            attr->ns ? fromXmlChar(attr->ns->href) : QString(),
            xmlelementdetail::attributeText(attr) });
    }
    return result;
}

QList<std::pair<QString, QString>> XMLElement::attributeNamesAndValues() const
{
    QList<std::pair<QString, QString>> result;
    for (xmlAttrPtr attr = xmlNodePointer()->properties; attr; attr = attr->next) {
        result.append({ xmlelementdetail::qualifiedName(reinterpret_cast<const xmlNode *>(attr)),
            xmlelementdetail::attributeText(attr) });
    }
    return result;
}

std::shared_ptr<XMLNode> XMLElement::attributeForName(const QString &name, const QString &URI) const
{
    return XMLTree::wrap(
        reinterpret_cast<xmlNodePtr>(xmlelementdetail::findAttribute(xmlNodePointer(), name, URI)));
}

// Only what this element declares itself; declarations inherited from ancestors are left out.
QHash<QString, QString> XMLElement::namespaceDeclarations() const
{
    QHash<QString, QString> result;
    for (xmlNsPtr ns = xmlNodePointer()->nsDef; ns; ns = ns->next)
        result.insert(fromXmlChar(ns->prefix), fromXmlChar(ns->href));
    return result;
}

// Keeps the order of declaration, which the hash above loses.
QList<std::pair<QString, QString>> XMLElement::orderedNamespaceDeclarations() const
{
    QList<std::pair<QString, QString>> result;
    for (xmlNsPtr ns = xmlNodePointer()->nsDef; ns; ns = ns->next)
        result.append({ fromXmlChar(ns->prefix), fromXmlChar(ns->href) });
    return result;
}

// Drops every declaration in the subtree and puts the given list on this element alone. Names are
// bound anew by prefix, not by URI: an element "a:x" takes whatever URI the list gives "a". If the
// list lacks "a", the element ends up in no namespace, as plain "x".
void XMLElement::replaceNamespaceDeclarationsOfTree(const QList<std::pair<QString, QString>> &declarations)
{
    xmlNodePtr root = xmlNodePointer();
    xmlNsPtr first = nullptr;
    xmlNsPtr *tail = &first;
    QSet<QString> declared;
    for (const auto &[prefix, URI] : declarations) {
        // For a repeated prefix the first declaration wins.
        if (declared.contains(prefix))
            continue;
        declared.insert(prefix);
        const QByteArray bytes = prefix.toUtf8();
        // Made without an owning element and chained by hand, because the old declarations are
        // still on the root at this point. xmlNewNs copies both strings, so the temporaries may
        // go.
        xmlNsPtr ns = xmlNewNs(nullptr, BAD_CAST URI.toUtf8().constData(),
            prefix.isEmpty() ? nullptr : BAD_CAST bytes.constData());
        if (!ns)
            continue;
        *tail = ns;
        tail = &ns->next;
    }
    QList<xmlNodePtr> elements;
    QSet<xmlNsPtr> taken;
    // Walks the elements in document order without recursion, so deep nesting can't exhaust the
    // stack.
    for (xmlNodePtr node = root; node;) {
        elements.append(node);
        for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next)
            taken.insert(ns);
        xmlNodePtr next = node->children;
        while (next && next->type != XML_ELEMENT_NODE)
            next = next->next;
        // With no child element left, climbs until an ancestor has a following sibling element.
        // For a root holding a (with child b) and c, the step after b climbs to a and finds c.
        // Stopping at `root` keeps the walk out of the root's own siblings.
        for (xmlNodePtr up = node; !next && up && up != root; up = up->parent) {
            next = up->next;
            while (next && next->type != XML_ELEMENT_NODE)
                next = next->next;
        }
        node = next;
    }
    // Only names bound by a declaration taken off are bound anew ("xml:" is
    // declared by no element), and all before any old declaration is freed.
    const auto rebound = [&](xmlNsPtr old) -> xmlNsPtr {
        // A namespace declared above this element is not in `taken` and stays bound as it was.
        if (!old || !taken.contains(old))
            return old;
        for (xmlNsPtr ns = first; ns; ns = ns->next) {
            if (xmlStrEqual(ns->prefix, old->prefix))
                return ns;
        }
        return nullptr;
    };
    for (xmlNodePtr node : std::as_const(elements)) {
        node->ns = rebound(node->ns);
        for (xmlAttrPtr attr = node->properties; attr; attr = attr->next)
            attr->ns = rebound(attr->ns);
    }
    // A separate pass, since a descendant may point to a declaration of any element above it, and
    // `rebound` reads the old prefix.
    for (xmlNodePtr node : std::as_const(elements)) {
        xmlFreeNsList(node->nsDef);
        node->nsDef = nullptr;
    }
    root->nsDef = first;
}

void XMLElement::addNamespace(const QString &prefix, const QString &URI)
{
    xmlNodePtr node = xmlNodePointer();
    const QByteArray bytes = prefix.toUtf8();
    const xmlChar *p = prefix.isEmpty() ? nullptr : BAD_CAST bytes.constData();
    // A prefix already declared on this element keeps its URI, even if the new one differs. The
    // same prefix on an ancestor doesn't count and gets hidden.
    for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next) {
        if (xmlStrEqual(ns->prefix, p))
            return;
    }
    xmlNewNs(node, BAD_CAST URI.toUtf8().constData(), p);
}

// Looks through the ancestors too. An empty prefix asks for the default namespace; an undeclared
// one gives a null string.
QString XMLElement::resolveNamespaceURIForPrefix(const QString &prefix) const
{
    xmlNodePtr node = xmlNodePointer();
    const QByteArray bytes = prefix.toUtf8();
    xmlNsPtr ns
        = xmlSearchNs(node->doc, node, prefix.isEmpty() ? nullptr : BAD_CAST bytes.constData());
    return ns ? fromXmlChar(ns->href) : QString();
}

// Makes no handle for the child, which saves work when many elements are written. Keys must differ
// from each other, since xmlNewNsProp adds without looking for an existing attribute.
void XMLElement::addChildElement(
    const QString &name, std::initializer_list<std::pair<QString, QString>> attributes)
{
    ZT_ASSERT_PARAM(!name.isEmpty());
    xmlNodePtr parent = xmlNodePointer();
    xmlNodePtr node
        = xmlNewDocNode(parent->doc, nullptr, XMLBytes(name, XMLBytes::Name).data(), nullptr);
    for (const auto &[key, value] : attributes) {
        // A null value leaves the attribute out; an empty but non-null one is written as an empty
        // attribute.
        if (!value.isNull())
            xmlNewNsProp(node, nullptr, XMLBytes(key, XMLBytes::Name).data(),
                XMLBytes(value, XMLBytes::Text).data());
    }
    xmlAddChild(parent, node);
}

std::shared_ptr<XMLElement> XMLElement::addElement(const QString &name)
{
    ZT_ASSERT_PARAM(!name.isEmpty());
    xmlNodePtr parent = xmlNodePointer();
    xmlNodePtr node
        = xmlNewDocNode(parent->doc, nullptr, XMLBytes(name, XMLBytes::Name).data(), nullptr);
    xmlAddChild(parent, node);
    return std::static_pointer_cast<XMLElement>(XMLTree::wrap(node));
}

// The child carries its own declaration even if an ancestor has the same one. "m:math" declares
// the prefix "m", while "math" makes the URI the child's default namespace.
std::shared_ptr<XMLElement> XMLElement::addElementDeclaringNamespace(
    const QString &name, const QString &URI)
{
    ZT_ASSERT_PARAM(!name.isEmpty() && !URI.isEmpty());
    xmlNodePtr parent = xmlNodePointer();
    const auto [prefix, local] = xmlelementdetail::splitQualifiedName(name);
    xmlNodePtr node
        = xmlNewDocNode(parent->doc, nullptr, XMLBytes(local, XMLBytes::Name).data(), nullptr);
    // Looked up before linking, so found on the node alone as in create().
    xmlSetNs(node, xmlelementdetail::namespaceFor(node, URI, prefix, true));
    xmlAddChild(parent, node);
    return std::static_pointer_cast<XMLElement>(XMLTree::wrap(node));
}

bool XMLElement::renameInPlace(const QString &name)
{
    xmlNodePtr node = xmlNodePointer();
    // Only simple names can be swapped this way: a colon or a bound namespace would also require
    // changing `ns`. On false nothing was changed.
    if (name.isEmpty() || name.contains(QLatin1Char(':')) || node->ns)
        return false;
    xmlNodeSetName(node, XMLBytes(name, XMLBytes::Name).data());
    return true;
}

// A null position means "append". A child that already has a parent is moved, not copied.
void XMLElement::addChild(const std::shared_ptr<XMLNode> &child)
{
    XMLTree::moveNode(insertable(child), xmlNodePointer(), nullptr);
}

void XMLElement::insertChild(const std::shared_ptr<XMLNode> &child, int index)
{
    xmlNodePtr childNode = insertable(child);
    // The index is resolved before the child leaves its old place. With a, b, c, inserting a at 2
    // puts it before c and gives b, a, c, so a ends at index 1.
    ZT_ASSERT_PARAM(index >= 0);
    // Past the last child there is nothing to insert before; one further is out of range.
    xmlNodePtr before = visibleChildAt(xmlNodePointer(), index);
    // With three children, 0 to 2 insert before a child, 3 appends and 4 is refused.
    ZT_ASSERT_PARAM(before || index == 0 || visibleChildAt(xmlNodePointer(), index - 1));
    if (before == childNode)
        return;
    XMLTree::moveNode(childNode, xmlNodePointer(), before);
}

void XMLElement::removeChildAtIndex(int index)
{
    auto child = childAtIndex(index);
    ZT_ASSERT_PARAM(child);
    child->detach();
}

void XMLElement::replaceChildAtIndex(int index, const std::shared_ptr<XMLNode> &node)
{
    auto old = childAtIndex(index);
    ZT_ASSERT_PARAM(old);
    // Without this, insertChild would find the node already in place and do nothing, and the
    // detach below would then remove it.
    if (old == node)
        return;
    // The old child marks the position until the new one is in, so it is detached last.
    insertChild(node, index);
    old->detach();
}

void XMLElement::setChildren(const QList<std::shared_ptr<XMLNode>> &children)
{
    // Children that stay are never detached in between; they are only reordered by the second
    // loop.
    QSet<xmlNodePtr> kept;
    kept.reserve(children.size());
    for (const auto &child : children) {
        if (child)
            kept.insert(child->xmlNodePointer());
    }
    for (xmlNodePtr child = xmlNodePointer()->children; child;) {
        // Read before detaching, which takes the child out of the sibling list.
        xmlNodePtr next = child->next;
        if (!kept.contains(child))
            XMLTree::detachNode(child);
        child = next;
    }
    // Each child goes to the end in turn, which yields the list's order. With a, b, c and the list
    // c, a, d: b is detached, then c, a and d are appended, leaving c, a, d.
    for (const auto &child : children)
        addChild(child);
}

xmlNodePtr XMLElement::insertable(const std::shared_ptr<XMLNode> &child) const
{
    ZT_ASSERT_PARAM(child);
    ZT_ASSERT_PARAM(child->kind() != Kind::Document && child->kind() != Kind::Attribute);
    xmlNodePtr childNode = child->xmlNodePointer();
    // Inserting an element into itself or into one of its descendants would close a loop in the
    // tree.
    ZT_ASSERT_PARAM(!xmlelementdetail::isAncestorOrSelf(childNode, xmlNodePointer()));
    return childNode;
}

QList<std::shared_ptr<XMLElement>> XMLElement::childElements() const
{
    QList<std::shared_ptr<XMLElement>> result;
    // Counting first costs an extra pass over the children but avoids regrowing the list.
    result.reserve(qsizetype(xmlChildElementCount(xmlNodePointer())));
    for (xmlNodePtr child = xmlNodePointer()->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            result.append(std::static_pointer_cast<XMLElement>(XMLTree::wrap(child)));
    }
    return result;
}

QList<std::shared_ptr<XMLElement>> XMLElement::childElementsNamed(
    QLatin1StringView name, QLatin1StringView suffix, Qt::CaseSensitivity cs) const
{
    QList<std::shared_ptr<XMLElement>> result;
    for (xmlNodePtr child = xmlNodePointer()->children; child; child = child->next) {
        // An empty name or suffix switches off that test, so if both are empty nothing matches. A
        // child that meets both is still listed once.
        if (child->type == XML_ELEMENT_NODE
            && ((!name.isEmpty() && nameEquals(child, name, cs))
                || (!suffix.isEmpty() && nameEndsWith(child, suffix, cs))))
            result.append(std::static_pointer_cast<XMLElement>(XMLTree::wrap(child)));
    }
    return result;
}

QList<std::shared_ptr<XMLElement>> XMLElement::elementsForName(const QString &name) const
{
    const XMLBytes nameBytes(name, XMLBytes::Name);
    QList<std::shared_ptr<XMLElement>> result;
    for (xmlNodePtr child = xmlNodePointer()->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE
            && xmlelementdetail::hasQualifiedName(child, nameBytes.view()))
            result.append(std::static_pointer_cast<XMLElement>(XMLTree::wrap(child)));
    }
    return result;
}

QList<std::shared_ptr<XMLElement>> XMLElement::elementsForLocalNameURI(
    const QString &localName, const QString &URI) const
{
    QList<std::shared_ptr<XMLElement>> result;
    for (xmlNodePtr child = xmlNodePointer()->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || fromXmlChar(child->name) != localName)
            continue;
        const QString childURI = child->ns ? fromXmlChar(child->ns->href) : QString();
        // An empty URI selects children without a namespace, unlike in attribute lookups, where it
        // means matching by qualified name.
        if (childURI == URI)
            result.append(std::static_pointer_cast<XMLElement>(XMLTree::wrap(child)));
    }
    return result;
}

std::shared_ptr<XMLElement> XMLElement::firstElementForName(const QString &name) const
{
    const XMLBytes nameBytes(name, XMLBytes::Name);
    return firstElementForNameBytes(nameBytes.view());
}

// As with attributeValue, the bytes are compared unconverted, so `name` must be ASCII.
std::shared_ptr<XMLElement> XMLElement::firstElementForName(QLatin1StringView name) const
{
    return firstElementForNameBytes(QByteArrayView(name.data(), name.size()));
}

// Stops at the first match among the direct children and makes a handle for that one only; null if
// there is none.
std::shared_ptr<XMLElement> XMLElement::firstElementForNameBytes(QByteArrayView name) const
{
    for (xmlNodePtr child = xmlNodePointer()->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && xmlelementdetail::hasQualifiedName(child, name))
            return std::static_pointer_cast<XMLElement>(XMLTree::wrap(child));
    }
    return nullptr;
}

} // namespace platform
