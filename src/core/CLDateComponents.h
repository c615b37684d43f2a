#pragma once

#include "core/CLObject.h"

#include <cstdint>

// A broken-down date and time filled and read by the converters' calendars;
// a component that is not given holds kUndefinedComponent.
class CLDateComponents : public CLObject
{
public:
    static constexpr int32_t kUndefinedComponent = 2147483647;

    static CLDateComponents *alloc();

    CLDateComponents *init() override;
    CLDateComponents *retain() override;
    CLDateComponents *autorelease() override;

    int32_t _era = 0;
    int32_t _year = 0;
    int32_t _month = 0;
    int32_t _day = 0;
    int32_t _hour = 0;
    int32_t _minute = 0;
    int32_t _second = 0;
    int32_t _week = 0;
    int32_t _weekday = 0;
    int32_t _weekdayOrdinal = 0;

protected:
    CLDateComponents() = default;
};
