#pragma once

#include <cstddef>
#include <cstdint>

// A location and a length; a range covers location up to, not including,
// location + length. "Not found" has all location bits set and length 0.
struct CLRange
{
    size_t location;
    size_t length;

    bool operator==(const CLRange &) const = default;
};

inline constexpr size_t CLNotFound = SIZE_MAX;

inline constexpr CLRange CLMakeRange(size_t location, size_t length)
{
    return CLRange { location, length };
}

inline constexpr CLRange CLNotFoundRange()
{
    return CLRange { CLNotFound, 0 };
}

inline constexpr size_t CLMaxRange(CLRange range)
{
    return range.location + range.length;
}
