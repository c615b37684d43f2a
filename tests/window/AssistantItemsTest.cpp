#include "WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "app/KPAssistantMenus.h"
#include "app/KPOnlineService.h"
#include "app/KPSourceControllerBase.h"
#include "app/KPTemplateControllerU.h"
#include "app/KPTemplateItem.h"
#include "model/KPDocumentLayout.h"
#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"
#include "window/KPAssistantRunner.h"
#include "window/KPToolbar.h"
#include "window/KPToolbarCustomizationDialog.h"
#include "window/KPWindowControllerToolbar.h"
#include "window/KPWindowSetup.h"
#include "window/QNToolbarItem.h"
#include "window/KPWindowServices.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

using namespace windowtest;

namespace {

// An online service that can or cannot open the assistant, and says why not.
class AssistantService : public KPOnlineService
{
public:
    explicit AssistantService(QString reason)
        : reason(std::move(reason))
    {
    }
    bool hasLoggedIn() const override { return false; }
    bool useGARLogin() const override { return false; }
    std::optional<KPOnlineAccountRecord> info() const override { return std::nullopt; }
    void doLogin() override { }
    void doLogout() override { }
    bool makeAccountProfileURL(URLCompletion) override { return false; }
    bool makeZentalyOnlineURL(URLCompletion) override { return false; }
    bool makeZentalyDriveURL(URLCompletion) override { return false; }
    void presentError(const QString &) override { }
    QString assistantUnavailableReason() const override { return reason; }

    QString reason;
};

// What the assistant was opened with, once per opening.
struct Openings
{
    QList<QVariantMap> options;
    QList<KPWindowController *> windows;
};

QAction *assistantItem(QMenu *menu)
{
    for (QAction *item : menu ? menu->actions() : QList<QAction *>()) {
        if (item->property("tag").toInt() == 3010)
            return item;
    }
    return nullptr;
}

QMenu *menuTitled(QMainWindow *window, const QString &title)
{
    for (QAction *item : window->menuBar()->actions()) {
        if (item->menu() && item->text() == title)
            return item->menu();
    }
    return nullptr;
}

void forgetSavedToolbar()
{
    platform::UserDefaults::standard().removeObject(
        KPToolbar::configurationKey(KPWindowController_Toolbar::toolbarIdentifier));
}

class AssistantItemsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        forgetSavedToolbar();
        WindowTest::SetUp();
        services->runAssistant = [this](KPWindowController *window, const QVariantMap &options) {
            opened.windows << window;
            opened.options << options;
        };
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        KPOnlineService::install(nullptr);
        forgetSavedToolbar();
    }
    // Shows the window as the program does and looks at its Edit menu as it opens.
    QAction *shownEditAssistant()
    {
        EXPECT_TRUE(showWindowOn(*controller, document));
        QMenu *edit = menuTitled(controller->window(), QStringLiteral("&Edit"));
        EXPECT_TRUE(edit);
        if (!edit)
            return nullptr;
        Q_EMIT edit->aboutToShow();
        return assistantItem(edit);
    }

    Openings opened;
    KPWindowServicesScope services;
    // Outlives the window, which asks it until it is gone.
    AssistantService available { QString() };
};

} // namespace

// Without an account or a chat service nothing offers to open the
// assistant, and the items that could say why.
TEST_F(AssistantItemsTest, UnavailableItemsSayWhy)
{
    const struct {
        std::shared_ptr<AssistantService> service;
        QString reason;
    } cases[] = {
        { nullptr, KPAssistantMenus::notConfiguredReason() },
        { std::make_shared<AssistantService>("Your account does not include the assistant."),
            "Your account does not include the assistant." },
    };
    for (const auto &c : cases) {
        KPOnlineService::install(c.service.get());
        controller = std::make_unique<KPWindowController>();
        QAction *item = shownEditAssistant();
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->isVisible());
        EXPECT_FALSE(item->isEnabled());
        EXPECT_EQ(item->toolTip(), c.reason);
        EXPECT_GT(item->menu()->actions().size(), 1) << "the commands are there for when it is enabled";
        EXPECT_FALSE(controller->toolbar()->itemWithIdentifier(QStringLiteral("KPAI")));
        {
            KPToolbarCustomizationDialog palette(controller->toolbar(), controller->window());
            EXPECT_FALSE(palette.availableIdentifiers().contains(QStringLiteral("KPAI")));
        }
        // The topic's context menu says the same.
        QAction *context = assistantItem(controller->branchMenu());
        ASSERT_TRUE(context);
        Q_EMIT controller->branchMenu()->aboutToShow();
        EXPECT_FALSE(context->isEnabled());
        EXPECT_EQ(context->toolTip(), c.reason);
        // A command sent anyway opens nothing.
        select({ a.get() });
        KPActionRouter::shared().validateActions();
        EXPECT_FALSE(item->menu()->actions().first()->isEnabled());
        controller.reset();
        KPOnlineService::install(nullptr);
    }
    EXPECT_TRUE(opened.options.isEmpty());
}

// With the assistant available it opens from the Edit menu's commands, the
// topic's context menu and the toolbar's pull-down, each with its command.
TEST_F(AssistantItemsTest, OpensFromMenusAndToolbar)
{
    KPOnlineService::install(&available);
    // A window opened once the assistant can open, as at start-up, with
    // the default items.
    controller.reset();
    forgetSavedToolbar();
    controller = std::make_unique<KPWindowController>();
    QAction *item = shownEditAssistant();
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->statusTip().isEmpty()) << "no reason to give";

    // The whole document selected: there is no text to work on.
    select({ node() });
    KPActionRouter::shared().validateActions();
    QAction *first = item->menu()->actions().first();
    ASSERT_EQ(first->objectName(), QStringLiteral("performAISuggestion"));
    EXPECT_FALSE(first->isEnabled());

    select({ a.get() });
    KPActionRouter::shared().validateActions();
    ASSERT_TRUE(first->isEnabled());
    first->trigger();
    ASSERT_EQ(opened.options.size(), 1);
    EXPECT_EQ(opened.windows.first(), controller.get());
    EXPECT_EQ(opened.options.first(), first->data().toMap());
    EXPECT_FALSE(opened.options.first().isEmpty());

    QAction *context = assistantItem(controller->branchMenu());
    ASSERT_TRUE(context);
    Q_EMIT controller->branchMenu()->aboutToShow();
    ASSERT_TRUE(context->isEnabled());
    KPActionRouter::shared().validateActions();
    context->menu()->actions().first()->trigger();
    EXPECT_EQ(opened.options.size(), 2);

    QNToolbarItem *toolbarItem = controller->toolbar()->itemWithIdentifier(QStringLiteral("KPAI"));
    ASSERT_TRUE(toolbarItem) << "offered by default once the assistant can open";
    ASSERT_TRUE(toolbarItem->popUpMenu());
    EXPECT_EQ(toolbarItem->popUpMenu()->actions().size(), item->menu()->actions().size());
    controller->toolbar()->validateVisibleItems();
    ASSERT_TRUE(toolbarItem->isEnabled());
    ASSERT_TRUE(toolbarItem->sendAction());
    ASSERT_EQ(opened.options.size(), 3);
    EXPECT_TRUE(opened.options.last().isEmpty()) << "the button itself asks with the default options";
}

// A window open while the assistant becomes available (a sign-in, a chat
// service set in the settings) gains the toolbar's item with its next
// vetting of commands, and loses it when the assistant goes again.
TEST_F(AssistantItemsTest, TheToolbarItemFollowsTheAssistantWhileTheWindowIsOpen)
{
    AssistantService later { KPAssistantMenus::notConfiguredReason() };
    KPOnlineService::install(&later);
    controller.reset();
    controller = std::make_unique<KPWindowController>();
    ASSERT_TRUE(shownEditAssistant());
    EXPECT_FALSE(controller->toolbar()->itemWithIdentifier(QStringLiteral("KPAI")));

    later.reason.clear();
    KPActionRouter::shared().validateActions();
    QNToolbarItem *item = controller->toolbar()->itemWithIdentifier(QStringLiteral("KPAI"));
    ASSERT_TRUE(item) << "the open window offers it at once";
    ASSERT_TRUE(item->popUpMenu());
    EXPECT_GT(item->popUpMenu()->actions().size(), 1);
    select({ a.get() });
    KPActionRouter::shared().validateActions();
    item = controller->toolbar()->itemWithIdentifier(QStringLiteral("KPAI"));
    ASSERT_TRUE(item && item->isEnabled());
    ASSERT_TRUE(item->sendAction());
    EXPECT_EQ(opened.options.size(), 1);

    later.reason = QStringLiteral("Your account does not include the assistant.");
    KPActionRouter::shared().validateActions();
    EXPECT_FALSE(controller->toolbar()->itemWithIdentifier(QStringLiteral("KPAI")));
    controller.reset();
}

// The start screen's assistant button: enabled for a map's base document
// while the assistant can open, which it then opens on the new map's
// central topic; otherwise disabled with the reason.
TEST_F(AssistantItemsTest, StartScreenStartsTheAssistantOnANewMap)
{
    platform::AlertPresenter::setScriptedResponder([](const platform::AlertRequest &) { return 0; });
    if (KPTemplateControllerU::hasSharedController())
        delete &KPTemplateControllerU::sharedController();
    delete &KPAppController::sharedController();
    KPAppController application;
    KPWindowSetup::install(application);
    KPTemplateControllerU &start = KPTemplateControllerU::sharedController();
    start.show();
    turnRunLoop();
    auto *base = qobject_cast<KPSourceControllerBase *>(start.activeSourcesController());
    ASSERT_TRUE(base);
    const QList<KPTemplateItem *> items = base->activeItems();
    qsizetype map = -1;
    qsizetype other = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const qint32 tag = KPDocumentLayoutTagForName(items.at(i)->attribute(QStringLiteral("ZTLayoutName")).toString());
        (KPDocumentLayoutTypeForTag(tag) == KPDocumentLayoutTypeMap ? map : other) = i;
    }
    ASSERT_GE(map, 0);
    ASSERT_GE(other, 0);

    ASSERT_TRUE(base->selectTemplateAtIndex(map));
    start.updateUI();
    EXPECT_TRUE(start.aiButton()->isVisible());
    EXPECT_FALSE(start.aiButton()->isEnabled());
    EXPECT_EQ(start.aiButton()->toolTip(), KPAssistantMenus::notConfiguredReason());

    // Set up in another window while the start screen stays open: coming
    // back to it finds the button enabled.
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    turnRunLoop();
    KPOnlineService::install(&available);
    QApplication::setActiveWindow(&start);
    turnRunLoop();
    EXPECT_TRUE(start.aiButton()->isEnabled());
    EXPECT_TRUE(start.aiButton()->toolTip().isEmpty());

    ASSERT_TRUE(base->selectTemplateAtIndex(other));
    start.updateUI();
    EXPECT_FALSE(start.aiButton()->isEnabled()) << "only a map starts the assistant";
    ASSERT_TRUE(base->selectTemplateAtIndex(map));
    start.updateUI();
    ASSERT_TRUE(start.aiButton()->isEnabled());
    EXPECT_TRUE(start.aiButton()->toolTip().isEmpty());
    QTest::mouseClick(start.aiButton(), Qt::LeftButton);
    turnRunLoop();
    ASSERT_EQ(application.documentWindows().size(), 1);
    auto *window = qobject_cast<KPWindowController *>(KPActionRouter::windowDelegate(application.documentWindows().first()));
    ASSERT_TRUE(window);
    ASSERT_EQ(opened.windows.size(), 1);
    EXPECT_EQ(opened.windows.first(), window);
    EXPECT_TRUE(opened.options.first().isEmpty());
    EXPECT_EQ(window->selection()->firstNode(), window->documentNode()->rootBranches().first().get());
    EXPECT_TRUE(application.applicationShouldTerminate());
    KPOnlineService::install(nullptr);
    delete &KPTemplateControllerU::sharedController();
    platform::AlertPresenter::setScriptedResponder({});
}
