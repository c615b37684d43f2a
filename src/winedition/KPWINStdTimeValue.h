#pragma once

#include "dates/KPWINStdTime.h"

// A time of a Windows-edition document: seconds since 0001-01-01 in the
// Windows edition's own calendar (leap years up to 3000 by its rule, plain
// 365-day years after 3000 and before year 1, no year 0). It carries the
// time scale of the document it was read from, so the date conversion needs
// no process-wide current document.
class KPWINStdTimeValue : public KPWINStdTime
{
public:
    explicit KPWINStdTimeValue(double time = 0, int documentTimeScaleType = 0);

    static bool isLeapYear(long long year);

    void setTime(double time);
    double getTime() const override { return _time; }
    // Year 0 raises an internal inconsistency; month and day 0 count as 1,
    // and months and days outside their range are held at the nearest end.
    void setYear(double year, int month, int day, int hour, int minute, int second);

    int documentTimeScaleType() const override { return _documentTimeScaleType; }
    void getYear(double *year, int *month, int *day, int *hour, int *minute, int *second) const override;
    void getDay(long long *day, int *hour, int *minute, int *second) const override;
    void getWeek(long long *week, int *day, int *hour, int *minute, int *second) const override;

private:
    struct Components
    {
        double year = 0;
        int month = 0, day = 0, hour = 0, minute = 0, second = 0;
    };
    void updateComponents() const;

    double _time = 0;
    int _documentTimeScaleType = 0;
    mutable Components _componentTime;
    mutable bool _isLastValidTimeDirty = true;
};
