/*
 * Checks the floating inspector panels, from the arithmetic that places them to the windows and
 * menu built on it, and the attributes inspector that stacks other panes. The geometry tests call
 * plain functions with rectangles and need no window. The panel tests register panes, make a
 * manager in an inner scope and let it go before they unregister the panes and clear the stored
 * arrangement, because asking for panels writes that arrangement to the shared defaults. The last
 * fixture replaces the factories of two panes for the length of a test and then puts the former
 * ones back.
 */
#include "window/WindowTestSupport.h"

#include "inspectors/KPAttributesInspector.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorPanel.h"
#include "inspectors/KPInspectorPanelGeometry.h"
#include "inspectors/KPInspectorView.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

namespace {

using namespace KPInspectorPanelGeometry;

// Points are the panels' top right corners. The first is 4 in from the right and the top: 1440 - 4
// = 1436 and 25 + 4 = 29. The next lies 8 below it, at 29 + 300 + 8 = 337. The third would start
// at 645 and end at 1045, past 900, so it opens a column at 1436 - 200 - 4 = 1232. The fourth
// follows at 29 + 400 + 8 = 437.
TEST(InspectorPanelGeometry, PanelsStackDownFromTheTopRightInColumns)
{
    const QRect visible(0, 25, 1440, 875);
    EXPECT_EQ(
        stackedTopRights(visible, 900, { { 200, 300 }, { 200, 300 }, { 250, 400 }, { 100, 100 } }),
        (QList<QPoint> { { 1436, 29 }, { 1436, 337 }, { 1232, 29 }, { 1232, 437 } }));
    EXPECT_TRUE(stackedTopRights(visible, 900, {}).isEmpty());
    EXPECT_EQ(stackedTopRights(visible, 900, { { 200, 2000 } }), (QList<QPoint> { { 1436, 29 } }))
        << "the first panel never starts a column";

    // A drag starts at 3 points along either axis. Each axis is judged by itself, so 2 across and
    // 2 down together are still a click.
    EXPECT_TRUE(startsDrag({ 10, 10 }, { 13, 10 }));
    EXPECT_TRUE(startsDrag({ 10, 10 }, { 10, 7 }));
    EXPECT_FALSE(startsDrag({ 10, 10 }, { 12, 12 }));
}

// The other panel's edges are at 100 and 300 across, 100 and 400 down. A top at 410 docks to 400,
// while one at 600 is too far and only the left edges align. Side by side a gap of 4 stays: 300 +
// 4 = 304, and 820 - 4 - 200 = 616.
TEST(InspectorPanelGeometry, DraggedPanelsSnapToPanelsAndScreenEdges)
{
    const QRect visible(0, 0, 1440, 900);
    const QRect other(100, 100, 200, 300);
    const struct
    {
        const char *name;
        QRect proposed;
        QList<QRect> others;
        QRect frame;
        // Index in others of the panel docked under, or -1 when the panel is moved or aligned
        // without docking.
        int dockTarget;
    } cases[] = {
        { "docks under a panel", { 120, 410, 200, 100 }, { other }, { 100, 400, 200, 100 }, 0 },
        { "aligns left edges only", { 120, 600, 200, 100 }, { other }, { 100, 600, 200, 100 }, -1 },
        { "beside a right edge", { 310, 500, 200, 100 }, { other }, { 304, 500, 200, 100 }, -1 },
        { "beside a left edge, tops aligned", { 600, 110, 200, 100 }, { QRect(820, 100, 200, 300) },
            { 616, 100, 200, 100 }, -1 },
        { "screen's right edge", { 1220, 300, 200, 100 }, {}, { 1236, 300, 200, 100 }, -1 },
        { "screen's left edge", { 20, 300, 200, 100 }, {}, { 4, 300, 200, 100 }, -1 },
        { "below the top", { 500, -50, 200, 100 }, {}, { 500, 4, 200, 100 }, -1 },
        { "24 points above the bottom", { 500, 890, 200, 100 }, {}, { 500, 876, 200, 100 }, -1 },
        { "40 points left of the right", { 1420, 300, 200, 100 }, {}, { 1400, 300, 200, 100 }, -1 },
        { "off the left", { -400, 300, 200, 100 }, {}, { -176, 300, 200, 100 }, -1 },
    };
    for (const auto &row : cases) {
        const Snap snap = snapFrame(row.proposed, row.others, visible);
        EXPECT_EQ(snap.frame, row.frame) << row.name;
        EXPECT_EQ(snap.dockTarget, row.dockTarget) << row.name;
    }
}

// Finds panels through the application and not through a manager, so hidden ones count too, as
// would any left behind by a manager that is gone.
QList<KPInspectorPanel *> panelWindows()
{
    QList<KPInspectorPanel *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *panel = qobject_cast<KPInspectorPanel *>(widget))
            found << panel;
    }
    return found;
}

// Without a stored arrangement the panels are one panel of every pane,
// collapsed; a window's call to bring a pane forward makes nothing.
TEST(InspectorPanels, DormantUntilAskedThenOnePanelOfEveryPane)
{
    auto &defaults = platform::UserDefaults::standard();
    const QString pane = QStringLiteral("TestPanelPane");
    KPInspectorManager::registerInspectorClass(pane, [] { return new KPInspectorController; });
    {
        // The inner scope ends the manager's life before the check below that its panels went with
        // it.
        KPInspectorManager manager;
        manager.bringToFrontPaneForName(pane);
        EXPECT_TRUE(panelWindows().isEmpty());

        defaults.removeObject(QStringLiteral("KPInspectorPanelCount"));
        // Asking for the panels is what makes them. With no stored count, one panel is made and
        // the arrangement is written down at once: a count of 1 and its pane names joined by
        // semicolons.
        const QList<KPInspectorPanel *> panels = manager.panels();
        ASSERT_EQ(panels.size(), 1);
        EXPECT_EQ(defaults.integer(QStringLiteral("KPInspectorPanelCount")), 1);
        EXPECT_TRUE(
            defaults.string(QStringLiteral("KPInspectorPanel[0].views")).split(';').contains(pane));
        const QList<KPInspectorPanelView *> views = panels.first()->panelViews();
        // Compared with the manager's own list and not with 1, because other panes may be
        // registered besides this one.
        EXPECT_EQ(views.size(), manager.subcontrollers().size());
        for (const KPInspectorPanelView *view : views)
            EXPECT_TRUE(view->isCollapsed()) << qPrintable(view->name());
        EXPECT_FALSE(panels.first()->isVisible());
    }
    EXPECT_TRUE(panelWindows().isEmpty());
    KPInspectorManager::unregisterInspectorClass(pane);
    for (const QString &key :
        { QStringLiteral("KPInspectorPanelCount"), QStringLiteral("KPInspectorPanel[0].views") })
        defaults.removeObject(key);
}

// A pane whose applicability is a plain flag, independent of any manager or active type. It owns
// its view.
class SectionPane : public KPInspectorController
{
public:
    QString title;
    bool applicable = true;
    std::unique_ptr<KPInspectorView> view = std::make_unique<KPInspectorView>();
    bool isApplicable() const override { return applicable; }
    QString inspectorTitle() const override { return title; }
    QWidget *inspectorView() override { return view.get(); }
};

// The menu of panes keeps its own items below one item per titled pane; the
// items say which panes can be shown and which are open on screen.
TEST(InspectorPanels, MenuOfPanesChecksTheOpenPanesAndNamesTheShowHideItem)
{
    auto &defaults = platform::UserDefaults::standard();
    const struct
    {
        QString name;
        bool applicable;
    } panes[] = { { QStringLiteral("TestMenuPaneOn"), true },
        { QStringLiteral("TestMenuPaneOff"), false } };
    for (const auto &row : panes) {
        // The row is captured by value because the factory is called later, when the manager makes
        // its panes.
        KPInspectorManager::registerInspectorClass(row.name, [row] {
            auto *pane = new SectionPane;
            pane->title = row.name;
            pane->applicable = row.applicable;
            return pane;
        });
    }
    defaults.removeObject(QStringLiteral("KPInspectorPanelCount"));
    {
        KPInspectorManager manager;
        QMenu menu;
        // These two items are the menu's own. The object name marks the one whose text is expected
        // to change between Show and Hide.
        QAction *showHide = menu.addAction(QStringLiteral("Inspector"));
        showHide->setObjectName(QStringLiteral("toggleInspector"));
        menu.addAction(QStringLiteral("Reset"));
        // Looks an item up by its text. It is called anew after each update, so the test does not
        // depend on the same actions being kept.
        const auto item = [&menu](const QString &title) {
            for (QAction *action : menu.actions()) {
                if (action->text() == title)
                    return action;
            }
            // The lambda's return type is deduced, and a bare nullptr would not agree with the
            // QAction pointer returned above.
            return static_cast<QAction *>(nullptr);
        };

        manager.menuNeedsUpdate(&menu);
        const qsizetype filled = menu.actions().size();
        QAction *on = item(QStringLiteral("TestMenuPaneOn"));
        QAction *off = item(QStringLiteral("TestMenuPaneOff"));
        ASSERT_TRUE(on && off);
        EXPECT_TRUE(on->isEnabled());
        EXPECT_FALSE(on->isChecked()) << "no panel is on screen";
        EXPECT_FALSE(off->isEnabled());
        EXPECT_EQ(showHide->text(), QStringLiteral("Show inspector"));

        // Puts the panels on screen, still folded. Toggling the view of the one pane then opens
        // it, and both are needed before its item is checked.
        manager.toggleInspectorPanels();
        for (KPInspectorPanelView *view : manager.panelViews()) {
            if (view->name() == QStringLiteral("TestMenuPaneOn"))
                manager.togglePanelView(view);
        }
        manager.menuNeedsUpdate(&menu);
        EXPECT_EQ(menu.actions().size(), filled) << "updating again adds nothing";
        on = item(QStringLiteral("TestMenuPaneOn"));
        off = item(QStringLiteral("TestMenuPaneOff"));
        ASSERT_TRUE(on && off);
        EXPECT_TRUE(on->isChecked());
        EXPECT_FALSE(off->isChecked()) << "a pane that does not apply is never checked";
        EXPECT_EQ(showHide->text(), QStringLiteral("Hide inspector"));
        // The show and hide item tells its state by its text alone and never carries a check mark.
        EXPECT_FALSE(showHide->isChecked());
        // Counted from the end: the separator is third from last, then come the menu's own two
        // items, with Reset last. The pane items thus go in above them.
        EXPECT_EQ(menu.actions().at(filled - 3)->isSeparator(), true);
        EXPECT_EQ(menu.actions().at(filled - 2), showHide);
    }
    for (const auto &row : panes)
        KPInspectorManager::unregisterInspectorClass(row.name);
    for (const QString &key :
        { QStringLiteral("KPInspectorPanelCount"), QStringLiteral("KPInspectorPanel[0].views") })
        defaults.removeObject(key);
}

// A header pressed and released within two points is a click: it folds the
// view. Moved further, the view and those below it leave for a new panel.
TEST(InspectorPanels, AHeaderDraggedPastTwoPointsDetachesItsViewAndThoseBelow)
{
    auto &defaults = platform::UserDefaults::standard();
    const QStringList names { QStringLiteral("TestDragPaneA"), QStringLiteral("TestDragPaneB"),
        QStringLiteral("TestDragPaneC") };
    for (const QString &name : names) {
        KPInspectorManager::registerInspectorClass(name, [name] {
            auto *pane = new SectionPane;
            // Gives the pane something with a height, so that folding its view has a visible
            // effect.
            pane->title = name;
            (new QWidget(pane->view.get()))->resize(200, 60);
            return pane;
        });
    }
    defaults.removeObject(QStringLiteral("KPInspectorPanelCount"));
    {
        KPInspectorManager manager;
        const QList<KPInspectorPanel *> panels = manager.panels();
        ASSERT_EQ(panels.size(), 1);
        KPInspectorPanel *first = panels.first();
        manager.toggleInspectorPanels();
        QApplication::processEvents();
        const QList<KPInspectorPanelView *> views = first->panelViews();
        qsizetype b = -1;
        for (qsizetype i = 0; i < views.size(); ++i) {
            if (views.at(i)->name() == names.at(1))
                b = i;
        }
        // B must be found and have a view above it. At index 0 nothing would be left behind in the
        // first panel, and the split checked below would mean nothing.
        ASSERT_GT(b, 0);
        KPInspectorPanelView *view = views.at(b);
        const QPoint down = view->rect().center();
        const bool collapsed = view->isCollapsed();

        QTest::mousePress(view, Qt::LeftButton, {}, down);
        // Two points on both axes is the largest move that is still a click, so the release folds
        // or unfolds the view and no panel is added.
        QTest::mouseMove(view, down + QPoint(2, 2));
        QTest::mouseRelease(view, Qt::LeftButton, {}, down + QPoint(2, 2));
        EXPECT_EQ(manager.panels().size(), 1);
        EXPECT_NE(view->isCollapsed(), collapsed) << "a click folds or unfolds";

        QTest::mousePress(view, Qt::LeftButton, {}, down);
        // Three points is the first distance that counts as a drag. The new panel exists as soon
        // as the mouse has moved, before the button is released.
        QTest::mouseMove(view, view->mapFromGlobal(view->mapToGlobal(down) + QPoint(3, 0)));
        ASSERT_EQ(manager.panels().size(), 2);
        KPInspectorPanel *detached = manager.panels().last();
        // With b = 1 of three views, views 1 and 2 leave and view 0 stays. Both halves keep their
        // order.
        EXPECT_EQ(detached->panelViews(), views.mid(b));
        EXPECT_EQ(first->panelViews(), views.first(b));
        // Where the new panel lands and docks is the geometry's (tested
        // above): offscreen windows keep no position of their own.
        QTest::mouseRelease(view, Qt::LeftButton, {}, view->rect().center());
    }
    for (const QString &name : names)
        KPInspectorManager::unregisterInspectorClass(name);
    for (const QString &key :
        { QStringLiteral("KPInspectorPanelCount"), QStringLiteral("KPInspectorPanel[0].views") })
        defaults.removeObject(key);
}

// Replaces the topic and picture panes by simple ones, so that what the attributes inspector
// stacks depends on flags and not on the real panes.
class AttributesInspectorTest : public windowtest::WindowTest
{
protected:
    const QStringList names { QStringLiteral("KPBranchInspector"),
        QStringLiteral("KPPictureInspector") };
    // Entry i is the former factory of names[i], and is empty if that name was not registered.
    QList<KPInspectorManager::PaneFactory> kept;
    // Static because the factories capture just the name. It is read when a pane is made, so a
    // test has to set it beforehand.
    static inline bool pictureApplies = true;

    void SetUp() override
    {
        for (const QString &name : names) {
            kept << KPInspectorManager::inspectorFactory(name);
            KPInspectorManager::registerInspectorClass(name, [name] {
                auto *pane = new SectionPane;
                pane->title = name;
                pane->applicable = name == QStringLiteral("KPBranchInspector") || pictureApplies;
                return pane;
            });
        }
        windowtest::WindowTest::SetUp();
    }
    void TearDown() override
    {
        windowtest::WindowTest::TearDown();
        // Once the window is gone, each name gets back the factory it had. A name that had none is
        // unregistered, so the registry ends as it began.
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (kept.at(i))
                KPInspectorManager::registerInspectorClass(names.at(i), kept.at(i));
            else
                KPInspectorManager::unregisterInspectorClass(names.at(i));
        }
    }
};

TEST_F(AttributesInspectorTest, TopicsShowTheTopicPaneAndThePicturePaneWhenItApplies)
{
    for (const bool withPicture : { true, false }) {
        pictureApplies = withPicture;
        KPAttributesInspector pane;
        EXPECT_EQ(pane.inspectorTitle(), QStringLiteral("Inspector"));
        // Before it has a controller the inspector has no view and only its general title.
        EXPECT_EQ(pane.inspectorView(), nullptr);
        pane.initWithController(controller.get());
        select({ a.get(), b.get() });
        windowtest::turnRunLoop();
        // The title is that of the topic pane, whether or not the picture pane is stacked below
        // it.
        EXPECT_EQ(pane.inspectorTitle(), QStringLiteral("KPBranchInspector"));
        QWidget *view = pane.inspectorView();
        ASSERT_TRUE(view);
        const QList<QWidget *> stacked
            = view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        // One direct child per pane that applies: two with the picture pane, one without it.
        EXPECT_EQ(stacked.size(), withPicture ? 2 : 1);
    }
}

} // namespace
