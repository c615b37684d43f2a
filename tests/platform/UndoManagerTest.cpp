/*
 * Drives an undo manager with values that register the inverse of each change. Playing back an
 * inverse goes through the same setter, which registers the opposite change, and that is where
 * redo gets its actions. With grouping by event, groups open by themselves and close at the end of
 * the turn; tests that switch it off must open a group before they change a value. Each fixture
 * has its own notification center, which the manager posts its notices to.
 */
#include "platform/UndoManager.h"
#include "platform/Assertion.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <optional>

using platform::InternalInconsistency;
using platform::Notification;
using platform::NotificationCenter;
using platform::RunLoop;
using platform::UndoManager;

// A value that registers its own inverse, as model setters do.
struct UndoableValue
{
    UndoManager &undo;
    int value = 0;

    // Registers before assigning, so a refused registration leaves the value as it was. Going from
    // 1 to 2 registers set(1); when undo plays that, it registers set(2) for redo. The action
    // holds a plain pointer to this value and must not run after it is gone.
    void set(int newValue)
    {
        const int old = value;
        undo.registerUndo(this, [this, old] { set(old); });
        value = newValue;
    }
};

class UndoManagerTest : public ::testing::Test
{
protected:
    // Declared in order of need: the manager uses the center, and both values refer to the
    // manager.
    NotificationCenter center;
    UndoManager undo { center };
    UndoableValue a { undo };
    UndoableValue b { undo };

    // The name is set while the group is still open, so it goes to this group. The changes must
    // not throw, or the group would stay open.
    void inGroup(const std::function<void()> &changes, const QString &name = {})
    {
        undo.beginUndoGrouping();
        changes();
        if (!name.isEmpty())
            undo.setActionName(name);
        undo.endUndoGrouping();
    }
};

TEST_F(UndoManagerTest, UndoRunsInReverseAndRedoRestores)
{
    undo.setGroupsByEvent(false);
    inGroup([&] {
        a.set(1);
        a.set(2);
        b.set(5);
    });
    inGroup([&] { a.set(3); });

    undo.undo();
    EXPECT_EQ(a.value, 2);
    // Plays the first group backwards: b returns to 0, then a goes to 1 and on to 0. Played
    // forwards, the inverses would leave a at 1.
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(b.value, 0);
    EXPECT_FALSE(undo.canUndo());
    ASSERT_TRUE(undo.canRedo());

    // Redo takes the steps up again from the oldest undone one, so a becomes 2 here and 3 only
    // with the next call.
    undo.redo();
    EXPECT_EQ(a.value, 2);
    EXPECT_EQ(b.value, 5);
    EXPECT_TRUE(undo.canRedo());
    undo.redo();
    EXPECT_EQ(a.value, 3);
    EXPECT_FALSE(undo.canRedo());
    undo.undo();
    EXPECT_EQ(a.value, 2);

    // A fresh change makes the undone step unreachable.
    inGroup([&] { b.set(9); });
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(UndoManagerTest, GroupsByEventCloseAtTheEndOfTheTurn)
{
    // With no group open, the first change opens one for the event, and the second joins it, so
    // the level is 1 and not 2.
    a.set(1);
    b.set(2);
    EXPECT_EQ(undo.groupingLevel(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(undo.groupingLevel(), 0);
    a.set(3);
    QCoreApplication::processEvents();

    // The later turn held only a's change to 3, so b keeps its value.
    undo.undo();
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(b.value, 2);
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(b.value, 0);
}

TEST_F(UndoManagerTest, UndoClosesTheOneOpenGroupFirst)
{
    a.set(1);
    // The group is still open, but what it holds already counts as something to undo.
    EXPECT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(undo.groupingLevel(), 0);

    undo.setGroupsByEvent(false);
    // Undo closes a single open group by itself. With two nested ones it cannot finish the step
    // and raises.
    undo.beginUndoGrouping();
    undo.beginUndoGrouping();
    a.set(4);
    EXPECT_THROW(undo.undo(), InternalInconsistency);
}

TEST_F(UndoManagerTest, NestedGroupsUndoAsOneStep)
{
    undo.setGroupsByEvent(false);
    inGroup(
        [&] {
            a.set(1);
            // The inner group ends inside the outer one and becomes part of its step, so one undo
            // takes back the three changes, and the outer name is the one shown.
            inGroup([&] { b.set(1); }, QStringLiteral("Inner"));
            a.set(2);
        },
        QStringLiteral("Outer"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Outer"));
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(b.value, 0);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Outer"));
}

TEST_F(UndoManagerTest, ActionNamesFollowTheStep)
{
    undo.setGroupsByEvent(false);
    undo.beginUndoGrouping();
    EXPECT_TRUE(undo.undoActionName().isEmpty());
    a.set(1);
    undo.setActionName(QStringLiteral("Title"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Title"));
    undo.endUndoGrouping();
    // A step without a name does not take over the name of the step below it.
    inGroup([&] { a.set(2); });
    EXPECT_TRUE(undo.undoActionName().isEmpty());
    // With no group open, the name goes to the latest step on the undo stack.
    undo.setActionName(QStringLiteral("Later"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Later"));

    // The name moves to the redo side with its step, and the step below shows its own again.
    undo.undo();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Title"));
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Later"));
}

TEST_F(UndoManagerTest, RegistrationCanBeDisabledInNestedPairs)
{
    undo.setGroupsByEvent(false);
    undo.disableUndoRegistration();
    undo.disableUndoRegistration();
    // Disabling is counted: two calls less this one still leave registration off.
    undo.enableUndoRegistration();
    EXPECT_FALSE(undo.isUndoRegistrationEnabled());
    // The value changes all the same, but no inverse is registered, so the group closes empty and
    // leaves no step.
    inGroup([&] { a.set(1); });
    EXPECT_FALSE(undo.canUndo());
    undo.enableUndoRegistration();
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    inGroup([&] { a.set(2); });
    EXPECT_TRUE(undo.canUndo());
    EXPECT_THROW(undo.enableUndoRegistration(), InternalInconsistency);
}

TEST_F(UndoManagerTest, MisuseRaises)
{
    EXPECT_THROW(undo.endUndoGrouping(), InternalInconsistency);
    EXPECT_THROW(undo.registerUndo(nullptr, [] {}), InternalInconsistency);
    undo.setGroupsByEvent(false);
    // Without grouping by event no group opens by itself, and a registration outside a group
    // raises.
    EXPECT_THROW(a.set(1), InternalInconsistency);
}

TEST_F(UndoManagerTest, LevelsOfUndoDropTheOldestSteps)
{
    undo.setGroupsByEvent(false);
    for (int i = 1; i <= 4; ++i)
        inGroup([&] { a.set(i); });
    // The limit also applies to steps already on the stack. Of the four, those that led to 1 and 2
    // are dropped, so two undos go from 4 to 3 to 2 and stop there.
    undo.setLevelsOfUndo(2);
    undo.undo();
    undo.undo();
    EXPECT_EQ(a.value, 2);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, RemovingActions)
{
    undo.setGroupsByEvent(false);
    inGroup([&] { a.set(1); });
    inGroup([&] {
        a.set(2);
        b.set(2);
    });
    // The second step loses a's inverse but keeps b's, so undoing it brings b back to 0 and leaves
    // a at 2.
    undo.removeAllActionsWithTarget(&a);
    undo.undo();
    EXPECT_EQ(a.value, 2);
    EXPECT_EQ(b.value, 0);
    EXPECT_FALSE(undo.canUndo()); // the step holding only a's change went with it

    undo.disableUndoRegistration();
    undo.beginUndoGrouping();
    // Clears more than the stacks: the open group is gone and the earlier disable is lifted, so a
    // matching enableUndoRegistration after this would be one too many.
    undo.removeAllActions();
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(UndoManagerTest, EmptyStepsAreNotKept)
{
    undo.setGroupsByEvent(false);
    // A name alone does not make a step worth keeping.
    inGroup([] {}, QStringLiteral("Nothing"));
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, FailingActionLeavesTheManagerUsable)
{
    undo.setGroupsByEvent(false);
    inGroup([&] {
        a.set(1);
        // Registered last, so undo reaches it first and the exception leaves before a's inverse
        // has its turn.
        undo.registerUndo(&b, [] { throw std::runtime_error("broken"); });
    });
    EXPECT_THROW(undo.undo(), std::runtime_error);
    EXPECT_FALSE(undo.isUndoing());
    EXPECT_EQ(undo.groupingLevel(), 0);
    inGroup([&] { a.set(5); });
    undo.undo();
    EXPECT_EQ(a.value, 1); // the first step's inverse never ran past the failure
}

TEST_F(UndoManagerTest, NoticesTellGroupsUndoAndRedo)
{
    QStringList heard;
    // The empty name hears every notice the manager posts, and cutting the common parts of the
    // names keeps the lists below short.
    center.addObserver(&undo, QString(), &undo, [&](const Notification &n) {
        heard << QString(n.name)
                     .remove(QStringLiteral("UndoManager"))
                     .remove(QStringLiteral("Notification"));
    });
    undo.setGroupsByEvent(false);
    inGroup([&] { a.set(1); });
    // One checkpoint comes before the group opens and another before it closes.
    EXPECT_EQ(heard,
        (QStringList { "Checkpoint", "DidOpenUndoGroup", "Checkpoint", "WillCloseUndoGroup",
            "DidCloseUndoGroup" }));
    heard.clear();
    undo.undo();
    // Playback registers actions for redo, yet it posts no notices about opening or closing a
    // group.
    EXPECT_EQ(heard, (QStringList { "Checkpoint", "WillUndoChange", "DidUndoChange" }));
    heard.clear();
    undo.redo();
    EXPECT_EQ(heard, (QStringList { "Checkpoint", "WillRedoChange", "DidRedoChange" }));
}

// A caller that keeps its own group open until 0.3 s after the last change,
// the way a document groups typing and dragging.
TEST_F(UndoManagerTest, ManualGroupClosedAfterAQuietPeriod)
{
    RunLoop::ManualTime time;
    const auto change = [&](int value) {
        // Only the first change of a series finds no group open. Grouping by event goes off before
        // the group begins, so the end of a turn does not close it.
        if (undo.groupingLevel() == 0) {
            undo.setGroupsByEvent(false);
            undo.beginUndoGrouping();
        }
        // The same context and key replace the close still waiting, so each change starts the 0.3
        // s again. The changes come at 0, 0.2 and 0.4, which puts the close at 0.7: at 0.69 the
        // group is open, at 0.7 it is not.
        RunLoop::main().perform(
            &undo, QStringLiteral("close"),
            [&] {
                undo.endUndoGrouping();
                undo.setGroupsByEvent(true);
            },
            0.3);
        a.set(value);
    };
    change(1);
    time.advance(0.2);
    change(2);
    time.advance(0.2);
    change(3);
    time.advance(0.29);
    EXPECT_EQ(undo.groupingLevel(), 1);
    time.advance(0.01);
    EXPECT_EQ(undo.groupingLevel(), 0);
    // The earlier group has closed, so this change starts a second step.
    change(4);
    time.advance(0.3);

    EXPECT_EQ(undo.groupingLevel(), 0);
    // The first undo goes from 4 back to 3. The next one takes back the whole earlier series,
    // through 2 and 1 to 0.
    undo.undo();
    EXPECT_EQ(a.value, 3);
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_FALSE(undo.canUndo());
}

// Actions that drive the manager while it plays them back are refused, and
// the manager stays usable: the step's other actions and its inverse survive.
// Undo and redo, which menus, shortcuts and observers ask for, are turned
// down quietly; closing the playback's own group is a programming error.
TEST_F(UndoManagerTest, ReentrantCallsFromActionsAreRefused)
{
    undo.setGroupsByEvent(false);
    struct Case
    {
        const char *name;
        std::function<void()> call;
    };
    // Empty while the call has not returned a value, which keeps a call that raised apart from one
    // that answered false.
    std::optional<bool> answer;
    const Case cases[] = {
        { "undo", [&] { answer = undo.undo(); } },
        { "redo", [&] { answer = undo.redo(); } },
        { "endUndoGrouping", [&] { undo.endUndoGrouping(); } },
    };
    for (const Case &c : cases) {
        const bool quiet = QByteArray(c.name) != "endUndoGrouping";
        QString refusal;
        answer.reset();
        inGroup([&] {
            a.set(1);
            // Sits between the two changes of a. Played backwards, a goes to 1, then the refused
            // call is made, and a must still reach 0 afterwards.
            undo.registerUndo(&b, [&] {
                try {
                    c.call();
                } catch (const InternalInconsistency &failure) {
                    // Caught inside the action, so the playback carries on with the rest of the
                    // step.
                    refusal = failure.reason();
                }
            });
            a.set(2);
        });
        EXPECT_TRUE(undo.undo()) << c.name;
        // A refusal that raises names the refused call in its reason; a quiet one leaves the text
        // empty.
        EXPECT_EQ(refusal.contains(QLatin1String(c.name)), !quiet) << c.name;
        EXPECT_EQ(answer, quiet ? std::optional(false) : std::nullopt) << c.name;
        EXPECT_EQ(a.value, 0) << c.name;
        EXPECT_EQ(undo.groupingLevel(), 0) << c.name;
        // The refused call registered no inverse, so redo plays a's changes alone, through 1 to 2.
        undo.redo();
        EXPECT_EQ(a.value, 2) << c.name;
        undo.undo();
        EXPECT_EQ(a.value, 0) << c.name;
        undo.removeAllActions();
    }

    // Unhandled, a quiet refusal reaches nobody: undo goes on and finishes.
    inGroup([&] {
        a.set(5);
        undo.registerUndo(&b, [&] { undo.undo(); });
        undo.registerUndo(&b, [&] { undo.redo(); });
    });
    EXPECT_NO_THROW(undo.undo());
    EXPECT_EQ(a.value, 0);
    // The redo asked for from inside did not use up the step being built for it.
    EXPECT_TRUE(undo.canRedo());
    EXPECT_NO_THROW(undo.redo());
    EXPECT_EQ(a.value, 5);
    undo.removeAllActions();

    // Left unhandled, a programming error reaches the caller of undo; nothing breaks.
    inGroup([&] {
        a.set(7);
        undo.registerUndo(&b, [&] { undo.endUndoGrouping(); });
    });
    // The failing action runs first, so a is still 7 afterwards, and the next step starts from
    // there.
    EXPECT_THROW(undo.undo(), InternalInconsistency);
    EXPECT_FALSE(undo.isUndoing());
    EXPECT_EQ(undo.groupingLevel(), 0);
    inGroup([&] { a.set(8); });
    undo.undo();
    EXPECT_EQ(a.value, 7);

    // A group an action opens is its own to close.
    undo.removeAllActions();
    inGroup([&] {
        // The change from 7 to 3 inside this group registers its own inverse for redo, which is
        // how the redo below gets back to 7.
        undo.registerUndo(&b, [&] {
            undo.beginUndoGrouping();
            a.set(3);
            undo.endUndoGrouping();
        });
    });
    undo.undo();
    EXPECT_EQ(a.value, 3);
    undo.redo();
    EXPECT_EQ(a.value, 7);
}

// An observer told that an undo or redo is coming cannot start another one
// first: the step announced is the one played back, once.
TEST_F(UndoManagerTest, AnnouncedPlaybacksCannotBeOvertaken)
{
    undo.setGroupsByEvent(false);
    inGroup([&] { a.set(1); });
    inGroup([&] { a.set(2); });
    QList<bool> answers;
    for (const QString &name :
        { UndoManager::WillUndoChangeNotification, UndoManager::WillRedoChangeNotification }) {
        // Each observer asks for the same direction as the one announced. Were the undo granted, a
        // would end at 0 instead of 1.
        center.addObserver(&undo, name, &undo, [&](const Notification &notice) {
            answers << (notice.name == UndoManager::WillUndoChangeNotification ? undo.undo()
                                                                               : undo.redo());
        });
    }
    undo.undo();
    EXPECT_EQ(a.value, 1);
    undo.redo();
    EXPECT_EQ(a.value, 2);
    // One answer from each announcement, both refusals.
    EXPECT_EQ(answers, QList<bool>({ false, false }));
    EXPECT_TRUE(undo.canUndo());
}

// The saved state is a step of the undo stack: undoing away from it and
// redoing back to it finds it again, whatever else happens to the stacks.
TEST_F(UndoManagerTest, CleanStateFollowsUndoAndRedo)
{
    EXPECT_TRUE(undo.isClean());
    a.set(1); // an event group, still open
    EXPECT_FALSE(undo.isClean());
    // Closes the open event group first, so that the change to 1 becomes a finished step and the
    // saved place lies right after it.
    undo.markClean();
    EXPECT_EQ(undo.groupingLevel(), 0) << "the open step is part of what was saved";
    EXPECT_TRUE(undo.isClean());

    undo.setGroupsByEvent(false);
    inGroup([] {});
    EXPECT_TRUE(undo.isClean()) << "an empty step changes nothing";
    // The saved place is one step deep. This change makes it two, and the undo and redo calls that
    // follow walk to depths 1, 0, 1 and 2, of which only depth 1 is clean.
    inGroup([&] { a.set(2); });
    EXPECT_FALSE(undo.isClean());
    undo.undo();
    EXPECT_TRUE(undo.isClean());
    undo.undo();
    EXPECT_FALSE(undo.isClean());
    undo.redo();
    EXPECT_TRUE(undo.isClean());
    undo.redo();
    EXPECT_FALSE(undo.isClean());
    undo.undo();
    // Takes the place of the undone change to 2 at the same depth, and one undo from it leads back
    // to the saved place.
    inGroup([&] { b.set(3); });
    EXPECT_FALSE(undo.isClean()) << "a new change replaces what was undone";
    undo.undo();
    EXPECT_TRUE(undo.isClean());

    // Dropping a target's actions or the stacks keeps a clean manager clean.
    inGroup([&] { b.set(4); });
    undo.markClean();
    // The step saved last is itself removed here, so the clean mark has to survive the loss of the
    // step it followed.
    undo.removeAllActionsWithTarget(&b);
    EXPECT_TRUE(undo.isClean());
    undo.removeAllActions();
    EXPECT_TRUE(undo.isClean());
    // An edited one stays edited, even once its stacks are empty again.
    inGroup([&] { a.set(5); });
    undo.removeAllActions();
    EXPECT_FALSE(undo.isClean());
    // Undoing this returns to an empty stack with a at 5, a value that was never marked clean, so
    // an empty stack alone does not count as saved.
    inGroup([&] { a.set(6); });
    undo.undo();
    EXPECT_FALSE(undo.isClean());

    // A saved step dropped for lack of levels is never reached again.
    undo.markClean();
    undo.setLevelsOfUndo(1);
    // With room for one step, the change to 8 pushes out the change to 7. Undo then stops at 7,
    // and the saved value, 5, lies one step further back.
    inGroup([&] { a.set(7); });
    inGroup([&] { a.set(8); });
    undo.undo();
    EXPECT_FALSE(undo.isClean());
}

TEST_F(UndoManagerTest, ClosingAnnouncementsCannotCloseAgain)
{
    undo.setGroupsByEvent(false);
    QString refusal;
    // Tries to close a group again while its closing is being announced. The exception is caught
    // in the observer, so the close under way can finish.
    center.addObserver(
        &undo, UndoManager::WillCloseUndoGroupNotification, &undo, [&](const Notification &) {
            try {
                undo.endUndoGrouping();
            } catch (const InternalInconsistency &failure) {
                refusal = failure.reason();
            }
        });
    // Two groups are open so that a second close would have one to act on: had it been let
    // through, the level after one endUndoGrouping would be 0 and not 1.
    undo.beginUndoGrouping();
    undo.beginUndoGrouping();
    a.set(1);
    undo.endUndoGrouping();
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(undo.groupingLevel(), 1);
    undo.endUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 0);
    undo.undo();
    EXPECT_EQ(a.value, 0);
}
