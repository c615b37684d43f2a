// What the style facades ask of the model's nodes.
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"

// The first test that holds decides, so their order matters; a node that passes none is Other.
PMStyleNode::Kind KPNode::styleNodeKind() const
{
    if (isDocument())
        return Kind::Document;
    if (isBranch())
        return Kind::Branch;
    if (isConnection())
        return Kind::Connection;
    if (qobject_cast<const KPPictureNode *>(this))
        return Kind::Picture;
    if (qobject_cast<const KPCommentNode *>(this))
        return Kind::Comment;
    // A picture node is a reference node too, through its base classes, so this cast has to come
    // after the picture's or pictures would answer Reference.
    if (qobject_cast<const KPReferenceNode *>(this))
        return Kind::Reference;
    return Kind::Other;
}

PMContext *KPNode::styleDefaultContext()
{
    auto *document = qobject_cast<KPDocumentNode *>(this);
    return document ? document->defaultContext() : nullptr;
}

PMContextNode *KPNode::styleFloatingTarget() const
{
    const auto *reference = qobject_cast<const KPReferenceNode *>(this);
    return reference ? reference->floatingTargetNode() : nullptr;
}

// A branch without a parent branch is counted among the document's roots, compared by pointer. The
// answer is -1 with no document or when the branch is not in that list.
qint64 KPBranchNode::styleSiblingIndex() const
{
    if (parentBranch())
        return indexInParentBranch();
    const KPDocumentNode *document = documentNode();
    if (!document)
        return -1;
    const auto &roots = document->rootBranches();
    for (qsizetype i = 0; i < roots.size(); ++i) {
        if (roots.at(i).get() == this)
            return i;
    }
    return -1;
}
