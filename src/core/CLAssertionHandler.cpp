#include "core/CLAssertionHandler.h"

#include "core/CLException.h"
#include "core/CLString.h"

#include <cstdio>

namespace {
namespace assertiondetail {

    thread_local bool insideHandler = false;

} // namespace assertiondetail
} // namespace

CLAssertionHandler *CLAssertionHandler::alloc()
{
    return new CLAssertionHandler();
}

CLAssertionHandler *CLAssertionHandler::currentHandler()
{
    static CLAssertionHandler *const handler = [] {
        auto *made = CLAssertionHandler::alloc();
        made->init();
        return made;
    }();
    return handler;
}

void CLAssertionHandler::handleFailureInFunctionFileLineNumberDescription(
    const char *function, const char *file, int line, cl_string format, ...)
{
    using assertiondetail::insideHandler;
    if (insideHandler) {
        std::fputs("ANOTHER ASSERTION FAILURE DURING handleFailure IN AssertionHandler\n", stderr);
        return;
    }
    insideHandler = true;
    CLException *exception = nullptr;
    va_list arguments;
    va_start(arguments, format);
    try {
        CLString *description = CLString::alloc()->initWithFormatArguments(format, arguments);
        CLString *reason = CLString::alloc()->initWithFormat(
            "Assertion failure in %s (%s:%i) %s", function, file, line, description->UTF8String());
        description->release();
        exception = CLException::alloc()->initWithNameReasonUserInfo(
            CLInternalInconsistencyException, reason, nullptr);
        reason->release();
    } catch (...) {
        va_end(arguments);
        std::fputs("EXCEPTION THROWN DURING handleFailure IN AssertionHandler\n", stderr);
        insideHandler = false;
        // Never let the code after a failed check run on.
        throw;
    }
    va_end(arguments);
    insideHandler = false;
    exception->raise();
}
