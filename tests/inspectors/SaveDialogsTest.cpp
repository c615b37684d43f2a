/*
 * Drives the application's shared controller through its save and extract dialogs and checks the
 * files that come out. A test queues an answer for the next file dialog and then triggers the
 * window action that opens it; the answer records the dialog's folder and filters in the fixture
 * before accepting. The results are read back from disk, from the documents and from the windows.
 * Controller, styles storage and user defaults are shared by the whole process, so the fixture
 * notes the state it finds and takes down windows, documents and styles afterwards.
 */
#include "inspectors/KPCollectionPageInspector.h"
#include "inspectors/KPDocumentWarningsInspector.h"
#include "inspectors/KPInspectorsSetup.h"
#include "inspectors/KPStyleWindowCommands.h"
#include "inspectors/KPWindowGalleryCache.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "app/KPPreferences.h"
#include "package/KPDocumentController.h"
#include "package/KPDocumentPackage.h"
#include "package/ZTStyleTemplateDocument.h"
#include "platform/Error.h"
#include "platform/UserDefaults.h"
#include "styles/KPStylesStorage.h"
#include "styles/ZTStyleDocument.h"
#include "window/KPWindowServices.h"
#include "window/KPWindowSetup.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// The program's windows with the looks layer: the application's own
// controller, its save and open dialogs as the user sees them.
class SaveDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KPSchedulingSetup::install();
        KPInspectorsSetup::install(services.services());
        // Has to be read before KPWindowSetup::install below. True means no window factory was
        // there before the test, so TearDown clears the one in place; a factory found here is left
        // alone.
        madeWindows = !application.hasDocumentWindowFactory();
        // TearDown compares against this list, so that documents open before the test survive it.
        documentsBefore = application.documentController().documents();
        KPWindowSetup::install(application);
    }
    // The shared controller outlives the test: it is left as it was found.
    void TearDown() override
    {
        // Windows go before their documents, and the run loop turns in between, so work posted
        // while a window closes is handled before the loop below deletes any document.
        for (QWidget *window : application.documentWindows())
            delete window;
        turnRunLoop();
        KPDocumentController &documents = application.documentController();
        for (KPDocument *document : documents.documents()) {
            if (!documentsBefore.contains(document)) {
                // Taken off the controller's list first, so the list holds no pointer to a deleted
                // document.
                documents.removeDocument(document);
                delete document;
            }
        }
        if (madeWindows)
            application.setDocumentWindowFactory(nullptr);
        for (const QString &style : QDir(KPPreferences::userStylesFolder()).entryList(QDir::Files))
            QFile::remove(QDir(KPPreferences::userStylesFolder()).filePath(style));
        // Told only after the files are gone, so that the shared storage does not carry their
        // styles into the next test.
        KPStylesStorage::sharedStorage().changedCustomStyles();
    }

    KPWindowController *controllerOf(QWidget *window) const
    {
        // Gives null when the window's delegate is not a KPWindowController.
        return qobject_cast<KPWindowController *>(KPActionRouter::windowDelegate(window));
    }
    KPWindowController *frontController() const
    {
        // The last window in the list counts as the front one; the tests rely on a newly opened
        // window being there.
        const QList<QWidget *> windows = application.documentWindows();
        return windows.isEmpty() ? nullptr : controllerOf(windows.last());
    }
    void trigger(KPWindowController *on, const char *name)
    {
        // A modal dialog opened by the action runs inside trigger(), so its answer has to be
        // queued beforehand. A missing action fails the test but returns only from this helper.
        QAction *action = on->actionNamed(QString::fromLatin1(name));
        ASSERT_TRUE(action) << name;
        action->trigger();
        turnRunLoop();
    }
    // Answers the next save dialog with the name, noting where it opened and
    // what it offered.
    void answerSaveDialogWith(const QString &name)
    {
        // The zero timer fires from the event loop the modal dialog runs, so call this before the
        // action that opens the dialog. If no file dialog is active by then, nothing is accepted
        // and shownFolder and offered keep their earlier values.
        QTimer::singleShot(0, [this, name] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shownFolder = dialog->directory().absolutePath();
            offered = dialog->nameFilters();
            dialog->selectFile(name);
            // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
            // through the base still runs the file dialog's own version.
            static_cast<QDialog *>(dialog)->accept();
        });
    }

    KPWindowServicesScope services;
    KPAppController &application = KPAppController::sharedController();
    bool madeWindows = false;
    QList<KPDocument *> documentsBefore;
    QString shownFolder;
    QStringList offered;
};

// Format > New Style..., then Save: the save dialog opens in the user's
// styles folder and offers style files only; the style file written joins
// the map windows' style gallery, and opening it from the command line
// shows it as a style being designed again.
TEST_F(SaveDialogsTest, ANewStyleIsSavedAsAStyleFileTheGalleryListsAndReopens)
{
    application.newFromTemplate(nullptr);
    KPWindowController *map = frontController();
    ASSERT_TRUE(map);
    KPStyleWindowCommands *looks = KPStyleWindowCommands::of(map);
    ASSERT_TRUE(looks);
    // Reads the gallery anew on each call, so it can be used before and after saving. Without the
    // expected gallery it gives no titles, which passes the first check below but fails the one
    // after the save.
    const auto styleTitles = [looks] {
        QStringList titles;
        auto *gallery
            = qobject_cast<KPCollectionPageInspector *>(looks->galleries()->stylesControllerForKey());
        for (const QVariant &item : gallery ? gallery->items() : QVariantList())
            titles << item.toMap().value(QStringLiteral("Title")).toString();
        return titles;
    };
    EXPECT_FALSE(styleTitles().contains(QStringLiteral("Sunny")));

    trigger(map, "createCustomStyle");
    KPWindowController *design = frontController();
    ASSERT_NE(design, map);
    ASSERT_TRUE(design->documentNode()->isStyleTemplate());
    // The name is given without an ending; the file checked below is "Sunny.styles".
    answerSaveDialogWith(QStringLiteral("Sunny"));
    trigger(design, "saveAsCustomStyle");
    EXPECT_EQ(shownFolder, QDir(KPPreferences::userStylesFolder()).absolutePath());
    EXPECT_EQ(offered, QStringList({ "Zentaly Styles (*.styles)" }));
    const QString path = QDir(KPPreferences::userStylesFolder()).filePath(QStringLiteral("Sunny.styles"));
    platform::Error error;
    // A separate object reads the file, so the check covers what reached the disk and not what the
    // design window holds in memory.
    const ZTStyleDocument written(path, ZTStyleDocument::type(), &error);
    ASSERT_TRUE(error.isNull()) << error.localizedFailureReason.toStdString();
    EXPECT_FALSE(written.styles().isEmpty());
    EXPECT_EQ(design->document()->fileName(), path);
    EXPECT_FALSE(design->document()->isDocumentEdited());
    // The map window stayed open during the save, so its gallery must pick up the new style
    // without being reopened.
    EXPECT_TRUE(styleTitles().contains(QStringLiteral("Sunny")));

    delete application.windowForDocument(design->document());
    turnRunLoop();
    application.openFiles({ path });
    KPWindowController *reopened = frontController();
    ASSERT_TRUE(reopened);
    // The map window is still open and would be the front one if opening the file had shown no
    // window.
    ASSERT_NE(reopened, map);
    EXPECT_TRUE(qobject_cast<ZTStyleTemplateDocument *>(reopened->document()));
    EXPECT_TRUE(reopened->documentNode()->isStyleTemplate());
}

// A map's save dialog opens where the last map was saved.
TEST_F(SaveDialogsTest, AMapsSaveDialogOpensInTheLastDocumentFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A fresh folder no other test has used, so the dialog can open there only by following this
    // default.
    platform::UserDefaults::standard().setString(QStringLiteral("KPLastDocumentFolder"), folder.path());
    application.newFromTemplate(nullptr);
    KPWindowController *map = frontController();
    ASSERT_TRUE(map);
    map->documentNode()->rootBranches().first()->setTitle(QStringLiteral("Plan"));
    pauseBetweenEdits();
    answerSaveDialogWith(QStringLiteral("Plan"));
    trigger(map, "saveDocument");
    EXPECT_EQ(shownFolder, QDir(folder.path()).absolutePath());
    EXPECT_EQ(offered, QStringList({ "Zentaly Document (*.ztdx)" }));
    EXPECT_EQ(map->document()->fileName(), folder.filePath(QStringLiteral("Plan.ztdx")));
    // The temporary folder is deleted at the end of the test, so the default must not go on
    // pointing to it.
    platform::UserDefaults::standard().removeObject(QStringLiteral("KPLastDocumentFolder"));
}

// Document Warnings > Extract, as the program has it: an unpacked document
// still holding an embedded file warns of it on opening; Extract asks where
// the file goes, writes it there and takes it out of the package.
TEST_F(SaveDialogsTest, DocumentWarningsExtractAnEmbeddedFileWhereTheUserSays)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("plan.ztdx"));
    {
        // The block ends this document's life before the file is opened, so what is examined later
        // was read from disk.
        KPDocument made;
        ASSERT_TRUE(made.initWithType(KPDocument::ZentalyDocumentType, nullptr));
        made.documentNode()->addRootBranch(branchTitled(QStringLiteral("Plan")));
        KPDocumentPackage::setDataNamed(
            *made.documentNode(), "the budget", QStringLiteral("Resources/budget.pdf"));
        ASSERT_TRUE(made.saveAs(path, nullptr));
    }
    // Forgets any folder remembered from an earlier extraction.
    platform::UserDefaults::standard().removeObject(QStringLiteral("KPLastExtractFolder"));
    KPDocument *document = application.openDocument(path);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->documentNode()->warnings().size(), 1);
    KPWindowController *window = controllerOf(application.windowForDocument(document));
    // The warnings panel is a single shared one, so the document's window is made active before
    // the panel is shown.
    QApplication::setActiveWindow(window->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
    trigger(window, "showDocumentWarningsPanel");
    KPDocumentWarningsInspector &panel = KPDocumentWarningsInspector::sharedInspector();
    ASSERT_TRUE(panel.window()->isVisible());
    ASSERT_EQ(panel.tableView()->rowCount(), 1);
    panel.tableView()->selectRow(0);
    // Called directly, so that the button matches the selected row before its text is read.
    panel.updateControls();
    ASSERT_EQ(panel.solveButton()->text(), QStringLiteral("Extract"));

    const QString extracted = folder.filePath(QStringLiteral("budget.pdf"));
    // A full path, so the file lands in the test's folder wherever the dialog opens.
    answerSaveDialogWith(extracted);
    QTest::mouseClick(panel.solveButton(), Qt::LeftButton);
    turnRunLoop();
    // The filter follows the ending of the embedded file, here "budget.pdf".
    EXPECT_EQ(offered, QStringList({ "*.pdf" }));
    QFile written(extracted);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("the budget"));
    EXPECT_TRUE(document->documentNode()->warnings().isEmpty());
    EXPECT_FALSE(document->documentNode()->hasInternalResourceForName(QStringLiteral("budget.pdf")));
    EXPECT_EQ(panel.tableView()->rowCount(), 0);
    // The shared panel outlives the test and would otherwise stay on screen.
    panel.window()->hide();
}

} // namespace
