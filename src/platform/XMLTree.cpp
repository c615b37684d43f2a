#include "platform/XMLTree.h"

#include "platform/Assertion.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <algorithm>
#include <libxml/parser.h>
#include <libxml/valid.h>

namespace platform {

namespace {
    namespace xmltreedetail {

        // Handles are made for every node a reader visits: one allocation for
        // the handle and its count, which the constructors' protection would
        // otherwise forbid make_shared.
        template <class Node> struct Handle final : Node
        {
            Handle(xmlNodePtr node, std::shared_ptr<XMLTree> tree)
                : Node(node, std::move(tree))
            {
            }
        };

        template <class Node>
        std::shared_ptr<XMLNode> makeHandle(xmlNodePtr node, std::shared_ptr<XMLTree> tree)
        {
            return std::make_shared<Handle<Node>>(node, std::move(tree));
        }

        void unlinkAny(xmlNodePtr node)
        {
            xmlUnlinkNode(node);
            node->parent = nullptr;
            node->next = nullptr;
            node->prev = nullptr;
        }

        // Links without merging adjacent text nodes (libxml2's xmlAddChild would free
        // a text node that a handle points to).
        void linkChild(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr before)
        {
            child->parent = parent;
            if (child->type == XML_ATTRIBUTE_NODE) {
                auto *attr = reinterpret_cast<xmlAttrPtr>(child);
                attr->prev = nullptr;
                attr->next = parent->properties;
                if (parent->properties)
                    parent->properties->prev = attr;
                parent->properties = attr;
                return;
            }
            if (!before) {
                child->next = nullptr;
                child->prev = parent->last;
                if (parent->last)
                    parent->last->next = child;
                else
                    parent->children = child;
                parent->last = child;
                return;
            }
            child->next = before;
            child->prev = before->prev;
            if (before->prev)
                before->prev->next = child;
            else
                parent->children = child;
            before->prev = child;
        }

        // Attribute values and entity references hold text that is not a child.
        xmlNodePtr firstCountedChild(const xmlNode *node)
        {
            if (node->type == XML_ATTRIBUTE_NODE || node->type == XML_ENTITY_REF_NODE)
                return nullptr;
            xmlNodePtr child = node->children;
            while (child && !isVisibleChild(child))
                child = child->next;
            return child;
        }

        xmlNodePtr nextCountedSibling(const xmlNode *node)
        {
            xmlNodePtr sibling = node->next;
            while (sibling && !isVisibleChild(sibling))
                sibling = sibling->next;
            return sibling;
        }

        // An attribute's namespace must be declared inside its new tree.
        void reconcileAttribute(xmlDocPtr doc, xmlNodePtr attr)
        {
            xmlNsPtr ns = attr->ns;
            if (!ns || !attr->parent)
                return;
            xmlNsPtr found = xmlSearchNsByHref(doc, attr->parent, ns->href);
            if (!found)
                found = xmlNewNs(attr->parent, ns->href, ns->prefix);
            attr->ns = found;
        }

        // The node after `node` in document order, inside the subtree of `root`;
        // iterative walks, since maps nest deeper than the stack should. An
        // entity reference's children belong to the declaration, not the tree.
        xmlNodePtr nextInSubtree(xmlNodePtr node, xmlNodePtr root)
        {
            if (node->type != XML_ENTITY_REF_NODE && node->children)
                return node->children;
            while (node != root && !node->next)
                node = node->parent;
            return node == root ? nullptr : node->next;
        }

        // Hands a subtree to another document in one walk, doing what
        // xmlSetTreeDoc does once no name is in a dictionary (ids leave
        // the old document's table, entity references drop their link into
        // the old document) and pointing the handles at their new tree.
        // Answers whether any node of the subtree uses or declares a
        // namespace, so that reconciling them is asked only when needed.
        bool adoptSubtree(xmlNodePtr root, xmlDocPtr doc, const std::shared_ptr<XMLTree> &tree)
        {
            bool namespaced = false;
            const auto adoptOne = [&](xmlNodePtr node) {
                if (node->_private)
                    XMLTree::retarget(node, tree, false);
                if (node->type == XML_ELEMENT_NODE) {
                    namespaced = namespaced || node->ns || node->nsDef;
                    for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
                        namespaced = namespaced || attr->ns;
                        if (attr->atype == XML_ATTRIBUTE_ID && attr->doc != doc)
                            xmlRemoveID(attr->doc, attr);
                        attr->doc = doc;
                        if (attr->_private)
                            XMLTree::retarget(reinterpret_cast<xmlNodePtr>(attr), tree, false);
                        for (xmlNodePtr text = attr->children; text; text = text->next) {
                            text->doc = doc;
                            if (text->_private)
                                XMLTree::retarget(text, tree, false);
                        }
                    }
                }
                if (node->type == XML_ENTITY_REF_NODE && node->doc != doc)
                    node->children = nullptr;
                node->doc = doc;
            };
            for (xmlNodePtr node = root; node; node = nextInSubtree(node, root))
                adoptOne(node);
            return namespaced;
        }

        // A parsed document keeps names and some short texts in its dictionary,
        // which goes when the document goes; libxml2 2.9 leaves them there when
        // a node changes document, so a subtree leaving takes its own copies.
        void takeOutOfDictionary(xmlNodePtr root, xmlDictPtr dict)
        {
            const auto own = [dict](const xmlChar *text) -> const xmlChar * {
                return text && xmlDictOwns(dict, text) == 1 ? xmlStrdup(text) : text;
            };
            const auto ownContent = [&](xmlNodePtr node) {
                // Short texts may sit in the node itself, never in the dictionary.
                if (node->content != reinterpret_cast<xmlChar *>(&node->properties))
                    node->content = const_cast<xmlChar *>(own(node->content));
            };
            const auto ownTexts = [&](xmlNodePtr text) {
                for (; text; text = text->next)
                    ownContent(text);
            };
            if (root->type == XML_ATTRIBUTE_NODE) {
                root->name = own(root->name);
                ownTexts(root->children);
                return;
            }
            for (xmlNodePtr node = root; node; node = nextInSubtree(node, root)) {
                node->name = own(node->name);
                switch (node->type) {
                case XML_ELEMENT_NODE:
                    for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
                        attr->name = own(attr->name);
                        ownTexts(attr->children);
                    }
                    break;
                case XML_TEXT_NODE:
                case XML_CDATA_SECTION_NODE:
                case XML_COMMENT_NODE:
                case XML_PI_NODE:
                    ownContent(node);
                    break;
                default:
                    break;
                }
            }
        }

    } // namespace xmltreedetail
} // namespace

XMLTree::XMLTree(xmlDocPtr doc, xmlNodePtr holder)
    : _doc(doc)
    , _holder(holder)
{
    _doc->_private = this;
}

XMLTree::~XMLTree()
{
    _doc->_private = nullptr;
    xmlFreeDoc(_doc);
}

std::shared_ptr<XMLTree> XMLTree::forDocument(xmlDocPtr doc)
{
    if (auto *tree = static_cast<XMLTree *>(doc->_private))
        return tree->shared_from_this();
    return std::make_shared<XMLTree>(doc, nullptr);
}

std::shared_ptr<XMLTree> XMLTree::makeFragment()
{
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr holder = xmlNewDocNode(doc, nullptr, BAD_CAST "fragment", nullptr);
    xmlDocSetRootElement(doc, holder);
    return std::make_shared<XMLTree>(doc, holder);
}

std::shared_ptr<XMLNode> XMLTree::wrap(xmlNodePtr node)
{
    if (!node)
        return nullptr;
    auto *tree = static_cast<XMLTree *>(node->doc ? node->doc->_private : nullptr);
    if (!tree)
        return nullptr;
    const bool isDocument = node->type == XML_DOCUMENT_NODE;
    XMLNode *existing = isDocument ? tree->documentHandle : static_cast<XMLNode *>(node->_private);
    if (existing)
        return existing->shared_from_this();

    std::shared_ptr<XMLNode> handle;
    if (isDocument)
        handle = xmltreedetail::makeHandle<XMLDocument>(node, tree->shared_from_this());
    else if (node->type == XML_ELEMENT_NODE)
        handle = xmltreedetail::makeHandle<XMLElement>(node, tree->shared_from_this());
    else
        handle = xmltreedetail::makeHandle<XMLNode>(node, tree->shared_from_this());
    if (isDocument)
        tree->documentHandle = handle.get();
    else
        node->_private = handle.get();
    return handle;
}

void XMLTree::moveNode(xmlNodePtr node, xmlNodePtr parent, xmlNodePtr before)
{
    using namespace xmltreedetail;
    // Keep the source tree alive until its namespaces have been copied.
    auto source = static_cast<XMLTree *>(node->doc->_private)->shared_from_this();
    auto destination = static_cast<XMLTree *>(parent->doc->_private)->shared_from_this();

    unlinkAny(node);
    if (node->doc != parent->doc && node->doc->dict && node->doc->dict != parent->doc->dict)
        takeOutOfDictionary(node, node->doc->dict);
    // Nothing in the subtree points into the old document's dictionary now.
    if (node->type == XML_ELEMENT_NODE) {
        const bool namespaced = source != destination || node->doc != parent->doc
            ? adoptSubtree(node, parent->doc, destination)
            : true;
        linkChild(parent, node, before);
        if (namespaced)
            xmlReconciliateNs(parent->doc, node);
        return;
    }
    if (node->doc != parent->doc)
        xmlSetTreeDoc(node, parent->doc);
    linkChild(parent, node, before);
    if (node->type == XML_ELEMENT_NODE)
        xmlReconciliateNs(parent->doc, node);
    else if (node->type == XML_ATTRIBUTE_NODE)
        reconcileAttribute(parent->doc, node);
    if (source != destination)
        retarget(node, destination);
}

void XMLTree::detachNode(xmlNodePtr node)
{
    if (isDetachedRoot(node))
        return;
    auto fragment = makeFragment();
    moveNode(node, fragment->holder(), nullptr);
    // `fragment` goes here unless a handle in the subtree took it.
}

void XMLTree::retarget(xmlNodePtr node, const std::shared_ptr<XMLTree> &tree, bool subtree)
{
    if (node->_private)
        static_cast<XMLNode *>(node->_private)->_tree = tree;
    if (!subtree)
        return;
    if (node->type == XML_ELEMENT_NODE) {
        for (xmlAttrPtr attr = node->properties; attr; attr = attr->next)
            retarget(reinterpret_cast<xmlNodePtr>(attr), tree);
    }
    if (node->type == XML_ENTITY_REF_NODE)
        return;
    for (xmlNodePtr child = node->children; child; child = child->next)
        retarget(child, tree);
}

bool XMLTree::isDetachedRoot(const xmlNode *node)
{
    const auto *tree = static_cast<const XMLTree *>(node->doc ? node->doc->_private : nullptr);
    return tree && tree->isFragment() && node->parent == tree->holder();
}

QByteArray xmlText(const QString &text)
{
    const auto allowedAlone = [](char16_t u) {
        return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u < 0xD800)
            || (u >= 0xE000 && u <= 0xFFFD);
    };
    // Nearly every text holds only allowed characters, and no surrogates.
    if (std::all_of(text.cbegin(), text.cend(), [&](QChar c) { return allowedAlone(c.unicode()); }))
        return text.toUtf8();
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            clean.append(c).append(text.at(++i));
            continue;
        }
        const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u < 0xD800)
            || (u >= 0xE000 && u <= 0xFFFD);
        if (allowed)
            clean.append(c);
    }
    return clean.toUtf8();
}

XMLBytes::XMLBytes(const QString &text, Kind kind)
{
    // Below 0x20 only tab and the line ends are characters a text may keep.
    const auto plain = [kind](char16_t u) {
        return u < 0x80 && (kind == Name || u >= 0x20 || u == 0x9 || u == 0xA || u == 0xD);
    };
    const qsizetype size = text.size();
    if (size < qsizetype(sizeof(_small))
        && std::all_of(text.cbegin(), text.cend(), [&](QChar c) { return plain(c.unicode()); })) {
        for (qsizetype i = 0; i < size; ++i)
            _small[i] = char(text.at(i).unicode());
        _small[size] = '\0';
        _view = QByteArrayView(_small, size);
        return;
    }
    _large = kind == Name ? text.toUtf8() : xmlText(text);
    _view = QByteArrayView(_large.constData(), _large.size());
}

QString fromXmlChar(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

bool isVisibleChild(const xmlNode *node)
{
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        return true;
    default:
        return false;
    }
}

int visibleChildCount(const xmlNode *node)
{
    int count = 0;
    for (xmlNodePtr child = xmltreedetail::firstCountedChild(node); child;
         child = xmltreedetail::nextCountedSibling(child)) {
        ++count;
    }
    return count;
}

xmlNodePtr visibleChildAt(const xmlNode *node, int index)
{
    if (index < 0)
        return nullptr;
    xmlNodePtr child = xmltreedetail::firstCountedChild(node);
    for (; child && index > 0; --index)
        child = xmltreedetail::nextCountedSibling(child);
    return child;
}

} // namespace platform
