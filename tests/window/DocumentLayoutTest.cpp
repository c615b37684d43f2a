#include "WindowTestSupport.h"

#include "support/FilterBuilding.h"

#include "views/KPOutlineMapView.h"
#include "views/KPOutlineModel.h"
#include "webhost/KPHtmlLayoutView.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "app/KPSpeechController.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPTimelineCell.h"
#include "model/KPDocumentLayout.h"
#include "model/KPFilterNode.h"
#include "model/KPFilterSetNode.h"
#include "model/KPLegendNode.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMOutlineStyle.h"
#include "views/KPMindMapView.h"
#include "views/KPOverviewInspector.h"
#include "window/KPToolbar.h"
#include "window/KPWindowSetup.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <functional>

using namespace windowtest;

namespace {

// The fixture package saved with its document declaring a layout, as the
// program writes it (the layout's name in the document's style part).
QString packageDeclaringLayout(const QTemporaryDir &folder, qint32 tag)
{
    KPDocument document;
    if (!document.readFromFile(QStringLiteral(ZT_FIXTURES "/package/lisbon.ztdx"),
            KPDocument::ZentalyDocumentType, nullptr))
        return {};
    document.documentNode()->setDocumentLayout(tag);
    const QString path = folder.filePath(QStringLiteral("layout %1.ztdx").arg(tag));
    return document.saveAs(path, nullptr) ? path : QString();
}

// The fixture package read back with the mind map as its stored layout.
bool readMapPackage(KPDocument &document, const QTemporaryDir &folder)
{
    return folder.isValid()
        && document.readFromFile(
            packageDeclaringLayout(folder, 0), KPDocument::ZentalyDocumentType, nullptr);
}

// The fixture's map in a window of its own, shown.
struct MapInWindow
{
    QTemporaryDir folder;
    KPDocument document;
    KPWindowController controller;

    ::testing::AssertionResult open()
    {
        KPSchedulingSetup::install();
        if (!readMapPackage(document, folder))
            return ::testing::AssertionFailure() << "the fixture does not read";
        const ::testing::AssertionResult shown = showWindowOn(controller, document);
        turnRunLoop();
        return shown;
    }
};

// Where the window draws a topic, in the map view's widget coordinates.
QRectF drawnRect(KPWindowController &controller, KPBranchNode *branch)
{
    KPLayoutContext *context = controller.layoutContext();
    context->performLayoutIfNeeded();
    KPBranchCell *cell = context->branchCellForNode(branch);
    if (!cell)
        return {};
    return controller.mapView()->widgetRectFromView(
        context->convertRectFromCell(cell->bounds(), cell));
}

// The controller's window on the document, shown and active: menu items
// are validated against the active window.
::testing::AssertionResult showActiveWindowOn(KPWindowController &controller, KPDocument &document)
{
    controller.setDocument(&document);
    QMainWindow *window = controller.window();
    window->show();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        return ::testing::AssertionFailure() << "the window never became active";
    return ::testing::AssertionSuccess();
}

// The View menu's items; the toolbar's layout pull-down sends the same command.
QList<QAction *> viewMenuItems(QMainWindow *window)
{
    QList<QAction *> items = window->findChildren<QAction *>(QStringLiteral("switchToView"));
    items.removeIf([](const QAction *item) {
        for (const QObject *above = item; above; above = above->parent()) {
            if (qobject_cast<const KPToolbar *>(above))
                return true;
        }
        return false;
    });
    return items;
}

QAction *viewMenuItem(QMainWindow *window, qint32 tag)
{
    for (QAction *item : viewMenuItems(window)) {
        if (item->data().toInt() == tag && !item->menu())
            return item;
    }
    return nullptr;
}

// Where a subtopic sits against its central topic, as the user sees it.
enum class Side { Any, Below, Right, Left };

bool isOn(Side side, const QRectF &child, const QRectF &parent)
{
    switch (side) {
    case Side::Below:
        return child.top() >= parent.bottom();
    case Side::Right:
        return child.left() >= parent.right();
    case Side::Left:
        return child.right() <= parent.left();
    case Side::Any:
        break;
    }
    return true;
}

// A package opens in the layout its document declares, or, for a layout
// without a view here, in the view that stands in for it; the document keeps
// the layout it declares and is not edited by being opened.
TEST(DocumentLayout, APackageOpensInTheLayoutItsDocumentDeclares)
{
    KPSchedulingSetup::install();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        qint32 declared;
        qint32 shown;
        qint32 stored;
        Side subtopics;
    };
    const Case cases[] = {
        { 0, 0, 0, Side::Any },
        { 1, 1, 1, Side::Below },
        { 2, 2, 2, Side::Right },
        { 6, 6, 6, Side::Left },
        { 5, 5, 5, Side::Below },
        // The timeline is read as the web timeline, which a page shows.
        { 4, 300, 300, Side::Any },
        { 100, 100, 100, Side::Any },
    };
    for (const Case &c : cases) {
        const QString path = packageDeclaringLayout(folder, c.declared);
        ASSERT_FALSE(path.isEmpty()) << c.declared;
        KPAppController application;
        KPWindowSetup::install(application);
        KPDocument *document = application.openDocument(path);
        ASSERT_TRUE(document) << c.declared;
        auto *window = qobject_cast<QMainWindow *>(application.windowForDocument(document));
        auto *controller
            = qobject_cast<KPWindowController *>(KPActionRouter::windowDelegate(window));
        ASSERT_TRUE(controller) << c.declared;
        window->resize(900, 640);
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        turnRunLoop();

        EXPECT_EQ(controller->documentLayout(), c.shown) << c.declared;
        QWidget *shown = c.shown == KPLayoutContext::Outline
            ? static_cast<QWidget *>(controller->outlineView())
            : KPHtmlLayoutView::isWebLayoutTag(c.shown) ? controller->documentView()
                                                        : static_cast<QWidget *>(controller->mapView());
        ASSERT_TRUE(shown) << c.declared;
        if (controller->mapView())
            EXPECT_EQ(controller->mapView()->layoutTag(), c.shown) << c.declared;
        EXPECT_TRUE(shown->isVisible()) << c.declared;
        EXPECT_EQ(document->documentNode()->documentLayout(), c.stored) << c.declared;
        EXPECT_FALSE(document->isDocumentEdited()) << c.declared;
        EXPECT_FALSE(window->windowHandle()->title().endsWith(QLatin1Char('*'))) << c.declared;
        QAction *item = viewMenuItem(window, c.shown);
        ASSERT_TRUE(item) << c.declared;
        KPActionRouter::shared().validateActions();
        EXPECT_TRUE(item->isChecked()) << c.declared;
        for (QAction *other : viewMenuItems(window))
            EXPECT_TRUE(other->isEnabled() && other->isVisible()) << c.declared;

        KPDocumentNode *node = document->documentNode();
        KPBranchNode *central = branchTitledIn(node, QStringLiteral("Trip to Lisbon"));
        KPBranchNode *flights = branchTitledIn(node, QStringLiteral("Flights"));
        KPBranchNode *hotel = branchTitledIn(node, QStringLiteral("Hotel"));
        ASSERT_TRUE(central && flights && hotel) << c.declared;
        const QRectF parent = drawnRect(*controller, central);
        EXPECT_TRUE(isOn(c.subtopics, drawnRect(*controller, flights), parent)) << c.declared;
        EXPECT_TRUE(isOn(c.subtopics, drawnRect(*controller, hotel), parent)) << c.declared;
    }
}

// The View menu offers the layouts that have views; choosing one shows it,
// checks it and stores it in the document.
TEST(DocumentLayout, TheViewMenuSwitchesLayouts)
{
    KPSchedulingSetup::install();
    QTemporaryDir folder;
    KPDocument document;
    ASSERT_TRUE(readMapPackage(document, folder));
    KPWindowController controller;
    ASSERT_TRUE(showActiveWindowOn(controller, document));
    QMainWindow *window = controller.window();

    QStringList offered;
    for (QAction *item : viewMenuItems(window)) {
        if (!item->menu())
            offered << QStringLiteral("%1 %2").arg(item->data().toInt()).arg(item->text());
    }
    EXPECT_EQ(offered,
        QStringList({ "0 Mind Map", "1 Top Down", "5 Top Down Right", "2 Right", "6 Left",
            "100 Outline", "4 Timeline", "300 Web Timeline", "400 Kanban by Priority", "401 Kanban by Completion",
            "402 Kanban by Resources", "500 Year Wheel", "501 Year Wheel 2", "600 Fishbone" }));
    const auto menus = window->menuBar()->actions();
    const auto view = std::find_if(menus.begin(), menus.end(),
        [](const QAction *menu) { return menu->text() == QStringLiteral("&View"); });
    ASSERT_NE(view, menus.end());

    // The topic selected stays selected.
    KPBranchNode *topic = document.documentNode()->rootBranches().first().get();
    for (const qint32 tag : { 1, 6, 0 }) {
        QAction *item = viewMenuItem(window, tag);
        ASSERT_TRUE(item) << tag;
        controller.selectNode(topic);
        turnRunLoop();
        ASSERT_EQ(controller.selectedBranch(), topic);
        item->trigger();
        turnRunLoop();
        EXPECT_EQ(controller.selectedBranch(), topic) << tag;
        EXPECT_EQ(controller.documentLayout(), tag);
        EXPECT_EQ(controller.mapView()->layoutTag(), tag);
        EXPECT_TRUE(controller.mapView()->isVisible()) << tag;
        // A view made for the switch is fitted as the first one was: this
        // small map at its own size.
        EXPECT_EQ(controller.mapView()->scale(), 1.0) << tag;
        EXPECT_EQ(document.documentNode()->documentLayout(), tag);
        KPActionRouter::shared().validateActions();
        for (QAction *other : viewMenuItems(window)) {
            if (!other->menu())
                EXPECT_EQ(other->isChecked(), other == item)
                    << tag << " " << other->text().toStdString();
        }
        pauseBetweenEdits();
    }
    // The web-drawn layouts, each from the one before.
    for (const qint32 tag : { 400, 500, 600, 401, 300, 600, 0 }) {
        QAction *item = viewMenuItem(window, tag);
        ASSERT_TRUE(item) << tag;
        item->trigger();
        EXPECT_EQ(controller.documentLayout(), tag);
        EXPECT_EQ(document.documentNode()->documentLayout(), tag);
        // In real time, so each page begins to load before the next switch.
        pauseInRealTime();
    }
    // The classic timeline: the map view draws the dated topics on their
    // axis, the time outline below it lists the rows.
    QAction *timeline = viewMenuItem(window, KPDocumentLayoutTimeline);
    ASSERT_TRUE(timeline);
    timeline->trigger();
    turnRunLoop();
    EXPECT_EQ(controller.documentLayout(), KPDocumentLayoutTimeline);
    // Stored as a timeline, which the document reads back as the web one.
    EXPECT_EQ(document.documentNode()->documentStyle()->documentType(), QStringLiteral("timeline"));
    ASSERT_TRUE(controller.mapView());
    EXPECT_EQ(controller.mapView()->layoutTag(), KPDocumentLayoutTimeline);
    EXPECT_TRUE(controller.mapView()->isVisible());
    ASSERT_TRUE(controller.layoutContext());
    EXPECT_NE(controller.layoutContext()->timelineCell(), nullptr);
    EXPECT_TRUE(controller.timeOutlineView() && controller.timeOutlineView()->isVisible());
    KPActionRouter::shared().validateActions();
    EXPECT_TRUE(timeline->isChecked());
    EXPECT_FALSE(viewMenuItem(window, 300)->isChecked());
    pauseBetweenEdits();
    // From the classic timeline its web page is one choice away.
    viewMenuItem(window, 300)->trigger();
    EXPECT_EQ(controller.documentLayout(), 300);
    pauseBetweenEdits();
    // A map form from another: none of the switches is a step to undo.
    viewMenuItem(window, 5)->trigger();
    pauseBetweenEdits();
    QAction mapType;
    mapType.setData(0);
    controller.switchToView(&mapType);
    EXPECT_EQ(controller.documentLayout(), 0);
    EXPECT_EQ(document.documentNode()->documentLayout(), 0);
    EXPECT_FALSE(document.undoManager()->canUndo());
}

// Looking at a map another way is no edit of it: whichever layout the View
// menu turns to (the outline, another map form, the left-hand map whose
// orientation the document stores, a board), the window's title keeps no
// mark and there is nothing to undo, while the document remembers the layout
// for its next save.
TEST(DocumentLayout, ChangingTheLayoutEditsNothing)
{
    KPSchedulingSetup::install();
    QTemporaryDir folder;
    const QString path = packageDeclaringLayout(folder, 0);
    ASSERT_FALSE(path.isEmpty());
    KPAppController application;
    KPWindowSetup::install(application);
    KPDocument *document = application.openDocument(path);
    ASSERT_TRUE(document);
    auto *window = qobject_cast<QMainWindow *>(application.windowForDocument(document));
    ASSERT_TRUE(window);
    auto *controller = qobject_cast<KPWindowController *>(KPActionRouter::windowDelegate(window));
    window->resize(900, 640);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    turnRunLoop();
    ASSERT_FALSE(document->isDocumentEdited());

    for (const qint32 tag : { qint32(KPLayoutContext::Outline), 0, 1, 6, 400, 6 }) {
        viewMenuItem(window, tag)->trigger();
        pauseBetweenEdits();
        EXPECT_EQ(controller->documentLayout(), tag);
        EXPECT_EQ(document->documentNode()->documentLayout(), tag);
        EXPECT_FALSE(document->isDocumentEdited()) << tag;
        EXPECT_FALSE(window->isWindowModified()) << tag;
        EXPECT_FALSE(document->undoManager()->canUndo()) << tag;
    }
    ASSERT_TRUE(controller->layoutContext());
    EXPECT_EQ(controller->layoutContext()->documentStyle().documentLayoutOrientation(), 1);

    // Saved, the file holds the layout shown.
    QAction *save = controller->actionNamed("saveDocument");
    ASSERT_TRUE(save);
    save->trigger();
    KPDocument reread;
    ASSERT_TRUE(reread.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr));
    EXPECT_EQ(reread.documentNode()->documentLayout(), 6);
}

// An item that names one layout shows that layout, whatever its family
// showed last; a family's own entry in the toolbar goes back to the family's
// last layout.
TEST(DocumentLayout, AnItemNamingALayoutShowsItWhateverItsFamilyShowedLast)
{
    KPSchedulingSetup::install();
    QTemporaryDir folder;
    KPDocument document;
    ASSERT_TRUE(readMapPackage(document, folder));
    KPWindowController controller;
    ASSERT_TRUE(showActiveWindowOn(controller, document));
    QMainWindow *window = controller.window();
    std::unique_ptr<QNToolbarItem> views(controller.toolbarItemForIdentifier(
        controller.toolbar(), QStringLiteral("KPViews"), true));
    ASSERT_TRUE(views && views->popUpMenu());
    // The toolbar's entry of a tag: a family's own entry, or one of its
    // submenu's.
    const auto toolbarEntry = [&](qint32 tag, bool family) -> QAction * {
        for (QAction *type : views->popUpMenu()->actions()) {
            for (QAction *entry : type->menu() ? type->menu()->actions() : QList<QAction *> { type }) {
                if (entry->data().toInt() == tag && (entry == type) == family)
                    return entry;
            }
        }
        return nullptr;
    };
    const struct
    {
        const char *what;
        qint32 before;
        QAction *item;
        qint32 shown;
    } cases[] = {
        { "View > Web Timeline", KPDocumentLayoutTimeline, viewMenuItem(window, 300), 300 },
        { "View > Kanban by Priority", 401, viewMenuItem(window, 400), 400 },
        { "View > Year Wheel", 501, viewMenuItem(window, 500), 500 },
        { "toolbar Kanban > Kanban by Priority", 402, toolbarEntry(400, false), 400 },
        { "toolbar Timeline", KPDocumentLayoutTimeline, toolbarEntry(300, true),
            KPDocumentLayoutTimeline },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.item);
        controller.switchToViewWithTag(c.before);
        turnRunLoop();
        ASSERT_EQ(controller.documentLayout(), c.before);
        viewMenuItem(window, 0)->trigger();
        turnRunLoop();
        ASSERT_EQ(controller.documentLayout(), 0);
        KPActionRouter::shared().validateActions();
        c.item->trigger();
        turnRunLoop();
        EXPECT_EQ(controller.documentLayout(), c.shown);
        pauseBetweenEdits();
    }
}


// The window and the map stay where the user left them across switches:
// the map's topics are drawn at the same place in the window after a round
// trip through another layout, and the first web layout does not remake
// the window (where the platform draws web pages through OpenGL, a window
// made without that surface is destroyed and made anew, under a new id).
TEST(DocumentLayout, SwitchingLayoutsKeepsTheWindowAndTheMapsPlace)
{
    MapInWindow shown;
    ASSERT_TRUE(shown.open());
    KPDocument &document = shown.document;
    KPWindowController &controller = shown.controller;
    QMainWindow *window = controller.window();
    // The central topic and the free one the package gives no position.
    const auto placeInWindow = [&] {
        QList<QRectF> places;
        for (const auto &root : document.documentNode()->rootBranches()) {
            const QRectF rect = drawnRect(controller, root.get());
            places << QRectF(controller.mapView()->mapTo(window, rect.topLeft().toPoint()), rect.size());
        }
        return places;
    };
    const QList<QRectF> before = placeInWindow();
    ASSERT_EQ(before.size(), 2);
    ASSERT_FALSE(before.first().isEmpty());
    // The outline has no zoom, so its footer shows nothing and collapses.
    for (const qint32 other : { 1, 100 }) {
        for (int round = 0; round < 3; ++round) {
            viewMenuItem(window, other)->trigger();
            turnRunLoop();
            viewMenuItem(window, 0)->trigger();
            turnRunLoop();
            EXPECT_EQ(placeInWindow(), before) << "through " << other << ", round " << round;
        }
    }

    const QWindow *native = window->windowHandle();
    const WId id = window->winId();
    // The item's command itself: without a window manager the window is
    // never active, and the menu validates against the active window.
    controller.switchToView(viewMenuItem(window, 300));
    turnRunLoop();
    ASSERT_EQ(controller.documentLayout(), 300);
    EXPECT_EQ(window->windowHandle(), native);
    EXPECT_EQ(window->winId(), id);
}

// The footer, or a pane, taking room from the map or giving it back keeps
// the map's middle where it was: the topics keep their place around the
// middle of what the map shows.
TEST(DocumentLayout, TheFooterComingAndGoingKeepsTheMapsMiddle)
{
    MapInWindow shown;
    ASSERT_TRUE(shown.open());
    KPDocument &document = shown.document;
    KPWindowController &controller = shown.controller;
    KPBranchNode *central = document.documentNode()->rootBranches().first().get();
    QWidget *viewport = controller.mapView()->parentWidget();
    ASSERT_TRUE(viewport);
    // The central topic's middle against the middle of what the map shows.
    const auto fromMiddle = [&] {
        const QPointF topic = controller.mapView()->mapTo(
            viewport, drawnRect(controller, central).center().toPoint());
        return topic - QRectF(viewport->rect()).center();
    };
    const QPointF before = fromMiddle();
    QAction *footer = controller.actionNamed(QStringLiteral("toggleFooter"));
    ASSERT_TRUE(footer);
    const int height = viewport->height();
    for (const char *step : { "hidden", "shown again" }) {
        footer->trigger();
        turnRunLoop();
        const QPointF moved = fromMiddle() - before;
        EXPECT_LE(std::abs(moved.x()) + std::abs(moved.y()), 1.0) << step;
    }
    EXPECT_EQ(viewport->height(), height);
}

// A package whose free topics carry no position (no layout part, or what a
// damaged package gave back): each is drawn apart from the central topic and
// from the others, and keeps that place when saved and opened again.
TEST(DocumentLayout, FreeTopicsWithoutAPositionGetPlacesOfTheirOwn)
{
    KPSchedulingSetup::install();
    QByteArray package;
    {
        KPDocument made;
        ASSERT_TRUE(made.initWithType(KPDocument::ZentalyDocumentType, nullptr));
        KPDocumentNode *node = made.documentNode();
        auto centre = branchTitled(QStringLiteral("Centre"));
        node->addRootBranch(centre);
        for (const char *title : { "North", "South", "East" })
            centre->insertBranch(branchTitled(QString::fromLatin1(title)), -1);
        for (const char *title : { "Loose one", "Loose two", "Loose three" })
            node->addRootBranch(branchTitled(QString::fromLatin1(title)));
        package = made.dataOfType(KPDocument::ZentalyDocumentType, nullptr);
    }
    const auto drawnTopics = [](KPWindowController &controller, KPDocumentNode *node) {
        QList<QRectF> rects;
        for (const auto &root : node->rootBranches()) {
            rects << drawnRect(controller, root.get());
            for (const auto &child : root->branches())
                rects << drawnRect(controller, child.get());
        }
        return rects;
    };
    const auto expectApart = [](const QList<QRectF> &rects) {
        ASSERT_EQ(rects.size(), 7);
        for (qsizetype i = 0; i < rects.size(); ++i) {
            ASSERT_FALSE(rects[i].isEmpty()) << i;
            for (qsizetype j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(rects[i].intersects(rects[j])) << i << " overlaps " << j;
        }
    };

    KPDocument document;
    ASSERT_TRUE(document.readFromData(package, KPDocument::ZentalyDocumentType, nullptr));
    KPWindowController controller;
    ASSERT_TRUE(showWindowOn(controller, document));
    turnRunLoop();
    expectApart(drawnTopics(controller, document.documentNode()));
    const auto offsets = [](KPDocumentNode *node) {
        QList<QPointF> list;
        for (const auto &root : node->rootBranches())
            list << root->branchStyle()->branchParentOffset();
        return list;
    };

    KPDocument again;
    ASSERT_TRUE(again.readFromData(
        document.dataOfType(KPDocument::ZentalyDocumentType, nullptr), KPDocument::ZentalyDocumentType, nullptr));
    KPWindowController secondWindow;
    ASSERT_TRUE(showWindowOn(secondWindow, again));
    turnRunLoop();
    expectApart(drawnTopics(secondWindow, again.documentNode()));
    EXPECT_EQ(offsets(again.documentNode()), offsets(document.documentNode()));
}

} // namespace

// Switching to another layout styles it with the user's style for that
// layout: the last one used, or the layout's default. The layout a window
// opens on, and a document keeping a base style of its own, are left alone.
TEST(DocumentLayout, ASwitchOfLayoutAppliesTheLayoutsStyle)
{
    KPSchedulingSetup::install();
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QString layout = KPDocumentLayoutNameForTag(KPDocumentLayoutOutline);
    const QStringList keys { QStringLiteral("KPApplyLastStyle"),
        QStringLiteral("KPDefaultApplicationStyle_") + layout,
        QStringLiteral("DefaultZTStyle_") + layout, QStringLiteral("LastZTStyle_") + layout };
    QVariantList kept;
    for (const QString &key : keys)
        kept << defaults.object(key);
    const QColor styled(QStringLiteral("#DEEBF7"));
    const auto rowColour = [](KPDocument &document) {
        return PMStyle::styleWithStyle<PMOutlineStyle>(document.documentNode()->style())
            ->outlineTitleRowColor();
    };

    struct Case
    {
        const char *what;
        bool applyLast;
        qint32 opensOn;
        const char *baseStyle;
        bool styled;
    };
    const QList<Case> cases {
        { "the layout's default", false, KPDocumentLayoutMindmap, "", true },
        { "the last style used", true, KPDocumentLayoutMindmap, "", true },
        { "the layout it opens on", false, KPDocumentLayoutOutline, "", false },
        { "a base style of its own", false, KPDocumentLayoutMindmap, "Mine.styles", false },
    };
    for (const Case &each : cases) {
        defaults.setObject(keys[0], each.applyLast);
        defaults.setObject(keys[1], QStringLiteral("style1.styles"));
        defaults.setObject(keys[2], QStringLiteral("style1.styles"));
        defaults.removeObject(keys[3]);
        KPDocument document;
        ASSERT_TRUE(document.initWithType(KPDocument::ZentalyDocumentType, nullptr));
        KPDocumentNode *node = document.documentNode();
        node->addRootBranch(branchTitled(QStringLiteral("Root")));
        // The base style is kept per layout: this one is the outline's.
        node->setDocumentLayout(KPDocumentLayoutOutline);
        node->documentStyle()->setDocumentBaseStyle(QString::fromLatin1(each.baseStyle));
        node->setDocumentLayout(each.opensOn);
        KPWindowController controller;
        ASSERT_TRUE(showWindowOn(controller, document));
        turnRunLoop();
        EXPECT_NE(rowColour(document), styled) << each.what;
        if (each.opensOn == KPDocumentLayoutOutline)
            continue;
        controller.setDocumentLayout(KPDocumentLayoutOutline);
        turnRunLoop();
        ASSERT_EQ(controller.documentLayout(), KPDocumentLayoutOutline);
        EXPECT_EQ(rowColour(document) == styled, each.styled) << each.what;
    }
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (kept[i].isValid())
            defaults.setObject(keys[i], kept[i]);
        else
            defaults.removeObject(keys[i]);
    }
}

namespace {

TEST(DocumentLayout, TheTopicDataMenuOffersWhatTheLayoutShows)
{
    KPDocument document;
    ASSERT_TRUE(document.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    document.documentNode()->addRootBranch(branchTitled(QStringLiteral("Root")));
    KPWindowController controller;
    ASSERT_TRUE(showWindowOn(controller, document));
    const auto offered = [&] {
        QStringList properties;
        if (QMenu *menu = controller.branchInfoMenu()) {
            for (QAction *action : menu->actions()) {
                if (action->objectName() == QLatin1String("toggleBranchDataProperty"))
                    properties << action->data().toString();
            }
        }
        return properties;
    };
    EXPECT_TRUE(offered().contains(QStringLiteral("startend")));
    controller.setDocumentLayout(KPDocumentLayoutTimeline);
    turnRunLoop();
    EXPECT_EQ(offered(),
        QStringList({ QStringLiteral("priority"), QStringLiteral("completion"),
            QStringLiteral("resources") }))
        << "the timeline's axis shows the dates";
    controller.setDocumentLayout(KPDocumentLayoutOutline);
    turnRunLoop();
    EXPECT_TRUE(offered().isEmpty());
}

class LayoutSwitch : public WindowTest
{
};

// A line to a lone child beside the central topic is seen to leave the
// topic: filtered down to one child with a subtree, the line to it rises
// beside the central topic instead of starting hidden in it.
TEST_F(LayoutSwitch, ALoneChildsLineLeavesTheCentralTopicAtItsSide)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    a1->appendIcon(QStringLiteral("check"));
    const auto done = std::static_pointer_cast<KPLegendNode>(
        node()->addLegendItemWithType(KPLegendNode::IconItem, -1));
    done->setIcon(QStringLiteral("check"));
    node()->applyFilterLegend(done.get());
    turnRunLoop();
    ASSERT_TRUE(node()->isFilterActive());
    KPLayoutContext *context = controller->layoutContext();
    context->performLayoutIfNeeded();
    KPBranchCell *centre = context->branchCellForNode(root.get());
    ASSERT_TRUE(centre);
    const QRect body
        = controller->mapView()
              ->widgetRectFromView(context->convertRectFromCell(centre->bodyFrame(), centre))
              .toAlignedRect();
    const QImage image = controller->mapView()->grab().toImage();
    // The pixels just right of the topic, beside its upper half, where the
    // line to A (set higher by A1 above it) rises.
    int line = 0;
    for (int x = body.right() + 1; x <= body.right() + 4; ++x)
        for (int y = body.top() + 1; y < body.center().y(); ++y)
            line += qGray(image.pixel(x, y)) < 200;
    EXPECT_GT(line, 3);
}

// Speaks until stopped.
struct Speaker : KPSpeechSynthesizer
{
    bool speaking = false;
    bool isSpeaking() const override { return speaking; }
    void speak(const QString &) override { speaking = true; }
    void stop() override { speaking = false; }
    void setRate(double) override { }
    void setPitch(double) override { }
};

// The document as each layout wants it after a switch: the map, outline
// (and Gantt chart) open folded central topics, the right and left maps
// set their orientation; reading aloud stops with the layout left.
TEST_F(LayoutSwitch, EachLayoutLeavesTheDocumentAsItShowsIt)
{
    auto speaker = std::make_unique<Speaker>();
    Speaker *voice = speaker.get();
    KPSpeechController::setShared(std::make_unique<KPSpeechController>(std::move(speaker)));
    struct Case
    {
        qint32 tag;
        bool opensRoots;
        int orientation; // -1: left as it was
    };
    const Case cases[] = {
        { 1, false, -1 },
        { 6, false, 1 },
        { KPDocumentLayoutOutline, true, -1 },
        { 2, false, 0 },
        { 0, true, -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        root->branchStyle()->setBranchCollapsed(true);
        node()->documentStyle()->setDocumentLayoutOrientation(c.orientation == 0 ? 1 : 0);
        const int before = node()->documentStyle()->documentLayoutOrientation();
        KPSpeechController::shared().startSpeaking(QStringLiteral("Root"));
        ASSERT_TRUE(voice->speaking);
        controller->setDocumentLayout(c.tag);
        ASSERT_EQ(controller->documentLayout(), c.tag);
        EXPECT_EQ(root->branchStyle()->branchCollapsed(), !c.opensRoots);
        EXPECT_EQ(node()->documentStyle()->documentLayoutOrientation(),
            c.orientation < 0 ? before : c.orientation);
        EXPECT_FALSE(voice->speaking);
    }
    KPSpeechController::setShared(nullptr);
}

// A filter applies to each layout: one made, or last shown, before the
// filter changed shows the filter as it is when it is shown again.
TEST_F(LayoutSwitch, ALayoutShownAgainShowsTheFilterAsItIsNow)
{
    auto condition = std::make_shared<KPFilterNode>();
    condition->setType(KPFilterNode::BranchTextType);
    condition->setValue(QStringLiteral("A"));
    auto hasA = std::make_shared<KPFilterNode>();
    hasA->addFilter(condition);
    node()->filterSet()->addFilter(hasA);
    controller->setDocumentLayout(KPDocumentLayoutOutline);
    controller->setDocumentLayout(0);
    turnRunLoop();

    QAction item;
    item.setData(hasA->uniqueId());
    controller->togglePowerFilter(&item);
    turnRunLoop();
    ASSERT_TRUE(controller->layoutContext()->isBranchHidden(b.get()));
    controller->setDocumentLayout(KPDocumentLayoutOutline);
    turnRunLoop();
    EXPECT_TRUE(controller->layoutContext()->isBranchHidden(b.get()));
    EXPECT_FALSE(controller->layoutContext()->isBranchHidden(a1.get()));

    controller->clearFilter(nullptr);
    turnRunLoop();
    controller->setDocumentLayout(0);
    turnRunLoop();
    EXPECT_FALSE(controller->layoutContext()->isBranchHidden(b.get()));
}

// The overview pictures a map: it goes when the window leaves the maps and
// comes back with them, also through a layout of another kind between.
TEST_F(LayoutSwitch, TheOverviewLeavesWithTheMapsAndComesBack)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    controller->toggleOverview(nullptr);
    KPOverviewInspector *overview = controller->overviewInspector();
    ASSERT_TRUE(overview->isVisible());
    controller->switchToViewWithTag(1);
    EXPECT_TRUE(overview->isVisible()) << "another map";
    controller->switchToViewWithTag(KPDocumentLayoutOutline);
    EXPECT_FALSE(overview->isVisible());
    controller->switchToViewWithTag(400);
    controller->switchToViewWithTag(0);
    EXPECT_TRUE(overview->isVisible());

    // Closed by the user on the maps, it stays closed.
    controller->toggleOverview(nullptr);
    controller->switchToViewWithTag(KPDocumentLayoutOutline);
    controller->switchToViewWithTag(0);
    EXPECT_FALSE(overview->isVisible());
}

} // namespace

namespace {

// Rows the outline shows, depth first, as the user reads them.
QStringList outlineRows(KPOutlineMapView *outline)
{
    QStringList rows;
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        QAbstractItemModel *model = outline->model();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            rows << outline->outlineModel()->branchForIndex(index)->title();
            outline->expand(index);
            walk(index);
        }
    };
    walk({});
    return rows;
}

// A power filter on before the outline is first made: the first View ▸
// Outline shows the filtered rows, as every later one does.
TEST_F(LayoutSwitch, ALayoutMadeWhileAFilterIsOnShowsItFiltered)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    const auto hasA = filterbuilding::group(
        { filterbuilding::condition(KPFilterNode::BranchTextType, QStringLiteral("A"), 0) });
    node()->filterSet()->addFilter(hasA);
    QAction item;
    item.setData(hasA->uniqueId());
    controller->togglePowerFilter(&item);
    turnRunLoop();
    ASSERT_TRUE(controller->layoutContext()->isBranchHidden(b.get()));

    QAction *outlineItem = viewMenuItem(controller->window(), KPDocumentLayoutOutline);
    ASSERT_TRUE(outlineItem);
    outlineItem->trigger();
    turnRunLoop();
    ASSERT_EQ(controller->documentLayout(), KPDocumentLayoutOutline);
    EXPECT_TRUE(controller->layoutContext()->isBranchHidden(b.get()));
    EXPECT_EQ(outlineRows(controller->outlineView()), QStringList({ "Root", "A", "A1" }));
}

} // namespace
