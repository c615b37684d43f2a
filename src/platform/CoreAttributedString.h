#pragma once

#include "platform/AttributedString.h"

class CLAttributedString;

namespace platform {

// The core library's attributed strings (the converters' rich text) as
// AttributedString and back: the font (name, whole point size, bold and
// italic), underline and link travel; the core's superscript has no
// counterpart here and is left out. Core ranges count code points, ours
// UTF-16 units; the conversion maps between them.
//
//     CLAutoreleasePoolScope pool;
//     const AttributedString note = CoreAttributedString::fromCore(reader->text());
class CoreAttributedString
{
public:
    static AttributedString fromCore(CLAttributedString *text);
    // Autoreleased into the calling thread's newest pool.
    static CLAttributedString *toCore(const AttributedString &text);
};

} // namespace platform
