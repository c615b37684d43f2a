#include "core/CLFont.h"

#include "core/CLCheck.h"
#include "core/CLString.h"

CLFont *CLFont::alloc()
{
    return new CLFont();
}

CLFont *CLFont::init()
{
    CLObject::init();
    return this;
}

void CLFont::dealloc()
{
    if (_fontName)
        _fontName->release();
    _fontName = nullptr;
    CLObject::dealloc();
}

CLString *CLFont::description()
{
    return CLString::stringWithFormat("CLFont %s - %f"_cl, _fontName ? _fontName->UTF8String() : "",
        static_cast<double>(pointSize()));
}

CLFont *CLFont::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLFont *CLFont::initWithNameSize(CLString *name, float size)
{
    if (!init())
        return nullptr;
    if (_fontName)
        _fontName->release();
    _fontName = name ? name->copy() : nullptr;
    _pointSize = static_cast<int32_t>(size);
    return this;
}

CLString *CLFont::fontName()
{
    return _fontName;
}

float CLFont::pointSize()
{
    return static_cast<float>(_pointSize);
}

CLString *CLFont::familyName()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLString *CLFont::displayName()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}
