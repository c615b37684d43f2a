#pragma once

#include "core/CLData.h"

// Growable bytes: a capacity (allocated on first use) and editing operations.
class CLMutableData : public CLData
{
public:
    static CLMutableData *alloc();
    static CLMutableData *dataWithLength(size_t length);
    static CLMutableData *dataWithData(CLData *data);

    CLMutableData *init() override;
    void dealloc() override;
    CLString *description() override;
    const void *bytes() override;
    CLMutableData *initWithBytesLength(const void *bytes, size_t length) override;
    CLMutableData *initWithData(CLData *data) override;
    bool isMutable() override;
    CLMutableData *retain() override;
    CLMutableData *autorelease() override;

    virtual void *mutableBytes();
    virtual void setLength(size_t length);
    virtual void appendBytesLength(const void *bytes, size_t length);
    virtual void appendData(CLData *data);
    virtual void increaseLengthBy(size_t extraLength);
    virtual void replaceBytesInRangeWithBytes(CLRange range, const void *bytes);
    virtual void resetBytesInRange(CLRange range);
    virtual void setData(CLData *data);
    virtual void replaceBytesInRangeWithBytesLength(
        CLRange range, const void *bytes, size_t length);
    virtual CLMutableData *initWithCapacity(size_t capacity);
    virtual CLMutableData *initWithLength(size_t length);

protected:
    CLMutableData() = default;

private:
    size_t _capacity = 0;
};
