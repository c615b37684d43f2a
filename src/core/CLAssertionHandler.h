#pragma once

#include "core/CLObject.h"
#include "core/cl_string.h"

// Turns a failed assertion into an "InternalInconsistencyException" whose
// reason names the function, file and line. One handler for the program.
class CLAssertionHandler : public CLObject
{
public:
    static CLAssertionHandler *alloc();
    static CLAssertionHandler *currentHandler();

    virtual void handleFailureInFunctionFileLineNumberDescription(
        const char *function, const char *file, int line, cl_string format, ...);

protected:
    CLAssertionHandler() = default;
};
