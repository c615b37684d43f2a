#pragma once

#include "core/CLObject.h"
#include "core/cl_string.h"

#include <string>
#include <vector>

class CLData;

// Builds a 7-bit RTF document piece by piece: control words through push(),
// text through typeText(), font and colour numbers from fontNumber() and
// colorNumber(), which fill the document's tables; rtfData() answers the
// whole document and may be asked again after more pieces.
class RTFWriter : public CLObject
{
public:
    static RTFWriter *alloc();

    RTFWriter *init() override;
    void dealloc() override;
    RTFWriter *retain() override;
    RTFWriter *autorelease() override;

    void push(cl_string code);
    // Groups written once after the colour table (a list table).
    void pushHeader(cl_string code);
    void typeText(cl_string text);
    // The font table's number of the font; a new name is entered with its
    // family class ("roman", "swiss", "modern", "script", "decor", "tech" or
    // "nil" when unknown), a known one keeps the class it was entered with.
    int fontNumber(cl_string name, const char *family = "roman");
    int colorNumber(int red, int green, int blue);
    CLData *rtfData();
    bool isEmpty();
    void clearAll();
    char *get_buf(int size);

protected:
    RTFWriter() = default;

private:
    struct Font
    {
        std::string name;
        std::string family;
    };
    std::vector<Font> _fontTable;
    std::vector<std::string> _colorTable;
    std::string _header;
    std::string _body; // UTF-8
    std::vector<char> _scratch;
};
