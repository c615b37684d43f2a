/*
 * Hands out the type code stored by subclasses, null until set.
 */
#include "core/CLValue.h"

const char *CLValue::objCType()
{
    return _objCType;
}
