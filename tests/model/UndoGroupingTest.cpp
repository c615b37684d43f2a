#include "ChangeRecorder.h"

#include "model/KPDocumentKeys.h"
#include "platform/RunLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// A document with one root branch and no undo step yet.
class UndoGroupingTest : public RecordedDocumentTest
{
protected:
    std::shared_ptr<KPBranchNode> root = makeBranch(QStringLiteral("root"));

    void SetUp() override
    {
        RecordedDocumentTest::SetUp();
        document->disableUndo();
        document->addRootBranch(root);
        document->enableUndo();
        recorder.take();
    }

    void change(const char *key, const QVariant &value)
    {
        root->setValueForPropertyName(value, QString::fromLatin1(key));
    }
    qint64 counter() const { return document->documentUndostatechanged().toLongLong(); }
    // Undoes every step; answers how many there were.
    int undoAll()
    {
        int steps = 0;
        while (undo.canUndo()) {
            undo.undo();
            ++steps;
        }
        return steps;
    }
};

TEST_F(UndoGroupingTest, ChangesWithinTheQuietPeriodFormOneStep)
{
    const double quiet = KPDocumentNode::undoGroupingDelay;
    change("branch.priority", 1);
    time.advance(quiet * 0.9);
    change("branch.priority", 2);
    time.advance(quiet * 0.9);
    change("branch.priority", 3);
    // Each change pushed the close back.
    time.advance(quiet * 0.9);
    EXPECT_EQ(undo.groupingLevel(), 1);
    time.advance(quiet * 0.1);
    EXPECT_EQ(undo.groupingLevel(), 0);
    change("branch.priority", 4);
    closeStep();

    EXPECT_TRUE(undo.groupsByEvent());
    EXPECT_EQ(undoAll(), 2);
    EXPECT_FALSE(
        root->propertyStorage()->propertyByName(QStringLiteral("branch.priority"))->hasValue());
}

TEST_F(UndoGroupingTest, StepIsNamedByItsFirstNamedChange)
{
    struct Case
    {
        QList<std::pair<const char *, QVariant>> changes;
        QString name;
    };
    const QList<Case> cases {
        { { { "branch.export", 0 }, { "branch.percentcomplete", 50 } },
            QStringLiteral("Include In Export") },
        { { { "branch.priority", 7 }, { "branch.percentcomplete", 20 } },
            QStringLiteral("Task Complete") },
        // Keys beginning with "_" register a step without naming it.
        { { { "branch.priority", 9 } }, QString() },
    };
    for (const Case &c : cases) {
        for (const auto &[key, value] : c.changes)
            change(key, value);
        closeStep();
        EXPECT_EQ(undo.undoActionName(), c.name);
        EXPECT_TRUE(undo.canUndo());
    }
}

TEST_F(UndoGroupingTest, SaveStateClosesAtOnceAndRenames)
{
    change("branch.export", 0);
    document->undoSaveState(QStringLiteral("Edit On Page"));
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit On Page"));

    change("branch.priority", 3);
    EXPECT_EQ(undo.groupingLevel(), 1);
    closeStep();
    EXPECT_EQ(undoAll(), 2);
}

TEST_F(UndoGroupingTest, DisablingNestsAndLeavesNoTrace)
{
    const qint64 before = counter();
    document->disableUndo();
    document->disableUndo();
    document->enableUndo();
    change("branch.priority", 1);
    // Saving stamps its date with undo off by key: no step, nothing edited.
    document->setValueForProperty(QStringLiteral("2024-05-01T10:00:00"), p_documentLastsaved);
    closeStep();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(counter(), before);

    document->enableUndo();
    document->setValueForProperty(QStringLiteral("2024-05-02T10:00:00"), p_documentLastsaved);
    closeStep();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(counter(), before);

    change("branch.priority", 2);
    closeStep();
    EXPECT_TRUE(undo.canUndo());
}

TEST_F(UndoGroupingTest, ReplacingTheManagerClosesTheOpenStepFirst)
{
    change("branch.priority", 1);
    ASSERT_EQ(undo.groupingLevel(), 1);
    platform::UndoManager presentation;
    document->setUndoManager(&presentation);
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_TRUE(undo.groupsByEvent());
    EXPECT_TRUE(undo.canUndo());

    // The old manager's activity is no longer counted.
    const qint64 before = counter();
    undo.undo();
    EXPECT_EQ(counter(), before);
    change("branch.priority", 2);
    EXPECT_EQ(presentation.groupingLevel(), 1);
    document->setUndoManager(&undo);
    EXPECT_TRUE(presentation.canUndo());
}

TEST_F(UndoGroupingTest, ClosedStepsUndoAndRedoAreCounted)
{
    document->setNodeName(QStringLiteral("doc"));
    recorder.ignoredKeys << QStringLiteral("branch.priority");
    const qint64 start = counter();
    change("branch.priority", 1);
    closeStep();
    EXPECT_EQ(counter(), start + 1);
    undo.undo();
    EXPECT_EQ(counter(), start + 2);
    undo.redo();
    EXPECT_EQ(counter(), start + 3);
    EXPECT_EQ(root->intPropertyOr("branch.priority", 0), 1);
    // Each count reaches observers once, as a change of the document's key.
    const QString pair[] = { QStringLiteral("change doc document.undostatechanged"),
        QStringLiteral("property doc document.undostatechanged") };
    EXPECT_EQ(
        recorder.take(), QStringList({ pair[0], pair[1], pair[0], pair[1], pair[0], pair[1] }));
}

TEST_F(UndoGroupingTest, AManagerPostingToItsOwnCentreIsCountedToo)
{
    platform::NotificationCenter ownCentre;
    platform::UndoManager separate { ownCentre };
    document->setUndoManager(&separate);
    const qint64 start = counter();
    change("branch.priority", 1);
    closeStep();
    separate.undo();
    EXPECT_EQ(counter(), start + 2);
    document->setUndoManager(&undo);
}

TEST_F(UndoGroupingTest, UndoWhileTheStepIsOpenLeavesTheManagerUsable)
{
    change("branch.priority", 1);
    undo.undo();
    EXPECT_FALSE(
        root->propertyStorage()->propertyByName(QStringLiteral("branch.priority"))->hasValue());
    closeStep();
    // Event grouping is back: a registration made outside the model finds its group.
    int calls = 0;
    EXPECT_NO_THROW(undo.registerUndo(&calls, [&calls] { ++calls; }));
    QCoreApplication::processEvents();
    undo.undo();
    EXPECT_EQ(calls, 1);
}

// An undo action that asks the document to close its step while the step is
// played back: the manager's own group for the playback stays open until the
// playback ends, and the document settles its step after that.
TEST_F(UndoGroupingTest, SavingStateFromAnUndoActionWaitsForThePlaybackToEnd)
{
    int replays = 0;
    // Registered first, so undone last: nothing reopens a group after it.
    const auto saveStateThenChange = [this, &replays](int priority) {
        document->undoActionWithTarget(QStringLiteral("_test"), root.get())
            .registerUndo([this, &replays] {
                ++replays;
                document->undoSaveState(QStringLiteral("Replayed"));
            });
        change("branch.priority", priority);
    };
    saveStateThenChange(1);
    closeStep();
    EXPECT_NO_THROW(undo.undo());
    EXPECT_EQ(replays, 1);
    EXPECT_EQ(root->intPropertyOr("branch.priority", 0), 0);
    closeStep();
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_TRUE(undo.groupsByEvent());
    ASSERT_TRUE(undo.canRedo());
    EXPECT_NO_THROW(undo.redo());
    EXPECT_EQ(root->intPropertyOr("branch.priority", 0), 1);

    // Undoing while the document's own step is open (closed by the undo) goes the same way.
    saveStateThenChange(2);
    EXPECT_NO_THROW(undo.undo());
    EXPECT_EQ(replays, 2);
    EXPECT_EQ(root->intPropertyOr("branch.priority", 0), 1);
    closeStep();
    EXPECT_TRUE(undo.groupsByEvent());
    EXPECT_EQ(undo.groupingLevel(), 0);
}

} // namespace
