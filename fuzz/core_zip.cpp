// Outside zip archives through the container: read the catalog, read every
// entry, then write the tree back as an archive in memory.

#include "core/CLArray.h"
#include "core/CLAutoreleasePool.h"
#include "core/CLData.h"
#include "core/CLMemoryFileHandle.h"
#include "core/CLMutableData.h"
#include "core/CLMutableDictionary.h"
#include "core/CLZipFileWrapper.h"
#include "core/cl_exception.h"

#include <cstddef>
#include <cstdint>

namespace {

void readAll(CLFileWrapper *wrapper, int depth)
{
    // Tested before anything is read, so a wrapper at depth 65 is left untouched, file or
    // directory.
    if (depth > 64)
        return;
    if (!wrapper->isDirectory()) {
        // Caught for each entry, so one unreadable file does not end the walk over its siblings.
        // It gets empty contents instead, and the tree can still be written afterwards.
        try {
            wrapper->regularFileContents();
        } catch (const cl_exception &) {
            wrapper->setRegularFileContents(CLData::dataWithBytesLength("", 0));
        }
        return;
    }
    CLArray *children = wrapper->fileWrappers()->allValues();
    for (size_t i = 0; i < children->count(); ++i)
        readAll(static_cast<CLFileWrapper *>(children->objectAtIndex(i)), depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    CLAutoreleasePool *pool = CLAutoreleasePool::alloc()->init();
    try {
        CLZipFileWrapper *zip
            = CLZipFileWrapper::alloc()->initWithData(CLData::dataWithBytesLength(bytes, size));
        zip->autorelease();
        readAll(zip, 0);
        // The handle is opened for writing on this buffer, and the buffer is then opened as an
        // archive, so the write has to come first. Pool ownership keeps both objects alive until
        // the end of the run.
        CLMutableData *out = CLMutableData::alloc()->init()->autorelease();
        CLFileHandle *handle
            = CLMemoryFileHandle::alloc()->initWithDataReadOnly(out, false)->autorelease();
        zip->writeZipToFileHandle(handle);
        // Only the opening matters here, so the new archive is released at once.
        CLZipFileWrapper::alloc()->initWithData(out)->release();
    } catch (const cl_exception &) {
    }
    pool->release();
    return 0;
}
