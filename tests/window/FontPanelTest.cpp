#include "WindowTestSupport.h"

#include "layout/KPLayoutContext.h"
#include "styles/PMBranchStyle.h"

#include <QApplication>
#include <QFontDialog>

using namespace windowtest;

namespace {

// The font panel shows the last selected topic's font, follows the
// selection while the map has the keyboard, and stays as it is otherwise.
TEST_F(WindowTest, FontPanelShowsTheSelectedTopicsFont)
{
    QMainWindow *window = controller->window();
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    controller->documentView()->setFocus();
    a->branchStyle()->setBranchTextFont(QFont(QStringLiteral("Serif"), 31));
    b->branchStyle()->setBranchTextFont(QFont(QStringLiteral("Sans"), 17));

    select({ a.get() });
    controller->showFontPanel(nullptr);
    QFontDialog *panel = KPWindowController::sharedFontPanel();
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_EQ(panel->currentFont().pointSize(), 31);

    select({ root.get(), b.get() });
    turnRunLoop();
    EXPECT_EQ(panel->currentFont().pointSize(), 17) << "the last selected topic";

    // Typing elsewhere: the panel keeps what it shows.
    panel->activateWindow();
    panel->setFocus();
    controller->documentView()->clearFocus();
    select({ a.get() });
    turnRunLoop();
    EXPECT_EQ(panel->currentFont().pointSize(), 17);
    panel->hide();
}

} // namespace
