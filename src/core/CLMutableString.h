#pragma once

#include "core/CLString.h"

// The mutable side of the string cluster; every concrete mutable string is a
// CLUTF8String, whose replaceCharactersInRangeWithString all edits end in.
class CLMutableString : public CLString
{
public:
    static CLMutableString *alloc();
    static CLMutableString *stringWithString(cl_string string);
    static CLMutableString *stringWithCString(const char *cString);
    static CLMutableString *stringWithFormat(cl_string format, ...);

    CLMutableString *init() override;
    void dealloc() override;
    CLMutableString *retain() override;
    CLMutableString *autorelease() override;
    bool isMutable() override;
    bool isUnicode() override;

    CLMutableString *initWithCharactersNoCopyLengthFreeWhenDone(
        uint32_t *characters, size_t length, bool freeWhenDone) override;
    CLMutableString *initWithCharactersLength(const uint32_t *characters, size_t length) override;
    CLMutableString *initWithBytesLengthEncoding(
        const void *bytes, size_t length, CLStringEncoding encoding) override;
    CLMutableString *initWithBytesNoCopyLengthEncodingFreeWhenDone(
        void *bytes, size_t length, CLStringEncoding encoding, bool freeWhenDone) override;
    CLMutableString *initWithUTF8String(const char *utf8String) override;
    CLMutableString *initWithString(cl_string string) override;
    CLMutableString *initWithFormat(cl_string format, ...) override;
    CLMutableString *initWithDataEncoding(CLData *data, CLStringEncoding encoding) override;
    CLMutableString *initWithContentsOfFile(cl_string path) override;
    CLMutableString *initWithCStringNoCopyLengthFreeWhenDone(
        char *cString, size_t length, bool freeWhenDone) override;
    CLMutableString *initWithCStringLength(const char *cString, size_t length) override;
    CLMutableString *initWithCString(const char *cString) override;

    CLString *stringByExpandingTildeInPath() override;
    CLString *stringByStandardizingPath() override;
    CLString *absolutePathWithLocation(cl_string location) override;
    CLString *relativePathWithLocation(cl_string location) override;

    virtual void replaceCharactersInRangeWithString(CLRange range, cl_string string);
    virtual void insertStringAtIndex(cl_string string, size_t index);
    virtual void deleteCharactersInRange(CLRange range);
    virtual void appendString(cl_string string);
    virtual void appendFormat(cl_string format, ...);
    virtual void setString(cl_string string);
    virtual uint32_t replaceOccurrencesOfStringWithString(cl_string target, cl_string replacement);
    virtual uint32_t replaceOccurrencesOfStringWithStringOptions(
        cl_string target, cl_string replacement, CLStringCompareOptions options);
    virtual uint32_t replaceOccurrencesOfStringWithStringOptionsRange(
        cl_string target, cl_string replacement, CLStringCompareOptions options, CLRange range);
    virtual CLMutableString *initWithCapacity(size_t capacity);

protected:
    CLMutableString() = default;
    ~CLMutableString() override = default;
};
