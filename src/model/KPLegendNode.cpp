/*
 * Stores a legend entry as ordinary node properties and lets the name of its storage decide
 * whether it is a colour or an icon. The itemWith factories set that name before any value, and
 * type, previewImage and XMLElement all depend on it. Each setter goes through setValueAndNotify,
 * so a change travels twice: as a property change from the storage and as a legend message to the
 * document's observers.
 */
#include "model/KPLegendNode.h"

#include "foundation/QNBroadcaster.h"
#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"
#include "platform/Assertion.h"
#include "platform/XMLElement.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"

namespace {
namespace legenddetail {

    const QString colorStorage = QStringLiteral("legendcoloritem");
    const QString iconStorage = QStringLiteral("legendiconitem");
    const QString labelKey = QStringLiteral("legenditem.label");
    const QString colorKey = QStringLiteral("legenditem.color");
    const QString iconKey = QStringLiteral("legenditem.icon");

    // One provider shared by all legend nodes, empty until setIconImageProvider is called. Being
    // local to the function, it exists by the time the first caller needs it, whatever the order
    // of start-up.
    KPLegendNode::IconImageProvider &iconImages()
    {
        static KPLegendNode::IconImageProvider provider;
        return provider;
    }

} // namespace legenddetail
} // namespace

KPLegendNode::KPLegendNode()
{
    registerLegendProperties();
}

KPLegendNode::KPLegendNode(Uninitialised)
    : KPNode(Uninitialised {})
{
    registerLegendProperties();
}

// Called from both constructors, but the flag lets the registration happen once. The short names
// match the invokable getters of this class, so a getter and its entry here must be renamed
// together.
void KPLegendNode::registerLegendProperties()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const QMetaObject *self = &staticMetaObject;
    PMReference::registerProperty(legenddetail::labelKey, self, "label");
    PMReference::registerProperty(legenddetail::colorKey, self, "color");
    PMReference::registerProperty(legenddetail::iconKey, self, "icon");
}

std::shared_ptr<KPLegendNode> KPLegendNode::itemNamed(
    const QString &storageName, const QString &label)
{
    auto item = std::make_shared<KPLegendNode>();
    item->propertyStorage()->setName(storageName);
    item->setLabel(label);
    return item;
}

std::shared_ptr<KPLegendNode> KPLegendNode::itemWithColor(const QColor &color, const QString &label)
{
    auto item = itemNamed(legenddetail::colorStorage, label);
    item->setColor(color);
    return item;
}

std::shared_ptr<KPLegendNode> KPLegendNode::itemWithIcon(const QString &icon, const QString &label)
{
    auto item = itemNamed(legenddetail::iconStorage, label);
    item->setIcon(icon);
    return item;
}

void KPLegendNode::setIconImageProvider(IconImageProvider provider)
{
    legenddetail::iconImages() = std::move(provider);
}

std::shared_ptr<KPNode> KPLegendNode::copy() const
{
    auto item = std::make_shared<KPLegendNode>(Uninitialised {});
    item->initWithNode(*this);
    return item;
}

// The name must be set before the kind is asked for: a node made by the default constructor and
// left unnamed raises here, and so do previewImage and XMLElement, which call this.
qint32 KPLegendNode::type()
{
    const QString &name = propertyStorage()->name();
    if (name.isEmpty())
        platform::raiseInternalInconsistency(QStringLiteral("Undefined type"));
    return name == legenddetail::colorStorage ? ColorItem : IconItem;
}

QString KPLegendNode::label()
{
    // An unset label is empty but not null, whereas icon() gives a null string when unset.
    return stringPropertyOr(legenddetail::labelKey, QStringLiteral(""));
}

void KPLegendNode::setLabel(const QString &label)
{
    setValueAndNotify(label, legenddetail::labelKey, QStringLiteral("label"));
}

QColor KPLegendNode::color()
{
    return colorPropertyOr(legenddetail::colorKey, QColor());
}

void KPLegendNode::setColor(const QColor &color)
{
    // An invalid colour is passed on as a null variant, so clearing does not store a colour object
    // that means nothing.
    setValueAndNotify(color.isValid() ? QVariant(color) : QVariant(), legenddetail::colorKey,
        QStringLiteral("color"));
}

QString KPLegendNode::icon()
{
    return stringPropertyOr(legenddetail::iconKey, QString());
}

void KPLegendNode::setIcon(const QString &icon)
{
    // Only a null string clears the icon. An empty one is stored as a value, though previewImage
    // treats both as no icon.
    setValueAndNotify(
        icon.isNull() ? QVariant() : QVariant(icon), legenddetail::iconKey, QStringLiteral("icon"));
}

void KPLegendNode::setValueAndNotify(
    const QVariant &value, const QString &key, const QString &change)
{
    setValueForPropertyName(value, key);
    // Sent after the value is stored, so an observer that reads the entry sees the new state.
    notifyChange(change);
}

QImage KPLegendNode::previewImage()
{
    if (type() == ColorItem) {
        QImage swatch(64, 64, QImage::Format_ARGB32);
        swatch.fill(color());
        return swatch;
    }
    const QString name = icon();
    if (name.isEmpty())
        return {};
    // The document's own picture first, as the map draws it: an icon of the
    // user's own travels in the package and is in no library elsewhere.
    if (KPDocumentNode *document = documentNode()) {
        const QImage own = document->iconImageForId(name);
        if (!own.isNull())
            return own;
    }
    const auto &provider = legenddetail::iconImages();
    // With no provider installed, an icon the document does not hold gives a null image.
    return provider ? provider(name) : QImage();
}

void KPLegendNode::notifyChange(const QString &key)
{
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(
            &KPNodeObserving::LegendNodeChange::notifiedOfLegendNodeChange, this, key);
}

// Asks for the id first and discards it: the base writes "OId" only for a node that already has
// one, so this makes sure a written entry carries its id.
std::shared_ptr<platform::XMLElement> KPLegendNode::XMLElement()
{
    (void)uniqueId();
    // The name is chosen by kind and not copied from the storage, so a storage with some third
    // name is written as "legendiconitem".
    const QString name
        = type() == ColorItem ? legenddetail::colorStorage : legenddetail::iconStorage;
    return addPropertyListToXMLElement(elementRenamed(KPNode::XMLElement(), name));
}
