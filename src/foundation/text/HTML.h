#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

namespace platform {
class AttributedString;
struct Error;
}

// HTML text: character references and over-encoded URLs.
namespace HTML {

// The text with the named references of HTML's markup characters and of
// Latin-1 ("&lt;", "&eacute;" …; names match with their case, "&nbsp;" is
// not among them) and decimal references ("&#8364;") replaced by their
// characters, in one pass from left to right. Hexadecimal references are
// left as they are; a decimal one that names no Unicode scalar value
// becomes U+FFFD.
QString decodeHTMLEntities(const QString &text);

// Undoes percent-encoding applied more than once: decodes the URL until it
// no longer changes (at most 20 times) and encodes the result once again.
// A URL encoded at most once, or one whose escapes turn out malformed on the
// way, is returned as it is. Sets *fixed when it repaired the URL; when the
// limit stopped it, reports "Maximum iterations reached. URL may be
// malformed." through outError and still returns the last decoding, encoded.
QString fixOverEncodedURLFixed(
    const QString &url, bool *fixed = nullptr, platform::Error *outError = nullptr);

// The bytes a "data:" address carries, base64 or percent-encoded; empty for
// any other address.
QByteArray dataURLBytes(const QUrl &url);

// Rich text of an HTML text, its pictures as attachments. Pictures come
// only from "data:" addresses: nothing is fetched or read from disk, and a
// picture held elsewhere is left out.
platform::AttributedString attributedStringFromHTML(const QString &html);

} // namespace HTML
