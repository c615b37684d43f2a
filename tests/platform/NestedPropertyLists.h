#pragma once

// Property lists nested far deeper than any real one, built without a writer
// that would refuse them.

#include <QByteArray>
#include <QList>

namespace nestedplist {

// A binary list of `depth` arrays each holding `width` references to the
// next, the last one empty: width^depth nodes when expanded.
inline QByteArray binary(quint32 depth, quint32 width = 1)
{
    QByteArray bytes("bplist00");
    QList<quint32> offsets;
    for (quint32 i = 0; i < depth; ++i) {
        offsets.append(quint32(bytes.size()));
        const quint32 count = i + 1 < depth ? width : 0;
        bytes.append(char(0xA0 | 0xF));
        bytes.append(char(0x12)); // a four-byte count follows
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char(count >> shift));
        for (quint32 j = 0; j < count; ++j)
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.append(char((i + 1) >> shift));
    }
    const quint32 table = quint32(bytes.size());
    for (const quint32 offset : std::as_const(offsets))
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char(offset >> shift));
    const auto append64 = [&bytes](quint64 value) {
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes.append(char(value >> shift));
    };
    bytes.append(QByteArray(6, '\0'));
    bytes.append(char(4)); // offset size
    bytes.append(char(4)); // reference size
    append64(depth);
    append64(0);
    append64(table);
    return bytes;
}

inline QByteArray xml(int depth)
{
    return "<?xml version=\"1.0\"?><plist>" + QByteArray("<array>").repeated(depth)
        + "<string>leaf</string>" + QByteArray("</array>").repeated(depth) + "</plist>";
}

} // namespace nestedplist
