#pragma once

#include "bibliography/KPPersonItem.h"

#include <QStringList>
#include <QVariant>

// A person list from names as typed.
inline QVariant typedPersons(const QStringList &typed)
{
    KPPersonList list;
    for (const QString &name : typed)
        list.append(KPPersonItem::personWithString(name));
    return QVariant::fromValue(list);
}

// The persons of a list value, each "Last, First Middle".
inline QStringList personNames(const QVariant &value)
{
    QStringList result;
    for (const auto &person : value.value<KPPersonList>())
        result.append(person->stringRepresentation());
    return result;
}
