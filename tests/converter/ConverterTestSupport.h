#pragma once

#include "converter/KPConverter.h"
#include "converter/KPCvt.h"

#include "core/CoreTestSupport.h"
#include "core/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace convertertest {

inline std::string resourcesPath()
{
    return std::string(ZT_SOURCE_DIR) + "/resources/converter";
}

inline std::string str(const char *text)
{
    return text ? std::string(text) : std::string("<null>");
}

// The application's side of a run: polls the result as a host does and hands
// each request code to the answer function before setting the run going again.
inline int64_t hostLoop(KPCvtContext *context, const std::function<void(int64_t)> &answer = {})
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        const int64_t result = KPCvtGetPropertyInt(context, "KPCvt_Result", -1);
        if (result == KPCVT_RESULT_RUNNING) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        if (result >= KPCVT_REQUEST_NONE && result <= KPCVT_REQUEST_HTML2DOCX) {
            if (answer)
                answer(result);
            if (KPCvtGetPropertyInt(context, "KPCvt_Result", -1) == result)
                KPCvtSetPropertyInt(context, "KPCvt_Result", KPCVT_RESULT_RUNNING);
            continue;
        }
        return result;
    }
    ADD_FAILURE() << "the run did not end";
    return -2;
}

} // namespace convertertest
