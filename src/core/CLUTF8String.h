#pragma once

#include "core/CLMutableString.h"

// A mutable UTF-8 string: indexes and lengths count code points; every change
// makes a new buffer.
class CLUTF8String : public CLMutableString
{
public:
    // Copies NUL-terminated UTF-8 text.
    static CLUTF8String *makeWithText(const char *text);
    // Copies length bytes after converting them from the encoding.
    static CLUTF8String *makeWithBytes(const void *bytes, size_t length, CLStringEncoding encoding);
    // Takes over a malloc'd NUL-terminated buffer.
    static CLUTF8String *makeAdopting(char *buffer);

    size_t length() override;
    int characterAtIndex(size_t index) override;
    const char *UTF8String() override;
    const char *cString() override;
    const char *fileSystemRepresentation() override;
    bool isUnicode() override;
    void replaceCharactersInRangeWithString(CLRange range, cl_string string) override;

    // Byte length of the UTF-8 text.
    size_t byteLength() const;

protected:
    CLUTF8String() = default;
    ~CLUTF8String() override;

private:
    void setBuffer(char *buffer);

    char *_utf8String = nullptr;
    uint32_t _utf8Length = 0;
};
