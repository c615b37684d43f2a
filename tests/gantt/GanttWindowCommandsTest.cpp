// The Gantt layout's commands answered after the window: their rules, task
// links in the selection's order, and Active Task within one undo step.
#include "gantt/KPGanttSetup.h"
#include "gantt/KPGanttWindowCommands.h"

#include "model/KPDocumentLayout.h"
#include "platform/UndoManager.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "window/WindowTestSupport.h"
#include "window/KPWindowServices.h"

#include <QAction>
#include <QMenu>
#include <functional>
#include <gtest/gtest.h>

namespace {

using KPWindowValidation::State;

// Calls validate directly with hand-built State and Facts, so these rules are checked without a
// window or a document. Each row names a command, what it changes from the defaults, and the
// verdict it expects.
TEST(GanttWindowCommandsRules, RuleTable)
{
    // Sets both halves of being in the chart: the layout and the chart being shown. Rows that set
    // the layout alone test whether a command needs the second half. Today does: with layout 200
    // but no chart shown it stays disabled.
    const auto gantt = [](State &s, KPGanttWindowCommands::Facts &f) {
        s.layout = 200;
        f.chartShown = true;
    };
    const auto nothing = [](State &, KPGanttWindowCommands::Facts &) {};
    const struct
    {
        const char *name;
        const char *command;
        std::function<void(State &, KPGanttWindowCommands::Facts &)> given;
        bool enabled;
        // A row that leaves this empty makes no claim about the check mark; it does not claim that
        // the mark is off.
        std::optional<KPWindowValidation::CheckState> checked = std::nullopt;
    } cases[] = {
        { "today outside the Gantt", "gotoToday", nothing, false },
        { "today in the Gantt", "gotoToday", gantt, true },
        { "today before the chart is shown", "gotoToday",
            [](State &s, KPGanttWindowCommands::Facts &) { s.layout = 200; }, false },
        { "go to the earliest task without a selection", "gotoSelectedTask",
            [&gantt](State &s, KPGanttWindowCommands::Facts &f) {
                gantt(s, f);
                // Nothing is selected in this row. The number of root branches is what it adds to
                // the plain Gantt case, and the command is expected to be enabled.
                s.rootBranchCount = 2;
            },
            true },
        { "link one task", "linkSelectedTask",
            [&gantt](State &s, KPGanttWindowCommands::Facts &f) {
                gantt(s, f);
                s.hasBranches = true;
                // A selection exists here, yet linking is refused, because a link needs a pair of
                // tasks.
                s.branchCount = 1;
            },
            false },
        { "link two tasks", "linkSelectedTask",
            [](State &s, KPGanttWindowCommands::Facts &) {
                s.layout = 200;
                // Neither chartShown nor hasBranches is set, so the layout and a count of two must
                // be enough to enable linking.
                s.branchCount = 2;
            },
            true },
        // The grid lines lose their check mark outside the Gantt.
        { "grid lines outside the Gantt", "toggleGanttHorizontalLine",
            [](State &, KPGanttWindowCommands::Facts &f) {
                // The switch itself is on, so the expected Off can only come from the layout rule.
                f.switchesOn.insert(QStringLiteral("toggleGanttHorizontalLine"));
            },
            false, KPWindowValidation::Off },
        // The document's other switches keep theirs.
        { "today line outside the Gantt", "toggleToday",
            [](State &, KPGanttWindowCommands::Facts &f) {
                f.switchesOn.insert(QStringLiteral("toggleToday"));
            },
            false, KPWindowValidation::On },
        { "grid lines in the Gantt", "toggleGanttHorizontalLine",
            [&gantt](State &s, KPGanttWindowCommands::Facts &f) {
                gantt(s, f);
                f.switchesOn.insert(QStringLiteral("toggleGanttHorizontalLine"));
            },
            true, KPWindowValidation::On },
        { "unlink tasks without links", "unlinkSelectedTask",
            [&gantt](State &s, KPGanttWindowCommands::Facts &f) {
                gantt(s, f);
                // There is a selection, but anySelectedTaskHasLinks keeps its default, and that
                // fact is what separates this row from the next one.
                s.hasBranches = true;
            },
            false },
        { "unlink when one task has links", "unlinkSelectedTask",
            [](State &s, KPGanttWindowCommands::Facts &f) {
                s.layout = 200;
                s.hasBranches = true;
                f.anySelectedTaskHasLinks = true;
            },
            true },
        { "task sheet without a selection", "showTaskInfo", gantt, false },
        { "active task of a selected topic", "activeTask",
            [&gantt](State &s, KPGanttWindowCommands::Facts &f) {
                gantt(s, f);
                s.hasBranches = true;
                // The check mark follows this fact about the selected task, not one of the
                // document's switches in switchesOn.
                f.selectedTaskActive = true;
            },
            true, KPWindowValidation::On },
    };
    for (const auto &row : cases) {
        // Both structures are made anew for each row, so nothing a row sets can leak into the
        // next.
        State state;
        KPGanttWindowCommands::Facts facts;
        row.given(state, facts);
        const auto verdict
            = KPGanttWindowCommands::validate(QLatin1String(row.command), state, facts);
        EXPECT_EQ(verdict.enabled, row.enabled) << row.name;
        if (row.checked)
            EXPECT_EQ(verdict.checked, row.checked) << row.name;
    }
}

// Adds a third topic, C, under the root of the base fixture's map and makes the document a
// project. Chains of three tasks can then be built, and one task can stay unlinked for comparison.
class GanttTaskCommandsTest : public windowtest::WindowTest
{
protected:
    std::shared_ptr<KPBranchNode> c = windowtest::branchTitled(QStringLiteral("C"));

    KPWindowServicesScope services;
    void SetUp() override
    {
        // Installed before the base set-up runs, so the Gantt commands are already registered for
        // whatever that set-up builds. The root is used only after it.
        KPGanttSetup::install(services.services());
        WindowTest::SetUp();
        root->insertBranch(c, -1);
        node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    }
    // The cast gives null for a node of another type, and the helpers below use the result
    // unchecked, so pass only topics whose task is a KPTaskNode.
    static KPTaskNode *task(KPBranchNode *branch)
    {
        return qobject_cast<KPTaskNode *>(branch->ensuredTaskNode());
    }
    // Keeps the order of the relations, so comparing the result with a list checks the number of
    // links as well as their targets.
    static QList<KPTaskNode *> predecessors(KPBranchNode *branch)
    {
        QList<KPTaskNode *> tasks;
        for (const auto &link : task(branch)->relations())
            tasks.append(link->predecessorTask());
        return tasks;
    }
    // A task without successors may hold no list at all or an empty one; both count as having
    // none.
    static bool hasSuccessors(KPBranchNode *branch)
    {
        const auto &successors = task(branch)->successors();
        return successors && !successors->isEmpty();
    }
};

TEST_F(GanttTaskCommandsTest, TasksAreChainedInSelectionOrderAndRefusalsAreTold)
{
    // One task forms no pair, so nothing is linked and nothing is refused. An empty result means
    // no refusals, not that links were made.
    EXPECT_TRUE(KPGanttWindowCommands::linkTasksInChain({ b.get() }).isEmpty());
    EXPECT_TRUE(KPGanttWindowCommands::linkTasksInChain({ a1.get(), b.get(), c.get() }).isEmpty());
    EXPECT_EQ(predecessors(b.get()), QList<KPTaskNode *> { task(a1.get()) });
    // The exact list shows that C follows only B: the chain links neighbours and does not also tie
    // C to A1.
    EXPECT_EQ(predecessors(c.get()), QList<KPTaskNode *> { task(b.get()) });

    // A link back closes a cycle; a summary task cannot follow its own sub-task.
    const QStringList refused
        = KPGanttWindowCommands::linkTasksInChain({ c.get(), a1.get(), a.get() });
    // Three tasks give two pairs, C to A1 and A1 to A. Both are reported, so a refused pair does
    // not stop the next from being tried. The size is asserted because the lines below index the
    // list.
    ASSERT_EQ(refused.size(), 2) << refused.join(u'|').toStdString();
    EXPECT_TRUE(refused[0].contains(QStringLiteral("\"A1\" cannot follow \"C\"")));
    EXPECT_TRUE(refused[1].contains(QStringLiteral("\"A\" cannot follow \"A1\"")));
    // A refused pair must leave no partial link behind.
    EXPECT_TRUE(predecessors(a1.get()).isEmpty());
    EXPECT_TRUE(predecessors(a.get()).isEmpty());
}

// Every topic of a project is a task; Active Task switches the selected
// one in one undo step, which Undo and Redo take back and give again.
TEST_F(GanttTaskCommandsTest, ActiveTaskSwitchesTheTaskInOneUndoStep)
{
    // Reads taskNode() instead of the ensured accessor used by task(), so the task must already
    // exist from the switch to a project in SetUp.
    auto *made = qobject_cast<KPTaskNode *>(b->taskNode().get());
    ASSERT_TRUE(made) << "a task of the project from the start";
    const bool before = made->active();
    select({ b.get() });
    platform::UndoManager *undo = node()->undoManager();
    // Drops the steps recorded by the set-up. Without this, canUndo() after a single undo would
    // say nothing about how many steps the command made.
    undo->removeAllActions();
    ASSERT_TRUE(controller->performWindowCommand(QStringLiteral("activeTask")));
    windowtest::pauseBetweenEdits();
    EXPECT_NE(made->active(), before);
    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    windowtest::pauseBetweenEdits();
    EXPECT_EQ(made->active(), before);
    EXPECT_FALSE(undo->canUndo()) << "one step";
    undo->redo();
    // The same node must still be there after redo, with only its active flag changed; otherwise
    // the pointer held here would no longer be the topic's task.
    EXPECT_EQ(b->taskNode().get(), made);
    EXPECT_NE(made->active(), before);
}

// A task in the middle of a chain loses the links on both of its sides.
TEST_F(GanttTaskCommandsTest, UnlinkingRemovesTheLinksToAndFromEachTask)
{
    ASSERT_TRUE(KPGanttWindowCommands::linkTasksInChain({ a1.get(), b.get(), c.get() }).isEmpty());
    KPGanttWindowCommands::unlinkTasks({ b.get() });
    EXPECT_TRUE(predecessors(b.get()).isEmpty());
    EXPECT_FALSE(hasSuccessors(b.get()));
    // The far ends are checked too, since each link is visible from both of its tasks: C must lose
    // its predecessor and A1 its successor.
    EXPECT_TRUE(predecessors(c.get()).isEmpty());
    EXPECT_FALSE(hasSuccessors(a1.get()));
}

// Any selected task with a link, wherever it is in the selection, makes
// unlinking worth offering; outside the Gantt chart the task commands are
// greyed, in it the window's selection decides.
TEST_F(GanttTaskCommandsTest, UnlinkingIsOfferedWhenAnySelectedTaskHasLinks)
{
    ASSERT_TRUE(KPGanttWindowCommands::linkTasksInChain({ a1.get(), b.get() }).isEmpty());
    struct Case
    {
        QList<KPBranchNode *> branches;
        bool linked;
    };
    // The only link runs from A1 to B. A1 therefore counts through its successor and B through its
    // predecessor, while C has neither. The mixed lists put the linked task both first and last,
    // and an empty list counts as unlinked.
    const Case cases[] = {
        { { c.get() }, false },
        { { b.get(), c.get() }, true },
        { { c.get(), a1.get() }, true },
        { { a1.get(), c.get() }, true },
        { {}, false },
    };
    for (const Case &k : cases)
        EXPECT_EQ(KPGanttWindowCommands::anyTaskHasLinks(k.branches), k.linked)
            << k.branches.size();
    // Two tasks, one of them linked, would satisfy both commands in the chart, so the layout alone
    // explains the two refusals below.
    select({ b.get(), c.get() });
    EXPECT_FALSE(controller->validateAction(QStringLiteral("unlinkSelectedTask")));
    EXPECT_FALSE(controller->validateAction(QStringLiteral("linkSelectedTask")));
    controller->setDocumentLayout(KPDocumentLayoutGantt);
    ASSERT_EQ(controller->documentLayout(), KPDocumentLayoutGantt);
    // Selected again so that the verdicts do not depend on what the layout switch does to the
    // selection.
    select({ b.get(), c.get() });
    EXPECT_TRUE(controller->validateAction(QStringLiteral("unlinkSelectedTask")));
    EXPECT_TRUE(controller->validateAction(QStringLiteral("linkSelectedTask")));
    // The link between A1 and B still exists, but neither task is selected now.
    select({ c.get() });
    EXPECT_FALSE(controller->validateAction(QStringLiteral("unlinkSelectedTask")));
}

// The Tasks menu outside the Gantt chart: its switches are greyed but show
// the document's settings, which the chart will show; only the grid lines,
// which nothing else draws, show off there.
TEST_F(GanttTaskCommandsTest, TheTasksMenuShowsTheDocumentsSwitchesOutsideTheChart)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    const QStringList settings = { QStringLiteral("toggleCriticalPath"),
        QStringLiteral("toggleToday"), QStringLiteral("toggleTaskName"),
        QStringLiteral("toggleResourceName") };
    const QStringList gridLines
        = { QStringLiteral("toggleGanttHorizontalLine"), QStringLiteral("toggleGanttVerticalLine") };
    // Answers the item's state as two words, such as "off checked", so one comparison covers both
    // whether it is enabled and whether it is checked.
    const auto shown = [this](const QString &name) -> QString {
        QAction *item = controller->actionNamed(name);
        // The fatal assertions cannot be used in a lambda that returns a value, so a missing item
        // is reported here and answered with an empty string.
        EXPECT_TRUE(item) << name.toStdString();
        if (!item)
            return QString();
        // As when the menu opens.
        for (QWidget *menu : item->associatedWidgets())
            if (auto *opened = qobject_cast<QMenu *>(menu))
                Q_EMIT opened->aboutToShow();
        return QString::fromLatin1(item->isEnabled() ? "on " : "off ")
            + QString::fromLatin1(item->isChecked() ? "checked" : "unchecked");
    };
    // Every setting on, as a new project starts.
    controller->setDocumentLayout(KPDocumentLayoutGantt);
    windowtest::turnRunLoop();
    for (const QString &name : settings + gridLines) {
        // The leading space matters: "on unchecked" also ends with "checked". The commands toggle,
        // so only a switch that is off may be performed here.
        if (!shown(name).endsWith(QLatin1String(" checked")))
            controller->performWindowCommand(name);
        EXPECT_EQ(shown(name), QStringLiteral("on checked")) << name.toStdString();
    }
    controller->setDocumentLayout(KPDocumentLayoutMindmap);
    windowtest::turnRunLoop();
    for (const QString &name : settings)
        EXPECT_EQ(shown(name), QStringLiteral("off checked")) << name.toStdString();
    for (const QString &name : gridLines)
        EXPECT_EQ(shown(name), QStringLiteral("off unchecked")) << name.toStdString();

    // A setting turned off in the chart reads off outside it too.
    controller->setDocumentLayout(KPDocumentLayoutGantt);
    windowtest::turnRunLoop();
    // The loop above left this switch on, so performing it once turns it off.
    controller->performWindowCommand(QStringLiteral("toggleToday"));
    controller->setDocumentLayout(KPDocumentLayoutOutline);
    windowtest::turnRunLoop();
    EXPECT_EQ(shown(QStringLiteral("toggleToday")), QStringLiteral("off unchecked"));
    // Only the switch that was toggled reads off; its neighbour keeps its mark in the outline as
    // it did in the map.
    EXPECT_EQ(shown(QStringLiteral("toggleCriticalPath")), QStringLiteral("off checked"));
}

} // namespace
