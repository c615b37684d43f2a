#pragma once

#include "core/CLString.h"

// An immutable 8-bit string: one character per byte, its bytes borrowed
// (literals, the static empty text) or owned.
class CLConstString : public CLString
{
public:
    // Borrows text of the given length; adopts (frees) it when owned is set.
    static CLConstString *makeBorrowing(const char *text, size_t length, bool owned);
    // Owns a copy of length bytes of text.
    static CLConstString *makeCopying(const char *text, size_t length);

    size_t length() override;
    int characterAtIndex(size_t index) override;
    const char *cString() override;
    const char *UTF8String() override;

protected:
    CLConstString() = default;
    ~CLConstString() override;

private:
    const char *_cString = "";
    size_t _cStringLength = 0;
    char *_freeBuffer = nullptr;
};
