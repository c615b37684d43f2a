#include "OnlineTestSupport.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPTaskSupport.h"
#include "online/KPOnline.h"
#include "online/ZTHostTaskSync.h"
#include "platform/AlertPresenter.h"
#include "scheduling/KPSchedulingSetup.h"

#include <gtest/gtest.h>

namespace {

// A project document with two tasks marked for the task system.
class TaskSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KPSchedulingSetup::install();
        online.account().enableTaskSystem_ = true;
        KPOnline::install(&online);
        for (auto &branch : branches) {
            branch = std::make_shared<KPBranchNode>();
            document->addRootBranch(branch);
            tasks()->setOnlineTask(branch->ensuredTaskNode(), true);
        }
        platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &request) {
            alerts.append(request.messageText);
            return 0;
        });
        sync.setPage([this](const QString &event, std::function<void(bool)> completion) {
            events.append(event);
            if (completion)
                completion(pageSucceeds);
        });
    }
    void TearDown() override
    {
        platform::AlertPresenter::setScriptedResponder({});
        document->destroy();
        KPOnline::install(nullptr);
    }

    static const KPTaskSupport *tasks() { return KPTaskSupport::installed(); }
    int marked() const
    {
        int count = 0;
        for (const auto &branch : branches)
            count += tasks()->isOnlineTask(branch->taskNode().get()) ? 1 : 0;
        return count;
    }

    MemoryStore store;
    KPOnline online { &store };
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    std::shared_ptr<KPBranchNode> branches[2];
    ZTHostTaskSync sync { document.get() };
    QStringList events;
    QStringList alerts;
    bool pageSucceeds = false;
};

TEST_F(TaskSyncTest, AFailedDisableKeepsTheMarksAndASuccessfulOneClearsThem)
{
    sync.syncDisable();
    EXPECT_EQ(events, QStringList({ "tasksyncclear" }));
    EXPECT_EQ(marked(), 2);
    pageSucceeds = true;
    sync.syncDisable();
    EXPECT_EQ(marked(), 0);

    // Without a page nothing is cleared either.
    tasks()->setOnlineTask(branches[0]->taskNode().get(), true);
    ZTHostTaskSync unloaded(document.get());
    unloaded.syncDisable();
    EXPECT_EQ(marked(), 1);
}

TEST_F(TaskSyncTest, SyncAllNeedsMarkedTasksAndThePagesReportsReachTheDocument)
{
    sync.syncAll();
    EXPECT_EQ(events, QStringList({ "tasksync" }));
    for (const auto &branch : branches)
        tasks()->setOnlineTask(branch->taskNode().get(), false);
    sync.syncAll();
    EXPECT_EQ(events.size(), 1);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains("does not have any tasks marked"));

    // Only the two report keys are taken from the page.
    sync.setData(QStringLiteral("TaskSyncIn"), QStringLiteral("3"));
    sync.setData(QStringLiteral("Anything"), QStringLiteral("x"));
    EXPECT_EQ(sync.dataForKey(QStringLiteral("TaskSyncIn")), QStringLiteral("3"));
    EXPECT_TRUE(sync.dataForKey(QStringLiteral("Anything")).isEmpty());

    // No task service set: no page address, and the task API root is empty.
    EXPECT_TRUE(sync.URL().isEmpty());
    EXPECT_TRUE(sync.dataForKey(QStringLiteral("taskapiurl")).isEmpty());
    KPOnlineTaskSyncSupport support;
    EXPECT_FALSE(support.isTaskSyncAvailable());
}

} // namespace
