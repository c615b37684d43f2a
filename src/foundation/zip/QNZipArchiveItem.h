#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The fixed part of a zip local file header after its four-byte signature:
// 26 bytes, little-endian on disk. Parsed and written field by field, so the
// in-memory layout does not matter.
struct SZipFileHeader
{
    struct Descriptor
    {
        quint32 CRC32 = 0;
        quint32 CompressedSize = 0;
        quint32 UncompressedSize = 0;
    };

    quint16 VersionToExtract = 0;
    quint16 GeneralBitFlag = 0;
    quint16 CompressionMethod = 0;
    quint16 LastModFileTime = 0;
    quint16 LastModFileDate = 0;
    Descriptor DataDescriptor;
    quint16 FilenameLength = 0;
    quint16 ExtraFieldLength = 0;

    static constexpr int size = 26;
    static constexpr quint16 flagDataDescriptor = 1 << 3;
    static constexpr quint16 flagUtf8Names = 1 << 11;
    static constexpr quint16 methodStored = 0;
    static constexpr quint16 methodDeflated = 8;

    // Template of new file entries: deflated, version 2.0, made now.
    static SZipFileHeader fileTemplate();
    // Template of folder entries made without a header: stored, version 1.0, made now.
    static SZipFileHeader folderTemplate();

    // Sets the modification time to now, in the DOS form of zip records.
    void stampWithCurrentTime();

    // Reads the 26 bytes at bytes; the caller checks that they are there.
    static SZipFileHeader fromBytes(const char *bytes);
    void appendTo(QByteArray &out) const;
};

// One entry of a QNZipArchive. An entry read from zip data holds a view into
// the archive's bytes, so it must not outlive the archive it came from.
class QNZipArchiveItem
{
public:
    // Without a header the folder template is used. The header's name length
    // is always replaced by the byte length of the name, and a name beyond
    // ASCII sets the UTF-8 flag (bit 11), so other tools decode it.
    QNZipArchiveItem(const QString &name, const SZipFileHeader *fileHeader = nullptr,
        const QByteArray &data = {});

    static QNZipArchiveItem itemWithName(const QString &name) { return QNZipArchiveItem(name); }
    static QNZipArchiveItem itemWithName(const QString &name, const SZipFileHeader &fileHeader)
    {
        return QNZipArchiveItem(name, &fileHeader);
    }
    static QNZipArchiveItem itemWithName(
        const QString &name, const SZipFileHeader &fileHeader, const QByteArray &data)
    {
        return QNZipArchiveItem(name, &fileHeader, data);
    }

    // An entry as read from zip data: nameBytes are written back unchanged, so
    // names in a legacy code page survive a save; name is their text for lookups.
    static QNZipArchiveItem itemWithStoredName(const QString &name, const QByteArray &nameBytes,
        const SZipFileHeader &fileHeader, const QByteArray &data);

    const QString &name() const { return _name; }
    const QByteArray &nameBytes() const { return _nameBytes; }
    bool isFolder() const { return _name.endsWith(QLatin1Char('/')); }

    SZipFileHeader &fileHeader() { return _fileHeader; }
    const SZipFileHeader &fileHeader() const { return _fileHeader; }

    quint32 headerOffset() const { return _headerOffset; }
    void setHeaderOffset(quint32 offset) { _headerOffset = offset; }

    const QByteArray &data() const { return _data; }
    void setData(const QByteArray &data) { _data = data; }

    bool isDeleted() const { return _deleted; }
    void setDeleted(bool deleted) { _deleted = deleted; }

    // Symbolic links are recognised from the central directory; they are never
    // unpacked into a folder.
    bool isSymbolicLink() const { return _symbolicLink; }
    void setSymbolicLink(bool link) { _symbolicLink = link; }

    // The local header and the central directory give different checksums:
    // the entry is damaged and reading it fails.
    bool recordsDisagree() const { return _recordsDisagree; }
    void setRecordsDisagree(bool disagree) { _recordsDisagree = disagree; }

    QString description() const;

private:
    QString _name;
    QByteArray _nameBytes;
    SZipFileHeader _fileHeader;
    quint32 _headerOffset = 0;
    QByteArray _data;
    bool _deleted = false;
    bool _symbolicLink = false;
    bool _recordsDisagree = false;
};
