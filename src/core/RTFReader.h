#pragma once

#include "core/CLObject.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CLAttributedString;
class CLData;
class CLMutableArray;
class CLMutableData;
class CLMutableString;

// Where the characters read go.
enum eRTFDest : int32_t {
    rdsNorm = 0,
    rdsSkip = 1,
    rdsFontTable = 2,
    rdsColorTable = 3,
    rdsFieldInst = 4,
    rdsPict = 5,
};

struct char_prop
{
    uint8_t bold;
    uint8_t italic;
    int8_t underline;
    uint8_t superscript;
    uint8_t subscript;
    int16_t fontSize; // half-points
    int16_t foregroundColor;
    int16_t backgroundColor;
    int16_t fontNumber;
    uint8_t strike;

    bool operator==(const char_prop &) const = default;
};

inline constexpr int RTFMaxTabStops = 40;

struct para_prop
{
    uint8_t justification; // 0 left, 1 right, 2 centred, 3 justified
    uint8_t direction; // 1 right to left
    int16_t rightIndent; // twips
    int16_t spaceBefore; // twips
    int16_t spaceAfter; // twips
    int16_t defaultTabWidth;
    int16_t tabStops[RTFMaxTabStops];
    uint8_t tabCount;
    int16_t leftIndent;
    int16_t firstLineIndent;
    int16_t listNumber; // \ls, 0 outside lists
    uint8_t listLevel; // \ilvl

    bool operator==(const para_prop &) const = default;
};

struct sect_prop
{
    uint8_t columns;
    int16_t pageNumberX;
    int16_t pageNumberY;
    uint8_t breakKind;
    uint8_t pageNumberFormat;
};

struct doc_prop
{
    uint16_t codePage;
    int16_t paperWidth;
    int16_t paperHeight;
    int16_t marginLeft;
    int16_t marginTop;
    int16_t marginRight;
    int16_t marginBottom;
    int16_t firstPageNumber;
    uint8_t facingPages;
    uint8_t landscape;
};

struct table_state
{
    uint8_t nestingLevel; // \itap
    uint8_t inTable; // \intbl
    uint8_t rowDefinition; // \trowd
    uint8_t cellEnd;
    uint8_t rowEnd; // 1 end of a row, 2 end of the last row
    int32_t fieldId; // 0 outside fields

    bool operator==(const table_state &) const = default;
};

enum RTFPictureType : int16_t {
    RTFPictureUnknown = 0,
    RTFPictureEMF = 1,
    RTFPicturePNG = 2,
    RTFPictureJPEG = 3,
    RTFPictureMacPICT = 4,
    RTFPictureOS2Metafile = 5,
    RTFPictureWindowsMetafile = 6,
    RTFPictureDIB = 7,
    RTFPictureDDB = 8,
};

struct pict_def
{
    int16_t type; // RTFPictureType
    int16_t width; // \picw
    int16_t height; // \pich
    int16_t scaleX;
    int16_t scaleY;
    // The size shown, in twips before scaling (\picwgoal, \pichgoal); 0 when
    // not given.
    int16_t goalWidth;
    int16_t goalHeight;
    // Hex digits while the group is read, the decoded bytes afterwards; null
    // when the group had no digits. Kept alive by the reader.
    CLMutableData *data;
};

// One raw attribute run: count characters of the text with these properties.
struct attr
{
    int64_t count;
    char_prop chp;
    para_prop pap;
    table_state tbl;
    pict_def *picture;
};

// Equal when everything but the count is.
bool operator==(const attr &a, const attr &b);

struct color_def
{
    int16_t red;
    int16_t green;
    int16_t blue;
};

inline constexpr int RTFMaxFontName = 200;

struct font_def
{
    int16_t number;
    int16_t charset; // \fcharset
    int16_t family; // 0 nil, 1 roman, 2 swiss, 3 modern, 4 script, 5 decor, 6 tech, 7 bidi
    char name[RTFMaxFontName + 1]; // UTF-8
};

struct field_def
{
    int32_t id; // position in the field table + 1
    CLMutableString *instruction; // kept alive by the reader
};

// Reads RTF into plain text plus raw attribute runs, with the font, colour
// and field tables and the pictures met on the way. Usage:
// RTFReader::alloc()->initWithRTFData(rtf), then plainText(), text() or
// processRTF(&string, &runs); bad data gives null / false, never a crash.
class RTFReader : public CLObject
{
public:
    static RTFReader *alloc();

    RTFReader *init() override;
    void dealloc() override;
    RTFReader *retain() override;
    RTFReader *autorelease() override;

    virtual RTFReader *initWithRTFData(CLData *rtf);

    void setRtfData(CLData *rtf);
    // 0 on success, else the code of the fault met (see RTFReader.cpp).
    int parse();
    CLString *plainText();
    // Held by the reader.
    CLAttributedString *text();
    // The text and a data of consecutive attr records covering it.
    bool processRTF(CLString **outString, CLData **outAttrs);
    bool colorByIndex(unsigned long index, color_def &entry);
    bool fontByIndex(unsigned long number, font_def &entry);
    bool fieldById(int id, field_def &entry);
    void cleanup();

protected:
    RTFReader();
    ~RTFReader() override;

private:
    struct SavedState
    {
        char_prop chp;
        para_prop pap;
        sect_prop sep;
        doc_prop dop;
        table_state tbl;
        eRTFDest destination;
        int32_t inputState;
        uint8_t unicodeSkip;
    };
    class CodePageConverter;

    void resetReadingState();
    int _RTFParse(CLData *data);
    int _parseRtfKeyword();
    int _translateKeyword(const char *keyword, long parameter, bool hasParameter);
    int _applyPropChange(int property, long value);
    int _parseSpecialProperty(int property, long value);
    int _changeDest(int destination);
    int _parseSpecialKeyword(int action);
    int _parseChar(long c);
    int _parseCharacter(long c, bool isCodePoint);
    int _parseUnicode(long parameter);
    int _routeText(const std::string &text, long c);
    int _processParsedChars();
    void _putSubstring(const std::string &text);
    int _pushRtfState();
    int _popRtfState();
    int _endGroupAction(eRTFDest destination);
    void _optimizeRawAttributes();
    CLAttributedString *_attributedStringFromRawAttributes();
    const char *currentEncodingName();
    attr currentRun(pict_def *picture) const;

    // Results.
    bool _parsed = false;
    std::string _outStr; // UTF-8
    size_t _outLength = 0; // characters of _outStr
    std::vector<attr> _outAttributes;
    CLAttributedString *_attributedText = nullptr;
    std::vector<color_def> _colorTable;
    std::vector<font_def> _fontTable;
    std::vector<field_def> _fieldTable;
    std::vector<std::string> _fieldInstructions;
    std::deque<pict_def> _pictures;
    CLMutableArray *_ownedObjects = nullptr;

    // Reading state.
    CLData *_rtf = nullptr;
    const uint8_t *_position = nullptr;
    const uint8_t *_end = nullptr;
    std::string _pendingBytes;
    int32_t _groupDepth = 0;
    bool _skipUnknown = false;
    int64_t _binaryCount = 0;
    int64_t _lastParameter = 0;
    std::vector<SavedState> _savedStates;
    eRTFDest _destination = rdsNorm;
    int32_t _inputState = 0;
    int _hexDigits = 0;
    int _hexValue = 0;
    char_prop _chp {};
    para_prop _pap {};
    sect_prop _sep {};
    doc_prop _dop {};
    table_state _tbl {};
    uint8_t _unicodeSkip = 1;
    int64_t _unicodeSkipLeft = 0;
    uint32_t _highSurrogate = 0;
    color_def _colorBeingRead {};
    font_def _fontBeingRead {};
    size_t _fontNameLength = 0;
    pict_def *_currentPicture = nullptr;
    std::unique_ptr<CodePageConverter> _converter;
};
