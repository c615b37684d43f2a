#pragma once

#include "properties/PMProperty.h"

#include <QPointer>

// A property whose value an object's bound getter and setter serve: reading
// calls the getter once and keeps the result, writing calls the setter and
// reports the change to the storage without an old value.
class PMDirectProperty : public PMProperty
{
public:
    // The key must have a getter bound (and a setter for writing).
    PMDirectProperty(PMReference *ref, QObject *object);

    QObject *object() const { return _object; }
    void setObject(QObject *object);

    std::shared_ptr<PMProperty> copy() const override;
    QVariant value() const override;
    void setValue(const QVariant &value) override;
    using PMProperty::setValue;

private:
    QPointer<QObject> _object;
    mutable bool _fetched = false;
};
