#include "core/CLMutableDictionary.h"

#include "core/CLCheck.h"
#include "core/CLSTLDictionary.h"
#include "core/CLString.h"

CLMutableDictionary *CLMutableDictionary::alloc()
{
    return CLSTLDictionary::alloc();
}

CLMutableDictionary *CLMutableDictionary::dictionaryWithCapacity(size_t capacity)
{
    return CLMutableDictionary::alloc()->initWithCapacity(capacity)->autorelease();
}

CLMutableDictionary *CLMutableDictionary::init()
{
    CLDictionary::init();
    return this;
}

CLMutableDictionary *CLMutableDictionary::retain()
{
    CLObject::retain();
    return this;
}

CLMutableDictionary *CLMutableDictionary::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLMutableDictionary *CLMutableDictionary::initWithDictionary(CLDictionary *dictionary)
{
    return static_cast<CLMutableDictionary *>(CLDictionary::initWithDictionary(dictionary));
}

CLMutableDictionary *CLMutableDictionary::initWithCapacity(size_t capacity)
{
    return static_cast<CLMutableDictionary *>(CLDictionary::initWithCapacity(capacity));
}

void CLMutableDictionary::setObjectForKey(CLObject *object, cl_string key)
{
    CL_PARAM_CHECK_TEXT(!key.isNull(), "aKey");
    setObjectForKey(object, static_cast<CLObject *>(key.clString()));
}
