/*
 * Tests how a document window titles itself, enters and leaves full screen, and stores its state
 * on closing for a later window to restore. Some tests drive the window controller that the base
 * fixture provides; others write real files and open them through an application controller of
 * their own. Stored state passes through the user defaults as a map from document path to that
 * document's scale, place, toolbar and pane. Tests either read this map after a close or put
 * crafted entries in it before a window opens. The defaults outlive a window, so the saved-state
 * fixture clears the key before and after its tests.
 */
#include "WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "platform/UserDefaults.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "window/KPInspectorManaging.h"
#include "window/KPWindowServices.h"
#include "window/KPWindowSetup.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWidget>
#include <cmath>
#include <memory>

using namespace windowtest;

namespace {

// The rule is a static function of a name and three flags, so it is checked here without a window
// or a document.
TEST(WindowTitleRuleTest, SuffixesFollowTheDocumentsKind)
{
    struct Case
    {
        bool styleTemplate;
        bool packed;
        bool duplicating;
        const char *title;
    };
    // The rows fix an order of precedence: duplicating beats both suffixes, and the style template
    // suffix beats the packed one. With styleTemplate and packed both true the title is "Plan
    // [Style Designer]", not two suffixes in a row.
    const Case cases[] = {
        { false, false, false, "Plan" },
        { false, true, false, "Plan [Packed]" },
        { true, false, false, "Plan [Style Designer]" },
        // A style template names itself as one, packed or not.
        { true, true, false, "Plan [Style Designer]" },
        // While the application duplicates, the copy's name stands alone.
        { true, false, true, "Plan" },
        { false, true, true, "Plan" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KPWindowController::windowTitleForDocumentDisplayName(
                      QStringLiteral("Plan"), c.styleTemplate, c.packed, c.duplicating),
            QString::fromUtf8(c.title))
            << c.styleTemplate << c.packed << c.duplicating;
    }
}

using WindowStateTest = WindowTest;

// The expected "[*]" is Qt's placeholder for the unsaved-changes mark. windowTitle() returns it as
// it was set, so it has to stay in the compared text, after the suffix.
TEST_F(WindowStateTest, TheWindowTitleShowsAPackedDocumentAndAStyleTemplate)
{
    node()->setDocumentPacked(true);
    controller->synchronizeWindowTitleWithDocumentName();
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("Root [Packed][*]"));
    // The document is still packed here, so this step also shows the style template suffix
    // replacing "[Packed]".
    node()->setStyleTemplate(true);
    controller->synchronizeWindowTitleWithDocumentName();
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("Root [Style Designer][*]"));

    KPAppController::sharedController().setDuplicating(true);
    controller->synchronizeWindowTitleWithDocumentName();
    // The flag belongs to the shared application controller, so it is put back at once. The title
    // read below is still the one set while the flag was on, as nothing synchronises this window's
    // title again.
    KPAppController::sharedController().setDuplicating(false);
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("Root[*]"));
}

TEST_F(WindowStateTest, FullScreenTogglesAndClosingLeavesIt)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    QMainWindow *window = controller->window();
    QAction *item = controller->actionNamed(QStringLiteral("toggleFullScreenMode"));
    ASSERT_TRUE(item);

    controller->toggleFullScreenMode(item);
    EXPECT_TRUE(window->isFullScreen());
    // The item is validated before its check mark is read, because validation is where a menu item
    // is brought in line with the window.
    EXPECT_TRUE(controller->validateUserInterfaceItem(item));
    EXPECT_TRUE(item->isChecked());
    controller->toggleFullScreenMode(item);
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_TRUE(controller->validateUserInterfaceItem(item));
    EXPECT_FALSE(item->isChecked());

    // Leaving full screen gives back a maximised window as it was.
    window->showMaximized();
    // The command is also called without a sender. Two toggles in a row must end in the maximised
    // state the window had before the first, not in its normal size.
    controller->toggleFullScreenMode(nullptr);
    controller->toggleFullScreenMode(nullptr);
    EXPECT_TRUE(window->isMaximized());

    // Closing from full screen must both succeed and clear the full screen state, without a toggle
    // in between.
    controller->toggleFullScreenMode(nullptr);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isFullScreen());
}

// A document opens in a window that fills the screen's work area, keeping
// a frame of its own for when the user leaves that; while another window
// shows full screen (a presentation), a new one opens in its own frame.
// The program's application controller with its document windows; open()
// writes a map of one topic and opens it as the user opens a file.
class ProgramWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KPSchedulingSetup::install();
        // The shared controller that exists so far is destroyed before the fixture makes its own,
        // so that the two never exist side by side. Window setup is then installed before
        // launching finishes and before a document is opened.
        delete &KPAppController::sharedController();
        application = std::make_unique<KPAppController>();
        KPWindowSetup::install(*application);
        application->applicationWillFinishLaunching();
    }
    // The name serves as topic title and file name: open("Plan", true) writes Plan.ztdx with one
    // topic "Plan", marked packed. The document built here only produces the file; the window
    // shows a second one read back from it. A failed open gives null after a recorded failure, so
    // callers assert the result before using it.
    QWidget *open(const char *name, bool packed = false)
    {
        KPDocument made;
        EXPECT_TRUE(made.initWithType(KPDocument::ZentalyDocumentType, nullptr));
        made.documentNode()->addRootBranch(branchTitled(QString::fromLatin1(name)));
        made.documentNode()->setDocumentPacked(packed);
        const QString path = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".ztdx"));
        EXPECT_TRUE(made.writeToFile(path, KPDocument::ZentalyDocumentType, nullptr));
        KPDocument *document = application->openDocument(path);
        QWidget *window = document ? application->windowForDocument(document) : nullptr;
        // Tests read the window's geometry and title straight away, so open() waits until the
        // window is on screen and then lets pending work run.
        EXPECT_TRUE(window && QTest::qWaitForWindowExposed(window));
        turnRunLoop();
        return window;
    }

    // Members are destroyed in reverse order, so the application goes before the folder that holds
    // the files it has open.
    QTemporaryDir folder;
    std::unique_ptr<KPAppController> application;
};

using WindowZoom = ProgramWindowsTest;
using WindowTitles = ProgramWindowsTest;

TEST_F(WindowZoom, ADocumentOpensZoomedUnlessAWindowIsFullScreen)
{
    QWidget *first = open("first");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isMaximized());
    // normalGeometry() is the frame a maximised window returns to, so this checks the size kept
    // for later while the window still fills the work area.
    EXPECT_EQ(first->normalGeometry().size(), QSize(1024, 720));

    auto *controller = qobject_cast<KPWindowController *>(KPActionRouter::windowDelegate(first));
    ASSERT_TRUE(controller);
    first->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    controller->toggleFullScreenMode(nullptr);
    ASSERT_TRUE(first->isFullScreen());
    // The second window opens while the first is still full screen; that is the one difference
    // from the first opening, which was maximised.
    QWidget *second = open("second");
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->isMaximized());
    controller->toggleFullScreenMode(nullptr);
    EXPECT_TRUE(application->applicationShouldTerminate());
}

// While a document is duplicated every window's title is the document's
// name alone; the titles follow the flag both ways without being asked.
TEST_F(WindowTitles, EveryTitleFollowsTheDuplicatingFlag)
{
    QWidget *window = open("Plan", true);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Plan [Packed][*]"));
    // No synchronize call follows the change of flag here: the windows the application opened must
    // update their own titles.
    application->setDuplicating(true);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Plan[*]"));
    application->setDuplicating(false);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Plan [Packed][*]"));
    EXPECT_TRUE(application->applicationShouldTerminate());
}

// Closing has to commit the open title editor. The text is looked for with contains(), so the test
// does not depend on whether typing replaces the old title or adds to it.
TEST_F(WindowStateTest, ClosingKeepsATitleBeingTyped)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    select({ b.get() });
    controller->editTitle(nullptr);
    turnRunLoop();
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("Typed"));
    // The typed text must not be in the topic yet. Otherwise the check after close() would pass
    // without closing having done anything.
    ASSERT_FALSE(b->title().contains(QStringLiteral("Typed")));
    EXPECT_TRUE(controller->window()->close());
    EXPECT_TRUE(b->title().contains(QStringLiteral("Typed"))) << b->title().toStdString();
}

// A saved document, so that the window has a path to keep its state under.
class SavedWindowStateTest : public WindowTest
{
protected:
    QTemporaryDir folder;
    QString path;

    // The base fixture comes first, since it provides the document saved here. Saving gives the
    // document the path its state is stored under, and clearing the key keeps an earlier run's
    // state out of the test.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("state.ztdx"));
        ASSERT_TRUE(document.saveAs(path, nullptr));
        platform::UserDefaults::standard().removeObject(
            KPWindowController::windowStatesDefaultsKey);
    }
    void TearDown() override
    {
        // The key is removed after the base teardown, so state stored while the base fixture winds
        // down goes as well.
        WindowTest::TearDown();
        platform::UserDefaults::standard().removeObject(
            KPWindowController::windowStatesDefaultsKey);
    }

    static QVariantMap savedStates()
    {
        return platform::UserDefaults::standard().dictionary(
            KPWindowController::windowStatesDefaultsKey);
    }
    static double scaleOf(KPWindowController &window)
    {
        return window.mapView()->scalingScrollView()->scaleFactor();
    }
    // Where the window shows the branch's topic, and what it shows of the map.
    static QRectF shownRect(KPWindowController &window, KPBranchNode *branch)
    {
        // Layout is brought up to date first, as the cell's bounds depend on it. A branch without
        // a cell gives a null rectangle, which QRectF::contains() refuses, so the "contains"
        // checks then fail.
        KPLayoutContext *context = window.layoutContext();
        context->performLayoutIfNeeded();
        KPBranchCell *cell = context->branchCellForNode(branch);
        return cell ? context->convertRectFromCell(cell->bounds(), cell) : QRectF();
    }
    static QRectF visible(KPWindowController &window)
    {
        return window.mapView()->scalingScrollView()->documentVisibleRect();
    }
    // A window opened afresh on the document, as a later start opens it.
    std::unique_ptr<KPWindowController> reopen()
    {
        // The fixture's window is destroyed before the new one is made, so two windows never show
        // the document at once. Callers that reopen again first move the result into controller.
        controller.reset();
        auto reopened = std::make_unique<KPWindowController>();
        EXPECT_TRUE(showWindowOn(*reopened, document));
        return reopened;
    }
};

TEST_F(SavedWindowStateTest, ClosingKeepsTheScaleAndToolbarUnderThePathAndReopeningRestoresIt)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    const double fitted = scaleOf(*controller);
    // The chosen scale must differ from the fitted one, or a window that merely fitted the map
    // again would pass. A fitted scale of 1.0 gives 2.0, and one of 2.0 gives 1.0.
    const double chosen = fitted > 1.5 ? 1.0 : 2.0;
    controller->mapView()->scalingScrollView()->setScaleFactor(chosen, false);
    EXPECT_TRUE(controller->window()->close());

    const QVariantMap state = savedStates().value(path).toMap();
    EXPECT_DOUBLE_EQ(state.value(QStringLiteral("documentScale")).toDouble(), chosen);
    EXPECT_EQ(state.value(QStringLiteral("toolbarIdentifier")).toString(),
        controller->toolbarIdentifierForCurrentState());
    EXPECT_EQ(state.value(QStringLiteral("selectedInspector")).toInt(), 0);

    auto reopened = reopen();
    EXPECT_DOUBLE_EQ(scaleOf(*reopened), chosen);
}

TEST_F(SavedWindowStateTest, AnUntitledDocumentKeepsNothingAndAnotherPathRestoresNothing)
{
    KPDocument untitled;
    ASSERT_TRUE(untitled.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    untitled.documentNode()->addRootBranch(branchTitled(QStringLiteral("Loose")));
    KPWindowController window;
    ASSERT_TRUE(showWindowOn(window, untitled));
    EXPECT_TRUE(window.window()->close());
    EXPECT_TRUE(savedStates().isEmpty());

    // This entry is valid but belongs to another file in the same folder, so a window that took
    // any stored entry would open at 3.0.
    QVariantMap states;
    states.insert(folder.filePath(QStringLiteral("other.ztdx")),
        QVariantMap { { QStringLiteral("documentScale"), 3.0 } });
    platform::UserDefaults::standard().setObject(
        KPWindowController::windowStatesDefaultsKey, states);
    ASSERT_TRUE(showWindowOn(*controller, document));
    EXPECT_NE(scaleOf(*controller), 3.0);
}

TEST_F(SavedWindowStateTest, DamagedStoredValuesAreIgnored)
{
    struct Case
    {
        const char *name;
        QVariant scale;
    };
    // The values fail in different ways. QVariant turns the text and the list into 0, while NaN
    // stays a number for which every comparison such as "<= 0" is false, so a test for positive
    // scales has to be written to exclude it.
    const Case cases[] = {
        { "text", QStringLiteral("large") },
        { "zero", 0.0 },
        { "negative", -2.0 },
        { "not a number", std::nan("") },
        { "a list", QVariantList { 2.0 } },
    };
    ASSERT_TRUE(showWindowOn(*controller, document));
    // With nothing stored yet, this is the scale the window picks by itself, and each damaged
    // entry must lead back to it.
    const double fitted = scaleOf(*controller);
    for (const Case &c : cases) {
        QVariantMap states;
        states.insert(path,
            QVariantMap { { QStringLiteral("documentScale"), c.scale },
                { QStringLiteral("selectedInspector"), QStringLiteral("x") },
                { QStringLiteral("toolbarIdentifier"), 7 } });
        platform::UserDefaults::standard().setObject(
            KPWindowController::windowStatesDefaultsKey, states);
        auto reopened = reopen();
        EXPECT_DOUBLE_EQ(scaleOf(*reopened), fitted) << c.name;
        EXPECT_TRUE(reopened->toolbar()) << c.name;
        // Handing the window to controller lets the next reopen() destroy it before it makes
        // another.
        controller = std::move(reopened);
    }
}

// A map far larger than the window: fitted, its titles could not be read.
// It opens at its own size around the central topic; reopened, it shows the
// scale and the place the user left it at.
TEST_F(SavedWindowStateTest, ALargeMapOpensAroundTheCentralTopicAndReopensWhereItWasLeft)
{
    for (int i = 0; i < 400; ++i)
        root->insertBranch(branchTitled(QStringLiteral("Topic %1").arg(i)), -1);
    ASSERT_TRUE(document.save(nullptr));

    ASSERT_TRUE(showWindowOn(*controller, document));
    turnRunLoop();
    EXPECT_DOUBLE_EQ(scaleOf(*controller), 1.0);
    EXPECT_TRUE(visible(*controller).contains(shownRect(*controller, root.get())));

    KPBranchNode *far = root->branches().first().get();
    KPLayoutContext *context = controller->layoutContext();
    KPBranchCell *farCell = context->branchCellForNode(far);
    ASSERT_TRUE(farCell);
    controller->mapView()->scalingScrollView()->setScaleFactor(0.8, false);
    // The centre is given in map coordinates, so the cell's bounds are converted out of the cell's
    // own coordinates first.
    controller->mapView()->setMapCenter(
        farCell->convertRectToCell(farCell->bounds(), nullptr).center());
    // This must hold before closing; without it the same check on the reopened window would say
    // nothing about restoring.
    ASSERT_TRUE(visible(*controller).contains(shownRect(*controller, far)));
    EXPECT_TRUE(controller->window()->close());

    auto reopened = reopen();
    turnRunLoop();
    EXPECT_DOUBLE_EQ(scaleOf(*reopened), 0.8);
    EXPECT_TRUE(visible(*reopened).contains(shownRect(*reopened, far)));
    // A fresh opening would show the central topic, as seen above. Its absence proves that the
    // kept place was used.
    EXPECT_FALSE(visible(*reopened).intersects(shownRect(*reopened, root.get())));
}

// The state is kept under the path, and the file there may since hold
// another map: a kept place that lies off this map's topics is not taken,
// and the map opens on its topics at the kept scale.
TEST_F(SavedWindowStateTest, AKeptPlaceOffTheMapOpensOnItsTopics)
{
    // The entry mixes a usable scale with a place far from the small map. The scale must be kept
    // although the place is dropped, so one bad value does not discard the whole entry.
    QVariantMap states;
    states.insert(path,
        QVariantMap { { QStringLiteral("documentScale"), 1.0 },
            { QStringLiteral("documentCenter"), QVariantList { 40000.0, -30000.0 } } });
    platform::UserDefaults::standard().setObject(
        KPWindowController::windowStatesDefaultsKey, states);
    ASSERT_TRUE(showWindowOn(*controller, document));
    turnRunLoop();
    EXPECT_DOUBLE_EQ(scaleOf(*controller), 1.0);
    EXPECT_TRUE(visible(*controller).contains(shownRect(*controller, root.get())));
    EXPECT_TRUE(visible(*controller).contains(shownRect(*controller, a.get())));
}

// Enough of a sidebar to see which pane the window asks for.
class RecordingInspectors : public QObject, public KPInspectorManaging
{
public:
    using QObject::QObject;
    void setController(KPWindowController *) override { }
    ~RecordingInspectors() override
    {
        // Once the sidebar has taken the widget, its parent deletes it, and the QPointer turns
        // null if that has already happened. Only a widget that was never given a parent is
        // deleted here.
        if (_view && !_view->parent())
            delete _view;
    }
    QWidget *targetView() override { return _view; }
    qint32 activeInspectorType() const override { return _type; }
    // The type is stored unchecked, so an unknown pane passed on by the window would show up in
    // activeInspectorType().
    void setActiveInspectorType(qint32 type, const QString &) override { _type = type; }
    // Panes 0 to 5 exist for the test: 3 is accepted and 42 is refused.
    bool isValidInspector(qint32 type) const override { return type >= 0 && type <= 5; }
    void reloadSelection() override { }

private:
    // The window's sidebar takes it over once shown.
    QPointer<QWidget> _view = new QWidget;
    qint32 _type = 0;
};

TEST_F(SavedWindowStateTest, TheSidebarsPaneIsRestoredAndAnUnknownPaneIsNot)
{
    KPWindowServicesScope services;
    services->makeInspectorManager
        = [](KPWindowController *window) { return new RecordingInspectors(window); };
    ASSERT_TRUE(showWindowOn(*controller, document));
    controller->activateInspector(3);
    EXPECT_TRUE(controller->window()->close());
    EXPECT_EQ(
        savedStates().value(path).toMap().value(QStringLiteral("selectedInspector")).toInt(), 3);
    auto reopened = reopen();
    EXPECT_EQ(
        KPInspectorManaging::existingInspectorManager(reopened.get())->activeInspectorType(), 3);

    platform::UserDefaults::standard().setObject(KPWindowController::windowStatesDefaultsKey,
        QVariantMap { { path, QVariantMap { { QStringLiteral("selectedInspector"), 42 } } } });
    // This window is destroyed without close(), so its open pane 3 does not overwrite the 42 just
    // stored. The next window refuses 42 and stays on pane 0.
    controller = std::move(reopened);
    reopened = reopen();
    EXPECT_EQ(
        KPInspectorManaging::existingInspectorManager(reopened.get())->activeInspectorType(), 0);
}

} // namespace
