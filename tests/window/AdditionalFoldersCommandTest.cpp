#include "WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "app/KPAdditionalFoldersController.h"
#include "package/KPDocumentPackage.h"

#include <QAction>
#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>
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

// Ticking a folder in the sheet is a change of the document: closing it
// would otherwise drop the folder choice unasked.
TEST_F(AdditionalFoldersCommandTest, AFolderTickedInTheSheetLeavesTheDocumentEdited)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    QVariantMap &folders = KPDocumentPackage::additionalFolders(*node());
    KPDocumentPackage::addAdditionalFolder(QStringLiteral("/tmp"), folders);
    QTemporaryDir saved;
    ASSERT_TRUE(document.saveAs(saved.filePath(QStringLiteral("map.ztdx")), nullptr));
    ASSERT_FALSE(document.isDocumentEdited());
    QAction *action = controller->actionNamed(QStringLiteral("showAdditionalFoldersPanel"));
    ASSERT_TRUE(action && KPActionRouter::shared().validateAction(action));
    action->trigger();
    auto *sheet = controller->window()->findChild<KPAdditionalFoldersController *>();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->tableView()->rowCount(), 1);
    QTableWidgetItem *check = sheet->tableView()->item(0, 0);
    check->setCheckState(check->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    sheet->doneAction();
    turnRunLoop();
    EXPECT_TRUE(document.isDocumentEdited());
}

} // namespace
