// Working with the chart in a window: clicks, press-and-hold, context menus,
// cursors, tooltips and what assistive tools are told.
#include "GanttWindowChartTest.h"
#include "gantt/KPGanttAccessibility.h"
#include "gantt/KPTaskInfoManager.h"
#include "gantt/KPTaskPredecessorTable.h"

#include "app/KPActionRouter.h"
#include "layout/KPLayoutContext.h"
#include "model/KPDocumentLayout.h"
#include "platform/UserDefaults.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMTaskStyle.h"
#include "window/KPToolbar.h"
#include "window/QNToolbarItem.h"
#include "window/WindowTestSupport.h"

#include <QAccessible>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A1 takes three working days.
class GanttInteractionTest : public gantttest::GanttWindowChartTest
{
protected:
    // The base fixture runs first, since showChart() works on what it builds. A fatal failure
    // inside showChart() returns only from that function, so the macro passes it on and stops the
    // test before it uses a chart that isn't there.
    void SetUp() override
    {
        GanttWindowChartTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(showChart(3));
    }
    void TearDown() override
    {
        // Sheets are looked up under the window, so they must go before the base class tears it
        // down. findChildren() returns a list of its own, which stays good while the sheets leave
        // the window's children.
        for (QWidget *sheet : controller->window()->findChildren<KPTaskInfoManager *>())
            delete sheet;
        GanttWindowChartTest::TearDown();
    }

    // The cell gives its frame relative to its row, and the row number places it in the chart. The
    // result is in chart coordinates, not scrolled; send() takes the scrolling off. Ask again
    // after any change of rows or dates, as the rectangle is only a snapshot.
    QRectF bar(KPBranchNode *branch)
    {
        const int row = chart->rowForItem(branch);
        return chart->convertBoundsForRow(chart->cellAtRow(row)->taskFrame(), row);
    }
    // A point on the link from A to B: halfway along its first segment.
    QPointF onTheLink()
    {
        // The route runs from A's bar to B's and needs at least two points. With the first two at
        // (100, 20) and (110, 20) the result is (105, 20), clear of both ends of the segment.
        const QList<QPointF> route
            = KPGanttTaskRelationCell::routePoints(bar(a.get()), bar(b.get()), 1);
        return (route[0] + route[1]) / 2;
    }
    // Takes a point of the chart and delivers the event to the viewport at once, so a caller can
    // check the outcome on its next line.
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The viewport shows the chart from the scroll offset on: chart x 500 with the bar
        // scrolled to 120 is x 380 in the viewport.
        const QPointF local = at
            - QPointF(chart->horizontalScrollBar()->value(), chart->verticalScrollBar()->value());
        // Qt reports the buttons still down after the event, so a release of the single button
        // held leaves none.
        const Qt::MouseButtons buttons
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(
            type, local, chart->viewport()->mapToGlobal(local), button, buttons, modifiers);
        QCoreApplication::sendEvent(chart->viewport(), &event);
    }
    // The release follows the press without a turn of the event loop here, so the timed hold that
    // starts a drag gets no chance to run out.
    void click(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, modifiers);
    }
    // Null when no sheet is open, which the tests use to show that nothing was opened.
    KPTaskInfoManager *openSheet() const
    {
        return controller->window()->findChild<KPTaskInfoManager *>();
    }
};

TEST_F(GanttInteractionTest, ContextClicksPopUpTheMenuOfWhatWasClicked)
{
    const QPointF link = onTheLink();
    // This point is level with B's bar but 200 to its right, so it also shows that a context click
    // in a bar's row, off the bar, leaves the selection alone.
    const QPointF empty(bar(b.get()).right() + 200, bar(b.get()).center().y());
    const struct
    {
        const char *what;
        QPointF at;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        QMenu *menu;
        // Null means that the click must leave Root selected.
        KPNode *selected;
    } cases[] = {
        { "a link", link, Qt::RightButton, Qt::NoModifier, chart->relationMenu(), nullptr },
        // The platform's Control-click, Meta here, asks for no link: the
        // link runs over no bar here.
        { "a link, Meta", link, Qt::LeftButton, Qt::MetaModifier, chart->canvasMenu(), nullptr },
        { "a bar", bar(b.get()).center(), Qt::RightButton, Qt::NoModifier, chart->taskMenu(),
            b.get() },
        { "a bar, Meta", bar(a1.get()).center(), Qt::LeftButton, Qt::MetaModifier,
            chart->taskMenu(), a1.get() },
        { "the empty chart", empty, Qt::RightButton, Qt::NoModifier, chart->canvasMenu(), nullptr },
    };
    ASSERT_TRUE(chart->taskMenu() && chart->canvasMenu());
    // Each case starts from Root alone, presses, and compares both the menu and the selection.
    // Without the reset, B selected by one case would still be selected in the next.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        controller->setSelection(KPSelection::selectionWithNode(root.get()));
        // The press alone must bring up the menu; no release is sent. The menu has to open without
        // blocking, because the checks below run while it is showing.
        send(QEvent::MouseButtonPress, row.at, row.button, row.modifiers);
        EXPECT_EQ(chart->lastContextMenu(), row.menu);
        ASSERT_NE(chart->lastContextMenu(), nullptr);
        EXPECT_TRUE(chart->lastContextMenu()->isVisible());
        // An open popup would take the mouse from the next case.
        chart->lastContextMenu()->close();
        EXPECT_EQ(selected(), row.selected ? row.selected : root.get());
    }
}

TEST_F(GanttInteractionTest, TheMenusItemsAreTheWindowsCommands)
{
    // Searches by object name, in menu order, and gives null when no item has it. The comparisons
    // below are of pointers: the menu must hold the window's own action, not a copy with the same
    // name.
    const auto named = [](QMenu *menu, const char *command) -> QAction * {
        for (QAction *action : menu->actions())
            if (action->objectName() == QLatin1String(command))
                return action;
        return nullptr;
    };
    EXPECT_EQ(named(chart->canvasMenu(), "gotoToday"), controller->actionNamed("gotoToday"));
    EXPECT_EQ(named(chart->canvasMenu(), "toggleCriticalPath"),
        controller->actionNamed("toggleCriticalPath"));
    // The command works on the selection, so B is selected before the item is validated and
    // triggered. A disabled QAction ignores trigger(), so the sheet appears only if the item is
    // enabled.
    select({ b.get() });
    QAction *predecessors = named(chart->taskMenu(), "showPredecessorsInfo");
    ASSERT_NE(predecessors, nullptr);
    EXPECT_TRUE(KPActionRouter::shared().validateAction(predecessors));
    predecessors->trigger();
    ASSERT_NE(openSheet(), nullptr);
    EXPECT_EQ(openSheet()->currentSection(), QStringLiteral("PRE"));
}

TEST_F(GanttInteractionTest, EditLinkOpensThePredecessorsOfTheLinksSuccessor)
{
    send(QEvent::MouseButtonPress, onTheLink(), Qt::RightButton);
    ASSERT_EQ(chart->lastContextMenu(), chart->relationMenu());
    // value(0) gives null for an empty menu, where an index would be out of range.
    QAction *edit = chart->relationMenu()->actions().value(0);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("Edit Link..."));
    // The menu is closed before its item is triggered, so the chart must remember the clicked link
    // after the menu has gone.
    chart->relationMenu()->close();
    // Another item is no link item.
    chart->editLink(chart->canvasMenu()->actions().value(0));
    EXPECT_EQ(openSheet(), nullptr);

    edit->trigger();
    KPTaskInfoManager *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->currentSection(), QStringLiteral("PRE"));
    // A in the first row and B selected show that the sheet is about the end of the link, not its
    // start.
    EXPECT_EQ(sheet->predecessorTable()->rowOfPredecessor(taskOf(a.get())), 0);
    EXPECT_EQ(selected(), b.get());
}

TEST_F(GanttInteractionTest, ClicksSelectToggleClearAndDoubleClicksOpenTheSheet)
{
    // Shift and Ctrl, the command key here, add a bar or take it away and
    // open no menu.
    for (const Qt::KeyboardModifier adding : { Qt::ShiftModifier, Qt::ControlModifier }) {
        SCOPED_TRACE(adding == Qt::ShiftModifier ? "Shift" : "Ctrl");
        // The plain click makes both passes begin alike: the first one ends with A1 selected, and
        // this replaces it with B. Then adding A1 gives two, and clicking B again leaves A1 alone.
        click(bar(b.get()).center());
        EXPECT_EQ(selected(), b.get());
        click(bar(a1.get()).center(), adding);
        EXPECT_EQ(chart->lastContextMenu(), nullptr);
        EXPECT_EQ(controller->selection()->allBranches().size(), 2);
        click(bar(b.get()).center(), adding);
        EXPECT_EQ(controller->selection()->allBranches(), QList<KPBranchNode *> { a1.get() });
    }
    // Below the last row: nothing is selected.
    click(QPointF(10, chart->rectOfRow(chart->numberOfRows()).center().y()));
    // Rows count from 0, so the row numbered numberOfRows() is the one just past the last.
    EXPECT_TRUE(controller->selection()->isEmpty());

    // A double click beside the bar does nothing; on it, opens the sheet.
    const QRectF barB = bar(b.get());
    send(QEvent::MouseButtonDblClick, QPointF(barB.right() + 150, barB.center().y()),
        Qt::LeftButton);
    EXPECT_EQ(openSheet(), nullptr);
    // Qt sends a press and a release before the double click, so the bar is already selected when
    // the double click arrives.
    click(barB.center());
    send(QEvent::MouseButtonDblClick, barB.center(), Qt::LeftButton);
    ASSERT_NE(openSheet(), nullptr);
    EXPECT_EQ(openSheet()->currentSection(), QStringLiteral("GEN"));
}

// Pressing a bar of a selection of several keeps them all selected, so that
// they can be dragged together; a bar outside the selection is selected alone.
TEST_F(GanttInteractionTest, PressingABarOfTheSelectionKeepsTheSelection)
{
    select({ a1.get(), b.get() });
    click(bar(b.get()).center());
    EXPECT_EQ(controller->selection()->allBranches().size(), 2);
    // Checked between press and release, as a drag begins from the press: if the press narrowed
    // the selection, only one bar would move.
    send(QEvent::MouseButtonPress, bar(a1.get()).center(), Qt::LeftButton);
    EXPECT_EQ(controller->selection()->allBranches().size(), 2);
    send(QEvent::MouseButtonRelease, bar(a1.get()).center(), Qt::LeftButton);
    click(bar(a.get()).center());
    EXPECT_EQ(controller->selection()->allBranches(), QList<KPBranchNode *> { a.get() });
}

// Style expressions read a bar's height through the chart's context.
TEST_F(GanttInteractionTest, TheBarHeightPropertiesAnswerTheDrawnBarsHeight)
{
    KPLayoutContext *context = chart->layoutContext();
    ASSERT_TRUE(context);
    // B is a plain task and A a summary; each is asked for the height of its own kind, with its
    // own task as the subject of the lookup.
    for (const auto &[branch, name] : { std::pair { b.get(), "task.standard.height" },
             std::pair { a.get(), "task.summery.height" } }) {
        SCOPED_TRACE(name);
        const auto found
            = context->lookupProperty(PMReference::reference(QLatin1String(name)), taskOf(branch));
        ASSERT_TRUE(found && found->hasValue());
        const double drawn = bar(branch).height();
        // Without this, two heights of zero would count as agreement.
        EXPECT_GT(drawn, 0);
        EXPECT_DOUBLE_EQ(found->value().toDouble(), drawn);
    }
}

// The setting that stands in for the desktop's increase-contrast option
// draws an inactive task's outline at its full opacity.
TEST_F(GanttInteractionTest, IncreaseContrastKeepsAnInactiveTasksOutlineOpaque)
{
    taskOf(b.get())->setActive(false);
    chart->reloadData();
    // Widened by a pixel on each side, so that an outline drawn astride the bar's edge is measured
    // whole.
    const QRect outline = bar(b.get()).toAlignedRect().adjusted(-1, -1, 1, 1);
    // Renders afresh and adds up how far each pixel is from white: a white one adds 0, a grey of
    // 200 adds 55, black adds 255. The image starts with the header, so y is shifted down by its
    // height while x stays.
    const auto darkness = [this, outline] {
        const QImage image = chart->renderImage();
        qint64 sum = 0;
        for (int y = outline.top(); y <= outline.bottom(); ++y)
            for (int x = outline.left(); x <= outline.right(); ++x)
                sum += 255 - qGray(image.pixel(x, y + int(chart->headerHeight())));
        return sum;
    };
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setBool(KPGanttView::increaseContrastKey, false);
    const qint64 faded = darkness();
    // The data isn't reloaded between the two measurements, so the chart must take up the setting
    // when it draws.
    defaults.setBool(KPGanttView::increaseContrastKey, true);
    const qint64 full = darkness();
    // The defaults are shared by the whole process, so the key is removed before the checks. The
    // last measurement then shows that an absent key counts as off.
    defaults.removeObject(KPGanttView::increaseContrastKey);
    EXPECT_GT(full, faded);
    EXPECT_LT(darkness(), full);
}

TEST_F(GanttInteractionTest, AHeldPressStartsTheDragToolWithTheZonesCursor)
{
    const QPointF at = bar(a1.get()).center();
    // Released at once: a click, no drag.
    click(at);
    EXPECT_FALSE(chart->dragTool()->isActive());
    EXPECT_FALSE(chart->isPressPending());

    // A press is only pending at first; the drag tool takes over once the button has been held
    // long enough.
    send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    EXPECT_TRUE(chart->isPressPending());
    EXPECT_FALSE(chart->dragTool()->isActive());
    // qWait() keeps the event loop running, so the hold's timer can fire; the hold must be shorter
    // than these 600 ms. No move is sent, so time alone starts the drag.
    QTest::qWait(600);
    ASSERT_TRUE(chart->dragTool()->isActive());
    EXPECT_EQ(chart->dragTool()->zone(), KPDragGanttTool::Move);
    EXPECT_EQ(chart->viewport()->cursor().shape(), Qt::BitmapCursor);
    // Every cursor made from a picture has the shape BitmapCursor, so the hot spot is what tells
    // this one from the others.
    EXPECT_EQ(chart->viewport()->cursor().hotSpot(), QPoint(7, 7));
    // A copy of the date, taken during the drag: a release where the press was must leave the task
    // where it is.
    const QNDateTime before = *a1->beginDate();
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton);
    EXPECT_FALSE(chart->dragTool()->isActive());
    EXPECT_EQ(*a1->beginDate(), before);
    EXPECT_EQ(chart->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(GanttInteractionTest, CursorsAndTooltipsFollowTheBarsAreas)
{
    const QRectF task = bar(a1.get());
    const QRectF summary = bar(a.get());
    KPGanttTaskBarCell *cell = chart->cellAtRow(chart->rowForItem(a1.get()));
    const QRectF duration
        = chart->convertBoundsForRow(cell->durationDragFrame(), chart->rowForItem(a1.get()));
    // A1 is 0% complete, so its completion ends at the bar's left edge, and half a pixel inside it
    // already belongs to the Completion zone, not to Move.
    const struct
    {
        const char *where;
        QPointF at;
        KPDragGanttTool::Zone zone;
        std::optional<Qt::CursorShape> shape;
    } cases[] = {
        { "a bar's middle", task.center(), KPDragGanttTool::Move, Qt::BitmapCursor },
        { "a bar's end", duration.center(), KPDragGanttTool::Duration, Qt::SizeHorCursor },
        { "the completion's end", QPointF(task.left() + 0.5, task.center().y()),
            KPDragGanttTool::Completion, Qt::BitmapCursor },
        { "a summary bar", summary.center(), KPDragGanttTool::Link, Qt::BitmapCursor },
        { "beside a bar", QPointF(task.right() + 100, task.center().y()), KPDragGanttTool::None,
            std::nullopt },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.where);
        EXPECT_EQ(chart->cursorZoneAt(row.at), row.zone);
        const auto cursor = KPDragGanttTool::cursorForZone(row.zone);
        // Both must be present or both absent, or the comparison below would read an empty
        // optional.
        ASSERT_EQ(cursor.has_value(), row.shape.has_value());
        if (cursor)
            EXPECT_EQ(cursor->shape(), *row.shape);
        // The tooltip follows the same areas as the cursor: it is empty just where the zone is
        // None.
        EXPECT_EQ(chart->toolTipAt(row.at).isEmpty(), row.zone == KPDragGanttTool::None);
    }
    EXPECT_EQ(
        KPDragGanttTool::cursorForZone(KPDragGanttTool::Completion)->hotSpot(), QPoint(13, 13));

    // Dates, span, work, cost and completion; a deadline adds a line.
    QString tip = chart->toolTipAt(task.center());
    // Five lines have four line breaks between them, and six have five once the deadline is set.
    // The chart isn't reloaded for that, so the text must be made from the task when asked for.
    EXPECT_EQ(tip.count(QLatin1Char('\n')), 4) << tip.toStdString();
    EXPECT_FALSE(tip.startsWith(QLatin1Char('\n')));
    EXPECT_TRUE(tip.contains(QStringLiteral("Completion : 0%"))) << tip.toStdString();
    taskOf(a1.get())->setDeadline(QNDateTime::initWithYears(2020, 2, 3));
    tip = chart->toolTipAt(task.center());
    EXPECT_EQ(tip.count(QLatin1Char('\n')), 5) << tip.toStdString();
}

TEST_F(GanttInteractionTest, AssistiveToolsSeeTheBarsThenTheLinks)
{
    // Qt keeps the interface and owns it, so the test doesn't delete it.
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(chart);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("Gantt View"));
    // A hidden task has no bar and is not told of; Root, like every topic
    // of a project, is a task: the summary of the others.
    taskOf(a1.get())->taskStyle()->setTaskHidden(true);
    chart->reloadData();
    QStringList names;
    for (int i = 0; i < view->childCount(); ++i)
        names << view->child(i)->text(QAccessible::Name);
    // Bars come in row order and links after them. With A1 hidden, B moves up to index 2, where it
    // is fetched below, and the link is last at 3.
    EXPECT_EQ(names,
        QStringList({ QStringLiteral("Root"), QStringLiteral("A"), QStringLiteral("B"),
            QStringLiteral("Finish To Start link from A to B") }));
    QAccessibleInterface *barB = view->child(2);
    EXPECT_EQ(view->indexOfChild(barB), 2);
    EXPECT_EQ(barB->text(QAccessible::Description), QStringLiteral("Task"));
    EXPECT_EQ(view->child(0)->text(QAccessible::Description), QStringLiteral("Summary Task"));
    EXPECT_EQ(view->child(1)->text(QAccessible::Description), QStringLiteral("Summary Task"));

    // The bar's place on the screen, and what lies under a screen point.
    const QRectF inChart = bar(b.get());
    const QPoint scrolled(
        chart->horizontalScrollBar()->value(), chart->verticalScrollBar()->value());
    // The bar is first widened to whole pixels, then moved by the scroll offset and mapped to the
    // screen. A bar from x 10.4 to 30.2 becomes 10 to 31, a width of 21; rounding after the
    // mapping could differ by a pixel.
    const QRect expected(
        chart->viewport()->mapToGlobal(inChart.toAlignedRect().topLeft() - scrolled),
        inChart.toAlignedRect().size());
    EXPECT_EQ(barB->rect(), expected);
    // childAt() takes screen coordinates and must return the very interface that child() gave. A
    // point 100 pixels to the right, in the same row, belongs to nothing.
    EXPECT_EQ(view->childAt(expected.center().x(), expected.center().y()), barB);
    EXPECT_EQ(view->childAt(expected.right() + 100, expected.center().y()), nullptr);
}

} // namespace

namespace {

// The toolbar's Fit fits the chart's time scale, as View ▸ Fit to Window
// does: a week of work fills the chart in days, not weeks.
TEST_F(GanttInteractionTest, TheToolbarsFitFitsTheTimeScale)
{
    KPToolbar *toolbar = controller->toolbar();
    ASSERT_TRUE(toolbar);
    // The item is added only if the toolbar lacks it, so the test doesn't depend on which items
    // are shown by default.
    if (!toolbar->itemWithIdentifier(QStringLiteral("KPFitToScreen")))
        ASSERT_TRUE(toolbar->insertItemWithIdentifier(QStringLiteral("KPFitToScreen"), 0));
    QNToolbarItem *fit = toolbar->itemWithIdentifier(QStringLiteral("KPFitToScreen"));
    ASSERT_TRUE(fit && fit->button());
    // Validation settles whether the item is enabled. Item and button are both checked, since a
    // disabled button would swallow the click and the unit would simply stay the same.
    toolbar->validateVisibleItems();
    ASSERT_TRUE(fit->isEnabled());
    ASSERT_TRUE(fit->button()->isEnabled());
    const QString before = node()->documentStyle()->documentGanttTopUnitId();
    QTest::mouseClick(fit->button(), Qt::LeftButton);
    // Lets work that the click leaves to the event loop finish before the style is read again.
    windowtest::turnRunLoop();
    EXPECT_NE(node()->documentStyle()->documentGanttTopUnitId(), before);
}

} // namespace
