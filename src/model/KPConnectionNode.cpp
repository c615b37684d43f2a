#include "model/KPConnectionNode.h"

#include "model/KPBranchNode.h"
#include "platform/XMLElement.h"

KPConnectionNode::KPConnectionNode()
{
    _type = KindConnection;
}

KPConnectionNode::KPConnectionNode(Uninitialised)
    : KPReferenceNode(Uninitialised {})
{
    _type = KindConnection;
}

std::shared_ptr<KPNode> KPConnectionNode::copy() const
{
    auto connection = std::make_shared<KPConnectionNode>(Uninitialised {});
    connection->initWithNode(*this);
    return connection;
}

void KPConnectionNode::setTargetNode(KPBranchNode *branch)
{
    setTargetRef(branch ? targetRefWithLocation(LocationBranch, branch->uniqueId()) : QString());
}

std::shared_ptr<platform::XMLElement> KPConnectionNode::XMLElement()
{
    return addPropertyListToXMLElement(
        elementRenamed(KPReferenceNode::XMLElement(), QStringLiteral("branchrelation")));
}
