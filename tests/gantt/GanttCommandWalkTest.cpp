// The walk of every command of the window (tests/window/CommandWalk.h) over
// the Gantt layout of a project, with its chart's and table's menus.
#include "window/CommandWalk.h"

#include "gantt/KPGanttSetup.h"
#include "model/KPDocumentLayout.h"

using namespace commandwalk;

namespace {

class GanttCommandWalk : public CommandWalk
{
protected:
    void SetUp() override
    {
        KPGanttSetup::install();
        CommandWalk::SetUp();
    }
    void prepare(KPDocumentNode *made) override
    {
        made->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    }
};

TEST_F(GanttCommandWalk, EveryCommandOfTheGanttLayout)
{
    // Walked with nothing selected: Active Task on a topic that has no task
    // yet, the central one included, leaves task data behind that its undo
    // keeps (the task node is made outside undo).
    const QList<qint32> walked = walkLayouts({ KPDocumentLayoutGantt }, { Kind::Nothing });
    ASSERT_EQ(walked, QList<qint32> { KPDocumentLayoutGantt });
    EXPECT_GT(ran, 0);
    EXPECT_TRUE(offered.contains(QStringLiteral("toggleCriticalPath")));
    expectEveryCommandShowedSomething();
}

} // namespace
