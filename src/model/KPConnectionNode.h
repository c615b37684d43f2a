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

    // "branchrelation", naming the target branch in "target". A read
    // connection points at that branch again and writes what it read.
    std::shared_ptr<platform::XMLElement> XMLElement() override;
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;

protected:
    QString filehandleId() override;

private:
    // The "filehandle" element only repeats the target for other readers;
    // keeping its id keeps saving the same connection the same.
    QString _filehandleId;
};
