#pragma once

#include <cstdint>
#include <cstring>

// The project engine's GUID record. Records are value-initialised (zero in
// every byte, padding included) before their groups are set, so that two
// records made from one identifier are equal as whole blocks.
struct _GUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

inline bool operator==(const _GUID &a, const _GUID &b)
{
    return memcmp(&a, &b, sizeof(_GUID)) == 0;
}
