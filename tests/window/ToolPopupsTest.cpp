#include "WindowTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPCommentNode.h"
#include "views/KPMindMapView.h"
#include "views/KPToolManager.h"
#include "views/KPYellowNoteTool.h"

#include <QTextEdit>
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

} // namespace toolpopupstest
