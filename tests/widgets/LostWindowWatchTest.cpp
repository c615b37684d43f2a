#include "widgets/LostWindowWatch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#if __has_include(<xcb/xcb.h>)
#include "support/LostWindows.h"

namespace {

void destroyAndTurn(QWidget *window)
{
    destroyFromOutside(window);
    QCoreApplication::processEvents();
}

class Refusing : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

class LostWindowWatchTest : public ::testing::Test
{
protected:
    LostWindowWatch watch;
    QMainWindow main;
    QLineEdit *field = new QLineEdit(&main);

    void SetUp() override
    {
        main.setCentralWidget(field);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        field->setFocus();
    }
    // Typing reaches the main window through the window system, as a
    // user's keys do, or is held back by a modal window.
    bool takesKeys()
    {
        field->clear();
        for (const char key : { 'o', 'k' })
            QTest::keyClick(main.windowHandle(), key);
        return field->text() == QStringLiteral("ok");
    }
};

// A modal sheet destroyed from outside is cancelled, its modal state ends
// and the main window takes keys again; opened again, it gets a new native
// window.
TEST_F(LostWindowWatchTest, ALostSheetIsCancelledAndOpensAgain)
{
    QDialog sheet(&main);
    sheet.setWindowModality(Qt::WindowModal);
    QSignalSpy finished(&sheet, &QDialog::finished);
    sheet.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    const WId first = sheet.windowHandle()->winId();
    EXPECT_FALSE(takesKeys());

    destroyAndTurn(&sheet);
    EXPECT_FALSE(sheet.isVisible());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), QDialog::Rejected);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(takesKeys());

    sheet.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    EXPECT_NE(sheet.windowHandle()->winId(), first);
    sheet.reject();
}

// A window that will not close comes back in a new native window; the
// program's own destruction of a window, and other windows' events, change
// nothing.
TEST_F(LostWindowWatchTest, AWindowThatWillNotCloseComesBack)
{
    Refusing panel;
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const WId first = panel.windowHandle()->winId();
    destroyAndTurn(&panel);
    EXPECT_TRUE(panel.isVisible());
    ASSERT_TRUE(panel.windowHandle()->handle());
    EXPECT_NE(panel.windowHandle()->winId(), first);

    // The program destroying its own window: Qt forgets the native window
    // before the server tells of it.
    panel.hide();
    const WId own = panel.windowHandle()->winId();
    panel.windowHandle()->destroy();
    tellDestroyedFromOutside(own);
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(panel.windowHandle()->handle());
    EXPECT_TRUE(main.isVisible());
}

} // namespace
#endif
