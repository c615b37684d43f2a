/*
 * Prepares text and addresses taken from HTML: it replaces character references, undoes repeated
 * percent encoding and extracts the bytes of data URLs. Whole HTML texts go through a
 * QTextDocument subclass that gets its pictures from dataURLBytes() and from nowhere else, and the
 * finished document is converted to an attributed string. The functions share only constant
 * tables, built on first use.
 */
#include "foundation/text/HTML.h"

#include "foundation/KPErrors.h"
#include "foundation/text/XQueryComponents.h"

#include "platform/AttributedString.h"

#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>
#include <optional>

namespace HTML {

namespace {
    namespace htmldetail {

        // The Latin-1 names from U+00A1 to U+00FF, in code-point order.
        constexpr const char *latin1Names[] = { "iexcl", "cent", "pound", "curren", "yen", "brvbar",
            "sect", "uml", "copy", "ordf", "laquo", "not", "shy", "reg", "macr", "deg", "plusmn",
            "sup2", "sup3", "acute", "micro", "para", "middot", "cedil", "sup1", "ordm", "raquo",
            "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc", "Atilde", "Auml",
            "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute",
            "Icirc", "Iuml", "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml",
            "times", "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig",
            "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil", "egrave",
            "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml", "eth", "ntilde",
            "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave", "uacute",
            "ucirc", "uuml", "yacute", "thorn", "yuml" };
        // Code points are assigned by counting up from 0xA1, so one name missing would shift all
        // that follow. The check catches a wrong count (95 are needed), not a wrong order.
        static_assert(std::size(latin1Names) == 0xFF - 0xA1 + 1);

        // Keys are case-sensitive, as "Agrave" and "agrave" are different letters. "nbsp" is not
        // in the table, so decodeHTMLEntities() leaves it as written.
        const QHash<QString, QChar> &namedEntities()
        {
            static const QHash<QString, QChar> table = [] {
                QHash<QString, QChar> entities { { QStringLiteral("quot"), u'"' },
                    { QStringLiteral("apos"), u'\'' }, { QStringLiteral("amp"), u'&' },
                    { QStringLiteral("lt"), u'<' }, { QStringLiteral("gt"), u'>' } };
                char16_t code = 0xA1;
                for (const char *name : latin1Names)
                    entities.insert(QLatin1StringView(name), QChar(code++));
                return entities;
            }();
            return table;
        }

        // "8364" gives the euro sign and "128512" a surrogate pair, hence a string and not one
        // QChar. Zero, surrogates, values above 0x10FFFF and numbers too long to parse give
        // U+FFFD.
        QString decimalReference(QStringView digits)
        {
            bool ok = false;
            const qulonglong value = digits.toULongLong(&ok);
            const bool scalar
                = ok && value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
            const char32_t code = scalar ? char32_t(value) : char32_t(QChar::ReplacementCharacter);
            return QString::fromUcs4(&code, 1);
        }

        // Percent escapes decoded as UTF-8; nothing when an escape is
        // malformed or the bytes are no UTF-8. The query decoder reads "+"
        // as a space, which a URL's path keeps as it is: hence "%2B".
        std::optional<QString> removingPercentEncoding(const QString &text)
        {
            return XQueryComponents::stringByDecodingURLFormat(
                QString(text).replace(u'+', QStringLiteral("%2B")));
        }

        // Encoded with the characters allowed in a URL fragment left as they are.
        QString addingFragmentPercentEncoding(const QString &text)
        {
            // Letters, digits and "-._~" are left alone by Qt anyway. Everything else not listed
            // is escaped, including "#" and any "%" that remains after decoding.
            return QString::fromLatin1(QUrl::toPercentEncoding(text, "!$&'()*+,;=:@/?"));
        }

        constexpr int maximumPasses = 20;

    } // namespace htmldetail
} // namespace

// Works in a single pass, so "&amp;lt;" becomes "&lt;" and is not decoded again. Hexadecimal
// references and those without a semicolon do not match and stay as they are.
QString decodeHTMLEntities(const QString &text)
{
    static const QRegularExpression reference(QStringLiteral("&(#[0-9]+|[A-Za-z0-9]+);"));
    const auto &entities = htmldetail::namedEntities();
    QString result;
    result.reserve(text.size());
    // End of the source text already written out. In "a &lt; b" the match covers 2 to 6: "a " and
    // "<" are appended, this moves to 6, and the tail " b" follows after the loop.
    qsizetype copied = 0;
    for (const auto &match : reference.globalMatch(text)) {
        const QStringView name = match.capturedView(1);
        QString replacement;
        if (name.startsWith(u'#')) {
            replacement = htmldetail::decimalReference(name.mid(1));
        } else {
            const auto entity = entities.constFind(name.toString());
            // Skipping without moving `copied` keeps an unknown reference: it goes out with the
            // next stretch of plain text.
            if (entity == entities.cend())
                continue;
            replacement = *entity;
        }
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        result += replacement;
        copied = match.capturedEnd();
    }
    result += QStringView(text).mid(copied);
    return result;
}

// Decodes until a pass changes nothing, then encodes once. `fixed` is only ever set to true, so
// the caller must initialise it.
QString fixOverEncodedURLFixed(const QString &url, bool *fixed, platform::Error *outError)
{
    std::optional<QString> current = url;
    std::optional<QString> previous;
    int passes = 0;
    while (current && current != previous && passes < htmldetail::maximumPasses) {
        ++passes;
        previous = current;
        current = htmldetail::removingPercentEncoding(*current);
    }
    // A malformed escape means this was no over-encoded URL after all: the
    // caller keeps the address it had rather than losing it.
    if (passes < 3 || !current)
        return url;
    // Reaching the limit reports an error and leaves `fixed` alone, but the text decoded so far is
    // still encoded and returned.
    if (passes == htmldetail::maximumPasses) {
        if (outError)
            *outError = KPErrors::errorWithFailureReason(
                QStringLiteral("Maximum iterations reached. URL may be malformed."));
    } else if (fixed) {
        *fixed = true;
    }
    return htmldetail::addingFragmentPercentEncoding(*current);
}

// Empty for another scheme or a missing comma, so a caller cannot tell these from an empty
// payload.
QByteArray dataURLBytes(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
        return {};
    // The fully encoded form is plain ASCII, so toLatin1() below loses nothing.
    const QString text = url.toString(QUrl::FullyEncoded);
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return {};
    // 5 is the length of "data:". For "data:text/plain,a%20b" the comma is at 15, the header is
    // "text/plain" and the payload decodes to "a b".
    const QString header = text.mid(5, comma - 5);
    const QByteArray payload = text.mid(comma + 1).toLatin1();
    // Base64 characters such as "+" and "=" may be percent-escaped in a URL, so the escapes go
    // first; otherwise the digits of "%3D" would be read as data.
    return header.endsWith(QLatin1String(";base64"))
        ? QByteArray::fromBase64(QByteArray::fromPercentEncoding(payload))
        : QByteArray::fromPercentEncoding(payload);
}

namespace {
    namespace htmldetail {

        // Loads the pictures an HTML text carries in itself, nothing else.
        class InlinePicturesDocument : public QTextDocument
        {
        protected:
            // Never calls the base class, which may open local files. An address that is no data
            // URL yields no bytes, hence a null image and an empty variant.
            QVariant loadResource(int type, const QUrl &name) override
            {
                if (type != QTextDocument::ImageResource)
                    return {};
                const QImage image = QImage::fromData(dataURLBytes(name));
                return image.isNull() ? QVariant() : QVariant(image);
            }
        };

    } // namespace htmldetail
} // namespace

// The document lives only for this call, so the conversion has to happen before returning.
platform::AttributedString attributedStringFromHTML(const QString &html)
{
    htmldetail::InlinePicturesDocument document;
    document.setHtml(html);
    return platform::AttributedString::fromTextDocument(document);
}

} // namespace HTML
