/*
 * Checks a fixed 57-byte header, inflates the zlib payload behind it into memory, and then finds
 * named sections by walking that payload from its start. A load has to succeed before a lookup can
 * return anything, because the lookup reads the payload kept by the last load. No index is built,
 * so each lookup scans the records again. Load failures go through one helper that records the
 * message and drops the payload, so a failed load leaves no partial data behind.
 */
#include "winedition/KPWINRepository.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <zlib.h>

namespace {

// The 15 visible characters fill header bytes 4 to 18; the terminating zero is not compared.
const char magic[] = "TQRepository1.0";
// Far above any map the Windows edition wrote, and low enough that a
// hostile header cannot make the reader hold gigabytes.
constexpr quint32 maxPayload = 512u * 1024 * 1024;

} // namespace

bool KPWINRepository::hasRepositoryHeader(const QByteArray &bytes)
{
    if (bytes.size() < headerSize)
        return false;
    return qFromLittleEndian<quint32>(bytes.constData()) == 0 && bytes.mid(4, 15) == QByteArray(magic, 15);
}

int KPWINRepository::fail(const QString &what, qint64 offset)
{
    _error = QStringLiteral("%1 at offset %2").arg(what).arg(offset);
    _data.clear();
    _loaded = false;
    return NotARepository;
}

int KPWINRepository::load(const QByteArray &bytes)
{
    _error.clear();
    _data.clear();
    _loaded = false;
    // The header test also rejects short input, so checking the size first is what gives a
    // truncated header its own message.
    if (bytes.size() < headerSize)
        return fail(QStringLiteral("repository header cut short"), bytes.size());
    if (!hasRepositoryHeader(bytes))
        return fail(QStringLiteral("no repository header"), 0);
    _compress = bytes.at(19) != 0;
    const quint32 stated = qFromLittleEndian<quint32>(bytes.constData() + 53);
    if (!_compress)
        return fail(QStringLiteral("uncompressed payload"), 19);
    if (stated > maxPayload)
        return fail(QStringLiteral("stated payload length %1 too large").arg(stated), 53);
    // The output grows with what the stream yields, never from the stated
    // length, and stops one byte past it: a payload of another length is
    // refused either way.
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return fail(QStringLiteral("payload cannot be inflated"), headerSize);
    // The spare byte leaves inflate room to reach the end of a stream of exactly the stated
    // length, and lets an overlong one show itself.
    const qint64 cap = qint64(stated) + 1;
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData() + headerSize));
    stream.avail_in = uInt(bytes.size() - headerSize);
    int status = Z_OK;
    while (status == Z_OK && out.size() < cap) {
        // Output at most doubles per pass, starting from 64 KiB. With a stated length of 100000,
        // the passes offer 65536 and then 34465 bytes.
        const qint64 chunk = std::min<qint64>(qMax<qint64>(out.size(), 64 * 1024), cap - out.size());
        const qsizetype before = out.size();
        out.resize(before + qsizetype(chunk));
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + before);
        stream.avail_out = uInt(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        // Trims the unfilled tail so that the size counts only real output; the loop condition and
        // the next chunk depend on that.
        out.resize(out.size() - qsizetype(stream.avail_out));
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    // Cut-off input stops with another status, so only a finished stream, whose checksum zlib has
    // verified, is accepted.
    const bool ended = status == Z_STREAM_END;
    inflateEnd(&stream);
    if (!ended)
        return fail(out.size() >= cap ? QStringLiteral("payload longer than its stated length %1").arg(stated)
                                      : QStringLiteral("payload cannot be inflated"),
                    headerSize);
    if (out.size() != qsizetype(stated))
        return fail(QStringLiteral("payload of %1 bytes, stated %2").arg(out.size()).arg(stated), 53);
    _data = out;
    _loaded = true;
    return Loaded;
}

int KPWINRepository::loadFromFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return NoFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return NotARepository;
    return load(file.readAll());
}

std::optional<QByteArray> KPWINRepository::loadSectionForName(const QString &name)
{
    if (!_loaded || _data.isEmpty())
        return std::nullopt;
    const QByteArray wanted = name.toLatin1();
    qint64 at = 0;
    const qint64 size = _data.size();
    while (at < size) {
        if (size - at < 2) {
            fail(QStringLiteral("section name length cut short"), at);
            return std::nullopt;
        }
        const qint16 nameLength = qFromLittleEndian<qint16>(_data.constData() + at);
        // The length is signed, so a negative value must be refused before it is used as an
        // offset.
        if (nameLength < 0 || nameLength > size - at - 2) {
            _error = QStringLiteral("section name length %1 at offset %2").arg(nameLength).arg(at);
            return std::nullopt;
        }
        const QByteArray sectionName = _data.mid(at + 2, nameLength);
        const qint64 lengthAt = at + 2 + nameLength;
        if (size - lengthAt < 4) {
            _error = QStringLiteral("section length cut short at offset %1").arg(lengthAt);
            return std::nullopt;
        }
        const quint32 dataLength = qFromLittleEndian<quint32>(_data.constData() + lengthAt);
        const qint64 dataAt = lengthAt + 4;
        // Compared in 64 bits, so a huge length cannot wrap round and pass.
        if (qint64(dataLength) > size - dataAt) {
            _error = QStringLiteral("section length %1 past the payload at offset %2").arg(dataLength).arg(lengthAt);
            return std::nullopt;
        }
        if (sectionName == wanted)
            return _data.mid(dataAt, qsizetype(dataLength));
        // Every record takes at least six bytes, so the walk always advances. A two-letter name
        // with three data bytes at offset 0 has its length at 4, its data at 8 and the next record
        // at 11.
        at = dataAt + dataLength;
    }
    _error = QStringLiteral("no section \"%1\"").arg(name);
    return std::nullopt;
}
