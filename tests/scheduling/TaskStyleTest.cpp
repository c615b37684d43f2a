#include "TaskTestSupport.h"

#include "properties/PMProperty.h"
#include "styles/PMTaskStyle.h"

using namespace schedulingtest;

namespace {
namespace taskstyletest {

    class TaskStyleTest : public TaskDocumentTest
    {
    };

} // namespace taskstyletest
} // namespace

using namespace taskstyletest;

// Whether a task is hidden is a value of its style, read under the keys of
// its kind.
TEST_F(TaskStyleTest, TheTaskStyleFollowsTheKindOfTask)
{
    auto style = tasks.first()->taskStyle();
    EXPECT_EQ(style->prefix(), tasks.first()->isMilestone() ? "task.milestone" : "task.standard");
    EXPECT_FALSE(style->taskHidden());
    style->setTaskHidden(true);
    EXPECT_TRUE(tasks.first()->taskStyle()->taskHidden());
    EXPECT_TRUE(
        tasks.first()->propertyStorage()->property(QStringLiteral("task.hidden"))->boolValue());
    EXPECT_FALSE(tasks.last()->taskStyle()->taskHidden());
}
