/*
 * Reads, writes and formats one custom property whose fields sit in the node's property storage
 * under keys built by _key(). The on-branch getters ask keeperOf() for each field separately, so
 * one shown text can join a topic's own value with the prefix or decimals of the document's
 * definition. Saving builds a "cp" element and appends the stored fields to it in sorted order.
 */
#include "model/KPCustomProperty.h"

#include "properties/PMProperty.h"
#include "properties/PMStorage.h"
#include "platform/XMLElement.h"

#include <QLocale>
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
    // Stored field names contain this key: with "cp.3", name() looks up "cp.3.name". A key that
    // differs from those names would miss the stored fields.
    _propKey = element.attributeValue(QStringLiteral("n")).value_or(QStringLiteral("cp.1"));
    return true;
}

QString KPCustomProperty::_key(const QString &field) const
{
    return _propKey + QLatin1Char('.') + field;
}

// A stored entry without a value counts as not kept. Without a definition the result is this
// property, whose getters then give their defaults, so callers need no null check.
KPCustomProperty &KPCustomProperty::keeperOf(const QString &field, KPCustomProperty *definition)
{
    const auto stored = propertyStorage()->propertyByName(_key(field));
    if ((stored && stored->hasValue()) || !definition)
        return *this;
    return *definition;
}

bool KPCustomProperty::showsOnBranch(KPCustomProperty *definition)
{
    return keeperOf(QStringLiteral("showonbranch"), definition).showOnBranch() != 0;
}

QString KPCustomProperty::nameOnBranch(KPCustomProperty *definition)
{
    return keeperOf(QStringLiteral("name"), definition).name();
}

QString KPCustomProperty::textOnBranch(KPCustomProperty *definition)
{
    const QString text = keeperOf(QStringLiteral("value"), definition).value();
    bool isNumber = false;
    const double number = text.trimmed().toDouble(&isNumber);
    QString shown = text;
    if (isNumber) {
        // Documents are shared between users: one notation for all of them.
        QLocale notation = QLocale::c();
        // QLocale::c() omits group separators unless told otherwise, so both cases set the option
        // explicitly.
        notation.setNumberOptions(keeperOf(QStringLiteral("showthousandsseperators"), definition)
                                      .showThousandsSeparators()
                ? QLocale::NumberOptions()
                : QLocale::OmitGroupSeparator);
        const qint64 decimals = keeperOf(QStringLiteral("decimals"), definition).decimals();
        // The clamp keeps odd stored values usable: -2 shows no decimals, 40 shows fifteen. With
        // two decimals and separators, "1234.5" becomes "1,234.50".
        shown = notation.toString(number, 'f', int(std::clamp<qint64>(decimals, 0, 15)));
    }
    return keeperOf(QStringLiteral("prefix"), definition).prefix() + shown
        + keeperOf(QStringLiteral("postfix"), definition).postfix();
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

// Returns the reference it was given, not a new pointer, so the caller's shared pointer must
// outlive its use.
const std::shared_ptr<platform::XMLElement> &KPCustomProperty::addPropertyListToXMLElement(
    const std::shared_ptr<platform::XMLElement> &element)
{
    PMStorage::PropertyList properties = propertyStorage()->properties();
    // Sorting makes the written order independent of the order in which the storage lists its
    // properties.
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
