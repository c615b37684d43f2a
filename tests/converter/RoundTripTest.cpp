#include "ConverterTestSupport.h"

#include "converter/ZT3Packager.h"
#include "converter/kp_node.h"
#include "converter/zt3_fields.h"
#include "converter/zt3_node.h"

#include "core/CLArray.h"
#include "core/CLData.h"
#include "core/CLFileWrapper.h"
#include "core/CLZipFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace nativeimporttest {
void writeNativePackage(const std::string &path);
}

using namespace convertertest;

namespace roundtriptest {

// One conversion through the C interface; the host answers the folder request.
int64_t convert(const std::string &input, const std::string &output, const std::string &templatePath,
    const std::string &folder, std::string *error)
{
    const int64_t result = converterhost::convert(resourcesPath(), input, output, templatePath, folder, error);
    if (result == converterhost::timedOut)
        ADD_FAILURE() << "the run did not end";
    return result;
}

// The branches of an intermediate package as comparable lines, one per branch.
void describe(XMLElement *branchElement, std::ostringstream &out)
{
    kp_branch branch(branchElement);
    auto list = [](CLArray *elements, const char *attribute) {
        std::string joined;
        for (size_t i = 0; i < elements->count(); ++i) {
            CLString *value = static_cast<XMLElement *>(elements->objectAtIndex(i))->stringValueForAttributeName(attribute);
            joined += (i ? "," : "") + text(value);
        }
        return joined;
    };
    CLArray *icons = branch.icons();
    std::string iconText;
    for (size_t i = 0; i < icons->count(); ++i)
        iconText += (i ? "," : "") + text(static_cast<CLString *>(icons->objectAtIndex(i)));
    out << "branch " << text(branch.uid()) << " '" << text(branch.title()) << "' level " << branch.level()
        << " comment '" << text(branch.comment()) << "' icons " << iconText << " picture '"
        << (branch.picture() ? text(branch.picture()->stringValueForAttributeName("title")) : "") << "' notes "
        << list(branch.textNotes(), "title") << " connections " << list(branch.connections(), "target") << " links "
        << list(branch.attachments(), "title") << " targets " << list(branch.attachments(), "target") << " start "
        << text(branch.startDate()) << " priority " << branch.priority() << " complete " << branch.percentcomplete()
        << " floating " << branch.floatingComments()->count() << "\n";
    CLArray *children = branch.subbranches();
    for (size_t i = 0; i < children->count(); ++i)
        describe(static_cast<XMLElement *>(children->objectAtIndex(i)), out);
}

std::string describePackage(const std::string &path)
{
    PoolScope pool;
    CLZipFileWrapper *package = CLZipFileWrapper::alloc()->initWithPath(path.c_str());
    package->autorelease();
    CLFileWrapper *contents = package->lookupFileWrapperAtPath("contents.xml");
    XMLDocument *document = XMLDocument::alloc()->initWithDataOptionsError(contents->regularFileContents(), 0, nullptr);
    document->autorelease();
    XMLElement *root = document->rootElement();
    std::ostringstream out;
    for (const char *name : { "uid", "title", "author" })
        out << name << " '" << text(root->stringValueForAttributeName(name)) << "'\n";
    out << "timescale " << text(root->firstElementForName("timescale")->stringValueForAttributeName("type")) << "\n";
    out << "iconitems " << root->elementsForName("iconitem")->count() << "\n";
    CLArray *roots = root->elementsForName("branch");
    for (size_t i = 0; i < roots->count(); ++i)
        describe(static_cast<XMLElement *>(roots->objectAtIndex(i)), out);
    return out.str();
}

TEST(RoundTrip, NativeToIntermediateAndBackKeepsTheMap)
{
    TempDirectory dir;
    nativeimporttest::writeNativePackage(dir / "map.ztdx");
    std::string error;
    ASSERT_EQ(convert(dir / "map.ztdx", dir / "first.kpd", "", dir / "files", &error), 0) << error;
    ASSERT_EQ(convert(dir / "first.kpd", dir / "back.ztdx", resourcesPath() + "/ztdx/blank.ztdx",
                  dir / "files", &error),
        0)
        << error;
    ASSERT_EQ(convert(dir / "back.ztdx", dir / "second.kpd", "", dir / "files", &error), 0)
        << error;

    const std::string first = describePackage(dir / "first.kpd");
    const std::string second = describePackage(dir / "second.kpd");
    // The note keeps its title, and the link to a file this machine lacks stays.
    EXPECT_NE(first.find("'First' level 0 comment 'Remember' icons flag,star picture 'Photo' notes Note "),
        std::string::npos)
        << first;
    EXPECT_NE(first.find("links Far plan targets file:/nowhere/plan.pdf "), std::string::npos) << first;
    // Differences made on purpose:
    // - the document keeps the template's own id: the native export writes no document uid;
    // - icon items that no branch uses are dropped (the fixture's "i1" is used by none);
    // not shown by this comparison: branch export flags are not carried back (only items
    // carry theirs), and native levels 5 and deeper and several enumerations collapse in
    // the style tables.
    std::string expectedSecond = first;
    const std::string docLine = "uid '{DOC}'\n";
    ASSERT_EQ(first.rfind(docLine, 0), 0u) << first;
    expectedSecond.replace(0, docLine.size(), "uid '{2B7E1516-28AE-4D2A-ABF7-158809CF4F3C}'\n");
    const size_t icons = expectedSecond.find("iconitems 1\n");
    ASSERT_NE(icons, std::string::npos);
    expectedSecond.replace(icons, 12, "iconitems 0\n");
    EXPECT_EQ(second, expectedSecond);
}

// A project whose task, link, assignment, resource, project and calendar
// carry every field of the shared tables, each with a value of its own.
class ProjectFields
{
public:
    // The value a field gets: of its type, distinct from every other.
    std::string valueOf(const zt3fields::Field &field)
    {
        const int n = ++_count;
        const std::string type = field.nativeType ? field.nativeType : "";
        if (field.form == zt3fields::Form::Flag)
            return "-1";
        if (type == "dn")
            return "P" + std::to_string(n) + "D";
        if (type == "d" || type == "dt")
            return "2024-02-" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "T08:00:00";
        return std::to_string(n);
    }
    template <size_t N> std::string properties(const zt3fields::Field (&fields)[N])
    {
        std::string out = "<properties.list>";
        for (const zt3fields::Field &field : fields) {
            const std::string value = valueOf(field);
            expected[field.native] = value;
            out += std::string("<p n=\"") + field.native + "\""
                + (field.nativeType ? std::string(" t=\"") + field.nativeType + "\""
                                    : std::string())
                + " v=\"" + value + "\"/>";
        }
        return out + "</properties.list>";
    }
    template <size_t N>
    std::string attributes(const char *owner, const zt3fields::Field (&fields)[N])
    {
        std::string out;
        for (const zt3fields::Field &field : fields) {
            const std::string value = valueOf(field);
            expected[std::string(owner) + "@" + field.native] = value;
            out += std::string(" ") + field.native + "=\"" + value + "\"";
        }
        return out;
    }
    std::string days(const char *owner)
    {
        std::string out;
        for (const zt3fields::Field &list : zt3fields::dayLists) {
            const std::string key = std::string(owner) + "/" + list.native;
            out += std::string("<") + list.native + "><weekday"
                + attributes((key + "/weekday").c_str(), zt3fields::dayFields)
                + "><workingtimes.list><workingtime"
                + attributes((key + "/workingtime").c_str(), zt3fields::workingTimeFields)
                + "/></workingtimes.list></weekday></" + list.native + ">";
        }
        return out;
    }

    std::map<std::string, std::string> expected;

private:
    int _count = 0;
};

TEST(RoundTrip, EveryProjectFieldSurvivesBothWays)
{
    ProjectFields fields;
    std::string project = " OId=\"{P}\"";
    for (const char *name : zt3fields::projectAttributes) {
        const std::string value = fields.valueOf({ name, name });
        fields.expected[std::string("project@") + name] = value;
        project += std::string(" ") + name + "=\"" + value + "\"";
    }
    for (const char *name : zt3fields::projectSwitches) {
        fields.expected[std::string("project@") + name] = "-1";
        project += std::string(" ") + name + "=\"-1\"";
    }
    const std::string main = "<TQDocument3><document OId=\"{D}\" timescale=\"projectmanagement\">"
                             "<resources.list><resource OId=\"{R}\""
        + fields.attributes("resource", zt3fields::resourceAttributes) + ">"
        + fields.properties(zt3fields::resourceProperties)
        + "</resource></resources.list>"
          "<docnode><subbranches.list><branch "
          "OId=\"{A}\"><branchcontent.list><branchtext><properties.list>"
          "<p n=\"branchtext.text\" v=\"A\"/></properties.list></branchtext></branchcontent.list>"
          "<task OId=\"{K}\">"
        + fields.properties(zt3fields::taskFields) + "<predecessors.list><taskrelation"
        + fields.attributes("relation", zt3fields::relationFields)
        + "/></predecessors.list><assignments.list><assignment"
        + fields.attributes("assignment", zt3fields::assignmentAttributes) + ">"
        + fields.properties(zt3fields::assignmentFields)
        + "</assignment></assignments.list></task></branch>"
          "</subbranches.list></docnode><projectmanagement"
        + project + ">" + fields.days("project") + "<calendars.list><calendar"
        + fields.attributes("calendar", zt3fields::calendarFields) + ">" + fields.days("calendar")
        + "</calendar></calendars.list></projectmanagement></document></TQDocument3>";

    TempDirectory dir;
    {
        PoolScope pool;
        auto write = [](const std::string &path, const std::map<std::string, CLData *> &parts) {
            CLFileWrapper *zip = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
            for (const auto &[name, bytes] : parts)
                zip->addRegularFileWithContentsPreferredFilename(bytes, name.c_str());
            zip->writeToFileAtomicallyUpdateFilenames(path.c_str(), true, true);
            zip->release();
        };
        write(dir / "plan.ztdx",
            { { "ZentalyData", CLData::dataWithBytesLength(main.data(), main.size()) } });
        // The blank template with a resource list, which the writer fills but never adds.
        CLZipFileWrapper *blank = CLZipFileWrapper::alloc()->initWithPath(
            (resourcesPath() + "/ztdx/blank.ztdx").c_str());
        blank->autorelease();
        const std::string document
            = "<TQDocument3><document OId=\"{T}\" timescale=\"standard\"><properties.list/>"
              "<resources.list/><docnode><subbranches.list/></docnode></document></TQDocument3>";
        write(dir / "template.ztdx",
            { { "ZentalyData", CLData::dataWithBytesLength(document.data(), document.size()) },
                { "common.styles",
                    blank->lookupFileWrapperAtPath("common.styles")->regularFileContents() },
                { "mindmap.styles",
                    blank->lookupFileWrapperAtPath("mindmap.styles")->regularFileContents() } });
    }
    std::string error;
    ASSERT_EQ(convert(dir / "plan.ztdx", dir / "plan.kpd", "", dir / "files", &error), 0) << error;
    ASSERT_EQ(
        convert(dir / "plan.kpd", dir / "back.ztdx", dir / "template.ztdx", dir / "files", &error),
        0)
        << error;

    PoolScope pool;
    CLZipFileWrapper *back = CLZipFileWrapper::alloc()->initWithPath((dir / "back.ztdx").c_str());
    back->autorelease();
    CLFileWrapper *part = back->lookupFileWrapperAtPath("ZentalyData");
    ASSERT_NE(part, nullptr);
    XMLDocument *document
        = XMLDocument::alloc()->initWithDataOptionsError(part->regularFileContents(), 0, nullptr);
    document->autorelease();
    XMLElement *root = document->rootElement()->firstElementForName("document");
    ASSERT_NE(root, nullptr);
    const auto only = [](XMLElement *from, const char *path) -> XMLElement * {
        CLArray *found = from ? zt3_childPath(from, path) : nullptr;
        return found && found->count() == 1 ? static_cast<XMLElement *>(found->objectAtIndex(0))
                                            : nullptr;
    };
    XMLElement *task = only(root, "docnode/subbranches.list/branch/task");
    XMLElement *projectElement = only(root, "projectmanagement");
    XMLElement *calendar = only(projectElement, "calendars.list/calendar");
    const std::map<std::string, XMLElement *> owners = {
        { "resource", only(root, "resources.list/resource") },
        { "relation", only(task, "predecessors.list/taskrelation") },
        { "assignment", only(task, "assignments.list/assignment") },
        { "project", projectElement },
        { "calendar", calendar },
        { "project/weekdays.list/weekday", only(projectElement, "weekdays.list/weekday") },
        { "project/weekdays.list/workingtime",
            only(projectElement, "weekdays.list/weekday/workingtimes.list/workingtime") },
        { "project/exceptiondays.list/weekday",
            only(projectElement, "exceptiondays.list/weekday") },
        { "project/exceptiondays.list/workingtime",
            only(projectElement, "exceptiondays.list/weekday/workingtimes.list/workingtime") },
        { "calendar/weekdays.list/weekday", only(calendar, "weekdays.list/weekday") },
        { "calendar/weekdays.list/workingtime",
            only(calendar, "weekdays.list/weekday/workingtimes.list/workingtime") },
        { "calendar/exceptiondays.list/weekday", only(calendar, "exceptiondays.list/weekday") },
        { "calendar/exceptiondays.list/workingtime",
            only(calendar, "exceptiondays.list/weekday/workingtimes.list/workingtime") },
    };
    ASSERT_NE(task, nullptr);
    for (const auto &[key, value] : fields.expected) {
        SCOPED_TRACE(key);
        const size_t at = key.find('@');
        if (at == std::string::npos) {
            // A property of the task, of its assignment or of the resource.
            XMLElement *holder = key.rfind("task.", 0) == 0 ? task
                : key.rfind("assignment.", 0) == 0          ? owners.at("assignment")
                                                            : owners.at("resource");
            ASSERT_NE(holder, nullptr);
            EXPECT_EQ(text(zt3_node(holder).propertyValue(key.c_str())), value);
            continue;
        }
        XMLElement *holder = owners.at(key.substr(0, at));
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(text(holder->stringValueForAttributeName(key.substr(at + 1).c_str())), value);
    }
}

} // namespace roundtriptest

namespace roundtriptest {

// An ordinary map as the program saves it: times of day on a task, places of
// branches and floating items, pictures' own sizes, a floating text's wrap
// width, a connection into another file, a priority, the writer's stamp and
// the style part of a layout without a pair of its own.
std::string everydayMain(const char *timescale)
{
    const auto text = [](const char *oid, const char *title) {
        return std::string("<branchtext OId=\"") + oid + "\"><properties.list><p n=\"branchtext.text\" v=\""
            + title + "\"/></properties.list></branchtext>";
    };
    return std::string("<TQDocument3><document OId=\"{D}\" Packed=\"-1\" origin=\"org.zentaly.Zentaly\" "
                       "build=\"1.0.850\" timescale=\"")
        + timescale
        + "\" timetype.ref=\"{P}\"><docnode OId=\"{N}\"><subbranches.list>"
          "<branch OId=\"{A}\" taskinfo.ref=\"{K}\"><properties.list><p n=\"branch.priority\" v=\"300\"/>"
          "<p n=\"branch.percentcomplete\" v=\"40\"/>"
          "</properties.list><branchcontent.list><branchpicture OId=\"{PIC}\" filehandle.ref=\"{FH}\">"
          "<filehandle OId=\"{FH}\" streamname=\"Resources\\photo.png\" filepath=\"Resources\\photo.png\" "
          "embed=\"-1\"/><properties.list><p n=\"branchpicture.text\" v=\"Photo\"/></properties.list>"
          "</branchpicture>"
        + text("{AT}", "A")
        + "</branchcontent.list><branchresources.list>"
          "<branchrelation_external OId=\"{X}\" targetoid=\"{FAR}\"><filehandle OId=\"{XF}\" "
          "filepath=\"\\tmp\\other.ztdx\" embed=\"0\"/><properties.list>"
          "<p n=\"branchrelation_external.text\" v=\"Elsewhere\"/></properties.list>"
          "</branchrelation_external><floatingpicture OId=\"{FP}\" filehandle.ref=\"{FPH}\">"
          "<filehandle OId=\"{FPH}\" streamname=\"Resources\\photo.png\" filepath=\"Resources\\photo.png\" "
          "embed=\"-1\"/><properties.list><p n=\"floatingpicture.text\" v=\"Sketch\"/></properties.list>"
          "</floatingpicture></branchresources.list>"
          "<task OId=\"{K}\"><properties.list><p t=\"dn\" n=\"task.duration\" v=\"PT40H00M00S\"/>"
          "<p t=\"dt\" n=\"task.end\" v=\"2024-03-08T17:00:00Z\"/><p n=\"task.endresolution\" v=\"2\"/>"
          "<p t=\"dt\" n=\"task.start\" v=\"2024-03-04T08:00:00Z\"/><p n=\"task.startresolution\" v=\"2\"/>"
          "</properties.list></task><subbranches.list><branch OId=\"{B}\"><branchcontent.list>"
        + text("{BT}", "B")
        + "</branchcontent.list></branch></subbranches.list></branch>"
          "</subbranches.list></docnode><projectmanagement OId=\"{P}\"/></document></TQDocument3>";
}

std::string styleGroup(const char *name, const std::string &groups)
{
    return std::string("<TQDocument3><stylegroup n=\"") + name
        + "\" OId=\"{G}\"><properties.list>" + groups + "</properties.list></stylegroup></TQDocument3>";
}

std::string propertyGroup(const char *owner, const std::string &properties)
{
    return std::string("<propertygroup n=\"") + owner + "\"><properties.list>" + properties
        + "</properties.list></propertygroup>";
}

void writeParts(const std::string &path, const std::map<std::string, std::string> &parts)
{
    PoolScope pool;
    CLFileWrapper *zip = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
    for (const auto &[name, bytes] : parts) {
        const size_t slash = name.find('/');
        CLFileWrapper *folder = slash == std::string::npos
            ? zip
            : (zip->lookupFileWrapperAtPath(name.substr(0, slash).c_str())
                    ? zip->lookupFileWrapperAtPath(name.substr(0, slash).c_str())
                    : zip->addDirectoryWrapperAtPath(name.substr(0, slash).c_str()));
        folder->addRegularFileWithContentsPreferredFilename(
            CLData::dataWithBytesLength(bytes.data(), bytes.size()), name.substr(slash + 1).c_str());
    }
    zip->writeToFileAtomicallyUpdateFilenames(path.c_str(), true, true);
    zip->release();
}

// A value of a written package: a property, or with "@" an attribute (of a
// child, with its name before the "@"), of the
// element whose "OId" is owner in the main part (an owner without braces is a
// path below the root), or of owner's property group in a style part; "<none>" when there is no such element, "<nil>" when it
// lacks the value.
std::string packageValue(const std::string &path, const std::string &part, const std::string &owner,
    const std::string &name)
{
    PoolScope pool;
    CLZipFileWrapper *package = CLZipFileWrapper::alloc()->initWithPath(path.c_str());
    package->autorelease();
    CLFileWrapper *file = package->lookupFileWrapperAtPath(part.c_str());
    if (!file)
        return "<no part>";
    XMLDocument *document = XMLDocument::alloc()->initWithDataOptionsError(file->regularFileContents(), 0, nullptr);
    document->autorelease();
    const std::string query = owner[0] != '{' ? "/TQDocument3/" + owner
        : part == "ZentalyData"               ? "//*[@OId='" + owner + "']"
                                              : "//propertygroup[@n='" + owner + "']";
    CLArray *found = document->nodesForXPathError(query.c_str(), nullptr);
    if (!found || found->count() == 0)
        return "<none>";
    auto *element = static_cast<XMLElement *>(found->objectAtIndex(0));
    const size_t at = name.find('@');
    if (at == std::string::npos)
        return text(zt3_node(element).propertyValue(name.c_str()));
    // "child@name" reads the attribute of the element's first child of that name.
    if (at > 0)
        element = element->firstElementForName(name.substr(0, at).c_str());
    return element ? text(element->stringValueForAttributeName(name.c_str() + at + 1)) : "<none>";
}

TEST(RoundTrip, AnOrdinaryMapKeepsWhatBothFormatsCanHold)
{
    TempDirectory dir;
    const std::map<std::string, std::string> styles = {
        { "common.styles",
            styleGroup("common.styles",
                propertyGroup("{PIC}",
                    "<p n=\"branchpicture.width\" v=\"80\"/><p n=\"branchpicture.height\" v=\"40\"/>"
                    "<p n=\"branchpicture.rotatefliptype\" v=\"6\"/>")
                    + propertyGroup("{FP}",
                        "<p n=\"floatingpicture.width\" v=\"64\"/><p n=\"floatingpicture.height\" v=\"32\"/>")) },
        { "mindmap.styles",
            styleGroup("mindmap.styles",
                propertyGroup("{A}", "<p n=\"branch.x\" v=\"150\"/><p n=\"branch.y\" v=\"-30\"/>")
                    + propertyGroup("{B}",
                        "<p n=\"branch.parentoffsetx\" v=\"220\"/><p n=\"branch.parentoffsety\" v=\"45.5\"/>")) },
        { "kanban.styles",
            styleGroup("kanban.styles",
                "<p n=\"document.bgcolor\" t=\"c\" v=\"#336699\"/>"
                    + propertyGroup("{A}", "<p n=\"branchtext.font.name\" v=\"Serif\"/>")) },
        { "Resources/photo.png", "photo bytes" },
    };
    std::string error;
    for (const char *timescale : { "projectmanagement", "standard" }) {
        std::map<std::string, std::string> parts = styles;
        parts["ZentalyData"] = everydayMain(timescale);
        const std::string name = timescale;
        writeParts(dir / (name + ".ztdx"), parts);
        ASSERT_EQ(convert(dir / (name + ".ztdx"), dir / (name + ".kpd"), "", dir / "files", &error), 0) << error;
        ASSERT_EQ(convert(dir / (name + ".kpd"), dir / (name + "-back.ztdx"),
                      resourcesPath() + "/ztdx/blank.ztdx", dir / "files", &error),
            0)
            << error;
    }

    struct Check
    {
        const char *document;
        const char *part;
        const char *owner;
        const char *name;
        const char *expected;
    };
    const Check checks[] = {
        { "projectmanagement", "ZentalyData", "{K}", "task.start", "2024-03-04T08:00:00" },
        { "projectmanagement", "ZentalyData", "{K}", "task.startresolution", "2" },
        { "projectmanagement", "ZentalyData", "{K}", "task.end", "2024-03-08T17:00:00" },
        { "projectmanagement", "ZentalyData", "{K}", "task.endresolution", "2" },
        { "projectmanagement", "mindmap.styles", "{A}", "branch.x", "150" },
        { "projectmanagement", "mindmap.styles", "{A}", "branch.y", "-30" },
        { "projectmanagement", "mindmap.styles", "{B}", "branch.parentoffsetx", "220" },
        { "projectmanagement", "mindmap.styles", "{B}", "branch.parentoffsety", "45.5" },
        { "projectmanagement", "common.styles", "{PIC}", "branchpicture.width", "80" },
        { "projectmanagement", "common.styles", "{PIC}", "branchpicture.height", "40" },
        { "projectmanagement", "common.styles", "{PIC}", "branchpicture.rotatefliptype", "6" },
        { "projectmanagement", "common.styles", "{FP}", "floatingpicture.width", "64" },
        { "projectmanagement", "common.styles", "{FP}", "floatingpicture.height", "32" },
        { "projectmanagement", "ZentalyData", "{X}", "@targetoid", "{FAR}" },
        { "projectmanagement", "ZentalyData", "{X}", "branchrelation_external.text", "Elsewhere" },
        { "projectmanagement", "ZentalyData", "{X}", "filehandle@filepath", "\\tmp\\other.ztdx" },
        { "projectmanagement", "kanban.styles", "stylegroup", "document.bgcolor", "#336699" },
        { "projectmanagement", "kanban.styles", "{A}", "branchtext.font.name", "Serif" },
        { "standard", "ZentalyData", "{A}", "branch.priority", "300" },
        { "projectmanagement", "ZentalyData", "document", "@origin", "org.zentaly.Zentaly" },
        { "projectmanagement", "ZentalyData", "document", "@build", zt3WriterBuild },
        { "projectmanagement", "ZentalyData", "document", "@Packed", "-1" },
        { "standard", "ZentalyData", "{A}", "branch.percentcomplete", "40" },
    };
    for (const Check &check : checks) {
        SCOPED_TRACE(std::string(check.document) + " " + check.part + " " + check.owner + " " + check.name);
        EXPECT_EQ(packageValue(dir / (std::string(check.document) + "-back.ztdx"), check.part, check.owner,
                      check.name),
            check.expected);
    }
}

} // namespace roundtriptest

namespace roundtriptest {

// A template's own time type, under the reference its document names, gives
// way to the written one, however many elements carry that reference.
TEST(RoundTrip, TheTemplatesTimeTypeIsReplaced)
{
    TempDirectory dir;
    std::string error;
    writeParts(dir / "map.ztdx", { { "ZentalyData", everydayMain("standard") } });
    ASSERT_EQ(convert(dir / "map.ztdx", dir / "map.kpd", "", dir / "files", &error), 0) << error;
    writeParts(dir / "template.ztdx",
        { { "ZentalyData",
            "<TQDocument3><document OId=\"{T}\" timescale=\"daily\" timetype.ref=\"{OLD}\"><daily OId=\"{OLD}\"/>"
            "<properties.list/><weekly OId=\"{OLD}\"/><docnode><subbranches.list/></docnode></document></TQDocument3>" } });
    ASSERT_EQ(convert(dir / "map.kpd", dir / "back.ztdx", dir / "template.ztdx", dir / "files", &error), 0) << error;
    const std::string written = dir / "back.ztdx";
    EXPECT_EQ(packageValue(written, "ZentalyData", "{OLD}", "@OId"), "<none>");
    const std::string reference = packageValue(written, "ZentalyData", "document", "@timetype.ref");
    EXPECT_EQ(packageValue(written, "ZentalyData", "document", "standard@OId"), reference);
    EXPECT_EQ(packageValue(written, "ZentalyData", "document", "@timescale"), "standard");
}

} // namespace roundtriptest

namespace roundtriptest {

// The bytes of one file of a written package; empty when it has none.
std::string packageFile(const std::string &path, const std::string &name)
{
    PoolScope pool;
    CLZipFileWrapper *package = CLZipFileWrapper::alloc()->initWithPath(path.c_str());
    package->autorelease();
    CLFileWrapper *file = package->lookupFileWrapperAtPath(name.c_str());
    CLData *bytes = file ? file->regularFileContents() : nullptr;
    return bytes ? std::string(static_cast<const char *>(bytes->bytes()), bytes->length()) : std::string();
}

// An attribute of the note element of the branch whose "OId" is owner in
// the main part, or of the element at a path below that note; "<none>"
// when there is no such element.
std::string noteValue(
    const std::string &path, const std::string &owner, const std::string &below, const char *attribute)
{
    PoolScope pool;
    CLZipFileWrapper *package = CLZipFileWrapper::alloc()->initWithPath(path.c_str());
    package->autorelease();
    CLFileWrapper *file = package->lookupFileWrapperAtPath("ZentalyData");
    if (!file)
        return "<none>";
    XMLDocument *document = XMLDocument::alloc()->initWithDataOptionsError(file->regularFileContents(), 0, nullptr);
    document->autorelease();
    const std::string query = "//*[@OId='" + owner + "']/branchresources.list/branchtextnote" + below;
    CLArray *found = document->nodesForXPathError(query.c_str(), nullptr);
    if (!found || found->count() != 1)
        return "<none>";
    return text(static_cast<XMLElement *>(found->objectAtIndex(0))->stringValueForAttributeName(attribute));
}

// Two notes of an older package, each a rich-text package holding its own
// "image.png": each picture becomes a resource of its own and a file handle
// of its note, and each note's picture group becomes a field naming the
// resource it was stored as, with the picture's size only where the group
// gave one.
TEST(RoundTrip, NotePicturesBecomeResourcesAndFieldsOfTheirOwn)
{
    TempDirectory dir;
    const std::string contents
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document uid=\"{D}\" title=\"Notes\">"
          "<timescale type=\"standard\"/>"
          "<branch uid=\"{B1}\"><title>Sized</title><note uid=\"{N1}\" title=\"one\" "
          "target=\"local:n1.rtfd\"/></branch>"
          "<branch uid=\"{B2}\"><title>Unsized</title><note uid=\"{N2}\" title=\"two\" "
          "target=\"local:n2.rtfd\"/></branch></document>";
    writeParts(dir / "older.kpd",
        { { "contents.xml", contents },
            { "n1.rtfd/TXT.rtf",
                "{\\rtf1\\ansi Look {{\\NeXTGraphic image.png \\width320 \\height240}\xAC} here\\par}" },
            { "n1.rtfd/image.png", pngHeader(16, 12) + "first" },
            { "n2.rtfd/TXT.rtf", "{\\rtf1\\ansi See {{\\NeXTGraphic image.png}\xAC} there\\par}" },
            { "n2.rtfd/image.png", pngHeader(16, 12) + "second" } });
    std::string error;
    ASSERT_EQ(convert(dir / "older.kpd", dir / "map.ztdx", resourcesPath() + "/ztdx/blank.ztdx",
                  dir / "files", &error),
        0)
        << error;

    const std::string written = dir / "map.ztdx";
    struct Note
    {
        const char *branch;
        const char *bytes;
        const char *size; // what the field carries before its own group
    };
    const Note notes[] = { { "{B1}", "first", "\\sslinkpictw320\\sslinkpicth240" },
        { "{B2}", "second", "" } };
    std::set<std::string> resources;
    for (const Note &note : notes) {
        SCOPED_TRACE(note.branch);
        const std::string rtfStream = noteValue(written, note.branch, "", "rtfstream");
        const std::string resource
            = noteValue(written, note.branch, "/LinkedFiles.list/filehandle", "streamname");
        ASSERT_EQ(resource.rfind("Resources\\", 0), 0u) << resource;
        const std::string name = resource.substr(10);
        resources.insert(name);
        EXPECT_EQ(packageFile(written, "Resources/" + name), pngHeader(16, 12) + note.bytes);
        std::string path = rtfStream;
        std::replace(path.begin(), path.end(), '\\', '/');
        const std::string rtf = packageFile(written, path);
        EXPECT_NE(rtf.find(std::string("{") + note.size + "{\\field{\\fldinst INCLUDEPICTURE " + name
                      + " \\\\d}{\\fldrslt}}}"),
            std::string::npos)
            << rtf;
        EXPECT_EQ(rtf.find("NeXTGraphic"), std::string::npos) << rtf;
    }
    EXPECT_EQ(resources.size(), 2u);
}

} // namespace roundtriptest
