#include "core/CLDateComponents.h"

CLDateComponents *CLDateComponents::alloc()
{
    return new CLDateComponents();
}

CLDateComponents *CLDateComponents::init()
{
    CLObject::init();
    for (int32_t *field : { &_era, &_year, &_month, &_day, &_hour, &_minute, &_second, &_week,
             &_weekday, &_weekdayOrdinal })
        *field = kUndefinedComponent;
    return this;
}

CLDateComponents *CLDateComponents::retain()
{
    CLObject::retain();
    return this;
}

CLDateComponents *CLDateComponents::autorelease()
{
    CLObject::autorelease();
    return this;
}
