/*
 * Reads property lists into QVariant trees and writes such trees back, using libplist for the XML
 * and binary forms and StringsTable for the old text form, which is read only. The first bytes
 * decide the form. Binary data is measured by BinaryLayout and hasReadableShape, and XML is
 * rewritten through libxml2, before libplist parses either; toVariant then copies the nodes.
 * Writing runs the other way, from fromVariant to libplist's serializer. Failures come back as an
 * invalid QVariant, an empty array or false, with the reason in the Error when one is passed.
 */
#include "platform/PropertyList.h"

#include "core/XMLInputPolicy.h"
#include "platform/Error.h"
#include "platform/SaveFile.h"
#include "platform/StringsTable.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTimeZone>
#include <libxml/tree.h>
#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

namespace platform {

namespace {
    namespace plistdetail {

        // Deeper nesting than this is no settings file: refuse it rather than recurse without
        // bound. XML is read no deeper than the program's XML rules allow (the
        // plist element and a leaf element take two levels), and both forms
        // read and write the same depth.
        constexpr int maximumDepth = XMLInputPolicy::maximumDepth - 2;
        // 256 MiB also keeps the input size within the uint32_t that libplist takes.
        constexpr qsizetype maximumSize = 256 * 1024 * 1024;

        struct PlistFree
        {
            // plist_free releases the whole tree below the node, so only a root may be held this
            // way; nodes fetched from a container belong to it.
            void operator()(plist_t node) const { plist_free(node); }
        };
        using Owned = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistFree>;

        // Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
        const QDateTime &referenceDate()
        {
            static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
            return date;
        }

        // Takes over a malloc'ed string from libplist. A null pointer gives an empty string.
        QString takeString(char *text)
        {
            QString result = QString::fromUtf8(text);
            std::free(text);
            return result;
        }

        // Copies a node and all below it; the root has depth 0. False means a missing node,
        // nesting beyond the limit or a type without a QVariant form, and one such item fails the
        // whole list. The value in out must not be used then.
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
                // The array makes its own copy, so libplist's buffer can be freed right after.
                out = QByteArray(bytes, qsizetype(length));
                std::free(bytes);
                return true;
            }
            case PLIST_DATE: {
                int32_t seconds = 0;
                int32_t microseconds = 0;
                plist_get_date_val(node, &seconds, &microseconds);
                // Multiplied in 64 bits, since 32-bit seconds times 1000 would overflow. 5 seconds
                // and 250000 microseconds give 5250 ms; what lies below a millisecond is dropped.
                out = referenceDate().addMSecs(qint64(seconds) * 1000 + microseconds / 1000);
                return true;
            }
            case PLIST_UID: {
                uint64_t value = 0;
                plist_get_uid_val(node, &value);
                // The result is a plain unsigned number, so writing it again stores an integer and
                // no longer a UID.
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
                    // libplist signals the end of the dictionary with a null value, not through
                    // the iterator.
                    if (!value) {
                        std::free(key);
                        break;
                    }
                    QVariant item;
                    ok = toVariant(value, depth + 1, item);
                    // Runs after a failed item too, because takeString is also what frees the key.
                    map.insert(takeString(key), item);
                }
                // The iterator is a separate allocation and is freed on success and failure alike.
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

        // Returns a new node that the caller owns, or null. A refused value leaves its reason in
        // problem, and containers pass the null upwards without changing the text, so the
        // innermost cause is the one reported.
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
                // The cast keeps the two's complement bits, the form toVariant expects: -1 is
                // stored as 2^64 - 1 and reads back as -1.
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
                // Rounds down instead of towards zero, so that the microseconds are not negative
                // for dates before 2001. One millisecond before the reference date gives (-1 -
                // 999) / 1000 = -1 second and 999000 microseconds.
                const qint64 seconds = msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000;
                // 32-bit seconds reach about 68 years either way, from late 1932 to early 2069;
                // beyond that the cast below would change the date.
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
                // Owned frees the half-built array when an item fails; release() hands the
                // finished one to the caller.
                Owned array(plist_new_array());
                for (const QVariant &item : value.toList()) {
                    plist_t node = fromVariant(item, depth + 1, problem);
                    if (!node)
                        return nullptr;
                    // The array takes the node over, so it must not be freed here. The same holds
                    // for plist_dict_set_item below.
                    plist_array_append_item(array.get(), node);
                }
                return array.release();
            }
            case QMetaType::QVariantMap:
            case QMetaType::QVariantHash: {
                Owned dict(plist_new_dict());
                // A hash becomes a map as well, so entries are added in key order whatever the
                // source container.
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
            // Strings themselves come this way, as do other types that Qt can turn into text. An
            // invalid QVariant is refused, in a list or map too, and with it the whole value.
            if (!value.isValid() || !value.canConvert<QString>()) {
                problem
                    = QStringLiteral("a value of type %1 has no property-list form")
                          .arg(QString::fromLatin1(value.typeName() ? value.typeName() : "none"));
                return nullptr;
            }
            return plist_new_string(value.toString().toUtf8().constData());
        }

        // Searches nested lists and maps by passing itself to any_of; a map's iterators yield its
        // values, so keys are not looked at. A QStringList falls to the default, since it holds no
        // integers.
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

        // Reads width bytes, most significant first: 01 02 gives 258. A failure sets ok to false
        // and success leaves it alone, so a caller starts with true and can test once after
        // several reads.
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

        // The object table of a binary list, read far enough to see what
        // libplist would do with it before it does: libplist follows nesting
        // by recursion without a limit, copies an object at every reference
        // to it, and aborts on a text holding a zero character.
        class BinaryLayout
        {
        public:
            // Reads the trailer, the last 32 bytes: the two entry sizes at 6 and 7, then object
            // count, top object and table position as 8-byte numbers. Data without room for the
            // 8-byte header and the trailer leaves the layout invalid. Only a reference to the
            // data is kept, so the array must outlive this object.
            explicit BinaryLayout(const QByteArray &data)
                : _data(data)
            {
                constexpr qsizetype trailerSize = 32;
                if (data.size() < 8 + trailerSize)
                    return;
                _trailer = data.size() - trailerSize;
                bool ok = true;
                _offsetSize = uchar(data.at(_trailer + 6));
                _referenceSize = uchar(data.at(_trailer + 7));
                _count = readBigEndian(data, _trailer + 8, 8, ok);
                _top = readBigEndian(data, _trailer + 16, 8, ok);
                _table = readBigEndian(data, _trailer + 24, 8, ok);
                // Each object takes at least one byte, so a count above the data size cannot be
                // true. These bounds also keep the arithmetic in offsetOf from overflowing.
                _valid = ok && _count <= quint64(data.size()) && _table <= quint64(data.size())
                    && _top < _count;
            }

            bool isValid() const { return _valid; }
            quint64 count() const { return _count; }
            quint64 top() const { return _top; }

            // Where object i starts; -1 when outside the object area.
            qsizetype offsetOf(quint64 object) const
            {
                bool ok = true;
                // With the table at 100 and 2-byte entries, object 3 has its offset in bytes 106
                // and 107. An entry size of 0 or above 8 is turned down by readBigEndian and gives
                // -1.
                const quint64 offset = readBigEndian(
                    _data, qsizetype(_table + object * _offsetSize), _offsetSize, ok);
                return ok && offset < quint64(_trailer) ? qsizetype(offset) : -1;
            }

            // The element count of the object at offset and where its
            // contents start; false when they leave the object area.
            bool lengthAt(qsizetype offset, quint64 &length, qsizetype &start) const
            {
                // The low four bits hold the count, unless they are 0xF; then an integer object
                // follows with the real one. A3 means three elements from the next byte on. AF 11
                // 01 00 has a 2-byte count of 256, and its contents start four bytes after the
                // marker.
                const uchar marker = uchar(_data.at(offset));
                start = offset + 1;
                length = marker & 0xF;
                if (length != 0xF)
                    return true;
                if (start >= _trailer || (uchar(_data.at(start)) >> 4) != 0x1)
                    return false;
                const int width = 1 << (uchar(_data.at(start)) & 0x3);
                bool ok = true;
                length = readBigEndian(_data, start + 1, width, ok);
                start += 1 + width;
                // The bound also keeps the later multiplications of the length, by two and by the
                // reference size, from overflowing.
                return ok && length <= quint64(_trailer);
            }

            // The objects a container refers to, in order; false when the
            // object is no container or its references cannot be read.
            bool children(quint64 object, QList<quint64> &out) const
            {
                out.clear();
                const qsizetype offset = offsetOf(object);
                if (offset < 0)
                    return false;
                const int kind = uchar(_data.at(offset)) >> 4;
                // Only arrays, sets and dictionaries refer to other objects. Anything else is a
                // leaf and succeeds with an empty list.
                if (kind != 0xA && kind != 0xC && kind != 0xD)
                    return true;
                quint64 length = 0;
                qsizetype start = 0;
                if (!lengthAt(offset, length, start))
                    return false;
                // A dictionary stores all its key references and then as many value references, so
                // keys are walked and counted like values.
                const quint64 references = kind == 0xD ? length * 2 : length;
                if (references * _referenceSize > quint64(_trailer - start))
                    return false;
                out.reserve(qsizetype(references));
                for (quint64 i = 0; i < references; ++i) {
                    bool ok = true;
                    const quint64 child = readBigEndian(
                        _data, start + qsizetype(i * _referenceSize), _referenceSize, ok);
                    // The walk uses these numbers as indexes into its arrays of count elements, so
                    // one outside the table must stop here.
                    if (!ok || child >= _count)
                        return false;
                    out.append(child);
                }
                return true;
            }

            bool isTextWithZeroCharacter(quint64 object) const
            {
                const qsizetype offset = offsetOf(object);
                if (offset < 0)
                    return false;
                const int kind = uchar(_data.at(offset)) >> 4;
                if (kind != 0x5 && kind != 0x6)
                    return false;
                quint64 length = 0;
                qsizetype start = 0;
                if (!lengthAt(offset, length, start))
                    return false;
                // Kind 5 has one byte for each character and kind 6 has two; the length counts
                // characters, not bytes.
                const int unit = kind == 0x5 ? 1 : 2;
                if (start + qsizetype(length) * unit > _trailer)
                    return false;
                // Stepping by whole units keeps neighbouring bytes apart: 01 00 00 41 holds two
                // zero bytes in a row but no zero character.
                for (qsizetype at = start; at < start + qsizetype(length) * unit; at += unit) {
                    if (_data.at(at) == 0 && (unit == 1 || _data.at(at + 1) == 0))
                        return true;
                }
                return false;
            }

        private:
            const QByteArray &_data;
            qsizetype _trailer = 0;
            int _offsetSize = 0;
            int _referenceSize = 0;
            quint64 _count = 0;
            quint64 _top = 0;
            quint64 _table = 0;
            bool _valid = false;
        };

        // The property-list library aborts on a text holding a zero character (a
        // binary list may store one, in a key too), so such lists are refused before
        // they reach it. Anything else that is malformed is left for it to reject.
        bool hasTextWithZeroCharacter(const BinaryLayout &layout)
        {
            if (!layout.isValid())
                return false;
            // Goes through the object table instead of the tree, so keys and objects that nothing
            // refers to are covered too.
            for (quint64 i = 0; i < layout.count(); ++i) {
                if (layout.isTextWithZeroCharacter(i))
                    return true;
            }
            return false;
        }

        // Objects libplist would make, counting a copy at every reference: a
        // few shared containers can otherwise stand for billions of nodes.
        constexpr quint64 maximumNodes = 4 * 1024 * 1024;

        // Whether the list nests within maximumDepth and expands to at most
        // maximumNodes nodes, walked from the top object without recursion.
        // A reference loop, a container that cannot be read or an object table
        // that cannot be followed is refused too: libplist must not be the one
        // to find out.
        bool hasReadableShape(const BinaryLayout &layout)
        {
            // An invalid layout ends here. The count is tested before two arrays of that length
            // are allocated.
            if (!layout.isValid() || layout.count() > maximumNodes)
                return false;
            // A height of 0 or more belongs to a finished object and is the number of levels below
            // it. The two negative values mark objects not reached yet and those between the top
            // and the current one.
            constexpr qint64 unvisited = -2;
            constexpr qint64 onPath = -1;
            QList<qint64> height(qsizetype(layout.count()), unvisited);
            // How many nodes an object expands to, itself included; meaningful once its height is
            // 0 or more.
            QList<quint64> nodes(qsizetype(layout.count()), 0);
            struct Step
            {
                quint64 object;
                QList<quint64> children;
                qsizetype next = 0;
            };
            QList<Step> path;
            // Puts an object on the path, or answers false when it cannot be read or the path
            // grows too long. The top has depth 0, so maximumDepth + 1 objects may be on the path.
            const auto enter = [&](quint64 object) {
                Step step { object, {} };
                if (!layout.children(object, step.children))
                    return false;
                height[qsizetype(object)] = onPath;
                path.append(std::move(step));
                return path.size() <= maximumDepth + 1;
            };
            if (!enter(layout.top()))
                return false;
            while (!path.isEmpty()) {
                // enter() may reallocate the path and leave this reference dangling, so next is
                // advanced before the call and the loop fetches the step again afterwards.
                Step &step = path.last();
                if (step.next < step.children.size()) {
                    const quint64 child = step.children.at(step.next++);
                    const qint64 known = height.at(qsizetype(child));
                    // A child that is still on the path is its own ancestor, so the references
                    // form a loop.
                    if (known == onPath)
                        return false;
                    // A finished child is not walked again; its stored height and node count are
                    // used below. Each object is thus entered at most once, however often it is
                    // referred to.
                    if (known == unvisited && !enter(child))
                        return false;
                    continue;
                }
                // A leaf keeps these start values and ends with height 0 and one node.
                qint64 tallest = -1;
                quint64 total = 1;
                for (const quint64 child : std::as_const(step.children)) {
                    tallest = std::max(tallest, height.at(qsizetype(child)));
                    // Capped just above the limit, which is enough to fail the test below and
                    // keeps the sum from overflowing. Arrays that each name the next one twice,
                    // over a single leaf, count 3, 7, 15 and so on: 21 levels give 4194303 nodes
                    // and still fit, 22 give 8388607 and do not.
                    total = std::min(maximumNodes + 1, total + nodes.at(qsizetype(child)));
                }
                // The path length alone does not bound the depth: a shared object finished near
                // the top may be referred to again from further down, and its stored height brings
                // that in.
                if (tallest + 1 > maximumDepth || total > maximumNodes)
                    return false;
                height[qsizetype(step.object)] = tallest + 1;
                nodes[qsizetype(step.object)] = total;
                path.removeLast();
            }
            return true;
        }

        // libplist's XML reader skips comments, processing instructions and
        // declarations by its own rules and recurses into every element it
        // finds. The list is read by libxml2 first, under the program's XML
        // rules (which bound nesting), and libplist is given only its
        // elements and texts, written out again: nothing it could read
        // differently from libxml2.
        QByteArray canonicalXml(const QByteArray &data)
        {
            struct DocumentFree
            {
                void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
            };
            // NOCDATA turns CDATA sections into text nodes; as nodes of their own they would be
            // removed below and their content lost.
            const std::unique_ptr<xmlDoc, DocumentFree> doc(XMLInputPolicy::parseMemory(
                data.constData(), size_t(data.size()), XML_PARSE_NOCDATA));
            if (!doc || !xmlDocGetRootElement(doc.get()))
                return {};
            // Starts from the document node, so that the doctype and comments outside the root
            // element go too. The cast works because libxml2 gives documents and nodes the same
            // leading fields. The pending list takes the place of recursion.
            QList<xmlNodePtr> pending { reinterpret_cast<xmlNodePtr>(doc.get()) };
            while (!pending.isEmpty()) {
                xmlNodePtr node = pending.takeLast();
                for (xmlNodePtr child = node->children; child;) {
                    // Fetched before the child may be freed.
                    xmlNodePtr next = child->next;
                    if (child->type == XML_ELEMENT_NODE) {
                        pending.append(child);
                    } else if (child->type != XML_TEXT_NODE) {
                        xmlUnlinkNode(child);
                        xmlFreeNode(child);
                    }
                    child = next;
                }
            }
            xmlChar *bytes = nullptr;
            int length = 0;
            xmlDocDumpMemoryEnc(doc.get(), &bytes, &length, "UTF-8");
            QByteArray result(reinterpret_cast<const char *>(bytes), length);
            xmlFree(bytes);
            return result;
        }

        // A “<” alone does not settle it, because the old text form writes binary data as hex
        // digits between angle brackets. Only “<?”, “<!” and “<plist” count, after an optional
        // UTF-8 byte order mark and white space.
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
    // Fills the caller's error and yields the invalid QVariant that stands for failure.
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
        // The text parser reports its own errors straight into outError.
        return StringsTable::parseValue(data, outError);
    }
    // Set before parsing, so the caller learns the recognized form even when the content is then
    // refused.
    if (format)
        *format = binary ? Format::Binary : Format::Xml;
    plist_t root = nullptr;
    if (binary) {
        const BinaryLayout layout(data);
        // Both checks must come before plist_from_bin. An invalid layout passes this first one and
        // is turned down by hasReadableShape.
        if (hasTextWithZeroCharacter(layout))
            return fail(
                QStringLiteral("The binary property list holds a text with a zero character."));
        if (!hasReadableShape(layout))
            return fail(QStringLiteral("The binary property list is malformed, nested too deeply "
                                       "or too large."));
        plist_from_bin(data.constData(), uint32_t(data.size()), &root);
    } else {
        const QByteArray xml = canonicalXml(data);
        // Empty means that libxml2 did not accept the text; root then stays null and is reported
        // below.
        if (!xml.isEmpty())
            plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    }
    // toVariant copies what it reads, so the tree can go on each way out. A null root is simply
    // not freed.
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
    // Tested before readAll, so that an oversized file is not loaded first. read() tests the bytes
    // again, for files whose size is not known beforehand.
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
    // The tree is freed on each return below, and on failure problem holds the reason.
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
    // The bytes are made before the file is opened, so a value that cannot be written leaves an
    // existing file alone. Empty bytes mean failure, and write() has already filled outError.
    const QByteArray bytes = write(value, format, outError);
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open or a short write keeps the old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
        || !platform::commitSaveFile(file)) {
        setError(outError, errorDomain(), FileError,
            QStringLiteral("The file “%1” could not be written.").arg(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace platform
