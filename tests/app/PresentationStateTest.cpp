/*
 * Toggles presentation mode on a fake window, once to start and once to stop, and checks what the
 * controller did to it. The fake registers itself for a plain widget, and the controller is handed
 * only that widget, so it has to find the fake through the registrations. Each hook that matters
 * appends a word to a list, which lets a table row check the order of the steps as well as the
 * final state.
 */
#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "app/KPDocumentWindowing.h"
#include "views/KPWindowControlling.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A document window as the presentation sees it: a layout, a full-screen
// state and the hooks it is driven through.
class FakeWindow : public QObject, public KPWindowControlling, public KPDocumentWindowing
{
public:
    explicit FakeWindow(qint32 layout, bool fullScreen)
        : layout(layout)
        , fullScreen(fullScreen)
    {
        KPWindowControlling::registerWindow(&window, this);
        KPActionRouter::shared().setWindowDelegate(&window, this);
    }
    // The body runs before the member widget is destroyed, so the registration is withdrawn while
    // its key is still a live widget.
    ~FakeWindow() override { KPWindowControlling::registerWindow(&window, nullptr); }

    KPDocument *document() const override { return nullptr; }
    KPDocumentNode *documentNode() const override { return nullptr; }
    KPLayoutContext *layoutContext() const override { return nullptr; }
    void enterPresentationMode() override { calls << QStringLiteral("enter"); }
    void leavePresentationMode() override { calls << QStringLiteral("leave"); }
    bool isFullScreenMode() const override { return fullScreen; }
    void toggleFullScreenMode(QObject *) override
    {
        // The test calls this too when it plays the user, so "full" in the list can come from
        // either side.
        fullScreen = !fullScreen;
        calls << QStringLiteral("full");
    }
    qint32 documentLayout() const override { return layout; }
    QMenu *branchInfoMenu() const override { return nullptr; }
    void synchronizeWindowTitleWithDocumentName() override { }
    void updateUIForCurrentProfile() override { }

    QWidget window;
    qint32 layout;
    bool fullScreen;
    QStringList calls;
};

TEST(PresentationStateTest, FullScreenIsLeftOnlyWhenThePresentationTurnedItOn)
{
    struct Case
    {
        const char *name;
        qint32 layout;
        bool fullBefore;
        bool userLeavesFullScreen;
        bool presents;
        bool fullAfter;
        QStringList calls;
    };
    // In the first row the controller makes both "full" calls. In the third the second "full" is
    // the user's: the window is then no longer full screen, and the controller adds only "leave".
    const QList<Case> cases {
        { "normal window", 0, false, false, true, false,
            { "enter", "full", "full", "leave" } },
        { "already full screen", 1, true, false, true, true, { "enter", "leave" } },
        { "full screen left by hand meanwhile", 6, false, true, true, false,
            { "enter", "full", "full", "leave" } },
        { "kanban, as a script asks", 400, false, false, true, false,
            { "enter", "full", "full", "leave" } },
        { "Gantt chart", 200, false, false, false, false, {} },
        { "outline", 100, true, false, false, true, {} },
    };
    KPAppController &application = KPAppController::sharedController();
    for (const Case &test : cases) {
        // A new window per row starts with an empty call list, while the controller is shared, so
        // each row has to end with presentation off.
        FakeWindow fake(test.layout, test.fullBefore);
        application.togglePresentationModeOfWindow(&fake.window);
        EXPECT_EQ(application.isPresentationMode(), test.presents) << test.name;
        if (test.presents) {
            EXPECT_EQ(application.presentingWindow(), &fake.window) << test.name;
            EXPECT_TRUE(fake.fullScreen) << test.name;
            if (test.userLeavesFullScreen)
                fake.toggleFullScreenMode(nullptr);
            application.togglePresentationModeOfWindow(&fake.window);
        }
        EXPECT_FALSE(application.isPresentationMode()) << test.name;
        EXPECT_EQ(fake.fullScreen, test.fullAfter) << test.name;
        EXPECT_EQ(fake.calls, test.calls) << test.name;
    }
}

} // namespace
