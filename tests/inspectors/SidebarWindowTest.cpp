#include "window/WindowTestSupport.h"

#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorSegmented.h"
#include "inspectors/KPInspectorsSetup.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentLayout.h"
#include "platform/UndoManager.h"
#include "webhost/KPHtmlLayoutView.h"
#include "webhost/document/ZTHostAPI.h"
#include "window/KPWindowServices.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace windowtest;

namespace {

bool waitUntil(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(20000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

class SidebarWindowTest : public WindowTest
{
protected:
    KPWindowServicesScope services;
    // Panes are made with the window's manager, so they register first.
    void SetUp() override
    {
        KPInspectorsSetup::install(services.services());
        WindowTest::SetUp();
    }
};

// What is typed right after the menu item goes into the new comment, as
// typing over any selected floating text does, and Return ends it; also
// when the keyboard was in the sidebar's title field, which the comment's
// pane hides: the keys went nowhere and Return added a topic.
TEST_F(SidebarWindowTest, TextTypedAfterANewFloatingCommentIsItsText)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    controller->activateInspector(0);
    select({ a.get() });
    turnRunLoop();
    QLineEdit *title = nullptr;
    for (QLineEdit *line : controller->window()->findChildren<QLineEdit *>()) {
        if (line->isVisible() && line->text() == a->title())
            title = line;
    }
    ASSERT_TRUE(title);
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    ASSERT_TRUE(title->hasFocus());
    const qsizetype topics = node()->allBranches().size();
    QAction *item = controller->actionNamed(QStringLiteral("addFloatingComment"));
    ASSERT_TRUE(item);
    item->trigger();
    turnRunLoop();
    auto *comment = qobject_cast<KPCommentNode *>(selected());
    ASSERT_NE(comment, nullptr);
    pauseBetweenEdits();
    // Each key goes where the keyboard is: the first one opens the editor.
    for (const QChar letter : QStringLiteral("Plan")) {
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClicks(QApplication::focusWidget(), letter);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    turnRunLoop();
    EXPECT_EQ(comment->title(), QStringLiteral("Plan"));
    EXPECT_EQ(node()->allBranches().size(), topics);
    node()->undoManager()->undo();
    turnRunLoop();
    EXPECT_EQ(node()->comments().size(), 1);
    EXPECT_EQ(comment->title(), QStringLiteral("(new comment)"));
    node()->undoManager()->undo();
    turnRunLoop();
    EXPECT_TRUE(node()->comments().isEmpty());
}

// A style is designed in the format panes: a style template opens with the
// Format panes in the sidebar, a map as it was.
TEST_F(SidebarWindowTest, AStyleTemplateOpensWithTheFormatPanes)
{
    KPInspectorManager *manager = KPInspectorManager::forController(controller.get());
    ASSERT_NE(manager, nullptr);
    const qint32 mapType = manager->activeInspectorType();
    KPDocument style;
    ASSERT_TRUE(style.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    style.documentNode()->setStyleTemplate(true);
    style.documentNode()->addRootBranch(branchTitled(QStringLiteral("Central")));
    KPWindowController styleWindow;
    ASSERT_TRUE(showWindowOn(styleWindow, style));
    KPInspectorManager *styleManager = KPInspectorManager::forController(&styleWindow);
    ASSERT_NE(styleManager, nullptr);
    EXPECT_EQ(styleManager->activeInspectorType(), 2);
    EXPECT_NE(mapType, 2);
}

// A topic chosen in a page's drawing is the window's selection as one chosen
// on the map: the sidebar turns to it and offers its dates.
TEST_F(SidebarWindowTest, ATopicChosenInTheTimelinePageShowsInTheSidebar)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPInspectorManager *manager = KPInspectorManager::forController(controller.get());
    ASSERT_NE(manager, nullptr);
    controller->setDocumentLayout(KPDocumentLayoutTimelineWeb);
    auto *web = qobject_cast<KPHtmlLayoutView *>(controller->documentView());
    ASSERT_TRUE(web);
    ASSERT_TRUE(waitUntil([web] { return web->api() && web->api()->viewReady(); }));
    bool clicked = false;
    ASSERT_TRUE(waitUntil([&] {
        web->api()->jsEval(QStringLiteral("(function (entry) { if (entry) entry.click(); return Boolean(entry); })"
                                          "(document.querySelector('.undated li[data-oid=\"%1\"]'))")
                               .arg(a->uniqueId()),
            [&](const QVariant &value, const QString &) { clicked = value.toBool(); });
        QTest::qWait(50);
        return clicked;
    }));
    ASSERT_TRUE(waitUntil([&] { return selected() == a.get(); }));
    EXPECT_TRUE(waitUntil([&] { return manager->tabBar() && manager->tabBar()->selectedLabel() == QStringLiteral("Topic"); }));
    bool offered = false;
    for (auto *field : controller->window()->findChildren<QLineEdit *>(QStringLiteral("beginDateField")))
        offered = offered || field->isVisible();
    EXPECT_TRUE(offered);
}

// The topic pane is taller than the sidebar: its scroll bar stands beside
// the fields, each of which shows whole, spin buttons and all.
TEST_F(SidebarWindowTest, TheTopicPaneFitsBesideItsScrollBar)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPInspectorManager *manager = KPInspectorManager::forController(controller.get());
    ASSERT_NE(manager, nullptr);
    select({ a.get() });
    ASSERT_TRUE(waitUntil([&] { return manager->tabBar() && manager->tabBar()->selectedLabel() == QStringLiteral("Topic"); }));
    QScrollArea *scroll = manager->scrollView();
    ASSERT_TRUE(scroll && scroll->widget());
    ASSERT_TRUE(scroll->verticalScrollBar()->isVisible()) << "the pane is meant to scroll here";
    const int visibleWidth = scroll->viewport()->width();
    int spins = 0;
    for (QAbstractSpinBox *spin : scroll->widget()->findChildren<QAbstractSpinBox *>()) {
        if (!spin->isVisible())
            continue;
        ++spins;
        const QPoint right = spin->mapTo(scroll->viewport(), QPoint(spin->width(), 0));
        EXPECT_LE(right.x(), visibleWidth) << spin->objectName().toStdString();
    }
    EXPECT_GT(spins, 0);
}

// A wheel turned over the Document pane scrolls it: the pop-up under the
// pointer keeps its choice, and takes no keyboard from the wheel. Once the
// user gives it the keyboard (Tab, a click), the wheel steps through it.
TEST_F(SidebarWindowTest, PopUpsOfThePanesTakeTheWheelOnlyWithTheKeyboard)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    controller->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    KPInspectorManager *manager = KPInspectorManager::forController(controller.get());
    ASSERT_NE(manager, nullptr);
    manager->setActiveInspectorType(0);
    select({ node() });
    ASSERT_TRUE(waitUntil([&] {
        return manager->tabBar()
            && manager->tabBar()->selectedLabel() == QStringLiteral("Document");
    }));
    QScrollArea *scroll = manager->scrollView();
    ASSERT_TRUE(scroll && scroll->widget());
    QComboBox *scheme = nullptr;
    for (QComboBox *box : scroll->widget()->findChildren<QComboBox *>()) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        if (box->isVisible() && items == KPWindowController::numberingSchemeTitles())
            scheme = box;
    }
    ASSERT_NE(scheme, nullptr) << "the numbering scheme's pop-up";
    const auto numbering = node()->documentNumbering();
    const int shown = scheme->currentIndex();
    ASSERT_LT(shown + 1, scheme->count());
    const auto turnWheel = [scheme] {
        const QPoint at = scheme->rect().center();
        QWheelEvent wheel(at, scheme->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scheme, &wheel);
        turnRunLoop();
    };
    EXPECT_NE(scheme->focusPolicy(), Qt::WheelFocus) << "a turn of the wheel gives no keyboard";
    turnWheel();
    EXPECT_EQ(scheme->currentIndex(), shown);
    EXPECT_EQ(node()->documentNumbering(), numbering) << "the map keeps its scheme";

    scheme->setFocus(Qt::TabFocusReason);
    turnWheel();
    EXPECT_EQ(scheme->currentIndex(), shown + 1) << "with the keyboard it steps";
}

} // namespace
