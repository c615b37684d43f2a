#include "core/CLCalendar.h"

#include "core/CLCheck.h"
#include "core/CLString.h"

void CLCalendar::dealloc()
{
    if (_identifier) {
        _identifier->release();
        _identifier = nullptr;
    }
    CLObject::dealloc();
}

CLCalendar *CLCalendar::retain()
{
    CLObject::retain();
    return this;
}

CLCalendar *CLCalendar::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLCalendar *CLCalendar::initWithCalendarIdentifier(CLString *ident)
{
    CLObject::init();
    CL_PARAM_CHECK(ident);
    _identifier = ident->copy();
    return this;
}

CLString *CLCalendar::calendarIdentifier()
{
    return _identifier;
}
