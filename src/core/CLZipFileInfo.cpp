/*
 * Holds one central catalog record as raw bytes and supplies the two conversions zip records need:
 * moments into MS-DOS date and time, and entry names into UTF-8. infoWithRecord copies bytes taken
 * from an archive, while alloc and init give a zeroed record to be filled through the setters. The
 * two static conversions touch no instance state.
 */
#include "core/CLZipFileInfo.h"

#include "core/CLFileManager.h"

#include <cstring>

namespace {
namespace zipinfodetail {

    // Code page 437 above ASCII, as Unicode code points.
    constexpr char16_t cp437High[128] = { 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5,
        0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6,
        0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3,
        0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
        0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593,
        0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C,
        0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A,
        0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
        0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590,
        0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398,
        0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
        0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0 };

    // Encodes one 16-bit code point as one, two or three bytes. For 0x00E9 the second branch gives
    // C3 A9; for 0x2592 the last branch gives E2 96 92.
    void appendUTF8(std::string &out, char16_t code)
    {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

} // namespace zipinfodetail
} // namespace

CLZipFileInfo *CLZipFileInfo::alloc()
{
    return new CLZipFileInfo();
}

// The caller must supply 42 readable bytes starting just past the signature. The result is
// autoreleased, so whoever keeps it has to retain it.
CLZipFileInfo *CLZipFileInfo::infoWithRecord(const uint8_t *record)
{
    CLZipFileInfo *info = alloc()->init();
    memcpy(info->_record, record, kRecordSize);
    return info->autorelease();
}

CLZipFileInfo *CLZipFileInfo::init()
{
    CLObject::init();
    return this;
}

CLZipFileInfo *CLZipFileInfo::retain()
{
    CLObject::retain();
    return this;
}

CLZipFileInfo *CLZipFileInfo::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLZipFileInfo::DosDateTime CLZipFileInfo::dosDateTime(time_t when)
{
    struct tm local
    {
    };
    DosDateTime dos;
    if (!localtime_r(&when, &local))
        return dos;
    const int year = local.tm_year + 1900;
    if (year < 1980)
        return { 0, uint16_t(1 << 5 | 1) }; // 1980-01-01 00:00
    if (year > 2107)
        return { uint16_t(23 << 11 | 59 << 5 | 29), uint16_t(127 << 9 | 12 << 5 | 31) };
    // Hours, minutes and halved seconds take 5, 6 and 5 bits: 13:45:30 becomes 13 << 11 | 45 << 5
    // | 15, which is 0x6DAF. An odd second is rounded down.
    dos.time = uint16_t(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    dos.date = uint16_t((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    return dos;
}

std::string CLZipFileInfo::nameAsUTF8(const char *bytes, size_t length, uint16_t flags)
{
    // A set flag is believed without checking the bytes. Plain ASCII names count as valid UTF-8
    // and also come back unchanged.
    if ((flags & kUTF8NameFlag) || clIsValidUTF8(bytes, length))
        return std::string(bytes, length);
    std::string name;
    name.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        zipinfodetail::appendUTF8(
            name, byte < 0x80 ? char16_t(byte) : zipinfodetail::cp437High[byte - 0x80]);
    }
    return name;
}
