/*
 * Exercises the window controller's editing commands on a small map: a central topic with A, which
 * holds A1, and B. Many tests select nodes, call a command directly and then read the model, the
 * new selection or the count of beeps; others go through actions, keys or the mouse to check the
 * way from the window to the command. Selection notices arrive with the run loop, so tests that
 * count them turn it first. Alerts are answered by a scripted responder, and the tests on what
 * opening a document asks first take the document off the fixture's window and bind it to one of
 * their own.
 */
#include "WindowTestSupport.h"

#include "support/FilterBuilding.h"

#include "model/KPConnectionNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPFilterNode.h"
#include "model/KPFilterSetNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceHost.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMFloatingStyle.h"
#include "window/KPViewsLayoutManager.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "app/KPProfileManager.h"
#include "dates/QNDateTime.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutCell.h"
#include "layout/KPLayoutContext.h"
#include "package/KPDocumentController.h"
#include "platform/AlertPresenter.h"
#include "views/KPMindMapView.h"
#include "views/KPToolManager.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace windowtest;

namespace {

using EditingCommandsTest = WindowTest;

// Binding the document already shown sends neither notice. Unbinding sends both, will-change and
// did-change, hence the count of 2. Without a document the layout reads -1, which keeps it apart
// from layout 0, and the selection is still an object that can be asked but is empty.
TEST_F(EditingCommandsTest, BindingTheSameDocumentTwiceDoesNothingAndUnbindingDropsTheViews)
{
    int notices = 0;
    QObject context;
    auto &center = platform::NotificationCenter::defaultCenter();
    for (const QString &name : { KPWindowController::DocumentWillChangeNotification,
             KPWindowController::DocumentDidChangeNotification })
        center.addObserver(&context, name, controller.get(),
            [&notices](const platform::Notification &) { ++notices; });
    controller->setDocument(&document);
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(controller->documentLayout(), 0);

    controller->setDocument(nullptr);
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(controller->documentLayout(), -1);
    EXPECT_FALSE(controller->layoutContext());
    EXPECT_TRUE(controller->selection()->isEmpty());
}

TEST_F(EditingCommandsTest, TheSelectionAlwaysHasASubjectAndItsNoticeComesOncePerTurn)
{
    int notices = 0;
    QObject context;
    platform::NotificationCenter::defaultCenter().addObserver(&context,
        KPWindowController::SelectionChangedNotification, controller.get(),
        [&notices](const platform::Notification &) { ++notices; });
    // This turn delivers what is still pending from the set-up, so that the count starts from zero
    // for the selections below.
    turnRunLoop();
    notices = 0;

    // The document node gives way when a topic is selected with it, so one node is left. An empty
    // selection falls back to the document node, so there is a subject in both cases.
    select({ node(), a.get() });
    EXPECT_EQ(controller->selection()->count(), 1);
    EXPECT_EQ(selected(), a.get());
    select({});
    EXPECT_EQ(selected(), node());
    // Odd rounds select A and even ones B, so the ten changes end on A. Nothing is announced while
    // they are made; the next turn sends a single notice for all of them.
    for (int i = 0; i < 10; ++i)
        select({ i % 2 ? a.get() : b.get() });
    EXPECT_EQ(notices, 0);
    turnRunLoop();
    EXPECT_EQ(notices, 1);
}

// The panes read the selection through the layout shown, so every switch of
// layout announces the selection, also one back to a layout that still holds
// the same selection: a pane that went on reading through the layout left
// would read a context that is gone half a second later.
TEST_F(EditingCommandsTest, EverySwitchOfLayoutAnnouncesTheSelection)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    int notices = 0;
    QObject context;
    platform::NotificationCenter::defaultCenter().addObserver(&context,
        KPWindowController::SelectionChangedNotification, controller.get(),
        [&notices](const platform::Notification &) { ++notices; });
    select({ a.get() });
    turnRunLoop();
    // The window starts in layout 0, so each of the three tags is a real switch. The last returns
    // to layout 1 with A still selected, the case where comparing selections alone would find
    // nothing to announce.
    for (const qint32 tag : { 1, 0, 1 }) {
        notices = 0;
        controller->setDocumentLayout(tag);
        turnRunLoop();
        EXPECT_EQ(notices, 1) << tag;
        EXPECT_EQ(selected(), a.get()) << tag;
    }
}

// With A selected, a new branch goes right behind it: A, new, B. B is compared by pointer to show
// that it moved to index 2 and was not made anew.
TEST_F(EditingCommandsTest, NewTopicsGoWhereTheReferenceTopicSays)
{
    select({ a.get() });
    controller->addBranch(nullptr);
    EXPECT_EQ(titles(root->branches()).size(), 3);
    EXPECT_EQ(root->branches()[1].get(), selected());
    EXPECT_EQ(root->branches()[2], b);

    // On a root topic a new "sibling" is a sub-topic.
    select({ root.get() });
    controller->addBranch(nullptr);
    EXPECT_EQ(root->branches().size(), 4);
    EXPECT_EQ(root->branches().last().get(), selected());

    // Adding to a collapsed topic has to expand it, or the new topic would be selected without
    // being seen. It goes behind A1, as the last of two.
    a->branchStyle()->setBranchCollapsed(true);
    select({ a.get() });
    controller->addSubbranch(nullptr);
    EXPECT_EQ(a->branches().size(), 2);
    EXPECT_FALSE(a->branchStyle()->branchCollapsed());
    EXPECT_EQ(a->branches().last().get(), selected());
}

TEST_F(EditingCommandsTest, ANewParentTakesTheTopicsPlaceAndTheCentralTopicHasNone)
{
    // A beep is how a refused command shows. The counter belongs to the class and keeps running
    // through the program, so tests compare it with the value taken just before and not with a
    // fixed number.
    const int beeps = KPWindowController::beepCount();
    select({ root.get() });
    controller->addPrebranch(nullptr);
    EXPECT_EQ(KPWindowController::beepCount(), beeps + 1);
    EXPECT_EQ(node()->rootBranches().size(), 1);

    select({ b.get() });
    // B sat at index 1. The new topic takes that index and B becomes its one child, so the central
    // topic still has two branches.
    controller->addPrebranch(nullptr);
    ASSERT_EQ(root->branches().size(), 2);
    KPBranchNode *inserted = root->branches()[1].get();
    EXPECT_EQ(inserted, selected());
    ASSERT_EQ(inserted->branches().size(), 1);
    EXPECT_EQ(inserted->branches()[0], b);
}

TEST_F(EditingCommandsTest, UndoTakesBackACommandAndTheSelectionBeforeIt)
{
    select({ b.get() });
    // Turning the loop settles the selection of B before the command. Adding the sub-topic moves
    // the selection to the new topic, so finding B selected after the undo shows that the
    // selection was restored together with the model.
    turnRunLoop();
    controller->addSubbranch(nullptr);
    EXPECT_EQ(b->branches().size(), 1);
    controller->undo(nullptr);
    EXPECT_TRUE(b->branches().isEmpty());
    EXPECT_EQ(selected(), b.get());
    controller->redo(nullptr);
    EXPECT_EQ(b->branches().size(), 1);
}

// A1 lies inside A, so removing A takes it along, and it must not be removed a second time.
// Afterwards the parent of what was removed is selected; when the central topic itself goes there
// is no parent, and the document node takes its place.
TEST_F(EditingCommandsTest, RemovingABranchWithItsSubbranchSelectedRemovesItOnce)
{
    select({ a.get(), a1.get() });
    controller->removeBranch(nullptr);
    EXPECT_EQ(titles(root->branches()), QStringList { QStringLiteral("B") });
    EXPECT_EQ(selected(), root.get());

    select({ root.get() });
    controller->removeBranch(nullptr);
    EXPECT_TRUE(node()->rootBranches().isEmpty());
    EXPECT_EQ(selected(), node());
}

// Inserting at -1 appends, so A holds A1, A2 and A3 when it is removed. The three take its index 0
// in their own order, ahead of B. For the central topic the command is refused, with a beep and
// the four branches unchanged.
TEST_F(EditingCommandsTest, RemovingASectionKeepsItsChildrenInItsPlace)
{
    a->insertBranch(branchTitled(QStringLiteral("A2")), -1);
    a->insertBranch(branchTitled(QStringLiteral("A3")), -1);
    select({ a.get() });
    controller->removeBranchSection(nullptr);
    EXPECT_EQ(titles(root->branches()),
        (QStringList { QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"),
            QStringLiteral("B") }));
    EXPECT_EQ(selected(), root.get());

    const int beeps = KPWindowController::beepCount();
    select({ root.get() });
    controller->removeBranchSection(nullptr);
    EXPECT_EQ(KPWindowController::beepCount(), beeps + 1);
    EXPECT_EQ(root->branches().size(), 4);
}

// One picture belongs to topic A and the other floats on the document; selecting a topic's picture
// must not remove the topic. Unlike removeBranch, which selects the parent, this command leaves
// the document node selected.
TEST_F(EditingCommandsTest, DeleteRemovesPicturesFloatingObjectsAndBranchesThenSelectsTheDocument)
{
    a->addPicture();
    auto floating = std::make_shared<KPPictureNode>();
    node()->addPicture(floating);
    select({ a->picture().get(), floating.get() });
    controller->deleteSelection(nullptr);
    EXPECT_FALSE(a->picture());
    EXPECT_TRUE(node()->pictures().isEmpty());
    EXPECT_EQ(titles(root->branches()), (QStringList { QStringLiteral("A"), QStringLiteral("B") }));
    EXPECT_EQ(selected(), node());

    select({ b.get() });
    controller->deleteSelection(nullptr);
    EXPECT_EQ(titles(root->branches()), QStringList { QStringLiteral("A") });
    EXPECT_EQ(selected(), node());
}

// The connection ends at A1, inside the branch that moves, so it must survive the whole subtree
// changing its place. A is compared by pointer: the branch itself becomes the second root topic,
// not a copy of it.
TEST_F(EditingCommandsTest, DetachingABranchMakesItAnExpandedRootAndKeepsConnectionsToIt)
{
    auto connection = b->addConnection();
    connection->setTargetNode(a1.get());
    a->branchStyle()->setBranchCollapsed(true);
    select({ a.get() });
    controller->detachBranch(nullptr);
    ASSERT_EQ(node()->rootBranches().size(), 2);
    EXPECT_EQ(node()->rootBranches()[1], a);
    EXPECT_FALSE(a->branchStyle()->branchCollapsed());
    ASSERT_EQ(b->connections().size(), 1);
    EXPECT_EQ(static_cast<KPConnectionNode *>(b->connections()[0].get())->targetNode(), a1.get());
    EXPECT_EQ(selected(), a.get());

    const int beeps = KPWindowController::beepCount();
    select({ root.get() });
    controller->detachBranch(nullptr);
    EXPECT_EQ(KPWindowController::beepCount(), beeps + 1);
}

// Each topmost topic selected moves into a new document of its own: with
// what it holds (embedded pictures too), the source's layout and type, no
// history, and without links to topics left behind. The source loses the
// topics in one step.
TEST_F(EditingCommandsTest, DetachingTopicsAsDocumentsMovesEachIntoANewOne)
{
    // The bytes need not form an image. They only have to come back unchanged from the new
    // document.
    const QByteArray data("not really a picture");
    a1->addPicture()->addPictureData(data, QStringLiteral("deep.png"));
    a1->addConnection()->setTargetNode(b.get());
    a1->addConnection()->setTargetNode(root.get());
    controller->setDocumentLayout(KPDocumentLayoutOutline);
    node()->setTimeScaleType(KPDocumentTimeScaleTaskManagement);
    pauseBetweenEdits();
    KPDocumentController &documents = KPAppController::sharedController().documentController();
    // The application's list of documents may hold some already, so the new ones are found as the
    // list afterwards minus this one.
    const QList<KPDocument *> before = documents.documents();

    // A1 is selected before its parent A, so the order of the selection cannot decide what is
    // topmost. A1 travels inside A, which leaves A and B and thus two documents.
    select({ a1.get(), a.get(), b.get() });
    ASSERT_TRUE(controller->validateAction(QStringLiteral("detachBranchAsDocument")));
    controller->detachBranchAsDocument(nullptr);
    QList<KPDocument *> made = documents.documents();
    made.removeIf([&](KPDocument *open) { return before.contains(open); });
    ASSERT_EQ(made.size(), 2);
    QStringList shapes;
    for (KPDocument *open : made) {
        KPDocumentNode *other = open->documentNode();
        ASSERT_EQ(other->rootBranches().size(), 1);
        KPBranchNode *top = other->rootBranches().first().get();
        // The text is the title followed by the number of topics below it: A with one sub-topic
        // gives A1, B with none gives B0. The expected A1 is therefore not the title of the topic
        // A1.
        shapes << top->title() + QString::number(top->allSubbranches().size());
        EXPECT_EQ(other->documentLayout(), KPDocumentLayoutOutline);
        EXPECT_EQ(other->timeScaleType(), KPDocumentTimeScaleTaskManagement);
        EXPECT_FALSE(other->undoManager()->canUndo());
        ASSERT_TRUE(other->createDate());
        EXPECT_LT(
            std::abs(other->createDate()->timeIntervalSinceDate(QNDateTime::currentDate())), 60);
    }
    EXPECT_EQ(shapes, (QStringList { QStringLiteral("A1"), QStringLiteral("B0") }));
    // value(0) gives an empty pointer when there are no branches, so a lost sub-topic fails the
    // next assert instead of reading past the list. The raw pointer stays valid because the parent
    // topic holds the node.
    KPBranchNode *copied
        = made.first()->documentNode()->rootBranches().first()->branches().value(0).get();
    ASSERT_TRUE(copied && copied->picture());
    // The bytes are asked for through the new document's own reference host, so the picture's data
    // must have moved along with the topic and not just its reference.
    EXPECT_EQ(KPReferenceHost::of(made.first()->documentNode())
                  ->packageData(copied->picture()->targetReferenceId()),
        data);
    EXPECT_TRUE(copied->connections().isEmpty()) << "its links led to topics left behind";

    EXPECT_TRUE(root->branches().isEmpty());
    EXPECT_EQ(selected(), node());
    pauseBetweenEdits();
    // One single undo must bring back both A and B, which shows that the source lost them in one
    // step although two documents were made.
    node()->undoManager()->undo();
    EXPECT_EQ(titles(root->branches()), (QStringList { QStringLiteral("A"), QStringLiteral("B") }));
    // The new documents were registered with the shared application controller, which outlives the
    // test, so each is taken off its list before it is deleted.
    for (KPDocument *open : made) {
        documents.removeDocument(open);
        open->deleteLater();
    }
}

// The low two bits of the code count quarter turns to the right and the bit worth 4 is the mirror.
// Four turns give 1, 2, 3 and 0; a turn left from 0 wraps to 3; mirroring gives 3 + 4 = 7, and
// mirroring again returns to 3 with the turn kept.
TEST_F(EditingCommandsTest, APictureTurnsInQuartersAndMirrorsAsACode)
{
    auto picture = a->addPicture();
    select({ picture.get() });
    const auto style = PMStyle::styleWithStyle<PMPictureStyle>(picture->style());
    const QList<qint64> right { 1, 2, 3, 0 };
    for (qint64 expected : right) {
        controller->pictureRotateRight(nullptr);
        EXPECT_EQ(style->pictureRotateFlip() & 3, expected);
    }
    controller->pictureRotateLeft(nullptr);
    EXPECT_EQ(style->pictureRotateFlip() & 3, 3);
    controller->pictureFlip(nullptr);
    EXPECT_EQ(style->pictureRotateFlip(), 7);
    controller->pictureFlip(nullptr);
    EXPECT_EQ(style->pictureRotateFlip(), 3);
}

// A has a sub-topic to hide and collapses. B has none, so there the command is refused with a
// beep.
TEST_F(EditingCommandsTest, CollapsingNeedsASubtopicBelowTheRoot)
{
    select({ a.get() });
    controller->toggleCollapser(nullptr);
    EXPECT_TRUE(a->branchStyle()->branchCollapsed());
    const int beeps = KPWindowController::beepCount();
    select({ b.get() });
    controller->toggleCollapser(nullptr);
    EXPECT_EQ(KPWindowController::beepCount(), beeps + 1);
}

TEST_F(EditingCommandsTest, TheWindowShowsTheFooterUnlessTheUserAsksOtherwise)
{
    KPViewsLayoutManager *manager = controller->viewsManager();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->currentLayout(), 0);
    EXPECT_FALSE(manager->footerPlaceholder()->isHidden());
    EXPECT_FALSE(manager->isInspectorVisible());

    // A height of 40 does not survive the relayout: the note pane comes up at the default height
    // instead.
    manager->setTextNoteHeight(40);
    manager->setWantsTextNote(true);
    manager->relayout(false);
    EXPECT_EQ(manager->textNoteHeight(), KPViewsLayoutManager::defaultTextNoteHeight);

    const int passes = manager->passCount();
    // Layout 3 is not taken and the window stays in layout 0. Layout 1 is, and the switch has to
    // reach the views manager and the document node alike and cause at least one further layout
    // pass.
    controller->setDocumentLayout(3);
    EXPECT_EQ(controller->documentLayout(), 0);
    controller->setDocumentLayout(1);
    EXPECT_EQ(manager->currentLayout(), 1);
    EXPECT_EQ(node()->documentLayout(), 1);
    EXPECT_GT(manager->passCount(), passes);
    EXPECT_EQ(controller->lastSubLayout().value(0), 0);
}

TEST_F(EditingCommandsTest, CommandsAreActionsTheRouterSendsToTheWindow)
{
    QMainWindow *window = controller->window();
    window->show();
    // The router sends a command to the window in use, so the window has to be active before an
    // action is triggered; the wait covers a desktop that activates it late.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QAction *action = controller->actionNamed(QStringLiteral("addSubbranch"));
    ASSERT_TRUE(action);
    select({ b.get() });
    action->trigger();
    EXPECT_EQ(b->branches().size(), 1);

    select({ root.get() });
    QAction *addParent = controller->actionNamed(QStringLiteral("addPrebranch"));
    // Validation applies the rule that the direct call answers with a beep: the central topic
    // cannot get a parent, so the action is disabled for it and enabled for B.
    EXPECT_FALSE(KPActionRouter::shared().validateAction(addParent));
    select({ b.get() });
    EXPECT_TRUE(KPActionRouter::shared().validateAction(addParent));

    // Collapse and Expand each have a key of their own.
    QList<QKeySequence> keys;
    // Collapse and Expand are separate actions that share one object name, so the search returns
    // both and the keys tell them apart. Repeats are dropped, and an action without a key would
    // show up as the empty sequence.
    for (QAction *item : window->findChildren<QAction *>(QStringLiteral("toggleCollapser")))
        if (!keys.contains(item->shortcut()))
            keys << item->shortcut();
    EXPECT_EQ(keys.size(), 2);
    EXPECT_FALSE(keys.contains(QKeySequence()));
    select({ a.get() });
    // Qt does not fire the shortcut of a disabled action, so the actions are validated again after
    // each change that bears on them. Pressing the collapse key a second time must leave A
    // collapsed; if both actions merely toggled, it would expand A.
    KPActionRouter::shared().validateActions();
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_TRUE(a->branchStyle()->branchCollapsed());
    KPActionRouter::shared().validateActions();
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_TRUE(a->branchStyle()->branchCollapsed());
    QTest::keyClick(window, Qt::Key_Period, Qt::ControlModifier);
    EXPECT_FALSE(a->branchStyle()->branchCollapsed());
}

} // namespace

namespace {

// Answers every alert with the same button for as long as the object lives and keeps the texts
// asked. The responder is shared by the whole program and its callback holds this object's
// address, so two of these must not overlap: the destructor of the first would remove the answers
// of the second.
struct ScriptedAlerts
{
    explicit ScriptedAlerts(long button)
    {
        platform::AlertPresenter::setScriptedResponder(
            [this, button](const platform::AlertRequest &request) {
                asked << request.messageText;
                return button;
            });
    }
    ~ScriptedAlerts() { platform::AlertPresenter::setScriptedResponder({}); }
    QStringList asked;
};

TEST_F(EditingCommandsTest, AFocusOnASubtopicIsAskedAboutAndOneOnTheOnlyRootIsDropped)
{
    // The fixture's window lets go of the document first, so that the windows below are the ones
    // that open it. The focus is then set on the node as if it had come with the document.
    controller->setDocument(nullptr);
    node()->setFocusedBranch(a.get());
    {
        ScriptedAlerts keep(0);
        KPWindowController window;
        window.setDocument(&document);
        // The question is put from the run loop after the document is bound, so the loop has to
        // run for a moment before the answer can be checked.
        platform::RunLoop::runFor(0.2);
        EXPECT_EQ(keep.asked.size(), 1);
        EXPECT_EQ(node()->focusedBranch(), a.get());
        EXPECT_EQ(window.selectedBranch(), a.get());
    }
    // The block above has ended, so its answers are gone before these are installed. Button 0 kept
    // the focus and selected its topic; button 1 clears it.
    ScriptedAlerts secondButton(1);
    KPWindowController window;
    window.setDocument(&document);
    platform::RunLoop::runFor(0.2);
    ASSERT_EQ(secondButton.asked.size(), 1);
    EXPECT_FALSE(node()->focusedBranch());

    node()->setFocusedBranch(root.get());
    KPWindowController again;
    again.setDocument(&document);
    platform::RunLoop::runFor(0.2);
    // The count is still the one from the window before: a focus on the only root topic is dropped
    // without a question.
    EXPECT_EQ(secondButton.asked.size(), 1);
    EXPECT_FALSE(node()->focusedBranch());
}

// A document using what the skill level hides says so on opening; the
// skill-level chooser is offered only when the application performs it, so
// the alert has no button that does nothing.
TEST_F(EditingCommandsTest, HiddenFeaturesAreToldWithoutADeadButton)
{
    controller->setDocument(nullptr);
    // The legend item is what makes the document use a feature that the beginner level set below
    // hides, and so what brings up the alert.
    node()->addLegendItemWithType(2, -1);
    auto &profiles = KPProfileManager::sharedManager();
    const int before = profiles.profile();
    profiles.setProfile(KPProfileBeginner);
    QStringList buttons;
    // Records the titles of the buttons and presses the first. It writes to a local list, so it is
    // removed again before the list goes out of scope.
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
        for (const auto &button : request.buttons)
            buttons << button.title;
        return 0;
    });
    {
        KPWindowController window;
        window.setDocument(&document);
        platform::RunLoop::runFor(0.2);
    }
    platform::AlertPresenter::setScriptedResponder({});
    profiles.setProfile(before);
    // The application performs the chooser, so the alert offers it.
    EXPECT_EQ(buttons, QStringList({ QStringLiteral("OK"), QStringLiteral("Skill Level") }));
}

// A document saved with a filter on asks once it opens: OK filters again,
// the other button shows every topic, with the focus gone too.
TEST_F(EditingCommandsTest, AFilterSavedOnIsAskedAbout)
{
    controller->setDocument(nullptr);
    // The condition matches the text A, so topic B is one that the filter hides; the test uses B
    // to tell whether the filter is at work.
    const auto hasA = filterbuilding::group(
        { filterbuilding::condition(KPFilterNode::BranchTextType, QStringLiteral("A"), 0) });
    node()->filterSet()->addFilter(hasA);
    for (const bool showAll : { false, true }) {
        SCOPED_TRACE(showAll ? "Show All Topics" : "OK");
        // Filter and focus are set anew in each round, so the second does not depend on what the
        // first left behind.
        node()->setCurrentFilter(hasA.get());
        node()->setFocusedBranch(a.get());
        QStringList asked;
        // Two alerts are expected, first about the focus and then about the filter. In the second
        // round the focus is kept with 0 and the filter question answered with 1; in the first
        // round both get 0.
        platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
            asked << request.messageText;
            // The focus is kept (the first button); the filter question is
            // answered with the first or the second.
            return request.messageText.contains(QStringLiteral("filtered")) && showAll ? 1 : 0;
        });
        KPWindowController window;
        window.setDocument(&document);
        platform::RunLoop::runFor(0.2);
        platform::AlertPresenter::setScriptedResponder({});
        ASSERT_EQ(asked.size(), 2);
        EXPECT_EQ(asked.last(), QStringLiteral("“Root” is filtered."));
        KPLayoutContext *context = window.layoutContext();
        if (!showAll) {
            EXPECT_EQ(node()->currentFilter(), hasA.get());
            EXPECT_EQ(context->filter(), hasA.get());
            EXPECT_TRUE(context->isBranchHidden(b.get()));
            EXPECT_EQ(node()->focusedBranch(), a.get());
        } else {
            EXPECT_FALSE(node()->isFilterActive());
            EXPECT_FALSE(context->filter());
            EXPECT_FALSE(context->isBranchHidden(b.get()));
            // The focus goes although the first question was answered by keeping it: showing every
            // topic overrides that answer.
            EXPECT_FALSE(node()->focusedBranch());
        }
    }
}

TEST_F(EditingCommandsTest, AHandedOverWindowEndsItsController)
{
    auto handed = std::make_unique<KPWindowController>();
    QPointer<KPWindowController> watched(handed.get());
    handed->setDocument(&document);
    // Ownership turns round here: the unique pointer releases the controller before the window is
    // handed over, and from then on destroying the window ends the controller. Left in the unique
    // pointer, it would be deleted twice.
    std::unique_ptr<QMainWindow> window(handed.release()->handOverWindow());
    ASSERT_TRUE(window);
    EXPECT_EQ(watched->window(), window.get());
    window.reset();
    EXPECT_FALSE(watched);
}

} // namespace

namespace {

TEST_F(EditingCommandsTest, TheWindowFollowsTheDocumentsLayout)
{
    // The layout is set on the document node and not through the controller, so this checks the
    // way from the model to the window.
    node()->setDocumentLayout(1);
    EXPECT_EQ(controller->documentLayout(), 1);
    node()->setDocumentLayout(100);
    EXPECT_EQ(controller->documentLayout(), 100);
    // A layout this window has no view for keeps the view shown.
    node()->setDocumentLayout(200);
    EXPECT_EQ(controller->documentLayout(), 100);
}

} // namespace

namespace {

// From the keyboard, a new root topic never lands on the map: it goes just
// outside the topics' bounds when the middle of the view lies within them.
TEST_F(EditingCommandsTest, ANewRootTopicLandsBesideTheMapNotOnIt)
{
    KPLayoutContext *context = controller->layoutContext();
    // Cells have no valid place before layout has run, so it is brought up to date before any
    // bounds are read.
    context->performLayoutIfNeeded();
    KPLayoutCell *cell = context->cellForNode(root.get());
    ASSERT_TRUE(cell);
    // The bounds are taken in the layout's outermost coordinates and widened by 20 on each side,
    // so a box from (0, 0) to (100, 50) becomes (-20, -20) to (120, 70).
    const QRectF bounds
        = cell->convertRectToCell(cell->bounds(), nullptr).adjusted(-20, -20, 20, 20);
    controller->addRootBranch(nullptr);
    ASSERT_EQ(node()->rootBranches().size(), 2);
    const auto added = node()->rootBranches()[1];
    EXPECT_EQ(selected(), added.get());
    const QPointF at = added->branchStyle()->branchParentOffset();
    const QPointF centre = controller->clickPoint();
    const QPointF inLayout = context->convertPointToCell(centre, nullptr);
    // The window opens on its map, so the middle of the view is on it.
    ASSERT_TRUE(bounds.contains(inLayout));
    // The offset must match the left or right edge and also the top or bottom one, each within 1,
    // so the new topic sits at a corner of the widened bounds.
    EXPECT_TRUE(qAbs(at.x() - bounds.left()) < 1 || qAbs(at.x() - bounds.right()) < 1) << at.x();
    EXPECT_TRUE(qAbs(at.y() - bounds.top()) < 1 || qAbs(at.y() - bounds.bottom()) < 1) << at.y();
}

} // namespace

namespace {

TEST_F(EditingCommandsTest, UnbindingTakesTheViewsOutOfTheWindow)
{
    // The guarded pointer turns null when the view is destroyed, so the check fails if unbinding
    // merely hides the view. Binding the document again must give the same window a new one.
    QPointer<QWidget> view = controller->documentView();
    ASSERT_TRUE(view);
    controller->setDocument(nullptr);
    EXPECT_FALSE(view);
    controller->setDocument(&document);
    EXPECT_TRUE(controller->documentView());
    EXPECT_EQ(controller->window()->centralWidget(), controller->viewsManager()->view());
}

} // namespace

namespace {

TEST_F(EditingCommandsTest, ADoubleClickOnATopicAddsASubbranchThroughTheWindow)
{
    QMainWindow *window = controller->window();
    window->resize(800, 600);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    KPLayoutContext *context = controller->layoutContext();
    context->performLayoutIfNeeded();
    KPLayoutCell *cell = context->branchCellForNode(b.get());
    ASSERT_TRUE(cell);
    KPMindMapView *view = controller->mapView();
    // The cell's bounds go through two conversions, from the cell to the layout and from there to
    // the widget, which accounts for scrolling and zoom before the centre is rounded to a pixel.
    const QPoint at = view->widgetRectFromView(context->convertRectFromCell(cell->bounds(), cell))
                          .center()
                          .toPoint();
    QTest::mouseDClick(view, Qt::LeftButton, {}, at);
    turnRunLoop();
    EXPECT_EQ(b->branches().size(), 1);
}

// A double click on the empty map puts the new topic where the pointer is
// on the map, not beside the map as the keyboard's does.
TEST_F(EditingCommandsTest, ADoubleClickOnEmptyCanvasAddsATopicUnderThePointer)
{
    QMainWindow *window = controller->window();
    window->resize(800, 600);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    select({ node() });
    turnRunLoop();
    KPLayoutContext *context = controller->layoutContext();
    KPMindMapView *view = controller->mapView();
    // Where a topic shows in the view; the view centres a small map anew
    // as it grows, so places are compared with the central topic's.
    const auto shownAt = [context, view](KPBranchNode *branch) {
        context->performLayoutIfNeeded();
        KPLayoutCell *cell = context->cellForNode(branch);
        return cell
            ? view->widgetRectFromView(context->convertRectFromCell(cell->bounds(), cell)).center()
            : QPointF();
    };
    const QPoint at(60, 60);
    ASSERT_FALSE(context->nodeAtPoint(view->viewPointFromWidget(at)))
        << "the canvas is empty there";
    // The distance from the central topic is compared, not the place in the widget. With that
    // topic at (400, 300) the click at (60, 60) lies at (-340, -240); if the view then shifts both
    // by 50, the difference is the same. Up to 2 pixels are allowed for rounding.
    const QPointF fromRoot = QPointF(at) - shownAt(root.get());
    QTest::mouseDClick(view, Qt::LeftButton, {}, at);
    turnRunLoop();
    ASSERT_EQ(node()->rootBranches().size(), 2);
    const auto added = node()->rootBranches()[1];
    EXPECT_EQ(selected(), added.get());
    const QPointF shown = shownAt(added.get()) - shownAt(root.get());
    EXPECT_LT(QLineF(shown, fromRoot).length(), 2.0)
        << "at " << shown.x() << ", " << shown.y() << " for " << fromRoot.x() << ", "
        << fromRoot.y();
}

} // namespace

namespace {

// Keys without Ctrl or Alt are the map's commands (Return adds a topic, Tab a
// subtopic, Delete removes) only while the map has the focus: typed into a
// control beside the map they edit that control.
TEST_F(EditingCommandsTest, BareKeysInAControlBesideTheMapStayInIt)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    controller->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    // The placeholder becomes the field's parent, so the field is deleted together with the
    // window's views.
    auto *field = new QLineEdit(controller->viewsManager()->inspectorPlaceholder());
    field->show();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    select({ a.get() });
    turnRunLoop();
    const qsizetype before = root->branches().size();
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Tab, Qt::Key_Delete })
        QTest::keyClick(field, key);
    turnRunLoop();
    // Return adding a topic and Delete removing one would cancel out in this count, so A's own
    // place and its single sub-topic are checked as well.
    EXPECT_EQ(root->branches().size(), before);
    EXPECT_TRUE(a->branches().size() == 1 && a->parentBranch() == root.get());
    // A function key is no typing: F11 is the window's full screen.
    QAction *fullScreen = controller->actionNamed(QStringLiteral("toggleFullScreenMode"));
    ASSERT_TRUE(fullScreen);
    QSignalSpy toggled(fullScreen, &QAction::triggered);
    // The Tab pressed above may have moved the focus on, so it is given back to the field before
    // the function key.
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(controller->window()->windowHandle(), Qt::Key_F11);
    EXPECT_EQ(toggled.count(), 1);
    // Triggering the command once more toggles full screen back for the rest of the test.
    fullScreen->trigger();
    turnRunLoop();

    // With the map focused, Return is still the map's.
    controller->mapView()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), controller->mapView());
    select({ a.get() });
    QTest::keyClick(controller->mapView(), Qt::Key_Return);
    turnRunLoop();
    EXPECT_EQ(root->branches().size(), before + 1);
}

} // namespace

namespace {

// Each main branch keeps the side it was laid out on when Return adds a
// sibling, wherever the sibling goes: a fourth main branch beside three
// does not pull one across the central topic.
TEST_F(EditingCommandsTest, ReturnOnAMainBranchMovesNoOtherMainBranchAcross)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    // Without A1 the three main branches are alike, so the side each gets does not depend on one
    // being larger.
    a->removeBranch(a1);
    root->insertBranch(branchTitled(QStringLiteral("C")), -1);
    KPLayoutContext *context = controller->layoutContext();
    const auto sides = [&] {
        // The layout is given four turns to settle, so the sides are read from its final state and
        // not from a step on the way.
        for (int turn = 0; turn < 4; ++turn) {
            turnRunLoop();
            context->performLayoutIfNeeded();
        }
        // True stands for the right side: the centre of the cell lies beyond x = 0 in the layout's
        // outermost coordinates. A topic without a cell is left out of the map, which makes the
        // later comparison fail.
        QMap<QString, bool> right;
        for (const char *title : { "A", "B", "C" }) {
            KPLayoutCell *cell
                = context->branchCellForNode(branchTitledIn(node(), QString::fromLatin1(title)));
            if (cell)
                right.insert(QString::fromLatin1(title),
                    cell->convertRectToCell(cell->bounds(), nullptr).center().x() > 0);
        }
        return right;
    };
    const QMap<QString, bool> before = sides();
    // The test needs topics on both sides; with all three on one side, a move across might never
    // come up.
    ASSERT_TRUE(before.values().contains(true) && before.values().contains(false));
    for (const char *after : { "C", "A", "B" }) {
        controller->mapView()->setFocus();
        select({ branchTitledIn(node(), QString::fromLatin1(after)) });
        QTest::keyClick(controller->mapView(), Qt::Key_Return);
        // Ends whatever tool is still at work after Return, so that the next round starts from the
        // plain map.
        KPToolManager::sharedManager().finalizeCurrentTool();
        // The map holds the titles A, B and C alone, so the added siblings may go to either side.
        // They stay in place, so the later rounds also test larger numbers of main branches.
        EXPECT_EQ(sides(), before) << "after a sibling of " << after;
        pauseBetweenEdits();
    }
}

} // namespace
