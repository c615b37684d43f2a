#include "ConverterTestSupport.h"

#include "converter/ZT3Packager.h"
#include "converter/zt3_node.h"

#include "core/CLArray.h"
#include "core/CLData.h"
#include "core/CLFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

using namespace convertertest;

namespace nativepackagetest {

class NativePackage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        converter = KPConverter::alloc()->init();
        packager = static_cast<ZT3Packager *>(KPPackager::packagerWithFormatConverter("ZTDX", converter)->retain());
        CLFileWrapper *tree = CLFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
        tree->setPreferredFilename("map.ztdx");
        packager->setFileWrapper(tree);
        tree->release();
        add("ZentalyData",
            "<TQDocument3><document OId=\"{D}\" timescale=\"taskmanagement\"><docnode><branchresources.list>"
            "<floatingtext OId=\"{F}\"/></branchresources.list></docnode>"
            "<projectmanagement OId=\"{P}\"/></document></TQDocument3>");
        add("left.styles", "<TQDocument3><stylegroup n=\"left.styles\"><properties.list>"
                           "<propertygroup n=\"{B}\"/></properties.list></stylegroup></TQDocument3>");
    }
    void TearDown() override
    {
        packager->release();
        converter->release();
    }

    void add(const char *name, const std::string &bytes)
    {
        packager->fileWrapper()->addRegularFileWithContentsPreferredFilename(
            CLData::dataWithBytesLength(bytes.data(), bytes.size()), name);
    }

    static CLFileWrapper *file(const char *name, const std::string &bytes)
    {
        CLFileWrapper *made = CLFileWrapper::alloc()->initRegularFileWithContents(
            CLData::dataWithBytesLength(bytes.data(), bytes.size()));
        made->setPreferredFilename(name);
        made->setFilename(name);
        return static_cast<CLFileWrapper *>(made->autorelease());
    }

    PoolScope pool;
    KPConverter *converter = nullptr;
    ZT3Packager *packager = nullptr;
};

TEST_F(NativePackage, ResourcesAreSharedOrRenamed)
{
    EXPECT_EQ(packager->resourceForName("photo.png"), nullptr);
    CLFileWrapper *first = packager->addResource(file("photo.png", "one"));
    EXPECT_EQ(text(first->filename()), "photo.png");
    EXPECT_EQ(packager->addResource(file("photo.png", "one")), first);
    CLFileWrapper *other = file("photo.png", "two");
    EXPECT_EQ(packager->addResource(other), other);
    EXPECT_EQ(text(other->filename()), "photo1.png");
    EXPECT_EQ(text(packager->addResource(file("photo.png", "three"))->filename()), "photo2.png");
    EXPECT_EQ(packager->resourceForName("photo1.png"), other);
    EXPECT_EQ(thrownText([&] {
        packager->addResource(static_cast<CLFileWrapper *>(
            CLFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr)->autorelease()));
    }),
        "ConverterException: Invalid Zentaly file format");
    EXPECT_EQ(thrownText([&] { packager->setFileWrapper(file("x", "y")); }),
        "ConverterException: Invalid Zentaly file format");
}

TEST_F(NativePackage, DocumentElementProjectAndResources)
{
    EXPECT_EQ(text(packager->documentTitle()), "");
    packager->setDocumentTitle("Plan");
    EXPECT_EQ(text(packager->documentTitle()), "Plan");
    EXPECT_EQ(text(packager->timescale()), "taskmanagement");
    EXPECT_EQ(packager->documentCalendar(nullptr, false), nullptr);
    EXPECT_EQ(text(packager->project(nullptr, false)->stringValueForAttributeName("OId")), "{P}");
    EXPECT_EQ(packager->project("{Q}", false), nullptr);
    XMLElement *made = packager->project("{Q}", true);
    EXPECT_EQ(text(made->stringValueForAttributeName("OId")), "{Q}");
    packager->setTimescale("projectmanagement");
    EXPECT_EQ(packager->documentCalendar("{Q}", false), made);

    EXPECT_EQ(packager->taskResource("r1", true), nullptr);
    EXPECT_EQ(packager->taskResources()->count(), 0u);

    EXPECT_EQ(packager->floatingComments()->count(), 1u);
    XMLElement *root = packager->addRootBranchWithTitleUUID("Root", "{R}");
    EXPECT_EQ(text(zt3_branch(root).title()), "Root");
    XMLElement *icon = packager->addIconItemPictureWithTitleFile("i1", "Icon", "Resources/i.png", true);
    EXPECT_EQ(text(icon->firstElementForName("filehandle")->stringValueForAttributeName("streamname")),
        "Resources\\i.png");
}

TEST_F(NativePackage, StylePartsAndNodes)
{
    packager->preloadStyles();
    XMLDocument *left = packager->styleDocumentForLayoutCreatesIfNeeded("left.styles", false);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(packager->styleNodeForUIDAndLayout("{B}", "left.styles"),
        left->rootElement()->firstElementForName("stylegroup")->firstElementForName("properties.list")
            ->firstElementForName("propertygroup"));
    EXPECT_EQ(packager->styleNodeForUIDAndLayoutCreatesIfNeeded("", "left.styles", true), nullptr);
    EXPECT_EQ(packager->styleNodeForUIDAndLayoutCreatesIfNeeded("{B}", "", true), nullptr);
    EXPECT_EQ(packager->styleNodeForUIDAndLayout("x' or '1'='1", "left.styles"), nullptr);

    EXPECT_EQ(packager->styleDocumentForLayoutCreatesIfNeeded("gantt.styles", false), nullptr);
    XMLDocument *gantt = packager->styleDocumentForLayoutCreatesIfNeeded("gantt.styles", true);
    XMLElement *group = gantt->rootElement()->firstElementForName("stylegroup");
    EXPECT_EQ(text(group->stringValueForAttributeName("n")), "gantt.styles");
    EXPECT_EQ(text(group->stringValueForAttributeName("Owner.ref")), ZT3Packager::kStyleOwner);
    EXPECT_NE(group->firstElementForName("properties.list"), nullptr);
    XMLElement *level = packager->styleNodeForLevelAndLayoutCreatesIfNeeded("Level1", "gantt.styles", true);
    EXPECT_EQ(level, packager->styleNodeForLevelAndLayoutCreatesIfNeeded("Level1", "gantt.styles", false));
    packager->commitAllDocuments();
    EXPECT_NE(packager->fileWrapper()->lookupFileWrapperAtPath("gantt.styles"), nullptr);

    packager->setDocumentBaseStyle("Blue Sky 2", nullptr);
    EXPECT_EQ(text(packager->documentBaseStyle(nullptr)), "BlueSky2");
}

TEST_F(NativePackage, RawParts)
{
    EXPECT_EQ(packager->legendData(), nullptr);
    add("legend", "");
    EXPECT_EQ(thrownText([&] { packager->legendData(); }).rfind(
                  "ConverterException: Failed to load XML from legend/legend", 0),
        0u);
    // A part that does not parse says why in the parser's own words; the
    // user styles alike.
    packager->setLegendData(CLData::dataWithBytesLength("<legend>", 8));
    EXPECT_EQ(thrownText([&] { packager->legendData(); }),
        "ConverterException: Failed to load XML from legend/legend\n"
        "Premature end of data in tag legend line 1");
    add("my.user.styles", "<styles>");
    EXPECT_EQ(thrownText([&] { packager->userStyles(); }),
        "ConverterException: Failed to load XML from my.user.styles/user.styles\n"
        "Premature end of data in tag styles line 1");
    packager->setLegendData(CLData::dataWithBytesLength("<legend/>", 9));
    EXPECT_EQ(packager->legendData()->length(), 9u);
    EXPECT_NE(packager->fileWrapper()->lookupFilename("legend"), nullptr);
}

} // namespace nativepackagetest
