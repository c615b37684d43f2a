/*
 * Serves a property value straight from an object: the bound getter fills the inherited value slot
 * on the first read, and a fetched flag decides whether later reads ask again.
 */
#include "properties/PMDirectProperty.h"

#include "properties/PMStorage.h"
#include "platform/Assertion.h"

#include <QObject>

PMDirectProperty::PMDirectProperty(PMReference *ref, QObject *object)
    : PMProperty(ref)
    , _object(object)
{
}

void PMDirectProperty::setObject(QObject *object)
{
    _object = object;
    // Clearing the flag makes the next value() ask the new object instead of returning the old
    // one's result.
    _fetched = false;
}

std::shared_ptr<PMProperty> PMDirectProperty::copy() const
{
    auto property = std::make_shared<PMDirectProperty>(_ref, _object);
    // The flag travels with the value, so a copy of a fetched property answers without calling the
    // getter.
    property->_val = _val;
    property->_fetched = _fetched;
    property->_type = _type;
    property->_transformerApplied = _transformerApplied;
    return property;
}

QVariant PMDirectProperty::value() const
{
    if (_ref->getter().isEmpty())
        platform::failedParameterAssertion("self.ref.getter", __FILE__, __LINE__);
    if (!_fetched) {
        // The getter is asked once; later reads see the kept result.
        const_cast<PMDirectProperty *>(this)->_val = valueFromObject(_object, _ref);
        _fetched = true;
    }
    return _val;
}

void PMDirectProperty::setValue(const QVariant &value)
{
    if (_ref->setter().isEmpty())
        platform::failedParameterAssertion("self.ref.setter", __FILE__, __LINE__);
    setValueToObjectByReference(value, _object, _ref);
    if (_storage && _storage->notifyChanges())
        _storage->notifyChangePropertyOldValue(this, QVariant());
}
