/*
 * Drives the in-place editor of floating texts with key and mouse events and checks what reaches
 * the note, the undo manager and the current tool. The fixture shows a map with two notes; its
 * accessors ask the shared tool manager afresh on each call, so they turn null once the tool is
 * closed. The tests open an editor by double click or by typing, then end it by Return, a commit,
 * Escape or an outside change. Undo steps are counted by undoing them, so a test has to read the
 * new title before it counts.
 */
#include "ViewsTestSupport.h"

#include "model/KPCommentNode.h"
#include "platform/UndoManager.h"
#include "views/KPAutocompleteTextView.h"
#include "views/KPBranchTitleTool.h"
#include "views/KPCommentTitleTool.h"

namespace floatingtexteditortest {

// Counts the changes of the documents' properties.
struct PropertyChanges : KPNodeObserving::PropertyNodeDidChange
{
    // Records the node of each notification and ignores the property and the value, so a title
    // written twice would show as the same node listed twice.
    void notifiedOfPropertyNodeDidChangeOldValue(
        PMReference *, KPNode *node, const std::shared_ptr<PMProperty> &, const QVariant &) override
    {
        nodes.append(node);
    }
    QList<KPNode *> nodes;
};

// A centre and two floating texts beside it.
class FloatingTextEditorTest : public ViewsTest
{
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        controller.addRoot(QStringLiteral("Centre"));
        for (int i = 0; i < 2; ++i) {
            auto note = std::make_shared<KPCommentNode>();
            note->setPlainText(true);
            note->setTitle(QStringLiteral("Note %1").arg(i));
            controller.documentNode()->addComment(note);
            // The notes stand 80 apart to be separate click targets: i = 0 gives (-200, -100) and
            // i = 1 gives (-200, -20).
            note->floatingStyle()->setFloatingTargetOffset(QPointF(-200, -100 + 80 * i));
            // Only a raw pointer is kept. The local shared pointer ends with this pass of the
            // loop, so the note has to stay in the document for as long as a test uses it.
            notes.append(note.get());
        }
        controller.show();
        controller.context()->performLayoutIfNeeded();
        settle();
        // Cleared last, so that undoSteps() counts a test's own edits and not the adding of the
        // notes.
        undo()->removeAllActions();
    }
    platform::UndoManager *undo() const { return controller.doc.undoManager(); }
    // Null when no tool is current and also when the current one is of another type, since
    // qobject_cast gives null for both.
    KPCommentTitleTool *tool() const
    {
        return qobject_cast<KPCommentTitleTool *>(KPToolManager::sharedManager().currentTool());
    }
    KPAutocompleteTextView *editor() const { return tool() ? tool()->editor() : nullptr; }
    // Goes from the cell's own coordinates to the view's and then to widget pixels, which the
    // mouse events need. The node must have a cell, so a layout has to have run.
    QPoint pointOf(KPNode *node) const
    {
        KPLayoutContext *context = controller.context();
        KPLayoutCell *cell = context->cellForNode(node);
        const QRectF inView = context->convertRectFromCell(cell->bounds(), cell);
        return controller.mapView->widgetRectFromView(inView).center().toPoint();
    }
    // How many undo steps the edits since the start made.
    int undoSteps()
    {
        // Counting empties the undo stack, so the document is back at its start afterwards: a
        // title committed as "Buy milk" reads "Note 0" again.
        settle();
        int steps = 0;
        while (undo()->canUndo()) {
            undo()->undo();
            ++steps;
        }
        return steps;
    }

    FakeWindowController controller;
    QList<KPCommentNode *> notes;
};

TEST_F(FloatingTextEditorTest, DoubleClickOpensOverTheWholeTextAndReturnWritesItOnce)
{
    QTest::mouseDClick(controller.mapView, Qt::LeftButton, {}, pointOf(notes.at(0)));
    ASSERT_TRUE(editor());
    EXPECT_EQ(tool()->commentNode(), notes.at(0));
    EXPECT_EQ(editor()->textCursor().selectedText(), QStringLiteral("Note 0")) << "all selected";
    KPLayoutCell *cell = controller.context()->cellForNode(notes.at(0));
    const QRect cellOnScreen
        = controller.mapView
              ->widgetRectFromView(controller.context()->convertRectFromCell(cell->bounds(), cell))
              .toAlignedRect();
    EXPECT_TRUE(tool()->titleView()->geometry().contains(cellOnScreen.center()));

    // The whole title is selected, so the typed text replaces it and does not join it.
    QTest::keyClicks(editor(), QStringLiteral("Buy milk"));
    PropertyChanges changes;
    // Observed only from here to the removal below, so the list holds the writes of the commit and
    // not those of typing. The observer lives on the stack and must be removed before the test
    // ends.
    controller.documentNode()->addToObservers(&changes);
    QTest::keyClick(editor(), Qt::Key_Return);
    controller.documentNode()->removeFromObservers(&changes);
    EXPECT_EQ(notes.at(0)->title(), QStringLiteral("Buy milk"));
    EXPECT_EQ(KPToolManager::sharedManager().currentTool(), nullptr);
    EXPECT_EQ(changes.nodes, QList<KPNode *> { notes.at(0) }) << "the text is written once";
    EXPECT_EQ(undoSteps(), 1) << "one change, one undo step";
    EXPECT_EQ(notes.at(0)->title(), QStringLiteral("Note 0"));
}

TEST_F(FloatingTextEditorTest, CommittingTwiceWritesOnceAndEscapeKeepsTheOldText)
{
    QTest::mouseDClick(controller.mapView, Qt::LeftButton, {}, pointOf(notes.at(1)));
    ASSERT_TRUE(editor());
    QTest::keyClicks(editor(), QStringLiteral("New"));
    // The second commit and the finalize must find nothing left to write.
    KPToolManager::sharedManager().commitCurrentTool();
    KPToolManager::sharedManager().commitCurrentTool();
    KPToolManager::sharedManager().finalizeCurrentTool();
    EXPECT_EQ(notes.at(1)->title(), QStringLiteral("New"));
    EXPECT_EQ(undoSteps(), 1);

    // undoSteps() has put the title back to "Note 1", which is why Escape must leave that and not
    // "New".
    QTest::mouseDClick(controller.mapView, Qt::LeftButton, {}, pointOf(notes.at(1)));
    ASSERT_TRUE(editor());
    QTest::keyClicks(editor(), QStringLiteral("Dropped"));
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_EQ(notes.at(1)->title(), QStringLiteral("Note 1"));
    EXPECT_EQ(KPToolManager::sharedManager().currentTool(), nullptr);
}

TEST_F(FloatingTextEditorTest, TypingOnTwoSelectedTextsEditsTheFirstAndAnEmptiedTextStaysEmpty)
{
    KPViewSelection::setSelection(controller.context(),
        KPSelection::selectionWithArray(QList<KPNode *> { notes.at(0), notes.at(1) }));
    // The key goes to the map, not to an editor: typing is what opens the editor here.
    QTest::keyClicks(controller.mapView, QStringLiteral("x"));
    ASSERT_TRUE(editor());
    EXPECT_EQ(tool()->commentNode(), notes.at(0));
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("x")) << "the key replaces the text";
    // An empty text is a valid result. Return stores it and neither restores the old title nor
    // touches the other selected note.
    editor()->clear();
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(notes.at(0)->title(), QString());
    EXPECT_EQ(notes.at(1)->title(), QStringLiteral("Note 1"));
}

// The editor follows the text's height but never drops below the text
// view it holds: typing on a one-line note keeps it open at its height.
TEST_F(FloatingTextEditorTest, TheEditorKeepsItsHeightWhileTypingAndFollowsAddedLines)
{
    QTest::mouseDClick(controller.mapView, Qt::LeftButton, {}, pointOf(notes.at(0)));
    ASSERT_TRUE(editor());
    settle(5);
    KPBranchTitleView *view = tool()->titleView();
    // The height and the lower edge right after opening are the baseline for all the checks below.
    const int opened = view->height();
    const int bottom = view->geometry().bottom();
    // Checked after each key, so a collapse after one key can't be hidden by the next key
    // restoring the height.
    for (const QChar key : QStringLiteral("abcd")) {
        QTest::keyClicks(editor(), QString(key));
        settle(5);
        EXPECT_EQ(view->height(), opened) << "after typing " << key.toLatin1();
        EXPECT_TRUE(view->rect().contains(editor()->geometry())) << "the text view stays inside";
    }
    // Four line breaks turn the single line "abcd" into five.
    editor()->insertPlainText(QStringLiteral("\nsecond\nthird\nfourth\nfifth"));
    settle(5);
    EXPECT_GT(view->height(), opened) << "more lines make it taller";
    EXPECT_EQ(view->geometry().bottom(), bottom) << "it grows at the top";
    editor()->setPlainText(QStringLiteral("short"));
    settle(5);
    EXPECT_EQ(view->height(), opened) << "and lower again, down to where it opened";
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(notes.at(0)->title(), QStringLiteral("short"));
}

TEST_F(FloatingTextEditorTest, AnOutsideChangeOfTheTextClosesTheEditorWithoutWriting)
{
    QTest::mouseDClick(controller.mapView, Qt::LeftButton, {}, pointOf(notes.at(0)));
    ASSERT_TRUE(editor());
    QTest::keyClicks(editor(), QStringLiteral("Mine"));
    // Set on the node while "Mine" is still uncommitted. The editor has to close within this call,
    // as no settle() follows, and must drop its text or it would overwrite "Theirs".
    notes.at(0)->setTitle(QStringLiteral("Theirs"));
    EXPECT_EQ(KPToolManager::sharedManager().currentTool(), nullptr);
    EXPECT_EQ(notes.at(0)->title(), QStringLiteral("Theirs"));
}

} // namespace floatingtexteditortest
