#include "core/CLRTFUtility.h"

#include "core/CLAttributedString.h"
#include "core/CLAutoreleasePool.h"
#include "core/CLCheck.h"
#include "core/CLData.h"
#include "core/CLFileWrapper.h"
#include "core/CLLog.h"
#include "core/CLMutableString.h"
#include "core/CLUTF8Text.h"
#include "core/RTFReader.h"
#include "core/RTFUnicode.h"
#include "core/XMLBuilders.h"
#include "core/XMLElement.h"
#include "core/kp_wordxml_export.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

CLStringConst KPRTFUtilityException = { "RTFUtilityException", 0, nullptr };

namespace {
namespace rtfutilitydetail {

    // The attachment tag of note RTF, in code page 1252 bytes: "}", the not
    // sign, "}" closes it.
    constexpr std::string_view tagOpening = "{{\\NeXTGraphic ";
    constexpr std::string_view tagClosing = "}\xAC}";

    // The byte range of the first attachment tag; not found with length 0.
    CLRange rangeOfImageTag(std::string_view text)
    {
        const size_t start = text.find(tagOpening);
        if (start == std::string_view::npos)
            return CLNotFoundRange();
        const size_t close = text.find(tagClosing, start);
        if (close == std::string_view::npos)
            return CLNotFoundRange();
        return CLMakeRange(start, close + tagClosing.size() - start);
    }

    std::string dataText(CLData *data)
    {
        if (!data || data->length() == 0)
            return {};
        return std::string(static_cast<const char *>(data->bytes()), data->length());
    }

    long numberAfter(std::string_view part, std::string_view word)
    {
        const std::string digits(part.substr(part.find(word) + word.size()));
        return std::strtol(digits.c_str(), nullptr, 10);
    }

    struct AttachmentTag
    {
        std::string name; // code page 1252 bytes
        std::string type; // lower-case extension
        long width = 0; // points
        long height = 0;
    };

    AttachmentTag parseTag(std::string_view tag)
    {
        AttachmentTag parsed;
        size_t start = 0;
        while (start <= tag.size()) {
            const size_t end = std::min(tag.find('\\', start), tag.size());
            const std::string_view part = tag.substr(start, end - start);
            start = end + 1;
            if (const size_t at = part.find("NeXTGraphic "); at != std::string_view::npos) {
                std::string_view name = part.substr(at + 12);
                if (!name.empty() && name.back() == ' ')
                    name.remove_suffix(1);
                parsed.name = name;
                const size_t dot = parsed.name.rfind('.');
                parsed.type
                    = dot == std::string::npos ? std::string() : parsed.name.substr(dot + 1);
                for (char &c : parsed.type)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            if (part.find("width") != std::string_view::npos)
                parsed.width = numberAfter(part, "width") / 20;
            else if (part.find("height") != std::string_view::npos)
                parsed.height = numberAfter(part.substr(0, part.find('}')), "height") / 20;
        }
        return parsed;
    }

    // The \pict group of one attachment, or nothing when it cannot be embedded.
    std::string embeddedPicture(CLFileWrapper *folder, const AttachmentTag &tag)
    {
        if (tag.name.empty())
            return {};
        CLString *name = CLString::alloc()
                             ->initWithBytesLengthEncoding(
                                 tag.name.data(), tag.name.size(), CLWindowsCP1252StringEncoding)
                             ->autorelease();
        CLFileWrapper *picture = folder->lookupFilename(name);
        CLData *contents = picture ? picture->regularFileContents() : nullptr;
        // One lost picture must not cost the note its text: leave it out.
        if (!contents || contents->length() == 0) {
            CLLog("RTF attachment '%s' has no picture file", name->UTF8String());
            return {};
        }
        std::string blip;
        if (tag.type == "png")
            blip = "png";
        else if (tag.type == "jpe" || tag.type == "jpg" || tag.type == "jpeg")
            blip = "jpeg";
        else
            return {};
        char header[300];
        std::snprintf(header, sizeof header,
            "{\\pict\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0\\piccropb0"
            "\\picw%ld\\pich%ld\\picwgoal%ld\\pichgoal%ld\\%sblip ",
            tag.width, tag.height, tag.width * 20, tag.height * 20, blip.c_str());
        std::string group = header;
        const auto *bytes = static_cast<const unsigned char *>(contents->bytes());
        static constexpr char digits[] = "0123456789abcdef";
        group.reserve(group.size() + contents->length() * 2 + 1);
        for (size_t i = 0; i < contents->length(); ++i) {
            group += digits[bytes[i] >> 4];
            group += digits[bytes[i] & 0x0F];
        }
        group += '}';
        return group;
    }

    // Builds the WordprocessingML of one RTF text, paragraph by paragraph.
    class WordProcessingBuilder
    {
    public:
        WordProcessingBuilder(RTFReader *reader, kp_wordxml_export *exporter, XMLElement *result)
            : _reader(reader)
            , _exporter(exporter)
            , _result(result)
        {
        }

        void build(const std::u32string &text, std::vector<attr> runs);

    private:
        XMLElement *paragraphFor(const para_prop &pap);
        XMLElement *runPropertiesFor(const char_prop &chp);
        void changeField(int32_t fieldId);
        void closeField();
        void addTextPieces(XMLElement *run, std::u32string_view segment);
        void addPicture(pict_def *picture);
        void finishParagraph(const attr &last, bool picture);
        XMLElement *borders(cl_string name);
        XMLElement *fieldCharacterRun(cl_string type);
        XMLElement *instructionRun(CLString *instruction);

        RTFReader *_reader;
        kp_wordxml_export *_exporter;
        XMLElement *_result;
        XMLElement *_paragraph = nullptr;
        bool _paragraphHasContent = false;
        XMLElement *_table = nullptr;
        XMLElement *_row = nullptr;
        XMLElement *_cell = nullptr;
        int32_t _openField = 0;
        bool _fieldBegun = false;
        bool _fieldIsCitation = false;
        bool _skipCitationPiece = false;
    };

    std::u32string decodeUTF8(const char *text)
    {
        std::u32string decoded;
        for (uint32_t code = utf8_unichar_next(&text); code != 0; code = utf8_unichar_next(&text))
            decoded += static_cast<char32_t>(code);
        return decoded;
    }

    std::string encodeUTF8(std::u32string_view text)
    {
        std::string encoded;
        for (const char32_t code : text)
            RTFAppendUTF8(encoded, code);
        return encoded;
    }

    [[noreturn]] void raiseConversion(const char *reason)
    {
        CLException::raiseFormat(KPRTFUtilityException, "%s", reason);
        std::abort();
    }

    std::string hexColor(const color_def &color)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%02X%02X%02X", color.red & 0xFF, color.green & 0xFF,
            color.blue & 0xFF);
        return text;
    }

    void WordProcessingBuilder::build(const std::u32string &text, std::vector<attr> runs)
    {
        size_t position = 0;
        size_t runIndex = 0;
        int64_t runUsed = 0;
        while (position < text.size()) {
            const size_t lineFeed = text.find(U'\n', position);
            const size_t paragraphEnd
                = lineFeed == std::u32string::npos ? text.size() : lineFeed + 1;
            if (runIndex >= runs.size())
                raiseConversion("attributes do not match string length");
            if (!_paragraph) {
                _paragraph = paragraphFor(runs[runIndex].pap);
                _paragraphHasContent = false;
            }
            const attr *last = nullptr;
            while (position < paragraphEnd) {
                if (runIndex >= runs.size())
                    raiseConversion("attributes do not match string length");
                const attr &run = runs[runIndex];
                const int64_t remaining = run.count - runUsed;
                if (remaining <= 0)
                    raiseConversion("empty rtf text run");
                if (run.tbl.fieldId != _openField)
                    changeField(run.tbl.fieldId);
                const size_t segmentEnd
                    = std::min(paragraphEnd, position + static_cast<size_t>(remaining));
                XMLElement *element = elem("w:r");
                element->addChild(runPropertiesFor(run.chp));
                const unsigned before = element->childCount();
                addTextPieces(
                    element, std::u32string_view(text).substr(position, segmentEnd - position));
                if (element->childCount() > before) {
                    _paragraph->addChild(element);
                    _paragraphHasContent = true;
                }
                runUsed += static_cast<int64_t>(segmentEnd - position);
                position = segmentEnd;
                last = &run;
                if (runUsed == run.count) {
                    ++runIndex;
                    runUsed = 0;
                }
            }
            // A field left open by the end of the text would leave Word a
            // begin without its end.
            if (position == text.size())
                closeField();
            const bool picture = last->picture && text[paragraphEnd - 1] == U'\n';
            if (picture)
                addPicture(last->picture);
            finishParagraph(*last, picture);
        }
        // A picture paragraph waits for the text after it; at the end of the
        // text it is complete.
        if (_paragraph)
            _result->addChild(_paragraph);
        if (_table)
            _result->addChild(_table);
    }

    XMLElement *WordProcessingBuilder::paragraphFor(const para_prop &pap)
    {
        static constexpr const char *justifications[] = { "left", "right", "center", "both" };
        XMLElement *properties = elem("w:pPr");
        properties->addChild(elem("w:jc", "w:val", justifications[pap.justification & 3]));
        if (pap.leftIndent != 0 || pap.firstLineIndent != 0) {
            XMLElement *indent = elem("w:ind");
            // WordprocessingML takes no negative first-line indent: the
            // hanging indent of a list item is its own attribute.
            if (pap.firstLineIndent > 0)
                indent->setStringValueForAttributeName(
                    std::to_string(pap.firstLineIndent), "w:firstLine"_cl);
            else if (pap.firstLineIndent < 0)
                indent->setStringValueForAttributeName(
                    std::to_string(-static_cast<int>(pap.firstLineIndent)), "w:hanging"_cl);
            if (pap.leftIndent != 0)
                indent->setStringValueForAttributeName(std::to_string(pap.leftIndent), "w:left"_cl);
            properties->addChild(indent);
        }
        if (pap.tabCount > 0) {
            XMLElement *tabs = elem("w:tabs");
            for (int i = 0; i < std::min<int>(pap.tabCount, RTFMaxTabStops); ++i)
                tabs->addChild(
                    elem("w:tab", "w:val", "left", "w:pos", std::to_string(pap.tabStops[i])));
            properties->addChild(tabs);
        }
        return elems("w:p", properties);
    }

    // In the order WordprocessingML's schema gives them: Word ignores a run
    // property out of its place (a font after "w:b" leaves the run in the
    // document's font). The font names the non-ASCII Latin letters too, which
    // Word otherwise draws in the document's font.
    XMLElement *WordProcessingBuilder::runPropertiesFor(const char_prop &chp)
    {
        XMLElement *properties = elem("w:rPr");
        font_def font {};
        if (chp.fontNumber >= 0
            && _reader->fontByIndex(static_cast<unsigned long>(chp.fontNumber), font)
            && font.name[0] != 0)
            properties->addChild(elem("w:rFonts", "w:ascii", font.name, "w:hAnsi", font.name));
        if (chp.bold)
            properties->addChild(elem("w:b"));
        if (chp.italic)
            properties->addChild(elem("w:i"));
        color_def color {};
        if (chp.foregroundColor > 0
            && _reader->colorByIndex(static_cast<unsigned long>(chp.foregroundColor), color))
            properties->addChild(elem("w:color", "w:val", hexColor(color)));
        if (chp.fontSize > 0)
            properties->addChild(elem("w:sz", "w:val", std::to_string(chp.fontSize)));
        if (chp.underline)
            properties->addChild(elem("w:u", "w:val", "single"));
        if (chp.backgroundColor > 0
            && _reader->colorByIndex(static_cast<unsigned long>(chp.backgroundColor), color)
            && hexColor(color) != "FFFFFF")
            properties->addChild(elem("w:shd", "w:val", "clear", "w:fill", hexColor(color)));
        if (chp.superscript)
            properties->addChild(elem("w:vertAlign", "w:val", "superscript"));
        if (chp.subscript)
            properties->addChild(elem("w:vertAlign", "w:val", "subscript"));
        return properties;
    }

    XMLElement *WordProcessingBuilder::fieldCharacterRun(cl_string type)
    {
        return elems("w:r", elem("w:fldChar", "w:fldCharType", type));
    }

    XMLElement *WordProcessingBuilder::instructionRun(CLString *instruction)
    {
        return elems("w:r", elem("w:instrText", instruction, "xml:space", "preserve"));
    }

    void WordProcessingBuilder::closeField()
    {
        if (_openField > 0 && _fieldBegun && !_fieldIsCitation)
            _paragraph->addChild(fieldCharacterRun("end"));
        _openField = 0;
        _fieldBegun = false;
        _fieldIsCitation = false;
        _skipCitationPiece = false;
    }

    void WordProcessingBuilder::changeField(int32_t fieldId)
    {
        closeField();
        _openField = fieldId;
        field_def field {};
        if (fieldId <= 0 || !_reader->fieldById(fieldId, field) || !field.instruction)
            return;
        _fieldBegun = true;
        if (field.instruction->hasPrefix("CITATION "_cl)) {
            _fieldIsCitation = true;
            _skipCitationPiece = true;
            XMLElement *content = elem("w:sdtContent");
            content->addChild(fieldCharacterRun("begin"));
            content->addChild(instructionRun(field.instruction));
            content->addChild(fieldCharacterRun("separate"));
            content->addChild(fieldCharacterRun("end"));
            _paragraph->addChild(elems("w:sdt", elems("w:sdtPr", elem("w:citation")), content));
            _paragraphHasContent = true;
            return;
        }
        _paragraph->addChild(fieldCharacterRun("begin"));
        _paragraph->addChild(instructionRun(field.instruction));
        _paragraph->addChild(fieldCharacterRun("separate"));
        _paragraphHasContent = true;
    }

    void WordProcessingBuilder::addTextPieces(XMLElement *run, std::u32string_view segment)
    {
        size_t at = 0;
        while (at < segment.size()) {
            if (segment[at] == U'\t') {
                run->addChild(elem("w:tab"));
                ++at;
                continue;
            }
            const size_t tab = segment.find(U'\t', at);
            const size_t end = tab == std::u32string_view::npos ? segment.size() : tab;
            std::u32string_view piece = segment.substr(at, end - at);
            at = end;
            if (piece.back() == U'\n')
                piece.remove_suffix(1);
            if (_skipCitationPiece) {
                _skipCitationPiece = false;
                continue;
            }
            if (piece.empty())
                continue;
            run->addChild(elem("w:t", encodeUTF8(piece), "xml:space", "preserve"));
        }
    }

    void WordProcessingBuilder::addPicture(pict_def *picture)
    {
        if (!_exporter || !picture->data || picture->data->length() == 0)
            return;
        const char *extension = picture->type == RTFPictureEMF ? "emf"
            : picture->type == RTFPicturePNG                   ? "png"
            : picture->type == RTFPictureJPEG                  ? "jpg"
                                                               : "dat";
        CLFileWrapper *wrapper
            = CLFileWrapper::alloc()->initRegularFileWithContents(picture->data)->autorelease();
        wrapper->setFilename(std::string("picture.") + extension);
        // The size the text shows is the goal scaled, in twips; \picw and
        // \pich are the picture's own units (pixels, twips or hundredths of a
        // millimetre, by writer and kind), no size to show.
        const auto emu = [](int goal, int percent) {
            return goal > 0 ? std::lround(goal * (percent > 0 ? percent : 100) / 100.0 * 635.0) : 0L;
        };
        long extentX = emu(picture->goalWidth, picture->scaleX);
        long extentY = emu(picture->goalHeight, picture->scaleY);
        if (extentX <= 0 || extentY <= 0)
            extentX = extentY = 0;
        if (XMLElement *shown = _exporter->addPicture(wrapper, extentX, extentY)) {
            _paragraph->addChild(shown);
            _paragraphHasContent = true;
        }
    }

    XMLElement *WordProcessingBuilder::borders(cl_string name)
    {
        XMLElement *list = elem(name);
        for (const char *side : { "w:top", "w:left", "w:bottom", "w:right" })
            list->addChild(
                elem(side, "w:val", "single", "w:sz", "4", "w:space", "0", "w:color", "auto"));
        return list;
    }

    void WordProcessingBuilder::finishParagraph(const attr &last, bool picture)
    {
        if (!_paragraphHasContent) {
            _paragraph->addChild(elems("w:r", elem("w:rPr"), elem("w:t", "")));
            _paragraphHasContent = true;
        }
        const table_state &table = last.tbl;
        if (_table && !table.inTable) {
            _result->addChild(_table);
            _table = _row = _cell = nullptr;
        }
        if (table.inTable && table.nestingLevel >= 1 && !_table && table.rowEnd == 0) {
            XMLElement *properties
                = elems("w:tblPr", elem("w:tblW", "w:w", "5000", "w:type", "pct"));
            properties->addChild(borders("w:tblBorders"));
            _table
                = elems("w:tbl", properties, elems("w:tblGrid", elem("w:gridCol", "w:w", "10296")));
        }
        if (!_table) {
            if (picture)
                return;
            _result->addChild(_paragraph);
            _paragraph = nullptr;
            return;
        }
        if (table.rowEnd == 1 || table.rowEnd == 2) {
            _paragraph = nullptr;
            _row = _cell = nullptr;
            if (table.rowEnd == 2) {
                _result->addChild(_table);
                _table = nullptr;
            }
            return;
        }
        if (!_row) {
            _row = elem("w:tr");
            _table->addChild(_row);
        }
        if (!_cell) {
            _cell = elems("w:tc", elems("w:tcPr", borders("w:tcBorders")));
            _row->addChild(_cell);
        }
        _cell->addChild(_paragraph);
        _paragraph = nullptr;
        if (table.cellEnd)
            _cell = nullptr;
    }

    // Releases the conversion's own pool however the conversion ends.
    class PoolGuard
    {
    public:
        PoolGuard()
            : _pool(CLAutoreleasePool::alloc()->init())
        {
        }
        ~PoolGuard() { _pool->release(); }
        PoolGuard(const PoolGuard &) = delete;
        PoolGuard &operator=(const PoolGuard &) = delete;

    private:
        CLAutoreleasePool *_pool;
    };

} // namespace rtfutilitydetail
} // namespace

CLFileWrapper *CLRTFUtility::rtf_KPRTFFileWrapperFromWordRTF(CLData *rtf)
{
    if (!rtf || rtf->length() == 0)
        return nullptr;
    return CLFileWrapper::alloc()->initRegularFileWithContents(rtf)->autorelease();
}

CLData *CLRTFUtility::rtf_wordRTFFromKPRTFFileWrapper(CLFileWrapper *file)
{
    CL_PARAM_CHECK_TEXT(file, "file");
    if (file->isRegularFile()) {
        CLData *contents = file->regularFileContents();
        return contents && contents->length() > 0 ? contents : nullptr;
    }
    CLFileWrapper *note = file->lookupFilename("TXT.rtf"_cl);
    CLData *contents = note ? note->regularFileContents() : nullptr;
    std::string text = rtfutilitydetail::dataText(contents);
    if (text.empty())
        return nullptr;
    bool found = false;
    for (CLRange tag = rtfutilitydetail::rangeOfImageTag(text); tag.location != CLNotFound;
         tag = rtfutilitydetail::rangeOfImageTag(text)) {
        found = true;
        const std::string_view tagText = std::string_view(text).substr(tag.location, tag.length);
        const std::string picture
            = rtfutilitydetail::embeddedPicture(file, rtfutilitydetail::parseTag(tagText));
        text.replace(tag.location, tag.length, picture);
    }
    if (!found)
        return contents;
    return text.empty() ? nullptr : CLData::dataWithBytesLength(text.data(), text.size());
}

CLString *CLRTFUtility::stringFromRTFData(CLData *rtf)
{
    RTFReader *reader = RTFReader::alloc()->initWithRTFData(rtf);
    CLString *text = reader->plainText();
    if (text)
        text->retain();
    reader->release();
    return text ? text->autorelease() : nullptr;
}

CLAttributedString *CLRTFUtility::textFromRTFData(CLData *rtf)
{
    RTFReader *reader = RTFReader::alloc()->initWithRTFData(rtf);
    CLAttributedString *text = reader->text();
    if (text)
        text->retain();
    reader->release();
    return text ? text->autorelease() : nullptr;
}

XMLElement *CLRTFUtility::wordProcessingFromRTFData(CLData *rtf, kp_wordxml_export *exporter)
{
    XMLElement *result = elem("text");
    rtfutilitydetail::PoolGuard pool;
    RTFReader *reader = RTFReader::alloc()->initWithRTFData(rtf)->autorelease();
    CLString *text = nullptr;
    CLData *rawRuns = nullptr;
    if (!reader->processRTF(&text, &rawRuns))
        return nullptr;
    std::vector<attr> runs(rawRuns->length() / sizeof(attr));
    if (!runs.empty())
        std::memcpy(runs.data(), rawRuns->bytes(), runs.size() * sizeof(attr));
    if (exporter && exporter->clearFormatting) {
        for (attr &run : runs) {
            run.chp.fontNumber = -1;
            run.chp.fontSize = -1;
        }
    }
    const std::u32string characters = rtfutilitydetail::decodeUTF8(text->UTF8String());
    if (characters.empty())
        return result;
    rtfutilitydetail::WordProcessingBuilder(reader, exporter, result)
        .build(characters, std::move(runs));
    return result;
}
