// The window's Gantt commands reach the chart it shows: the display
// switches with their check marks, going to a task or today, and zooming.
#include "gantt/KPGanttSetup.h"
#include "gantt/KPGanttView.h"

#include "app/KPActionRouter.h"
#include "model/KPDocumentLayout.h"
#include "platform/UndoManager.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMTaskStyle.h"
#include "window/WindowTestSupport.h"

#include <QAction>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A project started in 2020: A1 takes 60 working days, B follows A.
class GanttCommandsTest : public windowtest::WindowTest
{
protected:
    KPGanttView *chart = nullptr;

    void SetUp() override
    {
        windowtest::WindowTest::SetUp();
        KPGanttSetup::install();
        node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
        project()->setProjectStartDate(QNDateTime::initWithYears(2020, 1, 6));
        const double day = 8 * 3600;
        taskOf(a1.get())->setDuration(QNTimeSpanTask::initWithDuration(60 * day));
        taskOf(b.get())->setDuration(QNTimeSpanTask::initWithDuration(4 * day));
        ASSERT_TRUE(taskOf(b.get())->addPredecessorTask(taskOf(a.get())));
        ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
        controller->setDocumentLayout(KPDocumentLayoutGantt);
        ASSERT_EQ(controller->documentLayout(), KPDocumentLayoutGantt);
        chart = controller->documentView()->findChild<KPGanttView *>();
        ASSERT_NE(chart, nullptr);
        chart->resize(500, 300);
        chart->reloadData();
        windowtest::turnRunLoop();
        document.undoManager()->removeAllActions();
    }

    KPTaskNode *taskOf(KPBranchNode *branch)
    {
        return dynamic_cast<KPTaskNode *>(branch->ensuredTaskNode());
    }
    KPProjectNode *project() { return dynamic_cast<KPProjectNode *>(node()->project()); }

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

TEST_F(GanttCommandsTest, GoingToTodayAfterTheProjectEndAsksForTodayAndScrollsToTheRightEnd)
{
    run("gotoToday");
    ASSERT_TRUE(chart->requestedTime().has_value());
    const QNDateTime today = QNDateTime::currentDate();
    EXPECT_LE(std::abs(double(today.baseSeconds() - chart->requestedTime()->baseSeconds())), 60);
    QScrollBar *bar = chart->horizontalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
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
}

TEST_F(GanttCommandsTest, EscapeInTheChartSelectsTheDocument)
{
    select({ b.get() });
    QTest::keyClick(chart, Qt::Key_Escape);
    EXPECT_TRUE(controller->selection()->isDocument());
    EXPECT_EQ(controller->selection()->firstNode(), node());
}

} // namespace
