/*
 * Checks the note that edits a branch's comment: where it is placed, when its text is written
 * back, spelling marks and phrase completion. The first two tests call static functions of
 * KPYellowNoteView with plain numbers and need no window. The others open KPYellowNoteTool through
 * the shared tool manager, type into its text view, close it in some way and look at the comment
 * or the undo stack. A closed note shows as tool() returning null, so views are fetched again
 * after each opening.
 */
#include "ViewsTestSupport.h"

#include "model/KPCommentNode.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "views/KPAutocompleteTextView.h"
#include "views/KPSuggestionController.h"
#include "views/KPYellowNoteTool.h"

#include <QFileInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

namespace yellownotetest {

// A note grows up and to the right from its anchor: 200 by 150 at (100, 300) has its top at 300 -
// 150 = 150. Its width is first held between 160 and 1000, then the frame is moved into the
// visible area.
TEST(YellowNotePlacementTest, NoteFrameFromStoredSizeAnchorAndVisibleArea)
{
    const QRect visible(0, 0, 800, 600);
    const struct
    {
        QSizeF stored;
        QPointF anchor;
        // Where a note does not fit, the left and top edges win. At anchor x 700 a width of 200
        // would end at 900, so the left edge moves to 800 - 200 = 600. A height of 700 in a view
        // of 600 cannot fit, so the top stays at 0 and the bottom is cut off.
        QRect expected;
        const char *why;
    } cases[] = {
        { { 200, 150 }, { 100, 300 }, { 100, 150, 200, 150 }, "bottom left corner at the anchor" },
        { { 80, 150 }, { 100, 300 }, { 100, 150, 160, 150 }, "too narrow opens 160 wide" },
        { { 1200, 150 }, { 0, 300 }, { 0, 150, 1000, 150 }, "held to 1000, its left side showing" },
        { { 200, 150 }, { 700, 300 }, { 600, 150, 200, 150 }, "pushed back from the right" },
        { { 200, 150 }, { 100, 100 }, { 100, 0, 200, 150 }, "pushed down from the top" },
        { { 200, 150 }, { 100, 700 }, { 100, 450, 200, 150 }, "pushed up from the bottom" },
        { { 200, 700 }, { 100, 650 }, { 100, 0, 200, 700 }, "taller than the view: the top shows" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(KPYellowNoteView::noteFrame(c.stored, 1000, c.anchor, visible), c.expected)
            << c.why;
}

// A move is accepted or refused as a whole, whereas a resize is cut to the nearest allowed size.
TEST(YellowNotePlacementTest, MovesStayVisibleAndSizesStayInBounds)
{
    const QRect visible(0, 0, 800, 600);
    EXPECT_TRUE(KPYellowNoteView::acceptsMove({ 10, 10, 200, 150 }, visible));
    EXPECT_FALSE(KPYellowNoteView::acceptsMove({ -1, 10, 200, 150 }, visible));
    // The right edge would be at 700 + 200 = 900, beyond the visible 800.
    EXPECT_FALSE(KPYellowNoteView::acceptsMove({ 700, 10, 200, 150 }, visible));
    // The sums 1100 and 1050 are both cut to 1000.
    EXPECT_EQ(KPYellowNoteView::resizedSize({ 200, 150 }, { 900, 900 }), QSize(1000, 1000));
    // The sums 100 and 50 are raised to the minimum of 150 by 100. Resizing can thus go below the
    // 160 at which a narrow note opens.
    EXPECT_EQ(KPYellowNoteView::resizedSize({ 200, 150 }, { -100, -100 }), QSize(150, 100));
    EXPECT_EQ(KPYellowNoteView::resizedSize({ 200, 150 }, { 30, 20 }), QSize(230, 170));
    // Space at the ends is dropped, and each inner run of blanks, tabs and line breaks becomes one
    // blank.
    EXPECT_EQ(KPYellowNoteView::titleFromString(QStringLiteral("  Two\n\tlines  here ")),
        QStringLiteral("Two lines here"));
}

// A centre with two topics, the first with a comment.
class YellowNoteTest : public ViewsTest
{
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        root = controller.addRoot(QStringLiteral("Centre"));
        topic = controller.addChild(root, QStringLiteral("Topic"));
        other = controller.addChild(root, QStringLiteral("Other"));
        // The tool is opened on the comment node, so the comment has to exist first.
        topic->setCommentText(QStringLiteral("Old text"));
        controller.show();
        controller.context()->performLayoutIfNeeded();
        controller.select(topic);
        settle();
        // Comes last, so that the undo stack holds nothing from building the map and a test can
        // count its own steps.
        undo()->removeAllActions();
    }
    platform::UndoManager *undo() const { return controller.doc.undoManager(); }
    // Null both when no tool is current and when the current tool is of another kind.
    KPYellowNoteTool *tool() const
    {
        return qobject_cast<KPYellowNoteTool *>(KPToolManager::sharedManager().currentTool());
    }
    QTextEdit *text() const
    {
        return tool() ? qobject_cast<QTextEdit *>(tool()->textView()) : nullptr;
    }
    // Passes the branch's comment, not the branch, as the edited object, so the branch needs a
    // comment beforehand. The result is whatever note is current afterwards.
    KPYellowNoteTool *open(KPBranchNode *branch)
    {
        KPToolManager::sharedManager().activateToolNamed(QStringLiteral("KPYellowNoteTool"),
            branch->comment().get(), controller.context(), nullptr);
        return tool();
    }
    // Needs an open note. With everything selected, the first key replaces the old text, so the
    // note ends up holding just what was typed.
    void typeInNote(const QString &typed)
    {
        text()->setFocus();
        text()->selectAll();
        QTest::keyClicks(text(), typed);
    }

    FakeWindowController controller;
    KPBranchNode *root = nullptr;
    KPBranchNode *topic = nullptr;
    KPBranchNode *other = nullptr;
};

TEST_F(YellowNoteTest, OpensWithTheCommentAndEscapeOrTheCloseButtonKeepTheText)
{
    ASSERT_TRUE(open(topic));
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("Old text"));
    EXPECT_TRUE(tool()->noteView()->isVisible());
    EXPECT_EQ(tool()->noteView()->size(), QSize(200, 150)) << "the default size";
    typeInNote(QStringLiteral("Escape keeps"));
    // Escape closes the note and keeps the edit; it does not bring back the old text.
    QTest::keyClick(text(), Qt::Key_Escape);
    EXPECT_EQ(tool(), nullptr);
    EXPECT_EQ(topic->commentText(), QStringLiteral("Escape keeps"));

    ASSERT_TRUE(open(topic));
    typeInNote(QStringLiteral("Button keeps"));
    tool()->noteView()->closeButton()->click();
    EXPECT_EQ(tool(), nullptr);
    EXPECT_EQ(topic->commentText(), QStringLiteral("Button keeps"));
}

TEST_F(YellowNoteTest, CommittingTwiceWritesOnce)
{
    ASSERT_TRUE(open(topic));
    typeInNote(QStringLiteral("Once"));
    KPToolManager &tools = KPToolManager::sharedManager();
    // Two commits and a finalize, which commits too, ask for the same text to be written; just the
    // first has something new to write.
    tools.commitCurrentTool();
    tools.commitCurrentTool();
    tools.finalizeCurrentTool();
    EXPECT_EQ(topic->commentText(), QStringLiteral("Once"));
    settle();
    ASSERT_TRUE(undo()->canUndo());
    // Had the text been written twice, one undo would not both bring back the old text and empty
    // the stack.
    undo()->undo();
    EXPECT_EQ(topic->commentText(), QStringLiteral("Old text"));
    EXPECT_FALSE(undo()->canUndo()) << "one undo step";
}

// Every way of closing the note but its comment leaving keeps what was typed.
TEST_F(YellowNoteTest, ClosingByScrollingLeavingTheWindowOrARetitleWritesTheTextFirst)
{
    const struct
    {
        const char *way;
        std::function<void()> close;
    } ways[] = {
        { "scrolling",
            [this] {
                // The controller turns the bars off, so one is allowed here, and the larger scale
                // gives it a range to move in.
                controller.scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
                controller.scrollView->setScaleFactor(3.0, false);
                settle();
                // The change of scale may have closed the note already; otherwise the bar is
                // moved.
                if (tool()) {
                    QScrollBar *bar = controller.scrollView->horizontalScrollBar();
                    // Jumps to the end where the bar is not, because setting the value it already
                    // has would not scroll.
                    bar->setValue(bar->value() == bar->maximum() ? bar->minimum() : bar->maximum());
                }
            } },
        { "leaving the window", [this] { controller.scrollView->hide(); } },
        { "a new title", [this] { topic->setTitle(QStringLiteral("Renamed")); } },
        { "selecting another topic", [this] { controller.select(other); } },
    };
    int i = 0;
    for (const auto &way : ways) {
        // Undoes what the previous way left behind: a hidden view, a scale of 3 or another
        // selection.
        controller.scrollView->show();
        controller.scrollView->setScaleFactor(1.0, false);
        controller.select(topic);
        ASSERT_TRUE(open(topic)) << way.way;
        // The text differs from row to row, "Typed 1" to "Typed 4", so a row cannot pass on what
        // an earlier one wrote.
        const QString typed = QStringLiteral("Typed %1").arg(++i);
        typeInNote(typed);
        way.close();
        EXPECT_EQ(tool(), nullptr) << way.way << " closes the note";
        EXPECT_EQ(topic->commentText(), typed) << way.way;
        // Ends a note that a failed row left open, so the next row starts without one.
        KPToolManager::sharedManager().finalizeCurrentTool();
    }
}

TEST_F(YellowNoteTest, TheCommentLeavingClosesWithoutWritingAndAnEmptyNoteTakesItsCommentAlong)
{
    ASSERT_TRUE(open(topic));
    // This reference keeps the comment alive after the branch drops it, so its text can still be
    // read below.
    const std::shared_ptr<KPCommentNode> comment = topic->comment();
    typeInNote(QStringLiteral("Lost"));
    // Removing the comment closes the note at once, and the typed "Lost" is not written to it.
    topic->removeComment();
    EXPECT_EQ(tool(), nullptr);
    EXPECT_EQ(comment->title(), QStringLiteral("Old text"));

    // The add-comment command: an empty comment, a note closed at once.
    other->addComment();
    ASSERT_TRUE(open(other));
    // Nothing was typed, so closing removes the empty comment and does not leave a blank one on
    // the branch.
    QTest::keyClick(text(), Qt::Key_Escape);
    EXPECT_EQ(other->comment(), nullptr);
}

TEST_F(YellowNoteTest, AMovedNoteReopensAtTheSameOffsetFromTheMark)
{
    ASSERT_TRUE(open(topic));
    KPYellowNoteView *note = tool()->noteView();
    const QRect first = note->geometry();
    note->move(first.topLeft() + QPoint(-37, 21));
    // Copied by value, since the view belongs to a tool that is finalized before the comparison.
    const QRect moved = note->geometry();
    // The note was moved by code and not by a drag, so its place is stored explicitly before
    // closing.
    tool()->storeNoteGeometry(false);
    KPToolManager::sharedManager().finalizeCurrentTool();
    ASSERT_TRUE(open(topic));
    EXPECT_EQ(tool()->noteView()->geometry(), moved);
    // Makes sure the move took effect; otherwise the match above would prove nothing.
    EXPECT_NE(moved, first);
}

// Misspelt words of the note are underlined as they are typed, in the
// document's spelling; words the document ignores are not.
TEST_F(YellowNoteTest, MisspeltWordsAreUnderlined)
{
    // A machine without the dictionary fails the test and does not skip it, so the spelling check
    // cannot go untested unnoticed.
    if (!QFileInfo::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
        GTEST_FAIL() << "no en_US dictionary installed (tools/packages.txt: hunspell-en-us)";
    controller.documentNode()->setIgnoredWords({ QStringLiteral("Zentaly") });
    // Set before opening, to check text that is already there: "wrdo" is wrong, "Zentaly" is on
    // the ignored list and "Plain" is correct.
    topic->setCommentText(QStringLiteral("Plain wrdo Zentaly"));
    ASSERT_TRUE(open(topic));
    // The underlines are read from the block's layout, where they lie over the text without being
    // part of it. Just the first block is read, so the test texts are single lines.
    const auto underlined = [this] {
        QStringList words;
        const QTextBlock block = text()->document()->firstBlock();
        for (const QTextLayout::FormatRange &range : block.layout()->formats())
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                words << block.text().mid(range.start, range.length);
        return words;
    };
    EXPECT_EQ(underlined(), QStringList { QStringLiteral("wrdo") });
    EXPECT_FALSE(tool()->isEditing()) << "checking is no edit";
    typeInNote(QStringLiteral("Good speling"));
    EXPECT_EQ(underlined(), QStringList { QStringLiteral("speling") });
}

// With automatic suggestions on, the phrase list opens half a second after
// typing began, and not before typing.
TEST_F(YellowNoteTest, PhraseCompletionOpensAfterTypingBegan)
{
    // The source offers a phrase when asked for phrases and nothing when asked for words, so a
    // list that opens must come from phrase completion.
    KPSuggestionController::sharedController().setSource(
        [](const QString &, bool phrase) {
            return phrase ? QStringList { QStringLiteral("Call the venue") } : QStringList();
        },
        true);
    // The suggestion controller is shared, so its source is cleared by a destructor, which also
    // runs when an ASSERT leaves the test early.
    struct Reset
    {
        ~Reset() { KPSuggestionController::sharedController().setSource({}, false); }
    } reset;
    ASSERT_TRUE(open(topic));
    auto *view = qobject_cast<KPAutocompleteTextView *>(text());
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isCompletionTimerActive()) << "started on opening";
    // Longer than the half second delay, so the timer started on opening has run out by the next
    // check.
    platform::RunLoop::runFor(0.6);
    EXPECT_FALSE(view->isCompletionVisible()) << "nothing typed yet";
    typeInNote(QStringLiteral("Call"));
    // Typing starts the delay again, and this time the list opens when it runs out.
    EXPECT_TRUE(view->isCompletionTimerActive());
    platform::RunLoop::runFor(0.6);
    EXPECT_TRUE(view->isCompletionVisible());
}

} // namespace yellownotetest
