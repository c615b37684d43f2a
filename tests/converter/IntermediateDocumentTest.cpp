#include "IntermediateFixture.h"

#include "converter/KPCalendar.h"
#include "converter/kp_node.h"

#include "core/CLArray.h"
#include "core/CLMutableDictionary.h"
#include "core/XMLDocument.h"

using namespace convertertest;

namespace intermediatedocumenttest {

class IntermediateDocument : public IntermediateFixture
{
};

TEST_F(IntermediateDocument, FloatingItemsKeepTheirOrder)
{
    document->addRootBranchWithTitle("One");
    document->addRootBranchWithTitle("Two");
    XMLElement *first = document->addFloatingPictureWithTitleFile(nullptr, file("photo", "p1"));
    XMLElement *second = document->addFloatingPictureWithTitleFile(CLString::stringWithString("T"), file("photo.JPG", "p2"));
    XMLElement *c1 = document->addFloatingComment("first");
    XMLElement *c2 = document->addFloatingComment("second");
    EXPECT_EQ(childNames(document->root()),
        (std::vector<std::string> { "timescale", "branch", "branch", "picture", "picture", "comment", "comment" }));
    EXPECT_EQ(document->root()->childAtIndex(3), second);
    EXPECT_EQ(document->root()->childAtIndex(4), first);
    EXPECT_EQ(document->root()->childAtIndex(5), c2);
    EXPECT_EQ(document->root()->childAtIndex(6), c1);
    EXPECT_EQ(attribute(first, "target"), "local:" + attribute(first, "uid"));
    EXPECT_EQ(attribute(second, "target"), "local:" + attribute(second, "uid") + ".JPG");
    EXPECT_EQ(attribute(second, "title"), "T");
    EXPECT_EQ(text(kp_reference(c1).title()), "first");
    EXPECT_EQ(document->floatingPictures()->count(), 2u);
    EXPECT_EQ(document->floatingComments()->count(), 2u);
    EXPECT_EQ(document->addFloatingPictureWithTitleFile(nullptr, file("empty", "")), nullptr);

    XMLElement *icon = document->addIconItemPictureWithTitleFile(CLString::stringWithString("icon-1"), nullptr,
        file("i.png", "png"));
    EXPECT_EQ(document->root()->childAtIndex(document->root()->childCount() - 1), icon);
    EXPECT_EQ(document->iconItemWithId("icon-1"), icon);
    EXPECT_EQ(document->iconItemWithId("x' or '1'='1"), nullptr);
    EXPECT_EQ(document->iconItems()->count(), 1u);
}

TEST_F(IntermediateDocument, BranchesByIdAndRemoval)
{
    XMLElement *one = document->addRootBranchWithTitle("One");
    XMLElement *deep = kp_branch(kp_branch(one).addBranchWithTitle("Two")).addBranchWithTitle("Three");
    EXPECT_EQ(document->branchForId(kp_branch(deep).uid()), deep);
    EXPECT_EQ(document->branchForId("']"), nullptr);
    EXPECT_EQ(thrownText([&] { document->branchForId(""); }),
        "InvalidArgumentException: Invalid parameter not satisfying: doc && uid");
    EXPECT_EQ(kp_branch(one).level(), 0);
    EXPECT_TRUE(text(kp_branch(one).uid()).front() == '{');
    document->removeAllRootBranches();
    EXPECT_EQ(document->rootBranches()->count(), 0u);
}

TEST_F(IntermediateDocument, TimescaleAndCalendar)
{
    EXPECT_EQ(text(document->timescale()), "standard");
    document->setCalendar(KPCalendar::calendarWithIdentifier("historic"));
    EXPECT_EQ(text(document->timescale()), "historic");
    EXPECT_NE(dynamic_cast<KPHistoricCalendar *>(document->calendar()), nullptr);
    document->setTimescale("lunar");
    EXPECT_NE(dynamic_cast<KPStandardCalendar *>(document->calendar()), nullptr);

    document->root()->firstElementForName("timescale")->detach();
    document->addRootBranchWithTitle("B");
    EXPECT_EQ(document->timescale(), nullptr);
    document->setTimescale("daily");
    EXPECT_EQ(childNames(document->root()).front(), "timescale");
}

TEST_F(IntermediateDocument, LookupFileByTarget)
{
    TempDirectory dir;
    writeWholeFile(dir / "a b.png", "png");
    writeWholeFile(dir / "c.png", "png");
    CLFileWrapper *sub = CLFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
    sub->setPreferredFilename("sub");
    sub->addRegularFileWithContentsPreferredFilename(CLData::dataWithBytesLength("x", 1), "x.png");
    document->fileWrapper()->addFileWrapper(sub);
    sub->release();

    auto found = [&](const std::string &uri) { return document->lookupFile(CLString::stringWithString(uri.c_str())) != nullptr; };
    EXPECT_TRUE(found("local:other/x.png"));
    EXPECT_FALSE(found("local:"));
    EXPECT_TRUE(found("file://" + dir.path + "/a%20b.png"));
    EXPECT_TRUE(found("file:" + dir.path + "/c.png"));
    EXPECT_FALSE(found(dir.path + "/c.png"));
    EXPECT_FALSE(found("C:\\x.png"));
    EXPECT_FALSE(found("\\\\server\\x.png"));
}

TEST_F(IntermediateDocument, SidePartsAndSettings)
{
    EXPECT_EQ(document->bibliographyCitationsData(), nullptr);
    EXPECT_EQ(document->bibliographyCitations(), nullptr);
    ASSERT_TRUE(document->setBibliographyCitationsData(CLData::dataWithBytesLength("", 0)));
    EXPECT_EQ(document->bibliographyCitationsData()->length(), 0u);
    EXPECT_EQ(thrownText([&] { document->bibliographyCitations(); }),
        "CLMMDocumentException: Failed to load XML from pkg/citations.xml\n");
    // Contents that do not parse: the reason ends with the parser's words.
    ASSERT_TRUE(document->setBibliographyCitationsData(CLData::dataWithBytesLength("<citations>\n<c>", 15)));
    EXPECT_EQ(thrownText([&] { document->bibliographyCitations(); }),
        "CLMMDocumentException: Failed to load XML from pkg/citations.xml\n"
        "Premature end of data in tag c line 2");
    ASSERT_TRUE(document->setLegendData(CLData::dataWithBytesLength("<legend/>", 9)));
    ASSERT_TRUE(document->setBibliographySourcesData(CLData::dataWithBytesLength("<sources/>", 10)));
    EXPECT_EQ(text(document->bibliographySources()->rootElement()->name()), "sources");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(document->setLegendData(nullptr));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Resource is NULL"), std::string::npos);

    EXPECT_EQ(document->uiSettings(false), nullptr);
    document->commitAllDocuments();
    EXPECT_EQ(document->fileWrapper()->lookupFileWrapperAtPath("ui-state.plist"), nullptr);
    document->uiSettings(true)->setObjectForKey(CLString::stringWithString("outline"), CLString::stringWithString("view"));
    document->setDocumentTitle("Map");
    document->commitAllDocuments();
    ASSERT_NE(document->fileWrapper()->lookupFileWrapperAtPath("ui-state.plist"), nullptr);
    CLData *contents = document->fileWrapper()->lookupFileWrapperAtPath("contents.xml")->regularFileContents();
    EXPECT_NE(std::string(static_cast<const char *>(contents->bytes()), contents->length()).find("title=\"Map\""),
        std::string::npos);
    EXPECT_EQ(text(document->documentAuthor()), "");
}

} // namespace intermediatedocumenttest
