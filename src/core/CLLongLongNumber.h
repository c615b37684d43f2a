#pragma once

#include "core/CLNumber.h"

// Every integer and bool type, kept in one signed 64-bit value.
class CLLongLongNumber : public CLNumber
{
public:
    static CLLongLongNumber *alloc();

    CLLongLongNumber *init() override;
    void dealloc() override;
    CLLongLongNumber *copy() override;
    CLLongLongNumber *autorelease() override;
    void getValue(void *buffer) override;
    signed char charValue() override;
    unsigned char unsignedCharValue() override;
    short shortValue() override;
    unsigned short unsignedShortValue() override;
    int intValue() override;
    unsigned int unsignedIntValue() override;
    long longValue() override;
    unsigned long unsignedLongValue() override;
    long long longLongValue() override;
    unsigned long long unsignedLongLongValue() override;
    float floatValue() override;
    double doubleValue() override;
    bool boolValue() override;
    CLString *stringValue() override;
    CLString *descriptionWithLocale(CLDictionary *locale) override;
    virtual CLLongLongNumber *initWithBytesObjCType(const void *bytes, const char *type);

protected:
    CLLongLongNumber() = default;

private:
    int64_t _value = 0;
};
