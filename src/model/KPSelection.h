#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class KPBranchNode;
class KPDocumentNode;
class KPNode;
class KPReferenceNode;

// The nodes selected in one view: an ordered list that never changes. Every
// change makes a new selection; membership is by identity, and a node may
// stand in it twice.
//
//     auto selection = KPSelection::selectionWithNode(branch);
//     selection = selection->selectionByTriggeringNode(picture);  // a modifier click
//     selection->topmostBranchNode();
//
// Selections keep their nodes alive, not the document. Main thread only.
class KPSelection : public std::enable_shared_from_this<KPSelection>
{
public:
    using Ptr = std::shared_ptr<const KPSelection>;
    using NodeList = QList<std::shared_ptr<KPNode>>;
    // The document nodes of the open documents, in the order the document
    // controller keeps them; installed by that controller.
    using OpenDocuments = std::function<QList<KPDocumentNode *>()>;

    // Use the factories.
    explicit KPSelection(NodeList nodes);

    static Ptr selection();
    static Ptr selectionWithNode(KPNode *node);
    static Ptr selectionWithArray(const QList<KPNode *> &nodes);
    static Ptr selectionWithArray(const NodeList &nodes);
    // The selection whose string form is given, among the open documents;
    // null when the text names no open document.
    static Ptr selectionFromString(const QString &text);
    static void setOpenDocuments(OpenDocuments documents);

    // Derivations; the receiver stays as it is.
    Ptr selectionByAddingNode(KPNode *node) const;
    // The receiver itself when the node is not selected.
    Ptr selectionByRemovingNode(KPNode *node) const;
    Ptr selectionByTriggeringNode(KPNode *node) const;

    const NodeList &nodes() const { return _nodes; }
    qsizetype count() const { return _nodes.size(); }
    // The index must be below count().
    KPNode *nodeAtIndex(qsizetype index) const;
    KPNode *firstNode() const;
    KPNode *lastNode() const;
    bool isEmpty() const { return _nodes.isEmpty(); }
    bool containsNode(const KPNode *node) const;
    KPNode *member(const KPNode *node) const;

    bool isDocument() const;
    bool isBranches() const;
    bool isPictures() const;
    bool isComment() const;
    bool isConnection() const;

    KPBranchNode *topmostBranchNode() const;
    KPBranchNode *anyBranchNode() const;
    // Root branches have level 0; "or higher" takes any level up to the one given.
    KPBranchNode *branchNodeAtLevel(qint64 level, bool orHigher) const;
    KPBranchNode *branchNodeForStyleAtLevel(qint64 level) const;
    QList<KPBranchNode *> allBranches() const;
    QList<KPBranchNode *> allTopBranches() const;
    QList<KPNode *> allBranchConnections() const;
    QList<KPNode *> allComments() const;
    QList<KPNode *> allFloatingComments() const;
    QList<KPNode *> allFloatingPictures() const;
    QList<KPNode *> allPictures() const;
    // Whether allPictures() holds more than allFloatingPictures(): a topic's
    // picture or a picture placed in a topic; neither list is made.
    bool holdsPlacedPictures() const;
    QList<KPNode *> allLegends() const;
    QList<KPReferenceNode *> allReferencesForType(qint32 type) const;
    QList<KPNode *> speechNodes() const;

    // The selected branches, then the selected floating notes whose branch
    // is not among them.
    QList<KPNode *> allSources() const;
    qint64 countOfBranches() const;
    qint64 countOfWords() const;
    qint64 countOfChars() const;
    qint64 countOfCharsNoSpaces() const;

    // The open document's identity and each node's id, each followed by
    // ";"; valid only while the program runs. Empty for the empty selection.
    QString stringRepresentation() const;

    // Same nodes in the same order.
    bool isEqual(const KPSelection *other) const;
    QString description() const;

private:
    template <class Test> QList<KPNode *> nodesWhere(Test test) const;

    NodeList _nodes;
    // A selection never changes its nodes, and a node never its kind: the
    // branches are found once, since panes ask for them many times over
    // selections of a whole large map.
    mutable std::optional<QList<KPBranchNode *>> _branches;
};
