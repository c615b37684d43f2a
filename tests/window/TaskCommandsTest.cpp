/*
 * Checks, on a project-management timeline with an added topic, that the two scale commands are
 * offered and that the connection command is offered exactly when its tool is registered.
 */
#include "window/WindowTestSupport.h"

#include "model/KPDocumentLayout.h"
#include "views/KPToolManager.h"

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
};

TEST_F(TaskCommandsTest, ScaleCommandsFollowTheLayoutAndToolsTheirRegistration)
{
    EXPECT_TRUE(controller->validateAction(QStringLiteral("zoomIn")));
    EXPECT_TRUE(controller->validateAction(QStringLiteral("fitToScreen")));
    // The expected value comes from the registry itself, so the test holds with or without the
    // tool registered.
    EXPECT_EQ(controller->validateAction(QStringLiteral("makeBranchConnection")),
        KPToolManager::hasToolNamed(QStringLiteral("KPConnectionTool")));
}

} // namespace
