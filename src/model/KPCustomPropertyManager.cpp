/*
 * Keeps custom property definitions as an ordered list of shared pointers and converts the list to
 * and from XML. Lookup and numbering go by key; a loaded list may repeat a key, and
 * customPropertyNamed() then answers the earlier entry.
 */
#include "model/KPCustomPropertyManager.h"

#include "model/KPCustomProperty.h"
#include "platform/Error.h"
#include "platform/XMLElement.h"

std::shared_ptr<KPCustomProperty> KPCustomPropertyManager::customPropertyAtIndex(
    qsizetype index) const
{
    // QList::value() gives a null pointer for an index outside the list.
    return _customProperties.value(index);
}

std::shared_ptr<KPCustomProperty> KPCustomPropertyManager::customPropertyNamed(
    const QString &key) const
{
    const auto found = std::find_if(_customProperties.cbegin(), _customProperties.cend(),
        [&key](const auto &property) { return property->propKey() == key; });
    return found == _customProperties.cend() ? nullptr : *found;
}

std::shared_ptr<KPCustomProperty> KPCustomPropertyManager::createCustomProperty()
{
    // With "cp.1" and "cp.7" listed the next key is "cp.8": gaps are not filled, but removing the
    // highest property frees its number.
    quint64 next = 1;
    for (const auto &property : std::as_const(_customProperties)) {
        const QStringList parts = property->propKey().split(QLatin1Char('.'));
        if (parts.size() != 2)
            continue;
        // A part that is no number converts to 0, which is below next and so changes nothing.
        const quint64 number = parts[1].toULongLong();
        // The largest quint64 is passed over because adding one would wrap to 0.
        if (number >= next && number < std::numeric_limits<quint64>::max())
            next = number + 1;
    }
    auto property = KPCustomProperty::customPropertyWithPropKey(QStringLiteral("cp.%1").arg(next));
    _customProperties.append(property);
    return property;
}

void KPCustomPropertyManager::removeCustomProperty(
    const std::shared_ptr<KPCustomProperty> &property)
{
    _customProperties.removeIf(
        [&property](const auto &listed) { return listed->isEqual(property.get()); });
}

std::shared_ptr<platform::XMLElement> KPCustomPropertyManager::XMLElement() const
{
    if (_customProperties.isEmpty())
        return nullptr;
    auto list = platform::XMLElement::create(QStringLiteral("cp.list"));
    for (const auto &property : _customProperties) {
        if (auto element = property->XMLElement())
            list->addChild(element);
    }
    return list;
}

void KPCustomPropertyManager::loadFromXMLElement(const platform::XMLElement *element)
{
    if (!element)
        return;
    // Cleared only once an element is present, so an element without "cp" children empties the
    // list while a null one keeps it.
    _customProperties.clear();
    for (const auto &child : element->elementsForName(QStringLiteral("cp"))) {
        auto property = std::make_shared<KPCustomProperty>(KPNode::Uninitialised {});
        platform::Error error;
        if (property->initWithParentXMLElement(nullptr, *child, &error))
            _customProperties.append(property);
    }
}
