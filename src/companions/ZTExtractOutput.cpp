/*
 * Builds a complete JSON object or HTML page as one string from a filled Metadata. All document
 * text passes through eachCharacter, which cuts it into UTF-8 characters and hands each one, with
 * its first byte, to a lambda that escapes for the format at hand. paragraphs adds the line
 * structure on top of that for the page's body. Nothing is kept between calls, so the two writers
 * can run in any order.
 */
#include "companions/ZTExtractOutput.h"

#include "core/CLFileManager.h"

#include <cstdio>

namespace companions {

namespace {

    // Each character of text as UTF-8, with U+FFFD for each byte that starts no valid one.
    template <typename Emit>
    void eachCharacter(const std::string &text, Emit emit)
    {
        size_t at = 0;
        while (at < text.size()) {
            const auto lead = static_cast<unsigned char>(text[at]);
            // The high bits of the first byte give the sequence length. A continuation byte (0x80
            // to 0xBF) or a byte from 0xF8 up gets 0 and so ends in the replacement branch.
            size_t length = lead < 0x80 ? 1
                : (lead & 0xE0) == 0xC0 ? 2
                : (lead & 0xF0) == 0xE0 ? 3
                : (lead & 0xF8) == 0xF0 ? 4
                                        : 0;
            // The length test must come before the validity call, which would otherwise read past
            // the end of a text cut off inside a character.
            if (length == 0 || at + length > text.size()
                || !clIsValidUTF8(text.data() + at, length)) {
                // 0xFFFD as the lead matches no escape case and is not below 0x20, so both
                // escapers append the mark unchanged. Only one byte is skipped: in "\xC3(" the
                // 0xC3 becomes a mark and "(" is then looked at afresh.
                emit(std::string("\xEF\xBF\xBD"), 0xFFFDu);
                ++at;
                continue;
            }
            // The first byte is enough for the escapers, since what they replace is ASCII and one
            // byte long.
            emit(text.substr(at, length), lead);
            at += length;
        }
    }

    std::string jsonString(const std::string &text)
    {
        std::string out = "\"";
        eachCharacter(text, [&](const std::string &character, unsigned lead) {
            switch (lead) {
            case '"':
                out += "\\\"";
                return;
            case '\\':
                out += "\\\\";
                return;
            case '\n':
                out += "\\n";
                return;
            case '\r':
                out += "\\r";
                return;
            case '\t':
                out += "\\t";
                return;
            default:
                break;
            }
            if (lead < 0x20) {
                char escaped[8];
                snprintf(escaped, sizeof escaped, "\\u%04x", lead);
                out += escaped;
                return;
            }
            out += character;
        });
        return out + "\"";
    }

    std::string htmlEscaped(const std::string &text)
    {
        std::string out;
        // With the double quote escaped, the result fits element text and double-quoted attribute
        // values alike. Single quotes pass unchanged, so it must not be put in a single-quoted
        // attribute.
        eachCharacter(text, [&](const std::string &character, unsigned lead) {
            switch (lead) {
            case '<':
                out += "&lt;";
                return;
            case '>':
                out += "&gt;";
                return;
            case '&':
                out += "&amp;";
                return;
            case '"':
                out += "&quot;";
                return;
            default:
                break;
            }
            // Control characters other than line breaks and tabs are not allowed in HTML.
            if (lead < 0x20 && lead != '\n' && lead != '\t')
                out += ' ';
            else
                out += character;
        });
        return out;
    }

    // Each line of text as a paragraph; empty lines are dropped.
    std::string paragraphs(const std::string &text)
    {
        std::string out;
        size_t start = 0;
        // For "a\n\nb" the ranges are 0-1, 2-2 and 3-4, so two paragraphs come out. The step past
        // the end then makes start 5, which ends the loop.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            if (end > start)
                out += "<p>" + htmlEscaped(text.substr(start, end - start)) + "</p>\n";
            start = end + 1;
        }
        return out;
    }

} // namespace

std::string metadataJSON(const Metadata &metadata)
{
    // An absent property becomes null and an empty one "", so a script can tell them apart. The
    // HTML page leaves out the meta element in both cases.
    const auto optional = [](const std::optional<std::string> &value) {
        return value ? jsonString(*value) : std::string("null");
    };
    std::string out = "{\n  \"kind\": " + jsonString(metadata.kind);
    out += ",\n  \"title\": " + optional(metadata.title);
    out += ",\n  \"authors\": [";
    if (metadata.author)
        out += jsonString(*metadata.author);
    out += "]";
    out += ",\n  \"organisation\": " + optional(metadata.organisation);
    out += ",\n  \"keywords\": " + optional(metadata.keywords);
    out += ",\n  \"text\": " + jsonString(metadata.textContent);
    out += ",\n  \"notes\": [";
    for (size_t i = 0; i < metadata.notes.size(); ++i)
        out += (i ? ", " : "") + jsonString(metadata.notes[i]);
    out += "]";
    out += ",\n  \"truncated\": " + std::string(metadata.truncated ? "true" : "false");
    return out + "\n}\n";
}

std::string metadataHTML(const Metadata &metadata)
{
    std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<title>" + htmlEscaped(metadata.title.value_or("")) + "</title>\n";
    // The name goes in unescaped, so pass only plain literals here.
    const auto meta = [&](const char *name, const std::optional<std::string> &value) {
        if (value && !value->empty())
            out += std::string("<meta name=\"") + name + "\" content=\"" + htmlEscaped(*value)
                + "\">\n";
    };
    meta("author", metadata.author);
    meta("organisation", metadata.organisation);
    meta("keywords", metadata.keywords);
    meta("kind", metadata.kind);
    out += "</head>\n<body>\n";
    out += paragraphs(metadata.textContent);
    for (const std::string &note : metadata.notes)
        out += "<div class=\"note\">\n" + paragraphs(note) + "</div>\n";
    return out + "</body>\n</html>\n";
}

} // namespace companions
