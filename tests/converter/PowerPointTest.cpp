/*
 * Tests the export of maps to PowerPoint files and their import back, mostly by full converter
 * runs. Two small packagers registered here stand at the ends: one builds its map from a function
 * the test sets, the other writes the imported map down as text lines. The fixture's run() drives
 * a converter context from properties to error text, and its helpers build templates and read
 * single parts of the written zip. Function-local statics carry the map script and the captured
 * lines between test and packagers, since the registered factories take no arguments. The last
 * tests call the shape, numbering and text functions directly.
 */
#include "ConverterTestSupport.h"
#include "IntermediateFixture.h"

#include "converter/KPPackager.h"
#include "converter/MMDocument.h"
#include "converter/kp_node.h"
#include "converter/office/kp_pptxml_export.h"

#include "core/CLArray.h"
#include "core/CLColor.h"
#include "core/CLFont.h"
#include "core/CLMutableAttributedString.h"
#include "core/CLMutableDictionary.h"
#include "core/CLNumber.h"
#include "core/CLData.h"
#include "core/CLFileWrapper.h"
#include "core/CLString.h"
#include "core/CLZipFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"
#include "support/CommandOutput.h"
#include "support/OfficeSuite.h"

#include <cstdio>
#include <functional>
#include <regex>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

using namespace convertertest;

namespace officepackagerstest {
// The tests take the result "ok" as a pass; with any other text the comparison shows that text in
// the failure.
std::string outsideCheck(const std::string &path);
}

namespace powerpointtest {

namespace fs = std::filesystem;

// Holds the function that builds the next input map. The fixture sets it before each test and
// empties it afterwards, and a test replaces it before its first run when it needs another map.
std::function<void(MMDocument *)> &mapScript()
{
    static std::function<void(MMDocument *)> shared;
    return shared;
}

// What the import made, one line per branch: depth, title and what it carries.
std::vector<std::string> &captured()
{
    static std::vector<std::string> lines;
    return lines;
}

// Input side of a run: reading the file does nothing, and the map comes entirely from mapScript().
// That lets a test describe its map in code instead of keeping a map file.
class MapPackager : public KPPackager
{
public:
    static KPPackager *make() { return new MapPackager(); }
    void readFromFile(cl_string) override { }
    bool canConvertToDocument() override { return true; }
    void convertToDocument(MMDocument *document) override
    {
        // Calling an empty std::function throws, so an unset script just leaves the document as it
        // was.
        if (mapScript())
            mapScript()(document);
    }

protected:
    MapPackager() = default;
};

// A null string and one without UTF-8 bytes both become "", so a captured line can't tell a
// missing value from an empty one.
std::string str(CLString *value)
{
    return value && value->UTF8String() ? value->UTF8String() : "";
}

// Writes one line for the branch and then goes through its sub-branches, so a parent stands before
// its children and siblings keep their order. A field appears only when the branch has it, except
// the count of notes, which is written even when it is 0.
void describe(MMDocument *document, XMLElement *element, int depth, std::vector<std::string> &into)
{
    kp_branch branch(element);
    // Two spaces for each level: a branch at depth 2 starts with four spaces, which is how the
    // expected lists show the tree.
    std::string line = std::string(size_t(depth) * 2, ' ') + str(branch.title());
    if (CLString *comment = branch.comment())
        line += " comment=" + str(comment);
    if (branch.picture())
        line += " picture";
    CLArray *attachments = branch.attachments();
    for (size_t i = 0; i < attachments->count(); ++i) {
        kp_reference link(static_cast<XMLElement *>(attachments->objectAtIndex(i)));
        line += " link=" + str(link.title()) + ">" + str(link.target());
    }
    CLArray *connections = branch.connections();
    for (size_t i = 0; i < connections->count(); ++i) {
        kp_reference connection(static_cast<XMLElement *>(connections->objectAtIndex(i)));
        // The first seven characters of the target are cut off and the rest is looked up as a
        // branch id. A target shorter than seven characters would make substr throw.
        XMLElement *target = document->branchForId(str(connection.target()).substr(7));
        // The line names the branch reached, not its id, because ids differ from run to run. A
        // connection whose branch can't be found shows as "?".
        line += " to=" + (target ? str(kp_branch(target).title()) : std::string("?"));
    }
    line += " notes=" + std::to_string(branch.textNotes()->count());
    CLArray *floating = branch.floatingComments();
    for (size_t i = 0; i < floating->count(); ++i)
        line += " floating=" + str(kp_reference(static_cast<XMLElement *>(floating->objectAtIndex(i))).title());
    into.push_back(line);
    CLArray *children = branch.subbranches();
    for (size_t i = 0; i < children->count(); ++i)
        describe(document, static_cast<XMLElement *>(children->objectAtIndex(i)), depth + 1, into);
}

// The HTML of every imported text note, in branch order.
std::vector<std::string> &noteTexts()
{
    static std::vector<std::string> texts;
    return texts;
}

// Visits the branches in the same order as describe(), so the texts can be matched with the
// captured lines.
void collectNotes(MMDocument *document, XMLElement *element)
{
    CLArray *notes = kp_branch(element).textNotes();
    for (size_t i = 0; i < notes->count(); ++i) {
        const std::string target = str(kp_reference(static_cast<XMLElement *>(notes->objectAtIndex(i))).target());
        // Six characters are cut, the length of "local:", which leaves the path of the note's file
        // inside the package.
        CLFileWrapper *file = document->fileWrapper()->lookupFileWrapperAtPath(target.substr(6).c_str());
        CLData *bytes = file ? file->regularFileContents() : nullptr;
        // A note without a file still adds an entry, so the number of texts equals the number of
        // notes in the map.
        noteTexts().push_back(bytes ? std::string(static_cast<const char *>(bytes->bytes()), bytes->length()) : "?");
    }
    CLArray *children = kp_branch(element).subbranches();
    for (size_t i = 0; i < children->count(); ++i)
        collectNotes(document, static_cast<XMLElement *>(children->objectAtIndex(i)));
}

// Output side of a run: it accepts any document and turns it into text lines and note texts in the
// shared lists. Tests read these after the run has ended, when the document itself may be gone.
class CapturePackager : public KPPackager
{
public:
    static KPPackager *make() { return new CapturePackager(); }
    bool canConvertFromDocumentUsingTemplate(KPPackager *) override { return true; }
    void convertFromDocumentUsingTemplate(MMDocument *document, KPPackager *) override
    {
        // Both lists are emptied at the start of a conversion, so a test with several runs sees
        // the last one only. A run that fails before this point leaves the earlier lines in place,
        // so tests check the error of the run first.
        captured().clear();
        noteTexts().clear();
        CLArray *roots = document->rootBranches();
        for (size_t i = 0; i < roots->count(); ++i) {
            describe(document, static_cast<XMLElement *>(roots->objectAtIndex(i)), 0, captured());
            collectNotes(document, static_cast<XMLElement *>(roots->objectAtIndex(i)));
        }
        // The numbering belongs to the document and not to a branch, so it is one last line after
        // all the roots.
        captured().push_back("numbering=" + std::to_string(document->numbering()));
    }
    // Nothing is written; what the conversion found is already in the shared lists.
    void writeToFile(cl_string) override { }

protected:
    CapturePackager() = default;
};

// A tiny PNG (1 x 1).
CLData *png()
{
    static const unsigned char bytes[] = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49,
        0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4,
        0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05,
        0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82 };
    // The length comes from the array's size. The bytes contain zeros, so they could not be
    // measured as a string.
    return CLData::dataWithBytesLength(bytes, sizeof bytes);
}

// Root (comment) > A (web and mail links, connection to B) > A1 > A1a;
// B (picture, a floating comment, a text note, comment "<b>&"); C excluded.
void richMap(MMDocument *document)
{
    kp_branch root(document->addRootBranchWithTitle("Root"));
    root.setComment("The whole map");
    kp_branch a(root.addBranchWithTitle("A"));
    kp_branch a1(a.addBranchWithTitle("A1"));
    a1.addBranchWithTitle("A1a");
    kp_branch b(root.addBranchWithTitle("B"));
    kp_branch(root.addBranchWithTitle("C")).setIncludeInExport(false);
    a.addAttachment("Site", "https://example.org/a?b=1&c=2", "web");
    a.addAttachment("Mail", "mailto:someone@example.org", "mail");
    // The connection below stores B's id, so B must have one before that call.
    if (!b.uid())
        b.setUid(CLString::bracketedUUID());
    a.addConnection("see B", b.uid());
    // The text holds the five characters "&amp;" on purpose. A correct export escapes them once
    // more and the import undoes exactly that, so one escape too many or too few changes the text
    // that comes back.
    b.setComment("<b>&amp; notes");
    CLFileWrapper *picture = CLFileWrapper::alloc()->initRegularFileWithContents(png());
    picture->setPreferredFilename("dot.png");
    b.setPictureTitlePackage(picture, "Dot", document);
    // The document took the picture in the call above, so the reference from alloc can be given
    // up; the note's file below is handled the same way.
    picture->release();
    if (XMLElement *comment = document->addFloatingComment("Floating words"))
        kp_reference(comment).connectToBranch(b.obj());
    // In RTF the characters < and & are ordinary text, so they check the escaping on the way into
    // XML. The \par makes two lines of the note.
    const std::string rtf = "{\\rtf1\\ansi Note <text> & more\\par second line}";
    CLFileWrapper *note = CLFileWrapper::alloc()->initRegularFileWithContents(
        CLData::dataWithBytesLength(rtf.data(), rtf.size()));
    b.addTextNote(document->addTextNoteTitleFileWrapper("note", note, false));
    note->release();
}

// Fixture for whole runs. A test sets the members it needs, such as the filter or another
// resources folder, then calls exportMap() or run() and looks into the written zip or the captured
// lines. The googletest object is new for each test, so these members return to their defaults.
class PowerPoint : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Registering a name twice throws, and the suite's set-up can run more than once in a
        // process when tests are repeated. The static flag lets the names be registered on the
        // first pass only.
        static bool registered = false;
        if (!registered) {
            KPPackager::registerFormatFactoryFunc("PPTTESTMAP", &MapPackager::make);
            KPPackager::registerFormatFactoryFunc("PPTCAPTURE", &CapturePackager::make);
        }
        registered = true;
    }
    void SetUp() override
    {
        mapScript() = richMap;
        // Both test packagers ignore the contents of their files, so empty ones at these paths are
        // enough for a run.
        std::ofstream(dir / "in.map") << "";
        std::ofstream(dir / "out.capture") << "";
    }
    // A script may hold references to a test's local variables, as the icon test's does. Emptying
    // it here keeps a later run from calling it after those are gone.
    void TearDown() override { mapScript() = {}; }

    // The blank presentation of the resources, with one slide of its own when asked.
    std::string templatePath(bool withSlide = false, const std::string &shapes = {}, const std::string &relationships = {},
        const std::map<std::string, std::string> &extras = {})
    {
        // Packs the unpacked template folder into template.potx in the temporary directory and
        // returns its path. With a slide asked for, three existing parts are patched on the way
        // and the slide, its relationships and the extra parts are added. Shapes, relationships
        // and extras have an effect only together with the slide.
        PoolScope pool;
        const fs::path folder = fs::path(resourcesPath()) / "pptx-template";
        CLFileWrapper *zip = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
        for (const auto &entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            std::stringstream bytes;
            bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
            std::string contents = bytes.str();
            // The name relative to the folder, with forward slashes, is the name of the part
            // inside the zip; the comparisons below depend on that form.
            const std::string name = fs::relative(entry.path(), folder).generic_string();
            // A marker the part doesn't contain makes find() return npos, and insert() then
            // throws. A changed template therefore stops the test instead of giving a presentation
            // without its slide.
            auto insertBefore = [&](const std::string &marker, const std::string &added) {
                contents.insert(contents.find(marker), added);
            };
            if (withSlide && name == "[Content_Types].xml")
                insertBefore("</Types>", "<Override PartName=\"/ppt/slides/slide1.xml\" ContentType=\"application/"
                                         "vnd.openxmlformats-officedocument.presentationml.slide+xml\"/>");
            // The relationship id here and the one added to the presentation's relationships must
            // agree, and the template must not use rId9 for something else. The list goes in front
            // of the slide size because the schema fixes the order of these elements. 256 is the
            // lowest slide id the format allows.
            if (withSlide && name == "ppt/presentation.xml")
                insertBefore("<p:sldSz", "<p:sldIdLst><p:sldId id=\"256\" r:id=\"rId9\"/></p:sldIdLst>");
            if (withSlide && name == "ppt/_rels/presentation.xml.rels")
                insertBefore("</Relationships>", "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/"
                                                 "officeDocument/2006/relationships/slide\" Target=\"slides/slide1.xml\"/>");
            zip->addFileWrapperAtPath(fs::relative(entry.path(), folder).generic_string().c_str())
                ->setRegularFileContents(CLData::dataWithBytesLength(contents.data(), contents.size()));
        }
        if (withSlide) {
            // The shape tree uses id 1 itself, so the shapes a caller passes start at id 2.
            const std::string slide = "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                                      "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree>"
                                      "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
                                      "<p:grpSpPr/>" + shapes + "</p:spTree></p:cSld></p:sld>";
            // The layout link takes rId1, so relationships passed by a caller start at rId2.
            const std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                     "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                     "relationships/slideLayout\" Target=\"../slideLayouts/slideLayout1.xml\"/>"
                + relationships + "</Relationships>";
            for (const auto &[name, bytes] : extras)
                zip->addFileWrapperAtPath(name.c_str())->setRegularFileContents(CLData::dataWithBytesLength(bytes.data(), bytes.size()));
            zip->addFileWrapperAtPath("ppt/slides/slide1.xml")->setRegularFileContents(CLData::dataWithBytesLength(slide.data(), slide.size()));
            zip->addFileWrapperAtPath("ppt/slides/_rels/slide1.xml.rels")
                ->setRegularFileContents(CLData::dataWithBytesLength(rels.data(), rels.size()));
        }
        // The path is the same for each call, so a new template replaces the last one. An export
        // to PPTX calls this function too, so a test that needs its own template as input must run
        // it before exporting.
        const std::string path = dir / "template.potx";
        zip->writeToFileAtomicallyUpdateFilenames(path.c_str(), true, false);
        zip->release();
        return path;
    }

    // One run; "" on success, else the run's error.
    std::string run(const std::string &input, const char *inputFormat, const std::string &output,
        const char *outputFormat, std::initializer_list<std::pair<const char *, const char *>> options,
        std::string *warnings = nullptr, const std::function<void(KPCvtContext *, int64_t)> &answer = {})
    {
        // Sets up a context, starts it, answers the host's requests until the run ends, and reads
        // the error before the context is released. The properties are all set before KPCvtRun.
        KPCvtContext *context = KPCvtContextCreate();
        KPCvtSetPropertyStr(context, "ResourcesFilePath", (resources.empty() ? resourcesPath() : resources).c_str());
        // The filter is a list property: each uid is set under the same name with its own index,
        // counted from 0. With no uids the property is not set at all.
        for (size_t i = 0; i < filter.size(); ++i)
            KPCvtSetPropertyStrWithIndex(context, "FilteredBranchesToExport", uint32_t(i), filter[i].c_str());
        KPCvtSetPropertyStr(context, "InputFilePath", input.c_str());
        KPCvtSetPropertyStr(context, "InputFileFormat", inputFormat);
        KPCvtSetPropertyStr(context, "OutputFilePath", output.c_str());
        KPCvtSetPropertyStr(context, "OutputFileFormat", outputFormat);
        // The template is needed only when a presentation is written. It is built anew for each
        // export, so templateWithSlide can be changed between runs.
        if (std::string(outputFormat) == "PPTX")
            KPCvtSetPropertyStr(context, "TemplateFilePath", templatePath(templateWithSlide).c_str());
        for (const auto &[name, value] : options)
            KPCvtSetPropertyStr(context, name, value);
        std::string error;
        // A nonzero result here means no run is under way, so there is nothing to wait for.
        // Otherwise hostLoop passes each request to the answer function, if there is one, and a
        // nonzero result of the loop means the error text is to be read.
        if (KPCvtRun(context) != 0)
            error = "the run did not start";
        else if (hostLoop(context, [&](int64_t request) { if (answer) answer(context, request); }) != 0)
            error = convertertest::str(KPCvtGetPropertyStr(context, "KPCvt_Error", nullptr));
        // Warnings are read for failed runs too, and before the context that holds them is
        // released.
        if (warnings)
            *warnings = convertertest::str(KPCvtGetPropertyStr(context, "KPCvt_Warnings", nullptr));
        KPCvtContextRelease(context);
        return error;
    }

    std::string exportMap(std::initializer_list<std::pair<const char *, const char *>> options,
        std::string *warnings = nullptr)
    {
        // The path is fixed, so a second export in a test overwrites the first; parts of the
        // earlier file must be read before that.
        const std::string path = dir / "out.pptx";
        // ASSERT macros work only in functions that return void, so this is an EXPECT: after a
        // failed run the path is returned all the same, and the checks of the caller then fail as
        // well.
        EXPECT_EQ(run(dir / "in.map", "PPTTESTMAP", path, "PPTX", options, warnings), "");
        return path;
    }

    // A part of the written presentation, "" when missing.
    std::string part(const std::string &pptx, const std::string &name)
    {
        PoolScope pool;
        CLFileWrapper *zip = CLZipFileWrapper::alloc()->initWithPath(pptx.c_str());
        CLFileWrapper *entry = zip ? zip->lookupFileWrapperAtPath(name.c_str()) : nullptr;
        CLData *bytes = entry ? entry->regularFileContents() : nullptr;
        // The bytes are copied into the string while the zip is still open; they belong to it and
        // to the pool, and both are gone when the function returns.
        const std::string result = bytes ? std::string(static_cast<const char *>(bytes->bytes()), bytes->length()) : "";
        if (zip)
            zip->release();
        return result;
    }

    // Every XML part through xmllint; "" when all pass.
    std::string lint(const std::string &pptx)
    {
        const fs::path folder = dir / "unpacked";
        // Parts left over from an earlier call would be checked along with the new ones, so the
        // folder is emptied first.
        fs::remove_all(folder);
        // The first cd fails because the folder was just removed, and that leads to mkdir. The
        // shell groups this as (cd or mkdir) and then cd and python3, so unpacking starts only
        // inside the folder. The paths stand in single quotes and so must not contain one.
        const std::string unzip = "cd '" + folder.string() + "' 2>/dev/null || mkdir -p '" + folder.string()
            + "' && cd '" + folder.string() + "' && python3 -c \"import zipfile,sys; zipfile.ZipFile(sys.argv[1]).extractall('.')\" '"
            + pptx + "'";
        if (std::system(unzip.c_str()) != 0)
            return "could not unpack";
        std::string problems;
        for (const auto &entry : fs::recursive_directory_iterator(folder)) {
            const std::string name = entry.path().string();
            // Relationship parts are XML under another extension, so they are checked too;
            // pictures and other parts are passed over.
            if (!entry.is_regular_file() || (entry.path().extension() != ".xml" && entry.path().extension() != ".rels"))
                continue;
            // Any nonzero status counts, so a machine without xmllint reports every part as a
            // problem instead of passing.
            if (std::system(("xmllint --noout '" + name + "' 2>/dev/null").c_str()) != 0)
                problems += name + "\n";
        }
        return problems;
    }

    // The titles of the written slides, in the order of their parts.
    std::vector<std::string> slideTitles(const std::string &pptx)
    {
        std::vector<std::string> titles;
        // The first text run of a slide is taken as its title. That holds for the slides written
        // here, whose title comes before the other shapes; a slide without any text gives "?".
        const std::regex first("<a:t>([^<]*)</a:t>");
        // Parts are counted from 1 up to the first number that is missing, so a gap in the
        // numbering would end the list early and fail the comparison.
        for (int n = 1;; ++n) {
            const std::string slide = part(pptx, "ppt/slides/slide" + std::to_string(n) + ".xml");
            if (slide.empty())
                return titles;
            std::smatch found;
            titles.push_back(std::regex_search(slide, found, first) ? found[1].str() : "?");
        }
    }

    // When set, exports start from a template that already has slide1.xml, and the map's own
    // slides are numbered after it.
    bool templateWithSlide = false;
    // Uids of "FilteredBranchesToExport"; none when empty.
    std::vector<std::string> filter;
    // Another resources folder than the program's, when set.
    std::string resources;
    // Must stay above dir, which is initialised from it: members are built in the order of their
    // declaration.
    TempDirectory tempDirectory;
    fs::path dir = tempDirectory.path;
};

// Switches on nearly every kind of content at once and lets tools outside the converter judge the
// file, so parts that are well-formed but don't fit together are noticed as well.
TEST_F(PowerPoint, ExportedPresentationPassesOutsideChecks)
{
    const std::string pptx = exportMap({ { "powerpoint-empty-slide", "1" }, { "powerpoint-branch-comments", "1" },
        { "powerpoint-branch-pictures", "2" }, { "powerpoint-branch-floatingcomments", "1" },
        { "powerpoint-branch-connections", "1" }, { "powerpoint-attached-hypelink", "1" },
        { "powerpoint-branch-textnotes", "1" } });
    EXPECT_EQ(officepackagerstest::outsideCheck(pptx), "ok");
    EXPECT_EQ(lint(pptx), "");
    const std::string presentation = part(pptx, "ppt/presentation.xml");
    // Root, A, A1, A1a, B: the excluded branch has no slide.
    size_t slides = 0;
    // The space after the name matters: without it the enclosing <p:sldIdLst> element would be
    // counted as a slide too.
    for (size_t at = presentation.find("<p:sldId "); at != std::string::npos; at = presentation.find("<p:sldId ", at + 1))
        ++slides;
    EXPECT_EQ(slides, 5u);
    EXPECT_NE(part(pptx, "ppt/slides/slide1.xml").find(">Root<"), std::string::npos);
    // A branch's comment goes onto the speaker notes page of its slide, not onto the slide.
    EXPECT_NE(part(pptx, "ppt/notesSlides/notesSlide1.xml").find("The whole map"), std::string::npos);
    EXPECT_NE(part(pptx, "docProps/core.xml").find("Root"), std::string::npos);
}

TEST_F(PowerPoint, RoundTripKeepsTheMap)
{
    std::string warnings;
    const std::string pptx = exportMap({ { "powerpoint-empty-slide", "1" }, { "powerpoint-branch-comments", "1" },
        { "powerpoint-branch-pictures", "2" }, { "powerpoint-branch-floatingcomments", "1" },
        { "powerpoint-branch-connections", "1" }, { "powerpoint-attached-hypelink", "1" },
        { "powerpoint-branch-textnotes", "1" } }, &warnings);
    // With this option the bullet lists of a slide are read as its sub-branches. The lists rebuild
    // the depth of the tree; without them the slides alone would not say that A1a lies under A1.
    ASSERT_EQ(run(pptx, "PPTX", dir / "out.capture", "PPTCAPTURE", { { "powerpoint-bullets-branches", "1" } }), "");
    // Deliberate differences: the excluded branch C has no slide; B's text
    // note returns as an HTML note; links come back typed by their target.
    const std::vector<std::string> expected = {
        "Root comment=The whole map notes=0",
        "  A link=Site>https://example.org/a?b=1&c=2 link=Mail>mailto:someone@example.org to=B notes=0",
        "    A1 notes=0",
        "      A1a notes=0",
        "  B comment=<b>&amp; notes picture notes=1 floating=Floating words",
        "numbering=0",
    };
    EXPECT_EQ(captured(), expected) << warnings;
}

// A reader that finds bullet lists by a text body with its own list style
// and unbulleted paragraphs (as the import does for other programs' slides)
// must not take a topic's notes for sub-topics: the notes shape carries no
// list style. Read by python's zipfile and xml.etree.
TEST_F(PowerPoint, NotesShapesAreNoBulletLists)
{
    const std::string pptx = exportMap({ { "powerpoint-branch-textnotes", "1" } });
    // The script is passed to the shell inside double quotes, so it may contain single quotes
    // only, and no dollar sign or backquote. Its line ends are real ones, as python needs them for
    // the indented blocks.
    const std::string script = "import sys, zipfile, xml.etree.ElementTree as E\n"
                               "A = '{http://schemas.openxmlformats.org/drawingml/2006/main}'\n"
                               "P = '{http://schemas.openxmlformats.org/presentationml/2006/main}'\n"
                               "z = zipfile.ZipFile(sys.argv[1])\n"
                               "for n in sorted(x for x in z.namelist() if x.startswith('ppt/slides/slide')):\n"
                               "    for sp in E.fromstring(z.read(n)).iter(P + 'sp'):\n"
                               "        if sp.find(P + 'nvSpPr/' + P + 'cNvPr').get('name') == 'Branch notes':\n"
                               "            body = sp.find(P + 'txBody')\n"
                               "            print(body.find(A + 'lstStyle') is not None, ' '.join(t.text for t in body.iter(A + 't')))\n";
    // Only B has a note, so one line is printed: "False" for the missing list style, then the two
    // lines of the note joined by a space. Errors of python are sent to the same output and appear
    // in the failure.
    EXPECT_EQ(commandOutput("python3 -c \"" + script + "\" '" + pptx + "' 2>&1"), "False Note <text> & more second line");
}

// The map is A > B > D. Without the option each slide after the first becomes a child of the
// first, so D moves up beside B. The slides of A and B have a list of children and so one note
// each; D has no children and no note.
TEST_F(PowerPoint, WithoutBulletsAsBranchesSlidesStayUnderTheFirst)
{
    mapScript() = [](MMDocument *document) {
        kp_branch root(document->addRootBranchWithTitle("A"));
        kp_branch(root.addBranchWithTitle("B")).addBranchWithTitle("D");
    };
    const std::string pptx = exportMap({ { "powerpoint-empty-slide", "1" } });
    ASSERT_EQ(run(pptx, "PPTX", dir / "out.capture", "PPTCAPTURE", {}), "");
    // The bullet list of each slide comes back as a text note.
    EXPECT_EQ(captured(), (std::vector<std::string> { "A notes=1", "  B notes=1", "  D notes=0", "numbering=0" }));
}

// The numbers are written into the slide titles, so an import that only read the text would keep
// "1.1. First" as the title and number it again. The marker shape tells the import which scheme
// was used, and the titles come back without their numbers.
TEST_F(PowerPoint, NumberingMarkerRestoresSchemeAndTitles)
{
    mapScript() = [](MMDocument *document) {
        document->setDocumentUID(CLString::bracketedUUID());
        document->setNumbering(1);
        document->setNumberingStartLevel(0);
        kp_branch root(document->addRootBranchWithTitle("Top"));
        root.addBranchWithTitle("First");
        root.addBranchWithTitle("Second");
    };
    const std::string pptx = exportMap({ { "powerpoint-empty-slide", "1" } });
    const std::string first = part(pptx, "ppt/slides/slide1.xml");
    // The first two numbers in the name are the scheme and the start level set on the document
    // above, 1 and 0.
    EXPECT_NE(first.find("name=\"KP_ZT3NUMBERING_1_0_-1\""), std::string::npos);
    EXPECT_NE(first.find(">1. Top<"), std::string::npos);
    EXPECT_NE(first.find(">1.1. First<"), std::string::npos);
    EXPECT_NE(first.find("<a:buNone/>"), std::string::npos);
    ASSERT_EQ(run(pptx, "PPTX", dir / "out.capture", "PPTCAPTURE", { { "powerpoint-bullets-branches", "1" } }), "");
    EXPECT_EQ(captured(), (std::vector<std::string> { "Top notes=0", "  First notes=0", "  Second notes=0", "numbering=1" }));
}

// Root: Plan (r) > A (a) > A1 (a1), B (b) > B1 (b1); a second root Other (o).
void twoRootMap(MMDocument *document)
{
    // Each branch gets a short fixed uid instead of a generated one, so that the test can name
    // branches in the filter and as the chosen root.
    document->setDocumentUID(CLString::bracketedUUID());
    document->setNumbering(1);
    document->setNumberingStartLevel(0);
    kp_branch root(document->addRootBranchWithTitle("Plan"));
    root.setUid("r");
    addBranchWithUid(addBranchWithUid(root, "A", "a"), "A1", "a1");
    addBranchWithUid(addBranchWithUid(root, "B", "b"), "B1", "b1");
    kp_branch(document->addRootBranchWithTitle("Other")).setUid("o");
}

// The root chosen and the filter decide which slides are written; the
// numbering marker goes on the root's slide only, so a filter that leaves
// the chosen root out leaves the marker out; the root gives the document
// its title.
TEST_F(PowerPoint, TheChosenRootAndTheFilterDecideTheSlides)
{
    mapScript() = twoRootMap;
    // One export: the chosen root's uid, the filter, the slide titles expected in order, whether
    // the marker is there, and the document title.
    struct Case
    {
        const char *name;
        const char *root;
        std::vector<std::string> filter;
        std::vector<std::string> titles;
        bool marked;
        const char *title;
    };
    // Numbers count the branch's place in the whole map, not among the slides written: B chosen
    // alone is still "1.2. B". With no root chosen, a filter of a and a1 makes A the root, so the
    // marker is written. With r chosen and left out by the same filter the slides are equal, but
    // the marker is missing and the title stays "Plan".
    const Case cases[] = {
        { "everything", "", {}, { "1. Plan", "1.1. A", "1.1.1. A1", "1.2. B", "1.2.1. B1", "2. Other" }, true, "Plan" },
        { "the other root alone", "o", {}, { "1. Other" }, true, "Other" },
        { "a deeper branch and its own", "b", {}, { "1.2. B", "1.2.1. B1" }, true, "B" },
        { "a filter with the root", "", { "r", "a", "b" }, { "1. Plan", "1.1. A", "1.2. B" }, true, "Plan" },
        { "a filter whose first branch is the root", "", { "a", "a1" }, { "1.1. A", "1.1.1. A1" }, true, "A" },
        { "a chosen root the filter leaves out", "r", { "a", "a1" }, { "1.1. A", "1.1.1. A1" }, false, "Plan" },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // run() reads the filter from the fixture, so it is set in every round; otherwise a case
        // without a filter would keep the one of the case before.
        filter = item.filter;
        const std::string path = dir / "chosen.pptx";
        ASSERT_EQ(run(dir / "in.map", "PPTTESTMAP", path, "PPTX",
                      { { "powerpoint-empty-slide", "1" }, { "RootBranchToExport", item.root } }),
            "");
        EXPECT_EQ(slideTitles(path), item.titles);
        // When the root has a slide it is the first one, so looking at slide 1 is enough.
        EXPECT_EQ(part(path, "ppt/slides/slide1.xml").find("KP_ZT3NUMBERING") != std::string::npos, item.marked);
        // The bracket and the closing tag enclose the whole title, so "A" can't match inside a
        // longer one.
        EXPECT_NE(part(path, "docProps/core.xml").find(std::string(">") + item.title + "</dc:title>"), std::string::npos);
    }
}

// The frames of a slide's shapes below its title: "name x,y" each.
std::vector<std::string> shapeFrames(const std::string &slide)
{
    std::vector<std::string> frames;
    // The lookahead stops a match at the next shape's name. A shape without a position, such as a
    // title that takes its place from the layout, is then skipped and can't claim the position of
    // the shape after it. A dot doesn't match a line break here, so the slide has to be written
    // without breaks inside a shape.
    const std::regex shape(
        "<p:cNvPr id=\"\\d+\" name=\"([^\"]*)\"(?:(?!<p:cNvPr).)*?<a:off x=\"(\\d+)\" y=\"(\\d+)\"/>");
    for (std::sregex_iterator it(slide.begin(), slide.end(), shape), end; it != end; ++it)
        frames.push_back((*it)[1].str() + " " + (*it)[2].str() + "," + (*it)[3].str());
    return frames;
}

// Root > A (one text note, four buttons) and B (four buttons).
void buttonsMap(MMDocument *document)
{
    kp_branch root(document->addRootBranchWithTitle("Root"));
    for (const char *title : { "A", "B" }) {
        kp_branch branch(root.addBranchWithTitle(title));
        if (std::string(title) == "A") {
            const std::string rtf = "{\\rtf1\\ansi Note\\par}";
            CLFileWrapper *note
                = CLFileWrapper::alloc()->initRegularFileWithContents(CLData::dataWithBytesLength(rtf.data(), rtf.size()));
            branch.addTextNote(document->addTextNoteTitleFileWrapper("note", note, false));
            note->release();
        }
        // Four buttons are one more than a row of the grid holds, so the last one has to wrap even
        // without a note in front.
        for (int i = 0; i < 4; ++i)
            kp_reference(branch.addHyperlink(("Go " + std::to_string(i)).c_str(), "https://example.org/")).setIsButton(true);
    }
}

// Text notes, buttons and floating comments take cells of a grid three
// columns wide (12.708 by 0.71 cm a cell) from the layout's footer; a lone
// note of a branch without sub-branches starts it at the body's top. A slide
// the sheet gives no footer place gets none of these shapes.
TEST_F(PowerPoint, NotesAndButtonsFillTheGridBelowTheSlide)
{
    // A cell is 4574880 by 255600 EMU, at 360000 EMU to the centimetre. On A's slide the note
    // takes the first cell at 0,1600200, two buttons fill that row, and the others start the next
    // at 1600200 + 255600 = 1855800. On B's slide three buttons fill the row at 5440680 and the
    // fourth goes to 5696280. The button numbers run on from one slide to the next, 51 to 58.
    mapScript() = buttonsMap;
    const std::string pptx = exportMap({ { "powerpoint-empty-slide", "1" }, { "powerpoint-branch-textnotes", "1" } });
    // The branch layout's body starts at 1600200 and its footer at 5440680;
    // a row is 255600 EMU further down.
    const std::vector<std::string> a = shapeFrames(part(pptx, "ppt/slides/slide2.xml"));
    ASSERT_EQ(a.size(), 5u) << testing::PrintToString(a);
    EXPECT_EQ(std::vector<std::string>(a.begin() + 1, a.end()),
        (std::vector<std::string> { "_KP_Button 51 4574880,1600200", "_KP_Button 52 9149761,1600200",
            "_KP_Button 53 0,1855800", "_KP_Button 54 4574880,1855800" }));
    // Only the place of the note's shape is checked; the slash-free start of the entry is its
    // name, which this test leaves open.
    EXPECT_NE(a[0].find(" 0,1600200"), std::string::npos) << a[0];
    EXPECT_EQ(shapeFrames(part(pptx, "ppt/slides/slide3.xml")),
        (std::vector<std::string> { "_KP_Button 55 0,5440680", "_KP_Button 56 4574880,5440680",
            "_KP_Button 57 9149761,5440680", "_KP_Button 58 0,5696280" }));

    // The same with a sheet that leaves the footer place out.
    const fs::path copied = dir / "resources";
    // The whole folder is copied, because the run needs the other resources too and the program's
    // own style sheet must not be changed.
    fs::copy(resourcesPath(), copied, fs::copy_options::recursive);
    const fs::path sheet = copied / "powerpoint" / "kp_to_powerpointxml.xsl";
    std::stringstream text;
    text << std::ifstream(sheet).rdbuf();
    std::string xsl = text.str();
    const size_t place = xsl.find("<slideFooterPlaceholder/>");
    // Stops the test if the sheet no longer has the element; the second half would otherwise
    // compare two equal sheets, and erase() would throw on the missing position.
    ASSERT_NE(place, std::string::npos);
    xsl.erase(place, std::string("<slideFooterPlaceholder/>").size());
    std::ofstream(sheet, std::ios::trunc) << xsl;
    // From here on run() uses the copied folder, so the next export is made with the changed
    // sheet.
    resources = copied.string();
    const std::string bare = exportMap({ { "powerpoint-empty-slide", "1" }, { "powerpoint-branch-textnotes", "1" } });
    for (const char *slide : { "ppt/slides/slide2.xml", "ppt/slides/slide3.xml" })
        EXPECT_EQ(shapeFrames(part(bare, slide)), std::vector<std::string>()) << slide;
}

TEST_F(PowerPoint, ShapeIdsBelongToTheRun)
{
    // Each run numbers its shapes from the start: the first shape is 101.
    for (int run = 0; run < 2; ++run) {
        const std::string slide = part(
            exportMap({ { "powerpoint-empty-slide", "1" }, { "powerpoint-attached-hypelink", "1" } }), "ppt/slides/slide2.xml");
        EXPECT_NE(slide.find("id=\"101\" name=\"_KP_LinkTextBox_\""), std::string::npos) << slide;
    }
}

// With slide1.xml taken by the template, the slides of Root, A, A1, A1a and B are parts 2 to 6.
// Links and notes pages must use these part numbers and not the branch's place in the map.
TEST_F(PowerPoint, SlideJumpsAndSpeakerNotesUseTheMadeParts)
{
    // A template that already holds a slide: the map's slides are parts 2 to 6.
    templateWithSlide = true;
    const std::string pptx = exportMap({ { "powerpoint-empty-slide", "1" }, { "powerpoint-branch-comments", "1" },
        { "powerpoint-branch-connections", "1" }, { "powerpoint-mindmap_preview", "1" } });
    EXPECT_EQ(officepackagerstest::outsideCheck(pptx), "ok");
    // No preview picture from the host: no preview slide.
    EXPECT_EQ(part(pptx, "ppt/slides/slide7.xml"), "");
    EXPECT_NE(part(pptx, "ppt/slides/slide2.xml").find(">Root<"), std::string::npos);
    // A's jump to B reaches B's part, and B's comment is on B's notes page.
    EXPECT_NE(part(pptx, "ppt/slides/slide6.xml").find(">B<"), std::string::npos);
    // A is the second branch and so slide 3; its jump must lead to slide6.xml, where B is, and not
    // to slide5.xml, B's number without the template's slide.
    const std::string rels = part(pptx, "ppt/slides/_rels/slide3.xml.rels");
    EXPECT_NE(rels.find("Target=\"slide6.xml\""), std::string::npos) << rels;
    // B's comment is "<b>&amp; notes" in the map. Escaping it once gives "&lt;b&gt;" and
    // "&amp;amp;", which is the form found in the part.
    EXPECT_NE(part(pptx, "ppt/notesSlides/notesSlide6.xml").find("&lt;b&gt;&amp;amp; notes"), std::string::npos);
    EXPECT_NE(part(pptx, "ppt/notesSlides/notesSlide2.xml").find("The whole map"), std::string::npos);
}

// None of the shape names here come from the export, so the import has to go by the structure
// alone: the title placeholder names the branch, the text box becomes a note and the pictures
// become links.
TEST_F(PowerPoint, OutsidePresentationIsReadSafely)
{
    // Another program's slide: a title, a text box holding markup, two
    // pictures of one name in different folders and one linked from the disk.
    const std::string pic = "<p:pic><p:nvPicPr><p:cNvPr id=\"%ID\" name=\"Photo\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr>"
                            "<p:blipFill><a:blip r:embed=\"%REL\"/></p:blipFill><p:spPr/></p:pic>";
    // Fills one copy of the picture with its shape id and relationship id. The lengths 3 and 4 are
    // those of the two placeholders, "%ID" and "%REL".
    auto picture = [&](const char *id, const char *relationship) {
        std::string made = pic;
        made.replace(made.find("%ID"), 3, id);
        made.replace(made.find("%REL"), 4, relationship);
        return made;
    };
    const std::string shapes
        = "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Title 1\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"title\"/></p:nvPr></p:nvSpPr>"
          "<p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>Outside</a:t></a:r></a:p></p:txBody></p:sp>"
          "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"TextBox 2\"/><p:cNvSpPr txBox=\"1\"/><p:nvPr/></p:nvSpPr><p:spPr/>"
          "<p:txBody><a:bodyPr/><a:p><a:r><a:t>&lt;script&gt;alert(1)&lt;/script&gt; &amp; co</a:t></a:r></a:p></p:txBody></p:sp>"
        + picture("4", "rId2") + picture("5", "rId3") + picture("6", "rId4");
    const std::string image = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
    // The first two targets end in the same file name, so copying both out needs a free name for
    // the second. The third is external: only its address is taken over, and no file is copied for
    // it.
    const std::string relationships = "<Relationship Id=\"rId2\" Type=\"" + image + "\" Target=\"../media/x/a.png\"/>"
        + "<Relationship Id=\"rId3\" Type=\"" + image + "\" Target=\"../media/y/a.png\"/>"
        + "<Relationship Id=\"rId4\" Type=\"" + image + "\" Target=\"file:///etc/passwd\" TargetMode=\"External\"/>";
    const std::string input = templatePath(true, shapes, relationships,
        { { "ppt/media/x/a.png", "first picture" }, { "ppt/media/y/a.png", "second picture" } });
    // The folder is not created here, so the import has to make it. The name hides the fixture's
    // member, which stays empty, and the run uses the program's resources.
    const fs::path resources = dir / "res";
    ASSERT_EQ(run(input, "PPTX", dir / "out.capture", "PPTCAPTURE",
                  { { "OutputResourcesFilePath", resources.c_str() } }),
        "");
    const std::string folder = "file://" + resources.string();
    EXPECT_EQ(captured(),
        (std::vector<std::string> { "Outside link=Photo>" + folder + "/a.png link=Photo>" + folder
                + "/a_001.png link=Photo>file:///etc/passwd notes=1",
            "numbering=0" }));
    ASSERT_EQ(noteTexts().size(), 1u);
    // Note texts are HTML, so the characters of the text box must stay escaped there; as plain
    // tags they would become part of the markup. The next check makes sure no unescaped copy is
    // present.
    EXPECT_NE(noteTexts()[0].find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; co"), std::string::npos) << noteTexts()[0];
    EXPECT_EQ(noteTexts()[0].find("<script>"), std::string::npos);
    std::stringstream second;
    second << std::ifstream(resources / "a_001.png").rdbuf();
    // Comparing the contents shows that the second picture was copied under its new name, and not
    // the first one twice.
    EXPECT_EQ(second.str(), "second picture");
}

// Attached pictures and videos keep their proportions inside the layout's
// picture placeholder, at its corner; a video brings its preview part, its
// two links and its timing.
TEST_F(PowerPoint, AttachedPicturesAndVideosFitThePicturePlaceholder)
{
    mapScript() = [](MMDocument *document) {
        kp_branch root(document->addRootBranchWithTitle("Root"));
        kp_branch clip(root.addBranchWithTitle("Clip"));
        // Twice as high as wide, while the video's preview below is twice as wide as high; between
        // them the height limits one picture and the width the other.
        const std::string tall = pngHeader(200, 400);
        CLFileWrapper *file = CLFileWrapper::alloc()->initRegularFileWithContents(
            CLData::dataWithBytesLength(tall.data(), tall.size()));
        // After autorelease the pool owns the last reference, so no release follows; the document
        // must have taken the file by the time the pool drains.
        file->autorelease()->setPreferredFilename("tall.png");
        kp_reference(clip.addAttachmentFile("Tall", file, document)).setType("picture");
        clip.addAttachment("Film", "http://example.com/clip.mp4", "video");
    };
    const std::string wide = pngHeader(400, 200);
    std::vector<std::string> asked;
    const std::string pptx = dir / "out.pptx";
    ASSERT_EQ(run(dir / "in.map", "PPTTESTMAP", pptx, "PPTX",
                  { { "powerpoint-attached-image_in_document", "1" }, { "powerpoint-attached-video_in_document", "1" } },
                  nullptr,
                  [&](KPCvtContext *context, int64_t request) {
                      // The host also sends requests of other kinds; those are left without an
                      // answer.
                      if (request != KPCVT_REQUEST_MISSING_IMAGE)
                          return;
                      const std::string uri = convertertest::str(KPCvtGetPropertyStr(context, "MissingImageURI", nullptr));
                      asked.push_back(uri);
                      // The preview is asked for under a made-up address that carries the video's
                      // own address after the prefix. Any other missing picture is recorded in the
                      // list but gets no data.
                      if (uri.rfind("kpcvt://VideoPreview/", 0) == 0)
                          KPCvtSetPropertyData(context, "MissingImage", wide.data(), uint32_t(wide.size()));
                  }),
        "");
    EXPECT_NE(std::find(asked.begin(), asked.end(), "kpcvt://VideoPreview/http://example.com/clip.mp4"), asked.end());
    std::string slide;
    std::string rels;
    // The slide is found by its title, so the test doesn't depend on its number. Root's slide may
    // contain the word too, as an entry of its list, so only a slide whose first text is "Clip" is
    // accepted.
    for (int n = 1; n < 6 && slide.empty(); ++n) {
        const std::string candidate = part(pptx, "ppt/slides/slide" + std::to_string(n) + ".xml");
        // The slide whose title, its first text, is the branch's.
        const size_t first = candidate.find("<a:t>");
        if (first != std::string::npos && candidate.compare(first, 15, "<a:t>Clip</a:t>") == 0) {
            slide = candidate;
            rels = part(pptx, "ppt/slides/_rels/slide" + std::to_string(n) + ".xml.rels");
        }
    }
    ASSERT_FALSE(slide.empty());
    // The placeholder is 4023360 by 2743200 at 4663440, 1600200.
    std::vector<std::string> frames;
    // One match for each picture: the place, then the size that follows directly after it.
    const std::regex picture("<p:pic[ >].*?<a:off x=\"(\\d+)\" y=\"(\\d+)\"/><a:ext cx=\"(\\d+)\" cy=\"(\\d+)\"/>");
    for (std::sregex_iterator it(slide.begin(), slide.end(), picture), end; it != end; ++it)
        frames.push_back((*it)[1].str() + "," + (*it)[2].str() + " " + (*it)[3].str() + "x" + (*it)[4].str());
    // The picture of 200 by 400 is limited by the height: 2743200 / 400 = 6858, and 200 times that
    // is 1371600. The preview of 400 by 200 is limited by the width: 4023360 / 400 = 10058.4, and
    // 200 times that is 2011680.
    EXPECT_EQ(frames, (std::vector<std::string> { "4663440,1600200 1371600x2743200", "4663440,1600200 4023360x2011680" }))
        << slide;
    for (const char *type : { "relationships/image", "relationships/video", "2007/relationships/media" })
        EXPECT_NE(rels.find(type), std::string::npos) << type << " " << rels;
    EXPECT_NE(rels.find("Target=\"http://example.com/clip.mp4\" TargetMode=\"External\""), std::string::npos);
    std::smatch video;
    // The timing refers to the video by its shape id, which is read from the slide because the
    // number is given out during the run.
    ASSERT_TRUE(std::regex_search(slide, video, std::regex("<p:spTgt spid=\"(\\d+)\"/>")));
    const int shape = std::stoi(video[1]);
    // The ids of the timing nodes are built from the shape id: ten times the id, plus 0 to 5. For
    // shape 101 that would be 1010 to 1015, so two videos on a slide could not share a node id.
    for (int i = 0; i <= 5; ++i)
        EXPECT_NE(slide.find("<p:cTn id=\"" + std::to_string(shape * 10 + i) + "\""), std::string::npos) << i;
    EXPECT_EQ(lint(pptx), "");
}

// A picture kept as an icon file goes into the presentation as a PNG, which
// office suites show; the icon file would show as nothing.
TEST_F(PowerPoint, IconFilesGoInAsPNGPictures)
{
    // Used twice: as the PNG stored inside the second icon, and at the end as the exact bytes
    // expected in the presentation.
    const std::string packed = pngHeader(8, 8);
    mapScript() = [&packed](MMDocument *document) {
        kp_branch root(document->addRootBranchWithTitle("Root"));
        kp_branch icons(root.addBranchWithTitle("Icons"));
        // The two kinds of icon content need different handling: the first holds a bitmap that has
        // to be turned into a PNG, the second already holds a PNG.
        for (const auto &[name, bytes] : { std::pair { "drawn.ico", icoWith(bitmap2x2(), 2, 32) },
                 std::pair { "packed.ico", icoWith(packed, 8, 32) } }) {
            CLFileWrapper *file = CLFileWrapper::alloc()->initRegularFileWithContents(
                CLData::dataWithBytesLength(bytes.data(), bytes.size()));
            file->autorelease()->setPreferredFilename(name);
            kp_reference(icons.addAttachmentFile(name, file, document)).setType("picture");
        }
    };
    const std::string pptx = exportMap({ { "powerpoint-attached-image_in_document", "1" } });
    std::vector<std::string> pictures;
    // Relationships are read slide by slide in their written order, so the drawn icon is expected
    // first and the packed one second; the checks by index rely on that.
    for (int n = 1; n < 6; ++n) {
        const std::string rels = part(pptx, "ppt/slides/_rels/slide" + std::to_string(n) + ".xml.rels");
        const std::regex image("relationships/image\" Target=\"\\.\\./media/([^\"]+)\"");
        for (std::sregex_iterator it(rels.begin(), rels.end(), image), end; it != end; ++it)
            pictures.push_back((*it)[1].str());
    }
    ASSERT_EQ(pictures.size(), 2u);
    for (const std::string &name : pictures)
        EXPECT_EQ(fs::path(name).extension(), ".png") << name;
    // Only the eight bytes of the PNG signature are compared, since the encoded picture may differ
    // with the encoder. An extension of .png alone would not show that the data was converted.
    EXPECT_EQ(part(pptx, "ppt/media/" + pictures[0]).compare(0, 8, "\x89PNG\r\n\x1A\n"), 0);
    EXPECT_EQ(part(pptx, "ppt/media/" + pictures[1]), packed) << "a PNG inside the icon goes in as it is";
    EXPECT_EQ(part(pptx, "[Content_Types].xml").find("image/x-icon"), std::string::npos);
    EXPECT_EQ(lint(pptx), "");
}

// Link addresses: a "file:" path gains the "//" of a file URL; files of the
// map are copied out to the resources folder, one of a taken name under a
// free one, and without a folder keep their target with a warning.
TEST_F(PowerPoint, LinksToFilesOfTheMapAreCopiedOutUnderFreeNames)
{
    mapScript() = [](MMDocument *document) {
        kp_branch root(document->addRootBranchWithTitle("Root"));
        kp_branch files(root.addBranchWithTitle("Files"));
        files.addAttachment("Tmp", "file:/tmp/a", "file");
        // The two files have the same name but different contents, so both the free name and the
        // right bytes behind it can be checked.
        for (const char *folder : { "x", "y" }) {
            const std::string bytes = std::string("pdf from ") + folder;
            document->fileWrapper()
                ->addDirectoryWrapperAtPath(folder)
                ->addRegularFileWithContentsPreferredFilename(
                    CLData::dataWithBytesLength(bytes.data(), bytes.size()), "a.pdf");
            files.addAttachment(folder, (std::string("local:") + folder + "/a.pdf").c_str(), "file");
        }
    };
    const fs::path resources = dir / "res";
    // This time the folder exists before the run, so copying has to work with a folder it did not
    // make.
    fs::create_directories(resources);
    const std::string pptx = dir / "out.pptx";
    std::string warnings;
    ASSERT_EQ(run(dir / "in.map", "PPTTESTMAP", pptx, "PPTX",
                  { { "powerpoint-attached-hypelink", "1" }, { "OutputResourcesFilePath", resources.c_str() } },
                  &warnings),
        "");
    std::string links;
    for (int n = 1; n < 6; ++n)
        links += part(pptx, "ppt/slides/_rels/slide" + std::to_string(n) + ".xml.rels");
    const std::string folder = "file://" + resources.string();
    // "file:/tmp/a" gains two slashes, x/a.pdf keeps its name and y/a.pdf becomes a_001.pdf, since
    // a.pdf is taken by then. The links on the slides must use the new names.
    for (const std::string &target : { std::string("file:///tmp/a"), folder + "/a.pdf", folder + "/a_001.pdf" })
        EXPECT_NE(links.find("Target=\"" + target + "\""), std::string::npos) << target << "\n" << links;
    EXPECT_EQ(readWholeFile(resources / "a.pdf"), "pdf from x");
    EXPECT_EQ(readWholeFile(resources / "a_001.pdf"), "pdf from y");

    // The same map without an output folder. The run still succeeds, and the link that could not
    // be turned into a copied file is reported as a warning only.
    ASSERT_EQ(run(dir / "in.map", "PPTTESTMAP", pptx, "PPTX", { { "powerpoint-attached-hypelink", "1" } }, &warnings), "");
    EXPECT_NE(warnings.find("p: could not convert hyper link to embedded resource 'local:x/a.pdf'"), std::string::npos)
        << warnings;
    links.clear();
    for (int n = 1; n < 6; ++n)
        links += part(pptx, "ppt/slides/_rels/slide" + std::to_string(n) + ".xml.rels");
    EXPECT_NE(links.find("Target=\"local:x/a.pdf\""), std::string::npos) << links;
}

// A slide's comment comes from the notes page the slide names, whatever its
// number: another program numbers notes pages apart from the slides.
TEST_F(PowerPoint, TheNotesPageASlideNamesIsItsComment)
{
    const std::string shapes
        = "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Title 1\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"title\"/></p:nvPr>"
          "</p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:p><a:r><a:t>Outside</a:t></a:r></a:p></p:txBody></p:sp>";
    // Builds a notes page whose body placeholder holds the text. The text goes in unescaped, so it
    // must not contain markup characters.
    const auto notesPage = [](const char *text) {
        return std::string("<p:notes xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                           "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree>"
                           "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Notes\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"body\"/>"
                           "</p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:p><a:r><a:t>")
            + text + "</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:notes>";
    };
    const std::string relationships = "<Relationship Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                      "2006/relationships/notesSlide\" Target=\"../notesSlides/notesSlide3.xml\"/>";
    // The slide is number 1, and a notes page of that number exists with other text. An import
    // that paired the parts by number would take "Another slide's notes"; the relationship leads
    // to page 3.
    const std::string input = templatePath(true, shapes, relationships,
        { { "ppt/notesSlides/notesSlide1.xml", notesPage("Another slide's notes") },
            { "ppt/notesSlides/notesSlide3.xml", notesPage("Said about this slide") } });
    ASSERT_EQ(run(input, "PPTX", dir / "out.capture", "PPTCAPTURE", {}), "");
    EXPECT_EQ(captured(), (std::vector<std::string> { "Outside comment=Said about this slide notes=0", "numbering=0" }));
}

// A button that jumps to another slide keeps only its text, as a note; a
// button with a link is a button attachment; a link box gives its jumps
// and its links.
TEST_F(PowerPoint, ButtonsJumpingToSlidesAreTheirText)
{
    const std::string link
        = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
    const std::string slideType
        = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide";
    // Makes a button with one link on the shape and, if given, another on its text run. The link
    // of the run is passed as ready markup, so "Next slide" can carry the action that marks a
    // jump, while "Site" has a link on the shape only.
    auto button = [](const char *id, const char *name, const char *shapeLink, const char *runLink,
                      const char *text) {
        return std::string("<p:sp><p:nvSpPr><p:cNvPr id=\"") + id + "\" name=\"" + name
            + "\"><a:hlinkClick r:id=\"" + shapeLink
            + "\"/></p:cNvPr><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/"
              "><a:p><a:r><a:rPr>"
            + runLink + "</a:rPr><a:t>" + text + "</a:t></a:r></a:p></p:txBody></p:sp>";
    };
    const std::string shapes = "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Title "
                               "1\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"title\"/></p:nvPr></p:nvSpPr>"
                               "<p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>Jumps</"
                               "a:t></a:r></a:p></p:txBody></p:sp>"
        + button("3", "_KP_Button1", "rId5",
            "<a:hlinkClick r:id=\"rId5\" action=\"ppaction://hlinksldjump\"/>", "Next slide")
        + button("4", "_KP_Button2", "rId6", "", "Site")
        + "<p:sp><p:nvSpPr><p:cNvPr id=\"5\" "
          "name=\"_KP_LinkTextBox_\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr/>"
          "<p:txBody><a:bodyPr/><a:p><a:r><a:rPr><a:hlinkClick r:id=\"rId5\" "
          "action=\"ppaction://hlinksldjump\"/></a:rPr>"
          "<a:t>Jump</a:t></a:r></a:p><a:p><a:r><a:rPr><a:hlinkClick "
          "r:id=\"rId6\"/></a:rPr><a:t>Web</a:t></a:r></a:p>"
          "</p:txBody></p:sp>";
    // The slide the jump leads to, slide9.xml, is not in the package, so the import must manage
    // without opening it. rId6 is an ordinary web address.
    const std::string relationships = "<Relationship Id=\"rId5\" Type=\"" + slideType
        + "\" Target=\"slide9.xml\"/>" + "<Relationship Id=\"rId6\" Type=\"" + link
        + "\" Target=\"https://example.org/\" TargetMode=\"External\"/>";
    const std::string input = templatePath(true, shapes, relationships);
    ASSERT_EQ(run(input, "PPTX", dir / "out.capture", "PPTCAPTURE", {}), "");
    const auto lines = captured();
    ASSERT_FALSE(lines.empty());
    // The target of a jump is a part name with no meaning in the map, so it must not turn up as a
    // link.
    EXPECT_EQ(lines[0].find("slide9"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Web>https://example.org/"), std::string::npos)
        << "the export writes links and jumps into one box: " << lines[0];
    EXPECT_NE(lines[0].find("Site>https://example.org/"), std::string::npos) << lines[0];
    // The one note is the text of the jumping button; the link box and the web button add links
    // and no notes.
    EXPECT_NE(lines[0].find("notes=1"), std::string::npos) << lines[0];
    ASSERT_EQ(noteTexts().size(), 1u);
    EXPECT_NE(noteTexts()[0].find("Next slide"), std::string::npos) << noteTexts()[0];
}

// A tagged slide picture linked outside the presentation is read only when
// the host allows it, and only when the file is a picture.
TEST_F(PowerPoint, LinkedSlidePicturesAreReadOnlyWhenAllowed)
{
    {
        // The pool lives only for this block, and the picture's bytes are copied to the disk
        // before it ends.
        PoolScope pool;
        CLData *photo = png();
        std::ofstream(dir / "photo.png", std::ios::binary)
            << std::string(reinterpret_cast<const char *>(photo->bytes()), photo->length());
    }
    // The name ends in .png but the contents are text, so a check of the extension alone would let
    // it through.
    std::ofstream(dir / "words.png") << "not a picture";
    const std::string image = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
    struct Case
    {
        const char *name;
        std::string file;
        const char *allowed;
        bool picture;
    };
    for (const Case &c : { Case { "allowed", "photo.png", "1", true }, Case { "not allowed", "photo.png", "0", false },
             Case { "not a picture", "words.png", "1", false } }) {
        SCOPED_TRACE(c.name);
        // The shape's name marks the picture as the branch's own. When it is read it shows as "
        // picture" in the captured line, not as an attached link.
        const std::string shapes
            = "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Title 1\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"title\"/></p:nvPr>"
              "</p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>Linked</a:t></a:r></a:p></p:txBody></p:sp>"
              "<p:pic><p:nvPicPr><p:cNvPr id=\"3\" name=\"_KP_1_branch_picture\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr>"
              "<p:blipFill><a:blip r:embed=\"rIdL\"/></p:blipFill><p:spPr/></p:pic>";
        const std::string relationships = "<Relationship Id=\"rIdL\" Type=\"" + image + "\" Target=\"file://"
            + (dir / c.file).string() + "\" TargetMode=\"External\"/>";
        const std::string input = templatePath(true, shapes, relationships);
        ASSERT_EQ(run(input, "PPTX", dir / "out.capture", "PPTCAPTURE", { { "import-read_linked_pictures", c.allowed } }),
            "");
        const auto lines = captured();
        ASSERT_FALSE(lines.empty());
        // All three runs succeed; a picture that isn't read is left off the branch and is no
        // error.
        EXPECT_EQ(lines[0].find(" picture") != std::string::npos, c.picture) << lines[0];
    }
}

// An office suite's .pptx (tests/fixtures/office/libreoffice.fodp converted
// by LibreOffice: "soffice --headless --convert-to pptx").
TEST_F(PowerPoint, PresentationMadeByAnOfficeSuiteBecomesItsTree)
{
    const fs::path resources = dir / "res";
    // The option to read bullets as branches is on, and the bulleted box still comes back as a
    // note here, because it is not a list placeholder. That is why Garden is expected with one
    // note and Beans is a slide of its own.
    ASSERT_EQ(run(std::string(ZT_FIXTURES) + "/office/libreoffice.pptx", "PPTX", dir / "out.capture", "PPTCAPTURE",
                  { { "powerpoint-bullets-branches", "1" }, { "OutputResourcesFilePath", resources.c_str() } }),
        "");
    // Its slides hold plain text boxes, not placeholders: the first text
    // names the slide, the bulleted box comes back as a note, the picture
    // as a file beside the map.
    EXPECT_EQ(captured(),
        (std::vector<std::string> { "Garden notes=1",
            "  Beans link=attacment>file://" + resources.string() + "/image1.png notes=0", "numbering=0" }));
    ASSERT_EQ(noteTexts().size(), 1u);
    EXPECT_NE(noteTexts()[0].find("Vegetables"), std::string::npos) << noteTexts()[0];
    EXPECT_TRUE(fs::exists(resources / "image1.png"));
}

TEST_F(PowerPoint, FailuresEndTheRunWithAnError)
{
    // No branches at all: an error, never an empty presentation reported as done.
    mapScript() = [](MMDocument *) {};
    EXPECT_EQ(run(dir / "in.map", "PPTTESTMAP", dir / "empty.pptx", "PPTX", {}),
        "The map has no branches to put on slides");
    // The error alone is not enough: a file left behind could be taken for a finished export.
    EXPECT_FALSE(fs::exists(dir / "empty.pptx"));

    struct Case
    {
        const char *name;
        // Contents of the damaged file. A value starting with "zip:" asks for a real zip whose
        // single part has the name that follows; any other value is written as it is.
        std::string bytes;
        const char *expected;
    };
    const std::string notZip = "this is not a presentation";
    const std::vector<Case> cases = {
        { "not a zip", notZip, "cannot be opened as a PPTX document" },
        { "no presentation part", "zip:docProps/app.xml", "The file is not a presentation" },
    };
    for (const Case &item : cases) {
        const fs::path path = dir / "damaged.pptx";
        if (item.bytes.rfind("zip:", 0) == 0) {
            PoolScope pool;
            CLFileWrapper *zip = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
            // The length 4 covers "<x/>" without the terminating zero, which would not be valid
            // XML.
            zip->addFileWrapperAtPath(item.bytes.substr(4).c_str())->setRegularFileContents(CLData::dataWithBytesLength("<x/>", 4));
            zip->writeToFileAtomicallyUpdateFilenames(path.c_str(), true, false);
            zip->release();
        } else {
            std::ofstream(path, std::ios::binary) << item.bytes;
        }
        const std::string error = run(path, "PPTX", dir / "out.capture", "PPTCAPTURE", {});
        EXPECT_FALSE(error.empty()) << item.name;
        // The message has to say what is wrong with the file. A failed parameter check from deep
        // inside the converter would also end the run with an error, but would tell the user
        // nothing.
        EXPECT_EQ(error.find("Invalid parameter"), std::string::npos) << item.name << ": " << error;
        EXPECT_NE(error.find(item.expected), std::string::npos) << item.name << ": " << error;
    }
}

// An office suite opens the presentation and shows the slide titles.
TEST_F(PowerPoint, AcceptedByAnOfficeSuite)
{
    const std::string pptx = exportMap({ { "powerpoint-empty-slide", "1" }, { "powerpoint-branch-comments", "1" },
        { "powerpoint-attached-hypelink", "1" } });
    std::string shown;
    // On success the string receives the text of the slides; it is printed on failure too, so
    // anything written there about the cause is seen.
    ASSERT_TRUE(officesuite::textOf(pptx, shown)) << shown;
    // The three words come from different places: a root title, the title of the deepest branch,
    // and a link's text, which is on the slide only because attached links are switched on above.
    for (const char *title : { "Root", "A1a", "Site" })
        EXPECT_NE(shown.find(title), std::string::npos) << title << "\n" << shown;
}

// Checks the font scale written into the body's properties for short, long and many-paragraph
// texts. Scales are in thousandths of a percent, so 100000 is full size and 20000 is a fifth.
TEST(PowerPointShapes, AutofitScalesLongAndManyParagraphTexts)
{
    PoolScope pool;
    struct Case
    {
        size_t paragraphs;
        size_t lengthEach;
        const char *scale;
    };
    // Ten characters stay at full size. 3 times 80 characters halve the font by their length, and
    // 12 paragraphs of one character each do so by their number alone. 1000 characters in one
    // paragraph bring the scale down to 20000.
    const Case cases[] = { { 1, 10, "100000" }, { 3, 80, "50000" }, { 12, 1, "50000" }, { 1, 1000, "20000" } };
    for (const Case &item : cases) {
        // The function looks for a:bodyPr inside the body and puts the autofit element there, so
        // the body is given one before the call.
        XMLElement *body = XMLNode::elementWithName("p:txBody");
        body->addChild(XMLNode::elementWithName("a:bodyPr"));
        for (size_t i = 0; i < item.paragraphs; ++i)
            body->addChild(XMLNode::elementWithNameStringValue("a:p", std::string(item.lengthEach, 'x')));
        set_normAutofit_for_txBody(body);
        XMLElement *fit = body->firstElementForName("a:bodyPr")->firstElementForName("a:normAutofit");
        ASSERT_TRUE(fit);
        EXPECT_EQ(str(fit->stringValueForAttributeName("fontScale")), item.scale) << item.paragraphs;
        // The line spacing is reduced by the same 20 percent in all the cases, even where the font
        // keeps its size.
        EXPECT_EQ(str(fit->stringValueForAttributeName("lnSpcReduction")), "20000");
    }
}

// Adds nothing to its base; the separate name gives these tests a suite of their own, with the
// base's document at hand.
class PowerPointNumbering : public IntermediateFixture
{
};

TEST_F(PowerPointNumbering, FollowsTheSchemeCharacters)
{
    PoolScope pool;
    document->setDocumentUID(CLString::bracketedUUID());
    document->setNumbering(7);
    document->setNumberingStartLevel(0);
    document->addRootBranchWithTitle("one");
    document->addRootBranchWithTitle("two");
    kp_branch third(document->addRootBranchWithTitle("three"));
    kp_branch first(third.addBranchWithTitle("a"));
    first.addBranchWithTitle("x");
    kp_branch second(first.addBranchWithTitle("y"));
    // The path to y is third root, first child, second child. This scheme writes the levels as
    // Roman numeral, capital letter and digit, which gives III, A and 2.
    EXPECT_EQ(str(branchNumberingString(document, second)), "III.A.2.");
    // Here the scheme is passed by name, so the document's own setting of 7 has no part in the
    // result. Scheme 2 writes the third root as "iii.", and scheme 4 writes its first child as
    // "c.a.", with small letters on both levels.
    EXPECT_EQ(str(_numbering(document, "2", third)), "iii.");
    EXPECT_EQ(str(_numbering(document, "4", first)), "c.a.");
    // A scheme the function has no characters for gives an empty string, not an error.
    EXPECT_EQ(str(_numbering(document, "10", second)), "");
}

} // namespace powerpointtest

namespace powerpointtest {

// A colour that is red whatever its space is called. Two samples then differ only in the name of
// the space, which shows whether the export goes by the name before it uses the components.
class SampleColour : public CLColor
{
public:
    static SampleColour *make(const char *space)
    {
        auto *colour = new SampleColour();
        colour->init();
        // The pointer is stored without a copy, so the name must live as long as the colour; the
        // test passes string literals.
        colour->_space = space;
        // init() and autorelease() follow the library's usual way of making objects, so the caller
        // must have a pool open and does not release the result.
        return static_cast<SampleColour *>(colour->autorelease());
    }
    CLString *colorSpaceName() override { return CLString::stringWithUTF8String(_space); }
    void getRedGreenBlueAlpha(double *red, double *green, double *blue, double *alpha) override
    {
        *red = 1;
        *green = *blue = 0;
        *alpha = 1;
    }

private:
    const char *_space = "";
};

// Text of a shape body as DrawingML: plain lines get their own unbulleted
// paragraphs, at 12 points in a body; rich runs carry colour, the font's
// style and size, and the shift off the baseline.
TEST(PowerPointShapes, TextBecomesParagraphsAndRunsWithTheirStyle)
{
    PoolScope pool;
    // The text functions tested here don't need the arguments of the constructor, so null is
    // enough for all three.
    kp_PPTXML_export exporter(nullptr, nullptr, nullptr);
    XMLElement *body = XMLNode::elementWithName("p:txBody");
    ASSERT_TRUE(exporter.pptx_textToDrawingML(nullptr, CLString::stringWithString("one\ntwo"), body, "body"));
    EXPECT_EQ(xmlText(body),
        "<p:txBody><a:p><a:pPr marL=\"0\" indent=\"0\"><a:buNone/></a:pPr><a:r><a:rPr sz=\"1200\"/><a:t "
        "xml:space=\"preserve\">one</a:t></a:r></a:p><a:p><a:pPr marL=\"0\" indent=\"0\"><a:buNone/></a:pPr><a:r><a:rPr "
        "sz=\"1200\"/><a:t xml:space=\"preserve\">two</a:t></a:r></a:p></p:txBody>");

    // A title is left to the layout: unlike the body text above it gets no size of its own, and no
    // autofit either.
    XMLElement *title = exporter.textShapeWithString(CLString::stringWithString("Head"), "t", "title", 0, nullptr);
    ASSERT_NE(title, nullptr);
    const std::string titleXml = xmlText(title);
    EXPECT_EQ(titleXml.find("sz="), std::string::npos) << titleXml;
    EXPECT_EQ(titleXml.find("normAutofit"), std::string::npos);

    // One font object is shared by both runs below. It is autoreleased, so it lives until the pool
    // of the test ends.
    CLFont *font = CLFont::alloc()->initWithNameSize(CLString::stringWithString("Verdana"), 14)->autorelease();
    font->_traits = CLFont::Bold | CLFont::Italic;
    // Builds the attributes of one run: the shared font, the shift off the baseline and a colour
    // in the given space.
    const auto attributes = [&](int shift, const char *space) {
        CLMutableDictionary *made = CLMutableDictionary::dictionaryWithCapacity(3);
        made->setObjectForKey(font, CLString::stringWithString(CLFontAttributeName));
        made->setObjectForKey(CLNumber::numberWithInt(shift), CLString::stringWithString(CLSuperscriptAttributeName));
        made->setObjectForKey(SampleColour::make(space), CLString::stringWithString("CLForegroundColorAttributeName"));
        return made;
    };
    auto *rich = static_cast<CLMutableAttributedString *>(
        CLMutableAttributedString::alloc()->initWithString(CLString::stringWithString("upDown"))->autorelease());
    rich->beginEditing();
    // The ranges are start and length: 0,2 covers "up" and 2,4 covers "Down", so together they
    // cover all six characters without a gap.
    rich->setAttributesRange(attributes(1, "CLRGBColorSpace"), CLMakeRange(0, 2));
    rich->setAttributesRange(attributes(-1, "CLGrayColorSpace"), CLMakeRange(2, 4));
    rich->endEditing();
    // A new element is used because the first body still holds the paragraphs of the plain text.
    body = XMLNode::elementWithName("p:txBody");
    ASSERT_TRUE(exporter.pptx_textToDrawingML(nullptr, rich, body, "body"));
    // The size is in hundredths of a point, so 14 points are written as 1400. The shifts 1 and -1
    // become baselines of 25000 and -25000. Only the run in the RGB space has a colour fill; the
    // one in the gray space is written without any.
    EXPECT_EQ(xmlText(body),
        "<p:txBody><a:p><a:pPr marL=\"0\" indent=\"0\"><a:buNone/></a:pPr>"
        "<a:r><a:rPr dirty=\"1\" b=\"1\" i=\"1\" sz=\"1400\" baseline=\"25000\"><a:solidFill><a:srgbClr val=\"FF0000\"/>"
        "</a:solidFill><a:latin typeface=\"Verdana\"/></a:rPr><a:t xml:space=\"preserve\">up</a:t></a:r>"
        "<a:r><a:rPr dirty=\"1\" b=\"1\" i=\"1\" sz=\"1400\" baseline=\"-25000\"><a:latin typeface=\"Verdana\"/></a:rPr>"
        "<a:t xml:space=\"preserve\">Down</a:t></a:r></a:p></p:txBody>");
}

} // namespace powerpointtest
