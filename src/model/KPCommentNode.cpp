#include "model/KPCommentNode.h"

#include "foundation/QNBroadcaster.h"
#include "model/KPNodeObserving.h"
#include "platform/XMLElement.h"

KPCommentNode::KPCommentNode()
{
    _type = KindComment;
    _subtype = SubtypeRichText;
}

KPCommentNode::KPCommentNode(Uninitialised)
    : KPReferenceNode(Uninitialised {})
{
    _type = KindComment;
    _subtype = SubtypeRichText;
}

void KPCommentNode::initWithNode(const KPNode &node)
{
    KPReferenceNode::initWithNode(node);
    if (const auto *comment = qobject_cast<const KPCommentNode *>(&node)) {
        _textString = comment->_textString;
        _floatingTarget = comment->_floatingTarget;
    }
}

std::shared_ptr<KPNode> KPCommentNode::copy() const
{
    auto comment = std::make_shared<KPCommentNode>(Uninitialised {});
    comment->initWithNode(*this);
    return comment;
}

bool KPCommentNode::isFloating() const
{
    const KPNode *parent = parentNode();
    return parent && parent->isDocument();
}

void KPCommentNode::setPlainText(bool plainText)
{
    setSubtype(plainText ? SubtypePlainText : SubtypeRichText);
}

void KPCommentNode::setTextString(const QString &text)
{
    const QString value = text.isNull() ? QStringLiteral("") : text;
    if (value == _textString)
        return;
    _textString = value;
    notifyChange(QStringLiteral("text"));
}

void KPCommentNode::notifyChange(const QString &key)
{
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(
            &KPNodeObserving::CommentNodeChange::notifiedOfCommentNodeChange, this, key);
}

std::shared_ptr<platform::XMLElement> KPCommentNode::XMLElement()
{
    const QString name
        = isFloating() ? QStringLiteral("floatingtext") : QStringLiteral("branchtextnote");
    return addPropertyListToXMLElement(elementRenamed(KPReferenceNode::XMLElement(), name));
}
