/*
 * Drives the start screen and the application controller as a user would, by clicks, keys and file
 * opens, and then checks the windows, documents and alerts that come of it. A test makes a
 * KPAppController, installs the window setup on it, usually runs the launch steps, and turns the
 * run loop before it looks at the result. The helpers at the top switch the start screen's pages
 * and pick templates by title. The shared start screen, the user defaults and the recent list
 * outlive a single controller, so the fixture and the tests drop, clear or put back what they
 * used.
 */
#include "WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "app/KPHelpWindow.h"
#include "app/KPPackagePreview.h"
#include "app/KPPreferences.h"
#include "app/KPSourceControllerBase.h"
#include "app/KPSourceControllerImport.h"
#include "app/KPSourceControllerRecent.h"
#include "app/KPSourceControllerTemplates.h"
#include "app/KPTemplateControllerU.h"
#include "app/KPTemplateItem.h"
#include "app/KPTemplateStorage.h"
#include "dates/QNDateTimeKPTaskHelper.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocumentController.h"
#include "package/KPDocumentImporter.h"
#include "package/KPDocumentPackage.h"
#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "views/KPAccessibilityAnnouncer.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "widgets/KPExtScrollView.h"
#include "widgets/QNImageBrowser.h"
#include "window/KPWindowServices.h"
#include "window/KPWindowSetup.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QScopeGuard>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

using namespace windowtest;

namespace {

// The start screen made anew, as a new run of the program makes it.
void forgetStartScreen()
{
    // Calls may follow one another with no start screen made in between, as when a test ends with
    // this and TearDown calls it again. The question guards the delete, so hasSharedController()
    // has to answer false once the object is gone.
    if (KPTemplateControllerU::hasSharedController())
        delete &KPTemplateControllerU::sharedController();
}

// The start screen shown as at launch, the active window taking the keys.
::testing::AssertionResult showInFront(KPTemplateControllerU &start)
{
    // The window must be on the screen before it is activated, as a window system may ignore the
    // request for a window not yet shown. Both waits end after a time limit, and the text then
    // tells which of the two steps failed.
    start.showStartupPanel();
    if (!QTest::qWaitForWindowExposed(&start))
        return ::testing::AssertionFailure() << "the start screen never showed";
    start.activateWindow();
    if (!QTest::qWaitForWindowActive(&start))
        return ::testing::AssertionFailure() << "the start screen never became active";
    return ::testing::AssertionSuccess();
}

// Makes the page of exactly the class Source current in the sidebar and returns it, or null when
// there is none. Comparing meta objects, unlike qobject_cast, does not match a page whose class
// merely derives from Source. The row set is the index in sourceControllers(), so the sidebar must
// list the pages in that same order.
template <typename Source> Source *showSource(KPTemplateControllerU &start)
{
    const QList<KPDocumentSourceController *> sources = start.sourceControllers();
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (sources.at(i)->metaObject() == &Source::staticMetaObject) {
            start.sourcesView()->setCurrentRow(int(i));
            turnRunLoop();
            return static_cast<Source *>(sources.at(i));
        }
    }
    return nullptr;
}

// The program's start without a file to open: the start screen shows.
void launchWithoutFiles(KPAppController &application)
{
    // The setup goes in before the launch steps, and the empty file list comes between them, so no
    // document is open when applicationDidFinishLaunching() runs. The run loop is turned last so
    // that callers find the windows already shown.
    KPWindowSetup::install(application);
    application.applicationWillFinishLaunching();
    application.openFiles({});
    application.applicationDidFinishLaunching();
    turnRunLoop();
}

// Picks the shipped template of that title on the Templates page; false
// when the page or the template is missing.
bool selectShippedTemplate(KPTemplateControllerU &start, const QString &title)
{
    auto *templates = showSource<KPSourceControllerTemplates>(start);
    if (!templates)
        return false;
    // The grid's row is handed on as the template's index, so the grid has to keep the order of
    // the templates. The first item with the title wins, and the result is what
    // selectTemplateAtIndex() answers for it.
    for (int row = 0; row < templates->grid()->count(); ++row) {
        if (templates->grid()->item(row)->text() == title) {
            const bool selected = templates->selectTemplateAtIndex(row);
            turnRunLoop();
            return selected;
        }
    }
    return false;
}

// GoogleTest makes a new instance for each test, so the folder and the list of alerts start empty.
// Many tests end by expecting no alerts, which catches a message that a real run would have put
// before the user.
class StartScreenTest : public ::testing::Test
{
protected:
    KPWindowServicesScope services;
    void SetUp() override
    {
        // A failed assertion here makes GoogleTest skip the test's body, while TearDown still
        // runs.
        ASSERT_TRUE(folder.isValid());
        KPSchedulingSetup::install();
        // The responder answers alerts in place of a user. The number returned stands for a
        // button, as in the quit test below, where 1 is Cancel and 2 is Don't Save. Here the
        // answer is 0 whatever is asked, and the message is kept for the checks.
        platform::AlertPresenter::setScriptedResponder(
            [this](const platform::AlertRequest &request) {
                alerts << request.messageText;
                return 0;
            });
        // A start screen left from before goes first and the application controller after it, so a
        // test begins with neither and makes its own.
        forgetStartScreen();
        // The controller each test makes is the program's one, as in main.
        delete &KPAppController::sharedController();
    }
    void TearDown() override
    {
        forgetStartScreen();
        // The responder set in SetUp holds this fixture, and the quit test sets one that holds its
        // own local variables. Neither may be called once the test is over, so an empty one takes
        // its place.
        platform::AlertPresenter::setScriptedResponder({});
        // With the key removed the setting falls back to its default, so a test that switched the
        // start screen off does not switch it off for the next one.
        platform::UserDefaults::standard().removeObject(
            KPPreferences::KPShowTemplateChooserOnStart);
    }

    QTemporaryDir folder;
    QStringList alerts;
};

// A newcomer starts without a file, makes a map from a shipped template,
// saves it and quits; the next start offers it among the recent documents,
// with its picture, and reopens it.
TEST_F(StartScreenTest, NewcomerMakesAMapFromATemplateAndReopensItFromRecent)
{
    const QString path = folder.filePath(QStringLiteral("meeting.ztdx"));
    {
        // This controller lives only to the end of the block, which stands for the first run of
        // the program. The second run below can know the map only from what was stored: the file
        // at path and the recent list.
        KPAppController application;
        launchWithoutFiles(application);
        EXPECT_TRUE(application.documentWindows().isEmpty());
        ASSERT_TRUE(KPTemplateControllerU::hasSharedController());
        KPTemplateControllerU &start = KPTemplateControllerU::sharedController();
        EXPECT_TRUE(start.isVisible());

        // The meeting notes, whatever their place in the grid.
        ASSERT_TRUE(selectShippedTemplate(start, QStringLiteral("Meeting Notes")));
        ASSERT_TRUE(start.chooseButton()->isEnabled());
        QTest::mouseClick(start.chooseButton(), Qt::LeftButton);
        turnRunLoop();

        ASSERT_EQ(application.documentWindows().size(), 1);
        EXPECT_FALSE(start.isVisible());
        auto *window = qobject_cast<QMainWindow *>(application.documentWindows().first());
        auto *controller
            = qobject_cast<KPWindowController *>(KPActionRouter::windowDelegate(window));
        ASSERT_TRUE(controller);
        KPDocument *document = controller->document();
        EXPECT_TRUE(document->fileName().isEmpty());
        EXPECT_FALSE(document->usesDefaultTemplate()) << "a template chosen is no default";
        EXPECT_FALSE(document->isDocumentEdited());
        // Filling the document from the template must leave no undo step behind, or a first Undo
        // could take away content the user never typed.
        EXPECT_FALSE(document->undoManager()->canUndo());
        EXPECT_EQ(
            document->documentNode()->rootBranches().first()->title(), QStringLiteral("Meeting"));

        // Save As gets its path from this service, so no file panel opens. The lambda holds path
        // by reference, and path is declared outside the block and therefore outlives it.
        services->chooseSavePath = [&](KPDocument *, QWidget *) { return path; };
        QAction *save = controller->actionNamed(QStringLiteral("saveDocumentAs"));
        ASSERT_TRUE(save);
        save->trigger();
        turnRunLoop();
        EXPECT_TRUE(QFileInfo(path).isFile());
        // The package carries a picture of the map for the recent list.
        EXPECT_FALSE(KPPackagePreview::previewImage(path).isNull());
        EXPECT_FALSE(document->isDocumentEdited());
        // The document was just saved, so quitting has nothing to ask. A question would be
        // answered by the fixture's responder and show up in alerts, which the end of the test
        // expects to be empty.
        EXPECT_TRUE(application.applicationShouldTerminate());
    }
    forgetStartScreen();

    KPAppController application;
    KPWindowSetup::install(application);
    application.applicationWillFinishLaunching();
    application.applicationDidFinishLaunching();
    turnRunLoop();
    ASSERT_TRUE(application.documentWindows().isEmpty());
    KPTemplateControllerU &start = KPTemplateControllerU::sharedController();
    auto *recent = showSource<KPSourceControllerRecent>(start);
    ASSERT_TRUE(recent);
    // Reads the pictures at once, so the checks need not wait for turns of the run loop to do it,
    // as the test of the previews' places does.
    recent->readPreviews();
    const QList<KPSourceControllerRecent::RecentItem> items = recent->recentItems();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.first().path, path);
    EXPECT_EQ(items.first().title, QStringLiteral("meeting"));
    EXPECT_TRUE(items.first().previewRead);
    EXPECT_FALSE(items.first().image.isNull());
    // The picture is fitted into a square of 256 with its proportions kept: a preview of 800 by
    // 400 would give 256 by 128, and one of 400 by 800 would give 128 by 256.
    EXPECT_EQ(items.first().image.size(),
        KPPackagePreview::previewImage(path).size().scaled(256, 256, Qt::KeepAspectRatio));
    // Showing the page selects nothing, so there is nothing to choose yet. The same check after
    // selectItemAtIndex() expects the button enabled, which ties its state to the selection.
    EXPECT_FALSE(start.chooseButton()->isEnabled());
    ASSERT_TRUE(recent->selectItemAtIndex(0));
    turnRunLoop();
    ASSERT_TRUE(start.chooseButton()->isEnabled());
    QTest::mouseClick(start.chooseButton(), Qt::LeftButton);
    turnRunLoop();
    ASSERT_EQ(application.documentWindows().size(), 1);
    auto *window = application.documentWindows().first();
    auto *controller = qobject_cast<KPWindowController *>(KPActionRouter::windowDelegate(window));
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->document()->fileName(), path);
    EXPECT_FALSE(start.isVisible());
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('\n')).toStdString();
}

// The recent list the start screen offers follows the window in front: the
// maps while a map window is, the style files while a style template's is;
// opening a map that is already open moves it to the top.
TEST_F(StartScreenTest, RecentListFollowsTheWindowInFront)
{
    KPAppController application;
    KPWindowSetup::install(application);
    application.applicationWillFinishLaunching();
    KPDocumentController &documents = application.documentController();
    // The recent list outlasts the controller that wrote it, as the test above relies on. Entries
    // of other tests would turn up in the grids compared below, so the list is emptied first.
    documents.clearRecentDocuments();
    const QString look = folder.filePath(QStringLiteral("look.styles"));
    // The style file is only noted and not written to disk; its name alone is what the grid is
    // expected to offer.
    documents.noteNewRecentDocument(look);
    QStringList maps;
    for (const char *name : { "alpha", "beta" }) {
        KPDocument document;
        ASSERT_TRUE(document.initWithType(KPDocument::ZentalyDocumentType, nullptr));
        document.documentNode()->addRootBranch(branchTitled(QString::fromLatin1(name)));
        maps << folder.filePath(QString::fromLatin1(name) + QStringLiteral(".ztdx"));
        ASSERT_TRUE(document.writeToFile(maps.last(), KPDocument::ZentalyDocumentType, nullptr));
    }
    application.applicationDidFinishLaunching();
    turnRunLoop();
    // The list goes from alpha, to beta and alpha, to alpha and beta, newest first. The third call
    // finds its map already open, so it moves the entry up and makes no window: the count stays at
    // 2.
    application.openFiles({ maps.at(0) });
    application.openFiles({ maps.at(1) });
    application.openFiles({ maps.at(0) });
    turnRunLoop();
    ASSERT_EQ(application.documentWindows().size(), 2);
    // The windows are listed in the order they were opened, and opening alpha again does not
    // change that. So the first is alpha's, and the style window made next is the last.
    QWidget *alphaWindow = application.documentWindows().first();
    application.createCustomStyle(nullptr);
    turnRunLoop();
    ASSERT_EQ(application.documentWindows().size(), 3);
    QWidget *styleWindow = application.documentWindows().last();

    KPTemplateControllerU &start = KPTemplateControllerU::sharedController();
    // Returns the titles the Recent page offers when the start screen is called up over the given
    // window. That window must really be active before showInFront() runs, as it decides which
    // list is shown. The start screen is hidden again so that the next call begins from the same
    // state. The checks are EXPECT ones because ASSERT needs a function that returns nothing.
    const auto offered = [&](QWidget *inFront) {
        inFront->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(inFront));
        turnRunLoop();
        EXPECT_TRUE(showInFront(start));
        QStringList titles;
        QListWidget *grid = showSource<KPSourceControllerRecent>(start)->grid();
        for (int row = 0; grid && row < grid->count(); ++row)
            titles << grid->item(row)->text();
        start.hide();
        return titles;
    };
    EXPECT_EQ(offered(styleWindow), QStringList({ QStringLiteral("look") }));
    EXPECT_EQ(offered(alphaWindow), QStringList({ QStringLiteral("alpha"), QStringLiteral("beta") }))
        << "alpha opened again comes first";
    // Asking for the style window a second time shows that the list goes back as well, and is not
    // settled by the first window asked about.
    EXPECT_EQ(offered(styleWindow), QStringList({ QStringLiteral("look") }));
    documents.clearRecentDocuments();
}

// Several recent documents with stored previews of different shapes: each
// preview replaces its file's icon in the same cell, and the screen shows
// each picture and each name once, as a fresh drawing of the grid does.
TEST_F(StartScreenTest, RecentPreviewsTakeTheirIconsPlaces)
{
    KPAppController application;
    KPWindowSetup::install(application);
    application.applicationWillFinishLaunching();
    KPDocumentController &documents = application.documentController();
    documents.clearRecentDocuments();
    // The shapes differ on purpose of the check: two wide ones, a tall one and one smaller than
    // the rest. A grid that sized its cells by the picture would move its neighbours when an icon
    // gives way to a preview.
    const QList<std::pair<const char *, QSize>> previews { { "Alpha", { 300, 200 } },
        { "Beta", { 120, 300 } }, { "Gamma", { 40, 30 } }, { "Delta", { 600, 400 } } };
    for (const auto &[name, size] : previews) {
        KPDocument document;
        ASSERT_TRUE(document.initWithType(KPDocument::ZentalyDocumentType, nullptr));
        document.documentNode()->addRootBranch(branchTitled(QString::fromLatin1(name)));
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(40, 90, 200));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // The picture is stored in the document before it is written, so the file carries a
        // preview of a known shape that the Recent page can read back.
        KPDocumentPackage::setPreviewData(*document.documentNode(), png, 3);
        const QString path = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".ztdx"));
        ASSERT_TRUE(document.writeToFile(path, KPDocument::ZentalyDocumentType, nullptr));
        documents.noteNewRecentDocument(path);
    }
    application.applicationDidFinishLaunching();
    turnRunLoop();
    KPTemplateControllerU &start = KPTemplateControllerU::sharedController();
    ASSERT_TRUE(start.isVisible());
    start.resize(900, 600);
    const QList<KPDocumentSourceController *> sources = start.sourceControllers();
    // The page is looked up by hand here because showSource() turns the run loop, and that could
    // let previews be read. The test first has to see the cells as they are with the icons, which
    // the check of previewRead below makes sure of.
    const auto found = std::find_if(sources.cbegin(), sources.cend(),
        [](const auto *source) { return qobject_cast<const KPSourceControllerRecent *>(source); });
    ASSERT_NE(found, sources.cend());
    auto *recent = static_cast<KPSourceControllerRecent *>(*found);
    start.sourcesView()->setCurrentRow(int(found - sources.cbegin()));
    QListWidget *grid = recent->grid();
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->count(), previews.size());
    // Before any preview is read: the cells as the files' icons make them,
    // on the screen.
    ASSERT_FALSE(recent->recentItems().first().previewRead);
    // Paints at once, without going through the event loop, so the icons reach the screen while no
    // preview is read yet. Without this there would be nothing old on the screen for the later
    // comparison to find.
    start.repaint();
    QList<QRect> cells;
    for (int row = 0; row < grid->count(); ++row)
        cells << grid->visualItemRect(grid->item(row));

    // Gives the page turns enough to read the four previews in its own time. The assertion after
    // it stops the test if one is still unread, since the comparison would then prove nothing.
    for (int turn = 0; turn < 20; ++turn)
        turnRunLoop();
    const QList<KPSourceControllerRecent::RecentItem> items = recent->recentItems();
    ASSERT_TRUE(std::all_of(items.cbegin(), items.cend(), [](const auto &item) { return item.previewRead; }));
    // Taking over a preview must leave the cells where they were, or the pixels of a former cell
    // could stay outside the area that is painted again.
    for (int row = 0; row < grid->count(); ++row)
        EXPECT_EQ(grid->visualItemRect(grid->item(row)), cells.at(row)) << row;

    // What the screen holds against the grid drawn afresh.
    QWidget *viewport = grid->viewport();
    // grabWindow() counts from the corner of the window it is given, so the viewport's origin is
    // first turned into a point of its window.
    const QPoint at = viewport->mapTo(viewport->window(), QPoint(0, 0));
    const QImage shown = viewport->screen()
                             ->grabWindow(viewport->window()->winId(), at.x(), at.y(), viewport->width(),
                                 viewport->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // grab() has the widget draw itself anew into a picture, while the grab above copies what the
    // screen shows, leftovers included. Both are brought to one format because images of different
    // formats do not compare equal, even when they look the same.
    const QImage fresh = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), fresh.size());
    EXPECT_TRUE(shown == fresh) << "the screen keeps pictures or names the grid no longer draws";
    documents.clearRecentDocuments();
}

// Titles drawn black on the light start screen would vanish when the
// desktop turns dark: each grid announces the turn and its source recolours
// the titles; the import kinds are offered as selectable items with their
// file patterns.
TEST_F(StartScreenTest, TheGridsFollowTheDesktopBetweenLightAndDark)
{
    KPAppController application;
    KPWindowSetup::install(application);
    application.applicationWillFinishLaunching();
    application.applicationDidFinishLaunching();
    turnRunLoop();
    KPTemplateControllerU &start = KPTemplateControllerU::sharedController();
    ASSERT_TRUE(start.isVisible());
    // Each page is brought up once while the grids are collected, in the order templates, recent,
    // import. A grid that is missing would be a null entry, so this is ruled out before the loops
    // use them.
    QList<QListWidget *> grids;
    grids << showSource<KPSourceControllerTemplates>(start)->grid();
    grids << showSource<KPSourceControllerRecent>(start)->grid();
    auto *import = showSource<KPSourceControllerImport>(start);
    grids << import->grid();
    ASSERT_FALSE(grids.contains(nullptr));

    QListWidget *kinds = import->grid();
    ASSERT_EQ(kinds->count(), KPSourceControllerImport::importCodes().size());
    for (int row = 0; row < kinds->count(); ++row) {
        EXPECT_TRUE(kinds->item(row)->flags() & Qt::ItemIsSelectable) << row;
        EXPECT_TRUE(kinds->item(row)->toolTip().startsWith(QStringLiteral("*."))) << row;
    }

    // Holds the objects that announced a change, one entry for each notice. They are only compared
    // with the grids by address, and counting a grid's entries tells how often it announced.
    QList<const void *> announced;
    const QObject context;
    platform::NotificationCenter::defaultCenter().addObserver(&context,
        KPViewDidChangeEffectiveAppearanceNotificationName, nullptr,
        [&](const platform::Notification &notice) { announced << notice.object; });
    const QPalette light = QApplication::palette();
    // The palette belongs to the whole application. The guard brings the light one back even when
    // an assertion leaves the test early, so later tests are not run in the dark.
    const auto restore = qScopeGuard([light] { QApplication::setPalette(light); });
    for (QListWidget *grid : grids)
        EXPECT_EQ(grid->palette().color(QPalette::Text), QColor(Qt::black)) << grid->objectName().toStdString();

    // Only the two backgrounds turn dark, while the palette's text colour stays that of the light
    // one. White titles can therefore not come from the palette set here: they show that the
    // source itself recoloured its grid.
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::Base, QColor(40, 40, 40));
    QApplication::setPalette(dark);
    turnRunLoop();
    for (QListWidget *grid : grids) {
        SCOPED_TRACE(grid->objectName().toStdString());
        EXPECT_EQ(announced.count(grid), 1);
        EXPECT_EQ(grid->palette().color(QPalette::Text), QColor(Qt::white));
        EXPECT_EQ(grid->palette().color(QPalette::HighlightedText), QColor(Qt::white));
    }
    // A change that keeps the window dark is no turn.
    dark.setColor(QPalette::Highlight, QColor(200, 0, 0));
    QApplication::setPalette(dark);
    turnRunLoop();
    for (QListWidget *grid : grids)
        EXPECT_EQ(announced.count(grid), 1) << grid->objectName().toStdString();

    QApplication::setPalette(light);
    turnRunLoop();
    for (QListWidget *grid : grids)
        EXPECT_EQ(grid->palette().color(QPalette::Text), QColor(Qt::black)) << grid->objectName().toStdString();
}

// The start screen shows only with "KPShowTemplateChooserOnStart" on and
// "KPDontShowTemplateChooser" (which the preferences write) off; otherwise a
// start opens a new map.
TEST_F(StartScreenTest, WithTheStartScreenOffAStartOpensANewMap)
{
    struct Case
    {
        bool show;
        bool dontShow;
        bool startScreen;
    };
    // The first case is the one that shows the start screen. The second has both keys on and shows
    // that "KPDontShowTemplateChooser" wins over the other.
    const Case cases[] = { { true, false, true }, { true, true, false }, { false, false, false } };
    auto &defaults = platform::UserDefaults::standard();
    for (const Case &test : cases) {
        defaults.setObject(KPPreferences::KPShowTemplateChooserOnStart, test.show);
        defaults.setObject(QStringLiteral("KPDontShowTemplateChooser"), test.dontShow);
        KPAppController application;
        KPWindowSetup::install(application);
        application.applicationWillFinishLaunching();
        application.applicationDidFinishLaunching();
        turnRunLoop();
        EXPECT_EQ(application.documentWindows().size(), test.startScreen ? 0 : 1);
        // hasSharedController() is asked first, so the check also holds for a start that made no
        // start screen.
        EXPECT_EQ(KPTemplateControllerU::hasSharedController()
                && KPTemplateControllerU::sharedController().isVisible(),
            test.startScreen);
        // The first case leaves a visible start screen behind. Kept, it would be taken for one
        // shown by the second case, which expects none.
        forgetStartScreen();
    }
    defaults.removeObject(QStringLiteral("KPDontShowTemplateChooser"));
}

// New follows "KPNewDocumentAction"; a stored layout without a base
// template shows the start screen instead of doing nothing.
TEST_F(StartScreenTest, NewFollowsTheStoredLayout)
{
    KPAppController application;
    KPWindowSetup::install(application);
    auto &defaults = platform::UserDefaults::standard();
    defaults.setObject(KPPreferences::KPNewDocumentAction, 600);
    application.newDocument(nullptr);
    EXPECT_TRUE(application.documentWindows().isEmpty());
    EXPECT_TRUE(KPTemplateControllerU::sharedController().isVisible());
    // Hidden again so that the check after the next New tells something: a start screen left open
    // from this step would look like one that New had shown.
    KPTemplateControllerU::sharedController().hide();

    // With 0 stored, New makes a document from the default template at once and newFromTemplate()
    // brings up the start screen. With no value stored the two change places, as the end of the
    // test shows: New leaves the number of documents at 1 and newFromTemplate() takes it to 2.
    defaults.setObject(KPPreferences::KPNewDocumentAction, 0);
    application.newDocument(nullptr);
    ASSERT_EQ(application.documentWindows().size(), 1);
    EXPECT_FALSE(KPTemplateControllerU::sharedController().isVisible());
    const auto *made = qobject_cast<KPWindowController *>(
        KPActionRouter::windowDelegate(application.documentWindows().first()));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->document()->usesDefaultTemplate());
    application.newFromTemplate(nullptr);
    EXPECT_TRUE(KPTemplateControllerU::sharedController().isVisible());

    defaults.removeObject(KPPreferences::KPNewDocumentAction);
    application.newDocument(nullptr);
    EXPECT_EQ(application.documentWindows().size(), 1);
    application.newFromTemplate(nullptr);
    EXPECT_EQ(application.documentWindows().size(), 2);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(application.applicationShouldTerminate());
}

// Every shipped template opens as an untitled, unedited document of its layout.
TEST_F(StartScreenTest, EveryShippedTemplateOpens)
{
    KPAppController application;
    KPWindowSetup::install(application);
    KPTemplateStorage &library = KPTemplateStorage::sharedStorage();
    const QList<KPTemplateItem *> items = library.itemsForCategoryIndexes({ 0 });
    // A lower bound keeps the loop below from passing without having opened anything, and leaves
    // room for more templates to be added.
    ASSERT_GE(items.size(), 10);
    for (KPTemplateItem *item : items) {
        KPDocument *document = KPTemplateControllerU::openNewDocumentWithTemplate(item->filePath());
        ASSERT_TRUE(document) << item->filePath().toStdString();
        EXPECT_TRUE(document->fileName().isEmpty());
        EXPECT_FALSE(document->isDocumentEdited()) << item->title().toStdString();
        EXPECT_FALSE(document->undoManager()->canUndo());
        // A template may come without a layout name, in which case there is nothing to compare the
        // document's layout with.
        const QString layout = item->attribute(QStringLiteral("ZTLayoutName")).toString();
        if (!layout.isEmpty())
            EXPECT_EQ(
                document->documentNode()->documentLayout(), KPDocumentLayoutTagForName(layout));
        EXPECT_FALSE(document->documentNode()->documentTitle().endsWith(QStringLiteral(".zttx")));
        EXPECT_TRUE(application.windowForDocument(document)) << item->title().toStdString();
        EXPECT_FALSE(item->previewImage().isNull());
    }
    ASSERT_TRUE(library.baseTemplateForLayout(KPDocumentLayoutMindmap));
    EXPECT_TRUE(KPTemplateControllerU::sharedController().openNewDocumentWithLayout(
        KPDocumentLayoutMindmap));
    // A layout without a base template makes nothing and says nothing.
    EXPECT_FALSE(KPTemplateControllerU::sharedController().openNewDocumentWithLayout(
        KPDocumentLayoutFishbone));
    // Checked before the missing file is tried, so the one alert expected afterwards can only come
    // from that. The two failures differ: a layout without a base template returns nothing in
    // silence, a template file that is not there also tells the user.
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_FALSE(KPTemplateControllerU::openNewDocumentWithTemplate(
        folder.filePath(QStringLiteral("gone.zttx"))));
    EXPECT_EQ(alerts, QStringList { QStringLiteral("Template cannot be open") });
    EXPECT_TRUE(application.applicationShouldTerminate());
}

// The Project Plan template opens as a project in the Gantt chart: its
// tasks have their durations and links and are scheduled from today.
TEST_F(StartScreenTest, TheProjectPlanTemplateOpensAsAScheduledProject)
{
    KPAppController application;
    launchWithoutFiles(application);
    KPTemplateControllerU &start = KPTemplateControllerU::sharedController();
    ASSERT_TRUE(selectShippedTemplate(start, QStringLiteral("Project Plan")));
    QTest::mouseClick(start.chooseButton(), Qt::LeftButton);
    for (int i = 0; i < 5; ++i)
        turnRunLoop();
    ASSERT_EQ(application.documentWindows().size(), 1);
    auto *controller = qobject_cast<KPWindowController *>(
        KPActionRouter::windowDelegate(application.documentWindows().first()));
    ASSERT_TRUE(controller);
    KPDocument *document = controller->document();
    KPDocumentNode *node = document->documentNode();
    EXPECT_EQ(node->timeScaleType(), KPDocumentTimeScaleProjectManagement);
    EXPECT_EQ(node->documentLayout(), KPDocumentLayoutGantt);
    // Gives null both when no branch has the title and when the branch carries no task, so the one
    // assertion below covers the two cases for all three tasks.
    const auto task = [node](const char *title) {
        KPBranchNode *branch = branchTitledIn(node, QString::fromLatin1(title));
        return branch ? qobject_cast<KPTaskNode *>(branch->taskNode().get()) : nullptr;
    };
    KPTaskNode *goals = task("Goals");
    KPTaskNode *scope = task("Scope");
    KPTaskNode *launch = task("Launch");
    ASSERT_TRUE(goals && scope && launch);
    // The dates may be missing, and the checks below read through them, so their presence is
    // asserted first.
    ASSERT_TRUE(goals->beginDate() && scope->beginDate() && launch->endDate());
    // The duration counts working time in seconds: two days of eight hours are 2 * 8 * 3600 =
    // 57600, not the 172800 seconds of two whole days.
    EXPECT_EQ(goals->duration()->duration(), 2 * 8 * 3600);
    EXPECT_GE(*scope->beginDate(), *goals->endDate()) << "Scope follows Goals";
    EXPECT_TRUE(launch->isMilestone());
    // The project starts today (or on the first working day after it).
    const qint64 today = QNDateTimeKPTaskHelper::totalDays(QNDateTime::currentDate());
    const qint64 first = QNDateTimeKPTaskHelper::totalDays(*goals->beginDate());
    // Both values are day numbers, so the time of day plays no part. If the test runs on a
    // Saturday and the weekend is free, Goals begins on Monday, which is today + 2 and within the
    // bound of 3.
    EXPECT_GE(first, today);
    EXPECT_LE(first, today + 3);
    EXPECT_GT(*launch->endDate(), *goals->endDate());
    EXPECT_FALSE(document->undoManager()->canUndo());
    EXPECT_TRUE(application.applicationShouldTerminate());
}

// A document made from a template loses the template's own extensions from
// its title, and a map that is not a timeline becomes a task document.
TEST_F(StartScreenTest, ATemplatesTitleAndTimeScaleAreMadeNewDocumentsOwn)
{
    KPAppController application;
    KPWindowSetup::install(application);
    // Nothing comes off a title that does not end in .zttx, in small or capital letters, so
    // "Plan.gantt" stays whole. After .zttx the inner endings go in a fixed order, .timeline
    // before .gantt: "Plan.gantt.timeline" loses both and becomes "Plan", while
    // "Plan.timeline.gantt" loses only .gantt and keeps "Plan.timeline".
    const struct
    {
        const char *title;
        qint32 layout;
        qint32 timeScale;
        const char *newTitle;
        qint32 newTimeScale;
    } cases[] = {
        { "Plan.timeline.gantt.zttx", KPDocumentLayoutMindmap, KPDocumentTimeScaleStandard,
            "Plan.timeline", KPDocumentTimeScaleTaskManagement },
        { "Plan.gantt.timeline.zttx", KPDocumentLayoutTimeline1, KPDocumentTimeScaleHistoric, "Plan",
            KPDocumentTimeScaleHistoric },
        { "Plan.mapview.ZTTX", KPDocumentLayoutTimeline, KPDocumentTimeScaleHistoric, "Plan",
            KPDocumentTimeScaleHistoric },
        { "Plan.ztd", KPDocumentLayoutTopdown, KPDocumentTimeScaleWeekly, "Plan.ztd",
            KPDocumentTimeScaleTaskManagement },
        { "Plan.gantt", KPDocumentLayoutMindmap, KPDocumentTimeScaleTaskManagement, "Plan.gantt",
            KPDocumentTimeScaleTaskManagement },
    };
    int made = 0;
    for (const auto &c : cases) {
        // The files are named t0.zttx to t4.zttx, unlike the titles stored in them, so a title
        // expected below has to come from the document and not from its file name.
        const QString path = folder.filePath(QStringLiteral("t%1.zttx").arg(made++));
        {
            KPDocument source;
            ASSERT_TRUE(source.initWithType(KPDocument::ZentalyDocumentType, nullptr));
            KPDocumentNode *node = source.documentNode();
            // This topic is left without a title, which the check for a default title further down
            // depends on.
            node->addRootBranch(std::make_shared<KPBranchNode>());
            node->setDocumentLayout(c.layout);
            node->setTimeScaleTypeWithoutCreatingPMEngine(c.timeScale);
            node->setDocumentTitle(QString::fromUtf8(c.title));
            ASSERT_TRUE(source.writeToFile(path, KPDocument::ZentalyDocumentType, nullptr));
        }
        KPDocument *document = KPTemplateControllerU::openNewDocumentWithTemplate(path);
        ASSERT_TRUE(document) << c.title;
        KPDocumentNode *node = document->documentNode();
        EXPECT_EQ(node->documentTitle(), QString::fromUtf8(c.newTitle)) << c.title;
        // The two timeline layouts keep their historic scale. The standard and the weekly scale on
        // other layouts become task management, and a document that has that scale already keeps
        // it.
        EXPECT_EQ(node->timeScaleType(), c.newTimeScale) << c.title;
        // An untitled first topic gets its default title.
        ASSERT_FALSE(node->rootBranches().isEmpty());
        EXPECT_FALSE(node->rootBranches().first()->title().isEmpty()) << c.title;
        EXPECT_FALSE(document->isDocumentEdited()) << c.title;
        EXPECT_FALSE(document->undoManager()->canUndo()) << c.title;
    }
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(application.applicationShouldTerminate());
}

// A template of the Gantt layout, chosen on the start screen, makes a
// project that starts today; a project template of another layout keeps
// the start its project had.
TEST_F(StartScreenTest, AGanttTemplateStartsToday)
{
    KPAppController application;
    KPWindowSetup::install(application);
    // A fixed day in the past cannot be today, so the start kept and the start moved to today
    // cannot be mistaken for each other.
    const QNDateTime planned = QNDateTime::initWithYears(2020, 1, 6);
    const QString folderPath = KPPreferences::userTemplatesFolder();
    ASSERT_FALSE(folderPath.isEmpty());
    // Both templates hold a project with the same planned start and differ in nothing but layout
    // and file name, so a different outcome can only follow from the layout.
    const struct
    {
        const char *file;
        qint32 layout;
        bool today;
    } cases[] = {
        { "Launch plan.zttx", KPDocumentLayoutGantt, true },
        { "Launch map.zttx", KPDocumentLayoutMindmap, false },
    };
    for (const auto &each : cases) {
        KPDocument source;
        ASSERT_TRUE(source.initWithType(KPDocument::ZentalyDocumentType, nullptr));
        KPDocumentNode *node = source.documentNode();
        node->addRootBranch(std::make_shared<KPBranchNode>());
        // The scale is set before the project is asked for, because the document must be a project
        // for project() to give one. The assertion below stops the test if it gave none.
        node->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
        auto *project = qobject_cast<KPProjectNode *>(node->project());
        ASSERT_TRUE(project);
        project->setProjectStartDate(planned);
        node->setDocumentLayout(each.layout);
        ASSERT_TRUE(source.writeToFile(QDir(folderPath).filePath(QString::fromUtf8(each.file)),
            KPDocument::ZentalyDocumentType, nullptr));
    }
    // The templates lie in the user's own template folder and not in the test's temporary one, so
    // they do not vanish with the fixture. The guard removes them even when an assertion below
    // ends the test early.
    const auto cleanUp = qScopeGuard([&] {
        for (const auto &each : cases)
            QFile::remove(QDir(folderPath).filePath(QString::fromUtf8(each.file)));
    });
    KPTemplateControllerU &start = KPTemplateControllerU::sharedController();
    ASSERT_TRUE(showInFront(start));
    auto *templates = showSource<KPSourceControllerTemplates>(start);
    ASSERT_TRUE(templates);
    for (const auto &each : cases) {
        // The page is filled anew in each round, so the grid holds the files written above and the
        // row found is good for the selection that follows.
        templates->reloadUI();
        // Only the last extension is taken off: "Launch plan.zttx" is looked for as "Launch plan".
        const QString title = QFileInfo(QString::fromUtf8(each.file)).completeBaseName();
        qsizetype index = -1;
        for (int row = 0; row < templates->grid()->count(); ++row) {
            if (templates->grid()->item(row)->text() == title)
                index = row;
        }
        ASSERT_GE(index, 0) << each.file;
        ASSERT_TRUE(templates->selectTemplateAtIndex(index));
        turnRunLoop();
        // The document of the first round stays open, so the count is compared with the one just
        // before the click. The newest window is the last in the list.
        const qsizetype before = application.documentWindows().size();
        QTest::mouseClick(start.chooseButton(), Qt::LeftButton);
        turnRunLoop();
        ASSERT_EQ(application.documentWindows().size(), before + 1) << each.file;
        auto *controller = qobject_cast<KPWindowController *>(
            KPActionRouter::windowDelegate(application.documentWindows().last()));
        ASSERT_TRUE(controller) << each.file;
        auto *project = qobject_cast<KPProjectNode *>(controller->documentNode()->project());
        ASSERT_TRUE(project && project->projectStartDate()) << each.file;
        const QNDateTime expected = each.today ? QNDateTime::currentDate() : planned;
        const QNDateTime &started = *project->projectStartDate();
        // Year, month and day are compared one by one, so a time of day in either value does not
        // matter.
        EXPECT_EQ(QList<qint64>({ started.year(), started.month(), started.day() }),
            QList<qint64>({ expected.year(), expected.month(), expected.day() }))
            << each.file;
        // Choosing a template closed the start screen, so it is brought back for the next round to
        // click in.
        start.showChoosePanel();
        turnRunLoop();
    }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('\n')).toStdString();
}

// Reads any file as one topic per line; stands for the importer the import
// layer registers for the kind in the program.
class LinesImporter : public KPDocumentImporter
{
public:
    bool isValidSourceData(const QByteArray &, platform::Error *) override { return true; }
    std::shared_ptr<KPDocumentNode> generateDocumentNode() override
    {
        auto node = std::make_shared<KPDocumentNode>();
        // "Plan\nStep" gives two topics, Plan and Step. Empty data still gives one topic without a
        // title, because split() returns a single empty piece for it, and a newline at the end
        // adds an untitled topic in the same way.
        for (const QByteArray &line : sourceData().split('\n')) {
            auto branch = std::make_shared<KPBranchNode>();
            branch->setTitle(QString::fromUtf8(line));
            node->addRootBranch(branch);
        }
        return node;
    }
};

// The import source hands the chosen kind to the import command; the start
// screen goes once a document came in, and stays while none did.
TEST_F(StartScreenTest, ImportHandsTheChosenKindOnAndHidesOnlyAfterADocumentCameIn)
{
    const QString kind = KPAppController::documentTypeNameForImportType(8888);
    ASSERT_FALSE(KPDocumentImporter::supportedTypes().contains(kind));
    KPDocumentImporter::registerForType(
        kind, {}, [] { return std::make_unique<LinesImporter>(); });
    // The table of importers is shared by the whole process, and the assertion above demands that
    // the kind is free, so the entry must go again. The guard is declared before the application
    // and thus runs after the application is gone.
    const auto unregister = qScopeGuard([kind] { KPDocumentImporter::unregisterType(kind); });
    KPAppController application;
    KPWindowSetup::install(application);
    KPTemplateControllerU &start = KPTemplateControllerU::sharedController();
    start.showStartupPanel();
    auto *import = showSource<KPSourceControllerImport>(start);
    ASSERT_TRUE(import);
    EXPECT_EQ(start.chooseButton()->text(), QStringLiteral("Import"));
    QList<int> asked;
    QString answer;
    // Stands for the file panel: it notes which kind was asked for and returns the path with that
    // kind. An empty path means the panel was cancelled. The lambda holds answer by reference, so
    // setting answer later changes what the next import gets.
    application.setImportPathChooser([&](int tag) {
        asked << tag;
        return std::pair(answer, tag);
    });
    start.buttonAction(KPTemplateControllerU::ChooseTag); // nothing chosen
    EXPECT_TRUE(asked.isEmpty());

    // The place in importCodes() serves as the row in the grid, both for the selection and for the
    // item that is double-clicked later.
    const qsizetype opml = KPSourceControllerImport::importCodes().indexOf(8888);
    ASSERT_GE(opml, 0);
    ASSERT_TRUE(import->selectItemAtIndex(opml));
    start.buttonAction(KPTemplateControllerU::ChooseTag); // the file panel cancelled
    EXPECT_EQ(asked, QList<int> { 8888 });
    EXPECT_TRUE(start.isVisible());
    EXPECT_TRUE(application.documentWindows().isEmpty());

    answer = folder.filePath(QStringLiteral("plan.opml"));
    QFile file(answer);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Plan\nStep");
    // The file is closed before the import starts, so that its text is on disk and not still in
    // the buffer.
    file.close();
    // A double click on a kind acts like selecting it and pressing Import. The chooser is asked a
    // second time and now gives a real path, so a document comes in and the start screen hides.
    Q_EMIT import->grid()->itemDoubleClicked(import->grid()->item(int(opml)));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(application.documentWindows().size(), 1);
    EXPECT_FALSE(start.isVisible());
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(application.applicationShouldTerminate());
}

// The start screen is left by key: Escape closes it, the Quit key quits.
// The Find key slides the search bar in over the templates and puts the
// typing there; Escape slides it out, empties the search and brings every
// template back, and leaves the screen open.
TEST_F(StartScreenTest, TheFindKeySlidesTheSearchBarInAndEscapeOut)
{
    KPAppController application;
    KPWindowSetup::install(application);
    application.applicationWillFinishLaunching();
    KPTemplateControllerU &start = KPTemplateControllerU::sharedController();
    ASSERT_TRUE(showInFront(start));
    auto *templates = showSource<KPSourceControllerTemplates>(start);
    ASSERT_TRUE(templates && templates->gridScrollView());
    KPExtScrollView *scroll = templates->gridScrollView();
    QLineEdit *search = templates->searchField();
    const int all = templates->grid()->count();
    ASSERT_GT(all, 2);
    EXPECT_FALSE(scroll->isHeaderInstalled());
    EXPECT_FALSE(search->isVisible());

    templates->grid()->setFocus();
    QTest::keySequence(templates->grid(), QKeySequence::Find);
    // The bar slides in over some time, so the focus is waited for and not expected after a single
    // turn of the run loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return search->hasFocus(); }));
    EXPECT_TRUE(search->isVisible());
    // Both points are taken in the start screen's coordinates: the top of the grid must be at or
    // below the lower edge of the search field. The bar pushes the templates down and does not
    // cover them.
    EXPECT_GE(templates->grid()->mapTo(&start, QPoint()).y(),
        search->mapTo(&start, QPoint(0, search->height())).y());
    // No template's title holds this text, so the grid has to run empty. It being full again after
    // Escape then shows that the search was really lifted.
    QTest::keyClicks(search, QStringLiteral("zzqx"));
    EXPECT_EQ(templates->grid()->count(), 0);

    QTest::keyClick(search, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scroll->isHeaderInstalled(); }));
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(templates->grid()->count(), all);
    EXPECT_TRUE(start.isVisible());
}

// Choosing a source in the sidebar tells a screen reader what came up; the
// Find key, wherever the keyboard is in the window, goes to the source
// shown: the templates slide their search bar in, the import kinds have
// nothing to find.
TEST_F(StartScreenTest, ChoosingASourceIsAnnouncedAndTheFindKeyGoesToIt)
{
    KPAppController application;
    KPWindowSetup::install(application);
    application.applicationWillFinishLaunching();
    KPTemplateControllerU &start = KPTemplateControllerU::sharedController();
    ASSERT_TRUE(showInFront(start));
    EXPECT_EQ(start.mode(), 0) << "shown at start-up";
    QListWidget *sidebar = start.sourcesView();
    const QList<KPDocumentSourceController *> sources = start.sourceControllers();
    // Clicks the row of the page of exactly that class and returns the page, or null when there is
    // none. The click goes to the viewport, which is the part of an item view that takes the
    // mouse, at the middle of the row.
    const auto choose = [&](const QMetaObject &kind) -> KPDocumentSourceController * {
        for (int row = 0; row < sources.size(); ++row) {
            if (sources.at(row)->metaObject() != &kind)
                continue;
            QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {},
                sidebar->visualItemRect(sidebar->item(row)).center());
            turnRunLoop();
            return sources.at(row);
        }
        return nullptr;
    };
    // Showing the start screen may have announced something already. Clearing it makes sure that
    // the text compared below comes from the click.
    KPAccessibilityAnnouncer::clearLastAnnouncement();
    auto *templates = static_cast<KPSourceControllerTemplates *>(
        choose(KPSourceControllerTemplates::staticMetaObject));
    ASSERT_TRUE(templates && templates->gridScrollView());
    EXPECT_EQ(
        KPAccessibilityAnnouncer::lastAnnouncement(), templates->descriptionActionForSource());

    sidebar->setFocus();
    QTest::keySequence(sidebar, QKeySequence::Find);
    ASSERT_TRUE(QTest::qWaitFor([&] { return templates->searchField()->hasFocus(); }))
        << "the search bar came in from the sidebar's Find key";
    QTest::keyClick(templates->searchField(), Qt::Key_Escape);
    // The bar has to be gone before another page is chosen, or its sliding out would run into the
    // next steps.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !templates->gridScrollView()->isHeaderInstalled(); }));

    KPDocumentSourceController *import = choose(KPSourceControllerImport::staticMetaObject);
    ASSERT_TRUE(import);
    EXPECT_EQ(KPAccessibilityAnnouncer::lastAnnouncement(), import->descriptionActionForSource());
    sidebar->setFocus();
    QTest::keySequence(sidebar, QKeySequence::Find);
    turnRunLoop();
    EXPECT_TRUE(start.isVisible());
    EXPECT_EQ(start.activeSourcesController(), import) << "nothing else happens";
}

// With no window and New set to show the start screen, a new window is
// asked for three seconds later, unless one came meanwhile; with New set to
// make a document at once, nothing is asked for.
TEST_F(StartScreenTest, ANewWindowIfNeededComesThreeSecondsLater)
{
    KPAppController application;
    KPWindowSetup::install(application);
    application.applicationWillFinishLaunching();
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const auto restore
        = qScopeGuard([&defaults] { defaults.removeObject(KPPreferences::KPNewDocumentAction); });
    KPTemplateControllerU &start = KPTemplateControllerU::sharedController();
    ASSERT_FALSE(start.isVisible());
    // With 0 stored, New would make a document at once, and then no window is asked for. The clock
    // goes a second past the delay, so a request that had been made would have come due by then.
    defaults.setInteger(KPPreferences::KPNewDocumentAction, 0);
    application.openNewWindowIfNeeded(nullptr);
    {
        platform::RunLoop::ManualTime clock;
        clock.advance(KPAppController::newWindowDelaySeconds + 1);
    }
    EXPECT_TRUE(application.documentWindows().isEmpty());
    EXPECT_FALSE(start.isVisible());

    defaults.setInteger(KPPreferences::KPNewDocumentAction, -1);
    application.openNewWindowIfNeeded(nullptr);
    {
        platform::RunLoop::ManualTime clock;
        // The clock is moved by hand, so no real time passes. With a delay of 3 seconds the first
        // step reaches 2.5, where nothing may show yet, and the second reaches 3.5, by which the
        // start screen must be there.
        clock.advance(KPAppController::newWindowDelaySeconds - 0.5);
        EXPECT_FALSE(start.isVisible());
        clock.advance(1);
    }
    EXPECT_TRUE(start.isVisible()) << "New shows the start screen";
}

// Return presses the highlighted choose button, as in a dialog: from the
// grid of new documents it makes the chosen kind of map.
TEST_F(StartScreenTest, ReturnMakesTheChosenDocument)
{
    KPAppController application;
    KPWindowSetup::install(application);
    application.applicationWillFinishLaunching();
    KPTemplateControllerU &start = KPTemplateControllerU::sharedController();
    ASSERT_TRUE(showInFront(start));
    ASSERT_TRUE(showSource<KPSourceControllerBase>(start));
    ASSERT_TRUE(start.chooseButton()->isEnabled());
    ASSERT_TRUE(start.chooseButton()->isDefault());

    // The key goes to the widget that has the focus and not to the button, so the test shows that
    // Return finds its way from there to the default button.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && start.isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_Return);
    turnRunLoop();
    EXPECT_EQ(application.documentWindows().size(), 1);
    EXPECT_FALSE(start.isVisible());
}

// Covers leaving the start screen by key while a document with unsaved changes is open. The Quit
// key brings the question about saving, and Cancel keeps the program running; Escape then hides
// the start screen and leaves the document's window alone. Last, quitting with Don't Save goes
// through.
TEST_F(StartScreenTest, EscapeLeavesAndTheQuitKeyQuits)
{
    KPAppController application;
    KPWindowSetup::install(application);
    application.applicationWillFinishLaunching();
    ASSERT_TRUE(KPTemplateControllerU::openNewDocumentWithLayout(KPDocumentLayoutMindmap, &application));
    KPTemplateControllerU &start = KPTemplateControllerU::sharedController();
    ASSERT_TRUE(showInFront(start));

    // The application's quit asks about the unsaved document first; the
    // answer Cancel keeps the program running.
    application.documentController().documents().first()->updateChangeCount();
    QStringList asked;
    int button = 1; // Cancel
    // Takes the place of the fixture's responder. It holds button by reference, so setting button
    // to 2 at the end changes the answer without a new responder.
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
        asked << request.messageText;
        return button;
    });
    // The Quit action gets its state from the delegate when the router validates, so the delegate
    // is set first, then validation is asked for and the run loop turned. A disabled action would
    // not answer its shortcut, and the key below would do nothing.
    KPActionRouter::shared().setApplicationDelegate(&application);
    KPActionRouter::shared().setNeedsValidation();
    turnRunLoop();
    auto *quit = start.findChild<QAction *>(QStringLiteral("terminate"));
    ASSERT_TRUE(quit);
    EXPECT_TRUE(quit->isEnabled());
    QTest::keyClick(&start, Qt::Key_Q, Qt::ControlModifier);
    turnRunLoop();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().startsWith(QStringLiteral("Do you want to save")));

    // The question raised the document's window: back to the start screen.
    start.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&start));
    QTest::keyClick(&start, Qt::Key_Escape);
    turnRunLoop();
    EXPECT_FALSE(start.isVisible());
    // A document window is open: closing the start screen leaves it open.
    EXPECT_EQ(application.documentWindows().size(), 1);
    button = 2; // Don't Save
    EXPECT_TRUE(application.applicationShouldTerminate());
}

} // namespace

namespace {

// A start of the program: the splash for two seconds, fading out over one;
// then the start screen, and the What's New page only on the first start of
// a newer build.
TEST_F(StartScreenTest, TheSplashComesFirstThenTheStartScreenAndWhatsNewOnceAfterAnUpdate)
{
    auto &defaults = platform::UserDefaults::standard();
    const QString last = QStringLiteral("KPLastWhatsNewBuildNumber");
    // A last build number of 0 makes the running build count as newer, so the first start below
    // has a What's New page to show.
    defaults.setInteger(last, 0);
    // The splash is shown before the launch steps, because the launch has to find it there to hold
    // the start screen back until it has gone.
    const auto start = [](KPAppController &application) {
        KPWindowSetup::install(application);
        application.showSplash();
        application.applicationWillFinishLaunching();
        application.applicationDidFinishLaunching();
        turnRunLoop();
    };
    const auto startScreenShown = [] {
        return KPTemplateControllerU::hasSharedController()
            && KPTemplateControllerU::sharedController().isVisible();
    };
    {
        KPAppController application;
        start(application);
        QWidget *splash = application.splashWindow();
        ASSERT_TRUE(splash && splash->isVisible());
        EXPECT_FALSE(splash->size().isEmpty()) << "the splash picture";
        EXPECT_FALSE(startScreenShown()) << "the start screen waits for the splash";
        // Waits in real time: two seconds of splash, one of fading and 0.3 to spare, 3.3 in all.
        // The What's New page comes later than the start screen, hence the further wait of 1.2
        // before it is looked for.
        platform::RunLoop::runFor(KPAppController::splashSeconds
            + KPAppController::splashFadeSeconds + 0.3);
        EXPECT_FALSE(application.splashWindow());
        EXPECT_TRUE(startScreenShown());
        platform::RunLoop::runFor(1.2);
        KPHelpWindow *help = application.helpWindow();
        ASSERT_TRUE(help && help->isVisible());
        EXPECT_EQ(help->currentPage(), QStringLiteral("what_s_new_"));
        // The number stored here is what keeps the page from coming up at the second start.
        EXPECT_GT(defaults.integer(last), 0);
        help->close();
    }
    forgetStartScreen();
    {
        KPAppController application;
        start(application);
        // 2 + 1 + 1.5 seconds make 4.5, as long as the two waits of the first start together. The
        // page's absence thus means it is not shown, and not that the test looked too early.
        platform::RunLoop::runFor(KPAppController::splashSeconds
            + KPAppController::splashFadeSeconds + 1.5);
        EXPECT_TRUE(startScreenShown());
        EXPECT_FALSE(application.helpWindow() && application.helpWindow()->isVisible())
            << "shown once for this build";
    }
    defaults.removeObject(last);
}

} // namespace

namespace {

// The sample map opened from its file shows its central topic at the view's
// centre, and fitting it to the window keeps it there, from any zoom.
TEST_F(StartScreenTest, AnOpenedMapShowsItsCentralTopicAtTheCentre)
{
    KPAppController application;
    launchWithoutFiles(application);
    KPTemplateControllerU::sharedController().hide();
    const QString path = folder.filePath(QStringLiteral("Sample.ztdx"));
    // The map is opened from a copy in the temporary folder, so the sample among the sources stays
    // as it is whatever the program writes.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_SOURCE_DIR "/resources/samples/Sample.ztdx"), path));
    application.openFiles({ path });
    for (int i = 0; i < 5; ++i)
        turnRunLoop();
    KPWindowController *controller = nullptr;
    // The window is found by its document's path and not by its place in the list, so it does not
    // matter whether other windows are open.
    for (QWidget *shown : application.documentWindows()) {
        auto *owner = qobject_cast<KPWindowController *>(KPActionRouter::windowDelegate(shown));
        if (owner && owner->document()->fileName() == path)
            controller = owner;
    }
    ASSERT_TRUE(controller);
    KPMindMapView *map = controller->mapView();
    ASSERT_TRUE(map && map->layoutContext() && map->isVisible());
    KPScalingScrollView *scroll = map->scalingScrollView();
    KPLayoutContext *context = map->layoutContext();
    KPBranchNode *root = controller->documentNode()->branches().front().get();
    // The centre of the topic's body is turned from the cell's coordinates into the view's and
    // compared with the centre of the visible part. A result of (0, 0) means exactly centred. The
    // cell is looked up at each call, so none is held on to while the map is laid out again.
    const auto offCentre = [&] {
        KPBranchCell *cell = context->branchCellForNode(root);
        const QPointF topic = context->convertPointFromCell(cell->bodyFrame().center(), cell);
        return topic - scroll->documentVisibleRect().center();
    };
    // Up to 3 units off on either axis are allowed, which leaves room for rounding in the layout
    // and the scroll position.
    const auto centred = [&](const char *when) {
        const QPointF off = offCentre();
        EXPECT_LE(std::abs(off.x()), 3) << when;
        EXPECT_LE(std::abs(off.y()), 3) << when;
    };
    centred("opened");
    // One zoom is below and one above full size, so fitting is tried once from a small map and
    // once from a large one.
    for (const double zoom : { 0.5, 2.0 }) {
        scroll->setScaleFactor(zoom, false);
        turnRunLoop();
        controller->fitToScreen(nullptr);
        for (int i = 0; i < 3; ++i)
            turnRunLoop();
        // Fades still running could be measured halfway, so they are waited out before the
        // position is checked.
        waitForFades();
        centred(zoom < 1 ? "fitted from 50 %" : "fitted from 200 %");
    }
}

} // namespace
