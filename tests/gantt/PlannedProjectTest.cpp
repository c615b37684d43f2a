// A project planned from a new document as a user does it: the Gantt chart
// chosen from the View menu, topics added with the window's commands,
// durations typed into the table and tasks linked from the Tasks menu.
#include "gantt/KPGanttSetup.h"
#include "gantt/KPGanttTaskBarCell.h"
#include "gantt/KPGanttView.h"
#include "TableCellTyping.h"

#include "model/KPDocumentLayout.h"
#include "platform/AlertPresenter.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "views/KPOutlineColumns.h"
#include "window/KPWindowServices.h"
#include "window/WindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// In seconds: 8 * 3600 = 28800, the unit in which the rolled-up durations are compared below.
constexpr double workingDay = 8 * 3600;

// Drives a real window over a document whose root branch is plan. The chart and table pointers are
// borrowed from the controller's document view, so they are of use only while the controller
// lives. The controller is declared after the services and the document, and TearDown destroys it
// first, while both still exist.
class PlannedProjectTest : public ::testing::Test
{
protected:
    KPWindowServicesScope services;
    KPDocument document;
    std::unique_ptr<KPWindowController> controller = std::make_unique<KPWindowController>();
    std::shared_ptr<KPBranchNode> plan = windowtest::branchTitled(QStringLiteral("Plan"));
    KPGanttView *chart = nullptr;
    KPOutlineMapView *table = nullptr;

    void SetUp() override
    {
        KPSchedulingSetup::install();
        KPGanttSetup::install(services.services());
        ASSERT_TRUE(document.initWithType(KPDocument::ZentalyDocumentType, nullptr));
        document.documentNode()->addRootBranch(plan);
        document.documentNode()->undoSaveState({});
        ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
        controller->window()->resize(1200, 700);
        QApplication::setActiveWindow(controller->window());
        // The helpers type into whatever widget has the keyboard focus, and
        // QApplication::focusWidget() is null while no window of the application has it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
        // "Show this document as a project?" answered OK.
        platform::AlertPresenter::setScriptedResponder([](const platform::AlertRequest &) { return 0; });
        // The scripted answer covers just this switch and is taken away right after, so an alert
        // raised later is not silently answered with 0.
        controller->switchToViewWithTag(KPDocumentLayoutGantt);
        platform::AlertPresenter::setScriptedResponder({});
        ASSERT_EQ(controller->documentLayout(), KPDocumentLayoutGantt);
        chart = controller->documentView()->findChild<KPGanttView *>();
        table = controller->documentView()->findChild<KPOutlineMapView *>();
        ASSERT_TRUE(chart && table);
    }
    void TearDown() override { controller.reset(); }

    // Turns the event loop a few times so that work queued by the last edits can run, then reloads
    // the chart so that its bars are looked up against the current tasks.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            windowtest::turnRunLoop();
        chart->reloadData();
    }
    // The event loop is turned before the enabled check, so the action can catch up with a
    // selection made just before. A failed ASSERT here leaves this helper alone: the caller goes
    // on, with the failure recorded.
    void trigger(const char *name)
    {
        QAction *action = controller->actionNamed(QString::fromLatin1(name));
        ASSERT_TRUE(action) << name;
        windowtest::turnRunLoop();
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
        windowtest::turnRunLoop();
    }
    // A topic added by the command beside (or below) the selected one and
    // named in the editor the command opens.
    KPBranchNode *add(KPBranchNode *from, const char *command, const QString &title)
    {
        // The command works from the selection, so this decides where the new topic lands.
        // Afterwards the new topic is expected to be the selected one, which is how it is found.
        controller->setSelection(KPSelection::selectionWithNode(from));
        trigger(command);
        KPBranchNode *made = controller->selectedBranch();
        EXPECT_TRUE(made && made != from) << command;
        if (auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())) {
            // Selecting everything first makes the typed title replace the text already in the
            // editor, and Return commits it.
            editor->selectAll();
            QTest::keyClicks(editor, title);
            QTest::keyClick(editor, Qt::Key_Return);
        }
        windowtest::pauseBetweenEdits();
        return made;
    }
    // Goes through the table's Duration cell, so the text is parsed as a user's entry would be
    // instead of being set on the task node.
    void typeDuration(KPBranchNode *branch, const QString &text)
    {
        gantttest::typeIntoCell(table, branch, KPOutlineColumns::Duration, text);
        windowtest::pauseBetweenEdits();
    }
    // The tasks are selected in the order given, and the test relies on that order: { sketch,
    // review } has to put Review after Sketch.
    void linkInOrder(std::initializer_list<KPNode *> tasks)
    {
        controller->setSelection(KPSelection::selectionWithArray(QList<KPNode *>(tasks)));
        trigger("linkSelectedTask");
        windowtest::pauseBetweenEdits();
    }
    // Gives null when the branch has no task node or one of another type. The pointer is borrowed
    // from the branch.
    static KPTaskNode *task(KPBranchNode *branch)
    {
        return qobject_cast<KPTaskNode *>(branch->taskNode().get());
    }
};

// Once every duration and link is set, each summary and the central topic
// span their sub-tasks, with the working time between as their duration and
// a bar on the chart, before any resource is assigned.
TEST_F(PlannedProjectTest, SummariesRollUpTheTasksTypedIntoThem)
{
    // addSubbranch goes one level down and addBranch stays on the same level, so Plan gets Design
    // (Sketch, Review) and Build (Frame), hence two branches directly under it.
    KPBranchNode *design = add(plan.get(), "addSubbranch", QStringLiteral("Design"));
    KPBranchNode *sketch = add(design, "addSubbranch", QStringLiteral("Sketch"));
    KPBranchNode *review = add(sketch, "addBranch", QStringLiteral("Review"));
    KPBranchNode *build = add(design, "addBranch", QStringLiteral("Build"));
    KPBranchNode *frame = add(build, "addSubbranch", QStringLiteral("Frame"));
    ASSERT_TRUE(design && sketch && review && build && frame);
    ASSERT_EQ(plan->branches().size(), 2);
    typeDuration(sketch, QStringLiteral("2 days"));
    typeDuration(review, QStringLiteral("3 days"));
    typeDuration(frame, QStringLiteral("1 day"));
    // The two links share Review and so form one chain, Sketch, Review, Frame. Without the second
    // link Plan's span would not have to be the sum of all three durations.
    linkInOrder({ sketch, review });
    linkInOrder({ review, frame });
    settle();

    // The first and last sub-tasks give the expected begin and end. Build has a single sub-task,
    // so Frame stands for both.
    struct Summary
    {
        KPBranchNode *branch;
        KPBranchNode *first;
        KPBranchNode *last;
        double days;
    };
    // Design is 2 + 3 = 5 days and Build is 1, which makes Plan 6 days, or 6 * 28800 = 172800
    // seconds. Nights and days off between the tasks do not count.
    for (const Summary &summary : { Summary { plan.get(), sketch, frame, 6 },
             Summary { design, sketch, review, 5 }, Summary { build, frame, frame, 1 } }) {
        SCOPED_TRACE(summary.branch->title().toStdString());
        KPTaskNode *rolled = task(summary.branch);
        ASSERT_TRUE(rolled);
        ASSERT_TRUE(rolled->beginDate() && rolled->endDate());
        EXPECT_EQ(*rolled->beginDate(), *task(summary.first)->beginDate());
        EXPECT_EQ(*rolled->endDate(), *task(summary.last)->endDate());
        ASSERT_TRUE(rolled->duration());
        EXPECT_EQ(rolled->duration()->duration(), summary.days * workingDay);
        KPGanttTaskBarCell *bar = chart->cellForTask(rolled);
        ASSERT_TRUE(bar);
        EXPECT_FALSE(bar->taskFrame().isEmpty());
    }
}

} // namespace
