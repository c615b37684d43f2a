/*
 * Collects body and header code in two strings and fonts and colours in two tables, and rtfData()
 * joins them as fonts, colours, header, body. typeText() escapes plain text and passes it to
 * push(), which adds its input as it stands. The numbers from fontNumber() and colorNumber() are
 * table positions, so entries are only ever appended until clearAll() empties everything.
 */
#include "core/RTFWriter.h"

#include "core/CLData.h"
#include "core/CLMutableData.h"
#include "core/CLString.h"
#include "core/CLUTF8Text.h"

#include <algorithm>
#include <cstdio>

RTFWriter *RTFWriter::alloc()
{
    return new RTFWriter();
}

RTFWriter *RTFWriter::init()
{
    CLObject::init();
    return this;
}

void RTFWriter::dealloc()
{
    clearAll();
    CLObject::dealloc();
}

RTFWriter *RTFWriter::retain()
{
    CLObject::retain();
    return this;
}

RTFWriter *RTFWriter::autorelease()
{
    CLObject::autorelease();
    return this;
}

// The code goes in unescaped, so braces and backslashes in it act as RTF syntax; plain text
// belongs in typeText().
void RTFWriter::push(cl_string code)
{
    if (code.isNull())
        return;
    _body += code.clString()->UTF8String();
}

void RTFWriter::pushHeader(cl_string code)
{
    if (code.isNull())
        return;
    _header += code.clString()->UTF8String();
}

// RTF's \u takes a signed 16-bit value: code points above 32767 are written
// negative, and those beyond the first plane as their two UTF-16 halves, each
// with a "?" for readers without Unicode (the only escapes with a fallback,
// so "\uc" is set before each kind of escape as it changes).
void RTFWriter::typeText(cl_string text)
{
    if (text.isNull())
        return;
    const char *cursor = text.clString()->UTF8String();
    std::string out;
    int fallbackCount = -1;
    char number[16];
    auto escape = [&](uint32_t unit, int fallback) {
        if (fallbackCount != fallback) {
            out += fallback == 0 ? "\\uc0" : "\\uc1";
            fallbackCount = fallback;
        }
        // The 16-bit cast gives the negative form: U+FF01 is 65281 and comes out as -255.
        std::snprintf(number, sizeof number, "\\u%d", static_cast<int>(static_cast<int16_t>(unit)));
        out += number;
        out += fallback == 0 ? " " : "?";
    };
    for (uint32_t code = utf8_unichar_next(&cursor); code != 0; code = utf8_unichar_next(&cursor)) {
        if (code == '\\' || code == '{' || code == '}') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code >= 32 && code <= 127) {
            out += static_cast<char>(code);
        } else if (code > 0xFFFF) {
            escape(0xD800 + ((code - 0x10000) >> 10), 1);
            escape(0xDC00 + ((code - 0x10000) & 0x3FF), 1);
        } else if (code >= 128) {
            escape(code, 0);
        } else if (code == '\t') {
            out += '\t';
        } else if (code == '\n' || (code == '\r' && *cursor != '\n')) {
            // A carriage return followed by a line feed is passed over, so the pair gives one
            // paragraph break; other control characters are dropped.
            out += "\\\r\n";
        }
    }
    push(out);
}

int RTFWriter::fontNumber(cl_string name, const char *family)
{
    const std::string font = name.isNull() ? std::string() : name.clString()->UTF8String();
    const auto found = std::find_if(
        _fontTable.begin(), _fontTable.end(), [&font](const Font &entry) { return entry.name == font; });
    if (found != _fontTable.end())
        return static_cast<int>(found - _fontTable.begin());
    // A null or empty family is stored as "nil", since rtfData() writes the class straight after
    // "\f".
    _fontTable.push_back({ font, family && *family ? family : "nil" });
    return static_cast<int>(_fontTable.size() - 1);
}

// Numbers start at 1 because the table opens with an empty entry 0, the reader's automatic colour.
// Black is 1 and white 2, so a first call with 255, 0, 0 answers 3.
int RTFWriter::colorNumber(int red, int green, int blue)
{
    char *text = get_buf(200);
    std::snprintf(text, 200, "\\red%d\\green%d\\blue%d", red, green, blue);
    if (_colorTable.empty()) {
        _colorTable.emplace_back("\\red0\\green0\\blue0");
        _colorTable.emplace_back("\\red255\\green255\\blue255");
    }
    const auto found = std::find(_colorTable.begin(), _colorTable.end(), text);
    if (found != _colorTable.end())
        return static_cast<int>(found - _colorTable.begin()) + 1;
    _colorTable.emplace_back(text);
    return static_cast<int>(_colorTable.size());
}

CLData *RTFWriter::rtfData()
{
    CLMutableData *document = CLMutableData::alloc()->init()->autorelease();
    const auto append = [document](const std::string &text) {
        document->appendBytesLength(text.data(), text.size());
    };
    // The code page named here has to match the one the body is converted to below.
    append("{\\rtf1\\ansi\\ansicpg1252");
    if (!_fontTable.empty()) {
        append("{\\fonttbl");
        for (size_t i = 0; i < _fontTable.size(); ++i)
            append("\\f" + std::to_string(i) + "\\f" + _fontTable[i].family + "\\fcharset0 "
                + _fontTable[i].name + ";");
        append("}");
    }
    if (!_colorTable.empty()) {
        append("{\\colortbl;");
        for (const std::string &color : _colorTable)
            append(color + ";");
        append("}");
    }
    append(_header);
    if (!_body.empty()) {
        // Characters 1252 lacks can only come from pushed text (typeText
        // escapes them); they degrade to look-alikes rather than vanish.
        if (CLMutableData *body = CLString::_convertBytesLengthEncodingToEncoding(
                _body.data(), _body.size(), "UTF-8", "CP1252//TRANSLIT"))
            document->appendData(body);
    }
    append("}");
    return CLData::dataWithData(document);
}

bool RTFWriter::isEmpty()
{
    return _body.empty();
}

// Numbers handed out earlier lose their meaning here, as both tables start anew.
void RTFWriter::clearAll()
{
    _fontTable.clear();
    _colorTable.clear();
    _header.clear();
    _body.clear();
}

// The buffer lives in _scratch and is lost at the next call; colorNumber() makes such a call
// itself.
char *RTFWriter::get_buf(int size)
{
    _scratch.assign(static_cast<size_t>(std::max(size, 1)), 0);
    return _scratch.data();
}
