/*
 * Tests palettes that share one popover and the attach tools built on them. A palette counts as
 * active while the shared popover shows its view, so showing another palette or dismissing the
 * popover directly must end that state too. The tools look up the active document window, enable
 * the commands it can run, and send the chosen one after their palette has closed, which takes a
 * turn of the event loop.
 */
#include "WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "widgets/QNPopoverController.h"
#include "window/KPAttachToolsController.h"
#include "window/KPPopoverController.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

namespace {

TEST(PopoverController, TallContentOnSmallScreens)
{
    // A missing screen is treated like a small one: 700 is cut to 600 both there and on 768, yet
    // stays 700 on 800. Heights up to 600 pass unchanged.
    struct Case
    {
        int content;
        std::optional<int> screen;
        int shown;
    };
    const Case cases[] = {
        { 700, 900, 700 },
        { 700, 768, 600 },
        { 700, std::nullopt, 600 },
        { 600, 700, 600 },
        { 500, 768, 500 },
        { 700, 800, 700 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KPPopoverController::limitedContentHeight(c.content, c.screen), c.shown)
            << c.content << " on " << c.screen.value_or(-1);
    }
    // The click is the centre of a 20 by 20 square: 100 - 10 = 90 and 50 - 10 = 40.
    EXPECT_EQ(KPPopoverController::anchorRectForClick({ 100, 50 }), QRect(90, 40, 20, 20));
}

class TestPalette : public KPPopoverController
{
public:
    // Null until loadView() has run; the view owns the widget as its parent.
    QLineEdit *field = nullptr;

protected:
    QWidget *loadView() override
    {
        auto *view = new QWidget;
        auto *column = new QVBoxLayout(view);
        field = new QLineEdit(view);
        column->addWidget(field);
        view->resize(200, 100);
        return view;
    }
};

TEST(PopoverController, ActiveFromShowingUntilClosed)
{
    QMainWindow window;
    window.resize(400, 300);
    window.show();
    TestPalette palette;
    EXPECT_FALSE(palette.isActive());
    EXPECT_EQ(palette.preferedPosition(), KPPopoverController::MaxYEdge);

    palette.showFromSender(nullptr, &window);
    EXPECT_TRUE(palette.isActive());
    EXPECT_EQ(QNPopoverController::sharedInstance()->contentView(), palette.view());
    windowtest::turnRunLoop();
    EXPECT_TRUE(palette.field->hasFocus()) << "the content takes the keyboard";
    palette.close(nullptr);
    EXPECT_FALSE(palette.isActive());
    EXPECT_FALSE(QNPopoverController::sharedInstance()->popoverVisible());

    // Shown again, a fresh popover; another palette taking it leaves the
    // first inactive.
    auto *button = new QToolButton(&window);
    palette.showFromSender(button, &window);
    EXPECT_TRUE(palette.isActive());
    TestPalette other;
    other.showWithPositioningView(&window);
    EXPECT_FALSE(palette.isActive());
    EXPECT_TRUE(other.isActive());
    // Bypasses other.close(), so the palette must notice a dismissal it did not start.
    QNPopoverController::sharedInstance()->dismissPopover();
    EXPECT_FALSE(other.isActive());
}

// A document window that counts the files it attaches; it has no sound notes yet.
class FileAttachingWindow : public KPWindowController
{
    Q_OBJECT
public:
    int files = 0;
    // Invokable by name through the meta-object; the test reaches it by clicking the tool's
    // button.
    Q_INVOKABLE void attachFile(QObject *) { ++files; }
};

TEST(AttachTools, ToolsOfTheDocumentWindow)
{
    KPAttachToolsController tools;
    {
        // No document window: the tools only close the palette.
        QMainWindow plain;
        plain.show();
        QApplication::setActiveWindow(&plain);
        tools.showWithPositioningView(&plain);
        EXPECT_FALSE(tools.buttonForAction("attachFile")->isEnabled());
        // Called directly, because a click on the disabled button would do nothing.
        tools.attachFile(nullptr);
        EXPECT_FALSE(tools.isActive());
    }

    KPSchedulingSetup::install();
    KPDocument document;
    ASSERT_TRUE(document.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    FileAttachingWindow controller;
    ASSERT_TRUE(windowtest::showWindowOn(controller, document));
    QApplication::setActiveWindow(controller.window());
    ASSERT_EQ(KPAttachToolsController::documentWindowController(), &controller);
    tools.showFromSender(nullptr, controller.window());
    EXPECT_TRUE(tools.buttonForAction("attachFile")->isEnabled());
    EXPECT_FALSE(tools.buttonForAction("attachAudioNote")->isEnabled())
        << "a command the window cannot run yet is disabled";
    EXPECT_TRUE(tools.buttonForAction("attachHyperlink")->isEnabled());

    // The click closes the palette at once but leaves the count at 0; the event loop turn below
    // delivers the command.
    tools.buttonForAction("attachFile")->click();
    EXPECT_FALSE(tools.isActive());
    EXPECT_EQ(controller.files, 0) << "the command waits until the palette is gone";
    windowtest::turnRunLoop();
    EXPECT_EQ(controller.files, 1);
}

} // namespace

#include "PopoverControllerTest.moc"
