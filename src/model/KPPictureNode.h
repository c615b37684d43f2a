#pragma once

#include "model/KPReferenceNode.h"

#include <QPointer>

// A picture: a reference of kind picture. On a branch it is the branch's
// picture; a child of the document node is a floating picture, which may be
// linked to a branch.
class KPPictureNode : public KPReferenceNode
{
    Q_OBJECT

public:
    KPPictureNode();
    explicit KPPictureNode(Uninitialised);

    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;

    bool isPicture() const override { return true; }
    bool isFloating() const override;

    KPNode *floatingTargetNode() const override { return _floatingTarget; }
    void setFloatingTargetNode(KPNode *target) override { _floatingTarget = target; }

    void notifyChange(const QString &key) override;
    // "floatingpicture" for a floating picture, "branchpicture" otherwise.
    std::shared_ptr<platform::XMLElement> XMLElement() override;

private:
    QPointer<KPNode> _floatingTarget;
};
