#include "gantt/KPGanttView.h"

#include "gantt/KPGanttTimeHolder.h"
#include "scheduling/EngineTestSupport.h"
#include "scheduling/KPSchedulingSetup.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMTaskStyle.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

using schedulingtest::at;

namespace {

// A small project: design, then build and its two parts, then a review
// milestone; design and build are linked finish-to-start, the parts
// start-to-start and the review finish-to-finish.
class GanttViewTest : public schedulingtest::EngineDocumentTest
{
protected:
    KPTaskNode *design = nullptr;
    KPTaskNode *build = nullptr;
    KPTaskNode *frame = nullptr;
    KPTaskNode *walls = nullptr;
    KPTaskNode *review = nullptr;

    void SetUp() override
    {
        KPSchedulingSetup::install();
        EngineDocumentTest::SetUp();
        design = addTask(QStringLiteral("Design"), 2);
        build = addTask(QStringLiteral("Build"), 0);
        frame = addTask(QStringLiteral("Frame"), 3, build);
        walls = addTask(QStringLiteral("Walls"), 2, build);
        review = addTask(QStringLiteral("Review"), 0);
        link(design, frame);
        link(frame, walls, KPTaskRelationNode::StartToStart);
        link(walls, review, KPTaskRelationNode::FinishToFinish);
        schedule();
    }

    static void settle()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
    }
};

TEST_F(GanttViewTest, RowsBarsAndLinksFollowTheSchedule)
{
    KPGanttView view;
    view.resize(900, 300);
    view.setDocument(document.get());
    view.reloadData();
    ASSERT_EQ(view.numberOfRows(), 5);
    EXPECT_EQ(view.itemAtRow(2)->title(), QStringLiteral("Frame"));
    EXPECT_EQ(view.itemAtRow(5), nullptr);
    EXPECT_EQ(view.rowForItem(branches[3].get()), 3);
    EXPECT_EQ(view.rowAtPoint(QPointF(0, 0)), -1);
    EXPECT_EQ(view.rowAtPoint(QPointF(0, 19.5)), 0);

    // The document's scale: days of 20 points; the chart starts one day
    // before the earliest date.
    KPGanttTierHolderCell *axis = view.tierHolder();
    EXPECT_EQ(axis->timeSpan(), QStringLiteral("1D"));
    EXPECT_NEAR(axis->pixelsPerSecond() * 86400, 20, 1e-9);
    const double monday = axis->positionForTime(at(2024, 3, 4));
    // Design covers Monday and Tuesday's working time: midnight to midnight.
    const QRectF designBar = view.cellForTask(design)->taskFrame();
    EXPECT_EQ(designBar.x(), std::nearbyint(monday));
    EXPECT_EQ(designBar.width(), 41);
    // Centred in its row: the task style's bars are 10 points high.
    EXPECT_EQ(designBar.y(), 4);
    EXPECT_EQ(designBar.height(), 10);
    // The review milestone is a 14-point square.
    EXPECT_EQ(view.cellForTask(review)->taskFrame().size(), QSizeF(14, 14));

    // One link cell per link, each routed between its bars.
    ASSERT_EQ(view.relationCells().size(), 3u);
    for (const auto &relation : view.relationCells()) {
        KPGanttTaskBarCell *before = view.cellForTask(relation->predecessorTask());
        KPGanttTaskBarCell *after = view.cellForTask(relation->successorTask());
        const QList<QPointF> route = KPGanttTaskRelationCell::routePoints(
            view.convertBoundsForRow(before->taskFrame(), view.rowForCell(before)),
            view.convertBoundsForRow(after->taskFrame(), view.rowForCell(after)),
            relation->node()->linkType());
        ASSERT_GE(route.size(), 3);
        EXPECT_TRUE(relation->hitTest(route[1] + QPointF(0, 1.5)));
        EXPECT_FALSE(relation->hitTest(route[1] + QPointF(-3, 3)));
    }
    EXPECT_EQ(view.relationCells().front()->accessibilityCellTitle(),
        QStringLiteral("Finish To Start link from Design to Frame"));
}

TEST_F(GanttViewTest, CollapsedBranchesHiddenTasksAndChangeNotices)
{
    KPGanttView view;
    view.resize(900, 300);
    view.setDocument(document.get());
    view.reloadData();
    branches[1]->branchStyle()->setBranchCollapsed(true);
    settle();
    EXPECT_EQ(view.numberOfRows(), 3);
    // A link whose successor is hidden gets no cell; one whose predecessor
    // alone is hidden keeps it.
    branches[1]->branchStyle()->setBranchCollapsed(false);
    walls->taskStyle()->setTaskHidden(true);
    settle();
    EXPECT_EQ(view.numberOfRows(), 5);
    EXPECT_EQ(view.relationCells().size(), 2u);
    // It draws no line until its predecessor shows again.
    const auto linesFromWalls = [&view, this] {
        int lines = 0, links = 0;
        for (KPGanttTaskRelationCell *relation : view.relationCells())
            if (relation->predecessorTask() == walls) {
                ++links;
                lines += relation->bounds().isEmpty() ? 0 : 1;
            }
        return std::pair(links, lines);
    };
    EXPECT_EQ(linesFromWalls(), std::pair(1, 0));
    walls->taskStyle()->setTaskHidden(false);
    settle();
    EXPECT_EQ(linesFromWalls(), std::pair(1, 1));
    // Shown again, it is a successor with a link cell again.
    EXPECT_EQ(view.relationCells().size(), 3u);
    walls->taskStyle()->setTaskHidden(true);
    settle();

    // Five notices in one pass: one reload.
    const int before = view.reloadCount();
    for (int i = 0; i < 5; ++i)
        view.notifiedOfTaskNodeChange(design, QStringLiteral("task.duration"));
    settle();
    EXPECT_EQ(view.reloadCount(), before + 1);
    // A deadline only refreshes.
    design->setDeadline(at(2024, 3, 8));
    settle();
    EXPECT_EQ(view.reloadCount(), before + 1);
    EXPECT_FALSE(view.cellForTask(design)->deadlineFrame().isEmpty());
}

TEST_F(GanttViewTest, WeekendsAreShadedOnlyWithAProject)
{
    KPGanttView view;
    view.resize(900, 300);
    view.setDocument(document.get());
    view.reloadData();
    const QImage image = view.renderImage();
    KPGanttTierHolderCell *axis = view.tierHolder();
    const int saturday = int(axis->positionForTime(at(2024, 3, 9, 12)));
    const int wednesday = int(axis->positionForTime(at(2024, 3, 6, 12)));
    const int y = int(view.headerHeight()) + 4 * 20 + 2;
    EXPECT_NE(image.pixel(saturday, y), image.pixel(wednesday, y));

    const QString folder = QDir::currentPath() + QStringLiteral("/test-home");
    QDir().mkpath(folder);
    image.save(folder + QStringLiteral("/gantt.png"));
}

// Each grid switch draws its own lines; the last row is closed either way.
TEST_F(GanttViewTest, GridLinesFollowTheirSwitches)
{
    KPGanttView view;
    view.resize(900, 300);
    view.setDocument(document.get());
    const auto style = document->documentStyle();
    style->setDocumentGanttShowToday(false);
    for (const bool vertical : { false, true }) {
        for (const bool horizontal : { false, true }) {
            style->setDocumentGanttVerticalLines(vertical);
            style->setDocumentGanttHorizontalLines(horizontal);
            view.reloadData();
            const QImage image = view.renderImage();
            KPGanttTierHolderCell *axis = view.tierHolder();
            const int top = int(view.headerHeight());
            // A Thursday after the last task, clear of bars and links.
            const int midnight = int(std::nearbyint(axis->positionForTime(at(2024, 3, 14))));
            const int noon = int(axis->positionForTime(at(2024, 3, 14, 12)));
            const int y = top + 4 * 20 + 1;
            const QRgb working = image.pixel(noon, y);
            const char *what = vertical ? (horizontal ? "both" : "vertical")
                                        : (horizontal ? "horizontal" : "none");
            EXPECT_EQ(image.pixel(midnight, y) != working, vertical) << what;
            EXPECT_EQ(image.pixel(noon, top + 3 * 20 - 1) != working, horizontal) << what;
            EXPECT_NE(image.pixel(noon, top + 5 * 20 - 1), working) << what;
        }
    }
}

// A day off added after the project's finish, or a week day emptied, moves
// no bar and changes no slack: the chart shades it all the same, without
// waiting for another edit.
TEST_F(GanttViewTest, AHolidayOrAnEmptiedWeekDayIsShadedAtOnce)
{
    // The chart runs on a week past the project's finish, Friday 8 March.
    KPGanttView view;
    view.resize(1400, 300);
    view.setDocument(document.get());
    view.setRequestedTime(at(2024, 3, 20));
    view.reloadData();
    const int y = int(view.headerHeight()) + 4 * 20 + 2;
    const auto shadeOn = [&view, y](const QNDateTime &noon) {
        const QImage image = view.renderImage();
        const int x = int(view.tierHolder()->positionForTime(noon));
        EXPECT_LT(x, image.width());
        return image.pixel(x, y);
    };
    const QRgb working = shadeOn(at(2024, 3, 6, 12));
    const QRgb off = shadeOn(at(2024, 3, 9, 12));
    ASSERT_NE(working, off);
    ASSERT_EQ(shadeOn(at(2024, 3, 13, 12)), working);
    ASSERT_EQ(shadeOn(at(2024, 3, 14, 12)), working);

    project->addDay(schedulingtest::holiday(at(2024, 3, 13)));
    settle();
    EXPECT_EQ(shadeOn(at(2024, 3, 13, 12)), off);
    // Thursday is day 3 of the week, Monday 0.
    project->defaultDays()[3]->setWorkingTimes({});
    settle();
    EXPECT_EQ(shadeOn(at(2024, 3, 14, 12)), off);
    EXPECT_EQ(shadeOn(at(2024, 3, 12, 12)), working);
}

TEST_F(GanttViewTest, ZoomingChangesTheScaleAndTheDocumentKeepsIt)
{
    KPGanttView view;
    view.resize(900, 300);
    view.setDocument(document.get());
    view.reloadData();
    const auto style = document->documentStyle();
    ASSERT_EQ(style->documentGanttBottomUnitId(), QStringLiteral("Days"));
    const double dayScale = view.tierHolder()->pixelsPerSecond();
    ASSERT_TRUE(view.zoomOut());
    EXPECT_LT(view.tierHolder()->pixelsPerSecond(), dayScale);
    EXPECT_EQ(style->documentGanttBottomUnitId(), view.timeHolder()->bottomUnit()->uid());
    EXPECT_NE(style->documentGanttBottomUnitId(), QStringLiteral("Days"));
    // A second chart on the document starts at the stored scale.
    KPGanttView again;
    again.setDocument(document.get());
    again.reloadData();
    EXPECT_EQ(again.tierHolder()->pixelsPerSecond(), view.tierHolder()->pixelsPerSecond());
    // Fitting the ten days of the project into 900 points takes a scale
    // whose intervals all fit.
    ASSERT_TRUE(view.fitToScreen());
    settle();
    EXPECT_LE(view.tierHolder()->positionForTime(*view.maxTime())
            - view.tierHolder()->positionForTime(*view.minTime()),
        view.viewport()->width());
}

TEST(GanttChartWithoutProjectTest, AllTimeWorks)
{
    // A task-management document has no project and so no calendar.
    KPSchedulingSetup::install();
    auto document = std::make_shared<schedulingtest::ScaledDocument>();
    document->setScale(5);
    ASSERT_EQ(document->project(), nullptr);
    KPGanttTierHolderCell axis;
    axis.setDocumentNode(document.get());
    EXPECT_TRUE(axis.hasWorkingTime(at(2024, 3, 9), QNTimeSpanTask::initWithDuration(86400)));
    document->destroy();
}

} // namespace
