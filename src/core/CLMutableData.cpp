#include "core/CLMutableData.h"

#include "core/CLCheck.h"
#include "core/CLString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

CLMutableData *CLMutableData::alloc()
{
    return new CLMutableData();
}

CLMutableData *CLMutableData::dataWithLength(size_t length)
{
    return CLMutableData::alloc()->initWithLength(length)->autorelease();
}

CLMutableData *CLMutableData::dataWithData(CLData *data)
{
    return CLMutableData::alloc()->initWithData(data)->autorelease();
}

CLMutableData *CLMutableData::init()
{
    CLData::init();
    return this;
}

void CLMutableData::dealloc()
{
    _capacity = 0;
    CLData::dealloc();
}

CLString *CLMutableData::description()
{
    return CLString::stringWithCString("CLMutableData");
}

const void *CLMutableData::bytes()
{
    return mutableBytes();
}

CLMutableData *CLMutableData::initWithBytesLength(const void *bytes, size_t length)
{
    CLData::initWithBytesLength(bytes, length);
    _capacity = length;
    return this;
}

CLMutableData *CLMutableData::initWithData(CLData *data)
{
    return initWithBytesLength(data->bytes(), data->length());
}

bool CLMutableData::isMutable()
{
    return true;
}

CLMutableData *CLMutableData::retain()
{
    CLObject::retain();
    return this;
}

CLMutableData *CLMutableData::autorelease()
{
    CLObject::autorelease();
    return this;
}

void *CLMutableData::mutableBytes()
{
    if (!_bytes && _capacity > 0) {
        _bytes = static_cast<uint8_t *>(std::calloc(1, _capacity));
        CL_PARAM_CHECK_TEXT(_bytes, "newbytes");
        _noFree = false;
    }
    return _bytes;
}

void CLMutableData::setLength(size_t length)
{
    if (length > _capacity) {
        void *current = mutableBytes();
        // Grown by half again at least: a buffer filled by append after append
        // (a zip catalog of 65,000 records) would otherwise be copied whole on
        // every append wherever realloc cannot extend in place.
        const size_t capacity = std::max(length, _capacity + _capacity / 2);
        // A borrowed buffer cannot be resized in place: it is copied out, as
        // much of it as the new block holds (borrowed, the data has no
        // capacity, so a shorter length lands here too).
        void *grown = _noFree ? std::malloc(capacity) : std::realloc(current, capacity);
        CL_PARAM_CHECK_TEXT(grown, "newbytes");
        if (_noFree && current && _length)
            std::memcpy(grown, current, std::min(_length, capacity));
        _bytes = static_cast<uint8_t *>(grown);
        _noFree = false;
        _capacity = capacity;
    } else if (length > 0) {
        mutableBytes();
    }
    if (length > _length)
        std::memset(_bytes + _length, 0, length - _length);
    _length = length;
}

void CLMutableData::appendBytesLength(const void *bytes, size_t length)
{
    if (length == 0)
        return;
    const size_t end = _length;
    increaseLengthBy(length);
    std::memcpy(_bytes + end, bytes, length);
}

void CLMutableData::appendData(CLData *data)
{
    appendBytesLength(data->bytes(), data->length());
}

void CLMutableData::increaseLengthBy(size_t extraLength)
{
    setLength(_length + extraLength);
}

void CLMutableData::replaceBytesInRangeWithBytes(CLRange range, const void *bytes)
{
    replaceBytesInRangeWithBytesLength(range, bytes, range.length);
}

void CLMutableData::resetBytesInRange(CLRange range)
{
    replaceBytesInRangeWithBytes(range, nullptr);
}

void CLMutableData::setData(CLData *data)
{
    setLength(data->length());
    replaceBytesInRangeWithBytes(CLMakeRange(0, data->length()), data->bytes());
}

void CLMutableData::replaceBytesInRangeWithBytesLength(
    CLRange range, const void *bytes, size_t length)
{
    if (range.location > _length)
        return;
    // A range running past the end is cut at the end.
    range.length = std::min(range.length, _length - range.location);
    const size_t oldLength = _length;
    const size_t newLength = oldLength - range.length + length;
    if (newLength > oldLength)
        setLength(newLength);
    if (newLength == 0) {
        _length = 0;
        return;
    }
    const size_t tail = oldLength - range.location - range.length;
    if (tail)
        std::memmove(
            _bytes + range.location + length, _bytes + range.location + range.length, tail);
    if (length) {
        if (bytes)
            std::memmove(_bytes + range.location, bytes, length);
        else
            std::memset(_bytes + range.location, 0, length);
    }
    if (newLength < oldLength)
        _length = newLength;
}

CLMutableData *CLMutableData::initWithCapacity(size_t capacity)
{
    CL_ASSERT(_bytes == nullptr && _length == 0, "Repeated initializing");
    CLData::init();
    _capacity = capacity;
    return this;
}

CLMutableData *CLMutableData::initWithLength(size_t length)
{
    CLData::init();
    setLength(length);
    return this;
}
