#include "core/CLException.h"

#include "core/CLDictionary.h"
#include "core/CLString.h"
#include "core/cl_exception.h"

#include <cstdio>

CLStringConst CLInvalidArgumentException = { "InvalidArgumentException", 0, nullptr };
CLStringConst CLInternalInconsistencyException = { "InternalInconsistencyException", 0, nullptr };
CLStringConst CLRangeException = { "RangeException", 0, nullptr };
CLStringConst CLFileHandleOperationException = { "CLFileHandleOperationException", 0, nullptr };
CLStringConst CLFileWrapperException = { "CLFileWrapperException", 0, nullptr };
CLStringConst CLZipFileException = { "CLZipFileException", 0, nullptr };
CLStringConst CLLocalizedFailureReasonErrorKey = { "reason", 0, nullptr };

namespace {
namespace exceptiondetail {

    thread_local bool insideRaise = false;

} // namespace exceptiondetail
} // namespace

CLException *CLException::alloc()
{
    return new CLException();
}

CLException *CLException::init()
{
    CLObject::init();
    return this;
}

CLException *CLException::retain()
{
    CLObject::retain();
    return this;
}

CLException *CLException::initWithNameReasonUserInfo(
    cl_string name, cl_string reason, CLDictionary *userInfo)
{
    CLObject::init();
    _name = name.isNull() ? nullptr : name.clString()->copy();
    _reason = reason.isNull() ? nullptr : reason.clString()->copy();
    _userInfo = userInfo ? userInfo->copy() : nullptr;
    return this;
}

void CLException::dealloc()
{
    if (_name)
        _name->release();
    if (_reason)
        _reason->release();
    if (_userInfo)
        _userInfo->release();
    _name = nullptr;
    _reason = nullptr;
    _userInfo = nullptr;
    CLObject::dealloc();
}

CLString *CLException::name()
{
    return _name;
}

CLString *CLException::reason()
{
    return _reason;
}

CLDictionary *CLException::userInfo()
{
    return _userInfo;
}

void CLException::raise()
{
    throw cl_exception(this);
}

void CLException::raiseFormat(cl_string name, cl_string format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    try {
        raiseFormatArguments(name, format, arguments);
    } catch (...) {
        va_end(arguments);
        throw;
    }
    va_end(arguments);
}

void CLException::raiseFormatArguments(cl_string name, cl_string format, va_list arguments)
{
    using exceptiondetail::insideRaise;
    if (insideRaise) {
        std::fputs("ANOTHER EXCEPTION DURING raiseFormat IN CLException\n", stderr);
        return;
    }
    insideRaise = true;
    CLException *exception = nullptr;
    try {
        CLString *reason = CLString::alloc()->initWithFormatArguments(format, arguments);
        exception = CLException::alloc()->initWithNameReasonUserInfo(name, reason, nullptr);
        reason->release();
    } catch (...) {
        std::fputs("EXCEPTION THROWN DURING raiseFormat IN CLException\n", stderr);
        insideRaise = false;
        // The caller must not run on past its failed check: pass on what
        // went wrong instead.
        throw;
    }
    insideRaise = false;
    exception->raise();
}
