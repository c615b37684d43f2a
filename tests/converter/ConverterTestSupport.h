#pragma once

#include "../../bench/ConverterHost.h"

#include "core/CoreTestSupport.h"
#include "core/TempDirectory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace convertertest {

inline std::string resourcesPath()
{
    return std::string(ZT_SOURCE_DIR) + "/resources/converter";
}

inline std::string str(const char *text)
{
    return text ? std::string(text) : std::string("<null>");
}

// A run that does not end in time fails the test.
inline int64_t hostLoop(KPCvtContext *context, const std::function<void(int64_t)> &answer = {})
{
    const int64_t result = converterhost::hostLoop(context, answer);
    if (result == converterhost::timedOut)
        ADD_FAILURE() << "the run did not end";
    return result;
}

} // namespace convertertest
