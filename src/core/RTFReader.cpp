// Result codes of parse():
//   0 success
//   1 a "}" without open group
//   2 no room for another saved state (groups nested too deeply)
//   3 groups still open at the end of the data
//   4 a character other than a hex digit after "\'"
//   5 a table entry of unknown kind or action
//   6 internal inconsistency: an overlong font name, field instruction text
//     outside a field, picture data or properties outside a picture
//   7 the data ends right after a backslash or the "-" of a parameter
#include "core/RTFReader.h"

#include "core/CLAttributedString.h"
#include "core/CLCheck.h"
#include "core/CLFont.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableAttributedString.h"
#include "core/CLMutableData.h"
#include "core/CLMutableDictionary.h"
#include "core/CLMutableString.h"
#include "core/CLNumber.h"
#include "core/RTFUnicode.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <iconv.h>
#include <string_view>
#include <unordered_map>

namespace {
namespace rtfreaderdetail {

    // How _translateKeyword treats a word: Character adds a character to the text, Destination
    // redirects the text that follows, Property changes a formatting or table record, Special
    // changes how the next bytes or the next word are read, and Ignore does nothing, not even
    // flush pending bytes.
    enum class Kind { Character, Destination, Property, Special, Ignore };

    // What a Property keyword changes. propertyEntry() turns a value into a record and an offset,
    // or leaves it to _parseSpecialProperty(). A new value needs a case in one of the two; without
    // it the parse fails with code 5.
    enum Property {
        propBold,
        propItalic,
        propUnderline,
        propSubscript,
        propSuperscript,
        propNoSuperSub,
        propPlain,
        propFontSize,
        propForeground,
        propBackground,
        propFontNumber,
        // No keyword carries this value: _translateKeyword puts it in place of propFontNumber
        // while a font table is read, where "\f" numbers the font being defined instead of
        // choosing one for the text.
        propFontTableNumber,
        propPard,
        propJustification,
        propDirection,
        propLeftIndent,
        propFirstIndent,
        propRightIndent,
        propSpaceBefore,
        propSpaceAfter,
        propStrike,
        propTabStop,
        propDefaultTab,
        propListNumber,
        propListLevel,
        propSectd,
        propPageNumberFormat,
        propPaperWidth,
        propPaperHeight,
        propMarginLeft,
        propMarginRight,
        propMarginTop,
        propMarginBottom,
        propPageStart,
        propFacingPages,
        propLandscape,
        propCodePage,
        propUnicodeSkip,
        propRowDefinition,
        propInTable,
        propNesting,
        propCell,
        propRow,
        propLastRow,
        propRed,
        propGreen,
        propBlue,
        propCharset,
        propFamily,
        propPictureType,
        propPictureWidth,
        propPictureHeight,
        propPictureScaleX,
        propPictureScaleY,
        propPictureGoalWidth,
        propPictureGoalHeight,
    };

    // What a Destination keyword asks of _changeDest. These are requests, not the reader's
    // eRTFDest states: destField, for one, opens a field but leaves the current destination as it
    // is.
    enum Destination {
        destSkip,
        destFontTable,
        destColorTable,
        destField,
        destFieldInst,
        destPict
    };
    enum SpecialKeyword { specialBinary, specialHex, specialSkipUnknown };

    // A character entry with this index reads its parameter as a code point.
    constexpr int unicodeCharacter = 10002;

    // How _RTFParse reads the next byte: as RTF syntax, as one of the _binaryCount raw bytes after
    // "\bin", or as one of the two digits after "\'".
    enum InputState { inputNormal = 0, inputBinary = 1, inputHex = 2 };

    // Deeper nesting than any real document uses; it only bounds the memory a
    // hostile file can make the group stack take.
    constexpr size_t maxGroupDepth = 10000;

    // One row of the keyword table. The meaning of index depends on kind: a character code, a
    // Destination, a Property or a SpecialKeyword value. For Ignore it is not used.
    struct Keyword
    {
        const char *word;
        // Used when the word stands without a number: "\b" gives 1 and turns bold on, while "\b0"
        // gives 0 and turns it off.
        int defaultValue;
        // Makes a number written after the word count for nothing. It suits words whose value lies
        // in their name: "\qc" stores 2 and "\qr" stores 1 in the same justification field.
        bool alwaysDefault;
        Kind kind;
        int index;
    };

    // A word absent from this table is ignored and the text after it is read as usual, unless "\*"
    // came just before it; then the rest of the group is skipped. "\fldrslt" relies on this: it is
    // not listed, so the visible result of a field falls into the normal text.
    constexpr Keyword keywords[] = {
        { "rtf", 0, false, Kind::Ignore, 0 },
        { "ansi", 0, false, Kind::Ignore, 0 },
        // Word wraps its pictures in "{\*\shppict{\pict ...}}" with a
        // metafile copy for older readers beside it: the wrapper is read
        // through and the copy skipped.
        { "shppict", 0, false, Kind::Ignore, 0 },
        { "nonshppict", 0, false, Kind::Destination, destSkip },
        { "par", 0, false, Kind::Character, '\n' },
        { "line", 0, false, Kind::Character, '\n' },
        { "\r", 0, false, Kind::Character, '\n' },
        { "\n", 0, false, Kind::Character, '\n' },
        { "~", 0, false, Kind::Character, ' ' },
        { "tab", 0, false, Kind::Character, '\t' },
        { "ldblquote", 0, false, Kind::Character, '"' },
        { "rdblquote", 0, false, Kind::Character, '"' },
        { "{", 0, false, Kind::Character, '{' },
        { "}", 0, false, Kind::Character, '}' },
        { "\\", 0, false, Kind::Character, '\\' },
        { "u", 0, false, Kind::Character, unicodeCharacter },
        { "b", 1, false, Kind::Property, propBold },
        { "i", 1, false, Kind::Property, propItalic },
        { "ul", 1, false, Kind::Property, propUnderline },
        { "ulnone", 0, true, Kind::Property, propUnderline },
        { "sub", 1, false, Kind::Property, propSubscript },
        { "super", 1, false, Kind::Property, propSuperscript },
        { "nosupersub", 0, false, Kind::Property, propNoSuperSub },
        { "plain", 0, false, Kind::Property, propPlain },
        { "fs", 24, false, Kind::Property, propFontSize },
        { "cf", 0, false, Kind::Property, propForeground },
        { "cb", 0, false, Kind::Property, propBackground },
        { "f", 0, false, Kind::Property, propFontNumber },
        { "pard", 0, false, Kind::Property, propPard },
        { "ql", 0, true, Kind::Property, propJustification },
        { "qr", 1, true, Kind::Property, propJustification },
        { "qc", 2, true, Kind::Property, propJustification },
        { "qj", 3, true, Kind::Property, propJustification },
        { "ltrpar", 0, true, Kind::Property, propDirection },
        { "rtlpar", 1, true, Kind::Property, propDirection },
        { "li", 0, false, Kind::Property, propLeftIndent },
        { "fi", 0, false, Kind::Property, propFirstIndent },
        { "ri", 0, false, Kind::Property, propRightIndent },
        { "sb", 0, false, Kind::Property, propSpaceBefore },
        { "sa", 0, false, Kind::Property, propSpaceAfter },
        { "strike", 1, false, Kind::Property, propStrike },
        { "tx", 0, false, Kind::Property, propTabStop },
        { "pardeftab", 400, false, Kind::Property, propDefaultTab },
        { "ls", 0, false, Kind::Property, propListNumber },
        { "ilvl", 0, false, Kind::Property, propListLevel },
        { "sectd", 0, false, Kind::Property, propSectd },
        { "pgnucltr", 3, true, Kind::Property, propPageNumberFormat },
        { "pgnlcltr", 4, true, Kind::Property, propPageNumberFormat },
        { "paperw", 12240, false, Kind::Property, propPaperWidth },
        { "paperh", 15480, false, Kind::Property, propPaperHeight },
        { "margl", 1800, false, Kind::Property, propMarginLeft },
        { "margr", 1800, false, Kind::Property, propMarginRight },
        { "margt", 1440, false, Kind::Property, propMarginTop },
        { "margb", 1440, false, Kind::Property, propMarginBottom },
        { "pgnstart", 1, false, Kind::Property, propPageStart },
        { "facingp", 1, true, Kind::Property, propFacingPages },
        { "landscape", 1, true, Kind::Property, propLandscape },
        { "ansicpg", 1252, false, Kind::Property, propCodePage },
        { "uc", 0, false, Kind::Property, propUnicodeSkip },
        { "trowd", 1, true, Kind::Property, propRowDefinition },
        { "intbl", 1, true, Kind::Property, propInTable },
        { "itap", 1, false, Kind::Property, propNesting },
        { "cell", 0, true, Kind::Property, propCell },
        { "row", 0, true, Kind::Property, propRow },
        { "lastrow", 2, true, Kind::Property, propLastRow },
        { "red", 0, false, Kind::Property, propRed },
        { "green", 0, false, Kind::Property, propGreen },
        { "blue", 0, false, Kind::Property, propBlue },
        { "fcharset", 0, false, Kind::Property, propCharset },
        { "fnil", 0, true, Kind::Property, propFamily },
        { "froman", 1, true, Kind::Property, propFamily },
        { "fswiss", 2, true, Kind::Property, propFamily },
        { "fmodern", 3, true, Kind::Property, propFamily },
        { "fscript", 4, true, Kind::Property, propFamily },
        { "fdecor", 5, true, Kind::Property, propFamily },
        { "ftech", 6, true, Kind::Property, propFamily },
        { "fbidi", 7, true, Kind::Property, propFamily },
        { "emfblip", RTFPictureEMF, true, Kind::Property, propPictureType },
        { "pngblip", RTFPicturePNG, true, Kind::Property, propPictureType },
        { "jpegblip", RTFPictureJPEG, true, Kind::Property, propPictureType },
        { "macpict", RTFPictureMacPICT, true, Kind::Property, propPictureType },
        { "pmmetafile", RTFPictureOS2Metafile, true, Kind::Property, propPictureType },
        { "wmetafile", RTFPictureWindowsMetafile, true, Kind::Property, propPictureType },
        { "dibitmap", RTFPictureDIB, true, Kind::Property, propPictureType },
        { "wbitmap", RTFPictureDDB, true, Kind::Property, propPictureType },
        { "picw", 0, false, Kind::Property, propPictureWidth },
        { "pich", 0, false, Kind::Property, propPictureHeight },
        { "picscalex", 0, false, Kind::Property, propPictureScaleX },
        { "picscaley", 0, false, Kind::Property, propPictureScaleY },
        { "picwgoal", 0, false, Kind::Property, propPictureGoalWidth },
        { "pichgoal", 0, false, Kind::Property, propPictureGoalHeight },
        { "colortbl", 0, false, Kind::Destination, destColorTable },
        { "fonttbl", 0, false, Kind::Destination, destFontTable },
        { "field", 0, false, Kind::Destination, destField },
        { "fldinst", 0, false, Kind::Destination, destFieldInst },
        { "pict", 0, false, Kind::Destination, destPict },
        { "author", 0, false, Kind::Destination, destSkip },
        // The marker a list paragraph shows, for readers without lists.
        { "listtext", 0, false, Kind::Destination, destSkip },
        { "pntext", 0, false, Kind::Destination, destSkip },
        { "buptim", 0, false, Kind::Destination, destSkip },
        { "comment", 0, false, Kind::Destination, destSkip },
        { "creatim", 0, false, Kind::Destination, destSkip },
        { "doccomm", 0, false, Kind::Destination, destSkip },
        { "footer", 0, false, Kind::Destination, destSkip },
        { "footerf", 0, false, Kind::Destination, destSkip },
        { "footerl", 0, false, Kind::Destination, destSkip },
        { "footerr", 0, false, Kind::Destination, destSkip },
        { "footnote", 0, false, Kind::Destination, destSkip },
        { "ftncn", 0, false, Kind::Destination, destSkip },
        { "ftnsep", 0, false, Kind::Destination, destSkip },
        { "ftnsepc", 0, false, Kind::Destination, destSkip },
        { "header", 0, false, Kind::Destination, destSkip },
        { "headerf", 0, false, Kind::Destination, destSkip },
        { "headerl", 0, false, Kind::Destination, destSkip },
        { "headerr", 0, false, Kind::Destination, destSkip },
        { "info", 0, false, Kind::Destination, destSkip },
        { "keywords", 0, false, Kind::Destination, destSkip },
        { "operator", 0, false, Kind::Destination, destSkip },
        { "printim", 0, false, Kind::Destination, destSkip },
        { "private1", 0, false, Kind::Destination, destSkip },
        { "revtim", 0, false, Kind::Destination, destSkip },
        { "rxe", 0, false, Kind::Destination, destSkip },
        { "stylesheet", 0, false, Kind::Destination, destSkip },
        { "subject", 0, false, Kind::Destination, destSkip },
        { "tc", 0, false, Kind::Destination, destSkip },
        { "title", 0, false, Kind::Destination, destSkip },
        { "txe", 0, false, Kind::Destination, destSkip },
        { "xe", 0, false, Kind::Destination, destSkip },
        { "bin", 0, false, Kind::Special, specialBinary },
        { "'", 0, false, Kind::Special, specialHex },
        { "*", 0, false, Kind::Special, specialSkipUnknown },
    };

    // Answers null for a word that is not in the table. Matching is case-sensitive.
    const Keyword *findKeyword(std::string_view word)
    {
        // Built once under the language's guarded static initialisation, so
        // converter threads can look words up at the same time.
        static const std::unordered_map<std::string_view, const Keyword *> index = [] {
            std::unordered_map<std::string_view, const Keyword *> map;
            // The keys are views of string literals, which live as long as the program, so the map
            // needs no copies of the words.
            for (const Keyword &entry : keywords)
                map.emplace(entry.word, &entry);
            return map;
        }();
        const auto found = index.find(word);
        return found == index.end() ? nullptr : found->second;
    }

    // Which record a property writes and where in it.
    enum class Action {
        Special,
        Character,
        Paragraph,
        Section,
        Document,
        Table,
        UnicodeSkip,
        Color,
        Font,
        Picture
    };

    // Where a number goes: the record chosen by action, the byte offset of the field inside it,
    // and the width of the field in bytes.
    struct PropertyEntry
    {
        Action action;
        size_t offset;
        // Has to equal the size of the field. storeCut writes two bytes for anything but 1, so a
        // width of 2 on a one-byte field would overwrite its neighbour.
        int width;
    };

    // Maps a property to its field. offsetof follows a field that moves within its record, but
    // when a field changes its size, the width here has to be changed with it.
    constexpr PropertyEntry propertyEntry(int property)
    {
        switch (property) {
        case propBold:
            return { Action::Character, offsetof(char_prop, bold), 1 };
        case propItalic:
            return { Action::Character, offsetof(char_prop, italic), 1 };
        case propUnderline:
            return { Action::Character, offsetof(char_prop, underline), 1 };
        case propSubscript:
            return { Action::Character, offsetof(char_prop, subscript), 1 };
        case propSuperscript:
            return { Action::Character, offsetof(char_prop, superscript), 1 };
        case propFontSize:
            return { Action::Character, offsetof(char_prop, fontSize), 2 };
        case propForeground:
            return { Action::Character, offsetof(char_prop, foregroundColor), 2 };
        case propBackground:
            return { Action::Character, offsetof(char_prop, backgroundColor), 2 };
        case propFontNumber:
            return { Action::Character, offsetof(char_prop, fontNumber), 2 };
        case propFontTableNumber:
            return { Action::Font, offsetof(font_def, number), 2 };
        case propJustification:
            return { Action::Paragraph, offsetof(para_prop, justification), 1 };
        case propDirection:
            return { Action::Paragraph, offsetof(para_prop, direction), 1 };
        case propLeftIndent:
            return { Action::Paragraph, offsetof(para_prop, leftIndent), 2 };
        case propFirstIndent:
            return { Action::Paragraph, offsetof(para_prop, firstLineIndent), 2 };
        case propRightIndent:
            return { Action::Paragraph, offsetof(para_prop, rightIndent), 2 };
        case propSpaceBefore:
            return { Action::Paragraph, offsetof(para_prop, spaceBefore), 2 };
        case propSpaceAfter:
            return { Action::Paragraph, offsetof(para_prop, spaceAfter), 2 };
        case propStrike:
            return { Action::Character, offsetof(char_prop, strike), 1 };
        case propListNumber:
            return { Action::Paragraph, offsetof(para_prop, listNumber), 2 };
        case propListLevel:
            return { Action::Paragraph, offsetof(para_prop, listLevel), 1 };
        case propDefaultTab:
            return { Action::Paragraph, offsetof(para_prop, defaultTabWidth), 2 };
        case propPageNumberFormat:
            return { Action::Section, offsetof(sect_prop, pageNumberFormat), 1 };
        case propPaperWidth:
            return { Action::Document, offsetof(doc_prop, paperWidth), 2 };
        case propPaperHeight:
            return { Action::Document, offsetof(doc_prop, paperHeight), 2 };
        case propMarginLeft:
            return { Action::Document, offsetof(doc_prop, marginLeft), 2 };
        case propMarginRight:
            return { Action::Document, offsetof(doc_prop, marginRight), 2 };
        case propMarginTop:
            return { Action::Document, offsetof(doc_prop, marginTop), 2 };
        case propMarginBottom:
            return { Action::Document, offsetof(doc_prop, marginBottom), 2 };
        case propPageStart:
            return { Action::Document, offsetof(doc_prop, firstPageNumber), 2 };
        case propFacingPages:
            return { Action::Document, offsetof(doc_prop, facingPages), 1 };
        case propLandscape:
            return { Action::Document, offsetof(doc_prop, landscape), 1 };
        case propCodePage:
            return { Action::Document, offsetof(doc_prop, codePage), 2 };
        case propUnicodeSkip:
            return { Action::UnicodeSkip, 0, 1 };
        case propRowDefinition:
            return { Action::Table, offsetof(table_state, rowDefinition), 1 };
        case propInTable:
            return { Action::Table, offsetof(table_state, inTable), 1 };
        case propNesting:
            return { Action::Table, offsetof(table_state, nestingLevel), 1 };
        case propLastRow:
            return { Action::Table, offsetof(table_state, rowEnd), 1 };
        case propRed:
            return { Action::Color, offsetof(color_def, red), 2 };
        case propGreen:
            return { Action::Color, offsetof(color_def, green), 2 };
        case propBlue:
            return { Action::Color, offsetof(color_def, blue), 2 };
        case propCharset:
            return { Action::Font, offsetof(font_def, charset), 2 };
        case propFamily:
            return { Action::Font, offsetof(font_def, family), 2 };
        case propPictureType:
            return { Action::Picture, offsetof(pict_def, type), 2 };
        case propPictureWidth:
            return { Action::Picture, offsetof(pict_def, width), 2 };
        case propPictureHeight:
            return { Action::Picture, offsetof(pict_def, height), 2 };
        case propPictureScaleX:
            return { Action::Picture, offsetof(pict_def, scaleX), 2 };
        case propPictureScaleY:
            return { Action::Picture, offsetof(pict_def, scaleY), 2 };
        case propPictureGoalWidth:
            return { Action::Picture, offsetof(pict_def, goalWidth), 2 };
        case propPictureGoalHeight:
            return { Action::Picture, offsetof(pict_def, goalHeight), 2 };
        // Properties that do more than store one number, such as propPard and propCell, land here
        // and go on to _parseSpecialProperty, which has no use for offset and width.
        default:
            return { Action::Special, 0, 0 };
        }
    }

    // Stores value cut to the field's width (two's complement, like a cast).
    void storeCut(void *field, int width, long value)
    {
        // Copying bytes lets one routine serve signed and unsigned fields. For two bytes, -360 is
        // cut to 0xFE98, which a signed field reads back as -360, and 70000 wraps to 4464.
        if (width == 1) {
            const auto cut = static_cast<uint8_t>(value);
            std::memcpy(field, &cut, 1);
        } else {
            const auto cut = static_cast<uint16_t>(value);
            std::memcpy(field, &cut, 2);
        }
    }

    // Plain ASCII ranges, independent of the locale: RTF words are ASCII whatever the language of
    // the document.
    bool isLetter(uint8_t c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }

    bool isDigit(uint8_t c)
    {
        return c >= '0' && c <= '9';
    }

    // Answers -1 for anything but a hex digit. _RTFParse turns that into result code 4, while
    // picture data just leaves such characters out.
    int hexValue(uint8_t c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Characters of valid UTF-8 text: every byte but continuation bytes.
    size_t characterCount(const std::string &text)
    {
        size_t count = 0;
        // "é" is the two bytes C3 A9. A9 is a continuation byte, so the pair counts as one
        // character.
        for (const char byte : text)
            count += (static_cast<uint8_t>(byte) & 0xC0) != 0x80;
        return count;
    }

    constexpr uint32_t replacementCharacter = 0xFFFD;

    bool isHighSurrogate(long code)
    {
        return code >= 0xD800 && code <= 0xDBFF;
    }

    bool isLowSurrogate(long code)
    {
        return code >= 0xDC00 && code <= 0xDFFF;
    }

    // Maps a font's charset number to an encoding name, for instance 204 to CP1251. Null means the
    // number is not listed. "CP_SYMBOL" is a mere marker that _processParsedChars replaces before
    // iconv sees it.
    const char *charsetEncoding(int charset)
    {
        switch (charset) {
        case 0:
        case 1:
        case 255:
        case 1252:
            return "CP1252";
        case 2:
            return "CP_SYMBOL";
        case 77:
            return "Macintosh";
        case 128:
            return "CP932";
        case 129:
            return "CP949";
        case 130:
            return "CP1361";
        case 134:
            return "CP936";
        case 136:
            return "CP950";
        case 161:
            return "CP1253";
        case 163:
            return "CP1258";
        case 177:
            return "CP1255";
        case 178:
            return "CP1256";
        case 186:
            return "CP1257";
        case 204:
            return "CP1251";
        case 238:
            return "CP1250";
        default:
            return nullptr;
        }
    }

} // namespace rtfreaderdetail
} // namespace

// Converts stretches of 8-bit text to UTF-8, keeping one iconv descriptor
// per reader so that a document full of escapes does not reopen it for each.
class RTFReader::CodePageConverter
{
public:
    CodePageConverter() = default;
    // A copy would close the same descriptor a second time, so copying is ruled out.
    CodePageConverter(const CodePageConverter &) = delete;
    CodePageConverter &operator=(const CodePageConverter &) = delete;
    ~CodePageConverter() { close(); }

    // False when iconv does not know the encoding.
    bool select(const std::string &encoding)
    {
        // After a failed open the descriptor is invalid, so asking again for the same name tries
        // to open it again instead of reporting success.
        if (_descriptor != invalid() && encoding == _encoding)
            return true;
        close();
        _descriptor = iconv_open("UTF-8//TRANSLIT", encoding.c_str());
        _encoding = encoding;
        return _descriptor != invalid();
    }

    // Bytes the code page leaves undefined become the Latin-1 character of
    // the same value, so one stray byte never loses the whole stretch.
    // Answers false when some byte needed that.
    bool convert(const std::string &bytes, std::string &out)
    {
        // A call with null buffers puts the descriptor back into its initial state, so nothing
        // left over from an earlier stretch affects this one. It needs a select() that succeeded
        // before.
        iconv(_descriptor, nullptr, nullptr, nullptr, nullptr);
        bool complete = true;
        // The interface of iconv asks for a non-const pointer although it only reads the input,
        // hence the cast.
        char *input = const_cast<char *>(bytes.data());
        size_t inputLeft = bytes.size();
        char buffer[1024];
        // Each pass either converts bytes or steps over one, so the loop ends. A full buffer
        // (E2BIG) just means another pass, with the buffer already emptied into out.
        while (inputLeft > 0) {
            char *output = buffer;
            size_t outputLeft = sizeof buffer;
            const size_t outcome = iconv(_descriptor, &input, &inputLeft, &output, &outputLeft);
            // errno is saved at once, since the append below may allocate memory and change it.
            const int failure = errno;
            out.append(buffer, sizeof buffer - outputLeft);
            if (outcome != static_cast<size_t>(-1) || failure == E2BIG)
                continue;
            // iconv has stopped at *input, which is an undefined byte or the start of a character
            // cut off by the end of the stretch. In CP1252 the bytes E9 81 give "é" and then
            // U+0081, as 81 is undefined there.
            complete = false;
            RTFAppendUTF8(out, static_cast<uint8_t>(*input));
            ++input;
            --inputLeft;
            iconv(_descriptor, nullptr, nullptr, nullptr, nullptr);
        }
        return complete;
    }

private:
    // iconv_open reports failure as -1 cast to iconv_t, so the same value stands for "no
    // descriptor" here.
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

    void close()
    {
        if (_descriptor != invalid())
            iconv_close(_descriptor);
        _descriptor = invalid();
    }

    iconv_t _descriptor = invalid();
    std::string _encoding;
};

// Leaves out the count: runs are equal when their formatting is, whatever their length. Comparing
// the picture pointer keeps two neighbouring pictures apart when runs are merged.
bool operator==(const attr &a, const attr &b)
{
    return a.chp == b.chp && a.pap == b.pap && a.tbl == b.tbl && a.picture == b.picture;
}

RTFReader::RTFReader()
    : _converter(std::make_unique<CodePageConverter>())
{
}

RTFReader::~RTFReader() = default;

RTFReader *RTFReader::alloc()
{
    return new RTFReader();
}

// Like retain() and autorelease() below, this override just narrows the return type, so that calls
// can be chained without a cast.
RTFReader *RTFReader::init()
{
    CLObject::init();
    return this;
}

RTFReader *RTFReader::retain()
{
    CLObject::retain();
    return this;
}

RTFReader *RTFReader::autorelease()
{
    CLObject::autorelease();
    return this;
}

void RTFReader::dealloc()
{
    cleanup();
    if (_rtf)
        _rtf->release();
    _rtf = nullptr;
    CLObject::dealloc();
}

// Stores the data without reading it. Parsing waits for the first call that needs a result.
RTFReader *RTFReader::initWithRTFData(CLData *rtf)
{
    CL_PARAM_CHECK_TEXT(rtf, "rtf");
    init();
    setRtfData(rtf);
    return this;
}

// Drops earlier results even when the same object is set again, so the next call for a result
// reads the data anew.
void RTFReader::setRtfData(CLData *rtf)
{
    cleanup();
    if (rtf == _rtf)
        return;
    // The new data is retained before the old is released, which keeps it alive even if the old
    // object held the last reference to it.
    if (rtf)
        rtf->retain();
    if (_rtf)
        _rtf->release();
    _rtf = rtf;
}

// Drops everything a parse produced but keeps _rtf. This releases the string handed out by text()
// as well as the picture data and field instructions. The tables only point to those two, so they
// are emptied together with _ownedObjects.
void RTFReader::cleanup()
{
    _parsed = false;
    _outStr.clear();
    _outLength = 0;
    _outAttributes.clear();
    if (_attributedText)
        _attributedText->release();
    _attributedText = nullptr;
    _colorTable.clear();
    _fontTable.clear();
    _fieldTable.clear();
    _fieldInstructions.clear();
    _pictures.clear();
    if (_ownedObjects)
        _ownedObjects->release();
    _ownedObjects = nullptr;
    _pendingBytes.clear();
}

// Every parse starts from a fresh state, so a second parse or a retry after
// a failure reads the data as the first one did.
void RTFReader::resetReadingState()
{
    _position = nullptr;
    _end = nullptr;
    _groupDepth = 0;
    _skipUnknown = false;
    _binaryCount = 0;
    _lastParameter = 0;
    _savedStates.clear();
    _destination = rdsNorm;
    _inputState = rtfreaderdetail::inputNormal;
    _hexDigits = 0;
    _hexValue = 0;
    _chp = {};
    _pap = {};
    _sep = {};
    _dop = {};
    _tbl = {};
    _unicodeSkip = 1;
    _unicodeSkipLeft = 0;
    _highSurrogate = 0;
    _colorBeingRead = {};
    _fontBeingRead = {};
    _fontNameLength = 0;
    // It pointed into _pictures, which cleanup() has emptied.
    _currentPicture = nullptr;
}

// Answers one of the codes listed at the top of the file and reads the data anew on every call. On
// failure the partial output is dropped and _parsed stays false, so the next plainText() or text()
// tries again.
int RTFReader::parse()
{
    cleanup();
    resetReadingState();
    _outAttributes.reserve(1000);
    _pendingBytes.reserve(64);
    // Has to exist before reading starts: _routeText hands picture data over to it as soon as the
    // first hex digit of a picture arrives.
    _ownedObjects = CLMutableArray::alloc()->init();
    const int code = _RTFParse(_rtf);
    if (code != 0) {
        cleanup();
        return code;
    }
    // Instructions grow character by character while reading; they become
    // string objects once, at the end.
    for (size_t i = 0; i < _fieldTable.size(); ++i) {
        CLMutableString *instruction
            = CLMutableString::alloc()->initWithUTF8String(_fieldInstructions[i].c_str());
        _ownedObjects->addObject(instruction);
        // The array keeps the object from here on. The field entry holds a plain pointer that
        // lasts until the next cleanup().
        instruction->release();
        _fieldTable[i].instruction = instruction;
    }
    _parsed = true;
    return 0;
}

// Uses the result of an earlier parse if there is one. Null means that the data could not be
// parsed.
CLString *RTFReader::plainText()
{
    CL_PARAM_CHECK_TEXT(_rtf, "_rtf");
    if (!_parsed && parse() != 0)
        return nullptr;
    return CLString::stringWithUTF8StringLength(_outStr.data(), _outStr.size());
}

// The string is built once and stays owned by the reader. A caller who needs it beyond the next
// parse(), processRTF() or setRtfData() has to retain it, because each of these runs cleanup().
CLAttributedString *RTFReader::text()
{
    if (_attributedText)
        return _attributedText;
    CL_PARAM_CHECK_TEXT(_rtf, "_rtf");
    if (!_parsed && parse() != 0)
        return nullptr;
    _attributedText = _attributedStringFromRawAttributes()->retain();
    return _attributedText;
}

// Parses anew even when results are at hand. The attributes are handed out as the raw array of
// attr records, where neighbouring runs may still be equal. Picture pointers in them refer to the
// reader's own table and lose their target at the next cleanup().
bool RTFReader::processRTF(CLString **outString, CLData **outAttrs)
{
    CL_PARAM_CHECK_TEXT(outString, "outString");
    CL_PARAM_CHECK_TEXT(outAttrs, "outAttrs");
    if (!_rtf || parse() != 0)
        return false;
    *outString = CLString::stringWithUTF8StringLength(_outStr.data(), _outStr.size());
    *outAttrs
        = CLData::dataWithBytesLength(_outAttributes.data(), _outAttributes.size() * sizeof(attr));
    return true;
}

// Looks in the table of the last parse and does not start one, like the two look-ups below; entry
// stays untouched when the answer is false. After "{\colortbl;\red255;}" index 0 is the empty
// first entry and index 1 the red one.
bool RTFReader::colorByIndex(unsigned long index, color_def &entry)
{
    if (index >= _colorTable.size())
        return false;
    entry = _colorTable[index];
    return true;
}

// Finds a font by the number that "\f" gave it, not by its place in the table: a sole font
// declared as "\f5" is found under 5. Of two fonts with the same number the first wins.
bool RTFReader::fontByIndex(unsigned long number, font_def &entry)
{
    for (const font_def &font : _fontTable) {
        if (static_cast<unsigned long>(font.number) == number) {
            entry = font;
            return true;
        }
    }
    return false;
}

// Ids start at 1, in the order in which _changeDest met the fields. A run whose fieldId is 0 lies
// outside any field.
bool RTFReader::fieldById(int id, field_def &entry)
{
    for (const field_def &field : _fieldTable) {
        if (field.id == id) {
            entry = field;
            return true;
        }
    }
    return false;
}

// Splits the data into braces, backslash words and characters, hands each to its method and stops
// at the first code other than 0.
int RTFReader::_RTFParse(CLData *data)
{
    _position = static_cast<const uint8_t *>(data->bytes());
    _end = _position + data->length();
    while (_position < _end) {
        if (_groupDepth < 0)
            return 1;
        const uint8_t byte = *_position++;
        int code = 0;
        // Tested before the braces and the backslash: inside "\bin" data these are plain bytes and
        // must neither open or close groups nor start a word.
        if (_inputState == rtfreaderdetail::inputBinary) {
            code = _parseChar(static_cast<signed char>(byte));
        } else if (byte == '{') {
            code = _processParsedChars();
            if (code == 0)
                code = _pushRtfState();
        } else if (byte == '}') {
            // Pending characters are written before the state is restored, while the font and
            // formatting they were typed under still hold. Popping first would convert them with
            // the code page of the outer font.
            code = _processParsedChars();
            if (code == 0)
                code = _popRtfState();
        } else if (byte == '\\') {
            code = _parseRtfKeyword();
        } else if (byte == '\r' || byte == '\n') {
            // Line breaks in the data are only layout. Real ones are written as "\par", "\line" or
            // a backslash right before the break, which _parseRtfKeyword consumes itself.
            continue;
        } else if (_inputState == rtfreaderdetail::inputHex) {
            const int digit = rtfreaderdetail::hexValue(byte);
            if (digit < 0)
                return 4;
            // "\'e9" gives 14, then 14 * 16 + 9 = 233, which is passed on as one character once
            // both digits are in.
            _hexValue = _hexValue * 16 + digit;
            if (++_hexDigits == 2) {
                _inputState = rtfreaderdetail::inputNormal;
                code = _parseChar(_hexValue);
            }
        } else if (_inputState == rtfreaderdetail::inputNormal) {
            // Raw bytes are passed as signed values: 0xE9 arrives as -23, unlike the 233 that
            // "\'e9" gives, and _parseCharacter treats the two differently.
            code = _parseChar(static_cast<signed char>(byte));
        } else {
            return 6;
        }
        if (code != 0)
            return code;
    }
    // "\'" characters at the very end of the data have no later word or brace that would flush
    // them.
    const int code = _processParsedChars();
    if (code != 0)
        return code;
    if (_groupDepth < 0)
        return 1;
    return _groupDepth > 0 ? 3 : 0;
}

// Called with the backslash already consumed. Reads either a single symbol or a word with an
// optional signed number and one delimiting space: "\li-360 x" gives "li" and -360, swallows the
// space and leaves "x" as text.
int RTFReader::_parseRtfKeyword()
{
    if (_position >= _end)
        return 7;
    char keyword[32];
    if (!rtfreaderdetail::isLetter(*_position)) {
        // A symbol takes neither number nor delimiter, so a space after "\~" is text. The two
        // digits after "\'" stay in the data for _RTFParse to read.
        keyword[0] = static_cast<char>(*_position++);
        keyword[1] = 0;
        return _translateKeyword(keyword, 0, false);
    }
    size_t length = 0;
    bool overlong = false;
    while (_position < _end && rtfreaderdetail::isLetter(*_position)) {
        // Letters beyond the 31 that fit are still consumed, so the rest of a long word is not
        // taken for text.
        if (length < sizeof keyword - 1)
            keyword[length++] = static_cast<char>(*_position);
        else
            overlong = true;
        ++_position;
    }
    keyword[length] = 0;
    bool negative = false;
    if (_position < _end && *_position == '-') {
        negative = true;
        if (++_position >= _end)
            return 7;
    }
    bool hasParameter = false;
    long parameter = 0;
    // Longer digit runs than any parameter needs saturate instead of
    // overflowing; the words that use them cut the value to their width.
    constexpr long parameterLimit = 0x7FFFFFFF;
    while (_position < _end && rtfreaderdetail::isDigit(*_position)) {
        hasParameter = true;
        parameter = std::min(parameterLimit, parameter * 10 + (*_position - '0'));
        ++_position;
    }
    if (negative)
        parameter = -parameter;
    // Kept for "\bin", whose handler is not passed the parameter.
    if (hasParameter)
        _lastParameter = parameter;
    if (_position < _end && *_position == ' ')
        ++_position;
    // A word longer than the buffer matches no entry: it is unknown.
    return _translateKeyword(overlong ? "" : keyword, parameter, hasParameter);
}

int RTFReader::_translateKeyword(const char *keyword, long parameter, bool hasParameter)
{
    const rtfreaderdetail::Keyword *entry = rtfreaderdetail::findKeyword(keyword);
    if (!entry) {
        const int code = _processParsedChars();
        // The flush above has to come before this switch, because _processParsedChars drops its
        // text while the destination is rdsSkip. "{\*\generator X}" is skipped in this way, as
        // "generator" is not in the table.
        if (_skipUnknown)
            _destination = rdsSkip;
        _skipUnknown = false;
        return code;
    }
    // Cleared before the word is carried out, not after: the handler of "\*" sets the mark again,
    // for the next word alone.
    _skipUnknown = false;
    switch (entry->kind) {
    case rtfreaderdetail::Kind::Character: {
        if (entry->index != rtfreaderdetail::unicodeCharacter)
            return _parseChar(entry->index);
        const int code = _parseUnicode(hasParameter ? parameter : entry->defaultValue);
        _unicodeSkipLeft = _unicodeSkip;
        return code;
    }
    case rtfreaderdetail::Kind::Destination: {
        const int code = _processParsedChars();
        return code != 0 ? code : _changeDest(entry->index);
    }
    case rtfreaderdetail::Kind::Property: {
        // Pending text was written under the old formatting, so it goes out before the change. A
        // change of font would otherwise also alter the code page it is converted from.
        const int code = _processParsedChars();
        if (code != 0)
            return code;
        const long value
            = (!hasParameter || entry->alwaysDefault) ? entry->defaultValue : parameter;
        int property = entry->index;
        if (property == rtfreaderdetail::propFontNumber && _destination == rdsFontTable)
            property = rtfreaderdetail::propFontTableNumber;
        return _applyPropChange(property, value);
    }
    case rtfreaderdetail::Kind::Special:
        return _parseSpecialKeyword(entry->index);
    case rtfreaderdetail::Kind::Ignore:
        return 0;
    }
    return 5;
}

// Writes the value into the record the property belongs to. Nothing is stored in a skipped group:
// a "\red" or "\fcharset" there would otherwise spoil the colour or font being read, which closing
// a group does not restore.
int RTFReader::_applyPropChange(int property, long value)
{
    if (_destination == rdsSkip)
        return 0;
    const rtfreaderdetail::PropertyEntry entry = rtfreaderdetail::propertyEntry(property);
    void *record = nullptr;
    switch (entry.action) {
    case rtfreaderdetail::Action::Special:
        return _parseSpecialProperty(property, value);
    case rtfreaderdetail::Action::Character:
        record = &_chp;
        break;
    case rtfreaderdetail::Action::Paragraph:
        record = &_pap;
        break;
    case rtfreaderdetail::Action::Section:
        record = &_sep;
        break;
    case rtfreaderdetail::Action::Document:
        record = &_dop;
        break;
    case rtfreaderdetail::Action::Table:
        record = &_tbl;
        break;
    case rtfreaderdetail::Action::UnicodeSkip:
        record = &_unicodeSkip;
        break;
    case rtfreaderdetail::Action::Color:
        record = &_colorBeingRead;
        break;
    case rtfreaderdetail::Action::Font:
        record = &_fontBeingRead;
        break;
    case rtfreaderdetail::Action::Picture:
        // Picture properties need an open "\pict" group to write to. Outside of one they end the
        // parse with code 6.
        if (!_currentPicture)
            return 6;
        record = _currentPicture;
        break;
    }
    // The cast to char * makes the offset count in bytes, whatever the type of the record.
    rtfreaderdetail::storeCut(static_cast<char *>(record) + entry.offset, entry.width, value);
    return 0;
}

int RTFReader::_parseSpecialProperty(int property, long value)
{
    switch (property) {
    case rtfreaderdetail::propPard:
        // Besides alignment and indents this drops the tab stops and list values gathered so far.
        // Without a "\pard" the next paragraph inherits them all.
        _pap = {};
        return 0;
    case rtfreaderdetail::propPlain:
        _chp = {};
        return 0;
    case rtfreaderdetail::propSectd:
        _sep = {};
        return 0;
    case rtfreaderdetail::propNoSuperSub:
        _chp.superscript = 0;
        _chp.subscript = 0;
        return 0;
    case rtfreaderdetail::propTabStop:
        // Tab stops beyond the size of the array are dropped without failing the parse.
        if (_pap.tabCount < RTFMaxTabStops)
            _pap.tabStops[_pap.tabCount++] = static_cast<int16_t>(value);
        return 0;
    case rtfreaderdetail::propCell:
        // The mark is meant for the "\n" that ends the cell. _putSubstring copies _tbl into the
        // run it adds, so the mark has to be set before that call and cleared after it.
        _tbl.cellEnd = 1;
        _putSubstring("\n");
        _tbl.nestingLevel = 0;
        _tbl.inTable = 0;
        _tbl.cellEnd = 0;
        return 0;
    case rtfreaderdetail::propRow:
        // A "\lastrow" before this has already stored 2, which is kept. Any other row end is
        // marked with 1.
        if (_tbl.rowEnd == 0)
            _tbl.rowEnd = 1;
        _tbl.nestingLevel = 1;
        _tbl.inTable = 1;
        _putSubstring("\n");
        _tbl.nestingLevel = 0;
        _tbl.inTable = 0;
        _tbl.rowEnd = 0;
        return 0;
    default:
        return 5;
    }
}

// Inside a skipped group no word can start another destination, so a "\pict" there is not
// collected. Skipping ends when _popRtfState restores the destination of the outer group.
int RTFReader::_changeDest(int destination)
{
    if (_destination == rdsSkip)
        return 0;
    switch (destination) {
    case rtfreaderdetail::destPict: {
        _destination = rdsPict;
        _pictures.push_back(pict_def {});
        // From here until the group closes, picture properties and hex digits go to this record.
        _currentPicture = &_pictures.back();
        return 0;
    }
    case rtfreaderdetail::destFontTable:
        _fontBeingRead = {};
        _fontNameLength = 0;
        _destination = rdsFontTable;
        return 0;
    case rtfreaderdetail::destColorTable:
        _colorBeingRead = {};
        _destination = rdsColorTable;
        return 0;
    case rtfreaderdetail::destField: {
        // An id is the place in the table plus one, and _fieldInstructions grows in step, so field
        // 1 has its instruction at index 0. The id lives in _tbl, so closing the group brings back
        // the id of the enclosing field, which lets fields nest.
        const auto id = static_cast<int32_t>(_fieldTable.size() + 1);
        _fieldTable.push_back(field_def { id, nullptr });
        _fieldInstructions.emplace_back();
        _tbl.fieldId = id;
        return 0;
    }
    case rtfreaderdetail::destFieldInst:
        _destination = rdsFieldInst;
        return 0;
    case rtfreaderdetail::destSkip:
        _destination = rdsSkip;
        return 0;
    default:
        return 5;
    }
}

int RTFReader::_parseSpecialKeyword(int action)
{
    // "\bin" is obeyed even in a skipped group, since its raw bytes may contain braces that would
    // upset the group count. The other two have no effect there, and the digits after "\'" are
    // dropped like any skipped text.
    if (_destination == rdsSkip && action != rtfreaderdetail::specialBinary)
        return 0;
    switch (action) {
    case rtfreaderdetail::specialBinary: {
        const int code = _processParsedChars();
        // "\bin0" announces no bytes: none may be taken from the text after it.
        if (_lastParameter > 0) {
            _inputState = rtfreaderdetail::inputBinary;
            _binaryCount = _lastParameter;
        }
        return code;
    }
    case rtfreaderdetail::specialHex:
        // Nothing is flushed here, so neighbouring escapes gather into one stretch. In CP932 the
        // two bytes of "\'82\'a0" form one character and have to be converted together.
        _inputState = rtfreaderdetail::inputHex;
        _hexDigits = 0;
        _hexValue = 0;
        return 0;
    case rtfreaderdetail::specialSkipUnknown: {
        const int code = _processParsedChars();
        _skipUnknown = true;
        return code;
    }
    default:
        return 5;
    }
}

// Entry for bytes, escapes and character words. Values from 128 to 255 still need a code page,
// unlike the code points that _parseUnicode passes on.
int RTFReader::_parseChar(long c)
{
    return _parseCharacter(c, false);
}

// A \u value: negative values count from 65536, as RTF writes code points
// above 32767; a surrogate pair written as two \u words makes one character,
// and a surrogate without its partner or a value beyond Unicode becomes
// U+FFFD, so the text stays valid UTF-8.
int RTFReader::_parseUnicode(long parameter)
{
    // The fallback characters of an earlier \u end where the next \u begins.
    _unicodeSkipLeft = 0;
    long code = parameter < 0 ? parameter + 65536 : parameter;
    if (_highSurrogate && rtfreaderdetail::isLowSurrogate(code)) {
        code = 0x10000 + ((_highSurrogate - 0xD800) << 10) + (code - 0xDC00);
        // Cleared before the call, or _parseCharacter would take the first half for unpaired and
        // put U+FFFD before the character.
        _highSurrogate = 0;
        return _parseCharacter(code, true);
    }
    if (rtfreaderdetail::isHighSurrogate(code)) {
        int result = 0;
        if (_highSurrogate) {
            _highSurrogate = 0;
            result = _parseCharacter(rtfreaderdetail::replacementCharacter, true);
        }
        // The first half waits for its partner without any output. In a skipped group it is not
        // kept, as it would show up as U+FFFD in the text after the group.
        if (_destination != rdsSkip)
            _highSurrogate = static_cast<uint32_t>(code);
        return result;
    }
    if (code < 0 || code > 0x10FFFF || rtfreaderdetail::isLowSurrogate(code))
        code = rtfreaderdetail::replacementCharacter;
    return _parseCharacter(code, true);
}

// The common path of characters: counts down binary data, drops fallback characters and skipped
// text, then either holds an 8-bit character back or sends UTF-8 text to the current destination.
int RTFReader::_parseCharacter(long c, bool isCodePoint)
{
    // For "\bin3" the count is seen as 3, 2 and 1, and the third byte switches back to normal
    // reading. This comes before the early returns, so bytes that are dropped are counted too.
    if (_inputState == rtfreaderdetail::inputBinary && _binaryCount-- <= 1)
        _inputState = rtfreaderdetail::inputNormal;
    // The fallback of a \u in a skipped group is skipped there too, not
    // taken from the text after the group.
    if (_unicodeSkipLeft > 0) {
        --_unicodeSkipLeft;
        return 0;
    }
    if (_destination == rdsSkip)
        return 0;
    // The awaited second half did not come. Fallback characters have already returned above, so a
    // "?" between the two halves of a pair does not end the wait.
    if (_highSurrogate) {
        _highSurrogate = 0;
        std::string replacement;
        RTFAppendUTF8(replacement, rtfreaderdetail::replacementCharacter);
        if (const int code = _routeText(replacement, rtfreaderdetail::replacementCharacter))
            return code;
    }
    // Held back instead of converted singly, since a code page may use two bytes for one
    // character. _processParsedChars converts the whole stretch.
    if (!isCodePoint && c >= 128 && c <= 255) {
        _pendingBytes += static_cast<char>(c);
        return 0;
    }
    std::string text;
    if (isCodePoint)
        RTFAppendUTF8(text, static_cast<uint32_t>(c));
    else if ((c & 0xFF) != 0)
        RTFAppendUTF8(text, static_cast<uint8_t>(c & 0xFF));
    // Pending characters stand earlier in the data than this one, so they have to go out first.
    if (const int code = _processParsedChars())
        return code;
    if (text.empty() || c == 0)
        return 0;
    return _routeText(text, c);
}

// Sends decoded text to the current destination; c is the single character
// it came from, or 0 for converted 8-bit text.
int RTFReader::_routeText(const std::string &text, long c)
{
    switch (_destination) {
    case rdsNorm: {
        // Runs compare field by field here: this path is taken per character.
        if (!_outAttributes.empty() && !_outAttributes.back().picture
            && _outAttributes.back().chp == _chp && _outAttributes.back().tbl == _tbl
            && _outAttributes.back().pap == _pap) {
            // Extends the last run, since the formatting is unchanged. As in _putSubstring,
            // _outStr, _outLength and the count grow together, so the counts of all runs add up to
            // _outLength. A run with a picture is not extended, as it stands for the placeholder
            // of that picture.
            const size_t added = rtfreaderdetail::characterCount(text);
            _outStr += text;
            _outLength += added;
            _outAttributes.back().count += static_cast<int64_t>(added);
        } else {
            _putSubstring(text);
        }
        return 0;
    }
    case rdsFontTable:
        // The ";" completes one font. Converted 8-bit text comes with 0 for c, so it can add to a
        // name but not end it.
        if (c == ';') {
            _fontTable.push_back(_fontBeingRead);
            _fontBeingRead = {};
            _fontNameLength = 0;
            return 0;
        }
        // The closing zero may land at index RTFMaxFontName, so the name array needs one byte more
        // than that.
        if (_fontNameLength + text.size() > RTFMaxFontName)
            return 6;
        std::memcpy(_fontBeingRead.name + _fontNameLength, text.data(), text.size());
        _fontNameLength += text.size();
        _fontBeingRead.name[_fontNameLength] = 0;
        return 0;
    case rdsColorTable:
        // Every ";" completes an entry, even an empty one. The usual leading ";" thus makes entry
        // 0, and later entries keep the numbers that "\cf" refers to.
        if (c == ';') {
            _colorTable.push_back(_colorBeingRead);
            _colorBeingRead = {};
        }
        return 0;
    case rdsFieldInst:
        // Field ids are 1-based, so 0 means instruction text without an enclosing "\field" group.
        if (_tbl.fieldId <= 0 || static_cast<size_t>(_tbl.fieldId) > _fieldInstructions.size())
            return 6;
        _fieldInstructions[static_cast<size_t>(_tbl.fieldId) - 1] += text;
        return 0;
    case rdsPict: {
        if (!_currentPicture)
            return 6;
        // Spaces and other characters between the digits are left out. Values above 127 are ruled
        // out before the cast to uint8_t, which could turn them into digits: 0x141 would become
        // "A".
        if (c <= 0 || c > 127 || rtfreaderdetail::hexValue(static_cast<uint8_t>(c)) < 0)
            return 0;
        if (!_currentPicture->data) {
            // Digits gather here as text, one byte each, until _endGroupAction packs them. The
            // array is left as the owner of the data, and the record keeps a plain pointer to it.
            _currentPicture->data = CLMutableData::alloc()->initWithCapacity(4096);
            _ownedObjects->addObject(_currentPicture->data);
            _currentPicture->data->release();
        }
        const char digit = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
        _currentPicture->data->appendBytesLength(&digit, 1);
        return 0;
    }
    case rdsSkip:
        return 0;
    }
    return 0;
}

// Null leaves the choice to the document's code page. That is the answer when the current font is
// not in the table or has charset 0. A charset that charsetEncoding does not list means 1252
// instead, whatever the document says.
const char *RTFReader::currentEncodingName()
{
    for (const font_def &font : _fontTable) {
        if (font.number != _chp.fontNumber)
            continue;
        if (font.charset == 0)
            break;
        if (const char *name = rtfreaderdetail::charsetEncoding(font.charset))
            return name;
        return "CP1252";
    }
    return nullptr;
}

// The 8-bit characters collected since the last flush, converted from the
// code page of the current font (else the document's, else 1252).
int RTFReader::_processParsedChars()
{
    if (_pendingBytes.empty())
        return 0;
    std::string encoding;
    if (const char *name = currentEncodingName()) {
        encoding = name;
    } else if (_dop.codePage == 0 || _dop.codePage == 1252) {
        encoding = "CP1252";
    } else if (_dop.codePage == 65001) {
        encoding = "UTF-8";
    } else if (_dop.codePage == 10000) {
        encoding = "MACINTOSH";
    } else {
        // "\ansicpg1251", for example, becomes "CP1251".
        encoding = "CP" + std::to_string(_dop.codePage);
    }
    // iconv has no symbol code page; its letters sit where 1252 has them.
    if (encoding == "CP_SYMBOL")
        encoding = "CP1252";
    // A code page that iconv does not know is read as 1252, so its text still reaches the output.
    if (!_converter->select(encoding)) {
        encoding = "CP1252";
        _converter->select(encoding);
    }
    std::string text;
    _converter->convert(_pendingBytes, text);
    _pendingBytes.clear();
    // In normal text this starts a new run even if the formatting is unchanged;
    // _optimizeRawAttributes merges such runs later. Colour tables, pictures and skipped groups
    // have no use for converted text, so it is dropped there.
    switch (_destination) {
    case rdsNorm:
        _putSubstring(text);
        return 0;
    case rdsFontTable:
    case rdsFieldInst:
        return _routeText(text, 0);
    default:
        return 0;
    }
}

// Takes a snapshot of the formatting in force. The count stays 0 for the caller to fill in.
attr RTFReader::currentRun(pict_def *picture) const
{
    attr run {};
    run.chp = _chp;
    run.pap = _pap;
    run.tbl = _tbl;
    run.picture = picture;
    return run;
}

// Starts a new run without comparing it to the last one, and writes to the text whatever the
// current destination is. _outStr grows in bytes, _outLength and the count in characters: "é" adds
// 2 to the one and 1 to the others.
void RTFReader::_putSubstring(const std::string &text)
{
    const size_t added = rtfreaderdetail::characterCount(text);
    if (added == 0)
        return;
    _outStr += text;
    _outLength += added;
    attr run = currentRun(_currentPicture);
    run.count = static_cast<int64_t>(added);
    _outAttributes.push_back(run);
}

// Copies everything that the matching "}" has to undo. The font, colour, field and picture tables
// are not part of it, as their entries outlast the group that defined them.
int RTFReader::_pushRtfState()
{
    if (_savedStates.size() >= rtfreaderdetail::maxGroupDepth)
        return 2;
    _savedStates.push_back(
        SavedState { _chp, _pap, _sep, _dop, _tbl, _destination, _inputState, _unicodeSkip });
    _inputState = rtfreaderdetail::inputNormal;
    ++_groupDepth;
    return 0;
}

// Undoes the matching _pushRtfState. Answers 1 when there is none, which means a "}" too many.
int RTFReader::_popRtfState()
{
    if (_savedStates.empty())
        return 1;
    // A reference into the stack, so every field has to be copied out before pop_back() below.
    const SavedState &saved = _savedStates.back();
    int code = 0;
    // The two differ when the destination was changed inside this group, so a plain group nested
    // in a picture does not end the picture. The action runs before the state is restored, because
    // the picture's placeholder takes its formatting from the current records.
    if (_destination != saved.destination)
        code = _endGroupAction(_destination);
    _chp = saved.chp;
    _pap = saved.pap;
    _sep = saved.sep;
    _dop = saved.dop;
    _tbl = saved.tbl;
    _destination = saved.destination;
    _inputState = saved.inputState;
    _unicodeSkip = saved.unicodeSkip;
    _savedStates.pop_back();
    --_groupDepth;
    return code;
}

// Finishes a destination whose group closes. Pictures are the one kind that needs it; font and
// colour entries are already completed by their ";".
int RTFReader::_endGroupAction(eRTFDest destination)
{
    if (destination != rdsPict)
        return 0;
    if (_currentPicture && _currentPicture->data) {
        CLMutableData *data = _currentPicture->data;
        auto *bytes = static_cast<uint8_t *>(data->mutableBytes());
        // Two digits make one byte: the text "89504e" becomes the bytes 89 50 4E. Packing in place
        // works because position i is written only after 2i and 2i + 1 have been read. An odd last
        // digit is dropped. hexValue cannot answer -1 here, as _routeText stored nothing but hex
        // digits.
        const size_t count = data->length() / 2;
        for (size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<uint8_t>(rtfreaderdetail::hexValue(bytes[2 * i]) * 16
                + rtfreaderdetail::hexValue(bytes[2 * i + 1]));
        data->setLength(count);
        // One "\n" stands for the picture in the text. It has to be added while _currentPicture is
        // still set, since its run gets the picture pointer from there. A picture without data
        // leaves no placeholder.
        _putSubstring("\n");
    }
    _currentPicture = nullptr;
    return 0;
}

// Merges neighbouring runs of equal formatting in place, with kept as the last run of the result
// so far. Counts of 3, 2 and 4 whose first two runs are alike become 5 and 4.
void RTFReader::_optimizeRawAttributes()
{
    // An empty list has to return here, because the resize at the end would add a run to it.
    if (_outAttributes.size() < 2)
        return;
    size_t kept = 0;
    for (size_t i = 1; i < _outAttributes.size(); ++i) {
        if (_outAttributes[i] == _outAttributes[kept])
            _outAttributes[kept].count += _outAttributes[i].count;
        else
            _outAttributes[++kept] = _outAttributes[i];
    }
    _outAttributes.resize(kept + 1);
}

// Runs follow one another without gaps from the start of the text, so the position of a run is the
// sum of the counts before it. The result is autoreleased, and text() retains it.
CLAttributedString *RTFReader::_attributedStringFromRawAttributes()
{
    CLString *plain = CLString::stringWithUTF8StringLength(_outStr.data(), _outStr.size());
    CLMutableAttributedString *result
        = CLMutableAttributedString::alloc()->initWithString(plain)->autorelease();
    _optimizeRawAttributes();
    CLString *fontName = cl_string::literal("Verdana").clString();
    result->beginEditing();
    size_t location = 0;
    // Objects here are released as soon as the string holds them: a long
    // note has a run per style change, and autoreleasing each would cost
    // more than reading the RTF.
    for (const attr &run : _outAttributes) {
        // Notes take the converters' own face and size; only the style and
        // the position of the text carry over.
        CLFont *font = CLFont::alloc()->initWithNameSize(fontName, 12);
        font->_traits = (run.chp.bold ? CLFont::Bold : 0) | (run.chp.italic ? CLFont::Italic : 0);
        // Both positions share one attribute: 1 raises the text, -1 lowers it and 0 leaves it on
        // the line. If both flags are set, superscript wins.
        const int superscript = run.chp.superscript ? 1 : (run.chp.subscript ? -1 : 0);
        CLNumber *shift = CLNumber::alloc()->initWithInt(superscript);
        CLNumber *underline = CLNumber::alloc()->initWithInt(run.chp.underline);
        CLMutableDictionary *attributes = CLMutableDictionary::alloc()->init();
        attributes->setObjectForKey(font, CLFontAttributeName);
        attributes->setObjectForKey(shift, CLSuperscriptAttributeName);
        attributes->setObjectForKey(underline, CLUnderlineStyleAttributeName);
        const auto count = static_cast<size_t>(run.count);
        // The range is in characters as characterCount() counts them, so it fits only as long as
        // the string counts its positions in the same unit.
        result->setAttributesRange(attributes, CLMakeRange(location, count));
        location += count;
        attributes->release();
        underline->release();
        shift->release();
        font->release();
    }
    result->endEditing();
    return result;
}
