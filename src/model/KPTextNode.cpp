/*
 * Stores a branch title's text, wrap width and export flag as keyed properties of the node. Either
 * constructor registers the keys with this class, and only the first one made does the work.
 * Getters read the node's own storage and supply the default when there is no value, while setters
 * go through setValueForPropertyName and pass an empty variant for the default. Both XML methods
 * add the same property list.
 */
#include "model/KPTextNode.h"

#include "platform/Bundle.h"
#include "platform/XMLElement.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"

namespace {
namespace textnodedetail {

    const QString textKey = QStringLiteral("branchtext.text");
    const QString wrapwidthKey = QStringLiteral("branchtext.wrapwidth");
    const QString exportKey = QStringLiteral("branchtext.export");

    // A layout pass reads every title's text and width: the references are
    // resolved once, as they are never removed from the definitions.
    const PMReference *textReference()
    {
        // Looked up on the first read of a title, which comes after a constructor has registered
        // the keys. The width's reference works the same way.
        static const PMReference *const ref = PMReference::referenceByName(textKey);
        return ref;
    }

    const PMReference *wrapwidthReference()
    {
        static const PMReference *const ref = PMReference::referenceByName(wrapwidthKey);
        return ref;
    }

} // namespace textnodedetail
} // namespace

KPTextNode::KPTextNode()
{
    registerTextProperties();
}

KPTextNode::KPTextNode(Uninitialised)
    : KPNode(Uninitialised {})
{
    registerTextProperties();
}

void KPTextNode::registerTextProperties()
{
    static bool registered = false;
    if (registered)
        return;
    // Registration is per class, not per node, so later constructions return at the check above.
    registered = true;
    const QMetaObject *self = &staticMetaObject;
    PMReference::registerProperty(textnodedetail::exportKey, self, "includeInExport");
    PMReference::registerProperty(textnodedetail::textKey, self, "text");
    PMReference::registerProperty(textnodedetail::wrapwidthKey, self, "wrapwidth");
    // Every text style key of titles can be kept on one title.
    PMReference::registerPropertiesWithPrefix(QStringLiteral("branchtext."), self);
}

std::shared_ptr<KPNode> KPTextNode::copy() const
{
    // The tagged constructor hands the tag on to KPNode, and initWithNode then fills the new node
    // from this one.
    auto node = std::make_shared<KPTextNode>(Uninitialised {});
    node->initWithNode(*this);
    return node;
}

QString KPTextNode::text()
{
    const auto stored = propertyStorage()->property(textnodedetail::textReference());
    // stringValue answers a null string for a property without a value: no
    // second look at the value (a copy of it) for every title read.
    return stored ? stored->stringValue() : QString();
}

void KPTextNode::setText(const QString &text)
{
    // Only a null string clears the value; an empty but non-null string is passed on as a text of
    // its own.
    setValueForPropertyName(text.isNull() ? QVariant() : QVariant(text), textnodedetail::textKey);
}

float KPTextNode::wrapwidth()
{
    const auto stored = propertyStorage()->property(textnodedetail::wrapwidthReference());
    // A stored property may exist without a value, so both are tested before the default of 200 is
    // used.
    return stored && stored->hasValue() ? stored->floatValue() : defaultWrapwidth;
}

void KPTextNode::setWrapwidth(float width)
{
    // The comparison is exact: 200 is written as no value, 200.5 as itself. The getter turns the
    // missing value back into 200, so a change of the default also changes each title that relies
    // on it.
    setValueForPropertyName(
        width == defaultWrapwidth ? QVariant() : QVariant(width), textnodedetail::wrapwidthKey);
}

bool KPTextNode::includeInExport()
{
    const auto stored = propertyStorage()->propertyByName(textnodedetail::exportKey);
    return stored && stored->hasValue() ? stored->boolValue() : true;
}

void KPTextNode::setIncludeInExport(bool include)
{
    // Only exclusion is written, as the integer 0, which the getter reads through boolValue;
    // inclusion clears the key.
    setValueForPropertyName(include ? QVariant() : QVariant(0), textnodedetail::exportKey);
}

QString KPTextNode::undoActionForProperty(
    const std::shared_ptr<PMProperty> &property, const QVariant &oldValue)
{
    // A null property skips the comparison and goes to the base class, like the other keys.
    if (property && property->propertyName() == textnodedetail::textKey)
        return platform::Bundle::main().localizedString(QStringLiteral("_text"), QString());
    return KPNode::undoActionForProperty(property, oldValue);
}

// The id is requested first and its result dropped, so whatever that call sets up is done before
// the base class builds the element.
std::shared_ptr<platform::XMLElement> KPTextNode::XMLElement()
{
    (void)uniqueId();
    return addPropertyListToXMLElement(KPNode::XMLElement());
}

void KPTextNode::writeXMLInto(const std::shared_ptr<platform::XMLElement> &element)
{
    // The caller made this element, not KPNode::XMLElement, so the id has to be written here.
    element->setAttribute(QStringLiteral("OId"), uniqueId());
    addPropertyListToXMLElement(element);
}
