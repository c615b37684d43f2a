#include "model/KPCustomProperty.h"

#include "properties/PMProperty.h"
#include "properties/PMStorage.h"
#include "platform/XMLElement.h"

#include <algorithm>

KPCustomProperty::KPCustomProperty(const QString &propKey)
    : _propKey(propKey)
{
}

KPCustomProperty::KPCustomProperty(Uninitialised)
    : KPNode(Uninitialised {})
{
}

std::shared_ptr<KPCustomProperty> KPCustomProperty::customPropertyWithPropKey(
    const QString &propKey)
{
    return std::make_shared<KPCustomProperty>(propKey);
}

bool KPCustomProperty::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    if (!KPNode::initWithParentXMLElement(parent, element, outError))
        return false;
    _propKey = element.attributeValue(QStringLiteral("n")).value_or(QStringLiteral("cp.1"));
    return true;
}

QString KPCustomProperty::_key(const QString &field) const
{
    return _propKey + QLatin1Char('.') + field;
}

std::shared_ptr<platform::XMLElement> KPCustomProperty::XMLElement()
{
    auto element = platform::XMLElement::create(QStringLiteral("cp"));
    // The node's own element carries its id only when it has one.
    if (auto oid = KPNode::XMLElement()->attributeValue(QStringLiteral("OId")))
        element->setAttribute(QStringLiteral("OId"), *oid);
    element->setAttribute(QStringLiteral("n"), _propKey);
    return addPropertyListToXMLElement(element);
}

const std::shared_ptr<platform::XMLElement> &KPCustomProperty::addPropertyListToXMLElement(
    const std::shared_ptr<platform::XMLElement> &element)
{
    PMStorage::PropertyList properties = propertyStorage()->properties();
    std::sort(properties.begin(), properties.end(),
        [](const auto &a, const auto &b) { return a->compare(*b) < 0; });
    auto list = platform::XMLElement::create(QStringLiteral("properties.list"));
    bool empty = true;
    for (const auto &property : std::as_const(properties)) {
        const QString text = property->stringValue();
        if (text.isNull())
            continue;
        auto p = platform::XMLElement::create(QStringLiteral("p"));
        p->setAttribute(QStringLiteral("n"), property->propertyName());
        p->setAttribute(QStringLiteral("v"), text);
        list->addChild(p);
        empty = false;
    }
    if (!empty)
        element->addChild(list);
    return element;
}
