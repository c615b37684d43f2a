#pragma once

class CLString;
class XMLElement;

// The unit code of a task duration: bit 0x10 a percentage, bit 0x20 an
// estimate; the rest selects the unit and elapsed (calendar) time.
using DurationFormat = int;

// 0 minutes, 1 hours, 2 days, 3 weeks, 4 months.
int _durationScaleForFormat(DurationFormat format, bool *elapsed);
// Seconds in the format's unit; working time from the project element when given.
double _valueForDuration(double seconds, DurationFormat format, XMLElement *project);
CLString *_stringForDuration(double value, DurationFormat format);
