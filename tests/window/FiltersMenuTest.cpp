/*
 * Runs the controller's filter, topic-focus, compact-map and toolbar menu commands and checks both
 * the menus and the map that results. The fixture builds a new filters menu for each use, finds an
 * entry by its command and title, validates it and then invokes the controller method of that name
 * with the entry as argument. Results are read from two sides that must agree: the layout context,
 * which tells what is hidden or focused, and the document node, which holds the filter state.
 * Check marks are brought up to date by validating an entry, so they are read only after that.
 */
#include "WindowTestSupport.h"

#include "layout/KPLayoutContext.h"
#include "model/KPFilterNode.h"
#include "model/KPFilterSetNode.h"
#include "model/KPLegendNode.h"
#include "platform/UndoManager.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "views/KPOverviewInspector.h"
#include "window/KPToolbar.h"
#include "window/QNToolbarItem.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

using namespace windowtest;

namespace {

// A menu as lines: "[Title]" a section, "-" a separator, "Title>n" a submenu
// of n entries, else the entry's title.
QStringList outline(const QMenu &menu)
{
    QStringList lines;
    for (const QAction *action : menu.actions()) {
        // Separators are tested first because Qt makes a section as a separator action that has
        // text. "Custom Filters" therefore becomes "[Custom Filters]", while a separator without
        // text becomes "-".
        if (action->isSeparator())
            lines << (action->text().isEmpty() ? QStringLiteral("-") : '[' + action->text() + ']');
        else if (action->menu())
            lines << action->text() + '>' + QString::number(action->menu()->actions().size());
        else
            lines << action->text();
    }
    return lines;
}

// The search is recursive, so entries inside the submenus are found as well. Both keys are needed:
// once a filter "Has A" exists, its title stands under togglePowerFilter and again under
// deletePowerFilter. The result belongs to the menu and is null when nothing matches.
QAction *entryNamed(const QMenu &menu, const QString &command, const QString &title)
{
    for (QAction *action : menu.findChildren<QAction *>()) {
        if (action->objectName() == command && action->text() == title)
            return action;
    }
    return nullptr;
}

// Builds a filter in two levels: the outer node carries the name the menu shows, the inner one the
// condition on the topic's text. With the words "A", the tests expect a1 to stay visible and b to
// be hidden.
std::shared_ptr<KPFilterNode> titleFilter(const QString &name, const QString &words)
{
    auto condition = std::make_shared<KPFilterNode>();
    condition->setType(KPFilterNode::BranchTextType);
    condition->setValue(words);
    auto group = std::make_shared<KPFilterNode>();
    group->setName(name);
    group->addFilter(condition);
    return group;
}

class FilterCommands : public WindowTest
{
protected:
    KPLayoutContext *context() const { return controller->layoutContext(); }
    // The caller owns the returned menu. Entries taken from it die with it, so keep the pointer
    // for as long as an entry is in use.
    std::unique_ptr<QMenu> menu() const
    {
        return std::unique_ptr<QMenu>(controller->filtersMenu());
    }
    // Performs the menu's entry as choosing it does.
    void choose(const char *command, const QString &title)
    {
        // Held in a local until the command has run, because the entry passed to the controller
        // lives inside this menu.
        const std::unique_ptr<QMenu> filters = menu();
        QAction *entry = entryNamed(*filters, QString::fromLatin1(command), title);
        // A failed assertion here leaves only this method; the calling test goes on with its next
        // line.
        ASSERT_TRUE(entry) << command << " " << title.toStdString();
        ASSERT_TRUE(controller->validateUserInterfaceItem(entry)) << command;
        // The method is looked up by name at run time, so a command must be a slot or invokable
        // method of the controller that takes one QObject pointer.
        QMetaObject::invokeMethod(controller.get(), command, Q_ARG(QObject *, entry));
        turnRunLoop();
    }
    bool hidden(const std::shared_ptr<KPBranchNode> &branch) const
    {
        return context()->isBranchHidden(branch.get());
    }
};

} // namespace

TEST_F(FilterCommands, MenuFollowsTheDocument)
{
    const QStringList empty
        = { "[Built-in Filters]", "[Custom Filters]", "-", "Delete Filter>0", "Manage Filters..." };
    // With no legend, icon or custom filter, both section titles stay and the delete submenu is
    // there but empty.
    EXPECT_EQ(outline(*menu()), empty);

    auto legend = std::static_pointer_cast<KPLegendNode>(
        node()->addLegendItemWithType(KPLegendNode::ColorItem, -1));
    legend->setLabel(QStringLiteral("Urgent"));
    // One custom filter shows up in two places: as an entry of its own section and as the single
    // entry of Delete Filter, which goes from 0 to 1.
    node()->filterSet()->addFilter(titleFilter(QStringLiteral("Has A"), QStringLiteral("A")));
    EXPECT_EQ(outline(*menu()),
        QStringList({ "[Built-in Filters]", "Legend Filter>1", "[Custom Filters]", "Has A", "-",
            "Delete Filter>1", "Manage Filters..." }));

    // One icon in use brings the Icons Filter submenu and, with it, the reset entry between its
    // own separators.
    b->setIcons({ QStringLiteral("flag") });
    EXPECT_EQ(outline(*menu()),
        QStringList({ "[Built-in Filters]", "Legend Filter>1", "Icons Filter>1", "-",
            "Reset Built-in Filter", "-", "[Custom Filters]", "Has A", "-", "Delete Filter>1",
            "Manage Filters..." }));

    // The View menu's submenu is the same menu, made again each time it opens.
    QMenu *filters = nullptr;
    for (QMenu *candidate : controller->window()->findChildren<QMenu *>()) {
        // The title is compared with its mnemonic mark, so the ampersand has to be part of the
        // string.
        if (candidate->title() == QStringLiteral("Fi&lters"))
            filters = candidate;
    }
    ASSERT_TRUE(filters);
    // The signal is sent by hand, without showing the menu. The second pass matters: if filling
    // the menu did not first empty it, the entries would now be there twice.
    for (int opening = 0; opening < 2; ++opening) {
        Q_EMIT filters->aboutToShow();
        EXPECT_EQ(outline(*filters), outline(*menu()));
    }
    EXPECT_FALSE(entryNamed(
        *filters, QStringLiteral("managePowerFilters"), QStringLiteral("Manage Filters..."))
                     ->isEnabled())
        << "this program has no filter pane installed";
}

TEST_F(FilterCommands, PowerFiltersApplyToggleAndGo)
{
    auto hasA = titleFilter(QStringLiteral("Has A"), QStringLiteral("A"));
    auto hasB = titleFilter(QStringLiteral("Has B"), QStringLiteral("B"));
    node()->filterSet()->addFilter(hasA);
    node()->filterSet()->addFilter(hasB);

    choose("togglePowerFilter", QStringLiteral("Has A"));
    // Pointers are compared, not names: the context and the document node must both refer to the
    // very object that was added to the filter set.
    EXPECT_EQ(context()->filter(), hasA.get());
    EXPECT_EQ(node()->currentFilter(), hasA.get());
    EXPECT_TRUE(hidden(b));
    EXPECT_FALSE(hidden(a1));
    {
        const std::unique_ptr<QMenu> filters = menu();
        QAction *applied
            = entryNamed(*filters, QStringLiteral("togglePowerFilter"), QStringLiteral("Has A"));
        // Called for its effect on the check mark; the menu is new, and its entry is asked about
        // the mark only after this.
        controller->validateUserInterfaceItem(applied);
        EXPECT_TRUE(applied->isChecked());
    }

    // Choosing a different filter replaces the applied one, without clearing first. Choosing the
    // same one again takes it away.
    choose("togglePowerFilter", QStringLiteral("Has B"));
    EXPECT_EQ(context()->filter(), hasB.get());
    choose("togglePowerFilter", QStringLiteral("Has B"));
    EXPECT_FALSE(context()->filter());
    EXPECT_FALSE(node()->isFilterActive());
    EXPECT_FALSE(hidden(b));

    // A toolbar button takes any filter away.
    choose("togglePowerFilter", QStringLiteral("Has A"));
    QToolButton button;
    controller->togglePowerFilter(&button);
    EXPECT_FALSE(context()->filter());
    EXPECT_FALSE(node()->isFilterActive());

    // Deleting the applied filter ends filtering: nothing keeps its id.
    choose("togglePowerFilter", QStringLiteral("Has A"));
    choose("deletePowerFilter", QStringLiteral("Has A"));
    // Two filters were added and one deleted, so Has B alone remains.
    EXPECT_EQ(node()->filterSet()->filters().size(), 1);
    EXPECT_FALSE(node()->isFilterActive());
    EXPECT_TRUE(node()->documentStyle()->documentFilterID().isEmpty());
    EXPECT_FALSE(context()->filter());
    EXPECT_FALSE(hidden(b));
    // Deleting another keeps the applied one.
    choose("togglePowerFilter", QStringLiteral("Has B"));
    // The earlier deletion took this filter out of the set, but the test's own shared pointer kept
    // it alive, so the same object can be added again.
    node()->filterSet()->addFilter(hasA);
    choose("deletePowerFilter", QStringLiteral("Has A"));
    EXPECT_EQ(context()->filter(), hasB.get());
}

TEST_F(FilterCommands, LegendAndIconFiltersToggle)
{
    const QColor red(200, 30, 30);
    auto legend = std::static_pointer_cast<KPLegendNode>(
        node()->addLegendItemWithType(KPLegendNode::ColorItem, -1));
    legend->setLabel(QStringLiteral("Urgent"));
    legend->setColor(red);
    // Only a1 gets the legend's colour and only b gets the icon, so each filter hides the topic
    // that the other one shows.
    a1->branchStyle()->setBranchFrameFillColor(red);
    b->setIcons({ QStringLiteral("flag") });

    choose("toggleLegendFilter", QStringLiteral("Urgent"));
    EXPECT_TRUE(node()->isFilterActive());
    EXPECT_TRUE(hidden(b));
    EXPECT_FALSE(hidden(a1));
    // This topic is given neither the colour nor the icon here, yet it must stay visible while the
    // legend filter shows a1.
    EXPECT_FALSE(hidden(a));
    choose("toggleLegendFilter", QStringLiteral("Urgent"));
    EXPECT_FALSE(node()->isFilterActive());
    EXPECT_FALSE(hidden(b));

    choose("toggleIconsFilter", QStringLiteral("flag"));
    EXPECT_TRUE(node()->isFilterActive());
    EXPECT_TRUE(hidden(a1));
    EXPECT_FALSE(hidden(b));
    // Built-in filters can be ended in two ways: by choosing the same entry again, as above, or by
    // this entry, which needs no knowledge of which filter is on.
    choose("clearFilter", QStringLiteral("Reset Built-in Filter"));
    EXPECT_FALSE(node()->isFilterActive());
    EXPECT_FALSE(hidden(a1));

    // A menu made before the icon went out of use names an icon the
    // document no longer has.
    const std::unique_ptr<QMenu> stale = menu();
    b->setIcons({});
    // Called directly because choose() would build a new menu, in which the flag entry could no
    // longer be found.
    controller->toggleIconsFilter(
        entryNamed(*stale, QStringLiteral("toggleIconsFilter"), QStringLiteral("flag")));
    EXPECT_FALSE(node()->isFilterActive());
}

// Follows one command through three states. With the document node selected and no focus it does
// nothing, with a topic selected it focuses that topic, and with a focus present it clears it
// whatever is selected.
TEST_F(FilterCommands, TopicFocusNeedsATopicOrAFocus)
{
    select({ node() });
    controller->toggleFilter(nullptr);
    EXPECT_FALSE(context()->focusedBranch());
    select({ a.get() });
    controller->toggleFilter(nullptr);
    EXPECT_EQ(context()->focusedBranch(), a.get());
    EXPECT_FALSE(context()->inFocus(b.get()));
    // Clearing needs no selection.
    select({ node() });
    controller->toggleFilter(nullptr);
    EXPECT_FALSE(context()->focusedBranch());
}

// The View menu's compact map packs the topics and is checked while it does;
// undo brings the spread map back.
TEST_F(FilterCommands, CompactMapTogglesFromTheViewMenu)
{
    QAction *compact = controller->actionNamed(QStringLiteral("toggleCompactMap"));
    ASSERT_TRUE(compact);
    EXPECT_TRUE(controller->validateUserInterfaceItem(compact));
    EXPECT_FALSE(compact->isChecked());
    controller->toggleCompactMap(compact);
    EXPECT_TRUE(context()->isCompactLayout());
    // Validated a second time so that the mark follows the new layout before it is read.
    controller->validateUserInterfaceItem(compact);
    EXPECT_TRUE(compact->isChecked());
    // A single undo must be enough, so the command has to register its change as one step.
    node()->undoManager()->undo();
    EXPECT_FALSE(context()->isCompactLayout());
}

// Compares each pull-down with a table of expected titles, commands and tags, then looks closer at
// the views and numbering menus.
TEST_F(FilterCommands, ToolbarPullDowns)
{
    KPToolbar *toolbar = controller->toolbar();
    ASSERT_TRUE(toolbar);
    struct Case
    {
        const char *identifier;
        // The object name expected on each entry that has no submenu.
        const char *command;
        // Written as outline() gives them, so "Mind Map>5" is a submenu with five entries.
        QStringList titles;
        // The entries' data in menu order, without those that open a submenu. KPViews has six
        // titles but three tags, for Outline, Timeline and Gantt Chart.
        QList<int> tags;
    };
    const Case cases[] = {
        { "KPViews", "switchToView",
            { "Mind Map>5", "Outline", "Timeline", "Kanban>3", "Year Wheel>2", "Gantt Chart" },
            { 100, 300, 200 } },
        { "KPLevels", "changeLevel",
            { "All Levels", "Level 1", "Level 2", "Level 3", "Level 4" }, { 0, 1, 2, 3, 4 } },
        { "KPNumbering", "switchDocumentNumbering",
            { "No numbering scheme", "1, 1.1, 1.1.1, ...", "i, i.i, i.i.i, ...",
                "I, I.I, I.I.I, ...", "a, a.a, a.a.a, ...", "A, A.A, A.A.A, ...",
                "1, 1.a, 1.a.i, 1.a.i.1, ...", "I, I.A, I.A.1, I.A.1.a, I.A.1.a.1, ..." },
            { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { "KPFocusMode", "toggleFocusMode", { "Off", "100%", "200%", "400%" },
            { -1, 100, 200, 400 } },
    };
    for (const Case &c : cases) {
        // The returned item is owned here, and its menu is used only while the item lives.
        std::unique_ptr<QNToolbarItem> item(
            controller->toolbarItemForIdentifier(toolbar, QString::fromLatin1(c.identifier), true));
        ASSERT_TRUE(item && item->popUpMenu()) << c.identifier;
        const QMenu &menu = *item->popUpMenu();
        EXPECT_EQ(outline(menu), c.titles) << c.identifier;
        QList<int> tags;
        for (const QAction *entry : menu.actions()) {
            if (entry->menu())
                continue;
            EXPECT_EQ(entry->objectName(), c.command) << c.identifier;
            tags << entry->data().toInt();
        }
        EXPECT_EQ(tags, c.tags) << c.identifier;
    }

    std::unique_ptr<QNToolbarItem> views(
        controller->toolbarItemForIdentifier(toolbar, QStringLiteral("KPViews"), true));
    QMenu *maps = views->popUpMenu()->actions().first()->menu();
    // Validating also sets the check marks, so this loop has to run before the first entry is
    // asked for its mark below.
    for (QAction *entry : maps->actions())
        EXPECT_TRUE(controller->validateUserInterfaceItem(entry)) << entry->text().toStdString();
    EXPECT_TRUE(maps->actions().first()->isChecked());
    EXPECT_TRUE(controller->validateUserInterfaceItem(views->popUpMenu()->actions().at(1)));
    // The timelines now include the web timeline, which has a view.
    EXPECT_TRUE(controller->validateUserInterfaceItem(views->popUpMenu()->actions().at(2)));
    // Each layout shows its picture; the kanban boards each their own.
    QList<QImage> boards;
    for (QAction *type : views->popUpMenu()->actions()) {
        EXPECT_FALSE(type->icon().isNull()) << type->text().toStdString();
        // A type without a submenu gives an empty list, so the inner loop is skipped for it.
        for (QAction *entry : type->menu() ? type->menu()->actions() : QList<QAction *> {}) {
            EXPECT_FALSE(entry->icon().isNull()) << entry->text().toStdString();
            // Integer division picks the tags from 400 to 499: 402 / 100 is 4, while 302 / 100 is
            // 3.
            if (entry->data().toInt() / 100 == 4)
                boards.append(entry->icon().pixmap(32, 24).toImage());
        }
    }
    // Stops the test unless there are three pictures, since the indexes below would be out of
    // range on a shorter list.
    ASSERT_EQ(boards.size(), 3);
    EXPECT_NE(boards.at(0), boards.at(1));
    EXPECT_NE(boards.at(1), boards.at(2));

    // A numbering scheme is chosen and carries the check mark.
    std::unique_ptr<QNToolbarItem> numbering(
        controller->toolbarItemForIdentifier(toolbar, QStringLiteral("KPNumbering"), true));
    // Index 3 is the fourth title, "I, I.I, I.I.I, ...", whose tag is also 3, hence the numbering
    // expected below.
    QAction *roman = numbering->popUpMenu()->actions().at(3);
    controller->switchDocumentNumbering(roman);
    EXPECT_EQ(node()->documentNumbering(), 3);
    for (QAction *entry : numbering->popUpMenu()->actions()) {
        controller->validateUserInterfaceItem(entry);
        // Checks both directions at once: the chosen entry is marked and the others are not.
        EXPECT_EQ(entry->isChecked(), entry == roman) << entry->text().toStdString();
    }

    // A style template offers the map layouts only.
    KPDocument style;
    ASSERT_TRUE(style.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    style.documentNode()->setStyleTemplate(true);
    // Declared after the document it shows, so it is destroyed first and does not outlive it.
    KPWindowController styleWindow;
    styleWindow.setDocument(&style);
    std::unique_ptr<QNToolbarItem> styleViews(styleWindow.toolbarItemForIdentifier(
        styleWindow.toolbar(), QStringLiteral("KPViews"), true));
    EXPECT_EQ(outline(*styleViews->popUpMenu()), QStringList({ "Mind Map>5" }));
}

// The overview pictures the map as it shows: a topic the filter hides is
// missing from its picture too, and comes back with it.
TEST_F(FilterCommands, TheOverviewLeavesOutWhatTheFilterHides)
{
    node()->filterSet()->addFilter(titleFilter(QStringLiteral("Has A"), QStringLiteral("A")));
    b->branchStyle()->setBranchFillType(0);
    // Gives B a colour to search for, so that red pixels in the overview stand for this topic.
    b->branchStyle()->setBranchFrameFillColor(Qt::red);
    ASSERT_TRUE(showWindowOn(*controller, document));
    turnRunLoop();
    controller->actionNamed(QStringLiteral("toggleOverview"))->trigger();
    KPOverviewInspector *overview = controller->overviewInspector();
    ASSERT_TRUE(overview && overview->isVisible());
    // B's red in the overview's picture, once it has caught up.
    const auto redShows = [overview] {
        pauseBetweenEdits();
        // Taken anew on each call, so every check sees the map as it is then.
        const QImage picture = overview->framedView()->documentPreview();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                // The limits leave room for slight blending when the map is scaled down. Pure red
                // (255, 0, 0) passes; red mixed half with white, about (255, 128, 128), does not,
                // as its green is not below 90.
                if (pixel.red() > 200 && pixel.green() < 90 && pixel.blue() < 90)
                    return true;
            }
        return false;
    };
    // The starting point has to be proved, otherwise finding no red after filtering would show
    // nothing.
    ASSERT_TRUE(redShows()) << "B, unfiltered";
    choose("togglePowerFilter", QStringLiteral("Has A"));
    ASSERT_TRUE(hidden(b));
    EXPECT_FALSE(redShows()) << "B, hidden by the filter";
    // The same entry again takes the filter away, as it is the one applied.
    choose("togglePowerFilter", QStringLiteral("Has A"));
    ASSERT_FALSE(hidden(b));
    EXPECT_TRUE(redShows()) << "B, the filter taken away";
}
