/*
 * Reads old-style property list text with a recursive descent parser that moves one cursor, _pos,
 * over the decoded text. The bytes are decoded first, then parseDocument decides whether they hold
 * brace-less entries or a single value, and the value, entry and array methods call one another
 * for what is nested. A method that answers true has left the cursor just past what it read; after
 * a false answer the parse is given up, and the first reason recorded is what the caller sees. The
 * table reader at the end goes through PropertyList::read and accepts nothing but a dictionary.
 */
#include "platform/StringsTable.h"

#include "platform/Error.h"
#include "platform/PropertyList.h"

#include <QStringDecoder>
#include <utility>

namespace platform {

namespace {
    namespace stringsdetail {

        // Each level of nesting uses several stack frames, so without a limit a long run of "("
        // could exhaust the stack.
        constexpr int maximumDepth = 512;

        // The old-style text form: quoted or bare strings, { key = value; }
        // dictionaries, ( a, b ) arrays and <hex> data, with C comments.
        class Parser
        {
        public:
            explicit Parser(QString text)
                : _text(std::move(text))
            {
            }

            QString problem() const { return _problem; }

            // A strings file: `key = value;` entries without the outer braces, or one value.
            bool parseDocument(QVariant &out)
            {
                if (!skipSpace())
                    return false;
                // Text that is blank or holds only comments is an empty table, not an error.
                if (atEnd()) {
                    out = QVariantMap();
                    return true;
                }
                const qsizetype start = _pos;
                // A leading string may be a key or the whole document, and only what follows it
                // tells. It is read once as a trial: `a = b;` shows '=' and is read as entries,
                // while `hello` alone ends the text and is read as a value.
                if (peek() != u'{' && peek() != u'(' && peek() != u'<') {
                    QVariant first;
                    if (!parseString(first) || !skipSpace())
                        return false;
                    if (!atEnd() && (peek() == u'=' || peek() == u';')) {
                        // Back to the start, since parseEntries has to read the first key itself.
                        _pos = start;
                        QVariantMap map;
                        // The null `close` lets the end of the text finish the entries.
                        if (!parseEntries(map, QChar()))
                            return false;
                        out = map;
                        return true;
                    }
                    _pos = start;
                }
                if (!parseValue(out, 0) || !skipSpace())
                    return false;
                // A single value must be the whole document: `"a" "b"` fails here.
                if (!atEnd())
                    return fail(QStringLiteral("Unexpected text after the value"));
                return true;
            }

        private:
            bool atEnd() const { return _pos >= _text.size(); }
            // Must not be called at the end of the text, so callers test atEnd() first.
            QChar peek() const { return _text.at(_pos); }

            bool fail(const QString &reason)
            {
                if (_problem.isEmpty()) {
                    const qsizetype line = _text.left(_pos).count(u'\n') + 1;
                    _problem = QStringLiteral("%1 on line %2.").arg(reason).arg(line);
                }
                return false;
            }

            // False means an unterminated comment and nothing else. Reaching the end of the text
            // is a success, so callers still have to test atEnd() before they peek.
            bool skipSpace()
            {
                while (!atEnd()) {
                    const QChar c = peek();
                    if (c.isSpace()) {
                        ++_pos;
                    } else if (c == u'/' && _pos + 1 < _text.size() && _text.at(_pos + 1) == u'/') {
                        while (!atEnd() && peek() != u'\n')
                            ++_pos;
                    } else if (c == u'/' && _pos + 1 < _text.size() && _text.at(_pos + 1) == u'*') {
                        const qsizetype end = _text.indexOf(QStringLiteral("*/"), _pos + 2);
                        if (end < 0)
                            return fail(QStringLiteral("Unterminated comment"));
                        _pos = end + 2;
                    } else {
                        break;
                    }
                }
                return true;
            }

            static bool isBare(QChar c)
            {
                return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'+' || c == u'/'
                    || c == u':' || c == u'.' || c == u'-';
            }

            bool parseValue(QVariant &out, int depth)
            {
                // The outermost value has depth 0 and each container passes on one more, so depth
                // 512 is still read and 513 fails.
                if (depth > maximumDepth)
                    return fail(QStringLiteral("Values are nested too deeply"));
                if (!skipSpace())
                    return false;
                if (atEnd())
                    return fail(QStringLiteral("Missing value"));
                switch (peek().unicode()) {
                case u'{': {
                    ++_pos;
                    QVariantMap map;
                    // The depth goes in unchanged because parseEntries adds the one for its values
                    // itself.
                    if (!parseEntries(map, u'}', depth))
                        return false;
                    out = map;
                    return true;
                }
                case u'(':
                    return parseArray(out, depth);
                case u'<':
                    return parseData(out);
                default:
                    return parseString(out);
                }
            }

            // Entries up to `close` (or the end of the text when `close` is null).
            bool parseEntries(QVariantMap &map, QChar close, int depth = 0)
            {
                for (;;) {
                    if (!skipSpace())
                        return false;
                    if (atEnd()) {
                        // Only the brace-less form may end with the text; a dictionary opened by
                        // '{' still needs its brace.
                        if (close.isNull())
                            return true;
                        return fail(QStringLiteral("Missing '%1'").arg(close));
                    }
                    if (peek() == close) {
                        ++_pos;
                        return true;
                    }
                    QVariant key;
                    // Keys are strings, quoted or bare; a key that starts with a bracket or brace
                    // fails inside parseString.
                    if (!parseString(key) || !skipSpace())
                        return false;
                    if (!atEnd() && peek() == u';') {
                        // A bare key stands for itself.
                        ++_pos;
                        // The entry `"Hello";` maps Hello to Hello, the usual shorthand for an
                        // untranslated string.
                        map.insert(key.toString(), key);
                        continue;
                    }
                    if (atEnd() || peek() != u'=')
                        return fail(
                            QStringLiteral("Expected '=' after the key “%1”").arg(key.toString()));
                    ++_pos;
                    QVariant value;
                    if (!parseValue(value, depth + 1) || !skipSpace())
                        return false;
                    // The semicolon is required after the last entry too, so `{ a = b }` fails.
                    if (atEnd() || peek() != u';')
                        return fail(QStringLiteral("Expected ';' after the value of “%1”")
                                        .arg(key.toString()));
                    ++_pos;
                    // A repeated key keeps its last value: `a = 1; a = 2;` leaves "2".
                    map.insert(key.toString(), value);
                }
            }

            bool parseArray(QVariant &out, int depth)
            {
                ++_pos;
                QVariantList list;
                for (;;) {
                    if (!skipSpace())
                        return false;
                    if (atEnd())
                        return fail(QStringLiteral("Missing ')'"));
                    // Testing for the end before each item admits the empty array and a trailing
                    // comma: `(a, )` has one item.
                    if (peek() == u')') {
                        ++_pos;
                        out = list;
                        return true;
                    }
                    QVariant item;
                    if (!parseValue(item, depth + 1) || !skipSpace())
                        return false;
                    list.append(item);
                    // A ')' is left unread here for the top of the loop to take. Anything else
                    // means two items without a comma between them.
                    if (!atEnd() && peek() == u',') {
                        ++_pos;
                    } else if (atEnd() || peek() != u')') {
                        return fail(QStringLiteral("Expected ',' or ')' in an array"));
                    }
                }
            }

            bool parseData(QVariant &out)
            {
                ++_pos;
                QByteArray hex;
                while (!atEnd() && peek() != u'>') {
                    const QChar c = peek();
                    // Spaces may separate digits anywhere, so `<0f 1a>` gives the two bytes 0F and
                    // 1A. Narrowing to char loses nothing, as hexValue accepts only ASCII.
                    if (hexValue(c) >= 0)
                        hex.append(char(c.unicode()));
                    else if (!c.isSpace())
                        return fail(QStringLiteral("Invalid character in data"));
                    ++_pos;
                }
                if (atEnd())
                    return fail(QStringLiteral("Missing '>'"));
                ++_pos;
                // Two digits make one byte, so `<abc>` is refused instead of being padded.
                if (hex.size() % 2)
                    return fail(QStringLiteral("Odd number of hexadecimal digits in data"));
                out = QByteArray::fromHex(hex);
                return true;
            }

            // The cursor must be on a character, which every caller has checked. The result is
            // text whatever it looks like: a bare 42 becomes the string "42".
            bool parseString(QVariant &out)
            {
                const QChar quote = peek();
                // Either quote may open a string and only the same one closes it, so 'say "hi"'
                // keeps its inner quotes.
                if (quote != u'"' && quote != u'\'') {
                    const qsizetype start = _pos;
                    while (!atEnd() && isBare(peek()))
                        ++_pos;
                    // Nothing was consumed, so the character cannot begin a string.
                    if (_pos == start)
                        return fail(QStringLiteral("Unexpected character '%1'").arg(peek()));
                    out = _text.mid(start, _pos - start);
                    return true;
                }
                ++_pos;
                QString result;
                while (!atEnd() && peek() != quote) {
                    QChar c = peek();
                    ++_pos;
                    if (c == u'\\') {
                        // A backslash as the last character leaves the string open, and the test
                        // after the loop reports that.
                        if (atEnd())
                            break;
                        if (!parseEscape(result))
                            return false;
                        continue;
                    }
                    result.append(c);
                }
                if (atEnd())
                    return fail(QStringLiteral("Unterminated string"));
                ++_pos;
                out = result;
                return true;
            }

            static int hexValue(QChar c)
            {
                const char16_t u = c.unicode();
                if (u >= u'0' && u <= u'9')
                    return u - u'0';
                if (u >= u'a' && u <= u'f')
                    return u - u'a' + 10;
                if (u >= u'A' && u <= u'F')
                    return u - u'A' + 10;
                return -1;
            }

            // Called with the backslash already consumed and at least one character after it.
            // Appends what the escape stands for to `result`.
            bool parseEscape(QString &result)
            {
                const QChar c = peek();
                ++_pos;
                static constexpr std::pair<char16_t, char16_t> controls[]
                    = { { u'n', u'\n' }, { u't', u'\t' }, { u'r', u'\r' }, { u'a', u'\a' },
                          { u'b', u'\b' }, { u'f', u'\f' }, { u'v', u'\v' } };
                for (const auto &[letter, control] : controls) {
                    if (c == letter) {
                        result.append(QChar(control));
                        return true;
                    }
                }
                if (c == u'U' || c == u'u') {
                    uint code = 0;
                    int digits = 0;
                    // Takes up to four digits and stops before the first character that is not
                    // one: \U41 gives A. The result is a single UTF-16 unit, so a character beyond
                    // that range takes two escapes, one for each surrogate.
                    for (; digits < 4 && !atEnd(); ++digits, ++_pos) {
                        const int value = hexValue(peek());
                        if (value < 0)
                            break;
                        code = code * 16 + uint(value);
                    }
                    if (digits == 0)
                        return fail(QStringLiteral("Invalid \\U escape"));
                    result.append(QChar(char16_t(code)));
                    return true;
                }
                // The first octal digit is already read, so at most two more follow: \101 is 65,
                // the letter A.
                if (c >= u'0' && c <= u'7') {
                    uint code = uint(c.unicode() - u'0');
                    for (int digits = 1; digits < 3 && !atEnd() && peek() >= u'0' && peek() <= u'7';
                         ++digits, ++_pos)
                        code = code * 8 + uint(peek().unicode() - u'0');
                    // Three digits can reach 511; the mask keeps the low byte, so \777 becomes
                    // 255.
                    result.append(QChar(char16_t(code & 0xFF)));
                    return true;
                }
                result.append(c); // \" \' \\ and any other character stand for themselves
                return true;
            }

            QString _text;
            // Index of the next unread character; equal to the text's length at the end.
            qsizetype _pos = 0;
            QString _problem;
        };

        QString decode(const QByteArray &data, bool &ok)
        {
            // A byte order mark at the front picks the encoding; without a recognised one the data
            // is taken as UTF-8.
            const auto encoding
                = QStringConverter::encodingForData(data).value_or(QStringConverter::Utf8);
            QStringDecoder decoder(encoding);
            QString text = decoder.decode(data);
            // The decoder keeps a unit cut off at the end as pending input, not as an error.
            const int unit = encoding == QStringConverter::Utf8 ? 1
                : (encoding == QStringConverter::Utf32 || encoding == QStringConverter::Utf32LE
                      || encoding == QStringConverter::Utf32BE)
                ? 4
                : 2;
            // Five bytes of UTF-16 leave a remainder of 1 and are refused. For UTF-8 the unit is
            // 1, so only the decoder's own error counts.
            ok = !decoder.hasError() && data.size() % unit == 0;
            // A mark still in the text would reach the parser as an unexpected character.
            if (text.startsWith(QChar::ByteOrderMark))
                text.remove(0, 1);
            return text;
        }

        void readError(Error *outError, const QString &reason)
        {
            setError(outError, PropertyList::errorDomain(), PropertyList::ReadError,
                QStringLiteral("The strings table could not be read."), reason);
        }

    } // namespace stringsdetail
} // namespace

// An invalid QVariant means failure. Success always gives a valid one, even for empty text, which
// yields an empty map.
QVariant StringsTable::parseValue(const QByteArray &data, Error *outError)
{
    using namespace stringsdetail;
    bool ok = false;
    const QString text = decode(data, ok);
    if (!ok) {
        readError(outError, QStringLiteral("The text is not valid UTF-8."));
        return {};
    }
    Parser parser(text);
    QVariant value;
    if (!parser.parseDocument(value)) {
        readError(outError, parser.problem());
        return {};
    }
    return value;
}

QVariantMap StringsTable::parse(const QByteArray &data, Error *outError)
{
    const QVariant value = PropertyList::read(data, outError);
    // Nothing is added to outError here; an invalid value simply becomes an empty map. An empty
    // table looks the same, so the map alone does not tell a caller which it was.
    if (!value.isValid())
        return {};
    // Without this test toMap() would turn a list or a string into an empty table and the mistake
    // would pass unnoticed.
    if (value.typeId() != QMetaType::QVariantMap) {
        stringsdetail::readError(outError, QStringLiteral("The table is not a dictionary."));
        return {};
    }
    return value.toMap();
}

} // namespace platform
