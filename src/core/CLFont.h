#pragma once

#include "core/CLObject.h"
#include "core/cl_string.h"

#include <cstdint>

// The value of the font attribute: a name, a whole point size and style bits.
class CLFont : public CLObject
{
public:
    enum : int32_t { Italic = 1, Bold = 2 };

    static CLFont *alloc();

    CLFont *init() override;
    void dealloc() override;
    CLString *description() override;
    CLFont *autorelease() override;

    // The size is truncated toward zero.
    virtual CLFont *initWithNameSize(CLString *name, float size);
    // Not retained for the caller.
    virtual CLString *fontName();
    virtual float pointSize();
    virtual CLString *familyName();
    virtual CLString *displayName();

    // Style bits (Italic, Bold), set and read directly by the readers and
    // writers of rich text.
    int32_t _traits = 0;

protected:
    CLFont() = default;

private:
    CLString *_fontName = nullptr;
    int32_t _pointSize = 0;
};
