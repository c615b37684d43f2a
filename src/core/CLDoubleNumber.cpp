#include "core/CLDoubleNumber.h"

#include "core/CLCheck.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {
namespace doubledetail {

    // The nearest integer, halves to the even neighbour; values outside the
    // 64-bit range (and NaN) saturate instead of being undefined.
    int64_t nearest(double value)
    {
        if (std::isnan(value))
            return 0;
        const double rounded = std::nearbyint(value);
        if (rounded >= 9223372036854775807.0)
            return std::numeric_limits<int64_t>::max();
        if (rounded <= -9223372036854775808.0)
            return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(rounded);
    }

    int32_t truncated(double value)
    {
        if (std::isnan(value))
            return 0;
        if (value >= 2147483647.0)
            return std::numeric_limits<int32_t>::max();
        if (value <= -2147483648.0)
            return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(value);
    }

} // namespace doubledetail
} // namespace

using doubledetail::nearest;

CLDoubleNumber *CLDoubleNumber::alloc()
{
    return new CLDoubleNumber();
}

CLDoubleNumber *CLDoubleNumber::init()
{
    return nullptr;
}

void CLDoubleNumber::dealloc()
{
    CLNumber::dealloc();
}

CLDoubleNumber *CLDoubleNumber::copy()
{
    CLObject::retain();
    return this;
}

CLDoubleNumber *CLDoubleNumber::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLDoubleNumber *CLDoubleNumber::initWithBytesObjCType(const void *bytes, const char *type)
{
    CLObject::init();
    _objCType = type;
    if (*type == 'd') {
        std::memcpy(&_value, bytes, sizeof _value);
    } else if (*type == 'f') {
        float value;
        std::memcpy(&value, bytes, sizeof value);
        _value = value;
    } else {
        CL_ASSERT_FAIL("Error: Unexpected type");
    }
    return this;
}

void CLDoubleNumber::getValue(void *buffer)
{
    if (*_objCType == 'd') {
        std::memcpy(buffer, &_value, sizeof _value);
    } else if (*_objCType == 'f') {
        const auto value = static_cast<float>(_value);
        std::memcpy(buffer, &value, sizeof value);
    } else {
        CL_ASSERT_FAIL("Error: Unexpected type");
    }
}

signed char CLDoubleNumber::charValue()
{
    return static_cast<signed char>(doubledetail::truncated(_value));
}

unsigned char CLDoubleNumber::unsignedCharValue()
{
    return static_cast<unsigned char>(doubledetail::truncated(_value));
}

short CLDoubleNumber::shortValue()
{
    return static_cast<short>(nearest(_value));
}

unsigned short CLDoubleNumber::unsignedShortValue()
{
    return static_cast<unsigned short>(nearest(_value));
}

int CLDoubleNumber::intValue()
{
    return static_cast<int32_t>(nearest(_value));
}

unsigned int CLDoubleNumber::unsignedIntValue()
{
    return static_cast<uint32_t>(nearest(_value));
}

long CLDoubleNumber::longValue()
{
    return static_cast<int32_t>(nearest(_value));
}

unsigned long CLDoubleNumber::unsignedLongValue()
{
    return static_cast<uint32_t>(nearest(_value));
}

long long CLDoubleNumber::longLongValue()
{
    return nearest(_value);
}

unsigned long long CLDoubleNumber::unsignedLongLongValue()
{
    return static_cast<uint64_t>(nearest(_value));
}

float CLDoubleNumber::floatValue()
{
    return static_cast<float>(_value);
}

double CLDoubleNumber::doubleValue()
{
    return _value;
}

bool CLDoubleNumber::boolValue()
{
    return nearest(_value) != 0;
}

CLString *CLDoubleNumber::descriptionWithLocale(CLDictionary *)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}
