#pragma once

#include "core/CLAssertionHandler.h"
#include "core/CLException.h"

// Parameter check: "InvalidArgumentException" naming the violated condition.
#define CL_PARAM_CHECK_TEXT(condition, text)                                                       \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::CLException::raiseFormat(                                                            \
                ::CLInvalidArgumentException, "Invalid parameter not satisfying: %s", text);       \
    } while (false)

#define CL_PARAM_CHECK(condition) CL_PARAM_CHECK_TEXT(condition, #condition)

// Parameter check inside an initialiser. The caller's one reference comes from
// alloc() and the raise skips the assignment that would keep it, so the
// receiver is released first. Checks go before the initialiser takes
// anything, so that the release frees the object whole.
#define CL_INIT_PARAM_CHECK_TEXT(condition, text)                                                  \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            this->release();                                                                       \
            CL_PARAM_CHECK_TEXT(false, text);                                                      \
        }                                                                                          \
    } while (false)

// Assertion: "InternalInconsistencyException" with function, file and line.
#define CL_ASSERT(condition, ...)                                                                  \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::CLAssertionHandler::currentHandler()                                                 \
                ->handleFailureInFunctionFileLineNumberDescription(                                \
                    __PRETTY_FUNCTION__, __FILE__, __LINE__, __VA_ARGS__);                         \
    } while (false)

#define CL_ASSERT_FAIL(...)                                                                        \
    ::CLAssertionHandler::currentHandler()->handleFailureInFunctionFileLineNumberDescription(      \
        __PRETTY_FUNCTION__, __FILE__, __LINE__, __VA_ARGS__)

#define CL_NOT_IMPLEMENTED() CL_ASSERT_FAIL("Not implemented")
