#include "ConverterTestSupport.h"

#include "converter/kp_node.h"

#include "core/CLArray.h"
#include "core/CLData.h"
#include "core/CLFileWrapper.h"
#include "core/CLZipFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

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
        << branch.textNotes()->count() << " connections " << list(branch.connections(), "target") << " links "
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
    ASSERT_EQ(convert(dir / "first.kpd", dir / "back.ztdx", resourcesPath() + "/ztdx/blank.ztdx", dir / "files", &error), 0)
        << error;
    ASSERT_EQ(convert(dir / "back.ztdx", dir / "second.kpd", "", dir / "files", &error), 0) << error;

    const std::string first = describePackage(dir / "first.kpd");
    const std::string second = describePackage(dir / "second.kpd");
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

} // namespace roundtriptest
