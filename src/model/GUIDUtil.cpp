/*
 * Turns an id string into an engine key in two steps: normalizeStrUid settles the layout, then
 * convertFromNSString parses it and packs the bytes.
 */
#include "model/GUIDUtil.h"

#include <QUuid>

QString GUIDUtil::normalizeStrUid(const QString &uid)
{
    // Keeps the reads of characters 8 and 9 below in range.
    if (uid.size() < 10)
        return {};
    for (QChar c : uid) {
        if (c.unicode() > 0x7F)
            return {};
    }
    if (uid.startsWith(QLatin1Char('{')))
        return uid.at(9) == QLatin1Char('-') ? uid.mid(1, 36) : QString();
    // Only the first dash is tested here; convertFromNSString relies on the length check and QUuid
    // to reject the rest.
    if (uid.at(8) == QLatin1Char('-'))
        return uid;
    if (uid.size() == 32) {
        return uid.left(8) + QLatin1Char('-') + uid.mid(8, 4) + QLatin1Char('-') + uid.mid(12, 4)
            + QLatin1Char('-') + uid.mid(16, 4) + QLatin1Char('-') + uid.mid(20);
    }
    return {};
}

_GUID GUIDUtil::convertFromNSString(const QVariant &value)
{
    _GUID guid {};
    if (value.typeId() != QMetaType::QString)
        return guid;
    const QString normal = normalizeStrUid(value.toString());
    if (normal.size() != 36)
        return guid;
    const QUuid uuid = QUuid::fromString(normal);
    if (uuid.isNull())
        return guid;
    const QByteArray bytes = uuid.toRfc4122();
    const auto byte = [&bytes](int index) { return quint32(quint8(bytes.at(index))); };
    // An id starting 00112233 gives Data1 the value 0x33221100.
    guid.Data1 = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    guid.Data2 = quint16(byte(4) | byte(5) << 8);
    guid.Data3 = quint16(byte(6) | byte(7) << 8);
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = quint8(byte(8 + i));
    return guid;
}
