/*
 * Tests the node that ties a resource to a task: its reference to the resource, how units scale
 * work, the order of its dates, undo and XML. The fixture chains project, task and assignment by
 * parent pointers, since the assignment depends on its parents for the document and for whether it
 * is under a task. Notices and undo steps are emptied once the setup is done, so that tests see
 * only what they cause.
 */
#include "ResourceTestSupport.h"

#include "model/KPReferenceNode.h"
#include "scheduling/nodes/KPResourceAssignmentNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"

#include <algorithm>

using namespace schedulingtest;

namespace {

// Stands in for the task node: assignments only ask their parent whether it is a task.
class FakeTaskNode : public KPNode
{
public:
    bool isTask() const override { return true; }
};

class ResourceAssignmentNodeTest : public ResourceDocumentTest
{
protected:
    std::shared_ptr<KPTaskResourceNode> resource
        = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Ann"));
    std::shared_ptr<FakeTaskNode> task = std::make_shared<FakeTaskNode>();
    std::shared_ptr<KPResourceAssignmentNode> assignment
        = std::make_shared<KPResourceAssignmentNode>(resource.get());

    void SetUp() override
    {
        ResourceDocumentTest::SetUp();
        document->addTaskResource(resource);
        task->setParentNode(project.get());
        assignment->setParentNode(task.get());
        notices.clear();
        undo.removeAllActions();
    }
    void TearDown() override
    {
        // Detached from the bottom up, before the base class takes its part down.
        assignment->setParentNode(nullptr);
        task->setParentNode(nullptr);
        ResourceDocumentTest::TearDown();
    }
};

TEST_F(ResourceAssignmentNodeTest, DefaultsAndResource)
{
    EXPECT_EQ(assignment->units(), 1.0);
    EXPECT_EQ(assignment->workDuration(), 0);
    EXPECT_EQ(assignment->cost(), 0);
    EXPECT_FALSE(assignment->beginDate());
    EXPECT_EQ(assignment->taskResource(), resource.get());
    KPReferenceNode *reference = assignment->taskResourceReference();
    // In memory the id carries a prefix; the XML attribute checked further down holds the id
    // alone.
    EXPECT_EQ(reference->targetRef(), QStringLiteral("resource:") + resource->uniqueId());
    EXPECT_EQ(reference->type(), 4);
    EXPECT_EQ(reference->documentNode(), document.get());

    // The same resource again keeps the reference.
    EXPECT_EQ(assignment->setReferenceForTaskResource(resource.get()), reference);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(ResourceAssignmentNodeTest, ChangingResourceUndoes)
{
    auto other = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Bob"));
    document->addTaskResource(other);
    undo.removeAllActions();
    notices.clear();
    assignment->setReferenceForTaskResource(other.get());
    EXPECT_EQ(assignment->taskResource(), other.get());
    EXPECT_EQ(notices, QStringList { QStringLiteral("resource") });
    undoLastStep();
    EXPECT_EQ(assignment->taskResource(), resource.get());
    // The reference put back by undo must hang under the assignment again, not just name the right
    // resource.
    EXPECT_EQ(assignment->taskResourceReference()->parentNode(), assignment.get());
}

TEST_F(ResourceAssignmentNodeTest, UnitsScaleWorkUnderATask)
{
    struct Case
    {
        double fromUnits;
        double workHours;
        double toUnits;
        bool evaluate;
        double expectedHours;
    };
    // Evaluated, work is scaled by new over old units: 16 h * 0.5 / 1 = 8 h. From 0 units there is
    // no ratio, and the old share counts as 1: 4 h * 2 = 8 h. Without evaluation the work stays at
    // 16 h and no notice of the units goes out.
    const Case cases[] = {
        { 1, 16, 0.5, true, 8 },
        { 0, 4, 2, true, 8 },
        { 2, 8, 0, true, 0 },
        { 1, 16, 0.5, false, 16 },
        // Held to the range: a negative share becomes none.
        { 1, 16, -0.2, true, 0 },
        { 1, 1, 2e9, false, 1 },
    };
    for (const Case &c : cases) {
        // The cases share one assignment, so each sets its starting units and work anew, the units
        // without evaluation so that nothing is scaled yet.
        assignment->setUnitsWithoutEvaluate(c.fromUnits);
        assignment->setWork(hours(c.workHours));
        notices.clear();
        assignment->setUnitsEvaluate(c.toUnits, c.evaluate);
        EXPECT_EQ(assignment->units(),
            std::clamp(c.toUnits, 0.0, KPResourceAssignmentNode::maximumUnits));
        EXPECT_DOUBLE_EQ(assignment->workDuration(), c.expectedHours * 3600)
            << c.fromUnits << " -> " << c.toUnits;
        EXPECT_EQ(notices.contains(QStringLiteral("units")), c.evaluate);
    }

    // Outside a task the work stays.
    assignment->setParentNode(project.get());
    assignment->setUnitsWithoutEvaluate(1);
    assignment->setWork(hours(16));
    assignment->setUnits(0.5);
    EXPECT_DOUBLE_EQ(assignment->workDuration(), 16 * 3600);
}

TEST_F(ResourceAssignmentNodeTest, UnitsText)
{
    assignment->setUnitsWithoutEvaluate(0.5);
    // Here -1 gives the share as a percentage, and 0 below an amount with two decimals and the
    // material label.
    EXPECT_EQ(assignment->unitsAsStringForResourceType(-1), QStringLiteral("50%"));
    resource->setMaterialLabel(QStringLiteral("kg"));
    EXPECT_EQ(assignment->unitsAsStringForResourceType(0), QStringLiteral("0.50 kg"));
    // Text is not taken as units: the call returns false and 0.5 stays.
    EXPECT_FALSE(assignment->setUnitsString(QStringLiteral("75%")));
    EXPECT_EQ(assignment->units(), 0.5);

    KPResourceAssignmentNode loose(QStringLiteral("{nobody}"));
    EXPECT_EQ(loose.unitsAsStringForResourceType(-1), QString());
}

TEST_F(ResourceAssignmentNodeTest, WorkSettersAnnounceRealChanges)
{
    // Six calls, three notices: the second and fifth repeat a value already held, 2 h being 7200
    // s, and the cost announces nothing.
    assignment->setWork(hours(2));
    assignment->setWorkDuration(2 * 3600);
    assignment->setRemainingWork(hours(1));
    assignment->setActualWorkDuration(3600);
    assignment->setActualWork(hours(1));
    assignment->setCost(10);
    EXPECT_EQ(notices,
        (QStringList { QStringLiteral("work"), QStringLiteral("remainingWork"),
            QStringLiteral("actualWork") }));
    EXPECT_EQ(assignment->remainingWorkDuration(), 3600);
    EXPECT_EQ(assignment->cost(), 10);

    // One step reaches back from the cost, set last, to the work, set first.
    undoLastStep();
    EXPECT_EQ(assignment->workDuration(), 0);
    EXPECT_EQ(assignment->cost(), 0);
}

TEST_F(ResourceAssignmentNodeTest, DatesStayInOrder)
{
    assignment->setBeginDate(at(2024, 5, 13, 8));
    assignment->setEndDate(at(2024, 5, 17, 17));
    // An end before the begin pulls the begin back to it, leaving no length; further down, a begin
    // after the end pushes the end on in the same way.
    assignment->setEndDate(at(2024, 5, 10, 17));
    EXPECT_EQ(assignment->beginDate(), at(2024, 5, 10, 17));
    EXPECT_EQ(assignment->endDate(), at(2024, 5, 10, 17));

    assignment->setBeginDate(at(2024, 5, 20, 8));
    EXPECT_EQ(assignment->endDate(), at(2024, 5, 20, 8));

    assignment->setBeginDate(std::nullopt);
    EXPECT_FALSE(assignment->beginDate());
    EXPECT_FALSE(assignment->endDate());

    // An end alone brings the begin along.
    assignment->setEndDate(at(2024, 6, 3, 12));
    EXPECT_EQ(assignment->beginDate(), at(2024, 6, 3, 12));
}

TEST_F(ResourceAssignmentNodeTest, XMLRoundTripAndCopy)
{
    assignment->setUnitsWithoutEvaluate(0.5);
    assignment->setWork(hours(8));
    assignment->setBeginDate(at(2024, 5, 13, 8));
    const auto element = assignment->XMLElement();
    EXPECT_EQ(element->name(), QStringLiteral("assignment"));
    EXPECT_EQ(element->attributeValue(QStringLiteral("resource.ref")), resource->uniqueId());

    // Read below the task, so that the id in the attribute can be resolved to Ann through the
    // document.
    const auto back
        = read<KPResourceAssignmentNode>(task.get(), *parse(element->XMLString().toUtf8()));
    EXPECT_EQ(back->taskResource(), resource.get());
    EXPECT_EQ(back->units(), 0.5);
    EXPECT_EQ(back->workDuration(), 8 * 3600);
    EXPECT_EQ(back->beginDate(), at(2024, 5, 13, 8));
    back->setParentNode(nullptr);

    // Detached, the reference's id is written as it stands.
    auto copy = std::static_pointer_cast<KPResourceAssignmentNode>(assignment->copy());
    // The copy has a reference of its own: a shared one could not have both assignments as its
    // parent.
    EXPECT_EQ(copy->taskResourceReference()->parentNode(), copy.get());
    EXPECT_EQ(
        copy->XMLElement()->attributeValue(QStringLiteral("resource.ref")), resource->uniqueId());
    EXPECT_EQ(copy->units(), 0.5);
}

} // namespace
