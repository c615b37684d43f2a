// Files opened in the whole program, looked at and saved as a user does:
// the windows, panes and hooks are the ones the program installs.
#include "ZentalyProgram.h"

#include "foundation/zip/QNZipArchive.h"
#include "importexport/ExportTestSupport.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPWarning.h"
#include "package/KPDocument.h"
#include "platform/AlertPresenter.h"
#include "platform/Error.h"
#include "platform/UndoManager.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "views/KPMindMapView.h"
#include "views/KPOutlineColumns.h"
#include "views/KPOutlineMapView.h"
#include "views/KPOutlineModel.h"
#include "widgets/QNInfoTag.h"
#include "window/KPTextNoteEditing.h"
#include "window/KPWindowController.h"
#include "window/WindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLocale>
#include <QMainWindow>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {
namespace openedfilestest {

    using windowtest::turnRunLoop;

    // An older package as the former version wrote it: a topic whose note
    // is a note folder holding its text and the picture the text shows.
    QByteArray olderPackageWithNotePicture()
    {
        QNZipArchive archive;
        archive.setDataForFilePath("<document><timescale type=\"standard\"/>"
                                   "<branch title=\"Trip\"><note title=\"Plan\" "
                                   "target=\"local:plan.rtfd\"/></branch></document>",
            QStringLiteral("contents.xml"));
        archive.setDataForFilePath("{\\rtf1\\ansi Bring the map "
                                   "{{\\NeXTGraphic map.png \\width160 \\height160}\xAC}\\par}",
            QStringLiteral("plan.rtfd/TXT.rtf"));
        archive.setDataForFilePath(
            exporttest::pngBytes(Qt::red, QSize(8, 8)), QStringLiteral("plan.rtfd/map.png"));
        return archive.getZipData();
    }

    class OpenedFiles : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(folder.isValid());
            program.emplace();
            program->controller().applicationWillFinishLaunching();
            // Every question is answered with its first button.
            platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &r) {
                asked << r.messageText;
                return 0;
            });
        }
        void TearDown() override
        {
            platform::AlertPresenter::setScriptedResponder({});
            program.reset();
        }

        QString write(const QString &name, const QByteArray &bytes)
        {
            const QString path = folder.filePath(name);
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path
                                                                                        : QString();
        }

        // Opens the file as File ▸ Open does and answers its window.
        KPWindowController *open(const QString &path)
        {
            program->controller().openFiles({ path });
            program->controller().applicationDidFinishLaunching();
            for (int i = 0; i < 5; ++i)
                turnRunLoop();
            const QList<QWidget *> windows = program->controller().documentWindows();
            if (windows.isEmpty())
                return nullptr;
            auto *window = qobject_cast<QMainWindow *>(windows.last());
            if (!window || !QTest::qWaitForWindowExposed(window))
                return nullptr;
            return window->findChild<KPWindowController *>(QString(), Qt::FindDirectChildrenOnly);
        }

        static void trigger(KPWindowController &controller, const char *name)
        {
            QAction *action = controller.actionNamed(QString::fromLatin1(name));
            ASSERT_TRUE(action) << name;
            turnRunLoop();
            ASSERT_TRUE(action->isEnabled()) << name;
            action->trigger();
            for (int i = 0; i < 3; ++i)
                turnRunLoop();
        }

        static void clickTopic(KPWindowController &controller, KPBranchNode *branch)
        {
            KPLayoutContext *context = controller.layoutContext();
            ASSERT_TRUE(context && branch);
            context->performLayoutIfNeeded();
            KPBranchCell *cell = context->branchCellForNode(branch);
            ASSERT_TRUE(cell);
            KPMindMapView *view = controller.mapView();
            const QRectF inView = context->convertRectFromCell(cell->bounds(), cell);
            QTest::mouseClick(
                view, Qt::LeftButton, {}, view->widgetRectFromView(inView).center().toPoint());
            for (int i = 0; i < 3; ++i)
                turnRunLoop();
        }

        QTemporaryDir folder;
        std::optional<ZentalyProgram> program;
        QStringList asked;
    };

} // namespace openedfilestest
} // namespace

using namespace openedfilestest;

// The note of an older package brings its picture in the note folder; the
// program reads the note on the first click and shows it in the notes pane,
// and the picture counts as used until then.
TEST_F(OpenedFiles, AnOlderPackagesNoteWithAPictureShowsAndNothingIsUnused)
{
    const QString path = write(QStringLiteral("trip.ztd"), olderPackageWithNotePicture());
    ASSERT_FALSE(path.isEmpty());
    KPWindowController *controller = open(path);
    ASSERT_TRUE(controller);
    EXPECT_TRUE(asked.contains(QStringLiteral("The document has obsolete format")));
    KPDocumentNode *node = controller->documentNode();
    ASSERT_TRUE(node);
    for (const auto &warning : node->warnings())
        EXPECT_FALSE(warning->info().contains(QStringLiteral("embeddedResource")))
            << warning->message().toStdString();

    KPBranchNode *trip = windowtest::branchTitledIn(node, QStringLiteral("Trip"));
    ASSERT_TRUE(trip);
    ASSERT_EQ(trip->textnotes().size(), 1);
    clickTopic(*controller, trip);
    EXPECT_EQ(controller->selectedBranch(), trip);
    trigger(*controller, "toggleTextEditor");
    ASSERT_TRUE(controller->isTextNoteVisible());
    ASSERT_TRUE(controller->textNoteEditor());
    EXPECT_TRUE(controller->textNoteEditor()->textView()->toPlainText().startsWith(
        QStringLiteral("Bring the map")));
    auto *note = qobject_cast<KPCommentNode *>(trip->textnotes().first().get());
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->relatedLinks().isEmpty()) << "the picture is in the text now";

    trigger(*controller, "showDocumentWarningsPanel");
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (const QTableWidget *table : top->findChildren<QTableWidget *>()) {
            for (int row = 0; row < table->rowCount(); ++row) {
                for (int column = 0; column < table->columnCount(); ++column) {
                    const QTableWidgetItem *item = table->item(row, column);
                    EXPECT_FALSE(item && item->text().contains(QStringLiteral("map")))
                        << item->text().toStdString();
                }
            }
        }
    }
}

// The outline's set-up kept in a package stays there when the map is saved
// without the outline ever being shown: the values this version reads and
// those only a newer one knows.
TEST_F(OpenedFiles, SavingKeepsTheSettingsOfViewsNotShown)
{
    QFile fixture(QStringLiteral(ZT_FIXTURES "/window/trip.ztdx"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    auto archive = QNZipArchive::initWithData(fixture.readAll());
    ASSERT_TRUE(archive);
    const QString part = QStringLiteral("ztsettings/setoutline");
    archive->setDataForFilePath(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><TQDocument3><setoutline "
        "OId=\"{6F1D2C3B-0060-4000-8000-000000000002}\" "
        "Owner.ref=\"{FA0C884B-D744-419A-A9D6-2FC18508FC28}\" n=\"setoutline\" "
        "ExportIsDirty=\"0\"><properties.list><p n=\"AutoHideEmpty\" v=\"0\"/>"
        "<p n=\"WrapTitlesInNewerVersion\" v=\"1\"/></properties.list></setoutline></TQDocument3>",
        part);
    const QString path = write(QStringLiteral("trip.ztdx"), archive->getZipData());
    ASSERT_FALSE(path.isEmpty());
    KPWindowController *controller = open(path);
    ASSERT_TRUE(controller);
    controller->documentNode()->rootBranches().first()->setTitle(QStringLiteral("Trip, again"));
    windowtest::pauseBetweenEdits();
    trigger(*controller, "saveDocument");
    ASSERT_FALSE(controller->document()->isDocumentEdited());

    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const auto written = QNZipArchive::initWithData(saved.readAll());
    ASSERT_TRUE(written);
    const QByteArray settings = written->dataByPath(part);
    EXPECT_TRUE(settings.contains("<p n=\"AutoHideEmpty\" v=\"0\"")) << settings.toStdString();
    EXPECT_TRUE(settings.contains("<p n=\"WrapTitlesInNewerVersion\" v=\"1\""))
        << settings.toStdString();
}

// Looking at the export sheet and leaving it changes nothing: neither the
// edited mark nor the revision and save date the document pane shows.
TEST_F(OpenedFiles, TheExportSheetLeftWithEscapeChangesNothing)
{
    QFile fixture(QStringLiteral(ZT_FIXTURES "/window/trip.ztdx"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QString path = write(QStringLiteral("trip.ztdx"), fixture.readAll());
    ASSERT_FALSE(path.isEmpty());
    KPWindowController *controller = open(path);
    ASSERT_TRUE(controller);
    KPDocument *document = controller->document();
    KPDocumentNode *node = document->documentNode();
    const qint64 revision = node->documentRevision();
    const QString saved = node->stringPropertyOr(QStringLiteral("document.lastsaved"), {});

    trigger(*controller, "exportDocument");
    QDialog *sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QDialog *dialog : controller->window()->findChildren<QDialog *>())
            if (dialog->isVisible())
                sheet = dialog;
        return sheet != nullptr;
    }));
    QTest::keyClick(sheet, Qt::Key_Escape);
    for (int i = 0; i < 3; ++i)
        turnRunLoop();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(node->documentRevision(), revision);
    EXPECT_EQ(node->stringPropertyOr(QStringLiteral("document.lastsaved"), {}), saved);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(controller->window()->isWindowModified());
}

// Packing a map without a file leaves nothing to undo and no edited mark:
// its first save writes it packed.
TEST_F(OpenedFiles, PackingAMapWithoutAFileLeavesItUnedited)
{
    // File ▸ New Mind Map document.
    program->controller().newFromTemplate(nullptr);
    for (int i = 0; i < 3; ++i)
        turnRunLoop();
    const QList<QWidget *> windows = program->controller().documentWindows();
    ASSERT_EQ(windows.size(), 1);
    auto *controller
        = windows.first()->findChild<KPWindowController *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(controller);
    KPDocument *document = controller->document();
    ASSERT_TRUE(document->fileName().isEmpty());
    ASSERT_FALSE(document->isDocumentEdited());

    trigger(*controller, "togglePack");
    EXPECT_TRUE(document->isDocumentPacked());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->undoManager()->canUndo());
    EXPECT_FALSE(controller->window()->isWindowModified());

    const QString path = folder.filePath(QStringLiteral("packed.ztdx"));
    platform::Error error;
    ASSERT_TRUE(document->saveAs(path, &error)) << error.localizedFailureReason.toStdString();
    KPDocument reopened;
    ASSERT_TRUE(reopened.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr));
    EXPECT_TRUE(reopened.isDocumentPacked());
}

// The pointer resting on a task's indicators in the Gantt chart's table tells
// of its constraint and deadline in the dates the table's cells show, not in
// the text form the package stores.
TEST_F(OpenedFiles, TheGanttIndicatorsTellTaskDatesAsTheTableShowsThem)
{
    QFile fixture(QStringLiteral(ZT_FIXTURES "/window/trip.ztdx"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QString path = write(QStringLiteral("trip.ztdx"), fixture.readAll());
    KPWindowController *controller = open(path);
    ASSERT_TRUE(controller);
    KPDocumentNode *node = controller->documentNode();
    node->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    KPBranchNode *hotel = windowtest::branchTitledIn(node, QStringLiteral("Hotel"));
    ASSERT_TRUE(hotel);
    auto *task = static_cast<KPTaskNode *>(hotel->ensuredTaskNode());
    ASSERT_TRUE(task);
    task->setConstraintType(6);
    task->setConstraintDate(QNDateTime::initWithYears(2027, 1, 5));
    task->setDeadline(QNDateTime::initWithYears(2027, 1, 4));
    controller->switchToViewWithTag(KPDocumentLayoutGantt);
    for (int i = 0; i < 3; ++i)
        turnRunLoop();
    KPOutlineMapView *table = controller->activeOutlineView();
    ASSERT_TRUE(table && table->isVisible());
    ASSERT_TRUE(table->isColumnShown(KPOutlineColumnIndicators));

    const QRect cell = table->visualRect(
        table->outlineModel()->indexForBranch(hotel, KPOutlineColumns::Indicators));
    ASSERT_FALSE(cell.isEmpty());
    QMouseEvent rest(QEvent::MouseMove, cell.center(),
        table->viewport()->mapToGlobal(cell.center()), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &rest);
    QNInfoTag *tag = QNInfoTag::sharedInstance();
    ASSERT_TRUE(tag->isVisible());
    const QString shown = tag->title();
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    EXPECT_TRUE(shown.contains(QLocale().toString(QDate(2027, 1, 5), format))) << qPrintable(shown);
    EXPECT_TRUE(shown.contains(QLocale().toString(QDate(2027, 1, 4), format))) << qPrintable(shown);
    EXPECT_FALSE(shown.contains(QStringLiteral("Y2027"))) << qPrintable(shown);
}
