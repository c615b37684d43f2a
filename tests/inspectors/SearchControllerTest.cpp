/*
 * Searches and replaces text in a small tree of branches through the shared search controller,
 * checking hits, status text, beeps, undo steps and saved files. A find moves the controller's
 * position and marks a range, and a following replace acts on that range once; a miss or a changed
 * option sends the next search back to the first object. Some tests call the controller directly,
 * while others work the panel's fields and buttons or the note editor, which must agree with the
 * model before and after a replacement. Controller and stored options last for the whole process,
 * so the fixture resets both around each test.
 */
#include "window/WindowTestSupport.h"

#include "foundation/zip/QNZipArchive.h"
#include "inspectors/KPInspectorsSetup.h"
#include "inspectors/KPNoteTextView.h"
#include "inspectors/KPSearchController.h"
#include "inspectors/KPTextNoteInspector.h"

#include "model/KPCommentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "window/KPFindPanels.h"
#include "window/KPWindowServices.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>

using namespace windowtest;

namespace {

// The shared find panel on a window over "Root" > "A" (> "A1"), "B".
class SearchTest : public WindowTest
{
protected:
    KPSearchController &search = KPSearchController::sharedController();

    KPWindowServicesScope services;
    void SetUp() override
    {
        // Installed first, so the services are filled when the base fixture sets up its window.
        KPInspectorsSetup::install(services.services());
        WindowTest::SetUp();
        // The key must be gone before resetForTesting, which takes up stored options again, as
        // AChangedOptionRestartsTheSearchAndIsKept shows. In the other order a test could start
        // with options saved by an earlier one.
        platform::UserDefaults::standard().removeObject(KPSearchController::SearchOptionsKey);
        search.resetForTesting();
        search.setController(controller.get());
    }
    void TearDown() override
    {
        // Detached before the base fixture takes its window down, so the shared search does not
        // keep a pointer to that window's controller.
        search.setController(nullptr);
        search.resetForTesting();
        platform::UserDefaults::standard().removeObject(KPSearchController::SearchOptionsKey);
        WindowTest::TearDown();
    }

    void setTitles(const QStringList &titles)
    {
        // Titles are given in the order root, a, a1, b. A shorter list leaves the remaining
        // branches as they are; more than four would run past the end of this list.
        const QList<KPBranchNode *> branches { root.get(), a.get(), a1.get(), b.get() };
        for (int i = 0; i < titles.size(); ++i)
            branches[i]->setTitle(titles[i]);
        // Closes the title changes off as a state of their own, so that undoing a replacement
        // later does not take this setup back with it.
        node()->undoSaveState({});
    }
    QStringList allTitles() const { return { root->title(), a->title(), a1->title(), b->title() }; }
    // The hits of one forward pass: the object type and the node's title
    // (its owner's for a label or a text), until the first miss.
    QStringList forwardHits(const QString &string)
    {
        search.setFindString(string);
        QStringList hits;
        // The pass normally ends with a miss, after which the next search begins at the first
        // object, so passes can follow each other on the same string. The limit of 50 ends the
        // loop should a search keep finding hits without end.
        while (search.findForwardAndShow(false) && hits.size() < 50) {
            KPNode *hit = search.currentNode();
            // A hit in a note or a label is not a branch itself, so its parent supplies the title.
            // If that is no branch either, the entry ends in "-".
            auto *branch = qobject_cast<KPBranchNode *>(hit);
            if (!branch)
                branch = qobject_cast<KPBranchNode *>(hit->parentNode());
            hits << QStringLiteral("%1:%2")
                        .arg(search.currentObjectType())
                        .arg(branch ? branch->title() : QStringLiteral("-"));
        }
        return hits;
    }
};

// Each kind of text holds "plan" once; the options decide which are found.
TEST_F(SearchTest, OptionsChooseTheKindsOfTextSearched)
{
    // In the expected lists the number before the colon is the object type. Comparing the two
    // lists ties 7 to text notes, 3 to branch comments and 4 to picture labels; 1 is a branch's
    // own title.
    root->setCommentText(QStringLiteral("a plan"));
    a->addTextnote()->setTextString(QStringLiteral("the plan"));
    a->addAttachment()->setTitle(QStringLiteral("plan.pdf"));
    b->addPicture()->setTitle(QStringLiteral("plan picture"));
    b->setTitle(QStringLiteral("Plan B"));

    // The list also fixes the order of the walk: A's three hits, from its one note and one
    // attachment, come before B's title, and Root's comment comes last although Root heads the
    // tree.
    EXPECT_EQ(forwardHits(QStringLiteral("plan")),
        QStringList({ "6:A", "7:A", "2:A", "1:Plan B", "3:Root" }))
        << "the defaults leave picture labels out";

    search.setOption(KPSearchController::FindInPictureLabels, true);
    search.setOption(KPSearchController::FindInTextNotes, false);
    search.setOption(KPSearchController::FindInBranchComments, false);
    EXPECT_EQ(
        forwardHits(QStringLiteral("plan")), QStringList({ "6:A", "2:A", "1:Plan B", "4:Plan B" }));

    // The first six option keys cover the kinds of text. With these off there is nowhere to look,
    // so Next is disabled even though a find string is set.
    for (const QString &key : KPSearchController::optionKeys().mid(0, 6))
        search.setOption(key, false);
    EXPECT_FALSE(search.nextEnabled()) << "nothing to search in";
}

TEST_F(SearchTest, MatchCaseAndWholeWords)
{
    setTitles({ "Plan", "plan", "PLAN it", "planning" });
    struct Case
    {
        bool matchCase;
        bool wholeWords;
        QStringList hits;
    };
    // With whole words on, "PLAN it" still counts because a space ends the word, while "planning"
    // drops out because a letter follows. With match case on, only the exact "Plan" of the root is
    // left.
    const QList<Case> cases {
        { false, false, { "1:Plan", "1:plan", "1:PLAN it", "1:planning" } },
        { true, false, { "1:Plan" } },
        { false, true, { "1:Plan", "1:plan", "1:PLAN it" } },
        { true, true, { "1:Plan" } },
    };
    for (const Case &c : cases) {
        // Both options are set for each case, so no case depends on the one before it.
        search.setOption(KPSearchController::OptionMatchCase, c.matchCase);
        search.setOption(KPSearchController::OptionWholeWords, c.wholeWords);
        EXPECT_EQ(forwardHits(QStringLiteral("Plan")), c.hits)
            << "match case " << c.matchCase << ", whole words " << c.wholeWords;
    }
    // A word inside a longer one is passed over, and the same text is
    // searched on after it.
    search.setOption(KPSearchController::OptionMatchCase, false);
    // Whole words is still on from the last case. The "plan" at position 0 is part of "planning"
    // and is refused; the one at position 10 is followed by a full stop and makes this title a
    // hit. B, titled "planning", gives none.
    a1->setTitle(QStringLiteral("planning, plan."));
    EXPECT_EQ(forwardHits(QStringLiteral("plan")),
        QStringList({ "1:Plan", "1:plan", "1:planning, plan." }));
}

TEST_F(SearchTest, AfterTheLastHitNotFoundThenTheFirstHitAgain)
{
    setTitles({ "Root", "x", "A1", "x" });
    search.setFindString(QStringLiteral("x"));
    ASSERT_TRUE(search.findForwardAndShow(true));
    EXPECT_EQ(selected(), a.get()) << "the hit is selected";
    ASSERT_TRUE(search.findForwardAndShow(true));
    EXPECT_EQ(selected(), b.get());
    // The count runs on for the whole process, so only the difference is compared.
    const int beeps = KPWindowController::beepCount();
    // Running off the end is reported once before the search wraps: this call fails and beeps, and
    // the next one starts over at A and clears the status.
    EXPECT_FALSE(search.findForwardAndShow(true));
    EXPECT_EQ(KPWindowController::beepCount(), beeps + 1);
    EXPECT_EQ(search.statusText(), QStringLiteral("Not found"));
    ASSERT_TRUE(search.findForwardAndShow(true));
    EXPECT_EQ(search.currentNode(), a.get());
    EXPECT_EQ(search.statusText(), QString());
}

TEST_F(SearchTest, PreviousGoesBackWithoutWrapping)
{
    setTitles({ "x", "x x", "A1", "x" });
    search.setFindString(QStringLiteral("x"));
    EXPECT_FALSE(search.previousEnabled()) << "no current object yet";
    EXPECT_FALSE(search.findBackwardAndShow(false)) << "and so nothing before it";
    // Four finds reach B: one hit in the root, two in "x x" and one in B.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(search.findForwardAndShow(false));
    ASSERT_EQ(search.currentNode(), b.get());
    ASSERT_TRUE(search.previousEnabled());

    QList<KPNode *> back;
    // The walk back starts before the hit in B, so B itself is not in the list; the two hits in A
    // and the one in the root remain.
    while (search.findBackwardAndShow(false))
        back << search.currentNode();
    EXPECT_EQ(back, QList<KPNode *>({ a.get(), a.get(), root.get() }))
        << "both hits in \"x x\", from the last";
    EXPECT_EQ(search.statusText(), QStringLiteral("Not found"));
    EXPECT_FALSE(search.previousEnabled());
    EXPECT_FALSE(search.findBackwardAndShow(false)) << "Previous never wraps to the end";
}

// Replace changes the range the last search showed, even where the search
// moved on to the next object, and only once.
TEST_F(SearchTest, ReplaceActsOnExactlyTheShownRange)
{
    setTitles({ "Root", "plan and plan", "planning plan", "B" });
    search.setFindString(QStringLiteral("plan"));
    search.setReplaceString(QStringLiteral("X"));
    ASSERT_TRUE(search.findForwardAndShow(false));
    // The titles are searched in order, so both hits so far lie in A, at positions 0 and 9. The
    // second is the shown range, and only it may change.
    ASSERT_TRUE(search.findForwardAndShow(false)); // the second "plan", ending the title
    EXPECT_TRUE(search.doReplaceAndShow(false));
    EXPECT_EQ(a->title(), QStringLiteral("plan and X"));
    // The replacement used up the shown range. Without this rule a second press would change text
    // that no search has shown.
    EXPECT_FALSE(search.doReplaceAndShow(false)) << "again without a new search";
    EXPECT_EQ(a->title(), QStringLiteral("plan and X"));

    // Changing the option sends the search back to the start. The first find then stops at the
    // "plan" still left in A, and the second passes over "planning" and stops at position 9 of A1,
    // which is why two finds are needed.
    search.setOption(KPSearchController::OptionWholeWords, true);
    ASSERT_TRUE(search.findForwardAndShow(false));
    ASSERT_TRUE(search.findForwardAndShow(false));
    ASSERT_EQ(search.currentNode(), a1.get());
    EXPECT_TRUE(search.doReplaceAndShow(false));
    EXPECT_EQ(a1->title(), QStringLiteral("planning X"));
}

TEST_F(SearchTest, ReplacingAWholeTitleByNothingGoesOnWithTheNextObject)
{
    // No replace string is set in this test, so the hit is removed rather than exchanged.
    setTitles({ "Root", "plan", "A1", "plan" });
    search.setFindString(QStringLiteral("plan"));
    ASSERT_TRUE(search.findForwardAndShow(false));
    EXPECT_TRUE(search.doReplaceAndShow(false));
    // Asks only that the word is gone, not that the title is empty.
    EXPECT_FALSE(a->title().contains(QStringLiteral("plan")));
    // The object that held the current position has just lost its whole text; the search must
    // still move on from there and reach B.
    ASSERT_TRUE(search.findForwardAndShow(false));
    EXPECT_EQ(search.currentNode(), b.get());
}

TEST_F(SearchTest, ReplaceAllCountsItsReplacements)
{
    // The member after lists the four titles in the order setTitles takes them.
    struct Case
    {
        QStringList titles;
        QString find, replace;
        QString status;
        QStringList after;
    };
    // For "a" to "aa" the count is 1 in the root and 3 in "banana", 4 in all, because inserted
    // text is not searched again. Replacing "a" by "a" changes nothing and so reports "Not found".
    const QList<Case> cases {
        { { "Root", "cat", "hat", "bat" }, "a", "b", "3 replaced",
            { "Root", "cbt", "hbt", "bbt" } },
        { { "Root", "cat", "hat", "bat" }, "a", "a", "Not found", { "Root", "cat", "hat", "bat" } },
        // The replacement holds the searched text: every hit once, and it ends.
        { { "a", "banana", "X1", "B" }, "a", "aa", "4 replaced", { "aa", "baanaanaa", "X1", "B" } },
        { { "Root", "A", "A1", "B" }, "zz", "y", "Not found", { "Root", "A", "A1", "B" } },
        // Found ignoring case, a hit already spelt as the replacement is left
        // alone and not counted.
        { { "Root", "plan", "Plan", "plan" }, "plan", "Plan", "2 replaced",
            { "Root", "Plan", "Plan", "Plan" } },
    };
    // The cases run on one controller and one tree; each sets the titles and both strings anew, so
    // the results do not build on each other.
    for (const Case &c : cases) {
        setTitles(c.titles);
        search.setFindString(c.find);
        search.setReplaceString(c.replace);
        const int beeps = KPWindowController::beepCount();
        search.replaceAll();
        EXPECT_EQ(search.statusText(), c.status) << c.find.toStdString();
        EXPECT_EQ(allTitles(), c.after);
        // The comparison adds 1 when nothing was replaced: exactly one beep then, and none after a
        // success.
        EXPECT_EQ(KPWindowController::beepCount(), beeps + (c.status == "Not found"));
    }
}

// One step for each replacement, one for Replace All however many objects
// it changed.
TEST_F(SearchTest, EachReplacementAndReplaceAllAreOneUndoStep)
{
    setTitles({ "plan", "plan", "A1", "plan" });
    auto note = b->addTextnote();
    note->setTextString(QStringLiteral("plan of a plan"));
    // A title of its own, without "plan" in it, keeps the note's title from following its text and
    // entering the count.
    note->setTitle(QStringLiteral("Note"));
    // The note was added after setTitles closed its state, so it needs closing off too; otherwise
    // an undo below could take the note's setup back as well.
    node()->undoSaveState({});
    platform::UndoManager *undo = document.undoManager();

    search.setFindString(QStringLiteral("plan"));
    search.setReplaceString(QStringLiteral("goal"));
    // The two rounds change the root and then A, each as a separate undo step.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(search.findForwardAndShow(false));
        ASSERT_TRUE(search.doReplaceAndShow(false));
    }
    EXPECT_EQ(allTitles(), QStringList({ "goal", "goal", "A1", "plan" }));
    // Takes back only the latest replacement, in A; the root keeps "goal".
    undo->undo();
    EXPECT_EQ(allTitles(), QStringList({ "goal", "plan", "A1", "plan" }));

    search.replaceAll();
    // One in A, one in B and two in the note's text make 4. The root already reads "goal" and has
    // nothing to find.
    EXPECT_EQ(search.statusText(), QStringLiteral("4 replaced"));
    EXPECT_EQ(allTitles(), QStringList({ "goal", "goal", "A1", "goal" }));
    EXPECT_EQ(note->textString(), QStringLiteral("goal of a goal"));
    // A single undo restores two titles and a note together, and the root's earlier replacement
    // stays.
    undo->undo();
    EXPECT_EQ(allTitles(), QStringList({ "goal", "plan", "A1", "plan" }));
    EXPECT_EQ(note->textString(), QStringLiteral("plan of a plan"));
}

// The panel's fields: each new string searched is a recent, at most five.
TEST_F(SearchTest, RecentsKeepTheLastFiveSearches)
{
    QDialog *panel = search.panel();
    auto *field = panel->findChild<QComboBox *>(QStringLiteral("_findField"));
    auto *next = panel->findChild<QPushButton *>(QStringLiteral("_findNextButton"));
    ASSERT_TRUE(field && next);
    // None of these strings occurs in the tree, so a search that misses is remembered as well. Six
    // searches go in and the oldest, "one", drops out.
    for (const char *string : { "one", "two", "three", "four", "five", "six" }) {
        field->setEditText(QString::fromLatin1(string));
        next->click();
    }
    EXPECT_EQ(search.findRecents(), QStringList({ "six", "five", "four", "three", "two" }));
    // A repeated string moves to the front instead of being listed twice, so the count stays at
    // five.
    field->setEditText(QStringLiteral("four"));
    next->click();
    EXPECT_EQ(search.findRecents(), QStringList({ "four", "six", "five", "three", "two" }));
    EXPECT_EQ(field->count(), 5);
    EXPECT_EQ(field->itemText(0), QStringLiteral("four"));
}

// The button reads "Replace & Find": its ampersand is text, not a mnemonic.
TEST_F(SearchTest, TheReplaceAndFindButtonShowsItsAmpersand)
{
    auto *button = search.panel()->findChild<QPushButton *>(QStringLiteral("_replaceFindButton"));
    ASSERT_TRUE(button);
    // Qt reads a single ampersand in a button's text as the mark of a shortcut letter and shows a
    // doubled one as a plain "&". An empty mnemonic proves that the text is doubled.
    EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty());
    EXPECT_EQ(QString(button->text()).replace(QStringLiteral("&&"), QStringLiteral("&")),
        QStringLiteral("Replace & Find"));
}

TEST_F(SearchTest, AChangedOptionRestartsTheSearchAndIsKept)
{
    setTitles({ "Root", "x", "A1", "x" });
    search.setFindString(QStringLiteral("x"));
    ASSERT_TRUE(search.findForwardAndShow(false));
    // Without the restart the next hit would be B, as A has already been shown.
    search.setOption(KPSearchController::OptionMatchCase, true);
    ASSERT_TRUE(search.findForwardAndShow(false));
    EXPECT_EQ(search.currentNode(), a.get()) << "from the first object again";

    search.saveOptions();
    // The reset stands for a new start of the program: the controller takes its options from what
    // saveOptions stored. The two checks that follow the changed option show that the others kept
    // their defaults.
    search.resetForTesting();
    EXPECT_TRUE(search.option(KPSearchController::OptionMatchCase));
    EXPECT_FALSE(search.option(KPSearchController::FindInPictureLabels));
    EXPECT_TRUE(search.option(KPSearchController::FindInBranchText));
}

TEST_F(SearchTest, TheWindowsFindCommandsReachThePanel)
{
    setTitles({ "Root", "x", "A1", "B" });
    QObject sender;
    // The command is chosen by the sender's "tag" property, so a plain QObject can stand in for a
    // menu item. Tag 3 is refused while there is no find string; tag 2 is accepted once there is
    // one and finds the next hit.
    sender.setProperty("tag", 3);
    EXPECT_FALSE(KPFindPanels::validateFindPanelAction(controller.get(), &sender));
    search.setFindString(QStringLiteral("x"));
    sender.setProperty("tag", 2);
    EXPECT_TRUE(KPFindPanels::validateFindPanelAction(controller.get(), &sender));
    KPFindPanels::performFindPanelAction(controller.get(), &sender);
    EXPECT_EQ(selected(), a.get());
}

// A window with its note editor.
class SearchNotesTest : public SearchTest
{
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        // Called for its effect: the editor's view is asked for before a test selects anything.
        noteView();
    }
    KPNoteTextView *noteView()
    {
        auto *pane = dynamic_cast<KPTextNoteInspector *>(controller->textNoteEditor());
        // The returned view is not needed here; it is asked for so that the pane has built it
        // before its text view is fetched.
        pane->inspectorView();
        return pane->noteTextView();
    }
};

TEST_F(SearchNotesTest, AHitInANoteOpensItInTheEditorWithTheRangeSelected)
{
    a->addTextnote()->setTextString(QStringLiteral("first note"));
    b->addTextnote()->setTextString(QStringLiteral("other"));
    // The hit lies in B's second note while A is selected, so showing it takes a change of branch
    // and of note.
    b->addTextnote()->setTextString(QStringLiteral("then the plan, at last"));
    select({ a.get() });
    turnRunLoop();

    // A note without a title of its own takes one from its text, and that title would hold "plan"
    // as well. With labels off, the hit is the one in the note's text.
    search.setOption(KPSearchController::FindInObjectLabels, false);
    search.setFindString(QStringLiteral("plan"));
    ASSERT_EQ(search.controller(), controller.get());
    ASSERT_TRUE(search.findForwardAndShow(true));
    turnRunLoop();
    EXPECT_EQ(selected(), b.get());
    EXPECT_EQ(noteView()->toPlainText(), QStringLiteral("then the plan, at last"));
    EXPECT_EQ(noteView()->textCursor().selectedText(), QStringLiteral("plan"));
    // "then the " is nine characters long, so the word starts at 9.
    EXPECT_EQ(noteView()->textCursor().selectionStart(), 9);
}

// What is typed in the open note is what the search reads, and the editor
// shows the replacement rather than writing its older text over it.
TEST_F(SearchNotesTest, TheOpenNoteIsCommittedBeforeAndReloadedAfter)
{
    auto note = a->addTextnote();
    note->setTextString(QStringLiteral("Start"));
    select({ a.get() });
    turnRunLoop();
    // The new word is typed into the editor after "Start" and not set on the note, so the search
    // can find it only if the editor's text is committed first.
    noteView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(noteView(), QStringLiteral(" zebra"));

    ASSERT_EQ(search.controller(), controller.get());
    search.setFindString(QStringLiteral("zebra"));
    search.setReplaceString(QStringLiteral("lion"));
    ASSERT_TRUE(search.findForwardAndShow(false)) << "the typed word is found";
    ASSERT_TRUE(search.doReplaceAndShow(false));
    EXPECT_EQ(note->textString(), QStringLiteral("Start lion"));
    EXPECT_EQ(noteView()->toPlainText(), QStringLiteral("Start lion"));
    // Leaving the branch makes the editor let go of the note. Had it kept its older text, "zebra"
    // could be written back over the replacement at this point.
    select({ b.get() });
    turnRunLoop();
    EXPECT_EQ(note->textString(), QStringLiteral("Start lion"));
}

// Replace All keeps what is around and inside each replaced word: the bold
// of a note survives the change, the save and the next opening, in the note
// open in the editor and in one that is not. The replacement is the string
// typed, whatever the case of the word it replaces.
TEST_F(SearchNotesTest, ReplaceAllKeepsTheFormattingOfTheNotesItChanges)
{
    using platform::AttributedString;
    QFont boldFont;
    boldFont.setBold(true);
    const AttributedString::Attributes bold { { AttributedString::Font, boldFont } };
    // Builds "Readers like bold words; Readers read.", with "bold" and the second "Readers" in
    // bold. One hit is plain and one is bold, so both ways of taking over formatting are covered.
    AttributedString rich(QStringLiteral("Readers like "));
    rich.append(QStringLiteral("bold"), bold);
    rich.append(QStringLiteral(" words; "));
    rich.append(QStringLiteral("Readers"), bold);
    rich.append(QStringLiteral(" read."));
    for (KPBranchNode *topic : { a.get(), b.get() }) {
        const auto note = topic->addTextnote();
        note->setText(rich);
        // A fixed title keeps "Readers" out of the notes' titles, so only their texts count.
        note->setTitle(QStringLiteral("Note"));
    }
    // Holds no hit; it is here to show that merely being searched does not get a note rewritten.
    const auto untouched = a1->addTextnote();
    untouched->setText(AttributedString(QStringLiteral("Nothing to replace"), bold));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("readers.ztdx"));
    ASSERT_TRUE(document.saveAs(path, nullptr));
    // The untouched note as another program wrote it: bytes this program's
    // writer would not make.
    const QString part = untouched->RTFRepresentationName();
    const QByteArray untouchedBytes("{\\rtf1\\ansi {\\b Nothing} to replace\\par}");
    {
        // Swaps one part inside the saved package and writes the whole archive back over the file.
        // The block's end closes the file, so the bytes are on disk before the document reads it
        // again.
        auto package = QNZipArchive::initWithFilePath(path);
        ASSERT_TRUE(package);
        package->setDataForFilePath(untouchedBytes, part);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(package->getZipData());
    }
    // The notes as the user meets them: read from the file.
    ASSERT_TRUE(document.revertToSaved(nullptr));
    // Looked up by title, because the fixture's pointers were taken before the document was read
    // again. Selecting A opens its note in the editor, while B's stays closed.
    select({ branchTitledIn(node(), QStringLiteral("A")) });
    turnRunLoop();

    search.setFindString(QStringLiteral("readers"));
    search.setReplaceString(QStringLiteral("visitors"));
    search.replaceAll();
    // Two hits in each of two notes. Match case is off by default, so "readers" finds "Readers".
    EXPECT_EQ(search.statusText(), QStringLiteral("4 replaced"));
    ASSERT_TRUE(document.save(nullptr));
    EXPECT_EQ(QNZipArchive::initWithFilePath(path)->dataByPath(part), untouchedBytes)
        << "a note read by the search but not changed keeps its bytes";

    // A new document reads the file, so the formatting checked below has been through writing and
    // reading.
    KPDocument reopened;
    ASSERT_TRUE(reopened.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr));
    const QString expected = QStringLiteral("visitors like bold words; visitors read.");
    // A position without a font attribute gives a default QFont and counts as not bold.
    const auto isBold = [](const AttributedString &text, qsizetype at) {
        return text.attributesAtIndex(at).value(AttributedString::Font).value<QFont>().bold();
    };
    for (const QString title : { QStringLiteral("A"), QStringLiteral("B") }) {
        SCOPED_TRACE(title.toStdString());
        KPBranchNode *topic = branchTitledIn(reopened.documentNode(), title);
        ASSERT_TRUE(topic);
        ASSERT_EQ(topic->textnotes().size(), 1);
        auto *note = qobject_cast<KPCommentNode *>(topic->textnotes().first().get());
        ASSERT_TRUE(note);
        const auto text = note->text();
        ASSERT_TRUE(text);
        ASSERT_EQ(text->string(), expected);
        // The first word was plain, and its replacement must not pick up bold from elsewhere in
        // the note.
        EXPECT_FALSE(isBold(*text, 0));
        EXPECT_FALSE(isBold(*text, expected.indexOf(QStringLiteral("like"))));
        EXPECT_TRUE(isBold(*text, expected.indexOf(QStringLiteral("bold"))));
        EXPECT_TRUE(isBold(*text, expected.lastIndexOf(QStringLiteral("visitors"))))
            << "the replacement takes the bold of the word it replaced";
        EXPECT_FALSE(isBold(*text, expected.indexOf(QStringLiteral("read."))));
    }
}

// A string typed into a field is taken as typed, also when a recent string
// differs from it only in case.
TEST_F(SearchTest, TheFieldsKeepTheCaseOfWhatIsTyped)
{
    setTitles({ "Root", "readers", "A1", "Readers" });
    QDialog *panel = search.panel();
    auto *find = panel->findChild<QComboBox *>(QStringLiteral("_findField"));
    auto *replace = panel->findChild<QComboBox *>(QStringLiteral("_replaceField"));
    auto *all = panel->findChild<QPushButton *>(QStringLiteral("_replaceAllButton"));
    ASSERT_TRUE(find && replace && all);
    // With match case on, "readers" and "Readers" are different searches, so a field that changed
    // the case of the typed text would replace in the wrong branch.
    search.setOption(KPSearchController::OptionMatchCase, true);
    // Real key presses are used because an editable combo box completes typed text from its list,
    // by default without regard to case; setting the text directly would bypass that.
    const auto typeInto = [](QComboBox *field, const QString &text) {
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), text);
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    };
    typeInto(find, QStringLiteral("readers"));
    typeInto(replace, QStringLiteral("visitors"));
    all->click();
    EXPECT_EQ(allTitles(), QStringList({ "Root", "visitors", "A1", "Readers" }));

    // "readers" is now a recent string, so this is the moment when completion could put the
    // lower-case spelling back.
    typeInto(find, QStringLiteral("Readers"));
    typeInto(replace, QStringLiteral("Visitors"));
    EXPECT_EQ(find->currentText(), QStringLiteral("Readers"));
    EXPECT_EQ(replace->currentText(), QStringLiteral("Visitors"));
    all->click();
    EXPECT_EQ(allTitles(), QStringList({ "Root", "visitors", "A1", "Visitors" }));
}

// Ctrl+Return finds the next hit and puts the panel away; after a miss the
// panel stays with the string selected for typing another.
TEST_F(SearchTest, CtrlReturnFindsAndPutsThePanelAway)
{
    setTitles({ "Root", "tickets", "A1", "B" });
    QDialog *panel = search.panel();
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    panel->activateWindow();
    // The panel has to be the active window before its field can take the focus and the keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    auto *find = panel->findChild<QComboBox *>(QStringLiteral("_findField"));
    ASSERT_TRUE(find);
    find->setFocus();
    QTest::keyClicks(find->lineEdit(), QStringLiteral("tickets"));
    // The hit is selected in the document window, and the panel hides only because the search
    // succeeded.
    QTest::keyClick(find->lineEdit(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(selected(), a.get());
    EXPECT_FALSE(panel->isVisible());

    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    // The earlier string is still in the field, and typing would be added to it.
    find->lineEdit()->clear();
    QTest::keyClicks(find->lineEdit(), QStringLiteral("flights"));
    QTest::keyClick(find->lineEdit(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(search.statusText(), QStringLiteral("Not found"));
    // The missed string is selected in full, so the next key typed replaces it.
    EXPECT_EQ(find->lineEdit()->selectedText(), QStringLiteral("flights"));
    panel->hide();
}

// Return in either field searches once: each Return shows the next hit, and
// the last one stays shown and can be replaced, where a second search ran on
// past it to "Not found".
TEST_F(SearchTest, ReturnInTheShownPanelFindsTheNextHitOnce)
{
    setTitles({ "Root", "tickets", "A1", "tickets" });
    QDialog *panel = search.panel();
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    auto *find = panel->findChild<QComboBox *>(QStringLiteral("_findField"));
    auto *replace = panel->findChild<QComboBox *>(QStringLiteral("_replaceField"));
    auto *replaceButton = panel->findChild<QPushButton *>(QStringLiteral("_replaceButton"));
    ASSERT_TRUE(find && replace && replaceButton);
    QTest::keyClicks(find->lineEdit(), QStringLiteral("tickets"));
    // Two hits for two Returns: the one in the find field must stop at A and the one in the
    // replace field at B. A Return that searched twice would already show B at the first step.
    const QList<std::pair<QComboBox *, KPBranchNode *>> steps { { find, a.get() },
        { replace, b.get() } };
    for (const auto &[field, hit] : steps) {
        SCOPED_TRACE(field->objectName().toStdString());
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(selected(), hit);
        // An empty status means that the search stopped on a hit, and the enabled button that this
        // hit can be replaced.
        EXPECT_EQ(search.statusText(), QString());
        EXPECT_TRUE(replaceButton->isEnabled());
    }
    panel->hide();
}

} // namespace

// A note's title made from its text changes with the text and counts as no
// occurrence of its own: the topic and the note hold two.
TEST_F(SearchTest, ReplaceAllCountsANotesTitleMadeFromItsTextWithTheText)
{
    // The four counted are A's title, the first note's text, and the text and the title of the
    // second note. The first note's title changes too but is not counted.
    setTitles({ "Root", "plan", "A1", "B" });
    auto note = b->addTextnote();
    note->setTextString(QStringLiteral("plan"));
    // Makes sure that the title really comes from the text, since the count below depends on it.
    ASSERT_EQ(note->title(), QStringLiteral("plan"));
    auto titled = b->addTextnote();
    titled->setTextString(QStringLiteral("a plan"));
    // Setting a title cuts it loose from the text, so this "plan" is an occurrence of its own and
    // is replaced and counted separately.
    titled->setTitle(QStringLiteral("plan"));
    search.setFindString(QStringLiteral("plan"));
    search.setReplaceString(QStringLiteral("goal"));
    search.replaceAll();
    EXPECT_EQ(search.statusText(), QStringLiteral("4 replaced"));
    EXPECT_EQ(a->title(), QStringLiteral("goal"));
    EXPECT_EQ(note->textString(), QStringLiteral("goal"));
    EXPECT_EQ(note->title(), QStringLiteral("goal"));
    EXPECT_EQ(titled->textString(), QStringLiteral("a goal"));
    EXPECT_EQ(titled->title(), QStringLiteral("goal"));
}
