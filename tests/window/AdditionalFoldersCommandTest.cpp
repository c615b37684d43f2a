#include "WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "app/KPAdditionalFoldersController.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace windowtest;

namespace {

class AdditionalFoldersCommandTest : public WindowTest
{
};

// Format ▸ Additional Folders… shows the document's folders as a sheet of
// its window, and closing it changes nothing.
TEST_F(AdditionalFoldersCommandTest, TheMenuItemShowsTheDocumentsFoldersOverItsWindow)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    QAction *action = controller->actionNamed(QStringLiteral("showAdditionalFoldersPanel"));
    ASSERT_TRUE(action);
    EXPECT_TRUE(KPActionRouter::shared().validateAction(action));
    const bool editedBefore = document.isDocumentEdited();
    QWidget *shownOver = nullptr;
    QTimer::singleShot(0, [&shownOver] {
        auto *sheet = qobject_cast<KPAdditionalFoldersController *>(QApplication::activeModalWidget());
        ASSERT_TRUE(sheet);
        shownOver = sheet->parentWidget();
        sheet->reject();
    });
    action->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&shownOver] { return shownOver != nullptr; }, 5000));
    EXPECT_EQ(shownOver, controller->window());
    turnRunLoop();
    EXPECT_EQ(document.isDocumentEdited(), editedBefore);
}

} // namespace
