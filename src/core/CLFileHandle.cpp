/*
 * Opens files and in-memory data as autoreleased handles and builds checked transfers on the
 * primitives that concrete handles supply. A transfer calls _readBytes() or _writeBytes(), then
 * weighs the returned count together with _lastError() and turns a failure into a
 * CLFileHandleOperationException. The reads that return a data object size their buffer by seeking
 * to the end, so they need a source that can be repositioned.
 */
#include "core/CLFileHandle.h"

#include "core/CLCheck.h"
#include "core/CLMemoryFileHandle.h"
#include "core/CLMutableData.h"
#include "core/CLStdFileHandle.h"
#include "core/CLString.h"

#include <cstdio>
#include <stdexcept>

namespace {
namespace filehandledetail {

    // A null or empty C path skips fopen() and raises like a failed open, so callers get a handle
    // or an exception, not null.
    CLFileHandle *openStream(cl_string path, const char *mode)
    {
        CL_PARAM_CHECK_TEXT(!path.isNull(), "path");
        const char *cpath = path.cstr();
        FILE *stream = cpath && *cpath ? fopen(cpath, mode) : nullptr;
        if (!stream)
            CLException::raiseFormat(
                CLFileHandleOperationException, "could not open file %s", cpath ? cpath : "");
        // The true argument hands the closing of the stream to the handle, as nothing here keeps
        // the FILE pointer.
        return CLStdFileHandle::alloc()
            ->initWithNativeHandleCloseOnDealloc(stream, true)
            ->autorelease();
    }

    [[noreturn]] void raiseOperation(const char *reason)
    {
        CLException::raiseFormat(CLFileHandleOperationException, "%s", reason);
        // raiseFormat() is not declared [[noreturn]], so this throw keeps the function's own
        // promise not to return.
        throw std::logic_error(reason);
    }

} // namespace filehandledetail
} // namespace

CLFileHandle *CLFileHandle::fileHandleForReadingAtPath(cl_string path)
{
    return filehandledetail::openStream(path, "rb");
}

CLFileHandle *CLFileHandle::fileHandleForWritingAtPath(cl_string path)
{
    // "wb" creates a missing file and empties an existing one at opening, before anything is
    // written.
    return filehandledetail::openStream(path, "wb");
}

CLFileHandle *CLFileHandle::fileHandleForReadingWithData(CLData *data)
{
    return CLMemoryFileHandle::alloc()->initWithDataReadOnly(data, true)->autorelease();
}

CLFileHandle *CLFileHandle::retain()
{
    CLObject::retain();
    return this;
}

CLFileHandle *CLFileHandle::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLData *CLFileHandle::availableData()
{
    return readDataToEndOfFile();
}

// Returns the whole source whatever the position was, because it rewinds to 0 after measuring.
CLData *CLFileHandle::readDataToEndOfFile()
{
    const uint64_t size = seekToEndOfFile();
    CL_ASSERT(size < 2147483646ull, "File too big to read in memory");
    seekToFileOffset(0);
    return readDataOfLength(size);
}

CLData *CLFileHandle::readDataOfLength(uint64_t length)
{
    if (length == 0)
        return CLMutableData::alloc()->init()->autorelease();
    // Never allocate more than what is left, so a length taken from a damaged
    // file cannot ask for gigabytes the file does not hold.
    const uint64_t position = offsetInFile();
    // Measuring moves the position, so it is put back before the read. With 120 bytes, position 90
    // and length 100, available and wanted are both 30; a position past the end gives 0 instead of
    // a wrapped subtraction.
    const uint64_t end = seekToEndOfFile();
    seekToFileOffset(position);
    const uint64_t available = end > position ? end - position : 0;
    const uint64_t wanted = length < available ? length : available;
    CLMutableData *data = CLMutableData::alloc()->initWithLength(wanted)->autorelease();
    const uint64_t read = wanted ? _readBytes(data->mutableBytes(), wanted) : 0;
    if (_lastError() != 0)
        filehandledetail::raiseOperation("read file failed");
    // A read may deliver less than was measured, so the buffer is cut to the bytes that arrived.
    data->setLength(read);
    return data;
}

void CLFileHandle::writeData(CLData *data)
{
    CL_PARAM_CHECK(data);
    const uint64_t length = data->length();
    if (length == 0)
        return;
    const uint64_t written = _writeBytes(data->bytes(), length);
    if (_lastError() != 0 || written != length)
        filehandledetail::raiseOperation("write file failed");
}

// Fills the buffer completely or raises: a short read is an error here, while readDataOfLength()
// returns what there was.
void CLFileHandle::readBytesLength(void *buffer, uint64_t length)
{
    const uint64_t read = _readBytes(buffer, length);
    if (_lastError() != 0 || read < length)
        filehandledetail::raiseOperation("read file failed");
}

void CLFileHandle::writeBytesLength(const void *buffer, uint64_t length)
{
    // A zero length is rejected here, whereas writeData() accepts empty data and does nothing.
    CL_PARAM_CHECK_TEXT(buffer && length > 0, "buffer && len > 0");
    const uint64_t written = _writeBytes(buffer, length);
    if (_lastError() != 0 || written < length)
        filehandledetail::raiseOperation("write file failed");
}

void CLFileHandle::readInBackgroundAndNotifyForModes(CLArray *)
{
    CL_NOT_IMPLEMENTED();
}

void CLFileHandle::readInBackgroundAndNotify()
{
    CL_NOT_IMPLEMENTED();
}

void CLFileHandle::readToEndOfFileInBackgroundAndNotifyForModes(CLArray *)
{
    CL_NOT_IMPLEMENTED();
}

void CLFileHandle::readToEndOfFileInBackgroundAndNotify()
{
    CL_NOT_IMPLEMENTED();
}

void CLFileHandle::acceptConnectionInBackgroundAndNotifyForModes(CLArray *)
{
    CL_NOT_IMPLEMENTED();
}

void CLFileHandle::acceptConnectionInBackgroundAndNotify()
{
    CL_NOT_IMPLEMENTED();
}

void CLFileHandle::waitForDataInBackgroundAndNotifyForModes(CLArray *)
{
    CL_NOT_IMPLEMENTED();
}

void CLFileHandle::waitForDataInBackgroundAndNotify()
{
    CL_NOT_IMPLEMENTED();
}
