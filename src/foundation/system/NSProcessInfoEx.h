#pragma once

// The operating system's version.
namespace NSProcessInfoEx {

struct OperatingSystemVersion
{
    long majorVersion = 10;
    long minorVersion = 0;
    long patchVersion = 0;
};

// The distribution's version ("12" reads as 12.0.0); 10.0.0 when the
// system does not tell.
OperatingSystemVersion OSVersion();

} // namespace NSProcessInfoEx
