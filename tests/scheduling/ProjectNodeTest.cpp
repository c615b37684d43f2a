/*
 * Checks a project node in an otherwise empty document: what it starts with, which values its
 * setters normalise or refuse, what can be undone and what survives the trip through XML. The
 * fixture joins document, project and undo manager before each test and empties the undo stack, so
 * canUndo() answers for the test's own steps. Reading goes through a separate node without a
 * parent, built from text.
 */
#include "SchedulingTestSupport.h"

#include "model/KPDocumentNode.h"
#include "model/KPWarning.h"
#include "platform/Error.h"
#include "platform/UndoManager.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "dates/QNDateTimeKPTaskHelper.h"
#include "scheduling/nodes/KPTaskResourceNode.h"

#include <gtest/gtest.h>

using namespace schedulingtest;

namespace {

class ProjectNodeTest : public ::testing::Test
{
protected:
    // Declared first, so destroyed last: the document holds its address.
    platform::UndoManager undo;
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    std::shared_ptr<KPProjectNode> project = std::make_shared<KPProjectNode>();

    void SetUp() override
    {
        document->setUndoManager(&undo);
        project->setParentNode(document.get());
        undo.removeAllActions();
    }
    void TearDown() override
    {
        project->setParentNode(nullptr);
        document->destroy();
    }

    // The node starts uninitialised, so its values come from the element or from fallbacks applied
    // while reading. The text must parse and have a root, as both results are dereferenced.
    std::shared_ptr<KPProjectNode> read(const QByteArray &xml)
    {
        const auto parsed = platform::XMLDocument::fromData(xml);
        auto node = std::make_shared<KPProjectNode>(KPNode::Uninitialised {});
        platform::Error error;
        node->initWithParentXMLElement(nullptr, *parsed->rootElement(), &error);
        return node;
    }
};

TEST_F(ProjectNodeTest, NewProjectDefaults)
{
    // The figures agree with each other: five days of 480 make 2400, and 480 * 60 is the 28800 of
    // defaultDuration().
    EXPECT_EQ(project->workingTimePerDay(), 480);
    EXPECT_EQ(project->workingTimePerWeek(), 2400);
    EXPECT_EQ(project->workingDaysPerMonth(), 20);
    EXPECT_EQ(project->defaultDurationFormat(), 7);
    EXPECT_EQ(project->defaultDuration(), 28800);
    EXPECT_EQ(project->defaultDays().size(), 7);
    EXPECT_EQ(KPProjectNode::projectOfDocument(document.get()), project.get());
    EXPECT_TRUE(project->scheduleFromStart());
    // It starts on the user's today, whatever the time zone.
    const QDate local = QDate::currentDate();
    ASSERT_TRUE(project->projectStartDate());
    EXPECT_EQ(
        QDate(int(project->projectStartDate()->year()), int(project->projectStartDate()->month()),
            int(project->projectStartDate()->day())),
        local);
}

TEST_F(ProjectNodeTest, DateSettersNormaliseAndRefuse)
{
    project->setProjectStartDate(at(2024, 3, 5, 15, 30));
    EXPECT_EQ(*project->projectStartDate(), at(2024, 3, 5, 8));
    // Emptied so that the next check sees one setter alone: 10:00 on the same day normalises to
    // the 08:00 already held, which is no change and records nothing to undo.
    undo.removeAllActions();
    project->setProjectStartDate(at(2024, 3, 5, 10));
    EXPECT_FALSE(undo.canUndo());

    const auto finish = project->projectFinishDate();
    project->setProjectFinishDate(at(2050, 1, 3));
    EXPECT_EQ(project->projectFinishDate(), finish);

    project->setDefaultStartTime(timeOfDay(18));
    EXPECT_EQ(*project->defaultStartTime(), timeOfDay(8));
    // Format 21 is refused here but accepted for summaries below, so the two setters do not share
    // one rule.
    project->setDefaultDurationFormat(21);
    EXPECT_EQ(project->defaultDurationFormat(), 7);
    project->setDefaultSummaryDurationFormat(21);
    EXPECT_EQ(project->defaultSummaryDurationFormat(), 21);
}

TEST_F(ProjectNodeTest, WorkingTimesStayPositiveAndUndo)
{
    // The project still has its defaults, so this shows the values after a refusal, not whether a
    // setter kept the old one or put the default back.
    project->setWorkingTimePerDay(0);
    project->setWorkingTimePerWeek(-5);
    project->setWorkingDaysPerMonth(0);
    EXPECT_EQ(project->workingTimePerDay(), 480);
    EXPECT_EQ(project->workingTimePerWeek(), 2400);
    EXPECT_EQ(project->workingDaysPerMonth(), 20);
    EXPECT_FALSE(document->warnings().isEmpty());

    project->setWorkingTimePerDay(420);
    EXPECT_EQ(project->workingTimePerDay(), 420);
    undo.undo();
    EXPECT_EQ(project->workingTimePerDay(), 480);
}

TEST_F(ProjectNodeTest, ReadsItsElement)
{
    // Several cases in one element: a zero day length falls back to 480, a usable 1800 is kept,
    // and an unreadable start time leaves none at all instead of a default.
    const auto fromFinish = read(R"(<projectmanagement ScheduleFromStart="0" WorkingTimePerDay="0"
        WorkingTimePerWeek="1800" finishdate="2060-01-01T17:00:00" defaultstarttime="bad">
        <weekdays.list><weekday daytype="0"/><weekday daytype="1"/><weekday daytype="2"/>
        <weekday daytype="3"/><weekday daytype="4"/></weekdays.list></projectmanagement>)");
    EXPECT_FALSE(fromFinish->scheduleFromStart());
    EXPECT_EQ(fromFinish->workingTimePerDay(), 480);
    EXPECT_EQ(fromFinish->workingTimePerWeek(), 1800);
    EXPECT_TRUE(QNDateTimeKPTaskHelper::isValidTaskDate(&*fromFinish->projectFinishDate()));
    EXPECT_FALSE(fromFinish->defaultStartTime());
    // Five week days: the default calendar's week replaces them.
    EXPECT_EQ(fromFinish->defaultDays().size(), 7);
    // The week days read carry no working times, so eight hours can only have come from the
    // default calendar.
    EXPECT_EQ(fromFinish->defaultDay(0)->duration(), 8 * 3600);

    EXPECT_TRUE(read("<projectmanagement/>")->scheduleFromStart());
}

TEST_F(ProjectNodeTest, WritesItsElementAndReadsItBack)
{
    // This value and the next differ from the defaults, 2400 and true, so a reader that skipped
    // them would be noticed.
    project->setWorkingTimePerWeek(2100);
    project->setScheduleFromStart(false);
    project->addDay(holiday(at(2024, 5, 15)));
    const QString text = project->XMLElement()->XMLString();
    const auto copy = read(text.toUtf8());
    EXPECT_EQ(copy->workingTimePerWeek(), 2100);
    EXPECT_FALSE(copy->scheduleFromStart());
    EXPECT_EQ(copy->uniqueId(), project->uniqueId());
    EXPECT_EQ(copy->days().size(), 1);
    EXPECT_EQ(*copy->projectStartDate(), *project->projectStartDate());
    EXPECT_FALSE(text.contains(QStringLiteral("calendars.list")));
}

// A work resource brought into the document gets a calendar of its own,
// derived from the project; the element lists it only while its resource
// works.
TEST_F(ProjectNodeTest, WorkResourcesGetCalendarsListedWhileTheyWork)
{
    auto ann = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Ann"));
    ann->setType(KPTaskResourceNode::TypeWork);
    document->addTaskResource(ann);
    KPCalendarNode *own = ann->calendar();
    ASSERT_TRUE(own);
    EXPECT_NE(own, project.get());
    EXPECT_EQ(own->baseCalendar(), project.get());
    EXPECT_TRUE(own->defaultDays().isEmpty());
    EXPECT_TRUE(project->XMLElement()->XMLString().contains(own->uniqueId()));

    ann->setType(KPTaskResourceNode::TypeMaterial);
    // Ann was the only resource, so the whole list goes, not just her entry.
    EXPECT_FALSE(project->XMLElement()->XMLString().contains(QStringLiteral("calendars.list")));
    document->setTaskResources({});
}

} // namespace
