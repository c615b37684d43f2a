#pragma once

#include "core/CLAutoreleasePoolScope.h"
#include "core/CLException.h"
#include "core/CLString.h"
#include "core/cl_exception.h"

#include <gtest/gtest.h>

#include <string>

// A pool for the length of one test body.
using PoolScope = CLAutoreleasePoolScope;

// Runs body and answers the "name: reason" text of the cl_exception it
// throws; empty when nothing is thrown.
template <typename Body> std::string thrownText(Body body)
{
    try {
        body();
    } catch (const cl_exception &exception) {
        return exception.what();
    }
    return {};
}

// Counts its deallocations, to see whether a refused initialiser frees it.
inline int freedCounted = 0;
template <typename Concrete> class Counted : public Concrete
{
public:
    void dealloc() override
    {
        ++freedCounted;
        Concrete::dealloc();
    }
};

inline std::string paramFailure(const std::string &condition)
{
    return "InvalidArgumentException: Invalid parameter not satisfying: " + condition;
}

inline std::string text(CLString *string)
{
    return string ? std::string(string->UTF8String()) : std::string("<nil>");
}
