/*
 * Keeps one container of named string settings and turns it into an XML document and back. Reading
 * walks the whole document for the element that belongs to the main container, and writing puts
 * that same owner mark on the element, which is how the two directions meet. Reads and writes of a
 * value both pass through property(), which adapts the reference before the property storage sees
 * it. A stored change is then announced to the observers of the node's document.
 */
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

// A new container starts with "-1" as its export mark. One read from a document starts with an
// empty mark, and XMLElement() writes whichever is held at that time.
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
    // A std::function lets the lambda call itself. A node is tested before its children and each
    // match replaces the former one, so if a matching A contains a matching B, B is taken.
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
    // The name comes from the element's tag, not from its "n" attribute; XMLElement() writes the
    // same name to both.
    _name = element->name();
    _exportDirty.clear();
    if (!initWithParentXMLElement(parent, *element, outError))
        return false;
    // A value read is a stored value, written back at the next save also when
    // no view asked for it meanwhile.
    for (const auto &read : propertyStorage()->properties())
        property(read->ref());
    return true;
}

std::shared_ptr<platform::XMLElement> ZTSettingsContainerNode::XMLElement()
{
    // The qualified call builds the base node's element; an unqualified one would call this
    // override again without end.
    auto element = elementRenamed(KPNode::XMLElement(), _name);
    element->setAttribute(QStringLiteral("OId"), UniqueIds::bracketedUUID());
    // initWithParentXMLDocument() finds the container by this attribute alone; without it the
    // written part could not be read back.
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

std::shared_ptr<PMProperty> ZTSettingsContainerNode::property(PMReference *ref)
{
    if (!ref)
        return nullptr;
    // A name the shared table does not know (a column's width, a view's
    // switch) becomes a plain stored value of this node, without undo.
    if (ref->f_runtime()) {
        ref->setF_runtime(false);
        ref->setF_warning(false);
        ref->setF_undodisabled(true);
        ref->setLocation(2);
    }
    return propertyStorage()->property(ref);
}

QString ZTSettingsContainerNode::stringValueForName(const QString &name)
{
    const auto found = property(PMReference::reference(name));
    // A missing setting and one stored as empty text both give an empty string.
    return found ? found->value().toString() : QString();
}

void ZTSettingsContainerNode::setStringValueForName(const QString &value, const QString &name)
{
    PMReference *ref = PMReference::reference(name);
    if (!ref)
        return;
    // property() goes first so that an unknown name is adapted before makeProperty() uses the
    // reference.
    auto stored = property(ref);
    if (!stored)
        stored = propertyStorage()->makeProperty(ref);
    if (!stored)
        return;
    // Settings are no edit of the map, also under a name the table knows.
    ref->setF_undodisabled(true);
    stored->setValue(value);
    // A node outside a document keeps the value but tells nobody. Inside one, the message goes out
    // on each call, also when the value is the same as before.
    if (KPDocumentNode *document = documentNode()) {
        if (QNBroadcaster *broadcaster = document->observers())
            broadcaster->send(&KPNodeObserving::SettingsContainerNodeChange::
                                  notifiedOfSettingsContainerNodeChange,
                static_cast<KPNode *>(this), name);
    }
}
