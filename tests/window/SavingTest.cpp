#include "WindowTestSupport.h"
#include "support/DiskRoom.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "app/KPPreferences.h"
#include "app/KPTemplateFolder.h"
#include "app/KPTemplateStorage.h"
#include "foundation/graphics/NSImageEx.h"
#include "foundation/zip/QNZipArchive.h"
#include "model/KPDocumentLayout.h"
#include "model/KPIconNode.h"
#include "package/KPDocumentPackage.h"
#include "platform/AlertPresenter.h"
#include "platform/Error.h"
#include "views/KPToolManager.h"
#include "widgets/QNProgressPanel.h"
#include "window/KPExportPanels.h"
#include "window/KPMapPreview.h"
#include "window/KPWindowServices.h"
#include "window/KPWindowSetup.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace windowtest;

namespace {

// The title as the title bar shows it, the modified mark resolved.
QString shownTitle(QWidget *window)
{
    return window->windowHandle() ? window->windowHandle()->title() : QString();
}

QImage savedPreview(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    platform::Error error;
    auto node = KPDocumentPackage::initWithZipData(file.readAll(), &error);
    if (!node)
        return {};
    const QImage image = QImage::fromData(KPDocumentPackage::previewData(*node), "PNG");
    node->destroy();
    return image;
}

// A new map's window. Save As writes plan.ztdx in a folder of the test's
// own; alerts are recorded and answered Cancel, message boxes recorded and
// closed.
class SavingWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        services->chooseSavePath = [this](KPDocument *, QWidget *) { return path; };
        platform::AlertPresenter::setScriptedResponder(
            [this](const platform::AlertRequest &request) {
                asked << request.messageText;
                return 1; // Cancel
            });
        QObject::connect(&closeMessageBoxes, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                told << box->windowTitle() + QLatin1Char(' ') + box->text();
                box->accept();
            }
        });
        closeMessageBoxes.start(10);
        KPWindowSetup::install(application);
        application.newFromTemplate(nullptr);
        ASSERT_EQ(application.documentWindows().size(), 1);
        window = qobject_cast<QMainWindow *>(application.documentWindows().first());
        controller = qobject_cast<KPWindowController *>(KPActionRouter::windowDelegate(window));
        ASSERT_TRUE(controller);
        document = controller->document();
        central = document->documentNode()->rootBranches().first().get();
    }

    void TearDown() override { platform::AlertPresenter::setScriptedResponder({}); }

    // Commands go to the active window.
    void trigger(const char *name, KPWindowController *on = nullptr)
    {
        QAction *action = (on ? on : controller)->actionNamed(QString::fromLatin1(name));
        ASSERT_TRUE(action) << name;
        action->trigger();
        turnRunLoop();
    }

    // Saves the map, titled "Plan", as plan.ztdx; answers what the file holds.
    QByteArray saveAsPlan()
    {
        central->setTitle(QStringLiteral("Plan"));
        pauseBetweenEdits();
        trigger("saveDocumentAs");
        return savedBytes();
    }
    QByteArray savedBytes() const
    {
        QFile saved(path);
        return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plan.ztdx"));
    KPWindowServicesScope services;
    QStringList asked;
    QStringList told;
    QTimer closeMessageBoxes;
    KPAppController application;
    QMainWindow *window = nullptr;
    KPWindowController *controller = nullptr;
    KPDocument *document = nullptr;
    KPBranchNode *central = nullptr;
};

// Saving makes the document unedited: the title loses its mark and quitting
// asks nothing; an edit after the save marks it again, and undoing back to
// what was saved clears the mark.
TEST_F(SavingWindow, ASavedDocumentIsUneditedUntilTheNextEdit)
{
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(shownTitle(window).endsWith(QLatin1Char('*')));

    central->setTitle(QStringLiteral("Plan"));
    pauseBetweenEdits();
    EXPECT_EQ(shownTitle(window), QStringLiteral("Plan*"));

    trigger("saveDocumentAs");
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(shownTitle(window), QStringLiteral("plan"));
    const QImage firstPreview = savedPreview(path);
    EXPECT_FALSE(firstPreview.isNull()) << "the file holds a picture of the map";
    EXPECT_TRUE(controller->cachedPreview().contains(QStringLiteral("data_mindmap")));

    central->setTitle(QStringLiteral("Plan B"));
    pauseBetweenEdits();
    EXPECT_EQ(shownTitle(window), QStringLiteral("plan*"));
    trigger("undo");
    EXPECT_EQ(shownTitle(window), QStringLiteral("plan")) << "back to what was saved";
    trigger("undo");
    EXPECT_EQ(shownTitle(window), QStringLiteral("plan*")) << "before what was saved";
    trigger("redo");
    trigger("redo");
    EXPECT_EQ(central->title(), QStringLiteral("Plan B"));
    EXPECT_EQ(shownTitle(window), QStringLiteral("plan*"));

    EXPECT_TRUE(controller->cachedPreview().isEmpty()) << "edits make the pictures stale";
    trigger("saveDocument");
    EXPECT_EQ(shownTitle(window), QStringLiteral("plan"));
    const QImage secondPreview = savedPreview(path);
    EXPECT_GT(secondPreview.width(), firstPreview.width()) << "the longer title is in the picture";
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_TRUE(application.applicationShouldTerminate());
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('\n')).toStdString();
}

// A layout of which no picture can be made here (the fishbone) stores the
// program's picture of that layout, not the map's picture from before.
TEST_F(SavingWindow, ALayoutWithoutAPictureSavesTheProgramsPictureOfIt)
{
    ASSERT_FALSE(saveAsPlan().isEmpty());
    const QImage map = savedPreview(path);
    ASSERT_FALSE(map.isNull());
    controller->setDocumentLayout(KPDocumentLayoutFishbone);
    pauseBetweenEdits();
    trigger("saveDocument");
    const QImage stored = savedPreview(path);
    const QImage shipped = NSImageEx::imageNamedInDirectory(
        QStringLiteral("preview_fishbone"), QStringLiteral("Images"));
    ASSERT_FALSE(shipped.isNull());
    EXPECT_EQ(stored.size(), shipped.size());
    EXPECT_EQ(stored.convertToFormat(QImage::Format_ARGB32),
        shipped.convertToFormat(QImage::Format_ARGB32));
    EXPECT_TRUE(application.applicationShouldTerminate());
}

// A disk that takes only part of the package (full, or past the user's file
// size limit) fails the save: the old file stays as it was, the window still
// shows the edit, and the user is told why.
TEST_F(SavingWindow, ASaveTheDiskCannotHoldKeepsTheOldFileAndTheEdits)
{
    const QByteArray before = saveAsPlan();
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('\n')).toStdString();

    central->setTitle(QStringLiteral("Plan B"));
    pauseBetweenEdits();
    {
        // The package is far larger than the room, yet small enough to wait
        // in the file's buffer until the file is committed.
        const testsupport::DiskRoom disk(256);
        ASSERT_TRUE(disk.limited());
        trigger("saveDocument");
    }
    EXPECT_EQ(savedBytes(), before) << "the old file is whole";
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(shownTitle(window), QStringLiteral("plan*"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral("plan.ztdx"))) << told.first().toStdString();
    EXPECT_TRUE(told.first().contains(QStringLiteral("larger than this user may write")))
        << told.first().toStdString();
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('\n')).toStdString();

    trigger("saveDocument");
    EXPECT_FALSE(document->isDocumentEdited()) << "with room again the save goes through";
}

// An icon taken off the last topic that shows it leaves the saved package
// with its picture; brought back by undo, it is saved with it again, also an
// icon that no icon library has.
TEST_F(SavingWindow, AnIconNothingUsesLeavesThePackageAndUndoBringsItBack)
{
    KPDocumentNode *node = document->documentNode();
    central->setIcons({ QStringLiteral("ghost") });
    auto item = std::make_shared<KPIconNode>(QStringLiteral("ghost"));
    node->addIconItem(item);
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::magenta);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    item->addPictureData(png, QStringLiteral("ghost.png"));
    const auto saved = [this]() -> QString {
        const auto archive = QNZipArchive::initWithData(savedBytes());
        if (!archive)
            return {};
        return QString::fromUtf8(archive->dataByPath(QStringLiteral("ZentalyData")))
            + archive->contentsOfDirectoryAtPath(QStringLiteral("Resources"))
                  .join(QLatin1Char(' '));
    };
    ASSERT_FALSE(saveAsPlan().isEmpty());
    EXPECT_TRUE(saved().contains(QStringLiteral("Resources/ghost.png")));

    central->setIcons({});
    pauseBetweenEdits();
    trigger("saveDocument");
    EXPECT_FALSE(saved().contains(QStringLiteral("ghost"))) << saved().toStdString();
    EXPECT_FALSE(document->isDocumentEdited());

    trigger("undo");
    EXPECT_EQ(central->icons(), QStringList { QStringLiteral("ghost") });
    EXPECT_EQ(node->iconImageForId(QStringLiteral("ghost")).pixelColor(0, 0), QColor(Qt::magenta));
    trigger("saveDocument");
    EXPECT_TRUE(saved().contains(QStringLiteral("Resources/ghost.png"))) << saved().toStdString();
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('\n')).toStdString();
}

// Save As onto the file another window holds is refused: each window would
// otherwise save over the other's work unseen.
TEST_F(SavingWindow, SaveAsOntoAFileOpenInAnotherWindowLeavesBothAlone)
{
    const QByteArray before = saveAsPlan();
    ASSERT_EQ(document->fileName(), path);

    application.newFromTemplate(nullptr);
    ASSERT_EQ(application.documentWindows().size(), 2);
    auto *other = qobject_cast<KPWindowController *>(
        KPActionRouter::windowDelegate(application.documentWindows().last()));
    ASSERT_TRUE(other && other != controller);
    other->document()->documentNode()->rootBranches().first()->setTitle(QStringLiteral("Other"));
    pauseBetweenEdits();
    QApplication::setActiveWindow(other->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(other->window()));
    trigger("saveDocumentAs", other);

    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral("plan.ztdx"))) << told.first().toStdString();
    EXPECT_EQ(savedBytes(), before);
    EXPECT_TRUE(other->document()->fileName().isEmpty());
    EXPECT_TRUE(other->document()->isDocumentEdited());
    EXPECT_EQ(document->fileName(), path);

    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    trigger("saveDocumentAs");
    EXPECT_EQ(told.size(), 1) << "the window that holds the file saves as before";
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('\n')).toStdString();
}

// A save asked for while a gesture runs (a rubber band being drawn) would
// write the map halfway through it: it is refused without a word, and goes
// through once the button is up.
TEST_F(SavingWindow, ASaveDuringAGestureIsRefusedWithoutAWord)
{
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QByteArray before = saveAsPlan();
    central->setTitle(QStringLiteral("Plan B"));
    pauseBetweenEdits();

    QWidget *view = controller->mapView();
    ASSERT_TRUE(view);
    const QPoint corner(4, 4);
    QTest::mousePress(view, Qt::LeftButton, {}, corner);
    KPTool *tool = KPToolManager::sharedManager().currentTool();
    ASSERT_TRUE(tool && tool->isActive());
    QAction *save = controller->actionNamed(QStringLiteral("saveDocument"));
    ASSERT_TRUE(save && save->isEnabled());
    save->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(savedBytes(), before);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();

    QTest::mouseRelease(view, Qt::LeftButton, {}, corner);
    turnRunLoop();
    trigger("saveDocument");
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST(Saving, PreviewKeysNameTheLayoutAndItsSubtype)
{
    const struct {
        const char *prefix;
        qint32 tag;
        const char *key;
    } cases[] = {
        { "data_", KPDocumentLayoutMindmap, "data_mindmap" },
        { "img_", KPDocumentLayoutOutline, "img_outline" },
        { "img_", KPDocumentLayoutKanbanCompletion, "img_kanban_completion" },
        { "data_", KPDocumentLayoutYearwheel2, "data_yearwheel_yearwheel2" },
    };
    for (const auto &row : cases) {
        EXPECT_EQ(KPMapPreview::previewCacheKey(QString::fromLatin1(row.prefix), row.tag),
            QString::fromLatin1(row.key));
    }
}

TEST(Saving, TheSavePanelHasGoneWhenItsAnswerRuns)
{
    // An export answers the panel by opening panels and alerts of its own,
    // which turn the event loop: the panel must not be inside its own
    // closing then, or that loop deletes it under its feet.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    KPWindowServicesScope services;
    services->exportPanels = nullptr;
    KPExportPanels::SaveRequest request;
    request.formats = { { QStringLiteral("Web page"), QStringLiteral("html"), 7 } };
    request.selectedTag = 7;
    request.directory = dir.path();
    request.name = QStringLiteral("Site");
    QString answered;
    qint32 answeredTag = 0;
    QPointer<QFileDialog> panel;
    bool panelInsideAnswer = true;
    KPExportPanels::current().chooseSavePath(nullptr, request, [&](const QString &path, qint32 tag) {
        panelInsideAnswer = panel && panel->isVisible();
        QEventLoop nested;
        QTimer::singleShot(20, &nested, &QEventLoop::quit);
        nested.exec();
        answered = path;
        answeredTag = tag;
    });
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            panel = dialog;
    }
    ASSERT_TRUE(panel);
    QMetaObject::invokeMethod(panel.data(), "accept", Qt::DirectConnection);
    EXPECT_TRUE(answered.isEmpty()) << "the answer ran inside the panel's closing";
    (void)QTest::qWaitFor([&] { return answered == dir.filePath(QStringLiteral("Site.html")); });
    ASSERT_EQ(answered, dir.filePath(QStringLiteral("Site.html")));
    EXPECT_EQ(answeredTag, 7);
    EXPECT_FALSE(panelInsideAnswer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!panel); }));
}

// An export's progress panel shows the format's picture and a Cancel that
// the next step of the run reads.
TEST(Saving, TheExportProgressPanelShowsItsPictureAndCancels)
{
    KPWindowServicesScope services;
    services->exportPanels = nullptr;
    KPExportPanels &panels = KPExportPanels::current();
    panels.beginProgress({}, QStringLiteral("i_word"));
    panels.setProgressLabel(QStringLiteral("Exporting to Word"));
    QNProgressPanel *shown = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *panel = qobject_cast<QNProgressPanel *>(widget); panel && panel->isVisible())
            shown = panel;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->labelTextField()->text(), QStringLiteral("Exporting to Word"));
    EXPECT_FALSE(shown->imageView()->pixmap().isNull());
    EXPECT_EQ(shown->windowModality(), Qt::ApplicationModal);
    ASSERT_TRUE(shown->cancelButton()->isVisible());
    EXPECT_TRUE(panels.stepProgress());
    QTest::mouseClick(shown->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(panels.stepProgress());
    const QPointer<QNProgressPanel> gone(shown);
    panels.endProgress();
    EXPECT_FALSE(gone);

    // Escape and the title bar's close are Cancel too; the panel stays up
    // until the run has ended.
    for (const bool escape : { true, false }) {
        panels.beginProgress({}, QStringLiteral("i_word"));
        QNProgressPanel *again = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *panel = qobject_cast<QNProgressPanel *>(widget); panel && panel->isVisible())
                again = panel;
        ASSERT_TRUE(again) << escape;
        EXPECT_TRUE(panels.stepProgress()) << escape;
        if (escape)
            QTest::keyClick(again, Qt::Key_Escape);
        else
            again->close();
        EXPECT_TRUE(again->isVisible()) << escape;
        EXPECT_FALSE(panels.stepProgress()) << escape;
        panels.endProgress();
    }
}

namespace {

class SaveAsTemplateTest : public WindowTest
{
};

// File ▸ Save as Template offers the user's templates folder and a name
// made of the document's and the layout's; the file written there opens as
// the same map, and the template library offers it at once.
TEST_F(SaveAsTemplateTest, TheFileMenuWritesTheMapIntoTheTemplatesFolder)
{
    KPWindowServicesScope services;
    services->exportPanels = nullptr;
    ASSERT_TRUE(showWindowOn(*controller, document));
    QApplication::setActiveWindow(controller->window());
    QAction *save = controller->actionNamed(QStringLiteral("saveAsTemplate"));
    ASSERT_TRUE(save);
    // As when the File menu opens.
    KPActionRouter::shared().validateActions();
    ASSERT_TRUE(save->isEnabled());
    save->trigger();
    QPointer<QFileDialog> panel;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            panel = dialog;
    }
    if (!panel)
        panel = controller->window()->findChild<QFileDialog *>();
    ASSERT_TRUE(panel && panel->isVisible());
    const QString folder = KPPreferences::userTemplatesFolder();
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir(folder).canonicalPath());
    // No folder is made from it.
    EXPECT_TRUE(panel->testOption(QFileDialog::ReadOnly));
    if (const auto *newFolder
        = panel->findChild<QAbstractButton *>(QStringLiteral("newFolderButton")))
        EXPECT_FALSE(newFolder->isEnabled());
    const QString name = KPDocument::templateFileName(document.displayName(), 0);
    EXPECT_TRUE(name.endsWith(QStringLiteral(".mapview.zttx"))) << name.toStdString();
    const QString path = QDir(folder).filePath(name);
    QFile::remove(path);
    const auto offered = [&path] {
        const auto categories = KPTemplateStorage::sharedStorage().categories();
        return std::any_of(categories.cbegin(), categories.cend(),
            [&path](const auto &category) { return category->paths().contains(path); });
    };
    ASSERT_FALSE(offered());
    QMetaObject::invokeMethod(panel.data(), "accept", Qt::DirectConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(QFile::exists(path)); }));
    EXPECT_TRUE(offered());
    KPDocument written;
    ASSERT_TRUE(written.readFromFile(path, KPDocument::ZentalyTemplateDocumentType, nullptr));
    ASSERT_FALSE(written.documentNode()->rootBranches().isEmpty());
    EXPECT_EQ(written.documentNode()->rootBranches().first()->title(), QStringLiteral("Root"));
    QFile::remove(path);
}

} // namespace
