#include "ViewsTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPTextCell.h"
#include "platform/UndoManager.h"
#include "views/KPAutocompleteTextView.h"
#include "views/KPBranchTitleTool.h"
#include "views/KPMapAccessibility.h"
#include "views/KPSuggestionController.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>

namespace titleeditortest {

class TitleEditorTest : public ViewsTest
{
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        // As at the program's start, before any map shows.
        KPMapAccessibility::install();
        root = controller.addRoot(QStringLiteral("Centre"));
        topic = controller.addChild(root, QStringLiteral("Old title"));
        controller.show();
        controller.select(topic);
        undo()->removeAllActions();
    }
    platform::UndoManager *undo() const { return controller.doc.undoManager(); }
    KPBranchTitleTool *tool() const
    {
        return qobject_cast<KPBranchTitleTool *>(KPToolManager::sharedManager().currentTool());
    }
    KPAutocompleteTextView *editor() const { return tool() ? tool()->editor() : nullptr; }
    // Typing on the selected topic opens the editor with the first key.
    void type(const QString &text)
    {
        QTest::keyClicks(controller.mapView, text.left(1));
        ASSERT_TRUE(editor());
        QTest::keyClicks(editor(), text.mid(1));
    }
    // Undo steps are grouped per turn of the loop.
    void endTurn() { settle(); }

    FakeWindowController controller;
    KPBranchNode *root = nullptr;
    KPBranchNode *topic = nullptr;
};

TEST_F(TitleEditorTest, TypingReplacesTheTitleAndReturnWritesIt)
{
    type(QStringLiteral("x"));
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("x"));
    EXPECT_EQ(topic->title(), QStringLiteral("Old title")) << "nothing is written while typing";
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(topic->title(), QStringLiteral("x"));
    EXPECT_EQ(tool(), nullptr);
    EXPECT_EQ(controller.discardedKeys, QList<int> { Qt::Key_Return });
    endTurn();
    EXPECT_TRUE(undo()->canUndo());
    undo()->undo();
    EXPECT_EQ(topic->title(), QStringLiteral("Old title"));
}

TEST_F(TitleEditorTest, EscapeLeavesTheTitleAsItWas)
{
    type(QStringLiteral("New"));
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_EQ(tool(), nullptr);
    EXPECT_EQ(topic->title(), QStringLiteral("Old title"));
    EXPECT_EQ(controller.discardedKeys, QList<int> { Qt::Key_Escape });
}

// The title under the editor is not drawn, also after a layout made its
// cell anew, and shows again when the editor closes.
TEST_F(TitleEditorTest, TheTitleUnderTheEditorIsHiddenWhileItIsOpen)
{
    const auto title
        = [this] { return controller.context()->branchCellForNode(topic)->titleCell(); };
    ASSERT_TRUE(title()->drawsText());
    type(QStringLiteral("New"));
    EXPECT_FALSE(title()->drawsText());
    controller.context()->invalidateAll();
    settle();
    EXPECT_FALSE(title()->drawsText());
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_TRUE(title()->drawsText());
}

TEST_F(TitleEditorTest, SpaceAndF2OpenTheEditorWithoutTypingAndTabDoesNothing)
{
    for (const Qt::Key key : { Qt::Key_Space, Qt::Key_F2 }) {
        QTest::keyClick(controller.mapView, key);
        ASSERT_TRUE(editor());
        EXPECT_EQ(editor()->toPlainText(), QStringLiteral("Old title"));
        EXPECT_EQ(editor()->textCursor().selectedText(), QStringLiteral("Old title"));
        QTest::keyClick(editor(), Qt::Key_Tab);
        EXPECT_EQ(editor()->toPlainText(), QStringLiteral("Old title"));
        QTest::keyClick(editor(), Qt::Key_Escape);
    }
}

TEST_F(TitleEditorTest, AnEmptyTitleBecomesTheDefaultTitle)
{
    QTest::keyClick(controller.mapView, Qt::Key_F2);
    QTest::keyClick(editor(), Qt::Key_Delete);
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_FALSE(topic->title().isEmpty());
    EXPECT_NE(topic->title(), QStringLiteral("Old title"));
}

TEST_F(TitleEditorTest, ClicksElsewhereKeepTheTypedTitle)
{
    // On the canvas, away from the editor.
    type(QStringLiteral("On canvas"));
    QTest::mouseClick(controller.mapView, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(topic->title(), QStringLiteral("On canvas"));
    EXPECT_EQ(tool(), nullptr);

    // Outside the canvas, in another part of the window.
    controller.select(topic);
    QLineEdit elsewhere(&controller.window);
    elsewhere.setGeometry(0, 0, 40, 20);
    elsewhere.show();
    type(QStringLiteral("Outside"));
    QTest::mouseClick(&elsewhere, Qt::LeftButton);
    EXPECT_EQ(topic->title(), QStringLiteral("Outside"));
    EXPECT_EQ(tool(), nullptr);
}

// Losing the keys ends the edit; the editor is still there when the
// application tells its focus watchers (a panel, the legend) which widget
// lost them, and goes once the turn ends.
TEST_F(TitleEditorTest, TheEditorOutlivesTheFocusChangeThatEndsIt)
{
    QLineEdit elsewhere(&controller.window);
    elsewhere.setGeometry(0, 0, 40, 20);
    elsewhere.show();
    type(QStringLiteral("Moved"));
    QWidget *const edited = editor();
    const QPointer<QWidget> alive = edited;
    bool told = false;
    bool aliveWhenTold = false;
    const QMetaObject::Connection watcher
        = QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget *old, QWidget *) {
              if (old == edited) {
                  told = true;
                  aliveWhenTold = !alive.isNull();
              }
          });
    elsewhere.setFocus(Qt::MouseFocusReason);
    QObject::disconnect(watcher);
    EXPECT_TRUE(told);
    EXPECT_TRUE(aliveWhenTold);
    EXPECT_EQ(topic->title(), QStringLiteral("Moved"));
    EXPECT_EQ(tool(), nullptr);
    settle();
    EXPECT_TRUE(alive.isNull());
}

TEST_F(TitleEditorTest, SavingWritesTheTypedTitleFirst)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("saved.ztdx"));
    controller.doc.setReadyForSavingCheck(
        [] { return KPToolManager::sharedManager().isReadyForSaving(); });
    type(QStringLiteral("Saved title"));
    platform::Error error;
    ASSERT_TRUE(controller.doc.saveAs(path, &error)) << error.localizedFailureReason.toStdString();
    EXPECT_EQ(topic->title(), QStringLiteral("Saved title"));

    KPDocument reopened;
    ASSERT_TRUE(reopened.readFromFile(path, KPDocument::ZentalyDocumentType, &error));
    const auto &roots = reopened.documentNode()->branches();
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.front()->branches().front()->title(), QStringLiteral("Saved title"));
}

TEST_F(TitleEditorTest, CommittingTwiceAddsOneUndoStep)
{
    type(QStringLiteral("Once"));
    KPToolManager &manager = KPToolManager::sharedManager();
    manager.commitCurrentTool();
    manager.finalizeCurrentTool();
    endTurn();
    EXPECT_EQ(topic->title(), QStringLiteral("Once"));
    ASSERT_TRUE(undo()->canUndo());
    undo()->undo();
    EXPECT_EQ(topic->title(), QStringLiteral("Old title"));
    EXPECT_FALSE(undo()->canUndo()) << "one commit, one step";
}

TEST_F(TitleEditorTest, ATitleChangeFromElsewhereClosesTheEditorWithoutWriting)
{
    type(QStringLiteral("Typed"));
    topic->setTitle(QStringLiteral("From elsewhere"));
    EXPECT_EQ(tool(), nullptr);
    EXPECT_EQ(topic->title(), QStringLiteral("From elsewhere"));
}

TEST_F(TitleEditorTest, TheEditorWidensAsTheTextGrowsAndNeverNarrows)
{
    QTest::keyClick(controller.mapView, Qt::Key_F2);
    KPBranchTitleView *view = tool()->titleView();
    const int start = view->width();
    QTest::keyClicks(editor(), QStringLiteral(" and a great many more words to make it long"));
    settle(20);
    const int grown = view->width();
    EXPECT_GT(grown, start);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(editor(), Qt::Key_Backspace);
    settle(20);
    EXPECT_GE(view->width(), grown);
    QTest::keyClick(editor(), Qt::Key_Escape);
}

TEST_F(TitleEditorTest, AtAQuarterZoomTheTextIsDrawnAtHalfSize)
{
    controller.scrollView->setScaleFactor(0.25, false);
    QTest::keyClick(controller.mapView, Qt::Key_F2);
    EXPECT_DOUBLE_EQ(tool()->titleView()->textScale(), 0.5);
    QTest::keyClick(editor(), Qt::Key_Escape);
}

TEST_F(TitleEditorTest, TheEditorShowsTheTitleInTheMapsFontOverItAndGivesTheKeysBack)
{
    type(QStringLiteral("Abc"));
    settle(20);
    const QFont mapFont = *controller.context()->styleForBranch(topic)->branchTextFont();
    EXPECT_DOUBLE_EQ(editor()->document()->defaultFont().pointSizeF(), mapFont.pointSizeF());
    EXPECT_EQ(editor()->document()->defaultFont().family(), mapFont.family());
    KPBranchTitleView *view = tool()->titleView();
    const QRect title = controller.mapView->widgetRectFromView(view->cellRect()).toAlignedRect();
    EXPECT_TRUE(view->geometry().contains(title.center())) << "the editor lies over the title";
    EXPECT_GE(view->height(), title.height());

    QTest::keyClick(editor(), Qt::Key_Return);
    settle();
    EXPECT_EQ(controller.mapView->window()->focusWidget(), controller.mapView);
    QTest::keyClicks(controller.mapView, QStringLiteral("Z"));
    ASSERT_TRUE(editor()) << "typing again edits the selected topic";
    QTest::keyClick(editor(), Qt::Key_Escape);
}

// Where the text starts when the editor opens, at several zooms: over the
// title the map drew, not at the editor's margin left of it.
TEST_F(TitleEditorTest, TheTextOpensOverTheTitleAtEveryZoom)
{
    for (const double zoom : { 1.0, 1.5, 3.0 }) {
        controller.scrollView->setScaleFactor(zoom, false);
        settle(5);
        QTest::keyClick(controller.mapView, Qt::Key_F2);
        settle(20);
        ASSERT_TRUE(editor());
        KPBranchTitleView *view = tool()->titleView();
        // The cell rectangle is the title's, outset by 10 and 4.
        const QRectF title
            = controller.mapView->widgetRectFromView(view->cellRect().adjusted(10, 4, -10, -4));
        QTextCursor cursor(editor()->document());
        const auto onMap = [this](const QTextCursor &at) {
            const QPoint point = editor()->cursorRect(at).topLeft();
            return editor()->viewport()->mapTo(controller.mapView, point).x();
        };
        const int first = onMap(cursor);
        cursor.movePosition(QTextCursor::End);
        const int last = onMap(cursor);
        EXPECT_NEAR((first + last) / 2.0, title.center().x(), 2 * zoom) << "zoom " << zoom;
        EXPECT_GE(first, title.left() - 3 * zoom) << "zoom " << zoom;
        QTest::keyClick(editor(), Qt::Key_Escape);
        settle(5);
    }
    // A title set to the left keeps its text at the left.
    controller.context()->styleForBranch(topic)->setBranchTextAlignment(PMTextAlignment::Left);
    QTest::keyClick(controller.mapView, Qt::Key_F2);
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QTest::keyClick(editor(), Qt::Key_Escape);
}

// A short title set to the right, as on the map's left side, keeps every
// letter typed in sight, the last one included: the editor's text lies
// inside the frame that shows it.
TEST_F(TitleEditorTest, ARightAlignedTitleShowsItsLastLetterWhole)
{
    topic->setTitle(QStringLiteral("Ab"));
    controller.context()->styleForBranch(topic)->setBranchTextAlignment(PMTextAlignment::Right);
    settle(5);
    undo()->removeAllActions();
    type(QStringLiteral("WywW"));
    settle(20);
    ASSERT_TRUE(editor());
    ASSERT_EQ(editor()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    KPBranchTitleView *view = tool()->titleView();
    EXPECT_TRUE(view->rect().contains(editor()->geometry()))
        << "the text view inside its frame, " << editor()->width() << " in " << view->width();
    QTextCursor end(editor()->document());
    end.movePosition(QTextCursor::End);
    const int last = editor()->viewport()->mapTo(view, editor()->cursorRect(end).topLeft()).x();
    EXPECT_LT(last, view->width()) << "the end of the text shows";
    QTest::keyClick(editor(), Qt::Key_Escape);
}

// The value changes posted to assistive tools: what each was about.
QList<const void *> valueChanges()
{
    QList<const void *> subjects;
    for (const KPMapAccessibility::Notice &notice : KPMapAccessibility::postedNotices())
        if (notice.type == QAccessible::ValueChanged)
            subjects.append(notice.subject);
    return subjects;
}

// Opening tells of the editor's text, closing of the topic's cell.
TEST_F(TitleEditorTest, AssistiveToolsHearTheEditorOpenAndTheTopicAfterIt)
{
    KPMapAccessibility::clearPostedNotices();
    QTest::keyClick(controller.mapView, Qt::Key_F2);
    ASSERT_TRUE(editor());
    EXPECT_EQ(valueChanges(), QList<const void *> { editor() });
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_EQ(valueChanges(), (QList<const void *> { valueChanges().value(0), topic }));
}

TEST(AutocompleteTextView, PhraseCompletionReplacesTheEntryAndAnnouncesReturn)
{
    KPAutocompleteTextView view;
    view.setPlainText(QStringLiteral("new pro"));
    view.setPhraseAutocomplete(true);
    EXPECT_EQ(view.rangeForUserCompletion(), std::make_pair(0, 7));
    int announced = 0;
    QObject::connect(&view, &KPAutocompleteTextView::autocompleted, [&] { ++announced; });
    KPMapAccessibility::clearPostedNotices();
    view.insertCompletion(
        QStringLiteral("new project plan"), KPAutocompleteTextView::Movement::Tab, true);
    EXPECT_EQ(announced, 0);
    EXPECT_TRUE(valueChanges().isEmpty());
    view.insertCompletion(
        QStringLiteral("new project plan"), KPAutocompleteTextView::Movement::Return, true);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("new project plan"));
    EXPECT_EQ(view.textCursor().position(), 16);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(valueChanges(), QList<const void *> { &view });
    // Grown, the text area tells where it now lies; made smaller, nothing.
    const auto moves = [&view] {
        return KPMapAccessibility::postedNotices().count(
            KPMapAccessibility::Notice { QAccessible::LocationChanged, &view });
    };
    view.resize(200, 40);
    view.show();
    const auto afterShow = moves();
    view.resize(260, 40);
    EXPECT_EQ(moves(), afterShow + 1);
    view.resize(100, 40);
    EXPECT_EQ(moves(), afterShow + 1);
    view.hide();

    view.insertCompletion(QString(), KPAutocompleteTextView::Movement::Cancel, true);
    EXPECT_FALSE(view.phraseAutocomplete());
    view.setPlainText(QStringLiteral("one two"));
    view.moveCursor(QTextCursor::End);
    EXPECT_EQ(view.rangeForUserCompletion(), std::make_pair(4, 3)) << "words after a cancel";
    view.setPlainText(QString());
    EXPECT_EQ(view.textSize().width(), 0);

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&view);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Edit Field"));
    view.setPlainText(QStringLiteral("plan"));
    ASSERT_TRUE(accessible->textInterface());
    EXPECT_EQ(accessible->textInterface()->characterCount(), 4);
}

} // namespace titleeditortest
