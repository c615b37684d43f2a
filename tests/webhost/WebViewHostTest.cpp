/*
 * Tests the web view host with real pages: which address a view gets, what a page may load, how
 * page and handler call each other, and how drops and permission requests are passed on. Most
 * tests publish a small signed probe page as "kanban", load it and follow its progress by the
 * title that its script sets. Messages are numbered, so that replies find their caller. Page work
 * is asynchronous, so tests wait for a title or an answer. A host is destroyed before the objects
 * its handler uses.
 */
#include "FakeHostPage.h"
#include "SignedBundles.h"

#include "app/KPApplication.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "webhost/ZTWebView.h"
#include "webhost/ZTWebViewDist.h"
#include "webhost/ZTWebViewHost.h"
#include "webhost/document/ZTHostAPI.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// The smallest page that speaks the protocol: it declares "echo", calls it
// and shows the answer as its title; given a port, it also tries to reach a
// server there by fetch, image and script.
const QByteArray ProbePage = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>start</title><script src="probe.js"></script></head>
<body><p>probe</p><a id="out" href="https://example.org/" target="_blank">out</a></body></html>
)html";
// Each call gets the next number as '#' and its name as '_0', and its promise waits in `pending`
// under that number. A reply with '!' rejects the promise, one with '@' resolves it; testing with
// `in` lets an empty error still count as one. "echo" is called after setComSpec has been
// answered, so the title "echo:hello" means that both round trips worked. The requests to the port
// swallow their errors, since they are expected to fail.
const QByteArray ProbeScript = R"js(
var pending = {}, nextId = 1;
function call(name, args) {
  return new Promise(function (resolve, reject) {
    var id = nextId++;
    pending[id] = { resolve: resolve, reject: reject };
    window.webkit.messageHandlers.zthost.postMessage(Object.assign({ '#': id, '_0': name }, args || {}));
  });
}
window.zthost_reply = function (reply) {
  var p = pending[reply['#']];
  if (!p) return;
  delete pending[reply['#']];
  if ('!' in reply) p.reject(reply['!']); else p.resolve(reply['@']);
};
call('setComSpec', { comspec: { version: '1.0.200', functions: [{ name: 'echo', args: [{ name: 'text', type: 'string' }] }] } })
  .then(function () { return call('echo', { text: 'hello' }); })
  .then(function (v) { document.title = 'echo:' + v; });
var port = new URLSearchParams(location.search).get('port');
if (port) {
  var base = 'http://127.0.0.1:' + port + '/';
  fetch(base + 'fetch').catch(function () {});
  new Image().src = base + 'img';
  var s = document.createElement('script');
  s.src = base + 'script';
  document.head.appendChild(s);
}
)js";


// The smallest handler for the probe page: it binds the one function that the page declares.
class EchoHandler : public ZTHostHandler
{
public:
    EchoHandler()
    {
        // The function takes a single argument, "text", which arrives as the first item of the
        // list and is returned unchanged.
        bindFunction("echo", { { "text" } }, [](ZTHostMsg &, const QVariantList &args) { return args.at(0); });
    }
};

class WebViewHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZTWebViewDist::setBundleViewsFolder(bundles.path());
        ZTWebViewDist::setUpdatedViewsFolder(updates.path());
    }
    // Undoes the static settings, whichever of them a test used. The opener has to go because it
    // refers to a list local to its test.
    void TearDown() override
    {
        ZTWebViewDist::setBundleViewsFolder({});
        ZTWebViewDist::setUpdatedViewsFolder({});
        ZTWebViewHost::setExternalOpener({});
        KPApplication::setDevMode(false);
        // Web views go on the next turn of the loop; their pages must go
        // before the profile does at exit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Uses the name of a known view, so that the normal lookup finds the probe. Tests that need
    // the page call this themselves.
    void publishProbe()
    {
        signer.writeBundle(QDir(bundles.path()).filePath("kanban"), { { "index.html", ProbePage }, { "probe.js", ProbeScript } }, 1);
    }

    LogCapture log;
    BundleSigner signer;
    QTemporaryDir bundles;
    QTemporaryDir updates;
};

} // namespace

TEST_F(WebViewHostTest, BuildsViewAddressesFromTheVerifiedCopy)
{
    publishProbe();
    const QString folder = QDir(bundles.path()).filePath("kanban");
    const QUrl plain = ZTWebViewHost::urlForView("kanban");
    EXPECT_EQ(plain.adjusted(QUrl::RemoveQuery), QUrl::fromLocalFile(folder + "/index.html"));
    const QUrlQuery query(plain);
    EXPECT_EQ(query.queryItemValue("platform"), "linux");
    EXPECT_EQ(query.queryItemValue("lan"), ZTWebViewHost::language());
    // The theme depends on the desktop the test runs on, so either one will do.
    EXPECT_TRUE(QStringList({ "light", "dark" }).contains(query.queryItemValue("theme")));

    // A given item replaces the default of the same name and others are added: "lan" becomes "de",
    // "rev" is new, and platform and theme remain.
    const QUrlQuery german(ZTWebViewHost::urlForView("kanban", { { "lan", "de" }, { "rev", 3 } }));
    EXPECT_EQ(german.queryItemValue("lan"), "de");
    EXPECT_EQ(german.queryItemValue("rev"), "3");
    EXPECT_TRUE(german.hasQueryItem("platform") && german.hasQueryItem("theme"));

    // The item "_" names a path inside the view's folder in place of index.html, and the address
    // then has no query. A path that leads out of the folder is dropped, which leaves the folder
    // itself.
    EXPECT_EQ(ZTWebViewHost::urlForView("kanban", { { "_", "styles" } }), QUrl::fromLocalFile(folder + "/styles"));
    EXPECT_EQ(ZTWebViewHost::urlForView("kanban", { { "_", "../x" } }), QUrl::fromLocalFile(folder + "/"));
    // With no copy on disk the view gets an address in the host's own scheme, and "timelineweb"
    // shares the page of "timeline".
    EXPECT_EQ(ZTWebViewHost::urlForView("timelineweb").adjusted(QUrl::RemoveQuery), QUrl("zthost://about/timeline/index.html"));

    // Both written forms of Norwegian share the code "no", and the "C" locale counts as English.
    for (const auto &[locale, code] : std::initializer_list<std::pair<const char *, const char *>> {
             { "nb_NO", "no" }, { "nn_NO", "no" }, { "de_DE", "de" }, { "C", "en" } })
        EXPECT_EQ(ZTWebViewHost::languageFor(QLocale(locale)), code) << locale;

    // A developer's override counts in developer mode and for a loopback host only.
    QFile settings(QNLogger::makeFile("settings", "strings"));
    // Closed before the addresses are asked for, so that the overrides are on disk when they are
    // read.
    settings.open(QIODevice::WriteOnly);
    settings.write("\"kanban_url\" = \"http://127.0.0.1:9/dev/\";\n\"timeline_url\" = \"https://example.org/\";\n");
    settings.close();
    // Developer mode is still off, so the override for "kanban" has no effect.
    EXPECT_EQ(ZTWebViewHost::urlForView("kanban").adjusted(QUrl::RemoveQuery), QUrl::fromLocalFile(folder + "/index.html"));
    KPApplication::setDevMode(true);
    EXPECT_EQ(ZTWebViewHost::urlForView("kanban").adjusted(QUrl::RemoveQuery), QUrl("http://127.0.0.1:9/dev/index.html"));
    // The override for "timeline" names a host that is not loopback. It is ignored even in
    // developer mode, and the view keeps its usual address.
    EXPECT_EQ(ZTWebViewHost::urlForView("timeline").adjusted(QUrl::RemoveQuery), QUrl("zthost://about/timeline/index.html"));
}

TEST_F(WebViewHostTest, AVerifiedPageTalksToItsHandlerAndReachesNothingElse)
{
    publishProbe();
    QTcpServer server;
    // Listens on a free port without accepting anything, so a connection that got through would
    // show up as pending.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QList<QUrl> opened;
    // Collects the addresses, so that no browser is started.
    ZTWebViewHost::setExternalOpener([&](const QUrl &url) { opened.append(url); });

    auto *handler = new EchoHandler;
    ZTWebViewHost host(handler);
    host.webView()->show();
    // The port reaches the page in its query, which makes the probe script try its three requests.
    ASSERT_TRUE(host.load(ZTWebViewHost::urlForView("kanban", { { "port", server.serverPort() } })));
    ASSERT_TRUE(waitUntil([&] { return host.view()->title() == "echo:hello"; })) << host.view()->title().toStdString();
    ASSERT_TRUE(waitUntil([&] { return handler->isViewReady(); })) << log.lines("").join("\n").toStdString();
    EXPECT_EQ(handler->boundFunctionNames(), QStringList { "echo" });

    QString answered;
    // The value of the last expression is the answer, here 42. The assignment before it shows that
    // the script ran in the page itself.
    handler->jsEval("document.title = 'from host'; 41 + 1", [&](const QVariant &result, const QString &) {
        answered = result.toString();
    });
    ASSERT_TRUE(waitUntil([&] { return answered == "42"; }));
    EXPECT_EQ(host.view()->title(), "from host");
    QString agent;
    handler->jsEval("navigator.userAgent",
        [&](const QVariant &result, const QString &) { agent = result.toString(); });
    ASSERT_TRUE(waitUntil([&] { return !agent.isEmpty(); }));
    EXPECT_TRUE(agent.endsWith(" Zentaly/9.5")) << agent.toStdString();

    // The page tried fetch, an image and a script on the server: nothing connected.
    QTest::qWait(500);
    EXPECT_FALSE(server.hasPendingConnections());
    EXPECT_FALSE(server.waitForNewConnection(200));

    // A top-level navigation elsewhere stays put; https goes to the browser.
    handler->jsEval("location.href = 'https://example.org/elsewhere'");
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened.first(), QUrl("https://example.org/elsewhere"));
    // A plain http address is neither loaded nor handed to the opener, so the list keeps its one
    // entry.
    handler->jsEval("location.href = 'http://127.0.0.1:" + QString::number(server.serverPort()) + "/nav'");
    QTest::qWait(300);
    EXPECT_EQ(opened.size(), 1);
    // The page was given as a local file but is shown under the scheme "ztpage", and after both
    // attempts it is still there.
    EXPECT_EQ(host.view()->url().scheme(), "ztpage");
    EXPECT_FALSE(server.hasPendingConnections());

    host.destroy();
    // A second destroy() has to be harmless.
    host.destroy();
    EXPECT_EQ(host.handler(), nullptr);
}

// What is dropped on a page's view is what the page's "dropItems" then
// puts on the topic it names.
TEST_F(WebViewHostTest, ADropOnTheViewIsWhatThePagesDropItemsReads)
{
    auto document = std::make_shared<KPDocumentNode>();
    auto topic = std::make_shared<KPBranchNode>();
    document->addRootBranch(topic);
    auto *api = new ZTHostAPI;
    api->setDocumentNode(document.get());
    ZTWebViewHost host(api);
    host.webView()->resize(200, 200);
    host.webView()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.webView()));
    // Qt WebEngine handles input in an inner widget, which the view names as its focus proxy.
    // Events sent to the outer widget could pass it by.
    QWidget *target = host.view()->focusProxy() ? host.view()->focusProxy() : host.webView();
    QMimeData dropped;
    dropped.setText(QStringLiteral("Dropped words"));
    const QPointF at(50, 50);
    // A drag reaches a widget as enter, move and drop, in that order. The events hold plain
    // pointers to the mime data, which therefore has to outlive them.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &dropped, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &dropped, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);

    // Plays the part of the page's script: the message goes straight to the handler as JSON, with
    // the same '#' and '_0' keys that the probe script uses.
    const auto call = [&](const QVariantMap &message) {
        api->receiveScriptMessage(QStringLiteral("zthost"),
            QString::fromUtf8(QJsonDocument::fromVariant(message).toJson(QJsonDocument::Compact)));
    };
    // The function has to be declared before it is called, as the probe page does with "echo".
    call({ { "#", 1 }, { "_0", "setComSpec" },
        { "comspec",
            QVariantMap { { "version", "1.0.200" },
                { "functions", QVariantList { QVariantMap { { "name", "dropItems" } } } } } } });
    // The message names a type and a topic but carries no text. The words can only come from the
    // drop that the host kept.
    call({ { "#", 2 }, { "_0", "dropItems" },
        { "options",
            QVariantMap {
                { "preferredDropType", "text" }, { "targetObjectId", topic->uniqueId() } } } });
    // An ASSERT, because first() needs a note to be there. There is no wait: the message has been
    // handled when the call returns.
    ASSERT_EQ(topic->textnotes().size(), 1);
    EXPECT_EQ(qobject_cast<KPCommentNode *>(topic->textnotes().first().get())->textString(),
        QStringLiteral("Dropped words"));
    // The handler holds a plain pointer to the document, so the host goes first.
    host.destroy();
    document->destroy();
}

TEST_F(WebViewHostTest, APageOutsideAVerifiedCopyLoadsNothing)
{
    publishProbe();
    // Changes the script and leaves index.html as it was: one altered file is enough to refuse the
    // whole copy.
    QFile page(QDir(bundles.path()).filePath("kanban/probe.js"));
    page.open(QIODevice::Append);
    page.write("\n");
    page.close();
    auto *handler = new EchoHandler;
    ZTWebViewHost host(handler);
    // The three ways in are by view name, by the file's own address and by a web address. None of
    // them loads.
    EXPECT_FALSE(host.load(ZTWebViewHost::urlForView("kanban")));
    EXPECT_FALSE(host.load(QUrl::fromLocalFile(QDir(bundles.path()).filePath("kanban/index.html"))));
    EXPECT_FALSE(host.load(QUrl("https://example.org/index.html")));
    EXPECT_FALSE(host.pageHasBridge());
}

// A page's request for the microphone or the camera is put to the user on
// the view's window, and the page gets the answer the user gives; other
// features are refused without asking.
TEST_F(WebViewHostTest, CameraAndMicrophoneRequestsAskTheUser)
{
    publishProbe();
    auto *handler = new EchoHandler;
    ZTWebViewHost host(handler);
    host.webView()->show();
    ASSERT_TRUE(host.load(ZTWebViewHost::urlForView("kanban")));
    ASSERT_TRUE(waitUntil([&] { return host.view()->title() == "echo:hello"; }));
    // Starts a request and returns the sheet that appears, or null if none does in time. The title
    // is set to "asking" first, since two cases in a row end in "granted" and the old title would
    // satisfy the second wait at once. The granted tracks are stopped so that the device is free
    // for the next case.
    const auto ask = [&](const QString &constraints) {
        handler->jsEval("document.title = 'asking'; navigator.mediaDevices.getUserMedia("
            + constraints
            + ")"
              ".then(function (s) { s.getTracks().forEach(function (t) { t.stop(); });"
              " document.title = 'granted'; },"
              " function (e) { document.title = 'refused:' + e.name; })");
        QMessageBox *sheet = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            sheet = host.webView()->findChild<QMessageBox *>(QStringLiteral("featurePermission"));
            return sheet && sheet->isVisible();
        })) << host.view()->title().toStdString();
        return sheet;
    };
    // Finds the button by its label. If no label matches, nothing is clicked and the wait for the
    // title fails.
    const auto answer = [&](QMessageBox *sheet, const QString &button) {
        for (QAbstractButton *choice : sheet->buttons())
            if (choice->text() == button)
                QTest::mouseClick(choice, Qt::LeftButton);
    };
    // Each row gives the devices asked for, the words the sheet has to contain, the button to
    // press and the title that the page then sets. NotAllowedError is the name browsers give to a
    // refusal by the user.
    struct Case
    {
        const char *constraints;
        const char *named;
        const char *button;
        const char *result;
    } cases[] = {
        { "{ audio: true }", "your microphone", "Don't Allow", "refused:NotAllowedError" },
        { "{ video: true }", "your camera", "Allow", "granted" },
        { "{ audio: true, video: true }", "your camera and microphone", "Allow", "granted" },
    };
    for (const Case &c : cases) {
        QMessageBox *sheet = ask(QString::fromLatin1(c.constraints));
        // Stops here when no sheet came, because the lines below use it.
        ASSERT_TRUE(sheet) << c.constraints;
        EXPECT_TRUE(sheet->text().contains(QLatin1String(c.named))) << sheet->text().toStdString();
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        answer(sheet, QString::fromLatin1(c.button));
        EXPECT_TRUE(waitUntil([&] { return host.view()->title() == QLatin1String(c.result); }))
            << c.constraints << " " << host.view()->title().toStdString();
        // A sheet waiting to be deleted is still a child of the view. It has to be gone before the
        // next search by name, and before the check at the end that no sheet is there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Stands for the features refused without asking: the page gets "denied" and no sheet appears.
    handler->jsEval("document.title = 'asking'; Notification.requestPermission().then(function (p) "
                    "{ document.title = p; })");
    EXPECT_TRUE(waitUntil([&] { return host.view()->title() == "denied"; }))
        << host.view()->title().toStdString();
    EXPECT_FALSE(host.webView()->findChild<QMessageBox *>(QStringLiteral("featurePermission")));
    host.destroy();
}
