#pragma once

#include "core/CLObject.h"
#include "core/CLRange.h"
#include "core/cl_string.h"

class CLMutableData;

// A length and a block of bytes, owned or borrowed.
class CLData : public CLObject
{
public:
    static CLData *alloc();
    static CLData *dataWithBytesLength(const void *bytes, size_t length);
    // Raises "CLFileHandleOperationException" when the file cannot be read.
    static CLData *dataWithContentsOfFile(cl_string path);
    static CLData *dataWithData(CLData *data);

    CLData *init() override;
    void dealloc() override;
    CLString *description() override;
    bool isEqual(CLObject *object) override;
    CLData *copy() override;
    CLData *retain() override;
    CLData *autorelease() override;

    virtual size_t length();
    virtual const void *bytes();
    virtual CLMutableData *mutableCopy();
    virtual void getBytes(void *buffer);
    virtual void getBytesLength(void *buffer, size_t length);
    virtual void getBytesRange(void *buffer, CLRange range);
    virtual bool isEqualToData(CLData *other);
    virtual CLData *subdataWithRange(CLRange range);
    // With atomically set, writes a temporary file beside the target and
    // renames it over the target, so an interrupted write keeps the old file.
    virtual bool writeToFileAtomically(cl_string path, bool atomically);
    virtual CLData *initWithBytesLength(const void *bytes, size_t length);
    virtual CLData *initWithBytesNoCopyLength(void *bytes, size_t length);
    virtual CLData *initWithBytesNoCopyLengthFreeWhenDone(
        void *bytes, size_t length, bool freeWhenDone);
    virtual CLData *initWithContentsOfFile(cl_string path);
    virtual CLData *initWithContentsOfMappedFile(cl_string path);
    virtual CLData *initWithData(CLData *data);
    virtual bool isMutable();

protected:
    CLData() = default;

    size_t _length = 0;
    uint8_t *_bytes = nullptr;
    bool _noFree = false;
};
