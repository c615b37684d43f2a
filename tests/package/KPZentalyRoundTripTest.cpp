/*
 * Fills a project document with settings, branches, comments, a picture, tasks, resources and
 * calendars, writes it to XML bytes and reads those into a second document. SetUp prepares the
 * parts the test builds on: the time scale, the project and one resource. The test then adds
 * content, checks a few properties of the raw XML, and compares the copy with the original in
 * roughly the order in which things were set. Since the two documents are connected by bytes
 * alone, a value found in the copy must have been both written and read.
 */
#include "ImporterTestSupport.h"

#include "model/KPCommentNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPPictureNode.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPResourceAssignmentNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"
#include "styles/PMTaskStyle.h"

#include <QImage>
#include <QTemporaryDir>

using namespace intermediatetest;

namespace {

// Minutes and seconds are zero, and leaving out the hour gives midnight, which suits calendar days
// and the create date.
QNDateTime at(int year, int month, int day, int hour = 0)
{
    return QNDateTime::initWithYears(year, month, day, hour, 0, 0);
}

// The branch keeps ownership of the task, so the pointer is good only while the branch holds it.
// The result is null when the branch has no task node or one of another type.
KPTaskNode *taskOf(const KPBranchNode &branch)
{
    return qobject_cast<KPTaskNode *>(branch.taskNode().get());
}

// A project document with every kind of content the dialect carries,
// written and read back.
//
// Differences made on purpose, not compared:
// - branch frame, fill, line and text colours are written as resolved
//   values for other programs and are not read, so that every branch of
//   the read document keeps following its styles;
// - connections and attachments are not written (the import sheets of
//   other programs produce Relation and link items, which the reader tests
//   cover);
// - work, costs, slack and assignment costs are the scheduler's results:
//   written, not read;
// - a branch written without task data reads back with an empty task.
class RoundTripTest : public ImporterTest
{
protected:
    // Declared before the document, so it is destroyed after it: members go in reverse order, and
    // the folder's files are removed with it.
    QTemporaryDir folder;
    std::shared_ptr<KPDocumentNode> document = keep(std::make_shared<KPDocumentNode>());
    std::shared_ptr<KPProjectNode> project = std::make_shared<KPProjectNode>();
    // Kept as a member because the test needs the resource again for its id, its assignment and
    // its calendar.
    std::shared_ptr<KPTaskResourceNode> ann
        = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Ann"));

    void SetUp() override
    {
        document->setTimeScaleTypeWithoutCreatingPMEngine(KPDocumentTimeScaleProjectManagement);
        document->setProject(project);
        ann->setType(KPTaskResourceNode::TypeWork);
        ann->setAddress(QStringLiteral("ann@example.com"));
        document->addTaskResource(ann);
        document->setValueForPropertyName(QStringLiteral("Plan"), QStringLiteral("document.title"));
    }

    // The context of the original document. Styles of the copy must be looked up through the
    // copy's own default context instead.
    PMContext *context() const { return document->defaultContext(); }

    // Writes the document as it is at the time of the call. The pretty-printed form adds
    // indentation between elements, which the reader has to cope with.
    std::shared_ptr<KPDocumentNode> roundTrip()
    {
        const QByteArray data = KPZentalyExporter::intermediateXMLDocument(*document)->XMLData(
            platform::XMLNode::PrettyPrint);
        // The test's files are in its folder, the one the reader may read.
        return read(data, folder.path());
    }
};

// One long test, so that the kinds of content are exercised together in a single document. ASSERT
// guards sizes and pointers that later lines index or dereference; EXPECT lets the remaining
// comparisons go on.
TEST_F(RoundTripTest, EveryKindOfContentSurvives)
{
    const auto style = PMStyle::styleWithContext<PMDocumentStyle>(context(), document.get());
    // Three different components, so that swapping the order of the channels on either side would
    // show up as another colour.
    style->setDocumentPageColor(QColor(10, 20, 200));
    style->setDocumentWordWrap(false);
    style->setDocumentShowsBranchConnections(false);
    style->setDocumentCurrencySymbols(QStringLiteral("EUR"));

    // The line break in the title is deliberate: the title is compared whole after reading.
    const auto root = addBranch(*document, QStringLiteral("Plan\nfor 1970"));
    const auto first = addBranch(*document, QStringLiteral("First"), root.get());
    const auto second = addBranch(*document, QStringLiteral("Second"), root.get());
    addBranch(*document, QStringLiteral("Other root"));

    const auto rootStyle = PMStyle::styleWithContext<PMBranchStyle>(context(), root.get());
    rootStyle->setBranchTextAlignment(PMTextAlignment::Right);
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSize(14);
    font.setBold(true);
    font.setItalic(true);
    rootStyle->setBranchTextFont(font);
    // Zero is easily mistaken for not set. The copy is asked with 500 as fallback, so a lost
    // priority would come back as 500 and fail.
    root->setValueForPropertyName(0, QStringLiteral("branch.priority"));
    root->setValueForPropertyName(QStringLiteral("flag;star"), QStringLiteral("branch.icons"));
    // False is used because the copy is asked with true as fallback; a lost value would show.
    root->setValueForPropertyName(false, QStringLiteral("branch.export"));
    first->setValueForPropertyName(30, QStringLiteral("branch.percentcomplete"));
    PMStyle::styleWithContext<PMBranchStyle>(context(), second.get())
        ->setBranchTextAlignment(PMTextAlignment::Justified);

    first->setCommentText(QStringLiteral("a comment"));
    // A note belongs to its branch, unlike the two comments below, which are added to the
    // document.
    const auto note = first->addTextnote();
    note->setTextString(QStringLiteral("Call the printer"));
    note->setTitle(QStringLiteral("Printer"));
    auto floating = std::make_shared<KPCommentNode>();
    floating->setPlainText(true);
    floating->setTitle(QStringLiteral("floating"));
    // The target ties this comment to the second branch, and its position is set as an offset from
    // there. The loose comment has no target and gets coordinates of its own.
    floating->setFloatingTargetNode(second.get());
    document->addComment(floating);
    floating->setValueForPropertyName(40, QStringLiteral("floatingtext.parentoffsetx"));
    auto loose = std::make_shared<KPCommentNode>();
    loose->setPlainText(true);
    loose->setTitle(QStringLiteral("loose"));
    document->addComment(loose);
    loose->setValueForPropertyName(300, QStringLiteral("floatingtext.x"));
    // A negative coordinate, to check that the sign survives as well.
    loose->setValueForPropertyName(-80, QStringLiteral("floatingtext.y"));

    // The picture is a real file inside the folder that roundTrip() passes to the reader. Its path
    // is compared afterwards.
    const QString picturePath = folder.filePath(QStringLiteral("logo.png"));
    QImage image(QSize(40, 30), QImage::Format_ARGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(picturePath));
    const auto picture = second->addPicture();
    picture->setFilePath(picturePath);
    picture->setTitle(QStringLiteral("logo"));
    PMStyle::styleWithContext<PMPictureStyle>(context(), picture.get())
        ->setPictureSize(QSizeF(40, 30));

    // Only these two branches get tasks. The root and the other root have none, the case in which
    // the copy ends up with an empty task.
    for (const auto &branch : { first, second })
        branch->setTaskNode(KPTaskNode::newTaskNode());
    KPTaskNode *one = taskOf(*first);
    KPTaskNode *two = taskOf(*second);
    one->setBeginDateWithoutEvaluate(at(1970, 3, 2, 8));
    one->setEndDateWithoutEvaluate(at(1970, 3, 6, 17));
    // Lies before the start of 1970, so a representation counting from the Unix epoch would have
    // to handle a negative value.
    one->setCreateDate(at(1969, 12, 24));
    one->setContact(QStringLiteral("Bob"));
    one->setDeadline(at(1970, 4, 1, 12));
    // The flags are spread over both tasks: manual on the first, milestone and inactive on the
    // second.
    one->setManual(true);
    two->setMilestone(true);
    two->setActive(false);
    // The second task alone gets a colour. The first stays without, so that the checks below can
    // tell a set colour from a default one.
    PMStyle::styleWithContext<PMTaskStyle>(context(), second.get())
        ->setTaskBorderColor(QColor(1, 2, 3));
    // Added on the successor, so the copy's link is looked for among the relations of the second
    // task.
    const auto link
        = two->addPredecessorTaskLinkType(one, KPTaskRelationNode::StartToStart, nullptr);
    ASSERT_NE(link, nullptr);
    link->setDurationFormat(19);
    link->setDuration(50);

    // The resource is connected in two steps: a reference on the branch names it by id, and the
    // assignment on the task holds the units. Both are checked in the copy.
    auto reference = std::make_shared<KPReferenceNode>();
    reference->setTargetRef(
        KPReferenceNode::targetRefWithLocation(KPReferenceNode::LocationResource, ann->uniqueId()));
    first->addTaskResourceReference(reference);
    one->addResourceAssignmentForResource(ann->uniqueId())->setUnitsWithoutEvaluate(0.5);

    project->setWorkingTimePerDay(420);
    project->setProjectStartDate(at(1970, 3, 2, 8));
    // Without working times this is a day off. It falls between the first task's start on 2 March
    // and its end on 6 March.
    auto holiday = std::make_shared<KPWeekDayNode>();
    holiday->setDate(at(1970, 3, 4));
    project->addDay(holiday);
    // Has a day type instead of a date, so it replaces the project's default for that type and is
    // no dated exception.
    auto half = std::make_shared<KPWeekDayNode>();
    half->setDayType(5);
    half->addWorkingTimeStartHour(9, 0, 13, 0);
    project->setDefaultDay(half);
    // Ann's own calendar, apart from the project's. The two get different days off, 5 March here
    // and 4 March there, so a day read into the wrong calendar changes the keys compared at the
    // end.
    KPCalendarNode *annCalendar = project->taskCalendarForResource(ann.get(), true);
    ASSERT_NE(annCalendar, nullptr);
    auto away = std::make_shared<KPWeekDayNode>();
    away->setDate(at(1970, 3, 5));
    annCalendar->addDay(away);

    // A task whose style sets no bar colour writes none.
    const QByteArray written = KPZentalyExporter::intermediateXMLDocument(*document)->XMLData(
        platform::XMLNode::PrettyPrint);
    // Searches the whole text, so a fill colour written for either task would fail.
    EXPECT_FALSE(written.contains("FillColor")) << written.toStdString();
    // The pattern includes the opening quote and the number sign, so it counts written colour
    // values. The one match is the border of the second task.
    EXPECT_EQ(written.count("BorderColor=\"#"), 1) << written.toStdString();

    const auto copy = roundTrip();
    ASSERT_TRUE(copy);
    // The reader must get through the exporter's output without having anything to report.
    EXPECT_TRUE(copy->warnings().isEmpty());

    // Document settings.
    const auto copyStyle
        = PMStyle::styleWithContext<PMDocumentStyle>(copy->defaultContext(), copy.get());
    EXPECT_EQ(copyStyle->documentPageColor(), QColor(10, 20, 200));
    EXPECT_FALSE(copyStyle->documentWordWrap());
    EXPECT_FALSE(copyStyle->documentShowsBranchConnections());
    EXPECT_EQ(copyStyle->documentCurrencySymbols(), QStringLiteral("EUR"));
    EXPECT_EQ(copy->timeScaleType(), KPDocumentTimeScaleProjectManagement);

    // The tree, titles and branch values.
    ASSERT_EQ(copy->rootBranches().size(), 2);
    const auto &copyRoot = copy->rootBranches()[0];
    // Compared with the original's title instead of a literal, which covers the line break.
    EXPECT_EQ(copyRoot->title(), root->title());
    EXPECT_EQ(copy->rootBranches()[1]->title(), QStringLiteral("Other root"));
    ASSERT_EQ(copyRoot->branches().size(), 2);
    const auto &copyFirst = copyRoot->branches()[0];
    const auto &copySecond = copyRoot->branches()[1];
    EXPECT_EQ(copyRoot->intPropertyOr(QStringLiteral("branch.priority"), 500), 0);
    EXPECT_EQ(copyRoot->stringPropertyOr(QStringLiteral("branch.icons"), {}),
        QStringLiteral("flag;star"));
    EXPECT_FALSE(copyRoot->boolPropertyOr(QStringLiteral("branch.export"), true));
    EXPECT_EQ(copyFirst->intPropertyOr(QStringLiteral("branch.percentcomplete"), 0), 30);
    // Alignment and font are read through the style and not as raw properties, so the check covers
    // what the copy would actually use.
    const auto copyRootStyle
        = PMStyle::styleWithContext<PMBranchStyle>(copy->defaultContext(), copyRoot.get());
    EXPECT_EQ(copyRootStyle->branchTextAlignment(), PMTextAlignment::Right);
    EXPECT_EQ(PMStyle::styleWithContext<PMBranchStyle>(copy->defaultContext(), copySecond.get())
                  ->branchTextAlignment(),
        PMTextAlignment::Justified);
    const auto copyFont = copyRootStyle->branchTextFont();
    ASSERT_TRUE(copyFont);
    // Both sides are the families the styles report; size, bold and italic are compared with the
    // values set above.
    EXPECT_EQ(copyFont->family(), rootStyle->branchTextFont()->family());
    EXPECT_EQ(copyFont->pointSize(), 14);
    EXPECT_TRUE(copyFont->bold());
    EXPECT_TRUE(copyFont->italic());

    // Comment, note, floating comment, picture.
    EXPECT_EQ(copyFirst->commentText(), QStringLiteral("a comment"));
    ASSERT_EQ(copyFirst->textnotes().size(), 1);
    auto *copyNote = qobject_cast<KPCommentNode *>(copyFirst->textnotes()[0].get());
    // Trimmed, so white space around the note's text does not count as a difference.
    EXPECT_EQ(copyNote->textString().trimmed(), QStringLiteral("Call the printer"));
    EXPECT_EQ(copyNote->title(), QStringLiteral("Printer"));
    // Looks the comment up by its target, which proves that the link leads to the copied second
    // branch.
    const auto linked = copy->commentsLinkedTo(copySecond.get());
    ASSERT_EQ(linked.size(), 1);
    EXPECT_EQ(qobject_cast<KPCommentNode *>(linked[0].get())->title(), QStringLiteral("floating"));
    EXPECT_EQ(linked[0]->intPropertyOr(QStringLiteral("floatingtext.parentoffsetx"), 0), 40);
    // A floating text of no topic stays where it was, on no topic.
    ASSERT_EQ(copy->comments().size(), 2);
    // Two comments in the order they were added, the loose one second. The note of the first
    // branch is not among them.
    auto *copyLoose = qobject_cast<KPCommentNode *>(copy->comments()[1].get());
    ASSERT_TRUE(copyLoose);
    EXPECT_EQ(copyLoose->title(), QStringLiteral("loose"));
    // Checks just that the target is no branch; a target of another type would pass.
    EXPECT_FALSE(qobject_cast<KPBranchNode *>(copyLoose->floatingTargetNode()));
    // Computes a comment's offset through its style in the given context. Using the same steps for
    // both documents compares the resolved positions, while the next check looks at the stored x
    // alone.
    const auto place = [](PMContext *in, KPCommentNode *text) {
        return PMStyle::styleWithContext<PMFloatingStyle>(in, text, QStringLiteral("floatingtext"))
            ->floatingTargetOffset();
    };
    EXPECT_EQ(place(copy->defaultContext(), copyLoose), place(context(), loose.get()));
    EXPECT_EQ(copyLoose->intPropertyOr(QStringLiteral("floatingtext.x"), 0), 300);
    ASSERT_TRUE(copySecond->picture());
    EXPECT_EQ(copySecond->picture()->title(), QStringLiteral("logo"));
    EXPECT_EQ(copySecond->picture()->targetReferenceId(), picturePath);
    EXPECT_EQ(PMStyle::styleWithContext<PMPictureStyle>(
                  copy->defaultContext(), copySecond->picture().get())
                  ->pictureSize(),
        QSizeF(40, 30));

    // Tasks, dates before 1984, the create date, the milestone, the link.
    KPTaskNode *copyOne = taskOf(*copyFirst);
    KPTaskNode *copyTwo = taskOf(*copySecond);
    ASSERT_TRUE(copyOne && copyTwo);
    // Dates are compared as the exporter writes them, which gives readable failures and the
    // precision of the format.
    EXPECT_EQ(KPZentalyExporter::dateTimeToXMLDateTime(copyOne->beginDate()),
        QStringLiteral("1970-03-02T08:00:00"));
    EXPECT_EQ(KPZentalyExporter::dateTimeToXMLDateTime(copyOne->endDate()),
        QStringLiteral("1970-03-06T17:00:00"));
    EXPECT_EQ(
        KPZentalyExporter::dateToXMLDate(copyOne->createDate()), QStringLiteral("1969-12-24"));
    EXPECT_EQ(KPZentalyExporter::dateTimeToXMLDateTime(copyOne->deadline()),
        KPZentalyExporter::dateTimeToXMLDateTime(one->deadline()));
    // A missing deadline also has a text form, 0001-01-01T00:00:00, so equal texts alone would not
    // prove that there is one.
    EXPECT_TRUE(copyOne->deadline());
    EXPECT_EQ(copyOne->contact(), QStringLiteral("Bob"));
    EXPECT_TRUE(copyOne->manual());
    EXPECT_TRUE(copyTwo->isMilestone());
    EXPECT_FALSE(copyTwo->active());
    EXPECT_EQ(PMStyle::styleWithContext<PMTaskStyle>(copy->defaultContext(), copySecond.get())
                  ->taskBorderColor(),
        QColor(1, 2, 3));
    // The counterpart of the border colour check: reading must not turn default colours into
    // colours set on the task.
    EXPECT_TRUE(PMStyle::styleWithContext<PMTaskStyle>(copy->defaultContext(), copyFirst.get())
                    ->drawsChartColours())
        << "a task without colours of its own comes back without";
    const auto links = copyTwo->relations();
    ASSERT_EQ(links.size(), 1);
    // Must be the task in the copy; the pointer comparison would fail for a different task with
    // the same values.
    EXPECT_EQ(links[0]->predecessorTask(), copyOne);
    EXPECT_EQ(links[0]->linkType(), KPTaskRelationNode::StartToStart);
    EXPECT_EQ(links[0]->durationFormat(), 19);
    EXPECT_EQ(links[0]->duration(), 50);

    // Resources, assignments, the project and its calendars.
    ASSERT_EQ(copy->taskResources().size(), 1);
    auto *copyAnn = qobject_cast<KPTaskResourceNode *>(copy->taskResources()[0].get());
    EXPECT_EQ(copyAnn->name(), QStringLiteral("Ann"));
    EXPECT_EQ(copyAnn->address(), QStringLiteral("ann@example.com"));
    ASSERT_EQ(copyFirst->taskResourceReferences().size(), 1);
    // Ids are compared within the copy, so the test does not require the resource to keep the id
    // it had in the original.
    EXPECT_EQ(copyFirst->taskResourceReferences()[0]->targetReferenceId(), copyAnn->uniqueId());
    ASSERT_NE(copyOne->resourceAssignmentForResource(copyAnn->uniqueId()), nullptr);
    // One half is exact in binary floating point, so a plain comparison is enough.
    EXPECT_EQ(copyOne->resourceAssignmentForResource(copyAnn->uniqueId())->units(), 0.5);
    KPProjectNode *copyProject = KPProjectNode::projectOfDocument(copy.get());
    ASSERT_NE(copyProject, nullptr);
    EXPECT_EQ(copyProject->workingTimePerDay(), 420);
    EXPECT_EQ(KPZentalyExporter::dateTimeToXMLDateTime(copyProject->projectStartDate()),
        QStringLiteral("1970-03-02T08:00:00"));
    // The keys alone are compared here, that is, which days have an entry. For the default day the
    // next line compares the working times themselves.
    EXPECT_EQ(copyProject->days().keys(), project->days().keys());
    EXPECT_TRUE(copyProject->defaultDay(5)->hasEqualWorkingTimes(project->defaultDay(5)));
    KPCalendarNode *copyAnnCalendar = copyProject->taskCalendarForResource(copyAnn, false);
    ASSERT_NE(copyAnnCalendar, nullptr);
    EXPECT_EQ(copyAnnCalendar->days().keys(), annCalendar->days().keys());
}

} // namespace
