/*
 * Checks how the inspector manager turns registered panes into the window's sidebar: one tab per
 * title, the shown tab's sections in a scroll view, docking, and the commands that show or hide
 * it. The fixture registers three fake panes under fixed names, installs the window services, lets
 * the base fixture set up the window and then activates the type those panes answer to. Tests
 * change a pane's public fields and call reloadViews, or switch type or tab, then read the tab bar
 * and the shown view. The last two tests need no window and check the pane registry and the rules
 * for types. The registry and the user defaults outlive a test, so what a test puts there is taken
 * out again.
 */
#include "window/WindowTestSupport.h"

#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorSegmented.h"
#include "inspectors/KPInspectorView.h"
#include "platform/UserDefaults.h"
#include "window/KPToolbar.h"
#include "window/KPViewsLayoutManager.h"
#include "window/QNToolbarItem.h"
#include "window/KPWindowServices.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

namespace {

// A pane of one tab, applicable for one inspector type while enabled; its
// sections are labels named after their text.
class FakePane : public KPInspectorController
{
public:
    QString title;
    // Has to equal the type the fixture activates, testType, or no fake pane applies and the
    // sidebar stays empty.
    qint32 type = 42;
    bool enabled = true;
    // The pane owns this view. Its sections are children of the view, but may sit under another
    // pane's view while the two share a tab.
    std::unique_ptr<KPInspectorView> view = std::make_unique<KPInspectorView>();

    // The label is parented to the view at once, yet a sidebar already on screen takes it in only
    // when the manager next assembles the tab. The default height of 40 enters the sums of the
    // scroll test.
    void addSection(const QString &name, int height = 40)
    {
        auto *section = new QLabel(name, view.get());
        section->setObjectName(name);
        section->resize(272, height);
    }
    bool isApplicable() const override
    {
        // Looked up at each call, so the answer follows the manager's current type. With no
        // manager for the controller, the pane does not apply.
        KPInspectorManager *manager = KPInspectorManager::forController(controller());
        return enabled && manager && manager->activeInspectorType() == type;
    }
    QString inspectorTitle() const override { return title; }
    QWidget *inspectorView() override { return view.get(); }
};

// Lists direct children only, in child order, which is the order they were added to the view.
// Sections lent by a second pane therefore come after the first pane's own.
QStringList sectionNames(QWidget *view)
{
    QStringList names;
    for (QWidget *section : view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        names << section->objectName();
    return names;
}

class InspectorManagerTest : public windowtest::WindowTest
{
protected:
    static constexpr qint32 testType = 42;
    // Entry i names the pane described by entry i in SetUp, and pane(i) relies on the same order.
    const QStringList paneNames { QStringLiteral("TestFirstPane"), QStringLiteral("TestSecondPane"),
        QStringLiteral("TestOtherPane") };
    KPInspectorManager *manager = nullptr;

    KPWindowServicesScope services;
    void SetUp() override
    {
        const QList<QPair<QString, QStringList>> panes {
            { QStringLiteral("Format"), { QStringLiteral("a1"), QStringLiteral("a2") } },
            { QStringLiteral("Format"), { QStringLiteral("b1") } },
            { QStringLiteral("Other"), { QStringLiteral("c1") } },
        };
        for (qsizetype i = 0; i < panes.size(); ++i) {
            const auto pane = panes.at(i);
            // The factory is kept beyond this loop, so it captures the description by value. Each
            // call makes a new pane with its own sections.
            KPInspectorManager::registerInspectorClass(paneNames.at(i), [pane] {
                auto *made = new FakePane;
                made->title = pane.first;
                for (const QString &section : pane.second)
                    made->addSection(section);
                return made;
            });
        }
        // Factories and services are in place before the base SetUp runs and before the manager is
        // first asked for, so the window never meets a half-filled registry.
        KPInspectorManager::install(services.services());
        windowtest::WindowTest::SetUp();
        manager = KPInspectorManager::forController(controller.get());
        ASSERT_TRUE(manager);
        // With type 42 active all three fake panes apply. The run loop is then turned so that work
        // put off by the change is done before a test looks.
        manager->setActiveInspectorType(testType);
        windowtest::turnRunLoop();
    }
    void TearDown() override
    {
        // The window is torn down while the names are still registered; only then do they leave
        // the registry, which is static and would carry them into later tests.
        windowtest::WindowTest::TearDown();
        for (const QString &name : paneNames)
            KPInspectorManager::unregisterInspectorClass(name);
    }
    // Gives the manager's own instance, so changing its fields changes what the sidebar shows. The
    // cast yields null if the name stands for anything but a FakePane.
    FakePane *pane(int index) const
    {
        return dynamic_cast<FakePane *>(manager->inspectorForName(paneNames.at(index)));
    }
    QWidget *shownView() const
    {
        // The scroll view is missing while no pane applies, so null here means that nothing is
        // shown.
        return manager->scrollView() ? manager->scrollView()->widget() : nullptr;
    }
};

// Panes sharing a title share a tab, the later pane's sections under the
// earlier one's; when the earlier pane leaves, the later one still shows
// all of its sections.
TEST_F(InspectorManagerTest, PanesSharingATitleShareOneTabAssembledAfreshEachTime)
{
    ASSERT_TRUE(manager->tabBar());
    // Three panes give two labels, since the first two are both titled Format. The first pane's
    // view becomes the tab's content and b1 is moved into it.
    EXPECT_EQ(manager->tabBar()->labels(), (QStringList { "Format", "Other" }));
    EXPECT_EQ(manager->tabBar()->height(), 29);
    EXPECT_EQ(shownView(), pane(0)->view.get());
    EXPECT_EQ(sectionNames(shownView()), (QStringList { "a1", "a2", "b1" }));

    // Changing the flag alone does nothing; reloadViews asks the panes again. The label Format
    // stays because the second pane still offers it, but now that pane's own view is shown, with
    // b1 back in it.
    pane(0)->enabled = false;
    manager->reloadViews();
    EXPECT_EQ(manager->tabBar()->labels(), (QStringList { "Format", "Other" }));
    EXPECT_EQ(shownView(), pane(1)->view.get());
    EXPECT_EQ(sectionNames(shownView()), QStringList { "b1" });
    EXPECT_TRUE(sectionNames(pane(0)->view.get()).contains("a1"));

    pane(0)->enabled = true;
    manager->reloadViews();
    EXPECT_EQ(sectionNames(shownView()), (QStringList { "a1", "a2", "b1" }));

    // A pane whose views changed tells every manager, which rebuilds.
    pane(2)->title = QStringLiteral("Renamed");
    pane(2)->notifyInspectorViewUpdate();
    EXPECT_EQ(manager->tabBar()->labels(), (QStringList { "Format", "Renamed" }));

    // Type 43 matches no fake pane, so the tab bar and the scroll view go away altogether instead
    // of staying empty.
    manager->setActiveInspectorType(testType + 1);
    windowtest::turnRunLoop();
    EXPECT_FALSE(manager->tabBar());
    EXPECT_FALSE(manager->scrollView());
}

TEST_F(InspectorManagerTest, TabsAreRememberedPerTypeAndChosenByClicks)
{
    // Three quarters of the way across lies in the right half, which is the second of two tabs. At
    // a width of 272 that is x = 204, past the middle at 136.
    QTest::mouseClick(
        manager->tabBar(), Qt::LeftButton, {}, QPoint(manager->tabBar()->width() * 3 / 4, 10));
    windowtest::turnRunLoop();
    EXPECT_EQ(manager->selectedTab(testType), QStringLiteral("Other"));
    EXPECT_EQ(manager->tabBar()->selectedLabel(), QStringLiteral("Other"));
    EXPECT_EQ(shownView(), pane(2)->view.get());

    // A remembered title no pane offers falls back to the first tab and stays remembered.
    pane(2)->enabled = false;
    manager->reloadViews();
    EXPECT_EQ(manager->tabBar()->selectedLabel(), QStringLiteral("Format"));
    EXPECT_EQ(manager->selectedTab(testType), QStringLiteral("Other"));
}

// The scroll position survives a selection change and the choice of the
// tab already shown; another type starts at the top, and so does a saved
// position past the end of shorter content.
TEST_F(InspectorManagerTest, ScrollPositionIsKeptOrClamped)
{
    // The viewport gets its real height only once the window is shown, and the sums below start
    // from that height.
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    windowtest::turnRunLoop();
    QWidget *clip = manager->scrollView()->viewport();
    const int clipHeight = clip->height();
    ASSERT_GT(clipHeight, 100);
    // Makes the content 2000 + 3 * 40 = 2120 high, enough to scroll to 500. Choosing the tab by
    // its title afterwards makes the manager take the new section in.
    pane(0)->addSection(QStringLiteral("tall"), 2000);
    manager->setActiveInspectorType(testType, QStringLiteral("Format"));
    windowtest::turnRunLoop();
    const auto scrollTo
        = [this](int y) { manager->scrollView()->verticalScrollBar()->setValue(y); };
    const auto scrolled = [this] { return manager->scrollView()->verticalScrollBar()->value(); };
    scrollTo(500);
    // A scroll bar limits setValue to its range, so reading 500 back proves that the content is
    // long enough for the checks that follow.
    ASSERT_EQ(scrolled(), 500);

    select({ a.get() });
    windowtest::turnRunLoop();
    EXPECT_EQ(scrolled(), 500);
    manager->setActiveInspectorType(testType, QStringLiteral("Format"));
    windowtest::turnRunLoop();
    EXPECT_EQ(scrolled(), 500) << "the tab shown is chosen again";

    // Sized so that the whole tab is 300 higher than the viewport: a1, a2 and b1 take 3 * 40 =
    // 120, and with a viewport of 600 the tall section becomes 780 and the content 900. The scroll
    // range then ends at 300, short of the saved 500, and the position goes to 0, not to 300.
    const int shorter = clipHeight + 300 - 3 * 40;
    pane(0)->view->findChild<QWidget *>(QStringLiteral("tall"))->resize(272, shorter);
    manager->reloadViews();
    EXPECT_EQ(shownView()->height(), clipHeight + 300);
    EXPECT_EQ(scrolled(), 0);

    pane(0)->view->findChild<QWidget *>(QStringLiteral("tall"))->resize(272, 2000);
    manager->reloadViews();
    scrollTo(500);
    // Leaving for the other tab and coming back drops the position, unlike choosing the tab
    // already shown. Both calls come before the run loop turns.
    manager->setActiveInspectorType(testType, QStringLiteral("Other"));
    manager->setActiveInspectorType(testType, QStringLiteral("Format"));
    windowtest::turnRunLoop();
    EXPECT_EQ(scrolled(), 0);
}

TEST_F(InspectorManagerTest, SidebarDocksLeftOrRightAndHides)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    windowtest::turnRunLoop();
    // The current manager is the one of the active window, so the window must really be active
    // before it is asked for.
    controller->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    EXPECT_EQ(KPInspectorManager::currentInspectorManager(), manager);
    KPViewsLayoutManager *layout = controller->viewsManager();
    QWidget *placeholder = layout->inspectorPlaceholder();
    EXPECT_TRUE(layout->isInspectorVisible());
    EXPECT_EQ(manager->targetView()->parentWidget(), placeholder);
    // Index 1 puts the sidebar after the content, on the right, with its view one point in from
    // the placeholder's edge. Docked left, it has index 0 and no such inset.
    EXPECT_EQ(layout->bodySplitter()->indexOf(placeholder), 1);
    EXPECT_EQ(manager->targetView()->x(), 1);

    auto &defaults = platform::UserDefaults::standard();
    // The preference applies at once, with no other change to lay the
    // window out again.
    defaults.setBool(QStringLiteral("KPLeftSideInspector"), true);
    windowtest::turnRunLoop();
    EXPECT_EQ(layout->bodySplitter()->indexOf(placeholder), 0);
    EXPECT_EQ(manager->targetView()->x(), 0);
    // The defaults are shared by the whole process, so the preference is removed again to keep
    // later tests on the right-hand layout.
    defaults.removeObject(QStringLiteral("KPLeftSideInspector"));

    QAction *toggle = controller->actionNamed(QStringLiteral("toggleInspector"));
    ASSERT_TRUE(toggle);
    // The View menu's item stands for the sidebar, whichever pane it shows:
    // checked while it shows, it hides it, and brings the last pane back.
    controller->activateInspector(2);
    // Validation is what brings the item's check mark up to date, so it is called again before
    // each reading of isChecked.
    EXPECT_TRUE(controller->validateUserInterfaceItem(toggle));
    EXPECT_TRUE(toggle->isChecked());
    controller->toggleInspector(toggle);
    // Type -1 stands for no inspector, that is, a hidden sidebar. The type shown before is
    // remembered, which is how the next toggle comes back to 2.
    EXPECT_EQ(manager->activeInspectorType(), -1);
    EXPECT_FALSE(layout->isInspectorVisible());
    EXPECT_TRUE(controller->validateUserInterfaceItem(toggle));
    EXPECT_FALSE(toggle->isChecked());
    controller->toggleInspector(toggle);
    EXPECT_EQ(manager->activeInspectorType(), 2);
    EXPECT_TRUE(layout->isInspectorVisible());
    // Hides the sidebar once more, so that the first click on a segment below has something to
    // show.
    controller->toggleInspector(toggle);
    EXPECT_EQ(manager->activeInspectorType(), -1);

    // The toolbar's segments choose the type they stand for; the chosen one
    // again hides the sidebar.
    QNToolbarItem *segments
        = controller->toolbar()->itemWithIdentifier(QStringLiteral("KPInspector"));
    ASSERT_TRUE(segments && segments->segments());
    // The ids in the button group are the inspector types, so button(2) is the segment that opens
    // type 2.
    QAbstractButton *format = segments->segments()->button(2);
    ASSERT_TRUE(format);
    format->click();
    EXPECT_EQ(manager->activeInspectorType(), 2);
    EXPECT_TRUE(layout->isInspectorVisible());
    format->click();
    EXPECT_EQ(manager->activeInspectorType(), -1);
}

TEST_F(InspectorManagerTest, PicturesFillTheWindowsHeightBelowTheTabBar)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    // Moves only the first pane to type 1. The other two still answer to 42, so its view is the
    // whole content of the sidebar.
    pane(0)->type = 1;
    manager->setActiveInspectorType(1);
    windowtest::turnRunLoop();
    ASSERT_EQ(shownView(), pane(0)->view.get());
    // The two sections need just 2 * 40 = 80, so the height comes from the window: the central
    // widget less the tab bar's 29.
    EXPECT_EQ(shownView()->height(), controller->window()->centralWidget()->height() - 29);
}

TEST_F(InspectorManagerTest, TabBarPaintsTheChosenTabInTheAccentColour)
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.setString(QStringLiteral("Zentaly7Color"), QStringLiteral("#123456"));
    KPInspectorSegmented *bar = manager->tabBar();
    bar->resize(272, 29);
    // The colour is read while the bar paints. The grab holds the pixels, so the preference can be
    // removed before they are compared.
    const QImage image = bar->grab().toImage();
    defaults.removeObject(QStringLiteral("Zentaly7Color"));
    // At a width of 272 each of the two tabs takes 136. The point at x = 4 lies in Format, the
    // chosen one, and x = 204 in Other, which must not have the accent.
    EXPECT_EQ(image.pixelColor(4, 4), QColor(0x12, 0x34, 0x56));
    EXPECT_NE(image.pixelColor(272 * 3 / 4, 4), QColor(0x12, 0x34, 0x56));
}

// The View menu's Research item opens the research pane while the account
// has research, and is disabled and does nothing otherwise.
TEST_F(InspectorManagerTest, TheResearchItemOpensTheResearchPaneWhenTheAccountHasResearch)
{
    bool research = true;
    // The flag is captured by reference, so setting it to false further down changes the service's
    // answer without installing anything again.
    services->isResearchAvailable = [&research] { return research; };
    // Menu items act on the active window.
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    QApplication::setActiveWindow(controller->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    QAction *item = controller->actionNamed(QStringLiteral("manageResearch"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(controller->validateUserInterfaceItem(item));
    controller->manageResearch(item);
    windowtest::turnRunLoop();
    // The command picks both the type, 4, and the tab within it, so the pane comes forward
    // whatever was shown before.
    EXPECT_EQ(manager->activeInspectorType(), 4);
    EXPECT_EQ(manager->selectedTab(4), QStringLiteral("Research"));

    research = false;
    EXPECT_FALSE(controller->validateUserInterfaceItem(item));
}

// Panes sit by their places whichever library registers them first; a pane
// registered again stays where it was unless given another place.
TEST(InspectorRegistry, PanesSitByPlaceThenByRegistration)
{
    using M = KPInspectorManager;
    const QStringList names { QStringLiteral("TestMapPane"), QStringLiteral("TestTopicPane"),
        QStringLiteral("TestUnplacedPane"), QStringLiteral("TestSecondMapPane"),
        QStringLiteral("TestResearchPane") };
    // Other panes may be registered in the same process, so the order is read only among the names
    // of this test.
    const auto order = [&names] {
        QStringList shown;
        for (const QString &name : M::inspectorClassNames()) {
            if (names.contains(name))
                shown << name;
        }
        return shown.join(QLatin1Char(' '));
    };
    const M::PaneFactory factory = [] { return new KPInspectorController; };
    // The expected order shows how the places rank: branch, research, mind map, filter, then panes
    // without a place. The two panes at the mind map place keep the order of their registration.
    M::registerInspectorClass(names.at(0), factory, M::mindMapPlace);
    M::registerInspectorClass(names.at(1), factory, M::branchPlace);
    M::registerInspectorClass(names.at(2), factory);
    M::registerInspectorClass(names.at(3), factory, M::mindMapPlace);
    M::registerInspectorClass(names.at(4), factory, M::researchPlace);
    EXPECT_EQ(
        order(), "TestTopicPane TestResearchPane TestMapPane TestSecondMapPane TestUnplacedPane");

    // Registering a known name without a place replaces the factory and leaves the pane where it
    // is. Naming a place, as for TestTopicPane below, moves it: from the front to just before the
    // unplaced pane.
    M::registerInspectorClass(names.at(0), factory);
    M::registerInspectorClass(names.at(2), factory);
    EXPECT_EQ(
        order(), "TestTopicPane TestResearchPane TestMapPane TestSecondMapPane TestUnplacedPane");
    M::registerInspectorClass(names.at(1), factory, M::filterPlace);
    EXPECT_EQ(
        order(), "TestResearchPane TestMapPane TestSecondMapPane TestTopicPane TestUnplacedPane");

    M::unregisterInspectorClass(names.at(0));
    EXPECT_EQ(order(), "TestResearchPane TestSecondMapPane TestTopicPane TestUnplacedPane");
    // A name that is not registered makes no pane and gives null.
    EXPECT_EQ(M::makeInspector(names.at(0)), nullptr);
    M::registerInspectorClass(names.at(0), factory);
    EXPECT_EQ(
        order(), "TestResearchPane TestSecondMapPane TestTopicPane TestUnplacedPane TestMapPane")
        << "a pane gone forgets its place";
    for (const QString &name : names)
        M::unregisterInspectorClass(name);
    EXPECT_EQ(order(), "");
}

TEST(InspectorTypes, ValidityAndTitles)
{
    // Each row asks whether a type can be shown for a style template or not and for a given
    // layout, with the last argument false throughout.
    const struct
    {
        qint32 type;
        bool styleTemplate;
        qint32 layout;
        bool valid;
    } cases[] = {
        { 100, false, 0, false },
        { 100, true, 1000, false },
        { 2, false, 1000, false },
        { 2, true, 0, true },
        { 0, true, 0, false },
        { 0, false, 1000, true },
        { 1, false, 1000, false },
        { 5, true, 0, false },
        { 4, false, 0, false },
        { 7, true, 1000, true },
    };
    for (const auto &row : cases) {
        EXPECT_EQ(
            KPInspectorManager::isValidInspectorFor(row.type, row.styleTemplate, row.layout, false),
            row.valid)
            << row.type << " " << row.styleTemplate << " " << row.layout;
    }
    // The same question as the row for type 4 above, with only the last argument changed, and the
    // answer turns from false to true.
    EXPECT_TRUE(KPInspectorManager::isValidInspectorFor(4, false, 0, true));
    EXPECT_EQ(KPInspectorManager::titleForInspectorType(0), QStringLiteral("Mind Map"));
    // A number without a title of its own gets a fallback text, while -1, the hidden sidebar, gets
    // an empty one.
    EXPECT_EQ(KPInspectorManager::titleForInspectorType(6), QStringLiteral("Not defined type"));
    EXPECT_EQ(KPInspectorManager::titleForInspectorType(-1), QString());
}

} // namespace
