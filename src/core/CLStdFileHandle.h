#pragma once

#include "core/CLFileHandle.h"

#include <cstdio>

// A file handle over a C stream.
class CLStdFileHandle : public CLFileHandle
{
public:
    static CLStdFileHandle *alloc();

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

    virtual CLStdFileHandle *initWithNativeHandleCloseOnDealloc(FILE *stream, bool closeOnDealloc);
    virtual CLStdFileHandle *initWithNativeHandle(FILE *stream);
    virtual CLStdFileHandle *initWithFileDescriptorCloseOnDealloc(
        int descriptor, bool closeOnDealloc);
    virtual CLStdFileHandle *initWithFileDescriptor(int descriptor);
    virtual FILE *nativeHandle();
    virtual int fileDescriptor();

protected:
    CLStdFileHandle() = default;

private:
    FILE *_handle = nullptr;
    bool _closeOnDealloc = false;
};
