#include "ConverterTestSupport.h"

#include "converter/RTFDNote.h"
#include "converter/kp_style.h"
#include "converter/zt3_import.h"
#include "converter/zt3_node.h"

#include "core/CLArray.h"
#include "core/CLData.h"
#include "core/CLFileWrapper.h"
#include "core/CLZipFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

#include <cctype>
#include <map>
#include <vector>

using namespace convertertest;

namespace nativeimporttest {

using Lines = std::vector<std::string>;

const char *const kMain = R"(<TQDocument3><document OId="{DOC}" timescale="taskmanagement">
<properties.list><p n="document.title" v="Plan"/><p n="document.author" v="Ann"/></properties.list>
<icons><embeddedicons.list><iconitem name="Star" id="i1" filehandle.ref="{H1}">
<filehandle OId="{H1}" streamname="Resources\star.png" filepath="Resources\star.png" embed="-1"/></iconitem>
<iconitem name="Far" id="i2"><filehandle OId="{H2}" filepath="/nowhere/far.png" embed="0"/></iconitem>
</embeddedicons.list></icons>
<docnode><subbranches.list>
<branch OId="{R1}"><properties.list><p n="branch.comment" v="Remember"/><p n="branch.icons" v="flag;star"/>
<p n="branch.priority" v="100"/><p n="branch.percentcomplete" v="40"/></properties.list>
<branchcontent.list><branchtext OId="{T1}"><properties.list><p n="branchtext.text" v="First"/></properties.list></branchtext>
<branchpicture OId="{P1}" filehandle.ref="{H3}"><filehandle OId="{H3}" streamname="Resources\photo.png" filepath="Resources\photo.png" embed="-1"/>
<properties.list><p n="branchpicture.text" v="Photo"/></properties.list></branchpicture></branchcontent.list>
<branchresources.list>
<hyperlink OId="{L1}"><properties.list><p n="hyperlink.url" v="https://example.org"/></properties.list></hyperlink>
<hyperlink><properties.list><p n="hyperlink.text" v="no url"/></properties.list></hyperlink>
<branchrelation OId="{C1}" target="{R2}"/><branchrelation OId="{C2}"/>
<attachment filehandle.ref="{H4}"><filehandle OId="{H4}" streamname="Resources\doc.txt" filepath="Resources\doc.txt" embed="-1"/>
<properties.list><p n="attachment.text" v="Doc"/></properties.list></attachment>
<attachment filehandle.ref="{H5}"><filehandle OId="{H5}" streamname="Resources\doc.txt" filepath="Resources\doc.txt" embed="-1"/>
<properties.list><p n="attachment.text" v="Doc again"/></properties.list></attachment>
<branchtextnote OId="{N1}" rtfstream="Notes\n1.rtf"><properties.list><p n="branchtextnote.text" v="Note"/></properties.list></branchtextnote>
<floatingtext OId="{F1}"><properties.list><p n="floatingtext.text" v="Aside"/></properties.list></floatingtext>
<floatingpicture OId="{FP1}" filehandle.ref="{H7}"><filehandle OId="{H7}" streamname="Resources\photo.png" filepath="Resources\photo.png" embed="-1"/></floatingpicture>
</branchresources.list>
<task OId="{K1}"><properties.list><p n="task.start" t="dt" v="2024-05-17T00:00:00"/><p n="task.startresolution" v="2"/></properties.list></task>
<subbranches.list><branch OId="{S1}"><branchcontent.list><branchtext><properties.list><p n="branchtext.text" v="Child"/></properties.list></branchtext></branchcontent.list></branch></subbranches.list>
</branch>
<branch OId="{R2}"><branchcontent.list><branchtext><properties.list><p n="branchtext.text" v="Second"/></properties.list></branchtext></branchcontent.list>
<branchresources.list><attachment filehandle.ref="{H6}"><filehandle OId="{H6}" filepath="/nowhere/plan.pdf" embed="0"/>
<properties.list><p n="attachment.text" v="Far plan"/></properties.list></attachment></branchresources.list></branch>
<branch OId="{R3}"/>
</subbranches.list></docnode></document></TQDocument3>)";

const char *const kCommon = R"(<TQDocument3><stylegroup n="common.styles"><properties.list>
<p n="document.bgcolor" v="#FF8000"/>
<propertygroup n="{R1}"><properties.list><p n="branchtext.font.size" v="12"/></properties.list></propertygroup>
</properties.list><LevelStyles.list>
<propertygroup n="Level1"><properties.list><p n="branchtext.font.bold" v="-1"/></properties.list></propertygroup>
<propertygroup n="Level2"><properties.list><p n="branchtext.font.name" v="Two"/></properties.list></propertygroup>
<propertygroup n="Level3"><properties.list><p n="branchtext.font.name" v="Three"/></properties.list></propertygroup>
<propertygroup n="Level4"><properties.list><p n="branchtext.font.name" v="Four"/></properties.list></propertygroup>
<propertygroup n="Level5"><properties.list><p n="branchtext.font.name" v="Five"/></properties.list></propertygroup>
<propertygroup n="Level6"><properties.list><p n="branchtext.font.name" v="Six"/></properties.list></propertygroup>
</LevelStyles.list></stylegroup></TQDocument3>)";

const char *const kUser = R"(<TQDocument3><stylegroup n="user.styles"><properties.list>
<propertygroup n="{DOC}"><properties.list><p n="document.type" v="timeline2"/><p n="document.showlegend" v="-1"/></properties.list></propertygroup>
<propertygroup n="{R1}"><properties.list><p n="branch.collapsed" v="-1"/></properties.list></propertygroup>
</properties.list></stylegroup></TQDocument3>)";

void writeNativePackage(const std::string &path)
{
    PoolScope pool;
    CLFileWrapper *zip = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
    auto add = [&](CLFileWrapper *folder, const char *name, const std::string &bytes) {
        folder->addRegularFileWithContentsPreferredFilename(CLData::dataWithBytesLength(bytes.data(), bytes.size()), name);
    };
    add(zip, "ZentalyData", kMain);
    add(zip, "common.styles", kCommon);
    add(zip, "map.user.styles", kUser);
    add(zip, "preview.png", "\x89PNG preview");
    CLFileWrapper *resources = zip->addDirectoryWrapperAtPath("Resources");
    add(resources, "star.png", "star bytes");
    add(resources, "photo.png", "photo bytes");
    add(resources, "doc.txt", "attachment bytes");
    CLFileWrapper *notes = zip->addDirectoryWrapperAtPath("Notes");
    add(notes, "n1.rtf", "{\\rtf1\\ansi caf\xE9\\par\ntext}");
    zip->writeToFileAtomicallyUpdateFilenames(path.c_str(), true, true);
    zip->release();
}

class NativeImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeNativePackage(dir / "map.ztdx");
        context = KPCvtContextCreate();
        KPCvtSetPropertyStr(context, "ResourcesFilePath", resourcesPath().c_str());
        KPCvtSetPropertyStr(context, "InputFilePath", (dir / "map.ztdx").c_str());
        KPCvtSetPropertyStr(context, "OutputFilePath", (dir / "out.kpd").c_str());
    }
    void TearDown() override { KPCvtContextRelease(context); }

    // Reads the output package's contents into a parsed document kept for the test.
    XMLElement *outputRoot(const char *part = "contents.xml")
    {
        CLZipFileWrapper *out = CLZipFileWrapper::alloc()->initWithPath((dir / "out.kpd").c_str());
        out->autorelease();
        CLFileWrapper *file = out->lookupFileWrapperAtPath(part);
        if (!file)
            return nullptr;
        XMLDocument *document = XMLDocument::alloc()->initWithDataOptionsError(file->regularFileContents(), 0, nullptr);
        return document ? static_cast<XMLDocument *>(document->autorelease())->rootElement() : nullptr;
    }

    std::string error() { return str(KPCvtGetPropertyStr(context, "KPCvt_Error", nullptr)); }

    static std::string attr(XMLElement *element, const char *name)
    {
        return element ? text(element->stringValueForAttributeName(name)) : "<no element>";
    }

    PoolScope pool;
    TempDirectory dir;
    KPCvtContext *context = nullptr;
};

TEST_F(NativeImport, NativePackageBecomesIntermediatePackage)
{
    int folderRequests = 0;
    std::system(("mkdir -p '" + dir / "extracted'").c_str());
    writeWholeFile(dir / "extracted/doc.txt", "the user's own file");
    KPCvtRun(context);
    const int64_t result = hostLoop(context, [&](int64_t code) {
        if (code == KPCVT_REQUEST_RESOURCES_FOLDER) {
            ++folderRequests;
            KPCvtSetPropertyStr(context, "OutputResourcesFilePath", (dir / "extracted").c_str());
        }
    });
    ASSERT_EQ(result, 0) << error();
    EXPECT_EQ(folderRequests, 1);

    XMLElement *root = outputRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(attr(root, "title"), "Plan");
    EXPECT_EQ(attr(root, "author"), "Ann");
    EXPECT_EQ(attr(root, "uid"), "{DOC}");
    EXPECT_EQ(attr(root->firstElementForName("timescale"), "type"), "taskmanagement");
    CLArray *roots = root->elementsForName("branch");
    ASSERT_EQ(roots->count(), 3u);
    auto *first = static_cast<XMLElement *>(roots->objectAtIndex(0));
    kp_branch branch(first);
    EXPECT_EQ(text(branch.title()), "First");
    EXPECT_EQ(text(branch.uid()), "{R1}");
    EXPECT_EQ(text(branch.comment()), "Remember");
    EXPECT_EQ(branch.icons()->count(), 2u);
    EXPECT_EQ(branch.priority(), 100);
    EXPECT_EQ(branch.percentcomplete(), 40);
    EXPECT_EQ(text(branch.startDate()), "Y2024/5/17");
    EXPECT_EQ(attr(branch.picture(), "uid"), "{P1}");
    EXPECT_EQ(attr(branch.picture(), "title"), "Photo");
    EXPECT_EQ(kp_branch(static_cast<XMLElement *>(roots->objectAtIndex(2))).title()->length(), 0u);

    CLArray *links = branch.attachments();
    ASSERT_EQ(links->count(), 3u);
    EXPECT_EQ(attr(static_cast<XMLElement *>(links->objectAtIndex(2)), "target"), "https://example.org");
    EXPECT_EQ(attr(static_cast<XMLElement *>(links->objectAtIndex(2)), "title"), "https://example.org");
    // The same resource twice is extracted once; a user's file of that name is not replaced.
    const std::string extracted = dir / "extracted/doc_001.txt";
    EXPECT_EQ(readWholeFile(dir / "extracted/doc.txt"), "the user's own file");
    EXPECT_EQ(attr(static_cast<XMLElement *>(links->objectAtIndex(0)), "target"), "file:" + extracted);
    EXPECT_EQ(attr(static_cast<XMLElement *>(links->objectAtIndex(1)), "target"), "file:" + extracted);
    EXPECT_EQ(readWholeFile(extracted), "attachment bytes");
    // Typed by the extension as the exporters' filters know the kinds.
    EXPECT_EQ(attr(static_cast<XMLElement *>(links->objectAtIndex(0)), "type"), "text");

    ASSERT_EQ(branch.connections()->count(), 1u);
    EXPECT_EQ(attr(static_cast<XMLElement *>(branch.connections()->objectAtIndex(0)), "target"), "branch:{R2}");
    EXPECT_EQ(branch.subbranches()->count(), 1u);
    EXPECT_EQ(branch.floatingComments()->count(), 1u);
    // A floating picture without a title of its own is still the topic's.
    ASSERT_EQ(branch.floatingPictures()->count(), 1u);
    EXPECT_EQ(attr(static_cast<XMLElement *>(branch.floatingPictures()->objectAtIndex(0)), "uid"), "{FP1}");
    EXPECT_EQ(branch.textNotes()->count(), 1u);
    EXPECT_EQ(root->elementsForName("iconitem")->count(), 1u);

    XMLElement *second = static_cast<XMLElement *>(roots->objectAtIndex(1));
    XMLElement *mindmap = outputRoot("mindmap.styles.xml");
    ASSERT_NE(mindmap, nullptr);
    bool offsetFound = false;
    CLArray *styles = mindmap->elementsForName("style");
    for (size_t i = 0; i < styles->count(); ++i) {
        kp_style style(static_cast<XMLElement *>(styles->objectAtIndex(i)));
        if (attr(style.obj(), "ref") == attr(second, "uid"))
            offsetFound = text(style.stringValueForStyleAttributeName("branch.parentOffset")) == "{0, -200.00}";
    }
    EXPECT_TRUE(offsetFound);

    XMLElement *document = outputRoot("document.styles.xml");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(text(kp_style(document->firstElementForName("canvas")).stringValueForStyleAttributeName("document.bgcolor")),
        "1.000000,0.501961,0.000000");
    EXPECT_EQ(text(kp_style(document->firstElementForName("rootbranch")).stringValueForStyleAttributeName(
                  "branch.text.font.bold")),
        "1");
    // Native levels below the fourth have no intermediate level and are dropped.
    Lines levels;
    CLArray *children = document->children();
    for (size_t i = 0; i < children->count(); ++i) {
        auto *node = dynamic_cast<XMLElement *>(children->objectAtIndex(i));
        if (!node || node->name()->isEqualToString("style"))
            continue;
        CLString *font = kp_style(node).stringValueForStyleAttributeName("branch.text.font.name");
        levels.push_back(text(node->name()) + (font ? "=" + text(font) : ""));
    }
    EXPECT_EQ(levels,
        (Lines { "canvas", "rootbranch", "mainbranch=Two", "subbranch=Three", "subsubbranch=Four", "subsubsubbranch",
            "picture", "comment", "connection" }))
        << xmlText(document);
    EXPECT_EQ(xmlText(document).find("Five"), std::string::npos);
    // A layout the native package has no node for brings nothing.
    EXPECT_EQ(outputRoot("gantt.styles.xml"), nullptr);
    EXPECT_NE(outputRoot("ui-state.plist"), nullptr);
}

TEST_F(NativeImport, CancellingTheFolderRequestEndsTheRun)
{
    KPCvtRun(context);
    EXPECT_EQ(hostLoop(context), -1);
    EXPECT_EQ(error(), "EXCEPTION: Cancel: ");
}

TEST(NativeStyleImport, MappingRows)
{
    PoolScope pool;
    struct Case
    {
        const char *property, *value, *type, *attribute, *expected;
    };
    const Case cases[] = {
        { "task.showresources", "#00000000", nullptr, "task.showresources", "0" },
        { "task.showresources", "#000000", nullptr, "task.showresources", "1" },
        { "boundary.border.width", "9", nullptr, "boundary.line.width", "6" },
        { "boundary.border.width", "-3", nullptr, "boundary.line.width", "0" },
        { "boundary.border.cornerwidth", "70", nullptr, "boundary.roundness", "50" },
        { "branchtext.font.bold", "0", nullptr, "branch.text.font.bold", "<nil>" },
        { "branch.collapsertype", "CSquareCollapsedX", nullptr, "branch.collapser.type", "0" },
        { "branch.collapsertype", "CSquareRound", nullptr, "branch.collapser.type", "2" },
        { "branchline.type", "CArrowBranchView1", nullptr, "branch.line.type", "4" },
        { "branchline.type", "CArrowBranchView", nullptr, "branch.line.type", "6" },
        { "branchshape.border.type", "12", nullptr, "branch.frame.type", "11" },
        { "branchshape.border.type", "3", nullptr, "branch.frame.type", "0" },
        { "branchshape.border.type", "-1", nullptr, "branch.frame.type", "0" },
        { "branchshape.border.cornerheight", "x", "e", "branch.frame.type", "13" },
        { "outline.font.size", "-12", nullptr, "outline.font.size", "12" },
        { "outline.font.size", "--12", nullptr, "outline.font.size", "-12" },
        { "document.info.showwork", "-1", nullptr, "document.info.showwork", "1" },
        { "task.showtaskname", "-1", nullptr, "task.showtaskname", "-1" },
        { "branchtext.font.size", "12", nullptr, "branch.text.font.size", "16" },
        { "branchtext.font.size", "10.5", nullptr, "branch.text.font.size", "14" },
        { "branchtext.font.size", "0.5", nullptr, "branch.text.font.size", "<nil>" },
        { "branchline.dashstyle", "#00FF", nullptr, "branch.line.dash", "255" },
        { "branchline.dashstyle", "#FFFFFFFF", nullptr, "branch.line.dash", "-1" },
        { "branchline.dashstyle", "#12G4", nullptr, "branch.line.dash", "0" },
        { "document.numberingscheme", "1.@a@.i@.1@.a@.i@.1@.a@.i@", nullptr, "document.numbering", "6" },
        { "boundary.filltype", "0", nullptr, "boundary.fill.type", "1" },
    };
    for (const Case &c : cases) {
        zt3_node source(XMLNode::elementWithName("propertygroup"));
        source.setPropertyValue(c.property, c.value, c.type);
        kp_style target(XMLNode::elementWithName("style"));
        zt3_import::importStyleToStyle(source, target);
        EXPECT_EQ(text(target.stringValueForStyleAttributeName(c.attribute)), c.expected) << c.property << " " << c.value;
    }
    zt3_node corners(XMLNode::elementWithName("propertygroup"));
    corners.setPropertyValue("branchshape.border.type", "1");
    corners.setPropertyValue("branchshape.border.cornerheight", "x", "e");
    kp_style target(XMLNode::elementWithName("style"));
    zt3_import::importStyleToStyle(corners, target);
    EXPECT_EQ(text(target.stringValueForStyleAttributeName("branch.frame.type")), "16");
}

TEST(RTFDNote, LinkedPictureFieldBecomesAnAttachmentGroupAndBytesStay)
{
    PoolScope pool;
    TempDirectory dir;
    writeWholeFile(dir / "pic.png", "png bytes");
    const std::string rtf = "{\\rtf1\\ansi caf\xE9\\par\n"
                            "{\\field{\\*\\fldinst {\\*\\fldinst INCLUDEPICTURE \"pics\\\\\\\\pic.png\" \\\\* MERGEFORMAT"
                            " \\\\d}{\\fldrslt}}}\\sslinkpictw640\\sslinkpicth480}\n\\par\nend}";
    XMLElement *list = XMLNode::elementWithName("LinkedFiles.list");
    XMLElement *handle = fileHandleElementWithPathEmbed((dir / "pic.png").c_str(), "pics\\pic.png", false);
    list->addChild(handle);
    CLFileWrapper *note = rtfdnote::packageWithLinkedFiles(
        CLData::dataWithBytesLength(rtf.data(), rtf.size()), list->elementsForName("filehandle"), nullptr, nullptr, nullptr);
    ASSERT_TRUE(note->isDirectory());
    EXPECT_NE(note->lookupFilename("pic.png"), nullptr);
    CLData *text = note->lookupFilename("TXT.rtf")->regularFileContents();
    const std::string result(static_cast<const char *>(text->bytes()), text->length());
    EXPECT_NE(result.find("caf\xE9\\par\n"), std::string::npos) << result;
    EXPECT_NE(result.find("{{\\NeXTGraphic pic.png \\width1000 \\height1000}\xAC}"), std::string::npos) << result;
    EXPECT_NE(result.find("\n\\par\nend}"), std::string::npos);

    CLData *escaped = rtfdnote::sevenBitRTF(CLString::stringWithString("{\\rtf1 \xC3\xA9\xE2\x82\xAC}"));
    EXPECT_EQ(std::string(static_cast<const char *>(escaped->bytes()), escaped->length()), "{\\rtf1 \\u233?\\u8364?}");
}

} // namespace nativeimporttest

namespace nativeimporttest {

// The intermediate package the converter makes of a native package holding
// the parts given (name, contents), opened; none when the run failed.
CLZipFileWrapper *convertNative(
    const TempDirectory &dir, const std::vector<std::pair<const char *, std::string>> &parts)
{
    CLFileWrapper *zip = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
    for (const auto &[name, bytes] : parts)
        zip->addRegularFileWithContentsPreferredFilename(
            CLData::dataWithBytesLength(bytes.data(), bytes.size()), name);
    zip->writeToFileAtomicallyUpdateFilenames((dir / "map.ztdx").c_str(), true, true);
    zip->release();

    KPCvtContext *context = KPCvtContextCreate();
    KPCvtSetPropertyStr(context, "ResourcesFilePath", resourcesPath().c_str());
    KPCvtSetPropertyStr(context, "InputFilePath", (dir / "map.ztdx").c_str());
    KPCvtSetPropertyStr(context, "OutputFilePath", (dir / "map.kpd").c_str());
    KPCvtRun(context);
    const int64_t result = hostLoop(context);
    EXPECT_EQ(result, 0) << str(KPCvtGetPropertyStr(context, "KPCvt_Error", nullptr));
    KPCvtContextRelease(context);
    if (result != 0)
        return nullptr;
    CLZipFileWrapper *out = CLZipFileWrapper::alloc()->initWithPath((dir / "map.kpd").c_str());
    return static_cast<CLZipFileWrapper *>(out->autorelease());
}

// The root element of the package's contents.
XMLElement *contentsRoot(CLZipFileWrapper *package)
{
    XMLDocument *contents = XMLDocument::alloc()->initWithDataOptionsError(
        package->lookupFileWrapperAtPath("contents.xml")->regularFileContents(), 0, nullptr);
    return static_cast<XMLDocument *>(contents->autorelease())->rootElement();
}

TEST(NativeProjectImport, TasksAssignmentsAndProject)
{
    PoolScope pool;
    TempDirectory dir;
    const std::string main = R"(<TQDocument3><document OId="{D}" timescale="projectmanagement"><docnode><subbranches.list>
<branch OId="{A}"><branchcontent.list><branchtext><properties.list><p n="branchtext.text" v="A"/></properties.list></branchtext></branchcontent.list>
<task OId="{K}"><properties.list><p n="task.start" t="dt" v="2024-01-02T00:00:00"/><p n="task.startresolution" v="1"/>
<p n="task.deadline" t="d" v="0001-01-01T00:00:00"/><p n="task.hidden" v="-1"/><p n="task.duration" t="dn" v="P2D"/></properties.list>
<predecessors.list><taskrelation OId="{L}" LinkType="1"/></predecessors.list><assignments.list><assignment OId="{Z}"/></assignments.list></task></branch>
<branch OId="{B}"><branchcontent.list><branchtext><properties.list><p n="branchtext.text" v="B"/></properties.list></branchtext></branchcontent.list></branch>
</subbranches.list></docnode><projectmanagement OId="{P}" ShowCriticalPath="-1"><weekdays.list><weekday daytype="1">
<workingtimes.list><workingtime starttime="8:00" endtime="12:00"/></workingtimes.list></weekday></weekdays.list></projectmanagement>
</document></TQDocument3>)";
    CLZipFileWrapper *out = convertNative(dir, { { "ZentalyData", main } });
    ASSERT_NE(out, nullptr);
    XMLElement *root = contentsRoot(out);
    kp_branch first(static_cast<XMLElement *>(root->elementsForName("branch")->objectAtIndex(0)));
    XMLElement *task = first.task(nullptr, false);
    ASSERT_NE(task, nullptr);
    auto attr = [](XMLElement *element, const char *name) { return text(element->stringValueForAttributeName(name)); };
    EXPECT_EQ(attr(task, "uid"), "{K}");
    // The task keeps its time of day; the resolution, raised to a day, says how it is shown.
    EXPECT_EQ(attr(task, "start"), "Y2024/1/2 0:0:0");
    EXPECT_EQ(attr(task, "startresolution"), "2");
    EXPECT_EQ(attr(task, "hidden"), "1");
    EXPECT_EQ(attr(task, "duration"), "P2D");
    EXPECT_EQ(task->stringValueForAttributeName("deadline"), nullptr);
    EXPECT_EQ(attr(task->firstElementForName("taskrelation"), "link.type"), "1");
    // Always written, also when the native assignment names no resource.
    EXPECT_EQ(attr(task->firstElementForName("assignment"), "resource.ref"), "");
    XMLElement *project = root->firstElementForName("projectmanagement");
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(attr(project, "ShowCriticalPath"), "1");
    EXPECT_EQ(attr(project->firstElementForName("weekday")->firstElementForName("workingtime"), "endtime"), "12:00");
    kp_branch second(static_cast<XMLElement *>(root->elementsForName("branch")->objectAtIndex(1)));
    EXPECT_EQ(second.task(nullptr, false), nullptr);
    EXPECT_EQ(second.priority(), 500);
}

} // namespace nativeimporttest

namespace nativeimporttest {

// The time scale decides the calendar and where a branch's dates go; the
// view and the legend come back as the intermediate settings; a project's
// empty values stay unwritten.
TEST(NativeSettingsImport, TimeScalesViewsAndProjectValues)
{
    struct Case
    {
        const char *name;
        const char *timescale; // the attribute, or none
        const char *view;
        const char *legend;
        const char *calendar; // the intermediate time scale
        std::vector<const char *> settings; // entries of ui-state.plist, without white space
    };
    const Case cases[] = {
        { "no time scale", nullptr, "mindmap", "0", "standard",
            { "<key>KPLegendShow</key><false/>", "<key>document.type</key><string>mindmap</string>",
                "<key>view</key><string>0</string>" } },
        { "task management", "taskmanagement", "timeline2", "-1", "taskmanagement",
            { "<key>KPLegendShow</key><true/>",
                "<key>document.type</key><string>timeline2</string>",
                "<key>view</key><string>4</string>" } },
        { "project management", "projectmanagement", "gantt", "-1", "projectmanagement",
            { "<key>KPLegendShow</key><true/>", "<key>document.type</key><string>gantt</string>",
                "<key>view</key><string>7</string>" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PoolScope pool;
        TempDirectory dir;
        const std::string scale
            = c.timescale ? std::string(" timescale=\"") + c.timescale + "\"" : std::string();
        const std::string main
            = R"(<TQDocument3><document OId="{D}")" + scale + R"(><docnode><subbranches.list>
<branch OId="{A}"><branchcontent.list><branchtext><properties.list><p n="branchtext.text" v="A"/></properties.list></branchtext></branchcontent.list>
<time><properties.list><p n="task.start" t="dt" v="2024-03-04T00:00:00"/><p n="task.startresolution" v="2"/></properties.list></time>
<task OId="{K}"><properties.list><p n="task.duration" t="dn" v="P2D"/></properties.list></task></branch>
</subbranches.list></docnode><resources.list><resource OId="{R}" Name="Ann" Email=""/></resources.list>
<projectmanagement OId="{P}" WeekStartDay="1"/></document></TQDocument3>)";
        const std::string user
            = std::string(R"(<TQDocument3><stylegroup n="user.styles"><properties.list>
<propertygroup n="{D}"><properties.list><p n="document.type" v=")")
            + c.view + R"("/><p n="document.showlegend" v=")" + c.legend
            + R"("/></properties.list></propertygroup></properties.list></stylegroup></TQDocument3>)";
        CLZipFileWrapper *out
            = convertNative(dir, { { "ZentalyData", main }, { "map.user.styles", user } });
        ASSERT_NE(out, nullptr);
        XMLElement *root = contentsRoot(out);
        auto attr = [](XMLElement *element, const char *name) -> std::string {
            if (!element)
                return "<no element>";
            CLString *value = element->stringValueForAttributeName(name);
            return value ? text(value) : "<null>";
        };
        EXPECT_EQ(attr(root->firstElementForName("timescale"), "type"), c.calendar);
        kp_branch branch(
            static_cast<XMLElement *>(root->elementsForName("branch")->objectAtIndex(0)));
        const bool project = c.timescale && std::string(c.timescale) == "projectmanagement";
        // Plain and task-managed dates stand on the branch; a scheduled task keeps its own.
        EXPECT_EQ(str(branch.startDate() ? branch.startDate()->UTF8String() : nullptr),
            project ? "<null>" : "Y2024/3/4");
        // A scheduled task without a start gets none, so the way back keeps it.
        EXPECT_EQ(attr(branch.task(nullptr, false), "start"), project ? "<null>" : "<no element>");
        EXPECT_EQ(root->firstElementForName("projectmanagement") != nullptr, project);
        XMLElement *resource = root->firstElementForName("taskresource");
        EXPECT_EQ(attr(resource, "name"), "Ann");
        EXPECT_EQ(attr(resource, "email"), "<null>");

        CLData *plist = out->lookupFileWrapperAtPath("ui-state.plist")->regularFileContents();
        std::string settings;
        for (char ch : std::string(static_cast<const char *>(plist->bytes()), plist->length()))
            if (!std::isspace(static_cast<unsigned char>(ch)))
                settings += ch;
        for (const char *entry : c.settings)
            EXPECT_NE(settings.find(entry), std::string::npos) << entry << "\n" << settings;
    }
}

} // namespace nativeimporttest
