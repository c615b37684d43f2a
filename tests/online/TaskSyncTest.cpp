#include "../webhost/FakeHostPage.h"
#include "OnlineTestSupport.h"
#include "app/KPApplication.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPTaskSupport.h"
#include "online/KPOnline.h"
#include "online/ZTHostTaskSync.h"
#include "online/ZTHostTaskSyncPage.h"
#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"
#include "scheduling/KPSchedulingSetup.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// A project document with two tasks marked for the task system.
class TaskSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KPSchedulingSetup::install();
        online.account().enableTaskSystem_ = true;
        KPOnline::install(&online);
        for (auto &branch : branches) {
            branch = std::make_shared<KPBranchNode>();
            document->addRootBranch(branch);
            tasks()->setOnlineTask(branch->ensuredTaskNode(), true);
        }
        platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &request) {
            alerts.append(request.messageText);
            return 0;
        });
        sync.setPage([this](const QString &event, std::function<void(bool)> completion) {
            events.append(event);
            if (completion)
                completion(pageSucceeds);
        });
    }
    void TearDown() override
    {
        platform::AlertPresenter::setScriptedResponder({});
        document->destroy();
        KPOnline::install(nullptr);
    }

    static const KPTaskSupport *tasks() { return KPTaskSupport::installed(); }
    int marked() const
    {
        int count = 0;
        for (const auto &branch : branches)
            count += tasks()->isOnlineTask(branch->taskNode().get()) ? 1 : 0;
        return count;
    }

    MemoryStore store;
    KPOnline online { &store };
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    std::shared_ptr<KPBranchNode> branches[2];
    ZTHostTaskSync sync { document.get() };
    QStringList events;
    QStringList alerts;
    bool pageSucceeds = false;
};

TEST_F(TaskSyncTest, AFailedDisableKeepsTheMarksAndASuccessfulOneClearsThem)
{
    sync.syncDisable();
    EXPECT_EQ(events, QStringList({ "tasksyncclear" }));
    EXPECT_EQ(marked(), 2);
    pageSucceeds = true;
    sync.syncDisable();
    EXPECT_EQ(marked(), 0);

    // Without a page nothing is cleared either.
    tasks()->setOnlineTask(branches[0]->taskNode().get(), true);
    ZTHostTaskSync unloaded(document.get());
    unloaded.syncDisable();
    EXPECT_EQ(marked(), 1);
}

TEST_F(TaskSyncTest, SyncAllNeedsMarkedTasksAndThePagesReportsReachTheDocument)
{
    sync.syncAll();
    EXPECT_EQ(events, QStringList({ "tasksync" }));
    for (const auto &branch : branches)
        tasks()->setOnlineTask(branch->taskNode().get(), false);
    sync.syncAll();
    EXPECT_EQ(events.size(), 1);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains("does not have any tasks marked"));

    // Only the two report keys are taken from the page.
    sync.setData(QStringLiteral("TaskSyncIn"), QStringLiteral("3"));
    sync.setData(QStringLiteral("Anything"), QStringLiteral("x"));
    EXPECT_EQ(sync.dataForKey(QStringLiteral("TaskSyncIn")), QStringLiteral("3"));
    EXPECT_TRUE(sync.dataForKey(QStringLiteral("Anything")).isEmpty());

    // No task service set: no page address, and the task API root is empty.
    EXPECT_TRUE(sync.URL().isEmpty());
    EXPECT_TRUE(sync.dataForKey(QStringLiteral("taskapiurl")).isEmpty());
    KPOnlineTaskSyncSupport support;
    EXPECT_FALSE(support.isTaskSyncAvailable());
}

// The page's bridge over a page that answers every evaluation at once.
class TaskSyncPageTest : public TaskSyncTest
{
protected:
    void SetUp() override
    {
        TaskSyncTest::SetUp();
        online.account().researchApiUrl = QStringLiteral("https://tasks.example/api/");
        handler.attachToHost(&page);
        handler.didFinishNavigation();
        handler.setDocumentNode(document.get());
        sync.setPage([this](const QString &event, std::function<void(bool)> completion) {
            handler.sendEvent(event, std::move(completion));
        });
        call({ { "_0", "setComSpec" },
            { "comspec",
                QVariantMap { { "version", "1.0.200" },
                    { "functions",
                        QVariantList { QVariantMap { { "name", "getData" } }, QVariantMap { { "name", "setData" } },
                            QVariantMap { { "name", "getMarkedTasks" } } } } } } });
    }
    void TearDown() override
    {
        handler.detachFromHost();
        TaskSyncTest::TearDown();
    }
    QVariantMap call(QVariantMap body)
    {
        body.insert("#", ++id);
        handler.receiveScriptMessage("zthost", postText(body));
        return page.lastReply();
    }
    void setData(const QString &name, const QString &value)
    {
        call({ { "_0", "setData" }, { "name", name }, { "val", value } });
    }
    int eventsSent(const QString &name) const
    {
        return int(page.scripts.filter(QStringLiteral("hostEvent(\"%1\"").arg(name)).size());
    }

    FakeHostPage page;
    ZTHostTaskSyncPage handler { &sync, QStringLiteral("TS") };
    int id = 0;
};

TEST_F(TaskSyncPageTest, ResizeShowsThePanelOnceAndEndmodalTakesItDown)
{
    const struct
    {
        const char *text;
        QSize size;
    } cases[] = {
        { "600,450", { 600, 450 } },
        { "600", { 400, 200 } },
        { "600,", { 400, 200 } },
        { "5,6,7", { 400, 200 } },
        { "wide,high", { 400, 200 } },
        { "100000,100000", { 4096, 4096 } },
    };
    for (const auto &c : cases) {
        setData("Resize", c.text);
        ASSERT_TRUE(sync.panel()) << c.text;
        EXPECT_EQ(sync.panel()->size(), c.size) << c.text;
        EXPECT_TRUE(sync.panel()->isVisible()) << c.text;
        EXPECT_EQ(sync.panel()->windowModality(), Qt::WindowModal);
        // A panel keeps its first size; a later request only shows it again.
        sync.panel()->hide();
        setData("Resize", "700,500");
        EXPECT_EQ(sync.panel()->size(), c.size) << c.text;
        EXPECT_TRUE(sync.panel()->isVisible()) << c.text;
        setData("endmodal", "ok");
        EXPECT_FALSE(sync.panel()) << c.text;
    }
    // "endmodal" with no panel does nothing; the page's other keys are not stored.
    setData("endmodal", "ok");
    EXPECT_FALSE(sync.panel());
    EXPECT_TRUE(call({ { "_0", "getData" }, { "name", "Resize" } }).value("@").toString().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(TaskSyncPageTest, ThePageReadsTheTaskRootAndTheMarkedTasks)
{
    EXPECT_EQ(call({ { "_0", "getData" }, { "name", "taskapiurl" } }).value("@").toString(),
        QStringLiteral("https://tasks.example/api/"));
    branches[1]->setTitle(QStringLiteral("Write report"));
    tasks()->setOnlineTask(branches[0]->taskNode().get(), false);
    const QVariantList marked = call({ { "_0", "getMarkedTasks" } }).value("@").toList();
    ASSERT_EQ(marked.size(), 1);
    EXPECT_EQ(marked[0].toMap().value("oid").toString(), branches[1]->uniqueId());
    EXPECT_EQ(marked[0].toMap().value("title").toString(), QStringLiteral("Write report"));

    // What the page reports reaches the document's observers' data.
    setData("TaskSyncOut", "1");
    EXPECT_EQ(sync.dataForKey("TaskSyncOut"), QStringLiteral("1"));
}

TEST_F(TaskSyncPageTest, TheMarksGoOnlyWhenThePageTakesTheClearEvent)
{
    const struct
    {
        QVariant answer;
        QString failure;
        int marksLeft;
    } cases[] = {
        { false, {}, 2 }, // the page refused
        { QVariant(), {}, 2 }, // the script threw: the wrapper answers nothing true
        { true, QStringLiteral("evaluation failed"), 2 },
        { true, {}, 0 },
    };
    for (const auto &c : cases) {
        for (const auto &branch : branches)
            tasks()->setOnlineTask(branch->taskNode().get(), true);
        page.answer = c.answer;
        page.failure = c.failure;
        sync.syncDisable();
        EXPECT_EQ(marked(), c.marksLeft) << c.answer.toString().toStdString() << c.failure.toStdString();
    }
    EXPECT_EQ(eventsSent("tasksyncclear"), 4);

    for (const auto &branch : branches)
        tasks()->setOnlineTask(branch->taskNode().get(), true);
    // Incoming and outgoing go even while plain events are off; "tasksync" does not.
    handler.setDisableHostEvent(true);
    sync.syncIncoming();
    sync.syncOutgoing();
    sync.syncAll();
    EXPECT_EQ(eventsSent("tasksyncin"), 1);
    EXPECT_EQ(eventsSent("tasksyncout"), 1);
    EXPECT_EQ(eventsSent("tasksync"), 0);
    handler.setDisableHostEvent(false);
    sync.syncAll();
    sync.syncCancel();
    EXPECT_EQ(eventsSent("tasksync"), 1);
    EXPECT_EQ(eventsSent("cancel"), 1);
}

// The task pages' one request: to the task API root and under it only.
TEST_F(TaskSyncTest, TaskRequestsStayUnderTheTaskRoot)
{
    StubServer server([](const StubServer::Request &request) {
        StubServer::Reply reply;
        if (request.path.endsWith("/text"))
            reply.body = "not json";
        else
            reply.body = R"({"tasks":[{"title":"a"}]})";
        return reply;
    });
    KPAccount &account = online.account();
    account.researchApiUrl = server.root() + QStringLiteral("/api/v1");
    account.accessToken = QStringLiteral("task-token");

    const struct
    {
        const char *method;
        const char *path;
        bool sent;
        const char *error; // a part of the error text; empty for a reply
    } cases[] = {
        { "GET", "tasks", true, "" },
        { "post", "tasks/clear", true, "" },
        { "GET", "text", true, "other than JSON" },
        { "GET", "../admin", false, "outside the task service" },
        { "GET", "tasks/%2e%2e/%2e%2e/admin", false, "outside the task service" },
        { "GET", "/api/v1/tasks", false, "outside the task service" },
        { "GET", "//elsewhere.example/api/v1/tasks", false, "outside the task service" },
        { "GET", "https://elsewhere.example/api/v1/tasks", false, "outside the task service" },
        { "PATCH", "tasks", false, "unknown request method" },
    };
    for (const auto &c : cases) {
        const qsizetype before = server.requests.size();
        bool done = false;
        int status = 0;
        QJsonValue body;
        QString error;
        ZTHostTaskSync::taskRequest(QLatin1String(c.method), QLatin1String(c.path), QJsonObject { { "x", 1 } },
            &server, [&](int s, const QJsonValue &b, const QString &e) {
                done = true;
                status = s;
                body = b;
                error = e;
            });
        ASSERT_TRUE(StubServer::waitFor([&] { return done; })) << c.path;
        EXPECT_EQ(server.requests.size() - before, c.sent ? 1 : 0) << c.path;
        if (*c.error) {
            EXPECT_TRUE(error.contains(QLatin1String(c.error))) << c.path << ": " << error.toStdString();
            continue;
        }
        EXPECT_TRUE(error.isEmpty()) << c.path << ": " << error.toStdString();
        EXPECT_EQ(status, 200);
        EXPECT_EQ(body.toObject().value("tasks").toArray().size(), 1);
        const StubServer::Request &sent = server.requests.last();
        EXPECT_EQ(sent.method, QByteArray(c.method).toUpper());
        EXPECT_EQ(sent.path, "/api/v1/" + QByteArray(c.path));
        EXPECT_EQ(sent.headers.value("authorization"), "Bearer task-token");
    }

    // Signed out, nothing goes.
    const qsizetype sent = server.requests.size();
    account.accessToken.clear();
    QString error;
    ZTHostTaskSync::taskRequest("GET", "tasks", {}, &server, [&](int, const QJsonValue &, const QString &e) { error = e; });
    ASSERT_TRUE(StubServer::waitFor([&] { return !error.isEmpty(); }));
    EXPECT_EQ(server.requests.size(), sent);
}

TEST_F(TaskSyncTest, TaskPagesComeFromTheVerifiedBundlesOnlyWithATaskService)
{
    EXPECT_TRUE(ZTHostTaskSync::manageTasksURL().isEmpty());
    online.account().researchApiUrl = QStringLiteral("https://tasks.example/api/");
    online.account().webRev = QStringLiteral("7");
    for (const QUrl &url : { sync.URL(), ZTHostTaskSync::manageTasksURL() }) {
        EXPECT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        EXPECT_EQ(QUrlQuery(url).queryItemValue("rev"), QStringLiteral("7"));
        EXPECT_EQ(QUrlQuery(url).queryItemValue("platform"), QStringLiteral("linux"));
    }
    EXPECT_TRUE(sync.URL().path().endsWith("/tasksync/index.html"));
    EXPECT_TRUE(ZTHostTaskSync::manageTasksURL().path().endsWith("/tasksbackstage/index.html"));

    // A developer's address holds only in developer mode and only on this machine.
    const struct
    {
        bool devMode;
        const char *address;
        bool taken;
    } cases[] = {
        { true, "http://127.0.0.1:9/ts/index.html", true },
        { false, "http://127.0.0.1:9/ts/index.html", false },
        { true, "https://pages.example/ts/index.html", false },
    };
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    for (const auto &c : cases) {
        KPApplication::setDevMode(c.devMode);
        defaults.setString(QStringLiteral("tasksync_url"), QLatin1String(c.address));
        defaults.setString(QStringLiteral("tasksystem_url"), QLatin1String(c.address));
        for (const QUrl &url : { sync.URL(), ZTHostTaskSync::manageTasksURL() }) {
            EXPECT_EQ(url.adjusted(QUrl::RemoveQuery) == QUrl(QLatin1String(c.address)), c.taken) << c.address;
            EXPECT_EQ(QUrlQuery(url).queryItemValue("rev"), QStringLiteral("7"));
        }
    }
    KPApplication::setDevMode(false);
    defaults.removeObject(QStringLiteral("tasksync_url"));
    defaults.removeObject(QStringLiteral("tasksystem_url"));
}

// The shipped task pages in real web views against a stand-in task service.
TEST_F(TaskSyncTest, TheShippedPagesSynchroniseThroughTheHost)
{
    QList<QJsonObject> posted;
    StubServer server([&](const StubServer::Request &request) {
        StubServer::Reply reply;
        if (request.method == "POST") {
            posted.append(QJsonDocument::fromJson(request.body).object());
            reply.body = R"({"accepted":2})";
        } else {
            reply.body = R"({"tasks":[{"title":"one"},{"title":"two"},{"title":"three"}]})";
        }
        return reply;
    });
    online.account().researchApiUrl = server.root() + QStringLiteral("/api/");
    online.account().accessToken = QStringLiteral("task-token");
    branches[0]->setTitle(QStringLiteral("Plan"));

    ZTHostTaskSync live(document.get());
    ASSERT_TRUE(live.connect());
    // Given while the page still loads, the command goes once it has loaded.
    live.syncAll();
    ASSERT_TRUE(waitUntil([&] { return !live.dataForKey("TaskSyncIn").isEmpty(); }))
        << "requests: " << server.requests.size() << ", the page asked for room: " << (live.panel() != nullptr);
    ASSERT_EQ(posted.size(), 1);
    const QJsonArray sent = posted[0].value("tasks").toArray();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].toObject().value("title").toString(), QStringLiteral("Plan"));
    EXPECT_EQ(live.dataForKey("TaskSyncOut"), QStringLiteral("2"));
    EXPECT_EQ(live.dataForKey("TaskSyncIn"), QStringLiteral("3"));
    EXPECT_FALSE(live.panel()) << "nothing went wrong, so the page asked for no room";

    // The task system window loads its page anew after being closed.
    ZTTasksBackstagePanel &window = ZTTasksBackstagePanel::shared();
    for (int shown = 1; shown <= 2; ++shown) {
        const qsizetype before = server.requests.size();
        ASSERT_TRUE(window.showWindow());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Task System"));
        ASSERT_TRUE(waitUntil([&] { return server.requests.size() > before; }));
        EXPECT_EQ(server.requests.last().method, "GET");
        window.close();
        EXPECT_FALSE(window.host());
    }
    live.destroy();
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The panel sits over the active window, which may close while it shows.
TEST_F(TaskSyncTest, AWindowClosedUnderThePanelLeavesItsPageToTheNextRun)
{
    StubServer server([](const StubServer::Request &) { return StubServer::Reply { 200, "{}" }; });
    online.account().researchApiUrl = server.root() + QStringLiteral("/api/");
    ZTHostTaskSync live(document.get());
    ASSERT_TRUE(live.connect());
    auto *window = new QWidget;
    window->show();
    QApplication::setActiveWindow(window);
    live.setData(QStringLiteral("Resize"), QStringLiteral("600,450"));
    ASSERT_TRUE(live.panel());
    ASSERT_EQ(live.panel()->parentWidget(), window);
    const QPointer<QWidget> page = live.host()->pageWidget();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->window(), live.panel());

    delete window;
    EXPECT_FALSE(live.panel());
    ASSERT_TRUE(page) << "the page went with the window";
    EXPECT_FALSE(page->parentWidget());
    // The page's next request for room shows it again.
    live.setData(QStringLiteral("Resize"), QStringLiteral("600,450"));
    ASSERT_TRUE(live.panel());
    EXPECT_EQ(page->window(), live.panel());
    live.destroy();
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
