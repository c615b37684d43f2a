#pragma once

#include "core/CLValue.h"

class CLDictionary;

// Boxed numbers. alloc() answers a shared placeholder whose initialisers make
// a CLLongLongNumber (integers, bools) or a CLDoubleNumber (float, double);
// the type letter given at making decides how the value reads back.
class CLNumber : public CLValue
{
public:
    static CLNumber *alloc();
    static CLNumber *numberWithInt(int value);
    static CLNumber *numberWithLong(long value);
    static CLNumber *numberWithBool(bool value);
    // The conversion letter of printf used for a type letter.
    static char printFormatForCType(char type);

    CLNumber *init() override;
    void dealloc() override;
    CLString *description() override;
    CLNumber *copy() override;
    CLNumber *autorelease() override;
    CLNumber *retain() override;
    void getValue(void *buffer) override;

    virtual signed char charValue();
    virtual unsigned char unsignedCharValue();
    virtual short shortValue();
    virtual unsigned short unsignedShortValue();
    virtual int intValue();
    virtual unsigned int unsignedIntValue();
    // The low 32 bits, sign- or zero-extended.
    virtual long longValue();
    virtual unsigned long unsignedLongValue();
    virtual long long longLongValue();
    virtual unsigned long long unsignedLongLongValue();
    virtual float floatValue();
    virtual double doubleValue();
    virtual bool boolValue();
    virtual CLString *stringValue();
    using CLObject::compare;
    virtual CLComparisonResult compare(CLNumber *other);
    virtual bool isEqualToNumber(CLNumber *other);
    virtual CLString *descriptionWithLocale(CLDictionary *locale);
    virtual CLNumber *initWithChar(signed char value);
    virtual CLNumber *initWithUnsignedChar(unsigned char value);
    virtual CLNumber *initWithShort(short value);
    virtual CLNumber *initWithUnsignedShort(unsigned short value);
    virtual CLNumber *initWithInt(int value);
    virtual CLNumber *initWithUnsignedInt(unsigned int value);
    virtual CLNumber *initWithLong(long value);
    virtual CLNumber *initWithUnsignedLong(unsigned long value);
    virtual CLNumber *initWithLongLong(long long value);
    virtual CLNumber *initWithUnsignedLongLong(unsigned long long value);
    virtual CLNumber *initWithFloat(float value);
    virtual CLNumber *initWithDouble(double value);
    virtual CLNumber *initWithBool(bool value);

    bool _isPlaceholderNumber() const;

protected:
    CLNumber() = default;
};
