/*
 * Reads a zip held in memory into a list of items, and writes such a list out as a new zip.
 * Loading walks the local headers and consults the central directory for what they leave open; the
 * items then point into the archive's own bytes, which must stay alive and unchanged. Lookups go
 * through an index of case-folded names into the list, so both must change together. Contents are
 * inflated and checked on request, while new contents are deflated at once and kept compressed
 * until the archive is written.
 */
#include "foundation/zip/QNZipArchive.h"

#include "core/CLZipFileInfo.h"
#include "platform/Assertion.h"
#include "platform/Error.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QMap>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>
#include <regex.h>
#include <zlib.h>

namespace {
namespace zipdetail {

    constexpr char localSignature[] = { 'P', 'K', 3, 4 };
    constexpr char descriptorSignature[] = { 'P', 'K', 7, 8 };
    constexpr char centralSignature[] = { 'P', 'K', 1, 2 };
    constexpr char endSignature[] = { 'P', 'K', 5, 6 };
    // These sizes cover the fixed part of each record, signature included; names and other
    // variable fields come on top.
    constexpr qint64 localHeaderSize = 30;
    constexpr qint64 centralRecordSize = 46;
    constexpr qint64 endRecordSize = 22;
    constexpr char zip64EndSignature[] = { 'P', 'K', 6, 6 };
    constexpr char zip64LocatorSignature[] = { 'P', 'K', 6, 7 };
    constexpr qint64 zip64EndRecordSize = 56;
    constexpr qint64 zip64LocatorSize = 20;
    // Plain zip records keep sizes and offsets in 32 bits, so the archive is held to what those
    // can address.
    constexpr qint64 maxArchiveSize = std::numeric_limits<quint32>::max();
    // Deflate cannot expand more than about 1032 to 1; a declared size beyond
    // that is a lie and must not decide how much memory is taken.
    constexpr quint64 maxDeflateRatio = 1032;
    constexpr qsizetype inflateStep = 256 * 1024;

    const QString errorDomain = QStringLiteral("Zentaly");

    // Reads byte by byte order of the format, not of the machine, and needs no alignment, which
    // matters because zip fields sit at odd offsets.
    quint16 u16At(const char *bytes)
    {
        return qFromLittleEndian<quint16>(bytes);
    }
    quint32 u32At(const char *bytes)
    {
        return qFromLittleEndian<quint32>(bytes);
    }

    void appendU16(QByteArray &out, quint16 value)
    {
        char bytes[2];
        qToLittleEndian(value, bytes);
        out.append(bytes, 2);
    }

    void appendU32(QByteArray &out, quint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        out.append(bytes, 4);
    }

    // The caller must have made sure that four bytes can be read at the position.
    bool hasSignature(const char *at, const char (&signature)[4])
    {
        return std::memcmp(at, signature, 4) == 0;
    }

    void fail(platform::Error *outError, const QString &reason)
    {
        qWarning().noquote() << "ZipFile:" << reason;
        platform::setError(outError, errorDomain, 1, reason, reason);
    }

    // What the central directory says about the entry whose local header starts
    // at a given offset of the data. Needed where the local header cannot tell:
    // sizes deferred to an unsigned data descriptor, and symbolic links.
    struct CentralRecord
    {
        SZipFileHeader::Descriptor descriptor;
        bool symbolicLink = false;
    };

    // Where the catalog's end record starts; -1 when the data has none, as
    // when the file was cut short.
    qint64 endRecordOffset(const QByteArray &zip)
    {
        const char *bytes = zip.constData();
        const qint64 n = zip.size();
        if (n < endRecordSize)
            return -1;
        // The end record sits in the last 22 bytes plus at most a 65535-byte comment.
        const qint64 lowest = std::max<qint64>(0, n - endRecordSize - 0xFFFF);
        // The scan runs backwards, so the signature nearest the end wins. With 1000 bytes and a
        // 10-byte archive comment it starts at 978 and stops at 968.
        qint64 end = n - endRecordSize;
        while (end >= lowest && !hasSignature(bytes + end, endSignature))
            --end;
        return end < lowest ? -1 : end;
    }

    // The result is keyed by where each local header lies in the data, which is the position
    // loadItems has at hand. It is empty when there is no end record or the directory would start
    // before the data.
    QHash<quint32, CentralRecord> readCentralDirectory(const QByteArray &zip)
    {
        QHash<quint32, CentralRecord> records;
        const char *bytes = zip.constData();
        const qint64 end = endRecordOffset(zip);
        if (end < 0)
            return records;
        const quint32 directorySize = u32At(bytes + end + 12);
        const quint32 directoryOffset = u32At(bytes + end + 16);
        // Past 65,535 entries a zip64 end record and its locator sit between
        // the directory and the end record.
        qint64 directoryEnd = end;
        if (end >= zip64LocatorSize + zip64EndRecordSize
            && hasSignature(bytes + end - zip64LocatorSize, zip64LocatorSignature))
            directoryEnd = end - zip64LocatorSize - zip64EndRecordSize;
        // The start is worked out back from the end, since the recorded offset ignores leading
        // data. With the end at 1700, a size of 200 and a recorded offset of 500, the directory
        // starts at 1500 and the shift is 1000, so a local offset of 0 means position 1000.
        const qint64 directoryStart = directoryEnd - qint64(directorySize);
        if (directoryStart < 0)
            return records;
        // Offsets count from the start of the zip proper; data before it (a
        // self-extracting stub) shifts every local header by the same amount.
        const qint64 shift = directoryStart - qint64(directoryOffset);
        qint64 at = directoryStart;
        // The bound is tested before the signature, so a record whose lengths lead past the end
        // stops the loop without a read there.
        while (at + centralRecordSize <= end && hasSignature(bytes + at, centralSignature)) {
            const char *record = bytes + at;
            CentralRecord info;
            info.descriptor.CRC32 = u32At(record + 16);
            info.descriptor.CompressedSize = u32At(record + 20);
            info.descriptor.UncompressedSize = u32At(record + 24);
            // The high byte of "version made by" names the host system, 3 being Unix. Only then do
            // the upper 16 bits of the external attributes hold a file mode, whose type bits mark
            // a link.
            const bool unixHost = quint8(record[5]) == 3;
            const quint32 mode = u32At(record + 38) >> 16;
            info.symbolicLink = unixHost && (mode & 0170000) == 0120000;
            const qint64 localOffset = qint64(u32At(record + 42)) + shift;
            if (localOffset >= 0 && localOffset <= maxArchiveSize)
                records.insert(quint32(localOffset), info);
            // Name, extra field and comment follow the fixed part, with their lengths at 28, 30
            // and 32.
            at += centralRecordSize + u16At(record + 28) + u16At(record + 30) + u16At(record + 32);
        }
        return records;
    }

    // zlib takes the length as a 32-bit number. Both callers have settled that first: one compares
    // the size with a 32-bit field, the other asserts the limit.
    quint32 crcOf(const QByteArray &data)
    {
        return quint32(crc32(crc32(0, nullptr, 0),
            reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
    }

    void failDamaged(platform::Error *outError, const QNZipArchiveItem &item, const QString &why)
    {
        fail(outError, QStringLiteral("The entry “%1” is damaged: %2.").arg(item.name(), why));
    }

    // Damaged entries are reported, never handed out as good data.
    bool checkContents(
        const QNZipArchiveItem &item, const QByteArray &contents, platform::Error *outError)
    {
        const SZipFileHeader::Descriptor &sizes = item.fileHeader().DataDescriptor;
        // The size is compared before the checksum, which is cheaper and gives the clearer
        // message.
        if (quint64(contents.size()) != sizes.UncompressedSize) {
            failDamaged(outError, item,
                QStringLiteral("it holds %1 bytes instead of %2")
                    .arg(contents.size())
                    .arg(sizes.UncompressedSize));
            return false;
        }
        if (crcOf(contents) != sizes.CRC32) {
            failDamaged(outError, item, QStringLiteral("its contents do not match their checksum"));
            return false;
        }
        return true;
    }

    QByteArray inflateEntry(const QNZipArchiveItem &item, platform::Error *outError)
    {
        const SZipFileHeader::Descriptor &sizes = item.fileHeader().DataDescriptor;
        const QByteArray &stored = item.data();
        // For 100 stored bytes the plausible size is 100 * 1032 + 1024 = 104224, so a declared
        // gigabyte is cut to that. If the stream then ends within the limit, checkContents still
        // reports the difference from the declared size.
        const quint64 plausible = quint64(stored.size()) * maxDeflateRatio + 1024;
        const qsizetype limit = qsizetype(std::min<quint64>(sizes.UncompressedSize, plausible));

        z_stream stream {};
        // Negative window bits mean raw deflate: zip entries carry no zlib header or trailing
        // checksum, which is why the CRC is checked separately.
        int status = inflateInit2(&stream, -MAX_WBITS);
        if (status != Z_OK) {
            fail(outError, QStringLiteral("zlib error %1").arg(status));
            return {};
        }
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stored.constData()));
        stream.avail_in = uInt(stored.size());

        // The output grows with what the stream really produces; one byte beyond
        // the limit tells a stream that would overflow its declared size.
        QByteArray out;
        qsizetype produced = 0;
        do {
            // The buffer starts at one step and doubles up to the limit plus one. For a limit of
            // 1000000 the capacities are 262144, 524288 and 1000001.
            const qsizetype capacity = std::min(limit + 1, std::max(produced * 2, inflateStep));
            out.resize(capacity);
            // The output pointer is set anew each round because resizing may move the buffer.
            stream.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
            stream.avail_out = uInt(capacity - produced);
            // Another round is worth it while the output was full or input remains. If the input
            // runs out with room left, the stream is incomplete: the status stays Z_OK and is
            // reported below as Z_BUF_ERROR.
            status = inflate(&stream, Z_NO_FLUSH);
            produced = capacity - qsizetype(stream.avail_out);
        } while (
            status == Z_OK && produced <= limit && (stream.avail_out == 0 || stream.avail_in > 0));
        // Freed before the result is judged, so success and failure both release zlib's tables.
        inflateEnd(&stream);

        if (status != Z_STREAM_END || produced > limit) {
            fail(outError,
                QStringLiteral("zlib error %1")
                    .arg(status == Z_STREAM_END || status == Z_OK ? Z_BUF_ERROR : status));
            return {};
        }
        out.truncate(produced);
        return out;
    }

    // A deflate stream takes about 400 KB of tables to make: an archive of
    // many small entries made one per entry, so each thread keeps one and
    // resets it for the next entry at the same level.
    class Deflater
    {
    public:
        Deflater() = default;
        // zlib's internal state points back at its z_stream, so a copied stream would not be
        // usable.
        Deflater(const Deflater &) = delete;
        Deflater &operator=(const Deflater &) = delete;
        ~Deflater() { end(); }

        // Gives a stream ready for new input. It is remade when none exists, the level differs or
        // the reset fails. The reference belongs to this object, and the next call reuses the same
        // stream.
        z_stream &streamAt(int level)
        {
            if (_made && _level == level && deflateReset(&_stream) == Z_OK)
                return _stream;
            end();
            const int status
                = deflateInit2(&_stream, level, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
            if (status != Z_OK)
                platform::raiseInternalInconsistency(QStringLiteral("zlib error %1").arg(status));
            // Set only after a successful init, so that end() does not release a stream that was
            // never made.
            _made = true;
            _level = level;
            return _stream;
        }

    private:
        void end()
        {
            if (_made)
                deflateEnd(&_stream);
            _made = false;
            _stream = {};
        }

        z_stream _stream {};
        bool _made = false;
        int _level = 0;
    };

    // Compresses the data into the item and brings its header in line. Sizes, checksum, method and
    // data have to change together, because getZipData copies as many bytes as the header states
    // and readers check the rest.
    void deflateInto(QNZipArchiveItem &item, const QByteArray &data, int level)
    {
        ZT_ASSERT_PARAM(data.size() < maxArchiveSize);
        thread_local Deflater deflater;
        z_stream &stream = deflater.streamAt(level);
        // The bound depends on the stream's settings, so it is asked after the level is set. A
        // buffer of that size lets a single Z_FINISH call complete the stream; any other status is
        // raised as an internal error.
        QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        stream.avail_in = uInt(data.size());
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = uInt(out.size());
        const int status = deflate(&stream, Z_FINISH);
        // The stream points into this call's buffers: nothing may follow them.
        stream.next_in = nullptr;
        stream.next_out = nullptr;
        if (status != Z_STREAM_END)
            platform::raiseInternalInconsistency(QStringLiteral("zlib error %1").arg(status));
        out.truncate(qsizetype(stream.total_out));
        ZT_ASSERT_PARAM(out.size() < maxArchiveSize);

        SZipFileHeader &header = item.fileHeader();
        header.DataDescriptor.CompressedSize = quint32(out.size());
        header.DataDescriptor.UncompressedSize = quint32(data.size());
        header.DataDescriptor.CRC32 = crcOf(data);
        header.CompressionMethod = SZipFileHeader::methodDeflated;
        header.stampWithCurrentTime();
        item.setData(out);
    }

    QString lastPathComponent(const QString &path)
    {
        QString trimmed = path;
        // Trailing slashes are dropped so that a folder "a/b/" gives "b" and not an empty name.
        while (trimmed.endsWith(QLatin1Char('/')))
            trimmed.chop(1);
        return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
    }

} // namespace zipdetail
} // namespace

QNZipArchive::QNZipArchive() = default;
QNZipArchive::~QNZipArchive() = default;

std::unique_ptr<QNZipArchive> QNZipArchive::initWithFilePath(const QString &path)
{
    // Read, not mapped: a mapped file that another program truncates would
    // take the process down on the next access to an entry.
    QFile file(path);
    QByteArray bytes;
    // The size is checked before reading. A file that cannot be opened, is too large or is empty
    // ends up as empty bytes and takes the one failure path below.
    if (file.open(QIODevice::ReadOnly) && file.size() <= zipdetail::maxArchiveSize)
        bytes = file.readAll();
    if (bytes.isEmpty()) {
        qWarning().noquote() << QStringLiteral("ZipFile '%1'. Cannot load file.").arg(path);
        return nullptr;
    }
    auto archive = std::make_unique<QNZipArchive>();
    archive->_path = path;
    archive->_compressionLevel = -1;
    // The bytes must be in place before loadItems, whose items refer to this buffer.
    archive->_zipdata = bytes;
    archive->loadItems();
    return archive;
}

std::unique_ptr<QNZipArchive> QNZipArchive::initWithData(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > zipdetail::maxArchiveSize) {
        qWarning().noquote() << "ZipFile: Cannot load data.";
        return nullptr;
    }
    auto archive = std::make_unique<QNZipArchive>();
    // Entries point into these bytes, so they must be owned, not borrowed
    // from a raw-data array that the caller may free.
    archive->_zipdata = data;
    if (!archive->_zipdata.data_ptr().isMutable())
        archive->_zipdata = QByteArray(data.constData(), data.size());
    archive->loadItems();
    return archive;
}

// Searches forward for local headers, so entries can be found even without a central directory.
// Each header leads to the end of its data, where the search resumes; bytes that belong to no
// entry are passed over. Data that stops early keeps the entries found so far and sets the
// truncation marks instead of failing.
void QNZipArchive::loadItems()
{
    using namespace zipdetail;
    const char *bytes = _zipdata.constData();
    const qint64 n = _zipdata.size();
    // Too short to hold a local header; it counts as cut short if it at least begins like one.
    if (n < 27) {
        _truncated = n >= 4 && hasSignature(bytes, localSignature);
        return;
    }

    QHash<quint32, CentralRecord> central;
    bool centralRead = false;
    // The directory is read at the first local header found. The pointers handed out stay valid
    // because the hash is not changed after that.
    const auto centralRecord = [&](qint64 offset) -> const CentralRecord * {
        if (!centralRead) {
            central = readCentralDirectory(_zipdata);
            centralRead = true;
        }
        const auto found = central.constFind(quint32(offset));
        return found == central.cend() ? nullptr : &*found;
    };

    QList<QNZipArchiveItem> items;
    qint64 offset = 0;
    while (n - offset > 26) {
        const void *p = std::memchr(bytes + offset, 'P', size_t(n - offset));
        if (!p)
            break;
        offset = static_cast<const char *>(p) - bytes;
        if (offset > n - localHeaderSize)
            break;
        if (!hasSignature(bytes + offset, localSignature)) {
            ++offset;
            continue;
        }

        SZipFileHeader header = SZipFileHeader::fromBytes(bytes + offset + 4);
        const qint64 nameStart = offset + localHeaderSize;
        // Checked before the name is copied, since the length comes from the file. No entry name
        // can be recorded here, as the name itself is incomplete.
        if (n - nameStart < header.FilenameLength) {
            _truncated = true;
            break;
        }
        QByteArray nameBytes(bytes + nameStart, header.FilenameLength);
        // Legacy code-page names keep their bytes, written back as read.
        const std::string utf8 = CLZipFileInfo::nameAsUTF8(
            nameBytes.constData(), size_t(nameBytes.size()), header.GeneralBitFlag);
        // Backslashes become slashes so that lookups and folder tests deal with one separator.
        const QString name = QString::fromUtf8(utf8).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const auto cutShort = [&] {
            _truncated = true;
            _truncatedEntryName = name;
        };
        // The extra field is skipped. A header at 0 with an 8-byte name and 28 extra bytes puts
        // the data at 30 + 8 + 28 = 66.
        const qint64 dataStart = nameStart + header.FilenameLength + header.ExtraFieldLength;
        if (dataStart > n) {
            cutShort();
            break;
        }

        const CentralRecord *record = centralRecord(offset);
        qint64 next = 0;
        SZipFileHeader::Descriptor &sizes = header.DataDescriptor;
        const bool deferred = header.GeneralBitFlag & SZipFileHeader::flagDataDescriptor;
        // Two records of one entry that disagree: one of them is damaged.
        const bool recordsDisagree = record && !deferred && record->descriptor.CRC32 != sizes.CRC32;
        // The sizes come from the first source that can give them: the local header, the central
        // directory, a signed descriptor found by searching, or the header's sizes despite the
        // flag. Whichever it is, the data has to fit into the archive.
        if (!deferred) {
            if (n - dataStart < sizes.CompressedSize) {
                cutShort();
                break;
            }
            next = dataStart + sizes.CompressedSize;
        } else if (record && n - dataStart >= record->descriptor.CompressedSize) {
            // Writers may leave out the descriptor's signature; the central
            // directory still has the sizes.
            sizes = record->descriptor;
            // The descriptor behind the data is not stepped over here; the search for the next
            // local header runs across it.
            next = dataStart + sizes.CompressedSize;
        } else {
            qint64 at = dataStart;
            bool found = false;
            while (at <= n - 16) {
                // A signed descriptor takes 16 bytes, so the last place it can start is n - 16.
                const void *q = std::memchr(bytes + at, 'P', size_t(n - 16 - at + 1));
                if (!q) {
                    at = n - 15;
                    break;
                }
                at = static_cast<const char *>(q) - bytes;
                // The signature may also turn up inside compressed data, so the size field must
                // equal the distance covered. With data from 66 and a signature at 166 it has to
                // read 100, and the next search starts at 182.
                if (hasSignature(bytes + at, descriptorSignature)
                    && u32At(bytes + at + 8) == quint64(at - dataStart)) {
                    sizes.CRC32 = u32At(bytes + at + 4);
                    sizes.CompressedSize = u32At(bytes + at + 8);
                    sizes.UncompressedSize = u32At(bytes + at + 12);
                    found = true;
                    break;
                }
                ++at;
            }
            if (found) {
                next = at + 16;
            } else if (sizes.CompressedSize != 0 && n - dataStart >= sizes.CompressedSize) {
                // Some writers flag a descriptor and give the sizes anyway.
                next = dataStart + sizes.CompressedSize;
            } else {
                // Nothing tells where the entry ends: the data stops inside it.
                cutShort();
                break;
            }
        }

        // The sizes are now in the header itself, and the writer puts no descriptor after the
        // data, so the flag must not be written back.
        header.GeneralBitFlag &= ~SZipFileHeader::flagDataDescriptor;
        // Equal bytes mean the stored name already was UTF-8: it can be marked as such and its
        // separators normalized. In other encodings a backslash byte may be half of a character,
        // so those bytes are left alone.
        if (QByteArrayView(utf8) == nameBytes) {
            nameBytes.replace('\\', '/');
            header.GeneralBitFlag |= SZipFileHeader::flagUtf8Names;
        }
        // The item borrows its data from the archive without copying; the branches above have made
        // sure that the range lies inside it.
        QNZipArchiveItem item = QNZipArchiveItem::itemWithStoredName(name, nameBytes, header,
            QByteArray::fromRawData(bytes + dataStart, sizes.CompressedSize));
        item.setSymbolicLink(record && record->symbolicLink);
        // The entry is still listed, but decompress will refuse to read it.
        item.setRecordsDisagree(recordsDisagree);
        items.append(item);
        offset = next;
    }

    // Every archive ends with its catalog; without it the file was cut short
    // (or is no archive at all, when nothing was found).
    if ((!items.isEmpty() || hasSignature(bytes, localSignature)) && endRecordOffset(_zipdata) < 0)
        _truncated = true;
    if (items.isEmpty())
        return;
    _archiveItemsArray.clear();
    _indexByFoldedName.clear();
    for (const QNZipArchiveItem &item : std::as_const(items))
        appendItem(item);
}

// The index is filled before the append, so the list's size is the position the item is about to
// get. Later items of the same name stay in the list but cannot be reached by name. Positions
// remain valid because removal marks an item and does not take it out.
void QNZipArchive::appendItem(const QNZipArchiveItem &item)
{
    // The first entry of a name wins every lookup.
    const QString folded = item.name().toCaseFolded();
    if (!_indexByFoldedName.contains(folded))
        _indexByFoldedName.insert(folded, _archiveItemsArray.size());
    _archiveItemsArray.append(item);
}

qsizetype QNZipArchive::indexOfItem(const QString &name) const
{
    return _indexByFoldedName.value(name.toCaseFolded(), -1);
}

// The pointer leads into the item list and is good only until that list changes.
const QNZipArchiveItem *QNZipArchive::findItem(const QString &name) const
{
    const qsizetype index = indexOfItem(name);
    return index < 0 ? nullptr : &_archiveItemsArray.at(index);
}

bool QNZipArchive::hasItemByFilePath(const QString &path) const
{
    return findItem(path) != nullptr;
}

// A path that is not in the archive gives empty data and leaves outError untouched; use
// hasItemByFilePath to tell it from an empty file.
QByteArray QNZipArchive::dataByPath(const QString &path, platform::Error *outError) const
{
    const QNZipArchiveItem *item = findItem(path);
    return item ? decompress(*item, outError) : QByteArray();
}

// Gives the contents of a file once size and checksum agree, or a serialized map for a folder.
// That call comes back here for each file but skips folders, so it nests no deeper than one level.
QByteArray QNZipArchive::decompress(const QNZipArchiveItem &item, platform::Error *outError) const
{
    if (item.isFolder())
        return folderContents(item, outError);
    if (item.recordsDisagree()) {
        zipdetail::failDamaged(
            outError, item, QStringLiteral("its local header and the central directory disagree"));
        return {};
    }
    // A local error is needed because empty contents are valid and the caller may pass no
    // outError.
    platform::Error error;
    QByteArray contents;
    switch (item.fileHeader().CompressionMethod) {
    case SZipFileHeader::methodDeflated:
        contents = zipdetail::inflateEntry(item, &error);
        break;
    case SZipFileHeader::methodStored:
        // A copy: what is handed out may outlive the archive's bytes.
        contents = QByteArray(item.data().constData(), item.data().size());
        break;
    default:
        zipdetail::fail(&error,
            QStringLiteral("Unknown compression method %1")
                .arg(item.fileHeader().CompressionMethod));
        break;
    }
    // The contents are checked only if reading them worked, so the first error is the one
    // reported.
    if (error.isNull() && zipdetail::checkContents(item, contents, &error))
        return contents;
    if (outError)
        *outError = error;
    return {};
}

// A folder reads as a serialized map from each file's path below the folder
// to its contents.
QByteArray QNZipArchive::folderContents(
    const QNZipArchiveItem &folder, platform::Error *outError) const
{
    QMap<QString, QByteArray> files;
    for (const QNZipArchiveItem &item : _archiveItemsArray) {
        // Folders are left out, the folder itself among them. For "docs/" the file "docs/a/b.txt"
        // gets the key "a/b.txt".
        if (item.isFolder() || !item.name().startsWith(folder.name(), Qt::CaseInsensitive))
            continue;
        platform::Error error;
        const QByteArray contents = decompress(item, &error);
        // One unreadable file fails the whole folder, so a partial map is not mistaken for the
        // full one.
        if (!error.isNull()) {
            if (outError)
                *outError = error;
            return {};
        }
        files.insert(item.name().mid(folder.name().size()), contents);
    }
    QByteArray serialized;
    QDataStream stream(&serialized, QIODevice::WriteOnly);
    // The map is sorted, so the order of the files follows their paths, not their places in the
    // archive. A reader needs the same map type and stream version.
    stream << files;
    return serialized;
}

// The pattern is a POSIX extended expression, matched in any case and anywhere in the name unless
// it is anchored. It runs on the stored name bytes, while the result is the decoded name, empty
// when nothing matches.
QString QNZipArchive::firstFileMatch(const QString &pattern) const
{
    regex_t regex;
    const int compiled
        = regcomp(&regex, pattern.toUtf8().constData(), REG_EXTENDED | REG_ICASE | REG_NOSUB);
    if (compiled != 0)
        platform::raiseInternalInconsistency(QStringLiteral("regex error %1").arg(compiled));
    QString match;
    int status = REG_NOMATCH;
    for (const QNZipArchiveItem &item : _archiveItemsArray) {
        status = regexec(&regex, item.nameBytes().constData(), 0, nullptr, 0);
        if (status != REG_NOMATCH) {
            if (status == 0)
                match = item.name();
            break;
        }
    }
    // The expression is released before an error is raised, since raising may leave the function.
    regfree(&regex);
    if (status != 0 && status != REG_NOMATCH)
        platform::raiseInternalInconsistency(QStringLiteral("regex error %1").arg(status));
    return match;
}

QStringList QNZipArchive::filePathsByFileExtension(const QString &extension) const
{
    QStringList paths;
    for (const QNZipArchiveItem &item : _archiveItemsArray) {
        const QString last = zipdetail::lastPathComponent(item.name());
        const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
        // The extension is given without its dot. Only the part after the last dot counts, so
        // "a.tar.gz" matches "gz" but not "tar.gz".
        if (dot >= 0 && QStringView(last).mid(dot + 1).compare(extension, Qt::CaseInsensitive) == 0)
            paths.append(item.name());
    }
    return paths;
}

QStringList QNZipArchive::contentsOfDirectoryAtPath(const QString &path) const
{
    // The closing slash keeps "docs" from matching "docs2/a.txt". Names at any depth below the
    // folder are listed in full, and the size test leaves out the folder itself.
    const QString folder = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    QStringList names;
    for (const QNZipArchiveItem &item : _archiveItemsArray) {
        if (item.name().size() > folder.size()
            && item.name().startsWith(folder, Qt::CaseInsensitive))
            names.append(item.name());
    }
    return names;
}

void QNZipArchive::setDataForFilePath(const QByteArray &data, const QString &path)
{
    const qsizetype index = indexOfItem(path);
    if (index < 0) {
        addItemForFilePath(path, data);
        return;
    }
    // An existing item keeps its place and stored name and gets new data. Clearing the mark brings
    // back a path that was removed before.
    QNZipArchiveItem &item = _archiveItemsArray[index];
    item.setDeleted(false);
    zipdetail::deflateInto(item, data, _deflateLevel);
}

void QNZipArchive::addItemForFilePath(const QString &path, const QByteArray &data)
{
    const QStringList components = path.split(QLatin1Char('/'));
    QString folder;
    // Adds the folders leading to the file that are not there yet: "a/b/c.txt" adds "a/" and
    // "a/b/". The last component is left to the file itself.
    for (qsizetype i = 0; i + 1 < components.size(); ++i) {
        folder += components.at(i) + QLatin1Char('/');
        if (indexOfItem(folder) < 0)
            appendItem(QNZipArchiveItem::itemWithName(folder));
    }
    const SZipFileHeader header = SZipFileHeader::fileTemplate();
    appendItem(QNZipArchiveItem::itemWithName(path, header));
    // This must follow the append directly, as it fills whichever item is last.
    zipdetail::deflateInto(_archiveItemsArray.last(), data, _deflateLevel);
}

void QNZipArchive::removeFilePath(const QString &path)
{
    const qsizetype index = indexOfItem(path);
    // The item stays in the list, so the positions in the name index still hold; writing leaves it
    // out.
    if (index >= 0)
        _archiveItemsArray[index].setDeleted(true);
}

void QNZipArchive::setCompressionLevel(int level)
{
    _compressionLevel = level < 0 ? -1 : std::min(level, 9);
}

// Measures first, then writes the local entries, the central directory and the end records. The
// directory needs the offsets noted while the entries were written, so the order is fixed.
QByteArray QNZipArchive::getZipData(platform::Error *outError)
{
    using namespace zipdetail;
    // All three loops use this one test; otherwise the count, the size and the directory would not
    // agree. An empty file set here is still written, because deflating nothing yields a few
    // bytes.
    const auto written
        = [](const QNZipArchiveItem &item) { return !item.isDeleted() && !item.data().isEmpty(); };
    qint64 count = 0;
    qint64 localBytes = 0;
    qint64 centralBytes = 0;
    for (const QNZipArchiveItem &item : std::as_const(_archiveItemsArray)) {
        if (!written(item))
            continue;
        ++count;
        // An entry "a.txt" with 100 data bytes takes 30 + 5 + 100 = 135 here and 46 + 5 = 51 in
        // the directory; with the end record the zip has 208 bytes.
        localBytes += localHeaderSize + item.nameBytes().size() + item.data().size();
        centralBytes += centralRecordSize + item.nameBytes().size();
    }
    // Keeping to this limit is what lets the offsets below be narrowed to 32 bits.
    if (localBytes + centralBytes > maxArchiveSize) {
        fail(outError,
            QStringLiteral("The archive is too large to be written: %1 entries, %2 bytes.")
                .arg(count)
                .arg(localBytes + centralBytes));
        return {};
    }

    QByteArray out;
    out.reserve(localBytes + centralBytes + zip64EndRecordSize + zip64LocatorSize + endRecordSize);
    for (QNZipArchiveItem &item : _archiveItemsArray) {
        if (!written(item))
            continue;
        SZipFileHeader &header = item.fileHeader();
        // Extra fields read from a file are not kept, so their length must be zero or readers
        // would skip into the data.
        header.ExtraFieldLength = 0;
        header.FilenameLength = quint16(item.nameBytes().size());
        // Taken before the signature is written, because the directory points at the start of the
        // local record.
        item.setHeaderOffset(quint32(out.size()));
        out.append(localSignature, 4);
        header.appendTo(out);
        out.append(item.nameBytes());
        out.append(item.data().constData(), header.DataDescriptor.CompressedSize);
    }
    const quint32 centralStart = quint32(out.size());
    for (const QNZipArchiveItem &item : std::as_const(_archiveItemsArray)) {
        if (!written(item))
            continue;
        const SZipFileHeader &header = item.fileHeader();
        out.append(centralSignature, 4);
        appendU16(out, header.VersionToExtract);
        appendU16(out, header.VersionToExtract);
        appendU16(out, header.GeneralBitFlag);
        appendU16(out, header.CompressionMethod);
        appendU16(out, header.LastModFileTime);
        appendU16(out, header.LastModFileDate);
        appendU32(out, header.DataDescriptor.CRC32);
        appendU32(out, header.DataDescriptor.CompressedSize);
        appendU32(out, header.DataDescriptor.UncompressedSize);
        appendU16(out, header.FilenameLength);
        // In order: no extra field, no comment, disk 0, and no internal or external attributes.
        appendU16(out, 0);
        appendU16(out, 0);
        appendU16(out, 0);
        appendU16(out, 0);
        appendU32(out, 0);
        appendU32(out, item.headerOffset());
        out.append(item.nameBytes());
    }
    const quint32 centralSize = quint32(out.size()) - centralStart;
    // The end record counts entries in 16 bits: past that, readers find the
    // count in a zip64 end record, which its locator points at.
    const bool zip64Count = count >= 0xFFFF;
    // A count of exactly 65535 comes here too, since 0xFFFF is the value that refers readers to
    // the zip64 record.
    if (zip64Count) {
        const quint64 zip64End = quint64(out.size());
        out.append(zip64EndSignature, 4);
        // The record's size field leaves out the signature and itself: 56 - 12 = 44. The zero
        // after it is the upper half of that 64-bit number.
        appendU32(out, quint32(zip64EndRecordSize - 12));
        appendU32(out, 0);
        appendU16(out, 45);
        appendU16(out, 45);
        appendU32(out, 0);
        appendU32(out, 0);
        // These fields are 64 bits wide and are written low half first: entries on this disk,
        // entries in all, directory size and directory start.
        for (const quint64 value : { quint64(count), quint64(count), quint64(centralSize),
                 quint64(centralStart) }) {
            appendU32(out, quint32(value));
            appendU32(out, quint32(value >> 32));
        }
        out.append(zip64LocatorSignature, 4);
        appendU32(out, 0);
        appendU32(out, quint32(zip64End));
        appendU32(out, quint32(zip64End >> 32));
        appendU32(out, 1);
    }
    const quint16 count16 = zip64Count ? 0xFFFF : quint16(count);
    out.append(endSignature, 4);
    appendU16(out, 0);
    appendU16(out, 0);
    appendU16(out, count16);
    appendU16(out, count16);
    appendU32(out, centralSize);
    appendU32(out, centralStart);
    // With no archive comment the end record is the last 22 bytes, where endRecordOffset looks
    // first.
    appendU16(out, 0);
    return out;
}
