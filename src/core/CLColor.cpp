#include "core/CLColor.h"

#include "core/CLCheck.h"
#include "core/CLString.h"

CLStringConst CLRGBColorSpace = { "CLRGBColorSpace", 0, nullptr };

CLColor *CLColor::alloc()
{
    return new CLColor();
}

CLColor *CLColor::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLString *CLColor::colorSpaceName()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

void CLColor::getRedGreenBlueAlpha(double *, double *, double *, double *)
{
    CL_NOT_IMPLEMENTED();
}

CLString *CLColor::hexRGBFromColor(CLColor *color, cl_string prefix)
{
    if (!color)
        return cl_string::literal("").clString();
    CLString *space = color->colorSpaceName();
    if (!space || !space->isEqualToString(CLRGBColorSpace)) {
        CL_NOT_IMPLEMENTED();
        return nullptr;
    }
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
    color->getRedGreenBlueAlpha(&red, &green, &blue, &alpha);
    const auto component = [](double value) { return static_cast<int>(value * 255.0); };
    return CLString::stringWithFormat("%s%02X%02X%02X"_cl,
        prefix.isNull() ? "" : prefix.clString()->UTF8String(), component(red), component(green),
        component(blue));
}
