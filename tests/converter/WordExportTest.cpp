#include "ConverterTestSupport.h"

#include "converter/KPPackager.h"
#include "converter/MMDocument.h"
#include "converter/kp_node.h"
#include "converter/kp_style.h"
#include "core/CLMutableDictionary.h"
#include "core/CLNumber.h"

#include "core/CLData.h"
#include "core/CLFileWrapper.h"
#include "core/CLZipFileWrapper.h"
#include "converter/KPConverter.h"
#include "converter/KPCvt.h"
#include "support/CommandOutput.h"
#include "support/OfficeSuite.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <vector>

#include <zlib.h>

using namespace convertertest;

namespace officepackagerstest {
// The package checker's verdict (OfficePackagersTest.cpp).
std::string outsideCheck(const std::string &path);
}

namespace wordexporttest {

// Builds the map of the run's intermediate document.
std::function<void(MMDocument *)> &mapScript()
{
    static std::function<void(MMDocument *)> shared;
    return shared;
}

class MapPackager : public KPPackager
{
public:
    static KPPackager *make() { return new MapPackager(); }
    void readFromFile(cl_string) override { }
    bool canConvertToDocument() override { return true; }
    void convertToDocument(MMDocument *document) override
    {
        if (mapScript())
            mapScript()(document);
    }

protected:
    MapPackager() = default;
};

// Root, A (with A1 and A1's child A1a), B, and an excluded C.
void smallMap(MMDocument *document)
{
    kp_branch root(document->addRootBranchWithTitle("Root"));
    kp_branch a(root.addBranchWithTitle("A"));
    kp_branch a1(a.addBranchWithTitle("A1"));
    a1.addBranchWithTitle("A1a");
    root.addBranchWithTitle("B");
    kp_branch(root.addBranchWithTitle("C")).setIncludeInExport(false);
}

class WordExport : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static bool registered = false;
        if (!registered)
            KPPackager::registerFormatFactoryFunc("TESTMAP", &MapPackager::make);
        registered = true;
    }
    void SetUp() override
    {
        context = KPCvtContextCreate();
        mapScript() = smallMap;
        std::ofstream(dir / "in.map") << "";
    }
    void TearDown() override
    {
        KPCvtContextRelease(context);
        mapScript() = {};
    }

    // The Word template of the resources, its main part's body replaced when
    // a body is given.
    std::string writeTemplate(const std::string &bodyXml = {}, const std::string &stylesXml = {})
    {
        return packTemplate("word-template", bodyXml, stylesXml);
    }

    // A template folder of the resources packed, without the parts left out.
    std::string packTemplate(const char *templateFolder, const std::string &bodyXml = {},
        const std::string &stylesXml = {}, const std::vector<std::string> &leftOut = {},
        const std::string &mainType = {})
    {
        PoolScope pool;
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(resourcesPath()) / templateFolder;
        CLFileWrapper *zip = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
        for (const auto &entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            const std::string name = fs::relative(entry.path(), folder).generic_string();
            if (std::find(leftOut.begin(), leftOut.end(), name) != leftOut.end())
                continue;
            std::stringstream bytes;
            bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
            std::string contents = bytes.str();
            if (name == "word/document.xml" && !bodyXml.empty())
                contents = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
                    + bodyXml + "</w:body></w:document>";
            const std::string templateType
                = "application/"
                  "vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
            if (name == "[Content_Types].xml" && !mainType.empty()
                && contents.find(templateType) != std::string::npos)
                contents.replace(contents.find(templateType), templateType.size(), mainType);
            if (name == "word/styles.xml" && !stylesXml.empty())
                contents = "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                    + stylesXml + "</w:styles>";
            zip->addFileWrapperAtPath(name.c_str())
                ->setRegularFileContents(CLData::dataWithBytesLength(contents.data(), contents.size()));
        }
        const std::string path = dir / "template.dotx";
        zip->writeToFileAtomicallyUpdateFilenames(path.c_str(), true, false);
        zip->release();
        return path;
    }

    // Runs the export with the options; "" on success, else the run's error.
    std::string run(const std::vector<std::pair<const char *, const char *>> &options = {},
        const std::string &templatePath = {}, const std::function<void(int64_t)> &answer = {})
    {
        const std::string tmpl = templatePath.empty() ? writeTemplate() : templatePath;
        KPCvtSetPropertyStr(context, "ResourcesFilePath", resourcesPath().c_str());
        KPCvtSetPropertyStr(context, "InputFilePath", (dir / "in.map").c_str());
        KPCvtSetPropertyStr(context, "InputFileFormat", "TESTMAP");
        KPCvtSetPropertyStr(context, "TemplateFilePath", tmpl.c_str());
        KPCvtSetPropertyStr(context, "OutputFilePath", output().c_str());
        for (const auto &[name, value] : options)
            KPCvtSetPropertyStr(context, name, value);
        if (KPCvtRun(context) != 0)
            return "the run did not start";
        if (hostLoop(context, answer) == 0)
            return "";
        return str(KPCvtGetPropertyStr(context, "KPCvt_Error", nullptr));
    }

    std::string output() { return dir / "out.docx"; }

    // The outside reader's facts of a kind ("p", "bookmark" ...), in order.
    std::vector<std::string> facts(const std::string &kind)
    {
        const std::string command = "python3 '" + std::string(ZT_FIXTURES) + "/office/word_outline.py' '" + output()
            + "' 2>&1";
        FILE *pipe = popen(command.c_str(), "r");
        std::vector<std::string> found;
        if (!pipe)
            return { "python3 could not be run" };
        char line[4096];
        while (fgets(line, sizeof line, pipe)) {
            std::string text = line;
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            if (text.rfind(kind + " ", 0) == 0)
                found.push_back(text.substr(kind.size() + 1));
            else if (text.rfind("Traceback", 0) == 0)
                found.push_back(text);
        }
        pclose(pipe);
        return found;
    }

    // The output's main part as text; empty when there is none.
    std::string mainPart()
    {
        PoolScope pool;
        auto *out = CLZipFileWrapper::alloc()->initWithPath(output().c_str());
        CLFileWrapper *part = out ? out->autorelease()->lookupFileWrapperAtPath("word/document.xml") : nullptr;
        CLData *bytes = part ? part->regularFileContents() : nullptr;
        return bytes ? std::string(static_cast<const char *>(bytes->bytes()), bytes->length()) : std::string();
    }

    TempDirectory dir;
    KPCvtContext *context = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(WordExport, HeadingsReplaceTheSampleContentBetweenTheMarkers)
{
    ASSERT_EQ(run(), "");
    EXPECT_EQ(facts("type"), Lines { "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml" });
    // The shipped template has no title page of its own, so the map's root
    // opens the document (a Word import then finds the map's own root);
    // every exported branch gets a heading followed by one empty paragraph;
    // the excluded branch is left out.
    EXPECT_EQ(facts("p"),
        (Lines { "Title Root", "- ", "Heading1 A", "- ", "Heading2 A1", "- ", "Heading3 A1a", "- ", "Heading1 B", "- " }));
    EXPECT_EQ(facts("x"), Lines { "w:sectPr" });
}

TEST_F(WordExport, ATemplatesTitlePageStaysUnlessLeftOut)
{
    const std::string withCover = "<w:p><w:r><w:t>Cover</w:t></w:r></w:p><w:p><w:r><w:t>%CONTENT_START%</w:t></w:r></w:p>"
                                  "<w:p><w:r><w:t>sample</w:t></w:r></w:p><w:p><w:r><w:t>%CONTENT_END%</w:t></w:r></w:p>";
    ASSERT_EQ(run({}, writeTemplate(withCover)), "");
    Lines paragraphs = facts("p");
    ASSERT_GE(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[0], "- Cover");
    EXPECT_EQ(paragraphs[1], "Title Root");

    ASSERT_EQ(run({ { "msword-include_title_page", "0" } }, writeTemplate(withCover)), "");
    paragraphs = facts("p");
    ASSERT_FALSE(paragraphs.empty());
    EXPECT_EQ(paragraphs.front(), "Title Root");
}

TEST_F(WordExport, ContentWindowsOfOddTemplates)
{
    const std::string start = "<w:p><w:r><w:t>%CONTENT_START%</w:t></w:r></w:p>";
    const std::string end = "<w:p><w:r><w:t>%CONTENT_END%</w:t></w:r></w:p>";
    const std::string sample = "<w:p><w:r><w:t>sample</w:t></w:r></w:p>";
    const std::string table = "<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>";
    struct Case
    {
        const char *name;
        std::string body;
        Lines bodyOrder;
    };
    // "H" stands for the exported content (the root heading, its filler
    // paragraph and the rest), so the template's remains show around it.
    const std::vector<Case> cases = {
        { "no end marker: paragraphs to the end go, tables stay", start + sample + table, { "H", "w:tbl" } },
        { "start after end: only the end marker goes", sample + end + start + sample,
            { "p sample", "p %CONTENT_START%", "H", "p sample" } },
        { "both markers in one paragraph",
            sample + "<w:p><w:r><w:t>%CONTENT_START%</w:t></w:r><w:r><w:t>%CONTENT_END%</w:t></w:r></w:p>" + sample,
            { "p sample", "H", "p sample" } },
        { "empty body", "<!-- -->", { "H" } },
        { "table inside the window stays", start + sample + table + end, { "H", "w:tbl" } },
    };
    mapScript() = [](MMDocument *document) { document->addRootBranchWithTitle("Root"); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run({}, writeTemplate(c.body)), "");
        const std::string command = "python3 '" + std::string(ZT_FIXTURES) + "/office/word_outline.py' '" + output() + "'";
        Lines order;
        FILE *pipe = popen(command.c_str(), "r");
        char line[4096];
        bool inExport = false;
        while (pipe && fgets(line, sizeof line, pipe)) {
            std::string text = line;
            text.pop_back();
            if (text == "p Title Root") {
                order.push_back("H");
                inExport = true;
                continue;
            }
            if (inExport && text == "p - ") {
                inExport = false;
                continue;
            }
            if (text.rfind("p ", 0) == 0)
                order.push_back("p " + text.substr(text.find(' ', 2) + 1));
            else if (text.rfind("x ", 0) == 0)
                order.push_back(text.substr(2));
        }
        if (pipe)
            pclose(pipe);
        EXPECT_EQ(order, c.bodyOrder);
    }
}

TEST_F(WordExport, RootChoiceFiltersAndHeadingLevels)
{
    const std::string deepUid = "{DEEP-BRANCH}";
    mapScript() = [&deepUid](MMDocument *document) {
        smallMap(document);
        kp_branch second(document->addRootBranchWithTitle("Second"));
        XMLElement *deep = second.addBranchWithTitle("D0");
        kp_branch(deep).setUid(deepUid);
        XMLElement *at = deep;
        for (int level = 1; level <= 12; ++level)
            at = kp_branch(at).addBranchWithTitle(("D" + std::to_string(level)).c_str());
    };
    // A title names a root branch; a uid below the roots makes its level the base.
    ASSERT_EQ(run({ { "RootBranchToExport", "Second" } }), "");
    Lines paragraphs = facts("p");
    ASSERT_GE(paragraphs.size(), 26u);
    EXPECT_EQ(paragraphs[0], "Title Second");
    EXPECT_EQ(paragraphs[2], "Heading1 D0");
    EXPECT_EQ(paragraphs[paragraphs.size() - 2], "Heading9 D12");

    KPCvtSetPropertyStr(context, "RootBranchToExport", deepUid.c_str());
    ASSERT_EQ(run(), "");
    paragraphs = facts("p");
    EXPECT_EQ(paragraphs[0], "Title D0");
    EXPECT_EQ(paragraphs[2], "Heading1 D1");

    // A filter takes exactly the listed branches whose parents are taken.
    mapScript() = [](MMDocument *document) {
        kp_branch root(document->addRootBranchWithTitle("Root"));
        const kp_branch a1 = addBranchWithUid(addBranchWithUid(root, "A", "a"), "A1", "a1");
        addBranchWithUid(a1, "A1a", "a1a");
        addBranchWithUid(addBranchWithUid(root, "B", "b"), "B1", "b1");
    };
    KPCvtSetPropertyStr(context, "RootBranchToExport", nullptr);
    for (const char *uid : { "a", "a1", "b1" })
        KPCvtSetPropertyStrWithIndex(context, "FilteredBranchesToExport",
            uint32_t(KPCvtGetPropertyCount(context, "FilteredBranchesToExport")), uid);
    ASSERT_EQ(run(), "");
    EXPECT_EQ(facts("p"), (Lines { "Title Root", "- ", "Heading1 A", "- ", "Heading2 A1", "- " }));

    KPCvtSetPropertyStr(context, "RootBranchToExport", "no such branch");
    EXPECT_EQ(run(), "No root branch to export");
    KPCvtSetPropertyStr(context, "RootBranchToExport", nullptr);
}

TEST_F(WordExport, ShortUidsStandForThemselvesAndLongOnesNeverCollideWithThem)
{
    mapScript() = [](MMDocument *document) {
        kp_branch root(document->addRootBranchWithTitle("Root"));
        root.setUid("0");
        root.addBranchWithTitle("Long one");
        kp_branch(root.addBranchWithTitle("Short")).setUid("ab");
        root.addBranchWithTitle("Long two");
    };
    ASSERT_EQ(run(), "");
    Lines branchMarks;
    for (const std::string &name : facts("bookmark")) {
        if (name.rfind("BRANCH", 0) == 0)
            branchMarks.push_back(name);
    }
    EXPECT_EQ(branchMarks, (Lines { "BRANCH_0", "BRANCH_00000000", "BRANCH_ab", "BRANCH_00000001" }));
}

TEST_F(WordExport, DefaultLanguageReachesDocumentStylesAndSettings)
{
    ASSERT_EQ(run({ { "msword-default_doc_language", "de-DE" } }), "");
    const Lines languages = facts("lang");
    ASSERT_FALSE(languages.empty());
    for (const std::string &language : languages)
        EXPECT_EQ(language, "de-DE");
}

} // namespace wordexporttest

namespace wordexporttest {

TEST_F(WordExport, PreRenderedTableOfContentsListsHeadingsUpToTheLimit)
{
    ASSERT_EQ(run({ { "msword-table_of_contents", "1" }, { "msword-numbering_until", "2" } }), "");
    // Each branch takes two bookmark ids and the root one more, so the first
    // listed heading's bookmark is named after id 13.
    EXPECT_EQ(facts("toc"), (Lines { "_Toc4400013", "_Toc4400014", "_Toc4400015" }));
    const Lines paragraphs = facts("p");
    ASSERT_GE(paragraphs.size(), 7u);
    EXPECT_EQ(Lines(paragraphs.begin(), paragraphs.begin() + 7),
        (Lines { "Title Root", "TOC1 A", "TOC2 A1", "TOC1 B", "- ", "- ", "- " }));
    EXPECT_EQ(facts("update"), Lines { "true" });
    // The headings carry the bookmarks the entries link to.
    const Lines marks = facts("bookmark");
    EXPECT_NE(std::find(marks.begin(), marks.end(), "_Toc4400013"), marks.end());
    EXPECT_NE(std::find(marks.begin(), marks.end(), "_Toc"), marks.end());
}

// The template's own headings are listed too, wherever they stand: here one
// in a table after the window, whose properties hold more than its style;
// its bookmark starts the paragraph's content, right after the properties.
TEST_F(WordExport, PreRenderedTableOfContentsListsTheTemplatesNestedHeadings)
{
    const std::string tmpl = writeTemplate("<w:p><w:r><w:t>%CONTENT_START%</w:t></w:r></w:p>"
                                           "<w:p><w:r><w:t>sample</w:t></w:r></w:p>"
                                           "<w:p><w:r><w:t>%CONTENT_END%</w:t></w:r></w:p>"
                                           "<w:tbl><w:tr><w:tc><w:p><w:pPr><w:keepNext/><w:pStyle w:val=\"Heading1\"/>"
                                           "<w:jc w:val=\"left\"/></w:pPr><w:r><w:t>Appendix</w:t></w:r></w:p>"
                                           "<w:p><w:pPr><w:pStyle/></w:pPr><w:r><w:t>Unstyled</w:t></w:r></w:p>"
                                           "</w:tc></w:tr></w:tbl>");
    ASSERT_EQ(run({ { "msword-table_of_contents", "1" }, { "msword-numbering_until", "2" } }, tmpl), "");
    EXPECT_EQ(facts("toc"), (Lines { "_Toc4400013", "_Toc4400014", "_Toc4400015", "_Toc4400016" }));
    const std::string xml = mainPart();
    EXPECT_NE(xml.find("<w:pPr><w:keepNext/><w:pStyle w:val=\"Heading1\"/><w:jc w:val=\"left\"/></w:pPr>"
                       "<w:bookmarkStart w:id=\"15\" w:name=\"_Toc4400016\"/><w:r><w:t>Appendix</w:t>"),
        std::string::npos)
        << xml;
    // No bookmark of any heading stands among its properties.
    EXPECT_FALSE(std::regex_search(xml, std::regex("<w:pPr>(?:(?!</w:pPr>).)*<w:bookmarkStart")));
    const size_t entry = xml.find("<w:t xml:space=\"preserve\">Appendix</w:t>");
    EXPECT_LT(entry, xml.find("<w:tbl>"));
    EXPECT_EQ(xml.find("Unstyled</w:t></w:r><w:bookmarkEnd"), std::string::npos);
}

TEST_F(WordExport, FieldTableOfContentsIsLeftForWordToFill)
{
    ASSERT_EQ(run({ { "msword-table_of_contents_autoupdate", "1" } }), "");
    EXPECT_TRUE(facts("toc").empty());
    const Lines paragraphs = facts("p");
    ASSERT_GE(paragraphs.size(), 3u);
    EXPECT_EQ(Lines(paragraphs.begin(), paragraphs.begin() + 3), (Lines { "Title Root", "TOC1 ", "- " }));
    EXPECT_EQ(facts("update"), Lines { "true" });
}

TEST_F(WordExport, TemplateWithoutHeadingStylesStillGetsThePageBreakAndUpdate)
{
    // The exporter takes the template's own heading ids; ids that do not
    // begin with "Heading" give headings the table does not list.
    const std::string tmpl = writeTemplate({},
        "<w:style w:type=\"paragraph\" w:styleId=\"Kop1\"><w:name w:val=\"heading 1\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Hoofdtitel\"><w:name w:val=\"Title\"/></w:style>");
    ASSERT_EQ(run({ { "msword-table_of_contents", "1" } }, tmpl), "");
    EXPECT_TRUE(facts("toc").empty());
    const Lines paragraphs = facts("p");
    ASSERT_GE(paragraphs.size(), 4u);
    EXPECT_EQ(Lines(paragraphs.begin(), paragraphs.begin() + 4), (Lines { "Hoofdtitel Root", "- ", "- ", "Kop1 A" }));
    EXPECT_EQ(facts("update"), Lines { "true" });
}

} // namespace wordexporttest

namespace wordexporttest {

TEST_F(WordExport, TaskTablesAndAnUnreadableDateCostsOnlyItsRow)
{
    mapScript() = [](MMDocument *document) {
        document->setTimescale("taskmanagement");
        kp_branch root(document->addRootBranchWithTitle("Root"));
        kp_branch a(root.addBranchWithTitle("A"));
        a.setDates("Y2024/5/17", "Y2024/5/20", nullptr);
        a.setPriority(499);
        a.setPercentcomplete(50);
        a.addTaskResource("Ann");
        a.addTaskResource("Bob");
        kp_branch b(root.addBranchWithTitle("B"));
        b.setDates("X12", "Y2024/6/1", nullptr);
        b.setPriority(1001);
        b.setPercentcomplete(101);
    };
    ASSERT_EQ(run({ { "msword-branch-dates", "1" }, { "msword-branch-priority", "1" },
                  { "msword-branch-completion", "1" }, { "msword-branch-resources", "1" } }),
        "");
    // The root has no dates, and priority and completion take their defaults;
    // B's priority and completion are out of range.
    Lines rows = facts("row");
    ASSERT_EQ(rows.size(), 8u) << testing::PrintToString(rows);
    EXPECT_EQ(rows[2].substr(0, 11), "Start Date|");
    EXPECT_EQ(rows[3].substr(0, 9), "End Date|");
    EXPECT_EQ(rows[7].substr(0, 9), "End Date|");
    rows[2] = rows[3] = rows[7] = "";
    EXPECT_EQ(rows,
        (Lines { "Priority|Normal", "Completion|0%", "", "", "Priority|Low", "Completion|50%", "Resources|Ann;Bob", "" }));
    Lines kinds;
    for (const std::string &name : facts("bookmark")) {
        if ((name.rfind("_ZT3T", 0) == 0 || name.rfind("_ZT3D", 0) == 0) && name.rfind("_ZT3TS", 0) != 0)
            kinds.push_back(name.substr(0, name.rfind('_')));
    }
    // The values without each bookmark's own id.
    EXPECT_EQ(kinds,
        (Lines { "_ZT3TP_500", "_ZT3TC_0", "_ZT3DS_S2024v5v17", "_ZT3DE_S2024v5v20", "_ZT3TP_499", "_ZT3TC_50",
            "_ZT3TR_Ann", "_ZT3TR_Bob", "_ZT3DE_S2024v6v1" }));
    EXPECT_EQ(KPCvtGetPropertyCount(context, "KPCvt_Warnings"), 1);
    EXPECT_EQ(str(KPCvtGetPropertyStrWithIndex(context, "KPCvt_Warnings", 0, nullptr)),
        "The start date of \"B\" could not be read and is left out.");
}

} // namespace wordexporttest

namespace wordexporttest {

TEST_F(WordExport, RichTextNotesBecomeParagraphsAndHtmlNotesChunks)
{
    mapScript() = [](MMDocument *document) {
        kp_branch root(document->addRootBranchWithTitle("Root"));
        kp_branch a(root.addBranchWithTitle("A"));
        const auto file = [](const std::string &bytes) {
            CLFileWrapper *made = CLFileWrapper::alloc()->initRegularFileWithContents(
                CLData::dataWithBytesLength(bytes.data(), bytes.size()));
            return static_cast<CLFileWrapper *>(made->autorelease());
        };
        a.addTextNote(document->addTextNoteTitleFileWrapper("n", file("{\\rtf1\\ansi Hello note\\par}"), false));
        kp_branch(root.addBranchWithTitle("B"))
            .addTextNote(document->addTextNoteTitleFileWrapper("h", file("<html><body>Hi</body></html>"), true));
    };
    ASSERT_EQ(run({ { "msword-branch-textnotes", "1" } }), "");
    const Lines paragraphs = facts("p");
    ASSERT_GE(paragraphs.size(), 4u);
    EXPECT_EQ(paragraphs[2], "Heading1 A");
    EXPECT_EQ(paragraphs[3].substr(paragraphs[3].find(' ') + 1), "Hello note");
    EXPECT_EQ(facts("x"), (Lines { "w:altChunk", "w:sectPr" }));
    EXPECT_EQ(officepackagerstest::outsideCheck(output()), "ok");
}

} // namespace wordexporttest

namespace wordexporttest {

TEST_F(WordExport, ConnectionsReferToExportedBranchesOnly)
{
    mapScript() = [](MMDocument *document) {
        kp_branch root(document->addRootBranchWithTitle("Root"));
        kp_branch a(root.addBranchWithTitle("A"));
        kp_branch(root.addBranchWithTitle("B")).setUid("b");
        kp_branch c(root.addBranchWithTitle("C"));
        c.setUid("c");
        c.setIncludeInExport(false);
        a.addConnection("to B", "b");
        a.addConnection("to C", "c");
        a.addConnection("nowhere", "zz");
    };
    ASSERT_EQ(run({ { "msword-branch-connections", "1" } }), "");
    const Lines paragraphs = facts("p");
    ASSERT_GE(paragraphs.size(), 5u);
    EXPECT_EQ(Lines(paragraphs.begin() + 2, paragraphs.begin() + 5), (Lines { "Heading1 A", "- See B", "Heading1 B" }));
    const Lines marks = facts("bookmark");
    EXPECT_NE(std::find_if(marks.begin(), marks.end(), [](const std::string &m) { return m.rfind("_ZT3BC_0_0_0_0_b_", 0) == 0; }),
        marks.end());
}

// A project's task shows its priority as a number; one without a priority
// gets no row, where the number 500 would read as one.
TEST_F(WordExport, AProjectTaskWithoutAPriorityHasNoPriorityRow)
{
    mapScript() = [](MMDocument *document) {
        document->setTimescale("projectmanagement");
        kp_branch root(document->addRootBranchWithTitle("Root"));
        kp_branch(root.addBranchWithTitle("Given")).setPriority(300);
        root.addBranchWithTitle("Unset");
    };
    ASSERT_EQ(run({ { "msword-branch-priority", "1" } }), "");
    const Lines rows = facts("row");
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Priority|300"), 1) << testing::PrintToString(rows);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Priority|500"), 0) << testing::PrintToString(rows);
}

} // namespace wordexporttest

namespace wordexporttest {

// A fingerprint that stays the same from build to build (unlike std::hash).
std::uint64_t fnv1a(const void *bytes, size_t length)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ static_cast<const unsigned char *>(bytes)[i]) * 1099511628211ull;
    return hash;
}

// Guards the main part byte for byte while the exporter is reworked for
// speed: a map using headings to the numbering limit and past it, the listed
// table of contents, task rows, notes and connections. An intended change to
// the output updates the expected fingerprint, after checking the document.
TEST_F(WordExport, MainPartOfARichMapIsUnchanged)
{
    mapScript() = [](MMDocument *document) {
        document->setTimescale("taskmanagement");
        kp_branch root(document->addRootBranchWithTitle("Root"));
        for (int i = 0; i < 3; ++i) {
            kp_branch top(root.addBranchWithTitle("Top " + std::to_string(i)));
            top.setUid("t" + std::to_string(i));
            top.setDates("Y2024/5/17", "Y2024/5/20", nullptr);
            top.setPriority(300 + i);
            top.setPercentcomplete(25 * i);
            top.addTaskResource("Ann");
            if (i > 0)
                top.addConnection("back", "t" + std::to_string(i - 1));
            kp_branch middle(top.addBranchWithTitle("Middle " + std::to_string(i)));
            kp_branch deep(middle.addBranchWithTitle("Deep & <odd> " + std::to_string(i)));
            deep.addBranchWithTitle("Deeper " + std::to_string(i));
        }
    };
    ASSERT_EQ(run({ { "msword-table_of_contents", "1" }, { "msword-numbering_until", "3" },
                  { "msword-branch-dates", "1" }, { "msword-branch-priority", "1" },
                  { "msword-branch-completion", "1" }, { "msword-branch-resources", "1" },
                  { "msword-branch-connections", "1" } }),
        "");
    PoolScope pool;
    CLZipFileWrapper *out = CLZipFileWrapper::alloc()->initWithPath(output().c_str());
    out->autorelease();
    CLFileWrapper *part = out->lookupFileWrapperAtPath("word/document.xml");
    ASSERT_NE(part, nullptr);
    CLData *bytes = part->regularFileContents();
    EXPECT_EQ(fnv1a(bytes->bytes(), bytes->length()), 11760377326145645782ull)
        << std::string(static_cast<const char *>(bytes->bytes()), bytes->length());
}

} // namespace wordexporttest

namespace wordexporttest {

// The heading styles that carry a number, as python's zipfile and xml.etree
// read the styles part, and whether the main part names the numbering part.
std::string numberedHeadingStyles(const std::string &path)
{
    const std::string script = "import sys, zipfile, xml.etree.ElementTree as E\n"
                               "W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                               "z = zipfile.ZipFile(sys.argv[1])\n"
                               "for s in E.fromstring(z.read('word/styles.xml')).iter(W + 'style'):\n"
                               "    if s.find(W + 'pPr/' + W + 'numPr') is not None:\n"
                               "        print(s.get(W + 'styleId'), end=' ')\n"
                               "rels = z.read('word/_rels/document.xml.rels').decode()\n"
                               "print('numbering.xml' in rels and 'word/numbering.xml' in z.namelist())\n";
    return commandOutput("python3 -c \"" + script + "\" '" + path + "' 2>&1");
}

// The chosen depth numbers the headings down to it, as Word shows them: the
// template's heading styles keep their numbers to that level, and an office
// suite shows "1", "1.1" before the titles; no numbering keeps none.
TEST_F(WordExport, HeadingsAreNumberedDownToTheChosenLevel)
{
    const struct
    {
        const char *until;
        const char *numbered;
    } cases[] = {
        { "0", "True" },
        { "2", "Heading1 Heading2 True" },
        { "9", "Heading1 Heading2 Heading3 Heading4 Heading5 Heading6 Heading7 Heading8 Heading9 True" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.until);
        ASSERT_EQ(run({ { "msword-numbering_until", c.until } }), "");
        EXPECT_EQ(numberedHeadingStyles(output()), c.numbered);
    }
    ASSERT_EQ(run({ { "msword-numbering_until", "2" } }), "");
    std::string shown;
    ASSERT_TRUE(officesuite::textOf(output(), shown)) << shown;
    // Each numbered title on a line after its number (the reader may run
    // the narrow gap together); the third level without one.
    for (const char *line : { "\n1 ?A\n", "\n1\\.1 ?A1\n", "\nA1a\n", "\n2 ?B\n" })
        EXPECT_TRUE(std::regex_search(shown, std::regex(line))) << line << "\n" << shown;
}

// A map without sources gets no bibliography: no heading over nothing in the
// text or in the contents.
TEST_F(WordExport, NoSourcesNoBibliography)
{
    mapScript() = [](MMDocument *document) {
        smallMap(document);
        document->setBibliographySourcesData(CLData::dataWithBytesLength("<sources/>", 10));
    };
    ASSERT_EQ(run({ { "msword-bibliography", "1" }, { "msword-bibliography_headingtext", "Bibliography" },
                  { "msword-table_of_contents", "1" } }),
        "");
    for (const std::string &paragraph : facts("p"))
        EXPECT_EQ(paragraph.find("Bibliography"), std::string::npos) << paragraph;
    EXPECT_EQ(facts("x"), Lines { "w:sectPr" });
    EXPECT_EQ(mainPart().find("BIBLIOGRAPHY"), std::string::npos);
}

// A Word document holding the paragraphs, as the host answers a request to
// turn HTML into Word text.
std::string wordDocumentBytes(const std::string &dir, const std::string &bodyXml)
{
    PoolScope pool;
    const std::string xml = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                            "<w:body>" + bodyXml + "</w:body></w:document>";
    CLFileWrapper *zip = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
    zip->addFileWrapperAtPath("word/document.xml")
        ->setRegularFileContents(CLData::dataWithBytesLength(xml.data(), xml.size()));
    const std::string path = dir + "/answer.docx";
    zip->writeToFileAtomicallyUpdateFilenames(path.c_str(), true, false);
    zip->release();
    std::stringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

// HTML notes become the document's own paragraphs through the host's
// conversion, which every reader shows; without an answer they stay chunks.
TEST_F(WordExport, HtmlNotesBecomeParagraphsThroughTheHost)
{
    mapScript() = [](MMDocument *document) {
        kp_branch root(document->addRootBranchWithTitle("Root"));
        const std::string html = "<html><body><p>Hi</p></body></html>";
        CLFileWrapper *file = CLFileWrapper::alloc()->initRegularFileWithContents(
            CLData::dataWithBytesLength(html.data(), html.size()));
        file->autorelease();
        kp_branch(root.addBranchWithTitle("B")).addTextNote(document->addTextNoteTitleFileWrapper("h", file, true));
    };
    const std::string answer
        = wordDocumentBytes(dir.path, "<w:p><w:r><w:t>First line</w:t></w:r></w:p><w:tbl/><w:p><w:r><w:t>Second</w:t></w:r></w:p>");
    int asked = 0;
    ASSERT_EQ(run({ { "msword-branch-textnotes", "1" } }, {},
                  [&](int64_t request) {
                      if (request != KPCVT_REQUEST_HTML2WORDML)
                          return;
                      ++asked;
                      KPCvtSetPropertyData(context, "Html2WordML", answer.data(), uint32_t(answer.size()));
                  }),
        "");
    EXPECT_EQ(asked, 1);
    const Lines paragraphs = facts("p");
    EXPECT_EQ(paragraphs, (Lines { "Title Root", "- ", "Heading1 B", "- First line", "- Second" }));
    EXPECT_EQ(facts("x"), Lines { "w:sectPr" });
    EXPECT_EQ(officepackagerstest::outsideCheck(output()), "ok");
}

// With the chunk option a rich-text note goes in whole: a file in the rtf
// folder named by the note's uid without its braces, which the main part's
// chunk points at; with the conversion option too, the host's Word document
// takes its place in the docx folder.
TEST_F(WordExport, NotesAsChunksAreFilesNamedByTheirUid)
{
    const std::string rtf = "{\\rtf1\\ansi Hello note\\par}";
    mapScript() = [rtf](MMDocument *document) {
        kp_branch root(document->addRootBranchWithTitle("Root"));
        CLFileWrapper *file = CLFileWrapper::alloc()->initRegularFileWithContents(
            CLData::dataWithBytesLength(rtf.data(), rtf.size()));
        file->autorelease();
        kp_branch(root.addBranchWithTitle("A")).addTextNote(document->addTextNoteTitleFileWrapper("n", file, false));
    };
    // The chunk's target in the main part's relationships, and the file there.
    const auto chunk = [this](const std::string &folder) -> std::pair<std::string, std::string> {
        PoolScope pool;
        auto *out = CLZipFileWrapper::alloc()->initWithPath(output().c_str());
        if (!out)
            return {};
        out->autorelease();
        CLFileWrapper *rels = out->lookupFileWrapperAtPath("word/_rels/document.xml.rels");
        CLData *relBytes = rels ? rels->regularFileContents() : nullptr;
        if (!relBytes)
            return {};
        const std::string text(static_cast<const char *>(relBytes->bytes()), relBytes->length());
        const std::regex target("Target=\"/" + folder + "/([^\"]+)\"");
        std::smatch found;
        if (!std::regex_search(text, found, target))
            return {};
        const std::string name = found[1];
        CLFileWrapper *part = out->lookupFileWrapperAtPath((folder + "/" + name).c_str());
        CLData *bytes = part ? part->regularFileContents() : nullptr;
        return { name, bytes ? std::string(static_cast<const char *>(bytes->bytes()), bytes->length()) : "" };
    };
    const std::regex uidName("[0-9A-Fa-f-]{36}\\.(rtf|docx)");

    ASSERT_EQ(run({ { "msword-branch-textnotes", "1" }, { "msword-branch-textnotes_altchunks", "1" } }), "");
    const auto [rtfName, rtfBytes] = chunk("rtf");
    EXPECT_TRUE(std::regex_match(rtfName, uidName)) << rtfName;
    EXPECT_EQ(rtfBytes, rtf);
    EXPECT_EQ(facts("x"), (Lines { "w:altChunk", "w:sectPr" }));
    EXPECT_EQ(officepackagerstest::outsideCheck(output()), "ok");

    const std::string word = wordDocumentBytes(dir.path, "<w:p><w:r><w:t>Hello note</w:t></w:r></w:p>");
    KPCvtContextRelease(context);
    context = KPCvtContextCreate();
    int asked = 0;
    ASSERT_EQ(run({ { "msword-branch-textnotes", "1" }, { "msword-branch-textnotes_altchunks", "1" },
                      { "msword-convert-textnote-to-docx", "1" } },
                  {},
                  [&](int64_t request) {
                      if (request != KPCVT_REQUEST_RTF2DOCX)
                          return;
                      ++asked;
                      KPCvtSetPropertyData(context, "Rtf2Docx", word.data(), uint32_t(word.size()));
                  }),
        "");
    EXPECT_EQ(asked, 1);
    const auto [docxName, docxBytes] = chunk("docx");
    EXPECT_TRUE(std::regex_match(docxName, uidName)) << docxName;
    EXPECT_EQ(docxBytes, word);
    EXPECT_EQ(chunk("rtf").first, "");
    EXPECT_EQ(officepackagerstest::outsideCheck(output()), "ok");
}

// Without a chosen root every root of the map goes out, each under a title
// of its own; a chosen one goes out alone.
TEST_F(WordExport, EveryRootGoesOutUnlessOneIsChosen)
{
    mapScript() = [](MMDocument *document) {
        kp_branch root(document->addRootBranchWithTitle("Root"));
        root.addBranchWithTitle("A");
        kp_branch second(document->addRootBranchWithTitle("Second"));
        second.addBranchWithTitle("S1");
    };
    ASSERT_EQ(run(), "");
    EXPECT_EQ(facts("p"), (Lines { "Title Root", "- ", "Heading1 A", "- ", "Title Second", "- ", "Heading1 S1", "- " }));
    ASSERT_EQ(run({ { "RootBranchToExport", "Second" } }), "");
    EXPECT_EQ(facts("p"), (Lines { "Title Second", "- ", "Heading1 S1", "- " }));
}

// A template is any file the user picked: a Word document without the
// optional styles and settings parts serves, and a presentation is refused
// with a message that says why.
TEST_F(WordExport, AnyWordDocumentServesAsTemplateAndAnythingElseIsRefused)
{
    ASSERT_EQ(run({}, packTemplate("word-template", {}, {}, { "word/styles.xml", "word/settings.xml" })), "");
    EXPECT_EQ(facts("p"),
        (Lines { "Title Root", "- ", "Heading1 A", "- ", "Heading2 A1", "- ", "Heading3 A1a", "- ", "Heading1 B", "- " }));
    EXPECT_NE(mainPart().find("Root"), std::string::npos);

    EXPECT_EQ(run({}, packTemplate("pptx-template")), "Not valid template document");
}

// A template becomes a document of its kind: one with macros a document with
// macros, an ordinary one an ordinary document; a document keeps its type.
TEST_F(WordExport, ATemplateBecomesADocumentOfItsKind)
{
    const std::pair<std::string, std::string> cases[] = {
        { "application/vnd.ms-word.template.macroEnabledTemplate.main+xml",
            "application/vnd.ms-word.document.macroEnabled.main+xml" },
        { "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml" },
        { "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml" },
    };
    for (const auto &[given, written] : cases) {
        SCOPED_TRACE(given);
        ASSERT_EQ(run({}, packTemplate("word-template", {}, {}, {}, given)), "");
        PoolScope pool;
        auto *out = CLZipFileWrapper::alloc()->initWithPath(output().c_str());
        ASSERT_NE(out, nullptr);
        CLData *types = out->autorelease()
                            ->lookupFileWrapperAtPath("[Content_Types].xml")
                            ->regularFileContents();
        const std::string text(static_cast<const char *>(types->bytes()), types->length());
        EXPECT_NE(text.find("PartName=\"/word/document.xml\" ContentType=\"" + written + "\""),
            std::string::npos)
            << text;
    }
}

} // namespace wordexporttest


namespace wordexporttest {

CLFileWrapper *fileWithBytes(const std::string &bytes, const char *name = nullptr)
{
    CLFileWrapper *made
        = CLFileWrapper::alloc()->initRegularFileWithContents(CLData::dataWithBytesLength(bytes.data(), bytes.size()));
    if (name)
        made->setPreferredFilename(name);
    return static_cast<CLFileWrapper *>(made->autorelease());
}

// One fact per inline picture of the main part, in order: its media name,
// its extent, its rotation and flip, and the title it shows.
Lines pictureFacts(const std::string &main)
{
    Lines found;
    const std::regex inlined("<wp:extent cx=\"(\\d+)\" cy=\"(\\d+)\"/><wp:docPr id=\"(\\d+)\" name=\"([^\"]+)\" "
                             "title=\"([^\"]*)\"/>.*?<a:xfrm([^>]*)>");
    for (std::sregex_iterator it(main.begin(), main.end(), inlined), end; it != end; ++it) {
        const std::smatch &m = *it;
        std::string turn = m[6];
        turn.erase(std::remove(turn.begin(), turn.end(), '"'), turn.end());
        found.push_back(m[3].str() + " " + m[4].str() + " " + m[1].str() + "x" + m[2].str() + turn);
    }
    return found;
}

// Pictures are sized from what their file says; a picture of the map takes
// the size the map shows it at (the user's, else scaled towards 128 pixels
// square, a pixel 9525 EMU), within the 17 by 20 cm box of the mind-map
// picture; all are named in order in the media folder.
TEST_F(WordExport, PicturesAreSizedFromTheirFileAndNamedInOrder)
{
    mapScript() = [](MMDocument *document) {
        // The map's own preview answers the mind-map picture when the host
        // has none; its size comes from its metadata alone.
        CLFileWrapper *preview = fileWithBytes(pngHeader(10, 10), "preview.png");
        preview->metadata()->setObjectForKey(CLNumber::numberWithInt(1600), CLString::stringWithString("image.width"));
        preview->metadata()->setObjectForKey(CLNumber::numberWithInt(1200), CLString::stringWithString("image.height"));
        document->fileWrapper()->addFileWrapper(preview);
        kp_branch root(document->addRootBranchWithTitle("Root"));
        kp_branch a(root.addBranchWithTitle("A"));
        // Named without an extension: the bytes give "png".
        XMLElement *picture = a.setPictureTitlePackage(fileWithBytes(pngHeader(200, 50), "photo"), "Photo", document);
        CLString *uid = picture->stringValueForAttributeName("uid");
        kp_style(document->styleNodeForUIDAndLayoutCreatesIfNeeded(uid, "document.styles", true))
            .setStringValueForStyleAttributeName("6", "picture.orientation", nullptr);
        // The user's size in the map; a picture the map shows 25664 by 65,
        // too wide for the page (the document lists the newer floating
        // picture first).
        XMLElement *sized = document->addFloatingPictureWithTitleFile(
            CLString::stringWithString("Sized"), fileWithBytes(pngHeader(64, 64), "sized.png"));
        kp_reference(sized).connectToBranch(a.obj());
        kp_style(document->styleNodeForUIDAndLayoutCreatesIfNeeded(
                     sized->stringValueForAttributeName("uid"), "shared.styles", true))
            .setStringValueForStyleAttributeName("{320, 240}", "picture.size", nullptr);
        XMLElement *wide = document->addFloatingPictureWithTitleFile(
            CLString::stringWithString("Wide"), fileWithBytes(pngHeader(4000, 10), "wide.png"));
        kp_reference(wide).connectToBranch(a.obj());
        kp_branch b(root.addBranchWithTitle("B"));
        for (const char *icon : { "flag", "star", "flag" })
            b.addIcon(CLString::stringWithString(icon));
        b.setComment("line one\nline two");
    };
    Lines asked;
    const std::string icon = pngHeader(32, 32);
    ASSERT_EQ(run({ { "msword-mindmap_preview", "1" }, { "msword-branch-pictures", "1" }, { "msword-branch-icons", "1" },
                      { "msword-branch-comments", "1" }, { "msword-branch-floatingpictures", "1" } },
                  {},
                  [&](int64_t request) {
                      if (request != KPCVT_REQUEST_MISSING_IMAGE)
                          return;
                      const std::string uri = str(KPCvtGetPropertyStr(context, "MissingImageURI", nullptr));
                      asked.push_back(uri.substr(0, uri.find('/', 9) + 1));
                      if (uri.rfind("kpcvt://BranchIcons/", 0) == 0)
                          KPCvtSetPropertyData(context, "MissingImage", icon.data(), uint32_t(icon.size()));
                  }),
        "");
    // A name used twice is looked for once and written twice.
    EXPECT_EQ(asked, (Lines { "kpcvt://MindMapPreview/", "kpcvt://BranchIcons/", "kpcvt://BranchIcons/" }));
    EXPECT_EQ(pictureFacts(mainPart()),
        (Lines { "1 pic00001.png 6120000x4590000", "2 pic00002.png 3048000x762000 rot=10800000 flipH=true",
            "3 pic00003.png 6120000x15500", "4 pic00004.png 3048000x2286000", "5 pic00005.png 152400x152400",
            "6 pic00006.png 152400x152400", "7 pic00007.png 152400x152400" }));
    const Lines paragraphs = facts("p");
    EXPECT_NE(std::find(paragraphs.begin(), paragraphs.end(), "Heading1 B "), paragraphs.end())
        << testing::PrintToString(paragraphs);

    PoolScope pool;
    auto *out = CLZipFileWrapper::alloc()->initWithPath(output().c_str());
    ASSERT_NE(out, nullptr);
    out->autorelease();
    CLFileWrapper *comments = out->lookupFileWrapperAtPath("word/comments.xml");
    ASSERT_NE(comments, nullptr);
    CLData *bytes = comments->regularFileContents();
    const std::string commentsXml(static_cast<const char *>(bytes->bytes()), bytes->length());
    EXPECT_NE(commentsXml.find("<w:r><w:rPr/><w:t xml:space=\"preserve\">line one</w:t><w:cr/><w:t xml:space=\"preserve\">line "
                               "two</w:t></w:r></w:p></w:comment>"),
        std::string::npos)
        << commentsXml;
    EXPECT_EQ(officepackagerstest::outsideCheck(output()), "ok");
}

// The straight RGBA rows of a PNG file this writer made; empty when it is
// none.
std::string pngPixels(const std::string &png)
{
    if (png.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0)
        return {};
    std::string packed;
    uint32_t width = 0;
    for (size_t at = 8; at + 12 <= png.size();) {
        const auto big = [&png](size_t offset) {
            return uint32_t(uint8_t(png[offset])) << 24 | uint32_t(uint8_t(png[offset + 1])) << 16
                | uint32_t(uint8_t(png[offset + 2])) << 8 | uint32_t(uint8_t(png[offset + 3]));
        };
        const uint32_t length = big(at);
        const std::string type = png.substr(at + 4, 4);
        if (type == "IHDR")
            width = big(at + 8);
        if (type == "IDAT")
            packed += png.substr(at + 8, length);
        at += 12 + length;
    }
    std::string rows(4096, '\0');
    uLongf size = uLongf(rows.size());
    if (uncompress(reinterpret_cast<Bytef *>(rows.data()), &size,
            reinterpret_cast<const Bytef *>(packed.data()), uLong(packed.size()))
        != Z_OK)
        return {};
    rows.resize(size);
    std::string pixels;
    for (size_t row = 0; row + 1 + width * 4 <= rows.size(); row += 1 + width * 4)
        pixels += rows.substr(row + 1, width * 4);
    return pixels;
}

// A topic's icon goes into the document as a PNG, which Word and LibreOffice
// show; an icon file (what the map keeps) would show as nothing.
TEST_F(WordExport, TopicIconsGoInAsPNGPictures)
{
    const std::string bitmapIcon = icoWith(bitmap2x2(), 2, 32);
    const std::string pngIcon = icoWith(pngHeader(8, 8), 8, 32);
    mapScript() = [&](MMDocument *document) {
        kp_branch root(document->addRootBranchWithTitle("Root"));
        for (const char *name : { "drawn", "packed" }) {
            document->addIconItemPictureWithTitleFile(CLString::stringWithString(name),
                CLString::stringWithString(name),
                fileWithBytes(std::string(name) == "drawn" ? bitmapIcon : pngIcon, "icon.ico"));
            root.addIcon(CLString::stringWithString(name));
        }
    };
    ASSERT_EQ(run({ { "msword-branch-icons", "1" } }), "");
    EXPECT_EQ(pictureFacts(mainPart()),
        (Lines { "1 pic00001.png 152400x152400", "2 pic00002.png 152400x152400" }));
    PoolScope pool;
    auto *out = CLZipFileWrapper::alloc()->initWithPath(output().c_str());
    ASSERT_NE(out, nullptr);
    out->autorelease();
    const auto media = [out](const char *name) {
        CLFileWrapper *file
            = out->lookupFileWrapperAtPath((std::string("word/media/") + name).c_str());
        CLData *bytes = file ? file->regularFileContents() : nullptr;
        return bytes ? std::string(static_cast<const char *>(bytes->bytes()), bytes->length())
                     : std::string();
    };
    // Top row first, straight alpha; the clear pixel keeps no colour.
    EXPECT_EQ(pngPixels(media("pic00001.png")),
        std::string("\xff\x00\x00\xff"
                    "\xff\x00\x00\xff"
                    "\x00\x00\x00\x00"
                    "\x00\x00\xff\xff",
            16));
    EXPECT_EQ(media("pic00002.png"), pngHeader(8, 8)) << "a PNG inside the icon goes in as it is";
    EXPECT_EQ(officepackagerstest::outsideCheck(output()), "ok");
}

// Pictures inside a rich-text note are named after their file, a taken name
// getting "-1", "-2" ..., so each keeps its own picture.
TEST_F(WordExport, PicturesOfARichNoteTakeFreeNames)
{
    std::string hex;
    for (unsigned char c : pngHeader(10, 10)) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    const std::string pict = "{\\pict\\pngblip\\picw10\\pich10 " + hex + "}";
    const std::string rtf = "{\\rtf1\\ansi One " + pict + " two " + pict + " three " + pict + "\\par}";
    mapScript() = [rtf](MMDocument *document) {
        kp_branch root(document->addRootBranchWithTitle("Root"));
        root.addTextNote(document->addTextNoteTitleFileWrapper("n", fileWithBytes(rtf), false));
    };
    ASSERT_EQ(run({ { "msword-branch-textnotes", "1" } }), "");
    const std::string main = mainPart();
    Lines titles;
    const std::regex drawing("<wp:docPr id=\"\\d+\" name=\"(pic\\d+\\.png)\" title=\"([^\"]*)\"/>");
    for (std::sregex_iterator it(main.begin(), main.end(), drawing), end; it != end; ++it)
        titles.push_back((*it)[1].str() + " " + (*it)[2].str());
    EXPECT_EQ(titles,
        (Lines { "pic00001.png picture.png", "pic00002.png picture-1.png", "pic00003.png picture-2.png" }))
        << main;
}

// Which attachments go out and how: a picture inline unless links are asked
// for, a PDF always as a link, files filtered by the class of their
// extension unless every kind is on.
TEST_F(WordExport, AttachmentsFollowTheirOptions)
{
    mapScript() = [](MMDocument *document) {
        kp_branch root(document->addRootBranchWithTitle("Root"));
        kp_reference(root.addAttachmentFile("Shot", fileWithBytes(pngHeader(100, 100), "shot.png"), document))
            .setType("picture");
        root.addAttachment("Scan", "/scans/scan.PDF", "picture");
        root.addAttachment("Report", "/docs/report.pdf", "file");
        root.addAttachment("Tune", "/music/tune.mp3", "file");
        root.addHyperlink("Example", "http://example.com/a");
    };
    // Vectors, not initializer lists: a list's array would end with the
    // line that builds the table.
    const std::pair<std::vector<std::pair<const char *, const char *>>, Lines> cases[] = {
        { { { "msword-attached-image_in_document", "1" } }, { "picture -", "picture scan.PDF", "file report.pdf" } },
        { { { "msword-attached-image_in_document", "1" }, { "msword-attached-image_as_hypelink", "1" } },
            { "picture link", "picture scan.PDF", "file report.pdf" } },
        { { { "msword-attached-hypelink", "1" }, { "msword-display_name_of_objects", "1" } },
            { "file Report", "web Example" } },
        { { { "msword-attached-image_in_document", "1" }, { "msword-attached-sound_as_hypelink", "1" },
              { "msword-attached-video_as_hypelink", "1" }, { "msword-attached-text_as_hypelink", "1" },
              { "msword-attached-flash_as_hypelink", "1" }, { "msword-attached-hypelink", "1" } },
            { "picture -", "picture scan.PDF", "file report.pdf", "file tune.mp3", "web http://example.com/a" } },
    };
    for (const auto &[options, expected] : cases) {
        KPCvtContextRelease(context);
        context = KPCvtContextCreate();
        ASSERT_EQ(run(options), "");
        const std::string main = mainPart();
        // Each attachment's type from its mark, then "-" for a picture, else
        // the text its link shows ("link" for the picture's own file name).
        Lines found;
        const std::regex marked("<w:bookmarkStart w:id=\"\\d+\" w:name=\"_ZT3AT_([a-z]+)_\\d+\"/>(.*?)<w:bookmarkEnd");
        for (std::sregex_iterator it(main.begin(), main.end(), marked), end; it != end; ++it) {
            const std::string content = (*it)[2];
            std::smatch shown;
            std::string how = "-";
            if (content.find("<w:drawing>") == std::string::npos) {
                const std::regex texts("<w:t[^>]*>([^<]*)</w:t>");
                how = std::regex_search(content, shown, texts) ? shown[1].str() : "?";
                if (how.rfind("local:", 0) == 0 || how.front() == '{')
                    how = "link";
            }
            found.push_back((*it)[1].str() + " " + how);
        }
        EXPECT_EQ(found, expected) << main;
    }
}

} // namespace wordexporttest

namespace wordexporttest {

// A manual task shows its manual start with its own text after it; one
// without either shows an empty start while its mark keeps the task's start.
// A project's duration is marked before the table and again on its row.
TEST_F(WordExport, ManualTaskDatesAndProjectDurations)
{
    mapScript() = [](MMDocument *document) {
        document->setTimescale("projectmanagement");
        kp_branch root(document->addRootBranchWithTitle("Root"));
        kp_branch fixed(root.addBranchWithTitle("Fixed"));
        XMLElement *task = fixed.task(nullptr, true);
        fixed.setTaskDates("Y2024/5/17", "Y2024/5/20", "2", "2");
        task->setStringValueForAttributeName("1", "manual");
        task->setStringValueForAttributeName("2024-06-03T08:00:00", "manualstart");
        task->setStringValueForAttributeName(" (agreed)", "starttext");
        task->setStringValueForAttributeName("P3D", "duration");
        kp_branch bare(root.addBranchWithTitle("Bare"));
        bare.task(nullptr, true)->setStringValueForAttributeName("1", "manual");
        bare.setTaskDates("Y2024/5/17", nullptr, "2", nullptr);
    };
    ASSERT_EQ(run({ { "msword-branch-dates", "1" }, { "msword-branch-duration", "1" } }), "");
    const Lines rows = facts("row");
    Lines marks;
    for (const std::string &name : facts("bookmark"))
        if (name.rfind("_ZT3D", 0) == 0 || name.rfind("_ZT3TD", 0) == 0)
            marks.push_back(name);
    // The root and Bare have no duration; Fixed has no manual end, so its end
    // row shows no text.
    EXPECT_EQ(rows,
        (Lines { "Duration|", "Start Date|03 Jun 2024 (agreed)", "End Date|", "Duration|P3D", "Start Date|",
            "Duration|" }));
    for (std::string &mark : marks)
        mark = mark.substr(0, mark.rfind('_'));
    EXPECT_EQ(marks,
        (Lines { "_ZT3TD_", "_ZT3TD_P3D", "_ZT3DS_S2024v6v3", "_ZT3DE_S2024v5v20", "_ZT3TD_P3D", "_ZT3DS_S2024v5v17",
            "_ZT3TD_" }));
}

} // namespace wordexporttest
