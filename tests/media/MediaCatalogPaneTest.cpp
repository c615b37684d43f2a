/*
 * Drives the media catalog pane over a small catalog tree and checks what it shows, what it allows
 * and what it changes in the storage. Tests choose a category by its id, then act through the
 * pane's own methods, through typed keys and mouse clicks, or through drag events and the
 * clipboard. Outcomes are read from the pane's list of active items, from its widgets and from the
 * storage both share. Searches and thumbnails are made in the background, so tests wait for those
 * results with the event loop running before they check them.
 */
#include "MediaTestSupport.h"

#include "inspectors/KPInspectorView.h"
#include "media/KPMCBackgroundWork.h"
#include "media/KPMCItemProperyController.h"
#include "media/KPMCMediaController.h"
#include "platform/NotificationCenter.h"
#include "views/KPLocalPasteboardTypes.h"
#include "widgets/KPQuickViewController.h"
#include "widgets/QNPopoverController.h"
#include <QToolButton>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QUrl>

namespace mediacatalogpanetest {

using namespace mediatest;
using Command = KPMCMediaController::Command;
using MenuKind = KPMCMediaController::MenuKind;

class MediaCatalogPaneTest : public ::testing::Test
{
protected:
    // Asking for the container view is what loads the interface, so it comes before the check and
    // before the tests touch any widget. The small step interval keeps the background work well
    // inside the limits of the waits below.
    void SetUp() override
    {
        pane = std::make_unique<KPMCMediaController>(storage.get());
        pane->containerView();
        ASSERT_TRUE(pane->isInterfaceLoaded());
        pane->backgroundWork()->setStepInterval(1);
    }
    // The pane works on the storage through a bare pointer, so it is released here while the
    // storage is still alive.
    void TearDown() override { pane.reset(); }

    KPMCItem::Ptr item(const QString &uid) { return storage->itemForId(uid); }
    // Gives null both for an unknown id and for an item that is not a folder.
    std::shared_ptr<KPMCFolder> folder(const QString &uid)
    {
        return std::dynamic_pointer_cast<KPMCFolder>(item(uid));
    }
    void select(const QString &uid) { pane->selectCategory(item(uid)); }
    QStringList shown() { return names(pane->activeItems()); }
    // Waits up to five seconds for the search to end, then runs the events still queued so that
    // their effects are in before the caller checks. A failed assertion here returns from this
    // helper only; the calling test is marked failed but goes on.
    void waitForSearch()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!pane->backgroundWork()->isSearching()); }, 5000));
        QCoreApplication::processEvents();
    }
    // The caller owns the returned object: it is either put into a unique_ptr or handed to the
    // clipboard, which takes it over.
    static QMimeData *files(const QStringList &paths)
    {
        auto *mime = new QMimeData;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        mime->setUrls(urls);
        return mime;
    }
    // Carries just the item's id as UTF-8 bytes, the same content the pane's own copy command puts
    // under this type. Ownership passes to the caller as with files().
    static QMimeData *catalogItem(const QString &uid)
    {
        auto *mime = new QMimeData;
        mime->setData(KPPasteboardTypes::KPMCItemPboardType, uid.toUtf8());
        return mime;
    }

    // The order matters: the storage is made from the tree, and the pane from the storage in
    // SetUp.
    CatalogTree tree;
    std::unique_ptr<KPMCStorage> storage = tree.storage();
    std::unique_ptr<KPMCMediaController> pane;
};

TEST_F(MediaCatalogPaneTest, ACategoryShowsEveryPictureBelowItAndASmartFolderItsList)
{
    EXPECT_EQ(pane->outlineView()->topLevelItemCount(), 5);
    EXPECT_EQ(pane->currentCategory()->uniqueId(), QStringLiteral("CLIP"))
        << "the first row is chosen";
    EXPECT_TRUE(pane->outlineView()->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(pane->outlineView()->topLevelItem(1)->isExpanded());
    EXPECT_FALSE(pane->outlineView()->topLevelItem(2)->isExpanded()) << "only the first two";
    // A row without folders below shows its open icon while selected.
    const auto iconOf = [this](const QString &uid) {
        return pane->outlineView()->rowForId(uid)->icon(0).pixmap(16, 16).toImage();
    };
    // The expected image takes the same way through a QIcon as the row's own, so any scaling is
    // the same on both sides.
    const auto named = [](const QString &name) {
        return QIcon(QPixmap::fromImage(KPMCStorage::iconForIconKey(name)))
            .pixmap(16, 16)
            .toImage();
    };
    select(QStringLiteral("PLANTS"));
    EXPECT_EQ(iconOf(QStringLiteral("PLANTS")), named(QStringLiteral("mmcatalog_clipart_open")));
    select(QStringLiteral("ANIMALS"));
    EXPECT_EQ(iconOf(QStringLiteral("PLANTS")), named(QStringLiteral("mmcatalog_clipart")));
    EXPECT_EQ(shown(), QStringList({ "Kitten", "Dog", "Puppy" }));
    EXPECT_EQ(pane->statusText()->text(), QStringLiteral("3 items"));
    EXPECT_EQ(pane->mediaView()->numberOfItems(), 3);
    // The tree is added before the dog, and the favourites keep that order instead of the
    // catalog's.
    storage->addToFavorites(item(QStringLiteral("TREE")));
    storage->addToFavorites(item(QStringLiteral("DOG")));
    select(QStringLiteral("FAVORITES"));
    EXPECT_EQ(shown(), QStringList({ "Tree", "Dog" }));
    // A change of the list shows at once.
    storage->removeFromFavorites(item(QStringLiteral("TREE")));
    EXPECT_EQ(shown(), QStringList({ "Dog" }));
    EXPECT_EQ(pane->statusText()->text(), QStringLiteral("1 item"));
    // The zoom is one divided by the column count, so 4 columns give 0.25; a count of 0 gives 1.0
    // instead of a division by zero.
    EXPECT_DOUBLE_EQ(KPMCMediaController::zoomForColumns(0), 1.0);
    EXPECT_DOUBLE_EQ(KPMCMediaController::zoomForColumns(4), 0.25);
}

TEST_F(MediaCatalogPaneTest, SearchResultsArriveFromTheWorkerThreadInOrder)
{
    // The observer notes the thread it is called on for each change of the smart folders, to be
    // compared with the test's own thread once the search is over.
    const Qt::HANDLE mainThread = QThread::currentThreadId();
    QList<Qt::HANDLE> threads;
    QObject context;
    platform::NotificationCenter::defaultCenter().addObserver(&context,
        KPMCStorage::smartFoldersDidChangeNotification, nullptr,
        [&](const platform::Notification &) { threads << QThread::currentThreadId(); });
    // Blanks around the word and its case do not matter. Neither Kitten nor Dog has "pet" in its
    // name, so the search looks at more than names.
    pane->onSearch(QStringLiteral(" PET "));
    EXPECT_EQ(pane->currentCategory()->uniqueId(), QStringLiteral("SEARCH"));
    waitForSearch();
    EXPECT_EQ(names(storage->searchFolder()->subitems()), QStringList({ "Kitten", "Dog" }));
    EXPECT_EQ(shown(), QStringList({ "Kitten", "Dog" }));
    for (Qt::HANDLE thread : std::as_const(threads))
        EXPECT_EQ(thread, mainThread) << "handed to the main thread";

    // A new search replaces the running one; a scope limits it.
    pane->onSearch(QStringLiteral("pet"));
    pane->onSearch(QStringLiteral("tree"));
    waitForSearch();
    EXPECT_EQ(names(storage->searchFolder()->subitems()), QStringList({ "Tree" }));
    // The tree belongs to the shipped pictures, so the same word that just found it finds nothing
    // in the user's part.
    pane->setSearchArea(QStringLiteral("User"));
    pane->onSearch(QStringLiteral("tree"));
    waitForSearch();
    EXPECT_TRUE(storage->searchFolder()->subitems().isEmpty());
    pane->setSearchArea(QStringLiteral("Nowhere"));
    pane->onSearch(QStringLiteral("dog"));
    waitForSearch();
    EXPECT_EQ(names(storage->searchFolder()->subitems()), QStringList({ "Dog", "Dog2" }))
        << "an unknown area searches everything";

    // Stopping empties the result list but leaves the search category chosen. The wait makes sure
    // that no match arrives afterwards.
    pane->stopSearch();
    waitForSearch();
    EXPECT_TRUE(storage->searchFolder()->subitems().isEmpty());
    EXPECT_EQ(pane->currentCategory()->uniqueId(), QStringLiteral("SEARCH"));
}

// The field's row shows a search turning from the first key typed until
// its last match is in; clearing the field stops it at once.
TEST_F(MediaCatalogPaneTest, TheSearchRowShowsProgressWhileASearchRuns)
{
    QLineEdit *field = pane->searchField();
    QProgressBar *progress = pane->searchProgress();
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->parentWidget(), field->parentWidget()) << "in the search row";
    EXPECT_TRUE(progress->isHidden()) << "idle";
    // The keys go in one by one, so the search text changes three times; only the matches for the
    // whole word count in the end.
    QTest::keyClicks(field, QStringLiteral("pet"));
    EXPECT_FALSE(progress->isHidden()) << "the matches are still to come";
    waitForSearch();
    EXPECT_EQ(names(storage->searchFolder()->subitems()), QStringList({ "Kitten", "Dog" }));
    EXPECT_TRUE(progress->isHidden()) << "the last step stops it";
    QTest::keyClicks(field, QStringLiteral("s"));
    EXPECT_FALSE(progress->isHidden());
    // The row is checked right after the field is cleared, before the event loop runs again. The
    // second check after the wait shows that nothing left in the queue turns the progress on again
    // or refills the list.
    field->clear();
    EXPECT_TRUE(progress->isHidden()) << "an empty field ends the search";
    waitForSearch();
    EXPECT_TRUE(progress->isHidden());
    EXPECT_TRUE(storage->searchFolder()->subitems().isEmpty());
}

TEST_F(MediaCatalogPaneTest, ThumbnailsAreMadeOffTheMainThreadAndMissingFilesShowSo)
{
    select(QStringLiteral("ANIMALS"));
    KPGridImageView *grid = pane->mediaView();
    const QString key = item(QStringLiteral("DOG"))->thumbnailRequest().key;
    // Index 1 is the dog, as the category lists Kitten, Dog, Puppy. The first request returns a
    // null image and queues the work; the finished thumbnail is found in the storage's cache under
    // the request's key.
    EXPECT_TRUE(grid->objectValueForIndex(1).isNull()) << "queued, not made here";
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(storage->cacheContainsKey(key)); }, 5000));
    // The 800 by 600 picture is fitted into a width of 128 with its proportions kept: 128 * 600 /
    // 800 = 96.
    EXPECT_EQ(grid->objectValueForIndex(1).size(), QSize(128, 96));

    const QString photo = writePicture(tree.path(QStringLiteral("x/gone.png")));
    const KPMCItem::Ptr gone = pane->addElementFromPath(folder(QStringLiteral("USER")), photo);
    ASSERT_TRUE(gone);
    // The file does exist on disk; only the flag on the item makes the pane show it as missing.
    gone->setMissing(true);
    select(QStringLiteral("USER"));
    // Equal cache keys mean that both images share the same data, so this is the very placeholder
    // and not just one that looks like it.
    EXPECT_EQ(
        grid->objectValueForIndex(0).cacheKey(), KPMCMediaController::missingImage().cacheKey());
    EXPECT_EQ(pane->gridImageViewInfoForIndex(grid, 0), QStringLiteral("gone.png (missing)"));

    // A file that does not read as a picture is marked broken once and
    // shown as missing, not read again.
    const QString junk = tree.path(QStringLiteral("x/junk.png"));
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    const KPMCItem::Ptr broken = pane->addElementFromPath(folder(QStringLiteral("USER")), junk);
    ASSERT_TRUE(broken);
    select(QStringLiteral("USER"));
    // The position is looked up in the list shown, because the missing picture is in this category
    // too.
    const int junkIndex = int(pane->activeItems().indexOf(broken));
    ASSERT_GE(junkIndex, 0);
    // A null image again means queued: the pane learns that the file is no picture only when the
    // background work has tried to read it.
    EXPECT_TRUE(grid->objectValueForIndex(junkIndex).isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(std::static_pointer_cast<KPMCImage>(broken)->isBroken()); }, 5000));
    EXPECT_EQ(grid->objectValueForIndex(junkIndex).cacheKey(),
        KPMCMediaController::missingImage().cacheKey());
    // The request just above must not have queued the broken file a second time.
    EXPECT_EQ(pane->backgroundWork()->queuedCount(), 0);

    // Choosing another category drops what was queued.
    select(QStringLiteral("PLANTS"));
    EXPECT_EQ(pane->backgroundWork()->queuedCount(), 0);
}

TEST_F(MediaCatalogPaneTest, MenusAndCommandsFollowWhatTheItemIs)
{
    const KPMCItem::Ptr dog = item(QStringLiteral("DOG"));
    const KPMCItem::Ptr user = item(QStringLiteral("USER"));
    const KPMCItem::Ptr photo = pane->addElementFromPath(
        folder(QStringLiteral("USER")), writePicture(tree.path(QStringLiteral("x/p.png"))));
    // The connected folder is the one that holds p.png, so that file is in the user's part twice:
    // as an item of its own and below the folder.
    auto connected
        = pane->connectFolder(folder(QStringLiteral("USER")), tree.path(QStringLiteral("x")), {});
    ASSERT_TRUE(connected);
    struct Case
    {
        const char *category;
        KPMCItem::Ptr item;
        MenuKind kind;
    };
    // The kind depends on the chosen category as well as on the item: the dog gets three different
    // menus in its four rows, and the Animals folder has a menu under CLIP but none among the
    // favourites.
    const Case cases[] = {
        { "ANIMALS", dog, MenuKind::PackageItem },
        { "CLIP", item(QStringLiteral("ANIMALS")), MenuKind::Packages },
        { "RECENT", dog, MenuKind::Recent },
        { "FAVORITES", dog, MenuKind::Favorites },
        { "FAVORITES", item(QStringLiteral("ANIMALS")), MenuKind::None },
        { "SEARCH", dog, MenuKind::PackageItem },
        { "USER", photo, MenuKind::UserItem },
        { "USER", connected, MenuKind::LinkFolder },
    };
    for (const Case &c : cases) {
        // The category must be chosen before the question, since menuKindForItem() is given the
        // item alone.
        select(QString::fromUtf8(c.category));
        EXPECT_EQ(pane->menuKindForItem(c.item), c.kind)
            << c.category << " " << c.item->name().toStdString();
    }
    struct Check
    {
        Command command;
        KPMCItem::Ptr item;
        bool enabled;
    };
    // These run with USER still chosen from the last case above. A factory category accepts new
    // elements but no new categories, and a null item must give false for Copy.
    const Check checks[] = {
        { Command::Copy, dog, true },
        { Command::Copy, user, false },
        { Command::Delete, dog, false },
        { Command::Delete, photo, true },
        { Command::AddElement, item(QStringLiteral("ANIMALS")), true },
        { Command::CreateCategory, user, true }, // read-only, but without parent
        { Command::CreateCategory, item(QStringLiteral("ANIMALS")), false },
        { Command::DeleteCategory, user, false },
        { Command::RefreshFolder, connected, true },
        { Command::RefreshFolder, user, false },
        { Command::Copy, nullptr, false },
    };
    for (const Check &c : checks)
        EXPECT_EQ(pane->validateCommand(c.command, c.item), c.enabled)
            << int(c.command) << " " << (c.item ? c.item->name().toStdString() : "none");
}

TEST_F(MediaCatalogPaneTest, CategoriesAndConnectedFoldersChangeOnlyTheUsersPart)
{
    select(QStringLiteral("ANIMALS"));
    EXPECT_FALSE(pane->createCategory()) << "not in a factory category";
    select(QStringLiteral("USER"));
    const KPMCItem::Ptr created = pane->createCategory();
    // The new category becomes the current one, so a command that works on the current category
    // would now act on it.
    ASSERT_TRUE(created);
    EXPECT_EQ(created->name(), QStringLiteral("untitled"));
    EXPECT_EQ(pane->currentCategory(), created);

    const QString album = tree.path(QStringLiteral("album"));
    writePicture(album + QStringLiteral("/one.png"));
    writePicture(album + QStringLiteral("/two.jpg"));
    // With the custom filter on, the extensions decide which files are taken in. The folder has a
    // png and a jpg, so a filter of *.png leaves exactly one child.
    KPMCMediaController::FolderSettings settings;
    settings.useCustomFilter = true;
    settings.extensions = QStringLiteral("*.png");
    EXPECT_FALSE(pane->connectFolder(created, album, { true, 0, QStringLiteral("none"), false }))
        << "no file types";
    const KPMCItem::Ptr connected = pane->connectFolder(created, album, settings);
    ASSERT_TRUE(connected);
    // A custom filter is recorded under the type OTHER on the connected folder's item.
    EXPECT_EQ(
        connected->attribute(QStringLiteral("MediaFileType")).toString(), QStringLiteral("OTHER"));
    const QList<KPMCItem::Ptr> children = storage->itemsForParent(connected.get());
    EXPECT_EQ(names(children), QStringList({ "one.png" }));
    // Unchanged settings return false. The next check compares pointers, so it would also notice
    // children that were rebuilt with the same names.
    EXPECT_FALSE(pane->modifyFolder(connected, album, settings)) << "nothing changed";
    EXPECT_EQ(storage->itemsForParent(connected.get()).first(), children.first())
        << "children untouched";
    settings.extensions = QStringLiteral("*.png *.jpg");
    // A wider filter makes the folder read its files again, and two.jpg joins the list.
    EXPECT_TRUE(pane->modifyFolder(connected, album, settings));
    EXPECT_EQ(
        names(storage->itemsForParent(connected.get())), QStringList({ "one.png", "two.jpg" }));

    // The connected folder lies inside the created category and must go with it. The local
    // pointers still hold both items, which is why their ids can be read after the deletion.
    pane->selectCategory(created);
    pane->deleteCategory();
    EXPECT_FALSE(item(created->uniqueId()));
    EXPECT_FALSE(item(connected->uniqueId()));
}

TEST_F(MediaCatalogPaneTest, DropsOnCategoriesFollowTheRules)
{
    const QString photo = writePicture(tree.path(QStringLiteral("x/photo.png")));
    const KPMCItem::Ptr album
        = pane->connectFolder(folder(QStringLiteral("USER")), tree.path(QStringLiteral("x")), {});
    ASSERT_TRUE(album);
    // A link of the user's own to the dog, kept in USER. It serves the case of a link dragged to
    // the category of the item it stands for, and it counts in the number of links at the end.
    const KPMCItem::Ptr link = storage->addLinkToItem(item(QStringLiteral("DOG")));
    folder(QStringLiteral("USER"))->addSubitem(link);
    KPGridImageView *grid = pane->mediaView();
    // The mime data is a function, so each case builds its own object and only when its turn
    // comes. An empty target stands for the connected folder, whose id is not known beforehand.
    struct Case
    {
        const char *name;
        const char *target;
        std::function<QMimeData *()> mime;
        Qt::DropAction action;
    };
    // IgnoreAction means refused. The dog lies in ANIMALS, so neither it nor a link to it may be
    // dropped there, while PLANTS gets a link and the favourites get a copy.
    const Case cases[] = {
        { "item onto its own category", "ANIMALS",
            [] { return catalogItem(QStringLiteral("DOG")); }, Qt::IgnoreAction },
        { "item onto another", "PLANTS", [] { return catalogItem(QStringLiteral("DOG")); },
            Qt::LinkAction },
        { "item onto favourites", "FAVORITES", [] { return catalogItem(QStringLiteral("DOG")); },
            Qt::CopyAction },
        { "item onto recent", "RECENT", [] { return catalogItem(QStringLiteral("DOG")); },
            Qt::IgnoreAction },
        { "folder", "PLANTS", [] { return catalogItem(QStringLiteral("DOGS")); },
            Qt::IgnoreAction },
        { "link onto its item's category", "ANIMALS", [&] { return catalogItem(link->uniqueId()); },
            Qt::IgnoreAction },
        { "files onto a factory category", "PLANTS", [&] { return files({ photo }); },
            Qt::LinkAction },
        { "files onto favourites", "FAVORITES", [&] { return files({ photo }); },
            Qt::IgnoreAction },
        { "files onto a connected folder", "", [&] { return files({ photo }); }, Qt::IgnoreAction },
    };
    for (const Case &c : cases) {
        std::unique_ptr<QMimeData> mime(c.mime());
        const KPMCItem::Ptr target = *c.target ? item(QString::fromUtf8(c.target)) : album;
        EXPECT_EQ(pane->validateDropOnCategory(target, mime.get(), grid, false), c.action)
            << c.name;
    }
    // The same item on the same category gives LinkAction in the table above; only the last
    // argument differs here.
    std::unique_ptr<QMimeData> between(catalogItem(QStringLiteral("DOG")));
    EXPECT_EQ(
        pane->validateDropOnCategory(item(QStringLiteral("PLANTS")), between.get(), grid, true),
        Qt::IgnoreAction)
        << "between rows";

    // Files dropped on a factory category become the user's items there; an
    // item dropped twice gets one link.
    std::unique_ptr<QMimeData> dropped(files({ photo }));
    EXPECT_TRUE(
        pane->acceptDropOnCategory(item(QStringLiteral("PLANTS")), dropped.get(), Qt::LinkAction));
    std::unique_ptr<QMimeData> dog(catalogItem(QStringLiteral("DOG")));
    EXPECT_TRUE(
        pane->acceptDropOnCategory(item(QStringLiteral("PLANTS")), dog.get(), Qt::LinkAction));
    // The repeated drop still reports success although it adds nothing: the list below has Dog
    // once.
    EXPECT_TRUE(
        pane->acceptDropOnCategory(item(QStringLiteral("PLANTS")), dog.get(), Qt::LinkAction));
    const QList<KPMCItem::Ptr> plants
        = storage->itemsForParent(item(QStringLiteral("PLANTS")).get());
    EXPECT_EQ(names(plants), QStringList({ "Tree", "photo.png", "Dog" }));
    EXPECT_TRUE(plants.at(1)->isUserItem());
    // Two links: the one put into USER above and the single one the two drops made in PLANTS.
    EXPECT_EQ(storage->allLinksForItem(item(QStringLiteral("DOG")).get()).size(), 2)
        << "the user's and the new one";
}

// A thumbnail dragged up from the grid enters the outline over the category
// that holds it, which refuses it, and lands on the one it is dropped on.
TEST_F(MediaCatalogPaneTest, AThumbnailDraggedOntoACategoryLandsWhereItIsDropped)
{
    QWidget *view = pane->containerView();
    // The rows need a real size and place, because the events below are aimed at points taken from
    // their rectangles.
    view->resize(300, 600);
    view->show();
    KPMCOutlineView *outline = pane->outlineView();
    // Rows under a collapsed parent have no visible rectangle, so the whole tree is opened first.
    outline->expandAll();
    // Scrolls to the row before measuring it. The point is in viewport coordinates and holds only
    // until the next scroll, so it is asked for anew for each event.
    const auto pointOf = [outline](const char *uid) {
        QTreeWidgetItem *row = outline->rowForId(QString::fromLatin1(uid));
        outline->scrollToItem(row);
        return outline->visualItemRect(row).center();
    };
    std::unique_ptr<QMimeData> dog(catalogItem(QStringLiteral("DOG")));
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QWidget *target = outline->viewport();
    // Qt sends no move events to a widget that refuses the enter event. The outline therefore has
    // to accept the drag even over a row that cannot take it, and states the refusal through the
    // drop action alone.
    QDragEnterEvent enter(pointOf("ANIMALS"), offered, dog.get(), Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "the drag goes on to the other rows";
    EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction) << "not onto the category holding it";
    QDragMoveEvent move(pointOf("PLANTS"), offered, dog.get(), Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::LinkAction);
    QDropEvent drop(QPointF(pointOf("PLANTS")), offered, dog.get(), Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(names(storage->itemsForParent(item(QStringLiteral("PLANTS")).get())),
        QStringList({ "Tree", "Dog" }));

    // What is neither a catalog item nor files is refused at the door.
    QMimeData words;
    words.setText(QStringLiteral("words"));
    QDragEnterEvent text(pointOf("PLANTS"), offered, &words, Qt::LeftButton, {});
    QApplication::sendEvent(target, &text);
    EXPECT_FALSE(text.isAccepted());
}

TEST_F(MediaCatalogPaneTest, CopyAndPasteCarryTheItem)
{
    select(QStringLiteral("ANIMALS"));
    // Index 1 is the dog in the order Kitten, Dog, Puppy.
    pane->mediaView()->selectItemAtIndex(1);
    pane->copy();
    // This object belongs to the clipboard and must not be used once new data is set further down.
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    // The id and the name travel under separate types, and the picture itself goes along as an
    // image.
    EXPECT_EQ(copied->data(KPPasteboardTypes::KPMCItemPboardType), QByteArray("DOG"));
    EXPECT_EQ(copied->data(KPPasteboardTypes::KPMCItemNamePboardType), QByteArray("Dog"));
    EXPECT_TRUE(copied->hasImage());
    select(QStringLiteral("USER"));
    EXPECT_TRUE(pane->canPaste());
    pane->paste();
    EXPECT_EQ(shown(), QStringList({ "Dog" }));
    select(QStringLiteral("FAVORITES"));
    pane->paste();
    EXPECT_EQ(shown(), QStringList({ "Dog" }));

    QGuiApplication::clipboard()->setMimeData(catalogItem(QStringLiteral("DOGS")));
    select(QStringLiteral("USER"));
    EXPECT_FALSE(pane->canPaste());
    // Paste is called although canPaste() said no: the method has to refuse by itself and not rely
    // on a disabled command.
    pane->paste();
    EXPECT_EQ(shown(), QStringList({ "Dog" })) << "a folder is not pasted";
    select(QStringLiteral("RECENT"));
    EXPECT_FALSE(pane->canPaste());

    // Files are pasted into categories, never into the smart folders.
    QGuiApplication::clipboard()->setMimeData(
        files({ writePicture(tree.path(QStringLiteral("x/pasted.png"))) }));
    for (const QString &smart : { QStringLiteral("FAVORITES"), QStringLiteral("SEARCH") }) {
        select(smart);
        EXPECT_FALSE(pane->canPaste()) << smart.toStdString();
    }
    select(QStringLiteral("USER"));
    EXPECT_TRUE(pane->canPaste());

    // Delete takes only the user's items.
    select(QStringLiteral("USER"));
    // The item in USER is the link pasted above. Deleting it leaves the dog in the catalog, as the
    // last check shows.
    pane->mediaView()->selectItemAtIndex(0);
    pane->deleteSelected();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(item(QStringLiteral("DOG")));
}

// Empty space of the thumbnails has the category's item menu too: its
// item commands are off, Paste puts into the category.
TEST_F(MediaCatalogPaneTest, ARightClickOnEmptySpacePastesIntoTheCategory)
{
    QWidget *view = pane->containerView();
    view->resize(300, 600);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QGuiApplication::clipboard()->setMimeData(catalogItem(QStringLiteral("DOG")));
    select(QStringLiteral("USER"));
    // With no thumbnails in the category, the middle of the grid is certain to be empty space.
    ASSERT_TRUE(shown().isEmpty());
    QWidget *grid = pane->mediaView()->viewport();
    const QPoint at(grid->width() / 2, grid->height() / 2);
    // The press must open the menu without blocking. A menu that ran its own event loop would keep
    // the test from getting to the next line.
    QTest::mousePress(grid, Qt::RightButton, {}, at);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    QStringList enabled;
    QAction *paste = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->isEnabled())
            enabled << action->text();
        if (action->text() == QStringLiteral("Paste"))
            paste = action;
    }
    // Comparing the whole list shows that Paste is enabled and that the other entries are not.
    EXPECT_EQ(enabled, QStringList { QStringLiteral("Paste") });
    ASSERT_TRUE(paste);
    // The click goes to the entry's place inside the open menu, so the command runs the way a user
    // would start it.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    EXPECT_EQ(shown(), QStringList({ "Dog" }));
    view->hide();
}

TEST_F(MediaCatalogPaneTest, ThePopoverShowsAPictureAndEditsItsItem)
{
    KPMCItemProperyController *popover = pane->propertyController();
    QWidget *view = pane->mediaView()->viewport();
    popover->showWithItem(item(QStringLiteral("DOG")), view, QRect(10, 10, 50, 50));
    ASSERT_TRUE(popover->isShown());
    // The popover shows the picture at full size, not the 128 pixel wide thumbnail.
    EXPECT_EQ(popover->shownImage().size(), QSize(800, 600));
    EXPECT_TRUE(popover->openButton()->isHidden()) << "a package picture has no file of the user's";
    EXPECT_EQ(popover->descriptionField()->text(), QStringLiteral("Dog"));
    popover->close();

    const QString photo = writePicture(tree.path(QStringLiteral("x/p.png")));
    const KPMCItem::Ptr mine = pane->addElementFromPath(folder(QStringLiteral("USER")), photo);
    popover->showWithItem(mine, view, QRect(10, 10, 50, 50));
    EXPECT_EQ(popover->path(), photo);
    EXPECT_FALSE(popover->openButton()->isHidden());
    popover->close();

    // Renaming in the popover renames the item a link represents.
    const KPMCItem::Ptr link = storage->addLinkToItem(item(QStringLiteral("DOG")));
    folder(QStringLiteral("USER"))->addSubitem(link);
    popover->showWithItem(link, view, QRect(10, 10, 50, 50));
    // Setting the text from code does not emit QLineEdit's signals for finished editing, so the
    // action is called by hand with the field as its sender.
    popover->descriptionField()->setText(QStringLiteral("Rex"));
    popover->propertyAction(popover->descriptionField());
    // The change is looked for on the dog itself, not on the link the popover was opened with.
    EXPECT_EQ(item(QStringLiteral("DOG"))->name(), QStringLiteral("Rex"));
    popover->close();
    popover->setItem(nullptr);
    popover->showWithItem(item(QStringLiteral("ANIMALS")), view, QRect(10, 10, 50, 50));
    EXPECT_FALSE(popover->isShown()) << "only pictures";
}

TEST_F(MediaCatalogPaneTest, ADoubleClickLooksAtThePictureAndTheUsersFileCanBeShown)
{
    // The controller is shared and may hold a picture from an earlier test, so its closing step is
    // run before it is used here.
    KPQuickViewController *quickView = KPQuickViewController::sharedController();
    quickView->windowWillClose();
    const QString photo = writePicture(tree.path(QStringLiteral("x/p.png")));
    pane->addElementFromPath(folder(QStringLiteral("USER")), photo);
    select(QStringLiteral("USER"));
    pane->mediaView()->selectItemAtIndex(int(pane->activeItems().size()) - 1);
    // The grid's signal is emitted directly, so no shown window or mouse position is needed.
    Q_EMIT pane->mediaView()->doubleAction();
    EXPECT_EQ(quickView->path(), photo);
    EXPECT_TRUE(quickView->saveButton()->isEnabled());
    // The popover controller is shared as well; one left open would still be there for the second
    // half and for later tests.
    QNPopoverController::sharedInstance()->dismissPopover();

    // A packaged picture has no file of the user's to show.
    select(QStringLiteral("ANIMALS"));
    pane->mediaView()->selectItemAtIndex(
        int(pane->activeItems().indexOf(item(QStringLiteral("DOG")))));
    Q_EMIT pane->mediaView()->doubleAction();
    // An empty path and a disabled save button go together here, yet the picture itself is still
    // shown at its full size.
    EXPECT_TRUE(quickView->path().isEmpty());
    EXPECT_FALSE(quickView->saveButton()->isEnabled());
    EXPECT_EQ(quickView->imageView()->pixmap().size(), QSize(800, 600));
    QNPopoverController::sharedInstance()->dismissPopover();
}

TEST_F(MediaCatalogPaneTest, AClosedPaneStopsItsThreads)
{
    KPMCBackgroundWork *work = pane->backgroundWork();
    EXPECT_TRUE(work->isRunning());
    pane->onSearch(QStringLiteral("pet"));
    // The search has just been started and is not waited for. Both checks follow at once, so the
    // threads must have ended by the time invalidate() returns. TearDown then destroys a pane that
    // is already invalidated, which has to work too.
    pane->invalidate();
    EXPECT_FALSE(work->isRunning());
    EXPECT_FALSE(work->isSearching());
}

// The slider's column count holds at every width the pane is given: the
// first showing laid the pictures out for the width the grid had before the
// pane was placed, and a wider or narrower sidebar kept their size.
TEST_F(MediaCatalogPaneTest, TheThumbnailsFillTheSlidersColumnsAtAnyWidth)
{
    KPGridImageView *grid = pane->mediaView();
    select(QStringLiteral("CLIP"));
    ASSERT_GE(grid->numberOfItems(), 3);
    pane->setColumns(2);
    // The top-level widget is resized, not the grid, so the new width reaches the thumbnails
    // through the layouts as it would in the program.
    QWidget *content = grid->window();
    // A first width, then a wider and a narrower one, to catch a thumbnail size kept from the
    // width before.
    for (const int width : { 270, 520, 200 }) {
        SCOPED_TRACE(width);
        content->resize(width, 800);
        content->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return grid->column() == 2; }))
            << grid->column() << " columns of " << grid->thumbSize().width() << " in "
            << grid->viewport()->width();
        // Two thumbnails together must cover more than half of the viewport: in one 260 pixels
        // wide, each has to be wider than 65. Without this, tiny thumbnails could pass with the
        // right column count.
        EXPECT_GT(grid->thumbSize().width() * 2, grid->viewport()->width() / 2.0)
            << "the two columns fill the grid's width";
    }
    content->hide();
    pane->setColumns(4);
}

// The property box's collapse control hides the box and gives the
// thumbnails its height; showing it (also by the Properties command) takes
// that height back.
TEST_F(MediaCatalogPaneTest, ThePropertyBoxCollapsesAndShowsAgain)
{
    QWidget *content = pane->mediaView()->window();
    content->resize(270, 800);
    content->show();
    QWidget *box = pane->propertyBox();
    QToolButton *control = pane->propertyCollapseControl();
    ASSERT_TRUE(box && control);
    // A control inside the box would be hidden along with it, and nothing would be left to click
    // to bring the box back.
    EXPECT_FALSE(box->isAncestorOf(control)) << "the control stays at hand";
    ASSERT_TRUE(pane->isPropertyBoxShown());
    // Lets the layout settle first, since the two heights taken next are the measure for the later
    // checks.
    QTest::qWait(50);
    const int thumbnails = pane->mediaView()->height();
    const int boxHeight = box->height();

    control->click();
    EXPECT_FALSE(pane->isPropertyBoxShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(box->isHidden()); }));
    // The grid must gain at least the box's height, for example from 400 to 550 or more with a box
    // of 150. More is allowed, as spacing around the box may be freed with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(pane->mediaView()->height() >= thumbnails + boxHeight); }));

    // The command concerns the pane and not an item, so null is passed. The control has to follow
    // it and become checked, as checked stands for a box that is shown.
    pane->performCommand(KPMCMediaController::Command::ShowProperties, nullptr);
    EXPECT_TRUE(control->isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!box->isHidden()); }));
    (void)QTest::qWaitFor([&] { return pane->mediaView()->height() == thumbnails; });
    // The result of the wait before is dropped on purpose: this comparison decides, and on failure
    // it prints both heights.
    ASSERT_EQ(pane->mediaView()->height(), thumbnails);
    content->hide();
}

} // namespace mediacatalogpanetest
