#include "ConverterTestSupport.h"

#include "converter/KPCalendar.h"
#include "converter/zt3_node.h"

#include "core/CLArray.h"
#include "core/CLDateComponents.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

using namespace convertertest;

namespace nativenodetest {

class NativeNode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XMLElement *top = XMLNode::elementWithName("TQDocument3");
        documentElement = XMLNode::elementWithName("document");
        top->addChild(documentElement);
        xml = XMLNode::documentWithRootElement(top);
        branchElement = XMLNode::elementWithName("branch");
        documentElement->addChild(branchElement);
    }

    std::vector<std::string> entries(XMLElement *element)
    {
        std::vector<std::string> names;
        CLArray *list = element->firstElementForName("properties.list")->elementsForName("p");
        for (size_t i = 0; i < list->count(); ++i) {
            auto *p = static_cast<XMLElement *>(list->objectAtIndex(i));
            names.push_back(text(p->stringValueForAttributeName("n")) + "=" + text(p->stringValueForAttributeName("v")));
        }
        return names;
    }

    PoolScope pool;
    XMLDocument *xml = nullptr;
    XMLElement *documentElement = nullptr;
    XMLElement *branchElement = nullptr;
};

TEST_F(NativeNode, PropertiesMoveToTheEndWhenRewritten)
{
    zt3_branch branch(branchElement);
    EXPECT_EQ(branch.priority(), 500);
    EXPECT_EQ(branch.percentcomplete(), 0);
    branch.setPriority(100);
    branch.setPercentcomplete(50);
    branch.setPriority(300);
    EXPECT_EQ(entries(branchElement), (std::vector<std::string> { "branch.percentcomplete=50", "branch.priority=300" }));
    EXPECT_EQ(branch.propertyType("branch.priority"), nullptr);
    branch.setPropertyValue("x", "1", "c");
    EXPECT_EQ(text(branch.propertyType("x")), "c");

    XMLElement *bare = XMLNode::elementWithName("p");
    bare->setStringValueForAttributeName("novalue", "n");
    branchElement->firstElementForName("properties.list")->addChild(bare);
    EXPECT_EQ(branch.propertyValue("novalue", "default"), nullptr);
    branch.removeProperty("x");
    EXPECT_EQ(text(branch.propertyValue("x", "gone")), "gone");

    zt3_node picture(XMLNode::elementWithName("floatingpicture"));
    picture.setIncludeInExport(true);
    EXPECT_EQ(picture.obj()->firstElementForName("properties.list"), nullptr);
    picture.setIncludeInExport(false);
    EXPECT_FALSE(picture.includeInExport());
    picture.setIncludeInExport(true);
    EXPECT_EQ(text(picture.propertyValue("floatingpicture.export")), "-1");
    picture.setPropertyValue("floatingpicture.export", "1");
    EXPECT_TRUE(picture.includeInExport());
    picture.setPropertyValue("floatingpicture.exporttype", "2");
    EXPECT_TRUE(picture.isButton());

    branch.addIcon("a");
    branch.addIcon("b");
    EXPECT_EQ(text(branch.propertyValue("branch.icons")), "a;b");
    EXPECT_EQ(thrownText([] { zt3_node().uid(); }), "InvalidArgumentException: Invalid parameter not satisfying: _instance");
}

TEST_F(NativeNode, TitlesItemsAndFileHandles)
{
    zt3_branch branch(branchElement);
    EXPECT_EQ(thrownText([&] { branch.title(); }), "InvalidArgumentException: Invalid parameter not satisfying: _instance");
    branch.setTitle("Root");
    branch.setTitle("Renamed");
    EXPECT_EQ(text(branch.title()), "Renamed");
    XMLElement *child = branch.addBranchWithTitleUUID("Child", "{C}");
    EXPECT_EQ(text(zt3_branch(child).uid()), "{C}");
    EXPECT_EQ(branch.subbranches()->count(), 1u);

    XMLElement *attachment = branch.addAttachment(nullptr, "/some/where/\"odd\".pdf", "../rel/x.pdf", false);
    XMLElement *handle = attachment->firstElementForName("filehandle");
    EXPECT_EQ(text(handle->stringValueForAttributeName("filepath")), "\\some\\where\\odd.pdf");
    EXPECT_EQ(text(handle->stringValueForAttributeName("rel_filepath")), "..\\rel\\x.pdf");
    EXPECT_EQ(text(handle->stringValueForAttributeName("embed")), "0");
    EXPECT_EQ(text(attachment->stringValueForAttributeName("filehandle.ref")), text(handle->stringValueForAttributeName("OId")));
    EXPECT_EQ(text(zt3_node(attachment).propertyValue("attachment.text")), "\"odd\".pdf");
    EXPECT_EQ(attachment->attributeForName("OId"), nullptr);

    XMLElement *relation = branch.addConnection("{T}", "");
    EXPECT_EQ(relation->firstElementForName("properties.list"), nullptr);
    EXPECT_EQ(branch.connections()->count(), 1u);

    TempDirectory dir;
    writeWholeFile(dir / "photo.png", "png");
    XMLElement *embedded = branch.addBranchPicture("P", (dir / "photo.png").c_str(), nullptr, true);
    EXPECT_EQ(text(embedded->firstElementForName("filehandle")->stringValueForAttributeName("streamname")),
        "Resources\\photo.png");
    EXPECT_EQ(text(branch.picturePath(nullptr, nullptr)), "Resources/photo.png");

    writeWholeFile(dir / "near.txt", "x");
    XMLElement *linked = branch.addAttachment("L", "/gone/near.txt", "near.txt", false);
    EXPECT_EQ(text(zt3_node(linked).filePath(dir.path.c_str(), nullptr, nullptr)), dir / "near.txt");
    XMLElement *lost = branch.addAttachment("L", "/gone/lost.txt", nullptr, false);
    EXPECT_EQ(zt3_node(lost).filePath(dir.path.c_str(), nullptr, nullptr), nullptr);
}

TEST_F(NativeNode, DatesAndTaskResources)
{
    zt3_branch branch(branchElement);
    EXPECT_EQ(branch.addTaskDate(nullptr, nullptr, nullptr, nullptr), nullptr);
    XMLElement *task = branch.addTaskDate("2024-05-17T00:00:00", nullptr, "1", "3");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(zt3_node(task).propertyValue("task.endresolution"), nullptr);
    const std::string id = text(task->stringValueForAttributeName("OId"));
    EXPECT_EQ(branch.addTaskDate("2024-05-18T00:00:00", "2024-06-01T00:00:00", "1", "-1"), task);
    EXPECT_EQ(text(task->stringValueForAttributeName("OId")), id);
    EXPECT_EQ(branchElement->elementsForName("task")->count(), 1u);
    CLString *resolution = nullptr;
    CLDateComponents *start = branch.startTaskDate(&resolution);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(text(resolution), "2");
    EXPECT_EQ(start->_day, 18);
    EXPECT_EQ(branch.endTaskDate(nullptr), nullptr);

    KPCalendar *daily = KPCalendar::calendarWithIdentifier("daily");
    XMLElement *time = branch.addDate("86400", "172800", "0", "0", daily);
    const std::string firstId = text(time->stringValueForAttributeName("OId"));
    EXPECT_EQ(branch.addDate("0", nullptr, "0", nullptr, daily), time);
    EXPECT_NE(text(time->stringValueForAttributeName("OId")), firstId);
    EXPECT_EQ(text(branchElement->stringValueForAttributeName("taskinfo.ref")), text(time->stringValueForAttributeName("OId")));
    EXPECT_EQ(branch.startDate(daily)->_day, 0);

    branch.addTaskResource("r1");
    branch.addTaskResource("r1");
    branch.addTaskResource("x' or '1'='1");
    EXPECT_EQ(text(branchElement->firstElementForName("resources.list")->stringValueForAttributeName("resources")),
        "r1;r1;x' or '1'='1");
    EXPECT_EQ(documentElement->firstElementForName("resources.list")->elementsForName("resource")->count(), 2u);
    EXPECT_EQ(branch.taskResources()->count(), 3u);
    branchElement->firstElementForName("resources.list")->setStringValueForAttributeName("r1;ghost", "resources");
    // The ids the branch names go to the log, those the document lacks too.
    testing::internal::CaptureStdout();
    EXPECT_EQ(branch.taskResources()->count(), 1u);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("] (\"r1\", \"ghost\")\n"), std::string::npos);
}

} // namespace nativenodetest
