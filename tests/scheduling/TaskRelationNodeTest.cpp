/*
 * Checks the document's own task and link nodes: link type names, the start date a link requires,
 * undo and notices, and reading and writing as XML. The project cases build a Friday link between
 * two fixture tasks and compare the computed dates. The XML cases put each parsed element under a
 * branch of its own while the document is marked as loading, then compare nodes or written bytes.
 * The document's scale and loading state influence how XML is read, so the tests set them before
 * reading.
 */
#include "TaskTestSupport.h"

#include "model/KPReferenceNode.h"
#include "model/KPWarning.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "scheduling/KPSchedulingSetup.h"
#include "support/DefaultLocaleTest.h"

#include <QFile>
#include <QLocale>

using namespace schedulingtest;

namespace {

class TaskRelationNodeLocaleTest : public DefaultLocaleTest
{
};

TEST_F(TaskRelationNodeLocaleTest, LinkTypesReadFromShortAndLongNames)
{
    // The names compared below are English, so the default locale is fixed before any lookup.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct
    {
        QString text;
        qint32 type;
        // An unknown or empty text also reads as type 1, the same as "fs"; only this answer tells
        // the two apart.
        bool valid;
    } cases[] = {
        { QStringLiteral("fs"), 1, true },
        { QStringLiteral("fINISH tO sTART"), 1, true },
        { QStringLiteral("SS"), 3, true },
        { QStringLiteral("Finish To Finish"), 0, true },
        { QStringLiteral("sf"), 2, true },
        { QStringLiteral("sideways"), 1, false },
        { QString(), 1, false },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KPTaskRelationNode::linkTypeFromString(c.text), c.type) << c.text.toStdString();
        EXPECT_EQ(KPTaskRelationNode::isValidLinkTypeForString(c.text), c.valid)
            << c.text.toStdString();
    }
    // The known types run from 0 to 3, so 4 has no name and gives a null string.
    EXPECT_TRUE(KPTaskRelationNode::stringFromLinkType(4, true).isNull());
    EXPECT_EQ(KPTaskRelationNode::stringFromLinkType(2), QStringLiteral("Start To Finish"));
}

class TaskRelationNodeProjectTest : public TaskDocumentTest
{
protected:
    // A Finish To Start link from the first task, which ends Friday 17:00.
    std::shared_ptr<KPTaskRelationNode> link(double lag, qint32 format)
    {
        // The date is set before the link is made, so the required start is counted from this
        // Friday.
        tasks[0]->setBeginDate(at(2024, 3, 8, 8));
        auto made = tasks[1]->addPredecessorTask(tasks[0].get());
        made->setSpan(QNTimeSpanTask::initWithDuration(lag));
        made->setDurationFormat(format);
        return made;
    }
};

// From Friday 17:00, two working days in format 7 skip the weekend and reach Tuesday 17:00, while
// two elapsed days in format 8 reach Sunday 17:00. In format 20 the 50 is not a number of seconds:
// it moves the start by four hours, to 21:00.
TEST_F(TaskRelationNodeProjectTest, LagMovesTheRequiredStartInWorkingOrElapsedTime)
{
    const struct
    {
        double lag;
        qint32 format;
        QNDateTime expected;
    } cases[] = {
        { 0, 21, at(2024, 3, 8, 17) },
        { 2 * 8 * 3600, 7, at(2024, 3, 12, 17) },
        { 2 * 86400, 8, at(2024, 3, 10, 17) },
        { 50, 20, at(2024, 3, 8, 21) },
    };
    for (const auto &c : cases) {
        const auto made = link(c.lag, c.format);
        EXPECT_EQ(made->validStartTime(), c.expected) << c.format;
        // Each round makes a new link between the same two tasks, so the old one is removed first.
        tasks[1]->removeTaskRelation(made.get());
    }
    project->setScheduleFromStart(false);
    const auto made = link(50, 20);
    // In a project scheduled from its end the lag is subtracted: the same four hours lead from
    // 17:00 back to 13:00.
    EXPECT_EQ(made->addLagTime(at(2024, 3, 8, 17)), at(2024, 3, 8, 13));
}

TEST_F(TaskRelationNodeProjectTest, WithoutProjectTheRuleCountsPlainTime)
{
    // A task-management document has no project calendar; its links still
    // require a start (here the predecessor's Friday 17:00 end plus two days).
    const auto made = link(2 * 86400, 8);
    // The link is made while the project is still in place; only the calculation afterwards has to
    // do without it.
    project->setParentNode(nullptr);
    EXPECT_EQ(made->validStartTime(), at(2024, 3, 10, 17));
    made->setLinkType(KPTaskRelationNode::StartToStart);
    // Start To Start counts from the predecessor's begin, so Friday 08:00 plus two days gives
    // Sunday 08:00.
    EXPECT_EQ(made->validStartTime(), at(2024, 3, 10, 8));
}

TEST_F(TaskRelationNodeProjectTest, ElapsedLagHoldsTheLinkWhenReadFromTheSuccessor)
{
    // A two-day predecessor, three elapsed days before a successor starting
    // Thursday 08:00: it must finish by Monday 08:00, so start the Thursday before.
    project->setScheduleFromStart(false);
    tasks[0]->setDurationFormat(7);
    // At eight working hours a day, 16 hours are two days.
    tasks[0]->setDurationWithoutEvaluation(QNTimeSpanTask::initWithDuration(16 * 3600));
    tasks[1]->setBeginDate(at(2024, 3, 14, 8));
    const auto made = tasks[1]->addPredecessorTask(tasks[0].get());
    made->setSpan(QNTimeSpanTask::initWithDuration(3 * 86400));
    made->setDurationFormat(8);
    // The lag runs through the weekend but the work does not: Thursday less three days is Monday
    // 08:00, and the two working days before that are Friday and Thursday, 7 March.
    EXPECT_EQ(made->validStartTimeUsePredecessor(false), at(2024, 3, 7, 8));
}

TEST_F(TaskRelationNodeProjectTest, UnchangedTypeRecordsNothing)
{
    const auto made = link(0, 21);
    // Making the link leaves changes and notices of its own. They are closed off and emptied here,
    // so what is found later comes from setLinkType alone.
    document->undoSaveState({});
    undo.removeAllActions();
    notices.clear();
    // The link already has this type, so the setter must neither announce nor record anything.
    made->setLinkType(KPTaskRelationNode::FinishToStart);
    document->undoSaveState({});
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_FALSE(undo.canUndo());
    made->setLinkType(KPTaskRelationNode::StartToStart);
    EXPECT_EQ(notices, QStringList { QStringLiteral("linkType") });
}

TEST_F(TaskRelationNodeProjectTest, PredecessorMissingOnAttachIsDroppedUnlessLoading)
{
    const auto xml = QByteArrayLiteral(R"(<taskrelation OId="{L}" predecessor.ref="{gone}"/>)");
    const auto parsed = platform::XMLDocument::fromData(xml);
    for (const bool loading : { false, true }) {
        // The state must be set before the element is read. While loading, the predecessor may
        // still follow later, so the reference is kept; otherwise it is dropped at once.
        document->setLoading(loading);
        auto read = std::make_shared<KPTaskRelationNode>(KPNode::Uninitialised {});
        platform::Error error;
        ASSERT_TRUE(read->initWithParentXMLElement(tasks[1].get(), *parsed->rootElement(), &error));
        EXPECT_EQ(read->predecessorTaskRef() != nullptr, loading);
        // The element names no type, format or duration, so these are the defaults: Finish To
        // Start, format 21 and no lag.
        EXPECT_EQ(read->linkType(), 1);
        EXPECT_EQ(read->durationFormat(), 21);
        EXPECT_EQ(read->duration(), 0);
        EXPECT_FALSE(read->predecessorTask());
        // An unresolved reference of an attached link is not written.
        EXPECT_FALSE(read->XMLElement()->hasAttribute(QStringLiteral("predecessor.ref")));
        // The link is detached from the task before the local pointer goes out of scope at the end
        // of the round.
        read->setParentNode(nullptr);
    }
    // The last round leaves the document loading, so the state is put back.
    document->setLoading(false);
}

// Task XML ---------------------------------------------------------------------------------------

class TaskXMLTest : public TaskDocumentTest
{
protected:
    // Held by the fixture so that the parsed document outlives readAll; the next call replaces it.
    std::shared_ptr<platform::XMLDocument> parsed;

    QList<std::shared_ptr<KPTaskNode>> readAll(const QByteArray &xml)
    {
        parsed = platform::XMLDocument::fromData(xml);
        QList<std::shared_ptr<KPTaskNode>> read;
        // Loading covers the whole list, so a link may name a task that has not been read yet.
        document->setLoading(true);
        int index = 0;
        for (const auto &element : parsed->rootElement()->childElements()) {
            auto branch = std::make_shared<KPBranchNode>();
            // The branch joins the tree before its task is read, so the task can reach the
            // document through its parent.
            root->insertBranch(branch, -1);
            branches.append(branch);
            platform::Error error;
            // The cast is unchecked: the children of the given XML must be elements that the
            // factory turns into task nodes.
            read.append(std::static_pointer_cast<KPTaskNode>(
                KPTaskNode::taskNodeWithParentXMLElement(branch.get(), *element, &error)));
            tasks.append(read.last());
            ++index;
        }
        document->setLoading(false);
        return read;
    }

    static QByteArray writeAll(const QList<std::shared_ptr<KPTaskNode>> &read)
    {
        auto top = platform::XMLElement::create(QStringLiteral("tasks"));
        for (const auto &task : read)
            top->addChild(task->XMLElement());
        // The expected texts end with a line break, which XMLString does not supply, and the
        // comparison is byte for byte.
        return top->XMLString().toUtf8() + '\n';
    }
};

TEST_F(TaskXMLTest, GoldenTasksRoundTripUnchanged)
{
    QFile file(QStringLiteral(ZT_FIXTURES "/scheduling/tasks.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray golden = file.readAll();
    const auto read = readAll(golden);
    // Stops the test here on a wrong count, since both entries are indexed below.
    ASSERT_EQ(read.size(), 2);
    const auto &links = read[1]->taskRelations();
    ASSERT_TRUE(links && links->size() == 1);
    EXPECT_EQ(links->first()->predecessorTask(), read[0].get());
    // Two days and half a second: the fraction of a second must survive reading.
    EXPECT_EQ(links->first()->duration(), 172800.5);
    // An empty list is kept as present but empty, which is not the same as having none.
    EXPECT_TRUE(read[1]->assignments() && read[1]->assignments()->isEmpty());
    EXPECT_EQ(writeAll(read), golden);
}

TEST_F(TaskXMLTest, TimeModeWritesTheDatesOnlyEvenWithLinksInMemory)
{
    // At this scale the task element is written back as time, and its predecessors are left out
    // although the link was read.
    document->setScale(0);
    const auto read = readAll(QByteArrayLiteral(
        R"(<tasks><task OId="{T}"><properties.list><p t="dt" n="task.start" v="2024-03-04T08:00:00Z"/>)"
        R"(<p n="task.startresolution" v="2"/><p n="task.endresolution" v="2"/></properties.list>)"
        R"(<predecessors.list><taskrelation/></predecessors.list></task></tasks>)"));
    ASSERT_TRUE(read[0]->taskRelations());
    EXPECT_EQ(read[0]->taskRelations()->size(), 1);
    // The end resolution without an end date is dropped while reading.
    EXPECT_EQ(writeAll(read),
        QByteArrayLiteral(
            R"(<tasks><time OId="{T}"><properties.list><p t="dt" n="task.start" v="2024-03-04T08:00:00Z"/>)"
            R"(<p n="task.startresolution" v="2"/></properties.list></time></tasks>)"
            "\n"));
}

// A historic document keeps a date whose resolution was saved: a missing one
// reads as the first day of year 1; elsewhere the resolution goes instead.
TEST_F(TaskXMLTest, HistoricTasksKeepADateWhereAResolutionWasSaved)
{
    const QByteArray xml = QByteArrayLiteral(
        R"(<tasks><time OId="{H}"><properties.list><p n="task.startresolution" v="2"/>)"
        R"(<p n="task.endresolution" v="2"/></properties.list></time></tasks>)");
    // The scale is chosen before reading because the repair happens while the XML is read. The
    // same text is read again under scale 0 below, where -1 stands for no resolution.
    document->setScale(3);
    const auto historic = readAll(xml);
    EXPECT_EQ(historic[0]->beginDate(), at(1, 1, 1));
    EXPECT_EQ(historic[0]->endDate(), at(1, 1, 1));
    EXPECT_EQ(historic[0]->startFormatResolution(), 2);

    document->setScale(0);
    const auto standard = readAll(xml);
    EXPECT_FALSE(standard[0]->beginDate());
    EXPECT_EQ(standard[0]->startFormatResolution(), -1);
    EXPECT_EQ(standard[0]->endFormatResolution(), -1);
}

TEST_F(TaskXMLTest, ManualTasksOpenAutomaticWithAWarning)
{
    const auto read = readAll(QByteArrayLiteral(
        R"(<tasks><task OId="{M}"><properties.list><p n="task.manual" v="1"/></properties.list>)"
        R"(<successors.list successors="{X};;{Y}"/></task></tasks>)"));
    EXPECT_FALSE(read[0]->manual());
    ASSERT_TRUE(read[0]->successors());
    // The empty entry between the two semicolons is skipped, so three parts give two references.
    EXPECT_EQ(read[0]->successors()->size(), 2);
    EXPECT_EQ(read[0]->successors()->last()->targetRef(), QStringLiteral("relation:{Y}"));
    const auto &warnings = document->warnings();
    ASSERT_FALSE(warnings.isEmpty());
    // What the warnings panel shows is the table's sentence, not its key.
    const QString key = QStringLiteral("TaskManualModeNotSupported");
    EXPECT_EQ(warnings.last()->message(), KPWarningMessage(key));
    // Needed beside the check above, which would also pass if the lookup merely handed the key
    // back.
    EXPECT_NE(warnings.last()->message(), key);
}

TEST_F(TaskXMLTest, ABranchReadsAndWritesItsTaskOnceSchedulingIsInstalled)
{
    // Must come before the branch is read, as this setup is what lets a branch turn its task
    // element into a node.
    KPSchedulingSetup::install();
    const QByteArray task = QByteArrayLiteral(
        R"(<task OId="{K}"><properties.list><p t="dt" n="task.start" v="2024-03-04T08:00:00Z"/>)"
        R"(</properties.list></task>)");
    parsed = platform::XMLDocument::fromData(
        QByteArrayLiteral(R"(<branch OId="{BR}" taskinfo.ref="{K}">)") + task
        + QByteArrayLiteral("</branch>"));
    ASSERT_TRUE(parsed);
    auto branch = std::make_shared<KPBranchNode>(KPNode::Uninitialised {});
    document->setLoading(true);
    ASSERT_TRUE(branch->initWithParentXMLElement(root.get(), *parsed->rootElement(), nullptr));
    document->setLoading(false);
    ASSERT_TRUE(branch->taskNode() && branch->taskNode()->isTask());
    EXPECT_EQ(branch->taskNode()->uniqueId(), QStringLiteral("{K}"));
    // The task is written inside its branch with exactly the text it was read from.
    EXPECT_TRUE(branch->XMLElement()->XMLString().contains(QString::fromUtf8(task)));
    EXPECT_EQ(document->taskForId(QStringLiteral("{K}")), branch->taskNode().get());
    // Lookup is by kind as well as by id: a task's id does not answer as a link.
    EXPECT_EQ(document->taskRelationForId(QStringLiteral("{K}")), nullptr);
}

} // namespace
