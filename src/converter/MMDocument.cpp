#include "converter/MMDocument.h"

MMDocument *MMDocument::alloc()
{
    return new MMDocument();
}

MMDocument *MMDocument::retain()
{
    CLObject::retain();
    return this;
}

MMDocument *MMDocument::autorelease()
{
    CLObject::autorelease();
    return this;
}
