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

// An icon file as the map keeps a topic's icon: one entry, either a 32-bit
// bitmap (bottom row first, then an empty mask) or a PNG file.
inline std::string icoWith(const std::string &entry, uint8_t side, uint16_t depth)
{
    const auto le = [](std::string &out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char((value >> (8 * i)) & 0xFF);
    };
    std::string ico;
    le(ico, 0, 2);
    le(ico, 1, 2);
    le(ico, 1, 2);
    ico += char(side);
    ico += char(side);
    le(ico, 0, 2);
    le(ico, 1, 2);
    le(ico, depth, 2);
    le(ico, uint32_t(entry.size()), 4);
    le(ico, 22, 4);
    return ico + entry;
}

// A 2 by 2 bitmap: red above, the lower left clear (with a colour under it),
// the lower right blue.
inline std::string bitmap2x2()
{
    std::string dib;
    const auto le = [&dib](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            dib += char((value >> (8 * i)) & 0xFF);
    };
    for (const uint32_t field : { 40u, 2u, 4u })
        le(field, 4);
    le(1, 2);
    le(32, 2);
    for (int i = 0; i < 6; ++i)
        le(0, 4);
    dib += std::string("\x00\xff\x00\x00"
                       "\xff\x00\x00\xff",
        8);
    dib += std::string("\x00\x00\xff\xff"
                       "\x00\x00\xff\xff",
        8);
    return dib + std::string(8, '\0');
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
