#pragma once

#include "core/CLObject.h"

#include <cstdint>
#include <ctime>
#include <string>

// The 42 bytes of one central catalog record after its signature, kept in
// record order and little-endian, with typed accessors.
class CLZipFileInfo : public CLObject
{
public:
    static constexpr size_t kRecordSize = 42;

    static CLZipFileInfo *alloc();
    // An info holding a copy of the 42 record bytes.
    static CLZipFileInfo *infoWithRecord(const uint8_t *record);

    CLZipFileInfo *init() override;
    CLZipFileInfo *retain() override;
    CLZipFileInfo *autorelease() override;

    const uint8_t *record() const { return _record; }

    uint16_t versionMadeBy() const { return read16(0); }
    void setVersionMadeBy(uint16_t value) { write16(0, value); }
    uint16_t versionNeeded() const { return read16(2); }
    void setVersionNeeded(uint16_t value) { write16(2, value); }
    uint16_t flags() const { return read16(4); }
    void setFlags(uint16_t value) { write16(4, value); }
    uint16_t compressionMethod() const { return read16(6); }
    void setCompressionMethod(uint16_t value) { write16(6, value); }
    uint16_t modificationTime() const { return read16(8); }
    void setModificationTime(uint16_t value) { write16(8, value); }
    uint16_t modificationDate() const { return read16(10); }
    void setModificationDate(uint16_t value) { write16(10, value); }
    uint32_t crc32() const { return read32(12); }
    void setCrc32(uint32_t value) { write32(12, value); }
    uint32_t compressedSize() const { return read32(16); }
    void setCompressedSize(uint32_t value) { write32(16, value); }
    uint32_t uncompressedSize() const { return read32(20); }
    void setUncompressedSize(uint32_t value) { write32(20, value); }
    uint16_t fileNameLength() const { return read16(24); }
    void setFileNameLength(uint16_t value) { write16(24, value); }
    uint16_t extraFieldLength() const { return read16(26); }
    uint16_t fileCommentLength() const { return read16(28); }
    uint16_t diskNumberStart() const { return read16(30); }
    uint16_t internalAttributes() const { return read16(32); }
    uint32_t externalAttributes() const { return read32(34); }
    uint32_t localHeaderOffset() const { return read32(38); }
    void setLocalHeaderOffset(uint32_t value) { write32(38, value); }

    static constexpr uint16_t kDataDescriptorFlag = 1u << 3;
    static constexpr uint16_t kUTF8NameFlag = 1u << 11;

    // A moment in the MS-DOS form of zip records: local time, two-second
    // steps, years 1980 to 2107 (earlier and later moments are clamped).
    struct DosDateTime
    {
        uint16_t time = 0;
        uint16_t date = 0;
    };
    static DosDateTime dosDateTime(time_t when);

    // An entry name as UTF-8, read as zip tools read it: flag bit 11 says
    // UTF-8; without it, a name that is valid UTF-8 is taken as such (as most
    // tools write it), anything else as code page 437, the zip default.
    static std::string nameAsUTF8(const char *bytes, size_t length, uint16_t flags);

protected:
    CLZipFileInfo() = default;

private:
    uint16_t read16(size_t at) const { return uint16_t(_record[at] | (_record[at + 1] << 8)); }
    uint32_t read32(size_t at) const
    {
        return uint32_t(_record[at]) | (uint32_t(_record[at + 1]) << 8)
            | (uint32_t(_record[at + 2]) << 16) | (uint32_t(_record[at + 3]) << 24);
    }
    void write16(size_t at, uint16_t value)
    {
        _record[at] = uint8_t(value);
        _record[at + 1] = uint8_t(value >> 8);
    }
    void write32(size_t at, uint32_t value)
    {
        for (size_t i = 0; i < 4; ++i)
            _record[at + i] = uint8_t(value >> (8 * i));
    }

    uint8_t _record[kRecordSize] = {};
};
