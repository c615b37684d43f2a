#pragma once

#include "core/CLObject.h"
#include "core/CLStringConst.h"
#include "core/cl_string.h"

#include <cstdarg>

class CLDictionary;

extern CLStringConst CLInvalidArgumentException;
extern CLStringConst CLInternalInconsistencyException;
extern CLStringConst CLRangeException;
extern CLStringConst CLFileHandleOperationException;
extern CLStringConst CLFileWrapperException;
extern CLStringConst CLZipFileException;
// User-information key of an error's readable failure text ("reason").
extern CLStringConst CLLocalizedFailureReasonErrorKey;

// A named exception with a reason; raise() throws it inside a cl_exception.
class CLException : public CLObject
{
public:
    static CLException *alloc();
    static void raiseFormat(cl_string name, cl_string format, ...);
    static void raiseFormatArguments(cl_string name, cl_string format, va_list arguments);

    CLException *init() override;
    void dealloc() override;
    CLException *retain() override;
    virtual CLException *initWithNameReasonUserInfo(
        cl_string name, cl_string reason, CLDictionary *userInfo);
    virtual CLString *name();
    virtual CLString *reason();
    virtual CLDictionary *userInfo();
    // Throws; the thrown object takes over the caller's reference.
    [[noreturn]] virtual void raise();

protected:
    CLException() = default;

private:
    CLString *_name = nullptr;
    CLString *_reason = nullptr;
    CLDictionary *_userInfo = nullptr;
};
