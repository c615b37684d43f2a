#include "WindowTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPTextCell.h"
#include "styles/PMBranchStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>

using namespace windowtest;

namespace {

// The window shown and active with the map holding the keyboard; A in a
// serif at 31 points, B in a sans at 17.
class FontPanelTest : public WindowTest
{
protected:
    void showMapWithTwoFonts()
    {
        QMainWindow *window = controller->window();
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        controller->documentView()->setFocus();
        a->branchStyle()->setBranchTextFont(QFont(QStringLiteral("Serif"), 31));
        b->branchStyle()->setBranchTextFont(QFont(QStringLiteral("Sans"), 17));
    }
};

// The font panel shows the last selected topic's font, follows the
// selection while the map has the keyboard, and stays as it is otherwise.
TEST_F(FontPanelTest, ShowsTheSelectedTopicsFont)
{
    ASSERT_NO_FATAL_FAILURE(showMapWithTwoFonts());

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

// A size chosen in the panel reaches every selected topic, and each keeps
// its own family; nothing changes while the map does not have the keyboard.
TEST_F(FontPanelTest, ChangesTheSelectedTopicsFonts)
{
    ASSERT_NO_FATAL_FAILURE(showMapWithTwoFonts());
    QMainWindow *window = controller->window();
    const QString familyA = a->branchStyle()->branchTextFont()->family();
    const QString familyB = b->branchStyle()->branchTextFont()->family();
    ASSERT_NE(familyA, familyB);
    select({ a.get(), b.get() });
    turnRunLoop();
    controller->showFontPanel(nullptr);
    QFontDialog *panel = KPWindowController::sharedFontPanel();
    ASSERT_TRUE(panel);
    QFont chosen = panel->currentFont();
    ASSERT_EQ(chosen.pointSize(), 17);
    chosen.setPointSize(24);
    panel->setCurrentFont(chosen);
    EXPECT_EQ(a->branchStyle()->branchTextFont()->pointSize(), 24);
    EXPECT_EQ(a->branchStyle()->branchTextFont()->family(), familyA);
    EXPECT_EQ(b->branchStyle()->branchTextFont()->pointSize(), 24);
    EXPECT_EQ(b->branchStyle()->branchTextFont()->family(), familyB);
    EXPECT_NE(root->branchStyle()->branchTextFont().value_or(QFont()).pointSize(), 24);

    window->setFocus();
    controller->documentView()->clearFocus();
    chosen.setPointSize(12);
    panel->setCurrentFont(chosen);
    EXPECT_EQ(a->branchStyle()->branchTextFont()->pointSize(), 24);
    panel->hide();
}

// The panel's Underline and Strikeout reach the selected topics: stored
// in their text style and drawn by their titles; unticked, they go again.
TEST_F(FontPanelTest, UnderlineAndStrikeoutReachTheSelectedTopics)
{
    ASSERT_NO_FATAL_FAILURE(showMapWithTwoFonts());
    select({ a.get(), b.get() });
    turnRunLoop();
    controller->showFontPanel(nullptr);
    QFontDialog *panel = KPWindowController::sharedFontPanel();
    ASSERT_TRUE(panel);
    const auto box = [panel](const QString &text) -> QCheckBox * {
        for (QCheckBox *check : panel->findChildren<QCheckBox *>())
            if (check->text().remove(QLatin1Char('&')) == text)
                return check;
        return nullptr;
    };
    QCheckBox *underline = box(QStringLiteral("Underline"));
    QCheckBox *strike = box(QStringLiteral("Strikeout"));
    ASSERT_TRUE(underline && strike);
    ASSERT_FALSE(underline->isChecked());
    KPLayoutContext *context = controller->layoutContext();
    const auto titleFont = [context](KPBranchNode *branch) {
        context->performLayoutIfNeeded();
        return context->branchCellForNode(branch)->titleCell()->font();
    };

    QTest::mouseClick(underline, Qt::LeftButton, {}, QPoint(4, underline->height() / 2));
    for (KPBranchNode *branch : { a.get(), b.get() }) {
        EXPECT_TRUE(branch->branchStyle()->branchTextAttributes().underline);
        EXPECT_TRUE(titleFont(branch).underline());
        EXPECT_EQ(branch->branchStyle()->branchTextFont()->pointSize(), branch == a.get() ? 31 : 17)
            << "the sizes stay";
    }
    EXPECT_FALSE(root->branchStyle()->branchTextAttributes().underline);
    QTest::mouseClick(strike, Qt::LeftButton, {}, QPoint(4, strike->height() / 2));
    EXPECT_TRUE(titleFont(a.get()).strikeOut());

    QTest::mouseClick(underline, Qt::LeftButton, {}, QPoint(4, underline->height() / 2));
    for (KPBranchNode *branch : { a.get(), b.get() }) {
        EXPECT_FALSE(branch->branchStyle()->branchTextAttributes().underline);
        EXPECT_FALSE(titleFont(branch).underline());
        EXPECT_TRUE(titleFont(branch).strikeOut());
    }

    // Opened again on a topic, the panel shows its text's effects.
    panel->hide();
    ASSERT_NO_FATAL_FAILURE(showMapWithTwoFonts());
    select({ root.get() });
    controller->showFontPanel(nullptr);
    EXPECT_FALSE(strike->isChecked());
    panel->hide();
    select({ b.get() });
    controller->showFontPanel(nullptr);
    EXPECT_TRUE(strike->isChecked());
    EXPECT_FALSE(underline->isChecked());
    panel->hide();
}

} // namespace
