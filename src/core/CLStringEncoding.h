#pragma once

#include <cstdint>

// Encodings of the core strings. Values outside 0...5 are unsupported.
using CLStringEncoding = int32_t;

enum : CLStringEncoding {
    CLDefaultStringEncoding = 0,
    CLASCIIStringEncoding = 1,
    CLUTF8StringEncoding = 2,
    CLUTF32LittleEndianStringEncoding = 3,
    CLWindowsCP1252StringEncoding = 4,
    CLMacOSRomanStringEncoding = 5,
};

// Search options; only the backwards bit is honoured.
using CLStringCompareOptions = uint32_t;

enum : CLStringCompareOptions {
    CLBackwardsSearch = 4,
};
