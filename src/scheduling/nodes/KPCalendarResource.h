#pragma once

#include <QString>

class KPCalendarNode;

// What calendars and the project ask of a task resource: its name, whether it
// is a work resource (only those have calendars), its calendar and the
// reference to it. The resource node implements it; calendars and the
// project find it on the document's resource nodes with dynamic_cast.
class KPCalendarResource
{
public:
    virtual ~KPCalendarResource() = default;

    virtual QString name() = 0;
    // Type 1; every other type (the unset 2 included) is a material resource.
    virtual bool isWorkResource() = 0;
    // The calendar the resource's reference resolves to; none when unresolved.
    virtual KPCalendarNode *calendar() = 0;
    // Points the resource at the calendar; none clears the reference.
    virtual void setReferenceForCalendar(KPCalendarNode *calendar) = 0;
};
