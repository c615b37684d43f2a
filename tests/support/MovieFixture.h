/*
 * Builds a whole AVI file in memory as nested RIFF chunks and writes it in one go. The small
 * helpers append little-endian numbers and wrap bodies in chunks; the headers come first, then one
 * loop fills the frame data and its index together. The frame rate must not be zero, as it is used
 * as a divisor.
 */
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

namespace moviefixture {

// A movie of uncompressed frames in an AVI file, one plain colour per
// frame at `framesPerSecond`: small enough to make at test time, and read
// by every media back end, so no outside tool is needed to make one.
inline bool writeMovie(const QString &path, const QList<QColor> &frames, int width = 64, int height = 48,
    int framesPerSecond = 10)
{
    auto u32 = [](QByteArray &out, quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        out.append(bytes, 4);
    };
    auto u16 = [](QByteArray &out, quint16 value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        out.append(bytes, 2);
    };
    // The size field holds the body's length without the padding byte that keeps the next chunk on
    // an even offset: a 3-byte body records 3 but takes 4.
    auto chunk = [&u32](const char *id, const QByteArray &body) {
        QByteArray out(id, 4);
        u32(out, quint32(body.size()));
        out += body;
        if (body.size() % 2)
            out += '\0';
        return out;
    };
    auto list = [&chunk](const char *type, const QByteArray &body) { return chunk("LIST", QByteArray(type, 4) + body); };

    // Bitmap rows are padded to a multiple of four bytes: a width of 64 gives 192, a width of 5
    // gives 16 rather than 15.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const quint32 frameBytes = quint32(rowBytes * height);
    QByteArray avih;
    for (quint32 value : { quint32(1000000 / framesPerSecond), frameBytes * quint32(framesPerSecond), 0u, 0x10u,
             quint32(frames.size()), 0u, 1u, frameBytes, quint32(width), quint32(height), 0u, 0u, 0u, 0u })
        u32(avih, value);
    QByteArray strh("vids", 4);
    strh += QByteArray("DIB ", 4);
    for (quint32 value : { 0u, 0u, 0u, 1u, quint32(framesPerSecond), 0u, quint32(frames.size()), frameBytes, 0xFFFFFFFFu, 0u })
        u32(strh, value);
    for (quint16 value : { quint16(0), quint16(0), quint16(width), quint16(height) })
        u16(strh, value);
    QByteArray strf;
    u32(strf, 40);
    u32(strf, quint32(width));
    u32(strf, quint32(height));
    u16(strf, 1);
    u16(strf, 24);
    for (quint32 value : { 0u, frameBytes, 0u, 0u, 0u, 0u })
        u32(strf, value);
    const QByteArray header = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));

    // Starts with its list type already in place, so it is later wrapped with chunk, not list,
    // which would add a type again.
    QByteArray movi("movi", 4);
    QByteArray index;
    for (const QColor &colour : frames) {
        QByteArray pixels;
        for (int y = 0; y < height; ++y) {
            QByteArray row;
            for (int x = 0; x < width; ++x) {
                row += char(colour.blue());
                row += char(colour.green());
                row += char(colour.red());
            }
            row.resize(rowBytes, '\0');
            pixels += row;
        }
        index += QByteArray("00db", 4);
        u32(index, 0x10);
        // Taken before the frame is appended, so it is the offset of the frame's chunk counted
        // from the "movi" word. At the default size the first is 4 and the second 4 + 8 + 9216 =
        // 9228.
        u32(index, quint32(movi.size()));
        u32(index, frameBytes);
        movi += chunk("00db", pixels);
    }
    QByteArray body("AVI ", 4);
    body += header + chunk("LIST", movi) + chunk("idx1", index);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(chunk("RIFF", body)) > 0;
}

} // namespace moviefixture
