#pragma once

#include "core/CLNumber.h"

// Float and double values, kept as a double.
class CLDoubleNumber : public CLNumber
{
public:
    static CLDoubleNumber *alloc();

    CLDoubleNumber *init() override;
    void dealloc() override;
    CLDoubleNumber *copy() override;
    CLDoubleNumber *autorelease() override;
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
    CLString *descriptionWithLocale(CLDictionary *locale) override;
    virtual CLDoubleNumber *initWithBytesObjCType(const void *bytes, const char *type);

protected:
    CLDoubleNumber() = default;

private:
    double _value = 0;
};
