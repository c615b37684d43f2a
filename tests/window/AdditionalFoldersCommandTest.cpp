/*
 * Runs the command that lists a document's additional folders, from menu action to sheet to saved
 * package. Each test finds the action by name on a window controller, has the router validate it
 * and triggers it, then works on the sheet through its table and its methods. Triggering returns
 * while the sheet is still open, so a test can look it up among the window's children and finish
 * it itself. What is then checked is the document's edited state or the folders it has kept.
 */
#include "WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "app/KPAdditionalFoldersController.h"
#include "foundation/zip/QNZipArchive.h"
#include "model/KPReferenceNode.h"
#include "package/KPDocumentPackage.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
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
    // Queued before the trigger and run once the wait below turns the event loop, by which time
    // the sheet is the active modal widget. An assertion failing in here leaves only the lambda;
    // shownOver then stays null and the wait runs out.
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
    // Must stay a reference: the folder is added to the package's own map, and a copy would leave
    // the document without it.
    QVariantMap &folders = KPDocumentPackage::additionalFolders(*node());
    KPDocumentNode::addAdditionalFolder(QStringLiteral("/tmp"), folders);
    QTemporaryDir saved;
    ASSERT_TRUE(document.saveAs(saved.filePath(QStringLiteral("map.ztdx")), nullptr));
    // Saving clears the edited state, so the edit found at the end can only come from the sheet.
    ASSERT_FALSE(document.isDocumentEdited());
    QAction *action = controller->actionNamed(QStringLiteral("showAdditionalFoldersPanel"));
    // The null test comes first, so a missing action fails here before it is validated or
    // triggered.
    ASSERT_TRUE(action && KPActionRouter::shared().validateAction(action));
    action->trigger();
    auto *sheet = controller->window()->findChild<KPAdditionalFoldersController *>();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->tableView()->rowCount(), 1);
    QTableWidgetItem *check = sheet->tableView()->item(0, 0);
    // Flips whatever state the row opened with, so the test does not depend on the default.
    check->setCheckState(check->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    sheet->doneAction();
    turnRunLoop();
    EXPECT_TRUE(document.isDocumentEdited());
}

// A map whose topic links a file lists that file's folder in Format ▸
// Additional Folders…, where it cannot be removed while the file is
// linked; the package keeps the folder, and it is there again on opening.
TEST_F(AdditionalFoldersCommandTest, TheFolderOfALinkedFileIsListedAndKept)
{
    QTemporaryDir saved;
    ASSERT_TRUE(saved.isValid());
    const QString linked = saved.filePath(QStringLiteral("Budget/plan.pdf"));
    // QFile creates no folders, so the file's folder has to exist before it is opened.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(linked).path()));
    QFile file(linked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("plan") == 4);
    // Closing flushes the four bytes to disk before the document refers to the file.
    file.close();
    a->addAttachment()->setTargetRef(QStringLiteral("file:") + linked);
    const QString path = saved.filePath(QStringLiteral("map.ztdx"));
    ASSERT_TRUE(document.saveAs(path, nullptr));
    QFile package(path);
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    // The package is a zip archive, so the saved folder list is read straight from its main entry,
    // independently of the document's own reader.
    const auto archive = QNZipArchive::initWithData(package.readAll());
    ASSERT_TRUE(archive);
    const QString main = QString::fromUtf8(archive->dataByPath(QStringLiteral("ZentalyData")));
    EXPECT_TRUE(main.contains(QStringLiteral("<AdditionalFolders.list><folderhandle Path=\"%1\"/>")
                                  .arg(QFileInfo(linked).path())))
        << main.left(600).toStdString();

    // A second document and window, so the folder can only come from the file and not from the
    // state of the first.
    KPDocument reopened;
    ASSERT_TRUE(reopened.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr));
    KPWindowController window;
    ASSERT_TRUE(showWindowOn(window, reopened));
    QAction *action = window.actionNamed(QStringLiteral("showAdditionalFoldersPanel"));
    ASSERT_TRUE(action && KPActionRouter::shared().validateAction(action));
    action->trigger();
    auto *sheet = window.window()->findChild<KPAdditionalFoldersController *>();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->tableView()->rowCount(), 1);
    // Column 0 holds the tick, column 1 the folder's path.
    EXPECT_EQ(sheet->tableView()->item(0, 1)->text(), QFileInfo(linked).path());
    sheet->tableView()->selectRow(0);
    EXPECT_FALSE(sheet->removeButton()->isEnabled());
    // Called directly, past the disabled button: the refusal has to hold in the method too, not
    // only in the interface.
    sheet->removeAction();
    EXPECT_EQ(sheet->tableView()->rowCount(), 1) << "a folder holding a linked file stays";
    // Ends the sheet while its window and document still exist; both are locals of this test.
    sheet->doneAction();
    turnRunLoop();
}

} // namespace
