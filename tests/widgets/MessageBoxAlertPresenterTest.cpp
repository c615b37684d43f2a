/*
 * Runs the alert panel functions against real message boxes, with the presenter under test
 * installed as the current one by the fixture. A panel call returns only when its box has ended,
 * so each test first queues a zero timer. The timer fires in the box's own event loop, finds the
 * box as the active modal widget and ends it, and the panel call then returns the answer to
 * compare.
 */
#include "widgets/MessageBoxAlertPresenter.h"
#include "foundation/QNAlertPanel.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Presses the button titled `title` of the message box once it is shown,
// and notes what the box showed.
struct BoxClicker
{
    // Left empty, it matches the first button in the box's list.
    QString title;
    QString text;
    QString informativeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultTitle;

    // Call this before the panel function, which does not return until the box ends. The timer
    // keeps `this`, so the clicker has to live until it has fired.
    void arm()
    {
        QTimer::singleShot(0, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Everything is noted before the click, because the click ends the box.
            text = box->text();
            informativeText = box->informativeText();
            icon = box->icon();
            defaultTitle = box->defaultButton() ? box->defaultButton()->text() : QString();
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == title || title.isEmpty()) {
                    button->click();
                    return;
                }
            }
            // With no matching button the box would stay open and the test would hang in its modal
            // loop, so the failure is recorded and the box is ended by hand.
            ADD_FAILURE() << "no button " << title.toStdString();
            box->done(0);
        });
    }
};

class MessageBoxAlertPresenterTest : public ::testing::Test
{
protected:
    // The presenter is a member of the fixture and is registered by address. TearDown clears the
    // registration before the member is destroyed, so no later alert reaches a dead object.
    void SetUp() override { platform::AlertPresenter::setCurrent(&presenter); }
    void TearDown() override { platform::AlertPresenter::setCurrent(nullptr); }

    MessageBoxAlertPresenter presenter;
};

} // namespace

TEST_F(MessageBoxAlertPresenterTest, ClickedButtonsAnswerTheirValues)
{
    // The answers follow the order of the titles in the panel call, not their wording: first 1,
    // second 0, third -1. The first stays the default button whichever one is pressed.
    for (const auto &[title, answer] : { std::pair { QStringLiteral("Save"), 1L },
             { QStringLiteral("Cancel"), 0L }, { QStringLiteral("Discard"), -1L } }) {
        BoxClicker clicker { title };
        clicker.arm();
        EXPECT_EQ(QNRunCriticalAlertPanel(QStringLiteral("Save changes?"),
                      QStringLiteral("They are lost otherwise."), QStringLiteral("Save"),
                      QStringLiteral("Cancel"), QStringLiteral("Discard")),
            answer);
        EXPECT_EQ(clicker.text, "Save changes?");
        EXPECT_EQ(clicker.informativeText, "They are lost otherwise.");
        EXPECT_EQ(clicker.icon, QMessageBox::Critical);
        EXPECT_EQ(clicker.defaultTitle, "Save");
    }
}

TEST_F(MessageBoxAlertPresenterTest, WithoutTitlesTheBoxShowsItsOwnButton)
{
    // No title is set, so the clicker presses whatever button the box provides for itself.
    BoxClicker clicker;
    clicker.arm();
    EXPECT_EQ(QNRunInformationalAlertPanel(QStringLiteral("Done"), QString()),
        platform::AlertPresenter::FirstButtonReturn);
    EXPECT_EQ(clicker.icon, QMessageBox::Information);
}

// Escape, the title bar and a box lost from outside answer its Cancel
// button, or the No of a question without one, not the first button's work.
TEST_F(MessageBoxAlertPresenterTest, EscapeTheTitleBarAndALostBoxAnswerCancel)
{
    const std::function<void(QMessageBox *)> ways[] {
        [](QMessageBox *box) { QTest::keyClick(box->windowHandle(), Qt::Key_Escape); },
        [](QMessageBox *box) { box->windowHandle()->close(); },
        [](QMessageBox *box) { box->reject(); },
    };
    const std::pair<QString, QString> questions[] {
        { QStringLiteral("OK"), QStringLiteral("Cancel") },
        { QStringLiteral("Yes"), QStringLiteral("No") },
    };
    for (const auto &[yes, no] : questions) {
        for (const auto &way : ways) {
            bool ended = false;
            // Capturing locals by reference works because the timer fires inside the panel call
            // below, while both are still in scope.
            QTimer::singleShot(0, [&way, &ended] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                way(box);
                // Noted before the fallback done(0), so a box that only the fallback could end
                // still fails the check on `ended`, whatever the panel call answers.
                ended = !box->isVisible();
                // A box that refused to end is ended by the test.
                if (box->isVisible())
                    box->done(0);
            });
            EXPECT_EQ(QNRunCriticalAlertPanel(QStringLiteral("Change the mode?"), QString(), yes, no),
                0L)
                << no.toStdString();
            EXPECT_TRUE(ended) << no.toStdString();
        }
    }
}
