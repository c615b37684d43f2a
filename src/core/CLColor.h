#pragma once

#include "core/CLObject.h"
#include "core/CLStringConst.h"
#include "core/cl_string.h"

// Name of the colour space whose colours convert to hex text.
extern CLStringConst CLRGBColorSpace;

// A colour value of attributes. The library makes no colours itself: the
// code that puts colours into attributed strings subclasses this and answers
// its colour space and components (each from 0 to 1).
class CLColor : public CLObject
{
public:
    static CLColor *alloc();
    // "<prefix>RRGGBB" for an RGB colour; empty for nil.
    static CLString *hexRGBFromColor(CLColor *color, cl_string prefix);

    CLColor *autorelease() override;

    virtual CLString *colorSpaceName();
    virtual void getRedGreenBlueAlpha(double *red, double *green, double *blue, double *alpha);

protected:
    CLColor() = default;
};
