#pragma once

#include "core/CLCalendar.h"
#include "core/CLStringConst.h"
#include "core/cl_string.h"

#include <cstdint>

class CLDateComponents;
class CLDictionary;
class CLString;

extern CLStringConst KPStandardCalendarIdentifier;
extern CLStringConst KPProjectCalendarIdentifier;
extern CLStringConst KPTaskCalendarIdentifier;
extern CLStringConst KPDailyCalendarIdentifier;
extern CLStringConst KPWeeklyCalendarIdentifier;
extern CLStringConst KPHistoricCalendarIdentifier;
extern CLStringConst KPGeologicalCalendarIdentifier;

// A converter calendar: one kind of time scale, converting date components to
// and from the intermediate text form ("Y2024/5/17"), the bookmark form
// ("S2024v5v17") and the native form (a text plus a precision).
class KPCalendar : public CLCalendar
{
public:
    enum class Kind { Unknown, Standard, Project, Task, Daily, Weekly, Historic, Geological };

    static KPCalendar *alloc();
    // A new autoreleased calendar of the kind the identifier names.
    static KPCalendar *calendarWithIdentifier(cl_string identifier);
    static CLDateComponents *parseKpdRep(cl_string text, KPCalendar **calendar, CLString *precision);
    static CLDateComponents *parseBookmarkRep(cl_string text, KPCalendar **calendar);

    KPCalendar *retain() override;
    KPCalendar *autorelease() override;
    // May hand back another object, of the class the identifier names.
    KPCalendar *initWithCalendarIdentifier(CLString *identifier) override;

    virtual CLString *descriptionFromDateComponents(CLDateComponents *components, CLDictionary *locale);
    virtual CLString *kpdRepFromDateComponents(CLDateComponents *components);
    virtual CLDateComponents *parseZtRep(cl_string text, cl_string precision);
    virtual CLString *ztRepFromDateComponents(CLDateComponents *components, CLString **precision);
    virtual CLString *bookmarkRepFromDateComponents(CLDateComponents *components);

    Kind kind();

protected:
    KPCalendar() = default;
};

// One calendar class: made by its alloc, initialised with its own identifier.
template <typename Self, typename Base, const CLStringConst &identifier> class KPCalendarKind : public Base
{
public:
    static Self *alloc() { return new Self(); }
    KPCalendar *init() override { return this->initWithCalendarIdentifier(identifier.clString()); }

protected:
    KPCalendarKind() = default;
};

class KPStandardCalendar : public KPCalendarKind<KPStandardCalendar, KPCalendar, KPStandardCalendarIdentifier>
{
    friend class KPCalendarKind<KPStandardCalendar, KPCalendar, KPStandardCalendarIdentifier>;

protected:
    KPStandardCalendar() = default;
};

class KPProjectCalendar : public KPCalendarKind<KPProjectCalendar, KPStandardCalendar, KPProjectCalendarIdentifier>
{
    friend class KPCalendarKind<KPProjectCalendar, KPStandardCalendar, KPProjectCalendarIdentifier>;

protected:
    KPProjectCalendar() = default;
};

class KPTaskCalendar : public KPCalendarKind<KPTaskCalendar, KPStandardCalendar, KPTaskCalendarIdentifier>
{
    friend class KPCalendarKind<KPTaskCalendar, KPStandardCalendar, KPTaskCalendarIdentifier>;

protected:
    KPTaskCalendar() = default;
};

class KPDailyCalendar : public KPCalendarKind<KPDailyCalendar, KPCalendar, KPDailyCalendarIdentifier>
{
    friend class KPCalendarKind<KPDailyCalendar, KPCalendar, KPDailyCalendarIdentifier>;

protected:
    KPDailyCalendar() = default;
};

class KPWeeklyCalendar : public KPCalendarKind<KPWeeklyCalendar, KPCalendar, KPWeeklyCalendarIdentifier>
{
    friend class KPCalendarKind<KPWeeklyCalendar, KPCalendar, KPWeeklyCalendarIdentifier>;

protected:
    KPWeeklyCalendar() = default;
};

class KPHistoricCalendar : public KPCalendarKind<KPHistoricCalendar, KPCalendar, KPHistoricCalendarIdentifier>
{
    friend class KPCalendarKind<KPHistoricCalendar, KPCalendar, KPHistoricCalendarIdentifier>;

protected:
    KPHistoricCalendar() = default;
};

class KPGeologicalCalendar : public KPCalendarKind<KPGeologicalCalendar, KPCalendar, KPGeologicalCalendarIdentifier>
{
    friend class KPCalendarKind<KPGeologicalCalendar, KPCalendar, KPGeologicalCalendarIdentifier>;

protected:
    KPGeologicalCalendar() = default;
};

// Day arithmetic of the historic calendar (a year divisible by 4 is a leap
// year unless divisible by 100 and not by 1000); day 0 is 1 January of year 1.
int _dooms_daysInMonth(int month, int year);
int64_t _ts_historic_daysFromYMD(int year, int month, int day);
void _ts_historic_daysToYMD(int64_t days, int *year, int *month, int *day);
