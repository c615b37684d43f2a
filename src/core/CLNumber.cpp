/*
 * Implements boxed numbers as a class cluster: alloc() answers one shared placeholder, and the
 * initialisers called on it return a new CLLongLongNumber or CLDoubleNumber instead of filling the
 * receiver. Callers must therefore use the pointer that the initialiser returns. The readers here
 * are defaults that answer zero, while text and comparison go through the virtual readers, so they
 * follow the subclass's value.
 */
#include "core/CLNumber.h"

#include "core/CLCheck.h"
#include "core/CLDoubleNumber.h"
#include "core/CLLongLongNumber.h"
#include "core/CLString.h"

#include <cmath>
#include <cstdio>

namespace {
namespace numberdetail {

    // Each initialiser points at its own letter in this text.
    constexpr const char *typeLetters = "cCsSiIlLqQBfd";

    // Answers a pointer into the constant text, which lives as long as the program. The letters
    // after the wanted one follow it, so 'i' gives "iIlLqQBfd" and stringValue() looks at the
    // first character only. An unknown letter falls back to the first one, 'c'.
    const char *typeText(char letter)
    {
        for (const char *p = typeLetters; *p; ++p) {
            if (*p == letter)
                return p;
        }
        return typeLetters;
    }

    // The value goes over as raw bytes with its letter, so the width of T must suit the letter.
    // The check fails when the initialiser is called on anything but the placeholder, such as a
    // number already made.
    template <typename T> CLNumber *makeInteger(CLNumber *receiver, T value, char letter)
    {
        CL_PARAM_CHECK_TEXT(receiver->_isPlaceholderNumber(), "_isPlaceholderNumber()");
        return CLLongLongNumber::alloc()->initWithBytesObjCType(&value, typeText(letter));
    }

    template <typename T> CLNumber *makeReal(CLNumber *receiver, T value, char letter)
    {
        CL_PARAM_CHECK_TEXT(receiver->_isPlaceholderNumber(), "_isPlaceholderNumber()");
        return CLDoubleNumber::alloc()->initWithBytesObjCType(&value, typeText(letter));
    }

} // namespace numberdetail
} // namespace

CLNumber *CLNumber::alloc()
{
    // A function-local static is made once, even when several threads arrive together.
    static CLNumber *const placeholder = new CLNumber();
    return placeholder;
}

bool CLNumber::_isPlaceholderNumber() const
{
    return this == CLNumber::alloc();
}

CLNumber *CLNumber::numberWithInt(int value)
{
    // The autorelease lands on the number just made, not on the placeholder.
    return CLNumber::alloc()->initWithInt(value)->autorelease();
}

CLNumber *CLNumber::numberWithLong(long value)
{
    return CLNumber::alloc()->initWithLong(value)->autorelease();
}

CLNumber *CLNumber::numberWithBool(bool value)
{
    return CLNumber::alloc()->initWithBool(value)->autorelease();
}

char CLNumber::printFormatForCType(char type)
{
    switch (type) {
    case 'B':
    case 's':
    case 'i':
    case 'l':
    case 'q':
        return 'd';
    case 'c':
    case 'C':
        return 'c';
    case 'S':
    case 'I':
    case 'L':
    case 'Q':
        return 'u';
    case 'f':
    case 'd':
        return 'g';
    default:
        return 'i';
    }
}

CLNumber *CLNumber::init()
{
    // A number needs a value, so a plain init() answers null.
    return nullptr;
}

void CLNumber::dealloc()
{
    CLValue::dealloc();
}

CLString *CLNumber::description()
{
    return CLString::stringWithFormat("%d", intValue());
}

CLNumber *CLNumber::copy()
{
    // A number has no setters, so a copy can share the object; the caller still owns one
    // reference.
    return retain();
}

CLNumber *CLNumber::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLNumber *CLNumber::retain()
{
    CLObject::retain();
    return this;
}

void CLNumber::getValue(void *)
{
}

signed char CLNumber::charValue()
{
    return 0;
}

unsigned char CLNumber::unsignedCharValue()
{
    return 0;
}

short CLNumber::shortValue()
{
    return 0;
}

unsigned short CLNumber::unsignedShortValue()
{
    return 0;
}

int CLNumber::intValue()
{
    return 0;
}

unsigned int CLNumber::unsignedIntValue()
{
    return 0;
}

long CLNumber::longValue()
{
    return 0;
}

unsigned long CLNumber::unsignedLongValue()
{
    return 0;
}

long long CLNumber::longLongValue()
{
    return 0;
}

unsigned long long CLNumber::unsignedLongLongValue()
{
    return 0;
}

float CLNumber::floatValue()
{
    return 0;
}

double CLNumber::doubleValue()
{
    return 0;
}

bool CLNumber::boolValue()
{
    return false;
}

CLString *CLNumber::stringValue()
{
    // Without a type the letter is that of a double, which gives the 'g' conversion.
    const char conversion = printFormatForCType(objCType() ? *objCType() : 'd');
    char format[8];
    std::snprintf(format, sizeof format, "%%%c", conversion);
    return CLString::stringWithFormat(format, doubleValue());
}

CLComparisonResult CLNumber::compare(CLNumber *other)
{
    // Both sides are read as double, so the integer 1 and the real 1.0 are the same. The other
    // number must not be null.
    const double mine = doubleValue();
    const double theirs = other->doubleValue();
    if (mine == theirs)
        return CLOrderedSame;
    return mine < theirs ? CLOrderedAscending : CLOrderedDescending;
}

bool CLNumber::isEqualToNumber(CLNumber *other)
{
    return compare(other) == CLOrderedSame;
}

CLString *CLNumber::descriptionWithLocale(CLDictionary *)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLNumber *CLNumber::initWithChar(signed char value)
{
    return numberdetail::makeInteger(this, value, 'c');
}

CLNumber *CLNumber::initWithUnsignedChar(unsigned char value)
{
    return numberdetail::makeInteger(this, value, 'C');
}

CLNumber *CLNumber::initWithShort(short value)
{
    return numberdetail::makeInteger(this, value, 's');
}

CLNumber *CLNumber::initWithUnsignedShort(unsigned short value)
{
    return numberdetail::makeInteger(this, value, 'S');
}

CLNumber *CLNumber::initWithInt(int value)
{
    return numberdetail::makeInteger(this, value, 'i');
}

CLNumber *CLNumber::initWithUnsignedInt(unsigned int value)
{
    return numberdetail::makeInteger(this, value, 'I');
}

CLNumber *CLNumber::initWithLong(long value)
{
    // Widened first, because long has 32 bits on some platforms; the bytes handed over are 64 bits
    // wide either way.
    return numberdetail::makeInteger(this, static_cast<int64_t>(value), 'l');
}

CLNumber *CLNumber::initWithUnsignedLong(unsigned long value)
{
    return numberdetail::makeInteger(this, static_cast<uint64_t>(value), 'L');
}

CLNumber *CLNumber::initWithLongLong(long long value)
{
    return numberdetail::makeInteger(this, static_cast<int64_t>(value), 'q');
}

CLNumber *CLNumber::initWithUnsignedLongLong(unsigned long long value)
{
    return numberdetail::makeInteger(this, static_cast<uint64_t>(value), 'Q');
}

CLNumber *CLNumber::initWithFloat(float value)
{
    return numberdetail::makeReal(this, value, 'f');
}

CLNumber *CLNumber::initWithDouble(double value)
{
    return numberdetail::makeReal(this, value, 'd');
}

CLNumber *CLNumber::initWithBool(bool value)
{
    // One byte holding exactly 0 or 1, whatever size the compiler gives bool.
    const uint8_t byte = value ? 1 : 0;
    return numberdetail::makeInteger(this, byte, 'B');
}
