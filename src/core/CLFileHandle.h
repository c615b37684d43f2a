/*
 * Declares a reference-counted handle whose checked transfers are written once, against primitives
 * that subclasses implement. Calls depend on their order, because readDataOfLength() starts at the
 * position that earlier calls left.
 */
#pragma once

#include "core/CLObject.h"
#include "core/cl_string.h"

#include <cstdint>

class CLArray;
class CLData;
class CLMutableData;

// Reading, writing and positioning over a file or bytes in memory, so that
// readers such as the zip container work on either alike. Transfers raise
// "CLFileHandleOperationException" on failure.
class CLFileHandle : public CLObject
{
public:
    // The factories return autoreleased handles, so a caller that keeps one must retain it.
    static CLFileHandle *fileHandleForReadingAtPath(cl_string path);
    static CLFileHandle *fileHandleForWritingAtPath(cl_string path);
    static CLFileHandle *fileHandleForReadingWithData(CLData *data);

    // Narrowed return types let chained calls keep the handle type.
    CLFileHandle *retain() override;
    CLFileHandle *autorelease() override;

    virtual CLData *availableData();
    virtual CLData *readDataToEndOfFile();
    // May return fewer bytes than asked for when the source ends first.
    virtual CLData *readDataOfLength(uint64_t length);
    virtual void writeData(CLData *data);
    virtual void readBytesLength(void *buffer, uint64_t length);
    virtual void writeBytesLength(const void *buffer, uint64_t length);
    virtual uint64_t offsetInFile() = 0;
    // Returns the end offset, which the base class takes as the size of the source.
    virtual uint64_t seekToEndOfFile() = 0;
    virtual void seekToFileOffset(uint64_t offset) = 0;
    virtual void truncateFileAtOffset(uint64_t length) = 0;
    virtual void synchronizeFile() = 0;
    virtual void closeFile() = 0;
    virtual void readInBackgroundAndNotifyForModes(CLArray *modes);
    virtual void readInBackgroundAndNotify();
    virtual void readToEndOfFileInBackgroundAndNotifyForModes(CLArray *modes);
    virtual void readToEndOfFileInBackgroundAndNotify();
    virtual void acceptConnectionInBackgroundAndNotifyForModes(CLArray *modes);
    virtual void acceptConnectionInBackgroundAndNotify();
    virtual void waitForDataInBackgroundAndNotifyForModes(CLArray *modes);
    virtual void waitForDataInBackgroundAndNotify();
    // Returns the bytes moved, possibly fewer than asked; a failure is reported separately by
    // _lastError(), where 0 means none.
    virtual uint64_t _readBytes(void *buffer, uint64_t length) = 0;
    virtual uint64_t _writeBytes(const void *buffer, uint64_t length) = 0;
    virtual int _lastError() = 0;
    virtual bool _endOfFile() = 0;

protected:
    CLFileHandle() = default;
};
