#include "package/ZTSettingsContainerNode.h"

#include "foundation/KPErrors.h"
#include "foundation/text/UniqueIds.h"
#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"
#include "package/KPDocumentPackage.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"

#include <functional>

ZTSettingsContainerNode::ZTSettingsContainerNode(const QString &name)
    : _name(name)
    , _exportDirty(QStringLiteral("-1"))
{
    propertyStorage()->setName(name);
}

ZTSettingsContainerNode::ZTSettingsContainerNode(Uninitialised)
    : KPNode(Uninitialised {})
{
}

bool ZTSettingsContainerNode::initWithParentXMLDocument(
    KPNode *parent, const platform::XMLDocument &document, platform::Error *outError)
{
    const auto root = document.rootElement();
    if (!root || root->name() != KPDocumentPackage::rootElementName) {
        if (outError)
            *outError = KPErrors::errorWithFailureReason(QStringLiteral("Error: wrong file format"));
        return false;
    }
    // The last element anywhere that the main container owns: older writers
    // nested it differently.
    std::shared_ptr<platform::XMLElement> element;
    std::function<void(const std::shared_ptr<platform::XMLElement> &)> visit
        = [&](const std::shared_ptr<platform::XMLElement> &node) {
              if (node->attributeValue(QStringLiteral("Owner.ref")).value_or(QString())
                  == KPDocumentPackage::mainContainerId)
                  element = node;
              for (const auto &child : node->childElements())
                  visit(child);
          };
    visit(root);
    if (!element)
        return false;
    _name = element->name();
    _exportDirty.clear();
    return initWithParentXMLElement(parent, *element, outError);
}

std::shared_ptr<platform::XMLElement> ZTSettingsContainerNode::XMLElement()
{
    auto element = elementRenamed(KPNode::XMLElement(), _name);
    element->setAttribute(QStringLiteral("OId"), UniqueIds::bracketedUUID());
    element->setAttribute(QStringLiteral("Owner.ref"), KPDocumentPackage::mainContainerId);
    element->setAttribute(QStringLiteral("n"), _name);
    element->setAttribute(QStringLiteral("ExportIsDirty"), _exportDirty);
    return addPropertyListToXMLElement(element);
}

std::shared_ptr<platform::XMLDocument> ZTSettingsContainerNode::XMLDocument()
{
    auto element = XMLElement();
    if (!element)
        return nullptr;
    auto document = KPDocumentPackage::XMLDocument();
    document->rootElement()->addChild(element);
    return document;
}

QString ZTSettingsContainerNode::stringValueForName(const QString &name)
{
    const auto property = propertyStorage()->propertyByName(name);
    return property ? property->value().toString() : QString();
}

void ZTSettingsContainerNode::setStringValueForName(const QString &value, const QString &name)
{
    const auto &storage = propertyStorage();
    auto property = storage->propertyByName(name);
    if (!property)
        property = storage->makePropertyWithName(name);
    if (!property)
        return;
    // A name the shared table does not know becomes a plain stored value of
    // this node, without undo.
    if (PMReference *ref = property->ref()) {
        if (ref->f_runtime()) {
            ref->setF_runtime(false);
            ref->setF_warning(false);
            ref->setLocation(2);
        }
        ref->setF_undodisabled(true);
    }
    property->setValue(value);
    if (KPDocumentNode *document = documentNode()) {
        if (QNBroadcaster *broadcaster = document->observers())
            broadcaster->send(&KPNodeObserving::SettingsContainerNodeChange::
                                  notifiedOfSettingsContainerNodeChange,
                static_cast<KPNode *>(this), name);
    }
}
