/*
 * Follows the online drive from its addresses up to the start screen. The first two tests call the
 * KPOnlineDrive functions directly, one of them against a local stub server. The others replace
 * the account, the web page, the alerts, the save panel and the document opener, so a request can
 * be traced from the page or actionOpen through the alert to a download, the save panel and the
 * opened file. Parts of that path finish in the event loop, which is why the tests wait for
 * conditions. The account, the page factory, the alert responder and the profile manager are
 * shared by the process and have to be put back after use.
 */
#include "app/KPOnlineDrive.h"
#include "app/KPOnlineService.h"
#include "app/KPProfileManager.h"
#include "app/KPSourceControllerShared.h"
#include "app/KPSourceControllerTemplates.h"
#include "app/KPTemplateControllerU.h"
#include "platform/AlertPresenter.h"
#include "support/StubServer.h"

#include <QFile>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(OnlineDriveTest, PageAndFileAddresses)
{
    using namespace KPOnlineDrive;
    // Each row makes its address while the table is built. The ids are chosen to break out of
    // their place: "7/../x y" has to stay one path segment, "7%2F..%2Fx%20y", or its slashes would
    // lead to another page. An empty expected text means that no address is made at all.
    const struct
    {
        const char *name;
        QUrl made;
        QString expected;
    } cases[] = {
        { "a root's own path is replaced", pageAddress("https://maps.example/app/v2/?x=1", "/Desktop/ManageFiles"),
            "https://maps.example/Desktop/ManageFiles" },
        { "not a web root", pageAddress("file:///tmp", "/"), "" },
        { "an id is one path segment", openOnlineFileAddress("https://maps.example/a", "7/../x y"),
            "https://maps.example/map/7%2F..%2Fx%20y" },
        { "an id is one query value", downloadAddress("https://files.example/root", "a&b=c#d"),
            "https://files.example/api/file/get?id=a%26b%3Dc%23d" },
        { "a token is percent-encoded", addressWithToken(QUrl("https://maps.example/"), "token", "a+b/c="),
            "https://maps.example/?token=a%2Bb%2Fc%3D" },
        { "the address's query stays", addressWithToken(QUrl("https://maps.example/p?lang=en"), {}, "t"),
            "https://maps.example/p?lang=en&singleusetoken=t" },
        { "no token, no address", addressWithToken(QUrl("https://maps.example/"), "token", {}), "" },
    };
    // Compared fully encoded, because the default text form of a QUrl shows some escapes decoded,
    // such as %20 as a space, and would hide a difference.
    for (const auto &c : cases)
        EXPECT_EQ(c.made.toString(QUrl::FullyEncoded), c.expected) << c.name;

    // The token arrives later; a failed request hands on its error.
    QStringList answered;
    const auto note = [&answered](const QUrl &page, const QString &error) {
        answered << page.toString(QUrl::FullyEncoded) + QLatin1Char('|') + error;
    };
    // The token is given at once, so the answer is recorded before the call returns. With no
    // parameter name the token goes under "singleusetoken", and its slash is escaped: "t/1"
    // becomes "t%2F1".
    makeSingleuseTokenURL([](auto give) { give(QStringLiteral("t/1"), {}); },
        pageAddress("https://maps.example/x", "/Profile"), {}, note);
    // On failure the page part is empty, which leaves nothing in front of the bar in the recorded
    // text.
    makeSingleuseTokenURL([](auto give) { give({}, QStringLiteral("Signed out")); },
        pageAddress("https://maps.example/x", "/Profile"), {}, note);
    EXPECT_EQ(answered, QStringList({ "https://maps.example/Profile?singleusetoken=t%2F1|", "|Signed out" }));

    // A token may travel over https, or over plain http when the host is the machine itself, in
    // IPv4 or IPv6 form. Another scheme is refused even for the local host.
    EXPECT_TRUE(mayCarryToken(QUrl("https://files.example/x")));
    EXPECT_TRUE(mayCarryToken(QUrl("http://127.0.0.1:8080/x")));
    EXPECT_TRUE(mayCarryToken(QUrl("http://[::1]/x")));
    EXPECT_FALSE(mayCarryToken(QUrl("http://files.example/x")));
    EXPECT_FALSE(mayCarryToken(QUrl("ftp://127.0.0.1/x")));

    const QString fallback = QStringLiteral("42.ztdx");
    // Just the part after the last separator is kept, and a backslash counts as a separator too,
    // whatever the platform.
    EXPECT_EQ(sanitizedFileName("../../.config/autostart/evil.ztdx", fallback), "evil.ztdx");
    EXPECT_EQ(sanitizedFileName("..\\win\\map.ztdx", fallback), "map.ztdx");
    // Control characters are taken out rather than replaced: the line break and the character with
    // code 1 vanish, leaving "ab.ztdx".
    EXPECT_EQ(sanitizedFileName(QStringLiteral("a\nb\x01.ztdx"), fallback), "ab.ztdx");
    // None of these leaves a usable name. In "dir/" nothing follows the last slash, and a single
    // space counts as blank.
    for (const char *refused : { "", ".", "..", "dir/", " " })
        EXPECT_EQ(sanitizedFileName(refused, fallback), fallback) << refused;
    EXPECT_EQ(fileNameFromContentDisposition("attachment; filename=\"Plan A.ztdx\""), "Plan A.ztdx");
    EXPECT_EQ(fileNameFromContentDisposition("attachment; filename=plain.ztdx"), "plain.ztdx");
    // The extended form wins over the plain one when both are present. Its percent escapes are
    // UTF-8 bytes, so C3 A9 becomes the one letter "é".
    EXPECT_EQ(fileNameFromContentDisposition("attachment; filename=\"x\"; filename*=UTF-8''Caf%C3%A9.ztdx"),
        QStringLiteral("Café.ztdx"));
    EXPECT_EQ(fileNameFromContentDisposition("inline"), "");
}

TEST(OnlineDriveTest, ADownloadNeedsStatus200)
{
    StubServer stub([](const StubServer::Request &request) {
        if (request.path.contains("id=gone"))
            return StubServer::Reply { 404, "<h1>Not found</h1>", "text/html" };
        // The name offered by the server carries a path, so the test sees that a download keeps
        // "Plan.ztdx" alone.
        return StubServer::Reply { 200, "PK-data", "application/octet-stream", 0,
            "Content-Disposition: attachment; filename=\"../up/Plan.ztdx\"\r\n" };
    });
    QNetworkAccessManager network;
    // Turns the callback into a plain result. The optional tells "no answer yet" from an answer
    // whose fields are all empty, which the wait below could not do with a bare Download.
    const auto fetch = [&](const QString &id) {
        std::optional<KPOnlineDrive::Download> result;
        KPOnlineDrive::download(&network, KPOnlineDrive::downloadAddress(stub.root(), id), QStringLiteral("Bearer T1"),
            QStringLiteral("fallback.ztdx"), [&result](const KPOnlineDrive::Download &file) { result = file; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
        return result.value_or(KPOnlineDrive::Download {});
    };
    const KPOnlineDrive::Download file = fetch(QStringLiteral("a&b"));
    EXPECT_EQ(file.error, QString());
    EXPECT_EQ(file.data, "PK-data");
    EXPECT_EQ(file.fileName, QStringLiteral("Plan.ztdx"));
    // The path as the server received it: had the ampersand gone out bare, the id would have ended
    // at "a".
    EXPECT_EQ(stub.requests.last().path, "/api/file/get?id=a%26b");
    EXPECT_EQ(stub.requests.last().headers.value("authorization"), "Bearer T1");

    const KPOnlineDrive::Download missing = fetch(QStringLiteral("gone"));
    // The body of the error page must not be handed on as file data, or it could be saved as a
    // document. The status is named in the error text instead.
    EXPECT_TRUE(missing.data.isEmpty());
    EXPECT_TRUE(missing.error.contains(QStringLiteral("404"))) << qPrintable(missing.error);
}

// An account with a drive, answering from the test.
class FakeDriveAccount : public KPOnlineService
{
public:
    bool hasLoggedIn() const override { return true; }
    bool useGARLogin() const override { return false; }
    std::optional<KPOnlineAccountRecord> info() const override
    {
        KPOnlineAccountRecord record;
        // Tests flip this member to take the online choice out of the alert.
        record.enableZentalyOnline = onlineMaps;
        return record;
    }
    void doLogin() override { }
    void doLogout() override { }
    bool makeAccountProfileURL(URLCompletion) override { return false; }
    bool makeZentalyOnlineURL(URLCompletion) override { return false; }
    bool makeZentalyDriveURL(URLCompletion) override { return false; }
    void presentError(const QString &error) override { errors << error; }
    bool isZentalyDriveAvailable() const override { return true; }
    bool makeManageFilesURL(URLCompletion completion) override
    {
        // Answers before the call returns, so the caller has to cope with a completion that runs
        // inside its own request.
        completion(QUrl(QStringLiteral("https://maps.example/Desktop/ManageFiles?singleusetoken=x")), {});
        return true;
    }
    bool makeOpenOnlineFileURL(const QString &fileId, URLCompletion) override
    {
        opened << fileId;
        return true;
    }
    bool downloadOnlineFile(const QString &fileId, FileCompletion completion) override
    {
        // Noted before the refusal, so a refused request is recorded as well.
        downloads << fileId;
        if (refuse)
            return false;
        // The connection answers on a thread of its own.
        std::thread([completion, this] {
            // This runs on the second thread, and the join below waits for it. The completion has
            // therefore been called, away from the main thread, before downloadOnlineFile returns,
            // and the captured this stays valid throughout.
            if (fail)
                completion({}, {}, QStringLiteral("The server did not send the file (status 404)."));
            else
                completion(QStringLiteral("Plan.ztdx"), "PK-data", {});
        }).join();
        return true;
    }

    bool onlineMaps = true;
    bool refuse = false;
    bool fail = false;
    QStringList errors;
    QStringList opened;
    QStringList downloads;
};

// Puts the test in the place of the user and the outside world: the members below record what the
// source asks for and hold the answers it gets.
class DriveSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KPOnlineService::install(&online);
        KPSourceControllerShared::setPageFactory([this](QWidget *parent, auto policy) {
            // The controller passes in its rule for following links. Keeping it lets a test ask
            // about a link as the page would. The parameter hides the member of the same name,
            // hence the explicit this.
            this->policy = policy;
            return KPSourceControllerShared::Page { new QWidget(parent),
                [this](const QUrl &address) { loaded << address.toString(); } };
        });
        platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &request) {
            alerts << request;
            // Picks the button whose title equals the wanted answer. If the alert does not offer
            // it, the first button is taken, so a test has to name a title that is really there.
            for (int i = 0; i < request.buttons.size(); ++i) {
                if (request.buttons[i].title == answer)
                    return i;
            }
            return 0;
        });
        source.setSavePanel([this](const QString &name) {
            suggested = name;
            return saveTo;
        });
        source.setDocumentOpener([this](const QString &path) { openedFiles << path; });
    }
    void TearDown() override
    {
        // The account pointer and the lambdas refer to this fixture, which is destroyed right
        // after TearDown, so they have to be taken out first.
        KPOnlineService::install(nullptr);
        KPSourceControllerShared::setPageFactory({});
        platform::AlertPresenter::setScriptedResponder({});
    }
    static QStringList titles(const platform::AlertRequest &request)
    {
        QStringList names;
        for (const auto &button : request.buttons)
            names << button.title;
        return names;
    }

    FakeDriveAccount online;
    KPSourceControllerShared source;
    // Empty until the controller has made its page, so it must be checked before it is called.
    std::function<KPSourceControllerShared::Navigation(const QUrl &)> policy;
    QStringList loaded;
    QList<platform::AlertRequest> alerts;
    // The default answer declines, so an alert opens or downloads nothing unless the test has
    // chosen to.
    QString answer = QStringLiteral("Cancel");
    QTemporaryDir folder;
    // What the save panel returns; left empty, it stands for a cancelled panel.
    QString saveTo;
    QString suggested;
    QStringList openedFiles;
};

TEST_F(DriveSourceTest, ThePageIsAskedForAndItsLinksAreVetted)
{
    // A leftover choice: reloading has to forget it, or a later open could act on a file that was
    // picked on the earlier page.
    source.setSelectedFileId(QStringLiteral("old"));
    source.reloadUI();
    EXPECT_EQ(source.selectedFileId(), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 2000));
    EXPECT_EQ(loaded, QStringList { "https://maps.example/Desktop/ManageFiles?singleusetoken=x" });
    ASSERT_TRUE(policy);

    using N = KPSourceControllerShared::Navigation;
    // A share request and a blob address are stopped. An ordinary folder goes through, and so does
    // a fragment without an action, so a "#" alone does not stop a link.
    const struct
    {
        const char *address;
        N decision;
    } cases[] = {
        { "https://maps.example/Desktop/ManageFiles#action=share&fileid=42", N::Cancel },
        { "blob:https://maps.example/1234", N::Cancel },
        { "https://maps.example/Desktop/Folder", N::Allow },
        { "https://maps.example/Desktop/ManageFiles#top", N::Allow },
    };
    for (const auto &c : cases)
        EXPECT_EQ(policy(QUrl(c.address)), c.decision) << c.address;
    // Alerts are raised later from the event loop. Without this pause the check below would pass
    // merely because it came too early.
    QTest::qWait(20);
    EXPECT_TRUE(alerts.isEmpty());

    // An open request is followed, then asks about the file.
    EXPECT_EQ(policy(QUrl("https://maps.example/x#action=open&fileid=41&fileid=42")), N::Allow);
    EXPECT_TRUE(alerts.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 2000));
    // The fragment names fileid twice, 41 and then 42, and the last one counts.
    EXPECT_EQ(source.selectedFileId(), QStringLiteral("42"));
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("Open Zentaly Online Document"));
    EXPECT_EQ(titles(alerts.first()), QStringList({ "Open Online", "Create Local Copy", "Cancel" }));
    // The scripted answer was Cancel, so the account must not have been asked for anything.
    EXPECT_TRUE(online.opened.isEmpty());
    EXPECT_TRUE(online.downloads.isEmpty());

    // The page's upload and download controls are hidden by the injected style.
    EXPECT_TRUE(KPSourceControllerShared::userScript().contains(QStringLiteral("#uploadbtn")));
}

TEST_F(DriveSourceTest, ChoosingAndOpeningOnline)
{
    // Nothing asked for yet: only a beep.
    source.applyDocumentSource(nullptr);
    EXPECT_TRUE(alerts.isEmpty());

    online.onlineMaps = false;
    source.actionOpen(QStringLiteral("7"));
    // Without online maps the alert loses its first choice, while the local copy stays on offer.
    // The alert comes up within actionOpen, so no wait is needed.
    EXPECT_EQ(titles(alerts.last()), QStringList({ "Create Local Copy", "Cancel" }));

    online.onlineMaps = true;
    answer = QStringLiteral("Open Online");
    // No id is passed here: "7" is still the selected file from the request that was cancelled
    // above.
    source.applyDocumentSource(nullptr);
    EXPECT_EQ(online.opened, QStringList { "7" });
}

TEST_F(DriveSourceTest, ALocalCopyIsSavedAndOpened)
{
    source.view()->resize(400, 300);
    answer = QStringLiteral("Create Local Copy");
    // Given without a suffix, so that the saved path shows ".ztdx" being added.
    saveTo = folder.filePath(QStringLiteral("Mine"));
    source.actionOpen(QStringLiteral("9"));
    // The stub has already delivered the file by now, but its answer came on another thread and is
    // handled in the main thread's event loop. The overlay is therefore still up here and is gone
    // once the file has been opened.
    EXPECT_TRUE(source.isProgressShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openedFiles.isEmpty(); }, 2000));
    // The panel is offered the name that came with the download, not one made from the id "9".
    EXPECT_EQ(suggested, QStringLiteral("Plan.ztdx"));
    EXPECT_EQ(openedFiles, QStringList { folder.filePath(QStringLiteral("Mine.ztdx")) });
    QFile saved(openedFiles.first());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "PK-data");
    EXPECT_FALSE(source.isProgressShown());

    // A failed download is presented; a refused one ends the overlay at once.
    online.fail = true;
    source.actionOpen(QStringLiteral("10"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !online.errors.isEmpty(); }, 2000));
    EXPECT_TRUE(online.errors.first().contains(QStringLiteral("404")));
    EXPECT_FALSE(source.isProgressShown());
    // The fail flag is still set, but the stub looks at refuse first and returns false without
    // calling the completion. No answer will come to take the overlay down, so it must be gone as
    // soon as actionOpen returns.
    online.refuse = true;
    source.actionOpen(QStringLiteral("11"));
    EXPECT_FALSE(source.isProgressShown());
    EXPECT_EQ(openedFiles.size(), 1);

    // Cancelling the save panel writes and opens nothing.
    online.fail = online.refuse = false;
    // An empty path is the cancelled panel.
    saveTo.clear();
    source.actionOpen(QStringLiteral("12"));
    // Gives the finished download time to reach the save panel; checked at once, the count would
    // be 1 whatever the cancel did.
    QTest::qWait(50);
    EXPECT_EQ(openedFiles.size(), 1);
    EXPECT_FALSE(source.isProgressShown());
}

// The drive is a source of the start screen only while the account offers
// it and the skill level shows it. A full reload keeps the source shown
// while it is still listed, and falls back to the first one when it is not.
// The templates' tools: the category list is hidden and shown again from
// its switch, and the drive's tool, offered only while there is a drive,
// shows the drive's source.
TEST_F(DriveSourceTest, TheTemplatesToolsHideTheCategoriesAndOpenTheDrive)
{
    KPProfileManager &profile = KPProfileManager::sharedManager();
    // The manager is shared and its profile is stored, so the level has to be reset and saved
    // again. The guard also runs when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([&profile] {
        profile.setProfile(KPProfileAdvanced);
        profile.saveProfile();
    });
    // The first pass has no drive and the second has one. The level is set before the screen is
    // built, so each pass starts with the right sources.
    for (const bool drive : { false, true }) {
        profile.setProfile(drive ? KPProfileAdvanced : KPProfileBeginner);
        KPTemplateControllerU start;
        // A widget counts as visible just when its parents are too, so the visibility checks below
        // need the window shown.
        start.show();
        start.setActiveSourcesControllerIndex(1);
        auto *templates
            = qobject_cast<KPSourceControllerTemplates *>(start.activeSourcesController());
        ASSERT_TRUE(templates) << drive;
        QTest::qWaitForWindowExposed(&start);
        // The tools are looked up by object name, so renaming them in the controller makes the
        // ASSERT below fail.
        auto *driveTool
            = templates->toolsStack()->findChild<QToolButton *>(QStringLiteral("drive"));
        auto *listTool = templates->toolsStack()->findChild<QToolButton *>(QStringLiteral("list"));
        ASSERT_TRUE(driveTool && listTool) << drive;
        EXPECT_EQ(driveTool->isVisible(), drive);
        ASSERT_TRUE(templates->categoryTable()->isVisible()) << drive;
        // The tool works as a switch: the first click unchecks it and hides the list while the
        // grid stays, and the second brings the list back.
        listTool->click();
        EXPECT_FALSE(templates->categoryTable()->isVisible()) << drive;
        EXPECT_TRUE(templates->grid()->isVisible()) << drive;
        EXPECT_FALSE(listTool->isChecked()) << drive;
        listTool->click();
        EXPECT_TRUE(templates->categoryTable()->isVisible()) << drive;
        // The drive tool is hidden in this pass, so there is nothing to click.
        if (!drive)
            continue;
        driveTool->click();
        EXPECT_STREQ(
            start.activeSourcesController()->metaObject()->className(), "KPSourceControllerShared");
    }
}

TEST_F(DriveSourceTest, TheStartScreenListsTheDriveWhileTheSkillLevelOffersIt)
{
    KPProfileManager &profile = KPProfileManager::sharedManager();
    const auto restore = qScopeGuard([&profile] {
        profile.setProfile(KPProfileAdvanced);
        profile.saveProfile();
    });
    profile.setProfile(KPProfileBeginner);
    // Guards the starting point: if beginners were given the drive, the growth from four sources
    // to five below would prove nothing.
    ASSERT_FALSE(profile.isFeatureEnabled(QStringLiteral("ZentalyDrive")));
    KPTemplateControllerU start;
    const auto classNames = [&start] {
        QStringList names;
        for (KPDocumentSourceController *source : start.sourceControllers())
            names << QString::fromLatin1(source->metaObject()->className());
        return names;
    };
    EXPECT_EQ(classNames(), start.sourceNames());
    EXPECT_EQ(start.sourceControllers().size(), 4);

    profile.setProfile(KPProfileIntermediate); // announced: the screen reloads
    ASSERT_EQ(start.sourceControllers().size(), 5);
    // The drive is added at the end, so the positions of the four other sources do not move and
    // index 3 below stays valid.
    EXPECT_EQ(classNames().last(), QStringLiteral("KPSourceControllerShared"));
    EXPECT_EQ(start.sourcesView()->count(), 5);

    // The pointer is kept across the reload and compared afterwards, so the same controller has to
    // remain, not a new one of the same class.
    KPDocumentSourceController *recent = start.sourceControllers().at(3);
    start.setActiveSourcesController(recent);
    start.fullReloadUI();
    EXPECT_EQ(start.activeSourcesController(), recent);

    KPDocumentSourceController *drive = start.sourceControllers().last();
    // The drive is made the active source first, so that the change of level removes the very
    // source on show. The pointer is not used again after that.
    start.setActiveSourcesController(drive);
    profile.setProfile(KPProfileBeginner);
    EXPECT_EQ(start.sourceControllers().size(), 4);
    EXPECT_EQ(start.activeSourcesController(), start.sourceControllers().first());
    // The selected row has to follow the fallback, or the list would mark a source other than the
    // one shown.
    EXPECT_EQ(start.sourcesView()->currentRow(), 0);
}

} // namespace
