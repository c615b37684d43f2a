#include "properties/PMPropertyEx.h"

#include "properties/PMProperty.h"

#include <QObject>

PMPropertyEx *PMPropertyEx::of(QObject *object)
{
    return dynamic_cast<PMPropertyEx *>(object);
}

QObject *PMPropertyEx::nodeForProperty(PMReference *) const
{
    return nullptr;
}

std::shared_ptr<PMProperty> PMPropertyEx::makeProperty(PMReference *ref)
{
    PMPropertyEx *node = of(nodeForProperty(ref));
    return node && node != this ? node->makeProperty(ref) : nullptr;
}

QVariant PMPropertyEx::valueByPropertyReference(PMReference *ref)
{
    QObject *node = nodeForProperty(ref);
    // A node naming itself would send the read round in a circle.
    return node && of(node) != this ? PMProperty::valueFromObject(node, ref) : QVariant();
}

bool PMPropertyEx::setValueByPropertyReference(const QVariant &value, PMReference *ref)
{
    QObject *node = nodeForProperty(ref);
    return node && of(node) != this && PMProperty::setValueToObjectByReference(value, node, ref);
}
