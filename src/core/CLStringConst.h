#pragma once

#include "core/CLStringEncoding.h"

#include <atomic>

class CLString;

// A named string constant. Its string object is made once, through the
// process-wide literal table, and lives to the end of the program.
struct CLStringConst
{
    const char *text;
    CLStringEncoding encoding;
    mutable std::atomic<CLString *> cachedString;

    CLString *clString() const;
};
