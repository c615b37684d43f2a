#include "ConverterTestSupport.h"

#include "converter/kp_node.h"

#include "core/CLArray.h"
#include "core/CLData.h"
#include "core/CLFileWrapper.h"
#include "core/CLMutableArray.h"
#include "core/CLZipFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

using namespace convertertest;

namespace wordimporttest {

namespace fs = std::filesystem;

const char *const kNamespaces
    = " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
      " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
      " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
      " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
      " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";

std::string p(const std::string &style, const std::string &content)
{
    const std::string properties = style.empty() ? "" : "<w:pPr><w:pStyle w:val=\"" + style + "\"/></w:pPr>";
    return "<w:p>" + properties + content + "</w:p>";
}

std::string r(const std::string &text)
{
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

std::string mark(const std::string &id, const std::string &name)
{
    return "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"" + name + "\"/>";
}

std::string end(const std::string &id)
{
    return "<w:bookmarkEnd w:id=\"" + id + "\"/>";
}

std::string field(const std::string &instruction, const std::string &result)
{
    return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">" + instruction
        + "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + r(result)
        + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

std::string inlinePicture(const std::string &relationship, const std::string &name, const char *how = "r:embed")
{
    return "<w:r><w:drawing><wp:inline><a:graphic><a:graphicData><pic:pic><pic:nvPicPr><pic:cNvPr id=\"1\" name=\""
        + name + "\" title=\"" + name + "\"/></pic:nvPicPr><pic:blipFill><a:blip " + how + "=\"" + relationship
        + "\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
}

// A 2 by 1 pixel PNG.
std::string pngBytes()
{
    static const unsigned char bytes[] = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
        0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7B,
        0x40, 0xE8, 0xDD, 0x00, 0x00, 0x00, 0x0F, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0,
        0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x03, 0xF8, 0xAD, 0x62, 0x6F, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
        0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82 };
    return std::string(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

// The branches of an intermediate package with what the Word import brings
// back, one line per branch; notes as their plain text.
void describe(CLFileWrapper *package, XMLElement *element, std::ostringstream &out)
{
    kp_branch branch(element);
    out << std::string(size_t(branch.level()) * 2, ' ') << "'" << text(branch.title()) << "'";
    CLArray *notes = branch.textNotes();
    for (size_t i = 0; i < notes->count(); ++i) {
        auto *note = static_cast<XMLElement *>(notes->objectAtIndex(i));
        const std::string target = text(note->stringValueForAttributeName("target"));
        CLFileWrapper *file = package->lookupFileWrapperAtPath(target.substr(6).c_str());
        const std::string bytes = file ? text(CLString::stringWithCStringLength(
                                              static_cast<const char *>(file->regularFileContents()->bytes()),
                                              file->regularFileContents()->length()))
                                       : std::string("<missing>");
        out << " note[" << (bytes.rfind("{\\rtf", 0) == 0 ? "rtf" : "other") << "]";
    }
    if (branch.comment())
        out << " comment '" << text(branch.comment()) << "'";
    if (branch.picture())
        out << " picture";
    CLArray *icons = branch.icons();
    for (size_t i = 0; i < icons->count(); ++i)
        out << " icon " << text(static_cast<CLString *>(icons->objectAtIndex(i)));
    CLArray *links = branch.attachments();
    for (size_t i = 0; i < links->count(); ++i) {
        kp_reference link(static_cast<XMLElement *>(links->objectAtIndex(i)));
        out << " link '" << text(link.title()) << "' " << text(link.type()) << " " << text(link.target());
    }
    CLArray *connections = branch.connections();
    for (size_t i = 0; i < connections->count(); ++i)
        out << " see '" << text(kp_reference(static_cast<XMLElement *>(connections->objectAtIndex(i))).title()) << "'";
    if (branch.startDate())
        out << " start " << text(branch.startDate());
    if (branch.endDate())
        out << " end " << text(branch.endDate());
    if (branch.percentcomplete() > 0)
        out << " complete " << branch.percentcomplete();
    if (branch.priority() != 500)
        out << " priority " << branch.priority();
    if (branch.floatingComments()->count())
        out << " floating " << branch.floatingComments()->count();
    if (branch.floatingPictures()->count())
        out << " floatingpictures " << branch.floatingPictures()->count();
    out << "\n";
    CLArray *children = branch.subbranches();
    for (size_t i = 0; i < children->count(); ++i)
        describe(package, static_cast<XMLElement *>(children->objectAtIndex(i)), out);
}

struct Imported
{
    std::string tree;
    std::string timescale;
    std::map<std::string, std::string> notes; // branch title to its first note's bytes
};

class WordImport : public ::testing::Test
{
protected:
    void SetUp() override { context = KPCvtContextCreate(); }
    void TearDown() override { KPCvtContextRelease(context); }

    // A Word document on the resources' Word template: the body, a comments
    // part when given, document relationships and further files.
    std::string writeDocument(const std::string &body, const std::string &comments = {},
        const std::string &relationships = {}, std::map<std::string, std::string> files = {})
    {
        PoolScope pool;
        const fs::path folder = fs::path(resourcesPath()) / "word-template";
        CLFileWrapper *zip = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
        for (const auto &entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            std::stringstream bytes;
            bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
            files.emplace(fs::relative(entry.path(), folder).generic_string(), bytes.str());
        }
        files["word/document.xml"] = std::string("<w:document") + kNamespaces + "><w:body>" + body + "</w:body></w:document>";
        if (!comments.empty())
            files["word/comments.xml"] = std::string("<w:comments") + kNamespaces + ">" + comments + "</w:comments>";
        files["word/_rels/document.xml.rels"]
            = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + relationships
            + "</Relationships>";
        for (const auto &[name, contents] : files)
            zip->addFileWrapperAtPath(name.c_str())
                ->setRegularFileContents(CLData::dataWithBytesLength(contents.data(), contents.size()));
        const std::string path = dir / "in.docx";
        zip->writeToFileAtomicallyUpdateFilenames(path.c_str(), true, false);
        zip->release();
        return path;
    }

    // Imports the document into an intermediate package; "" on success.
    std::string run(const std::string &input, std::initializer_list<std::pair<const char *, const char *>> options = {})
    {
        KPCvtSetPropertyStr(context, "ResourcesFilePath", resourcesPath().c_str());
        KPCvtSetPropertyStr(context, "InputFilePath", input.c_str());
        KPCvtSetPropertyStr(context, "OutputFilePath", output().c_str());
        for (const auto &[name, value] : options)
            KPCvtSetPropertyStr(context, name, value);
        if (KPCvtRun(context) != 0)
            return "the run did not start";
        if (hostLoop(context) == 0)
            return "";
        return str(KPCvtGetPropertyStr(context, "KPCvt_Error", nullptr));
    }

    std::string output() { return dir / "out.kpd"; }

    std::vector<std::string> warnings()
    {
        std::vector<std::string> list;
        for (int64_t i = 0; i < KPCvtGetPropertyCount(context, "KPCvt_Warnings"); ++i)
            list.push_back(str(KPCvtGetPropertyStrWithIndex(context, "KPCvt_Warnings", i, nullptr)));
        return list;
    }

    Imported imported()
    {
        PoolScope pool;
        Imported result;
        CLZipFileWrapper *package = CLZipFileWrapper::alloc()->initWithPath(output().c_str());
        package->autorelease();
        CLFileWrapper *contents = package->lookupFileWrapperAtPath("contents.xml");
        if (!contents)
            return result;
        XMLDocument *document = XMLDocument::alloc()->initWithDataOptionsError(contents->regularFileContents(), 0, nullptr);
        document->autorelease();
        XMLElement *root = document->rootElement();
        if (XMLElement *scale = root->firstElementForName("timescale"))
            result.timescale = text(scale->stringValueForAttributeName("type"));
        std::ostringstream out;
        CLArray *roots = root->elementsForName("branch");
        for (size_t i = 0; i < roots->count(); ++i)
            describe(package, static_cast<XMLElement *>(roots->objectAtIndex(i)), out);
        result.tree = out.str();
        CLMutableArray *all = CLMutableArray::arrayWithCapacity(8);
        cvtCollect(root, all);
        for (size_t i = 0; i < all->count(); ++i) {
            kp_branch branch(static_cast<XMLElement *>(all->objectAtIndex(i)));
            CLArray *notes = branch.textNotes();
            if (!notes->count())
                continue;
            const std::string target = text(static_cast<XMLElement *>(notes->objectAtIndex(0))->stringValueForAttributeName("target"));
            CLFileWrapper *file = package->lookupFileWrapperAtPath(target.substr(6).c_str());
            if (file)
                result.notes[text(branch.title())] = std::string(
                    static_cast<const char *>(file->regularFileContents()->bytes()), file->regularFileContents()->length());
        }
        return result;
    }

    static void cvtCollect(XMLElement *from, CLMutableArray *into)
    {
        CLArray *branches = from->elementsForName("branch");
        for (size_t i = 0; i < branches->count(); ++i) {
            into->addObject(branches->objectAtIndex(i));
            cvtCollect(static_cast<XMLElement *>(branches->objectAtIndex(i)), into);
        }
    }

    TempDirectory dir;
    KPCvtContext *context = nullptr;
};

TEST_F(WordImport, DocumentMadeByAnotherProgramBecomesItsTree)
{
    ASSERT_EQ(run(std::string(ZT_FIXTURES) + "/office/python-docx.docx"), "");
    const Imported map = imported();
    EXPECT_EQ(map.tree,
        "'Garden' note[rtf]\n"
        "  'Vegetables' note[rtf]\n"
        "    'Tomatoes' picture\n"
        "    'Potatoes' note[rtf]\n"
        "  'Flowers'\n"
        "  'Idea'\n");
    EXPECT_NE(map.notes.at("Garden").find("Plans for the year."), std::string::npos);
    const std::string &beans = map.notes.at("Vegetables");
    EXPECT_NE(beans.find("Beans"), std::string::npos);
    EXPECT_NE(beans.find("{\\b \\cf3 early}"), std::string::npos) << beans;
    EXPECT_NE(beans.find("\\red255\\green0\\blue0"), std::string::npos) << beans;
    const std::string &table = map.notes.at("Potatoes");
    EXPECT_NE(table.find("\\trowd \\trgaph108 "), std::string::npos) << table;
    EXPECT_NE(table.find("\\cellx2880 "), std::string::npos) << table;
    EXPECT_NE(table.find("\\lastrow \\row"), std::string::npos) << table;
}

TEST_F(WordImport, HeadingsTitlesAndDefaults)
{
    struct Case
    {
        const char *name;
        std::string body;
        const char *defaultTitle;
        const char *tree;
    };
    const std::vector<Case> cases = {
        { "levels never skip", p("Title", r("T")) + p("Heading1", r("A")) + p("Heading5", r("A1")) + p("Heading2", r("A2"))
                + p("Heading1", r("B")) + p("HeadingX", r("not a heading")),
            "", "'T'\n  'A'\n    'A1'\n    'A2'\n  'B' note[rtf]\n" },
        { "no headings", p("", r("First")) + p("", r("Second")) + p("", r("Third")), "",
            "'First' note[rtf]\n" },
        { "empty document", "", "", "'Subject'\n" },
        { "heading without title, default title", p("Heading1", r("H")), "Named", "'Named'\n  'H'\n" },
        { "heading without title, file name", p("Heading1", r("H")), "", "'in'\n  'H'\n" },
        { "empty heading", p("Title", r("T")) + p("Heading1", ""), "", "'T'\n  'Idea'\n" },
        { "table of contents text", p("Title", r("T")) + p("", field(" TOC \\o \"1-3\" ", "T....1")) + p("", r("kept")),
            "", "'T' note[rtf]\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KPCvtSetPropertyStr(context, "import-default_title", c.defaultTitle);
        ASSERT_EQ(run(writeDocument(c.body)), "");
        const Imported map = imported();
        EXPECT_EQ(map.tree, c.tree);
        if (std::string(c.name) == "no headings") {
            EXPECT_NE(map.notes.at("First").find("{Second}"), std::string::npos) << map.notes.at("First");
            EXPECT_NE(map.notes.at("First").find("Third"), std::string::npos);
        }
        if (std::string(c.name) == "table of contents text")
            EXPECT_EQ(map.notes.at("T").find("T....1"), std::string::npos);
    }
}

TEST_F(WordImport, CommentsAreLookedUpByComparingIds)
{
    const std::string comments
        = "<w:comment w:id=\"1\"><w:p><w:r><w:rPr><w:rStyle w:val=\"CommentReference\"/></w:rPr><w:t>ref</w:t></w:r>"
          "<w:r><w:t>first</w:t><w:cr/><w:t>line</w:t></w:r></w:p></w:comment>"
          "<w:comment w:id=\"x' or '1'='1\"><w:p><w:r><w:t>second</w:t></w:r></w:p></w:comment>";
    const std::string body = p("Title", "<w:commentRangeStart w:id=\"1\"/>" + r("T") + "<w:commentRangeEnd w:id=\"1\"/>"
                                            + "<w:commentRangeStart w:id=\"x' or '1'='1\"/>"
                                            + "<w:commentRangeStart w:id=\"9\"/>")
        + p("Heading1", "<w:commentRangeStart/>" + r("H"));
    ASSERT_EQ(run(writeDocument(body, comments)), "");
    EXPECT_EQ(imported().tree, "'T' comment 'first\nline\nsecond'\n  'H'\n");
    const auto seen = warnings();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "w: invalid comment value"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "w: invalid comment"), seen.end());
}

TEST_F(WordImport, BookmarksAndFieldsBecomeBranchData)
{
    const std::string body = mark("1", "_ZT3TS_projectmanagement") + p("Title", mark("2", "BRANCH_0") + r("Root") + end("2"))
        + p("Heading1", mark("3", "BRANCH_1") + r("Plan") + end("3")) + mark("4", "_ZT3DS_S2026v3v14_4") + end("4")
        + p("", r("14 March 2026")) + mark("5", "_ZT3TC_40_5") + end("5") + mark("6", "_ZT3TP_2_6") + end("6")
        + mark("7", "_ZT3TD_P3D_7") + end("7")
        + p("", mark("8", "_ZT3FC_0_0_0_0_8") + r("floating text") + end("8"))
        + p("", mark("9", "_ZT3AT_web_9") + field(" HYPERLINK \"http://example.com/a%20b\" ", "Site") + end("9"))
        + p("", mark("10", "_ZT3XX_10") + r("See ") + end("10") + mark("11", "_ZT3BC_0_0_0_0_0_11")
            + field("REF BRANCH_0 \\h \\* MERGEFORMAT ", "Root") + end("11"))
        + p("Heading1", r("Lost")) + p("", field("REF BRANCH_77 \\h ", "Nowhere")) + end("1")
        + p("Heading1", r("Other")) + p("", field("REF BRANCH_1 \\h ", "Plan"));
    ASSERT_EQ(run(writeDocument(body)), "");
    const Imported map = imported();
    EXPECT_EQ(map.timescale, "taskmanagement");
    const std::string tree = map.tree;
    EXPECT_NE(tree.find("'Plan' link 'Site' web http://example.com/a b see 'Root' start "), std::string::npos) << tree;
    EXPECT_NE(tree.find(" complete 40 priority 2 floating 1\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find("'Other' see 'Plan'\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find("'Lost'\n"), std::string::npos) << tree;
    EXPECT_EQ(tree.find("floating text"), std::string::npos);
    EXPECT_EQ(tree.find("14 March"), std::string::npos);
    EXPECT_EQ(map.notes.count("Plan"), 0u);
}

TEST_F(WordImport, PicturesFromInsideTheDocumentOnlyAndResourcesUnderFreeNames)
{
    const std::string relationships
        = "<Relationship Id=\"rIdP\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\""
          " Target=\"media/one.png\"/>"
          "<Relationship Id=\"rIdL\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\""
          " Target=\"file:///etc/passwd\" TargetMode=\"External\"/>";
    const std::string body = p("Title", r("Root")) + p("", inlinePicture("rIdP", "a")) + p("", inlinePicture("rIdP", "b"))
        + p("", inlinePicture("rIdL", "secret", "r:link")) + p("", inlinePicture("rIdNone", "c"))
        + p("", mark("1", "_ZT3BI_flag_1") + inlinePicture("rIdP", "icon") + end("1"))
        + p("", "<w:hyperlink>" + inlinePicture("rIdP", "../../escape.png") + "</w:hyperlink>")
        + p("", "<w:hyperlink>" + inlinePicture("rIdP", "../../escape.png") + "</w:hyperlink>");
    const std::map<std::string, std::string> files = { { "word/media/one.png", pngBytes() } };
    const fs::path resources = dir / "resources";
    fs::create_directories(resources);
    std::ofstream(resources / "escape.png") << "keep";
    ASSERT_EQ(run(writeDocument(body, {}, relationships, files), { { "OutputResourcesFilePath", resources.c_str() } }), "");
    const std::string tree = imported().tree;
    EXPECT_NE(tree.find("'Root' picture icon flag link 'secret' picture file:///etc/passwd"), std::string::npos) << tree;
    EXPECT_NE(tree.find("floatingpictures 1"), std::string::npos) << tree;
    EXPECT_EQ(tree.find("root:"), std::string::npos) << "the linked file was read";
    std::ifstream kept(resources / "escape.png");
    std::string keptText;
    kept >> keptText;
    EXPECT_EQ(keptText, "keep");
    EXPECT_TRUE(fs::exists(resources / "one_001.png") || fs::exists(resources / "one.png"));
    size_t written = 0;
    for (const auto &entry : fs::directory_iterator(resources))
        written += entry.is_regular_file();
    EXPECT_EQ(written, 3u);
    EXPECT_FALSE(fs::exists(dir / "escape.png"));
    const auto seen = warnings();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "w: failed to find image in word resources"), seen.end());

    KPCvtContextRelease(context);
    context = KPCvtContextCreate();
    ASSERT_EQ(run(writeDocument(p("Title", r("Root")) + p("", "<w:hyperlink>" + inlinePicture("rIdP", "x") + "</w:hyperlink>"),
                  {}, relationships, files)),
        "");
    const auto without = warnings();
    ASSERT_GE(without.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(without.end() - 3, without.end()),
        (std::vector<std::string> { "w: resource file is not specified", "w: failed to save image with hyperlink",
            "w: invalid hyperlink" }));
}

TEST_F(WordImport, BadFilesEndWithAClearErrorAndWriteNothing)
{
    std::ofstream(dir / "text.docx") << "not a package";
    EXPECT_NE(run(dir / "text.docx"), "");
    EXPECT_FALSE(fs::exists(output()));

    PoolScope pool;
    CLFileWrapper *zip = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
    zip->addFileWrapperAtPath("word/styles.xml")->setRegularFileContents(CLData::dataWithBytesLength("<x/>", 4));
    zip->writeToFileAtomicallyUpdateFilenames((dir / "partial.docm").c_str(), true, false);
    zip->release();
    EXPECT_EQ(run(dir / "partial.docm"), "EXCEPTION: InvalidArgumentException: Invalid parameter not satisfying: document");
    EXPECT_FALSE(fs::exists(output()));
}

} // namespace wordimporttest
