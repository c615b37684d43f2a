/*
 * Exercises the outline view, its model, its table of columns, its cells and the in-place outline
 * tool against documents built inside a fake window. The main fixture builds the tree Root[A[A1] B
 * C], attaches an outline to it and clears the undo stack, so a test begins with known rows and
 * nothing to undo. Tests change the document or the view and compare both sides, often as the
 * bracketed text of treeOf. Many effects arrive on a later turn of the run loop, which is why
 * short runs of it stand between a change and its check. The tool manager, date picker, suggestion
 * controller, icon storage, media catalog and list of open documents are shared by the process, so
 * what one test sets there can reach the next.
 */
#include "ViewsTestSupport.h"

#include "dates/QNDateTimeFormatter.h"
#include "foundation/graphics/NSImageEx.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentIconsStorage.h"
#include "model/KPDocumentLayout.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceMediaCatalog.h"
#include "model/KPSelection.h"
#include "model/KPTaskResourceInfo.h"
#include "package/KPPackageSetup.h"
#include "package/ZTSettingsContainerNode.h"
#include "scheduling/KPSchedulingSetup.h"
#include "scheduling/nodes/KPResourceAssignmentNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "styles/PMDocumentStyle.h"
#include "views/KPAttachmentsTool.h"
#include "views/KPAutocompleteTextView.h"
#include "views/KPInplaceOutlineTool.h"
#include "views/KPLocalPasteboardTypes.h"
#include "views/KPOutlineCells.h"
#include "views/KPOutlineColumns.h"
#include "views/KPOutlineItemDelegate.h"
#include "views/KPOutlineMapView.h"
#include "views/KPOutlineModel.h"
#include "views/KPSuggestionController.h"
#include "views/KPToolManager.h"
#include "views/KPYellowNoteTool.h"
#include "widgets/KPQuickViewController.h"
#include "widgets/QNDateTimeField.h"
#include "widgets/QNDateTimePicker.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QCheckBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

// The titles of the outline's rows as the tree shows them, children in
// brackets: "Root[A[A1] B]".
QString treeOf(const QAbstractItemModel &model, const QModelIndex &parent = {})
{
    QStringList parts;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, KPOutlineColumns::Title, parent);
        // The edit role gives the bare title. The display role can put a number before it, as in
        // "2. B", and would then differ from the document's own title.
        QString part = model.data(index, Qt::EditRole).toString();
        // Children hang off column 0, as Qt models have it, so the recursion goes through the
        // first cell of the row and not through the title cell.
        const QModelIndex first = model.index(row, 0, parent);
        if (model.rowCount(first) > 0)
            part += QLatin1Char('[') + treeOf(model, first) + QLatin1Char(']');
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

// The same from the document.
QString treeOf(const KPDocumentNode::BranchList &branches)
{
    // The format has to match the overload for models character by character, because expectInStep
    // compares the two strings. A topic A with the children A1 and A3 beside a topic B reads "A[A1
    // A3] B" in both.
    QStringList parts;
    for (const auto &branch : branches) {
        QString part = branch->title();
        if (!branch->branches().isEmpty())
            part += QLatin1Char('[') + treeOf(branch->branches()) + QLatin1Char(']');
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

// Collects what a model tester reports instead of letting it abort.
class TesterFailures
{
public:
    // Only one message handler is installed in the process at a time, so objects of this class
    // have to end in the reverse order of their creation to put the right one back.
    TesterFailures()
    {
        // The list is static and keeps what an earlier object collected, so it is emptied before
        // the new handler can add to it.
        messages().clear();
        _previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &text) {
                // Qt's model tester marks a failed check with the word FAIL in its warning. Any
                // other message is dropped while this handler is installed, so warnings from
                // elsewhere do not appear in the test's output.
                if (type >= QtWarningMsg && text.contains(QLatin1String("FAIL")))
                    messages() << text;
            });
    }
    ~TesterFailures() { qInstallMessageHandler(_previous); }
    static QStringList &messages()
    {
        // A message handler is a plain function pointer, which a lambda converts to only when it
        // captures nothing. The list therefore cannot be a member and lives in a static that the
        // handler can reach.
        static QStringList list;
        return list;
    }

private:
    // The handler found at construction, put back by the destructor.
    QtMessageHandler _previous;
};

// The fixture's outline is attached by hand. Tests that need one entering the window by itself
// delete this one with std::exchange, which leaves null here, or a new outline, for TearDown to
// delete.
class OutlineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KPSchedulingSetup::install();
        KPPackageSetup::install();
        controller = std::make_unique<FakeWindowController>(QSize(700, 400));
        // Topic drags name their document among the open ones.
        KPSelection::setOpenDocuments([this] {
            // The list is made anew at each call, so a test can set otherDocument after SetUp and
            // have a drag find that document.
            return QList<KPDocumentNode *> { node(), otherDocument };
        });
        root = controller->addRoot(QStringLiteral("Root"));
        a = FakeWindowController::addChild(root, QStringLiteral("A"));
        a1 = FakeWindowController::addChild(a, QStringLiteral("A1"));
        b = FakeWindowController::addChild(root, QStringLiteral("B"));
        c = FakeWindowController::addChild(root, QStringLiteral("C"));
        outline = new KPOutlineMapView(&controller->window);
        outline->setLayoutTag(KPLayoutContext::Outline);
        controller->window.layout()->addWidget(outline);
        outline->attachToController(controller.get());
        // Whatever building the tree left on the undo stack is dropped. From here on canUndo
        // speaks of the test's own edits.
        controller->documentNode()->undoManager()->removeAllActions();
    }
    void TearDown() override
    {
        // The function installed in SetUp captures this fixture, so it is replaced before the
        // fixture goes away.
        KPSelection::setOpenDocuments({});
        // The outline is a child of the controller's window. Deleting the controller first would
        // delete the outline with the window and leave this pointer dangling for a second delete.
        delete outline;
        controller.reset();
    }
    KPOutlineModel *model() const { return outline->outlineModel(); }
    KPDocumentNode *node() const { return controller->documentNode(); }
    // Compares the model's rows with the document's branches, titles and nesting alike. It looks
    // at once, without turning the run loop, so the model has to be up to date as soon as the edit
    // returns.
    void expectInStep() { EXPECT_EQ(treeOf(*model()), treeOf(node()->rootBranches())); }
    // Sets the selection on the layout context, not on the tree view's own selection model, so the
    // view has to follow it as it would a selection made elsewhere.
    void select(KPBranchNode *branch)
    {
        KPViewSelection::setSelection(
            outline->layoutContext(), KPSelection::selectionWithNode(branch));
    }
    // A project's task table beside the Gantt chart, every column on, in
    // a window wide enough for them; the caller deletes it.
    KPOutlineMapView *showGanttTable()
    {
        node()->setTimeScaleType(6);
        auto *gantt = new KPOutlineMapView(&controller->window);
        gantt->setLayoutTag(KPLayoutContext::Gantt);
        controller->window.layout()->addWidget(gantt);
        // It is attached by hand like the fixture's outline, so a test detaches it and then
        // deletes it while the controller is still alive.
        gantt->attachToController(controller.get());
        controller->window.resize(1400, 600);
        controller->show();
        // An empty list switches no column off. loadColumns brings the view in line with it, and
        // the events are handled so that cells have their final places before a caller measures or
        // clicks them.
        gantt->setDisabledColumns({});
        gantt->loadColumns();
        QApplication::processEvents();
        return gantt;
    }
    // Edits that follow each other within the grouping delay join one undo step. Running the loop
    // slightly longer than the delay closes the step, so that a later undo takes back just what
    // came before this call.
    static void endUndoGroup()
    {
        platform::RunLoop::runFor(KPDocumentNode::undoGroupingDelay + 0.05);
    }

    std::unique_ptr<FakeWindowController> controller;
    KPOutlineMapView *outline = nullptr;
    // Null except while a topic is dragged over from another document. The list of open documents
    // reads it at each call.
    KPDocumentNode *otherDocument = nullptr;
    // The document owns these topics. The pointers are borrowed and do not keep a topic alive once
    // it has left the tree.
    KPBranchNode *root = nullptr, *a = nullptr, *a1 = nullptr, *b = nullptr, *c = nullptr;
};

} // namespace

// The model tester watches every change the document makes after the fact,
// and the rows stay those of the document through adds, removals, moves,
// drops, undo and redo.
TEST_F(OutlineTest, RowsFollowTheDocumentThroughEveryKindOfChange)
{
    TesterFailures failures;
    // The tester checks the model at each signal it emits. In warning mode it logs a failure,
    // which the handler above collects. It is declared after that object and so destroyed before
    // it, while the handler is still in place.
    QAbstractItemModelTester tester(
        model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    outline->expandAll();
    expectInStep();
    platform::UndoManager *undo = node()->undoManager();

    FakeWindowController::addChild(a1, QStringLiteral("A1a"));
    expectInStep();
    controller->addRoot(QStringLiteral("Floating"));
    expectInStep();
    // From here the root's topics go A B C, then C A B, then C A[.. B] after the indent.
    // Outdenting A1 puts it behind A with B below it, and the drop moves C into A, which has no
    // children by then.
    root->moveBranchAtIndex(2, 0); // C first
    expectInStep();
    select(b);
    // The command takes a row number, and rows shift with each edit. The row is looked up again
    // for every call instead of being kept from an earlier one.
    outline->incIdentationForRow(outline->rowForBranch(b)); // B under A
    expectInStep();
    select(a1);
    outline->decIdentationForRow(outline->rowForBranch(a1)); // A1 after A, B under A1
    expectInStep();
    QMimeData drag;
    drag.setData(KPPasteboardTypes::KPSelectionPboardType,
        KPSelection::selectionWithNode(c)->stringRepresentation().toUtf8());
    EXPECT_TRUE(outline->acceptDrop(&drag, a, -1)); // C becomes A's first child
    expectInStep();
    select(a);
    outline->removeSelectedBranches();
    expectInStep();
    // The edits ran without a pause between them, so several may share one undo step. The step is
    // closed before undoing starts.
    endUndoGroup();
    // At most four steps are taken back. canUndo ends the loop sooner when the edits have merged
    // into fewer.
    for (int i = 0; i < 4 && undo->canUndo(); ++i) {
        undo->undo();
        expectInStep();
    }
    // Redoing goes on until nothing is left, which brings the tree back to its state after the
    // removal, with the rows compared after each step.
    while (undo->canRedo()) {
        undo->redo();
        expectInStep();
    }
    EXPECT_TRUE(TesterFailures::messages().isEmpty())
        << TesterFailures::messages().join('\n').toStdString();
}

// A title typed elsewhere changes its row's data only: no reset and no layout
// change, which would close editors and lose the scroll position.
TEST_F(OutlineTest, ATitleChangeIsDataChangedOfItsRowOnly)
{
    // The rows are opened before the spies exist, so the counts hold signals of the title change
    // alone.
    outline->expandAll();
    QSignalSpy resets(model(), &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy layouts(model(), &QAbstractItemModel::layoutAboutToBeChanged);
    QSignalSpy inserted(model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model(), &QAbstractItemModel::dataChanged);
    b->setTitle(QStringLiteral("Bee"));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(layouts.count(), 0);
    EXPECT_EQ(inserted.count() + removed.count(), 0);
    // The change may be announced more than once, for example per column. At least one signal has
    // to come, and the loop holds each of them to B's row.
    ASSERT_GE(changed.count(), 1);
    // The first two arguments are the top left and bottom right cells of the changed range. With
    // equal row numbers the range covers a single row.
    for (const auto &arguments : changed) {
        EXPECT_EQ(model()->branchForIndex(arguments.at(0).toModelIndex()), b);
        EXPECT_EQ(arguments.at(0).toModelIndex().row(), arguments.at(1).toModelIndex().row());
    }
    EXPECT_EQ(model()->data(model()->indexForBranch(b, KPOutlineColumns::Title)).toString(),
        QStringLiteral("Bee"));
}

TEST_F(OutlineTest, FocusShowsOneTopRowAndAFilterHidesRowsAtEveryLevel)
{
    // With focus on A the model has A as its one top row instead of Root. Clearing the focus
    // brings the whole tree back.
    outline->layoutContext()->setFocusedBranch(a);
    // The check follows without a turn of the run loop, so the model is told to reload by hand
    // each time the focus or the filter has changed.
    model()->reload();
    EXPECT_EQ(treeOf(*model()), QStringLiteral("A[A1]"));
    outline->layoutContext()->setFocusedBranch(nullptr);
    model()->reload();
    EXPECT_EQ(treeOf(*model()), QStringLiteral("Root[A[A1] B C]"));

    // Only A1 and what leads to it carry the icon's filter: B and C go, and
    // focus on B is ignored while the filter is on.
    a1->appendIcon(QStringLiteral("flag"));
    // Focus alone would give the tree "B" here. The expected "Root[A[A1]]" shows that the filter
    // wins, and that Root and A stay although they do not carry the icon, because they lead to A1.
    outline->layoutContext()->setFocusedBranch(b);
    node()->applyFilterIcon(QStringLiteral("flag"));
    model()->reload();
    EXPECT_EQ(treeOf(*model()), QStringLiteral("Root[A[A1]]"));
    node()->resetActiveFilter();
    outline->layoutContext()->setFocusedBranch(nullptr);
}

// Opening and closing rows is the branches' collapsed flag, both ways; a
// top-level row stays open.
TEST_F(OutlineTest, CollapsingRowsAndTheCollapsedFlagFollowEachOther)
{
    outline->expandAll();
    const QModelIndex rowA = model()->indexForBranch(a);
    // Closing a row in the view stores the flag at once. The other direction, tested further down,
    // needs a turn of the run loop.
    outline->collapse(rowA);
    EXPECT_TRUE(a->branchStyle()->branchCollapsed());
    endUndoGroup();
    // A single undo has to open the branch again. If the click had been stored as two changes in
    // separate steps, the flag would still be set here.
    node()->undoManager()->undo();
    EXPECT_FALSE(a->branchStyle()->branchCollapsed()) << "one undoable change";

    a->branchStyle()->setBranchCollapsed(true);
    // The view follows a flag set on the document later, on the next turn of the run loop. Without
    // this pause the row would still have its old state.
    platform::RunLoop::runFor(0.01);
    EXPECT_FALSE(outline->isExpanded(model()->indexForBranch(a)));
    a->branchStyle()->setBranchCollapsed(false);
    platform::RunLoop::runFor(0.01);
    EXPECT_TRUE(outline->isExpanded(model()->indexForBranch(a)));

    // The row is open again on the very next line, and the flag stays unset, so closing a
    // top-level row leaves no trace in the document.
    outline->collapse(model()->indexForBranch(root));
    EXPECT_TRUE(outline->isExpanded(model()->indexForBranch(root)));
    EXPECT_FALSE(root->branchStyle()->branchCollapsed());
}

// Indent, outdent and moves as the window's commands call them.
TEST_F(OutlineTest, StructureCommands)
{
    outline->expandAll();
    const qint64 rowA = outline->rowForBranch(a);
    // Indenting puts a topic below the sibling above it, and A has none.
    EXPECT_FALSE(outline->shouldIncIdentationForRow(rowA)); // the first child
    // The command is called although the query said no, to show that it refuses by itself and
    // leaves the tree alone.
    outline->incIdentationForRow(rowA);
    EXPECT_EQ(treeOf(node()->rootBranches()), QStringLiteral("Root[A[A1] B C]"));

    // B goes to the end of A's children, behind A1.
    outline->incIdentationForRow(outline->rowForBranch(b));
    EXPECT_EQ(treeOf(node()->rootBranches()), QStringLiteral("Root[A[A1 B] C]"));

    // Outdenting the middle child of three takes the third along as its child.
    FakeWindowController::addChild(a, QStringLiteral("A3"));
    outline->expandAll();
    // A holds A1, B and A3. B moves out to stand behind A, and A3 goes below B, so the rows still
    // read A, A1, B, A3, C from top to bottom and only their depth changes.
    outline->decIdentationForRow(outline->rowForBranch(b));
    EXPECT_EQ(treeOf(node()->rootBranches()), QStringLiteral("Root[A[A1] B[A3] C]"));

    // A top-level row cannot be outdented; the first and last siblings stay.
    outline->decIdentationForRow(outline->rowForBranch(root));
    // The order is A, B, C at this point, so A has nothing above it and C nothing below it among
    // its siblings.
    EXPECT_FALSE(outline->shouldMoveUpRow(outline->rowForBranch(a)));
    EXPECT_FALSE(outline->shouldMoveDownRow(outline->rowForBranch(c)));
    // Siblings change places, not rows: A with its child A1 passes B with its child A3 in a single
    // step.
    outline->moveDownRow(outline->rowForBranch(a));
    EXPECT_EQ(treeOf(node()->rootBranches()), QStringLiteral("Root[B[A3] A[A1] C]"));
    // C passes A, its neighbour above, and comes to stand between B and A.
    outline->moveUpRow(outline->rowForBranch(c));
    EXPECT_EQ(treeOf(node()->rootBranches()), QStringLiteral("Root[B[A3] C A[A1]]"));
    expectInStep();
}

// Return and its modifiers ask the window for a topic and then open the new
// row's title; Alt with the vertical arrows moves a topic among its siblings
// and stops at either end; Escape leaves several selected topics for the
// document.
TEST_F(OutlineTest, KeysOnTheSelectedRow)
{
    // Key presses go to a widget with the focus, which needs a window that is shown.
    controller->show();
    outline->expandAll();
    outline->setFocus();
    const struct
    {
        Qt::KeyboardModifiers modifiers;
        const char *command;
    } returns[] = { { Qt::NoModifier, "addBranch" }, { Qt::AltModifier, "addBranch" },
        { Qt::ControlModifier, "addSubbranch" }, { Qt::ShiftModifier, "addPrebranch" } };
    // The fake window writes down the command and adds no topic, as the unchanged trees further
    // down show. The selected row is therefore still B, and B's title is the one that opens.
    for (const auto &each : returns) {
        select(b);
        controller->commands.clear();
        QTest::keyClick(outline, Qt::Key_Return, each.modifiers);
        EXPECT_EQ(controller->commands, QStringList { each.command }) << each.command;
        // The title opens on a later turn of the run loop, after the command has been handed to
        // the window.
        platform::RunLoop::runFor(0.01);
        EXPECT_TRUE(outline->isEditing()) << "the selected row's title opens";
        // The editor is closed without storing anything, so that the next key reaches the outline
        // and not the open title.
        KPToolManager::sharedManager().finalizeCurrentTool();
        outline->discardEditing();
    }

    const auto another = std::make_shared<KPBranchNode>();
    another->setTitle(QStringLiteral("Other"));
    node()->addRootBranch(another);
    outline->expandAll();
    // The moves run in order on one tree, so each expected text is the state that the next one
    // starts from. The first two meet an end of the sibling list and change nothing.
    const struct
    {
        KPBranchNode *topic;
        int key;
        QString tree;
    } moves[] = {
        { a, Qt::Key_Up, QStringLiteral("Root[A[A1] B C] Other") },
        { c, Qt::Key_Down, QStringLiteral("Root[A[A1] B C] Other") },
        { c, Qt::Key_Up, QStringLiteral("Root[A[A1] C B] Other") },
        { another.get(), Qt::Key_Up, QStringLiteral("Other Root[A[A1] C B]") },
    };
    for (const auto &move : moves) {
        select(move.topic);
        QTest::keyClick(outline, move.key, Qt::AltModifier);
        EXPECT_EQ(treeOf(node()->rootBranches()), move.tree) << move.topic->title().toStdString();
        // The moved topic stays selected, so the same key can be pressed again to move it further.
        EXPECT_EQ(KPViewSelection::selection(outline->layoutContext())->lastNode(), move.topic);
    }
    expectInStep();

    // With two topics selected, Escape clears both in favour of the document itself. isDocument
    // tells that apart from a selection of one topic.
    KPViewSelection::setSelection(
        outline->layoutContext(), KPSelection::selectionWithArray(QList<KPNode *> { b, c }));
    QTest::keyClick(outline, Qt::Key_Escape);
    EXPECT_TRUE(KPViewSelection::selection(outline->layoutContext())->isDocument());

    // Space opens the title as it is, all of it selected, and types nothing.
    select(b);
    QTest::keyClick(outline, Qt::Key_Space);
    ASSERT_TRUE(outline->isEditing());
    auto *editor = qobject_cast<QTextEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    // The title is still "B" with no space added, so the key has been used up by opening the
    // editor. The selected text covers all of it, so the next letter typed would replace it.
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("B"));
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("B"));
    outline->discardEditing();
}

// Typing a title opens the completion list half a second after the keystroke
// that found no list on its way, however many keys follow it; with automatic
// suggestions off the list waits to be asked for.
TEST_F(OutlineTest, TitleCompletionOpensHalfASecondAfterTheFirstKeystroke)
{
    KPSuggestionController &suggestions = KPSuggestionController::sharedController();
    // The suggestion controller is shared by the process. The guard takes the test's source away
    // even when a failed ASSERT leaves the test early.
    const auto restore = qScopeGuard([&suggestions] { suggestions.setSource({}, false); });
    controller->show();
    for (const bool automatic : { true, false }) {
        // The source offers the same word for whatever is typed, so whether the list shows depends
        // on time and on the automatic flag, not on the letters.
        suggestions.setSource(
            [](const QString &, bool) { return QStringList { QStringLiteral("Milestones") }; },
            automatic);
        select(b);
        outline->setFocus();
        // This key goes to the outline, opens the title of the selected row and counts as the
        // first keystroke from which the half second runs.
        QTest::keyClick(outline, Qt::Key_M);
        ASSERT_TRUE(outline->isEditing());
        auto *editor = qobject_cast<KPAutocompleteTextView *>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        // The list is still closed 0.4 s after the first key. The second key falls within the
        // wait, which is what could put the list off.
        platform::RunLoop::runFor(0.4);
        EXPECT_FALSE(editor->isCompletionVisible());
        // By the next check 0.75 s have passed since the first key but 0.35 s since this one. An
        // open list then proves that the second key did not start the wait again.
        QTest::keyClick(editor, Qt::Key_I);
        // Put off by the second key, it would open only 0.5 s after it.
        platform::RunLoop::runFor(0.35);
        EXPECT_EQ(editor->isCompletionVisible(), automatic) << automatic;
        // By now both keys lie more than half a second back. With automatic suggestions off, the
        // list has to be closed still, whichever key would have counted.
        platform::RunLoop::runFor(0.4);
        EXPECT_EQ(editor->isCompletionVisible(), automatic) << automatic;
        outline->discardEditing();
    }
}

// The answer depends on the column, the topic and the document's scale type together. The duration
// of A can be edited at type 0 but not at type 6, where it is made up from its child A1.
TEST_F(OutlineTest, WhichCellsMayBeEdited)
{
    // B gets a begin date because the end column can be edited only for a topic that has one. A is
    // left without, as the opposite case.
    b->setBeginDate(QNDateTime::initWithYears(2026, 3, 2));
    const struct
    {
        qint32 scale;
        int column;
        KPBranchNode *topic;
        bool editable;
    } cases[] = {
        { 0, KPOutlineColumns::Title, a, true },
        { 0, KPOutlineColumns::End, a, false }, // no begin date
        { 0, KPOutlineColumns::End, b, true },
        { 0, KPOutlineColumns::Work, b, false }, // no assignments
        { 0, KPOutlineColumns::Duration, a, true },
        { 6, KPOutlineColumns::Duration, a, false }, // its duration comes from A1
        { 6, KPOutlineColumns::Duration, a1, true },
        { 6, KPOutlineColumns::Start, a, false },
        { 6, KPOutlineColumns::Title, a, true },
    };
    for (const auto &each : cases) {
        // The scale type is set for each case, since the model reads it from the document when it
        // is asked.
        node()->setTimeScaleType(each.scale);
        EXPECT_EQ(model()->isEditable(each.column, each.topic), each.editable)
            << "scale " << each.scale << " column " << each.column << " "
            << each.topic->title().toStdString();
    }
    node()->setTimeScaleType(0);
    node()->setReadonly(true);
    // The table has shown that A's title can be edited at type 0, so a refusal here can come only
    // from the document being read-only.
    EXPECT_FALSE(model()->isEditable(KPOutlineColumns::Title, a)) << "read-only";
    node()->setReadonly(false);
}

// A1 lies inside A and leaves with it, so it must not be removed a second time by itself. C goes
// on its own account, B is left, and Root, the parent of A and C, becomes the selection.
TEST_F(OutlineTest, RemovingANestedSelectionRemovesTheSubtreeOnceAndSelectsTheParent)
{
    outline->expandAll();
    KPViewSelection::setSelection(
        outline->layoutContext(), KPSelection::selectionWithArray(QList<KPNode *> { a, a1, c }));
    outline->removeSelectedBranches();
    EXPECT_EQ(treeOf(node()->rootBranches()), QStringLiteral("Root[B]"));
    EXPECT_EQ(KPViewSelection::selection(outline->layoutContext())->firstNode(), root);
    expectInStep();
}

// Topic drags carry the program's selection type alone; plain text is
// text, even text that reads like a selection.
TEST_F(OutlineTest, DragsCarryAPrivateTypeAndPlainTextIsNeverAMove)
{
    outline->expandAll();
    // mimeData hands over a new object that the caller owns, as Qt has it. The outline takes this
    // same drag again further down.
    std::unique_ptr<QMimeData> drag(model()->mimeData({ model()->indexForBranch(c) }));
    ASSERT_TRUE(drag);
    EXPECT_TRUE(drag->hasFormat(KPPasteboardTypes::KPSelectionPboardType));
    // The type has to stand alone. With plain text beside it, another program or a text field
    // would accept a dragged topic as text.
    EXPECT_EQ(drag->formats(), QStringList { KPPasteboardTypes::KPSelectionPboardType });

    QMimeData text;
    // This is the very string that a topic drag carries, offered as plain text. The tree must not
    // change, so the type of the data decides about a move and not what it says.
    text.setText(KPSelection::selectionWithNode(c)->stringRepresentation());
    controller->commandContext = outline->layoutContext();
    EXPECT_TRUE(outline->acceptDrop(&text, a, -1));
    EXPECT_EQ(treeOf(node()->rootBranches()), QStringLiteral("Root[A[A1] B C]"));
    // The row dropped on is selected during the drop, while the note itself follows on a later
    // turn of the run loop.
    EXPECT_EQ(KPViewSelection::selection(outline->layoutContext())->lastNode(), a);
    EXPECT_TRUE(a->textnotes().isEmpty()) << "the window adds it once the drop has ended";
    platform::RunLoop::runFor(0.01);
    ASSERT_EQ(a->textnotes().size(), 1);
    QMimeData address;
    address.setText(QStringLiteral("https://example.org/plan"));
    EXPECT_TRUE(outline->acceptDrop(&address, b, -1));
    // The address, too, is passed on only after the drop has returned. The topic gets no
    // attachment from it.
    platform::RunLoop::runFor(0.01);
    EXPECT_EQ(controller->links, QList<QUrl> { QUrl(QStringLiteral("https://example.org/plan")) })
        << "an address is offered to the hyperlink panel";
    EXPECT_TRUE(b->attachments().isEmpty());

    // Onto itself or below itself is refused; back at its own place is no step.
    EXPECT_FALSE(outline->canDrop(drag.get(), c));
    QMimeData rootDrag;
    rootDrag.setData(KPPasteboardTypes::KPSelectionPboardType,
        KPSelection::selectionWithNode(root)->stringRepresentation().toUtf8());
    EXPECT_FALSE(outline->canDrop(&rootDrag, a1));
    // The earlier drops are closed off and forgotten, so canUndo below tells of the next two
    // alone.
    endUndoGroup();
    node()->undoManager()->removeAllActions();
    // C is at place 2 of Root[A B C]. Place 2 lies just before C and place 3 just behind it, so
    // both leave it where it is. The drop is accepted all the same, without an undo step.
    EXPECT_TRUE(outline->acceptDrop(drag.get(), root, 2));
    EXPECT_TRUE(outline->acceptDrop(drag.get(), root, 3));
    endUndoGroup();
    EXPECT_FALSE(node()->undoManager()->canUndo());
    // Two topics land at consecutive places from the drop, in drag order.
    QMimeData two;
    two.setData(KPPasteboardTypes::KPSelectionPboardType,
        KPSelection::selectionWithArray(QList<KPNode *> { c, b })->stringRepresentation().toUtf8());
    // C lands at place 0 and B at place 1, and A1 moves to place 2. The drag names C before B,
    // while the document had B before C, so the drag's order is the one that counts.
    EXPECT_TRUE(outline->acceptDrop(&two, a, 0));
    EXPECT_EQ(treeOf(node()->rootBranches()), QStringLiteral("Root[A[C B A1]]"));
}

// A topic dragged from another document arrives as a copy, with the data of
// its embedded picture, and leaves its own document; the copy stays the
// row picked and opens, as a topic dragged within the outline does.
TEST_F(OutlineTest, ATopicFromAnotherDocumentArrivesAsACopyAndLeavesItsOwn)
{
    // A second window with its own document. The guest has a picture and a child, so that more
    // than a bare title has to come across.
    FakeWindowController other;
    KPBranchNode *otherRoot = other.addRoot(QStringLiteral("Elsewhere"));
    KPBranchNode *guest = FakeWindowController::addChild(otherRoot, QStringLiteral("Guest"));
    KPReferenceHost *otherHost = KPReferenceHost::of(other.documentNode());
    ASSERT_TRUE(otherHost);
    const QByteArray png = pngOfSize({ 8, 8 });
    auto picture = guest->addPicture();
    // The picture holds a reference into the package of its own document. Copying the reference
    // alone would point at nothing in the receiving document, so the bytes have to travel too.
    picture->setTargetRef(otherHost->addInternalResource(png, QStringLiteral("guest.png")));
    FakeWindowController::addChild(guest, QStringLiteral("Luggage"));
    // The guest is closed before the drag, so that finding its copy open at the end shows the
    // effect of the drop.
    guest->branchStyle()->setBranchCollapsed(true);
    // The drag names its document, and the lookup goes through the open documents. The other one
    // has to be listed before the drop.
    otherDocument = other.documentNode();
    QMimeData drag;
    drag.setData(KPPasteboardTypes::KPSelectionPboardType,
        KPSelection::selectionWithNode(guest)->stringRepresentation().toUtf8());
    EXPECT_TRUE(outline->acceptDrop(&drag, b, -1));
    // The other document ends with this test, so it is taken off the list while the pointer is
    // still valid.
    otherDocument = nullptr;

    // The original is gone from its document, which makes this a move across documents even though
    // a new object arrives.
    EXPECT_TRUE(otherRoot->branches().isEmpty());
    ASSERT_EQ(b->branches().size(), 1);
    KPBranchNode *arrived = b->branches().first().get();
    EXPECT_NE(arrived, guest);
    EXPECT_EQ(arrived->title(), QStringLiteral("Guest"));
    ASSERT_TRUE(arrived->picture());
    // The id is looked up in the receiving document's own package, and the bytes have to equal
    // those stored in the other one.
    KPReferenceHost *host = KPReferenceHost::of(node());
    EXPECT_EQ(host->packageData(arrived->picture()->targetReferenceId()), png);
    // Selecting the arrived row and opening it happen on a later turn of the run loop.
    platform::RunLoop::runFor(0.01);
    EXPECT_EQ(KPViewSelection::selection(outline->layoutContext())->lastNode(), arrived);
    EXPECT_FALSE(arrived->branchStyle()->branchCollapsed());
}

// Outside any window nothing can be edited, so a reload runs at once even
// while the lock is held, instead of waiting for a window that never comes.
TEST_F(OutlineTest, AnOutlineOutsideAnyWindowReloadsAtOnce)
{
    // This outline has no parent and is never put into a window, unlike the fixture's.
    KPOutlineMapView printing;
    printing.setNeededForPrinting(true);
    printing.attachToController(controller.get());
    // Attaching may already have loaded the rows, so the count is compared with its value from
    // here and not with zero.
    const int before = printing.reloadCount();
    printing.lockReload();
    printing.reloadData();
    EXPECT_EQ(printing.reloadCount(), before + 1);
    printing.unlockReload();
    // The outline is a local object and the controller outlives it, so the two are parted before
    // it is destroyed.
    printing.detachFromController();
}

// Text that is not a number alone changes nothing, nor does a number out of
// the column's range (250 % would mark the task done).
TEST_F(OutlineTest, TypedNumbersInTaskCells)
{
    struct Case
    {
        int column;
        QString text;
        qint64 priority, complete;
    };
    // The cases build on one another, and the last two numbers are the state after each entry. A
    // refused text repeats the pair above it: "1001" leaves the priority at 7, and "3/35/2024"
    // leaves the completion at the 40 that "40%" stored.
    const QList<Case> cases {
        { KPOutlineColumns::Priority, QStringLiteral("7"), 7, 0 },
        { KPOutlineColumns::Priority, QStringLiteral("high"), 7, 0 },
        { KPOutlineColumns::Priority, QStringLiteral("-3d"), 7, 0 },
        { KPOutlineColumns::Priority, QStringLiteral("1e400"), 7, 0 },
        { KPOutlineColumns::Priority, QStringLiteral("1001"), 7, 0 },
        { KPOutlineColumns::Completion, QStringLiteral("150"), 7, 0 },
        { KPOutlineColumns::Completion, QStringLiteral("-5%"), 7, 0 },
        { KPOutlineColumns::Completion, QStringLiteral("40%"), 7, 40 },
        { KPOutlineColumns::Completion, QStringLiteral("3/35/2024"), 7, 40 },
        { KPOutlineColumns::Completion, QStringLiteral("lots"), 7, 40 },
        { KPOutlineColumns::Completion, QString(), 7, 40 },
        // An emptied priority is none.
        { KPOutlineColumns::Priority, QString(), 500, 40 },
    };
    // One index serves all cases. Setting values adds, removes or moves no row, so it stays valid.
    const QModelIndex priority = model()->indexForBranch(b, KPOutlineColumns::Priority);
    for (const Case &each : cases) {
        model()->setValueForColumn(each.column, b, each.text);
        EXPECT_EQ(b->priority(), each.priority) << each.text.toStdString();
        // 500 stands for no priority. Emptying the cell stores it, and the cell then shows nothing
        // instead of the number.
        EXPECT_EQ(b->complete(), each.complete) << each.text.toStdString();
        // A topic without a priority shows none.
        EXPECT_EQ(priority.data().toString(),
            each.priority == 500 ? QString() : QString::number(each.priority));
    }
}

// Typed resources the document lacks join it; a share in brackets is the
// assignment's, and a project's column shows each share after its name.
TEST_F(OutlineTest, TypedResourcesJoinTheDocumentAndKeepTheirShares)
{
    node()->setTimeScaleType(6);
    // Names are separated by semicolons, and the spaces around them are not part of a name, as the
    // list of resources below shows.
    ASSERT_TRUE(model()->setValueForColumn(
        KPOutlineColumns::Resources, b, QStringLiteral("Ana; Ben [50%]")));
    EXPECT_EQ(KPTaskResourceInfo::allNamesOfTaskResources(node()),
        (QStringList { QStringLiteral("Ana"), QStringLiteral("Ben") }));
    const QList<KPNode *> assigned = KPTaskResourceInfo::taskResources(b);
    ASSERT_EQ(assigned.size(), 2);
    auto *task = qobject_cast<KPTaskNode *>(b->taskNode().get());
    ASSERT_TRUE(task);
    // The resources come back in the order typed, so the second one is Ben.
    KPResourceAssignmentNode *ben = task->resourceAssignmentForResource(assigned.at(1)->uniqueId());
    ASSERT_TRUE(ben);
    // A share of 50% is kept as 0.5 units. Ana was typed without a share and shows without
    // brackets, and the cell joins the names with a semicolon and no space.
    EXPECT_DOUBLE_EQ(ben->units(), 0.5);
    EXPECT_EQ(model()->indexForBranch(b, KPOutlineColumns::Resources).data().toString(),
        QStringLiteral("Ana;Ben[50%]"));
}

// Work is typed in decimal hours and kept in whole minutes, the seconds cut
// off; the cell shows hours again, "hr" for exactly one.
TEST_F(OutlineTest, TypedWorkIsHoursAndMinutes)
{
    node()->setTimeScaleType(6);
    // Work belongs to assignments, and a topic without one has no work to edit. A resource is
    // therefore assigned first.
    ASSERT_TRUE(model()->setValueForColumn(KPOutlineColumns::Resources, b, QStringLiteral("Ana")));
    auto *task = qobject_cast<KPTaskNode *>(b->taskNode().get());
    ASSERT_TRUE(task);
    // 1.7 hours are exactly 102 minutes. 1.999 hours are 119.94 minutes, cut to 119, and 119
    // divided by 60 shows as 1.98. The text in the cell can thus differ from what was typed.
    const struct
    {
        const char *typed;
        double seconds;
        const char *shown;
    } cases[] = { { "2.5", 2.5 * 3600, "2.50 hrs" }, { "1", 3600, "1 hr" },
        { "1.7", 102 * 60, "1.70 hrs" }, { "1.999", 119 * 60, "1.98 hrs" } };
    for (const auto &each : cases) {
        ASSERT_TRUE(model()->setValueForColumn(KPOutlineColumns::Work, b, QString::fromLatin1(each.typed)))
            << each.typed;
        EXPECT_DOUBLE_EQ(task->workDuration(), each.seconds) << each.typed;
        EXPECT_EQ(model()->indexForBranch(b, KPOutlineColumns::Work).data().toString(),
            QString::fromLatin1(each.shown));
    }
}

// A task cell opened and left as it shows changes nothing, though the text
// it shows is rounded.
TEST_F(OutlineTest, ATaskCellLeftAsItShowsKeepsItsValue)
{
    controller->window.resize(900, 600);
    controller->show();
    node()->setTimeScaleType(6);
    ASSERT_TRUE(model()->setValueForColumn(KPOutlineColumns::Resources, b, QStringLiteral("Ana")));
    auto *task = qobject_cast<KPTaskNode *>(b->taskNode().get());
    ASSERT_TRUE(task);
    b->setDuration(3600);
    // 1 hour and 7 minutes are 1.1166... hours, which two decimals cannot give exactly. Reading
    // the shown text back as a new value is what this test guards against.
    task->setWork(QNTimeSpanTask::timeSpanTaskWithDays(0, 1, 7, 0));
    outline->setDisabledColumns({});
    outline->loadColumns();
    QApplication::processEvents();
    // The setup above is closed as a step and then forgotten. Any step found in the loop comes
    // from closing an editor.
    endUndoGroup();
    node()->undoManager()->removeAllActions();
    for (const int column : { KPOutlineColumns::Duration, KPOutlineColumns::Work }) {
        SCOPED_TRACE(column);
        const double duration = b->duration();
        const double work = task->workDuration();
        const std::optional<QRect> cell = outline->rowRectForBranch(b, column);
        ASSERT_TRUE(cell);
        // The cell's rectangle is in the outline's coordinates, which include the header, while
        // the click is sent to the viewport. The viewport's offset is taken off before the centre
        // is used.
        QTest::mouseDClick(outline->viewport(), Qt::LeftButton, {},
            cell->translated(-outline->viewport()->geometry().topLeft()).center());
        QApplication::processEvents();
        // The editor is found as the line edit below the viewport. It has to be gone before the
        // next cell opens, or the search could return the old one.
        auto *field = outline->viewport()->findChild<QLineEdit *>();
        ASSERT_TRUE(field && outline->isEditing());
        // Return is pressed without typing, which ends the edit by the path that stores a value.
        // Leaving with Escape would not test the comparison.
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(outline->isEditing());
        endUndoGroup();
        EXPECT_DOUBLE_EQ(b->duration(), duration);
        EXPECT_DOUBLE_EQ(task->workDuration(), work);
        // Equal values alone do not prove that nothing was written. A value written again as it
        // was could still leave a step on the undo stack.
        EXPECT_FALSE(node()->undoManager()->canUndo())
            << node()->undoManager()->undoActionName().toStdString();
    }

    // What is typed there is taken.
    const std::optional<QRect> cell = outline->rowRectForBranch(b, KPOutlineColumns::Duration);
    ASSERT_TRUE(cell);
    QTest::mouseDClick(outline->viewport(), Qt::LeftButton, {},
        cell->translated(-outline->viewport()->geometry().topLeft()).center());
    QApplication::processEvents();
    auto *field = outline->viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral("2 days"));
    QTest::keyClick(field, Qt::Key_Return);
    // Written once the editor has let go.
    platform::RunLoop::runFor(0.01);
    // A day counts as 8 working hours, so "2 days" gives 2 * 8 * 3600 = 57600 seconds.
    EXPECT_DOUBLE_EQ(b->duration(), 2 * 8 * 3600.0);
}

// A numbered title shows its number in the row, never in the editor, and an
// edit writes the title alone.
TEST_F(OutlineTest, TheNumberOfATitleIsShownButNeverEdited)
{
    node()->documentStyle()->setDocumentBranchNumbering(1);
    // B is the second topic below Root, so its number is 2. The number is worked out for display
    // and is no part of the stored title.
    const QModelIndex title = model()->indexForBranch(b, KPOutlineColumns::Title);
    EXPECT_EQ(title.data(Qt::DisplayRole).toString(), QStringLiteral("2. B"));
    EXPECT_EQ(title.data(Qt::EditRole).toString(), QStringLiteral("B"));
    // The text goes in without a number and comes out of the display role with one. If the display
    // text were written back, the title would gather a number at each edit.
    ASSERT_TRUE(model()->setData(title, QStringLiteral("Bee"), Qt::EditRole));
    EXPECT_EQ(b->title(), QStringLiteral("Bee"));
    EXPECT_EQ(title.data(Qt::DisplayRole).toString(), QStringLiteral("2. Bee"));
}

// Task management picks priorities and completion from lists.
TEST_F(OutlineTest, TaskManagementPopUpsStoreTheirSteps)
{
    node()->setTimeScaleType(5);
    // The whole numbers handed over here are positions in the pop-up's list, not amounts. Position
    // 2 stores the priority 1000, and position 7 stores 70 percent, whereas the text "7" typed
    // into a priority cell elsewhere stores 7.
    ASSERT_TRUE(model()->setValueForColumn(KPOutlineColumns::Priority, b, 2));
    EXPECT_EQ(b->priority(), 1000) << "High";
    ASSERT_TRUE(model()->setValueForColumn(KPOutlineColumns::Completion, b, 7));
    EXPECT_EQ(b->complete(), 70);
}

// Compares the links a task has with those typed for it. The first value of a relation, the entry
// it points at, is the key by which the two lists are matched, and the other values tell whether a
// matched link has changed.
TEST(OutlineRelations, DiffKeepsTheFirstOfTwoLinksToAnEntryAndChangesInPlace)
{
    using R = KPOutlineModel::Relation;
    const QList<R> current { { 3, 1, 0, 21 }, { 5, 1, 0, 21 }, { 7, 3, 0, 21 } };
    // 3 twice: the bare one counts; 5 becomes SS; 7 goes; 9 comes.
    const auto diff = KPOutlineModel::diffRelations(
        current, { { 3, 1, 0, 21 }, { 3, 0, 2, 21 }, { 5, 3, 0, 21 }, { 9, 1, 0, 21 } });
    // A changed link is reported with its new values, so it can be altered in place. A removed one
    // is reported with the values it had.
    EXPECT_EQ(diff.changed, (QList<R> { { 5, 3, 0, 21 } }));
    EXPECT_EQ(diff.removed, (QList<R> { { 7, 3, 0, 21 } }));
    // The second link to entry 3 differs from the current one, yet it appears in none of the
    // lists. Only the first mention of an entry is looked at.
    EXPECT_EQ(diff.added, (QList<R> { { 9, 1, 0, 21 } }));
    // A list compared with itself gives nothing to do, and an empty new list removes all the
    // current links in their order.
    const auto same = KPOutlineModel::diffRelations(current, current);
    EXPECT_TRUE(same.changed.isEmpty() && same.removed.isEmpty() && same.added.isEmpty());
    EXPECT_EQ(KPOutlineModel::diffRelations(current, {}).removed, current);
}

// Entries that name no branch are reported like a refused link; the other
// links of the same text are still made.
TEST_F(OutlineTest, APredecessorEntryOutOfRangeIsReportedNotRaised)
{
    node()->setTimeScaleType(5);
    QStringList alerts;
    // The handler collects the messages in a list, so the test can count them.
    model()->setAlertHandler([&](const QString &, const QString &message) { alerts << message; });
    // The topic may have no task yet. This call makes sure of one, which the relations are then
    // attached to.
    KPNode *taskNode = b->ensuredTaskNode();
    ASSERT_TRUE(taskNode);
    auto *task = static_cast<KPTaskNode *>(taskNode);
    // The entry number is asked of the document and not written down, because it depends on where
    // C stands in the tree.
    const qint64 entryOfC = node()->entryForBranch(c);
    model()->applyNewRelations(
        { { 0, 1, 0, 21 }, { entryOfC, 1, 0, 21 }, { 999, 1, 0, 21 } }, task);
    // The entries 0 and 999 name no branch and give one message each. The link to C between them
    // is made, so a bad entry does not end the loop over the others.
    EXPECT_EQ(alerts.size(), 2);
    ASSERT_EQ(task->relations().size(), 1);
    EXPECT_EQ(node()->entryForBranch(task->relations().first()->predecessorTask()->parentBranch()),
        entryOfC);
}

// Columns ------------------------------------------------------------------------------------

TEST(OutlineColumnsTable, StoredNamesAndForbiddenColumns)
{
    // These names are the keys under which a document keeps its column settings. With a different
    // name, the settings saved in existing documents would no longer be found.
    EXPECT_EQ(ZTColumnForKPColumn(KPOutlineColumnTitle, 0), QStringLiteral("CGridCellTreeCtrl"));
    EXPECT_EQ(
        ZTColumnForKPColumn(KPOutlineColumnAttachment, 0), QStringLiteral("CGridCellResources"));
    EXPECT_EQ(
        ZTColumnForKPColumn(KPOutlineColumnPriority, 6), QStringLiteral("CGridCellPriorityPM"));
    // The priority column has one stored name at type 6 and another at type 5, so the document's
    // type is part of the lookup. Attachments are stored as "CGridCellResources", which is easily
    // taken for the resources column. A column name that is not known gives an empty string.
    EXPECT_EQ(ZTColumnForKPColumn(KPOutlineColumnPriority, 5), QStringLiteral("CGridCellPriority"));
    EXPECT_TRUE(ZTColumnForKPColumn(QStringLiteral("colour"), 0).isEmpty());

    KPDocument document;
    document.initWithType(KPDocument::ZentalyDocumentType, nullptr);
    KPDocumentNode *node = document.documentNode();
    // "shown" counts the columns that the type and mode do not forbid, and "stored" counts those
    // of the mode's own list. The two can differ: in outline mode type 6 allows 13 columns but
    // lists 7, while its Gantt mode allows and lists 16.
    struct Case
    {
        qint32 type;
        KPOutlineColumns::Mode mode;
        qsizetype shown;
        qsizetype stored;
    };
    for (const Case &each : { Case { 0, KPOutlineColumns::Mode::Outline, 10, 7 },
             Case { 5, KPOutlineColumns::Mode::Outline, 10, 10 },
             Case { 6, KPOutlineColumns::Mode::Outline, 13, 7 },
             Case { 6, KPOutlineColumns::Mode::Gantt, 16, 16 } }) {
        node->setTimeScaleType(each.type);
        // The column table is made after the type has been set, so its answers belong to that
        // type.
        const KPOutlineColumns columns(node, each.mode);
        EXPECT_EQ(KPOutlineColumns::Count - columns.forbiddenColumns().size(), each.shown)
            << each.type;
        EXPECT_EQ(columns.modeColumns().size(), each.stored) << each.type;
    }
}

TEST(OutlineColumnsTable, OnOffStateAndWidthsAsStored)
{
    KPPackageSetup::install();
    KPDocument document;
    document.initWithType(KPDocument::ZentalyDocumentType, nullptr);
    const KPOutlineColumns columns(document.documentNode(), KPOutlineColumns::Mode::Outline);
    auto *settings = qobject_cast<ZTSettingsContainerNode *>(columns.columnsStorage());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->name(), QStringLiteral("setoutline"));
    // The width is stored before the columns are switched off, to show that the next call keeps
    // it.
    columns.setWidthOfColumn(40, KPOutlineColumnComment);
    // The function supplies widths as the view has them. It answers 250 for the title and 0 for
    // the others, and the 0 does not overwrite the 40 stored for the comment column.
    columns.setDisabledColumns({ KPOutlineColumnComment, KPOutlineColumnEnd },
        [](int column) { return column == KPOutlineColumns::Title ? 250 : 0; });
    const auto stored = [&](const QString &name) { return settings->stringValueForName(name); };
    // The second number of a stored value is 1 for on and 0 for off, and the third is the width.
    // The first one numbers the columns that are on before those that are off: the title gets 3,
    // and the two switched off get 5 and 6.
    EXPECT_EQ(stored(QStringLiteral("CGridCellBranchPicture")), QStringLiteral("0,1,0"));
    EXPECT_EQ(stored(QStringLiteral("CGridCellComment")), QStringLiteral("5,0,40"));
    EXPECT_EQ(stored(QStringLiteral("CGridCellTreeCtrl")), QStringLiteral("3,1,250"));
    EXPECT_EQ(stored(QStringLiteral("CGridCellTaskFinishTime")), QStringLiteral("6,0,0"));
    // Seven columns are kept for this type and two of them are off, which leaves the five places 0
    // to 4.
    EXPECT_EQ(stored(QStringLiteral("VirtualOrder")), QStringLiteral("0;1;2;3;4"));
    EXPECT_EQ(
        columns.disabledColumns(), (QStringList { KPOutlineColumnComment, KPOutlineColumnEnd }));

    // What a document says is bounded: widths held to the column's limits,
    // short values read as on, unknown names ignored.
    settings->setStringValueForName(
        QStringLiteral("0,1,5000"), QStringLiteral("CGridCellTreeCtrl"));
    // A width of 3 lies below what the column allows, the opposite case to the 5000 of the title.
    settings->setStringValueForName(QStringLiteral("1,1,3"), QStringLiteral("CGridCellIcons"));
    settings->setStringValueForName(QStringLiteral("2"), QStringLiteral("CGridCellTaskStartTime"));
    settings->setStringValueForName(QStringLiteral("0,0,90"), QStringLiteral("CGridCellNoSuch"));
    // The limits apply on reading: 5000 comes back as 1000 and 3 as 20. The value "2" has neither
    // an on flag nor a width, so its column counts as on and its width is 0, meaning none is
    // stored.
    EXPECT_EQ(columns.widthOfColumn(KPOutlineColumnTitle), 1000);
    EXPECT_EQ(columns.widthOfColumn(KPOutlineColumnIcons), 20);
    EXPECT_EQ(columns.widthOfColumn(KPOutlineColumnStart), 0);
    EXPECT_FALSE(columns.isDisabledColumn(KPOutlineColumnStart));
    EXPECT_FALSE(columns.isDisabledColumn(QStringLiteral("nosuch")));
    // Nothing was stored about hiding empty columns, and the answer is yes by default.
    EXPECT_TRUE(columns.autoHideEmptyColumns());
}

// Empty columns hide from counts the change messages keep: the first picture
// shows the picture column after the next turn of the run loop.
TEST_F(OutlineTest, EmptyColumnsHideAndShowFromTheChangeMessages)
{
    // The document has no picture, so the picture column is hidden. It has no dates either, yet
    // the start column shows, so being empty does not hide every column.
    EXPECT_FALSE(outline->isColumnShown(KPOutlineColumnPicture));
    EXPECT_TRUE(outline->isColumnShown(KPOutlineColumnTitle));
    EXPECT_TRUE(outline->isColumnShown(KPOutlineColumnStart));
    b->addPicture();
    platform::RunLoop::runFor(0.01);
    EXPECT_TRUE(outline->isColumnShown(KPOutlineColumnPicture));
    // Removing the one picture brings the count back to nothing, and the column hides again by the
    // same path.
    b->removePicture();
    platform::RunLoop::runFor(0.01);
    EXPECT_FALSE(outline->isColumnShown(KPOutlineColumnPicture));
    // The argument is the number of the column, while the list of disabled columns below holds
    // names.
    outline->manageColumn(5); // start off
    platform::RunLoop::runFor(0.01);
    EXPECT_FALSE(outline->isColumnShown(KPOutlineColumnStart));
    // The picture column is hidden at this point too, but for being empty. It must not appear
    // among the columns switched off by hand, or it would stay away when a picture comes.
    EXPECT_EQ(outline->disabledColumns(), QStringList { KPOutlineColumnStart });
}

// Cells --------------------------------------------------------------------------------------

// The "Show more..." strip is drawn exactly where and when it takes clicks.
TEST(OutlineNoteCell, TheStripIsDrawnAndClickedUnderOneThreshold)
{
    // This has to be the colour the cell fills its paper with, since any pixel that differs from
    // it counts as drawn.
    const QColor paper = QColor::fromRgbF(1.0f, 1.0f, 0.93f, 1.0f);
    // The values 88 and 89 lie on either side of the threshold, and the others lie well below or
    // above it.
    for (const double height : { 50.0, 88.0, 89.0, 95.0, 100.0, 160.0 }) {
        const bool strip = QNOutlineTextNoteCell::hasStrip(height);
        EXPECT_EQ(strip, height > 88) << height;
        const QRectF rect(0, 0, 200, QNOutlineTextNoteCell::cellHeight(height, false));
        QImage image(rect.size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QNOutlineTextNoteCell::draw(painter, rect, QString(), QFont(), height, false);
        painter.end();
        // With no text, anything but paper inside the strip is its label or line.
        const QRect area
            = QNOutlineTextNoteCell::stripRect(rect).toAlignedRect().adjusted(1, 1, -1, -1);
        // The strip was rounded out to whole pixels and then narrowed by one on each side. Soft
        // pixels along its border thus cannot be mistaken for the label.
        bool marked = false;
        for (int y = area.top(); y <= area.bottom() && !marked; ++y) {
            for (int x = area.left(); x <= area.right() && !marked; ++x)
                marked = image.pixel(x, y) != paper.rgb();
        }
        EXPECT_EQ(marked, strip) << height;
    }
    // A closed note is held to a height of 123 however long its text is, while an open one takes
    // the full 500 plus 29.
    EXPECT_EQ(QNOutlineTextNoteCell::cellHeight(500, false), 123);
    EXPECT_EQ(QNOutlineTextNoteCell::cellHeight(500, true), 529);
    // An empty text still takes a height of 20, so the cell does not vanish.
    EXPECT_EQ(QNOutlineTextNoteCell::textHeight(QString(), QFont(), 200), 20);
}

// The card lifts off the row on a soft shadow all round, and its curl's
// shade fades out below its lower edge.
TEST(OutlineNoteCell, TheCardAndItsCurlCastSoftShadows)
{
    // The cell stands 10 pixels in from the edges of the image, which leaves room for the shadow
    // to be drawn and measured around it.
    const QRectF rect(10, 10, 200, QNOutlineTextNoteCell::cellHeight(160, false));
    QImage image(220, 150, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QNOutlineTextNoteCell::draw(painter, rect, QStringLiteral("Some text"), QFont(), 160, false);
    painter.end();
    const QRectF card = QNOutlineTextNoteCell::cardRect(rect);
    // Gives the brightness of one pixel. White paper is 255, and any shadow is less.
    const auto gray = [&image](double x, double y) { return qGray(image.pixel(int(x), int(y))); };
    const double middle = card.center().y();
    EXPECT_LT(gray(card.left() - 1, middle), 250) << "shaded beside the card";
    // The pixel next to the card has to be darker than the one after it. A hard border of one even
    // shade would fail here.
    EXPECT_LT(gray(card.left() - 1, middle), gray(card.left() - 2, middle)) << "fading outwards";
    QList<int> curl;
    // Reads ten pixels straight down from the card's lower edge, 8 pixels in from its left side.
    for (double y = card.bottom(); y < card.bottom() + 10; ++y)
        curl << gray(card.left() + 8, y);
    EXPECT_LT(curl.first(), 200) << "the curl's shade under the card's corner";
    EXPECT_EQ(curl.last(), 255) << "gone below it";
    // At least six different shades among the ten pixels tell a soft fade from a plain dark band.
    EXPECT_GE(QSet<int>(curl.begin(), curl.end()).size(), 6) << "shades of its fade";
}

TEST(OutlineCells, ImageAttachmentCellSizeAndPlacement)
{
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    KPImageTextAttachmentCell cell(picture);
    // Without a size of its own the cell is as large as its picture. A size set afterwards takes
    // the picture's place.
    EXPECT_EQ(cell.cellSize(), QSizeF(40, 20));
    cell.setSize({ 100, 50 });
    EXPECT_EQ(cell.cellSize(), QSizeF(100, 50));
    // The picture is centred in the frame: (201 - 100) / 2 is 50.5 and (101 - 50) / 2 is 25.5,
    // both cut to whole numbers so that it lies on whole pixels.
    EXPECT_EQ(cell.imageRectInFrame({ 0, 0, 201, 101 }), QRectF(50, 25, 100, 50));
    EXPECT_FALSE(cell.wantsToTrackMouse());
    KPImageTextAttachmentCell empty;
    QImage canvas(10, 10, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // A cell made without a picture leaves the canvas as it was, which the white pixel in the
    // middle confirms.
    empty.drawWithFrame(painter, { 0, 0, 10, 10 });
    painter.end();
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white));
}

// The priority and completion pop-ups write the chosen title in the row's
// colour, and look like any pop-up without one.
TEST(OutlineCells, ColouredPopUpDrawsItsTitleInItsColour)
{
    // Counts the clearly red pixels in a picture of the widget. The limits leave out the pale
    // pixels at the edges of smoothed letters.
    const auto redPixels = [](QWidget &widget) {
        const QImage shot = widget.grab().toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                count += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        return count;
    };
    KPColoredPopUpButtonCell popUp;
    popUp.addItems({ QStringLiteral("Low"), QStringLiteral("HIGH PRIORITY") });
    popUp.setCurrentIndex(1);
    popUp.resize(200, 24);
    // Before a colour is set nothing is red, so the red counted afterwards comes from the title
    // and not from the platform's own drawing.
    EXPECT_EQ(redPixels(popUp), 0) << "the platform's pop-up";
    popUp.setTitleColor(Qt::red);
    EXPECT_GT(redPixels(popUp), 10) << "the chosen title in red";
}

// A note toggled from its strip in the selected row, the notes shown under
// the titles in taller rows.
TEST_F(OutlineTest, TextNotesShowUnderTitlesAndToggleFromTheirStrip)
{
    auto note = b->addTextnote();
    QStringList lines;
    // Twenty lines are far more than a closed note can show, so the note gets the strip that the
    // click is aimed at.
    for (int i = 0; i < 20; ++i)
        lines << QStringLiteral("line %1").arg(i);
    note->setTextString(lines.join('\n'));
    outline->setShowTextNotes(true);
    EXPECT_TRUE(outline->isTextNotesShown());
    controller->show();
    outline->expandAll();
    select(b);
    // The taller rows are laid out on a later turn of the run loop. Measured at once, the row
    // could still have its old height.
    platform::RunLoop::runFor(0.02);
    const QModelIndex title = model()->indexForBranch(b, KPOutlineColumns::Title);
    const QRect rect = outline->visualRect(title);
    EXPECT_GT(rect.height(), 100);
    // The delegate is asked with the row's rectangle and the view's font, so that it arrives at
    // the same places as when it paints. A different font would move the strip away from the
    // click.
    QStyleOptionViewItem option;
    option.rect = rect;
    option.font = outline->font();
    const auto notes = outline->outlineDelegate()->noteLayout(option, title);
    ASSERT_EQ(notes.size(), 1);
    const QPointF strip = QNOutlineTextNoteCell::stripRect(notes.first().rect).center();
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, strip.toPoint());
    // One click on the strip opens the note. The state is kept by the note's id and not by its
    // row.
    EXPECT_TRUE(outline->isExpandedTextNote(note->uniqueId()));
    // A picture of the window is left beside the test program to be looked at. Nothing depends on
    // it being written.
    controller->window.grab().save(QCoreApplication::applicationDirPath() + "/outline-notes.png");
}

// The in-place outline ---------------------------------------------------------------------

namespace {

// The map shows Plan[One[Leaf] Two]. Plan has sub-topics to list, while Leaf has none and serves
// as the case in which the tool does not start.
class InplaceOutlineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        controller.show();
        topic = controller.addRoot(QStringLiteral("Plan"));
        FakeWindowController::addChild(topic, QStringLiteral("One"));
        FakeWindowController::addChild(topic, QStringLiteral("Two"));
        leaf = FakeWindowController::addChild(
            topic->branches().first().get(), QStringLiteral("Leaf"));
        // Topics get their places when the map is laid out. The start helper clicks on a topic's
        // place, so this comes before any click.
        controller.context()->performLayoutIfNeeded();
    }
    // The tool manager is shared and the tool refers to this fixture's map. It is ended here,
    // before the controller is destroyed along with the fixture.
    void TearDown() override { KPToolManager::sharedManager().finalizeCurrentTool(); }
    // As the timeline's outline indicator starts it: with the click.
    KPInplaceOutlineTool *start(KPBranchNode *branch)
    {
        const QPointF at = controller.pointOfBranch(branch);
        QMouseEvent click(QEvent::MouseButtonPress, at, controller.mapView->mapToGlobal(at),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // The cast gives null when no tool was started or when another kind came back, so a test
        // checks the result before using it.
        return qobject_cast<KPInplaceOutlineTool *>(
            KPToolManager::sharedManager().activateToolNamed(QStringLiteral("KPInplaceOutlineTool"),
                static_cast<KPNode *>(branch), controller.context(), &click));
    }
    static KPTool *current() { return KPToolManager::sharedManager().currentTool(); }

    FakeWindowController controller;
    KPBranchNode *topic = nullptr;
    KPBranchNode *leaf = nullptr;
};

} // namespace

// One topic's sub-topics, its row the only top row, without focusing the
// document; never taller than 200.
TEST_F(InplaceOutlineTest, ShowsOneTopicWithoutFocusingTheDocument)
{
    KPInplaceOutlineTool *tool = start(topic);
    ASSERT_TRUE(tool);
    ASSERT_TRUE(tool->outlineView());
    EXPECT_EQ(treeOf(*tool->outlineView()->outlineModel()), QStringLiteral("Plan[One[Leaf] Two]"));
    // The outline shows Plan as its top row through a setting of its own. Focusing the document
    // would have changed the map behind it as well.
    EXPECT_FALSE(controller.documentNode()->focusedBranch());
    EXPECT_TRUE(tool->outlineView()->isVisible());
    EXPECT_LE(tool->outlineView()->height(), KPInplaceOutlineTool::maxHeight);
    EXPECT_EQ(tool->outlineView()->width(), KPInplaceOutlineTool::width);
    controller.window.grab().save(QCoreApplication::applicationDirPath() + "/inplace-outline.png");
    // Committing twice stores nothing twice.
    EXPECT_TRUE(tool->commitTool());
    EXPECT_TRUE(tool->commitTool());
    // Committing stores what is being edited and leaves the tool open, so it is still the current
    // one after two commits.
    EXPECT_EQ(current(), tool);
}

TEST_F(InplaceOutlineTest, TheMapScrollsToShowTheWholeOutline)
{
    // Without animation the map scrolls in one step, and the geometry can be checked as soon as
    // the events have been handled.
    KPScalingScrollView::setAnimationDuration(0);
    // At three times the size the map no longer fits its view, so the outline would partly lie
    // outside unless the tool scrolled to it.
    controller.scrollView->setScaleFactor(3.0, false);
    controller.context()->performLayoutIfNeeded();
    QCoreApplication::processEvents();
    KPInplaceOutlineTool *tool = start(topic);
    ASSERT_TRUE(tool);
    QCoreApplication::processEvents();
    // The bounds of the visible region are in the map view's own coordinates, the same in which
    // the outline's geometry is given.
    const QRect visible = controller.mapView->visibleRegion().boundingRect();
    EXPECT_TRUE(visible.contains(tool->outlineView()->geometry()))
        << "visible " << visible.x() << "," << visible.y() << " " << visible.width() << "x"
        << visible.height();
}

TEST_F(InplaceOutlineTest, ATopicWithoutSubtopicsShowsNothing)
{
    // The result is ignored on purpose. The check asks the tool manager, which must not be left
    // with an outline tool that shows no rows.
    start(leaf);
    EXPECT_FALSE(qobject_cast<KPInplaceOutlineTool *>(current()));
}

TEST_F(InplaceOutlineTest, EscapeClosesItAndNothingElse)
{
    KPInplaceOutlineTool *tool = start(topic);
    ASSERT_TRUE(tool);
    // The guarded pointer turns null when the widget is deleted, so the end of the test can tell
    // whether it really went away.
    QPointer<KPOutlineMapView> outline = tool->outlineView();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // True means that the tool used the key up. It goes no further, so nothing else is closed or
    // deselected by it.
    EXPECT_TRUE(tool->onSendEvent(outline, &escape));
    EXPECT_NE(current(), tool);
    // Widgets given to deleteLater are normally deleted when control returns to the event loop.
    // The pending deletions are carried out here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(outline);
}

TEST_F(InplaceOutlineTest, AClickOutsideClosesItAndStillActs)
{
    KPInplaceOutlineTool *tool = start(topic);
    ASSERT_TRUE(tool);
    // The point lies 5 pixels left of and above the outline's corner, on the map.
    const QPoint outside = tool->outlineView()->geometry().topLeft() - QPoint(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(outside),
        controller.mapView->mapToGlobal(QPointF(outside)), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    // False means that the event is passed on, unlike the Escape key above. The same click that
    // closes the outline therefore still reaches the map.
    EXPECT_FALSE(tool->onSendEvent(controller.mapView, &press));
    EXPECT_NE(current(), tool);
}

TEST_F(InplaceOutlineTest, ItClosesWhenItsTopicLeavesTheDocument)
{
    KPInplaceOutlineTool *tool = start(topic);
    ASSERT_TRUE(tool);
    // Removing a topic takes a shared pointer, which the test gets from the topic itself since it
    // holds only a plain one.
    controller.documentNode()->removeRootBranch(
        std::static_pointer_cast<KPBranchNode>(topic->shared_from_this()));
    // The tool is still there right after the removal and closes on the next turn of the run loop.
    EXPECT_EQ(current(), tool);
    platform::RunLoop::runFor(0.01);
    EXPECT_NE(current(), tool);
}

// A completed task's indicator tells it is done (and inactive), never of its
// deadline. Its dates read as the date cells write them.
TEST_F(OutlineTest, TheIndicatorHoverOfACompletedTaskLeavesOutItsDeadline)
{
    node()->setTimeScaleType(5);
    auto *task = static_cast<KPTaskNode *>(b->ensuredTaskNode());
    ASSERT_TRUE(task);
    task->setDeadline(QNDateTime::initWithYears(2026, 1, 5));
    const QString deadline = KPOutlineMapView::indicatorsText(b);
    EXPECT_TRUE(deadline.contains(QStringLiteral("deadline"), Qt::CaseInsensitive));
    // The date has to appear in the short form of the user's locale, as the date cells have it.
    EXPECT_TRUE(deadline.contains(QLocale().toString(QDate(2026, 1, 5), QLocale::ShortFormat)))
        << deadline.toStdString();
    EXPECT_FALSE(deadline.contains(QStringLiteral("Y2026"))) << deadline.toStdString();
    // The deadline stays set on the task. Its absence from the text below is thus due to the
    // completion alone.
    task->setActive(false);
    b->setComplete(100);
    // Each indicator contributes one paragraph, with a blank line between them. Two remain, one
    // for inactive and one for done.
    const QStringList lines = KPOutlineMapView::indicatorsText(b).split(QStringLiteral("\n\n"));
    EXPECT_EQ(lines.size(), 2);
    EXPECT_FALSE(lines.join(' ').contains(QStringLiteral("deadline"), Qt::CaseInsensitive));
}

// The task table beside the Gantt chart shows a task's state as indicators,
// in their order, and fits the column to them; a task is late only once its
// end passes the end of the deadline day's working time (17:00 in the
// bundled calendar), where the chart draws the deadline.
TEST_F(OutlineTest, TheIndicatorsColumnShowsATasksStateAndFitsIt)
{
    KPOutlineMapView *gantt = showGanttTable();
    // The first case has no indicators at all. With empty columns hidden, the column would be gone
    // and there would be no width to check.
    gantt->setAutoHideEmptyColumns(false);
    gantt->loadColumns();
    QApplication::processEvents();
    ASSERT_TRUE(gantt->isColumnShown(KPOutlineColumnIndicators));
    const QStringList known { QStringLiteral("gantt_not_active"), QStringLiteral("gantt_done"),
        QStringLiteral("gantt_calendar_green"), QStringLiteral("gantt_calendar_red"),
        QStringLiteral("gantt_date_attention"), QStringLiteral("gantt_attention") };
    // Which pictures the cell shows, by name.
    const auto shown = [&] {
        QStringList names;
        const QVariantList images = gantt->outlineModel()
                                        ->indexForBranch(b, KPOutlineColumns::Indicators)
                                        .data(KPOutlineModel::ImagesRole)
                                        .toList();
        for (const QVariant &image : images) {
            // A picture that matches none of the known names stays "?", so an unexpected indicator
            // fails the comparison instead of being passed over.
            QString name = QStringLiteral("?");
            for (const QString &each : known)
                if (image.value<QImage>()
                    == NSImageEx::imageNamedInDirectory(each, QStringLiteral("Images")))
                    name = each;
            names << name;
        }
        return names.join(u' ');
    };
    // Two images that failed to load would compare as equal and give a wrong name. Each picture is
    // therefore shown to exist before any are compared.
    for (const QString &each : known)
        ASSERT_FALSE(NSImageEx::imageNamedInDirectory(each, QStringLiteral("Images")).isNull())
            << each.toStdString();
    auto *task = static_cast<KPTaskNode *>(b->ensuredTaskNode());
    ASSERT_TRUE(task);
    const QNDateTime deadline = QNDateTime::initWithYears(2026, 3, 4);
    struct Case
    {
        const char *what;
        std::function<void()> change;
        const char *expected;
    };
    // The cases change the same task one after another and keep what went before. An end at 16:00
    // lies within the working time and 18:00 beyond it. The task stays inactive in the last case,
    // while completion takes the attention mark away.
    const QList<Case> cases {
        { "nothing", [] {}, "" },
        { "ends at four on its deadline",
            [&] {
                task->setDeadline(deadline);
                task->setEndDateWithoutEvaluate(QNDateTime::initWithYears(2026, 3, 4, 16, 0, 0));
            },
            "" },
        { "ends at six on its deadline",
            [&] {
                task->setEndDateWithoutEvaluate(QNDateTime::initWithYears(2026, 3, 4, 18, 0, 0));
            },
            "gantt_attention" },
        { "inactive", [&] { task->setActive(false); }, "gantt_not_active gantt_attention" },
        { "done", [&] { b->setComplete(100); }, "gantt_not_active gantt_done" },
    };
    for (const Case &each : cases) {
        // Read before the project is scheduled again, which moves the end.
        each.change();
        EXPECT_EQ(shown(), QString::fromLatin1(each.expected)) << each.what;
        // The column is fitted to its new content on a later turn of the run loop, so the width is
        // compared only after this.
        platform::RunLoop::runFor(0.02);
        EXPECT_EQ(gantt->columnWidth(KPOutlineColumns::Indicators),
            gantt->fittingWidthOfColumn(KPOutlineColumns::Indicators))
            << each.what;
    }
    gantt->detachFromController();
    delete gantt;
}

// Fetching a wide level adds many shadows at once; rows already handed out
// stay where they are.
TEST_F(OutlineTest, AWideLevelIsFetchedWhole)
{
    // Each of the 600 topics gets a child, so each of their rows also serves as a parent. If a row
    // handed out earlier lost its place while the level grew, the children would turn up under the
    // wrong topic or not at all.
    for (int i = 0; i < 600; ++i)
        FakeWindowController::addChild(
            FakeWindowController::addChild(b, QString::number(i)), QStringLiteral("x"));
    outline->expandAll();
    expectInStep();
    EXPECT_EQ(model()->rowCount(model()->indexForBranch(b)), 600);
}

// A comment note and the attachments list opened from a row stand beside
// that row's cell, whatever row it is, and scrolling the list closes them.
TEST_F(OutlineTest, NoteAndAttachmentsOpenBesideTheirRow)
{
    controller->window.resize(900, 900);
    controller->show();
    outline->expandAll();
    // Two neighbouring rows are prepared alike, so a note placed correctly for one row by chance
    // would be caught on the other.
    for (KPBranchNode *topic : { b, c }) {
        topic->addComment()->setTitle(QStringLiteral("Said"));
        topic->addTextnote()->setTextString(QStringLiteral("Noted"));
    }
    // Forty more rows make the list longer than the window, as the scrolling further down needs.
    for (int i = 0; i < 40; ++i)
        FakeWindowController::addChild(root, QString::number(i));
    outline->setDisabledColumns({});
    outline->loadColumns();
    QApplication::processEvents();
    KPToolManager &tools = KPToolManager::sharedManager();
    for (KPBranchNode *topic : { b, c }) {
        const std::optional<QRect> comment
            = outline->rowRectForBranch(topic, KPOutlineColumns::Comment);
        ASSERT_TRUE(comment);
        ASSERT_LT(comment->width(), outline->viewport()->width()) << "cut to the column";
        tools.activateToolNamed(QStringLiteral("KPYellowNoteTool"),
            static_cast<KPNode *>(topic->comment().get()), outline->layoutContext(), nullptr);
        auto *note = qobject_cast<KPYellowNoteTool *>(tools.currentTool());
        ASSERT_TRUE(note);
        const QRect frame = note->noteView()->geometry();
        EXPECT_EQ(note->noteView()->parentWidget(), outline);
        // The note starts where the comment cell ends on its right side.
        EXPECT_EQ(frame.x(), comment->x() + comment->width());
        EXPECT_EQ(frame.y(), comment->y() - comment->height()) << "its top one row higher";
        // The note is closed before the attachments open, so the tool found next is the one
        // started next.
        note->closeNote();

        const std::optional<QRect> attachment
            = outline->rowRectForBranch(topic, KPOutlineColumns::Attachment);
        ASSERT_TRUE(attachment);
        tools.activateToolNamed(QStringLiteral("KPAttachmentsTool"), static_cast<KPNode *>(topic),
            outline->layoutContext(), nullptr);
        auto *list = qobject_cast<KPAttachmentsTool *>(tools.currentTool());
        ASSERT_TRUE(list);
        // The list points at the middle of the cell's right edge.
        EXPECT_EQ(list->activationPoint(),
            QPoint(
                attachment->x() + attachment->width(), attachment->y() + attachment->height() / 2));
        outline->verticalScrollBar()->setValue(outline->verticalScrollBar()->value() + 20);
        EXPECT_EQ(tools.currentTool(), nullptr) << "scrolling closes the list";
        // The list goes back to the top, so the next topic is measured from the same place as the
        // first.
        outline->verticalScrollBar()->setValue(0);
    }
}

namespace {

// Two catalog items: a picture and a sound file.
class OutlineTestCatalog : public KPReferenceMediaCatalog
{
public:
    // Stands in for a real catalog. An id other than the two known ones gives an empty value,
    // which marks an unknown item. The file paths lead nowhere, so the picture data has to come
    // with the drag.
    QVariant itemForId(const QString &uid) override
    {
        if (uid == QLatin1String("DOG"))
            return QVariantMap { { QStringLiteral("uniqueId"), uid },
                { QStringLiteral("name"), QStringLiteral("Dog") },
                { QStringLiteral("isImage"), true },
                { QStringLiteral("filePath"), QStringLiteral("/nowhere/dog.png") },
                { QStringLiteral("referenceType"), 6 } };
        if (uid == QLatin1String("SONG"))
            return QVariantMap { { QStringLiteral("uniqueId"), uid },
                { QStringLiteral("name"), QStringLiteral("Song") },
                { QStringLiteral("isImage"), false },
                { QStringLiteral("filePath"), QStringLiteral("/nowhere/song.mp3") },
                { QStringLiteral("referenceType"), 8 } };
        return {};
    }
    QString filePathForId(const QString &) override { return {}; }
    QString pcPathFromKPUID(const QString &) override { return {}; }
    QString mmcPathFromWindowsPath(const QString &, const QString &) override { return {}; }
    // Writes down the ids reported as used, so a test can tell whether a drop counted as a use.
    void addToRecent(const QString &uid) override { recent << uid; }
    QStringList recent;
};

} // namespace

// Catalog items and files dropped on a row become the topic's attachments,
// pictures kept as images; dropped between top-level rows they add nothing.
TEST_F(OutlineTest, CatalogItemsAndFilesDroppedOnARowBecomeAttachments)
{
    OutlineTestCatalog catalog;
    // The catalog in use is kept so that it can be put back when the drops are done.
    KPReferenceMediaCatalog *previous = KPReferenceMediaCatalog::shared();
    KPReferenceMediaCatalog::setShared(&catalog);
    QImage dogImage(8, 6, QImage::Format_ARGB32);
    dogImage.fill(Qt::red);
    // The payload is the id of the catalog item as plain bytes. The picture is added for image
    // items only.
    const auto catalogDrag = [&](const char *uid, bool withImage) {
        auto mime = std::make_unique<QMimeData>();
        mime->setData(KPPasteboardTypes::KPMCItemPboardType, uid);
        if (withImage)
            mime->setImageData(dogImage);
        return mime;
    };
    QTemporaryDir folder;
    ASSERT_TRUE(dogImage.save(folder.filePath(QStringLiteral("pup.png"))));
    QFile notes(folder.filePath(QStringLiteral("plan.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("plan");
    notes.close();
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(folder.filePath(QStringLiteral("pup.png"))),
        QUrl::fromLocalFile(folder.filePath(QStringLiteral("plan.txt"))) });

    // A null drag stands for the files prepared above, and a null topic stands for a drop between
    // the top-level rows.
    struct Case
    {
        const char *what;
        std::unique_ptr<QMimeData> drag;
        KPBranchNode *onto;
        bool accepted;
        QStringList attachments; // "title:subtype"
        QStringList recent;
    };
    // The subtype of a catalog item is the type the catalog gives for it, 6 for the dog and 8 for
    // the song. Between rows a catalog picture is accepted without adding anything, whereas files
    // are refused. An item is noted as recent only when it has been attached.
    Case cases[] = {
        { "a catalog picture", catalogDrag("DOG", true), b, true, { "Dog:6" }, { "DOG" } },
        { "a catalog picture between rows", catalogDrag("DOG", true), nullptr, true, {}, {} },
        { "a catalog sound", catalogDrag("SONG", false), b, true, { "Song:8" }, { "SONG" } },
        { "an unknown item", catalogDrag("GONE", false), b, false, {}, {} },
        { "files between rows", nullptr, nullptr, false, {}, {} },
        { "files", nullptr, c, true, { "pup:6", "plan:5" }, {} },
    };
    for (Case &each : cases) {
        // Both the recent list and the attachments are emptied first, so each case sees only what
        // its own drop has made.
        catalog.recent.clear();
        for (KPBranchNode *topic : { b, c })
            while (!topic->attachments().isEmpty()) {
                // The attachment is copied out of the list before it is removed, because the
                // removal changes the list it came from.
                const auto first = topic->attachments().first();
                topic->removeReference(first);
            }
        const QMimeData *drag = each.drag ? each.drag.get() : &files;
        EXPECT_EQ(outline->acceptDrop(drag, each.onto, -1), each.accepted) << each.what;
        QStringList made;
        for (KPBranchNode *topic : { b, c })
            for (const auto &attachment : topic->attachments())
                made << QStringLiteral("%1:%2").arg(attachment->title()).arg(attachment->subtype());
        EXPECT_EQ(made, each.attachments) << each.what;
        EXPECT_EQ(catalog.recent, each.recent) << each.what;
    }
    // A dropped picture is kept in the package, not taken from its file.
    ASSERT_EQ(c->attachments().size(), 2);
    EXPECT_FALSE(c->attachments().first()->targetData().isEmpty());
    KPReferenceMediaCatalog::setShared(previous);
}

// A date typed into a date cell keeps the detail it was typed with: the
// cell then shows the date at that resolution.
TEST_F(OutlineTest, TypedDatesKeepTheirResolution)
{
    QNDateTimeFormatter formatter;
    // The formatter is set up for the document's scale type, so that it writes dates the way the
    // cells read them.
    formatter.setFormatType(QNDateTimeFormatter::formatTypeForScale(node()->timeScaleType()));
    const QNDateTime when = QNDateTime::initWithYears(2026, 3, 5, 10, 30, 0);
    for (const qint32 resolution : { 0, 1, 2, 4, 5 }) {
        formatter.setDateResolution(resolution);
        const QString typed = formatter.editingStringForObjectValue(QVariant::fromValue(when));
        for (const int column : { int(KPOutlineColumns::Start), int(KPOutlineColumns::End) }) {
            // Each round starts from another date and from no stored resolution. What is read
            // afterwards can then come only from the entry and not from the round before.
            b->setBeginDate(QNDateTime::initWithYears(2000, 1, 1));
            b->setStartFormatResolution(-1);
            model()->setValueForColumn(column, b, typed);
            const qint32 stored = column == KPOutlineColumns::Start ? b->startFormatResolution()
                                                                    : b->endFormatResolution();
            EXPECT_EQ(stored, resolution) << typed.toStdString();
            // The formatter takes the stored resolution, so its text is what the cell has to show
            // for the stored date.
            formatter.setDateResolution(stored);
            const auto date = column == KPOutlineColumns::Start ? b->beginDate() : b->endDate();
            ASSERT_TRUE(date);
            EXPECT_EQ(model()->data(model()->indexForBranch(b, column), Qt::DisplayRole).toString(),
                formatter.stringForObjectValue(QVariant::fromValue(*date)));
        }
    }
    // Typing the same date again at another resolution changes only that.
    formatter.setDateResolution(2);
    // The text is made from the date already there, so the date itself stays equal. The resolution
    // still has to be stored, and a shortcut for unchanged dates must not skip it.
    model()->setValueForColumn(KPOutlineColumns::Start, b,
        formatter.editingStringForObjectValue(QVariant::fromValue(*b->beginDate())));
    EXPECT_EQ(b->startFormatResolution(), 2);
}

// A double click on a topic's picture shows it in the quick view beside the
// cell; one on its start date edits the date with the shared date picker
// showing that date, and Return ends the edit.
// The picture, comment, attachment, icons and indicators columns head
// with their pictures (a missing one falls back to a plain grey square).
TEST_F(OutlineTest, PictureColumnsHeadWithTheirPictures)
{
    int pictured = 0;
    for (int column = 0; column < KPOutlineColumns::Count; ++column) {
        // Columns without an icon name head with text and are passed over.
        if (KPOutlineColumns::spec(column).iconName.isEmpty())
            continue;
        ++pictured;
        const QImage image
            = model()->headerData(column, Qt::Horizontal, Qt::DecorationRole).value<QImage>();
        ASSERT_FALSE(image.isNull()) << column;
        // The real pictures are transparent in the corner, while the square used for a missing
        // picture is filled right up to it.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0)
            << KPOutlineColumns::spec(column).iconName.toStdString() << " is the plain mark";
    }
    // The count makes sure that the loop has tested all five columns. Were the icon names lost, it
    // would otherwise pass without checking one.
    EXPECT_EQ(pictured, 5);
}

TEST_F(OutlineTest, DoubleClicksOnThePictureAndTheStartDate)
{
    controller->window.resize(900, 600);
    controller->show();
    // Without a picture the column would have nothing to double-click, and the quick view nothing
    // to show.
    b->addPicture()->addPictureData(pngOfSize({ 30, 30 }), QStringLiteral("p.png"));
    b->setBeginDate(QNDateTime::initWithYears(2026, 3, 5));
    outline->setDisabledColumns({});
    outline->loadColumns();
    QApplication::processEvents();
    // Turns a cell into a point for the mouse in the viewport's coordinates. A cell that is not
    // shown gives a point outside the viewport, so the click hits nothing and the checks after it
    // fail.
    const auto inViewport = [this](int column) {
        const std::optional<QRect> cell = outline->rowRectForBranch(b, column);
        return cell ? cell->translated(-outline->viewport()->geometry().topLeft()).center()
                    : QPoint(-1, -1);
    };

    QTest::mouseDClick(outline->viewport(), Qt::LeftButton, {}, inViewport(KPOutlineColumns::Start));
    QApplication::processEvents();
    auto *field = outline->viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(field);
    // The date field is an object below the line edit. It connects the edit with the picker and is
    // found through it.
    auto *dates = field->findChild<QNDateTimeField *>();
    ASSERT_TRUE(dates);
    // The field has the keyboard in a window the user works in.
    dates->beginEditing();
    // One picker serves all the date fields. It has to be attached to this field and show the date
    // of the cell before the user changes anything.
    EXPECT_TRUE(QNDateTimePicker::sharedPicker()->isAttached());
    EXPECT_EQ(QNDateTimePicker::sharedPicker()->currentDate(), b->beginDate());
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(outline->isEditing());
    // The shared picker is let go when the edit ends, so that the next date field can take it
    // over.
    EXPECT_FALSE(QNDateTimePicker::sharedPicker()->isAttached());

    KPQuickViewController *quick = KPQuickViewController::sharedController();
    QTest::mouseDClick(outline->viewport(), Qt::LeftButton, {}, inViewport(KPOutlineColumns::Picture));
    QApplication::processEvents();
    EXPECT_TRUE(quick->view()->isVisible());
    // The quick view is shared by the process, so its window is hidden again instead of being left
    // open for later tests.
    quick->view()->window()->hide();
}

// A date column without a stored width opens wide enough for its dates: the
// text is drawn whole, not cut short.
TEST_F(OutlineTest, DateColumnsOpenWideEnoughForTheirDates)
{
    controller->window.resize(900, 600);
    controller->show();
    b->setBeginDate(QNDateTime::initWithYears(2026, 3, 12, 10, 30, 0));
    // The dates are shown with their time, which gives a long text for the columns to hold.
    b->setStartFormatResolution(5);
    b->setEndDate(QNDateTime::initWithYears(2026, 12, 28, 18, 45, 0));
    b->setEndFormatResolution(5);
    // The fixture's outline was opened before the dates were set. It is replaced by one that opens
    // with them, and the pointer is cleared so that TearDown does not delete it again.
    delete std::exchange(outline, nullptr);
    auto *opened = new KPOutlineMapView(&controller->window);
    opened->setLayoutTag(KPLayoutContext::Outline);
    controller->window.layout()->addWidget(opened);
    QApplication::processEvents();
    // This outline was not attached by hand. Having a context shows that it attached itself on
    // entering the window.
    ASSERT_TRUE(opened->layoutContext());
    QStyleOptionViewItem option;
    option.initFrom(opened);
    // A cell leaves a margin on each side of its text, the style's focus margin plus one pixel.
    // The text has that much less room than the cell is wide.
    const int margins
        = 2 * (opened->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opened) + 1);
    KPOutlineModel *shown = opened->outlineModel();
    for (const int column : { int(KPOutlineColumns::Start), int(KPOutlineColumns::End) }) {
        ASSERT_FALSE(opened->isColumnHidden(column));
        const QString text = shown->data(shown->indexForBranch(b, column)).toString();
        ASSERT_FALSE(text.isEmpty());
        const std::optional<QRect> cell = opened->rowRectForBranch(b, column);
        ASSERT_TRUE(cell);
        EXPECT_LE(option.fontMetrics.horizontalAdvance(text) + margins, cell->width())
            << text.toStdString();
    }
}

// An open outline fits a column again when a change widens its cells: five
// icons added to a row, a date typed with its time.
TEST_F(OutlineTest, ColumnsFitWhatAChangeShowsInThem)
{
    // Every icon a 16-point square.
    struct SquareIcons : KPDocumentIconsStorage
    {
        bool hasIconForName(const QString &) override { return true; }
        QByteArray loadDataIconForFileName(const QString &, QString *) override { return {}; }
        QImage iconForName(const QString &) override
        {
            QImage square(16, 16, QImage::Format_ARGB32);
            square.fill(Qt::red);
            return square;
        }
    } icons;
    KPDocumentIconsStorage *before = KPDocumentIconsStorage::installed();
    KPDocumentIconsStorage::install(&icons);
    // The storage installed above is a local object. The guard was created after it and so runs
    // before it is destroyed, putting the earlier storage back in time.
    const auto restore = qScopeGuard([before] { KPDocumentIconsStorage::install(before); });
    controller->window.resize(900, 600);
    controller->show();
    // One icon keeps the icons column from being hidden as empty, so its width can be compared
    // before and after.
    b->setIcons({ QStringLiteral("flag") });
    platform::RunLoop::runFor(0.02);
    struct Case
    {
        const char *what;
        int column;
        std::function<void()> change;
    };
    const QList<Case> cases {
        { "five icons", KPOutlineColumns::Icons,
            [this] {
                b->setIcons({ QStringLiteral("flag"), QStringLiteral("star"),
                    QStringLiteral("smile"), QStringLiteral("check"), QStringLiteral("book") });
            } },
        { "begin date", KPOutlineColumns::Start,
            [this] {
                b->setStartFormatResolution(5);
                b->setBeginDate(QNDateTime::initWithYears(2026, 3, 12, 10, 30, 0));
            } },
        { "end date", KPOutlineColumns::End,
            [this] {
                b->setEndFormatResolution(5);
                b->setEndDate(QNDateTime::initWithYears(2026, 12, 28, 18, 45, 0));
            } },
    };
    for (const Case &each : cases) {
        ASSERT_FALSE(outline->isColumnHidden(each.column)) << each.what;
        const int before = outline->columnWidth(each.column);
        each.change();
        platform::RunLoop::runFor(0.02);
        // Growing alone would also be met by a column far too wide, so the next check holds the
        // width to exactly what the cells need.
        EXPECT_GT(outline->columnWidth(each.column), before) << each.what;
        EXPECT_EQ(outline->columnWidth(each.column), outline->fittingWidthOfColumn(each.column))
            << each.what;
    }
}

// Weekly and daily cells show "Week 3" and "Day 10", which do not read back
// as those dates: a date cell's edit closed as it was keeps the date, and one
// picked in the shared picker is stored as picked.
TEST_F(OutlineTest, WeeklyAndDailyDateCellsKeepOrTakeThePickedDate)
{
    controller->window.resize(900, 600);
    controller->show();
    outline->setDisabledColumns({});
    outline->loadColumns();
    QApplication::processEvents();
    struct Case
    {
        qint32 type;
        QNDateTime date;
        qint32 resolution;
        const char *timeBox;
        const char *hourSlider;
    };
    // The weekly case has its date on the second day of week 3, which "Week 3" does not tell. The
    // controls for the time have different names in the weekly and daily views of the picker, so
    // they are listed with each case.
    const Case cases[] = {
        { KPDocumentTimeScaleWeekly, QNDateTime::initWithWeeks(3, 2), 1, "wkTimeCheckBox",
            "wkHourSlider" },
        { KPDocumentTimeScaleDaily, QNDateTime::initWithDays(10), 0, "dlTimeCheckBox",
            "dlHourSlider" },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.type);
        node()->setTimeScaleType(each.type);
        b->setBeginDate(each.date);
        b->setStartFormatResolution(each.resolution);
        QApplication::processEvents();
        // Opens the start cell with a double click and gives back its date field, or null when no
        // editor came up. The lambda returns a value, which rules out ASSERT inside it, so its
        // callers check the result.
        const auto edit = [this] {
            const std::optional<QRect> cell = outline->rowRectForBranch(b, KPOutlineColumns::Start);
            EXPECT_TRUE(cell);
            QTest::mouseDClick(outline->viewport(), Qt::LeftButton, {},
                cell ? cell->translated(-outline->viewport()->geometry().topLeft()).center()
                     : QPoint());
            QApplication::processEvents();
            auto *field = outline->viewport()->findChild<QLineEdit *>();
            QNDateTimeField *dates = field ? field->findChild<QNDateTimeField *>() : nullptr;
            if (dates)
                dates->beginEditing();
            return dates;
        };
        // The text before the edit is kept, as it has to be the same after an edit that changed
        // nothing.
        const QString shown
            = model()->data(model()->indexForBranch(b, KPOutlineColumns::Start)).toString();

        QNDateTimeField *dates = edit();
        ASSERT_TRUE(dates);
        // The picker starts from the full date of the topic and not from the text in the cell,
        // which does not hold all of it.
        EXPECT_EQ(QNDateTimePicker::sharedPicker()->currentDate(), each.date);
        QTest::keyClick(dates->field(), Qt::Key_Return);
        platform::RunLoop::runFor(0.01);
        EXPECT_FALSE(outline->isEditing());
        EXPECT_EQ(b->beginDate(), each.date);
        EXPECT_EQ(
            model()->data(model()->indexForBranch(b, KPOutlineColumns::Start)).toString(), shown);

        dates = edit();
        ASSERT_TRUE(dates);
        // The picker has a view for each kind of scale. The controls are looked up in the one
        // showing now.
        QWidget *controls = QNDateTimePicker::sharedPicker()->currentView();
        auto *timeBox = controls->findChild<QCheckBox *>(QLatin1String(each.timeBox));
        auto *hour = controls->findChild<QSlider *>(QLatin1String(each.hourSlider));
        ASSERT_TRUE(timeBox && hour);
        // The box for the time is ticked first, and then the slider sets the hour.
        timeBox->click();
        hour->setValue(14);
        QTest::keyClick(dates->field(), Qt::Key_Return);
        platform::RunLoop::runFor(0.01);
        EXPECT_FALSE(outline->isEditing());
        ASSERT_TRUE(b->beginDate());
        // The date had no time of day, so choosing 14:00 adds 14 * 3600 = 50400 seconds and leaves
        // the day as it was.
        EXPECT_EQ(b->beginDate()->baseSeconds(), each.date.baseSeconds() + 14 * 3600);
        EXPECT_TRUE(model()
                        ->data(model()->indexForBranch(b, KPOutlineColumns::Start))
                        .toString()
                        .contains(QStringLiteral("14:00")));
    }
    // The picker's window is shared and would otherwise stay behind after the test.
    delete QNDateTimePicker::sharedPicker()->pickerWindow();
}

namespace {

// What an outline shows: the shown columns, then every row the model gives
// (indented by depth) with its expanded state, whether it is on screen and
// the text of every shown cell.
QString outlineDump(KPOutlineMapView *view)
{
    KPOutlineModel *model = view->outlineModel();
    QSet<QModelIndex> onScreen;
    // Steps from row to row as the tree view lays them out. Rows below a closed one are passed
    // over, while rows merely scrolled out of sight still count as on screen.
    for (QModelIndex index = model->index(0, 0); index.isValid(); index = view->indexBelow(index))
        onScreen.insert(index);
    QStringList lines { view->shownColumns().join(QLatin1Char(',')) };
    // The walk calls itself for the children, which a lambda can do through a std::function but
    // not through auto. It goes through the model and so also meets the rows that the view keeps
    // closed.
    std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &parent, int depth) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex first = model->index(row, 0, parent);
            QStringList cells;
            for (int column = 0; column < KPOutlineColumns::Count; ++column) {
                if (view->isColumnHidden(column))
                    continue;
                const QModelIndex cell = first.siblingAtColumn(column);
                // Pictures in a cell are counted and not compared. A cell with two of them ends in
                // "*2".
                const qsizetype images
                    = model->data(cell, KPOutlineModel::ImagesRole).toList().size();
                cells << model->data(cell).toString()
                        + (images ? QStringLiteral("*%1").arg(images) : QString());
            }
            // A line reads, for example, "  shut shown |B||||0%": two spaces for each level, the
            // row's state, whether it is on screen, and then the cells with bars between them.
            lines << QString(depth * 2, QLatin1Char(' '))
                    + (view->isExpanded(first) ? QStringLiteral("open ") : QStringLiteral("shut "))
                    + (onScreen.contains(first) ? QStringLiteral("shown ") : QStringLiteral("under "))
                    + cells.join(QLatin1Char('|'));
            walk(first, depth + 1);
        }
    };
    walk({}, 0);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// A map opened with closed branches at several depths shows its rows, their
// open and closed states and their cells as the document holds them, and a
// branch opened by hand shows what lies under it as it was left.
// An outline entering a shown window has its rows and scroll bar in place
// by its first paint: after it nothing is laid out or drawn again until the
// document changes, and a title change then draws its row only.
TEST_F(OutlineTest, AnOutlineEnteringAWindowIsSettledByItsFirstPaint)
{
    // Sixty topics are more than the window can show, so a scroll bar is needed. It must not
    // appear only after the first paint.
    for (int i = 0; i < 60; ++i)
        FakeWindowController::addChild(c, QStringLiteral("C%1").arg(i));
    delete std::exchange(outline, nullptr);
    outline = new KPOutlineMapView(&controller->window);
    outline->setLayoutTag(KPLayoutContext::Outline);

    // What is laid out and drawn in each frame the window draws after the
    // outline's first one.
    struct Watch : QObject
    {
        int frame = 0;
        int firstFrame = 0;
        QStringList late;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // A window is sent an update request when it is about to draw, so each one counted on
            // a top-level widget starts a new frame.
            if (event->type() == QEvent::UpdateRequest && watched->isWidgetType()
                && static_cast<QWidget *>(watched)->isWindow()) {
                ++frame;
                return false;
            }
            const bool viewport = watched->objectName() == QLatin1String("viewport");
            // The frame of the viewport's first paint is remembered. Painting within that same
            // frame is not late, while a paint or a request for layout in any later frame is
            // written down.
            if (event->type() == QEvent::Paint && viewport && !firstFrame)
                firstFrame = frame;
            else if (firstFrame && frame > firstFrame
                && (event->type() == QEvent::Paint || event->type() == QEvent::LayoutRequest))
                late << QStringLiteral("%1 %2").arg(watched->objectName()).arg(event->type());
            // The filter only watches. It returns false so that each event goes on to its widget.
            return false;
        }
    } watch;
    outline->setObjectName(QStringLiteral("outline"));
    outline->viewport()->setObjectName(QStringLiteral("viewport"));
    outline->verticalScrollBar()->setObjectName(QStringLiteral("scroll bar"));
    for (QObject *watched : std::initializer_list<QObject *> {
             &controller->window, outline, outline->viewport(), outline->verticalScrollBar() })
        watched->installEventFilter(&watch);
    // The outline joins the layout after the filter has been installed, so its very first events
    // are seen as well.
    controller->window.layout()->addWidget(outline);
    controller->show();
    // Waits for the first paint for up to 200 turns of 0.01 s, about two seconds, and stops as
    // soon as it has come.
    for (int turn = 0; turn < 200 && !watch.firstFrame; ++turn)
        platform::RunLoop::runFor(0.01);
    ASSERT_TRUE(watch.firstFrame);
    platform::RunLoop::runFor(0.05);
    EXPECT_TRUE(outline->verticalScrollBar()->isVisible());
    EXPECT_EQ(watch.late, QStringList());

    a->setTitle(QStringLiteral("Renamed"));
    platform::RunLoop::runFor(0.05);
    // 12 is the value of QEvent::Paint. One such entry means that the viewport was drawn once, and
    // that neither the scroll bar nor the layout was touched.
    EXPECT_EQ(watch.late, QStringList { QStringLiteral("viewport 12") })
        << "the renamed row, nothing else";
}

// The document is prepared before the outline exists, with closed branches at two depths. The
// outline then has to take its rows and states from the document when it opens, and not from
// changes it has followed.
TEST_F(OutlineTest, OpeningShowsTheRowsAndStatesTheDocumentHolds)
{
    KPBranchNode *a1a = FakeWindowController::addChild(a1, QStringLiteral("A1a"));
    FakeWindowController::addChild(a1a, QStringLiteral("A1a1"));
    KPBranchNode *b1 = FakeWindowController::addChild(b, QStringLiteral("B1"));
    FakeWindowController::addChild(b1, QStringLiteral("B1a"));
    KPBranchNode *c1 = FakeWindowController::addChild(c, QStringLiteral("C1"));
    KPBranchNode *c1a = FakeWindowController::addChild(c1, QStringLiteral("C1a"));
    FakeWindowController::addChild(c1a, QStringLiteral("C1a1"));
    FakeWindowController::addChild(c, QStringLiteral("C2"));
    b->branchStyle()->setBranchCollapsed(true);
    c1a->branchStyle()->setBranchCollapsed(true);
    // Its comment keeps the comment column from being hidden as empty.
    a1a->addComment()->setTitle(QStringLiteral("Said"));
    // The root's closed state never hides its rows.
    root->branchStyle()->setBranchCollapsed(true);
    // The fixture's outline has followed the edits above, so it is removed and a fresh one opened
    // in its place.
    delete std::exchange(outline, nullptr);

    auto *opened = new KPOutlineMapView(&controller->window);
    opened->setLayoutTag(KPLayoutContext::Outline);
    controller->window.layout()->addWidget(opened);
    controller->show();
    ASSERT_TRUE(opened->layoutContext()) << "attached on entering the window";
    const QString expected
        = QStringLiteral("comment,title,start,end,priority,completion\n"
                         "open shown |Root||||0%\n"
                         "  open shown |A||||0%\n"
                         "    open shown |A1||||0%\n"
                         "      open shown |A1a||||0%\n"
                         "        shut shown |A1a1||||0%\n"
                         "  shut shown |B||||0%\n"
                         "    shut under |B1||||0%\n"
                         "      shut under |B1a||||0%\n"
                         "  open shown |C||||0%\n"
                         "    open shown |C1||||0%\n"
                         "      shut shown |C1a||||0%\n"
                         "        shut under |C1a1||||0%\n"
                         "    shut shown |C2||||0%");
    // The first line names the columns and each further one is a row. B and C1a are shut by their
    // flags, and the rows under them exist in the model but are not on screen. Root is open
    // although its flag says closed.
    EXPECT_EQ(outlineDump(opened), expected);

    opened->expand(opened->outlineModel()->indexForBranch(b));
    QApplication::processEvents();
    // Opening a row in the view clears the flag in the document as well.
    EXPECT_FALSE(b->branchStyle()->branchCollapsed());
    // Sections 6 and 7 are the lines of B and B1, counted from the line of columns as 0. B1 comes
    // up shut, since only B itself was opened.
    EXPECT_EQ(outlineDump(opened).section(QLatin1Char('\n'), 6, 7),
        QStringLiteral("  open shown |B||||0%\n"
                       "    shut shown |B1||||0%"));
    delete opened;

    // With no branch closed every row with rows under it opens.
    c1a->branchStyle()->setBranchCollapsed(false);
    // A second outline reads the states again from the document. B was opened by hand and C1a
    // through its flag, so B1 and C1a now come up open along with their parents.
    auto *reopened = new KPOutlineMapView(&controller->window);
    reopened->setLayoutTag(KPLayoutContext::Outline);
    controller->window.layout()->addWidget(reopened);
    reopened->show();
    QApplication::processEvents();
    EXPECT_EQ(outlineDump(reopened).section(QLatin1Char('\n'), 6, 12),
        QStringLiteral("  open shown |B||||0%\n"
                       "    open shown |B1||||0%\n"
                       "      shut shown |B1a||||0%\n"
                       "  open shown |C||||0%\n"
                       "    open shown |C1||||0%\n"
                       "      open shown |C1a||||0%\n"
                       "        shut shown |C1a1||||0%"));
    delete reopened;
}

// The empty columns counted when an outline opens are those the change
// messages leave a live outline with: after each edit, deep in the tree or
// at the top, and after undoing it, a fresh outline shows the same columns
// and rows as the one that followed the edit.
TEST_F(OutlineTest, AnOutlineOpenedAfterEditsShowsTheColumnsAndRowsOfOneThatFollowedThem)
{
    KPBranchNode *a1a = FakeWindowController::addChild(a1, QStringLiteral("A1a"));
    controller->show();
    QApplication::processEvents();
    // Opens a second outline beside the live one, takes its dump and deletes it again. It has seen
    // none of the edits and has to count the empty columns by itself.
    const auto freshDump = [this] {
        auto *fresh = new KPOutlineMapView(&controller->window);
        fresh->setLayoutTag(KPLayoutContext::Outline);
        controller->window.layout()->addWidget(fresh);
        fresh->show();
        QApplication::processEvents();
        const QString dump = outlineDump(fresh);
        delete fresh;
        return dump;
    };
    // The steps run in order on one document, and each expected line is the set of columns after
    // it. Taking the icons off hides just their column, because the picture on Root is still
    // there.
    const struct
    {
        const char *edit;
        std::function<void()> apply;
        const char *shown;
    } steps[] = {
        { "icons deep down", [&] { a1a->setIcons({ QStringLiteral("flag") }); },
            "icons,title,start,end,priority,completion" },
        { "a picture at the top", [&] { root->addPicture(); },
            "picture,icons,title,start,end,priority,completion" },
        { "icons taken off", [&] { a1a->setIcons({}); },
            "picture,title,start,end,priority,completion" },
        { "a comment and an attachment", [&] {
             b->addComment()->setTitle(QStringLiteral("Said"));
             a1->addAttachment();
         },
            "picture,comment,attachment,title,start,end,priority,completion" },
        { "the picture's topic removed", [&] { root->removePicture(); },
            "comment,attachment,title,start,end,priority,completion" },
        { "the commented topic removed",
            [&] { root->removeBranch(root->branches().at(1)); },
            "attachment,title,start,end,priority,completion" },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.edit);
        step.apply();
        // The live outline shows and hides its columns on a later turn of the run loop, so it is
        // read after this.
        platform::RunLoop::runFor(0.01);
        const QString live = outlineDump(outline);
        EXPECT_EQ(live.section(QLatin1Char('\n'), 0, 0), QString::fromLatin1(step.shown));
        // The whole dump is compared, so the rows, their states and their cells have to agree as
        // well as the columns.
        EXPECT_EQ(freshDump(), live);
    }
    // Undoing every step brings back the columns of the start.
    while (node()->undoManager()->canUndo())
        node()->undoManager()->undo();
    // The last undo also reaches the columns only on a later turn.
    platform::RunLoop::runFor(0.01);
    const QString live = outlineDump(outline);
    EXPECT_EQ(live.section(QLatin1Char('\n'), 0, 0),
        QStringLiteral("title,start,end,priority,completion"));
    EXPECT_EQ(freshDump(), live);
}

// A priority typed with a letter in it is no priority: the whole entry is
// refused with one "Invalid value" alert, and the topic keeps its priority
// (it was once read as the digits around the letter).
TEST_F(OutlineTest, APriorityWithALetterInItIsRefusedWithAnAlert)
{
    KPOutlineMapView *gantt = showGanttTable();
    QStringList alerts;
    // The title and the message are joined into one text, so a single comparison covers the
    // wording and the number of alerts.
    gantt->outlineModel()->setAlertHandler(
        [&](const QString &title, const QString &message) { alerts << title + u": " + message; });
    const QModelIndex priority
        = gantt->outlineModel()->indexForBranch(b, KPOutlineColumns::Priority);
    ASSERT_TRUE(gantt->isColumnShown(KPOutlineColumnPriority));
    gantt->scrollTo(priority);
    // The editor is opened through the view and then found as the widget of its cell. The cell is
    // scrolled into view first.
    gantt->edit(priority);
    QApplication::processEvents();
    auto *field = qobject_cast<QLineEdit *>(gantt->indexWidget(priority));
    ASSERT_TRUE(field);
    const qint64 before = b->priority();
    field->selectAll();
    // The digits around the letter would make 42, which is a valid priority. A changed priority
    // below would therefore show that the letter had been dropped.
    QTest::keyClicks(field, QStringLiteral("4x2"));
    // Nothing is reported while the user is still typing. The entry is judged as a whole when it
    // is committed.
    EXPECT_TRUE(alerts.isEmpty());
    QTest::keyClick(field, Qt::Key_Return);
    platform::RunLoop::runFor(0.01);
    EXPECT_EQ(alerts,
        QStringList {
            QStringLiteral("Invalid value: A priority is a whole number from 0 to 1000.") });
    EXPECT_EQ(b->priority(), before);
    // The editor closes although the entry was refused, and the cell shows the old value again.
    EXPECT_FALSE(gantt->isEditing());
    // The outline is detached and deleted here, before the fixture takes down the controller it
    // was attached to.
    gantt->detachFromController();
    delete gantt;
}
