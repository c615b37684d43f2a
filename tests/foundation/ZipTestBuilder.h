/*
 * buildZip turns a list of Entry values into one archive, filling two buffers in step: local
 * headers with their data, and the matching directory records. The directory and its end record
 * are appended last, once their position is known. Values are worked out from the contents unless
 * an Entry overrides them, which is how headers come to disagree with the data. put16 and put32
 * only append, so the order of the calls is the file layout.
 */
#pragma once

// Builds zip data byte by byte, so tests can make the damaged and unusual
// archives that no well-behaved writer produces.

#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <optional>
#include <zlib.h>

namespace ziptest {

inline QByteArray rawDeflate(const QByteArray &data)
{
    z_stream stream {};
    // Negative window bits give a bare deflate stream without zlib's header and checksum, as zip
    // entries hold it.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream. A buffer of that size lets the single Z_FINISH
    // call below complete, so no loop is needed.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

inline quint32 crcOf(const QByteArray &data)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
}

// Tests fill this by position, so the order of the members matters; new ones belong at the end.
struct Entry
{
    enum class Descriptor { None, Signed, Unsigned };

    QByteArray name;
    QByteArray contents;
    // Sets the method field too, even when storedBytes replaces the data: garbage bytes are still
    // labelled as deflate.
    bool deflated = true;
    Descriptor descriptor = Descriptor::None;
    quint32 unixMode = 0; // written to the central directory with a Unix host
    // Leaves the CRC and the compressed size as they are.
    std::optional<quint32> declaredSize; // overrides the uncompressed size
    std::optional<QByteArray> storedBytes; // overrides the compressed bytes
    quint16 flags = 0; // general purpose bits besides the data-descriptor bit
    // Has no effect with a descriptor, where the local field is 0; the directory keeps the CRC of
    // the contents.
    std::optional<quint32> localCrc; // overrides the local header's CRC-32
};

inline void put16(QByteArray &out, quint32 value)
{
    char bytes[2];
    qToLittleEndian(quint16(value), bytes);
    out.append(bytes, 2);
}

inline void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Central directory offsets count from the end of prefix, as self-extracting
// archives write them.
inline QByteArray buildZip(
    const QList<Entry> &entries, const QByteArray &prefix = {}, bool centralDirectory = true)
{
    QByteArray zip;
    QByteArray central;
    for (const Entry &entry : entries) {
        const QByteArray stored = entry.storedBytes.value_or(
            entry.deflated ? rawDeflate(entry.contents) : entry.contents);
        const quint32 crc = crcOf(entry.contents);
        const quint32 size = entry.declaredSize.value_or(quint32(entry.contents.size()));
        const bool deferred = entry.descriptor != Entry::Descriptor::None;
        // Taken before the header is appended, so it points at the entry's signature.
        const quint32 offset = quint32(zip.size());
        const quint16 flags = entry.flags | (deferred ? 8 : 0);
        const quint16 method = entry.deflated ? 8 : 0;

        zip.append("PK\3\4", 4);
        put16(zip, 20);
        put16(zip, flags);
        put16(zip, method);
        put16(zip, 0x6000);
        put16(zip, 0x5821);
        put32(zip, deferred ? 0 : entry.localCrc.value_or(crc));
        put32(zip, deferred ? 0 : quint32(stored.size()));
        put32(zip, deferred ? 0 : size);
        put16(zip, quint32(entry.name.size()));
        // The directory record gives an extra length of 0, so the start of the data can be worked
        // out only from the local header.
        put16(zip, 4);
        zip.append(entry.name);
        zip.append("\xfe\xca\0\0", 4); // an empty extra field the writer drops
        zip.append(stored);
        if (entry.descriptor == Entry::Descriptor::Signed)
            zip.append("PK\7\x08", 4);
        if (deferred) {
            put32(zip, crc);
            put32(zip, quint32(stored.size()));
            put32(zip, size);
        }

        central.append("PK\1\2", 4);
        // The high byte 3 names Unix as the host, which gives the mode below its meaning; the low
        // byte is version 20 either way.
        put16(central, entry.unixMode ? 0x0314 : 20);
        put16(central, 20);
        put16(central, flags);
        put16(central, method);
        put16(central, 0x6000);
        put16(central, 0x5821);
        put32(central, crc);
        put32(central, quint32(stored.size()));
        put32(central, size);
        put16(central, quint32(entry.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        // The mode fills the upper half: 0120777 is 0xA1FF and becomes 0xA1FF0000.
        put32(central, entry.unixMode << 16);
        put32(central, offset);
        central.append(entry.name);
    }
    if (centralDirectory) {
        // Must be read before the directory is appended, or it would point at its end.
        const quint32 start = quint32(zip.size());
        zip.append(central);
        zip.append("PK\5\6", 4);
        put16(zip, 0);
        put16(zip, 0);
        put16(zip, quint32(entries.size()));
        put16(zip, quint32(entries.size()));
        put32(zip, quint32(central.size()));
        put32(zip, start);
        put16(zip, 0);
    }
    return prefix + zip;
}

} // namespace ziptest
