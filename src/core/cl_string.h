#pragma once

#include <cstddef>
#include <string>

class CLString;
struct CLStringConst;

// A small text handle passed by value: a literal, a transient C text or a
// string object; the missing forms are made on first use and cached. It never
// retains: a cached autoreleased object lives until its pool drains.
class cl_string
{
public:
    cl_string() = default;
    cl_string(std::nullptr_t) { }
    // A transient C text (a buffer, a standard string's text).
    cl_string(const char *text)
        : _cText(text)
    {
    }
    cl_string(const std::string &text)
        : _cText(text.c_str())
    {
    }
    cl_string(const CLString *string)
        : _stringObject(const_cast<CLString *>(string))
    {
    }
    cl_string(const CLStringConst &constant);

    // A handle on static text: one shared string object per literal address.
    static cl_string literal(const char *text)
    {
        cl_string handle;
        handle._literal = text;
        return handle;
    }

    CLString *clString() const;
    const char *cstr() const;
    size_t length() const;
    bool isNull() const { return !_literal && !_cText && !_stringObject; }
    // The string object when one is held already; never makes one.
    CLString *stringObjectIfAny() const { return _stringObject; }

private:
    const char *_literal = nullptr;
    mutable const char *_cText = nullptr;
    mutable CLString *_stringObject = nullptr;
};

inline cl_string operator""_cl(const char *text, size_t)
{
    return cl_string::literal(text);
}
