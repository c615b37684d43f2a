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
    // Walked with nothing selected: with a topic selected, the package keeps
    // after most commands' undo the topic's task node, which reading its task
    // makes outside undo (KPBranchNode::ensuredTaskNode).
    const QList<qint32> walked = walkLayouts({ KPDocumentLayoutGantt }, { Kind::Nothing });
    ASSERT_EQ(walked, QList<qint32> { KPDocumentLayoutGantt });
    EXPECT_GT(ran, 0);
    EXPECT_TRUE(offered.contains(QStringLiteral("toggleCriticalPath")));
    expectEveryCommandShowedSomething();
}

} // namespace
