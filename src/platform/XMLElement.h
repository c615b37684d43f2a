#pragma once

#include "platform/XMLNode.h"

#include <optional>

namespace platform {

// One attribute as read from an element.
struct XMLAttribute
{
    QString name; // qualified
    QString localName;
    QString URI;
    QString value;
};

// An element node: name, attributes, namespace declarations and children.
//
// Elements are made detached with create() and then added to a parent or set
// as a document's root element. Adding a node that already has a parent moves
// it. See XMLNode for the ownership rules.
class XMLElement : public XMLNode
{
public:
    // A detached element. With a URI the element is in that namespace; a
    // prefix in `name` ("p:name") is declared on the element for the URI.
    static std::shared_ptr<XMLElement> create(const QString &name, const QString &URI = {});
    // A detached element holding the literal text.
    static std::shared_ptr<XMLElement> createWithStringValue(
        const QString &name, const QString &text);

    // Attributes. `name` is the qualified name when no URI is given, the
    // local name otherwise. Absent attributes give std::nullopt.
    std::optional<QString> attributeValue(const QString &name, const QString &URI = {}) const;
    // The same for a qualified ASCII name, compared as bytes: for readers
    // asking every element of a large document for the same few attributes.
    std::optional<QString> attributeValue(QLatin1StringView name) const;
    bool hasAttribute(const QString &name, const QString &URI = {}) const;
    // Sets (or replaces) the attribute. With a URI the attribute is put in that
    // namespace; a prefix in `name` is used for it when the URI is not yet in
    // scope, otherwise a prefix is made up.
    void setAttribute(const QString &name, const QString &value, const QString &URI = {});
    void removeAttributeForName(const QString &name, const QString &URI = {});
    QList<XMLAttribute> attributes() const;
    // Each attribute's qualified name and value: what readers of every
    // element keep, without decoding the rest.
    QList<std::pair<QString, QString>> attributeNamesAndValues() const;
    // The attribute as a node (for XPath-like uses); null when absent.
    std::shared_ptr<XMLNode> attributeForName(const QString &name, const QString &URI = {}) const;

    // Namespace declarations made on this element, prefix ("" for the default
    // namespace) to URI.
    QHash<QString, QString> namespaceDeclarations() const;
    // The same as (prefix, URI) pairs, in the order they are written.
    QList<std::pair<QString, QString>> orderedNamespaceDeclarations() const;
    // Takes every namespace declaration off this element and its descendants
    // and declares here, in order, each of `declarations` whose prefix is not
    // declared yet. Every element and attribute keeps its prefix and is bound
    // to the declaration now made for it here; one whose prefix got none is
    // left without a namespace.
    void replaceNamespaceDeclarationsOfTree(const QList<std::pair<QString, QString>> &declarations);
    void addNamespace(const QString &prefix, const QString &URI);
    // The URI bound to the prefix here or on an ancestor; empty when unbound.
    QString resolveNamespaceURIForPrefix(const QString &prefix) const;

    // Children.
    void addChild(const std::shared_ptr<XMLNode> &child);
    // The same, answering the new element's handle.
    std::shared_ptr<XMLElement> addElement(const QString &name);
    // A new last child in the namespace of `URI`, declared on the child as
    // create() declares it, and so written the same as an element created
    // apart and then added; made in this tree, without a tree of its own
    // between, for writers that build large trees.
    std::shared_ptr<XMLElement> addElementDeclaringNamespace(
        const QString &name, const QString &URI);
    // Gives an element without a namespace another name without a prefix;
    // answers false, changing nothing, for any other element or name.
    bool renameInPlace(const QString &name);
    // Appends a new element without a namespace, made in place: no handle
    // and no tree of its own, which writers of many small elements need.
    // Attributes with a null value are left out.
    void addChildElement(
        const QString &name, std::initializer_list<std::pair<QString, QString>> attributes);
    void insertChild(const std::shared_ptr<XMLNode> &child, int index);
    void removeChildAtIndex(int index);
    void replaceChildAtIndex(int index, const std::shared_ptr<XMLNode> &node);
    void setChildren(const QList<std::shared_ptr<XMLNode>> &children);

    QList<std::shared_ptr<XMLElement>> childElements() const;
    // The child elements named `name` or with names ending in `suffix` (an
    // empty text tests nothing), compared as nameEquals and nameEndsWith do;
    // the others get no handle, which
    // readers skipping most children of many elements need.
    QList<std::shared_ptr<XMLElement>> childElementsNamed(
        QLatin1StringView name, QLatin1StringView suffix, Qt::CaseSensitivity cs) const;
    // The child elements of that qualified name.
    QList<std::shared_ptr<XMLElement>> elementsForName(const QString &name) const;
    QList<std::shared_ptr<XMLElement>> elementsForLocalNameURI(
        const QString &localName, const QString &URI) const;
    std::shared_ptr<XMLElement> firstElementForName(const QString &name) const;
    std::shared_ptr<XMLElement> firstElementForName(QLatin1StringView name) const;

protected:
    using XMLNode::XMLNode;
    friend class XMLTree;

private:
    // The node of a child that may be added here; raises for one that may not.
    _xmlNode *insertable(const std::shared_ptr<XMLNode> &child) const;
    std::shared_ptr<XMLElement> firstElementForNameBytes(QByteArrayView name) const;
};

using XMLElementPtr = std::shared_ptr<XMLElement>;

} // namespace platform
