// The export sheet, quick export and the runs they start, with fake writers
// where the format's own writer is installed by someone else.
#include "ExportTestSupport.h"

#include "gantt/KPGanttSetup.h"
#include "importexport/KPExportOptions.h"
#include "importexport/KPExportPanelController.h"
#include "importexport/KPExportWindowCommands.h"
#include "importexport/KPExportWriters.h"
#include "importexport/KPHTMLExportRun.h"
#include "importexport/KPImportExportSetup.h"
#include "importexport/KPPictureExportViewController.h"
#include "importexport/KPPublisherDocumentView.h"
#include "importexport/KPSelectRootPanelController.h"
#include "layout/KPLayoutContext.h"
#include "model/KPDocumentLayout.h"
#include "platform/NotificationCenter.h"
#include "window/KPIntermediateXMLExport.h"
#include "window/KPToolButtonCell.h"
#include "window/KPWindowServices.h"

#include <QAbstractButton>
#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <sys/resource.h>

namespace {

using namespace exporttest;
using Sheet = KPExportPanelController;

// Makes a square one-colour PNG in memory. The width serves as a mark: a test that reads the
// exported file back can tell from it which writer's picture arrived.
QByteArray pngOf(int width)
{
    QImage image(width, width, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray data;
    QBuffer buffer(&data);
    // The buffer writes straight into `data`, and the format has to be named in the save call
    // because there is no file name to take it from.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// Writes fail beyond `bytes` bytes while it lives, as on a full disk.
class FileSizeLimit
{
public:
    // The signal is ignored before the limit is lowered: by default SIGXFSZ ends the process,
    // whereas with it ignored a write past the limit merely fails. Only the soft limit is changed,
    // so the destructor can raise it again without special rights.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &_previous);
        _handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in reverse, the limit first, so that the signal stays ignored for as long as the
    // small limit is in force.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &_previous);
        std::signal(SIGXFSZ, _handler);
    }

private:
    rlimit _previous {};
    void (*_handler)(int) = nullptr;
};

// Runs the sheet against a real window but with scripted panels, recorded alerts and fake writers.
// The writers are kept in one registry for the whole program, so SetUp empties it, each test puts
// in what it needs and TearDown clears it again. A format without a writer counts as not
// available, which several tests use to choose what the sheet offers.
class ExportSheetTest : public windowtest::WindowTest
{
protected:
    QTemporaryDir dir;
    ScriptedPanels panels;
    AlertLog alerts;
    QStringList written; // the writers called, with their destinations

    // The desktop's save panel for a picture in the test folder, its answers
    // gathered into `answers`; the scripted panels are back after the test.
    QFileDialog *openDesktopSavePanel(QStringList &answers)
    {
        // With no panels in the services, current() gives the desktop's own, which opens a real
        // QFileDialog under the window. The scripted panels have to be put back by the calling
        // test before it goes on to use them.
        services->exportPanels = nullptr;
        KPExportPanels::SaveRequest request;
        request.formats = { { QStringLiteral("JPEG"), QStringLiteral("jpg"), Sheet::Picture } };
        request.directory = dir.path();
        // The callback keeps a reference to `answers`, so the caller's list has to outlive the
        // panel.
        KPExportPanels::current().chooseSavePath(
            controller->window(), request, [&answers](const QString &path, qint32) { answers << path; });
        return controller->window()->findChild<QFileDialog *>();
    }

    KPWindowServicesScope services;
    // The RTF and picture writers are noted before the registry is cleared; noted afterwards, they
    // would be empty and TearDown would have nothing to give back.
    void SetUp() override
    {
        KPImportExportSetup::install(services.services());
        windowtest::WindowTest::SetUp();
        installedRTF = KPExportWriters::rtfWriter();
        installedPicture = KPExportWriters::pictureWriter();
        // Each test installs the writers it uses.
        clearWriters();
    }
    void TearDown() override
    {
        // The other tests of the program find the writers set up at start.
        clearWriters();
        KPExportWriters::setRTFWriter(installedRTF);
        KPExportWriters::setPictureWriter(installedPicture);
        windowtest::WindowTest::TearDown();
    }
    KPExportWriters::RTFWriter installedRTF;
    KPExportWriters::PictureWriter installedPicture;
    // Setting an empty function removes a writer: the tile of the format is then disabled and
    // quick export no longer offers it.
    static void clearWriters()
    {
        for (auto kind :
            { KPExportWriters::Word, KPExportWriters::PowerPoint, KPExportWriters::HTML })
            KPExportWriters::setDocumentWriter(kind, {});
        KPExportWriters::setRTFWriter({});
        KPExportWriters::setPictureWriter({});
    }
    // The Word, PowerPoint and HTML fakes record the destination and report success without
    // creating a file. A test that looks for such a file afterwards must install a writer of its
    // own.
    void installAllWriters()
    {
        for (auto kind :
            { KPExportWriters::Word, KPExportWriters::PowerPoint, KPExportWriters::HTML })
            KPExportWriters::setDocumentWriter(kind,
                [this](KPWindowController *, KPBranchNode *, const QString &path, const QString &,
                    const QVariantMap &, QString *) {
                    written << path;
                    return true;
                });
        // The RTF writer returns bytes and leaves the writing to the run. The 4000 spaces make the
        // text larger than the 1024 bytes AFailedWriteLeavesTheOldFileWhole allows, so that write
        // has to fail.
        KPExportWriters::setRTFWriter(
            [](KPWindowController *, KPBranchNode *branch, const QString &, bool, const QString &) {
                return KPExportWriters::RTFResult { true,
                    "{\\rtf1 " + branch->title().toUtf8() + QByteArray(4000, ' ') + "}", {} };
            });
        // The format number goes into `written` so that a test can tell which options reached the
        // writer. Previews call this writer too, so opening a sheet on the picture pane can
        // already add entries.
        KPExportWriters::setPictureWriter(
            [this](KPWindowController *, const QVariantMap &options, const QSizeF &, QString *) {
                written << QStringLiteral("picture %1")
                               .arg(options.value("PictureExport_PictureFormat").toInt());
                return pngOf(64);
            });
    }
    QVariantMap &exportSet() { return node()->optionsForName(QStringLiteral("export")); }
    // Gives each tile's tag and state in one number, in tile order. An enabled tile shows its tag
    // and a disabled one -tag - 10; the offset is needed because Word's tag is 0, which a bare
    // minus sign could not mark. Picture, for example, is 5 when enabled and -15 when not.
    QList<qint32> enabledTiles(Sheet &sheet)
    {
        QList<qint32> types;
        for (QAbstractButton *tile : sheet.tiles())
            types << (tile->isEnabled() ? tile->property("tag").toInt()
                                        : -tile->property("tag").toInt() - 10);
        return types;
    }
};

// Project XML is allowed only with the project management time scale, and HTML drops out in the
// Gantt layout. The cases share one window and undo nothing, so the Gantt case has to stay last.
TEST_F(ExportSheetTest, TheAllowedTypesFollowTheLayoutAndTheTimeScale)
{
    struct Case
    {
        qint32 timeScale;
        bool gantt;
        QList<qint32> allowed;
    };
    for (const Case &c : { Case { 0, false,
                               { Sheet::Word, Sheet::PowerPoint, Sheet::RTF, Sheet::Picture,
                                   Sheet::HTML, Sheet::ZentalyXML, Sheet::OPML } },
             Case { KPDocumentTimeScaleProjectManagement, false,
                 { Sheet::Word, Sheet::PowerPoint, Sheet::RTF, Sheet::Picture, Sheet::HTML,
                     Sheet::ProjectXML, Sheet::ZentalyXML, Sheet::OPML } },
             Case { KPDocumentTimeScaleProjectManagement, true,
                 { Sheet::Word, Sheet::PowerPoint, Sheet::RTF, Sheet::Picture, Sheet::ProjectXML,
                     Sheet::ZentalyXML, Sheet::OPML } } }) {
        node()->setTimeScaleType(c.timeScale);
        if (c.gantt) {
            // The Gantt parts are put into the services before the window is switched to the
            // layout that belongs to them.
            KPGanttSetup::install(services.services());
            controller->setDocumentLayout(KPDocumentLayoutGantt);
        }
        QList<qint32> allowed;
        // The range goes past both ends of the known kinds, so numbers that stand for no format
        // are shown to be refused as well.
        for (qint32 type = -1; type <= 12; ++type) {
            if (Sheet::isAllowedExportType(type, controller.get()))
                allowed << type;
        }
        EXPECT_EQ(allowed, c.allowed) << c.timeScale << c.gantt;
    }
}

TEST_F(ExportSheetTest, TheWindowsExportCommandsOpenTheSheet)
{
    QAction *exportItem = controller->actionNamed(QStringLiteral("exportDocument"));
    QAction *quickItem = controller->actionNamed(QStringLiteral("quickExport"));
    ASSERT_TRUE(exportItem && quickItem);
    // The cast gives null if some other object answers the command, so this also checks that the
    // export commands are the ones connected to the window.
    auto *commands = qobject_cast<KPExportWindowCommands *>(
        controller->responderForCommand(QByteArrayLiteral("exportDocument")));
    ASSERT_NE(commands, nullptr);
    EXPECT_TRUE(commands->validateUserInterfaceItem(exportItem));
    EXPECT_TRUE(commands->validateUserInterfaceItem(quickItem));

    // The picture is the only format given a writer. That is why the sheet opens on it, and why
    // quick export further down offers the picture beside the XML formats, which need no writer.
    KPExportWriters::setPictureWriter([](auto...) { return pngOf(8); });
    commands->exportDocument(exportItem);
    QDialog *sheet = nullptr;
    for (auto *dialog : controller->window()->findChildren<QDialog *>()) {
        if (dialog->isVisible())
            sheet = dialog;
    }
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // Asked again while the sheet is up (or its export runs), the command
    // leaves the sheet in use alone.
    KPExportPanelController *inUse = commands->sheet();
    commands->exportDocument(exportItem);
    ASSERT_EQ(commands->sheet(), inUse);
    // The kinds are the sheet's tool cells; a click on the shown one keeps it.
    const QList<KPToolButtonCell *> cells = sheet->findChildren<KPToolButtonCell *>();
    ASSERT_FALSE(cells.isEmpty());
    KPToolButtonCell *shown = nullptr;
    for (KPToolButtonCell *cell : cells) {
        if (cell->isChecked())
            shown = cell;
    }
    ASSERT_TRUE(shown);
    QTest::mouseClick(shown, Qt::LeftButton);
    EXPECT_TRUE(shown->isChecked());
    // Closing the sheet by rejecting its dialog counts as Cancel: the kind shown is stored as
    // lastView. It also ends the sheet's use, so the quick export below can begin.
    sheet->reject();
    EXPECT_EQ(exportSet().value(QStringLiteral("lastView")), Sheet::Picture);

    // Quick export offers the formats with writers: here the picture and the XML.
    panels.savePath.clear();
    commands->quickExport(quickItem);
    ASSERT_EQ(panels.saveRequests.size(), 1);
    QStringList offered;
    for (const auto &format : panels.saveRequests[0].formats)
        offered << format.extension;
    // OPML and the exchange XML are there without a writer. Project XML is missing because the
    // document has no project management time scale.
    EXPECT_EQ(offered, (QStringList { "jpg", "xml", "opml" }));
}

// A save panel's answer may come twice: the desktop's dialog, once closed,
// finishes again when a Return reaches its name field (through a completion
// list still open), and a panel of another kind may simply answer twice.
// The second answer arrives while the run of the first turns the event loop:
// it starts no run inside it, and the sheet stays the window's, and in use,
// while the window's export command is asked again meanwhile.
TEST_F(ExportSheetTest, ASecondAnswerOfTheSavePanelStartsNoSecondRun)
{
    QAction *exportItem = controller->actionNamed(QStringLiteral("exportDocument"));
    QAction *quickItem = controller->actionNamed(QStringLiteral("quickExport"));
    auto *commands = qobject_cast<KPExportWindowCommands *>(
        controller->responderForCommand(QByteArrayLiteral("exportDocument")));
    ASSERT_TRUE(exportItem && quickItem && commands);
    alerts.answer = 1; // the exported file is not opened

    // Answers twice, the second time from inside the run.
    struct TwiceAnswering : ScriptedPanels
    {
        // Keeps the answer function so that the picture writer below can call it a second time
        // while the first run is still going on.
        SaveDone answer;
        void chooseSavePath(QWidget *window, const SaveRequest &request, SaveDone done) override
        {
            // The copy has to be made first, since the next line moves `done` away.
            answer = done;
            ScriptedPanels::chooseSavePath(window, request, std::move(done));
        }
    };
    // The desktop's panel answers once, however often its dialog finishes.
    {
        QStringList answers;
        QFileDialog *panel = openDesktopSavePanel(answers);
        ASSERT_TRUE(panel && panel->isVisible());
        panel->selectFile(dir.filePath(QStringLiteral("once.jpg")));
        // QFileDialog's own accept() is protected, but it can be called through the base class,
        // where it is public. The call is virtual, so the file dialog's version still runs.
        QDialog *dialog = panel;
        dialog->accept();
        dialog->accept();
        // Turns the event loop, so that an answer delivered late by either accept() would be
        // counted before the list is compared.
        QTest::qWait(20);
        EXPECT_EQ(answers, QStringList { dir.filePath(QStringLiteral("once.jpg")) });
        services->exportPanels = &panels;
    }
    for (const bool desktop : { true, false }) {
        SCOPED_TRACE(desktop ? "the desktop's save panel" : "a panel answering twice");
        const QString path = dir.filePath(
            desktop ? QStringLiteral("desktop.jpg") : QStringLiteral("scripted.jpg"));
        std::optional<TwiceAnswering> twice;
        if (desktop) {
            services->exportPanels = nullptr;
        } else {
            twice.emplace();
            twice->savePath = path;
            twice->saveTag = Sheet::Picture;
        }
        // `runs` counts whole-picture requests and `held` stays true only while each of them finds
        // the same sheet still exporting. Both are changed by the writer below, which captures
        // them by reference.
        int runs = 0;
        bool held = true;
        QPointer<Sheet> sheet;
        KPExportWriters::setPictureWriter(
            [&](KPWindowController *, const QVariantMap &, const QSizeF &size, QString *) {
                // A preview asks for its own size, a run for the whole picture.
                if (size.isValid())
                    return pngOf(8);
                // Only the first run gives the second answer, as the sheet can be looked up only
                // once its run is under way. Were that answer accepted, this writer would be
                // entered again and `runs` would reach 2.
                if (++runs == 1) {
                    sheet = commands->sheet();
                    if (twice)
                        twice->answer(path, Sheet::Picture);
                }
                // The run turns the event loop, as a converter's wait does.
                QTest::qWait(20);
                commands->exportDocument(exportItem);
                // Checked after the export command has been asked again in the middle of the run:
                // a sheet replaced, deleted or marked as finished by that command turns `held`
                // false for good.
                held = held && sheet && commands->sheet() == sheet && sheet->isExporting();
                return pngOf(8);
            });
        commands->quickExport(quickItem);
        if (desktop) {
            QPointer<QFileDialog> panel;
            // Looks for the visible dialog, because a panel closed earlier may still be a child of
            // the window while it waits to be deleted.
            for (auto *dialog : controller->window()->findChildren<QFileDialog *>()) {
                if (dialog->isVisible())
                    panel = dialog;
            }
            ASSERT_TRUE(panel);
            panel->selectFile(path);
            QDialog *dialog = panel;
            dialog->accept();
            ASSERT_FALSE(panel->isVisible());
            // The panel is already closed here and finishes a second time, the case of a Return
            // that reaches its name field late.
            dialog->accept();
        }
        // The desktop panel's answer may come only once the event loop turns, so the check waits
        // for a run to have started and ended. Looking at the sheet alone would pass before
        // anything had happened.
        EXPECT_TRUE(QTest::qWaitFor([&] { return runs > 0 && (!sheet || !sheet->isExporting()); }));
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(held);
        EXPECT_TRUE(sheet && commands->sheet() == sheet);
        EXPECT_TRUE(QFileInfo(path).size() > 0);
        // The writer captures variables of this pass by reference, so it is taken out of the
        // registry before they go out of scope.
        KPExportWriters::setPictureWriter({});
        twice.reset();
        services->exportPanels = &panels;
    }
}

// The desktop's save panel asks before it replaces a file; a Return from the
// name field's completion list accepts the panel again while it asks. The
// panel takes that second answer neither then nor after it has closed: the
// first answer stands, and the question is not freed under its own loop.
TEST_F(ExportSheetTest, TheDesktopsSavePanelTakesNoAnswerWhileItAsksToReplace)
{
    // The file is written in a block of its own, so it is closed and on disk before the panel
    // checks whether the name is taken.
    const QString existing = dir.filePath(QStringLiteral("taken.jpg"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    QStringList answers;
    QPointer<QFileDialog> panel = openDesktopSavePanel(answers);
    ASSERT_TRUE(panel && panel->isVisible());
    panel->selectFile(existing);

    // accept() does not return while the question is open, so the reply has to come from a timer
    // running in the question's own event loop. The function captures itself and the flags by
    // reference, which holds because the test outlives those calls.
    bool asked = false;
    std::function<void()> answerQuestion = [&] {
        auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!question) {
            // The question is not up yet, so look again in 5 milliseconds rather than giving up.
            QTimer::singleShot(5, answerQuestion);
            return;
        }
        asked = true;
        // Accepts the panel again under another name while the question is still open, and lets
        // the event loop turn so that a wrongly taken answer or an early deletion would show
        // before Yes is clicked.
        if (panel) {
            panel->selectFile(dir.filePath(QStringLiteral("other.jpg")));
            QDialog *dialog = panel;
            dialog->accept();
            QTest::qWait(20);
        }
        question->button(QMessageBox::Yes)->click();
    };
    // The timer has to be set before accept(), which blocks until the question is answered.
    QTimer::singleShot(0, answerQuestion);
    QDialog *dialog = panel;
    dialog->accept();
    QTest::qWait(20);
    EXPECT_TRUE(asked);
    EXPECT_EQ(answers.size(), 1);
    // The panel answers with the name in its field when the question ends.
    if (panel)
        QTest::qWaitFor([&] { return !panel; });
    // The QPointer turns null once the panel has been deleted, so this shows that the panel goes
    // away after its answer.
    EXPECT_FALSE(panel);
    services->exportPanels = &panels;
}

TEST_F(ExportSheetTest, TilesOfFormatsWithoutWritersAreDisabled)
{
    Sheet sheet;
    sheet.beginSheetForWindowController(controller.get());
    ASSERT_TRUE(sheet.exportPanel() && sheet.exportPanel()->isVisible());
    // No writer at all: every tile is off (tag t shows as -t - 10).
    EXPECT_EQ(enabledTiles(sheet), (QList<qint32> { -10, -11, -14, -15, -16 }));
    // Each sheet is cancelled before the next one begins on the same window, and a cancelled sheet
    // must not count as exporting.
    sheet.cancelButtonClick();
    EXPECT_FALSE(sheet.isExporting());

    KPExportWriters::setPictureWriter([](auto...) { return pngOf(8); });
    Sheet next;
    next.beginSheetForWindowController(controller.get());
    // The tags in order are 0, 1, 4, 5 and 6. With the picture writer installed, only the 5 turns
    // positive, and the sheet opens on that kind because it is the one it can export.
    EXPECT_EQ(enabledTiles(next), (QList<qint32> { -10, -11, -14, 5, -16 }));
    EXPECT_EQ(next.shownPaneType(), Sheet::Picture);
    ASSERT_TRUE(next.pictureViewController());
    EXPECT_TRUE(next.pictureViewController()->hasPreview());
    next.cancelButtonClick();
}

// Each tile shows its kind's picture above its title; the sheet is as high as
// the pane shown needs, growing and shrinking as the tiles are clicked.
TEST_F(ExportSheetTest, TilesShowTheirPicturesAndTheSheetFitsThePaneShown)
{
    installAllWriters();
    Sheet sheet;
    sheet.beginSheetForWindowController(controller.get());
    QDialog *panel = sheet.exportPanel();
    ASSERT_TRUE(panel && panel->isVisible());
    // The tiles are found by their tag property, so the test depends neither on their order nor on
    // their titles.
    QAbstractButton *word = nullptr;
    QAbstractButton *rtf = nullptr;
    for (QAbstractButton *tile : sheet.tiles()) {
        EXPECT_FALSE(tile->icon().isNull()) << tile->text().toStdString();
        if (tile->property("tag").toInt() == Sheet::Word)
            word = tile;
        if (tile->property("tag").toInt() == Sheet::RTF)
            rtf = tile;
    }
    ASSERT_TRUE(word && rtf);
    QTest::mouseClick(word, Qt::LeftButton);
    // The new height is settled in the event loop, so it is measured only after a short wait, here
    // and after the clicks below.
    QTest::qWait(20);
    const int wordHeight = panel->height();
    QTest::mouseClick(rtf, Qt::LeftButton);
    QTest::qWait(20);
    ASSERT_EQ(sheet.shownPaneType(), Sheet::RTF);
    const int rtfHeight = panel->height();
    // The margin of 100 pixels asks for a real change of height, more than a difference of a few
    // pixels in spacing.
    EXPECT_LT(rtfHeight, wordHeight - 100);
    // The pane shown is whole: nothing of it is cut off.
    QWidget *pane = sheet.exportOptionsView(Sheet::RTF);
    EXPECT_GE(pane->height(), pane->minimumSizeHint().height());
    QTest::mouseClick(word, Qt::LeftButton);
    QTest::qWait(20);
    // Going back to Word must give the first height again, which shows that the sheet does not
    // keep growing or shrinking with each switch.
    EXPECT_EQ(panel->height(), wordHeight);
    sheet.cancelButtonClick();
}

TEST_F(ExportSheetTest, ThePicturePreviewFollowsTheComposedPrintImage)
{
    // No picture yet, as while a publisher page is still loading.
    KPExportWriters::setPictureWriter([](auto...) { return QByteArray(); });
    // The pane asks the writer for its preview while it is constructed. An empty result without a
    // reason means that the picture is still to come, so the progress indicator is shown.
    KPPictureExportViewController pane(KPExportOptions::pictureExportOptions(), controller.get());
    EXPECT_FALSE(pane.hasPreview());
    EXPECT_TRUE(pane.showsProgressIndicator());
    KPExportWriters::setPictureWriter([](auto...) { return pngOf(8); });
    // Replacing the writer tells the pane nothing; the notification is what makes it ask again.
    platform::NotificationCenter::defaultCenter().post(
        KPPublisherDocumentView::ImageChangedNotification);
    EXPECT_TRUE(pane.hasPreview());
    EXPECT_FALSE(pane.showsProgressIndicator());
    // A map with nothing to export says so; nothing is to come.
    KPExportWriters::setPictureWriter([](KPWindowController *, const QVariantMap &, const QSizeF &, QString *reason) {
        *reason = QStringLiteral("Nothing to export");
        return QByteArray();
    });
    // Changing the option off and on again makes the pane ask for a new preview twice and leaves
    // the option on.
    pane.setExportOption(QStringLiteral("PictureExport_IncludeFloatingPictures"), false);
    pane.setExportOption(QStringLiteral("PictureExport_IncludeFloatingPictures"), true);
    EXPECT_FALSE(pane.hasPreview());
    EXPECT_FALSE(pane.showsProgressIndicator());
}

TEST_F(ExportSheetTest, TheSheetAndQuickExportStartFromTheLastKind)
{
    installAllWriters();
    // The sheet and quick export can start from different kinds. The sheet has no pane for the XML
    // formats, so a stored 9 opens it on Word, while quick export keeps OPML. Project XML, stored
    // as 7, is not allowed here, and quick export takes the exchange XML instead; 12 lies beyond
    // the last kind and gives OPML.
    struct Case
    {
        // An invalid QVariant stands for a document that has no lastView yet, as opposed to one
        // that stores 0.
        QVariant lastView;
        qint32 sheet;
        qint32 quick;
    };
    // lastView is the number the document stores.
    for (const Case &c : { Case { {}, Sheet::Word, Sheet::Word }, Case { 2, Sheet::RTF, Sheet::RTF },
             Case { 7, Sheet::Word, Sheet::ZentalyXML }, Case { 9, Sheet::Word, Sheet::OPML },
             Case { 12, Sheet::Word, Sheet::OPML }, Case { 5, Sheet::Picture, Sheet::Picture } }) {
        SCOPED_TRACE(c.lastView.toString().toStdString());
        exportSet().remove(QStringLiteral("lastView"));
        if (c.lastView.isValid())
            exportSet().insert(QStringLiteral("lastView"), c.lastView);
        Sheet sheet;
        sheet.beginSheetForWindowController(controller.get());
        EXPECT_EQ(sheet.shownPaneType(), c.sheet);
        sheet.cancelButtonClick();
        // Cancelling stores the kind the sheet showed.
        EXPECT_EQ(exportSet().value(QStringLiteral("lastView")), c.sheet);
        // Cancelling the sheet has just overwritten lastView, so the case's value is put back for
        // quick export to start from the same state.
        exportSet().remove(QStringLiteral("lastView"));
        if (c.lastView.isValid())
            exportSet().insert(QStringLiteral("lastView"), c.lastView);
        // An empty path makes the scripted panel answer as if cancelled: the request is recorded,
        // but nothing is exported.
        panels.savePath.clear();
        sheet.beginQuickExportSheetForWindowController(controller.get());
        ASSERT_FALSE(panels.saveRequests.isEmpty());
        EXPECT_EQ(panels.saveRequests.last().selectedTag, c.quick);
    }
    // Quick export offers every allowed format; Project XML is not allowed here.
    QList<qint32> offered;
    for (const auto &format : panels.saveRequests.last().formats)
        offered << format.tag;
    EXPECT_EQ(offered,
        (QList<qint32> { Sheet::Word, Sheet::PowerPoint, Sheet::RTF, Sheet::Picture, Sheet::HTML,
            Sheet::ZentalyXML, Sheet::OPML }));
}

// Follows one picture export from the pane to the disk: the pane's format decides the extension
// offered and the options the writer gets, and the writer's bytes end up in the chosen file.
// Format 2 goes with the name Root.png.
TEST_F(ExportSheetTest, ThePictureSheetWritesThePictureAndKeepsItsOptions)
{
    installAllWriters();
    exportSet().insert(QStringLiteral("lastView"), 5);
    Sheet sheet;
    sheet.beginSheetForWindowController(controller.get());
    ASSERT_EQ(sheet.shownPaneType(), Sheet::Picture);
    sheet.pictureViewController()->setExportOption(
        QStringLiteral("PictureExport_PictureFormat"), 2);
    panels.savePath = dir.filePath(QStringLiteral("Root.png"));
    // The previews have called the writer already, so only entries added after this point belong
    // to the export itself.
    const auto before = written.size();
    sheet.nextButtonClick();

    EXPECT_EQ(panels.saveRequests.last().name, QStringLiteral("Root.png"));
    EXPECT_EQ(written.mid(before).value(0), QStringLiteral("picture 2"));
    EXPECT_EQ(QImage(panels.savePath).width(), 64);
    // A picture's completion asks in the words every export uses.
    EXPECT_EQ(alerts.alerts.value(0),
        QStringLiteral("Picture Export has completed successfully | Do you want to open the exported project?"));
    EXPECT_EQ(node()
                  ->optionsForName(QStringLiteral("export.picture"))
                  .value("PictureExport_PictureFormat"),
        2);
    EXPECT_EQ(exportSet().value(QStringLiteral("lastView")), 5);
    EXPECT_EQ(panels.opened, QStringList { panels.savePath }); // answered Yes
    EXPECT_FALSE(sheet.isExporting());
    // An export started from the sheet ends with the kind reset to None, unlike quick export,
    // which keeps the kind it used.
    EXPECT_EQ(sheet.exportType(), Sheet::None);
}

// The sheet's options live in the document, so an export marks it edited:
// the window's title shows it as the question on closing will.
TEST_F(ExportSheetTest, AnExportShowsTheDocumentEditedInTheWindow)
{
    installAllWriters();
    // The document is made clean before the new window controller takes it over, so the window
    // starts out unmodified and any later mark comes from the export.
    document.undoManager()->removeAllActions();
    document.undoManager()->markClean();
    controller = std::make_unique<KPWindowController>();
    controller->setDocument(&document);
    ASSERT_FALSE(controller->window()->isWindowModified());
    exportSet().insert(QStringLiteral("lastView"), 5);
    Sheet sheet;
    sheet.beginSheetForWindowController(controller.get());
    panels.savePath = dir.filePath(QStringLiteral("Root.png"));
    sheet.nextButtonClick();
    ASSERT_TRUE(QFile::exists(panels.savePath));
    EXPECT_TRUE(document.isDocumentEdited());
    EXPECT_TRUE(controller->window()->isWindowModified());
}

// A picture or Word RTF file that cannot be written whole leaves the old file
// as it was.
// Panels never start in the process's working folder: a stored folder that
// still exists, else the saved document's folder, else Documents.
TEST(ExportPanelsStartingFolder, StoredThenDocumentThenDocuments)
{
    // Two separate folders, so that the result shows which of the two sources the starting folder
    // was taken from.
    QTemporaryDir stored;
    QTemporaryDir saved;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Neither this folder nor the map file below is ever created. The stored folder counts only if
    // it exists, whereas for the document it is enough that the folder around the file does.
    const QString gone = stored.filePath(QStringLiteral("gone"));
    const QString savedFile = saved.filePath(QStringLiteral("Map.zmap"));
    const struct {
        QString stored, document, expected;
    } cases[] = {
        { stored.path(), savedFile, stored.path() },
        { {}, savedFile, saved.path() },
        { gone, savedFile, saved.path() },
        { gone, {}, documents },
        { {}, {}, documents },
    };
    for (const auto &c : cases)
        EXPECT_EQ(KPExportPanels::startingFolder(c.stored, c.document), c.expected)
            << c.stored.toStdString() << " | " << c.document.toStdString();
}

TEST_F(ExportSheetTest, TheSavePanelStartsInDocumentsWhenNothingWasStored)
{
    installAllWriters();
    // Other exports leave their folder in the user defaults, which are shared by the whole
    // program, so the entry is removed to get the state of a first export.
    platform::UserDefaults::standard().removeObject(QStringLiteral("KPLastExportFolder"));
    panels.savePath.clear();
    Sheet sheet;
    sheet.beginQuickExportSheetForWindowController(controller.get());
    ASSERT_FALSE(panels.saveRequests.isEmpty());
    // Works out the expected folder by the same order of choice, so the check holds whether or not
    // the test's document has a file name.
    const QString expected = controller->document()->fileName().isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        : QFileInfo(controller->document()->fileName()).absolutePath();
    EXPECT_EQ(panels.saveRequests.last().directory, expected);
    EXPECT_NE(panels.saveRequests.last().directory, QDir::currentPath());
}

TEST_F(ExportSheetTest, AFailedWriteLeavesTheOldFileWhole)
{
    installAllWriters();
    // Has to come after installAllWriters(), which would otherwise put the 64 pixel writer back.
    KPExportWriters::setPictureWriter([](auto...) { return pngOf(400); });
    // Output format 1 writes a single .rtf file. Without it the export is an .rtfd, and there
    // would be no one old file to compare with.
    node()
        ->optionsForName(QStringLiteral("export.rtf"))
        .insert(QStringLiteral("RTFExport_OutputFormat"), 1);
    for (qint32 type : { Sheet::Picture, Sheet::RTF }) {
        SCOPED_TRACE(type);
        const QString path = dir.filePath(QStringLiteral("old.%1").arg(type));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old file");
        // Closing puts the old text on disk before the limit applies, so only the export's own
        // write can run into it.
        old.close();
        alerts.alerts.clear();
        Sheet sheet;
        // The cancelled quick export ties the sheet to the window and settles the branch to
        // export. The run functions called below are given only a path and take the rest from the
        // sheet.
        sheet.beginQuickExportSheetForWindowController(controller.get()); // cancelled
        {
            // The limit covers just the run. It is lifted at the end of the block, before the file
            // is read back and the alerts are checked.
            FileSizeLimit limit(1024);
            if (type == Sheet::Picture)
                sheet.performPictureExportToPath(path);
            else
                sheet.performRTFExportToPath(path, {});
        }
        EXPECT_EQ(contents(path), QByteArray("the old file"));
        ASSERT_EQ(alerts.alerts.size(), 1);
        EXPECT_TRUE(alerts.alerts[0].contains(QStringLiteral("failed")));
    }
}

TEST_F(ExportSheetTest, TheRTFRunWritesTheBranchAsWordRTF)
{
    // Installs the program's real RTF writer in place of a fake, so the titles looked for below
    // have passed through the actual conversion.
    KPExportWriters::installRTFWriter();
    node()
        ->optionsForName(QStringLiteral("export.rtf"))
        .insert(QStringLiteral("RTFExport_OutputFormat"), 1);
    node()->optionsForName(QStringLiteral("export")).insert(QStringLiteral("lastView"), 4);
    Sheet sheet;
    sheet.beginSheetForWindowController(controller.get());
    ASSERT_EQ(sheet.shownPaneType(), Sheet::RTF);
    panels.savePath = dir.filePath(QStringLiteral("Root.rtf"));
    sheet.nextButtonClick();
    EXPECT_EQ(panels.saveRequests.last().name, QStringLiteral("Root.rtf"));
    const QByteArray rtf = contents(panels.savePath);
    EXPECT_TRUE(rtf.startsWith("{\\rtf"));
    for (const char *title : { "Root", "A1", "B" })
        EXPECT_TRUE(rtf.contains(title)) << title;
    // The alert log joins title and text with " | ", and section 0 to 0 picks out the title alone.
    EXPECT_EQ(alerts.alerts.value(0).section(" | ", 0, 0),
        QStringLiteral("RTF Export has completed successfully"));
    // A success is news, not a warning.
    EXPECT_EQ(alerts.styles.value(0), platform::AlertRequest::Style::Informational);
}

TEST_F(ExportSheetTest, APanelRunReportsHowTheWriterEnded)
{
    // The cases differ in when Cancel is pressed and in whether the writer throws. Success depends
    // on what the writer returned: a Cancel that arrives after the file was written does not turn
    // the result into a failure.
    struct Case
    {
        const char *name;
        bool cancelBefore;
        bool cancelWhileWriting;
        bool throws;
        QString alert;
    };
    const QString done = QStringLiteral("Word Export has completed successfully");
    for (const Case &c : {
             // Cancel pressed while the writer wrote: the file is there, and so reported.
             Case { "late cancel", false, true, false, done },
             Case { "cancel first", true, false, false,
                 QStringLiteral("Could not export to Word | Cancelled by user") },
             Case { "writer throws", false, false, true,
                 QStringLiteral("Could not export to Word | Disk on fire") },
         }) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("Root.docx"));
        QFile::remove(path);
        KPExportWriters::setDocumentWriter(KPExportWriters::Word,
            [this, c](KPWindowController *, KPBranchNode *branch, const QString &path,
                const QString &, const QVariantMap &options, QString *) -> bool {
                // The exception must be caught by the run and shown as the reason in the alert.
                // Its text appears there with a capital first letter: "disk on fire" becomes "Disk
                // on fire".
                if (c.throws)
                    throw std::runtime_error("disk on fire");
                // The run adds the id of the exported branch to the options, and it must name the
                // same branch as the one passed as an argument.
                EXPECT_EQ(options.value("selectedRootBranch").toString(), branch->uniqueId());
                QFile file(path);
                file.open(QIODevice::WriteOnly);
                file.write("docx");
                // Sets the panel's cancelled flag only after the file has been written, which
                // makes this the late Cancel of the first case.
                panels.cancelled = c.cancelWhileWriting;
                return true;
            });
        panels.cancelled = c.cancelBefore;
        alerts.alerts.clear();
        alerts.answer = 1; // do not open it
        Sheet sheet;
        sheet.beginQuickExportSheetForWindowController(controller.get()); // resolves the branch
        sheet.performWordExportToPath(path, {});
        ASSERT_EQ(alerts.alerts.size(), 1);
        // For a success only the title is compared, as the text after it is the question about
        // opening the file. For a failure the reason matters too, so both parts are taken.
        EXPECT_EQ(alerts.alerts[0].section(" | ", 0, c.alert == done ? 0 : 1), c.alert);
        // The file is there only when the writer got as far as writing it: not after an exception,
        // and not after a Cancel pressed before the run.
        EXPECT_EQ(QFile::exists(path), !c.cancelBefore && !c.throws);
    }
}

TEST_F(ExportSheetTest, QuickExportWritesTheXMLFormats)
{
    struct Case
    {
        qint32 type;
        const char *stylesheet;
        QString script;
        QString expected;
    };
    // Prints the name of the root element without its namespace: a tag such as
    // "{some:namespace}Project" is split at the closing brace and gives "Project".
    const QString exchange
        = QStringLiteral("import sys, xml.etree.ElementTree as E\n"
                         "print(E.parse(sys.argv[1]).getroot().tag.split('}')[-1])\n");
    // Without this time scale Project XML is not an allowed kind, and the last case could not be
    // offered.
    node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    for (const Case &c : { Case { Sheet::ZentalyXML, "", exchange, QStringLiteral("Zentaly") },
             Case { Sheet::OPML, "opml", opmlOutlineScript, windowOutline },
             Case { Sheet::ProjectXML, "Project XML", exchange, QStringLiteral("Project") } }) {
        SCOPED_TRACE(c.type);
        if (*c.stylesheet
            && KPIntermediateXMLExport::stylesheetNamed(QString::fromLatin1(c.stylesheet))
                   .isEmpty())
            continue; // the bundle has not got it yet
        panels.savePath = dir.filePath(QStringLiteral("quick.%1").arg(c.type));
        // The tag is the format the scripted panel reports as chosen, and it decides the kind
        // exported, whatever kind the panel started from.
        panels.saveTag = c.type;
        Sheet sheet;
        sheet.beginQuickExportSheetForWindowController(controller.get());
        EXPECT_EQ(sheet.exportType(), c.type);
        EXPECT_EQ(panels.revealed.value(panels.revealed.size() - 1), panels.savePath);
        // The script gives no result when Python cannot be run, and then the content goes
        // unchecked while the checks above still count.
        if (const auto result = python(c.script, panels.savePath))
            EXPECT_EQ(*result, c.expected);
    }
}

// A site is a folder named like the file: one that exists is replaced only
// when the user says so; Cancel brings the save panel back for another name.
TEST_F(ExportSheetTest, AnExistingSiteFolderIsReplacedOnlyWhenAgreed)
{
    QList<bool> replacing;
    KPExportWriters::setDocumentWriter(KPExportWriters::HTML,
        [&](KPWindowController *, KPBranchNode *, const QString &path, const QString &, const QVariantMap &options,
            QString *) {
            // The fake creates no folder, so the only site that exists in either case is the one
            // made below.
            written << QFileInfo(path).fileName();
            replacing << options.value(KPHTMLExportRun::replaceExistingSite).toBool();
            return true;
        });
    // The site of Root.html is the folder Root beside it, so this folder is what the export
    // collides with.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Root"))));
    panels.saveTag = Sheet::HTML;
    // In the first case the replacement is declined: Root.html is given up, the panel comes a
    // second time and Other.html is written without the replace flag. In the second it is agreed
    // to: one panel is enough, and the writer is told to replace the site.
    const struct
    {
        int answer;
        QStringList paths;
        QStringList written;
        QList<bool> replacing;
        int panels;
    } cases[] = {
        { 1, { dir.filePath(QStringLiteral("Root.html")), dir.filePath(QStringLiteral("Other.html")) },
            { QStringLiteral("Other.html") }, { false }, 2 },
        { 0, { dir.filePath(QStringLiteral("Root.html")) }, { QStringLiteral("Root.html") }, { true }, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        written.clear();
        replacing.clear();
        alerts.alerts.clear();
        panels.saveRequests.clear();
        alerts.answer = c.answer;
        // The paths are the panel's answers in turn. The single path is cleared as well, so that
        // no answer from an earlier case is left over.
        panels.savePaths = c.paths;
        panels.savePath.clear();
        Sheet sheet;
        sheet.beginQuickExportSheetForWindowController(controller.get());
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(replacing, c.replacing);
        EXPECT_EQ(panels.saveRequests.size(), c.panels);
        EXPECT_EQ(alerts.alerts.value(0),
            QStringLiteral("Root already exists. Do you want to replace it? | A file or folder with the same name "
                           "already exists. Replacing it will overwrite its current contents."));
    }
}

TEST_F(ExportSheetTest, TheRootChooserListsTheFocusedBranchLast)
{
    // Focusing A gives the chooser a second entry after the root. The list then holds the root at
    // 0 and A at 1, with the root selected to begin with.
    node()->setFocusedBranch(a.get());
    KPSelectRootPanelController chooser(controller.get());
    chooser.setShouldIncludeFocusedBranch(true);
    ASSERT_EQ(chooser.rootBranches().size(), 2);
    EXPECT_EQ(chooser.rootBranches()[1].get(), a.get());
    EXPECT_EQ(chooser.selectedRootBranch(), root.get());
    // An index outside the list is ignored and the selection stays as it was.
    chooser.setSelectedRootBranchesIndex(5);
    EXPECT_EQ(chooser.selectedRootBranch(), root.get());
    chooser.setSelectedRootBranchesIndex(1);
    EXPECT_EQ(chooser.selectedRootBranchesIndex(), 1);

    // The sheet exports from the chosen branch and names the file after it.
    installAllWriters();
    exportSet().insert(QStringLiteral("lastView"), 4);
    Sheet sheet;
    sheet.beginSheetForWindowController(controller.get());
    sheet.setSelectedRootBranchesIndex(1);
    EXPECT_EQ(sheet.branchToExport(), a.get());
    panels.savePath = dir.filePath(QStringLiteral("A.rtf"));
    sheet.nextButtonClick();
    // The name offered comes from the chosen branch and the output format, not from the path the
    // panel will answer. The default format gives .rtfd, although the scripted answer ends in
    // .rtf.
    EXPECT_EQ(panels.saveRequests.last().name, QStringLiteral("A.rtfd"));
    EXPECT_EQ(exportSet().value(QStringLiteral("selectedRootBranch")), a->uniqueId());

    // A filter exports what it matches with the branches above it, each once.
    EXPECT_TRUE(sheet.filteredBranches().isEmpty());
    // A is both a match and the branch above A1, so it could be collected twice. The expected
    // result is three ids: the root, A and A1.
    controller->layoutContext()->setFilterMatchedNodes(
        KPLayoutContext::NodeSet { a1.get(), a.get() });
    QStringList filtered = sheet.filteredBranches();
    // Both lists are sorted because the order of the filtered ids is not part of what is checked.
    filtered.sort();
    QStringList expected { root->uniqueId(), a->uniqueId(), a1->uniqueId() };
    expected.sort();
    EXPECT_EQ(filtered, expected);
}

} // namespace

namespace {

// The panes give each control the key of its option as object name, so a box is looked up by that
// key.
QCheckBox *boxOf(QWidget *pane, const char *key)
{
    auto *box = pane->findChild<QCheckBox *>(QString::fromLatin1(key));
    // EXPECT and not ASSERT, as ASSERT can be used only in functions that return nothing. The key
    // in the message tells which box is missing.
    EXPECT_TRUE(box) << key;
    return box;
}

} // namespace

TEST_F(ExportSheetTest, TheWordPaneShowsTheStoredSetAndMakesTheSetFromItsControls)
{
    const QString firstTemplate
        = KPExportOptions::exportTemplate_FileName(KPExportOptions::wordExportTemplates().value(0));
    ASSERT_FALSE(firstTemplate.isEmpty());
    // The second case stores a template that is not in the list. The browser then selects nothing,
    // and the set made from the pane must still carry the stored name rather than lose it or take
    // the first entry.
    struct Case
    {
        QString storedTemplate;
        QString selected; // null: nothing selected
    };
    for (const Case &c : { Case { firstTemplate, firstTemplate },
             Case { QStringLiteral("Gone.dotx"), QString() } }) {
        SCOPED_TRACE(c.storedTemplate.toStdString());
        QVariantMap &stored = node()->optionsForName(QStringLiteral("export.word"));
        // The stored values are picked to differ from the defaults, for instance level 5 instead
        // of 3, so that a pane filled from the defaults would be noticed. It is stored before the
        // sheet opens, which is when the pane takes it up.
        stored = KPExportOptions::wordExportOptionsWithTemplate({ .templateFile = c.storedTemplate,
            .customTemplateFile = QStringLiteral("/nowhere/own.dotx"),
            .numberingUntil = 5,
            .exportMapView = false,
            .exportTextNotes = false,
            .exportAttachedButtonAsHyperlink = false,
            .exportAttachedPictureType = 1,
            .exportResources = true });
        Sheet sheet;
        sheet.beginSheetForWindowController(controller.get());
        QWidget *pane = sheet.exportOptionsView(Sheet::Word);
        ASSERT_TRUE(pane);
        auto *browser = pane->findChild<QListWidget *>(QStringLiteral("WordExport_TemplateFile"));
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->count(), KPExportOptions::wordExportTemplates().size());
        for (int row = 0; row < browser->count(); ++row) {
            EXPECT_FALSE(browser->item(row)->text().isEmpty()) << row;
            EXPECT_TRUE(browser->item(row)->flags() & Qt::ItemIsSelectable) << row;
        }
        // The text of an item is for display; its file name is kept under UserRole and is what
        // goes into the set.
        const auto selected = browser->selectedItems();
        EXPECT_EQ(selected.isEmpty() ? QString() : selected[0]->data(Qt::UserRole).toString(),
            c.selected);
        EXPECT_FALSE(boxOf(pane, "WordExport_ExportTextNotes")->isChecked());
        EXPECT_TRUE(boxOf(pane, "WordExport_ExportResources")->isChecked());
        // The map picture and attached buttons are not taken from the stored set.
        EXPECT_TRUE(boxOf(pane, "WordExport_ExportMapView")->isChecked());
        EXPECT_TRUE(boxOf(pane, "WordExport_ExportAttachedButtonAsHyperlink")->isChecked());
        // The custom template is off, so its field and button are too.
        auto *field = pane->findChild<QLineEdit *>(QStringLiteral("WordExport_CustomTemplateFile"));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), QStringLiteral("/nowhere/own.dotx"));
        EXPECT_FALSE(field->isEnabled());

        // These changes go to the controls only. The set is made from them on request by
        // wordExportOptionsFromPane().
        boxOf(pane, "WordExport_ExportDates")->setChecked(true);
        pane->findChild<QComboBox *>(QStringLiteral("WordExport_NumberingUntil"))
            ->setCurrentIndex(2);
        const QVariantMap made = sheet.wordExportOptionsFromPane();
        EXPECT_EQ(made.size(), KPExportOptions::wordExportOptions().size());
        // Without a selection the document's template stays.
        EXPECT_EQ(made.value("WordExport_TemplateFile"), c.storedTemplate);
        EXPECT_EQ(made.value("WordExport_ExportDates"), true);
        EXPECT_EQ(made.value("WordExport_ExportTextNotes"), false);
        EXPECT_EQ(made.value("WordExport_ExportMapView"), true);
        // The index of the numbering box is itself the level, so choosing entry 2 replaces the
        // stored 5 by 2. The attached picture type was not touched and keeps its stored 1.
        EXPECT_EQ(made.value("WordExport_NumberingUntil"), 2);
        EXPECT_EQ(made.value("WordExport_ExportAttachedPictureType"), 1);
        EXPECT_EQ(made.value("WordExport_ExportBibliographyTheme"), -1);
        sheet.cancelButtonClick();
    }
}

TEST_F(ExportSheetTest, CustomTemplatesAreChosenAndCheckedBeforeTheExport)
{
    installAllWriters();
    // An empty file is enough here, since the check before the export only asks whether the
    // template can be opened.
    const QString own = dir.filePath(QStringLiteral("own.potx"));
    QFile(own).open(QIODevice::WriteOnly);
    struct Case
    {
        qint32 type;
        const char *use;
        const char *field;
        QString text;
        QString alert; // empty: the sheet goes on to the save panel
    };
    for (const Case &c : {
             Case { Sheet::Word, "WordExport_UseCustomTemplate", "WordExport_CustomTemplateFile",
                 QString(), QStringLiteral("Word Export | Word template file was not specified") },
             Case { Sheet::Word, "WordExport_UseCustomTemplate", "WordExport_CustomTemplateFile",
                 QStringLiteral("/nowhere/own.dotm"),
                 QStringLiteral(
                     "Word Export | Failed to open Word template file /nowhere/own.dotm") },
             Case { Sheet::PowerPoint, "PowerPointExport_UseCustomTemplate",
                 "PowerPointExport_CustomTemplateFile", QStringLiteral("/nowhere/own.potx"),
                 QStringLiteral("PowerPoint Export | Failed to open PowerPoint template file "
                                "/nowhere/own.potx") },
             Case { Sheet::PowerPoint, "PowerPointExport_UseCustomTemplate",
                 "PowerPointExport_CustomTemplateFile", own, QString() },
         }) {
        SCOPED_TRACE(c.text.toStdString());
        // Storing the kind makes the sheet open directly on the pane under test.
        exportSet().insert(QStringLiteral("lastView"), c.type);
        alerts.alerts.clear();
        alerts.answer = 1;
        panels.savePath.clear(); // the save panel is cancelled
        Sheet sheet;
        sheet.beginSheetForWindowController(controller.get());
        ASSERT_EQ(sheet.shownPaneType(), c.type);
        QWidget *pane = sheet.exportOptionsView(c.type);
        QCheckBox *use = boxOf(pane, c.use);
        auto *field = pane->findChild<QLineEdit *>(QString::fromLatin1(c.field));
        ASSERT_TRUE(use && field);
        // click() acts as the user would, so the pane's reaction runs and enables the template
        // field.
        use->click();
        EXPECT_TRUE(field->isEnabled());
        // The chooser offers the template types of the format and fills the field.
        panels.file = c.text;
        if (c.type == Sheet::Word)
            sheet.customWordTemplateOpen();
        else
            sheet.customPowerPointTemplateOpen();
        EXPECT_EQ(panels.fileRequests.last(),
            c.type == Sheet::Word ? (QStringList { "dotx", "dotm" }) : QStringList { "potx" });
        // An empty text stands for a chooser that was cancelled, which leaves the field alone. The
        // first case relies on this to arrive at Next with no template named.
        if (!c.text.isEmpty())
            EXPECT_EQ(field->text(), c.text);
        // Counted beforehand, because the requests of the earlier cases stay in the log.
        const auto requests = panels.saveRequests.size();
        sheet.nextButtonClick();
        EXPECT_EQ(alerts.alerts.value(0), c.alert);
        // A refused template leaves the sheet open for the user to correct. An accepted one closes
        // it and asks for the destination, which adds exactly one save request.
        EXPECT_EQ(sheet.exportPanel()->isVisible(), !c.alert.isEmpty());
        EXPECT_EQ(panels.saveRequests.size(), requests + (c.alert.isEmpty() ? 1 : 0));
        if (c.type == Sheet::PowerPoint) {
            // The PowerPoint pane edits the stored set at once.
            const QVariantMap &stored = node()->optionsForName(QStringLiteral("export.powerpoint"));
            EXPECT_EQ(stored.value("PowerPointExport_UseCustomTemplate"), true);
            EXPECT_EQ(stored.value("PowerPointExport_CustomTemplateFile"), c.text);
        }
        if (!c.alert.isEmpty())
            sheet.cancelButtonClick();
        // Besides checking that the field is disabled again, this switches the option off in the
        // stored PowerPoint set. The next PowerPoint case would otherwise open with the box
        // checked, and its first click would turn it off.
        use->click();
        EXPECT_FALSE(field->isEnabled());
    }
}

TEST_F(ExportSheetTest, TheWordSheetWritesWithThePanesSetAndKeepsIt)
{
    installAllWriters();
    QVariantList received;
    // Replaces the Word fake with one that keeps the options it was given, so it has to follow
    // installAllWriters().
    KPExportWriters::setDocumentWriter(KPExportWriters::Word,
        [&received](KPWindowController *, KPBranchNode *, const QString &, const QString &,
            const QVariantMap &options, QString *) {
            received << options;
            return true;
        });
    exportSet().insert(QStringLiteral("lastView"), Sheet::Word);
    alerts.answer = 1;
    Sheet sheet;
    sheet.beginSheetForWindowController(controller.get());
    QWidget *pane = sheet.exportOptionsView(Sheet::Word);
    ASSERT_TRUE(pane);
    boxOf(pane, "WordExport_ExportPriority")->setChecked(true);
    panels.savePath = dir.filePath(QStringLiteral("Root.docx"));
    sheet.nextButtonClick();
    ASSERT_EQ(received.size(), 1);
    const QVariantMap options = received[0].toMap();
    EXPECT_EQ(options.value("WordExport_ExportPriority"), true);
    // The run completes the pane's set with the root branch and a document language before calling
    // the writer. The box checked above must reach both the writer and, as tested last, the
    // document's stored set.
    EXPECT_EQ(options.value("selectedRootBranch"), root->uniqueId());
    EXPECT_FALSE(options.value("WordExport_DefaultDocLanguage").toString().isEmpty());
    EXPECT_EQ(panels.saveRequests.last().name, QStringLiteral("Root.docx"));
    EXPECT_EQ(
        node()->optionsForName(QStringLiteral("export.word")).value("WordExport_ExportPriority"),
        true);
}

// A Word template with macros makes a document with macros, named after the
// branch on one line; a save panel cancelled after the sheet writes nothing
// but keeps what the sheet changed in the document.
TEST_F(ExportSheetTest, AMacroTemplateAsksForADocmAndACancelledPanelKeepsTheSheet)
{
    installAllWriters();
    // Each run of white space in the title becomes one space in the file name: "Road\nmap \t plan"
    // gives "Road map plan". A line break would otherwise end up in the name offered.
    root->setTitle(QStringLiteral("Road\nmap \t plan"));
    // As saved, so the document shows only what the sheet changes.
    document.undoManager()->markClean();
    // The template is not in the shipped list, so the browser has no selection and the stored name
    // is kept. Its extension in capitals must still lead to docm.
    node()->optionsForName(QStringLiteral("export.word"))
        .insert(QStringLiteral("WordExport_TemplateFile"), QStringLiteral("Letters.DOTM"));
    exportSet().insert(QStringLiteral("lastView"), Sheet::Word);
    ASSERT_FALSE(document.isDocumentEdited());
    Sheet sheet;
    sheet.beginSheetForWindowController(controller.get());
    ASSERT_EQ(sheet.shownPaneType(), Sheet::Word);
    panels.savePath.clear();
    sheet.nextButtonClick();

    ASSERT_EQ(panels.saveRequests.size(), 1);
    const KPExportPanels::SaveRequest &request = panels.saveRequests.last();
    // The sheet has already settled the kind, so its save panel offers that one format, unlike
    // quick export, which offers them all.
    ASSERT_EQ(request.formats.size(), 1);
    EXPECT_EQ(request.formats.first().extension, QStringLiteral("docm"));
    EXPECT_EQ(request.name, QStringLiteral("Road map plan.docm"));
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(exportSet().value(QStringLiteral("lastView")), Sheet::Word);
    EXPECT_TRUE(document.isDocumentEdited());
    EXPECT_FALSE(sheet.isExporting());
    // The cancelled panel ends the run in the same state as a finished one, so the sheet can be
    // used again.
    EXPECT_EQ(sheet.exportType(), Sheet::None);
}

// Quick export writes with the set the document keeps for the format chosen
// and leaves every stored set as it was.
TEST_F(ExportSheetTest, QuickExportOfAPictureAfterAWordSheetUsesTheStoredPictureSet)
{
    installAllWriters();
    exportSet().insert(QStringLiteral("lastView"), Sheet::Word);
    node()->optionsForName(QStringLiteral("export.picture"))
        .insert(QStringLiteral("PictureExport_PictureFormat"), 2);
    QVariantMap &word = node()->optionsForName(QStringLiteral("export.word"));
    word.insert(QStringLiteral("WordExport_ExportPriority"), false);
    // These are copies, not references, so they keep the state from before the export for the
    // comparison at the end.
    const QVariantMap wordBefore = node()->optionsForName(QStringLiteral("export.word"));
    const QVariantMap pictureBefore = node()->optionsForName(QStringLiteral("export.picture"));

    Sheet sheet;
    // The panel answers with Picture although lastView makes it start on Word; the set used has to
    // follow the answer.
    panels.saveTag = Sheet::Picture;
    panels.savePath = dir.filePath(QStringLiteral("Root.png"));
    sheet.beginQuickExportSheetForWindowController(controller.get());
    EXPECT_EQ(panels.saveRequests.last().selectedTag, Sheet::Word);
    // Exactly one entry: quick export builds no pane and so asks for no preview. The format 2
    // comes from the set stored above.
    EXPECT_EQ(written, QStringList { QStringLiteral("picture 2") });
    EXPECT_EQ(QImage(panels.savePath).width(), 64);
    EXPECT_EQ(node()->optionsForName(QStringLiteral("export.word")), wordBefore);
    EXPECT_EQ(node()->optionsForName(QStringLiteral("export.picture")), pictureBefore);
    EXPECT_EQ(sheet.exportType(), Sheet::Picture) << "quick export keeps the kind it used";
    EXPECT_FALSE(sheet.isExporting());
}

// Panes that were never shown go with the sheet.
TEST_F(ExportSheetTest, TheSheetTakesItsPanesAlong)
{
    // A QPointer becomes null when its widget is deleted, so the list can be checked after the
    // sheet is gone without touching freed widgets.
    QList<QPointer<QWidget>> panes;
    {
        Sheet sheet;
        sheet.beginSheetForWindowController(controller.get());
        // Asking for a pane creates it even if its tile was never clicked. Such a pane may not
        // have been placed in the sheet's dialog, so the dialog's own clean-up cannot be relied on
        // to delete it.
        for (const qint32 type : { Sheet::Word, Sheet::PowerPoint, Sheet::RTF })
            panes << sheet.exportOptionsView(type);
        sheet.cancelButtonClick();
    }
    ASSERT_EQ(panes.size(), 3);
    for (const auto &pane : panes)
        EXPECT_FALSE(pane);
}
