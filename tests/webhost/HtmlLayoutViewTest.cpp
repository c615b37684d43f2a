/*
 * Runs a KPHtmlLayoutView against a real web page cut down to a few lines. The layout tag picks
 * the page; once loaded, the page declares its functions and reports its size with viewReady, and
 * a snapshot follows. Menu events and zooms go from the view to the page, command states come back
 * as answers, and the tests read the page's own records to see what arrived. The page works
 * asynchronously, so what it does is waited for before it is checked.
 */
#include "FakeHostPage.h"
#include "Screenshots.h"
#include "SignedBundles.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "properties/PMReference.h"
#include "views/KPViewSelection.h"
#include "views/KPWindowControlling.h"
#include "webhost/KPHtmlLayoutView.h"
#include "webhost/ZTWebView.h"
#include "webhost/ZTWebViewDist.h"
#include "webhost/ZTWebViewHost.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A layout page reduced to what the view relies on: it declares its
// functions, reports its size, answers command states (the year wheel's
// "auto" is checked) and records the events and zooms it is sent.
const QByteArray LayoutPage = R"html(<!doctype html>
<html><head><meta charset="utf-8"><script src="layout.js"></script>
<style>body{margin:0;background:#fff}div{width:600px;height:300px;background:#3a7}</style></head>
<body><div></div></body></html>
)html";
// call() files its resolver under a new id and zthost_reply takes it out again, so a reply with an
// unknown id does nothing. viewReady is sent only after setComSpec has been answered, since that
// message declares it.
const QByteArray LayoutScript = R"js(
var pending = {}, nextId = 1;
window.events = []; window.zooms = [];
function call(name, args) {
  return new Promise(function (resolve) {
    var id = nextId++;
    pending[id] = resolve;
    window.webkit.messageHandlers.zthost.postMessage(Object.assign({ '#': id, '_0': name }, args || {}));
  });
}
window.zthost_reply = function (r) { var p = pending[r['#']]; if (p) { delete pending[r['#']]; p(r['@']); } };
window.hostEvent = function (name, arg) {
  window.events.push(name + ':' + arg);
  if (name === 'uieventupdate') return { enable: 1, check: arg === 'event.yearwheel.auto' ? 1 : 0 };
  return null;
};
window.FitAll = function (a, b) { window.zooms.push(a + '-' + b); };
call('setComSpec', { comspec: { version: '1.0.200', functions: [{ name: 'viewReady', args: [{ name: 'width' }, { name: 'height' }] }] } })
  .then(function () { return call('viewReady', { width: 600, height: 300 }); });
)js";

// Only the document node is real; a view attached to this has to do without a document and have a
// layout context of its own.
class FakeController : public KPWindowControlling
{
public:
    KPDocument *document() const override { return nullptr; }
    KPDocumentNode *documentNode() const override { return node.get(); }
    KPLayoutContext *layoutContext() const override { return nullptr; }

    std::shared_ptr<KPDocumentNode> node = std::make_shared<KPDocumentNode>();
};


// Turns the event loop until the page answers. After 10 s without an answer the value stays
// invalid, which toInt() reads as 0 and toString() as an empty text.
QVariant pageValue(ZTHostAPI *api, const QString &expression)
{
    QVariant value;
    bool answered = false;
    api->jsEval(expression, [&](const QVariant &result, const QString &) {
        value = result;
        answered = true;
    });
    waitUntil([&] { return answered; }, 10000);
    return value;
}

class HtmlLayoutViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZTWebViewDist::setBundleViewsFolder(bundles.path());
        // One page serves under three names. timelineweb gets no bundle, as only its name and zoom
        // are tested.
        for (const char *name : { "kanban", "yearwheel", "fishbone" })
            signer.writeBundle(QDir(bundles.path()).filePath(name), { { "index.html", LayoutPage }, { "layout.js", LayoutScript } }, 1);
        auto central = std::make_shared<KPBranchNode>();
        controller.node->addRootBranch(central);
        central->setTitle(QStringLiteral("Plan"));
    }
    void TearDown() override
    {
        ZTWebViewDist::setBundleViewsFolder({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Tag, print mode and size are set before the view is attached. The caller owns the view and
    // must drop it before the fixture's controller goes, since the view was given a plain pointer
    // to it.
    std::unique_ptr<KPHtmlLayoutView> showView(qint32 tag, bool printing = false)
    {
        auto view = std::make_unique<KPHtmlLayoutView>();
        view->setLayoutTag(tag);
        view->setPrinting(printing);
        view->resize(700, 400);
        view->show();
        view->attachToController(&controller);
        return view;
    }

    LogCapture log;
    BundleSigner signer;
    QTemporaryDir bundles;
    FakeController controller;
};

} // namespace

TEST_F(HtmlLayoutViewTest, TagsChooseThePageTheZoomAndTheEventGroups)
{
    const struct {
        qint32 tag;
        QString page;
        bool zoom;
    } cases[] = {
        { KPDocumentLayoutTimelineWeb, "timelineweb", true }, { KPDocumentLayoutKanbanPriority, "kanban", false },
        { KPDocumentLayoutKanbanCompletion, "kanban", false }, { KPDocumentLayoutKanbanResources, "kanban", false },
        { KPDocumentLayoutYearwheel1, "yearwheel", true }, { KPDocumentLayoutYearwheel2, "yearwheel", true },
        { KPDocumentLayoutFishbone, "fishbone", false }, { 0, "", false },
    };
    // These views are never attached, so the zoom controls follow from the tag alone. Tag 0 has no
    // page, and with it neither a name nor a zoom.
    for (const auto &c : cases) {
        EXPECT_EQ(KPHtmlLayoutView::pageNameForTag(c.tag), c.page) << c.tag;
        KPHtmlLayoutView view;
        view.setLayoutTag(c.tag);
        EXPECT_EQ(view.useZoomControls(), c.zoom) << c.tag;
        EXPECT_EQ(view.zoomViewController() != nullptr, c.zoom) << c.tag;
    }
    EXPECT_EQ(KPHtmlLayoutView::eventGroup("event.yearwheel.auto"),
        QStringList({ "event.yearwheel.auto", "event.yearwheel.expand", "event.yearwheel.compress" }));
    EXPECT_EQ(KPHtmlLayoutView::eventGroup("event.general.edittopic").size(), 2);
}

TEST_F(HtmlLayoutViewTest, FollowsThePageStatesZoomAndStyles)
{
    auto view = showView(KPDocumentLayoutYearwheel1);
    // The spies are connected before the test first waits, so the first snapshot cannot slip past
    // them.
    QSignalSpy snapshots(view.get(), &KPHtmlLayoutView::snapshotReady);
    QSignalSpy requests(view.get(), &KPHtmlLayoutView::pageRequested);
    ZTHostAPI *api = view->api();
    ASSERT_TRUE(waitUntil([&] { return api->viewReady() && !snapshots.isEmpty(); }));
    // The page reported 600 by 300; the content is 10 wider and no higher. The picture's width of
    // 800 is neither this nor the widget's 700.
    EXPECT_EQ(view->contentSize(), QSizeF(610, 300));
    EXPECT_EQ(view->snapshotImage().width(), 800);

    // A page command is disabled and unchecked until the page answers; then it follows the page.
    QAction automatic;
    // The action starts out checked so that the first validation can be seen to clear it.
    automatic.setObjectName("webviewYearwheelAuto");
    automatic.setCheckable(true);
    automatic.setChecked(true);
    EXPECT_FALSE(view->validateUserInterfaceItem(&automatic));
    EXPECT_FALSE(automatic.isChecked());
    ASSERT_TRUE(waitUntil([&] { return api->buttonState("event.yearwheel.auto") != nullptr; }));
    EXPECT_TRUE(view->validateUserInterfaceItem(&automatic));
    EXPECT_TRUE(automatic.isChecked());

    // The menu's event goes to the page; then the states of its group are asked for.
    QAction *byName = nullptr;
    for (QAction *action : view->pageActions()) {
        if (action->objectName() == "webviewYearwheelAuto")
            byName = action;
    }
    ASSERT_NE(byName, nullptr);
    byName->trigger();
    // At least four: one question about auto from before the trigger, and three for its group
    // after the event.
    ASSERT_TRUE(waitUntil([&] {
        return pageValue(api, "window.events.filter(function(e){return e.indexOf('uieventupdate:event.yearwheel.')===0}).length").toInt() >= 4;
    }));
    EXPECT_TRUE(pageValue(api, "window.events.join(',')").toString().contains("uievent:event.yearwheel.auto"));

    // The control's 150 zooms the page to 1.5; the page's 0.75 shows as 75 and goes nowhere.
    view->zoomViewController()->setZoomValue(150);
    ASSERT_TRUE(waitUntil([&] { return pageValue(api, "window.zooms.join(',')").toString() == "1.5-1.5"; }));
    api->setZoomFactor(0.75f);
    EXPECT_EQ(view->zoomViewController()->zoomValue(), 75);
    EXPECT_EQ(pageValue(api, "window.zooms.length").toInt(), 1);

    // A document style reloads the page; a topic's property does not.
    view->notifiedOfPropertyNodeDidChangeOldValue(PMReference::referenceByName("branch.title"), controller.node.get(), nullptr, {});
    EXPECT_EQ(requests.size(), 0);
    // Both notices name the same document node, so it is the property that decides.
    view->notifiedOfPropertyNodeDidChangeOldValue(
        PMReference::referenceByName("document.style.yearwheel"), controller.node.get(), nullptr, {});
    EXPECT_EQ(requests.size(), 1);
    // A web view may hand its keyboard focus to an inner widget; keys sent to the outer one could
    // then miss the page.
    QWidget *keys = view->host()->view()->focusProxy() ? view->host()->view()->focusProxy() : view->webView();
    QTest::keyClick(keys, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(requests.size(), 2);

    // Escape on the page selects the document, as in the map.
    KPLayoutContext *context = view->layoutContext();
    // A topic is selected first, so that Escape has something to replace; the count of 1 shows
    // that the document was not just added to it.
    KPViewSelection::setSelection(context, KPSelection::selectionWithNode(controller.node->rootBranches().value(0).get()));
    QTest::keyClick(keys, Qt::Key_Escape);
    EXPECT_TRUE(KPViewSelection::selection(context)->isDocument());
    EXPECT_EQ(KPViewSelection::selection(context)->count(), 1);

    view->detachFromController();
    EXPECT_EQ(view->host(), nullptr);
    EXPECT_EQ(view->layoutContext(), nullptr);
}

TEST_F(HtmlLayoutViewTest, APrintViewSnapshotsTheWholeContent)
{
    auto view = showView(KPDocumentLayoutKanbanPriority, true);
    QSignalSpy snapshots(view.get(), &KPHtmlLayoutView::snapshotReady);
    ASSERT_TRUE(waitUntil([&] { return !snapshots.isEmpty(); }));
    EXPECT_EQ(view->api()->name(), "PRINT");
    // A print view's picture has the size of the content, 600 + 10 by 300, and not the width of
    // 800 that the view on screen gave.
    EXPECT_EQ(view->snapshotImage().size(), QSize(610, 300));
    // Kept for a look: the build's folder of page images.
    EXPECT_TRUE(saveScreenshot(view->snapshotImage(), QStringLiteral("print-fixture")));
    const QImage image = view->snapshotImage();
    // The block covers 600 by 300 from the corner, so (300, 150) is its middle. #3a7 is short for
    // #33aa77, and the page's background without the block would be white.
    EXPECT_EQ(image.pixelColor(300, 150), QColor("#33aa77")) << "the page's content was drawn";
}
