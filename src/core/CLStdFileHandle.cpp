#include "core/CLStdFileHandle.h"

#include "core/CLCheck.h"

#include <unistd.h>

CLStdFileHandle *CLStdFileHandle::alloc()
{
    return new CLStdFileHandle();
}

CLStdFileHandle *CLStdFileHandle::initWithNativeHandleCloseOnDealloc(
    FILE *stream, bool closeOnDealloc)
{
    CLObject::init();
    _handle = stream;
    _closeOnDealloc = closeOnDealloc;
    return this;
}

CLStdFileHandle *CLStdFileHandle::initWithNativeHandle(FILE *stream)
{
    return initWithNativeHandleCloseOnDealloc(stream, false);
}

CLStdFileHandle *CLStdFileHandle::initWithFileDescriptorCloseOnDealloc(
    int descriptor, bool closeOnDealloc)
{
    return initWithNativeHandleCloseOnDealloc(fdopen(descriptor, "a+b"), closeOnDealloc);
}

CLStdFileHandle *CLStdFileHandle::initWithFileDescriptor(int descriptor)
{
    return initWithFileDescriptorCloseOnDealloc(descriptor, false);
}

FILE *CLStdFileHandle::nativeHandle()
{
    return _handle;
}

int CLStdFileHandle::fileDescriptor()
{
    return _handle ? fileno(_handle) : -1;
}

void CLStdFileHandle::dealloc()
{
    if (_closeOnDealloc)
        closeFile();
    CLFileHandle::dealloc();
}

uint64_t CLStdFileHandle::offsetInFile()
{
    CL_PARAM_CHECK(_handle);
    const off_t offset = ftello(_handle);
    return offset < 0 ? 0 : static_cast<uint64_t>(offset);
}

uint64_t CLStdFileHandle::seekToEndOfFile()
{
    CL_PARAM_CHECK(_handle);
    if (fseeko(_handle, 0, SEEK_END) != 0)
        CLException::raiseFormat(
            CLFileHandleOperationException, "seeking of end of file was failed");
    return offsetInFile();
}

void CLStdFileHandle::seekToFileOffset(uint64_t offset)
{
    CL_PARAM_CHECK(_handle);
    fseeko(_handle, static_cast<off_t>(offset), SEEK_SET);
}

void CLStdFileHandle::truncateFileAtOffset(uint64_t length)
{
    CL_PARAM_CHECK(_handle);
    fflush(_handle);
    if (ftruncate(fileno(_handle), static_cast<off_t>(length)) != 0)
        CLException::raiseFormat(CLFileHandleOperationException, "write file failed");
}

void CLStdFileHandle::synchronizeFile()
{
    CL_PARAM_CHECK(_handle);
    fflush(_handle);
}

void CLStdFileHandle::closeFile()
{
    if (!_handle)
        return;
    fclose(_handle);
    _handle = nullptr;
}

uint64_t CLStdFileHandle::_readBytes(void *buffer, uint64_t length)
{
    CL_PARAM_CHECK(_handle);
    CL_PARAM_CHECK(buffer);
    return fread(buffer, 1, length, _handle);
}

uint64_t CLStdFileHandle::_writeBytes(const void *buffer, uint64_t length)
{
    CL_PARAM_CHECK(_handle);
    CL_PARAM_CHECK(buffer);
    return fwrite(buffer, 1, length, _handle);
}

int CLStdFileHandle::_lastError()
{
    return _handle ? ferror(_handle) : -1;
}

bool CLStdFileHandle::_endOfFile()
{
    return !_handle || feof(_handle);
}
