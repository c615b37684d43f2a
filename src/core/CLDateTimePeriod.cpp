#include "core/CLDateTimePeriod.h"

#include <cstdlib>
#include <cstring>

CLDateTimePeriod *CLDateTimePeriod::alloc()
{
    return new CLDateTimePeriod();
}

CLDateTimePeriod *CLDateTimePeriod::periodWithString(cl_string text)
{
    CLDateTimePeriod *period = alloc()->init()->autorelease();
    return period->read_ISO_8601(text) ? period : nullptr;
}

CLDateTimePeriod *CLDateTimePeriod::init()
{
    CLObject::init();
    return this;
}

CLDateTimePeriod *CLDateTimePeriod::retain()
{
    CLObject::retain();
    return this;
}

CLDateTimePeriod *CLDateTimePeriod::autorelease()
{
    CLObject::autorelease();
    return this;
}

namespace {
namespace perioddetail {

    // The longest decimal number at the text (the C locale's "." point), 0 when none.
    double leadingNumber(const char *text)
    {
        size_t length = 0;
        while (text[length] >= '0' && text[length] <= '9')
            ++length;
        if (text[length] == '.') {
            ++length;
            while (text[length] >= '0' && text[length] <= '9')
                ++length;
        }
        double value = 0;
        double scale = 1;
        bool fraction = false;
        for (size_t i = 0; i < length; ++i) {
            if (text[i] == '.') {
                fraction = true;
                continue;
            }
            if (fraction) {
                scale /= 10;
                value += (text[i] - '0') * scale;
            } else {
                value = value * 10 + (text[i] - '0');
            }
        }
        return value;
    }

} // namespace perioddetail
} // namespace

bool CLDateTimePeriod::read_ISO_8601(cl_string text)
{
    _inTime = false;
    _years = _months = _weeks = _days = _hours = _minutes = _seconds = 0;
    const char *cursor = text.isNull() ? nullptr : text.cstr();
    if (!cursor || *cursor != 'P')
        return false;
    ++cursor;
    while (*cursor) {
        const double number = perioddetail::leadingNumber(cursor);
        while ((*cursor >= '0' && *cursor <= '9') || *cursor == ',' || *cursor == '.')
            ++cursor;
        if (!*cursor)
            return false;
        switch (*cursor) {
        case 'Y':
            _years = number;
            break;
        case 'M':
            (_inTime ? _minutes : _months) = number;
            break;
        case 'W':
            _weeks = number;
            break;
        case 'D':
            _days = number;
            break;
        case 'H':
            _hours = number;
            break;
        case 'S':
            _seconds = number;
            break;
        case 'T':
            _inTime = true;
            break;
        default:
            return false;
        }
        ++cursor;
    }
    return true;
}

double CLDateTimePeriod::durationInSeconds() const
{
    return _years * 365 * 86400 + _months * 30 * 86400 + _weeks * 7 * 86400 + _days * 86400
        + _hours * 3600 + _minutes * 60 + _seconds;
}
