#include "platform/PropertyList.h"

#include "platform/Error.h"
#include "platform/StringsTable.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTimeZone>
#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

namespace platform {

namespace {
    namespace plistdetail {

        // Deeper nesting than this is no settings file: refuse it rather than recurse without
        // bound.
        constexpr int maximumDepth = 512;
        constexpr qsizetype maximumSize = 256 * 1024 * 1024;

        struct PlistFree
        {
            void operator()(plist_t node) const { plist_free(node); }
        };
        using Owned = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistFree>;

        // Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
        const QDateTime &referenceDate()
        {
            static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
            return date;
        }

        QString takeString(char *text)
        {
            QString result = QString::fromUtf8(text);
            std::free(text);
            return result;
        }

        bool toVariant(plist_t node, int depth, QVariant &out)
        {
            if (!node || depth > maximumDepth)
                return false;
            switch (plist_get_node_type(node)) {
            case PLIST_BOOLEAN: {
                uint8_t value = 0;
                plist_get_bool_val(node, &value);
                out = bool(value);
                return true;
            }
            case PLIST_UINT: {
                uint64_t value = 0;
                plist_get_uint_val(node, &value);
                // Stored as two's complement: negative integers come back as such.
                out = qint64(value);
                return true;
            }
            case PLIST_REAL: {
                double value = 0;
                plist_get_real_val(node, &value);
                out = value;
                return true;
            }
            case PLIST_STRING: {
                // The pointer form: the copying getter asserts on strings with embedded zero bytes.
                uint64_t length = 0;
                const char *text = plist_get_string_ptr(node, &length);
                out = QString::fromUtf8(text, qsizetype(text ? length : 0));
                return true;
            }
            case PLIST_DATA: {
                char *bytes = nullptr;
                uint64_t length = 0;
                plist_get_data_val(node, &bytes, &length);
                out = QByteArray(bytes, qsizetype(length));
                std::free(bytes);
                return true;
            }
            case PLIST_DATE: {
                int32_t seconds = 0;
                int32_t microseconds = 0;
                plist_get_date_val(node, &seconds, &microseconds);
                out = referenceDate().addMSecs(qint64(seconds) * 1000 + microseconds / 1000);
                return true;
            }
            case PLIST_UID: {
                uint64_t value = 0;
                plist_get_uid_val(node, &value);
                out = quint64(value);
                return true;
            }
            case PLIST_ARRAY: {
                QVariantList list;
                const uint32_t count = plist_array_get_size(node);
                list.reserve(count);
                for (uint32_t i = 0; i < count; ++i) {
                    QVariant item;
                    if (!toVariant(plist_array_get_item(node, i), depth + 1, item))
                        return false;
                    list.append(item);
                }
                out = list;
                return true;
            }
            case PLIST_DICT: {
                QVariantMap map;
                plist_dict_iter it = nullptr;
                plist_dict_new_iter(node, &it);
                bool ok = true;
                while (ok && it) {
                    char *key = nullptr;
                    plist_t value = nullptr;
                    plist_dict_next_item(node, it, &key, &value);
                    if (!value) {
                        std::free(key);
                        break;
                    }
                    QVariant item;
                    ok = toVariant(value, depth + 1, item);
                    map.insert(takeString(key), item);
                }
                std::free(it);
                out = map;
                return ok;
            }
            case PLIST_KEY: // keys appear only inside dictionaries
            case PLIST_NONE:
                break;
            }
            return false;
        }

        plist_t fromVariant(const QVariant &value, int depth, QString &problem)
        {
            if (depth > maximumDepth) {
                problem = QStringLiteral("values are nested too deeply");
                return nullptr;
            }
            switch (value.typeId()) {
            case QMetaType::Bool:
                return plist_new_bool(value.toBool());
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
                return plist_new_uint(uint64_t(value.toLongLong()));
            case QMetaType::ULongLong:
                return plist_new_uint(value.toULongLong());
            case QMetaType::Double:
            case QMetaType::Float:
                return plist_new_real(value.toDouble());
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
            }
            case QMetaType::QDateTime:
            case QMetaType::QDate: {
                const qint64 msecs = referenceDate().msecsTo(value.toDateTime());
                const qint64 seconds = msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000;
                if (seconds < std::numeric_limits<int32_t>::min()
                    || seconds > std::numeric_limits<int32_t>::max()) {
                    problem
                        = QStringLiteral("a date lies outside the years a property list can hold");
                    return nullptr;
                }
                return plist_new_date(int32_t(seconds), int32_t((msecs - seconds * 1000) * 1000));
            }
            case QMetaType::QVariantList:
            case QMetaType::QStringList: {
                Owned array(plist_new_array());
                for (const QVariant &item : value.toList()) {
                    plist_t node = fromVariant(item, depth + 1, problem);
                    if (!node)
                        return nullptr;
                    plist_array_append_item(array.get(), node);
                }
                return array.release();
            }
            case QMetaType::QVariantMap:
            case QMetaType::QVariantHash: {
                Owned dict(plist_new_dict());
                const QVariantMap map = value.toMap();
                for (auto it = map.cbegin(); it != map.cend(); ++it) {
                    plist_t node = fromVariant(it.value(), depth + 1, problem);
                    if (!node)
                        return nullptr;
                    plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), node);
                }
                return dict.release();
            }
            default:
                break;
            }
            if (!value.isValid() || !value.canConvert<QString>()) {
                problem
                    = QStringLiteral("a value of type %1 has no property-list form")
                          .arg(QString::fromLatin1(value.typeName() ? value.typeName() : "none"));
                return nullptr;
            }
            return plist_new_string(value.toString().toUtf8().constData());
        }

        bool hasNegativeInteger(const QVariant &value)
        {
            switch (value.typeId()) {
            case QMetaType::QVariantList: {
                const QVariantList list = value.toList();
                return std::any_of(list.cbegin(), list.cend(), hasNegativeInteger);
            }
            case QMetaType::QVariantMap:
            case QMetaType::QVariantHash: {
                const QVariantMap map = value.toMap();
                return std::any_of(map.cbegin(), map.cend(), hasNegativeInteger);
            }
            case QMetaType::Int:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::SChar:
                return value.toLongLong() < 0;
            default:
                return false;
            }
        }

        quint64 readBigEndian(const QByteArray &data, qsizetype at, int width, bool &ok)
        {
            if (width < 1 || width > 8 || at < 0 || at + width > data.size()) {
                ok = false;
                return 0;
            }
            quint64 value = 0;
            for (int i = 0; i < width; ++i)
                value = (value << 8) | uchar(data.at(at + i));
            return value;
        }

        // The property-list library aborts on a text holding a zero character (a
        // binary list may store one, in a key too), so such lists are refused before
        // they reach it. Anything else that is malformed is left for it to reject.
        bool hasTextWithZeroCharacter(const QByteArray &data)
        {
            constexpr qsizetype trailerSize = 32;
            if (data.size() < 8 + trailerSize)
                return false;
            const qsizetype trailer = data.size() - trailerSize;
            bool ok = true;
            const int offsetSize = uchar(data.at(trailer + 6));
            const quint64 count = readBigEndian(data, trailer + 8, 8, ok);
            const quint64 table = readBigEndian(data, trailer + 24, 8, ok);
            if (!ok || count > quint64(data.size()) || table > quint64(data.size()))
                return false;
            for (quint64 i = 0; i < count; ++i) {
                const quint64 offset
                    = readBigEndian(data, qsizetype(table + i * offsetSize), offsetSize, ok);
                if (!ok || offset >= quint64(trailer))
                    return false;
                const uchar marker = uchar(data.at(qsizetype(offset)));
                const int kind = marker >> 4;
                if (kind != 0x5 && kind != 0x6)
                    continue;
                qsizetype start = qsizetype(offset) + 1;
                quint64 length = marker & 0xF;
                if (length == 0xF) {
                    if (start >= trailer || (uchar(data.at(start)) >> 4) != 0x1)
                        return false;
                    const int width = 1 << (uchar(data.at(start)) & 0x3);
                    length = readBigEndian(data, start + 1, width, ok);
                    start += 1 + width;
                    if (!ok)
                        return false;
                }
                const int unit = kind == 0x5 ? 1 : 2;
                if (length > quint64(trailer) || start + qsizetype(length) * unit > trailer)
                    return false;
                for (qsizetype at = start; at < start + qsizetype(length) * unit; at += unit) {
                    if (data.at(at) == 0 && (unit == 1 || data.at(at + 1) == 0))
                        return true;
                }
            }
            return false;
        }

        bool startsLikeXml(const QByteArray &data)
        {
            qsizetype i = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
            while (i < data.size() && QChar::isSpace(uchar(data.at(i))))
                ++i;
            return i < data.size() && data.at(i) == '<' && i + 1 < data.size()
                && (data.at(i + 1) == '?' || data.at(i + 1) == '!' || data.mid(i, 6) == "<plist");
        }

    } // namespace plistdetail
} // namespace

QString PropertyList::errorDomain()
{
    return QStringLiteral("ZTPropertyListErrorDomain");
}

QVariant PropertyList::read(const QByteArray &data, Error *outError, Format *format)
{
    using namespace plistdetail;
    const auto fail = [outError](const QString &reason) {
        setError(outError, errorDomain(), ReadError,
            QStringLiteral("The property list could not be read."), reason);
        return QVariant();
    };
    if (data.size() > maximumSize)
        return fail(QStringLiteral("The data is too large."));

    const bool binary = data.startsWith("bplist");
    if (!binary && !startsLikeXml(data)) {
        if (format)
            *format = Format::OpenStep;
        return StringsTable::parseValue(data, outError);
    }
    if (format)
        *format = binary ? Format::Binary : Format::Xml;
    if (binary && hasTextWithZeroCharacter(data))
        return fail(QStringLiteral("The binary property list holds a text with a zero character."));
    plist_t root = nullptr;
    if (binary)
        plist_from_bin(data.constData(), uint32_t(data.size()), &root);
    else
        plist_from_xml(data.constData(), uint32_t(data.size()), &root);
    const Owned owned(root);
    if (!root)
        return fail(binary ? QStringLiteral("The binary property list is malformed.")
                           : QStringLiteral("The XML property list is malformed."));
    QVariant result;
    if (!toVariant(root, 0, result))
        return fail(QStringLiteral("The property list holds values that cannot be read."));
    return result;
}

QVariant PropertyList::readFile(const QString &path, Error *outError)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(outError, errorDomain(), FileError,
            QStringLiteral("The file “%1” could not be opened.").arg(path), file.errorString());
        return {};
    }
    if (file.size() > plistdetail::maximumSize) {
        setError(outError, errorDomain(), ReadError,
            QStringLiteral("The property list could not be read."),
            QStringLiteral("The data is too large."));
        return {};
    }
    return read(file.readAll(), outError);
}

QByteArray PropertyList::write(const QVariant &value, Format format, Error *outError)
{
    using namespace plistdetail;
    const auto fail = [outError](const QString &reason) {
        setError(outError, errorDomain(), WriteError,
            QStringLiteral("The property list could not be written."), reason);
        return QByteArray();
    };
    if (format == Format::OpenStep)
        return fail(QStringLiteral("The old-style text form is read only."));
    // The binary writer of the property-list library stores negative integers wrongly.
    if (format == Format::Binary && hasNegativeInteger(value))
        return fail(QStringLiteral("Negative integers cannot be written in binary form."));

    QString problem;
    const Owned root(fromVariant(value, 0, problem));
    if (!root)
        return fail(problem);
    char *bytes = nullptr;
    uint32_t length = 0;
    if (format == Format::Binary)
        plist_to_bin(root.get(), &bytes, &length);
    else
        plist_to_xml(root.get(), &bytes, &length);
    if (!bytes)
        return fail(QStringLiteral("The property-list library produced nothing."));
    QByteArray result(bytes, qsizetype(length));
    std::free(bytes);
    return result;
}

bool PropertyList::writeFile(
    const QVariant &value, const QString &path, Format format, Error *outError)
{
    const QByteArray bytes = write(value, format, outError);
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        setError(outError, errorDomain(), FileError,
            QStringLiteral("The file “%1” could not be written.").arg(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace platform
