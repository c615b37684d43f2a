/*
 * Keeps an embedded icon whole wherever it goes: its id, its look and its bytes. While attached,
 * bytes and look come from the document; detaching copies both onto the node, and attaching puts
 * the look back. The decoded image is cached and dropped when the target reference changes.
 */
#include "model/KPIconNode.h"

#include "foundation/graphics/NSImageEXIF.h"
#include "platform/XMLElement.h"

namespace {
namespace icondetail {

    const QString titleKey = QStringLiteral("icon.text");

} // namespace icondetail
} // namespace

KPIconNode::KPIconNode()
{
    _type = KindPicture;
}

KPIconNode::KPIconNode(const QString &iconId)
    : KPIconNode()
{
    setUniqueId(iconId);
}

KPIconNode::KPIconNode(Uninitialised)
    : KPReferenceNode(Uninitialised {})
{
    _type = KindPicture;
}

void KPIconNode::initWithNode(const KPNode &node)
{
    KPReferenceNode::initWithNode(node);
    auto &source = const_cast<KPNode &>(node);
    // KPNode's copying leaves the id out, so it is set here. Asking the source makes an id if it
    // had none, and both nodes then share it.
    setUniqueId(source.uniqueId());
    setSavedStyle(source.documentNode() ? source.saveStyle() : source.savedStyle());
}

std::shared_ptr<KPNode> KPIconNode::copy() const
{
    auto icon = std::make_shared<KPIconNode>(Uninitialised {});
    icon->initWithNode(*this);
    return icon;
}

QString KPIconNode::p_title() const
{
    return icondetail::titleKey;
}

QString KPIconNode::defaultTitle() const
{
    return const_cast<KPIconNode *>(this)->uniqueId();
}

QImage KPIconNode::image()
{
    if (!_image.isNull())
        return _image;
    // Unlike a picture, an icon has no rotation of its own: it is shown upright.
    const QImage decoded = EXIF::imageWithDataExif(targetData());
    // Only a usable image is cached, so a failed decode is tried again on the next call.
    if (decoded.width() > 0 && decoded.height() > 0)
        _image = decoded;
    return _image;
}

QVariantMap KPIconNode::dependedResources()
{
    if (!documentNode())
        return KPReferenceNode::dependedResources();
    return { { KPResourceDataKey, targetData() } };
}

void KPIconNode::notifyChange(const QString &key)
{
    // Dropped before the message goes on, so an observer that asks for the image gets the new
    // bytes decoded.
    if (key == QLatin1String("targetRef"))
        _image = QImage();
    KPReferenceNode::notifyChange(key);
}

void KPIconNode::attachToDocumentNode(KPDocumentNode *document)
{
    if (document == documentNode())
        return;
    KPReferenceNode::attachToDocumentNode(document);
    if (document)
        restoreStyle();
}

void KPIconNode::detachFromDocumentNode()
{
    if (!documentNode())
        return;
    setSavedStyle(saveStyle());
    // The bytes travel with the node, so that undo or paste brings them back.
    const QVariantMap kept = dependedResources();
    // Style and bytes are both taken before this call, as neither can be fetched from the document
    // afterwards.
    KPReferenceNode::detachFromDocumentNode();
    backpack() = kept;
}

std::shared_ptr<platform::XMLElement> KPIconNode::XMLElement()
{
    auto element = elementRenamed(KPReferenceNode::XMLElement(), QStringLiteral("iconitem"));
    element->setAttribute(QStringLiteral("name"), title());
    element->setAttribute(QStringLiteral("id"), uniqueId());
    // The base may have written the id as "OId"; here it belongs under "id" alone.
    element->removeAttributeForName(QStringLiteral("OId"));
    // Backwards, so a removal does not shift children still to be visited. With property lists at
    // 1 and 2, going forwards would remove 1, move the other into its place and step past it.
    for (int index = element->childCount() - 1; index >= 0; --index) {
        const auto child = element->childAtIndex(index);
        if (child->name() == QLatin1String("properties.list"))
            element->removeChildAtIndex(index);
    }
    return element;
}

bool KPIconNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    if (!KPReferenceNode::initWithParentXMLElement(parent, element, outError))
        return false;
    // The base looks for "OId", which an icon element does not carry, so the id is read again from
    // its own attribute. A missing one gives an empty id.
    setUniqueId(element.attributeValue(QStringLiteral("id")).value_or(QString()));
    if (const auto name = element.attributeValue(QStringLiteral("name")))
        setTitle(*name);
    _type = KindPicture;
    return true;
}
