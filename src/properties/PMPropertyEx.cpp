#include "properties/PMPropertyEx.h"

#include "properties/PMProperty.h"

#include <QHash>
#include <QObject>
#include <cstddef>
#include <optional>
#include <typeinfo>

PMPropertyEx *PMPropertyEx::of(QObject *object)
{
    if (!object)
        return nullptr;
    // The resolver asks on every read, and the cross cast walks the whole of
    // a node's class tree. Where the hooks sit inside an object is the same
    // for every object of one class, so the cast runs once per class.
    static thread_local QHash<const std::type_info *, std::optional<std::ptrdiff_t>> offsets;
    const std::type_info *type = &typeid(*object);
    auto found = offsets.constFind(type);
    if (found == offsets.constEnd()) {
        auto *hooks = dynamic_cast<PMPropertyEx *>(object);
        found = offsets.insert(type,
            hooks ? std::optional<std::ptrdiff_t>(reinterpret_cast<const char *>(hooks)
                        - reinterpret_cast<const char *>(object))
                  : std::nullopt);
    }
    return *found ? reinterpret_cast<PMPropertyEx *>(reinterpret_cast<char *>(object) + **found)
                  : nullptr;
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
