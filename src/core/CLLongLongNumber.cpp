#include "core/CLLongLongNumber.h"

#include "core/CLCheck.h"
#include "core/CLString.h"

#include <cstdio>
#include <cstring>

namespace {
namespace longlongdetail {

    template <typename T> T readAs(const void *bytes)
    {
        T value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    template <typename T> void writeAs(void *buffer, T value)
    {
        std::memcpy(buffer, &value, sizeof value);
    }

} // namespace longlongdetail
} // namespace

using longlongdetail::readAs;
using longlongdetail::writeAs;

CLLongLongNumber *CLLongLongNumber::alloc()
{
    return new CLLongLongNumber();
}

CLLongLongNumber *CLLongLongNumber::init()
{
    return nullptr;
}

void CLLongLongNumber::dealloc()
{
    CLNumber::dealloc();
}

CLLongLongNumber *CLLongLongNumber::copy()
{
    CLObject::retain();
    return this;
}

CLLongLongNumber *CLLongLongNumber::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLLongLongNumber *CLLongLongNumber::initWithBytesObjCType(const void *bytes, const char *type)
{
    CLObject::init();
    _objCType = type;
    switch (*type) {
    case 'B':
    case 'C':
        _value = readAs<uint8_t>(bytes);
        break;
    case 'c':
        _value = readAs<int8_t>(bytes);
        break;
    case 's':
        _value = readAs<int16_t>(bytes);
        break;
    case 'S':
        _value = readAs<uint16_t>(bytes);
        break;
    case 'i':
        _value = readAs<int32_t>(bytes);
        break;
    case 'I':
        _value = readAs<uint32_t>(bytes);
        break;
    case 'l':
    case 'L':
    case 'q':
    case 'Q':
        _value = readAs<int64_t>(bytes);
        break;
    default:
        CL_ASSERT_FAIL("Error: Unexpected type");
    }
    return this;
}

void CLLongLongNumber::getValue(void *buffer)
{
    switch (*_objCType) {
    case 'B':
        writeAs<uint8_t>(buffer, _value != 0 ? 1 : 0);
        break;
    case 'C':
    case 'c':
        writeAs<uint8_t>(buffer, static_cast<uint8_t>(_value));
        break;
    case 'I':
    case 'i':
        writeAs<uint32_t>(buffer, static_cast<uint32_t>(_value));
        break;
    case 'S':
    case 's':
        writeAs<uint16_t>(buffer, static_cast<uint16_t>(_value));
        break;
    case 'l':
        writeAs<int64_t>(buffer, static_cast<int32_t>(_value));
        break;
    case 'L':
        writeAs<uint64_t>(buffer, static_cast<uint32_t>(_value));
        break;
    case 'Q':
    case 'q':
        writeAs<int64_t>(buffer, _value);
        break;
    default:
        CL_ASSERT_FAIL("Error: Unexpected type");
    }
}

signed char CLLongLongNumber::charValue()
{
    return static_cast<signed char>(_value);
}

unsigned char CLLongLongNumber::unsignedCharValue()
{
    return static_cast<unsigned char>(_value);
}

short CLLongLongNumber::shortValue()
{
    return static_cast<short>(_value);
}

unsigned short CLLongLongNumber::unsignedShortValue()
{
    return static_cast<unsigned short>(_value);
}

int CLLongLongNumber::intValue()
{
    return static_cast<int32_t>(_value);
}

unsigned int CLLongLongNumber::unsignedIntValue()
{
    return static_cast<uint32_t>(_value);
}

long CLLongLongNumber::longValue()
{
    return static_cast<int32_t>(_value);
}

unsigned long CLLongLongNumber::unsignedLongValue()
{
    return static_cast<uint32_t>(_value);
}

long long CLLongLongNumber::longLongValue()
{
    return _value;
}

unsigned long long CLLongLongNumber::unsignedLongLongValue()
{
    return static_cast<uint64_t>(_value);
}

double CLLongLongNumber::doubleValue()
{
    switch (*_objCType) {
    case 'c':
    case 'i':
    case 'l':
    case 'q':
    case 's':
        return static_cast<double>(_value);
    default:
        return static_cast<double>(static_cast<uint64_t>(_value));
    }
}

float CLLongLongNumber::floatValue()
{
    return static_cast<float>(doubleValue());
}

bool CLLongLongNumber::boolValue()
{
    return _value != 0;
}

CLString *CLLongLongNumber::stringValue()
{
    char format[8];
    const char conversion = printFormatForCType(*_objCType);
    std::snprintf(format, sizeof format, "%%ll%c", conversion);
    if (conversion == 'c')
        return CLString::stringWithFormat("%c", static_cast<int>(static_cast<char>(_value)));
    return CLString::stringWithFormat(format, _value);
}

CLString *CLLongLongNumber::descriptionWithLocale(CLDictionary *)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}
