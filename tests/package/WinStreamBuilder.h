#pragma once

// Writes the Windows edition's binary object stream byte by byte from the
// stream's tables, so the tests do not share the reader's understanding of
// the format.
#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstring>

class WinStreamBuilder
{
public:
    WinStreamBuilder &i32(qint32 v) { return raw(&v, 4); }
    WinStreamBuilder &i16(qint16 v) { return raw(&v, 2); }
    WinStreamBuilder &i64(qint64 v) { return raw(&v, 8); }
    WinStreamBuilder &byte(quint8 v) { return raw(&v, 1); }
    WinStreamBuilder &bytes(const QByteArray &b)
    {
        out.append(b);
        return *this;
    }
    WinStreamBuilder &ascii(const QByteArray &text) { return i32(qint32(text.size())).bytes(text); }
    // 32 hex digits written as their 16 bytes in text order.
    WinStreamBuilder &guid(const char *hex32) { return bytes(QByteArray::fromHex(hex32)); }
    WinStreamBuilder &record(const QByteArray &label, const char *hex32, qint32 properties)
    {
        return ascii(label).guid(hex32).i32(properties);
    }
    WinStreamBuilder &name(const QByteArray &n, qint16 type) { return ascii(n).i16(type); }
    WinStreamBuilder &longProp(const QByteArray &n, qint32 v, qint32 upper = 0)
    {
        return name(n, 0).i32(v).i32(upper);
    }
    WinStreamBuilder &doubleProp(const QByteArray &n, double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        return name(n, 1).raw(&bits, 8);
    }
    WinStreamBuilder &boolProp(const QByteArray &n, bool v) { return name(n, 2).byte(v ? 1 : 0); }
    WinStreamBuilder &stringProp(const QByteArray &n, const QString &v, qint16 type = 3)
    {
        name(n, type).i32(qint32(v.size() + 1));
        for (QChar c : v)
            i16(qint16(c.unicode()));
        return i16(0);
    }
    WinStreamBuilder &binaryProp(const QByteArray &n, const QByteArray &v)
    {
        return name(n, 5).i32(qint32(v.size())).bytes(v);
    }
    WinStreamBuilder &floatProp(const QByteArray &n, float v)
    {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        return name(n, 7).raw(&bits, 4);
    }
    WinStreamBuilder &int64Prop(const QByteArray &n, qint64 v) { return name(n, 8).i64(v); }

    QByteArray out;

private:
    WinStreamBuilder &raw(const void *p, int size)
    {
        // Little-endian host assumed by the fixtures, as by the stream.
        out.append(static_cast<const char *>(p), size);
        return *this;
    }
};
