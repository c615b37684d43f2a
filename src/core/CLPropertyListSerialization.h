#pragma once

#include "core/CLRange.h"

#include <cstdint>

class CLData;
class CLObject;
class CLString;
class XMLDocument;

// 0 the old-style text form, 1 XML.
using CLPropertyListFormat = int32_t;
enum : CLPropertyListFormat {
    CLPropertyListOpenStepFormat = 0,
    CLPropertyListXMLFormat = 1,
};
// Accepted by the readers and without effect: containers read are mutable.
using CLPropertyListMutabilityOptions = uint32_t;

// Trees of dictionaries, arrays, strings and numbers to bytes and back, as
// XML property lists or in the old-style text form. Malformed input never
// raises: the readers answer nil and "Invalid format".
class CLPropertyListSerialization
{
public:
    static bool propertyListIsValidForFormat(CLObject *plist, CLPropertyListFormat format);
    static CLData *dataFromPropertyListFormatErrorDescription(
        CLObject *plist, CLPropertyListFormat format, CLString **errorDescription);
    // A given format chooses the form to read; afterwards it holds the form read.
    static CLObject *propertyListFromDataMutabilityOptionFormatErrorDescription(CLData *data,
        CLPropertyListMutabilityOptions mutability, CLPropertyListFormat *format,
        CLString **errorDescription);
    static CLObject *propertyListFromXMLMutabilityOptionErrorDescription(XMLDocument *document,
        CLPropertyListMutabilityOptions mutability, CLString **errorDescription);
};

// The smallest range covering both.
CLRange CLUnionRange(CLRange a, CLRange b);
// The common part; {0, 0} when one range ends before the other begins.
CLRange CLIntersectionRange(CLRange a, CLRange b);
