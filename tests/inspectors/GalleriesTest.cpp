/*
 * Checks the thumbnail galleries at each level: the paging strip, the per-window cache that makes
 * and keeps the galleries, the pop-up grids, and the window commands that apply a pick. The plain
 * TEST cases call the strip and the layout sums directly, while the GalleriesTest cases work on a
 * window whose looks layer owns the cache. Expected contents mostly come from the same bundle
 * lists that fill the galleries. Picks arrive after a short delay, so tests that follow one take
 * over the clock and advance it by hand. Some tests change process-wide state, such as the
 * profile, user defaults or styles storage, and put it back before they end.
 */
#include "inspectors/KPCollectionPageInspector.h"
#include "inspectors/KPInspectorsSetup.h"
#include "inspectors/KPStyleWindowCommands.h"
#include "inspectors/KPWindowGalleryCache.h"

#include "app/KPProfileManager.h"
#include "model/KPDocumentLayout.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "properties/PMProperty.h"
#include "styles/KPStylesStorage.h"
#include "widgets/KPCollectionView.h"
#include "widgets/KPGridController.h"
#include "widgets/QNPopoverController.h"
#include "window/KPDocumentFooterController.h"
#include "window/KPWindowServices.h"
#include "window/WindowTestSupport.h"

#include <QFile>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdlib>
#include <functional>

namespace galleriestest {

using windowtest::WarningCounter;
using windowtest::WindowTest;

class Receiver : public QObject
{
    Q_OBJECT

public:
    // Picks in order of arrival, which lets a test check both that nothing has come yet and which
    // item came.
    QList<QVariantMap> chosen;
    // The gallery is given this method by name, as the string "pick", so it must be known to the
    // meta-object. A sender that is not an item is ignored and leaves the list as it was.
    Q_INVOKABLE void pick(QObject *sender)
    {
        if (auto *item = qobject_cast<KPCollectionViewItem *>(sender))
            chosen.append(item->representedObject());
    }
};

// Every item has the same picture and its own index as tool tip, so the tool tip alone tells which
// item was picked: "2" is the third. A count of zero gives an empty list.
QVariantList thumbnails(int count)
{
    QVariantList items;
    for (int i = 0; i < count; ++i) {
        QImage image(64, 48, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        items.append(QVariantMap {
            { QStringLiteral("Icon"), image }, { QStringLiteral("Tooltip"), QString::number(i) } });
    }
    return items;
}

// A file whose top level is not a list comes back as an empty list, not as an error. Callers that
// compare a gallery with the result therefore also check its size, since two empty lists would be
// equal.
QVariantList bundleList(const QString &name)
{
    return platform::PropertyList::readFile(
        platform::Bundle::main().pathForResource(
            name, QStringLiteral("plist"), QStringLiteral("Galleries")))
        .toList();
}

// Keeps the order of the gallery's items. The cast is not checked, so the caller must pass an
// existing page gallery. An item without a LayoutTag comes out as 0, which is also a tag in use.
QList<int> layoutTags(QObject *gallery)
{
    QList<int> tags;
    for (const QVariant &item : qobject_cast<KPCollectionPageInspector *>(gallery)->items())
        tags.append(item.toMap().value(QStringLiteral("LayoutTag")).toInt());
    return tags;
}

// Counts the warnings logged while it lives.
class GalleriesTest : public WindowTest
{
protected:
    // Registers the inspectors' services ahead of the base set-up, so that a window made there can
    // already find the "styles" responder.
    void SetUp() override
    {
        KPInspectorsSetup::install(services.services());
        WindowTest::SetUp();
    }
    // Lives as long as the fixture, which gtest makes anew for each test. Tests replace single
    // responders through it to get windows with other looks layers.
    KPWindowServicesScope services;
    // Null when the window has no looks layer.
    KPStyleWindowCommands *looks() const { return KPStyleWindowCommands::of(controller.get()); }
    // Asked of the window on each call and not kept, so a test can go on using it after
    // controller->cleanup() has dropped the galleries.
    KPWindowGalleryCache *galleries() { return looks() ? looks()->galleries() : nullptr; }
};

} // namespace galleriestest

using namespace galleriestest;

TEST(GalleryPagingTest, SlidesByAVisibleWidthAndTellsWhereItCanGo)
{
    // The visible rectangle is in the strip's own coordinates; the target is the new left edge
    // after one slide.
    struct Case
    {
        QRect visible;
        bool back;
        int target;
    };
    // Back from 100 by a width of 300 would be -200 and stops at 0; back from 700 gives 400;
    // forward from 0 gives 300. An empty rectangle, as before the first layout, stays at 0.
    const Case slides[] = {
        { { 100, 0, 300, 50 }, true, 0 },
        { { 700, 0, 300, 50 }, true, 400 },
        { { 0, 0, 300, 50 }, false, 300 },
        { { 0, 0, 0, 0 }, true, 0 },
    };
    for (const Case &c : slides)
        EXPECT_EQ(KPCollectionPageInspector::slideTarget(c.visible, c.back), c.target);

    // Moving back needs both a left edge beyond 0 and the last argument true: one hidden pixel is
    // enough, but with false the answer is no even at 100.
    EXPECT_FALSE(KPCollectionPageInspector::canMoveBack(QRect(0, 0, 300, 50), true));
    EXPECT_TRUE(KPCollectionPageInspector::canMoveBack(QRect(1, 0, 300, 50), true));
    EXPECT_FALSE(KPCollectionPageInspector::canMoveBack(QRect(100, 0, 300, 50), false));
    // Forward while one more item fits after the visible part.
    EXPECT_TRUE(KPCollectionPageInspector::canMoveForward(QRect(0, 0, 300, 50), 364, 64));
    // The visible part ends at 300, so an item of 64 needs a document 364 wide. At 363 it is one
    // pixel short, and the strip stays put although 63 pixels are still hidden.
    EXPECT_FALSE(KPCollectionPageInspector::canMoveForward(QRect(0, 0, 300, 50), 363, 64));
    EXPECT_FALSE(KPCollectionPageInspector::canMoveForward(QRect(0, 0, 300, 50), 300, 64));
}

TEST(GalleryPagingTest, TheStripSlidesPageByPage)
{
    KPCollectionPageInspector gallery;
    gallery.setItems(thumbnails(20));
    QWidget *view = gallery.view();
    view->resize(320, 100);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    windowtest::turnRunLoop();
    EXPECT_FALSE(gallery.backButton()->isEnabled());
    EXPECT_TRUE(gallery.forwardButton()->isEnabled());

    // The page is measured and not taken as the 320 of the resize, because the slide goes by the
    // strip's visible width, which need not be that of the whole view.
    const int page = gallery.visibleRect().width();
    ASSERT_GT(page, 0);
    // The slide's end, however busy the machine.
    const auto slidTo = [&gallery](int x) {
        // Polls up to 100 times for 50 ms, about five seconds in all. The real position is
        // returned either way, so a slide that stops elsewhere fails the comparison with its value
        // and does not hang the test.
        for (int wait = 0; wait < 100 && gallery.visibleRect().x() != x; ++wait)
            QTest::qWait(50);
        return gallery.visibleRect().x();
    };
    QTest::mouseClick(gallery.forwardButton(), Qt::LeftButton);
    EXPECT_EQ(slidTo(page), page);
    EXPECT_TRUE(gallery.backButton()->isEnabled());
    // The dots under the strip: one per page, the second one shown; a
    // click on the first slides back to it.
    KPPagingControl *dots = gallery.pagingControl();
    ASSERT_TRUE(dots);
    EXPECT_TRUE(dots->isVisible());
    // Division rounded up, so a partly filled last page gets a dot too: a document of 1000 with
    // pages of 300 gives (1000 + 299) / 300 = 4.
    EXPECT_EQ(dots->segmentCount(), (gallery.documentWidth() + page - 1) / page);
    EXPECT_GT(dots->segmentCount(), 2);
    // Segments count from 0, so one page forward selects segment 1.
    EXPECT_EQ(dots->selectedSegment(), 1);
    QTest::mouseClick(dots, Qt::LeftButton, {}, dots->dotRectForSegment(0).center().toPoint());
    EXPECT_EQ(slidTo(0), 0);
    EXPECT_EQ(dots->selectedSegment(), 0);
    QTest::mouseClick(gallery.forwardButton(), Qt::LeftButton);
    EXPECT_EQ(slidTo(page), page);

    // Each slide gets its full duration and 100 ms more before the button is asked again, since
    // the button's state depends on where the strip has come to rest. The limit of 10 ends the
    // loop if the button stays enabled.
    for (int i = 0; i < 10 && gallery.forwardButton()->isEnabled(); ++i) {
        gallery.forwardAction(nullptr);
        QTest::qWait(KPCollectionPageInspector::slideMilliseconds + 100);
    }
    // At the end no whole item is left to slide to.
    EXPECT_FALSE(gallery.forwardButton()->isEnabled());
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1: a document of 1000
    // showing 700 to 999 has 1000 - 999 - 1 = 0 pixels left. Whatever remains must be narrower
    // than one item.
    EXPECT_LT(gallery.documentWidth() - gallery.visibleRect().right() - 1,
        KPCollectionPageInspector::itemSize.width());
    EXPECT_GT(gallery.visibleRect().x(), page);
}

TEST(GalleryPagingTest, SameListChangesNothingAndAChoiceArrivesAfterTheClick)
{
    // While this object lives, the run loop's time moves by advance() alone, so the delay of a
    // pick can be tested on both sides without real waiting.
    platform::RunLoop::ManualTime time;
    KPCollectionPageInspector gallery;
    int reloads = 0;
    QObject::connect(gallery.collectionView(), &KPCollectionView::didReload, [&] { ++reloads; });
    QVariantList items = thumbnails(3);
    gallery.setItems(items);
    // Handing the gallery its own list back must not reload the view; the count stays at the one
    // reload of the first call.
    gallery.setItems(gallery.items());
    EXPECT_EQ(reloads, 1);
    // A list built anew counts as a change even though its pictures and tool tips look the same.
    gallery.setItems(thumbnails(3));
    EXPECT_EQ(reloads, 2);

    Receiver receiver;
    gallery.setTarget(&receiver);
    gallery.setAction("pick");
    KPCollectionView *strip = gallery.collectionView();
    gallery.view()->show();
    const QPoint third = strip->visualRect(strip->model()->index(2, 0)).center();
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, third);
    // The two steps bracket the delay: nothing has arrived after 0.09 s, and the pick is there
    // after 0.11 s in total.
    time.advance(0.09);
    EXPECT_TRUE(receiver.chosen.isEmpty());
    time.advance(0.02);
    ASSERT_EQ(receiver.chosen.size(), 1);
    EXPECT_EQ(receiver.chosen[0].value(QStringLiteral("Tooltip")), QStringLiteral("2"));

    strip->setSelectable(true);
    // The indexes are given out of order on purpose. The checks only tie selectedItems() to
    // selectionIndexes(), in number and in last entry, whatever order the view reports them in.
    gallery.setSelectionIndexes({ 2, 0 });
    EXPECT_EQ(gallery.selectedItems().size(), strip->selectionIndexes().size());
    EXPECT_EQ(gallery.selectedItems().last().toMap().value(QStringLiteral("Tooltip")),
        QString::number(strip->selectionIndexes().last()));
}

TEST_F(GalleriesTest, ListGalleriesAreMadeOnceFromTheirBundleLists)
{
    // The gallery is requested through a function so that the loop can ask twice and compare the
    // objects. The key is its name in the cache, the list its property list file, the label its
    // accessible name and the title its heading.
    struct Case
    {
        std::function<QObject *()> make;
        QString key, list;
        QByteArray action;
        QString label, title;
    };
    // The branch gallery shows that a title passed in replaces the heading only: asked for with
    // "T" it is titled "T", while its accessible name stays "Topic Shapes".
    const Case cases[] = {
        { [this] { return galleries()->branchStylesControllerForRoot(true); },
            QStringLiteral("root"), QStringLiteral("rootshapes"), "switchRootShape",
            QStringLiteral("Central Topic Shapes"), QStringLiteral("Central Topic Shapes") },
        { [this] { return galleries()->branchStylesControllerForRoot(false, QStringLiteral("T")); },
            QStringLiteral("branch"), QStringLiteral("branchshapes"), "switchBranchShape",
            QStringLiteral("Topic Shapes"), QStringLiteral("T") },
        { [this] { return galleries()->taskShapesControllerForSum(true); },
            QStringLiteral("summary"), QStringLiteral("sumshapes"), "switchSumTaskShape",
            QStringLiteral("Summary Task Bar Shapes"), QStringLiteral("Summary Shapes") },
        { [this] { return galleries()->taskShapesControllerForSum(false); },
            QStringLiteral("standard"), QStringLiteral("stdshapes"), "switchTaskShape",
            QStringLiteral("Standard Task Bar Shapes"), QStringLiteral("Standard Shapes") },
        { [this] { return galleries()->connectionStylesController(); },
            QStringLiteral("connection"), QStringLiteral("connectionStyles"),
            "switchConnectionStyle", QStringLiteral("Connection Styles"),
            QStringLiteral("Connection Styles") },
    };
    ASSERT_NE(galleries(), nullptr);
    KPWindowGalleryCache *cache = galleries();
    for (const Case &c : cases) {
        auto *gallery = qobject_cast<KPCollectionPageInspector *>(c.make());
        ASSERT_NE(gallery, nullptr) << c.list.toStdString();
        // The first call makes the gallery and the second must return the very same object, not an
        // equal one.
        EXPECT_EQ(c.make(), gallery) << "asked again";
        EXPECT_EQ(cache->pageViewControllers().value(c.key), gallery);
        const QVariantList list = bundleList(c.list);
        // Guards the comparison below, which an unreadable list would otherwise pass with both
        // sides empty.
        EXPECT_GE(list.size(), 3) << c.list.toStdString();
        EXPECT_EQ(gallery->items(), list) << c.list.toStdString();
        // The looks layer is the target and the action names the method it is to run, so a pick
        // goes straight from the gallery to the window's commands.
        EXPECT_EQ(gallery->target(), looks());
        EXPECT_EQ(gallery->action(), c.action);
        EXPECT_EQ(gallery->titleInspector(), c.title);
        EXPECT_EQ(gallery->collectionView()->accessibleName(), c.label);
        EXPECT_FALSE(gallery->collectionView()->isSelectable());
        // Every thumbnail the list names is there.
        for (const QVariant &item : list)
            EXPECT_FALSE(KPCollectionView::imageForItem(item.toMap()).isNull())
                << item.toMap().value(QStringLiteral("ImageName")).toString().toStdString();
    }
    // The window's clean-up lets the galleries go.
    QPointer<QObject> roots = galleries()->branchStylesControllerForRoot(true);
    // The QPointer turns null once its object is destroyed, so the check after this call needs the
    // galleries to be gone by the time cleanup() returns, not at some later turn of the event
    // loop.
    controller->cleanup();
    EXPECT_TRUE(roots.isNull());
}

TEST_F(GalleriesTest, AWindowWithoutTheLooksLayerHasNoCache)
{
    // An empty factory takes the place of the "styles" responder from SetUp. This has to happen
    // before the window below is made.
    services->addResponder(QStringLiteral("styles"), {});
    KPWindowController bare;
    bare.setDocument(&document);
    EXPECT_EQ(KPStyleWindowCommands::of(&bare), nullptr);
    // With no looks layer to answer for it, the action must be reported as unavailable.
    EXPECT_FALSE(bare.validateAction(QStringLiteral("showDocumentStyles")));
    // Registers the real responder again, so the next window has its looks layer back.
    KPInspectorsSetup::install(services.services());
    KPWindowController looked;
    looked.setDocument(&document);
    KPStyleWindowCommands *looks = KPStyleWindowCommands::of(&looked);
    ASSERT_NE(looks, nullptr);
    EXPECT_NE(looks->galleries(), nullptr);
    // Two calls must give one cache; with a new one each time, galleries would not be kept between
    // requests.
    EXPECT_EQ(looks->galleries(), looks->galleries());
}

TEST_F(GalleriesTest, ADamagedInstallationGivesEmptyGalleriesAndIgnoredPicks)
{
    // A resource folder with three kinds of damage: branchshapes is not a property list at all,
    // sumshapes is a readable one that holds a map where a list is expected, and the other lists
    // are absent.
    QTemporaryDir resources;
    ASSERT_TRUE(QDir(resources.path()).mkpath(QStringLiteral("Galleries")));
    const QString folder = resources.filePath(QStringLiteral("Galleries"));
    QFile garbage(folder + QStringLiteral("/branchshapes.plist"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a property list <");
    garbage.close();
    ASSERT_TRUE(platform::PropertyList::writeFile(
        QVariantMap { { QStringLiteral("x"), 1 } }, folder + QStringLiteral("/sumshapes.plist")));
    const platform::Bundle damaged(resources.path());
    // Built by hand on the fixture's window but with the damaged bundle. The window's own cache,
    // reached through galleries(), still reads the installed resources.
    KPWindowGalleryCache cache(*controller, *looks(), damaged);

    WarningCounter warnings;
    const QList<QObject *> made { cache.branchStylesControllerForRoot(true),
        cache.branchStylesControllerForRoot(false), cache.taskShapesControllerForSum(true),
        cache.taskShapesControllerForSum(false), cache.connectionStylesController(),
        cache.documentTypesController() };
    // The window's panes get a gallery object in each of these cases, only without items. The
    // subtype gallery is different: with no entry to read it is null.
    for (QObject *gallery : made) {
        ASSERT_NE(gallery, nullptr);
        EXPECT_TRUE(qobject_cast<KPCollectionPageInspector *>(gallery)->items().isEmpty());
    }
    EXPECT_EQ(cache.subtypeControllerForKey(QStringLiteral("mindmap")), nullptr);
    // At least as many warnings as there were requests above: six galleries and one subtype
    // gallery.
    EXPECT_GE(warnings.count, 7);
    // No value, as opposed to an empty list, marks the root shapes as not found.
    EXPECT_FALSE(cache.rootShapesList().has_value());

    // The root shapes are looked for again until found.
    ASSERT_TRUE(QFile::copy(platform::Bundle::main().pathForResource(QStringLiteral("rootshapes"),
                                QStringLiteral("plist"), QStringLiteral("Galleries")),
        folder + QStringLiteral("/rootshapes.plist")));
    ASSERT_TRUE(cache.rootShapesList().has_value());
    EXPECT_EQ(*cache.rootShapesList(), bundleList(QStringLiteral("rootshapes")));

    // A pick of the installed gallery reaches the window, which applies it.
    platform::RunLoop::ManualTime time;
    auto *roots = qobject_cast<KPCollectionPageInspector *>(
        galleries()->branchStylesControllerForRoot(true));
    const int before = warnings.count;
    // Reports the click on the first item directly, without a mouse event. The 0.2 s that follow
    // are well past the delay before a pick is sent.
    roots->collectionView()->itemClicked(0);
    time.advance(0.2);
    EXPECT_EQ(warnings.count, before);
    // The click has to end up as a property of the root topic, which proves the whole way from the
    // item through the action to the document.
    const auto border = root->propertyByName(QStringLiteral("branchshape.border.type"));
    ASSERT_TRUE(border);
    EXPECT_EQ(border->value().toInt(), 1);
}

TEST_F(GalleriesTest, LayoutsFollowTheProfileAndTheStyleTemplate)
{
    QObject *layouts = galleries()->documentTypesController();
    const QList<int> all = layoutTags(layouts);
    EXPECT_TRUE(all.contains(200));
    EXPECT_TRUE(all.contains(600));
    EXPECT_EQ(all.size(), bundleList(QStringLiteral("document_layouts")).size());
    EXPECT_TRUE(
        qobject_cast<KPCollectionPageInspector *>(layouts)->collectionView()->isSelectable());

    auto &profiles = KPProfileManager::sharedManager();
    const int before = profiles.profile();
    QObject *subtypes = galleries()->subtypeControllerForKey(QStringLiteral("mindmap"));
    profiles.setProfile(KPProfileBeginner);
    // The rest of the test depends on this: layout 200 must really be closed to the beginner's
    // profile, or its absence from the gallery would mean nothing.
    ASSERT_FALSE(profiles.isLayoutTagAvailable(200));
    // The change of skill level alone makes the galleries anew.
    const QList<int> beginner = layoutTags(galleries()->documentTypesController());
    // The old pointer is compared and not followed, as its gallery may already have been let go.
    EXPECT_NE(galleries()->subtypeControllerForKey(QStringLiteral("mindmap")), subtypes);
    // The profile manager is shared by the whole process, so the former profile returns before the
    // results are checked. The tags were already copied into a list.
    profiles.setProfile(before);
    EXPECT_FALSE(beginner.contains(200));
    EXPECT_TRUE(beginner.contains(0));

    node()->setStyleTemplate(true);
    // Drops the galleries made so far, so that the next request builds them with the style
    // template flag set.
    controller->cleanup();
    const QList<int> template_ = layoutTags(galleries()->documentTypesController());
    node()->setStyleTemplate(false);
    // In a style template layout 600 is left out while 200 stays, so the list is filtered and not
    // simply emptied.
    EXPECT_FALSE(template_.contains(600));
    EXPECT_TRUE(template_.contains(200));
}

TEST_F(GalleriesTest, StyleGalleryIsMadeAgainAfterAStyleChange)
{
    auto *styles = qobject_cast<KPCollectionPageInspector *>(galleries()->stylesControllerForKey());
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(styles->titleInspector(), QStringLiteral("Styles"));
    EXPECT_EQ(styles->action(), QByteArray("switchDocumentStyle"));
    const KPStylesStorage::StyleItems list = KPWindowGalleryCache::stylesList(0);
    ASSERT_FALSE(list.isEmpty());
    ASSERT_EQ(styles->items().size(), list.size());
    const QVariantMap first = styles->items().first().toMap();
    // Comparing shared pointers compares addresses: the item must carry the storage's own style
    // object, not a copy of it.
    EXPECT_EQ(first.value(QStringLiteral("StyleObject")).value<std::shared_ptr<KPStyleItem>>(),
        list.first());
    EXPECT_FALSE(first.value(QStringLiteral("Icon")).value<QImage>().isNull());
    // Asking without a key and asking for "mindmap" lead to the same gallery for this document.
    EXPECT_EQ(galleries()->stylesControllerForKey(QStringLiteral("mindmap")), styles);

    QObject *roots = galleries()->branchStylesControllerForRoot(true);
    // The notification alone must be enough to drop the style gallery, before the next request and
    // without a cleanup. The root shapes don't depend on the styles and have to survive it.
    platform::NotificationCenter::defaultCenter().post(KPStylesStorage::ChangedNotification);
    EXPECT_NE(galleries()->stylesControllerForKey(), styles);
    EXPECT_EQ(galleries()->branchStylesControllerForRoot(true), roots);

    // A style without a title shows neither title nor tool tip.
    const QVariantMap untitled
        = KPWindowGalleryCache::itemsForStyles({ std::make_shared<KPStyleItem>() }).first().toMap();
    // The keys must be absent, not present with an empty text.
    EXPECT_FALSE(untitled.contains(QStringLiteral("Title")));
    EXPECT_FALSE(untitled.contains(QStringLiteral("Tooltip")));
}

// The user's own styles join the map layouts' style gallery once the
// storage tells of them; the Gantt chart's styles are the application's alone.
TEST_F(GalleriesTest, TheUsersStylesJoinTheMapsStyleGallery)
{
    QTemporaryDir user;
    QFile style(user.filePath(QStringLiteral("Mine.styles")));
    ASSERT_TRUE(style.open(QIODevice::WriteOnly));
    // The smallest style file that counts as one style: a group for the map layouts with an empty
    // property list. It holds no title; the name "Mine" expected below is that of the file.
    style.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><TQDocument3><stylegroup "
                "n=\"mindmap.styles\"><properties.list/></stylegroup></TQDocument3>");
    style.close();
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QString key = QStringLiteral("KPUserCustomStylesFolder");
    // The user's earlier setting, kept for the end of the test; it is invalid if there was none.
    const QVariant kept = defaults.object(key);
    KPStylesStorage &storage = KPStylesStorage::sharedStorage();
    // Counted before the folder is set, as the base for the "one more" check below.
    const qsizetype applications = storage.stylesForLayout(0).size();
    QObject *before = galleries()->stylesControllerForKey();

    defaults.setString(key, user.path());
    // Tells the storage to look at the user's folder again now that the default points to it. The
    // gallery requested next must be a new one that includes the file.
    storage.changedCustomStyles();
    auto *styles = qobject_cast<KPCollectionPageInspector *>(galleries()->stylesControllerForKey());
    ASSERT_NE(styles, nullptr);
    EXPECT_NE(styles, before);
    // Exactly one style is added, and it comes after the application's own.
    ASSERT_EQ(styles->items().size(), applications + 1);
    EXPECT_EQ(
        styles->items().last().toMap().value(QStringLiteral("Title")), QStringLiteral("Mine"));
    EXPECT_EQ(KPWindowGalleryCache::stylesList(KPDocumentLayoutGantt).size(),
        storage.stylesForLayout(KPDocumentLayoutGantt).size());

    // An invalid value means the key was not set before, so it is removed; storing the invalid
    // value would not be the same as having no setting.
    if (kept.isValid())
        defaults.setObject(key, kept);
    else
        defaults.removeObject(key);
    // The storage is shared too and must let go of the temporary folder's style, or later tests
    // would count it.
    storage.changedCustomStyles();
}

TEST_F(GalleriesTest, SubtypesComeFromTheirStylesEntry)
{
    auto *maps = qobject_cast<KPCollectionListInspector *>(
        galleries()->subtypeControllerForKey(QStringLiteral("mindmap")));
    ASSERT_NE(maps, nullptr);
    // Without a key the document's own layout decides, which here is the mind map.
    EXPECT_EQ(galleries()->subtypeControllerForKey(), maps);
    EXPECT_EQ(maps->titleInspector(), QStringLiteral("Layouts"));
    EXPECT_EQ(maps->collectionView()->accessibleName(), QStringLiteral("View Layouts"));
    // The order counts as well as the contents: it is the order in which the user sees the
    // layouts.
    EXPECT_EQ(layoutTags(maps), (QList<int> { 0, 1, 5, 2, 6 }));
    // A layout without subtypes gives null, not an empty gallery.
    EXPECT_EQ(galleries()->subtypeControllerForKey(QStringLiteral("gantt")), nullptr);
}

// The layout galleries of the document pane: each layout and subtype is a
// picture of its own, its name in its tool tip.
TEST_F(GalleriesTest, LayoutGalleriesDrawAPictureForEachItem)
{
    // A null gallery passes through the cast as null and is caught by the first assertion in the
    // loop.
    const auto page
        = [](QObject *gallery) { return qobject_cast<KPCollectionPageInspector *>(gallery); };
    const QList<KPCollectionPageInspector *> shown {
        page(galleries()->documentTypesController()),
        page(galleries()->subtypeControllerForKey(QStringLiteral("mindmap"))),
        page(galleries()->subtypeControllerForKey(QStringLiteral("kanban")))
    };
    for (KPCollectionPageInspector *gallery : shown) {
        ASSERT_NE(gallery, nullptr);
        ASSERT_GE(gallery->items().size(), 3);
        KPCollectionView *view = gallery->collectionView();
        const QString kind = view->accessibleName();
        // Room for every item at once, so that all are drawn.
        gallery->view()->resize(2400, 1200);
        view->setMinimumHeight(1100);
        // Places the items at once, so that the picture taken next and the item rectangles read
        // later belong to the same layout.
        view->doItemsLayout();
        const QImage drawn = view->viewport()->grab().toImage();
        const QColor background
            = view->viewport()->palette().color(view->viewport()->backgroundRole());
        // The raw pixels of each picture. Equal pictures fall together in a set, so its size
        // matches the number of items only if no two look alike.
        QSet<QByteArray> pictures;
        for (int row = 0; row < gallery->items().size(); ++row) {
            const QVariantMap item = gallery->items()[row].toMap();
            const std::string where
                = kind.toStdString() + ": " + item.value(QStringLiteral("Title")).toString().toStdString();
            EXPECT_FALSE(item.value(QStringLiteral("Tooltip")).toString().isEmpty()) << where;
            const QIcon icon = KPCollectionView::imageForItem(item);
            ASSERT_FALSE(icon.isNull()) << where;
            // One common format of four bytes a pixel leaves no padding at the row ends, so
            // comparing the bytes compares the pixels and nothing else.
            const QImage image
                = icon.pixmap(64, 48).toImage().convertToFormat(QImage::Format_ARGB32);
            pictures.insert(
                QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
            // Drawn, not left blank: a good part of the item differs from the
            // background.
            const QRect frame = view->visualRect(view->model()->index(row, 0)) & drawn.rect();
            // The rectangle was cut to the bounds of the grabbed picture, which keeps the pixel
            // loop inside it. An empty one means the item lies outside what was drawn.
            ASSERT_FALSE(frame.isEmpty()) << where;
            int inked = 0;
            for (int y = frame.top(); y <= frame.bottom(); ++y) {
                for (int x = frame.left(); x <= frame.right(); ++x)
                    inked += drawn.pixelColor(x, y) != background;
            }
            // More than a twentieth of the pixels must differ: for an item of 100 by 80 that is
            // more than 400 of 8000.
            EXPECT_GT(inked, frame.width() * frame.height() / 20) << where;
        }
        EXPECT_EQ(pictures.size(), gallery->items().size()) << kind.toStdString();
    }
}

// The chosen layout is framed in the selection colour, faint as a rule and
// at full strength when the user asks for increased contrast.
TEST_F(GalleriesTest, TheSelectionFrameIsStrongWithIncreasedContrast)
{
    auto *gallery
        = qobject_cast<KPCollectionPageInspector *>(galleries()->documentTypesController());
    ASSERT_NE(gallery, nullptr);
    ASSERT_GE(gallery->items().size(), 2);
    KPCollectionView *view = gallery->collectionView();
    ASSERT_TRUE(view->isSelectable());
    gallery->view()->resize(800, 200);
    gallery->setSelectionIndexes({ 1 });
    view->doItemsLayout();
    const QRect frame = view->visualRect(view->model()->index(1, 0));
    const QColor strong = view->palette().color(QPalette::Highlight);
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // Runs however the test is left, so the contrast setting does not reach later tests.
    const auto restore
        = qScopeGuard([&defaults] { defaults.removeObject(QStringLiteral("KPIncreaseContrast")); });
    // The frame's top edge, halfway along: away from the rounded corners.
    const auto edge = [&](bool increase) {
        // The preference is set before each grab and must take effect with that repaint, without a
        // new gallery or a new layout.
        defaults.setBool(QStringLiteral("KPIncreaseContrast"), increase);
        const QImage drawn = view->viewport()->grab().toImage();
        return drawn.pixelColor(frame.center().x(), frame.top() + 1);
    };
    // Sum of the differences in red, green and blue, from 0 for the same colour to 765 between
    // black and white. The limit of 6 below allows for rounding of about 2 a channel, while the
    // faint frame must be more than 40 away.
    const auto distance = [&strong](const QColor &c) {
        return std::abs(c.red() - strong.red()) + std::abs(c.green() - strong.green())
            + std::abs(c.blue() - strong.blue());
    };
    EXPECT_LE(distance(edge(true)), 6) << "the full selection colour";
    EXPECT_GT(distance(edge(false)), 40) << "the faint one";
}

TEST(ColorStylesLayoutTest, EveryStyleHasARowAndNoStylesNoGallery)
{
    struct Case
    {
        int count, columns, rows;
    };
    // At most seven columns, and fewer when there are fewer styles; the rows are rounded up. So 7
    // styles fill one row, 8 need a second, and 15 need a third for the last one.
    const Case cases[]
        = { { 10, 7, 2 }, { 3, 3, 1 }, { 7, 7, 1 }, { 8, 7, 2 }, { 1, 1, 1 }, { 15, 7, 3 } };
    for (const Case &c : cases) {
        const auto layout = KPStyleWindowCommands::colorStylesGridLayout(c.count);
        ASSERT_TRUE(layout.has_value()) << c.count;
        EXPECT_EQ(layout->maximumNumberOfColumns, c.columns) << c.count;
        EXPECT_EQ(layout->maximumNumberOfRows, c.rows) << c.count;
        // The row count worked out from the items must agree with the maximum, or some styles
        // would have no place in the grid.
        EXPECT_EQ(layout->rowsForItemCount(c.count), c.rows) << c.count;
        EXPECT_EQ(
            layout->contentSizeForItemCount(c.count), QSize(c.columns * 62 + 4, c.rows * 46 + 4))
            << c.count;
    }
    // With nothing to show there is no layout at all, so the caller has to check for a value
    // before using one.
    EXPECT_FALSE(KPStyleWindowCommands::colorStylesGridLayout(0).has_value());
    EXPECT_FALSE(KPStyleWindowCommands::colorStylesGridLayout(-1).has_value());
}

// The pop-up galleries show the lists the panes show; a list missing from a
// damaged installation gives no gallery and no pop-up, never an abort.
TEST_F(GalleriesTest, PopUpGalleriesAreMadeOnceAndAMissingListShowsNone)
{
    // The pop-up grids are objects of their own, apart from the panes' galleries, but they are
    // also made once for each key and filled from the same lists.
    KPGridController *roots = looks()->galleryGrid(QStringLiteral("root"));
    ASSERT_NE(roots, nullptr);
    EXPECT_EQ(looks()->galleryGrid(QStringLiteral("root")), roots);
    EXPECT_EQ(roots->items(), bundleList(QStringLiteral("rootshapes")));
    EXPECT_EQ(roots->action(), QByteArray("switchRootShape"));
    KPGridController *colours = looks()->galleryGrid(QStringLiteral("colors"));
    ASSERT_NE(colours, nullptr);
    ASSERT_EQ(colours->items().size(), KPStyleWindowCommands::colorStylesList().size());
    // Each colour style names a file that a pick would need, so the path must lead to something on
    // disk.
    for (const QVariant &item : colours->items())
        EXPECT_TRUE(QFile::exists(item.toMap().value(QStringLiteral("ObjectPath")).toString()));
    const qint32 layout = controller->documentLayout();
    // The key carries the style name of the document's layout, so the grid holds the styles of
    // that layout and no other.
    KPGridController *styles = looks()->galleryGrid(
        QStringLiteral("styles/") + KPStylesStorage::styleNameForLayoutTag(layout));
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(styles->action(), QByteArray("switchDocumentStyle"));
    EXPECT_EQ(styles->items().size(), KPWindowGalleryCache::stylesList(layout).size());

    // A pick in the pop-up reaches the window, which applies it.
    platform::RunLoop::ManualTime time;
    roots->collectionView()->itemClicked(0);
    time.advance(0.2);
    const auto border = root->propertyByName(QStringLiteral("branchshape.border.type"));
    ASSERT_TRUE(border);
    EXPECT_EQ(border->value().toInt(), 1);

    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    looks()->showColorStyles(nullptr);
    QNPopoverController *popover = QNPopoverController::sharedInstance();
    EXPECT_TRUE(popover->popoverVisible());
    // The pop-up must show the grid obtained earlier in this test, not a second one made for the
    // occasion.
    EXPECT_TRUE(popover->contentView()->isAncestorOf(colours->view()));
    // The pop-over controller is a shared instance. It has to be closed here for the last check,
    // that nothing popped up, to mean anything.
    popover->dismissPopover();

    QTemporaryDir resources;
    ASSERT_TRUE(QDir(resources.path()).mkpath(QStringLiteral("Galleries")));
    const platform::Bundle damaged(resources.path());
    // The factory refers to the bundle and does not copy it. The bundle is declared ahead of the
    // window made below and so outlives it.
    services->addResponder(QStringLiteral("styles"), [&damaged](KPWindowController &window) {
        return new KPStyleWindowCommands(window, damaged);
    });
    KPWindowController window;
    window.setDocument(&document);
    KPStyleWindowCommands *bare = KPStyleWindowCommands::of(&window);
    ASSERT_NE(bare, nullptr);
    WarningCounter warnings;
    // Unlike the panes, which get an empty gallery, the pop-ups get null when the list can't be
    // read, with at least one warning for each of the four keys.
    for (const char *key : { "root", "branch", "summary", "standard" })
        EXPECT_EQ(bare->galleryGrid(QString::fromLatin1(key)), nullptr) << key;
    EXPECT_GE(warnings.count, 4);
    // Called directly, as a menu or button would do it. With no grid to show, both commands must
    // return without opening the pop-over.
    bare->showBranchShapes(nullptr);
    bare->showRootShape(nullptr);
    EXPECT_FALSE(popover->popoverVisible());
}

#include "GalleriesTest.moc"
