#pragma once

#include <QList>
#include <QString>
#include <memory>

class KPCustomProperty;

namespace platform {
class XMLElement;
} // namespace platform

// The custom property definitions of one document, in definition order, and
// their "cp.list" element in the document's main part. New properties get
// the key "cp." with one more than the largest number in use:
//
//     KPCustomPropertyManager manager;
//     manager.createCustomProperty()->propKey();   // "cp.1"
class KPCustomPropertyManager
{
public:
    using List = QList<std::shared_ptr<KPCustomProperty>>;

    KPCustomPropertyManager() = default;
    Q_DISABLE_COPY_MOVE(KPCustomPropertyManager)

    const List &customProperties() const { return _customProperties; }
    qsizetype customPropertiesCount() const { return _customProperties.size(); }
    std::shared_ptr<KPCustomProperty> customPropertyAtIndex(qsizetype index) const;
    // By key ("cp.3"), not by display name.
    std::shared_ptr<KPCustomProperty> customPropertyNamed(const QString &key) const;

    std::shared_ptr<KPCustomProperty> createCustomProperty();
    void removeCustomProperty(const std::shared_ptr<KPCustomProperty> &property);
    void removeAllCustomProperties() { _customProperties.clear(); }

    // None when there is no custom property.
    std::shared_ptr<platform::XMLElement> XMLElement() const;
    // Replaces the list with the "cp" children of the element; a child that
    // cannot be read is skipped. Nothing happens for no element.
    void loadFromXMLElement(const platform::XMLElement *element);

private:
    List _customProperties;
};
