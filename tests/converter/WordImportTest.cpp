/*
 * Builds small Word packages from XML snippets, runs the converter on them and compares the map it
 * writes with a text outline of one line per branch; later tests export a scripted map to Word and
 * look at the parts or import it again. An import test goes from writeDocument or writeZip through
 * run, which leaves its result at output(), to imported, which reads that file back into plain
 * strings. Properties and warnings live on the fixture's context, so runs in one test share them
 * unless the test replaces the context. Export tests reach the converter through a packager
 * registered as a format of its own, whose static script() decides which map it builds and must be
 * cleared after use.
 */
#include "ConverterTestSupport.h"

#include "converter/KPPackager.h"
#include "converter/MMDocument.h"
#include "converter/kp_node.h"

#include "core/CLArray.h"
#include "core/CLData.h"
#include "core/CLFileWrapper.h"
#include "core/CLMutableArray.h"
#include "core/CLString.h"
#include "core/CLZipFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"
#include "support/OfficeSuite.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

using namespace convertertest;

namespace wordimporttest {

namespace fs = std::filesystem;

// Declared once on the root element so that the snippets below can use the prefixes freely. The
// text starts with a blank because it is appended straight to an element name such as
// "<w:document".
const char *const kNamespaces
    = " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
      " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
      " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
      " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
      " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";

// The content goes in as markup, so callers wrap their words with r() first. An empty style leaves
// out the whole w:pPr element, giving a plain body paragraph; empty content gives a paragraph
// without runs, which is how the empty heading is made.
std::string p(const std::string &style, const std::string &content)
{
    const std::string properties = style.empty() ? "" : "<w:pPr><w:pStyle w:val=\"" + style + "\"/></w:pPr>";
    return "<w:p>" + properties + content + "</w:p>";
}

// The text is not escaped: an ampersand or angle bracket has to arrive as an entity.
// xml:space="preserve" keeps blanks at the ends, which "See " and "Siehe " depend on.
std::string r(const std::string &text)
{
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// Opens a bookmark that end() closes with the same id. Start and end are separate empty elements,
// so a range may hold part of a paragraph, cross several of them, or overlap another range.
std::string mark(const std::string &id, const std::string &name)
{
    return "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"" + name + "\"/>";
}

std::string end(const std::string &id)
{
    return "<w:bookmarkEnd w:id=\"" + id + "\"/>";
}

// A field is spread over runs: begin, instruction, separate, the result as last shown, end. The
// importer therefore has to carry state from run to run to know whether a text is an instruction,
// a result or ordinary words.
std::string field(const std::string &instruction, const std::string &result)
{
    return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">" + instruction
        + "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + r(result)
        + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

// The relationship is an Id to be resolved in the document's relationships part. The attribute
// decides where the image lives: "r:embed" for one inside the package, "r:link" for one outside
// it. The name is written as the title too, and a linked picture's title comes back as its link's
// title.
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
    // The length is passed along because the data holds zero bytes; a string made from the pointer
    // alone would end at the first of them.
    return std::string(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

// The files of the resources' Word template by path.
std::map<std::string, std::string> templateFiles()
{
    const fs::path folder = fs::path(resourcesPath()) / "word-template";
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(folder)) {
        // The recursive walk also yields the folders themselves, which have no contents to read;
        // their names survive in the paths of their files.
        if (!entry.is_regular_file())
            continue;
        std::stringstream bytes;
        bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        // generic_string() joins with forward slashes on every platform, so the keys are package
        // paths and a test can replace a part by writing files["word/document.xml"].
        files.emplace(fs::relative(entry.path(), folder).generic_string(), bytes.str());
    }
    return files;
}

// Adds the files in the order of their keys and returns the path it was given, so that a call can
// stand directly as the argument of run(). An existing file of that name is replaced, which tests
// with several cases rely on.
std::string writeZip(const std::string &path, const std::map<std::string, std::string> &files)
{
    PoolScope pool;
    CLFileWrapper *zip = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
    for (const auto &[name, contents] : files)
        zip->addFileWrapperAtPath(name.c_str())
            ->setRegularFileContents(CLData::dataWithBytesLength(contents.data(), contents.size()));
    zip->writeToFileAtomicallyUpdateFilenames(path.c_str(), true, false);
    zip->release();
    return path;
}

// The branches of an intermediate package with what the Word import brings
// back, one line per branch; notes as their plain text.
void describe(CLFileWrapper *package, XMLElement *element, std::ostringstream &out)
{
    kp_branch branch(element);
    // Two blanks per level, the root being level 0, so a grandchild starts after four. The details
    // follow in a fixed order, notes first and floating pictures last, and an expected text has to
    // list them in that same order.
    out << std::string(size_t(branch.level()) * 2, ' ') << "'" << text(branch.title()) << "'";
    CLArray *notes = branch.textNotes();
    for (size_t i = 0; i < notes->count(); ++i) {
        auto *note = static_cast<XMLElement *>(notes->objectAtIndex(i));
        const std::string target = text(note->stringValueForAttributeName("target"));
        // Drops the first six characters, the length of "local:", so "local:n.rtf" is looked up as
        // "n.rtf". A target with fewer than six characters would make substr throw.
        CLFileWrapper *file = package->lookupFileWrapperAtPath(target.substr(6).c_str());
        // A note whose file is not in the package gets a marker instead of its bytes. It then
        // prints as note[other], so the comparison fails with a readable tree rather than on a
        // null pointer.
        const std::string bytes = file ? text(CLString::stringWithCStringLength(
                                              static_cast<const char *>(file->regularFileContents()->bytes()),
                                              file->regularFileContents()->length()))
                                       : std::string("<missing>");
        // rfind with position 0 tests for a prefix only. The outline tells just that the note is
        // RTF; its words are checked through Imported::notes.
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
    // Prints the title alone, because the target of a connection contains a branch uid and uids
    // differ from one import to the next.
    for (size_t i = 0; i < connections->count(); ++i)
        out << " see '" << text(kp_reference(static_cast<XMLElement *>(connections->objectAtIndex(i))).title()) << "'";
    if (branch.startDate())
        out << " start " << text(branch.startDate());
    if (branch.endDate())
        out << " end " << text(branch.endDate());
    // Completion of 0 or less and a priority of exactly 500 are left out, so a branch that has
    // neither set shows neither word. A priority of 2 prints as " priority 2".
    if (branch.percentcomplete() > 0)
        out << " complete " << branch.percentcomplete();
    if (branch.priority() != 500)
        out << " priority " << branch.priority();
    if (branch.floatingComments()->count())
        out << " floating " << branch.floatingComments()->count();
    if (branch.floatingPictures()->count())
        out << " floatingpictures " << branch.floatingPictures()->count();
    // The line ends right after the last detail. Some tests search for a text with its "\n", such
    // as " picture\n", to say that nothing follows it.
    out << "\n";
    CLArray *children = branch.subbranches();
    // Children come directly after their parent, depth first, so the whole text reads as an
    // indented outline.
    for (size_t i = 0; i < children->count(); ++i)
        describe(package, static_cast<XMLElement *>(children->objectAtIndex(i)), out);
}

// Holds copies in standard strings, which stay valid after the pool that held the package has
// gone. When two branches share a title the later one in document order wins in notes, and a
// branch without a note file has no entry, so at() throws for it.
struct Imported
{
    std::string tree;
    // The type attribute of the package's timescale element; stays empty when there is no such
    // element.
    std::string timescale;
    std::map<std::string, std::string> notes; // branch title to its first note's bytes
};

class WordImport : public ::testing::Test
{
protected:
    // A test may release this context and create another in its place; TearDown then releases
    // whichever one is current.
    void SetUp() override { context = KPCvtContextCreate(); }
    void TearDown() override { KPCvtContextRelease(context); }

    // A Word document on the resources' Word template: the body, a comments
    // part when given, document relationships and further files.
    std::string writeDocument(const std::string &body, const std::string &comments = {},
        const std::string &relationships = {}, std::map<std::string, std::string> files = {})
    {
        // merge takes only the template files whose paths are not yet present, so a file given by
        // the caller wins over the template's. The body and the relationships are assigned
        // afterwards and replace whatever either source had there.
        files.merge(templateFiles());
        files["word/document.xml"] = std::string("<w:document") + kNamespaces + "><w:body>" + body + "</w:body></w:document>";
        // Without comments nothing is written here, and a comments part in the template, if it has
        // one, stays as it is.
        if (!comments.empty())
            files["word/comments.xml"] = std::string("<w:comments") + kNamespaces + ">" + comments + "</w:comments>";
        files["word/_rels/document.xml.rels"]
            = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + relationships
            + "</Relationships>";
        // The name is fixed: each call in a test overwrites the previous document, and "in" is the
        // title a map gets when neither a title paragraph nor a default title names it.
        return writeZip(dir / "in.docx", files);
    }

    // Imports the document into an intermediate package; "" on success.
    std::string run(const std::string &input, std::initializer_list<std::pair<const char *, const char *>> options = {},
        const std::function<void(int64_t)> &answer = {})
    {
        KPCvtSetPropertyStr(context, "ResourcesFilePath", resourcesPath().c_str());
        KPCvtSetPropertyStr(context, "InputFilePath", input.c_str());
        KPCvtSetPropertyStr(context, "OutputFilePath", output().c_str());
        // The options come after the three paths, so one of them could replace a path. They stay
        // on the context after the run, and a later run in the same test sees them again unless it
        // sets them anew.
        for (const auto &[name, value] : options)
            KPCvtSetPropertyStr(context, name, value);
        if (KPCvtRun(context) != 0)
            return "the run did not start";
        // A started run is driven to its end by the loop, which passes each request of the
        // converter to answer. Only a result of 0 counts as success; otherwise the error text is
        // taken from the context.
        if (hostLoop(context, answer) == 0)
            return "";
        return str(KPCvtGetPropertyStr(context, "KPCvt_Error", nullptr));
    }

    // One path for all the runs of a test. Failure tests check that nothing exists here, so they
    // must not follow a successful run in the same directory.
    std::string output() { return dir / "out.kpd"; }

    // Copies the texts in index order. They belong to the context, so they have to be fetched
    // before it is released or replaced.
    std::vector<std::string> warnings()
    {
        std::vector<std::string> list;
        for (int64_t i = 0; i < KPCvtGetPropertyCount(context, "KPCvt_Warnings"); ++i)
            list.push_back(str(KPCvtGetPropertyStrWithIndex(context, "KPCvt_Warnings", i, nullptr)));
        return list;
    }

    // Reads the result of the last run twice over: once as an outline through describe, once as a
    // flat list of branches to collect the note bytes. The strings are copied out before the pool
    // closes.
    Imported imported()
    {
        PoolScope pool;
        Imported result;
        CLZipFileWrapper *package = CLZipFileWrapper::alloc()->initWithPath(output().c_str());
        package->autorelease();
        CLFileWrapper *contents = package->lookupFileWrapperAtPath("contents.xml");
        // A package without contents.xml gives an empty result, which then fails the comparison of
        // the trees instead of the parsing below.
        if (!contents)
            return result;
        XMLDocument *document = XMLDocument::alloc()->initWithDataOptionsError(contents->regularFileContents(), 0, nullptr);
        document->autorelease();
        XMLElement *root = document->rootElement();
        if (XMLElement *scale = root->firstElementForName("timescale"))
            result.timescale = text(scale->stringValueForAttributeName("type"));
        std::ostringstream out;
        // Takes the direct children only; describe goes down from each of them. Starting from all
        // descendants would print the deeper branches more than once.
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
            // Only the first note is kept per branch; the prefix is cut off as in describe.
            const std::string target = text(static_cast<XMLElement *>(notes->objectAtIndex(0))->stringValueForAttributeName("target"));
            CLFileWrapper *file = package->lookupFileWrapperAtPath(target.substr(6).c_str());
            if (file)
                result.notes[text(branch.title())] = std::string(
                    static_cast<const char *>(file->regularFileContents()->bytes()), file->regularFileContents()->length());
        }
        return result;
    }

    // Gathers every branch below the element into one array, parent before children, by passing
    // the same array down the recursion. The element it starts from is not added itself.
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
    // The outline says only that a note exists, so its contents are checked here by fragments. The
    // RTF header and group order around them are left open.
    EXPECT_NE(map.notes.at("Garden").find("Plans for the year."), std::string::npos);
    const std::string &beans = map.notes.at("Vegetables");
    EXPECT_NE(beans.find("Beans"), std::string::npos);
    // "\\cf3" refers to an entry of the note's colour table. The next check finds red in that
    // table but not at which place, so the two together do not tie the word to the colour.
    EXPECT_NE(beans.find("{\\b \\cf3 early}"), std::string::npos) << beans;
    EXPECT_NE(beans.find("\\red255\\green0\\blue0"), std::string::npos) << beans;
    const std::string &table = map.notes.at("Potatoes");
    EXPECT_NE(table.find("\\trowd \\trgaph108 "), std::string::npos) << table;
    // \cellx gives the right edge of a cell in twips, 1440 to the inch, so the first cell ends at
    // 2 inches. \lastrow has to stand in the row that closes the table.
    EXPECT_NE(table.find("\\cellx2880 "), std::string::npos) << table;
    EXPECT_NE(table.find("\\lastrow \\row"), std::string::npos) << table;
}

// An office suite's .docx (tests/fixtures/office/libreoffice.fodt converted
// by LibreOffice: "soffice --headless --convert-to docx").
TEST_F(WordImport, DocumentMadeByAnOfficeSuiteBecomesItsTree)
{
    ASSERT_EQ(run(std::string(ZT_FIXTURES) + "/office/libreoffice.docx"), "");
    const Imported map = imported();
    EXPECT_EQ(map.tree,
        "'Garden'\n"
        "  'Vegetables' note[rtf]\n"
        "    'Beans' picture\n"
        "    'Peas'\n"
        "  'Flowers' note[rtf]\n");
    EXPECT_NE(map.notes.at("Flowers").find("Roses need sun."), std::string::npos) << map.notes.at("Flowers");
}

// Runs all the cases on one context. That works because each case sets the default title, the only
// option it varies, before its run.
TEST_F(WordImport, HeadingsTitlesAndDefaults)
{
    struct Case
    {
        const char *name;
        std::string body;
        const char *defaultTitle;
        const char *tree;
    };
    // In the first case Heading5 below "A" becomes its direct child, and the Heading2 after it
    // lands on the same level, not above. "HeadingX" is no heading style, so its text goes to the
    // note of the last branch, "B". Without headings the first paragraph gives the title and the
    // rest the note. A heading without words becomes "Idea", and a document without paragraphs
    // "Subject" rather than the file name.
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
        // Set even when it is empty: "Named" from the case before would otherwise stay on the
        // context and hide the title taken from the file name.
        KPCvtSetPropertyStr(context, "import-default_title", c.defaultTitle);
        ASSERT_EQ(run(writeDocument(c.body)), "");
        const Imported map = imported();
        EXPECT_EQ(map.tree, c.tree);
        // The outline shows note[rtf] whatever the note says, so these two cases look at the words
        // as well. The braces in "{Second}" show that a run without formatting becomes a group
        // with no control words in it.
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
    // The run styled CommentReference is expected to vanish, and w:cr to become a line break:
    // "ref", "first", "line" come out as "first\nline". The second id contains quotes, which would
    // change the meaning of a query pasted together from it; compared as a value it matches its
    // own comment alone.
    const std::string comments
        = "<w:comment w:id=\"1\"><w:p><w:r><w:rPr><w:rStyle w:val=\"CommentReference\"/></w:rPr><w:t>ref</w:t></w:r>"
          "<w:r><w:t>first</w:t><w:cr/><w:t>line</w:t></w:r></w:p></w:comment>"
          "<w:comment w:id=\"x' or '1'='1\"><w:p><w:r><w:t>second</w:t></w:r></w:p></w:comment>";
    // Two comments on one heading are joined by a line break. The second has no range end and is
    // still taken, so the start alone attaches a comment. Id 9 has no comment and the start in the
    // next heading no id; both leave the tree unchanged.
    const std::string body = p("Title", "<w:commentRangeStart w:id=\"1\"/>" + r("T") + "<w:commentRangeEnd w:id=\"1\"/>"
                                            + "<w:commentRangeStart w:id=\"x' or '1'='1\"/>"
                                            + "<w:commentRangeStart w:id=\"9\"/>")
        + p("Heading1", "<w:commentRangeStart/>" + r("H"));
    ASSERT_EQ(run(writeDocument(body, comments)), "");
    EXPECT_EQ(imported().tree, "'T' comment 'first\nline\nsecond'\n  'H'\n");
    const auto seen = warnings();
    // Searched for rather than compared as a list, since a run may add other warnings around
    // these.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "w: invalid comment value"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "w: invalid comment"), seen.end());
}

TEST_F(WordImport, BookmarksAndFieldsBecomeBranchData)
{
    // Each bookmark's name carries the data and ends in its own id: "_ZT3TC_40_5" has id 5 and
    // gives "complete 40", "_ZT3TP_2_6" gives "priority 2", and "S2026v3v14" gives "Y2026/3/14".
    // Bookmark 1 opens before the title and closes after "Lost", so it stays open around the
    // others. "BRANCH_0" and "BRANCH_1" mark headings as targets for REF fields, while "BRANCH_77"
    // marks none.
    const std::string body = mark("1", "_ZT3TS_projectmanagement") + p("Title", mark("2", "BRANCH_0") + r("Root") + end("2"))
        + p("Heading1", mark("3", "BRANCH_1") + r("Plan") + end("3")) + mark("4", "_ZT3DS_S2026v3v14_4")
        + p("", r("14 March 2026")) + end("4") + mark("5", "_ZT3TC_40_5") + end("5") + mark("6", "_ZT3TP_2_6") + end("6")
        + mark("7", "_ZT3TD_P3D_7") + end("7")
        + p("", mark("8", "_ZT3FC_0_0_0_0_8") + r("floating text") + end("8"))
        + p("", mark("9", "_ZT3AT_web_9") + field(" HYPERLINK \"http://example.com/a%20b\" ", "Site") + end("9"))
        + p("", mark("10", "_ZT3XX_10") + r("See ") + end("10") + mark("11", "_ZT3BC_0_0_0_0_0_11")
            + field("REF BRANCH_0 \\h \\* MERGEFORMAT ", "Root") + end("11"))
        + p("Heading1", r("Lost")) + p("", field("REF BRANCH_77 \\h ", "Nowhere")) + end("1")
        + p("Heading1", r("Other")) + p("", r("Read before")) + p("", field("REF BRANCH_1 \\h ", "Plan"));
    ASSERT_EQ(run(writeDocument(body)), "");
    const Imported map = imported();
    // The bookmark says "projectmanagement" and the map "taskmanagement": the value is translated
    // on the way in, not copied.
    EXPECT_EQ(map.timescale, "taskmanagement");
    const std::string tree = map.tree;
    // The link takes type "web" from its bookmark, its title from the field's shown text and its
    // target from the instruction with "%20" turned into a blank. This search and the next cover
    // the line in two pieces and leave what stands between them open.
    EXPECT_NE(tree.find("'Plan' link 'Site' web http://example.com/a b see 'Root' start Y2026/3/14 "), std::string::npos)
        << tree;
    EXPECT_NE(tree.find(" complete 40 priority 2 floating 1\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find("'Other' note[rtf] see 'Plan'\n"), std::string::npos) << tree;
    // The reference's shown title goes; the note read before it stays.
    EXPECT_NE(map.notes.at("Other").find("Read before"), std::string::npos);
    EXPECT_EQ(map.notes.at("Other").find("Plan"), std::string::npos) << map.notes.at("Other");
    // The reference to a bookmark that does not exist leaves neither a connection nor a note: the
    // line ends right after the title.
    EXPECT_NE(tree.find("'Lost'\n"), std::string::npos) << tree;
    EXPECT_EQ(tree.find("floating text"), std::string::npos);
    EXPECT_EQ(tree.find("14 March"), std::string::npos);
    // Dates, links and references show words in Word that repeat what the bookmarks say. All of
    // them, and the text under the unknown "XX" kind, must be consumed, so "Plan" has no note at
    // all.
    EXPECT_EQ(map.notes.count("Plan"), 0u) << map.notes.begin()->second;
}

// A link Word wrote itself, outside any bookmark of ours, is titled with the
// text its field shows, the text the note keeps too.
TEST_F(WordImport, AHyperlinkFieldIsTitledWithItsShownText)
{
    // Without a bookmark to name a type the links come out as "file", although the addresses are
    // web addresses. The second field shows no text, so its link falls back to the title
    // "hyperlink".
    const std::string body = p("Title", r("Root"))
        + p("", r("Siehe ") + field(" HYPERLINK \"https://example.org/projekt\" ", "Projektseite"))
        + p("", field(" HYPERLINK \"https://example.org/leer\" ", ""));
    ASSERT_EQ(run(writeDocument(body)), "");
    const Imported map = imported();
    EXPECT_EQ(map.tree,
        "'Root' note[rtf] link 'Projektseite' file https://example.org/projekt link 'hyperlink' file "
        "https://example.org/leer\n");
    // Each run is its own group, and the blank after "Siehe" stays inside the first, so the words
    // do not run together.
    EXPECT_NE(map.notes.at("Root").find("{Siehe }{Projektseite}"), std::string::npos) << map.notes.at("Root");
}

TEST_F(WordImport, PicturesFromInsideTheDocumentOnlyAndResourcesUnderFreeNames)
{
    // One image inside the package and two outside it, a local file and a web address. The body
    // also uses "rIdNone", which is absent here, to provoke the warning checked below.
    const std::string relationships
        = "<Relationship Id=\"rIdP\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\""
          " Target=\"media/one.png\"/>"
          "<Relationship Id=\"rIdL\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\""
          " Target=\"file:///etc/passwd\" TargetMode=\"External\"/>"
          "<Relationship Id=\"rIdW\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\""
          " Target=\"https://example.org/web.png\" TargetMode=\"External\"/>";
    // The order matters: the first embedded picture becomes the branch's picture, the second a
    // floating one. The linked two become links, and the one inside the "_ZT3BI_flag" bookmark an
    // icon named "flag". The last two sit in hyperlinks and are saved to the resources folder;
    // their name climbs two folders up to show that it cannot choose a place outside.
    const std::string body = p("Title", r("Root")) + p("", inlinePicture("rIdP", "a")) + p("", inlinePicture("rIdP", "b"))
        + p("", inlinePicture("rIdL", "secret", "r:link")) + p("", inlinePicture("rIdW", "web", "r:link"))
        + p("", inlinePicture("rIdNone", "c"))
        + p("", mark("1", "_ZT3BI_flag_1") + inlinePicture("rIdP", "icon") + end("1"))
        + p("", "<w:hyperlink>" + inlinePicture("rIdP", "../../escape.png") + "</w:hyperlink>")
        + p("", "<w:hyperlink>" + inlinePicture("rIdP", "../../escape.png") + "</w:hyperlink>");
    const std::map<std::string, std::string> files = { { "word/media/one.png", pngBytes() } };
    const fs::path resources = dir / "resources";
    fs::create_directories(resources);
    // A file that is already there under the name the pictures ask for; its contents are compared
    // after the run to show that it was not overwritten.
    std::ofstream(resources / "escape.png") << "keep";
    ASSERT_EQ(run(writeDocument(body, {}, relationships, files), { { "OutputResourcesFilePath", resources.c_str() } }), "");
    const std::string tree = imported().tree;
    EXPECT_NE(tree.find("'Root' picture icon flag link 'secret' picture file:///etc/passwd"), std::string::npos) << tree;
    EXPECT_NE(tree.find("'web' picture https://example.org/web.png"), std::string::npos) << tree;
    EXPECT_NE(tree.find("floatingpictures 1"), std::string::npos) << tree;
    // Reading linked pictures is not switched on in this run. "root:" is how that system file
    // usually begins, so finding it would mean that its contents got into the map.
    EXPECT_EQ(tree.find("root:"), std::string::npos) << "the linked file was read";
    std::ifstream kept(resources / "escape.png");
    std::string keptText;
    kept >> keptText;
    EXPECT_EQ(keptText, "keep");
    EXPECT_TRUE(fs::exists(resources / "one_001.png") || fs::exists(resources / "one.png"));
    size_t written = 0;
    for (const auto &entry : fs::directory_iterator(resources))
        written += entry.is_regular_file();
    // The kept file plus one for each of the two hyperlink pictures: 1 + 2 = 3. A count of 2 would
    // mean that the second picture had replaced the first, although both come from the same image.
    EXPECT_EQ(written, 3u);
    EXPECT_FALSE(fs::exists(dir / "escape.png"));
    const auto seen = warnings();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "w: failed to find image in word resources"), seen.end());

    // A fresh context drops both the resources folder and the warnings of the first run. The same
    // kind of hyperlink picture now has nowhere to be saved.
    KPCvtContextRelease(context);
    context = KPCvtContextCreate();
    ASSERT_EQ(run(writeDocument(p("Title", r("Root")) + p("", "<w:hyperlink>" + inlinePicture("rIdP", "x") + "</w:hyperlink>"),
                  {}, relationships, files)),
        "");
    const auto without = warnings();
    // Stops the test before end() - 3 could point in front of the beginning. Only the last three
    // warnings are compared, in order; earlier ones may differ.
    ASSERT_GE(without.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(without.end() - 3, without.end()),
        (std::vector<std::string> { "w: resource file is not specified", "w: failed to save image with hyperlink",
            "w: invalid hyperlink" }));
}

// Linked pictures are read from the disk only when the host allows it, and
// then only local files that are pictures by their own bytes. Where nothing
// is at the linked place the host is asked once where the file went, and
// its answer is read the same way.
TEST_F(WordImport, LinkedPicturesAreReadOnlyWhenAllowedAndPictures)
{
    const fs::path folder = dir / "linked files";
    fs::create_directories(folder);
    std::ofstream(folder / "photo one.png", std::ios::binary) << pngBytes();
    std::ofstream(folder / "notes.png") << "not a picture";
    // The blank in the folder's name stays as it is while the one in the file name is written
    // "%20"; the host's answers further down are plain paths without any encoding.
    const std::string photo = "file://" + (folder / "photo%20one.png").string();
    const std::string moved = (folder / "photo one.png").string();
    struct Case
    {
        const char *name;
        std::string target;
        // Whether the option is switched on for this case.
        bool allowed;
        // Expected outcome: true when the picture ends up on the branch, false when it stays a
        // link with its original target.
        bool read;
        std::string answer; // the host's path for a missing file
        std::vector<std::string> asked;
    };
    // The question comes only when reading is allowed and nothing is at the place. A disallowed
    // picture, a file that is no picture and a folder raise none; they still carry a usable
    // answer, so that asking by mistake would show as a picture as well as in the list of
    // questions. An answer that is no picture is refused like the original.
    for (const Case &c : { Case { "allowed picture", photo, true, true, {}, {} },
             Case { "plain absolute path", (folder / "photo one.png").string(), true, true, {}, {} },
             Case { "not allowed", photo, false, false, moved, {} },
             Case { "not a picture", "file://" + (folder / "notes.png").string(), true, false, moved, {} },
             Case { "missing file the host finds", "file://" + (folder / "gone%20away.png").string(), true, true, moved,
                 { (folder / "gone away.png").string() } },
             Case { "missing file the host does not find", "file://" + (folder / "gone.png").string(), true, false,
                 {}, { (folder / "gone.png").string() } },
             Case { "missing file the host answers with no picture", "file://" + (folder / "gone.png").string(), true,
                 false, (folder / "notes.png").string(), { (folder / "gone.png").string() } },
             Case { "a folder", "file://" + folder.string(), true, false, moved, {} },
             Case { "remote", "http://example.com/photo.png", true, false, {}, { "http://example.com/photo.png" } } }) {
        SCOPED_TRACE(c.name);
        // The option is only ever switched on below, so a context kept from an allowed case would
        // allow the next one too.
        KPCvtContextRelease(context);
        context = KPCvtContextCreate();
        if (c.allowed)
            KPCvtSetPropertyInt(context, "import-read_linked_pictures", 1);
        const std::string relationships
            = "<Relationship Id=\"rIdL\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\""
              " Target=\""
            + c.target + "\" TargetMode=\"External\"/>";
        std::vector<std::string> asked;
        const auto answer = [&](int64_t request) {
            // The loop reports other requests through the same callback; only the one for a
            // missing file is answered.
            if (request != KPCVT_REQUEST_MISSING_FILE)
                return;
            asked.push_back(str(KPCvtGetPropertyStr(context, "MissingFile", nullptr)));
            // For a file the host cannot find the property is left as it was, still holding the
            // path that was asked for.
            if (!c.answer.empty())
                KPCvtSetPropertyStr(context, "MissingFile", c.answer.c_str());
        };
        ASSERT_EQ(run(writeDocument(p("Title", r("Root")) + p("", inlinePicture("rIdL", "shown", "r:link")), {},
                      relationships),
                      {}, answer),
            "");
        // Comparing the whole lists also proves the number of questions: being asked twice about
        // one file would fail.
        EXPECT_EQ(asked, c.asked);
        const std::string tree = imported().tree;
        if (c.read) {
            EXPECT_NE(tree.find("'Root' picture"), std::string::npos) << tree;
            EXPECT_EQ(tree.find(" link "), std::string::npos) << tree;
        } else {
            EXPECT_NE(tree.find("link 'shown' picture "), std::string::npos) << tree;
            // The link keeps the target as written in the relationship, "%20" included, even
            // though the question to the host used the decoded path.
            EXPECT_NE(tree.find(c.target), std::string::npos) << tree;
            // " picture" also occurs as the type of the link, followed by the target. With the
            // line end it can only be a branch that has a picture of its own.
            EXPECT_EQ(tree.find(" picture\n"), std::string::npos) << tree;
        }
    }
}

TEST_F(WordImport, BadFilesEndWithAClearErrorAndWriteNothing)
{
    std::ofstream(dir / "text.docx") << "not a package";
    EXPECT_NE(run(dir / "text.docx"), "");
    EXPECT_FALSE(fs::exists(output()));

    // A readable package that has a styles part but no main document. It must fail on the missing
    // part with this exact message, not give an empty map.
    PoolScope pool;
    CLFileWrapper *zip = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
    zip->addFileWrapperAtPath("word/styles.xml")->setRegularFileContents(CLData::dataWithBytesLength("<x/>", 4));
    zip->writeToFileAtomicallyUpdateFilenames((dir / "partial.docm").c_str(), true, false);
    zip->release();
    EXPECT_EQ(run(dir / "partial.docm"), "EXCEPTION: InvalidArgumentException: Invalid parameter not satisfying: document");
    EXPECT_FALSE(fs::exists(output()));

    // The body is read as it is parsed: paragraphs read before the fault
    // must not come out as a map.
    std::map<std::string, std::string> files = templateFiles();
    // The text stops in the middle of a run, after two complete paragraphs that could already have
    // formed a title and a branch.
    files["word/document.xml"] = std::string("<w:document") + kNamespaces + "><w:body>" + p("Title", r("T"))
        + p("Heading1", r("A")) + "<w:p><w:r><w:t>cut";
    for (const char *broken : { "cut", "rootless" }) {
        SCOPED_TRACE(broken);
        const std::string failure = run(writeZip(dir / (std::string(broken) + ".docx"), files));
        // Only the beginning is compared: the file name, "//", the path of the part and a line
        // break. The parser's own description follows and is left open.
        EXPECT_EQ(failure.rfind(std::string("Failed to load XML from ") + broken + ".docx//word/document.xml\n", 0), 0u)
            << failure;
        EXPECT_FALSE(fs::exists(output()));
        // Prepares the second pass: the first one writes the truncated document as cut.docx, and
        // this replaces it by one that has no root element for rootless.docx.
        files["word/document.xml"] = "<?xml version=\"1.0\"?><!-- no element -->";
    }
}

TEST_F(WordImport, OnlyTheFirstBodyIsReadWhereverItStands)
{
    std::map<std::string, std::string> files = templateFiles();
    // Paragraphs stand in three places besides the direct body: a background before it, a table
    // cell inside it and a second body after it. Only the cell is read, and as it comes before the
    // first heading its text joins the note of "T". The XML is written out here because
    // writeDocument would wrap everything in a single body.
    files["word/document.xml"] = std::string("<w:document") + kNamespaces + "><w:background><w:p>" + r("not read")
        + "</w:p></w:background><w:body>" + p("Title", r("T")) + "<w:tbl><w:tr><w:tc>" + p("", r("cell"))
        + "</w:tc></w:tr></w:tbl>" + p("Heading1", r("A")) + "</w:body><w:body>" + p("Heading1", r("second body"))
        + "</w:body></w:document>";
    ASSERT_EQ(run(writeZip(dir / "bodies.docx", files)), "");
    const Imported map = imported();
    EXPECT_EQ(map.tree, "'T' note[rtf]\n  'A'\n");
    EXPECT_NE(map.notes.at("T").find("cell"), std::string::npos);
}

// A map with every kind of content the Word export writes.
class ContentMapPackager : public KPPackager
{
public:
    // Handed to the packager registry as the factory, so the converter itself creates the instance
    // during a run.
    static KPPackager *make() { return new ContentMapPackager(); }
    // Does nothing: the map is built in code, and the input file is there only to give the run a
    // path.
    void readFromFile(cl_string) override { }
    bool canConvertToDocument() override { return true; }
    void convertToDocument(MMDocument *document) override
    {
        if (script())
            script()(document);
        else
            everyKind(document);
    }
    // One function shared by all instances, since a test never gets hold of the packager the
    // converter creates. A test sets it before its export and assigns {} afterwards; when empty,
    // everyKind builds the map.
    static std::function<void(MMDocument *)> &script()
    {
        static std::function<void(MMDocument *)> shared;
        return shared;
    }
    // The wrapper is returned autoreleased, so a caller that wants it for longer has to hand it to
    // an owner such as the document.
    static CLFileWrapper *file(const char *name, const std::string &bytes)
    {
        CLFileWrapper *made
            = CLFileWrapper::alloc()->initRegularFileWithContents(CLData::dataWithBytesLength(bytes.data(), bytes.size()));
        made->setFilename(name);
        made->setPreferredFilename(name);
        return made->autorelease();
    }

private:
    static void everyKind(MMDocument *document)
    {
        document->setTimescale("taskmanagement");
        // All the branches are made before their contents, because the connection from "Alpha"
        // further down needs the uid of "Beta".
        kp_branch root(document->addRootBranchWithTitle("Trip"));
        kp_branch a(root.addBranchWithTitle("Alpha"));
        kp_branch b(root.addBranchWithTitle("Beta"));
        kp_branch b1(b.addBranchWithTitle("Beta one"));
        a.setComment("Check\nthis");
        a.setPictureTitlePackage(file("photo.png", pngBytes()), "Photo", document);
        a.addTextNote(document->addTextNoteTitleFileWrapper(
            "textnote", file("n.rtf", "{\\rtf1\\ansi Hello {\\b note}\\par}"), false));
        a.addHyperlink("Site", "http://example.com/x");
        a.addAttachment("Shot", "local:shot.png", "picture");
        // The attachment only names "local:shot.png"; the bytes have to be added to the package
        // under the same file name, or the link would lead nowhere.
        document->fileWrapper()->addFileWrapper(file("shot.png", pngBytes()));
        a.addConnection("Beta", CLString::stringWithFormat("branch:%s", b.uid()->UTF8String()));
        a.setDates("Y2024/5/17", "Y2024/5/20", nullptr);
        a.setPriority(300);
        a.setPercentcomplete(40);
        // The picture is registered with the document under the id "flag" first; the branch then
        // refers to it by that id.
        document->addIconItemPictureWithTitleFile(CLString::stringWithString("flag"), CLString::stringWithString("Flag"),
            file("flag.png", pngBytes()));
        a.addIcon(CLString::stringWithString("flag"));
        // Floating items belong to the document and reach a branch through a connection. Both are
        // tied to "Beta", which is why it comes back with "floating 1 floatingpictures 1".
        kp_reference(document->addFloatingComment("Floating words")).connectToBranch(b.obj());
        kp_reference(document->addFloatingPictureWithTitleFile(CLString::stringWithString("Loose"), file("loose.png", pngBytes())))
            .connectToBranch(b.obj());
        b1.setComment("Deep");
    }

protected:
    ContentMapPackager() = default;
};

// The interpreter that has python-docx, empty without one.
std::string pythonWithDocx()
{
    // The command exits with 0 only if the import succeeds. The fixed path is tried second, for
    // when the first python3 on the search path is another installation without the module.
    for (const char *candidate : { "python3", "/usr/bin/python3" }) {
        const std::string probe = std::string(candidate) + " -c 'import docx' >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0)
            return candidate;
    }
    return {};
}

// Exports the content map to Word with every content option on; "" on
// success, else the run's error.
std::string exportContentMap(const std::string &folder, const std::string &word, std::string templatePath = {},
    std::initializer_list<std::pair<const char *, const char *>> options = {})
{
    // A static initialiser runs once per process, so the format is registered a single time
    // however many tests export.
    static const bool registered = [] {
        KPPackager::registerFormatFactoryFunc("CONTENTMAP", &ContentMapPackager::make);
        return true;
    }();
    (void)registered;
    std::ofstream(folder + "/in.map") << "";
    KPCvtContext *context = KPCvtContextCreate();
    KPCvtSetPropertyStr(context, "InputFileFormat", "CONTENTMAP");
    // Without a template of its own the export uses the files that also underlie the imported
    // documents.
    if (templatePath.empty())
        templatePath = writeZip(folder + "/template.dotx", templateFiles());
    KPCvtSetPropertyStr(context, "TemplateFilePath", templatePath.c_str());
    // Set before the fixed options, so a content option in the list below ends up as "1" even if
    // the caller gave another value. Options outside that list, such as those of the bibliography,
    // keep the caller's value.
    for (const auto &[name, value] : options)
        KPCvtSetPropertyStr(context, name, value);
    KPCvtSetPropertyStr(context, "OutputFilePath", word.c_str());
    KPCvtSetPropertyStr(context, "InputFilePath", (folder + "/in.map").c_str());
    KPCvtSetPropertyStr(context, "ResourcesFilePath", resourcesPath().c_str());
    for (const char *option : { "msword-branch-textnotes", "msword-branch-pictures", "msword-branch-comments",
             "msword-branch-floatingcomments", "msword-branch-floatingpictures", "msword-attached-hypelink",
             "msword-attached-image_in_document", "msword-branch-icons", "msword-branch-connections",
             "msword-branch-dates", "msword-branch-priority", "msword-branch-completion" })
        KPCvtSetPropertyStr(context, option, "1");
    KPCvtRun(context);
    // The error is copied into a string before the context that holds it is released.
    const std::string error
        = hostLoop(context) == 0 ? std::string() : str(KPCvtGetPropertyStr(context, "KPCvt_Error", nullptr));
    KPCvtContextRelease(context);
    return error;
}

// A part of a package as text.
std::string partText(const std::string &package, const char *path)
{
    // A missing part gives an empty string, so the searches in the tests fail normally. The bytes
    // are copied before the pool closes.
    PoolScope pool;
    CLZipFileWrapper *zip = CLZipFileWrapper::alloc()->initWithPath(package.c_str());
    zip->autorelease();
    CLFileWrapper *part = zip->lookupFileWrapperAtPath(path);
    CLData *bytes = part ? part->regularFileContents() : nullptr;
    return bytes ? std::string(static_cast<const char *>(bytes->bytes()), bytes->length()) : std::string();
}

// Moves on by one character after a hit, so overlapping matches count too: "aa" occurs twice in
// "aaa".
size_t occurrences(const std::string &text, const std::string &what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST_F(WordImport, PicturesTakeTheirSizeAndTypeAndCommentsTheirMarks)
{
    // A 200 by 50 picture without size metadata, and a WebP picture, which
    // Word knows no type of unless the package names one.
    std::string wide = pngBytes();
    // A PNG stores width and height as four bytes each, highest first; these are the lowest bytes
    // of the two, which suffices for values below 256.
    wide[19] = char(200);
    wide[23] = char(50);
    // The picture is captured by value because the function is stored in a static and called
    // later, from inside the export.
    ContentMapPackager::script() = [wide](MMDocument *document) {
        kp_branch root(document->addRootBranchWithTitle("Root"));
        root.setPictureTitlePackage(ContentMapPackager::file("wide.png", wide), "Wide", document);
        kp_branch a(root.addBranchWithTitle("A"));
        a.setComment("Said");
        // The lengths are explicit because of the zero bytes. The header has 16 bytes and 18 more
        // follow, 34 in all; the RIFF size field holds 0x1a = 26, the total without its first 8
        // bytes.
        kp_reference(document->addFloatingPictureWithTitleFile(CLString::stringWithString("Web"),
                         ContentMapPackager::file("web.webp", std::string("RIFF\x1a\0\0\0WEBPVP8X", 16) + std::string(18, '\0'))))
            .connectToBranch(a.obj());
        root.addBranchWithTitle("B");
    };
    const std::string word = dir / "pictures.docx";
    ASSERT_EQ(exportContentMap(dir / "", word), "");
    ContentMapPackager::script() = {};
    const std::string body = partText(word, "word/document.xml");
    // Both sides grow by the same factor of 15240 units per pixel: 200 × 15240 = 3048000 and 50 ×
    // 15240 = 762000, so the picture keeps its proportions.
    EXPECT_NE(body.find("<wp:extent cx=\"3048000\" cy=\"762000\"/>"), std::string::npos) << body;
    EXPECT_NE(body.find("name=\"pic00001.png\""), std::string::npos);
    EXPECT_NE(body.find("name=\"pic00002.webp\""), std::string::npos) << body;
    const std::string types = partText(word, "[Content_Types].xml");
    EXPECT_NE(types.find("Extension=\"webp\" ContentType=\"image/webp\""), std::string::npos) << types;
    EXPECT_EQ(occurrences(body, "<w:commentRangeStart"), 1u);
    EXPECT_EQ(occurrences(body, "<w:commentReference"), 1u);
    const std::string comments = partText(word, "word/comments.xml");
    // The blank after the name matters: without it the root element "<w:comments" would be counted
    // as well.
    EXPECT_EQ(occurrences(comments, "<w:comment "), 1u) << comments;
    EXPECT_NE(comments.find("w:id=\"1\""), std::string::npos);
    EXPECT_NE(comments.find("Said"), std::string::npos);
}

TEST_F(WordImport, BibliographyAndCitationsGoInAsWordFields)
{
    ContentMapPackager::script() = [](MMDocument *document) {
        kp_branch root(document->addRootBranchWithTitle("Root"));
        kp_branch a(root.addBranchWithTitle("A"));
        // The owner ties a citation to a branch by its uid. The first two belong to "A", one with
        // pages and one without; the third names an owner that no branch has and must leave no
        // trace.
        const std::string citations = "<citations><citation><p n=\"citation.owner\" v=\"" + text(a.uid())
            + "\"/><p n=\"citation.source\" v=\"Cats1\"/><p n=\"citation.pages\" v=\"12\"/></citation>"
              "<citation><p n=\"citation.owner\" v=\"" + text(a.uid())
            + "\"/><p n=\"citation.source\" v=\"Cats1\"/></citation>"
              "<citation><p n=\"citation.owner\" v=\"x' or '1'='1\"/><p n=\"citation.source\" v=\"Bad\"/></citation>"
              "</citations>";
        document->setBibliographyCitationsData(CLData::dataWithBytesLength(citations.data(), citations.size()));
        // The map brings an empty list of its own, so the entries expected below are those of the
        // template's sources part.
        document->setBibliographySourcesData(CLData::dataWithBytesLength("<sources/>", 10));
    };
    auto files = templateFiles();
    const auto source = [](const std::string &fields) { return "<b:Source>" + fields + "</b:Source>"; };
    // "X" and "Dup" differ only in their tags, so they give the same entry text. The film has an
    // editor but no author, which tests the form with "(Ed.)".
    files["customXml/item1.xml"]
        = "<b:Sources xmlns:b=\"http://schemas.openxmlformats.org/officeDocument/2006/bibliography\">"
        + source("<b:Tag>Cats1</b:Tag><b:SourceType>Book</b:SourceType><b:Year>2001</b:Year><b:Title>Cats.</b:Title>"
                 "<b:City>Boston</b:City><b:StateProvince>MA</b:StateProvince><b:Publisher>Acme</b:Publisher>")
        + source("<b:Tag>X</b:Tag><b:SourceType>JournalArticle</b:SourceType><b:Year>1999</b:Year><b:Title>On X</b:Title>"
                 "<b:JournalName>J. Y.</b:JournalName><b:Pages>1-9</b:Pages>")
        + source("<b:Tag>Dup</b:Tag><b:SourceType>JournalArticle</b:SourceType><b:Year>1999</b:Year><b:Title>On X</b:Title>"
                 "<b:JournalName>J. Y.</b:JournalName><b:Pages>1-9</b:Pages>")
        + source("<b:Tag>Ed</b:Tag><b:SourceType>Film</b:SourceType><b:Title>Run</b:Title><b:Year>2005</b:Year>"
                 "<b:Author><b:Editor><b:NameList><b:Person><b:Last>Lee</b:Last><b:First>Ann</b:First></b:Person>"
                 "</b:NameList></b:Editor></b:Author>")
        + "</b:Sources>";
    const std::string word = dir / "bib.docx";
    const std::string templatePath = writeZip(dir / "bib.dotx", files);
    ASSERT_EQ(exportContentMap(dir / "", word, templatePath,
                  { { "msword-bibliography_style_enum", "7" }, { "msword-bibliography_headingtext", "Works" } }),
        "");
    ContentMapPackager::script() = {};
    const std::string body = partText(word, "word/document.xml");
    // The pages turn into the switch "\\p 12" of the field and into "; 12" in the text it shows;
    // the second citation has neither.
    EXPECT_NE(body.find("CITATION Cats1 \\p 12</w:instrText>"), std::string::npos) << body;
    EXPECT_NE(body.find("(Cats.; 12)"), std::string::npos);
    EXPECT_NE(body.find("CITATION Cats1 </w:instrText>"), std::string::npos);
    EXPECT_EQ(body.find("Bad"), std::string::npos);
    EXPECT_EQ(occurrences(body, "<w:citation/>"), 2u);
    EXPECT_NE(body.find("<w:docPartGallery w:val=\"Bibliographies\"/>"), std::string::npos);
    EXPECT_NE(body.find("Works"), std::string::npos);
    // Entries in order of their texts, the two equal ones as one.
    const size_t book = body.find("> (2001). Cats. Boston, MA: Acme. <");
    const size_t journal = body.find("> (1999). On X. J. Y. 1-9. <");
    const size_t film = body.find(">Lee, A.  (Ed.). Run.  (2005).<");
    EXPECT_NE(book, std::string::npos) << body;
    EXPECT_NE(journal, std::string::npos);
    EXPECT_NE(film, std::string::npos) << body.substr(body.find("Run") - 80, 120);
    // The texts sort as plain characters: " (1999)" before " (2001)", and both before "Lee"
    // because a blank comes ahead of letters. The tags and the order in the sources part play no
    // role.
    EXPECT_LT(journal, book);
    EXPECT_LT(book, film);
    EXPECT_EQ(occurrences(body, "On X. J. Y."), 1u);
    const std::string sources = partText(word, "customXml/item1.xml");
    EXPECT_NE(sources.find("SelectedStyle=\"/MLASeventhEditionOfficeOnline.xsl\""), std::string::npos) << sources;
    EXPECT_NE(sources.find("StyleName=\"MLA Sixth Edition\""), std::string::npos);
    // The sources part is of use only with everything around it: the relationship from the
    // document, the content type of its properties, and the setting that makes Word refresh the
    // fields on opening.
    EXPECT_NE(partText(word, "word/_rels/document.xml.rels").find("Target=\"../customXml/item1.xml\""), std::string::npos);
    EXPECT_NE(partText(word, "[Content_Types].xml").find("customXmlProperties+xml"), std::string::npos);
    EXPECT_NE(partText(word, "word/settings.xml").find("w:updateFields w:val=\"true\""), std::string::npos);
}

// A template's own bibliography block is refilled where it stands; with the
// bibliography off it goes with the sample content, while the sources part
// still takes the map's sources. A style chosen by file is named by the
// file's last component.
TEST_F(WordImport, ATemplatesBibliographyBlockIsRefilledInPlace)
{
    ContentMapPackager::script() = [](MMDocument *document) {
        document->addRootBranchWithTitle("Root");
        document->setBibliographySourcesData(CLData::dataWithBytesLength("<sources/>", 10));
    };
    auto files = templateFiles();
    files["customXml/item1.xml"]
        = "<b:Sources xmlns:b=\"http://schemas.openxmlformats.org/officeDocument/2006/bibliography\">"
          "<b:Source><b:Tag>C</b:Tag><b:SourceType>Book</b:SourceType><b:Title>Cats.</b:Title>"
          "<b:Publisher>Acme</b:Publisher></b:Source></b:Sources>";
    // The bibliography sits in an inner content control wrapped by an outer one. The stale
    // paragraph shows whether the old contents were really replaced.
    const std::string block = "<w:sdt><w:sdtContent><w:sdt><w:sdtPr><w:bibliography/></w:sdtPr><w:sdtContent>"
                              "<w:p><w:r><w:t>Stale list</w:t></w:r></w:p></w:sdtContent></w:sdt></w:sdtContent></w:sdt>";
    std::string &main = files["word/document.xml"];
    // A replacement of length 0 inserts the block in front of the paragraph holding the end
    // marker, within the template's sample content. If the marker were not there, replace would
    // throw.
    main.replace(main.find("<w:p><w:r><w:t>%CONTENT_END%"), 0, block);
    const std::string templatePath = writeZip(dir / "bib.dotx", files);
    for (const bool on : { true, false }) {
        const std::string word = dir / (on ? "on.docx" : "off.docx");
        // With -1 as the number the style is taken from the path and the name given next to it;
        // "/styles/more/Mine.xsl" is then recorded as "Mine.xsl".
        ASSERT_EQ(exportContentMap(dir / "", word, templatePath,
                      { { "msword-bibliography", on ? "1" : "0" }, { "msword-bibliography_style_enum", "-1" },
                          { "msword-bibliography_style", "/styles/more/Mine.xsl" },
                          { "msword-bibliography_style_name", "Mine" } }),
            "");
        const std::string body = partText(word, "word/document.xml");
        EXPECT_EQ(body.find("Stale list"), std::string::npos) << body;
        EXPECT_EQ(occurrences(body, "<w:bibliography/>"), on ? 1u : 0u) << body;
        EXPECT_EQ(occurrences(body, " BIBLIOGRAPHY "), on ? 1u : 0u);
        EXPECT_EQ(occurrences(body, ">Cats. Acme. <"), on ? 1u : 0u) << body;
        // The gallery name appears when the exporter makes a block of its own, as in the test
        // above. Here the template's block must be used instead, so it may not occur in either
        // pass.
        EXPECT_EQ(body.find("Bibliographies"), std::string::npos) << "a second block";
        const std::string sources = partText(word, "customXml/item1.xml");
        EXPECT_NE(sources.find("SelectedStyle=\"Mine.xsl\" StyleName=\"Mine\""), std::string::npos) << sources;
    }
    ContentMapPackager::script() = {};
}

// Sources as another program writes them: the default namespace, a kind
// the map has no form for, an organisation for an author, the older state
// element. Each comes back under its tag.
TEST_F(WordImport, DocumentSourcesBecomeTheMapsSources)
{
    const std::string sources
        = "<Sources xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/bibliography\">"
          "<Source><Tag>R1</Tag><SourceType>Report</SourceType><Title>Q &amp; A</Title>"
          "<Author><Author><Corporate>Acme Ltd</Corporate></Author></Author></Source>"
          "<Source><Tag>F1</Tag><SourceType>Film</SourceType><Title>Run</Title><State>MA</State><Unknown>x</Unknown>"
          "<Author><Director><NameList><Person><Last>Kim</Last><First>Jo</First></Person></NameList></Director>"
          "<Artist><NameList><Person><Last>Left</Last></Person></NameList></Artist></Author></Source>"
          "</Sources>";
    // The sources travel as an extra file of the package; writeDocument adds no relationship for
    // them.
    ASSERT_EQ(run(writeDocument(p("Title", r("T")), {}, {}, { { "customXml/item1.xml", sources } })), "");
    PoolScope pool;
    CLZipFileWrapper *package = CLZipFileWrapper::alloc()->initWithPath(output().c_str());
    package->autorelease();
    CLFileWrapper *part = package->lookupFileWrapperAtPath("bibliographysources.xml");
    // Stops here when the part is missing, as the next line reads from it.
    ASSERT_NE(part, nullptr);
    const std::string xml(static_cast<const char *>(part->regularFileContents()->bytes()), part->regularFileContents()->length());
    // The report becomes "Misc" and the organisation a person with only a last name. The "&amp;"
    // has to be escaped again on writing.
    EXPECT_NE(xml.find("<source n=\"Misc\"><properties.list><p n=\"source.id\" v=\"R1\"/><p n=\"source.title\" v=\"Q &amp; A\"/>"
                       "<persons n=\"Author\"><persons.list><person><properties.list><p n=\"person.lastName\" v=\"Acme Ltd\"/>"),
        std::string::npos)
        << xml;
    // The text runs to the end of the source without a gap, so it also proves what was left out:
    // the unknown element and the artist, while "State" arrives as "source.stateprovince".
    EXPECT_NE(xml.find("<source n=\"Film\"><properties.list><p n=\"source.id\" v=\"F1\"/><p n=\"source.title\" v=\"Run\"/>"
                       "<p n=\"source.stateprovince\" v=\"MA\"/><persons n=\"Director\"><persons.list><person><properties.list>"
                       "<p n=\"person.lastName\" v=\"Kim\"/><p n=\"person.firstName\" v=\"Jo\"/></properties.list></person>"
                       "</persons.list></persons></properties.list></source>"),
        std::string::npos)
        << xml;
}

TEST_F(WordImport, MapWithEveryKindOfContentComesBackFromWord)
{
    const std::string word = dir / "trip.docx";
    ASSERT_EQ(exportContentMap(dir / "", word), "");

    // The export ran on a context of its own, so nothing but the Word file itself passes from one
    // direction to the other.
    ASSERT_EQ(run(word), "");
    const Imported map = imported();
    // Differences by design: uids are new; a web link shows, and so comes
    // back titled with, its address; an attached picture comes back as a
    // file in the map titled with its kind; the floating picture comes back
    // untitled.
    EXPECT_EQ(map.tree,
        "'Trip'\n"
        "  'Alpha' note[rtf] comment 'Check\nthis' picture icon flag link 'http://example.com/x' web "
        "http://example.com/x link 'picture' file local:pic00003.png see 'Beta' start Y2024/5/17 end Y2024/5/20 "
        "complete 40 priority 300\n"
        "  'Beta' floating 1 floatingpictures 1\n"
        "    'Beta one' comment 'Deep'\n");
    EXPECT_EQ(map.timescale, "taskmanagement");
    // Checked first because at() would throw on a missing note and end the test without showing
    // the reason.
    ASSERT_EQ(map.notes.count("Alpha"), 1u);
    EXPECT_NE(map.notes.at("Alpha").find("{\\b note}"), std::string::npos) << map.notes.at("Alpha");

    const std::string python = pythonWithDocx();
    // A missing tool counts as a failure, not a skip, so the check by the outside reader cannot
    // drop out unnoticed.
    if (python.empty())
        GTEST_FAIL() << "python3-docx is not installed (tools/packages.txt)";
    // The paths are quoted for the shell, and error output is joined to the normal output so that
    // a failure of the script appears in the facts printed with each check.
    const std::string command = python + " '" + std::string(ZT_FIXTURES) + "/office/docx_reader.py' '" + word + "' 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string facts;
    char line[4096];
    // A line longer than the buffer arrives in several pieces; appending them without separators
    // puts it together again.
    while (fgets(line, sizeof line, pipe))
        facts += line;
    pclose(pipe);
    EXPECT_NE(facts.find("heading 0 Trip\nheading 1 Alpha \n"), std::string::npos) << facts;
    EXPECT_NE(facts.find("heading 1 Beta\n"), std::string::npos) << facts;
    EXPECT_NE(facts.find("heading 2 Beta one\n"), std::string::npos) << facts;
    EXPECT_NE(facts.find("text Hello note\n"), std::string::npos) << facts;
    EXPECT_NE(facts.find("text Floating words\n"), std::string::npos) << facts;
    // One for each picture file of the map: the branch's photo, the attached shot, the flag icon
    // and the loose floating picture.
    EXPECT_NE(facts.find("pictures 4\n"), std::string::npos) << facts;
    EXPECT_NE(facts.find("bookmark _ZT3BP_100_100_"), std::string::npos) << facts;
    EXPECT_NE(facts.find("bookmark _ZT3AT_web_"), std::string::npos) << facts;
}

// Another program's reading of the same document: pandoc finds the map's
// title, its headings at their levels and every picture python-docx finds.
TEST_F(WordImport, PandocReadsTheHeadingsAndPictures)
{
    if (std::system("pandoc --version >/dev/null 2>&1") != 0)
        GTEST_FAIL() << "pandoc is not installed (tools/packages.txt)";
    const std::string word = dir / "outside.docx";
    ASSERT_EQ(exportContentMap(dir / "", word), "");
    const std::string command = "pandoc -f docx -t json '" + word + "' | python3 '" + std::string(ZT_FIXTURES)
        + "/office/pandoc_reader.py' 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string facts;
    char line[4096];
    while (fgets(line, sizeof line, pipe))
        facts += line;
    // The status is that of the last command in the pipe, the Python script. A failure of pandoc
    // itself would show in the facts compared next.
    EXPECT_EQ(pclose(pipe), 0) << facts;
    // Compared as a whole, unlike the facts of the other reader, so an extra heading or a changed
    // order fails too.
    EXPECT_EQ(facts,
        "title Trip\n"
        "heading 1 Alpha\n"
        "heading 1 Beta\n"
        "heading 2 Beta one\n"
        "pictures 4\n");
}

// An office suite opens our document and shows its title and headings.
TEST_F(WordImport, AcceptedByAnOfficeSuite)
{
    const std::string word = dir / "suite.docx";
    ASSERT_EQ(exportContentMap(dir / "", word), "");
    std::string shown;
    // On success the string holds the text of the document. It is also printed when the call
    // fails.
    ASSERT_TRUE(officesuite::textOf(word, shown)) << shown;
    // Looks for the words alone; levels and order are left to the two readers above. "Hello note"
    // makes sure that the text of a note is shown as well as the headings.
    for (const char *title : { "Trip", "Alpha", "Beta one", "Hello note" })
        EXPECT_NE(shown.find(title), std::string::npos) << title << "\n" << shown;
}

} // namespace wordimporttest
