#include "gantt/KPDragGanttTool.h"
#include "gantt/KPGanttTimeHolder.h"
#include "gantt/KPGanttView.h"

#include "platform/AlertPresenter.h"
#include "scheduling/EngineTestSupport.h"
#include "scheduling/KPSchedulingSetup.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using schedulingtest::at;

namespace {

TEST(GanttDragToolTest, CompletionMovesInStepsOfFive)
{
    const struct
    {
        double dx;
        std::optional<qint64> complete;
    } cases[] = { { 12, 40 }, { 4, std::nullopt }, { -33, 0 }, { 500, 100 } };
    for (const auto &row : cases)
        EXPECT_EQ(KPDragGanttTool::completionAfterDrag(30, 100, row.dx), row.complete) << row.dx;
}

// Four tasks of two, two, one and one working days, all starting on Monday
// 2024-03-04 at 08:00, on the day scale of 20 points a day.
class GanttDragTest : public schedulingtest::EngineDocumentTest
{
protected:
    QList<KPTaskNode *> t;
    std::unique_ptr<KPGanttView> view;

    void SetUp() override
    {
        KPSchedulingSetup::install();
        EngineDocumentTest::SetUp();
        for (const auto &[title, days] :
            { std::pair { "A", 2.0 }, { "B", 2.0 }, { "C", 1.0 }, { "D", 1.0 } })
            t << addTask(QLatin1String(title), days);
        schedule();
        view = std::make_unique<KPGanttView>();
        view->resize(900, 300);
        view->setDocument(document.get());
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->reloadData();
        undo.removeAllActions();
    }
    void TearDown() override
    {
        view.reset();
        EngineDocumentTest::TearDown();
    }

    QRectF bar(int row)
    {
        return view->convertBoundsForRow(view->cellAtRow(row)->taskFrame(), row);
    }

    // A press, moves towards the target and a release, in chart coordinates.
    void dragFrom(QPointF from, QPointF to)
    {
        const auto send = [this](QEvent::Type type, QPointF at, Qt::MouseButton button,
                              Qt::MouseButtons buttons) {
            const QPointF local = at
                - QPointF(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
            QMouseEvent event(
                type, local, view->viewport()->mapToGlobal(local), button, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(view->viewport(), &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            send(QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        settle();
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(15);
        }
    }

    // The drag left exactly one undo step, and undoing it restores the state.
    void expectOneUndoStep(const std::function<void()> &restored)
    {
        ASSERT_TRUE(undo.canUndo());
        undo.undo();
        EXPECT_FALSE(undo.canUndo());
        schedule();
        restored();
        undo.removeAllActions();
        settle();
    }
};

TEST_F(GanttDragTest, MoveStretchLinkAndCompleteEachMakeOneUndoStep)
{
    // Move A by two days: it begins on Wednesday.
    const QRectF a = bar(0);
    dragFrom(a.center(), a.center() + QPointF(40, 0));
    schedule();
    ASSERT_TRUE(t[0]->beginDate());
    EXPECT_EQ(t[0]->beginDate()->day(), 6);
    EXPECT_EQ(t[0]->endDate()->day(), 7);
    expectOneUndoStep([&] { EXPECT_EQ(t[0]->beginDate()->day(), 4); });

    // Stretch B's end into Thursday: it lasts Monday to Thursday.
    const QRectF b = bar(1);
    dragFrom(QPointF(b.right() + 1, b.center().y()), QPointF(b.right() + 31, b.center().y()));
    schedule();
    EXPECT_EQ(t[1]->duration()->duration(), 4 * schedulingtest::workingDay);
    EXPECT_EQ(*t[1]->endDate(), at(2024, 3, 7, 17));
    expectOneUndoStep(
        [&] { EXPECT_EQ(t[1]->duration()->duration(), 2 * schedulingtest::workingDay); });

    // Drag from D up onto A's bar: D becomes A's predecessor and A follows it.
    const QRectF d = bar(3);
    dragFrom(d.center(), QPointF(d.center().x(), bar(0).center().y()));
    schedule();
    ASSERT_EQ(t[0]->relations().size(), 1);
    EXPECT_EQ(t[0]->relations().first()->predecessorTask(), t[3]);
    EXPECT_EQ(*t[0]->beginDate(), at(2024, 3, 5, 8));
    expectOneUndoStep([&] { EXPECT_TRUE(t[0]->relations().isEmpty()); });

    // Drag C's completion handle across half its bar: 50 %.
    const QRectF c = bar(2);
    dragFrom(QPointF(c.left(), c.center().y()), QPointF(c.left() + c.width() / 2, c.center().y()));
    EXPECT_EQ(branches[2]->complete(), 50);
    expectOneUndoStep([&] { EXPECT_EQ(branches[2]->complete(), 0); });

    // A press and release without moving changes nothing.
    dragFrom(a.center(), a.center());
    EXPECT_FALSE(undo.canUndo());
}

// The deadline mark goes to the day it is dropped on, and on a scale coarser
// than a day a moved bar begins on the nearest working day before the drop.
TEST_F(GanttDragTest, DeadlinesTakeTheDayDroppedOnAndWeekScaleMovesFindAWorkingDay)
{
    t[2]->setDeadline(at(2024, 3, 8));
    view->reloadData();
    undo.removeAllActions();
    KPGanttTierHolderCell *axis = view->tierHolder();
    const QRectF mark = view->convertBoundsForRow(view->cellAtRow(2)->deadlineFrame(), 2);
    ASSERT_FALSE(mark.isEmpty());
    const double wednesday = axis->positionForTime(at(2024, 3, 13, 12));
    dragFrom(mark.center(), QPointF(wednesday, mark.center().y()));
    ASSERT_TRUE(t[2]->deadline());
    EXPECT_EQ(*t[2]->deadline(), at(2024, 3, 13));
    expectOneUndoStep([&] { EXPECT_EQ(t[2]->deadline(), at(2024, 3, 8)); });

    // Months over weeks: A dropped to begin on Saturday begins on Friday.
    ASSERT_TRUE(view->timeHolder()->setTopUnit(QStringLiteral("Months")));
    ASSERT_EQ(axis->timeSpan(), QStringLiteral("1W"));
    view->reloadData();
    const QRectF a = bar(0);
    const double shift
        = axis->positionForTime(at(2024, 3, 9, 12)) - axis->positionForTime(*t[0]->beginDate());
    dragFrom(a.center(), a.center() + QPointF(shift, 0));
    schedule();
    ASSERT_TRUE(t[0]->beginDate());
    EXPECT_EQ(t[0]->beginDate()->day(), 8);
}

// A bar dragged past the chart's edge scrolls the chart after it.
TEST_F(GanttDragTest, DraggingPastTheEdgeScrollsTheChart)
{
    view->resize(300, 200);
    view->setRequestedTime(at(2024, 6, 1));
    view->reloadData();
    QScrollBar *across = view->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    ASSERT_EQ(across->value(), 0);
    const QRectF a = bar(0);
    const double edge = view->viewport()->width();
    dragFrom(a.center(), QPointF(edge + 60, a.center().y()));
    EXPECT_GT(across->value(), 0);
    // The release, where the pointer was in the scrolled chart, moved A
    // further than the visible width.
    schedule();
    ASSERT_TRUE(t[0]->beginDate());
    EXPECT_GT(view->tierHolder()->positionForTime(*t[0]->beginDate()), edge);
}

TEST_F(GanttDragTest, EscapeCancelsAndALinkToItselfIsRefused)
{
    int alerts = 0;
    platform::AlertPresenter::setScriptedResponder([&alerts](const platform::AlertRequest &) {
        ++alerts;
        return 0;
    });
    const QRectF a = bar(0);
    // Released above every row: nothing. Strayed and back onto its own
    // bar: a link to itself, refused with an alert.
    dragFrom(a.center(), a.center() + QPointF(0, -25));
    KPDragGanttTool tool(view.get());
    ASSERT_TRUE(tool.start(a.center()));
    tool.drag(a.center() + QPointF(0, 30));
    tool.drag(a.center());
    tool.finish(a.center());
    EXPECT_EQ(alerts, 1);
    EXPECT_TRUE(t[0]->relations().isEmpty());
    platform::AlertPresenter::setScriptedResponder({});
    undo.removeAllActions();

    ASSERT_TRUE(tool.start(a.center()));
    tool.drag(a.center() + QPointF(60, 0));
    tool.cancel();
    EXPECT_FALSE(tool.isActive());
    EXPECT_FALSE(undo.canUndo());
}

} // namespace
