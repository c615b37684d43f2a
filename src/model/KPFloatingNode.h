#pragma once

#include "model/KPReferenceNode.h"

class KPConnectionNode;
class PMFloatingStyle;

// What pictures and text notes share as objects that may float on the map:
// a child of the document node is floating, and its connection links it to
// a branch. The node's look is kept with it while it is out of a document.
class KPFloatingNode : public KPReferenceNode
{
    Q_OBJECT

public:
    KPFloatingNode();
    explicit KPFloatingNode(Uninitialised);
    ~KPFloatingNode() override;

    // A copy keeps the source's look until it joins a document.
    void initWithNode(const KPNode &node) override;

    bool isFloating() const override;

    const std::shared_ptr<KPConnectionNode> &connection() const { return _connection; }
    // One undo step named by the kind; the connection's parent is this node.
    void setConnection(const std::shared_ptr<KPConnectionNode> &connection);
    // The connection, made empty when there is none.
    std::shared_ptr<KPConnectionNode> addConnection();
    // The connection's target branch; none without a connection.
    KPNode *floatingTargetNode() const override;
    // The placement and frame of the floating object (offset from its
    // target, connector line), over the document's resolver while attached.
    std::shared_ptr<PMFloatingStyle> floatingStyle();

    void attachToDocumentNode(KPDocumentNode *document) override;
    void detachFromDocumentNode() override;

protected:
    // The (hidden) undo step name of a connection change.
    virtual QString connectionUndoName() const = 0;
    // Other owned nodes that join and leave the document with this one.
    virtual void attachOwnedNodes(KPDocumentNode *) { }
    virtual void detachOwnedNodes() { }

    std::shared_ptr<KPConnectionNode> _connection;
};
