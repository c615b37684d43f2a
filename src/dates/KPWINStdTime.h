#pragma once

// A time value of a Windows-edition document, as its reader hands it over.
// The reader of those documents implements it; the date values only read it.
class KPWINStdTime
{
public:
    virtual ~KPWINStdTime() = default;

    // The time-scale type of the document being read: 0 standard, 1 daily,
    // 2 weekly, 3 historic, 4 geological.
    virtual int documentTimeScaleType() const = 0;

    // Out arguments may be null.
    virtual void getYear(
        double *year, int *month, int *day, int *hour, int *minute, int *second) const = 0;
    virtual void getDay(long long *day, int *hour, int *minute, int *second) const = 0;
    virtual void getWeek(long long *week, int *day, int *hour, int *minute, int *second) const = 0;
    virtual double getTime() const = 0;
};
