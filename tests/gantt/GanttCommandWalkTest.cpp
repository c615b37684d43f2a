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
    // The walk starts from a map made a project as it is, its topics
    // without tasks: reading them (the chart, the table, a sheet opened and
    // cancelled) stores nothing, and a command's undo takes away the tasks
    // the command made.
    void prepare(KPDocumentNode *made) override
    {
        made->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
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
