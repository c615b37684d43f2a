#include "window/WindowTestSupport.h"

#include "model/KPDocumentLayout.h"
#include "platform/AlertPresenter.h"
#include "platform/UndoManager.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "views/KPToolManager.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using windowtest::WindowTest;

class TaskCommandsTest : public WindowTest
{
protected:
    std::shared_ptr<KPBranchNode> c = windowtest::branchTitled(QStringLiteral("C"));

    void SetUp() override
    {
        WindowTest::SetUp();
        root->insertBranch(c, -1);
        node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    }
    static KPTaskNode *task(KPBranchNode *branch)
    {
        return qobject_cast<KPTaskNode *>(branch->ensuredTaskNode());
    }
    static QList<KPTaskNode *> predecessors(KPBranchNode *branch)
    {
        QList<KPTaskNode *> tasks;
        for (const auto &link : task(branch)->relations())
            tasks.append(link->predecessorTask());
        return tasks;
    }
    static bool hasSuccessors(KPBranchNode *branch)
    {
        const auto &successors = task(branch)->successors();
        return successors && !successors->isEmpty();
    }
};

TEST_F(TaskCommandsTest, TasksAreChainedInSelectionOrderAndRefusalsAreTold)
{
    EXPECT_TRUE(KPWindowController::linkTasksInChain({ b.get() }).isEmpty());
    EXPECT_TRUE(KPWindowController::linkTasksInChain({ a1.get(), b.get(), c.get() }).isEmpty());
    EXPECT_EQ(predecessors(b.get()), QList<KPTaskNode *> { task(a1.get()) });
    EXPECT_EQ(predecessors(c.get()), QList<KPTaskNode *> { task(b.get()) });

    // A link back closes a cycle; a summary task cannot follow its own sub-task.
    const QStringList refused
        = KPWindowController::linkTasksInChain({ c.get(), a1.get(), a.get() });
    ASSERT_EQ(refused.size(), 2) << refused.join(u'|').toStdString();
    EXPECT_TRUE(refused[0].contains(QStringLiteral("\"A1\" cannot follow \"C\"")));
    EXPECT_TRUE(refused[1].contains(QStringLiteral("\"A\" cannot follow \"A1\"")));
    EXPECT_TRUE(predecessors(a1.get()).isEmpty());
    EXPECT_TRUE(predecessors(a.get()).isEmpty());
}

// Active Task on a topic that has no task yet makes the task and switches it
// in one undo step; Undo takes both away.
TEST_F(TaskCommandsTest, ActiveTaskMakesItsTaskWithinTheUndoStep)
{
    ASSERT_FALSE(b->taskNode());
    select({ b.get() });
    platform::UndoManager *undo = node()->undoManager();
    undo->removeAllActions();
    controller->activeTask(nullptr);
    windowtest::pauseBetweenEdits();
    auto *made = qobject_cast<KPTaskNode *>(b->taskNode().get());
    ASSERT_TRUE(made);
    const bool switched = made->active();
    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    windowtest::pauseBetweenEdits();
    EXPECT_FALSE(b->taskNode());
    EXPECT_FALSE(undo->canUndo()) << "one step";
    undo->redo();
    ASSERT_TRUE(b->taskNode());
    EXPECT_EQ(qobject_cast<KPTaskNode *>(b->taskNode().get())->active(), switched);
}

// A task in the middle of a chain loses the links on both of its sides.
TEST_F(TaskCommandsTest, UnlinkingRemovesTheLinksToAndFromEachTask)
{
    ASSERT_TRUE(KPWindowController::linkTasksInChain({ a1.get(), b.get(), c.get() }).isEmpty());
    KPWindowController::unlinkTasks({ b.get() });
    EXPECT_TRUE(predecessors(b.get()).isEmpty());
    EXPECT_FALSE(hasSuccessors(b.get()));
    EXPECT_TRUE(predecessors(c.get()).isEmpty());
    EXPECT_FALSE(hasSuccessors(a1.get()));
}

// Any selected task with a link, wherever it is in the selection, makes
// unlinking worth offering.
TEST_F(TaskCommandsTest, UnlinkingIsOfferedWhenAnySelectedTaskHasLinks)
{
    ASSERT_TRUE(KPWindowController::linkTasksInChain({ a1.get(), b.get() }).isEmpty());
    struct Case
    {
        QList<KPBranchNode *> branches;
        bool linked;
    };
    const Case cases[] = {
        { { c.get() }, false },
        { { b.get(), c.get() }, true },
        { { c.get(), a1.get() }, true },
        { { a1.get(), c.get() }, true },
        { {}, false },
    };
    for (const Case &k : cases)
        EXPECT_EQ(KPWindowController::anyTaskHasLinks(k.branches), k.linked) << k.branches.size();
    // Outside the Gantt chart the task commands are greyed.
    select({ b.get(), c.get() });
    EXPECT_FALSE(controller->validateAction(QStringLiteral("unlinkSelectedTask")));
    EXPECT_FALSE(controller->validateAction(QStringLiteral("linkSelectedTask")));
}

TEST_F(TaskCommandsTest, ScaleCommandsFollowTheLayoutAndToolsTheirRegistration)
{
    EXPECT_TRUE(controller->validateAction(QStringLiteral("zoomIn")));
    EXPECT_TRUE(controller->validateAction(QStringLiteral("fitToScreen")));
    EXPECT_EQ(controller->validateAction(QStringLiteral("makeBranchConnection")),
        KPToolManager::hasToolNamed(QStringLiteral("KPConnectionTool")));
}

// A style file that cannot be read is reported and the document keeps its
// look.
TEST_F(TaskCommandsTest, AnUnreadableCustomStyleIsReported)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Broken.styles"));
    QFile garbage(path);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("<TQDocument3><stylegroup");
    garbage.close();
    windowtest::pauseBetweenEdits();
    document.undoManager()->removeAllActions();
    QStringList reported;
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
        reported << request.messageText;
        return 0;
    });
    const bool applied = controller->applyCustomStyleAtPath(path);
    const bool missing
        = controller->applyCustomStyleAtPath(folder.filePath(QStringLiteral("none.styles")));
    platform::AlertPresenter::setScriptedResponder({});
    EXPECT_FALSE(applied);
    EXPECT_FALSE(missing);
    EXPECT_EQ(reported.size(), 2);
    windowtest::pauseBetweenEdits();
    EXPECT_FALSE(document.undoManager()->canUndo());
}

} // namespace
