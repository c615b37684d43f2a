#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

struct _xmlNode;

namespace platform {

struct Error;
class XMLDocument;
class XMLElement;
class XMLTree;

// One node of an XML tree over libxml2: a document, an element, an attribute,
// a text, comment, CDATA or processing-instruction node.
//
// Nodes are handed out as shared handles. A node has at most one handle
// object at a time, so handles compare by pointer. Every handle keeps the tree
// it belongs to alive: dropping the document or a parent handle while a child
// handle lives is safe, and a detached subtree is freed when its last handle
// goes. Moving a node (detach, add to another parent or document) carries its
// handles along.
//
//     auto list = XMLElement::create(QStringLiteral("properties.list"));
//     auto p = XMLElement::create(QStringLiteral("p"));
//     p->setAttribute(QStringLiteral("n"), QStringLiteral("branch.title"));
//     list->addChild(p);
//
// Not thread-safe: one tree is used by one thread at a time.
class XMLNode : public std::enable_shared_from_this<XMLNode>
{
    Q_DISABLE_COPY(XMLNode)

public:
    enum class Kind { Document, Element, Attribute, Text, Comment, ProcessingInstruction, Other };

    // Serialisation options.
    enum Option { Compact = 0, PrettyPrint = 1 };

    virtual ~XMLNode();

    Kind kind() const;
    bool isElement() const { return kind() == Kind::Element; }

    // The qualified name ("prefix:local" or "local"); empty for documents and texts.
    QString name() const;
    // Compare the qualified name with an ASCII text without decoding it, for
    // readers that test the names of many nodes.
    bool nameEquals(QLatin1StringView text, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    bool nameEndsWith(QLatin1StringView text, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    QString localName() const;
    QString prefix() const;
    // The namespace URI of an element or attribute; empty when it has none.
    QString URI() const;

    // The text content: for an element every descendant text in order, for an
    // attribute its value, for a text node its text.
    QString stringValue() const;
    // Replaces the content with the literal text (no entity is resolved). An
    // element loses its children (they become detached).
    void setStringValue(const QString &text);

    // The parent element (or document for a root element); null when detached.
    std::shared_ptr<XMLNode> parent() const;
    // The document this node is part of; null while detached.
    std::shared_ptr<XMLDocument> rootDocument() const;
    // The position among the parent's children; -1 when detached or an attribute.
    int index() const;

    int childCount() const;
    QList<std::shared_ptr<XMLNode>> children() const;
    std::shared_ptr<XMLNode> childAtIndex(int index) const;
    std::shared_ptr<XMLNode> nextSibling() const;
    std::shared_ptr<XMLNode> previousSibling() const;

    // Takes the node out of its parent; it then lives on its own for as long
    // as handles to it exist. Does nothing when already detached.
    void detach();

    // The node as an element, or null.
    std::shared_ptr<XMLElement> asElement();
    std::shared_ptr<const XMLElement> asElement() const;

    // The markup of this node (for a document including the XML declaration).
    QString XMLString(Option option = Compact) const;

    // Evaluates an XPath expression that selects nodes, with this node as the
    // context node. `namespaces` maps prefixes used in the expression to URIs.
    // An invalid expression or one whose result is not a node set fills
    // *outError and gives an empty list.
    QList<std::shared_ptr<XMLNode>> nodesForXPath(const QString &xpath, Error *outError = nullptr,
        const QHash<QString, QString> &namespaces = {}) const;

    // Detached node factories.
    static std::shared_ptr<XMLNode> textWithStringValue(const QString &text);
    static std::shared_ptr<XMLNode> commentWithStringValue(const QString &text);

    // Wraps a libxml2 node of a tree this layer manages; for the layer itself.
    static std::shared_ptr<XMLNode> wrap(_xmlNode *node);
    _xmlNode *xmlNodePointer() const { return _node; }

protected:
    XMLNode(_xmlNode *node, std::shared_ptr<XMLTree> tree);

    // The name tests on a node that has no handle.
    static QString nameOf(const _xmlNode *node);
    static bool nameEquals(const _xmlNode *node, QLatin1StringView text, Qt::CaseSensitivity cs);
    static bool nameEndsWith(const _xmlNode *node, QLatin1StringView text, Qt::CaseSensitivity cs);

    std::shared_ptr<XMLTree> tree() const { return _tree; }

private:
    friend class XMLTree;

    _xmlNode *_node;
    std::shared_ptr<XMLTree> _tree;
};

using XMLNodePtr = std::shared_ptr<XMLNode>;

} // namespace platform
