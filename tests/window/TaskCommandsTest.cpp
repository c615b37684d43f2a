#include "window/WindowTestSupport.h"

#include "model/KPDocumentLayout.h"
#include "platform/AlertPresenter.h"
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
};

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
