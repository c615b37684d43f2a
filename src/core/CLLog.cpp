#include "core/CLLog.h"

#include "core/CLString.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

void CLLog(cl_string format, ...)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    std::printf("[%02d:%02d:%02d] ", local.tm_hour, local.tm_min, local.tm_sec);
    if (const char *text = format.cstr()) {
        va_list arguments;
        va_start(arguments, format);
        std::vprintf(text, arguments);
        va_end(arguments);
    }
    std::putchar('\n');
    std::fflush(stdout);
}
