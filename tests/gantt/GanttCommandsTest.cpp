// The window's Gantt commands reach the chart it shows: the display
// switches with their check marks, going to a task or today, and zooming.
#include "GanttWindowChartTest.h"

#include "app/KPActionRouter.h"
#include "gantt/KPGanttHeaderView.h"
#include "model/KPDocumentLayout.h"
#include "platform/UndoManager.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMOutlineStyle.h"
#include "styles/PMTaskStyle.h"
#include "views/KPOutlineMapView.h"
#include "views/KPOutlineModel.h"
#include "window/WindowTestSupport.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A1 takes 60 working days.
class GanttCommandsTest : public gantttest::GanttWindowChartTest
{
protected:
    void SetUp() override
    {
        GanttWindowChartTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(showChart(60, QSize(500, 300)));
    }

    // Validates the command's menu item as the menu does, then runs it.
    QAction *validated(const char *command)
    {
        QAction *action = controller->actionNamed(QString::fromLatin1(command));
        EXPECT_NE(action, nullptr) << command;
        if (action)
            EXPECT_TRUE(KPActionRouter::shared().validateAction(action)) << command;
        return action;
    }
    void run(const char *command)
    {
        if (QAction *action = validated(command))
            action->trigger();
        windowtest::turnRunLoop();
    }
};

TEST_F(GanttCommandsTest, TheSwitchesFlipTheirSettingOneUndoStepEachAndTheirCheckMarksFollow)
{
    using Style = PMDocumentStyle;
    const auto tasks = [](Style &style) {
        return PMStyle::styleWithStylePrefix<PMTaskStyle>(style, std::nullopt);
    };
    const struct
    {
        const char *command;
        std::function<bool(Style &)> value;
    } switches[] = {
        { "toggleCriticalPath", [this](Style &) { return project()->showCriticalPath(); } },
        { "toggleToday", [](Style &style) { return style.documentGanttShowToday(); } },
        { "toggleTaskName", [&](Style &style) { return tasks(style)->taskShowTaskName(); } },
        { "toggleResourceName", [&](Style &style) { return tasks(style)->taskShowResources(); } },
        { "toggleGanttHorizontalLine",
            [](Style &style) { return style.documentGanttHorizontalLines(); } },
        { "toggleGanttVerticalLine",
            [](Style &style) { return style.documentGanttVerticalLines(); } },
    };
    const std::shared_ptr<Style> held = node()->documentStyle();
    Style &style = *held;
    platform::UndoManager *undo = document.undoManager();
    for (const auto &row : switches) {
        SCOPED_TRACE(row.command);
        const bool before = row.value(style);
        QAction *action = validated(row.command);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isCheckable());
        EXPECT_EQ(action->isChecked(), before);

        run(row.command);
        EXPECT_EQ(row.value(style), !before);
        validated(row.command);
        EXPECT_EQ(action->isChecked(), !before);

        ASSERT_TRUE(undo->canUndo());
        undo->undo();
        windowtest::turnRunLoop();
        EXPECT_FALSE(undo->canUndo());
        EXPECT_EQ(row.value(style), before);
        validated(row.command);
        EXPECT_EQ(action->isChecked(), before);
    }
}

// The two name switches draw A1's title and its resource's name beside its
// bar, where nothing was drawn before.
TEST_F(GanttCommandsTest, TheNameSwitchesDrawTheNamesBesideTheBars)
{
    a1->setTaskReferencesForResources({ node()->addTaskResourceForName(QStringLiteral("Alice")) });
    chart->resize(1600, 300);
    chart->reloadData();
    windowtest::turnRunLoop();
    const QImage before = chart->renderImage();
    run("toggleTaskName");
    run("toggleResourceName");
    // The names may widen the chart; the rows keep their places.
    const QImage after = chart->renderImage();
    ASSERT_EQ(before.height(), after.height());

    const int row = chart->rowForItem(a1.get());
    KPGanttTaskBarCell *cell = chart->cellForTask(taskOf(a1.get()));
    ASSERT_NE(cell, nullptr);
    const QPointF origin = chart->rectOfRow(row).topLeft() + QPointF(0, chart->headerHeight());
    for (const QRectF &frame : { cell->taskNameFrame(), cell->resourcesFrame() }) {
        ASSERT_FALSE(frame.isEmpty());
        const QRect area = frame.translated(origin).toAlignedRect() & before.rect();
        ASSERT_FALSE(area.isEmpty());
        EXPECT_NE(before.copy(area), after.copy(area)) << area.x() << "," << area.y();
    }
}

TEST_F(GanttCommandsTest, GoingToTodayAfterTheProjectEndAsksForTodayAndScrollsToTheRightEnd)
{
    // The chart is made to reach the end of today, in the user's time zone,
    // where the today line stands.
    const QNDateTime now = QNDateTime::systemDate();
    const qint64 dayEnd
        = QNDateTime::initWithYears(now.year(), now.month(), now.day()).baseSeconds() + 86400;
    run("gotoToday");
    ASSERT_TRUE(chart->requestedTime().has_value());
    EXPECT_EQ(chart->requestedTime()->baseSeconds(), dayEnd);
    QScrollBar *bar = chart->horizontalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    const double x = chart->tierHolder()->positionForTime(QNDateTime::systemDate());
    EXPECT_LT(x, chart->printedSize().width());

    // Going there again from the chart's start comes back to today: the
    // tasks still end before it, so the chart keeps reaching it.
    chart->reloadData();
    bar->setValue(0);
    validated("gotoToday")->trigger();
    ASSERT_TRUE(chart->requestedTime().has_value());
    EXPECT_EQ(chart->requestedTime()->baseSeconds(), dayEnd);
    EXPECT_EQ(bar->value(), bar->maximum());
}

// The header shows, at any scroll position, the part of the scale above the
// rows shown: the printed chart's header at the same place.
TEST_F(GanttCommandsTest, TheHeaderShowsTheScaleAboveTheRowsWhereverTheChartScrolls)
{
    KPGanttHeaderView *header = chart->headerView();
    ASSERT_NE(header, nullptr);
    QScrollBar *bar = chart->horizontalScrollBar();
    const auto check = [&](const char *where) {
        SCOPED_TRACE(where);
        windowtest::turnRunLoop();
        const QImage shown = header->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage printed = chart->renderImage()
                                   .copy(bar->value(), 0, shown.width(), shown.height())
                                   .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, printed) << "scrolled to " << bar->value() << " of " << bar->maximum();
    };
    check("at the start");
    // Wider than the rows reach, the chart reloads once to draw the scale
    // across the new width.
    const QSize narrow = chart->size();
    const int reloads = chart->reloadCount();
    chart->resize(int(chart->canvasBounds().width()) + 300, narrow.height());
    windowtest::turnRunLoop();
    EXPECT_EQ(chart->reloadCount(), reloads + 1);
    check("widened past the rows");
    chart->resize(narrow);
    windowtest::turnRunLoop();

    ASSERT_GT(bar->maximum(), 2 * chart->viewport()->width());
    bar->setValue(bar->maximum() / 2);
    check("half way");
    // Today lies years after the project: the chart widens to it and shows
    // its right end.
    run("gotoToday");
    ASSERT_EQ(bar->value(), bar->maximum());
    check("at today");
}

// The today line stands at today's place on the chart, and nowhere while
// today lies before the chart's start.
TEST_F(GanttCommandsTest, TheTodayLineStandsAtTodayOnlyWhenTheChartReachesIt)
{
    const QColor red = node()->documentStyle()->documentGanttTodayColor();
    const auto redColumns = [&](const QRect &page) {
        QImage image(page.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            chart->drawPrintedPage(&painter, page);
        }
        QSet<int> columns;
        for (int x = 0; x < image.width(); ++x)
            for (int y = int(chart->headerHeight()); y < image.height(); ++y)
                if (image.pixelColor(x, y) == red)
                    columns.insert(page.x() + x);
        return columns;
    };
    // A project years from now: today is left of its start.
    project()->setProjectStartDate(QNDateTime::initWithYears(2040, 1, 2));
    windowtest::turnRunLoop();
    chart->reloadData();
    ASSERT_GT(chart->tierHolder()->startTime()->year(), QNDateTime::currentDate().year());
    EXPECT_TRUE(redColumns(QRect(QPoint(0, 0), chart->printedSize().toSize())).isEmpty());

    // A project long past: going to today brings today into the chart, far
    // right, with its line.
    project()->setProjectStartDate(QNDateTime::initWithYears(2020, 1, 6));
    windowtest::turnRunLoop();
    run("gotoToday");
    const int x
        = int(std::nearbyint(chart->tierHolder()->positionForTime(QNDateTime::systemDate())));
    ASSERT_GT(x, 10000);
    EXPECT_EQ(
        redColumns(QRect(x - 50, 0, 100, int(chart->printedSize().height()))), QSet<int> { x });
}

// Back from another layout the chart goes to the selected task, far to the
// right: the header shows the scale above it at once.
TEST_F(GanttCommandsTest, TheHeaderShowsItsScaleAgainAfterTheOutline)
{
    select({ b.get() });
    for (const qint32 away : { qint32(KPDocumentLayoutOutline), qint32(KPDocumentLayoutMindmap) }) {
        SCOPED_TRACE(away);
        controller->setDocumentLayout(away);
        windowtest::turnRunLoop();
        controller->setDocumentLayout(KPDocumentLayoutGantt);
        windowtest::turnRunLoop();
        ASSERT_EQ(controller->documentView()->findChild<KPGanttView *>(), chart);
        ASSERT_GT(chart->horizontalScrollBar()->value(), chart->viewport()->width());
        KPGanttHeaderView *header = chart->headerView();
        EXPECT_EQ(header->width(), chart->viewport()->width());
        const QImage shown = header->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage printed
            = chart->renderImage()
                  .copy(chart->horizontalScrollBar()->value(), 0, shown.width(), shown.height())
                  .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, printed);
    }
}

// The table and the chart scroll down together: wherever either is scrolled,
// a row of the table stands level with its bar's row on the screen.
TEST_F(GanttCommandsTest, TableAndChartScrollTogetherRowByRow)
{
    for (int i = 0; i < 40; ++i)
        a->insertBranch(windowtest::branchTitled(QStringLiteral("Step %1").arg(i)), -1);
    windowtest::turnRunLoop();
    chart->reloadData();
    auto *table = controller->documentView()->findChild<KPOutlineMapView *>();
    ASSERT_NE(table, nullptr);
    auto *model = qobject_cast<KPOutlineModel *>(table->model());
    ASSERT_NE(model, nullptr);
    KPBranchNode *row = a->branches().at(30).get();
    const auto levels = [&] {
        const int inTable
            = table->viewport()
                  ->mapTo(chart->window(), table->visualRect(model->indexForBranch(row)).topLeft())
                  .y();
        const int inChart = chart->viewport()
                                ->mapTo(chart->window(),
                                    QPoint(0,
                                        int(chart->rectOfRow(chart->rowForItem(row)).top())
                                            - chart->verticalScrollBar()->value()))
                                .y();
        return std::pair(inTable, inChart);
    };
    ASSERT_GT(table->verticalScrollBar()->maximum(), 200);
    table->verticalScrollBar()->setValue(200);
    windowtest::turnRunLoop();
    EXPECT_EQ(chart->verticalScrollBar()->value(), 200);
    auto [tableY, chartY] = levels();
    EXPECT_EQ(tableY, chartY);
    chart->verticalScrollBar()->setValue(120);
    windowtest::turnRunLoop();
    EXPECT_EQ(table->verticalScrollBar()->value(), 120);
    std::tie(tableY, chartY) = levels();
    EXPECT_EQ(tableY, chartY);
}

// A larger outline font gives table and chart a taller header: the chart
// starts again from its top-left corner.
TEST_F(GanttCommandsTest, ATallerHeaderScrollsTheChartBackToItsOrigin)
{
    chart->resize(500, 60);
    windowtest::turnRunLoop();
    chart->horizontalScrollBar()->setValue(200);
    chart->verticalScrollBar()->setValue(20);
    ASSERT_EQ(chart->verticalScrollBar()->value(), 20);
    const auto outline = PMStyle::styleWithStyle<PMOutlineStyle>(node()->style());
    ASSERT_TRUE(outline);
    outline->setOutlineFontSize(18);
    windowtest::turnRunLoop();
    EXPECT_EQ(chart->headerHeight(), 34);
    EXPECT_EQ(chart->headerView()->height(), 34);
    EXPECT_EQ(chart->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(chart->verticalScrollBar()->value(), 0);
}

TEST_F(GanttCommandsTest, GoingToTheSelectedTaskBringsItsBarToTheLeftEdge)
{
    // Without a selection the earliest root task is gone to: it is in view.
    controller->setSelection(KPSelection::selection());
    run("gotoSelectedTask");
    EXPECT_EQ(chart->horizontalScrollBar()->value(), 0);

    select({ b.get() });
    run("gotoSelectedTask");
    const int row = chart->rowForItem(b.get());
    const QRectF bar = chart->cellAtRow(row)->drawingRectForBounds(chart->rectOfRow(row));
    ASSERT_GT(bar.x(), chart->viewport()->width());
    // B ends the project: room beyond its end was asked for, so its bar
    // reaches the left edge.
    ASSERT_TRUE(chart->requestedTime().has_value());
    EXPECT_GT(*chart->requestedTime(), *b->endDate());
    EXPECT_EQ(chart->horizontalScrollBar()->value(), int(std::lround(bar.x())));
}

TEST_F(GanttCommandsTest, ZoomingThroughTheWindowChangesTheStoredScale)
{
    const std::shared_ptr<PMDocumentStyle> style = node()->documentStyle();
    const auto scale = [&style] {
        return QStringList { style->documentGanttTopUnitId(), style->documentGanttTopLabelId(),
            style->documentGanttBottomUnitId(), style->documentGanttBottomLabelId() };
    };
    const QStringList before = scale();
    run("zoomOut");
    EXPECT_NE(scale(), before);
    EXPECT_NE(scale()[2], QStringLiteral("Days"));
    // Back to days, labelled as the zoom step says.
    run("zoomIn");
    EXPECT_EQ(scale()[2], QStringLiteral("Days"));
    // The scale is kept with the document: one zoom is one step to undo.
    windowtest::pauseBetweenEdits();
    run("zoomOut");
    const QStringList zoomed = scale();
    windowtest::pauseBetweenEdits();
    platform::UndoManager *undo = document.undoManager();
    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    EXPECT_EQ(scale()[2], QStringLiteral("Days"));
    undo->redo();
    EXPECT_EQ(scale(), zoomed);
}

TEST_F(GanttCommandsTest, EscapeInTheChartSelectsTheDocument)
{
    select({ b.get() });
    QTest::keyClick(chart, Qt::Key_Escape);
    EXPECT_TRUE(controller->selection()->isDocument());
    EXPECT_EQ(controller->selection()->firstNode(), node());
}

} // namespace
