#include "model/KPTextNode.h"

#include "properties/PMProperty.h"
#include "platform/XMLElement.h"

namespace {
namespace textnodedetail {

    const QString textKey = QStringLiteral("branchtext.text");
    const QString wrapwidthKey = QStringLiteral("branchtext.wrapwidth");

} // namespace textnodedetail
} // namespace

KPTextNode::KPTextNode(Uninitialised)
    : KPNode(Uninitialised {})
{
}

std::shared_ptr<KPNode> KPTextNode::copy() const
{
    auto node = std::make_shared<KPTextNode>(Uninitialised {});
    node->initWithNode(*this);
    return node;
}

QString KPTextNode::text()
{
    const auto stored = propertyStorage()->propertyByName(textnodedetail::textKey);
    return stored && stored->hasValue() ? stored->stringValue() : QString();
}

void KPTextNode::setText(const QString &text)
{
    setValueForPropertyName(text.isNull() ? QVariant() : QVariant(text), textnodedetail::textKey);
}

float KPTextNode::wrapwidth()
{
    const auto stored = propertyStorage()->propertyByName(textnodedetail::wrapwidthKey);
    return stored && stored->hasValue() ? stored->floatValue() : defaultWrapwidth;
}

void KPTextNode::setWrapwidth(float width)
{
    setValueForPropertyName(
        width == defaultWrapwidth ? QVariant() : QVariant(width), textnodedetail::wrapwidthKey);
}

std::shared_ptr<platform::XMLElement> KPTextNode::XMLElement()
{
    (void)uniqueId();
    return addPropertyListToXMLElement(KPNode::XMLElement());
}
