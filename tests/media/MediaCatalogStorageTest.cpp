/*
 * Drives the media catalog storage against real files: a test opens a storage on its own catalog
 * tree, changes items through it, and compares what the storage and the plist files then say.
 * Factory packages supply the read-only part, while the user's groups, links, renames, favorites
 * and recents go to files of their own. Persistence is checked by flushing and opening another
 * storage on the same tree, so a test that skips the flush checks only what is in memory. Later
 * tests cover searching, thumbnails, decoding limits and the translation between Windows clip-art
 * paths and catalog ids.
 */
#include "MediaTestSupport.h"

#include "converter/KPCvt.h"
#include "media/KPMCImageReading.h"
#include "media/KPMCReferenceCatalog.h"
#include "package/KPConverterHost.h"
#include "platform/NotificationCenter.h"

#include <QFileInfo>
#include <QImageReader>
#include <QScopeGuard>

namespace mediacatalogstoragetest {

using namespace mediatest;

// GoogleTest builds a new fixture object for each test, so no catalog state passes from one to the
// next. The tree must stay declared above the storage: members are built in that order and
// destroyed in reverse, and the storage is opened from the tree.
class MediaCatalogStorageTest : public ::testing::Test
{
protected:
    CatalogTree tree;
    std::unique_ptr<KPMCStorage> storage = tree.storage();

    // Asks whichever storage is current. An item pointer kept from before a restart still belongs
    // to the earlier storage, so it has to be looked up again by id.
    KPMCItem::Ptr item(const QString &uid) { return storage->itemForId(uid); }
    // Yields null both for an unknown id and for an item that is not a folder. Callers here use
    // the result unchecked, so pass only ids the tree is known to hold as folders.
    std::shared_ptr<KPMCFolder> folder(const QString &uid)
    {
        return std::dynamic_pointer_cast<KPMCFolder>(item(uid));
    }
    // The flush comes first because the second storage reads its state from disk. The new storage
    // is built before the assignment destroys the old one, so for a moment both exist on the same
    // tree.
    void restart()
    {
        storage->flushStorage();
        storage = tree.storage();
    }
};

TEST_F(MediaCatalogStorageTest, LoadsRootsPackagesAndLocalizedNamesInOrder)
{
    // Items are looked up by id but compared by displayed name, so the lists pin both the order
    // and the names chosen.
    EXPECT_EQ(names(storage->rootItems()),
        QStringList({ "Clip", "User", "Recent", "Favorites", "Search" }));
    EXPECT_EQ(names(storage->itemsForParent(item(QStringLiteral("CLIP")).get())),
        QStringList({ "Animals", "Plants", "More" }));
    // Ordered children first, by order; the localized name replaces the package's.
    EXPECT_EQ(names(storage->itemsForParent(item(QStringLiteral("ANIMALS")).get())),
        QStringList({ "Kitten", "Dog", "Dogs" }));
    EXPECT_TRUE(item(QStringLiteral("CLIP"))->isReadOnly());
    EXPECT_EQ(item(QStringLiteral("DOG"))->filePath(),
        tree.path(QStringLiteral("factory/mmc/A.kpmc/Animals/Dog.png")));
    EXPECT_FALSE(item(QStringLiteral("DOG"))->isExternalItem());
    // Animals has the folder Dogs among its children; Plants has children too, perhaps, but none
    // of them is a folder.
    EXPECT_TRUE(storage->hasFolderInItem(item(QStringLiteral("ANIMALS")).get()));
    EXPECT_FALSE(storage->hasFolderInItem(item(QStringLiteral("PLANTS")).get()));
    // The clip-art path map comes from the first package only.
    EXPECT_EQ(storage->kpUIDFromPCPath(QStringLiteral("Clipart\\01.Clipart\\03.Animals\\Dog.png")),
        QStringLiteral("DOG"));
    EXPECT_TRUE(
        storage->kpUIDFromPCPath(QStringLiteral("Clipart\\01.Clipart\\03.Animals\\Dog2.png"))
            .isEmpty());
}

// The fixture's storage has already read the packages, so removing them shows only in a storage
// opened afterwards.
TEST_F(MediaCatalogStorageTest, WithoutPackagesOnlyTheRootItemsLoad)
{
    ASSERT_TRUE(QDir(tree.path(QStringLiteral("factory/mmc"))).removeRecursively());
    storage = tree.storage();
    // The five are Clip, User, Recent, Favorites and Search, which come from the root file and not
    // from a package.
    EXPECT_EQ(storage->allItems().size(), 5);
    EXPECT_TRUE(storage->itemsForParent(item(QStringLiteral("CLIP")).get()).isEmpty());
    EXPECT_TRUE(storage->recentFolder());
    EXPECT_TRUE(storage->kpUIDFromPCPath(QStringLiteral("Clipart\\01.Clipart\\03.Animals\\Dog.png"))
                    .isEmpty());
}

TEST_F(MediaCatalogStorageTest, TheUsersPartSurvivesARestartAndPackagesStayUntouched)
{
    const QString package = tree.path(QStringLiteral("factory/mmc/A.kpmc/content.plist"));
    // The bytes are read before the first change, so the comparison at the end catches even a
    // rewrite that leaves the meaning of the plist alone.
    const QByteArray packageBefore = [&] {
        QFile f(package);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    auto user = folder(QStringLiteral("USER"));
    const KPMCItem::Ptr group = storage->addGroup();
    group->setUserItem(true);
    group->setName(QStringLiteral("Trips"));
    user->addSubitem(group);
    const QString photo = writePicture(tree.path(QStringLiteral("photos/beach.png")));
    const KPMCItem::Ptr file = storage->addLinkToFile(photo);
    ASSERT_TRUE(file);
    std::static_pointer_cast<KPMCFolder>(group)->addSubitem(file);
    // A link to a package item placed in a user group: after the restart it must still resolve and
    // show its target's name, Dog.
    const KPMCItem::Ptr link = storage->addLinkToItem(item(QStringLiteral("DOG")));
    std::static_pointer_cast<KPMCFolder>(group)->addSubitem(link);
    // Renaming a package item has to be recorded in the user's part, because the package file must
    // stay as it was.
    item(QStringLiteral("TREE"))->setName(QStringLiteral("Oak"));
    storage->addToFavorites(item(QStringLiteral("CAT")));
    storage->addToFavorites(file);
    storage->addToRecent(item(QStringLiteral("TREE")));

    restart();
    // The pointers held here come from the storage that is now gone; just their ids are used, to
    // find the new storage's own objects.
    const KPMCItem::Ptr trips = item(group->uniqueId());
    ASSERT_TRUE(trips);
    EXPECT_EQ(trips->parentId(), QStringLiteral("USER"));
    EXPECT_EQ(names(storage->itemsForParent(trips.get())), QStringList({ "beach.png", "Dog" }));
    EXPECT_TRUE(item(file->uniqueId())->isUserItem());
    EXPECT_TRUE(item(file->uniqueId())->isExternalItem());
    EXPECT_EQ(item(QStringLiteral("TREE"))->name(), QStringLiteral("Oak"));
    EXPECT_EQ(
        names(storage->favoritesFolder()->subitems()), QStringList({ "Kitten", "beach.png" }));
    // The renamed tree appears as Oak here as well, so the recent list leads to the item and does
    // not preserve the name it had when added.
    EXPECT_EQ(names(storage->recentFolder()->subitems()), QStringList({ "Oak" }));
    const QByteArray packageAfter = [&] {
        QFile f(package);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_EQ(packageAfter, packageBefore);
}

TEST_F(MediaCatalogStorageTest, UserItemsWhoseFilesAreMissingAreKeptAndWrittenBack)
{
    const QString photo = writePicture(tree.path(QStringLiteral("drive/beach.png")));
    const QString connected = tree.path(QStringLiteral("drive/album"));
    writePicture(connected + QStringLiteral("/one.png"));
    auto user = folder(QStringLiteral("USER"));
    const KPMCItem::Ptr file = storage->addLinkToFile(photo);
    user->addSubitem(file);
    auto album = std::dynamic_pointer_cast<KPMCSystemFolder>(storage->addLinkToFolder(connected));
    // The filter has to be set before the reading: a connected folder without one lists no files,
    // and the child expected below would not be found.
    album->setFilterTypes({ QStringLiteral("png") });
    user->addSubitem(album);
    album->reloadSubitems();
    ASSERT_EQ(storage->itemsForParent(album.get()).size(), 1);
    storage->addToFavorites(file);
    // Saves everything while the files still exist, so the next storage has a complete record to
    // compare with an empty drive.
    restart();

    // The drive is not mounted at the next start.
    ASSERT_TRUE(QDir(tree.path(QStringLiteral("drive"))).removeRecursively());
    storage = tree.storage();
    ASSERT_TRUE(item(file->uniqueId())) << "kept, not dropped";
    EXPECT_TRUE(item(file->uniqueId())->isMissing());
    EXPECT_TRUE(item(file->uniqueId())->thumbnailRequest().missing);
    EXPECT_TRUE(item(album->uniqueId())->isMissing());
    // Reading a folder that is not there keeps what it had.
    std::static_pointer_cast<KPMCSystemFolder>(item(album->uniqueId()))->reloadSubitems();
    EXPECT_EQ(storage->itemsForParent(item(album->uniqueId()).get()).size(), 1);
    EXPECT_EQ(names(storage->favoritesFolder()->subitems()), QStringList({ "beach.png" }));

    // Flushing with the files gone is the step that could lose data: entries judged missing must
    // be written out again, not left out.
    storage->flushStorage();
    const QVariantMap content = readPlist(tree.userFile(QStringLiteral("content.plist")));
    EXPECT_TRUE(content.contains(file->uniqueId()));
    EXPECT_TRUE(content.contains(album->uniqueId()));
    // The linked file and the connected folder are two of the three entries; the exact count also
    // shows that nothing was added or dropped.
    EXPECT_EQ(content.size(), 3);
}

TEST_F(MediaCatalogStorageTest, AFailedWriteLeavesTheUsersPreviousFiles)
{
    storage->addToFavorites(item(QStringLiteral("CAT")));
    storage->addToRecent(item(QStringLiteral("DOG")));
    item(QStringLiteral("TREE"))->setName(QStringLiteral("Oak"));
    // Puts a known good state on disk: CAT in favorites, DOG in recents and a changed TREE in the
    // attributes.
    storage->flushStorage();
    ASSERT_EQ(readList(tree.userFile(QStringLiteral("favorites.plist"))).size(), 1);

    KPMCStorage::Folders failing = tree.folders();
    // Reports failure without touching the disk, so whatever the files hold after the next flush
    // was put there by the earlier one.
    failing.writeFile = [](const QVariant &, const QString &) { return false; };
    storage = std::make_unique<KPMCStorage>(failing);
    storage->addToFavorites(item(QStringLiteral("DOG")));
    storage->addToRecent(item(QStringLiteral("CAT")));
    item(QStringLiteral("PLANTS"))->setName(QStringLiteral("Greens"));
    storage->flushStorage();
    // Had the write gone through, DOG would be in this list too; finding CAT alone means the old
    // file was neither replaced nor emptied.
    EXPECT_EQ(readList(tree.userFile(QStringLiteral("favorites.plist"))),
        QVariantList({ QStringLiteral("CAT") }));
    EXPECT_EQ(readList(tree.userFile(QStringLiteral("recent.plist"))),
        QVariantList({ QStringLiteral("DOG") }));
    EXPECT_TRUE(readPlist(tree.userFile(QStringLiteral("attributes.plist")))
                    .contains(QStringLiteral("TREE")));
}

// Covers the two ways of adding a child: appending puts it after the existing ones, while
// inserting at an index gives every child of the folder a number.
TEST_F(MediaCatalogStorageTest, InsertingNumbersTheChildrenAndAppendingPutsTheItemLast)
{
    auto dogs = folder(QStringLiteral("DOGS"));
    // Puppy has no order; appended items come after it, in the order added.
    const QString one = writePicture(tree.path(QStringLiteral("x/Zebra.png")));
    const QString two = writePicture(tree.path(QStringLiteral("x/Ant.png")));
    const KPMCItem::Ptr zebra = storage->addLinkToFile(one);
    const KPMCItem::Ptr ant = storage->addLinkToFile(two);
    dogs->addSubitem(zebra);
    dogs->addSubitem(ant);
    EXPECT_EQ(names(dogs->subitems()), QStringList({ "Puppy", "Zebra.png", "Ant.png" }));

    // At index 0 of three: the item gets 0, the others 1, 2, 3.
    const KPMCItem::Ptr first
        = storage->addLinkToFile(writePicture(tree.path(QStringLiteral("x/First.png"))));
    dogs->insertSubitem(first, 0);
    QList<qint64> orders;
    // Orders are collected in the same sequence as the names, so the two comparisons together tie
    // each number to its child: First.png 0, Puppy 1, Zebra.png 2, Ant.png 3.
    for (const KPMCItem::Ptr &child : dogs->subitems())
        orders << child->order();
    EXPECT_EQ(
        names(dogs->subitems()), QStringList({ "First.png", "Puppy", "Zebra.png", "Ant.png" }));
    EXPECT_EQ(orders, QList<qint64>({ 0, 1, 2, 3 }));
    // Package items numbered this way are remembered as the user's changes.
    restart();
    EXPECT_EQ(item(QStringLiteral("PUPPY"))->order(), 1);
}

TEST_F(MediaCatalogStorageTest, LinksForwardToTheirItemExceptTheirOwnPlace)
{
    auto user = folder(QStringLiteral("USER"));
    const KPMCItem::Ptr dog = item(QStringLiteral("DOG"));
    const KPMCItem::Ptr first = storage->addLinkToItem(dog);
    // A link made from another link takes over that link's target, so its Target is DOG and links
    // do not form chains.
    const KPMCItem::Ptr second = storage->addLinkToItem(first);
    user->addSubitem(first);
    ASSERT_EQ(first->parentId(), QStringLiteral("USER"));
    ASSERT_EQ(storage->itemsForParent(user.get()).size(), 1);
    // Both links lead to DOG and the category already holds the first, so the second is refused
    // and keeps an empty parent.
    user->addSubitem(second);
    EXPECT_TRUE(second->parentId().isEmpty()) << "a category holds one link to an item";
    EXPECT_EQ(second->attribute(QStringLiteral("Target")).toString(), QStringLiteral("DOG"));
    // The name belongs to the target, so setting it through the link renames DOG itself. The order
    // set below belongs to the link, and DOG keeps its 1.
    first->setName(QStringLiteral("Rex"));
    EXPECT_EQ(dog->name(), QStringLiteral("Rex"));
    first->setOrder(7);
    EXPECT_EQ(dog->order(), 1);
    EXPECT_TRUE(first->isImage());
    EXPECT_EQ(first->filePath(), dog->filePath());

    // Favourites hold the item itself, once, and say so only when they change.
    int notices = 0;
    QObject context;
    platform::NotificationCenter::defaultCenter().addObserver(&context,
        KPMCStorage::smartFoldersDidChangeNotification, nullptr,
        [&](const platform::Notification &) { ++notices; });
    // All three calls come down to DOG: the first adds it, and the other two find it present and
    // post nothing, which leaves one notice.
    storage->addToFavorites(first);
    storage->addToFavorites(dog);
    storage->addToFavorites(second);
    EXPECT_EQ(names(storage->favoritesFolder()->subitems()), QStringList({ "Rex" }));
    EXPECT_EQ(storage->favoritesFolder()->subitems().first()->uniqueId(), QStringLiteral("DOG"));
    EXPECT_EQ(notices, 1);
}

TEST_F(MediaCatalogStorageTest, RemovingACategoryTakesItsChildrenAndTheirLinks)
{
    auto user = folder(QStringLiteral("USER"));
    const KPMCItem::Ptr trips = storage->addGroup();
    trips->setUserItem(true);
    user->addSubitem(trips);
    const KPMCItem::Ptr inner = storage->addGroup();
    inner->setUserItem(true);
    std::static_pointer_cast<KPMCFolder>(trips)->addSubitem(inner);
    const KPMCItem::Ptr photo
        = storage->addLinkToFile(writePicture(tree.path(QStringLiteral("x/p.png"))));
    std::static_pointer_cast<KPMCFolder>(inner)->addSubitem(photo);
    const KPMCItem::Ptr link = storage->addLinkToItem(photo);
    // This link sits directly under the user's category, outside the group being removed. It has
    // to go because its target goes.
    user->addSubitem(link);
    storage->addToRecent(photo);

    storage->removeItem(item(QStringLiteral("DOG")));
    EXPECT_TRUE(item(QStringLiteral("DOG"))) << "factory items stay";
    storage->removeItem(trips);
    // The shared pointers held here keep the removed objects alive, so their ids can still be
    // read; what is checked is that the storage no longer finds them.
    for (const KPMCItem::Ptr &gone : { trips, inner, photo, link })
        EXPECT_FALSE(item(gone->uniqueId())) << gone->name().toStdString();
    EXPECT_TRUE(storage->recentFolder()->subitems().isEmpty());
    EXPECT_TRUE(storage->itemsForParent(user.get()).isEmpty());
}

TEST_F(MediaCatalogStorageTest, ConnectedFoldersFilterTheirFilesAndNeverLoopThroughLinks)
{
    const QString root = tree.path(QStringLiteral("pictures"));
    writePicture(root + QStringLiteral("/a.png"));
    writePicture(root + QStringLiteral("/b.jpg"));
    writePicture(root + QStringLiteral("/sub/c.png"));
    // Creates a link sub/back that points at the root, so following it would lead from the root to
    // sub and back to the root without end.
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/sub/back")));
    auto user = folder(QStringLiteral("USER"));
    auto connected = std::dynamic_pointer_cast<KPMCSystemFolder>(storage->addLinkToFolder(root));
    connected->setRecursiveLoading(true);
    connected->setFilterTypes({ QStringLiteral("png") });
    user->addSubitem(connected);
    connected->reloadSubitems();
    // A second reading reads every folder below at once.
    connected->reloadSubitems();
    EXPECT_EQ(names(storage->itemsForParent(connected.get())), QStringList({ "a.png", "sub" }));
    // The children were just compared as a.png and sub, so the last one is the subfolder.
    const KPMCItem::Ptr sub = storage->itemsForParent(connected.get()).last();
    EXPECT_TRUE(sub->isReadOnly());
    EXPECT_EQ(names(storage->itemsForParent(sub.get())), QStringList({ "c.png" }))
        << "the link back to the connected folder is not followed";

    // Without a filter: folders, but no files.
    auto bare = std::dynamic_pointer_cast<KPMCSystemFolder>(storage->addLinkToFolder(root));
    bare->setRecursiveLoading(true);
    user->addSubitem(bare);
    bare->reloadSubitems();
    EXPECT_EQ(names(storage->itemsForParent(bare.get())), QStringList({ "sub" }));
}

TEST_F(MediaCatalogStorageTest, SearchStepsFindOneMatchEach)
{
    const KPMCStorage::SearchContextPtr context
        = storage->searchContextWithKeyword(QStringLiteral("PET"));
    ASSERT_TRUE(context);
    QStringList found;
    // Each step moves the context on by one match, and null ends the loop once the matches run
    // out.
    while (const KPMCItem::Ptr match = KPMCStorage::searchNextForContext(context))
        found << match->name();
    // Sorted so that the order in which matches turn up does not matter.
    found.sort();
    EXPECT_EQ(found, QStringList({ "Dog", "Kitten" })) << "keywords, any case";
    const QList<KPMCItem::Ptr> scope { item(QStringLiteral("ANIMALS")),
        item(QStringLiteral("PUPPY")) };
    // Of the two entries in scope only the picture Puppy is returned, and the following step
    // already gives null.
    const auto scoped = storage->searchContextWithKeyword(QStringLiteral("p"), &scope);
    EXPECT_EQ(KPMCStorage::searchNextForContext(scoped)->uniqueId(), QStringLiteral("PUPPY"))
        << "folders are skipped";
    EXPECT_FALSE(KPMCStorage::searchNextForContext(scoped));
    // An empty keyword gives no context at all, so callers must check for null before stepping.
    EXPECT_FALSE(storage->searchContextWithKeyword(QString()));
}

TEST_F(MediaCatalogStorageTest, ThumbnailsComeFromTheBoundedCache)
{
    const KPMCItem::Ptr dog = item(QStringLiteral("DOG"));
    EXPECT_FALSE(dog->isThumbnailLoaded());
    const QImage thumb = dog->thumbnailImage();
    EXPECT_EQ(thumb.size(), QSize(128, 96)) << "800 × 600 scaled by 0.16";
    EXPECT_TRUE(dog->isThumbnailLoaded());
    // A hit: the picture is not read again.
    QFile::remove(dog->filePath());
    EXPECT_EQ(dog->thumbnailImage().cacheKey(), thumb.cacheKey());

    // With a limit of 3, storing 0 to 3 leaves four entries. Storing 0 again makes the order 1, 2,
    // 3, 0, so storing 4 pushes out 1 and leaves 0 in place.
    KPMCCache cache(QString(), 3);
    for (int i = 0; i < 4; ++i)
        cache.saveInCacheObject(thumb, QString::number(i));
    EXPECT_EQ(cache.count(), 4) << "limit + 1 entries before any eviction";
    cache.saveInCacheObject(thumb, QStringLiteral("0"));
    cache.saveInCacheObject(thumb, QStringLiteral("4"));
    EXPECT_FALSE(cache.containsKey(QStringLiteral("1"))) << "the oldest stored leaves";
    EXPECT_TRUE(cache.containsKey(QStringLiteral("0"))) << "storing again made it the newest";
    cache.close();
    EXPECT_EQ(cache.count(), 0);

    // The catalog's own cache is sized for the host it runs on.
    ASSERT_TRUE(storage->cache());
    EXPECT_EQ(
        storage->cache()->limit(), KPMCCache::limitForProcessorCount(KPMCCache::countProcessors()));
    EXPECT_GE(KPMCCache::countProcessors(), 1);
    // The limit changes between one and two processors: 0 and 1 give 3000, while 2 and 64 give
    // 1000.
    const std::pair<int, quint32> limits[]
        = { { 0, 3000 }, { 1, 3000 }, { 2, 1000 }, { 64, 1000 } };
    for (const auto &[processors, limit] : limits)
        EXPECT_EQ(KPMCCache::limitForProcessorCount(processors), limit) << processors;
}

TEST_F(MediaCatalogStorageTest, PreviewsKeepSmallPicturesAndFitLargeOnes)
{
    struct Case
    {
        QSize picture;
        QSize preview;
    };
    // The bound is 128 × 128. A 300 × 600 picture shrinks by 128/600 to 64 × 128. Keeping
    // proportions would make 6000 × 4000 about 128 × 85, but a picture that large is expected to
    // fill the whole 128 × 128.
    const Case cases[] = {
        { QSize(100, 50), QSize(100, 50) }, // small enough: itself
        { QSize(800, 600), QSize(128, 96) }, // reduced
        { QSize(300, 600), QSize(64, 128) }, // taller than wide
        { QSize(6000, 4000), QSize(128, 128) }, // drawn scaled into the exact size
    };
    for (const Case &c : cases) {
        QImage picture(c.picture, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        EXPECT_EQ(KPMCItem::previewOfImage(picture, QSize(128, 128)).size(), c.preview)
            << c.picture.width();
    }
}

TEST_F(MediaCatalogStorageTest, PicturesBeyondTheLimitsAreNotDecoded)
{
    // Tiny files declaring huge pictures, and a file too large to read.
    const QString wide = writePicture(tree.path(QStringLiteral("x/wide.png")), QSize(20000, 1));
    EXPECT_TRUE(KPMCImageReading::readFile(wide).isNull());
    // Each side is less than half as long as the wide picture's, but together they make 81 million
    // pixels, so the pixel total is put to the test as well as the side length.
    const QString many = writePicture(tree.path(QStringLiteral("x/many.png")), QSize(9000, 9000));
    EXPECT_TRUE(KPMCImageReading::readFile(many).isNull());
    const QString normal = writePicture(tree.path(QStringLiteral("x/normal.png")), QSize(300, 200));
    EXPECT_EQ(KPMCImageReading::readFile(normal).size(), QSize(300, 200));
    KPMCImageReading::Limits small;
    // One byte below the file's own size, so the same picture that was just read under the default
    // limits is now refused.
    small.maxBytes = QFileInfo(normal).size() - 1;
    EXPECT_TRUE(KPMCImageReading::readFile(normal, {}, small).isNull());
    // Fitting 300 × 200 into 60 × 60 scales by 0.2, the smaller of the two ratios, and gives 60 ×
    // 40.
    EXPECT_EQ(KPMCImageReading::readFile(normal, QSize(60, 60)).size(), QSize(60, 40))
        << "decoded reduced";

    // A catalog picture over the limits has no thumbnail and is marked broken.
    auto user = folder(QStringLiteral("USER"));
    // Linking succeeds although the picture will not decode; the limits show when its image is
    // asked for, which is why isBroken is checked after the two reads.
    const KPMCItem::Ptr hostile = storage->addLinkToFile(wide);
    user->addSubitem(hostile);
    EXPECT_TRUE(hostile->thumbnailImage().isNull());
    EXPECT_TRUE(std::static_pointer_cast<KPMCImage>(hostile)->image().isNull());
    EXPECT_TRUE(std::static_pointer_cast<KPMCImage>(hostile)->isBroken());
}

TEST_F(MediaCatalogStorageTest, ClipArtPathsFindTheSamePictureEveryTime)
{
    struct Case
    {
        const char *path;
        const char *relative;
    };
    // The numbers in front of folder names are dropped, so 03.Animals becomes Animals, and the
    // result uses forward slashes. An empty result means the path cannot be placed, as with an
    // unnumbered folder or a path written with forward slashes.
    const Case cases[] = {
        { "C:\\Clip\\01.Clipart\\03.Animals\\Dog.png", "Animals/Dog.png" },
        { "C:\\Dog.png", "Dog.png" },
        { "C:\\Big\\Dog.png", "" },
        { "C:\\Clip\\12.Big.Dog.png", "" },
        { "C:\\Clip\\01.Clipart\\03.Animals\\Dog.jpg",
            "Animals/Dog.jpg" }, // a file, not a folder "jpg"
        { "C:/Clip/Dog.png", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(KPMCStorage::clipArtRelativePath(QString::fromUtf8(c.path), {}),
            QString::fromUtf8(c.relative))
            << c.path;

    // Two packages hold a Dog.png: the first package's answers, every time.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(storage->mmcPathFromWindowsPath(QStringLiteral("C:\\Clip\\Dog.png")),
            QStringLiteral("mmc:DOG"));
        EXPECT_EQ(storage->systemPathFromWindowsPath(
                      QStringLiteral("C:\\Clip\\01.Clipart\\03.Animals\\Dog.png")),
            item(QStringLiteral("DOG"))->filePath());
    }
    EXPECT_EQ(storage->pcPathFromKPUID(QStringLiteral("mmc:DOG")),
        QStringLiteral("Clipart\\01.Clipart\\03.Animals\\Dog.png"));
    // The prefix with no id behind it names no item, so the answer is empty.
    EXPECT_TRUE(storage->pcPathFromKPUID(QStringLiteral("mmc:")).isEmpty());
    EXPECT_TRUE(storage->mmcPathFromWindowsPath(QStringLiteral("C:/Clip/Dog.png")).isEmpty());
}

// A converter asking for a file the Windows edition named in the catalog's
// folder gets the catalog picture's own file: by its clip-art folders, and
// nothing for a path the catalog cannot place.
TEST_F(MediaCatalogStorageTest, TheConvertersMissingCatalogFileIsTheCatalogsPicture)
{
    // The shared catalog is global, so the previous one must be put back for later tests. The
    // guard is declared after the catalog and therefore runs before it is destroyed, even if the
    // test leaves early.
    KPMCReferenceCatalog catalog(storage.get());
    KPReferenceMediaCatalog *before = KPReferenceMediaCatalog::shared();
    KPReferenceMediaCatalog::setShared(&catalog);
    const auto restore = qScopeGuard([before] { KPReferenceMediaCatalog::setShared(before); });
    // The second case expects its own question back: when the catalog cannot place a path, the
    // property stays as it was.
    const std::pair<const char *, QString> cases[] = {
        { "$MMCDIR\\Clipart\\01.Clipart\\03.Animals\\Dog.png",
            item(QStringLiteral("DOG"))->filePath() },
        { "$MMCDIR\\Clipart\\Big\\Dog.png", QStringLiteral("$MMCDIR\\Clipart\\Big\\Dog.png") },
    };
    for (const auto &[asked, answer] : cases) {
        // A new context for each case keeps one answer from showing up in the next. The host
        // writes its answer into the same property that carried the question, and the context must
        // be released by hand.
        KPCvtContext *context = KPCvtContextCreate();
        KPCvtSetPropertyStr(context, "MissingFile", asked);
        KPConverterHost::answerMissingFile(context);
        EXPECT_EQ(QString::fromUtf8(KPCvtGetPropertyStr(context, "MissingFile", "")), answer)
            << asked;
        KPCvtContextRelease(context);
    }
}

TEST_F(MediaCatalogStorageTest, ResetDropsTheUsersPartButKeepsTheirRootFile)
{
    storage->addToFavorites(item(QStringLiteral("CAT")));
    auto user = folder(QStringLiteral("USER"));
    const KPMCItem::Ptr group = storage->addGroup();
    group->setUserItem(true);
    user->addSubitem(group);
    // Puts the favorites and content files on disk first; without them, the later checks that the
    // reset removed them would prove nothing.
    storage->flushStorage();
    // The user's own root file names one more area.
    QVariantMap root = readPlist(tree.path(QStringLiteral("factory/kpmcroot.plist")));
    QVariantMap roots = root.value(QStringLiteral("Root Items")).toMap();
    roots.insert(QStringLiteral("MINE"),
        record(QStringLiteral("Section"), {},
            { { QStringLiteral("Name"), QStringLiteral("Mine") },
                { QStringLiteral("Order"), 9 } }));
    root.insert(QStringLiteral("Root Items"), roots);
    writePlist(tree.userFile(QStringLiteral("kpmcroot.plist")), root);

    QStringList notices;
    QObject context;
    // An empty name takes every notice this storage posts, so the list shows their order and that
    // no others were posted during the reset.
    platform::NotificationCenter::defaultCenter().addObserver(&context, QString(), storage.get(),
        [&](const platform::Notification &notice) { notices << notice.name; });
    storage->resetStorage();
    EXPECT_EQ(notices,
        QStringList({ "KPMCStorageWillReset", "KPMCStorageDidReset", "KPMCStorageDidChange" }));
    EXPECT_FALSE(item(group->uniqueId()));
    EXPECT_TRUE(storage->favoritesFolder()->subitems().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tree.userFile(QStringLiteral("favorites.plist"))));
    EXPECT_FALSE(QFileInfo::exists(tree.userFile(QStringLiteral("content.plist"))));
    EXPECT_TRUE(item(QStringLiteral("MINE")));
}

TEST_F(MediaCatalogStorageTest, FileTypeTextsConvertBothWays)
{
    // Each pattern is followed by a space, the last one included.
    EXPECT_EQ(KPMCStorage::extensionsForFileTypes({ QStringLiteral("png"), QStringLiteral("jpg") }),
        QStringLiteral("*.png *.jpg "));
    // Spaces, commas and semicolons all separate entries, and a bare png counts like *.png. Case
    // is lowered, *. without a type is skipped and the repeated png is dropped.
    EXPECT_EQ(
        KPMCStorage::fileTypesForExtensions(QStringLiteral(" *.PNG, *.jpg;  png *. *.png *.tif")),
        QStringList({ "png", "jpg", "tif" }));
    EXPECT_EQ(KPMCStorage::referenceTypeForMediaType(QStringLiteral("SOUND")), 8);
    // A media type without a reference number gives -1.
    EXPECT_EQ(KPMCStorage::referenceTypeForMediaType(QStringLiteral("OTHER")), -1);
    // Opening a file for writing does not create its folder, so the folder has to exist first. It
    // also serves below as the path that is not a file.
    QDir().mkpath(tree.path(QStringLiteral("x")));
    QFile tune(tree.path(QStringLiteral("x/tune.mp3")));
    ASSERT_TRUE(tune.open(QIODevice::WriteOnly));
    tune.write("ID3");
    tune.close();
    const KPMCItem::Ptr sound = storage->addLinkToFile(tune.fileName());
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->kind(), KPMCItem::Kind::Media);
    EXPECT_EQ(
        sound->attribute(QStringLiteral("MediaFileType")).toString(), QStringLiteral("SOUND"));
    EXPECT_FALSE(storage->addLinkToFile(tree.path(QStringLiteral("x")))) << "a folder is no file";
}

} // namespace mediacatalogstoragetest
