/*
 * Runs KPIconsStorage against a throwaway folder tree: a small hand-written pool, a custom folder
 * and a cache folder. The fixture writes the pool anew for each test, and a test may open several
 * storages on the same three folders, so what one writes to disk another can read. Edits to custom
 * groups stay in the storage that made them until flushCustomStorage writes them out and the other
 * storages reload. User defaults live outside the tree, so the fixture clears the recents there
 * before and after each test.
 */
#include "media/KPIconsStorage.h"

#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The default side of 16 keeps the pixel at 8, 8, which the tests sample, inside the picture.
QImage solid(QColor color, int side = 16)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Replaces whatever the file held; the text reaches the disk when the QFile closes on return. A
// failed ASSERT leaves only this helper: the test is marked failed, but its caller carries on.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A small pool: an exclusive group and a plain one sharing "sun", tool tips
// as entity references, one alias; the custom and cache folders beside it.
class IconsStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Opening a file for writing doesn't create its folder, so the pool must exist first. The
        // custom and cache folders are deliberately not made here.
        QDir(root.path()).mkpath(QStringLiteral("pool"));
        writeFile(pool(QStringLiteral("icons.dtd")),
            "<!ENTITY group.moods \"Moods\">\n<!ENTITY icon.happy \"Happy &amp; glad\">\n"
            "<!ENTITY icon.untranslated \"Never shown\">\n");
        // The odd spots are test input: "  yes" with leading spaces must still count as exclusive,
        // "0" must not, and the other element must not turn into an icon.
        writeFile(pool(QStringLiteral("IconPool.xml")),
            "<?xml version=\"1.0\"?>\n<!DOCTYPE groups SYSTEM \"icons.dtd\">\n<groups>\n"
            "<icongroup id=\"moods\" name=\"&group.moods;\" exclusivegroup=\"  yes\">\n"
            "  <icon id=\"happy\" name=\"&icon.happy;\"/><icon id=\"sun\" name=\"Sun\"/>\n"
            "</icongroup>\n"
            "<icongroup id=\"things\" name=\"Things\" exclusivegroup=\"0\">\n"
            "  <icon id=\"sun\" name=\"Sun\"/><icon id=\"odd\" name=\"&icon.untranslated;\"/>\n"
            "  <other/>\n"
            "</icongroup>\n</groups>\n");
        // Each icon gets its own colour, so a single pixel tells which file a picture came from.
        for (const auto &[id, color] : { std::pair { "happy", Qt::yellow },
                 std::pair { "sun", Qt::red }, std::pair { "odd", Qt::blue } }) {
            QImageWriter writer(pool(QLatin1String(id) + QStringLiteral(".ico")), "ico");
            ASSERT_TRUE(writer.write(solid(color)));
        }
        // The key is the alias and the value the icon it stands for: "joy" leads to "happy".
        ASSERT_TRUE(platform::PropertyList::writeFile(
            QVariantMap { { QStringLiteral("joy"), QStringLiteral("happy") } },
            pool(QStringLiteral("synonyms.plist"))));
        // Defaults outlive the temporary folder, so values from an earlier run would leak in. With
        // kpmaxrecent unset, the recents test finds a limit of nine.
        platform::UserDefaults::standard().removeObject(QStringLiteral("kp_recent_icons"));
        platform::UserDefaults::standard().removeObject(QStringLiteral("kpmaxrecent"));
    }
    void TearDown() override
    {
        platform::UserDefaults::standard().removeObject(QStringLiteral("kp_recent_icons"));
    }

    // Without a file name this gives the folder itself, which is how folders() uses it.
    QString pool(const QString &file = {}) const
    {
        return QDir(root.filePath(QStringLiteral("pool"))).filePath(file);
    }
    QString custom(const QString &file = {}) const
    {
        return QDir(root.filePath(QStringLiteral("custom"))).filePath(file);
    }
    KPIconsStorage::Folders folders() const
    {
        // Filled by position: pool, custom, cache.
        return { pool(), custom(), root.filePath(QStringLiteral("cache")) };
    }
    // Each call builds a new storage that knows only what is on disk and in the defaults, so
    // calling it again stands for a restart of the program.
    std::unique_ptr<KPIconsStorage> makeStorage() const
    {
        return std::make_unique<KPIconsStorage>(folders());
    }

    // Deletes the tree when the fixture goes. Each test gets its own fixture, so no files pass
    // between tests.
    QTemporaryDir root;
};

TEST_F(IconsStorageTest, ThePoolIsParsedIntoGroupsNamesAndToolTipKeys)
{
    auto icons = makeStorage();
    // Recents come first and the custom group last, around the pool's groups in file order. Both
    // are listed even while they hold no icons.
    EXPECT_EQ(
        icons->groups(), QStringList({ "grouprecent", "group.moods", "Things", "groupcustom" }));
    EXPECT_EQ(icons->names(), QStringList({ "happy", "sun", "sun", "odd" }))
        << "an icon in two groups is listed twice";
    EXPECT_TRUE(icons->isExclusiveGroup(QStringLiteral("group.moods")));
    EXPECT_FALSE(icons->isExclusiveGroup(QStringLiteral("Things")));
    // "sun" is in both pool groups; the first in file order wins.
    EXPECT_EQ(icons->parentGroupForIcon(QStringLiteral("sun")), QStringLiteral("group.moods"));
    // The entity's name is the tool tip's key, never its value.
    EXPECT_EQ(icons->toolTipForName(QStringLiteral("happy")), QStringLiteral("Happy"));
    // "odd" has no translation for its key, so the key itself comes back, while an icon that
    // doesn't exist gives an empty string.
    EXPECT_EQ(icons->toolTipForName(QStringLiteral("odd")), QStringLiteral("icon.untranslated"));
    EXPECT_EQ(icons->toolTipForName(QStringLiteral("ghost")), QString());
    EXPECT_EQ(icons->titleForGroup(QStringLiteral("groupcustom")), QStringLiteral("Custom"));
    EXPECT_EQ(icons->iconForName(QStringLiteral("sun")).pixelColor(8, 8), QColor(Qt::red));
}

// The parsed pool goes to the cache folder: the pool's own folder is the
// program's read-only resources. A changed pool is parsed again.
TEST_F(IconsStorageTest, TheParsedPoolIsCachedOutsideTheResources)
{
    // The storage is gone at the end of this statement; making it is enough to get the cache
    // written.
    makeStorage();
    EXPECT_FALSE(QFile::exists(pool(QStringLiteral("icons_list.plist"))));
    const QString cached = QDir(folders().cache).filePath(QStringLiteral("icons_list.plist"));
    ASSERT_TRUE(QFile::exists(cached));

    // A second storage reads the cache rather than the pool, as long as
    // the pool's file looks the same.
    const QString poolPath = pool(QStringLiteral("IconPool.xml"));
    const QDateTime stamp = QFileInfo(poolPath).lastModified();
    const qint64 size = QFileInfo(poolPath).size();
    // Blanks of the same length hold no groups at all, so any names found afterwards can only come
    // from the cache.
    writeFile(poolPath, QByteArray(size, ' '));
    QFile same(poolPath);
    // ReadWrite keeps the contents, where WriteOnly would empty the file. The time is set after
    // the blanks are written, as writing moves it.
    ASSERT_TRUE(same.open(QIODevice::ReadWrite));
    ASSERT_TRUE(same.setFileTime(stamp, QFileDevice::FileModificationTime));
    same.close();
    EXPECT_EQ(makeStorage()->names().size(), 4);

    // This text is shorter than the first pool, so the size no longer matches and the cache must
    // give way.
    writeFile(poolPath,
        "<groups><icongroup id=\"g\" name=\"G\" exclusivegroup=\"NO\">"
        "<icon id=\"only\" name=\"Only\"/></icongroup></groups>");
    EXPECT_EQ(makeStorage()->names(), QStringList({ "only" }));
}

TEST_F(IconsStorageTest, MissingIconsAndAliases)
{
    auto icons = makeStorage();
    // An alias of the lower-case form gives a picture, but not the bytes.
    QString type;
    // The bytes are looked up under the name as given, and only "joy" is an alias. The picture
    // lookup also tries lower case, so "JOY" arrives at happy's yellow.
    EXPECT_TRUE(icons->loadDataIconForFileName(QStringLiteral("JOY"), &type).isEmpty());
    EXPECT_EQ(icons->iconForName(QStringLiteral("JOY")).pixelColor(8, 8), QColor(Qt::yellow));
    EXPECT_FALSE(icons->loadDataIconForFileName(QStringLiteral("joy"), &type).isEmpty());
    EXPECT_EQ(type, QStringLiteral("ico"));
    // An unknown icon, or one whose picture is gone, shows the stand-in.
    EXPECT_EQ(icons->iconForName(QStringLiteral("ghost")), KPIconsStorage::notFoundImage());
    // "odd" hasn't been asked for yet in this storage, so no picture loaded earlier can answer for
    // the deleted file.
    QFile::remove(pool(QStringLiteral("odd.ico")));
    EXPECT_EQ(icons->iconForName(QStringLiteral("odd")), KPIconsStorage::notFoundImage());
    EXPECT_TRUE(icons->loadIconForName(QStringLiteral("odd")).isNull());
    // A broken pool leaves only the custom groups.
    writeFile(pool(QStringLiteral("IconPool.xml")), "<groups><icongroup");
    // With the cache gone, the groups can't come from the earlier good parse. The recents group is
    // missing from the result too.
    QDir(folders().cache).removeRecursively();
    EXPECT_EQ(makeStorage()->groups(), QStringList({ "groupcustom" }));
}

TEST_F(IconsStorageTest, RecentsKeepTheNewestNine)
{
    auto icons = makeStorage();
    int posted = 0;
    QObject context;
    platform::NotificationCenter::defaultCenter().addObserver(&context,
        KPIconsStorage::DidChangeRecentNotification, nullptr,
        [&](const platform::Notification &) { ++posted; });
    // Ten names go in, newest first, so the tenth pushes out i0 and leaves i9 down to i1. Each of
    // the ten posts once.
    for (int i = 0; i < 10; ++i)
        icons->addToRecent(QStringLiteral("i%1").arg(i));
    EXPECT_EQ(
        icons->recents(), QStringList({ "i9", "i8", "i7", "i6", "i5", "i4", "i3", "i2", "i1" }));
    EXPECT_EQ(posted, 10);
    icons->addToRecent(QStringLiteral("i9"));
    EXPECT_EQ(posted, 10) << "the first already";
    // A name already listed moves to the front instead of being added twice: i5, i9, i8, i7, i6,
    // i4 and so on, still nine.
    icons->addToRecent(QStringLiteral("i5"));
    EXPECT_EQ(icons->recents().mid(0, 2), QStringList({ "i5", "i9" }));
    EXPECT_EQ(icons->namesForGroup(QStringLiteral("grouprecent"))->size(), 9);
}

TEST_F(IconsStorageTest, GroupAndIconEdits)
{
    auto icons = makeStorage();
    EXPECT_TRUE(KPIconsStorage::canUseAsIcon(solid(Qt::red, 512)));
    EXPECT_FALSE(KPIconsStorage::canUseAsIcon(QImage(600, 400, QImage::Format_ARGB32)));

    const QString custom = QStringLiteral("groupcustom");
    // The returned name is the one really used, so callers must go on with it rather than with the
    // name they asked for. A number is added until the name is free.
    EXPECT_EQ(
        icons->addImage(solid(Qt::green), QStringLiteral("cat"), custom), QStringLiteral("cat"));
    EXPECT_EQ(
        icons->addImage(solid(Qt::green), QStringLiteral("cat"), custom), QStringLiteral("cat1"));
    EXPECT_EQ(
        icons->addImage(solid(Qt::green), QStringLiteral("cat"), custom), QStringLiteral("cat2"));
    // Names must be unique across pool and custom groups together: "sun" is taken by the pool.
    EXPECT_EQ(
        icons->addImage(solid(Qt::green), QStringLiteral("sun"), custom), QStringLiteral("sun1"));
    EXPECT_TRUE(
        icons->addImage(solid(Qt::green), QStringLiteral("x"), QStringLiteral("Things")).isEmpty())
        << "pool groups are never changed";
    // Shown at once, from the picture in memory.
    EXPECT_EQ(icons->iconForName(QStringLiteral("cat1")).pixelColor(1, 1), QColor(Qt::green));
    EXPECT_TRUE(icons->isCustomIconName(QStringLiteral("cat1")));

    // Moving the first of four to position 3 leaves it third.
    EXPECT_TRUE(icons->moveIconFromIndex(0, custom, 3, custom));
    EXPECT_EQ(icons->namesForGroup(custom), QStringList({ "cat1", "cat2", "cat", "sun1" }));
    EXPECT_FALSE(icons->moveIconFromIndex(0, custom, 5, custom));

    // The new name comes first, the present one second. A rename to the same name or to one the
    // pool uses is refused.
    EXPECT_FALSE(icons->setNameForIcon(QStringLiteral("cat"), QStringLiteral("cat")));
    EXPECT_FALSE(icons->setNameForIcon(QStringLiteral("happy"), QStringLiteral("cat")));
    EXPECT_TRUE(icons->setNameForIcon(QStringLiteral("kitten"), QStringLiteral("cat")));
    EXPECT_EQ(icons->toolTipForName(QStringLiteral("kitten")), QStringLiteral("cat"))
        << "the tool tip keeps the first name";

    EXPECT_TRUE(icons->addGroup(QStringLiteral("Mine")));
    EXPECT_FALSE(icons->addGroup(QStringLiteral("Things")));
    // As with icons, the new name comes first, and a pool group's name can't be taken.
    EXPECT_FALSE(icons->setNameForGroup(QStringLiteral("Things"), QStringLiteral("Mine")));
    EXPECT_TRUE(icons->setNameForGroup(QStringLiteral("Yours"), QStringLiteral("Mine")));
    // Only proposes a free name; no group is added, as the list below shows.
    EXPECT_EQ(icons->makeUniquGroupName(QStringLiteral("Yours")), QStringLiteral("Yours1"));
    // The indexes count custom groups only: "Yours" goes from 1 to 0, ahead of "groupcustom".
    EXPECT_TRUE(icons->moveGroupAtIndex(1, 0));
    EXPECT_EQ(icons->customGroups(), QStringList({ "Yours", "groupcustom" }));
    EXPECT_TRUE(icons->setExclusiveForGroup(true, QStringLiteral("Yours")));
    EXPECT_TRUE(icons->isExclusiveGroup(QStringLiteral("Yours")));
    EXPECT_FALSE(icons->setExclusiveForGroup(true, QStringLiteral("Things")));
}

// Names come from users, file names and dropped text: written, each picture
// stays inside the custom folder, while the list keeps the name as given.
TEST_F(IconsStorageTest, IconNamesBecomeSafeFileNames)
{
    const QStringList names { QStringLiteral("../../escape"), QStringLiteral("a/b"),
        QStringLiteral(".."), QStringLiteral(".hidden"), QStringLiteral("tab\tbed"),
        QStringLiteral("back\\slash"), QStringLiteral("plain") };
    {
        // The inner block ends this storage before the files are looked at, so what follows rests
        // on the disk alone.
        auto icons = makeStorage();
        for (const QString &name : names)
            ASSERT_EQ(
                icons->addImage(solid(Qt::magenta), name, QStringLiteral("groupcustom")), name);
        icons->flushCustomStorage();
    }
    QStringList written;
    // Searches the whole tree, hidden files included, so a picture written beside the custom
    // folder or under a dot name is found too. The pool's own pictures are left out.
    for (QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String(".ico")) && !path.startsWith(pool()))
            written << path;
    }
    // A shortfall would mean that two names ended up in one file or that a picture landed outside
    // the tree.
    EXPECT_EQ(written.size(), names.size());
    for (const QString &path : std::as_const(written)) {
        EXPECT_EQ(QFileInfo(path).dir().absolutePath(), QDir(custom()).absolutePath())
            << path.toStdString();
        EXPECT_FALSE(QFileInfo(path).fileName().startsWith(u'.')) << path.toStdString();
        for (const QChar c : QFileInfo(path).fileName())
            EXPECT_NE(c.category(), QChar::Other_Control);
    }
    auto reread = makeStorage();
    // File names differ from icon names here, so finding each picture by its given name shows that
    // the written list ties the two together.
    for (const QString &name : names) {
        EXPECT_EQ(reread->iconForName(name).pixelColor(8, 8), QColor(Qt::magenta))
            << name.toStdString();
        EXPECT_TRUE(reread->namesForGroup(QStringLiteral("groupcustom"))->contains(name));
    }
}

TEST_F(IconsStorageTest, WritingAddsAndRemovesPictureFiles)
{
    auto icons = makeStorage();
    // Made before any edit, so it can learn of "dog" only by reloading.
    auto other = makeStorage();
    int reloads = 0;
    QObject context;
    platform::NotificationCenter::defaultCenter().addObserver(&context,
        KPIconsStorage::DidReloadedNotification, nullptr,
        [&](const platform::Notification &notice) {
            if (notice.object == other.get())
                ++reloads;
        });
    // A file left behind by an earlier removal keeps its name.
    QDir().mkpath(custom());
    // No list mentions this file, yet its name is taken: the new icon "dog" must be stored as
    // dog1.ico rather than overwrite it.
    writeFile(custom(QStringLiteral("dog.ico")), "left behind");
    ASSERT_FALSE(
        icons->addImage(solid(Qt::cyan), QStringLiteral("dog"), QStringLiteral("groupcustom"))
            .isEmpty());
    ASSERT_FALSE(
        icons->addImage(solid(Qt::gray), QStringLiteral("ant"), QStringLiteral("groupcustom"))
            .isEmpty());
    EXPECT_FALSE(other->hasIconForName(QStringLiteral("dog"))) << "edits stay in their storage";
    icons->flushCustomStorage();
    EXPECT_TRUE(QFile::exists(custom(QStringLiteral("dog1.ico"))));
    // Checked with no run loop turn in between: the reload has happened by the time the flush
    // returns.
    EXPECT_EQ(reloads, 1) << "every other storage reloads";
    EXPECT_EQ(other->iconForName(QStringLiteral("dog")).pixelColor(8, 8), QColor(Qt::cyan));

    // Removing the group hides its icons at once; the files go at writing.
    icons->addToRecent(QStringLiteral("ant"));
    ASSERT_TRUE(icons->addGroup(QStringLiteral("Spare")));
    ASSERT_TRUE(icons->removeGroup(QStringLiteral("groupcustom")));
    EXPECT_FALSE(icons->hasIconForName(QStringLiteral("dog")));
    EXPECT_TRUE(QFile::exists(custom(QStringLiteral("ant.ico"))));
    icons->flushCustomStorage();
    EXPECT_FALSE(QFile::exists(custom(QStringLiteral("ant.ico"))));
    EXPECT_FALSE(QFile::exists(custom(QStringLiteral("dog1.ico"))));
    // Removal goes by the file recorded for the icon, dog1.ico, not by a file name worked out from
    // "dog".
    EXPECT_TRUE(QFile::exists(custom(QStringLiteral("dog.ico")))) << "not the icon's file";
    EXPECT_FALSE(icons->recents().contains(QStringLiteral("ant")));
    EXPECT_EQ(other->customGroups(), QStringList({ "Spare" }));
    // An icon added and removed before a writing leaves no file.
    ASSERT_FALSE(
        icons->addImage(solid(Qt::cyan), QStringLiteral("dog"), QStringLiteral("Spare")).isEmpty());
    // "dog" was free again after its group went. This icon never reached the disk, so the flush
    // has no picture to write or delete.
    ASSERT_TRUE(icons->removeIconAtIndex(0, QStringLiteral("Spare")));
    icons->flushCustomStorage();
    EXPECT_TRUE(QFile::exists(custom(QStringLiteral("dog.ico"))));
    EXPECT_FALSE(QFile::exists(custom(QStringLiteral("dog2.ico"))));
}

// The list is replaced through a new file renamed over the old one: a
// reader holding the old file (here a second link to it) sees it whole.
TEST_F(IconsStorageTest, TheCustomListIsReplacedAtomically)
{
    auto icons = makeStorage();
    // Writes the list even without edits, so there is a file to link to.
    icons->flushCustomStorage();
    const QString list = custom(QStringLiteral("icons_list.plist"));
    const QString link = root.filePath(QStringLiteral("old-list.plist"));
    // A hard link is a second name for the same file. Writing in place would change what is read
    // through it, whereas a rename only points the list's name at a new file. Both paths lie under
    // root, as a hard link can't cross file systems.
    ASSERT_EQ(::link(list.toLocal8Bit(), link.toLocal8Bit()), 0);
    QFile held(link);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    const QByteArray before = held.readAll();
    held.close();
    ASSERT_TRUE(icons->addGroup(QStringLiteral("Added")));
    icons->flushCustomStorage();
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    EXPECT_EQ(held.readAll(), before);
    // Without this, a flush that wrote nothing would also leave the old bytes unchanged and pass.
    EXPECT_TRUE(makeStorage()->isCustomGroup(QStringLiteral("Added")));
}

TEST_F(IconsStorageTest, AMissingListIsWrittenAnUnreadableOneKept)
{
    {
        auto icons = makeStorage();
        EXPECT_EQ(icons->customGroups(), QStringList({ "groupcustom" }));
        // The run loop turns while the storage is still alive, so that a write it has put off can
        // take place.
        platform::RunLoop::runFor(0.01);
    }
    EXPECT_TRUE(QFile::exists(custom(QStringLiteral("icons_list.plist"))));
    writeFile(custom(QStringLiteral("icons_list.plist")), "not a list");
    {
        // A list that can't be read gives the same default group as a missing one, but must not be
        // written over: that would destroy whatever could still be recovered from it.
        auto icons = makeStorage();
        EXPECT_EQ(icons->customGroups(), QStringList({ "groupcustom" }));
        platform::RunLoop::runFor(0.01);
    }
    QFile list(custom(QStringLiteral("icons_list.plist")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), QByteArray("not a list"));
}

} // namespace
