/*
 * Turns ids and texts into the bytes of the object stream and back. Malformed ids give an empty
 * result, and texts are handled as UTF-16 units with an explicit byte order, so the outcome does
 * not depend on the machine.
 */
#include "package/KPWinStrings.h"

#include <QtEndian>

#include <limits>

namespace KPWinStrings {

namespace {

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

QByteArray winGuid(const QString &objectId)
{
    QString digits = objectId;
    if (digits.size() == 38 && digits.startsWith(u'{') && digits.endsWith(u'}'))
        digits = digits.mid(1, 36);
    if (digits.size() == 36) {
        for (int dash : {8, 13, 18, 23}) {
            if (digits.at(dash) != u'-')
                return {};
        }
        digits.remove(u'-');
    }
    if (digits.size() != 32)
        return {};
    QByteArray bytes(16, '\0');
    for (int i = 0; i < 16; ++i) {
        const int high = hexValue(digits.at(2 * i));
        const int low = hexValue(digits.at(2 * i + 1));
        if (high < 0 || low < 0)
            return {};
        // Bytes follow the order of the text, with no swapping inside the first groups: "1F" gives
        // 1 * 16 + 15 = 31.
        bytes[i] = char(high * 16 + low);
    }
    return bytes;
}

QString stringWithWinGUID(const QByteArray &guid)
{
    if (guid.size() != 16)
        return {};
    return QString::fromLatin1(guid.toHex().toUpper());
}

QString stringWithBSTRData(const QByteArray &data)
{
    if (data.size() <= 2)
        return {};
    // The last unit is dropped unseen as the terminator: the six bytes 48 00 69 00 00 00 hold two
    // units, "Hi". No count is expected in front, unlike in what bstringData() writes.
    const qsizetype units = (data.size() - 2) / 2;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    qsizetype start = 0;
    bool bigEndian = false;
    if (units > 0) {
        // The mark is read as little-endian first, so 0xFFFE means its bytes are swapped and the
        // text is big-endian.
        const quint16 first = qFromLittleEndian<quint16>(bytes);
        if (first == 0xFEFF) {
            start = 1;
        } else if (first == 0xFFFE) {
            start = 1;
            bigEndian = true;
        }
    }
    QString text;
    text.resize(units - start);
    for (qsizetype i = start; i < units; ++i) {
        const uchar *unit = bytes + 2 * i;
        text[i - start] = QChar(bigEndian ? qFromBigEndian<quint16>(unit) : qFromLittleEndian<quint16>(unit));
    }
    return text;
}

QByteArray bstringData(const QString &text)
{
    // "Hi" gives the count 3 and 4 + 2 * 3 = 10 bytes; the zero fill already supplies the end
    // unit.
    const qint32 count = qint32(text.size() + 1);
    QByteArray data(4 + 2 * qsizetype(count), '\0');
    auto *bytes = reinterpret_cast<uchar *>(data.data());
    qToLittleEndian<qint32>(count, bytes);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), bytes + 4 + 2 * i);
    return data;
}

float narrowToFloat(double value)
{
    constexpr double largest = std::numeric_limits<float>::max();
    if (value > largest)
        return std::numeric_limits<float>::infinity();
    if (value < -largest)
        return -std::numeric_limits<float>::infinity();
    // NaN fails both comparisons and stays NaN.
    return float(value);
}

} // namespace KPWinStrings
