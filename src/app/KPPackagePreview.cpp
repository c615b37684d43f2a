/*
 * Extracts a small preview picture from a ZIP package without unpacking the rest. It works
 * backwards from the end of the file: the end record leads to the catalogue, a catalogue entry to
 * its local header, and that to the data, which is returned as stored or inflated. Every step
 * checks its range or signature, and a failure yields empty data or moves on to the next candidate
 * name.
 */
#include "app/KPPackagePreview.h"

#include <QFile>
#include <QImage>
#include <QStringList>
#include <zlib.h>

namespace {
namespace previewdetail {

    quint32 le16(const QByteArray &data, qsizetype at)
    {
        // No bounds check here: callers make sure that the bytes exist. The low byte comes first,
        // so 34 12 reads as 0x1234.
        const auto *bytes = reinterpret_cast<const uchar *>(data.constData() + at);
        return quint32(bytes[0]) | quint32(bytes[1]) << 8;
    }

    quint32 le32(const QByteArray &data, qsizetype at)
    {
        return le16(data, at) | le16(data, at + 2) << 16;
    }

    QByteArray readAt(QFile &file, qint64 offset, qint64 length)
    {
        // The whole range must lie inside the file, and a short read counts as failure. The result
        // is thus either exactly the requested length or empty.
        if (offset < 0 || length < 0 || offset + length > file.size() || !file.seek(offset))
            return {};
        QByteArray data = file.read(length);
        return data.size() == length ? data : QByteArray();
    }

    QByteArray inflateRaw(const QByteArray &compressed, qint64 expected)
    {
        QByteArray out(qsizetype(expected), Qt::Uninitialized);
        z_stream stream {};
        // Negative window bits tell zlib to expect bare deflate data without its own header and
        // checksum, which is how ZIP stores it.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return {};
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
        stream.avail_in = uInt(compressed.size());
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = uInt(out.size());
        const int status = inflate(&stream, Z_FINISH);
        const qint64 produced = qint64(stream.total_out);
        inflateEnd(&stream);
        // The output buffer has exactly the size the catalogue gave. Data that ends early or does
        // not finish within it is rejected rather than returned in part.
        if (status != Z_STREAM_END || produced != expected)
            return {};
        return out;
    }

    struct Entry
    {
        quint32 method = 0;
        qint64 compressed = 0;
        qint64 size = 0;
        qint64 localOffset = 0;
    };

} // namespace previewdetail
} // namespace

using namespace previewdetail;

QByteArray KPPackagePreview::previewData(const QString &path, qint64 cap)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 22)
        return {};
    // The end record sits in the last 22 bytes plus at most a 64 KB comment.
    const qint64 tailLength = qMin<qint64>(file.size(), 22 + 0xFFFF);
    const QByteArray tail = readAt(file, file.size() - tailLength, tailLength);
    qsizetype end = -1;
    // The search runs from the end, where the record sits when there is no comment; a comment of
    // 10 bytes puts it 10 positions earlier. The size check above keeps the start index at zero or
    // more.
    for (qsizetype at = tail.size() - 22; at >= 0; --at) {
        if (le32(tail, at) == 0x06054b50) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return {};
    const qint64 directorySize = le32(tail, end + 12);
    const qint64 directoryOffset = le32(tail, end + 16);
    // A catalogue of a few thousand entries is far below this.
    if (directorySize > 16 * 1024 * 1024)
        return {};
    const QByteArray directory = readAt(file, directoryOffset, directorySize);
    if (directory.isEmpty())
        return {};

    static const QStringList wanted { QStringLiteral("preview"), QStringLiteral("preview.png"),
        QStringLiteral("preview.jpg") };
    Entry found[3];
    bool has[3] = { false, false, false };
    // Each entry has 46 fixed bytes, followed by its name, extra field and comment. The walk ends
    // at the first position without the entry signature. With an 11-byte name and nothing else,
    // the next entry begins 57 bytes on.
    for (qsizetype at = 0; at + 46 <= directory.size() && le32(directory, at) == 0x02014b50;) {
        const qsizetype nameLength = le16(directory, at + 28);
        const qsizetype next
            = at + 46 + nameLength + le16(directory, at + 30) + le16(directory, at + 32);
        if (next > directory.size())
            break;
        const QString name = QString::fromUtf8(directory.mid(at + 46, nameLength));
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            // The first entry of each name wins. The full name is compared, so
            // "images/preview.png" does not match.
            if (!has[i] && name.compare(wanted.at(i), Qt::CaseInsensitive) == 0) {
                has[i] = true;
                found[i] = { le16(directory, at + 10), le32(directory, at + 20),
                    le32(directory, at + 24), le32(directory, at + 42) };
            }
        }
        at = next;
    }
    // Candidates are tried in the order of the wanted list, not of the catalogue.
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const Entry &entry = found[i];
        // Both sizes are checked before any data is read, since they decide how much memory the
        // steps below allocate.
        if (!has[i] || entry.size > cap || entry.compressed > cap)
            continue;
        const QByteArray local = readAt(file, entry.localOffset, 30);
        if (local.isEmpty() || le32(local, 0) != 0x04034b50)
            continue;
        // The lengths come from the local header, because its extra field may differ from the
        // catalogue's. A header at 100 with an 11-byte name and no extra field puts the data at
        // 141.
        const qint64 dataOffset = entry.localOffset + 30 + le16(local, 26) + le16(local, 28);
        const QByteArray stored = readAt(file, dataOffset, entry.compressed);
        if (stored.size() != entry.compressed)
            continue;
        if (entry.method == 0 && entry.compressed == entry.size)
            return stored;
        // Method 8 is deflate. Entries that are neither this nor plainly stored are passed over,
        // as are those that fail to inflate.
        if (entry.method == 8) {
            QByteArray data = inflateRaw(stored, entry.size);
            if (!data.isEmpty())
                return data;
        }
    }
    return {};
}

QImage KPPackagePreview::previewImage(const QString &path, qint64 cap)
{
    const QByteArray data = previewData(path, cap);
    // The format is detected from the bytes, not from the entry's name; data that cannot be
    // decoded gives a null image, just as missing data does.
    return data.isEmpty() ? QImage() : QImage::fromData(data);
}
