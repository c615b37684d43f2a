#include "core/CLDate.h"

#include "core/CLCheck.h"
#include "core/CLString.h"

#include <ctime>

CLDate *CLDate::alloc()
{
    return new CLDate();
}

CLDate *CLDate::date()
{
    return alloc()->init()->autorelease();
}

double CLDate::currentTimeIntervalSinceReferenceDate()
{
    const time_t t = time(nullptr);
    CL_PARAM_CHECK(t != -1);
    return double(t) - kReferenceDateOffset;
}

CLDate *CLDate::init()
{
    return initWithTimeIntervalSinceReferenceDate(currentTimeIntervalSinceReferenceDate());
}

CLDate *CLDate::retain()
{
    CLObject::retain();
    return this;
}

CLDate *CLDate::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLString *CLDate::description()
{
    return CLString::stringWithFormat("%lf"_cl, _interval);
}

bool CLDate::isEqual(CLObject *object)
{
    auto *otherDate = dynamic_cast<CLDate *>(object);
    CL_PARAM_CHECK(otherDate);
    return isEqualToDate(otherDate);
}

CLComparisonResult CLDate::compare(CLObject *object)
{
    auto *other = dynamic_cast<CLDate *>(object);
    CL_PARAM_CHECK(other);
    return compare(other);
}

CLComparisonResult CLDate::compare(CLDate *other)
{
    CL_PARAM_CHECK(other);
    if (_interval < other->_interval)
        return CLOrderedAscending;
    if (_interval > other->_interval)
        return CLOrderedDescending;
    return CLOrderedSame;
}

bool CLDate::isEqualToDate(CLDate *otherDate)
{
    CL_PARAM_CHECK(otherDate);
    return _interval == otherDate->_interval;
}

double CLDate::timeIntervalSinceReferenceDate()
{
    return _interval;
}

double CLDate::timeIntervalSinceDate(CLDate *anotherDate)
{
    CL_PARAM_CHECK(anotherDate);
    return _interval - anotherDate->_interval;
}

double CLDate::timeIntervalSinceNow()
{
    return _interval - currentTimeIntervalSinceReferenceDate();
}

double CLDate::timeIntervalSince1970()
{
    return _interval + kReferenceDateOffset;
}

CLDate *CLDate::addTimeInterval(double seconds)
{
    return alloc()->initWithTimeIntervalSinceReferenceDate(_interval + seconds)->autorelease();
}

CLDate *CLDate::earlierDate(CLDate *anotherDate)
{
    CL_PARAM_CHECK(anotherDate);
    return _interval > anotherDate->_interval ? anotherDate : this;
}

CLDate *CLDate::laterDate(CLDate *anotherDate)
{
    CL_PARAM_CHECK(anotherDate);
    return anotherDate->_interval > _interval ? anotherDate : this;
}

CLDate *CLDate::initWithTimeIntervalSinceReferenceDate(double seconds)
{
    CLObject::init();
    _interval = seconds;
    return this;
}

CLDate *CLDate::initWithTimeIntervalSinceDate(double seconds, CLDate *anotherDate)
{
    CL_INIT_PARAM_CHECK_TEXT(anotherDate, "anotherDate");
    return initWithTimeIntervalSinceReferenceDate(anotherDate->_interval + seconds);
}

CLDate *CLDate::initWithTimeIntervalSinceNow(double seconds)
{
    return initWithTimeIntervalSinceReferenceDate(
        currentTimeIntervalSinceReferenceDate() + seconds);
}
