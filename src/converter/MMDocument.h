#pragma once

#include "converter/KPPackager.h"

// The intermediate document: the package every conversion goes through, made
// from the blank package of the converter's resources.
class MMDocument : public KPPackager
{
public:
    static MMDocument *alloc();

    MMDocument *retain() override;
    MMDocument *autorelease() override;

protected:
    MMDocument() = default;
};
