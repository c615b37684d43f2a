#pragma once

#include "../../bench/ConverterHost.h"

#include "core/CoreTestSupport.h"
#include "core/TempDirectory.h"
#include "core/XMLNode.h"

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

// A node's XML text; the string made for it is the caller's and freed here.
inline std::string xmlText(XMLNode *node)
{
    CLString *made = node->XMLString();
    const std::string result = text(made);
    if (made)
        made->release();
    return result;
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
