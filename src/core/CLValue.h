#pragma once

#include "core/CLObject.h"

// A boxed value that knows its C type by a one-letter code.
class CLValue : public CLObject
{
public:
    virtual void getValue(void *buffer) = 0;
    virtual const char *objCType();

protected:
    CLValue() = default;

    const char *_objCType = nullptr;
};
