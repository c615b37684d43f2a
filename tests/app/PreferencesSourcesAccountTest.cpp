/*
 * Exercises the suggestion list, the assistant key and the account controls of the preferences
 * window, with fakes in place of the secret store, the online service, the source editor and the
 * alerts. The window, the suggestion list and the settings are reached through process-wide
 * objects, so the fixture puts its fakes into them before a test and takes them out afterwards.
 * Tests act through the window or the list and then compare three views of the result: the table,
 * the list in memory and the stored settings. Whatever is written to the settings behind the
 * list's back takes a reload() before the list is checked.
 */
#include "app/KPKeychainStore.h"
#include "app/KPOnlineService.h"
#include "app/KPPreferences.h"
#include "app/KPPreferencesWindow.h"
#include "app/KPSuggestionSources.h"
#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <QThread>
#include <thread>

namespace {

// A protected store in memory that counts its reads.
class CountingStore : public KPProtectedStore
{
public:
    // Public so that a test can plant or inspect a secret directly, which does not count as a
    // read.
    QHash<QString, QString> secrets;
    // Mutable because secret() is const in the interface and still has to count.
    mutable int reads = 0;
    QString secret(const QString &name) const override
    {
        ++reads;
        // An unknown name gives a null string, so a missing secret looks like an empty one to the
        // caller.
        return secrets.value(name);
    }
    bool setSecret(const QString &name, const QString &secret) override
    {
        secrets.insert(name, secret);
        return true;
    }
    // Removing a name that is not stored also reports success, since the result of remove() cannot
    // be below zero.
    bool removeSecret(const QString &name) override { return secrets.remove(name) >= 0; }
};

// An online service under the test's control: login state, account and answer are plain fields,
// while login, logout and error requests are only written down. doLogin() does not change
// loggedIn, so two login requests in a row leave two entries in calls.
class FakeOnline : public KPOnlineService
{
public:
    bool loggedIn = false;
    KPOnlineAccountRecord account;
    QStringList calls;
    QStringList errors;
    // The pair handed to the completion of the three address requests; an empty address with an
    // error text plays a refusal.
    QUrl answer;
    QString answerError;

    bool hasLoggedIn() const override { return loggedIn; }
    bool useGARLogin() const override { return false; }
    std::optional<KPOnlineAccountRecord> info() const override
    {
        return loggedIn ? std::optional(account) : std::nullopt;
    }
    void doLogin() override { calls << QStringLiteral("login"); }
    void doLogout() override { calls << QStringLiteral("logout"); }
    // Runs the completion on a thread of its own, so the caller has to bring the answer back to
    // the main thread itself. Logged out, it returns false and the completion is never called.
    bool answerFromThread(URLCompletion completion)
    {
        if (!loggedIn)
            return false;
        // Joining at once means the completion has finished before the request returns. The thread
        // therefore cannot outlive this object, whose fields it reads, and the test needs no lock
        // to change them later.
        std::thread([completion, this] { completion(answer, answerError); }).join();
        return true;
    }
    bool makeAccountProfileURL(URLCompletion completion) override { return answerFromThread(completion); }
    bool makeZentalyOnlineURL(URLCompletion completion) override { return answerFromThread(completion); }
    bool makeZentalyDriveURL(URLCompletion completion) override { return answerFromThread(completion); }
    void presentError(const QString &error) override { errors << error; }
};

// Gives each test an empty source list setting, a home folder of its own, a counting store and
// scripted editor and alert answers. The callbacks capture this fixture while the objects that
// hold them outlive it, so whatever SetUp installs, TearDown has to remove.
class PreferencesSourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here keeps the test body from running, so no test goes on without its
        // temporary folder.
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        KPPreferences::setUserTemplatesFolder(home.filePath(QStringLiteral("templates")));
        // The setting goes first and the reload second; in the other order the list would still
        // hold the sources of the test before.
        defaults.removeObject(KPSuggestionSources::SourcesKey);
        KPSuggestionSources::shared().reload();
        // An editor that names the source, or cancels.
        KPSuggestionSources::shared().setEditorForType(QStringLiteral("XMLSuggestionSource"),
            [this](const KPSuggestionSource &source, QWidget *) -> std::optional<KPSuggestionSource> {
                // Counted before the cancel check, so a cancelled edit still shows that the editor
                // was opened.
                ++edits;
                if (cancelEdits)
                    return std::nullopt;
                KPSuggestionSource edited = source;
                edited.name = QStringLiteral("Edited");
                return edited;
            });
        // Answers each alert with 1, the second button, so that no test waits for a click, and
        // keeps the alert's message text for checks.
        platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &request) {
            alerts << request.messageText;
            return 1L;
        });
        // Only the address is handed over; the store is a member of the fixture and must be taken
        // out again before the fixture ends.
        KPPreferences::setProtectedStore(&store);
    }
    void TearDown() override
    {
        // An empty function removes the editor. The one installed captures the fixture or a test's
        // local variable and must not be called after this point.
        KPSuggestionSources::shared().setEditorForType(QStringLiteral("XMLSuggestionSource"), {});
        defaults.removeObject(KPSuggestionSources::SourcesKey);
        defaults.removeObject(QStringLiteral("ai_own_key"));
        // Follows the removal of the setting, so that the shared list does not carry this test's
        // sources into the next one.
        KPSuggestionSources::shared().reload();
        KPPreferences::setProtectedStore(nullptr);
        // The service a test installs is a local of its body, which has ended by now, so the
        // pointer is dropped here.
        KPOnlineService::install(nullptr);
        KPAccountPreferences::setAddressOpener({});
        platform::AlertPresenter::setScriptedResponder({});
        qputenv("HOME", oldHome);
    }
    // The check boxes from top to bottom, read from column 0 of the table; column 1 holds the
    // names.
    static QList<bool> checks(const KPPreferencesWindow &window)
    {
        QList<bool> states;
        for (int row = 0; row < window.suggestionTableView()->rowCount(); ++row)
            states << (window.suggestionTableView()->item(row, 0)->checkState() == Qt::Checked);
        return states;
    }
    // Tells whether the user could click the box, which is separate from whether it is checked.
    static bool checkEnabled(const KPPreferencesWindow &window, int row)
    {
        return window.suggestionTableView()->item(row, 0)->flags().testFlag(Qt::ItemIsEnabled);
    }
    // Reads the names from the settings rather than from the list in memory, so a match proves
    // that a change was also saved. An entry without a name shows up as an empty string.
    static QStringList storedNames()
    {
        QStringList names;
        for (const QVariant &entry : platform::UserDefaults::standard().array(KPSuggestionSources::SourcesKey))
            names << entry.toMap().value(QStringLiteral("name")).toString();
        return names;
    }

    QTemporaryDir home;
    QByteArray oldHome;
    // The process-wide settings, not a copy: a key set here stays for later tests unless it is
    // removed.
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    CountingStore store;
    QStringList alerts;
    int edits = 0;
    bool cancelEdits = false;
};

TEST_F(PreferencesSourcesTest, TheSystemSourceCannotBeTheLastOneSwitchedOff)
{
    KPPreferencesWindow window;
    ASSERT_EQ(window.suggestionTableView()->rowCount(), 1);
    EXPECT_EQ(checks(window), QList<bool>({ true }));
    // Alone and on: its box cannot be clicked, and it cannot be removed or edited.
    EXPECT_FALSE(checkEnabled(window, 0));
    // Selecting the row matters: without a selection the two buttons could be off for that reason
    // alone.
    window.suggestionTableView()->selectRow(0);
    EXPECT_FALSE(window.deleteSuggestionButton()->isEnabled());
    EXPECT_FALSE(window.editSuggestionButton()->isEnabled());

    // Row 0 is still selected from the step above, and a new source goes before the selected row.
    // Without clearing, the new source would land in row 0 and the states below would read false,
    // true.
    window.suggestionTableView()->clearSelection();
    window.addSuggestion(QStringLiteral("XMLSuggestionSource"));
    ASSERT_EQ(window.suggestionTableView()->rowCount(), 2);
    // A new source starts off until the user has set it up and switches it on.
    EXPECT_EQ(checks(window), QList<bool>({ true, false }));
    EXPECT_FALSE(checkEnabled(window, 0));
    // Called directly with the row number, in place of a click on the box.
    window.suggestionCheckClicked(1);
    EXPECT_EQ(checks(window), QList<bool>({ true, true }));
    // With a second source on, the system source is no longer the last one, so its box opens up.
    EXPECT_TRUE(checkEnabled(window, 0));
    // The system source off, then the user's: the system source comes back on.
    window.suggestionCheckClicked(0);
    EXPECT_EQ(checks(window), QList<bool>({ false, true }));
    // Switching off row 1 would leave nothing on, so row 0 is switched on in the same step: from
    // false, true to true, false.
    window.suggestionCheckClicked(1);
    EXPECT_EQ(checks(window), QList<bool>({ true, false }));
    // The switches are stored as they change.
    const QVariantList stored = defaults.array(KPSuggestionSources::SourcesKey);
    ASSERT_EQ(stored.size(), 2);
    // Entry 1 is the user's source, which was switched off last; the stored copy has to agree with
    // the table.
    EXPECT_FALSE(stored[1].toMap().value(QStringLiteral("enabled")).toBool());
}

// What the list is read from: nothing stored (the system source, written
// back), the flat dictionaries of this version, the nested records of
// earlier ones, a short entry naming a shipped source (completed from it),
// and entries that give no source (a type outside the kinds, or no type
// on an entry too long to be completed).
TEST_F(PreferencesSourcesTest, TheListIsReadFromWhatEveryVersionStored)
{
    KPSuggestionSources &sources = KPSuggestionSources::shared();
    // Looks up the shipped description of a source by its uid; a uid that is not shipped gives no
    // value, as the check further down shows.
    const auto shipped = sources.defSourceForUID(KPSuggestionSources::SystemSourceUID);
    ASSERT_TRUE(shipped);
    EXPECT_EQ(shipped->value(QStringLiteral("type")), KPSuggestionSources::SystemSourceType);
    EXPECT_FALSE(sources.defSourceForUID(QStringLiteral("nothing shipped")));
    {
        KPPreferencesWindow window;
        ASSERT_EQ(window.suggestionTableView()->rowCount(), 1);
        EXPECT_EQ(window.suggestionTableView()->item(0, 1)->text(), QStringLiteral("System"));
        EXPECT_EQ(checks(window), QList<bool>({ true }));
    }
    // Compares whole dictionaries, so a missing key or an extra one fails as well as a wrong
    // value.
    EXPECT_EQ(defaults.array(KPSuggestionSources::SourcesKey),
        QVariantList({ QVariantMap { { "uid", "KPSuggestionSystem" },
            { "type", "KPSystemSuggestionSource" }, { "name", "System" }, { "enabled", true } } }));

    // The nested form: the switch, the path and the query sit one level down, under "settings".
    const QVariantMap nested {
        { "uid", "old" }, { "name", "Old list" }, { "type", "XMLSuggestionSource" },
        { "settings",
            QVariantMap { { "enabled", true }, { "filepath", "/words.xml" }, { "xpath", "//w" } } }
    };
    // The flat form: the same keys sit beside the uid, name and type.
    const QVariantMap flat { { "uid", "new" }, { "name", "New list" },
        { "type", "XMLSuggestionSource" }, { "enabled", false }, { "filepath", "/more.xml" },
        { "xpath", "//w" } };
    // Six entries go in and four come out. "Strange" is dropped for its type. The system uid
    // appears twice: the entry with two keys is completed from the shipped source, while "Mine"
    // has three keys and no type and is dropped. The last entry has no uid and is kept all the
    // same.
    defaults.setObject(KPSuggestionSources::SourcesKey,
        QVariantList { nested,
            QVariantMap { { "uid", "KPSuggestionSystem" }, { "enabled", false } }, flat,
            QVariantMap { { "uid", "x" }, { "name", "Strange" }, { "type", "PigeonSource" } },
            QVariantMap {
                { "uid", "KPSuggestionSystem" }, { "name", "Mine" }, { "enabled", true } },
            QVariantMap { { "name", "No uid" }, { "type", "InternetSuggestionSource" },
                { "url", "https://x" } } });
    sources.reload();
    KPPreferencesWindow window;
    QStringList names;
    for (int row = 0; row < window.suggestionTableView()->rowCount(); ++row)
        names << window.suggestionTableView()->item(row, 1)->text();
    EXPECT_EQ(names, QStringList({ "Old list", "System", "New list", "No uid" }));
    // Only the nested source is on. The short system entry's own "enabled" of false wins over the
    // shipped true, and "No uid", which has no "enabled" key, reads as off.
    EXPECT_EQ(checks(window), QList<bool>({ true, false, false, false }));
    const QList<KPSuggestionSource> &read = sources.suggestionSources();
    ASSERT_EQ(read.size(), 4);
    // The path ends up in settings whichever form the entry had, as the same check on the flat
    // source shows.
    EXPECT_EQ(read[0].settings.value(QStringLiteral("filepath")), QStringLiteral("/words.xml"));
    EXPECT_EQ(read[1].type, KPSuggestionSources::SystemSourceType);
    EXPECT_EQ(read[2].settings.value(QStringLiteral("filepath")), QStringLiteral("/more.xml"));
    // A source stored without a uid is given one on reading; the last check of this test makes
    // sure that same uid is written back, so the source stays recognisable.
    EXPECT_FALSE(read[3].uid.isEmpty());

    // Written back flat, as read.
    sources.synchronize();
    const QVariantList stored = defaults.array(KPSuggestionSources::SourcesKey);
    ASSERT_EQ(stored.size(), 4);
    // The "settings" level is gone: its three keys now stand at the top of the entry.
    EXPECT_EQ(stored[0].toMap(),
        (QVariantMap { { "uid", "old" }, { "name", "Old list" }, { "type", "XMLSuggestionSource" },
            { "enabled", true }, { "filepath", "/words.xml" }, { "xpath", "//w" } }));
    // An entry that was flat already comes back unchanged.
    EXPECT_EQ(stored[2].toMap(), flat);
    EXPECT_EQ(stored[3].toMap().value(QStringLiteral("uid")), read[3].uid);
}

TEST_F(PreferencesSourcesTest, AddingEditingAndDeletingSources)
{
    KPPreferencesWindow window;
    // Only kinds whose editor is installed are offered.
    EXPECT_EQ(KPSuggestionSources::shared().addableTypes(), QStringList { QStringLiteral("XMLSuggestionSource") });
    EXPECT_TRUE(window.addSuggestionButton()->isEnabled());
    // Without an icon theme the buttons still show what they do.
    for (const QAbstractButton *button :
        { static_cast<const QAbstractButton *>(window.addSuggestionButton()),
            static_cast<const QAbstractButton *>(window.deleteSuggestionButton()) })
        EXPECT_FALSE(button->icon().isNull() && button->text().isEmpty())
            << button->objectName().toStdString();

    // No row selected: appended, selected, edited; a cancelled edit keeps the defaults.
    window.suggestionTableView()->clearSelection();
    // Set before the source is added, because adding opens the editor at once.
    cancelEdits = true;
    window.addSuggestion(QStringLiteral("XMLSuggestionSource"));
    EXPECT_EQ(edits, 1);
    // The system source keeps row 0 and the new one becomes the current row 1, which is the row
    // the next edit works on.
    EXPECT_EQ(window.suggestionTableView()->currentRow(), 1);
    // Cancelling the editor does not undo the addition: the source stays, under its default name.
    EXPECT_EQ(storedNames(), QStringList({ QStringLiteral("System"), QStringLiteral("XML Word List") }));
    EXPECT_TRUE(window.deleteSuggestionButton()->isEnabled());
    EXPECT_TRUE(window.editSuggestionButton()->isEnabled());

    // A confirmed edit replaces the source and is stored.
    cancelEdits = false;
    window.editSelectedSuggestion();
    EXPECT_EQ(storedNames(), QStringList({ QStringLiteral("System"), QStringLiteral("Edited") }));
    EXPECT_EQ(window.suggestionTableView()->item(1, 1)->text(), QStringLiteral("Edited"));

    // With row 0 selected a new source goes before it.
    window.suggestionTableView()->selectRow(0);
    // The editor confirms this time, so the new source is named "Edited" at once and pushes System
    // to row 1 and the older "Edited" to row 2.
    window.addSuggestion(QStringLiteral("XMLSuggestionSource"));
    EXPECT_EQ(storedNames(), QStringList({ QStringLiteral("Edited"), QStringLiteral("System"), QStringLiteral("Edited") }));
    EXPECT_EQ(window.suggestionTableView()->currentRow(), 0);

    // Delete: nothing without a selection; the selected source goes at once.
    window.suggestionTableView()->clearSelection();
    window.deleteSelectedSuggestion();
    EXPECT_EQ(window.suggestionTableView()->rowCount(), 3);
    window.suggestionTableView()->selectRow(0);
    // Row 0 is the source added last, so System and the older "Edited" remain in their order.
    window.deleteSelectedSuggestion();
    EXPECT_EQ(window.suggestionTableView()->rowCount(), 2);
    EXPECT_EQ(storedNames(), QStringList({ QStringLiteral("System"), QStringLiteral("Edited") }));

    // A source read back by a new list is the same.
    KPSuggestionSources::shared().reload();
    EXPECT_EQ(KPSuggestionSources::shared().count(), 2);
}

// Covers a source that disappears while its editor is open. The result has to be matched by uid:
// after the removal index 1 holds a different source, and writing by index would rename that one.
TEST_F(PreferencesSourcesTest, AnEditLandsOnlyOnTheSourceItWasMadeFrom)
{
    KPSuggestionSources &sources = KPSuggestionSources::shared();
    // An index of -1 appends, so the list becomes System, first, second at 0, 1 and 2.
    sources.addSourceWithType(QStringLiteral("XMLSuggestionSource"), -1);
    sources.addSourceWithType(QStringLiteral("XMLSuggestionSource"), -1);
    // Kept before the edit, because the removal moves this source from index 2 to index 1.
    const QString second = sources.suggestionSources()[2].uid;
    // The editor removes the source it edits, as another window could.
    sources.setEditorForType(QStringLiteral("XMLSuggestionSource"),
        [&sources](const KPSuggestionSource &source, QWidget *) -> std::optional<KPSuggestionSource> {
            sources.removeSourceWithUID(source.uid);
            KPSuggestionSource edited = source;
            edited.name = QStringLiteral("Edited");
            return edited;
        });
    // False tells the caller that the edit was not applied; the source's uid was no longer in the
    // list.
    EXPECT_FALSE(sources.editSourceAtIndex(1, nullptr));
    ASSERT_EQ(sources.count(), 2);
    EXPECT_EQ(sources.suggestionSources()[1].uid, second);
    // The neighbour that moved into index 1 still has its default name.
    EXPECT_EQ(sources.suggestionSources()[1].name, QStringLiteral("XML Word List"));
}

TEST_F(PreferencesSourcesTest, TheKeyIsReadOnlyInTheAssistantSectionAndShownOnRequest)
{
    store.secrets.insert(QStringLiteral("Zentaly assistant key"), QStringLiteral("sk-123"));
    // Marks the user's own key as in use; removing the key at the end of this test has to turn
    // this off again.
    defaults.setBool(QStringLiteral("ai_own_key"), true);
    KPPreferencesWindow window;
    window.showPreferencesSection(QStringLiteral("pref-general"));
    window.update();
    // Reset once the window stands on another section, so only reads made from here on count.
    store.reads = 0;
    // Outside the assistant section the value comes back empty without the store being asked, even
    // though it holds a key.
    EXPECT_EQ(window.openAIKeyValue(), QString());
    EXPECT_EQ(store.reads, 0);
    EXPECT_TRUE(window.ownAIKeySecurityField()->text().isEmpty());

    window.showPreferencesSection(KPPreferencesWindow::assistantSectionId());
    window.update();
    EXPECT_EQ(window.openAIKeyValue(), QStringLiteral("sk-123"));
    // The text is really in the field; the password echo mode only keeps it from being readable on
    // screen.
    EXPECT_EQ(window.ownAIKeySecurityField()->text(), QStringLiteral("sk-123"));
    EXPECT_EQ(window.ownAIKeySecurityField()->echoMode(), QLineEdit::Password);
    // True means the key is concealed: the password field shows and the plain one is hidden.
    EXPECT_TRUE(window.keyFieldState());
    // isHidden() looks at the widget's own state. isVisible() would be of no use, because the test
    // does not call show() on the window.
    EXPECT_TRUE(window.ownAIKeyTextField()->isHidden());
    // Swaps the two fields; both carry the same key, so only the way it is displayed changes.
    window.toggleOpenAIAPIKey();
    EXPECT_FALSE(window.keyFieldState());
    EXPECT_FALSE(window.ownAIKeyTextField()->isHidden());
    EXPECT_TRUE(window.ownAIKeySecurityField()->isHidden());
    EXPECT_EQ(window.ownAIKeyTextField()->text(), QStringLiteral("sk-123"));

    // Leaving the section hides the key again and empties the fields.
    window.showPreferencesSection(QStringLiteral("pref-general"));
    window.update();
    // The plain field was showing when the section was left, so this proves that the concealed
    // state is restored and not merely kept.
    EXPECT_TRUE(window.keyFieldState());
    EXPECT_TRUE(window.ownAIKeyTextField()->text().isEmpty());

    // A typed key goes to the store, never to the settings file.
    window.showPreferencesSection(KPPreferencesWindow::assistantSectionId());
    window.update();
    window.ownAIKeySecurityField()->setText(QStringLiteral("sk-new"));
    // setText() does not emit editingFinished, so the signal that stores the key is sent by hand.
    Q_EMIT window.ownAIKeySecurityField()->editingFinished();
    EXPECT_EQ(store.secrets.value(QStringLiteral("Zentaly assistant key")), QStringLiteral("sk-new"));
    // Pending changes have to reach the file first, or the search below would pass just because
    // the file was out of date.
    defaults.synchronize();
    QFile settings(defaults.filePath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("sk-new"));

    window.removeOpenAIAPIKey();
    EXPECT_TRUE(window.ownAIKeySecurityField()->text().isEmpty());
    EXPECT_TRUE(window.ownAIKeyTextField()->text().isEmpty());
    // Removal reaches further than the two fields: the secret leaves the store and the own-key
    // setting goes off.
    EXPECT_FALSE(store.secrets.contains(QStringLiteral("Zentaly assistant key")));
    EXPECT_FALSE(KPPreferences::ownAIKeyUsed());
}

TEST_F(PreferencesSourcesTest, WithoutASecretServiceTheKeyStaysInMemory)
{
    // A session bus that is not there: the Secret Service cannot answer.
    const QByteArray oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Points at a socket path inside the temporary folder that nobody listens on. It has to be set
    // before the keychain store is created, so that the store finds this address.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(home.filePath(QStringLiteral("nobus"))));
    {
        // A local of this block, so the fixture's store is put back before the block ends;
        // otherwise the preferences would keep a pointer to a store that is gone.
        KPKeychainStore keychain(QStringLiteral("ZentalyTest"));
        KPPreferences::setProtectedStore(&keychain);
        // Storing still succeeds without the service: the key can be read back as long as this
        // store lives.
        EXPECT_TRUE(KPPreferences::setOpenAIKey(QStringLiteral("sk-memory")));
        EXPECT_FALSE(keychain.usesSecretService());
        EXPECT_EQ(KPPreferences::openAIKey(), QStringLiteral("sk-memory"));
        defaults.synchronize();
        QFile settings(defaults.filePath());
        // A settings file that cannot be opened has nothing to search, so that case is passed
        // over.
        if (settings.open(QIODevice::ReadOnly))
            EXPECT_FALSE(settings.readAll().contains("sk-memory"));
        // A null string removes the key and reports success.
        EXPECT_TRUE(KPPreferences::setOpenAIKey(QString()));
        EXPECT_TRUE(KPPreferences::openAIKey().isEmpty());
        KPPreferences::setProtectedStore(&store);
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", oldBus);
}

TEST_F(PreferencesSourcesTest, AccountTextsAndButtons)
{
    // Handed to the text functions as an argument; it is not installed as the service until the
    // window is checked further down.
    FakeOnline online;
    struct Case
    {
        bool loggedIn;
        KPOnlineAccountRecord account;
        QString title;
        QString details;
        QString login;
    };
    const QList<Case> cases {
        { false, {}, QStringLiteral("Tarsilo Account"),
            QStringLiteral("To activate your Tarsilo Account on this computer click Login button."),
            QStringLiteral("Login...") },
        { true, { {}, QStringLiteral("ann"), QStringLiteral("a@x.org") }, QStringLiteral("Tarsilo Account: NULL"),
            QStringLiteral("Logged in successfully as ann (a@x.org)"), QStringLiteral("Logout") },
        { true, { QStringLiteral("Acme"), QStringLiteral("ann"), QStringLiteral("<null>") },
            QStringLiteral("Tarsilo Account: Acme"), QStringLiteral("Logged in successfully as ann"),
            QStringLiteral("Logout") },
        { true, { QStringLiteral("Acme"), {}, QStringLiteral("a@x.org") }, QStringLiteral("Tarsilo Account: Acme"),
            QStringLiteral("Logged in successfully as a@x.org"), QStringLiteral("Logout") },
        { true, { QStringLiteral("Acme") }, QStringLiteral("Tarsilo Account: Acme"),
            QStringLiteral("Logged in successfully as NULL"), QStringLiteral("Logout") },
    };
    for (const Case &test : cases) {
        online.loggedIn = test.loggedIn;
        online.account = test.account;
        EXPECT_EQ(KPAccountPreferences::appAccountTitle(&online), test.title);
        EXPECT_EQ(KPAccountPreferences::appAccountDetails(&online), test.details);
        EXPECT_EQ(KPAccountPreferences::titleForAccountLogin(&online), test.login);
    }
    EXPECT_TRUE(KPAccountPreferences::hideZentalyDriveButton());
    // The switch alone is not enough: the button stays hidden until the account also has an
    // address.
    online.account.enableZentalyOnline = true;
    EXPECT_TRUE(KPAccountPreferences::hideZentalyOnlineButton(&online));
    online.account.zentalyOnlineUrl = QStringLiteral("https://maps.example");
    EXPECT_FALSE(KPAccountPreferences::hideZentalyOnlineButton(&online));

    // No online service: the account controls are hidden.
    {
        KPPreferencesWindow window;
        window.update();
        EXPECT_TRUE(window.accountBox()->isHidden());
        // The window was built without a service, so update() is called again to make it look at
        // the newly installed one.
        KPOnlineService::install(&online);
        window.update();
        EXPECT_FALSE(window.accountBox()->isHidden());
    }

    // Addresses answered on another thread open on the main one; errors go
    // to the service.
    QList<std::pair<QUrl, bool>> opened;
    // Takes the place of opening the address and notes whether the call arrived on the
    // application's main thread.
    KPAccountPreferences::setAddressOpener([&opened](const QUrl &url) {
        opened.append({ url, QThread::currentThread() == qApp->thread() });
        return true;
    });
    online.answer = QUrl(QStringLiteral("https://maps.example/?token=1"));
    KPAccountPreferences::actionZentalyOnline(&online);
    // The worker thread has already finished here, yet nothing is open: the answer waits in the
    // main thread's event queue until processEvents() delivers it.
    EXPECT_TRUE(opened.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].second);
    // An empty address with an error text: the error has to reach presentError() instead of the
    // opener.
    online.answer = QUrl();
    online.answerError = QStringLiteral("refused");
    KPAccountPreferences::actionAccountView(&online);
    QCoreApplication::processEvents();
    EXPECT_EQ(online.errors, QStringList { QStringLiteral("refused") });
    // Logged out: the view asks for a login, the address requests do nothing.
    online.loggedIn = false;
    // Of the three actions, the account view and the login button each ask for a login, which
    // makes two entries, while the drive request gets false from the service and leaves no trace.
    KPAccountPreferences::actionAccountView(&online);
    KPAccountPreferences::actionZentalyDrive(&online);
    KPAccountPreferences::actionAccountLogin(&online);
    QCoreApplication::processEvents();
    EXPECT_EQ(online.calls, QStringList({ QStringLiteral("login"), QStringLiteral("login") }));
    // Still the one address from the first request: neither the refusal nor the logged-out actions
    // opened another.
    EXPECT_EQ(opened.size(), 1);
}

} // namespace
