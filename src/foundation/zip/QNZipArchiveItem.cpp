/*
 * Builds archive entries and converts their header fields between a struct and the little-endian
 * bytes of a zip local header. A new entry starts from one of the templates, and the constructor
 * then fits name length and name flag to its name. An entry read from an archive goes through
 * fromBytes() and itemWithStoredName() instead, which keep its flags and name bytes as they were
 * stored.
 */
#include "foundation/zip/QNZipArchiveItem.h"

#include "core/CLZipFileInfo.h"
#include "platform/Assertion.h"

#include <algorithm>
#include <ctime>

#include <QtEndian>

SZipFileHeader SZipFileHeader::fileTemplate()
{
    // Sizes, CRC and name length are not set here; the name length follows when an item is
    // constructed with the header.
    SZipFileHeader header;
    // The field holds ten times the format version: 20 is 2.0, which deflate requires, and the 10
    // of folders is 1.0.
    header.VersionToExtract = 20;
    header.CompressionMethod = methodDeflated;
    header.stampWithCurrentTime();
    return header;
}

SZipFileHeader SZipFileHeader::folderTemplate()
{
    SZipFileHeader header;
    header.VersionToExtract = 10;
    header.stampWithCurrentTime();
    return header;
}

void SZipFileHeader::stampWithCurrentTime()
{
    // Date and time come from a single clock reading, so they cannot fall on different sides of
    // midnight.
    const CLZipFileInfo::DosDateTime now = CLZipFileInfo::dosDateTime(std::time(nullptr));
    LastModFileTime = now.time;
    LastModFileDate = now.date;
}

// The caller must supply at least 26 readable bytes, starting just after the 4-byte signature; no
// length is checked here. Bytes 14 00 at offset 0 give version 20 on any host byte order.
SZipFileHeader SZipFileHeader::fromBytes(const char *bytes)
{
    const auto u16 = [bytes](int at) { return qFromLittleEndian<quint16>(bytes + at); };
    const auto u32 = [bytes](int at) { return qFromLittleEndian<quint32>(bytes + at); };
    SZipFileHeader header;
    header.VersionToExtract = u16(0);
    header.GeneralBitFlag = u16(2);
    header.CompressionMethod = u16(4);
    header.LastModFileTime = u16(6);
    header.LastModFileDate = u16(8);
    header.DataDescriptor.CRC32 = u32(10);
    header.DataDescriptor.CompressedSize = u32(14);
    header.DataDescriptor.UncompressedSize = u32(18);
    header.FilenameLength = u16(22);
    header.ExtraFieldLength = u16(24);
    return header;
}

// Mirrors the offsets of fromBytes(), so a change to one needs the same change in the other.
// Signature, name and extra field are not written here.
void SZipFileHeader::appendTo(QByteArray &out) const
{
    char bytes[size];
    qToLittleEndian<quint16>(VersionToExtract, bytes);
    qToLittleEndian<quint16>(GeneralBitFlag, bytes + 2);
    qToLittleEndian<quint16>(CompressionMethod, bytes + 4);
    qToLittleEndian<quint16>(LastModFileTime, bytes + 6);
    qToLittleEndian<quint16>(LastModFileDate, bytes + 8);
    qToLittleEndian<quint32>(DataDescriptor.CRC32, bytes + 10);
    qToLittleEndian<quint32>(DataDescriptor.CompressedSize, bytes + 14);
    qToLittleEndian<quint32>(DataDescriptor.UncompressedSize, bytes + 18);
    qToLittleEndian<quint16>(FilenameLength, bytes + 22);
    qToLittleEndian<quint16>(ExtraFieldLength, bytes + 24);
    out.append(bytes, size);
}

QNZipArchiveItem::QNZipArchiveItem(
    const QString &name, const SZipFileHeader *fileHeader, const QByteArray &data)
    : _name(name)
    , _nameBytes(name.toUtf8())
    , _fileHeader(fileHeader ? *fileHeader : SZipFileHeader::folderTemplate())
    , _data(data)
{
    // The local header holds the name length in 16 bits.
    ZT_ASSERT_PARAM(_nameBytes.size() <= 0xFFFF);
    // The length counts UTF-8 bytes, not characters: "ü.xml" has 5 characters but gives 6. A
    // longer name than asserted above would wrap in the cast, 65536 becoming 0.
    _fileHeader.FilenameLength = quint16(_nameBytes.size());
    const bool ascii = std::all_of(
        _nameBytes.cbegin(), _nameBytes.cend(), [](char c) { return uchar(c) < 0x80; });
    if (!ascii)
        _fileHeader.GeneralBitFlag |= SZipFileHeader::flagUtf8Names;
}

QNZipArchiveItem QNZipArchiveItem::itemWithStoredName(const QString &name,
    const QByteArray &nameBytes, const SZipFileHeader &fileHeader, const QByteArray &data)
{
    // The empty name keeps the constructor from adding the UTF-8 flag, which would be wrong for
    // stored bytes in another encoding. The real name, its bytes and their length are filled in
    // afterwards.
    QNZipArchiveItem item(QString(), &fileHeader, data);
    ZT_ASSERT_PARAM(nameBytes.size() <= 0xFFFF);
    item._name = name;
    item._nameBytes = nameBytes;
    item._fileHeader.FilenameLength = quint16(nameBytes.size());
    return item;
}

QString QNZipArchiveItem::description() const
{
    return QStringLiteral("<QNZipArchiveItem: %1> name = %2").arg(quintptr(this), 0, 16).arg(_name);
}
