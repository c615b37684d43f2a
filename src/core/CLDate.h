#pragma once

#include "core/CLObject.h"

// A point in time: seconds since 2001-01-01 00:00:00 UTC.
class CLDate : public CLObject
{
public:
    static constexpr double kReferenceDateOffset = 978307200.0;

    static CLDate *alloc();
    // Now, autoreleased.
    static CLDate *date();
    // The system clock in whole seconds since the reference date.
    static double currentTimeIntervalSinceReferenceDate();

    CLDate *init() override;
    CLString *description() override;
    bool isEqual(CLObject *object) override;
    CLComparisonResult compare(CLObject *object) override;
    CLDate *retain() override;
    CLDate *autorelease() override;

    virtual double timeIntervalSinceReferenceDate();
    virtual double timeIntervalSinceDate(CLDate *date);
    virtual double timeIntervalSinceNow();
    virtual double timeIntervalSince1970();
    virtual CLDate *addTimeInterval(double seconds);
    virtual CLDate *earlierDate(CLDate *date);
    virtual CLDate *laterDate(CLDate *date);
    virtual CLComparisonResult compare(CLDate *other);
    virtual bool isEqualToDate(CLDate *other);
    virtual CLDate *initWithTimeIntervalSinceReferenceDate(double seconds);
    virtual CLDate *initWithTimeIntervalSinceDate(double seconds, CLDate *date);
    virtual CLDate *initWithTimeIntervalSinceNow(double seconds);

protected:
    CLDate() = default;

private:
    double _interval = 0;
};
