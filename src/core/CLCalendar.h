#pragma once

#include "core/CLObject.h"

// Base of the converters' calendar kinds; here it only carries an identifier.
class CLCalendar : public CLObject
{
public:
    void dealloc() override;
    CLCalendar *retain() override;
    CLCalendar *autorelease() override;

    virtual CLCalendar *initWithCalendarIdentifier(CLString *identifier);
    virtual CLString *calendarIdentifier();

protected:
    CLCalendar() = default;

private:
    CLString *_identifier = nullptr;
};
