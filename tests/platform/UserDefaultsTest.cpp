/*
 * Checks a settings store that layers values saved in a property list file over registered
 * fallback values held in memory. The fixture gives each of its tests a fresh temporary folder and
 * its own notification center, so no state passes between them. Tests register or set values, read
 * them back through typed getters, and prove persistence by opening a second store on the same
 * path or by reading the file itself. Two tests write a bad file before the store is built,
 * because loading is expected to happen then. The last test leaves the fixture aside and looks at
 * the shared instance's path.
 */
#include "platform/UserDefaults.h"
#include "platform/Error.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"

#include "NestedPropertyLists.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Notification;
using platform::NotificationCenter;
using platform::UserDefaults;

class UserDefaultsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Needs dir to be built first, so the order of these members matters. The "sub" folder does
    // not exist yet: tests that write the file by hand must create it, while the others rely on
    // the store to do so.
    QString path = QDir(dir.path()).filePath(QStringLiteral("sub/defaults.plist"));
    NotificationCenter center;
};

TEST_F(UserDefaultsTest, TypedGettersConvertLikeThePlatform)
{
    UserDefaults defaults(path, center);
    defaults.registerDefaults({
        { "int", 7 },
        { "text", QStringLiteral("12.5 apples") },
        { "yes", QStringLiteral("YES") },
        { "zero text", QStringLiteral("0") },
        { "real", 2.75 },
        { "list", QVariantList { QStringLiteral("a"), QStringLiteral("b") } },
        { "mixed list", QVariantList { QStringLiteral("a"), 1 } },
        { "map", QVariantMap { { "k", 1 } } },
        { "bytes", QByteArray("xy") },
    });
    struct Case
    {
        // A key that holds no convertible value is described by a null string, false and zeros.
        const char *key;
        QString string;
        bool boolean;
        qint64 integer;
        double real;
    };
    // Text yields its leading number, so "12.5 apples" gives 12 and 12.5, while "YES" has none and
    // gives 0 yet still counts as true. 2.75 becomes 2, which shows truncation and not rounding.
    const Case cases[] = {
        { "int", QStringLiteral("7"), true, 7, 7.0 },
        { "text", QStringLiteral("12.5 apples"), true, 12, 12.5 },
        { "yes", QStringLiteral("YES"), true, 0, 0.0 },
        { "zero text", QStringLiteral("0"), false, 0, 0.0 },
        { "real", QStringLiteral("2.75"), true, 2, 2.75 },
        { "list", QString(), false, 0, 0.0 },
        { "absent", QString(), false, 0, 0.0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(defaults.string(c.key), c.string);
        // QString treats null and empty as equal, so the comparison above would not notice an
        // empty string returned for a missing key.
        EXPECT_EQ(defaults.string(c.key).isNull(), c.string.isNull());
        EXPECT_EQ(defaults.boolValue(c.key), c.boolean);
        EXPECT_EQ(defaults.integer(c.key), c.integer);
        EXPECT_DOUBLE_EQ(defaults.doubleValue(c.key), c.real);
    }
    EXPECT_EQ(defaults.stringArray("list"), (QStringList { "a", "b" }));
    // One element that is not a string empties the whole result; the number 1 is neither converted
    // nor skipped.
    EXPECT_TRUE(defaults.stringArray("mixed list").isEmpty());
    EXPECT_EQ(defaults.array("list").size(), 2);
    EXPECT_TRUE(defaults.array("map").isEmpty());
    EXPECT_EQ(defaults.dictionary("map").value("k").toInt(), 1);
    EXPECT_TRUE(defaults.dictionary("list").isEmpty());
    EXPECT_EQ(defaults.data("bytes"), QByteArray("xy"));
    EXPECT_TRUE(defaults.data("text").isEmpty());
}

TEST_F(UserDefaultsTest, StoredValuesOverrideRegisteredOnesAndPersist)
{
    {
        UserDefaults defaults(path, center);
        defaults.registerDefaults({ { "size", 10 }, { "name", QStringLiteral("registered") } });
        defaults.setInteger("size", 12);
        defaults.setObject("list", QVariantList { 1, QStringLiteral("two") });
        EXPECT_EQ(defaults.integer("size"), 12);
        defaults.removeObject("size");
        // Removal uncovers the registered 10 again instead of leaving the key without a value.
        EXPECT_EQ(defaults.integer("size"), 10);
        defaults.setString("name", QStringLiteral("stored"));
    }
    // The first store has been destroyed at the end of its block, so these values can come only
    // from the file.
    UserDefaults reopened(path, center);
    EXPECT_EQ(reopened.string("name"), QStringLiteral("stored"));
    EXPECT_EQ(reopened.array("list").size(), 2);
    EXPECT_FALSE(reopened.persistentDomain().contains("size"));
    EXPECT_TRUE(reopened.registeredDefaults().isEmpty()); // registration is not stored
}

TEST_F(UserDefaultsTest, ChangesAreAnnouncedPerKey)
{
    UserDefaults defaults(path, center);
    int notices = 0;
    // Counts changes to the store as a whole, whereas the observer below follows one key.
    center.addObserver(&defaults, UserDefaults::DidChangeNotification, &defaults,
        [&](const Notification &) { ++notices; });
    QVariantList seen;
    int owner = 0;
    defaults.addObserver(&owner, "simple_ui", [&](const QVariant &value) { seen << value; });

    defaults.setBool("simple_ui", true);
    defaults.setBool("simple_ui", true); // unchanged: no notice
    defaults.setInteger("other", 3);
    defaults.registerDefaults({ { "simple_ui", false } }); // hidden by the stored value
    // The effective value turns from true to the registered false, so the key's observer receives
    // false. Removing it a second time changes nothing and stays silent.
    defaults.removeObject("simple_ui");
    defaults.removeObject("simple_ui");
    defaults.removeObserver(&owner);
    defaults.setBool("simple_ui", true);

    EXPECT_EQ(seen, (QVariantList { true, false }));
    // The four are the first setBool, setInteger, the first removeObject and the last setBool.
    // That last one still counts because only the per-key observer was removed.
    EXPECT_EQ(notices, 4);
}

TEST_F(UserDefaultsTest, AnUnreadableFileIsSetAsideNotLost)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text stops inside an open dict, so it cannot be parsed as a property list.
    file.write("<?xml version=\"1.0\"?><plist><dict><key>a</key>");
    file.close();

    UserDefaults defaults(path, center);
    EXPECT_TRUE(defaults.persistentDomain().isEmpty());
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".unreadable")));
    defaults.setInteger("a", 1);
    // Read while the store is still alive, so the write cannot be left to its destructor. It also
    // shows that a new file takes the old path once the bad one has been renamed.
    EXPECT_EQ(platform::PropertyList::readFile(path).toMap().value("a").toInt(), 1);
}

TEST_F(UserDefaultsTest, ADamagedFileFallsBackToTheDefaults)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(nestedplist::binary(100000));
    file.close();

    UserDefaults defaults(path, center);
    defaults.registerDefaults({ { "k", 7 } });
    EXPECT_TRUE(defaults.persistentDomain().isEmpty());
    // Registered values must keep working when loading fails, since they do not depend on the
    // file.
    EXPECT_EQ(defaults.integer("k"), 7);
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".unreadable")));
}

TEST(UserDefaults, StandardDefaultsLiveInTheConfigFolder)
{
    // Empty when the variable is unset; the folder then depends on the platform, so just the
    // ending of the path is checked.
    const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!expected.isEmpty())
        EXPECT_TRUE(UserDefaults::standardFilePath().startsWith(expected));
    EXPECT_TRUE(
        UserDefaults::standardFilePath().endsWith(QStringLiteral("/Zentaly/UserDefaults.plist")));
    EXPECT_EQ(UserDefaults::standard().filePath(), UserDefaults::standardFilePath());
}
