/*
 * Drives the document window's toolbar through a real window controller: which items it lists,
 * when they are enabled, how their captions show, and how customising and the skill level change
 * them. A test usually changes the selection, a preference or the level, turns the run loop so
 * that the toolbar can catch up, and then reads the items back. Toolbar configurations and display
 * modes sit in the process-wide user defaults, so the fixture clears them on both sides of each
 * test. The last test needs no window, as it calls the validation rules directly with a table of
 * states.
 */
#include "WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "app/KPPreferences.h"
#include "app/KPPreferencesWindow.h"
#include "app/KPSuggestionCompletion.h"
#include "app/KPSuggestionSources.h"
#include "app/QNProfileManager.h"
#include "layout/KPLayoutContext.h"
#include "platform/UserDefaults.h"
#include "views/KPSuggestionController.h"
#include "views/KPTool.h"
#include "views/KPToolManager.h"
#include "window/KPToolbar.h"
#include "window/KPToolbarCustomizationDialog.h"
#include "window/KPToolbarValidation.h"
#include "window/KPWindowControllerToolbar.h"
#include "window/QNToolbarItem.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

using namespace windowtest;

namespace {

// Both keys are derived from a toolbar's identifier, so two toolbars with two keys each make four
// removals. Without them a customisation accepted in one test would shape the toolbars of the
// windows that later tests open.
void forgetSavedToolbars()
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    for (const QString &identifier : { KPWindowController_Toolbar::toolbarIdentifier,
             KPWindowController_Toolbar::styleToolbarIdentifier }) {
        defaults.removeObject(KPToolbar::configurationKey(identifier));
        defaults.removeObject(KPToolbar::displayModeKey(identifier));
    }
}

// The default items, as the toolbar shows them.
QStringList shownDefaults(const KPWindowController &controller)
{
    // The conditions come from the controller passed in, so a map window and a style template
    // window each get their own list. Comparing against it shows that the toolbar agrees with this
    // function; it does not pin which identifiers the list holds.
    return KPWindowController_Toolbar::defaultItemIdentifiers(controller.toolbarConditions());
}

class DocumentToolbar : public WindowTest
{
protected:
    void SetUp() override
    {
        // Clearing comes before the base set-up, so that a toolbar built there finds nothing saved
        // and starts from the default items.
        forgetSavedToolbars();
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        // The base class takes its window down first; clearing afterwards also removes whatever
        // was saved while that window was still there.
        WindowTest::TearDown();
        forgetSavedToolbars();
    }
    // Gives null when the toolbar holds no item of that name. Tests that use the result at once
    // rely on the item being on the toolbar at that point.
    QNToolbarItem *item(const char *identifier) const
    {
        return controller->toolbar()->itemWithIdentifier(QString::fromLatin1(identifier));
    }
};

} // namespace

TEST_F(DocumentToolbar, ShowsTheDefaultItemsAndVetsThemForTheSelection)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPToolbar *toolbar = controller->toolbar();
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->parentWidget(), controller->window());
    EXPECT_TRUE(toolbar->isVisible());
    EXPECT_EQ(toolbar->identifier(), "KPToolbar");
    EXPECT_EQ(toolbar->itemIdentifiers(), shownDefaults(*controller));

    // Each case: the selection, then which items are enabled. Items whose
    // panes or tools are not built are listed and stay disabled.
    const QStringList notBuilt = { QStringLiteral("KPIcons"), QStringLiteral("KPNarration") };
    // branchItems is the expected state of the two items that need a topic, KPAddPicture and
    // KPFilter; the other built items are expected to be enabled in every round.
    struct Case
    {
        std::initializer_list<KPNode *> selection;
        bool branchItems;
    };
    // The document is selected, then topic A, then the document again. The third round shows that
    // items enabled for a topic go back to disabled, which the first round alone could not tell
    // from items that were never touched.
    for (const Case &c :
        { Case { { node() }, false }, Case { { a.get() }, true }, Case { { node() }, false } }) {
        select(c.selection);
        turnRunLoop();
        for (const QString &identifier : toolbar->itemIdentifiers()) {
            QNToolbarItem *shown = toolbar->itemWithIdentifier(identifier);
            // An identifier may be listed with no item behind it; there is then no enabled state
            // to compare.
            if (!shown)
                continue;
            bool expected = true;
            if (notBuilt.contains(identifier))
                expected = false;
            else if (identifier == "KPAddPicture" || identifier == "KPFilter")
                expected = c.branchItems;
            EXPECT_EQ(shown->isEnabled(), expected)
                << identifier.toStdString() << (c.branchItems ? " with a topic" : " with the map");
        }
    }
    EXPECT_EQ(item("KPFilter")->toolTip(), "Apply Topic Focus");
    EXPECT_EQ(item("KPAddBranch")->label(), "Topic");
    // The picture is there to be looked at. The result of saving is not checked, so a folder that
    // cannot be written to does not fail the test.
    toolbar->grab().save(
        QCoreApplication::applicationDirPath() + QStringLiteral("/document-toolbar.png"));

    // Focusing retitles the focus item at once, through the command's own validation.
    select({ a.get() });
    // The loop above ended with the document selected and the focus item disabled; this turn lets
    // validation see topic A before the action is sent.
    turnRunLoop();
    ASSERT_TRUE(item("KPFilter")->sendAction());
    turnRunLoop();
    EXPECT_EQ(controller->layoutContext()->focusedBranch(), a.get());
    EXPECT_EQ(item("KPFilter")->toolTip(), "Clear Topic Focus");
}

// The Suggestions item turns word completion on and off for every field
// that completes as it is typed, and shows which it is.
TEST_F(DocumentToolbar, TheSuggestionsItemSwitchesWordCompletion)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QVariant kept = defaults.object(KPPreferences::KPActiveSuggestions);
    // Starting from a known off state makes the first press below a switch on, whatever the
    // preference held before the test.
    defaults.setBool(KPPreferences::KPActiveSuggestions, false);
    KPSuggestionCompletion::install();
    const KPSuggestionController &suggestions = KPSuggestionController::sharedController();
    ASSERT_TRUE(showWindowOn(*controller, document));
    turnRunLoop();
    // The local variable has the name of the fixture's lookup method and hides it, hence the
    // explicit this.
    QNToolbarItem *item = this->item("KPSuggestions");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->state());
    EXPECT_FALSE(suggestions.isAutomaticSuggestionsActive());
    // The action carries no value and just toggles, so each expected state rests on the round
    // before: off to on, then on to off. The test thereby ends in the state it began with.
    for (const bool on : { true, false }) {
        ASSERT_TRUE(item->sendAction());
        turnRunLoop();
        EXPECT_EQ(suggestions.isAutomaticSuggestionsActive(), on);
        EXPECT_EQ(item->state(), on);
    }
    // The shared controller outlives the test, so its source is emptied here before the stored
    // preference is put back.
    KPSuggestionController::sharedController().setSource({}, false);
    defaults.setObject(KPPreferences::KPActiveSuggestions, kept);
}

// The Connection item shows pressed while the connection tool runs, however
// it was started, and no longer once the tool has ended, however it ended.
TEST_F(DocumentToolbar, TheConnectionItemShowsWhetherTheToolRuns)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    QApplication::setActiveWindow(controller->window());
    turnRunLoop();
    QNToolbarItem *item = this->item("KPBranchCnct");
    ASSERT_TRUE(item);
    // The tool is recognised by the class name in its meta-object, so its header is not needed
    // here. The match is exact: a subclass would not count as running, and neither does having no
    // current tool.
    const auto running = [] {
        KPTool *tool = KPToolManager::sharedManager().currentTool();
        return tool && tool->metaObject()->className() == QByteArrayLiteral("KPConnectionTool");
    };
    QAction *menuItem = controller->actionNamed(QStringLiteral("makeBranchConnection"));
    ASSERT_TRUE(menuItem);
    const QList<std::pair<const char *, std::function<void()>>> starts {
        { "the toolbar item", [&] { item->sendAction(); } },
        { "the menu item", [&] { menuItem->trigger(); } },
    };
    const QList<std::pair<const char *, std::function<void()>>> ends {
        { "Escape",
            [&] { QTest::keyClick(controller->window()->windowHandle(), Qt::Key_Escape); } },
        { "the command again", [&] { menuItem->trigger(); } },
    };
    // Two ways to start and two ways to end give four rounds. The asserts on the tool stop the
    // test at the first round that goes wrong, because the menu command toggles: with the tool
    // still running, the next start would end it and later messages would mislead.
    for (const auto &[start, starting] : starts) {
        for (const auto &[end, ending] : ends) {
            starting();
            turnRunLoop();
            ASSERT_TRUE(running()) << start;
            EXPECT_TRUE(item->state()) << start;
            ending();
            turnRunLoop();
            ASSERT_FALSE(running()) << end;
            EXPECT_FALSE(item->state()) << start << ", then " << end;
        }
    }
}

// Switched on with every source off, suggestions would offer nothing: the
// preferences open at the sources, and the switch is kept.
TEST_F(DocumentToolbar, SuggestionsSwitchedOnWithoutASourceOpenTheirPreferences)
{
    // A preferences window an earlier test of this program opened is no
    // window this switch opened.
    KPAppController::releaseSharedWindows();
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QVariant kept = defaults.object(KPPreferences::KPActiveSuggestions);
    defaults.setBool(KPPreferences::KPActiveSuggestions, false);
    KPAppController &application = KPAppController::sharedController();
    KPSuggestionSources &sources = KPSuggestionSources::shared();
    // The first press below expects an enabled source, so the shared list is read again instead of
    // being taken as earlier tests left it.
    sources.reload();
    ASSERT_TRUE(showWindowOn(*controller, document));
    turnRunLoop();
    QNToolbarItem *item = this->item("KPSuggestions");
    ASSERT_TRUE(item);

    // No run loop turn stands between this press and the checks: the preference is written, and a
    // window would be opened, before sendAction returns. With a source on, the press changes the
    // preference and opens nothing.
    ASSERT_TRUE(item->sendAction());
    EXPECT_TRUE(defaults.boolValue(KPPreferences::KPActiveSuggestions));
    EXPECT_FALSE(application.preferencesWindow()) << "the system source is on";
    // The preferences are expected on switching on, so the item is switched off here to make the
    // press after the loop a switch on again, this time with no source left.
    ASSERT_TRUE(item->sendAction());
    EXPECT_FALSE(defaults.boolValue(KPPreferences::KPActiveSuggestions));

    for (int i = 0; i < sources.count(); ++i)
        sources.setEnable(i, false);
    ASSERT_TRUE(item->sendAction());
    EXPECT_TRUE(defaults.boolValue(KPPreferences::KPActiveSuggestions));
    KPPreferencesWindow *preferences = application.preferencesWindow();
    ASSERT_TRUE(preferences);
    EXPECT_TRUE(preferences->isVisible());
    EXPECT_EQ(preferences->selectedSection(), KPPreferences::KPPrefId_Suggestions);

    // The release gives up the window that the local pointer refers to, so that pointer must not
    // be used below this line.
    KPAppController::releaseSharedWindows();
    sources.reload();
    defaults.setObject(KPPreferences::KPActiveSuggestions, kept);
}

// The node is marked as a style template before a window gets the document, so the toolbar can be
// chosen for a template when the document is bound. The window is declared after the document and
// is therefore destroyed first, while the document still exists.
TEST_F(DocumentToolbar, StyleTemplatesHaveTheirOwnToolbar)
{
    KPDocument style;
    ASSERT_TRUE(style.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    style.documentNode()->setStyleTemplate(true);
    style.documentNode()->addRootBranch(branchTitled(QStringLiteral("Central")));
    KPWindowController styleWindow;
    styleWindow.setDocument(&style);
    ASSERT_TRUE(styleWindow.toolbar());
    EXPECT_EQ(styleWindow.toolbar()->identifier(), "KPToolbarStyle");
    EXPECT_EQ(styleWindow.toolbar()->itemIdentifiers(), shownDefaults(styleWindow));
    EXPECT_FALSE(styleWindow.toolbar()->itemWithIdentifier(QStringLiteral("KPAddBranch")));
}

// Follows one customisation from the dialog to the toolbar, then to a second map window, past a
// style template window, and back to the defaults. The dialog gathers its edits in
// chosenIdentifiers(); the toolbar is compared with that list once accept() has run.
TEST_F(DocumentToolbar, CustomisingKeepsTheChoicePerToolbar)
{
    KPToolbar *toolbar = controller->toolbar();
    ASSERT_TRUE(toolbar);
    KPToolbarCustomizationDialog dialog(toolbar, controller->window());
    // Sharing is never offered (the assistant only when it can open, see
    // AssistantItemsTest); separators and spaces always.
    EXPECT_FALSE(dialog.availableIdentifiers().contains(QStringLiteral("KPShareDocument")));
    EXPECT_TRUE(dialog.availableIdentifiers().contains(QStringLiteral("KPCompactMap")));
    EXPECT_TRUE(dialog.availableIdentifiers().contains(KPToolbar::SeparatorItemIdentifier));
    EXPECT_FALSE(dialog.availableIdentifiers().contains(QStringLiteral("KPAddBranch")))
        << "an item on the toolbar is not offered twice";
    // addItem() refuses with false both an item already on the toolbar and one that is not on
    // offer, so the chosen list cannot gain either through it.
    EXPECT_FALSE(dialog.addItem(QStringLiteral("KPAddBranch")));
    EXPECT_FALSE(dialog.addItem(QStringLiteral("KPShareDocument")));

    // The list becomes KPCompactMap, separator, separator, then the default items. A separator is
    // accepted twice in a row, unlike an ordinary item, which leaves the offer once it is chosen.
    EXPECT_TRUE(dialog.addItem(QStringLiteral("KPCompactMap"), 0));
    EXPECT_TRUE(dialog.addItem(KPToolbar::SeparatorItemIdentifier, 1));
    EXPECT_TRUE(dialog.addItem(KPToolbar::SeparatorItemIdentifier, 1));
    dialog.removeItemAt(int(dialog.chosenIdentifiers().indexOf(QStringLiteral("KPAddBranch"))));
    // The target is the index in the finished list. From KPCompactMap, separator, separator, x the
    // move gives separator, separator, x, KPCompactMap, so the item ends at 3; read as a gap in
    // the list before the move, 3 would have put it at 2.
    dialog.moveItem(0, 3);
    const QStringList chosen = dialog.chosenIdentifiers();
    EXPECT_EQ(chosen.indexOf(QStringLiteral("KPCompactMap")), 3);
    // Removing an item from the chosen list puts it back on offer, so a user can undo the removal
    // in the same dialog.
    EXPECT_TRUE(dialog.availableIdentifiers().contains(QStringLiteral("KPAddBranch")));
    dialog.accept();
    EXPECT_EQ(toolbar->itemIdentifiers(), chosen);
    ASSERT_TRUE(toolbar->itemWithIdentifier(QStringLiteral("KPCompactMap")));

    // Another window of a map document shows the choice; the style
    // template's toolbar keeps its defaults.
    KPDocument other;
    ASSERT_TRUE(other.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    KPWindowController second;
    second.setDocument(&other);
    // This window is made after accept(), so it takes up the choice when its toolbar is set up and
    // not through an update of an open window.
    EXPECT_EQ(second.toolbar()->itemIdentifiers(), chosen);
    KPDocument style;
    ASSERT_TRUE(style.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    style.documentNode()->setStyleTemplate(true);
    KPWindowController third;
    third.setDocument(&style);
    EXPECT_EQ(third.toolbar()->itemIdentifiers(), shownDefaults(third));

    KPToolbarCustomizationDialog again(toolbar, controller->window());
    // The default set goes through accept() like any other choice, so the toolbar on screen
    // changes at once and has to match the list for this window's conditions.
    again.useDefaultSet();
    again.accept();
    EXPECT_EQ(toolbar->itemIdentifiers(), shownDefaults(*controller));
}

// Levels, Topic Focus and Focus are not offered to beginners; a change of
// skill level reaches every open window's toolbar at once, both ways, and
// keeps what the user chose.
TEST_F(DocumentToolbar, FollowsTheSkillLevelInEveryWindow)
{
    KPDocument other;
    ASSERT_TRUE(other.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    KPWindowController second;
    ASSERT_TRUE(showWindowOn(*controller, document));
    ASSERT_TRUE(showWindowOn(second, other));
    QNProfileManager &profile = QNProfileManager::sharedManager();
    const QStringList advancedOnly
        = { QStringLiteral("KPLevels"), QStringLiteral("KPFilter"), QStringLiteral("KPFocusMode") };
    // The level is set before either window is updated, so both windows work from the new level.
    // The run loop turn then lets the change reach the widgets whose visibility is read below.
    const auto changeLevel = [&](int level) {
        profile.setProfile(level);
        // What the application does for each window when the level changes.
        for (KPWindowController *window : { controller.get(), &second })
            window->updateUIForCurrentProfile();
        turnRunLoop();
    };
    // A missing item and a hidden item both count as not shown, so the test does not depend on
    // which way the toolbar leaves one out. isVisible() also needs every parent to be visible,
    // which is why both windows are put on screen first.
    const auto shows = [](KPWindowController &window, const QString &identifier) {
        const QNToolbarItem *shown = window.toolbar()->itemWithIdentifier(identifier);
        return shown && shown->itemWidget()->isVisible();
    };

    // The first pass ends at the advanced level, so the dialog in the second pass is opened with
    // the three advanced items showing. KPCompactMap must be absent from both windows in the first
    // pass and present in both in the second.
    for (const bool customised : { false, true }) {
        SCOPED_TRACE(customised ? "after customising" : "with the default items");
        if (customised) {
            KPToolbarCustomizationDialog dialog(controller->toolbar(), controller->window());
            // The item is added through the first window's dialog alone, yet the second window
            // must show it as well. That the advanced items return after the beginner level shows
            // that hiding them did not cut them out of the user's choice.
            ASSERT_TRUE(dialog.addItem(QStringLiteral("KPCompactMap"), 0));
            dialog.accept();
        }
        changeLevel(KPProfileBeginner);
        for (KPWindowController *window : { controller.get(), &second }) {
            for (const QString &identifier : advancedOnly)
                EXPECT_FALSE(shows(*window, identifier)) << identifier.toStdString();
            EXPECT_EQ(shows(*window, QStringLiteral("KPCompactMap")), customised);
        }
        changeLevel(KPProfileAdvanced);
        for (KPWindowController *window : { controller.get(), &second }) {
            for (const QString &identifier : advancedOnly)
                EXPECT_TRUE(shows(*window, identifier)) << identifier.toStdString();
            EXPECT_EQ(shows(*window, QStringLiteral("KPCompactMap")), customised);
        }
    }
}

// The simplified interface shows the toolbar's icons alone; an item added
// while it is on comes without its caption too, and switching it off brings
// the captions back.
TEST_F(DocumentToolbar, TheSimplifiedInterfaceShowsIconsOnly)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPPreferences &preferences = KPPreferences::sharedController();
    const bool before = preferences.simpleUI();
    // Gives one flag for each item, read afresh at each call, so items added later are included.
    // contains(false) then asks whether any caption is missing, and contains(true) whether any is
    // still shown.
    const auto captions = [this] {
        QList<bool> shown;
        for (const QNToolbarItem *each : controller->toolbar()->items())
            shown << each->isCaptionShown();
        return shown;
    };
    preferences.setSimpleUI(false);
    turnRunLoop();
    // On an empty list both contains() checks would be false and the test would pass without
    // looking at any item, so the list must hold something first.
    ASSERT_FALSE(captions().isEmpty());
    EXPECT_FALSE(captions().contains(false));

    preferences.setSimpleUI(true);
    turnRunLoop();
    EXPECT_FALSE(captions().contains(true));
    KPToolbarCustomizationDialog dialog(controller->toolbar(), controller->window());
    ASSERT_TRUE(dialog.addItem(QStringLiteral("KPCompactMap"), 0));
    dialog.accept();
    ASSERT_TRUE(item("KPCompactMap"));
    EXPECT_FALSE(item("KPCompactMap")->isCaptionShown());

    preferences.setSimpleUI(false);
    turnRunLoop();
    // The item added while the interface was simplified is among those read here, so it has to
    // gain a caption that it has not shown before.
    EXPECT_FALSE(captions().contains(false));
    preferences.setSimpleUI(before);
}

// The toolbar's menu offers the two display modes that keep the pictures,
// the current one checked, and customising, with no separators; the mode
// chosen there is kept for the next window.
TEST_F(DocumentToolbar, ItsMenuChoosesIconsWithTextOrIconsAlone)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    const auto captions = [](KPWindowController &window) {
        QList<bool> shown;
        for (const QNToolbarItem *each : window.toolbar()->items())
            shown << each->isCaptionShown();
        return shown;
    };
    // A right click on the toolbar, as the window delivers it; the menu
    // runs its own loop, in which the entry is clicked.
    const auto choose = [this](const QString &entry) {
        QStringList offered;
        QString checked;
        // The timer has to be queued before the event is sent: sendEvent() does not return while
        // the menu runs its own loop, and the callback fires inside that loop. For the same reason
        // the locals captured by reference are still alive when it runs.
        QTimer::singleShot(0, controller->toolbar(), [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // A failing assert in here leaves the callback and not the test; the lists then stay
            // empty and the comparisons after the call fail too.
            ASSERT_TRUE(menu);
            QAction *chosen = nullptr;
            for (QAction *action : menu->actions()) {
                // A separator is recorded as a dash, so comparing the list with exactly three
                // texts also proves that the menu has none.
                offered << (action->isSeparator() ? QStringLiteral("-") : action->text());
                // The check mark is read before the click, so it tells the mode in force when the
                // menu opened. Choosing Icon Only therefore reports Icon and Text, and the next
                // call reports Icon Only.
                if (action->isChecked())
                    checked = action->text();
                if (action->text() == entry)
                    chosen = action;
            }
            // A menu left open would hold the test in its loop.
            if (!chosen) {
                menu->close();
                FAIL() << "no entry " << entry.toStdString();
            }
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        });
        KPToolbar *toolbar = controller->toolbar();
        // The point lies 4 pixels in from the right edge at half height, so a toolbar of 800 by 40
        // gives (796, 20). The event carries it in the toolbar's own coordinates and on the
        // screen.
        const QPoint at(toolbar->width() - 4, toolbar->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, toolbar->mapToGlobal(at));
        QApplication::sendEvent(toolbar, &event);
        turnRunLoop();
        return std::pair { offered, checked };
    };
    KPPreferences &preferences = KPPreferences::sharedController();
    const bool simple = preferences.simpleUI();
    // The simplified interface takes the captions away by itself, so it is off while the display
    // mode is tested; otherwise the captions would say nothing about the mode.
    preferences.setSimpleUI(false);
    turnRunLoop();
    ASSERT_FALSE(captions(*controller).contains(false));

    const auto [offered, checked] = choose(QStringLiteral("Icon Only"));
    EXPECT_EQ(offered,
        QStringList({ QStringLiteral("Icon and Text"), QStringLiteral("Icon Only"),
            QStringLiteral("Customize Toolbar...") }));
    EXPECT_EQ(checked, QStringLiteral("Icon and Text"));
    EXPECT_FALSE(captions(*controller).contains(true));

    KPDocument other;
    ASSERT_TRUE(other.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    KPWindowController second;
    second.setDocument(&other);
    ASSERT_TRUE(second.toolbar());
    EXPECT_FALSE(captions(second).contains(true));

    EXPECT_EQ(choose(QStringLiteral("Icon and Text")).second, QStringLiteral("Icon Only"));
    EXPECT_FALSE(captions(*controller).contains(false));
    preferences.setSimpleUI(simple);
}

// The states are built by copying and changing a few fields, so rows for the same item differ in
// little but the condition under test. With one set of flags the layout decides (map, print and
// gantt); between gantt and summary only firstBranchHasSubbranches differs.
TEST(ToolbarValidation, RulesByLayoutAndSelection)
{
    using KPToolbarValidation::State;
    State map;
    map.hasBranches = map.hasSelectedBranch = true;
    State print = map;
    print.layout = 1000;
    State gantt = map;
    gantt.layout = 200;
    State summary = gantt;
    summary.firstBranchHasSubbranches = true;
    State outline = map;
    outline.layout = 100;
    State assistant = map;
    assistant.aiEnabled = true;
    assistant.selectionEmpty = false;
    State assistantOnDocument = assistant;
    assistantOnDocument.selectionIsDocument = true;
    // The state is held by reference, so the State locals above must outlive the table. A label or
    // tooltip left null is not compared.
    struct Case
    {
        const char *identifier;
        const char *action;
        const State &state;
        bool enabled;
        const char *label = nullptr;
        const char *toolTip = nullptr;
    };
    // KPRootShapes and KPBranchShape swap places in the gantt rows: with sub-branches under the
    // first branch the summary shape is enabled and the standard one is not, without them it is
    // the reverse. KPShareDocument is given a made-up action and still expected to be disabled.
    const Case cases[] = {
        { "KPAddBranch", "addBranch", print, false },
        { "KPAddSubBranch", "addSubbranch", print, false },
        { "KPRootShapes", "showRootShape", print, false, "Central Shape" },
        { "KPLevels", "changeLevel", print, false },
        { "KPTextEditor", "toggleTextEditor", print, false },
        { "KPBranchCnct", "makeBranchConnection", print, false },
        { "KPInspector", "toggleInspector", print, true },
        { "KPPrintPreview", "togglePrintView", print, true },
        { "KPShareDocument", "anything", print, false },
        { "KPAddBranch", "addBranch", gantt, true, "Task", "Add Task" },
        { "KPAddPreBranch", "addPrebranch", gantt, true, "Summary-Task", "Add Summary-Task" },
        { "KPAddSubBranch", "addSubbranch", map, true, "Sub-Topic", "Add Sub-Topic" },
        { "KPRootShapes", "showRootShape", summary, true, "Summary Shape", "Summary Shape" },
        { "KPBranchShape", "showBranchShapes", summary, false, "Standard", "Standard Shape" },
        { "KPRootShapes", "showRootShape", gantt, false, "Summary Shape" },
        { "KPBranchShape", "showBranchShapes", gantt, true, "Standard" },
        { "KPBranchShape", "showBranchShapes", outline, false, "Topic", "Topic Shape" },
        { "KPFitToScreen", "fitToScreen", outline, false },
        { "KPAddPicture", "addPicture", gantt, false },
        { "KPAddPicture", "addPicture", map, true },
        { "KPFocusMode", "toggleFocusMode", gantt, false },
        { "KPMoveupItem", "moveItemUp", outline, false },
        { "KPAI", "performAISuggestion", map, false },
        { "KPAI", "performAISuggestion", assistant, true },
        { "KPAI", "performAISuggestion", assistantOnDocument, false },
    };
    for (const Case &c : cases) {
        const auto verdict = KPToolbarValidation::validate(
            QString::fromLatin1(c.identifier), QString::fromLatin1(c.action), c.state);
        const std::string where
            = std::string(c.action) + " in layout " + std::to_string(c.state.layout);
        EXPECT_EQ(verdict.enabled, c.enabled) << where;
        // A verdict may carry no label; it then compares as an empty string, so a row that expects
        // text fails with its message instead of reading an empty optional.
        if (c.label)
            EXPECT_EQ(verdict.label.value_or(QString()), c.label) << where;
        if (c.toolTip)
            EXPECT_EQ(verdict.toolTip.value_or(QString()), c.toolTip) << where;
    }
    // The print view's own item shows that it is on.
    EXPECT_EQ(KPToolbarValidation::validate(
                  QStringLiteral("KPPrintPreview"), QStringLiteral("togglePrintView"), print)
                  .state,
        true);
    // Clearing a focus needs no selection outside the print view.
    State focused;
    focused.hasFocusedBranch = true;
    const auto clear = KPToolbarValidation::validate(
        QStringLiteral("KPFilter"), QStringLiteral("toggleFilter"), focused);
    EXPECT_TRUE(clear.enabled);
    EXPECT_EQ(clear.imageKey.value_or(QString()), "KPFilterImage_Off");
}
