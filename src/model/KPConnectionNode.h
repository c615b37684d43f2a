#pragma once

#include "model/KPReferenceNode.h"

class KPBranchNode;

// A connection from its branch to another branch: a reference of kind
// connection whose target is "branch:" and the other branch's id.
class KPConnectionNode : public KPReferenceNode
{
    Q_OBJECT

public:
    KPConnectionNode();
    explicit KPConnectionNode(Uninitialised);

    std::shared_ptr<KPNode> copy() const override;

    bool isConnection() const override { return true; }
    // Points the connection at the branch; none clears the target.
    void setTargetNode(KPBranchNode *branch);

    // "branchrelation".
    std::shared_ptr<platform::XMLElement> XMLElement() override;
};
