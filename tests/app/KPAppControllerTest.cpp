#include "app/KPAppController.h"
#include "app/KPActionRouter.h"
#include "app/KPDocumentWindowing.h"
#include "app/KPInstanceChannel.h"
#include "app/KPProfileManager.h"
#include "app/KPWidgetDocumentPanels.h"
#include "widgets/QNProgressPanel.h"
#include "foundation/text/FontList.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "package/KPDocumentController.h"
#include "package/KPDocumentPanels.h"
#include "platform/AlertPresenter.h"
#include "platform/Error.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Stands in for a window controller: counts the application's requests.
class WindowDelegate : public QObject, public KPDocumentWindowing
{
    Q_OBJECT

public:
    int profileUpdates = 0;
    int titleUpdates = 0;
    qint32 documentLayout() const override { return 0; }
    QMenu *branchInfoMenu() const override { return nullptr; }
    void synchronizeWindowTitleWithDocumentName() override { ++titleUpdates; }
    void updateUIForCurrentProfile() override { ++profileUpdates; }
    std::function<bool()> shouldClose;
    bool windowShouldClose() override { return shouldClose ? shouldClose() : true; }
};

class WindowFactory : public KPDocumentWindowFactory
{
public:
    explicit WindowFactory(QList<WindowDelegate *> *delegates)
        : _delegates(delegates)
    {
    }
    QWidget *makeWindowForDocument(KPDocument *) override
    {
        auto *window = new QWidget;
        auto *delegate = new WindowDelegate;
        delegate->setParent(window);
        KPActionRouter::setWindowDelegate(window, delegate);
        _delegates->append(delegate);
        return window;
    }

private:
    QList<WindowDelegate *> *_delegates;
};

// A controller of its own with a window factory, a save path chooser and
// alerts answered by script (the index of the button pressed).
class ControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        controller.setDocumentWindowFactory(std::make_unique<WindowFactory>(&delegates));
        controller.setSavePathChooser([this](KPDocument *) { return chosenPath; });
        platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &request) {
            alerts.append(request.messageText);
            return answer;
        });
    }
    void TearDown() override { platform::AlertPresenter::setScriptedResponder({}); }

    KPDocument *openedFixture()
    {
        const QString copy = folder.filePath(QStringLiteral("lisbon.ztdx"));
        QFile::copy(QStringLiteral(ZT_FIXTURES "/package/lisbon.ztdx"), copy);
        return controller.openDocument(copy);
    }

    // The autosaved copy of the document with its central topic retitled,
    // newer than the file, as a crash leaves it; answers its record entry.
    // The fixture copied into the folder as lisbon.ztdx with the crash copy
    // of its central topic retitled, recorded as the only one left.
    QVariantMap leaveCrashCopyOfFixture(const QString &title)
    {
        const QString path = folder.filePath(QStringLiteral("lisbon.ztdx"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(ZT_FIXTURES "/package/lisbon.ztdx"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        KPDocument crashed;
        EXPECT_TRUE(crashed.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr));
        const QVariantMap left = leaveCrashCopy(crashed, title);
        platform::UserDefaults::standard().setObject(
            QStringLiteral("KPAutosavedDocuments"), QVariantList { left });
        return left;
    }
    static QVariantMap leaveCrashCopy(KPDocument &document, const QString &title)
    {
        document.documentNode()->rootBranches().first()->setTitle(title);
        const QByteArray bytes = document.dataOfType(KPDocument::ZentalyDocumentType, nullptr);
        QDir().mkpath(QFileInfo(document.autosavePath()).absolutePath());
        QFile copy(document.autosavePath());
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size());
        copy.close();
        copy.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
        return QVariantMap { { QStringLiteral("autosave"), document.autosavePath() },
            { QStringLiteral("file"), document.fileName() } };
    }

    QTemporaryDir folder;
    QList<WindowDelegate *> delegates;
    KPAppController controller;
    QString chosenPath;
    QStringList alerts;
    int answer = 0;
};

TEST_F(ControllerTest, OpeningShowsOneWindowPerDocumentAndReportsFailures)
{
    KPDocument *document = openedFixture();
    ASSERT_TRUE(document);
    QWidget *window = controller.windowForDocument(document);
    ASSERT_TRUE(window);
    EXPECT_EQ(controller.openDocument(document->fileName()), document);
    EXPECT_EQ(controller.documentWindows(), QList<QWidget *> { window });

    EXPECT_EQ(controller.openDocument(folder.filePath(QStringLiteral("missing.ztdx"))), nullptr);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().contains(QStringLiteral("missing.ztdx")));
    EXPECT_EQ(controller.documentWindows().size(), 1);
}

// The application's controller gives imports their panels: a converter's
// question for a folder opens a folder panel where the last document went,
// titled with the question; the folder chosen is the answer, none on Cancel.
TEST(ControllerPanels, TheFolderQuestionOfAnImportOpensAFolderPanel)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("resources")));
    platform::UserDefaults::standard().setString(QStringLiteral("KPLastDocumentFolder"), dir.path());
    const KPAppController controller;
    KPDocumentPanels *panels = KPDocumentPanels::current();
    ASSERT_TRUE(dynamic_cast<KPWidgetDocumentPanels *>(panels));
    const QString question = QStringLiteral("Choose folder for extracting the attached resources");
    for (const bool accept : { true, false }) {
        QString title;
        QString started;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            title = dialog->windowTitle();
            started = QDir::cleanPath(dialog->directory().absolutePath());
            if (!accept) {
                dialog->reject();
                return;
            }
            dialog->selectFile(dir.filePath(QStringLiteral("resources")));
            // As the Choose button does.
            static_cast<QDialog *>(dialog)->accept();
        });
        const QString answer = panels->chooseFolder(question);
        EXPECT_EQ(title, question);
        EXPECT_EQ(started, QDir::cleanPath(dir.path()));
        EXPECT_EQ(answer, accept ? dir.filePath(QStringLiteral("resources")) : QString()) << accept;
    }
    platform::UserDefaults::standard().removeObject(QStringLiteral("KPLastDocumentFolder"));
}

// An import cannot be cancelled: its progress panel has no Cancel, and
// neither Escape nor the title bar's close takes it away while the run lasts.
TEST(ControllerPanels, TheProgressPanelOfAnImportStaysUntilTheImportEnds)
{
    const KPAppController controller;
    KPDocumentPanels *panels = KPDocumentPanels::current();
    ASSERT_TRUE(dynamic_cast<KPWidgetDocumentPanels *>(panels));
    panels->beginProgress(
        QStringLiteral("OPML Document importing..."), QStringLiteral("i_opml"), true);
    QNProgressPanel *panel = static_cast<KPWidgetDocumentPanels *>(panels)->panel();
    ASSERT_TRUE(panel && panel->isVisible());
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_TRUE(panel->isVisible());
    panel->close();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->wasCancelled());
    panels->endProgress();
    EXPECT_EQ(static_cast<KPWidgetDocumentPanels *>(panels)->panel(), nullptr);
}

TEST_F(ControllerTest, NewDocumentHasItsCentralTopicAndIsNotEdited)
{
    controller.newFromTemplate(nullptr);
    ASSERT_EQ(controller.documentController().documents().size(), 1);
    KPDocument *document = controller.documentController().documents().first();
    ASSERT_EQ(document->documentNode()->rootBranches().size(), 1);
    EXPECT_EQ(document->documentNode()->rootBranches().first()->title(), QStringLiteral("Central Topic"));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_TRUE(controller.windowForDocument(document));
}

TEST_F(ControllerTest, QuittingAsksAboutEditedDocumentsAndLosesNothing)
{
    KPDocument *titled = openedFixture();
    ASSERT_TRUE(titled);
    controller.newFromTemplate(nullptr);
    KPDocument *untitled = controller.documentController().documents().last();
    // Nothing edited: no question.
    EXPECT_TRUE(controller.applicationShouldTerminate());
    EXPECT_TRUE(alerts.isEmpty());

    titled->updateChangeCount();
    untitled->updateChangeCount();
    answer = 1; // Cancel
    EXPECT_FALSE(controller.applicationShouldTerminate());
    EXPECT_FALSE(controller.isTerminating());
    EXPECT_EQ(alerts.size(), 1);

    answer = 0; // Save: the titled one saves in place, the untitled one needs a place
    alerts.clear();
    EXPECT_FALSE(controller.applicationShouldTerminate());
    EXPECT_FALSE(titled->isDocumentEdited());
    EXPECT_TRUE(untitled->isDocumentEdited());
    EXPECT_EQ(alerts.size(), 2);

    // A place that cannot be written is reported, and quitting stops.
    chosenPath = folder.filePath(QStringLiteral("no/such/folder/new.ztdx"));
    alerts.clear();
    EXPECT_FALSE(controller.applicationShouldTerminate());
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_TRUE(alerts.last().contains(QStringLiteral("could not be saved")));

    chosenPath = folder.filePath(QStringLiteral("new.ztdx"));
    EXPECT_TRUE(controller.applicationShouldTerminate());
    EXPECT_TRUE(QFile::exists(chosenPath));
    EXPECT_TRUE(controller.isTerminating());
}

TEST_F(ControllerTest, DontSaveLeavesTheFileAsItWas)
{
    KPDocument *document = openedFixture();
    ASSERT_TRUE(document);
    const QByteArray before = [&] {
        QFile file(document->fileName());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    document->updateChangeCount();
    ASSERT_TRUE(document->autosave(nullptr));
    ASSERT_FALSE(KPDocument::newerAutosavedCopy(document->fileName()).isEmpty());
    answer = 2; // Don't Save
    EXPECT_TRUE(controller.applicationShouldTerminate());
    QFile file(document->fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // The dropped changes are not offered at the next open.
    EXPECT_FALSE(QFile::exists(document->autosavePath()));
}

// A crash leaves the autosaved copies of the open documents and the list of
// them behind; the next start offers them, and reopens each as its document
// with the changes, marked edited, or deletes them when declined.
TEST_F(ControllerTest, TheNextStartOffersTheCopiesACrashLeft)
{
    const QString path = folder.filePath(QStringLiteral("lisbon.ztdx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_FIXTURES "/package/lisbon.ztdx"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const auto leaveCopies = [&] {
        QVariantList entries;
        const auto leave = [&entries](KPDocument &document, const QString &title) {
            entries << leaveCrashCopy(document, title);
        };
        KPDocument titled;
        EXPECT_TRUE(titled.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr));
        leave(titled, QStringLiteral("Crashed trip"));
        KPDocument untitled;
        EXPECT_TRUE(untitled.initWithType(KPDocument::ZentalyDocumentType, nullptr));
        untitled.documentNode()->addRootBranch(std::make_shared<KPBranchNode>());
        leave(untitled, QStringLiteral("Crashed idea"));
        platform::UserDefaults::standard().setObject(QStringLiteral("KPAutosavedDocuments"), entries);
        return entries;
    };

    const QVariantList left = leaveCopies();
    ASSERT_EQ(KPDocument::leftoverAutosaves().size(), 2);
    answer = 0; // Reopen
    EXPECT_TRUE(controller.reopenAutosavedDocuments());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().contains(QStringLiteral("did not close")));
    const QList<KPDocument *> documents = controller.documentController().documents();
    ASSERT_EQ(documents.size(), 2);
    EXPECT_EQ(documents[0]->fileName(), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(documents[0]->documentNode()->rootBranches().first()->title(), QStringLiteral("Crashed trip"));
    EXPECT_TRUE(documents[1]->fileName().isEmpty());
    EXPECT_EQ(documents[1]->documentNode()->rootBranches().first()->title(), QStringLiteral("Crashed idea"));
    for (KPDocument *document : documents) {
        EXPECT_TRUE(document->isDocumentEdited());
        EXPECT_TRUE(controller.windowForDocument(document));
    }
    // Each is named as before the crash, not after its copy.
    EXPECT_EQ(documents[0]->documentNode()->documentName(), QStringLiteral("lisbon"));
    EXPECT_EQ(documents[1]->displayName(), QStringLiteral("Crashed idea"));
    // The copies stay until their documents are saved or their changes dropped.
    EXPECT_EQ(KPDocument::leftoverAutosaves().size(), 2);
    platform::Error error;
    ASSERT_TRUE(documents[0]->save(&error));
    EXPECT_FALSE(QFile::exists(left[0].toMap().value(QStringLiteral("autosave")).toString()));
    documents[1]->discardAutosave();
    EXPECT_TRUE(KPDocument::leftoverAutosaves().isEmpty());
    EXPECT_FALSE(controller.reopenAutosavedDocuments()) << "nothing is left to offer";
    EXPECT_EQ(alerts.size(), 1);

    // Declined: the copies go and nothing opens.
    const QVariantList again = leaveCopies();
    alerts.clear();
    answer = 1; // Discard Changes
    EXPECT_FALSE(controller.reopenAutosavedDocuments());
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_EQ(controller.documentController().documents().size(), 2);
    EXPECT_TRUE(KPDocument::leftoverAutosaves().isEmpty());
    for (const QVariant &entry : again)
        EXPECT_FALSE(QFile::exists(entry.toMap().value(QStringLiteral("autosave")).toString()));
}

// A file opened at start while its crash copy is offered: the user reads
// the opening's question while the splash goes, and the start-up offer of
// the copies must neither come up inside it nor take away the copy the
// user is about to open.
TEST_F(ControllerTest, AFileOpenedAtStartIsAskedAboutItsCopyOnce)
{
    const QString path = folder.filePath(QStringLiteral("lisbon.ztdx"));
    const QVariantMap left = leaveCrashCopyOfFixture(QStringLiteral("Crashed trip"));
    const QString copyPath = left.value(QStringLiteral("autosave")).toString();
    ASSERT_EQ(KPDocument::leftoverAutosaves().size(), 1);
    platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &request) {
        alerts.append(request.messageText);
        if (request.messageText.contains(QStringLiteral("did not close")))
            return 1; // Discard Changes
        if (!request.messageText.contains(QStringLiteral("newer autosaved copy")))
            return 0;
        QTest::qWait(int((KPAppController::splashSeconds + KPAppController::splashFadeSeconds) * 1000) + 500);
        return 0; // Open Autosaved Copy
    });
    controller.showSplash();
    KPDocument *document = controller.openDocument(path);
    ASSERT_TRUE(document) << alerts.join(QLatin1Char('\n')).toStdString();
    // The fade runs on timers a loaded machine may deliver late; the start-up
    // tail runs once it has ended, and must not ask again.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !controller.splashWindow(); }, 10000));
    QTest::qWait(100);
    EXPECT_EQ(alerts.size(), 1) << alerts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(document->documentNode()->rootBranches().first()->title(), QStringLiteral("Crashed trip"));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(QFile::exists(copyPath)) << "the open document holds its changes in the copy";

    // Dropped on closing, the copy is not offered again.
    document->discardAutosave();
    EXPECT_TRUE(KPDocument::leftoverAutosaves().isEmpty());
    EXPECT_TRUE(KPDocument::newerAutosavedCopy(path).isEmpty());
}

// "Open Saved Document" drops the copy: no later opening or start asks
// about it again.
TEST_F(ControllerTest, OpeningTheSavedDocumentDropsTheCopy)
{
    const QString path = folder.filePath(QStringLiteral("lisbon.ztdx"));
    const QVariantMap left = leaveCrashCopyOfFixture(QStringLiteral("Crashed trip"));
    answer = 1; // Open Saved Document
    KPDocument *document = controller.openDocument(path);
    ASSERT_TRUE(document);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().contains(QStringLiteral("newer autosaved copy")));
    EXPECT_NE(
        document->documentNode()->rootBranches().first()->title(), QStringLiteral("Crashed trip"));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(QFile::exists(left.value(QStringLiteral("autosave")).toString()));
    EXPECT_TRUE(KPDocument::newerAutosavedCopy(path).isEmpty());
    EXPECT_TRUE(KPDocument::leftoverAutosaves().isEmpty());
    EXPECT_FALSE(controller.reopenAutosavedDocuments());
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(ControllerTest, ClosingAWindowAsksAndClosesItsDocument)
{
    KPDocument *document = openedFixture();
    ASSERT_TRUE(document);
    QPointer<QWidget> window = controller.windowForDocument(document);
    window->show();
    document->updateChangeCount();
    answer = 1; // Cancel
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(controller.documentController().documents().size(), 1);

    answer = 2; // Don't Save
    QPointer<KPDocument> closed = document;
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window && !closed; }));
    EXPECT_TRUE(controller.documentController().documents().isEmpty());
    EXPECT_TRUE(controller.documentWindows().isEmpty());
    EXPECT_EQ(alerts.size(), 2);
}

// The window has its say before anyone is asked about unsaved changes:
// what it commits then is part of what the question is about.
TEST_F(ControllerTest, TheWindowIsAskedBeforeTheUnsavedChangesQuestion)
{
    KPDocument *document = openedFixture();
    ASSERT_TRUE(document);
    ASSERT_EQ(delegates.size(), 1);
    QPointer<QWidget> window = controller.windowForDocument(document);
    window->show();
    document->updateChangeCount();
    bool allow = false;
    QList<qsizetype> alertsWhenAsked;
    delegates.first()->shouldClose = [&] {
        alertsWhenAsked.append(alerts.size());
        return allow;
    };
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(controller.documentController().documents().size(), 1);

    allow = true;
    answer = 2; // Don't Save
    EXPECT_TRUE(window->close());
    EXPECT_EQ(alertsWhenAsked, (QList<qsizetype> { 0, 0 }));
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window; }));
}

// The hosted pages' bundles ship their own fonts: once launching is done a
// map can use them, and the font lists name them. Only ".ttf" files count
// (in any case); a bundle folder that is missing leaves the others be.
// A font of a family nothing else installs: a copy of a system font under
// another family name of the same length as "DejaVu Sans".
QByteArray fontRenamed(const QString &family)
{
    QFile system(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (!system.open(QIODevice::ReadOnly))
        return {};
    const QString from = QStringLiteral("DejaVu Sans");
    QByteArray font = system.readAll();
    font.replace(from.toLatin1(), family.toLatin1());
    const auto utf16 = [](const QString &text) {
        QByteArray bytes;
        for (const QChar c : text)
            bytes.append('\0').append(char(c.unicode()));
        return bytes;
    };
    return font.replace(utf16(from), utf16(family));
}

TEST_F(ControllerTest, LaunchingRegistersTheFontsOfTheHostedPages)
{
    const QString to = QStringLiteral("Zentaly Web");
    const QString notAFont = QStringLiteral("Zentaly Off");
    QDir(folder.path()).mkpath(QStringLiteral("kanban"));
    QDir(folder.path()).mkpath(QStringLiteral("timeline"));
    const auto write = [&](const QString &name, const QByteArray &data) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    };
    write(QStringLiteral("timeline/Web.TTF"), fontRenamed(to));
    write(QStringLiteral("kanban/Other.woff"), fontRenamed(notAFont));
    ASSERT_FALSE(QFontDatabase::families().contains(to));
    ASSERT_FALSE(FontList::availableFontFamilyNames().contains(to));

    controller.setWebBundleFolders([this] {
        return QStringList { folder.filePath(QStringLiteral("gone")),
            folder.filePath(QStringLiteral("kanban")),
            folder.filePath(QStringLiteral("timeline")) };
    });
    controller.applicationDidFinishLaunching();
    EXPECT_TRUE(QFontDatabase::families().contains(to));
    EXPECT_TRUE(FontList::availableFontFamilyNames().contains(to));
    EXPECT_EQ(FontList::similarFamilyForName(to), to);
    EXPECT_FALSE(QFontDatabase::families().contains(notAFont));
}

// Without hosted pages launching still builds the font lists, so they name
// the fonts the system has by then.
TEST_F(ControllerTest, LaunchingBuildsTheFontListsWithoutHostedPages)
{
    const QString late = QStringLiteral("Zentaly Own");
    ASSERT_FALSE(FontList::availableFontFamilyNames().contains(late));
    ASSERT_GE(QFontDatabase::addApplicationFontFromData(fontRenamed(late)), 0);
    controller.applicationDidFinishLaunching();
    EXPECT_TRUE(FontList::availableFontFamilyNames().contains(late));
}

TEST_F(ControllerTest, ProfileAndTitleRequestsReachEveryWindowController)
{
    openedFixture();
    controller.newFromTemplate(nullptr);
    controller.applicationDidFinishLaunching();
    auto &profiles = KPProfileManager::sharedManager();
    const int before = profiles.profile();
    profiles.setProfile(before == KPProfileBeginner ? KPProfileAdvanced : KPProfileBeginner);
    profiles.setProfile(before);
    ASSERT_EQ(delegates.size(), 2);
    for (WindowDelegate *delegate : delegates)
        EXPECT_EQ(delegate->profileUpdates, 2);
    controller.updateDocumentWindowTitles();
    for (WindowDelegate *delegate : delegates)
        EXPECT_EQ(delegate->titleUpdates, 1);
}

TEST(MenuCleanup, ProductNameAndTag88)
{
    QMenuBar bar;
    QMenu *app = bar.addMenu(QStringLiteral("App"));
    QAction *about = app->addAction(QStringLiteral("About ${PRODUCT_NAME}"));
    about->setObjectName(QStringLiteral("orderFrontStandardAboutPanel"));
    QAction *other = app->addAction(QStringLiteral("Open ${PRODUCT_NAME}"));
    other->setObjectName(QStringLiteral("openDocument"));
    QMenu *sub = app->addMenu(QStringLiteral("More"));
    QAction *inner = sub->addAction(QStringLiteral("Hidden"));
    inner->setProperty("tag", 88);
    QAction *kept = sub->addAction(QStringLiteral("Kept"));
    QMenu *gone = app->addMenu(QStringLiteral("Gone"));
    gone->menuAction()->setProperty("tag", 88);

    KPAppController::cleanupMenuItems(&bar);
    EXPECT_EQ(about->text(), QStringLiteral("About Zentaly"));
    EXPECT_EQ(other->text(), QStringLiteral("Open ${PRODUCT_NAME}"));
    EXPECT_EQ(sub->actions(), QList<QAction *> { kept });
    EXPECT_FALSE(app->actions().contains(gone->menuAction()));
}

TEST_F(ControllerTest, RelaunchStartsNothingUnlessTheProgramQuits)
{
    EXPECT_FALSE(controller.relaunchWithHelper(QString()));
    EXPECT_FALSE(controller.isTerminating());
    // The user keeps an edited document open: no helper is left waiting.
    const QString mark = folder.filePath(QStringLiteral("helper-ran"));
    const QString helper = folder.filePath(QStringLiteral("helper"));
    QFile script(helper);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ntouch '" + QFile::encodeName(mark) + "'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    openedFixture()->updateChangeCount();
    answer = 1; // Cancel
    EXPECT_FALSE(controller.relaunchWithHelper(helper));
    EXPECT_FALSE(controller.isTerminating());
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(mark));
}

// A plain file where the folder belongs gives way to the folder.
TEST(ApplicationFolders, DebugDataLivesInTheCache)
{
    const QString folder = KPAppController::debugDataFolder();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(folder.contains(QStringLiteral("Downloads")));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile plain(folder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("in the way");
    plain.close();
    EXPECT_EQ(KPAppController::debugDataFolder(), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(DesktopIntegration, EntryOpensTheDocumentTypesItDeclares)
{
    QFile entry(QStringLiteral(ZT_SOURCE_DIR "/dist/org.zentaly.Zentaly.desktop"));
    QFile types(QStringLiteral(ZT_SOURCE_DIR "/dist/zentaly.xml"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly) && types.open(QIODevice::ReadOnly));
    const QString desktop = QString::fromUtf8(entry.readAll());
    const QString mime = QString::fromUtf8(types.readAll());
    // Addresses, so that the sign-in callback arrives as well as files.
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nExec=zentaly %U\n")));
    for (const char *type : { "application/x-zentaly-document", "application/x-zentaly-template" }) {
        EXPECT_TRUE(desktop.contains(QString::fromLatin1(type) + QLatin1Char(';'))) << type;
        EXPECT_TRUE(mime.contains(QStringLiteral("type=\"%1\"").arg(QString::fromLatin1(type)))) << type;
    }
    EXPECT_TRUE(mime.contains(QStringLiteral("*.ztdx")));
    EXPECT_TRUE(mime.contains(QStringLiteral("*.zttx")));
}

TEST(InstanceChannel, LaterStartHandsItsFilesToTheRunningOne)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("channel"));
    EXPECT_FALSE(KPInstanceChannel::handOff(name, { QStringLiteral("/tmp/a.ztdx") }, 200));

    KPInstanceChannel running;
    ASSERT_TRUE(running.listen(name));
    KPInstanceChannel second;
    EXPECT_FALSE(second.listen(name));

    QStringList received;
    QObject::connect(&running, &KPInstanceChannel::filesReceived, [&](const QStringList &paths) { received = paths; });
    bool handedOff = false;
    std::thread later([&] {
        handedOff = KPInstanceChannel::handOff(name,
            { QStringLiteral("/tmp/a b.ztdx"), QStringLiteral("relative.ztdx"),
                QStringLiteral("/tmp/../x.ztdx"), QStringLiteral(":/resources/sample.ztdx") });
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000));
    later.join();
    EXPECT_TRUE(handedOff);
    EXPECT_EQ(
        received, (QStringList { QStringLiteral("/tmp/a b.ztdx"), QStringLiteral("/x.ztdx") }))
        << "Qt's resource paths count as absolute, but name no file of the user's";

    // A message the fuzzer made: every path passed on is a file's.
    QFile crash(QStringLiteral(ZT_FIXTURES "/app/crashes/instance-message-resource-path"));
    ASSERT_TRUE(crash.open(QIODevice::ReadOnly));
    const QByteArray message = crash.readAll() + '\n';
    received.clear();
    std::thread raw([&] {
        QLocalSocket client;
        client.connectToServer(name);
        if (client.waitForConnected(2000) && client.write(message) == message.size()
            && client.waitForBytesWritten(2000))
            client.waitForReadyRead(2000);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000));
    raw.join();
    for (const QString &path : std::as_const(received))
        EXPECT_TRUE(path.startsWith(u'/')) << path.toStdString();
}

TEST(InstanceChannel, SocketLeftByAnEndedInstanceIsReplacedButNoFile)
{
    QTemporaryDir folder;
    const QString stale = folder.filePath(QStringLiteral("stale"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(stale).constData(), sizeof(address.sun_path));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
    KPInstanceChannel channel;
    EXPECT_TRUE(channel.listen(stale));

    const QString plain = folder.filePath(QStringLiteral("plain"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("user data");
    file.close();
    KPInstanceChannel other;
    EXPECT_FALSE(other.listen(plain));
    EXPECT_EQ(QFileInfo(plain).size(), 9);
}

} // namespace

#include "KPAppControllerTest.moc"
