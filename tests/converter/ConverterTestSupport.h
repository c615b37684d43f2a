#pragma once

#include "../../bench/ConverterHost.h"

#include "core/CoreTestSupport.h"
#include "core/TempDirectory.h"
#include "core/XMLNode.h"
#include "converter/kp_node.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// The start of a PNG file: enough for its type and pixel size to be read.
inline std::string pngHeader(uint32_t width, uint32_t height)
{
    std::string bytes("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    for (uint32_t value : { width, height })
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((value >> shift) & 0xFF);
    return bytes + std::string("\x08\x06\0\0\0", 5);
}

// A new sub-branch of the parent with the title and a uid of the test's.
inline kp_branch addBranchWithUid(const kp_branch &parent, const char *title, const char *uid)
{
    kp_branch branch(parent.addBranchWithTitle(title));
    branch.setUid(uid);
    return branch;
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
