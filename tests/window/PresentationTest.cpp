/*
 * Tests presentation mode on a small map of two root topics, from walking the topics to giving
 * window and document back. Entering collapses topics by the shared options, moving on opens and
 * closes them around the topic shown, and leaving must restore collapses, focus mode and undo
 * history. Most tests toggle through the application controller, which remembers the presenting
 * window; a few enter on the window controller directly. Options and application controller are
 * shared between tests, so the fixture resets the options and ends a running presentation.
 */
#include "WindowTestSupport.h"
#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "app/QNProfileManager.h"
#include "layout/KPLayoutContext.h"
#include "package/KPDocumentPackage.h"
#include "platform/UndoManager.h"
#include "platform/XMLDocument.h"
#include "styles/PMBranchStyle.h"
#include "views/KPMindMapView.h"
#include "views/KPOverviewInspector.h"
#include "views/KPScalingScrollView.h"
#include "widgets/QNPopoverController.h"
#include "window/KPPresentationController.h"
#include "window/KPSlavePanel.h"
#include "window/KPToolbar.h"
#include "window/KPViewsLayoutManager.h"

#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

using namespace windowtest;

namespace {

// The document's main part as a save writes it, but for the ids each
// writing makes afresh.
QByteArray presentedXML(KPDocument &document)
{
    // Each call serialises the document anew, so ids made during writing differ between two calls
    // while stored ids repeat.
    const auto write = [&document] {
        const auto xml = KPDocumentPackage::XMLDocument(*document.documentNode());
        return xml ? QString::fromUtf8(xml->XMLData()) : QString();
    };
    static const QRegularExpression id(QStringLiteral("\\{[0-9A-F-]{36}\\}"));
    // Two writings tell the ids apart: one found in both belongs to the document and stays, one
    // found in the first alone was made for that writing and becomes {FRESH}. Without this, two
    // snapshots of an unchanged document would differ.
    QString first = write();
    const QString second = write();
    QSet<QString> kept;
    for (const auto &match : id.globalMatch(second))
        kept.insert(match.captured());
    // Iterates over a copy, since the loop body rewrites first. The replacement covers every
    // occurrence of an id, so repeated references to it are masked together.
    for (const auto &match : id.globalMatch(QString(first))) {
        if (!kept.contains(match.captured()))
            first.replace(match.captured(), QStringLiteral("{FRESH}"));
    }
    return first.toUtf8();
}

// Gathers topics whose own style is collapsed, not those merely hidden below a collapsed one.
// Being a set, it ignores order and merges equal titles, so the titles in the test map have to
// differ.
QSet<QString> collapsedTitles(KPDocumentNode *node)
{
    QSet<QString> titles;
    for (KPBranchNode *branch : node->allBranches()) {
        if (branch->branchStyle()->branchCollapsed())
            titles.insert(branch->title());
    }
    return titles;
}

// A window on two root topics:
//   R1: A (A1 (A1a), A2), B
//   R2: C
class PresentationTest : public ::testing::Test
{
protected:
    // Declared before the controller and therefore destroyed after it, so the document outlives
    // the window that shows it.
    KPDocument document;
    std::unique_ptr<KPWindowController> controller = std::make_unique<KPWindowController>();

    void SetUp() override
    {
        KPSchedulingSetup::install();
        ASSERT_TRUE(document.initWithType(KPDocument::ZentalyDocumentType, nullptr));
        auto r1 = branchTitled(QStringLiteral("R1"));
        auto r2 = branchTitled(QStringLiteral("R2"));
        node()->addRootBranch(r1);
        node()->addRootBranch(r2);
        auto a = branchTitled(QStringLiteral("A"));
        auto a1 = branchTitled(QStringLiteral("A1"));
        // Index -1 appends, so A comes before B under R1 and A1 before A2 under A; the expected
        // walks depend on this order.
        r1->insertBranch(a, -1);
        a->insertBranch(a1, -1);
        a1->insertBranch(branchTitled(QStringLiteral("A1a")), -1);
        a->insertBranch(branchTitled(QStringLiteral("A2")), -1);
        r1->insertBranch(branchTitled(QStringLiteral("B")), -1);
        r2->insertBranch(branchTitled(QStringLiteral("C")), -1);
        // Closes the pending changes and then drops them, so a test starts with an empty history
        // and can count its own undo steps.
        node()->undoSaveState({});
        document.undoManager()->removeAllActions();
        ASSERT_TRUE(showWindowOn(*controller, document));
        // The options live in a shared object and would otherwise carry over from an earlier test.
        options().setupDefaults();
    }
    void TearDown() override
    {
        KPAppController &application = KPAppController::sharedController();
        // The call is a toggle, so it is guarded: without a running presentation it could start
        // one. It has to come before the controller is freed below.
        if (application.isPresentationMode())
            application.togglePresentationModeOfWindow(application.presentingWindow());
        options().setupDefaults();
        controller.reset();
    }

    KPDocumentNode *node() const { return document.documentNode(); }
    KPBranchNode *topic(const QString &title) const { return branchTitledIn(node(), title); }
    static KPPresentationController &options()
    {
        return KPPresentationController::sharedController();
    }
    // Gives an empty string when no topic is selected, so a lost selection shows up as a failed
    // comparison instead of a null access.
    QString selectedTitle() const
    {
        KPBranchNode *branch = controller->selection()->topmostBranchNode();
        return branch ? branch->title() : QString();
    }
    // Goes through the application controller, so its record of the presenting window changes
    // along with the window's own mode.
    void togglePresentation()
    {
        KPAppController::sharedController().togglePresentationModeOfWindow(controller->window());
    }
};

// Each case starts a presentation with the options, runs the steps and
// looks at the topic shown and at the topics collapsed.
struct NavigationCase
{
    const char *name;
    // Levels count from the roots at 0, so A is 1 and A1 is 2. upTo is the deepest level that next
    // and previous visit. expand is how many levels open at the topic shown, 0 leaving even that
    // topic collapsed. autocollapse is the level from which topics start out collapsed; at 0 the
    // upTo level takes its place, and if that is below 1 too, nothing collapses.
    qint32 upTo, expand, autocollapse;
    // Takes R2 out for the case, which is why C is missing from its expected set.
    bool singleRoot;
    QStringList steps; // "next", "prev", "restart", "none" (no selection) or a title to show
    QString shown;
    QSet<QString> collapsed;
};

TEST_F(PresentationTest, NavigationFollowsTheOptions)
{
    // Leaves count as well: A1a, B and C carry the collapsed flag though they have no children to
    // hide.
    const QSet<QString> allBelowRoots { "A", "A1", "A1a", "A2", "B", "C" };
    // Traced for "next walks depth first": the start shows R1 with everything below it collapsed,
    // the first next opens A, the second opens A1. A stays open as part of the path to A1, which
    // leaves A1a, A2, B and C collapsed.
    const QList<NavigationCase> cases {
        { "restart shows the first root, children collapsed", 9, 1, 1, false, {}, "R1",
            allBelowRoots },
        { "next walks depth first", 9, 1, 1, false, { "next", "next" }, "A1",
            { "A1a", "A2", "B", "C" } },
        { "up to level 1 skips deeper topics", 1, 1, 1, false, { "A", "next" }, "B",
            { "A", "A1", "A1a", "A2", "C" } },
        { "up to level 1 goes on to the next root", 1, 1, 1, false, { "B", "next" }, "R2",
            allBelowRoots },
        { "next at the last topic wraps to the first root", 1, 1, 1, false, { "C", "next" }, "R1",
            allBelowRoots },
        { "a negative level matches nothing: next goes to the next root", -1, 1, 1, false,
            { "A", "next" }, "R2", allBelowRoots },
        { "previous from the first root wraps to the last", 9, 1, 1, false, { "prev" }, "R2",
            allBelowRoots },
        { "previous at a single root shows its last topic", 9, 1, 1, true, { "prev" }, "B",
            { "A", "A1", "A1a", "A2" } },
        { "without a selection next shows the first root", 9, 1, 1, false, { "none", "next" }, "R1",
            allBelowRoots },
        { "without a selection previous shows the last root", 9, 1, 1, false, { "none", "prev" },
            "R2", allBelowRoots },
        { "expand 2 opens the topic and its children", 9, 2, 1, false, { "A" }, "A",
            { "A1a", "B", "C" } },
        { "expand 2: a sibling next collapses the first again", 9, 2, 1, false, { "A", "B" }, "B",
            { "A", "A1", "A1a", "A2", "C" } },
        { "expand 2: the new topic's own path stays open", 9, 2, 1, false, { "A", "A1a" }, "A1a",
            { "A2", "B", "C" } },
        { "expand 1: moving on closes what is off the path", 9, 1, 1, false, { "A1a", "A2" }, "A2",
            { "A1", "A1a", "B", "C" } },
        { "expand 0 opens only the path", 9, 0, 1, false, { "A1" }, "A1",
            { "A1", "A1a", "A2", "B", "C" } },
        { "auto-collapse 0 with up to 2 collapses the grandchildren", 2, 1, 0, false, {}, "R1",
            { "A1", "A1a", "A2" } },
        { "auto-collapse and up to below 1 collapse nothing", 0, 1, 0, false, {}, "R1", {} },
        { "restart undoes the steps", 9, 2, 1, false, { "A1a", "restart" }, "R1", allBelowRoots },
    };
    // Taken once for the whole table, so a change that one case leaves behind also fails the cases
    // after it.
    const QByteArray before = presentedXML(document);
    for (const NavigationCase &test : cases) {
        SCOPED_TRACE(test.name);
        // Keeps R2 alive while it is out of the document, so that the same topic, with C below it,
        // can be put back.
        std::shared_ptr<KPBranchNode> removed;
        if (test.singleRoot) {
            removed = node()->rootBranches().constLast();
            node()->removeRootBranch(removed);
            // Taking R2 out is preparation, so it is cleared from the history before the
            // presentation starts.
            node()->undoSaveState({});
            document.undoManager()->removeAllActions();
        }
        // Set before entering, because the first collapse already follows them: cases without
        // steps check just that.
        options().setPresentationBranchUpToLevel(test.upTo);
        options().setPresentationExpandLevels(test.expand);
        options().setPresentationAutocollapseLevel(test.autocollapse);
        controller->enterPresentationMode();
        // A step that is no keyword is taken as a topic's title, so no topic in the map may be
        // called "next", "prev", "restart" or "none".
        for (const QString &step : test.steps) {
            if (step == QLatin1String("next"))
                controller->presentationGoNext();
            else if (step == QLatin1String("prev"))
                controller->presentationGoPrev();
            else if (step == QLatin1String("restart"))
                controller->restartPresentationMode();
            else if (step == QLatin1String("none")) {
                // Focus mode always keeps a topic selected.
                controller->layoutContext()->leaveFocusMode();
                // Selecting the document node itself leaves no topic selected.
                controller->selectNode(node());
            } else
                controller->presentationSelectBranch(topic(step));
        }
        // Both are read while still presenting, since leaving opens the topics again.
        EXPECT_EQ(selectedTitle(), test.shown);
        EXPECT_EQ(collapsedTitles(node()), test.collapsed);
        controller->leavePresentationMode();
        EXPECT_TRUE(collapsedTitles(node()).isEmpty());
        if (removed) {
            // R2 returns as the last root, where it was, because later cases expect next and
            // previous to find it there and compare the document with the first snapshot.
            node()->addRootBranch(removed);
            node()->undoSaveState({});
            document.undoManager()->removeAllActions();
        } else {
            EXPECT_EQ(presentedXML(document), before);
        }
    }
}

// Sets up a window with nothing at its defaults (size, scale, footer, overview, focus mode),
// records it, presents, walks two topics and compares. The document must match in content, edited
// state and undo history.
TEST_F(PresentationTest, EnteringAndLeavingGivesTheWindowAndTheDocumentBack)
{
    // An edit of the user's before the presentation, which must stay undoable.
    topic(QStringLiteral("B"))->setTitle(QStringLiteral("Beach"));
    // Keeps the rename a step of its own; the end of the test undoes exactly one step and expects
    // the old title.
    pauseBetweenEdits();
    controller->window()->resize(700, 500);
    turnRunLoop();
    KPScalingScrollView *scroll = controller->mapView()->scalingScrollView();
    scroll->setScaleFactor(1.5, false);
    controller->toggleFooter(nullptr);
    controller->toggleOverview(nullptr);
    QObject focus;
    // The sender's "tag" carries the focus scale. 100 differs from the 200 used while presenting,
    // so leaving has to bring back the scale and not merely switch focus mode on.
    focus.setProperty("tag", 100);
    controller->toggleFocusMode(&focus);
    turnRunLoop();
    // Read after the event loop has turned, so that the resize has settled and the later
    // comparison is with the final frame.
    const QRect frame = controller->window()->geometry();
    const bool footer = controller->viewsManager()->isFooterVisible();
    // There may be no toolbar, so the pointer is tested first; a missing one counts as hidden.
    const bool toolbar = controller->toolbar() && controller->toolbar()->isVisible();
    ASSERT_TRUE(controller->overviewInspector()->isVisible());
    const QByteArray before = presentedXML(document);
    const bool edited = document.isDocumentEdited();

    togglePresentation();
    ASSERT_TRUE(controller->isPresentationMode());
    EXPECT_TRUE(KPAppController::sharedController().isPresentationMode());
    EXPECT_TRUE(controller->window()->isFullScreen());
    EXPECT_FALSE(controller->viewsManager()->isFooterVisible());
    EXPECT_FALSE(controller->overviewInspector()->isVisible());
    // 200 is the default zoom option, which replaces the 100 set above for as long as the
    // presentation runs.
    EXPECT_EQ(controller->layoutContext()->focusModeScale(), 200);
    EXPECT_FALSE(controller->toolbar() && controller->toolbar()->isVisible());
    // Two steps lead from R1 over A to A1, so there are opened and collapsed topics for leaving to
    // put back.
    controller->presentationGoNext();
    controller->presentationGoNext();
    turnRunLoop();
    EXPECT_FALSE(collapsedTitles(node()).isEmpty());

    togglePresentation();
    turnRunLoop();
    EXPECT_FALSE(controller->isPresentationMode());
    EXPECT_FALSE(KPAppController::sharedController().isPresentationMode());
    EXPECT_FALSE(controller->window()->isFullScreen());
    EXPECT_EQ(controller->window()->geometry(), frame);
    // The scale comes back through the view's single-precision transform.
    EXPECT_NEAR(scroll->scaleFactor(), 1.5, 1e-6);
    EXPECT_EQ(controller->viewsManager()->isFooterVisible(), footer);
    EXPECT_EQ(controller->toolbar() && controller->toolbar()->isVisible(), toolbar);
    EXPECT_TRUE(controller->overviewInspector()->isVisible());
    EXPECT_TRUE(controller->layoutContext()->focusMode());
    EXPECT_EQ(controller->layoutContext()->focusModeScale(), 100);
    EXPECT_EQ(presentedXML(document), before);
    EXPECT_TRUE(collapsedTitles(node()).isEmpty());
    EXPECT_EQ(document.isDocumentEdited(), edited);
    // Changes to the topics must be recorded in the document's own history again, or edits after
    // the presentation could not be undone there.
    EXPECT_EQ(node()->undoManager(), document.undoManager());
    // The history is the one from before: one step, the rename.
    ASSERT_TRUE(document.undoManager()->canUndo());
    document.undoManager()->undo();
    EXPECT_TRUE(topic(QStringLiteral("B")));
    // A step left behind by the presentation would still be undoable here.
    EXPECT_FALSE(document.undoManager()->canUndo());
}

// Leaving shows the map where the user left it, also where the window
// manager gives the window its size back only after the presentation ended:
// the view was centred on the full screen's middle, and the window then
// shrank around its top left corner, so the map ended up out of sight.
TEST_F(PresentationTest, LeavingShowsTheMapWhereItWas)
{
    controller->window()->resize(700, 500);
    turnRunLoop();
    KPScalingScrollView *scroll = controller->mapView()->scalingScrollView();
    // Works by reference, so each call reads the current scroll position. The point is converted
    // through the layout context, which lets the places before and after be compared on the map
    // itself.
    const auto visibleCentre = [&] {
        return controller->layoutContext()->convertPointToCell(
            scroll->documentVisibleRect().center(), nullptr);
    };
    const QPointF before = visibleCentre();

    togglePresentation();
    ASSERT_TRUE(controller->isPresentationMode());
    // Moves the view to other topics, so the old centre has to be restored and is not simply still
    // there.
    controller->presentationGoNext();
    controller->presentationGoNext();
    turnRunLoop();
    togglePresentation();
    ASSERT_FALSE(controller->isPresentationMode());
    // The size may return some time after the mode has ended, so this waits while handling events.
    // Measuring earlier could catch the view before it has been adjusted to the smaller window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->window()->size() == QSize(700, 500); }));
    turnRunLoop();
    const QPointF after = visibleCentre();
    EXPECT_NEAR(after.x(), before.x(), 2.0);
    EXPECT_NEAR(after.y(), before.y(), 2.0);
}

// A zoom of 0 means no focus mode: entering switches off the one the user had on, and leaving must
// switch it on again.
TEST_F(PresentationTest, ZoomZeroPresentsWithoutFocusMode)
{
    controller->toggleFocusMode(nullptr);
    ASSERT_TRUE(controller->layoutContext()->focusMode());
    options().setPresentationZoomLevel(0);
    controller->enterPresentationMode();
    EXPECT_FALSE(controller->layoutContext()->focusMode());
    controller->leavePresentationMode();
    EXPECT_TRUE(controller->layoutContext()->focusMode());
}

// Whatever is edited while presenting would be undone with the presentation:
// editing is refused instead, and the history waits.
TEST_F(PresentationTest, EditingIsRefusedWhilePresenting)
{
    // Gives the history a step, so that a refused undo is due to the presentation and not to an
    // empty history.
    topic(QStringLiteral("B"))->setTitle(QStringLiteral("Beach"));
    pauseBetweenEdits();
    // Commands on the selection need a topic to work on; with A selected, addSubbranch is enabled
    // before presenting and its later refusal means something.
    controller->selectNode(topic(QStringLiteral("A")));
    // Topics on the clipboard, so that refusing to paste is the mode's doing.
    controller->copy(nullptr);
    QAction *addSubbranch = controller->actionNamed(QStringLiteral("addSubbranch"));
    ASSERT_TRUE(addSubbranch);
    KPActionRouter::shared().validateActions();
    ASSERT_TRUE(addSubbranch->isEnabled());
    ASSERT_TRUE(controller->validateAction(QStringLiteral("paste")));

    togglePresentation();
    ASSERT_TRUE(controller->isPresentationMode());
    // Vetted at once, before any shortcut could reach it.
    EXPECT_FALSE(addSubbranch->isEnabled());
    for (const char *command :
        { "addSubbranch", "addBranch", "addRootBranch", "removeSelectedNodes", "cut", "paste",
            "editTitle", "addFloatingComment", "undo", "redo" })
        EXPECT_FALSE(controller->validateAction(QString::fromLatin1(command))) << command;
    EXPECT_TRUE(controller->validateAction(QStringLiteral("togglePresentationMode")));
    EXPECT_TRUE(controller->validateAction(QStringLiteral("presentationGoNext")));
    // The counter is shared by all window controllers, so the test compares with its value just
    // before.
    const int beeps = KPWindowController::beepCount();
    // Skips validation and calls the command itself, which must refuse too: one beep, and the
    // title is still Beach.
    controller->undo(nullptr);
    EXPECT_EQ(KPWindowController::beepCount(), beeps + 1);
    EXPECT_TRUE(topic(QStringLiteral("Beach")));

    togglePresentation();
    EXPECT_TRUE(controller->validateAction(QStringLiteral("addSubbranch")));
    EXPECT_TRUE(controller->validateAction(QStringLiteral("undo")));
    // The reverse holds outside a presentation: editing is back and stepping through topics is
    // refused.
    EXPECT_FALSE(controller->validateAction(QStringLiteral("presentationGoNext")));
}

TEST_F(PresentationTest, SavingLeavesThePresentationSoTheFileHoldsNoCollapses)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("presented.ztdx"));
    document.setFileName(path);
    togglePresentation();
    // Going to A1 leaves topics such as A2 and B collapsed, which a save during the presentation
    // would write to the file.
    controller->presentationSelectBranch(topic(QStringLiteral("A1")));
    ASSERT_FALSE(collapsedTitles(node()).isEmpty());
    // Saving ends the mode both in the window and in the application controller; if one kept it,
    // the next toggle would go the wrong way.
    ASSERT_TRUE(document.save(nullptr));
    EXPECT_FALSE(controller->isPresentationMode());
    EXPECT_FALSE(KPAppController::sharedController().isPresentationMode());
    // Reads the file into a second document, since the first one in memory would not show what was
    // written.
    KPDocument reread;
    ASSERT_TRUE(reread.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr));
    EXPECT_TRUE(collapsedTitles(reread.documentNode()).isEmpty());
}

TEST_F(PresentationTest, QuittingLeavesThePresentationFirst)
{
    // A separate application controller with its own record of the presenting window, so the
    // shared one is not asked to quit in the middle of the test run.
    KPAppController quitting;
    quitting.togglePresentationModeOfWindow(controller->window());
    ASSERT_TRUE(controller->isPresentationMode());
    controller->presentationSelectBranch(topic(QStringLiteral("A1")));
    // A running presentation is ended along the way and does not hold up quitting.
    EXPECT_TRUE(quitting.applicationShouldTerminate());
    EXPECT_FALSE(quitting.isPresentationMode());
    EXPECT_FALSE(controller->isPresentationMode());
    EXPECT_FALSE(controller->window()->isFullScreen());
    EXPECT_TRUE(collapsedTitles(node()).isEmpty());
}

TEST_F(PresentationTest, ClosingTheWindowEndsThePresentationInstead)
{
    togglePresentation();
    // The first request to close is used up by ending the presentation: the answer is false and
    // the window stays.
    EXPECT_FALSE(controller->windowShouldClose());
    EXPECT_FALSE(controller->isPresentationMode());
    EXPECT_FALSE(KPAppController::sharedController().isPresentationMode());
}

// A window closed while presenting gives its document back by undoing what
// the presentation changed; a layout chosen meanwhile is no edit of it and
// stays, and the closing window builds no view with nothing left to show it in.
TEST_F(PresentationTest, AWindowClosedAfterItsPresentationChangedTheLayoutLetsItGo)
{
    const qint32 shown = controller->documentLayout();
    togglePresentation();
    ASSERT_TRUE(controller->isPresentationMode());
    // Picks a layout that differs from the current one and can still be presented: 2 becomes 0,
    // anything else becomes 2.
    const qint32 other = shown == 2 ? 0 : 2;
    controller->setDocumentLayout(other);
    turnRunLoop();
    ASSERT_EQ(node()->documentLayout(), other);

    // As the program holds it: the window owns its controller and, freed,
    // frees it with it.
    std::unique_ptr<QMainWindow> window(controller->handOverWindow());
    ASSERT_TRUE(window);
    // From here on the window frees the controller; keeping it in the unique_ptr as well would
    // delete it twice.
    controller.release();
    // Frees the window without leaving the presentation first, so the cleanup has to happen during
    // destruction.
    window.reset();
    turnRunLoop();
    EXPECT_FALSE(KPAppController::sharedController().isPresentationMode());
    // The layout chosen meanwhile survives while the collapses are gone, so the document is not
    // simply reset to its state before presenting.
    EXPECT_EQ(node()->documentLayout(), other);
    EXPECT_TRUE(collapsedTitles(node()).isEmpty());
    EXPECT_EQ(node()->undoManager(), document.undoManager());

    // The next window presents at the first asking.
    controller = std::make_unique<KPWindowController>();
    ASSERT_TRUE(showWindowOn(*controller, document));
    // A single toggle must start the mode. Had the application controller kept the freed window as
    // presenting, this call would try to end that presentation instead.
    togglePresentation();
    EXPECT_TRUE(controller->isPresentationMode());
}

TEST_F(PresentationTest, TheCommandIsTitledByTheStateAndOfferedForMapLayouts)
{
    KPAppController &application = KPAppController::sharedController();
    for (const qint32 tag : { 0, 1, 2, 5, 6, 300, 400, 402, 500, 501 })
        EXPECT_TRUE(KPAppController::isPresentableLayout(tag)) << tag;
    for (const qint32 tag : { 4, 100, 200, 1000, -1 })
        EXPECT_FALSE(KPAppController::isPresentableLayout(tag)) << tag;
    // The item: titled by the state, hidden with the skill level's feature off.
    QAction *item = controller->actionNamed(QStringLiteral("togglePresentationMode"));
    ASSERT_TRUE(item);
    EXPECT_EQ(controller->validateItem(item).title, QStringLiteral("Start Presentation"));
    togglePresentation();
    EXPECT_EQ(controller->validateItem(item).title, QStringLiteral("Stop Presentation"));
    togglePresentation();
    QNProfileManager &profile = QNProfileManager::sharedManager();
    // The profile is shared, so the feature's state is remembered here and put back after the
    // check.
    const bool offered = profile.isFeatureEnabled(QStringLiteral("PresentationMode"));
    profile.setFeatureState(QStringLiteral("PresentationMode"), false);
    // hidden is optional; unset counts as visible and fails the check.
    EXPECT_TRUE(controller->validateItem(item).hidden.value_or(false));
    profile.setFeatureState(QStringLiteral("PresentationMode"), offered);

    // 100 is among the layouts refused above, so the command is now invalid even though no
    // presentation is running.
    controller->setDocumentLayout(100);
    ASSERT_EQ(controller->documentLayout(), 100);
    EXPECT_FALSE(controller->validateAction(QStringLiteral("togglePresentationMode")));
    // Toggling directly bypasses validation, and the layout must still be refused.
    togglePresentation();
    EXPECT_FALSE(application.isPresentationMode());
    EXPECT_FALSE(controller->isPresentationMode());
    // With no window presenting, the call has to return without doing harm; reaching the end of
    // the test is the check.
    application.presentationGoNext(nullptr);
}

// The panel and its options.

TEST_F(PresentationTest, TheOptionsStartAtTheirDefaults)
{
    KPPresentationController &panel = options();
    // Moves two options off their defaults first, 9 to 3 and 200 to 0, so that setupDefaults() has
    // something to restore.
    panel.setPresentationBranchUpToLevel(3);
    panel.setPresentationZoomLevel(0);
    panel.setupDefaults();
    EXPECT_EQ(panel.presentationBranchUpToLevel(), 9);
    EXPECT_EQ(panel.presentationExpandLevels(), 1);
    EXPECT_EQ(panel.presentationAutocollapseLevel(), 1);
    EXPECT_EQ(panel.presentationZoomLevel(), 200);
}

TEST_F(PresentationTest, ThePanelIsGluedToThePresentingWindowWhileItIsMain)
{
    togglePresentation();
    KPSlavePanel *panel = options().panel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->parentWindow(), controller->window());
    EXPECT_TRUE(panel->isVisible());
    // Over the map, once the window has laid itself out for the presentation.
    turnRunLoop();
    const QRect frame = panel->geometry();
    EXPECT_FALSE(frame.isEmpty());
    // The panel's geometry is in its parent's coordinates, so it is compared with the window's
    // rect(), which starts at 0, 0, and not with its place on the screen.
    EXPECT_TRUE(controller->window()->rect().contains(frame));
    // childAt() returns the innermost widget at that point, which may be a control inside the
    // panel, hence the ancestor check. Another widget here would mean the map covers the panel.
    QWidget *top = controller->window()->childAt(frame.center());
    EXPECT_TRUE(top == panel || panel->isAncestorOf(top));

    KPDocument otherDocument;
    ASSERT_TRUE(otherDocument.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    KPWindowController other;
    ASSERT_TRUE(showWindowOn(other, otherDocument));
    // Reports the change of main window by hand, so the test does not depend on how the platform
    // activates windows.
    options().mainWindowDidChange(other.window());
    EXPECT_FALSE(panel->isVisible());
    // Popovers and panels leave it as it is.
    QLabel popup;
    options().mainWindowDidChange(&popup);
    EXPECT_FALSE(panel->isVisible());
    options().mainWindowDidChange(controller->window());
    EXPECT_TRUE(panel->isVisible());

    togglePresentation();
    EXPECT_FALSE(panel->isVisible());
    // Once the presentation is over no window brings it back.
    options().mainWindowDidChange(controller->window());
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(PresentationTest, ClosingTheOptionsRestartsThePresentingWindowOnly)
{
    togglePresentation();
    // Moves away from R1, so that a restart can be recognised by the selection jumping back there.
    controller->presentationSelectBranch(topic(QStringLiteral("A1")));
    KPDocument otherDocument;
    ASSERT_TRUE(otherDocument.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    KPWindowController other;
    ASSERT_TRUE(showWindowOn(other, otherDocument));
    // Makes the other window active, so that closing the options has to find the presenting window
    // and not the one in front.
    other.window()->activateWindow();
    turnRunLoop();

    // Another popover closing restarts nothing.
    QNPopoverController *popover = QNPopoverController::sharedInstance();
    QLabel content(QStringLiteral("other"));
    popover->setContentView(&content);
    // The options use the shared popover as well, so its closing alone must not count as the
    // options closing; the selection stays at A1.
    popover->presentPopoverFromRect(QRect(0, 0, 10, 10), other.window());
    popover->dismissPopover();
    EXPECT_EQ(selectedTitle(), QStringLiteral("A1"));

    options().setPresentationExpandLevels(2);
    // Opened from the other window on purpose: the restart must still reach the presenting one.
    options().presentationOptions(other.window());
    EXPECT_TRUE(options().isOptionsActive());
    options().closeOptions();
    EXPECT_FALSE(options().isOptionsActive());
    EXPECT_EQ(selectedTitle(), QStringLiteral("R1"));
    // The restart also forgets the topics opened on the way to A1, so later steps do not try to
    // close them.
    EXPECT_TRUE(controller->presentationAutoexpanded().isEmpty());
    EXPECT_FALSE(other.isPresentationMode());
}

} // namespace
