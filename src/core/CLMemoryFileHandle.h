#pragma once

#include "core/CLFileHandle.h"

// A file handle over bytes in memory; offsets stay within 32 bits.
class CLMemoryFileHandle : public CLFileHandle
{
public:
    static CLMemoryFileHandle *alloc();

    void dealloc() override;
    uint64_t offsetInFile() override;
    uint64_t seekToEndOfFile() override;
    void seekToFileOffset(uint64_t offset) override;
    void truncateFileAtOffset(uint64_t length) override;
    void synchronizeFile() override;
    void closeFile() override;
    uint64_t _readBytes(void *buffer, uint64_t length) override;
    uint64_t _writeBytes(const void *buffer, uint64_t length) override;
    int _lastError() override;
    bool _endOfFile() override;

    // Read-only keeps the data for reading; a writable handle edits a mutable
    // data object given (or a new empty one) and refuses immutable data.
    virtual CLMemoryFileHandle *initWithDataReadOnly(CLData *data, bool readOnly);
    virtual CLData *data();

protected:
    CLMemoryFileHandle() = default;

private:
    CLData *_data = nullptr;
    CLMutableData *_mdata = nullptr;
    uint32_t _offset = 0;
};
