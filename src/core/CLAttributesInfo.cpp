#include "core/CLAttributesInfo.h"

#include "core/CLMutableDictionary.h"

CLAttributesInfo *CLAttributesInfo::alloc()
{
    return new CLAttributesInfo();
}

CLAttributesInfo *CLAttributesInfo::init()
{
    CLObject::init();
    return this;
}

void CLAttributesInfo::dealloc()
{
    if (_attributeDictionary)
        _attributeDictionary->release();
    _attributeDictionary = nullptr;
    CLObject::dealloc();
}

bool CLAttributesInfo::isEqual(CLObject *object)
{
    return object == this;
}

CLAttributesInfo *CLAttributesInfo::copy()
{
    return CLAttributesInfo::alloc()->initWithInfo(this);
}

CLAttributesInfo *CLAttributesInfo::retain()
{
    CLObject::retain();
    return this;
}

CLAttributesInfo *CLAttributesInfo::autorelease()
{
    CLObject::autorelease();
    return this;
}

bool CLAttributesInfo::isEqualAttributes(CLDictionary *attributes)
{
    return _attributeDictionary && _attributeDictionary->isEqualToDictionary(attributes);
}

CLAttributesInfo *CLAttributesInfo::initWithInfo(CLAttributesInfo *other)
{
    CLObject::init();
    _range = other->_range;
    if (other->_attributeDictionary)
        _attributeDictionary = other->_attributeDictionary->mutableCopy();
    return this;
}

CLRange CLAttributesInfo::range()
{
    return _range;
}

void CLAttributesInfo::setRange(CLRange range)
{
    _range = range;
}

CLMutableDictionary *CLAttributesInfo::attributes()
{
    return _attributeDictionary;
}

void CLAttributesInfo::setAttributes(CLDictionary *attributes)
{
    if (_attributeDictionary && _attributeDictionary->isEqualToDictionary(attributes))
        return;
    if (_attributeDictionary)
        _attributeDictionary->release();
    _attributeDictionary = CLMutableDictionary::alloc()->initWithDictionary(attributes);
}
