#include "model/KPPictureNode.h"

#include "foundation/QNBroadcaster.h"
#include "model/KPNodeObserving.h"
#include "platform/XMLElement.h"

KPPictureNode::KPPictureNode()
{
    _type = KindPicture;
}

KPPictureNode::KPPictureNode(Uninitialised)
    : KPReferenceNode(Uninitialised {})
{
    _type = KindPicture;
}

void KPPictureNode::initWithNode(const KPNode &node)
{
    KPReferenceNode::initWithNode(node);
    if (const auto *picture = qobject_cast<const KPPictureNode *>(&node))
        _floatingTarget = picture->_floatingTarget;
}

std::shared_ptr<KPNode> KPPictureNode::copy() const
{
    auto picture = std::make_shared<KPPictureNode>(Uninitialised {});
    picture->initWithNode(*this);
    return picture;
}

bool KPPictureNode::isFloating() const
{
    const KPNode *parent = parentNode();
    return parent && parent->isDocument();
}

void KPPictureNode::notifyChange(const QString &key)
{
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(
            &KPNodeObserving::PictureNodeChange::notifiedOfPictureNodeChange, this, key);
}

std::shared_ptr<platform::XMLElement> KPPictureNode::XMLElement()
{
    const QString name
        = isFloating() ? QStringLiteral("floatingpicture") : QStringLiteral("branchpicture");
    return addPropertyListToXMLElement(elementRenamed(KPReferenceNode::XMLElement(), name));
}
