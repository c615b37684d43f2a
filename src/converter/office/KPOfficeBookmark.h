#pragma once

#include "core/cl_string.h"

#include <string>

class CLString;

// The name of a Word bookmark that carries map data Word has no place for: a
// kind followed by "_"-separated fields. Field bytes other than ASCII letters
// and digits (and "y" itself) are written as "y" plus two hex digits, so a
// field never holds the separator and any text survives Word's name rules.
class KPOfficeBookmark
{
public:
    KPOfficeBookmark() = default;
    explicit KPOfficeBookmark(const char *kind);

    // Starts reading a name found in a document.
    void init(const char *name);

    KPOfficeBookmark &operator+=(cl_string text);
    KPOfficeBookmark &operator+=(int value);

    // Whether the name is of this kind: the kind followed by "_" or the end.
    bool hasPrefix(const char *kind) const;
    // Moves the read position past the kind and its separator when it matches.
    bool skipPrefix(const char *kind);
    // The next field decoded (autoreleased), nil when none is left.
    CLString *nextString();
    // The next field's leading integer; 0 when it is none or no field is left.
    int nextInt();

    std::string id;
    std::string name;
    size_t position = 0;
    // Whether the empty field after a final separator has been read.
    bool tailRead = false;
};
