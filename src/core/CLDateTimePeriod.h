#pragma once

#include "core/CLObject.h"
#include "core/cl_string.h"

// A duration read from the ISO 8601 notation ("P1DT2H"), leniently: any
// order of designators, a year of 365 days and a month of 30.
class CLDateTimePeriod : public CLObject
{
public:
    static CLDateTimePeriod *alloc();
    // Autoreleased, or nil when the text is not a period.
    static CLDateTimePeriod *periodWithString(cl_string text);

    CLDateTimePeriod *init() override;
    CLDateTimePeriod *retain() override;
    CLDateTimePeriod *autorelease() override;

    bool read_ISO_8601(cl_string text);
    double durationInSeconds() const;

    double years() const { return _years; }
    double months() const { return _months; }
    double weeks() const { return _weeks; }
    double days() const { return _days; }
    double hours() const { return _hours; }
    double minutes() const { return _minutes; }
    double seconds() const { return _seconds; }

protected:
    CLDateTimePeriod() = default;

private:
    bool _inTime = false;
    double _years = 0;
    double _months = 0;
    double _weeks = 0;
    double _days = 0;
    double _hours = 0;
    double _minutes = 0;
    double _seconds = 0;
};
