#pragma once

// The application's side of a converter run, as the converter tests and the
// benchmark play it: poll the result as a host does and hand each request code
// to the answer function before setting the run going again.
#include "converter/KPConverter.h"
#include "converter/KPCvt.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace converterhost {

// What hostLoop returns when the run does not end in time.
constexpr int64_t timedOut = -2;

inline int64_t hostLoop(KPCvtContext *context, const std::function<void(int64_t)> &answer = {},
    std::chrono::seconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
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
    return timedOut;
}

// One file-to-file conversion, the host answering the folder request with
// `folder`; the run's error text goes to `error`.
inline int64_t convert(const std::string &resources, const std::string &input,
    const std::string &output, const std::string &templatePath, const std::string &folder,
    std::string *error, std::chrono::seconds limit = std::chrono::seconds(30))
{
    KPCvtContext *context = KPCvtContextCreate();
    KPCvtSetPropertyStr(context, "ResourcesFilePath", resources.c_str());
    KPCvtSetPropertyStr(context, "InputFilePath", input.c_str());
    KPCvtSetPropertyStr(context, "OutputFilePath", output.c_str());
    if (!templatePath.empty())
        KPCvtSetPropertyStr(context, "TemplateFilePath", templatePath.c_str());
    KPCvtRun(context);
    const int64_t result = hostLoop(
        context,
        [&](int64_t code) {
            if (code == KPCVT_REQUEST_RESOURCES_FOLDER)
                KPCvtSetPropertyStr(context, "OutputResourcesFilePath", folder.c_str());
        },
        limit);
    const char *text = KPCvtGetPropertyStr(context, "KPCvt_Error", nullptr);
    *error = text ? text : "<null>";
    KPCvtContextRelease(context);
    return result;
}

} // namespace converterhost
