/*
 * Drives the Research pane as an application would, with two local stub servers: one serves the
 * research page, the other plays the research service that the account points to. The fixture
 * installs a signed-in account and the pane controller, and tests change that account between
 * steps to see how the pane, the window's entries and the capture client react. Results are read
 * where they come out: the page reports through its title, the servers keep the requests they got,
 * and alerts are collected as text. The account, the controller, the alert responder and the
 * external opener are process-wide, so the fixture has to undo them after each test.
 */
#include "OnlineTestSupport.h"
#include "capture/KPCaptureCoordinator.h"
#include "capture/KPCaptureSourceItem.h"
#include "inspectors/KPInspectorManager.h"
#include "online/KPOnline.h"
#include "package/KPDocument.h"
#include "window/KPInspectorManaging.h"
#include "window/KPToolbar.h"
#include "window/KPWindowController.h"
#include "window/QNToolbarItem.h"
#include "online/KPOnline.h"
#include "online/ZTAPanelController.h"
#include "online/ZTHostResearchAPI.h"
#include "platform/AlertPresenter.h"
#include "webhost/ZTWebView.h"
#include "webhost/ZTWebViewHost.h"
#include "window/KPWindowServices.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QImage>
#include <QMainWindow>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

namespace {

// A stand-in research page: it becomes ready at the third time the host
// asks, shows what it was handed in its title, and calls the host's
// "openUrl" through the bridge once it has the token.
const QByteArray StandInPage = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>research</title><script>
var asks = 0, got = {}, replies = 0;
Object.defineProperty(window, 'Ready', { get: function () { asks++; return asks >= 3; } });
function show() { document.title = 'asks:' + asks + ' api:' + got.api + ' user:' + got.user + ' token:' + got.token + ' online:' + got.online + ' replies:' + replies; }
function SetResearchApiUrl(v) { got.api = v; }
function SetUserId(v) { got.user = v; }
function SetToken(v) { got.token = v; show(); if (v === 'STALE') throw new Error('stale'); }
function SetOnline(v) {
  got.online = v; show();
  var post = window.webkit.messageHandlers.zthost.postMessage;
  window.zthost_reply = function (reply) { if (reply['#'] === 2 && !('!' in reply)) { replies++; show(); } };
  post({ '#': 1, '_0': 'setComSpec', comspec: { version: '1.0.200', functions: [{ name: 'openUrl', args: [{ name: 'url', type: 'string' }] }] } });
  post({ '#': 2, '_0': 'openUrl', url: 'https://example.org/' });
}
</script></head><body><p>research</p></body></html>
)html";

// Members are destroyed in reverse order, so the store outlives the KPOnline that was given its
// address, and the window services go last. Both servers start with no requests in each test,
// which lets a test count them from zero.
class ResearchPaneTest : public ::testing::Test
{
protected:
    // The windows learn whether research is there as the online services tell them.
    KPWindowServicesScope services;
    // Leaves a session in which research is fully available. Each test then takes away or changes
    // just the part it is about.
    void SetUp() override
    {
        // A function is stored here, not its result, so a window that validates its entries later
        // gets an answer for the account as it stands then.
        services->isResearchAvailable = &ZTAPanelController::isResearchAvailable;
        // Only a "/research" address with a query counts as the page. Every other path gets a 404,
        // so a wrongly built address shows up as a page that never reports.
        stub.setHandler([](const StubServer::Request &request) {
            StubServer::Reply reply;
            if (request.path.startsWith("/research?")) {
                reply.body = StandInPage;
                reply.contentType = "text/html; charset=utf-8";
            } else {
                reply.status = 404;
                reply.body = "{\"title\":\"no such page\"}";
            }
            return reply;
        });
        // A reference, not a copy: what the tests later write to online.account() is what the pane
        // and the capture client work with.
        KPAccount &account = online.account();
        account.accessToken = QStringLiteral("RESEARCH-TOKEN");
        account.userId = QStringLiteral("user-7");
        account.enableResearch = true;
        account.zentalyOnlineUrl = stub.root() + QStringLiteral("/");
        account.researchApiUrl = api.root();
        KPOnline::install(&online);
        ZTAPanelController::install();
        // Answers each alert at once with 0, so no test waits for a click. The lambda holds the
        // fixture's address and must be removed before the fixture goes.
        platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &request) {
            alerts.append(request.messageText);
            return 0;
        });
    }
    // Undoes SetUp in reverse: the controller goes first, while the online object it works with is
    // still installed.
    void TearDown() override
    {
        ZTAPanelController::uninstall();
        KPOnline::install(nullptr);
        platform::AlertPresenter::setScriptedResponder({});
        // One test installs an opener that writes to a local list by reference. That list is gone
        // by now, so the opener must not stay behind for the next test.
        ZTWebViewHost::setExternalOpener({});
        // Web views go on the next turn of the loop, before their profile.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Gives the service's requests as "METHOD path" in order of arrival, so one comparison checks
    // what was called, how often and in which order.
    QStringList apiPaths() const
    {
        QStringList list;
        for (const auto &request : api.requests)
            list.append(QString::fromLatin1(request.method + ' ' + request.path));
        return list;
    }

    MemoryStore store;
    KPOnline online { &store };
    StubServer stub; // the research page's origin
    StubServer api; // the research service
    QStringList alerts;
};

} // namespace

TEST_F(ResearchPaneTest, TheStandInPageIsHandedTheSessionOnceReadyAndEveryNewToken)
{
    // The pane is built after SetUp has filled the account, since the page's address and the
    // values handed to the page come from there.
    ZTAPanelController pane;
    QWidget *container = pane.inspectorView();
    ASSERT_TRUE(pane.host()) << "the loopback page is the research page";
    auto *view = qobject_cast<ZTWebView *>(pane.webView());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->parentWidget(), container);
    EXPECT_EQ(view->page()->profile(), ZTHostResearchAPI::profile());

    // Asked every half second until the page is ready (the third ask), then never again.
    const QString handed = QStringLiteral("asks:3 api:%1 user:user-7 token:RESEARCH-TOKEN online:true").arg(api.root());
    // The page updates its title first in SetToken, while online is still undefined, and again in
    // SetOnline. Waiting for the whole text through "online:true" skips that half-finished title.
    // Only the start is compared because the reply count at the end still changes.
    ASSERT_TRUE(StubServer::waitFor([&] { return view->title().startsWith(handed); }, 30000)) << view->title().toStdString();
    // The page's own call through the bridge is answered, and does nothing.
    ASSERT_TRUE(StubServer::waitFor([&] { return view->title().endsWith(QStringLiteral("replies:1")); }));
    // Ready stays true after the third ask, so one more ask would hand everything over again and
    // the title would read "asks:4". Two full retry intervals give such an ask time to happen.
    QTest::qWait(2 * ZTHostResearchAPI::RetryMs);
    EXPECT_TRUE(view->title().startsWith(QStringLiteral("asks:3 "))) << view->title().toStdString();

    // A renewed token reaches the page; one the page does not take reloads it.
    online.account().accessToken = QStringLiteral("RENEWED");
    Q_EMIT online.authChanged();
    ASSERT_TRUE(StubServer::waitFor([&] { return view->title().contains(QStringLiteral("token:RENEWED")); }));
    // Counts loads of the page itself by the same path prefix the stub answers to. Requests that
    // got the 404 do not add to it.
    const auto pageLoads = [&] {
        return std::count_if(stub.requests.cbegin(), stub.requests.cend(),
            [](const StubServer::Request &r) { return r.path.startsWith("/research?"); });
    };
    // Still one load: the renewed token got in by script, into the page that was already open.
    EXPECT_EQ(pageLoads(), 1);
    // SetToken in the page throws for exactly this value. The failed script is what leads to the
    // second load.
    online.account().accessToken = QStringLiteral("STALE");
    Q_EMIT online.authChanged();
    ASSERT_TRUE(StubServer::waitFor([&] { return pageLoads() == 2; }));
    // Nothing of the session went to the page's origin or anywhere else in a request.
    for (const auto &request : stub.requests)
        EXPECT_FALSE(request.headers.contains("authorization"));
    // The page is told the service's address but never calls it, and the pane makes no call of its
    // own when it hands the session over.
    EXPECT_TRUE(api.requests.isEmpty());
}

TEST_F(ResearchPaneTest, OnlyTheResearchPagesOriginIsShownOrGetsTheBridge)
{
    // A second local server differs from the page's server in its port, which is enough to make it
    // another origin. Its request list shows whether anything reached it.
    StubServer other;
    QList<QUrl> opened;
    ZTWebViewHost::setExternalOpener([&](const QUrl &url) { opened.append(url); });
    const QUrl page = QUrl(stub.root() + QStringLiteral("/research"));

    {
        // This host lives only within the block and has no pane, so the address rules are checked
        // directly on it.
        ZTWebViewHost host(new ZTHostResearchAPI);
        EXPECT_FALSE(host.setServiceOrigin(QUrl(QStringLiteral("http://research.example/")), ZTHostResearchAPI::profile()))
            << "plain http away from loopback";
        // The earlier refusal leaves the host usable: the loopback page is accepted on the next
        // call.
        ASSERT_TRUE(host.setServiceOrigin(page, ZTHostResearchAPI::profile()));
        // Each address differs from the service origin in port, host or scheme. Three of them even
        // carry the right path, so a matching path must not be enough.
        for (const QString &elsewhere : QStringList { other.root() + QStringLiteral("/research"), QStringLiteral("https://example.org/research"),
                 QStringLiteral("zthost://about/research"), QStringLiteral("file:///etc/hosts") })
            EXPECT_FALSE(host.load(QUrl(elsewhere))) << elsewhere.toStdString();
        EXPECT_FALSE(host.acceptsMessagesFrom(QUrl(other.root() + QStringLiteral("/research"))));
        // Messages are judged by origin only; path and query are free, as "/any?x=1" shows.
        EXPECT_TRUE(host.acceptsMessagesFrom(QUrl(stub.root() + QStringLiteral("/any?x=1"))));
        // This address is plain http on loopback, just like the one accepted above, so the refusal
        // comes from the timing and not from the address.
        EXPECT_FALSE(host.setServiceOrigin(QUrl(other.root()), ZTHostResearchAPI::profile())) << "once the view exists";
    }

    // The page navigating to another origin stays where it is.
    ZTAPanelController pane;
    pane.inspectorView();
    auto *view = qobject_cast<ZTWebView *>(pane.webView());
    ASSERT_TRUE(view);
    // A token in the title means the page has loaded and been handed the session, so the scripts
    // below run inside the real page.
    ASSERT_TRUE(StubServer::waitFor([&] { return view->title().contains(QStringLiteral("token:")); }, 30000));
    // The target has the path and query of a proper research page, which leaves the origin as the
    // only difference. The closing 1 gives the script a plain number as its value.
    pane.host()->handler()->jsEval(QStringLiteral("location.href = '%1/research?platform=linux'; 1").arg(other.root()));
    pane.host()->handler()->jsEval(QStringLiteral("location.href = 'https://example.org/more'; 1"));
    ASSERT_TRUE(StubServer::waitFor([&] { return !opened.isEmpty(); }));
    // An exact comparison: the https address is passed to the opener once, while the one on the
    // other local server is not passed on at all.
    EXPECT_EQ(opened, QList<QUrl> { QUrl(QStringLiteral("https://example.org/more")) });
    // Gives a request that is merely late the time to arrive; without the wait the empty list
    // would prove little.
    QTest::qWait(300);
    EXPECT_TRUE(other.requests.isEmpty());
    EXPECT_EQ(view->url().port(), QUrl(stub.root()).port());

    // An online root that is plain http elsewhere gets no page at all.
    online.account().zentalyOnlineUrl = QStringLiteral("http://maps.example/");
    ZTAPanelController remote;
    // With no host there is no web view either. The pane shows a label instead, and its text names
    // https as what is missing.
    EXPECT_FALSE(remote.host());
    auto *notice = remote.inspectorView()->findChild<QLabel *>();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->text().contains(QStringLiteral("https")));
}

TEST_F(ResearchPaneTest, WithoutAnAddressOrTheResearchSwitchNothingIsOfferedOrSent)
{
    // The address is removed before the pane is made, so the pane has nothing to load from the
    // start.
    online.account().zentalyOnlineUrl.clear();
    ZTAPanelController pane;
    auto *notice = pane.inspectorView()->findChild<QLabel *>();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->text().contains(QStringLiteral("not configured"))) << notice->text().toStdString();
    EXPECT_FALSE(pane.host());

    // Capturing does not depend on the page's address: with the switch still on, the shared
    // controller remains a capture client although the pane has only a notice to show.
    EXPECT_TRUE(KPCaptureCoordinator::defaultClients().contains(ZTAPanelController::sharedController()));
    // Now the service address is missing too. The client still exists, but a text for target 7,
    // which is otherwise accepted, is turned down.
    online.account().researchApiUrl.clear();
    KPCapturedResource text { KPCapturedResource::Text, QStringLiteral("words"), {} };
    EXPECT_FALSE(ZTAPanelController::sharedCaptureClient()->addCapturedResource(text, 7));

    // The switch decides whether there is a client at all: the pointer becomes null and the
    // controller drops out of the default list. Callers must therefore test sharedCaptureClient()
    // before using it.
    online.account().enableResearch = false;
    EXPECT_EQ(ZTAPanelController::sharedCaptureClient(), nullptr);
    EXPECT_FALSE(KPCaptureCoordinator::defaultClients().contains(ZTAPanelController::sharedController()));
    EXPECT_FALSE(pane.isApplicable());
    QTest::qWait(100);
    EXPECT_TRUE(stub.requests.isEmpty());
    EXPECT_TRUE(api.requests.isEmpty());
}

// A window's Research segment and View menu item are off, and say what
// research needs, until the signed-in account includes it; then the segment
// shows the Research pane.
TEST_F(ResearchPaneTest, TheWindowsResearchEntriesSayWhatTheyNeed)
{
    KPInspectorManager::install(services.services());
    KPDocument document;
    ASSERT_TRUE(document.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    auto controller = std::make_unique<KPWindowController>();
    controller->setDocument(&document);
    controller->window()->resize(1500, 800);
    controller->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    ASSERT_TRUE(controller->toolbar());
    QNToolbarItem *panes = controller->toolbar()->itemWithIdentifier(QStringLiteral("KPInspector"));
    ASSERT_TRUE(panes && panes->segments());
    QAbstractButton *research = panes->segments()->button(KPInspectorManaging::researchInspectorType);
    ASSERT_TRUE(research);
    // The menu item is found by its object name, so renaming that object breaks this lookup.
    QAction *menuItem = controller->window()->findChild<QAction *>(QStringLiteral("manageResearch"));
    ASSERT_TRUE(menuItem);
    KPInspectorManaging *manager = KPInspectorManaging::inspectorManager(controller.get());
    ASSERT_TRUE(manager);

    struct Case
    {
        const char *account;
        QString token;
        bool researchSwitch;
        QString says;
    };
    // The first case keeps the switch on but has no token, the second has a token but no switch.
    // Each condition alone must disable the entries, and each has its own wording.
    for (const Case &c : { Case { "signed out", {}, true, QStringLiteral("account that includes research") },
             Case { "without research", QStringLiteral("RESEARCH-TOKEN"), false,
                 QStringLiteral("does not include research") } }) {
        SCOPED_TRACE(c.account);
        online.account().accessToken = c.token;
        online.account().enableResearch = c.researchSwitch;
        // The toolbar takes in the changed account when it validates, so this call has to follow
        // each change before button state and tooltip are read.
        controller->toolbar()->validateVisibleItems();
        QTest::qWait(20);
        EXPECT_FALSE(research->isEnabled());
        EXPECT_TRUE(research->toolTip().contains(c.says)) << research->toolTip().toStdString();
        EXPECT_FALSE(controller->validateUserInterfaceItem(menuItem));
        EXPECT_TRUE(menuItem->toolTip().contains(c.says)) << menuItem->toolTip().toStdString();
        // A click on the disabled segment must leave the active inspector as it was.
        QTest::mouseClick(research, Qt::LeftButton);
        QTest::qWait(20);
        EXPECT_NE(manager->activeInspectorType(), KPInspectorManaging::researchInspectorType);
    }

    online.account().accessToken = QStringLiteral("RESEARCH-TOKEN");
    online.account().enableResearch = true;
    controller->toolbar()->validateVisibleItems();
    QTest::qWait(20);
    ASSERT_TRUE(research->isEnabled());
    // The whole tooltip is compared here, so nothing of the earlier explanation may remain once
    // research is available.
    EXPECT_EQ(research->toolTip(), QStringLiteral("Research"));
    EXPECT_TRUE(controller->validateUserInterfaceItem(menuItem));
    QTest::mouseClick(research, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(manager->activeInspectorType(), KPInspectorManaging::researchInspectorType);
    EXPECT_TRUE(research->isChecked());
    auto *shown = KPInspectorManager::forController(controller.get());
    ASSERT_TRUE(shown);
    const auto *pane = qobject_cast<ZTAPanelController *>(shown->inspectorForName(QStringLiteral("ZTAPanelController")));
    ASSERT_TRUE(pane);
    EXPECT_TRUE(pane->isApplicable());

    // The window goes here, and with it the button, menu item and pane that the raw pointers above
    // refer to; none may be used after this.
    controller.reset();
}

TEST_F(ResearchPaneTest, ACaptureSentToResearchBecomesANoteInOrder)
{
    int ids = 0;
    // Each request gets the next number, whatever it asks for. The note takes id1 and initupload
    // id2, which is why the expected upload path ends in "file/id2".
    api.setHandler([&](const StubServer::Request &) {
        StubServer::Reply reply;
        reply.body = QJsonDocument(QJsonObject { { QStringLiteral("id"), QStringLiteral("id%1").arg(++ids) } }).toJson();
        return reply;
    });
    KPCaptureClientInterface *research = ZTAPanelController::sharedCaptureClient();
    ASSERT_TRUE(research);
    EXPECT_EQ(research->targetType(), 1);
    EXPECT_EQ(research->allowTargetsForType(KPCapturedResource::Image), QList<int> { 6 });
    // A resource of type None yields no list at all, which is a different answer from an empty
    // list.
    EXPECT_EQ(research->allowTargetsForType(KPCapturedResource::None), std::nullopt);

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    struct Case
    {
        const char *name;
        KPCapturedResource item;
        int target;
        QStringList paths; // empty: refused before anything is sent
    };
    const QStringList cited { "PUT /api/v1/note", "POST /api/v1/file/initupload", "PUT /api/v1/file/id2",
        "POST /api/v1/file/attach", "PUT /api/v1/source", "PUT /api/v1/citation" };
    // The text has an address, so all six requests follow. The picture has none and stops after
    // the attach step, the first four. The last case pairs a picture with target 7, while pictures
    // allow only 6.
    const Case cases[] = {
        { "text with an address", { KPCapturedResource::Text, platform::AttributedString(QStringLiteral("Quoted")),
              { { kMetaKeyURL, QStringLiteral("https://site.example/a") }, { kMetaKeyColor, QStringLiteral("#f8fd89") } } },
            7, cited },
        { "picture", { KPCapturedResource::Image, picture, { { kMetaKeyTitle, QStringLiteral("Red") } } }, 6, cited.mid(0, 4) },
        { "picture as text", { KPCapturedResource::Image, picture, {} }, 7, {} },
    };
    for (const Case &c : cases) {
        api.requests.clear();
        // Numbering starts again for every case, or the upload path of the second one would no
        // longer be "file/id2".
        ids = 0;
        alerts.clear();
        const bool done = research->addCapturedResource(c.item, c.target);
        EXPECT_EQ(done, !c.paths.isEmpty()) << c.name;
        EXPECT_EQ(apiPaths(), c.paths) << c.name;
        if (c.paths.isEmpty()) {
            // The alert may appear only after addCapturedResource has returned, hence the wait.
            ASSERT_TRUE(StubServer::waitFor([&] { return !alerts.isEmpty(); })) << c.name;
            EXPECT_EQ(alerts.first(), QStringLiteral("Not supported research item"));
            continue;
        }
        EXPECT_EQ(api.requests.first().headers.value("authorization"), "Bearer RESEARCH-TOKEN") << c.name;
        const QJsonObject note = QJsonDocument::fromJson(api.requests.first().body).object();
        // The third request is the upload itself, so its body is the file's content and not JSON.
        const QByteArray bytes = api.requests.at(2).body;
        if (c.target == 7) {
            EXPECT_EQ(note.value(QStringLiteral("title")).toString(), QStringLiteral("Untitled text"));
            // "#f8fd89" gets full opacity and is sent as a signed 32-bit number: 0xFFF8FD89 is
            // 16317833 - 16777216 = -459383.
            EXPECT_EQ(note.value(QStringLiteral("color")).toInteger(), -459383);
            EXPECT_EQ(bytes, "Quoted");
        } else {
            EXPECT_EQ(note.value(QStringLiteral("title")).toString(), QStringLiteral("Red"));
            EXPECT_EQ(note.value(QStringLiteral("noteType")).toInt(), 2);
            EXPECT_FALSE(note.contains(QStringLiteral("color")));
            // The picture goes in as a QImage and has to be encoded on the way; FF D8 are the two
            // bytes a JPEG begins with.
            EXPECT_TRUE(bytes.startsWith("\xFF\xD8")) << "a JPEG";
        }
    }

    // A recorded audio note goes the same way, named for its format.
    api.requests.clear();
    ids = 0;
    // There is no address among the metadata, so again only the first four requests are made. The
    // bytes are passed through unchanged, and the ".wav" ending follows from the type "audio/wav".
    ZTAPanelController::uploadSoundNote("RIFF....WAVE", QStringLiteral("audio/wav"), { { kMetaKeyTitle, QStringLiteral("Idea") } });
    ASSERT_EQ(apiPaths(), cited.mid(0, 4));
    const QJsonObject file = QJsonDocument::fromJson(api.requests.at(1).body).object();
    EXPECT_TRUE(file.value(QStringLiteral("fileName")).toString().endsWith(QStringLiteral(".wav")));
    EXPECT_EQ(file.value(QStringLiteral("fileType")).toInt(), 4);
    EXPECT_EQ(api.requests.at(2).body, "RIFF....WAVE");
}
