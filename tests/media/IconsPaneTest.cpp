/*
 * Drives the icon pane, its popover, the filter pane's icon picker and the icon library editor,
 * partly by direct calls and partly by Qt key, mouse and drop events, then checks the topics, the
 * library and the grid. A toggle in the pane goes to the selected nodes at once, while the grid
 * catches up on a later run-loop turn, so tests turn the loop before reading it. Editor edits stay
 * in its proxy storage until done() is called with DoneTag; only then do the library and the
 * pickers change. The alert responder, the group editor hook and the log of desktop tool requests
 * are shared by the process, so tests that set them put them back.
 */
#include "IconsTestSupport.h"

#include "inspectors/KPCollectionIconsFilterView.h"
#include "inspectors/KPFilterInspector.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorView.h"
#include "layout/KPLayoutContext.h"
#include "media/KPIconsGridView.h"
#include "media/KPIconsGroupController.h"
#include "media/KPIconsInspector.h"
#include "media/KPIconsPopoverController.h"
#include "media/KPIconsStorageManager.h"
#include "model/KPFilterNode.h"
#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "support/DesktopHandOff.h"
#include "window/KPToolbar.h"
#include "window/QNToolbarItem.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using iconstest::IconsTest;

// The first two are pool groups, which the editor refuses to add to; the third is a custom group,
// the kind that has a settings button and accepts edits.
const QString smileys = QStringLiteral("group.smileys");
const QString signs = QStringLiteral("group.signs");
const QString custom = QStringLiteral("groupcustom");

// Adds a stand-alone pane to the base fixture, which supplies the controller, the document, the
// library and the topics a and b. The pane is separate from the one in the sidebar and the one in
// the popover, so tests of those fetch their own inspector instead of using this member.
class IconsPaneTest : public IconsTest
{
protected:
    void SetUp() override
    {
        // The base runs first because the pane is built on its controller.
        IconsTest::SetUp();
        // A skip in the base set-up returns from that function alone, so without this check the
        // pane would be initialised on a fixture that was never completed.
        if (IsSkipped())
            return;
        pane = std::make_unique<KPIconsInspector>();
        pane->initWithController(controller.get());
    }
    void TearDown() override
    {
        // The pane holds on to a controller it was given as a raw pointer, so it goes before the
        // base takes its fixture down.
        pane.reset();
        IconsTest::TearDown();
    }
    // The pane's own selection, as the legend and filter panes give it.
    void selectNodes(const QList<KPNode *> &nodes)
    {
        // Tracking goes off before the selection is set, so that the nodes given here count and
        // not those selected in the window.
        pane->setTracksControllerSelection(false);
        pane->setSelection(KPSelection::selectionWithArray(nodes));
    }
    // What the grid shows: "group: icon icon* ..." per section, * marking
    // a selected item, for the sections named.
    QString shown(const QStringList &groups)
    {
        // Refreshes are queued, so the loop turns before the sections are read; otherwise the
        // string would describe the grid before the last toggle.
        windowtest::turnRunLoop();
        pane->inspectorView();
        QStringList parts;
        for (const auto &section : pane->collectionView()->sections()) {
            // Groups come out in the grid's order, whatever the order of the argument, and a named
            // group the grid lacks is left out without an error.
            if (!groups.contains(section.group))
                continue;
            QStringList items;
            for (const auto &item : section.items) {
                KPIconCollectionItemView *view
                    = pane->collectionView()->itemView(section.group, item.name);
                // An item that has no view counts as unselected. With star on the selected topic
                // and flag on another, the document group reads "groupdocument: star* flag".
                items << item.name + (view && view->isSelected() ? QStringLiteral("*") : QString());
            }
            parts << section.group + QStringLiteral(": ") + items.join(u' ');
        }
        return parts.join(QStringLiteral("; "));
    }

    // The editor on the custom group, on screen so its rows have places.
    static void showEditor(KPIconsStorageManager &editor)
    {
        // The copy of the library is prepared before the window shows, so the rows exist when
        // their places are worked out.
        editor.prepare(custom);
        editor.resize(400, 400);
        editor.show();
        // A failed assertion leaves just this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    std::unique_ptr<KPIconsInspector> pane;
};

TEST_F(IconsPaneTest, TogglingFollowsExclusiveGroups)
{
    // One toggle with the state before and after it. With both false, b is not selected and bAfter
    // is not compared.
    struct Case
    {
        const char *what;
        QStringList a, b; // the icons of the two topics before
        bool both; // b selected too
        QString icon, group;
        bool skipExclusive;
        QStringList aAfter, bAfter;
        bool recorded;
    };
    // In the first row happy takes the very place of sad, at index 0, and angry stays although it
    // follows. In the last two rows each selected topic is toggled by itself: star leaves both
    // when both carry it, and changes sides when just a has it. An icon goes into the recents if
    // at least one topic gained it.
    const QList<Case> cases {
        { "the first icon of the exclusive group makes room", { "sad", "star", "angry" }, {}, false,
            "happy", smileys, false, { "happy", "star", "angry" }, {}, true },
        { "skipping exclusive groups appends", { "sad", "star" }, {}, false, "happy", smileys, true,
            { "sad", "star", "happy" }, {}, true },
        { "an exclusive group holding the icon rules a plain group's click", { "sad" }, {}, false,
            "happy", custom, false, { "happy" }, {}, true },
        { "off from every topic carrying it, not recorded", { "star" }, { "star", "sun" }, true,
            "star", signs, false, {}, { "sun" }, false },
        { "one carries it, the other gains it", { "star" }, {}, true, "star", signs, false, {},
            { "star" }, true },
    };
    // "happy" in the plain custom group as well.
    ASSERT_TRUE(library().insertIcon(QStringLiteral("happy"), -1, custom));
    // The third row depends on this: happy has to be in the custom group as well as in the
    // smileys, so that a click in the plain group still pushes out sad.
    library().applyChangesToMainStorage();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        a->setIcons(c.a);
        b->setIcons(c.b);
        // The recents persist in the user defaults and earlier rows record icons too, so they are
        // emptied before each toggle; contains() then speaks of this row alone.
        platform::UserDefaults::standard().removeObject(QStringLiteral("kp_recent_icons"));
        selectNodes(c.both ? QList<KPNode *> { a.get(), b.get() } : QList<KPNode *> { a.get() });
        // Set on each pass because the pane is shared by the rows, and the second row's true would
        // otherwise carry over into the third.
        pane->setSkipExclusive(c.skipExclusive);
        pane->toggleIcon(c.icon, c.group);
        EXPECT_EQ(a->icons(), c.aAfter);
        if (c.both)
            EXPECT_EQ(b->icons(), c.bAfter);
        EXPECT_EQ(library().recents().contains(c.icon), c.recorded);
    }

    // A filter condition takes the icon; the recents do not.
    platform::UserDefaults::standard().removeObject(QStringLiteral("kp_recent_icons"));
    auto condition = std::make_shared<KPFilterNode>();
    // The type is what makes the node a condition on icons; the toggled name then lands in its
    // iconNames().
    condition->setType(KPFilterNode::BranchIconsType);
    selectNodes({ condition.get() });
    pane->toggleIcon(QStringLiteral("star"), signs);
    EXPECT_EQ(condition->iconNames(), QStringList({ "star" }));
    EXPECT_TRUE(library().recents().isEmpty());
}

TEST_F(IconsPaneTest, TheGridMarksTheSelectionsIcons)
{
    // Only a is selected below, yet the document group lists flag as well, because it gathers the
    // icons of the whole document while the marks follow the selection.
    a->setIcons({ QStringLiteral("star") });
    b->setIcons({ QStringLiteral("flag") });
    selectNodes({ a.get() });
    EXPECT_EQ(
        shown({ QStringLiteral("groupdocument") }), QStringLiteral("groupdocument: star* flag"));
    // Just the start is compared, since the group holds more icons than these two; the closing
    // blank makes sure that sun is a whole, unmarked name.
    const QString signsShown = shown({ signs });
    EXPECT_TRUE(signsShown.startsWith(QStringLiteral("group.signs: star* sun ")))
        << signsShown.toStdString();
    // Headers: the document's group first; only custom groups have settings.
    const auto headers = pane->collectionView()->headerViews();
    // Headers and groups are matched by index in the loop, so differing counts must stop the test
    // here.
    ASSERT_EQ(headers.size(), pane->groups().size());
    EXPECT_EQ(pane->groups().first(), QStringLiteral("groupdocument"));
    for (qsizetype i = 0; i < headers.size(); ++i) {
        const QString group = pane->groups().at(i);
        // isVisibleTo() asks whether the button would show if its header did, so the answer holds
        // although the pane is not on screen.
        EXPECT_EQ(headers.at(i)->settingsButton()->isVisibleTo(headers.at(i)), group == custom)
            << group.toStdString();
        EXPECT_EQ(headers.at(i)->titleLabel()->text(), pane->titleForGroup(group));
    }
    EXPECT_EQ(
        pane->titleForGroup(QStringLiteral("groupdocument")), QStringLiteral("This Document"));

    // A click toggles; the grid follows on the next turn.
    KPIconCollectionItemView *sun = pane->collectionView()->itemView(signs, QStringLiteral("sun"));
    ASSERT_TRUE(sun);
    // The click changes the topic at once, which is why a is checked before any turn of the loop;
    // shown() then turns it for the grid.
    sun->click();
    EXPECT_EQ(a->icons(), QStringList({ "star", "sun" }));
    // sun comes in ahead of flag: the group lists a's icons, star and sun, before the one that b
    // adds.
    EXPECT_EQ(shown({ QStringLiteral("groupdocument") }),
        QStringLiteral("groupdocument: star* sun* flag"));
    // star is missing from the recents because setIcons() put it on the topic directly; picking
    // through the pane is what records an icon.
    EXPECT_EQ(shown({ QStringLiteral("grouprecent") }), QStringLiteral("grouprecent: sun*"));
}

// Keys on a grid item: Space toggles its icon as a click does, Return
// toggles only the item's selection, Escape clears every selection.
TEST_F(IconsPaneTest, TheKeysOfAnItem)
{
    a->setIcons({ QStringLiteral("star") });
    selectNodes({ a.get() });
    // Split at blanks, field 0 is the group name with its colon, so fields 1 and 2 are the first
    // two icons: "group.signs: star* sun ..." gives "star* sun".
    ASSERT_EQ(shown({ signs }).section(u' ', 1, 2), QStringLiteral("star* sun"));
    KPIconCollectionItemView *sun = pane->collectionView()->itemView(signs, QStringLiteral("sun"));
    ASSERT_TRUE(sun);
    QTest::keyClick(sun, Qt::Key_Space);
    EXPECT_EQ(a->icons(), QStringList({ "star", "sun" }));
    EXPECT_EQ(shown({ signs }).section(u' ', 1, 2), QStringLiteral("star* sun*"));

    KPIconCollectionItemView *star
        = pane->collectionView()->itemView(signs, QStringLiteral("star"));
    ASSERT_TRUE(star);
    // The loop is not turned between these keys and their checks. Return makes the mark differ
    // from the topic's icons on purpose, and a refresh from the topic could hide that.
    QTest::keyClick(star, Qt::Key_Return);
    EXPECT_FALSE(star->isSelected());
    // The keypad's Enter is a key code of its own in Qt, so it is tried separately; it toggles the
    // mark back on, which the Escape checks below rely on.
    QTest::keyClick(star, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(star->isSelected());
    EXPECT_EQ(a->icons(), QStringList({ "star", "sun" })) << "Return leaves the topic alone";

    // The modified key comes first, while star is still marked; after the plain Escape there would
    // be no mark left to prove it was ignored.
    QTest::keyClick(star, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(star->isSelected()) << "Escape with Shift is not the clearing key";
    // Sent to star alone, yet sun loses its mark too, which shows that the clearing covers the
    // grid and not just the item with the key.
    QTest::keyClick(star, Qt::Key_Escape);
    for (const QString &name : { QStringLiteral("star"), QStringLiteral("sun") })
        EXPECT_FALSE(pane->collectionView()->itemView(signs, name)->isSelected())
            << name.toStdString();
}

TEST_F(IconsPaneTest, TheSidebarAndThePopoverShowThePane)
{
    auto *manager = KPInspectorManager::forController(controller.get());
    ASSERT_TRUE(manager);
    manager->setController(controller.get());
    manager->setActiveInspectorType(0);
    // This is the sidebar's own pane, which follows the window's selection, so these steps use
    // select() on the controller and not selectNodes().
    auto *sidebarPane = manager->inspectorOfClass<KPIconsInspector>();
    ASSERT_TRUE(sidebarPane);
    select({ a.get() });
    windowtest::turnRunLoop();
    EXPECT_TRUE(sidebarPane->isApplicable());
    EXPECT_EQ(sidebarPane->inspectorTitle(), QStringLiteral("Icons"));
    // With no topic selected the selection falls back to the document, and the pane has nothing to
    // put an icon on.
    select({});
    windowtest::turnRunLoop();
    EXPECT_FALSE(sidebarPane->isApplicable()) << "the document is selected";

    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    QStringList notices;
    QObject context;
    for (const QString &name : { KPIconsPopoverController::DidShowNotification,
             KPIconsPopoverController::DidCloseNotification }) {
        // Both names feed one list in the order they arrive, so the comparison at the end proves
        // one opening followed by one closing, with no repeats.
        platform::NotificationCenter::defaultCenter().addObserver(&context, name, nullptr,
            [&notices](const platform::Notification &notice) { notices << notice.name; });
    }
    // The window's command shows its popover next to the selected topic.
    select({ a.get() });
    // The selection is given its turn before the toolbar item is asked whether it is enabled.
    windowtest::turnRunLoop();
    QNToolbarItem *toolbarItem
        = controller->toolbar()->itemWithIdentifier(QStringLiteral("KPIcons"));
    ASSERT_TRUE(toolbarItem);
    EXPECT_TRUE(toolbarItem->isEnabled());
    controller->showIcons(nullptr);
    windowtest::turnRunLoop();
    auto *shown = controller->findChild<KPIconsPopoverController *>();
    ASSERT_TRUE(shown);
    KPIconsPopoverController &popover = *shown;
    ASSERT_TRUE(popover.isActive());
    // The click goes through the popover's own inspector; that a then carries happy proves its
    // pane is tied to the window's selection.
    popover.iconsInspector()->collectionView()->itemView(smileys, QStringLiteral("happy"))->click();
    EXPECT_EQ(a->icons(), QStringList({ "happy" }));
    // Another selection in the window closes it.
    select({ b.get() });
    windowtest::turnRunLoop();
    EXPECT_FALSE(popover.isActive());
    // Written out as plain strings, so a change to the constants' values fails here even if the
    // code stays consistent with itself.
    EXPECT_EQ(notices,
        QStringList({ "KPIconInspectorDidShowPopover", "KPIconInspectorDidClosePopover" }));
}

// The popover is shorter than the library: the last group's icons scroll
// into view.
TEST_F(IconsPaneTest, ThePopoverScrollsToTheLastGroup)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    select({ a.get() });
    windowtest::turnRunLoop();
    controller->showIcons(nullptr);
    windowtest::turnRunLoop();
    auto *popover = controller->findChild<KPIconsPopoverController *>();
    ASSERT_TRUE(popover);
    ASSERT_TRUE(popover->isActive());
    // The popover's view has to be the scroll area itself, because the positions below are
    // measured against its content widget and its viewport.
    auto *scroll = qobject_cast<QScrollArea *>(popover->view());
    ASSERT_TRUE(scroll);
    const QList<KPIconCollectionItemView *> items
        = popover->iconsInspector()->collectionView()->itemViews();
    ASSERT_FALSE(items.isEmpty());
    KPIconCollectionItemView *last = items.last();
    // Guards the test's premise: if the last item already fitted, the check after scrolling would
    // pass without any scrolling. The position is taken in the content widget, so the current
    // scroll offset does not matter.
    ASSERT_GT(last->mapTo(scroll->widget(), QPoint()).y(), scroll->viewport()->height())
        << "the library is taller than the popover";
    scroll->ensureWidgetVisible(last);
    // Mapped to the viewport after the scroll, so the rectangle is what the user sees; the whole
    // item must lie inside, not just its corner.
    const QRect shown(last->mapTo(scroll->viewport(), QPoint()), last->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown));
    popover->close(nullptr);
}

// The filter pane's icon quick filter is the library's picker: it offers
// the icons the document uses, drawn and named from the library (the pane
// alone knows only the ids), and a click filters the map on one of them.
TEST_F(IconsPaneTest, TheFilterPanesPickerOffersTheDocumentsIcons)
{
    // star is used by both topics and must be offered once, in the order of first use: star from
    // a, then happy from b.
    a->setIcons({ QStringLiteral("star") });
    b->setIcons({ QStringLiteral("happy"), QStringLiteral("star") });
    auto *manager = KPInspectorManager::forController(controller.get());
    ASSERT_TRUE(manager);
    manager->setController(controller.get());
    manager->setActiveInspectorType(KPFilterInspector::inspectorType);
    auto *filters = manager->inspectorOfClass<KPFilterInspector>();
    ASSERT_TRUE(filters);
    filters->inspectorView();
    // Called directly so that the choices are filled now, without waiting for a queued refresh.
    filters->updateControls();
    KPCollectionIconsFilterView *icons = filters->iconCollection();
    EXPECT_EQ(icons->iconNames(), QStringList({ "star", "happy" }));
    // Items 0 and 1 are dereferenced below, so a wrong count ends the test here.
    ASSERT_EQ(icons->count(), 2);
    const QImage drawn
        = icons->item(1)->icon().pixmap(KPCollectionIconsFilterView::iconSize).toImage();
    EXPECT_FALSE(drawn.isNull());
    EXPECT_EQ(icons->item(0)->toolTip(), QStringLiteral("Star"));
    EXPECT_EQ(icons->item(1)->toolTip(), QStringLiteral("Happy"));

    icons->show();
    // Item views take mouse events on their viewport, and visualItemRect() is in the viewport's
    // coordinates, so the click is sent there.
    QTest::mouseClick(
        icons->viewport(), Qt::LeftButton, {}, icons->visualItemRect(icons->item(1)).center());
    // The click starts the quick filter, which leaves the map filtered but does not count as a
    // custom filter.
    EXPECT_TRUE(node()->isFilterActive());
    EXPECT_FALSE(node()->isCustomFilterActive());
}

// The editor adds, renames and hides icons on its copy; Done writes it and
// the pane and the filter pane's picker follow; Cancel leaves all as it was.
TEST_F(IconsPaneTest, TheEditorsEditsReachThePickers)
{
    QTemporaryDir files;
    QStringList paths;
    for (const auto &[name, color] : { std::pair { "red", Qt::red },
             std::pair { "green", Qt::green }, std::pair { "blue", Qt::blue } }) {
        paths << files.filePath(QLatin1String(name) + QStringLiteral(".png"));
        ASSERT_TRUE(solid(color).save(paths.last()));
    }
    // At 600 by 400 this picture is over what adding files accepts, though dropping is more
    // lenient: EditorGroupsRemovalAndDrops drops one with a side of 600 and it is taken.
    QImage large(600, 400, QImage::Format_ARGB32);
    large.fill(Qt::black);
    paths << files.filePath(QStringLiteral("large.png"));
    ASSERT_TRUE(large.save(paths.last()));
    // Never written to disk, so the editor meets a path it cannot read.
    paths << files.filePath(QStringLiteral("missing.png"));

    KPIconsGroupController picker;
    picker.setIconStorage(&library());
    picker.updateControls();
    // The count before the edits; the check after Done is relative to it, so the number of icons
    // in the library can change without touching this test.
    const qsizetype pooled = picker.collectionView()->itemViews().size();

    selectNodes({ a.get() });
    pane->inspectorView();
    // Replaces the opening of the editor for the whole process. The lambda refers to locals of
    // this test, so the hook is cleared right after the click that uses it.
    KPIconsInspector::setGroupEditor([&](const QString &group) {
        KPIconsStorageManager editor;
        editor.prepare(group);
        ASSERT_TRUE(editor.groupRow(custom) && editor.groupRow(custom)->isExpanded());
        // Five paths go in and three icons come out; a file that cannot be used does not stop
        // those around it.
        editor.addPictureFiles(paths);
        EXPECT_EQ(editor.proxyStorage()->customGroupIcons(custom),
            QStringList({ "red", "green", "blue" }))
            << "the large and the missing picture are skipped";
        // Two more after the first icon, in the order chosen.
        editor.outline()->setCurrentItem(editor.iconRow(custom, QStringLiteral("red")));
        // With red current, at index 0, the new icons go to 1 and 2. Their file names are already
        // taken, so a digit is added: red becomes red1 and green becomes green1.
        editor.addPictureFiles({ paths.at(0), paths.at(1) });
        EXPECT_EQ(editor.proxyStorage()->customGroupIcons(custom),
            QStringList({ "red", "red1", "green1", "green", "blue" }));
        editor.changeIconTitle(QStringLiteral("green1"), QStringLiteral("lime"));
        editor.outline()->setCurrentItem(editor.iconRow(custom, QStringLiteral("red1")));
        // The rows are red, red1, lime, green, blue. Taking out red1 at index 1 moves lime up to
        // that index, and the selection stays on the position, ready for another removal.
        editor.remove();
        EXPECT_EQ(editor.outline()->currentItem(), editor.iconRow(custom, QStringLiteral("lime")))
            << "the same row again";
        // Nothing reaches the library before Done.
        EXPECT_FALSE(library().hasIconForName(QStringLiteral("red")));
        editor.done(KPIconsStorageManager::DoneTag);
    });
    // The custom group's header is the last one, and its settings button is the one that passes
    // that group to the hook.
    pane->collectionView()->headerViews().last()->settingsButton()->click();
    windowtest::turnRunLoop();
    KPIconsInspector::setGroupEditor({});
    // The controls refresh after a delay, which a single turn of the loop need not cover.
    QTest::qWait(150);
    EXPECT_EQ(shown({ custom }), QStringLiteral("groupcustom: red lime green blue"));
    KPIconCollectionItemView *lime
        = pane->collectionView()->itemView(custom, QStringLiteral("lime"));
    ASSERT_TRUE(lime);
    // The renamed icon must still carry the picture from green.png, so a pixel is compared and not
    // just the name.
    EXPECT_EQ(lime->image().pixelColor(4, 4), QColor(Qt::green));
    picker.updateControls();
    // Four more: red, lime, green and blue. The picker is another controller on the same library,
    // so it must see what the editor wrote.
    EXPECT_EQ(picker.collectionView()->itemViews().size(), pooled + 4);
    lime->click();
    EXPECT_EQ(a->icons(), QStringList({ "lime" }));

    // Cancel after edits changes nothing.
    KPIconsStorageManager editor;
    editor.prepare(custom);
    editor.addGroup();
    // Removes red from the copy. Together with the added group this gives Cancel two kinds of edit
    // to discard.
    ASSERT_TRUE(editor.proxyStorage()->removeIconAtIndex(0, custom));
    editor.done(KPIconsStorageManager::CancelTag);
    windowtest::turnRunLoop();
    QTest::qWait(150);
    // lime keeps its mark because the topic was given it above; the cancelled removal would have
    // shown as a missing red.
    EXPECT_EQ(shown({ custom }), QStringLiteral("groupcustom: red lime* green blue"));
    EXPECT_EQ(library().customGroups(), QStringList({ custom }));
}

// The editor as the pane's settings button opens it, driven by keys: Add
// Group leaves the new group's name in editing, Return takes the name typed,
// and the way the editor ends decides whether the library keeps the edits.
TEST_F(IconsPaneTest, TheEditorKeepsItsEditsOnlyWhenDone)
{
    const QString birds = QStringLiteral("Birds");
    // Each way of ending gets the live editor after a group has been added and renamed, and has to
    // close it.
    const struct
    {
        const char *how;
        std::function<void(KPIconsStorageManager &)> end;
        bool kept;
    } cases[] = {
        { "Escape",
            [](KPIconsStorageManager &editor) {
                // The key goes to whichever widget has the focus, as a real keystroke would, so
                // the test also covers what that widget does with it.
                QTest::keyClick(editor.focusWidget(), Qt::Key_Escape);
            },
            false },
        { "the title bar's close button", [](KPIconsStorageManager &editor) { editor.close(); },
            false },
        { "Return on Done, the default button",
            [](KPIconsStorageManager &editor) {
                QTest::keyClick(editor.focusWidget(), Qt::Key_Return);
            },
            true },
    };
    pane->inspectorView();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        // Starts each case from the single custom group, so a group kept by one case cannot pass
        // for the next one's.
        resetLibrary();
        windowtest::turnRunLoop();
        // The timer keeps firing, even while its own handler turns the run loop, so the flag is
        // raised before the first step to keep the editor from being driven twice.
        bool driven = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The editor is modal and the click that opens it may not return until it is closed,
            // so it is driven from a timer already running before the click. Ticks before it is up
            // find no such window and do nothing.
            auto *editor = qobject_cast<KPIconsStorageManager *>(QApplication::activeModalWidget());
            if (!editor || driven)
                return;
            driven = true;
            // Never left open: the test would wait on it for ever.
            const auto close = qScopeGuard([editor] {
                // Runs on each way out of the handler, including a failed assertion, which returns
                // from the lambda alone. An editor that ended as planned is hidden by then and is
                // left be.
                if (editor->isVisible())
                    editor->done(KPIconsStorageManager::CancelTag);
            });
            auto *add = editor->findChild<QPushButton *>();
            for (QPushButton *button : editor->findChildren<QPushButton *>()) {
                if (button->text() == QStringLiteral("Add Group"))
                    add = button;
            }
            QTest::mouseClick(add, Qt::LeftButton);
            // The notice of the new group has had its turn.
            windowtest::turnRunLoop();
            auto *name = qobject_cast<QLineEdit *>(editor->focusWidget());
            ASSERT_TRUE(name) << "the new group's name is not being edited";
            EXPECT_EQ(name->text(), QStringLiteral("New Icon Group"));
            // The offered name is selected first so that the typed text replaces it instead of
            // being added to it.
            name->selectAll();
            QTest::keyClicks(name, birds);
            QTest::keyClick(name, Qt::Key_Return);
            windowtest::turnRunLoop();
            EXPECT_TRUE(editor->isVisible()) << "Return takes the name, it does not end the editor";
            ASSERT_TRUE(editor->groupRow(birds));
            // The renamed group is still the one chosen, so its pictures can be added.
            EXPECT_EQ(editor->outline()->currentItem(), editor->groupRow(birds));
            EXPECT_TRUE(editor->groupRow(birds)->isSelected());
            // Counts the buttons matched, because with changed labels the loop would check nothing
            // and still pass.
            int chosenRowButtons = 0;
            for (QPushButton *button : editor->findChildren<QPushButton *>()) {
                if (!button->text().startsWith(QStringLiteral("Add Icons"))
                    && button->text() != QStringLiteral("Remove"))
                    continue;
                ++chosenRowButtons;
                EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
            }
            EXPECT_EQ(chosenRowButtons, 2);
            c.end(*editor);
            EXPECT_FALSE(editor->isVisible());
        });
        poll.start(10);
        pane->collectionView()->headerViews().last()->settingsButton()->click();
        // Waits for both conditions: the handler has run and no modal window is left. If the
        // editor never appears, the wait times out and the test fails instead of hanging.
        ASSERT_TRUE(QTest::qWaitFor([&] { return driven && !QApplication::activeModalWidget(); }));
        poll.stop();
        windowtest::turnRunLoop();
        EXPECT_EQ(library().customGroups(),
            c.kept ? QStringList({ custom, birds }) : QStringList({ custom }));
    }
}

TEST_F(IconsPaneTest, EditorGroupsRemovalAndDrops)
{
    KPIconsStorageManager editor;
    editor.prepare(custom);
    // Adding without a name yields distinct ones: the first is bare and the following ones get 1
    // and 2.
    for (int i = 0; i < 3; ++i)
        editor.addGroup();
    EXPECT_EQ(editor.proxyStorage()->customGroups(),
        QStringList({ custom, "New Icon Group", "New Icon Group1", "New Icon Group2" }));
    // Removing the last group selects the row before the add-group row.
    editor.outline()->setCurrentItem(editor.groupRow(QStringLiteral("New Icon Group2")));
    // Usually the row that moves into the gap is chosen, but here that would be the add-group row,
    // so the choice falls back to the group above.
    editor.remove();
    EXPECT_EQ(editor.outline()->currentItem(), editor.groupRow(QStringLiteral("New Icon Group1")));

    // A repeated name is refused with an alert; the outline shows the old one.
    int alerts = 0;
    // Answers the alert in place of a user, who would otherwise be waited for, and counts how
    // often it was asked.
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &) {
        ++alerts;
        return 0;
    });
    editor.changeGroupTitle(QStringLiteral("New Icon Group1"), QStringLiteral("New Icon Group"));
    platform::AlertPresenter::setScriptedResponder({});
    EXPECT_EQ(alerts, 1);
    EXPECT_TRUE(editor.groupRow(QStringLiteral("New Icon Group1")));

    // Two emoji dropped on a group: named by their Unicode names, first in
    // the group; a second drop adds nothing. A lone symbol gets a number.
    const QString emoji = QStringLiteral("\U0001F600\U0001F680");
    // The letter x is U+0078, which is 120 in decimal, hence the name "symbol 120". It is dropped
    // first so that the next drop can show where new icons go: the emoji end up in front of it.
    ASSERT_TRUE(editor.dropText(QStringLiteral("x"), custom, -1));
    EXPECT_TRUE(editor.dropText(emoji, custom, -1));
    EXPECT_EQ(editor.proxyStorage()->customGroupIcons(custom),
        QStringList({ "GRINNING FACE", "ROCKET", "symbol 120" }));
    // Both emoji are in the group already, so nothing is added and the result is false; the result
    // tells whether the drop changed something.
    EXPECT_FALSE(editor.dropText(emoji, custom, -1));
    // The section sign is U+00A7, and 10 times 16 plus 7 gives the 167 in its name.
    EXPECT_TRUE(editor.dropText(QStringLiteral("\u00A7"), QStringLiteral("New Icon Group"), -1));
    EXPECT_EQ(editor.proxyStorage()->customGroupIcons(QStringLiteral("New Icon Group")),
        QStringList({ "symbol 167" }));
    // An icon dragged onto another group goes where it is dropped.
    EXPECT_TRUE(
        editor.dropMove(custom, QStringLiteral("ROCKET"), QStringLiteral("New Icon Group"), 0));
    // Index 0 puts ROCKET ahead of the symbol that was there, unlike an append.
    EXPECT_EQ(editor.proxyStorage()->customGroupIcons(QStringLiteral("New Icon Group")),
        QStringList({ "ROCKET", "symbol 167" }));
    EXPECT_FALSE(editor.dropText(QStringLiteral("y"), QStringLiteral("group.signs"), -1))
        << "pool groups take nothing";

    // Dropped files are not held to the icon size, but a picture too large
    // to decode safely is never read.
    QTemporaryDir files;
    const QString wide = files.filePath(QStringLiteral("wide.png"));
    const QString banner = files.filePath(QStringLiteral("banner.png"));
    // One pixel over the limit on one side and just 2 pixels high: refused for its side length,
    // while the test itself needs little memory.
    QImage huge(KPIconsStorageManager::maximumPictureSide + 1, 2, QImage::Format_ARGB32);
    huge.fill(Qt::red);
    ASSERT_TRUE(huge.save(wide));
    ASSERT_TRUE(solid(Qt::red, 600).save(banner));
    // One of the two files is usable, which is enough for the drop to count as taken; the icon is
    // named after its file without the suffix.
    EXPECT_TRUE(editor.dropFiles({ wide, banner }, QStringLiteral("New Icon Group1"), -1));
    EXPECT_EQ(editor.proxyStorage()->customGroupIcons(QStringLiteral("New Icon Group1")),
        QStringList({ "banner" }));
}

// The editor's Symbols button opens the first character map installed;
// with none, the alert says what to install.
TEST_F(IconsPaneTest, TheSymbolsButtonOpensACharacterMap)
{
    KPIconsStorageManager editor;
    editor.prepare(custom);
    auto *button = editor.findChild<QPushButton *>(QStringLiteral("showSymbols"));
    ASSERT_TRUE(button);
    QTemporaryDir bin;
    const QByteArray path = qgetenv("PATH");
    // PATH now names a single empty directory, so the character maps installed on the machine
    // running the test cannot be found. The old value is put back at the end.
    qputenv("PATH", bin.path().toLocal8Bit());
    QStringList alerts;
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
        alerts << request.messageText + u'|' + request.informativeText;
        return 0;
    });
    // The log of requests is shared, so entries from earlier tests are dropped before this one
    // counts its own.
    testsupport::desktopToolRequests().clear();
    button->click();
    // The text is read by index below, so a missing alert has to end the test here.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].startsWith("The character map cannot be opened.|"))
        << alerts[0].toStdString();
    EXPECT_TRUE(alerts[0].contains("gnome-characters"));
    EXPECT_TRUE(testsupport::desktopToolRequests().isEmpty());

    // kcharselect is created first, yet gucharmap must be the one opened, so the choice follows
    // the editor's own order and not the order of the files.
    for (const char *program : { "kcharselect", "gucharmap" }) {
        QFile standIn(bin.filePath(QString::fromLatin1(program)));
        ASSERT_TRUE(standIn.open(QIODevice::WriteOnly));
        standIn.write("#!/bin/sh\n");
        standIn.close();
        // The execute permission is what makes the files count as programs when PATH is searched.
        standIn.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    button->click();
    // Still the one alert from the first click; with a program found, none is added.
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_EQ(testsupport::desktopToolRequests(), QList<QStringList> { { "gucharmap" } })
        << "the first installed, in the order offered";
    platform::AlertPresenter::setScriptedResponder({});
    qputenv("PATH", path);
    testsupport::desktopToolRequests().clear();
    editor.done(KPIconsStorageManager::CancelTag);
}

// Text dropped on a group's row in the outline becomes icons; the rows
// follow on the next turn.
TEST_F(IconsPaneTest, TextDroppedOnTheOutline)
{
    KPIconsStorageManager editor;
    ASSERT_NO_FATAL_FAILURE(showEditor(editor));
    QWidget *viewport = editor.outline()->viewport();
    // The place of the row has meaning because the editor is on screen; the rectangle is in the
    // viewport's coordinates, as the events expect.
    const QPoint at = editor.outline()->visualItemRect(editor.groupRow(custom)).center();
    QMimeData data;
    data.setText(QStringLiteral("\U0001F680"));
    // Enter, move and drop are sent in the order Qt delivers them, since a drop follows only on a
    // drag that was accepted.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The copy holds the icon as soon as the drop is handled, whereas its row appears after the
    // next turn, so the two are checked on either side of it.
    EXPECT_EQ(editor.proxyStorage()->customGroupIcons(custom), QStringList({ "ROCKET" }));
    windowtest::turnRunLoop();
    EXPECT_TRUE(editor.iconRow(custom, QStringLiteral("ROCKET")));
    editor.done(KPIconsStorageManager::CancelTag);
}

// A right click on a group or icon row selects it and offers the editor's
// commands; the add-group row offers none.
TEST_F(IconsPaneTest, TheEditorsRowsHaveAContextMenu)
{
    KPIconsStorageManager editor;
    ASSERT_NO_FATAL_FAILURE(showEditor(editor));
    ASSERT_TRUE(editor.dropText(QStringLiteral("\U0001F600\U0001F680"), custom, -1));
    // The rows for the dropped icons are built on this turn; iconRow() is needed for the click
    // below.
    windowtest::turnRunLoop();
    KPIconsOutline *outline = editor.outline();
    QMenu *menu = editor.contextMenu();
    // Sends just the context menu event, with no mouse press before it, so a change of the current
    // row must come from the handling of the menu request itself.
    const auto rightClick = [&](QTreeWidgetItem *row) {
        const QPoint at = outline->visualItemRect(row).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, outline->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(outline->viewport(), &event);
    };
    // Clicks the place where the item is drawn instead of triggering the action, so the menu
    // closes as it does for a user. A title that is not found fails the test and is not passed
    // over.
    const auto choose = [&](const QString &title) {
        for (QAction *action : menu->actions())
            if (action->text() == title) {
                ASSERT_TRUE(action->isEnabled()) << title.toStdString();
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        FAIL() << "no item " << title.toStdString();
    };
    QStringList titles;
    for (const QAction *action : menu->actions())
        titles << action->text();
    EXPECT_EQ(titles, QStringList({ "Add Icons…", "Add Group", "Remove" }));

    // The current row is set to something other than the one clicked, or the check that the click
    // moves it would prove nothing.
    outline->setCurrentItem(editor.groupRow(custom));
    rightClick(editor.iconRow(custom, QStringLiteral("ROCKET")));
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(outline->currentItem(), editor.iconRow(custom, QStringLiteral("ROCKET")))
        << "the clicked row is the one acted on";
    choose(QStringLiteral("Remove"));
    EXPECT_EQ(editor.proxyStorage()->customGroupIcons(custom), QStringList({ "GRINNING FACE" }));
    windowtest::turnRunLoop();

    rightClick(editor.groupRow(custom));
    ASSERT_TRUE(menu->isVisible());
    choose(QStringLiteral("Add Group"));
    EXPECT_EQ(editor.proxyStorage()->customGroups(), QStringList({ custom, "New Icon Group" }));
    windowtest::turnRunLoop();

    // The add-group row is the last at the top level; no group goes by its text, which the next
    // check confirms before it is clicked.
    QTreeWidgetItem *addGroupRow = outline->topLevelItem(outline->topLevelItemCount() - 1);
    ASSERT_FALSE(editor.groupRow(addGroupRow->text(KPIconsOutline::NameColumn)));
    rightClick(addGroupRow);
    EXPECT_FALSE(menu->isVisible()) << "the add-group row has no menu";
    editor.done(KPIconsStorageManager::CancelTag);
}

} // namespace

// A finished layout of the window's map refreshes the pane's marks.
TEST_F(IconsPaneTest, AFinishedLayoutOfTheWindowRefreshesThePane)
{
    pane->inspectorView();
    // Settled first: on a loaded machine the window's own first layouts may
    // still be queueing refreshes after one delay.
    for (int turn = 0; turn < 40 && pane->isUpdateControlsPending(); ++turn)
        platform::RunLoop::runFor(KPInspectorController::updateControlsDelay + 0.05);
    // With a refresh still pending from before, the last check would pass whatever the layout did.
    ASSERT_FALSE(pane->isUpdateControlsPending());
    KPLayoutContext *context = controller->layoutContext();
    ASSERT_TRUE(context);
    // Marks the whole map as needing layout; performLayoutIfNeeded() could otherwise find nothing
    // to do and finish no layout.
    context->invalidateAll();
    context->performLayoutIfNeeded();
    // Asks whether a refresh is queued, without turning the loop, because once it had run the flag
    // would be down again.
    EXPECT_TRUE(pane->isUpdateControlsPending());
}

// An item's context menu carries the item and opens the icon library editor
// on no group in particular.
TEST_F(IconsPaneTest, AnItemsMenuOpensTheEditorOnNoGroup)
{
    pane->inspectorView();
    KPIconCollectionItemView *sun = pane->collectionView()->itemView(signs, QStringLiteral("sun"));
    ASSERT_TRUE(sun);
    QMenu *menu = sun->preparedMenu();
    ASSERT_TRUE(menu);
    // Keeps the loop over the actions from passing on an empty menu, and first() below needs an
    // action to return.
    ASSERT_FALSE(menu->actions().isEmpty());
    // Laying out the pane's view leaves the menu closed.
    static_cast<KPInspectorView *>(pane->inspectorView())->tile();
    EXPECT_FALSE(menu->isVisible());
    // Each action carries the item it belongs to, so its handler can tell which icon the menu was
    // opened on.
    for (QAction *action : menu->actions())
        EXPECT_EQ(action->data().value<QObject *>(), sun);
    QStringList opened;
    // Records the group passed in place of opening an editor; the list also shows that one choice
    // in the menu leads to exactly one opening.
    KPIconsInspector::setGroupEditor([&](const QString &group) { opened << group; });
    menu->actions().first()->trigger();
    windowtest::turnRunLoop();
    // The hook refers to the local list, so it is cleared before the test ends.
    KPIconsInspector::setGroupEditor({});
    EXPECT_EQ(opened, QStringList { QString() });
}
