/*
 * Exercises the settings behind KPPreferences by writing through one route and reading through the
 * other: a setter is checked against the raw key, a raw key against the getter. The settings live
 * in the process-wide UserDefaults, so the fixture clears its list of keys before and after each
 * test and points HOME at a temporary folder in between. Folder tests also look at the disk, the
 * assistant key test hands in a MemoryStore as the protected store, and the site identifier test
 * changes the modes of a real file and its folder.
 */
#include "app/KPApplication.h"
#include "app/KPPreferences.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/MemoryStore.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Documents lives in a temporary home; every setting the tests touch is cleared.
class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Read before it is overwritten: TearDown puts this value back, and the default folder
        // test compares against it.
        _oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        clear();
    }
    void TearDown() override
    {
        clear();
        // The assistant key test passes the address of a local MemoryStore, which is destroyed
        // before TearDown runs. Dropping the pointer here keeps later tests from reaching a dead
        // object.
        KPPreferences::setProtectedStore(nullptr);
        qputenv("HOME", _oldHome);
    }
    static void clear()
    {
        // A test that writes another setting has to add its key here or remove it itself, as the
        // note font test does; otherwise the value leaks into the tests that follow.
        for (const char *key : { "KPUserTemplatesFolder", "KPUserCustomStylesFolder", "KPUserAudioNoteFolderKey",
                 "KPServicePackVersion", "KPAppDisplayLanguage", "AppleLanguages", "OpenAIKey", "EOpenAIKey",
                 "simple_ui", "KPShowFooterByDefault", "KPUIDocumentAnimation" })
            platform::UserDefaults::standard().removeObject(QString::fromLatin1(key));
    }
    QString documents() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    // Looks for the key itself instead of asking a getter, because a getter's fallback hides
    // whether anything was written. The service pack, for instance, reads as 3 with nothing
    // stored.
    bool stored(const QString &key) const
    {
        return platform::UserDefaults::standard().persistentDomain().contains(key);
    }

    QTemporaryDir home;
    QByteArray _oldHome;
};

TEST_F(PreferencesTest, DefaultFoldersAreMadeUnderDocuments)
{
    // Documents is the test run's own (the test main names it), or, run by
    // hand, the temporary home's: never the tester's.
    ASSERT_NE(documents(), QDir(QString::fromLocal8Bit(_oldHome)).filePath(QStringLiteral("Documents")));
    // Nothing in the test creates the folder, so the getter has to leave it on disk by the time it
    // returns the path.
    const QString templates = KPPreferences::userTemplatesFolder();
    EXPECT_EQ(templates, documents() + QStringLiteral("/Zentaly Templates"));
    EXPECT_TRUE(QFileInfo(templates).isDir());
    EXPECT_EQ(KPPreferences::userStylesFolder(), documents() + QStringLiteral("/Zentaly Styles"));
    EXPECT_TRUE(QFileInfo(KPPreferences::userStylesFolder()).isDir());
    EXPECT_EQ(KPPreferences::userAudioNotesFolder(), documents() + QStringLiteral("/Zentaly AudioNotes"));
}

TEST_F(PreferencesTest, StoredFoldersThatAreGone)
{
    const QString gone = home.filePath(QStringLiteral("gone"));
    KPPreferences::setUserStylesFolder(gone);
    KPPreferences::setUserTemplatesFolder(gone);
    // The two kinds of folder treat a missing path differently: styles fall back to the default
    // under Documents, while templates keep the stored path and make the folder. Both were given
    // the same path, so styles must be asked first; once the templates getter has made the folder,
    // the styles getter would find it there.
    EXPECT_EQ(KPPreferences::userStylesFolder(), documents() + QStringLiteral("/Zentaly Styles"));
    EXPECT_EQ(KPPreferences::userTemplatesFolder(), gone);
    EXPECT_TRUE(QFileInfo(gone).isDir());

    // An empty path removes the key instead of storing an empty text, so the getter is back on its
    // default.
    KPPreferences::setUserStylesFolder(QString());
    EXPECT_FALSE(stored(KPPreferences::KPUserStylesFolderKey));

    // Opening for writing creates an ordinary file, so this path exists without being a folder.
    // Existence alone is not enough for the audio notes path, and the default is returned.
    QFile plain(home.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    KPPreferences::setUserAudioNotesFolder(plain.fileName());
    EXPECT_EQ(KPPreferences::sharedController().audioNotesFolderPath(), documents() + QStringLiteral("/Zentaly AudioNotes"));
    // The URL setter feeds the same setting as the path setter; the temporary home is a real
    // folder, so it comes back unchanged.
    KPPreferences::setUserAudioNotesFolderURL(QUrl::fromLocalFile(home.path()));
    EXPECT_EQ(KPPreferences::sharedController().audioNotesFolderPath(), home.path());
}

TEST_F(PreferencesTest, ServicePackFollowsDeveloperMode)
{
    // Three sources in rising order of precedence: 3 when nothing is stored, then the stored 7,
    // then 5 in developer mode even though 7 is still stored.
    EXPECT_EQ(KPPreferences::servicePack(), 3);
    platform::UserDefaults::standard().setInteger(KPPreferences::KPServicePackVersion, 7);
    EXPECT_EQ(KPPreferences::servicePack(), 7);
    KPApplication::setDevMode(true);
    EXPECT_EQ(KPPreferences::servicePack(), 5);
    // Developer mode belongs to the application, not to the cleared settings, so the test has to
    // switch it off itself.
    KPApplication::setDevMode(false);
}

TEST_F(PreferencesTest, DisplayLanguageOverride)
{
    KPPreferences::setAppLanguage(QStringLiteral("de"));
    // One call writes two keys: the chosen language as a plain string and the override as a list
    // with that one entry. Both have to change together, and the empty language below removes
    // both.
    EXPECT_EQ(platform::UserDefaults::standard().string(KPPreferences::KPAppDisplayLanguageKey), QStringLiteral("de"));
    EXPECT_EQ(platform::UserDefaults::standard().stringArray(KPPreferences::KPAppLanguageOverrideKey),
        QStringList { QStringLiteral("de") });
    // Not a language the program has: the preferred one it has instead.
    EXPECT_FALSE(KPPreferences::usesSystemDefaultAppLanguage());
    EXPECT_EQ(KPPreferences::currentAppLanguage(), QStringLiteral("en"));
    KPPreferences::setAppLanguage(QString());
    EXPECT_FALSE(stored(KPPreferences::KPAppDisplayLanguageKey));
    EXPECT_FALSE(stored(KPPreferences::KPAppLanguageOverrideKey));
    EXPECT_TRUE(KPPreferences::usesSystemDefaultAppLanguage());

    EXPECT_EQ(KPPreferences::supportedAppLanguages(), QStringList { QStringLiteral("en") });
    EXPECT_EQ(KPPreferences::displayNameForAppLanguage(QString()), QStringLiteral("System Default"));
    // The name is given in the language itself and does not depend on the supported list, which
    // holds just "en" here.
    EXPECT_EQ(KPPreferences::displayNameForAppLanguage(QStringLiteral("de")), QStringLiteral("Deutsch"));
}

TEST_F(PreferencesTest, OldAssistantKeysMoveIntoTheProtectedStore)
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.setString(QStringLiteral("OpenAIKey"), QStringLiteral("plain-key"));
    // Without a store nothing moves and nothing is lost.
    EXPECT_EQ(KPPreferences::openAIKey(), QStringLiteral("plain-key"));
    EXPECT_FALSE(KPPreferences::setOpenAIKey(QStringLiteral("new")));
    EXPECT_TRUE(stored(QStringLiteral("OpenAIKey")));

    MemoryStore store;
    KPPreferences::setProtectedStore(&store);
    // Reading is what moves the key: once a store is set, the getter returns the old plain value
    // and takes it out of the settings.
    EXPECT_EQ(KPPreferences::openAIKey(), QStringLiteral("plain-key"));
    EXPECT_FALSE(stored(QStringLiteral("OpenAIKey")));

    // This older form is the Base64 of UTF-8 bytes. The "ü" takes two bytes, so decoding them as
    // Latin-1 would give a different text. The decoded value also replaces "plain-key", which the
    // store already holds.
    defaults.setString(QStringLiteral("EOpenAIKey"), QString::fromLatin1(QByteArray("encoded-ü").toBase64()));
    EXPECT_EQ(KPPreferences::openAIKey(), QStringLiteral("encoded-ü"));
    EXPECT_FALSE(stored(QStringLiteral("EOpenAIKey")));
    // A value that cannot be decoded is dropped from the settings, and the key already in the
    // store stays as it was.
    defaults.setString(QStringLiteral("EOpenAIKey"), QStringLiteral("%%not base64%%"));
    EXPECT_EQ(KPPreferences::openAIKey(), QStringLiteral("encoded-ü"));
    EXPECT_FALSE(stored(QStringLiteral("EOpenAIKey")));

    // An empty key deletes the secret instead of storing an empty one, and the getter then answers
    // with a null string, not just an empty one.
    EXPECT_TRUE(KPPreferences::setOpenAIKey(QString()));
    EXPECT_TRUE(store.secrets.isEmpty());
    EXPECT_TRUE(KPPreferences::openAIKey().isNull());
}

TEST_F(PreferencesTest, SiteIdentifierOnlyFromAnAdministratorsFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("site-id"));
    // The mode is set after writing because the umask limits the mode of a new file, and
    // truncating an existing file leaves its old mode in place.
    const auto write = [&](const QByteArray &text, mode_t mode) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
        file.close();
        chmod(QFile::encodeName(path).constData(), mode);
    };
    // The folder's mode counts as well as the file's, as the last case shows, so it starts out
    // writable by its owner alone.
    chmod(QFile::encodeName(folder.path()).constData(), 0755);
    write("site-42\nsecond line\n", 0644);
    // The file belongs to whoever runs the tests. As root the first case gives "site-42", the
    // first line without its line break; as an ordinary user the same file is refused because of
    // its owner.
    const bool administrator = getuid() == 0;
    EXPECT_EQ(KPPreferences::siteIdentifierFromFile(path), administrator ? QStringLiteral("site-42") : QString());
    // From here on each case is refused for root too, and each spoils one thing: a file others can
    // write, an empty text, angle brackets in the text, and last a folder others can write around
    // a good file.
    write("site-42\n", 0666);
    EXPECT_TRUE(KPPreferences::siteIdentifierFromFile(path).isEmpty());
    write("", 0644);
    EXPECT_TRUE(KPPreferences::siteIdentifierFromFile(path).isEmpty());
    write("<script>\n", 0644);
    EXPECT_TRUE(KPPreferences::siteIdentifierFromFile(path).isEmpty());
    chmod(QFile::encodeName(folder.path()).constData(), 0777);
    write("site-42\n", 0644);
    EXPECT_TRUE(KPPreferences::siteIdentifierFromFile(path).isEmpty());
}

TEST_F(PreferencesTest, SimpleInterfaceSwitchIsAnnounced)
{
    int heard = 0;
    QObject context;
    platform::NotificationCenter::defaultCenter().addObserver(&context, KPPreferences::KPSimpleUIChangedNotification,
        nullptr, [&](const platform::Notification &) {
            // Reading the setting inside the observer pins the order: the new value must be in
            // place before the announcement goes out.
            EXPECT_TRUE(KPPreferences::sharedController().simpleUI());
            ++heard;
        });
    KPPreferences::sharedController().setSimpleUI(true);
    // Checked without running the event loop, so the announcement has to be delivered before
    // setSimpleUI returns.
    EXPECT_EQ(heard, 1);
}

TEST_F(PreferencesTest, InterfaceDefaultsFillTheNoteFontOnce)
{
    auto &defaults = platform::UserDefaults::standard();
    const QString fontKey = QStringLiteral("KPTextNoteEditorFontAttributes");
    // This key is not in the fixture's list, so it is removed here and again at the end.
    defaults.removeObject(fontKey);
    KPPreferences::updateSettings();
    EXPECT_TRUE(defaults.dictionary(fontKey).contains(QStringLiteral("NSFontNameAttribute")));
    // A dictionary that is present but incomplete tells the two calls apart: updateSettings leaves
    // its single entry alone, while setupDefaultInterface adds the missing one and makes it two.
    defaults.setObject(fontKey, QVariantMap { { QStringLiteral("NSFontSizeAttribute"), 20 } });
    KPPreferences::updateSettings();
    EXPECT_EQ(defaults.dictionary(fontKey).size(), 1);
    KPPreferences::setupDefaultInterface();
    EXPECT_EQ(defaults.dictionary(fontKey).size(), 2);
    defaults.removeObject(fontKey);
}

} // namespace
