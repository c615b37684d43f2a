#include "WindowTestSupport.h"

#include "app/KPApplication.h"
#include "app/KPPreferences.h"
#include "app/KPSuggestionCompletion.h"
#include "app/KPSuggestionSources.h"
#include "dates/QNDateTime.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPReferenceNode.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "styles/PMDocumentStyle.h"
#include "views/KPAttachmentsTool.h"
#include "views/KPAutocompleteTextView.h"
#include "views/KPBranchTitleTool.h"
#include "views/KPInplaceOutlineTool.h"
#include "views/KPMindMapView.h"
#include "views/KPOutlineMapView.h"
#include "views/KPOutlineModel.h"
#include "views/KPSuggestionController.h"
#include "views/KPToolManager.h"
#include "views/KPYellowNoteTool.h"
#include "widgets/QNPopoverController.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QWindow>

using namespace windowtest;

namespace toolpopupstest {

// What the map's tools open over the window (a note's menus, a title's
// completion list), driven as the user drives them: presses and keys go to
// the windows the desktop would send them to.
class ToolPopupsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        b->setCommentText(QStringLiteral("Call the supplier"));
        ASSERT_TRUE(showWindowOn(*controller, document));
        QApplication::setActiveWindow(controller->window());
        turnRunLoop();
    }
    void TearDown() override
    {
        KPToolManager::sharedManager().finalizeCurrentTool();
        turnRunLoop();
        WindowTest::TearDown();
    }
    static KPTool *currentTool() { return KPToolManager::sharedManager().currentTool(); }
    KPYellowNoteTool *note() const { return qobject_cast<KPYellowNoteTool *>(currentTool()); }
    // A press and release of the button at a point of a widget, through its window.
    static void click(QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget *window = widget->window();
        QTest::mouseClick(window->windowHandle(), button, {}, widget->mapTo(window, at));
        turnRunLoop();
    }
    // The middle of a topic's mark cell on the map.
    QPoint markOf(KPBranchNode *branch, KPLayoutCell *(KPBranchCell::*mark)() const) const
    {
        KPLayoutContext *context = controller->layoutContext();
        context->performLayoutIfNeeded();
        KPBranchCell *cell = context->branchCellForNode(branch);
        KPLayoutCell *markCell = cell ? (cell->*mark)() : nullptr;
        if (!markCell)
            return {};
        return controller->mapView()
            ->widgetRectFromView(context->convertRectFromCell(markCell->bounds(), markCell))
            .center()
            .toPoint();
    }
    QPoint pointOf(KPBranchNode *branch) const
    {
        KPLayoutContext *context = controller->layoutContext();
        context->performLayoutIfNeeded();
        KPBranchCell *cell = context->branchCellForNode(branch);
        return controller->mapView()
            ->widgetRectFromView(context->convertRectFromCell(cell->bounds(), cell))
            .center()
            .toPoint();
    }
    static QMenu *openMenu() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }
};

// The note's text menu, its header menu and Escape: a key or click in a menu
// the note opened chooses in that menu; the note stays until Escape reaches
// the note itself, and then keeps the text.
TEST_F(ToolPopupsTest, TheCommentNotesMenusRunBesideTheNote)
{
    const QPoint mark = markOf(b.get(), &KPBranchCell::commentCell);
    ASSERT_FALSE(mark.isNull());
    click(controller->mapView(), mark);
    ASSERT_TRUE(note()) << "a click on the note mark opens the note";
    auto *text = qobject_cast<QTextEdit *>(note()->textView());
    ASSERT_TRUE(text);

    click(text->viewport(), text->viewport()->rect().center(), Qt::RightButton);
    QMenu *menu = openMenu();
    ASSERT_TRUE(menu) << "the text's menu";
    QTest::keyClick(menu, Qt::Key_Escape);
    turnRunLoop();
    EXPECT_FALSE(openMenu());
    ASSERT_TRUE(note()) << "Escape closed the menu only";
    EXPECT_EQ(note()->textView(), text);

    text->setFocus();
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("Call on Friday"));
    QTest::keyClick(text, Qt::Key_Escape);
    turnRunLoop();
    EXPECT_FALSE(note());
    EXPECT_EQ(b->commentText(), QStringLiteral("Call on Friday"));

    // The header's Delete takes the comment away, and the note with it.
    click(controller->mapView(), mark);
    ASSERT_TRUE(note());
    KPYellowNoteView *view = note()->noteView();
    click(view, view->draggingRect().center(), Qt::RightButton);
    menu = openMenu();
    ASSERT_TRUE(menu) << "the header's menu";
    ASSERT_EQ(menu->actions().size(), 1);
    click(menu, menu->actionGeometry(menu->actions().first()).center());
    EXPECT_FALSE(note());
    EXPECT_FALSE(b->comment());
}

// A click beside the attachments list, wherever it lands in the window,
// closes the list (the pop-up it shows in went with the click that reached
// it first) and the window goes on taking clicks.
TEST_F(ToolPopupsTest, AClickBesideTheAttachmentsListClosesIt)
{
    b->addTextnote()->setTitle(QStringLiteral("Agenda"));
    const auto list = [] {
        auto *tool = qobject_cast<KPAttachmentsTool *>(currentTool());
        return tool ? tool->matrix() : nullptr;
    };
    for (KPBranchNode *beside : { a.get(), b.get() }) {
        SCOPED_TRACE(beside->title().toStdString());
        const QPoint mark = markOf(b.get(), &KPBranchCell::attachmentsCell);
        ASSERT_FALSE(mark.isNull());
        click(controller->mapView(), mark);
        ASSERT_TRUE(list()) << "a click on the mark opens the list";
        ASSERT_TRUE(list()->isVisible());
        QPointer<QWidget> popover = list()->window();
        click(controller->mapView(), pointOf(beside));
        EXPECT_FALSE(list());
        EXPECT_FALSE(popover && popover->isVisible());
    }
    click(controller->mapView(), pointOf(a.get()));
    EXPECT_EQ(selected(), a.get()) << "the map takes clicks again";
}

// A right click on a row of a topic's in-place outline (the classic
// timeline's, its levels shown) shows the menu of the row's topic, which
// becomes the map's selection; the outline gives way to the menu.
TEST_F(ToolPopupsTest, ARightClickInTheInplaceOutlineShowsTheRowsMenu)
{
    const int failedBefore = KPApplication::failedEventCount();
    // The timeline shows the topics that have dates.
    a->setBeginDate(QNDateTime::today());
    controller->setDocumentLayout(KPDocumentLayoutTimeline);
    turnRunLoop();
    controller->layoutContext()->documentStyle().setDocumentLayoutTimelineLevelDisplay(true);
    turnRunLoop();
    const QPoint mark = markOf(a.get(), &KPBranchCell::outlineCell);
    ASSERT_FALSE(mark.isNull()) << "A shows its outline mark";
    click(controller->mapView(), mark);
    auto *tool = qobject_cast<KPInplaceOutlineTool *>(currentTool());
    ASSERT_TRUE(tool);
    KPOutlineMapView *outline = tool->outlineView();
    const QModelIndex row = outline->outlineModel()->indexForBranch(a1.get(), KPOutlineColumns::Title);
    ASSERT_TRUE(row.isValid());
    click(outline->viewport(), outline->visualRect(row).center(), Qt::RightButton);
    EXPECT_EQ(KPApplication::failedEventCount(), failedBefore);
    QMenu *menu = openMenu();
    ASSERT_TRUE(menu) << "the row's menu";
    EXPECT_EQ(selected(), a1.get());
    EXPECT_FALSE(qobject_cast<KPInplaceOutlineTool *>(currentTool()));
    QTest::keyClick(menu, Qt::Key_Escape);
    turnRunLoop();
    EXPECT_FALSE(openMenu());
}

// A comment longer than the note is wide wraps onto more lines and shows
// from its first word.
TEST_F(ToolPopupsTest, ALongCommentShowsFromItsStart)
{
    b->setCommentText(QStringLiteral("Remember to call the supplier before Friday afternoon"));
    click(controller->mapView(), markOf(b.get(), &KPBranchCell::commentCell));
    ASSERT_TRUE(note());
    auto *text = qobject_cast<QTextEdit *>(note()->textView());
    ASSERT_TRUE(text);
    turnRunLoop();
    EXPECT_EQ(text->cursorForPosition(QPoint(1, 1)).position(), 0) << "the first word shows";
    EXPECT_GT(text->document()->firstBlock().layout()->lineCount(), 1);
    QTextCursor end(text->document());
    end.movePosition(QTextCursor::End);
    EXPECT_LE(text->cursorRect(end).right(), text->viewport()->width())
        << "no line runs past the note's edge";
}

// The note's typing has its own undo: Ctrl+Z in the note takes back what
// was typed there, and the comment is left as it was.
TEST_F(ToolPopupsTest, UndoInTheNoteTakesBackItsTyping)
{
    click(controller->mapView(), markOf(b.get(), &KPBranchCell::commentCell));
    ASSERT_TRUE(note());
    auto *text = qobject_cast<QTextEdit *>(note()->textView());
    ASSERT_TRUE(text);
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, QStringLiteral(" today"));
    ASSERT_EQ(text->toPlainText(), QStringLiteral("Call the supplier today"));
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Call the supplier"));
    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_FALSE(note());
    EXPECT_EQ(b->commentText(), QStringLiteral("Call the supplier"));
}

// The attachments list is a pop-up window: the desktop sends a press
// anywhere else, or Escape, to it first, and either closes the list while
// it is being delivered there.
TEST_F(ToolPopupsTest, TheAttachmentsListClosesOnAClickElsewhereOrEscape)
{
    std::shared_ptr<KPReferenceNode> link = b->addAttachment();
    link->setTargetRef(QStringLiteral("https://example.org/paper"));
    link->setTitle(QStringLiteral("Paper"));
    const auto list = [] { return qobject_cast<KPAttachmentsTool *>(currentTool()); };
    const auto open = [&] {
        const QPoint mark = markOf(b.get(), &KPBranchCell::attachmentsCell);
        click(controller->mapView(), mark);
        return list() && QNPopoverController::sharedInstance()->popoverVisible();
    };

    ASSERT_TRUE(open());
    click(controller->mapView(), pointOf(a.get()));
    turnRunLoop();
    EXPECT_FALSE(list());
    EXPECT_FALSE(QNPopoverController::sharedInstance()->popoverVisible());

    ASSERT_TRUE(open());
    QWidget *popover = QApplication::activePopupWidget();
    ASSERT_TRUE(popover);
    QTest::keyClick(popover->windowHandle(), Qt::Key_Escape);
    turnRunLoop();
    EXPECT_FALSE(list());
    EXPECT_FALSE(QNPopoverController::sharedInstance()->popoverVisible());
    EXPECT_EQ(b->allReferences().size(), 1) << "closing changes nothing";
}

// Phrase completion from a word list, switched on as the user does it in
// the preferences.
class TitleCompletionTest : public ToolPopupsTest
{
protected:
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    KPSuggestionSources &sources = KPSuggestionSources::shared();
    QTemporaryDir folder;

    void SetUp() override
    {
        QFile words(folder.filePath(QStringLiteral("words.xml")));
        ASSERT_TRUE(words.open(QIODevice::WriteOnly));
        words.write("<l><w>Project plan</w><w>Prototype</w></l>");
        words.close();
        defaults.removeObject(KPSuggestionSources::SourcesKey);
        sources.reload();
        const int at = sources.addSourceWithType(QStringLiteral("XMLSuggestionSource"), -1);
        KPSuggestionSource source = sources.suggestionSources()[at];
        source.settings.insert(QStringLiteral("enabled"), true);
        source.settings.insert(QStringLiteral("filepath"), words.fileName());
        source.settings.insert(QStringLiteral("xpath"), QStringLiteral("//w"));
        sources.replaceSourceAtIndex(at, source);
        defaults.setBool(KPPreferences::KPActiveSuggestions, true);
        KPSuggestionCompletion::install();
        platform::NotificationCenter::defaultCenter().addObserver(&listener,
            KPAutocompleteTextView::autocompletedNotification, nullptr,
            [this](const platform::Notification &) { ++autocompleted; });
        ToolPopupsTest::SetUp();
    }
    void TearDown() override
    {
        ToolPopupsTest::TearDown();
        platform::NotificationCenter::defaultCenter().removeObserver(&listener);
        KPSuggestionController::sharedController().setSource({}, false);
        KPSuggestionController::sharedController().setAutomaticSwitch({});
        defaults.removeObject(KPPreferences::KPActiveSuggestions);
        defaults.removeObject(KPSuggestionSources::SourcesKey);
        sources.reload();
    }
    KPAutocompleteTextView *editor() const
    {
        auto *tool = qobject_cast<KPBranchTitleTool *>(currentTool());
        return tool ? tool->editor() : nullptr;
    }
    // Types on the selected topic and waits for the list to open by itself.
    QAbstractItemView *typeAndWaitForTheList(KPBranchNode *topic, const QString &typed)
    {
        // A click on the topic selects it and gives the map the keys.
        click(controller->mapView(), pointOf(topic));
        if (selected() != topic)
            return nullptr;
        QTest::keyClicks(controller->mapView(), typed.left(1));
        if (!editor())
            return nullptr;
        QTest::keyClicks(editor(), typed.mid(1));
        if (!QTest::qWaitFor([this] { return editor() && editor()->isCompletionVisible(); }, 3000))
            return nullptr;
        return editor()->findChild<QCompleter *>()->popup();
    }

    QObject listener;
    int autocompleted = 0;
};

// Escape closes only the list; Return on a highlighted completion writes
// it as the title and closes the editor; a click takes the completion and
// leaves the editor open, announcing nothing.
TEST_F(TitleCompletionTest, TheListIsDrivenByItsOwnKeysAndClicks)
{
    QAbstractItemView *list = typeAndWaitForTheList(a.get(), QStringLiteral("Pro"));
    ASSERT_TRUE(list);
    QTest::keyClick(list, Qt::Key_Escape);
    turnRunLoop();
    ASSERT_TRUE(editor()) << "the editor stays";
    EXPECT_FALSE(editor()->isCompletionVisible());
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("Pro"));
    EXPECT_FALSE(editor()->phraseAutocomplete()) << "cancelled for the rest of the edit";
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(a->title(), QStringLiteral("Pro"));

    list = typeAndWaitForTheList(b.get(), QStringLiteral("Pro"));
    ASSERT_TRUE(list);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    turnRunLoop();
    EXPECT_EQ(b->title(), QStringLiteral("Project plan"));
    EXPECT_FALSE(editor()) << "the accepted phrase ends the edit";
    EXPECT_EQ(autocompleted, 1);

    list = typeAndWaitForTheList(a1.get(), QStringLiteral("Pro"));
    ASSERT_TRUE(list);
    const QModelIndex second = list->model()->index(1, 0);
    click(list->viewport(), list->visualRect(second).center());
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("Prototype"));
    EXPECT_EQ(a1->title(), QStringLiteral("A1")) << "nothing written yet";
    EXPECT_EQ(autocompleted, 1) << "a click announces nothing";
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(a1->title(), QStringLiteral("Prototype"));
}

} // namespace toolpopupstest
