/*
 * Adds a connection and a portable look to reference nodes. setConnection is the one way the
 * connection changes, so undo, parent links and the message stay in step. The look lives with the
 * document's resolver while attached and in the saved style otherwise; attach and detach move it
 * between the two.
 */
#include "model/KPFloatingNode.h"

#include "model/KPBranchNode.h"
#include "model/KPConnectionNode.h"
#include "styles/PMFloatingStyle.h"

KPFloatingNode::KPFloatingNode() = default;

KPFloatingNode::KPFloatingNode(Uninitialised)
    : KPReferenceNode(Uninitialised {})
{
}

KPFloatingNode::~KPFloatingNode() = default;

void KPFloatingNode::initWithNode(const KPNode &node)
{
    KPReferenceNode::initWithNode(node);
    auto *source = qobject_cast<KPFloatingNode *>(const_cast<KPNode *>(&node));
    // An attached source has its look in the document, so it is collected from there; a detached
    // one already carries it.
    if (source)
        setSavedStyle(source->documentNode() ? source->saveStyle() : source->savedStyle());
}

bool KPFloatingNode::isFloating() const
{
    const KPNode *parent = parentNode();
    return parent && parent->isDocument();
}

void KPFloatingNode::setConnection(const std::shared_ptr<KPConnectionNode> &connection)
{
    if (connection == _connection)
        return;
    const auto old = _connection;
    // The closure holds the old connection, so it stays alive for undo. Undoing runs this setter
    // again, which registers the way back.
    registerUndo(connectionUndoName(),
        [old](KPReferenceNode &node) { static_cast<KPFloatingNode &>(node).setConnection(old); });
    if (_connection)
        _connection->setParentNode(nullptr);
    _connection = connection;
    if (_connection)
        _connection->setParentNode(this);
    notifyChange(QStringLiteral("connection"));
}

std::shared_ptr<KPConnectionNode> KPFloatingNode::addConnection()
{
    if (!_connection)
        setConnection(std::make_shared<KPConnectionNode>());
    return _connection;
}

std::shared_ptr<PMFloatingStyle> KPFloatingNode::floatingStyle()
{
    return PMStyle::styleWithContext<PMFloatingStyle>(context(), this);
}

KPNode *KPFloatingNode::floatingTargetNode() const
{
    return _connection ? _connection->targetNode() : nullptr;
}

void KPFloatingNode::attachToDocumentNode(KPDocumentNode *document)
{
    if (document == documentNode())
        return;
    KPReferenceNode::attachToDocumentNode(document);
    if (!document)
        return;
    if (_connection)
        _connection->attachToDocumentNode(document);
    attachOwnedNodes(document);
    // Last, because restoring needs the resolver that attaching brings.
    restoreStyle();
}

void KPFloatingNode::detachFromDocumentNode()
{
    if (!documentNode())
        return;
    // Must come before the base detach: without a document, saveStyle would only return the style
    // saved earlier.
    setSavedStyle(saveStyle());
    if (_connection)
        _connection->detachFromDocumentNode();
    detachOwnedNodes();
    KPReferenceNode::detachFromDocumentNode();
}
