// The walk of every command of the window (tests/window/CommandWalk.h) over
// the Gantt layout of a project, with its chart's and table's menus.
#include "window/CommandWalk.h"

#include "gantt/KPGanttSetup.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "window/KPWindowServices.h"

using namespace commandwalk;

namespace {

class GanttCommandWalk : public CommandWalk
{
protected:
    KPWindowServicesScope services;
    void SetUp() override
    {
        KPGanttSetup::install(services.services());
        CommandWalk::SetUp();
    }
    void prepare(KPDocumentNode *made) override
    {
        made->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
        // The chart shows every topic as a task: the walk starts from the
        // file as the chart leaves it, each topic with its task, so that
        // reading a topic's task makes nothing the saved file lacks.
        const std::function<void(KPBranchNode *)> withTask = [&](KPBranchNode *branch) {
            branch->ensuredTaskNode();
            for (const auto &child : branch->branches())
                withTask(child.get());
        };
        for (const auto &root : made->rootBranches())
            withTask(root.get());
    }
};

TEST_F(GanttCommandWalk, EveryCommandOfTheGanttLayout)
{
    const QList<qint32> walked
        = walkLayouts({ KPDocumentLayoutGantt }, { Kind::Nothing, Kind::OneTopic });
    ASSERT_EQ(walked, QList<qint32> { KPDocumentLayoutGantt });
    EXPECT_GT(ran, 0);
    EXPECT_TRUE(offered.contains(QStringLiteral("toggleCriticalPath")));
    expectEveryCommandShowedSomething();
}

} // namespace
