/*
 * Checks CLRTFUtility in both directions: RTF to WordprocessingML, plain text and attributed text,
 * and note folders to a single RTF stream with their pictures embedded, or back to a file wrapper.
 * XML is compared as serialized text, so element order, attribute order and self-closing tags
 * matter, and small helpers build the expected fragments. An exporter passed into the conversion
 * receives the pictures and can switch formatting off. Refused input shows up as null, which the
 * helpers turn into a marker string.
 */
#include "CoreTestSupport.h"

#include "core/CLAttributedString.h"
#include "core/CLData.h"
#include "core/CLFileWrapper.h"
#include "core/CLMutableDictionary.h"
#include "core/CLRTFUtility.h"
#include "core/XMLBuilders.h"
#include "core/XMLElement.h"
#include "core/kp_wordxml_export.h"

#include <vector>

namespace {
namespace rtfutilitytest {

    CLData *bytes(const std::string &text)
    {
        return CLData::dataWithBytesLength(text.data(), text.size());
    }

    // Null becomes a visible marker, so a refused conversion can't be mistaken for empty data and
    // a failing check prints something readable.
    std::string contents(CLData *data)
    {
        return data ? std::string(static_cast<const char *>(data->bytes()), data->length())
                    : "<nil>";
    }

    // Stands in for the document exporter. It notes file name, size and byte count for a picture,
    // and the element it returns is placed in the paragraph, where the tests look for it.
    class RecordingExporter : public kp_wordxml_export
    {
    public:
        XMLElement *addPicture(CLFileWrapper *picture, long width, long height) override
        {
            pictures.push_back(text(picture->filename()) + " " + std::to_string(width) + "x"
                + std::to_string(height) + " "
                + std::to_string(picture->regularFileContents()->length()));
            return elem("w:drawing");
        }
        // Grows across conversions that share one exporter, so the indexes in a test count from
        // its first conversion.
        std::vector<std::string> pictures;
    };

    // The exporter may be null when the document has no pictures.
    std::string wordML(const std::string &rtf, kp_wordxml_export *exporter = nullptr)
    {
        XMLElement *element = CLRTFUtility::wordProcessingFromRTFData(bytes(rtf), exporter);
        if (!element)
            return "<nil>";
        CLString *xml = element->XMLString();
        // XMLString() hands over a reference the caller must release, so the text is copied out
        // before that.
        const std::string result = text(xml);
        xml->release();
        return result;
    }

    // What a paragraph without text holds: a run is still written, with an empty text element.
    const std::string emptyRun = "<w:r><w:rPr/><w:t/></w:r>";

    // Alignment is written even for the default, "left", so it is part of the expected paragraph.
    std::string paragraph(const char *jc, const std::string &inner)
    {
        return std::string("<w:p><w:pPr><w:jc w:val=\"") + jc + "\"/></w:pPr>" + inner + "</w:p>";
    }

    // Without properties the serializer writes the self-closing form, and a string comparison
    // would reject an opening and closing pair.
    std::string run(const std::string &properties, const std::string &inner)
    {
        return "<w:r>"
            + (properties.empty() ? std::string("<w:rPr/>") : "<w:rPr>" + properties + "</w:rPr>")
            + inner + "</w:r>";
    }

    // xml:space keeps leading and trailing blanks, which matter where a run ends in a space. The
    // text goes in unescaped, so pass it as it should stand in the XML.
    std::string textPiece(const std::string &text)
    {
        return "<w:t xml:space=\"preserve\">" + text + "</w:t>";
    }

    // Unlike run(), these marker runs carry no w:rPr at all.
    std::string fieldChar(const char *type)
    {
        return std::string("<w:r><w:fldChar w:fldCharType=\"") + type + "\"/></w:r>";
    }

    TEST(RTFUtilityTest, ParagraphsRunsAndTabs)
    {
        PoolScope pool;
        // \qc comes after \par and so affects the second paragraph alone, which is written
        // although no \par ends it.
        EXPECT_EQ(wordML("{\\rtf1 one\\par\\qc two}"),
            "<text>" + paragraph("left", run("", textPiece("one")))
                + paragraph("center", run("", textPiece("two"))) + "</text>");
        EXPECT_EQ(wordML("{\\rtf1 a \\b bold\\b0  c}"),
            "<text>"
                + paragraph("left",
                    run("", textPiece("a ")) + run("<w:b/>", textPiece("bold"))
                        + run("", textPiece(" c")))
                + "</text>");
        // A tab splits the text into two pieces but stays inside the same run.
        EXPECT_EQ(wordML("{\\rtf1 a\\tab b}"),
            "<text>" + paragraph("left", run("", textPiece("a") + "<w:tab/>" + textPiece("b")))
                + "</text>");
        // A lone \par makes one empty paragraph, not two. With no content there is no paragraph at
        // all, and an unclosed group gives null, not a partial document.
        EXPECT_EQ(wordML("{\\rtf1 \\par}"), "<text>" + paragraph("left", emptyRun) + "</text>");
        EXPECT_EQ(wordML("{\\rtf1 }"), "<text/>");
        EXPECT_EQ(wordML("{\\rtf1 "), "<nil>");
    }

    TEST(RTFUtilityTest, ParagraphAndRunProperties)
    {
        PoolScope pool;
        // A negative \fi turns into a hanging indent with the sign removed: -360 gives w:hanging
        // 360, while a positive one gives w:firstLine further down. \fs and w:sz both count
        // half-points, so 28 passes unchanged. \cb3 picks the third declared colour, 0000FF, as
        // the shading fill.
        const std::string xml
            = wordML("{\\rtf1{\\fonttbl{\\f0 "
                     "Helvetica;}}{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue255;"
                     "\\red0\\green0\\blue255;}"
                     "\\qj\\li720\\fi-360\\tx1440\\f0\\fs28\\cf1\\cb3\\i\\ul\\super\\b x}");
        EXPECT_EQ(xml,
            "<text><w:p><w:pPr><w:jc w:val=\"both\"/><w:ind w:hanging=\"360\" w:left=\"720\"/>"
            "<w:tabs><w:tab w:val=\"left\" w:pos=\"1440\"/></w:tabs></w:pPr>"
                // In the schema's order, which Word holds to.
                + run("<w:rFonts w:ascii=\"Helvetica\" w:hAnsi=\"Helvetica\"/><w:b/><w:i/>"
                      "<w:color w:val=\"FF0000\"/><w:sz w:val=\"28\"/><w:u w:val=\"single\"/>"
                      "<w:shd w:val=\"clear\" w:fill=\"0000FF\"/><w:vertAlign w:val=\"superscript\"/>",
                    textPiece("x"))
                + "</w:p></text>");

        EXPECT_NE(wordML("{\\rtf1\\fi360 x}").find("<w:ind w:firstLine=\"360\"/>"),
            std::string::npos);

        struct : kp_wordxml_export
        {
            XMLElement *addPicture(CLFileWrapper *, long, long) override { return nullptr; }
        } exporter;
        // Clearing drops the font and size but keeps emphasis: the bold must survive.
        exporter.clearFormatting = 1;
        const std::string cleared
            = wordML("{\\rtf1{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs28\\b x}", &exporter);
        EXPECT_EQ(cleared.find("w:rFonts"), std::string::npos);
        EXPECT_EQ(cleared.find("w:sz"), std::string::npos);
        EXPECT_NE(cleared.find("<w:b/>"), std::string::npos);
    }

    TEST(RTFUtilityTest, FieldsAndCitations)
    {
        PoolScope pool;
        // A field becomes a begin mark, the instruction, a separator, the result and an end mark,
        // all between the runs of the surrounding text.
        EXPECT_EQ(wordML("{\\rtf1 a{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt link}}b}"),
            "<text>"
                + paragraph("left",
                    run("", textPiece("a")) + fieldChar("begin")
                        + "<w:r><w:instrText xml:space=\"preserve\">HYPERLINK "
                          "\"u\"</w:instrText></w:r>"
                        + fieldChar("separate") + run("", textPiece("link")) + fieldChar("end")
                        + run("", textPiece("b")))
                + "</text>");
        // An instruction starting with CITATION is wrapped in a content control, and its result is
        // left out: the end mark directly follows the separator. The trailing blank of the
        // instruction is kept.
        EXPECT_EQ(wordML("{\\rtf1 {\\field{\\*\\fldinst CITATION x }{\\fldrslt word}}}"),
            "<text>"
                + paragraph("left",
                    "<w:sdt><w:sdtPr><w:citation/></w:sdtPr><w:sdtContent>" + fieldChar("begin")
                        + "<w:r><w:instrText xml:space=\"preserve\">CITATION x </w:instrText></w:r>"
                        + fieldChar("separate") + fieldChar("end") + "</w:sdtContent></w:sdt>")
                + "</text>");
    }

    TEST(RTFUtilityTest, Tables)
    {
        PoolScope pool;
        // \intbl is repeated in front of b and d because \cell ends the in-table state. The
        // \lastrow before the final \cell costs d its cell, leaving a, b and c as the three
        // counted.
        const std::string twoByTwo
            = "{\\rtf1\\trowd\\intbl\\itap1 a\\cell\\intbl\\itap1 b\\cell\\row"
              "\\trowd\\intbl\\itap1 c\\cell\\intbl\\itap1 d\\lastrow\\cell\\row after}";
        const std::string xml = wordML(twoByTwo);
        auto count = [&](const std::string &needle) {
            size_t found = 0;
            for (size_t at = xml.find(needle); at != std::string::npos;
                 at = xml.find(needle, at + 1))
                ++found;
            return found;
        };
        EXPECT_EQ(count("<w:tbl>"), 1u);
        EXPECT_EQ(count("<w:tr>"), 2u);
        EXPECT_EQ(count("<w:tc>"), 3u)
            << "\\lastrow before the last cell makes its paragraph a row end";
        EXPECT_EQ(count("<w:gridCol w:w=\"10296\"/>"), 1u);
        // If the closing tag were absent, find would return npos, the largest size_t, and the
        // comparison would fail as well.
        EXPECT_LT(xml.find("</w:tbl>"), xml.find(textPiece("after")));

        // Here there is no \trowd, and \pard takes the following paragraph out of the table, which
        // has to be closed before it.
        const std::string open
            = wordML("{\\rtf1\\intbl\\itap1 a\\cell\\intbl\\itap1 b\\cell\\row\\pard after\\par}");
        EXPECT_LT(open.find("</w:tbl>"), open.find(textPiece("after")));
        // A table that runs to the end of the document is closed there, without a later paragraph
        // to trigger it.
        EXPECT_NE(
            wordML("{\\rtf1\\intbl\\itap1 a\\cell}").find("</w:tbl></text>"), std::string::npos);
    }

    TEST(RTFUtilityTest, PicturesGoToTheExporter)
    {
        PoolScope pool;
        RecordingExporter exporter;
        // The picture cuts the text into two runs, and the exporter's element stands between them
        // as their sibling, not inside either.
        EXPECT_EQ(wordML("{\\rtf1 one {\\pict\\pngblip\\picw100\\pich50 89504e47} two}", &exporter),
            "<text>"
                + paragraph("left",
                    run("", textPiece("one ")) + "<w:drawing/>" + run("", textPiece(" two")))
                + "</text>");
        // Without a goal the picture has no shown size: \\picw and \\pich are
        // in units of its own.
        ASSERT_EQ(exporter.pictures.size(), 1u);
        EXPECT_EQ(exporter.pictures[0], "picture.png 0x0 4");
        // A picture closing the text still reaches the document.
        EXPECT_EQ(wordML("{\\rtf1 {\\pict\\emfblip 0102}}", &exporter),
            "<text>" + paragraph("left", "<w:drawing/>") + "</text>");
        EXPECT_EQ(exporter.pictures[1], "picture.emf 0x0 2");
        // The shown size is the goal in twips, scaled, as EMU (635 a twip).
        wordML("{\\rtf1 {\\pict\\pngblip\\picw16\\pich16\\picwgoal240\\pichgoal240 89504e47}"
               "{\\pict\\pngblip\\picw16\\pich16\\picwgoal240\\pichgoal120\\picscalex50\\picscaley200 "
               "89504e47}}",
            &exporter);
        // Two from the conversions above plus two from this document.
        ASSERT_EQ(exporter.pictures.size(), 4u);
        // 240 twips times 635 is 152400 in both directions.
        EXPECT_EQ(exporter.pictures[2], "picture.png 152400x152400 4");
        // The scale is a percentage applied per axis: 240 at 50 percent is 120 twips, or 76200,
        // while 120 at 200 percent is 240 twips, or 152400.
        EXPECT_EQ(exporter.pictures[3], "picture.png 76200x152400 4");
    }

    TEST(RTFUtilityTest, PlainAndAttributedText)
    {
        PoolScope pool;
        EXPECT_EQ(text(CLRTFUtility::stringFromRTFData(bytes("{\\rtf1 a\\par b}"))), "a\nb");
        // Malformed input yields null here, not the text read before the extra brace.
        EXPECT_EQ(CLRTFUtility::stringFromRTFData(bytes("{\\rtf1 a}}")), nullptr);
        CLAttributedString *attributed = CLRTFUtility::textFromRTFData(bytes("{\\rtf1 \\b a}"));
        ASSERT_NE(attributed, nullptr);
        EXPECT_EQ(attributed->length(), 1u);
        EXPECT_EQ(CLRTFUtility::textFromRTFData(bytes("{")), nullptr);
    }

    // Builds a note folder in memory: the RTF under the name TXT.rtf and the pictures beside it. A
    // file's dictionary key equals its preferred filename, and that is the name a tag refers to.
    CLFileWrapper *noteFolder(
        const std::string &rtf, const std::vector<std::pair<std::string, std::string>> &files)
    {
        CLMutableDictionary *children = CLMutableDictionary::dictionaryWithCapacity(4);
        auto add = [&](const std::string &name, const std::string &data) {
            CLFileWrapper *file
                = CLFileWrapper::alloc()->initRegularFileWithContents(bytes(data))->autorelease();
            file->setPreferredFilename(name);
            children->setObjectForKey(file, name);
        };
        add("TXT.rtf", rtf);
        for (const auto &[name, data] : files)
            add(name, data);
        return CLFileWrapper::alloc()->initDirectoryWithFileWrappers(children)->autorelease();
    }

    // The attachment marker as it stands in a note: an inner group naming the file and its size,
    // then the single byte AC, then the outer brace. The conversion has to replace the whole of
    // it, that byte included.
    std::string tag(const std::string &name)
    {
        return "{{\\NeXTGraphic " + name
            + " \\width2000 \\height1000 \\appleattachmentpadding0}\xAC}";
    }

    TEST(RTFUtilityTest, NoteFoldersBecomeWordRTF)
    {
        PoolScope pool;
        // A note without attachments comes back byte for byte.
        EXPECT_EQ(contents(CLRTFUtility::rtf_wordRTFFromKPRTFFileWrapper(
                      noteFolder("{\\rtf1 plain}", {}))),
            "{\\rtf1 plain}");
        // The tag's size is in twips and becomes the goal size directly, while \picw and \pich get
        // a twentieth of it: 2000 gives 100 and 1000 gives 50. The picture bytes are written as
        // lowercase hex.
        EXPECT_EQ(contents(CLRTFUtility::rtf_wordRTFFromKPRTFFileWrapper(
                      noteFolder("a" + tag("image.png") + "b", { { "image.png", "\x01\xAB" } }))),
            "a{\\pict\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0\\piccropb0"
            "\\picw100\\pich50\\picwgoal2000\\pichgoal1000\\pngblip 01ab}b");
        // The extension is matched without regard to case, so JPG counts as JPEG and its byte x
        // appears as 78. The TIFF is left out, which the absence of 79, the hex of y, shows.
        const std::string jpeg = contents(CLRTFUtility::rtf_wordRTFFromKPRTFFileWrapper(noteFolder(
            tag("photo.JPG") + tag("scan.tiff"), { { "photo.JPG", "x" }, { "scan.tiff", "y" } })));
        EXPECT_NE(jpeg.find("\\jpegblip 78}"), std::string::npos);
        EXPECT_EQ(jpeg.find("79"), std::string::npos);
        // A missing picture leaves the rest of the note intact.
        EXPECT_EQ(contents(CLRTFUtility::rtf_wordRTFFromKPRTFFileWrapper(
                      noteFolder("a" + tag("gone.png") + "b", {}))),
            "ab");
        // An empty note gives null, and so does one that becomes empty once its single unresolved
        // tag is removed.
        EXPECT_EQ(CLRTFUtility::rtf_wordRTFFromKPRTFFileWrapper(noteFolder("", {})), nullptr);
        EXPECT_EQ(CLRTFUtility::rtf_wordRTFFromKPRTFFileWrapper(noteFolder(tag("gone.png"), {})),
            nullptr);
        // A null wrapper is a caller's error and throws, unlike an empty note, which returns null.
        EXPECT_EQ(thrownText([] { CLRTFUtility::rtf_wordRTFFromKPRTFFileWrapper(nullptr); }),
            paramFailure("file"));

        // In this direction empty data also gives null; other data is wrapped unchanged as a
        // regular file, not as a folder.
        EXPECT_EQ(CLRTFUtility::rtf_KPRTFFileWrapperFromWordRTF(bytes("")), nullptr);
        CLFileWrapper *wrapped = CLRTFUtility::rtf_KPRTFFileWrapperFromWordRTF(bytes("{\\rtf1 x}"));
        EXPECT_EQ(contents(wrapped->regularFileContents()), "{\\rtf1 x}");
    }

} // namespace rtfutilitytest
} // namespace
