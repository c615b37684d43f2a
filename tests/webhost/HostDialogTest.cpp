/*
 * Follows a dialog from the opener's createDialog message to the one reply it causes. The opener's
 * handler makes a ZTHostAPIDialog with a host and handler of its own; messages from the dialog's
 * page show, size and close it, and its response goes to the opener's page under the id of the
 * createDialog call. One fixture plays the dialog page's part itself, on a manual clock and with a
 * stub bundle. The other loads the shipped page and waits on the real event loop.
 */
#include "FakeHostPage.h"
#include "Screenshots.h"
#include "SignedBundles.h"

#include "platform/AlertPresenter.h"
#include "platform/RunLoop.h"
#include "webhost/ZTHostAPIDialog.h"
#include "webhost/ZTWebViewDist.h"
#include "webhost/ZTWebViewHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The opener's page, shown in a window that carries the sheets.
class WindowedPage : public FakeHostPage
{
public:
    QWidget *pageWidget() const override { return window; }
    QWidget *window = nullptr;
};


class HostDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZTWebViewDist::setBundleViewsFolder(bundles.path());
        signer.writeBundle(QDir(bundles.path()).filePath("zentalydialogs"), { { "index.html", "<p>dialog</p>" } }, 1);
        dialogUrl = ZTWebViewHost::urlForView("zentalydialogs", { { "component", "editTopic" } }).toString();
        window.resize(800, 600);
        window.show();
        page.window = &window;
        opener.setName("kanban");
        opener.attachToHost(&page);
        opener.didFinishNavigation();
        // Alerts are recorded and answered with 0. The responder holds a pointer to this fixture
        // but is set globally, so TearDown has to take it away again.
        platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &request) {
            alerts.append(request.messageText);
            return 0;
        });
    }
    void TearDown() override
    {
        // Detach first, then let pending timers run out, then free what deleteLater() left: no
        // event loop is running here, so deferred deletes have to be sent by hand.
        opener.detachFromHost();
        time.advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::AlertPresenter::setScriptedResponder({});
        ZTWebViewDist::setBundleViewsFolder({});
    }
    void create(int id, int width = 400, int height = 300)
    {
        opener.receiveScriptMessage("zthost",
            postText({ { "#", id }, { "_0", "createDialog" }, { "url", dialogUrl }, { "title", "Edit" },
                { "width", width }, { "height", height }, { "data", QVariantMap { { "topic", 7 } } } }));
    }
    // The dialog page's comspec, as its first message.
    void declareDialogFunctions()
    {
        const auto fn = [](const char *name, const QStringList &args) {
            QVariantList list;
            for (const QString &arg : args)
                list.append(QVariantMap { { "name", arg }, { "type", "number" } });
            return QVariantMap { { "name", name }, { "args", list } };
        };
        fromDialog({ { "_0", "setComSpec" },
            { "comspec",
                QVariantMap { { "version", "1.0.200" },
                    { "functions",
                        QVariantList { fn("showDialog", { "width", "height" }), fn("closeDialog", { "response" }),
                            fn("getDialogData", {}) } } } } });
    }
    // Null when no dialog is open. fromDialog() does not check for that, so it may be called only
    // between a create() and the dialog's end.
    ZTHostHandler *dialogHandler() const
    {
        return opener.modalDialog() ? opener.modalDialog()->host()->handler() : nullptr;
    }
    void fromDialog(const QVariantMap &body) { dialogHandler()->receiveScriptMessage("zthost", postText(body)); }

    // Declared first and so destroyed last: the clock outlasts the window and the opener.
    platform::RunLoop::ManualTime time;
    LogCapture log;
    BundleSigner signer;
    QTemporaryDir bundles;
    QString dialogUrl;
    QWidget window;
    WindowedPage page;
    ZTHostHandler opener;
    QStringList alerts;
};

} // namespace

TEST_F(HostDialogTest, TheDialogsAnswerReachesTheOpenerOnce)
{
    create(1);
    ASSERT_NE(dialogHandler(), nullptr);
    declareDialogFunctions();
    EXPECT_TRUE(page.scripts.isEmpty()) << "the opener waits for the dialog";
    EXPECT_EQ(dialogHandler()->name(), "kanban_DLG");
    EXPECT_TRUE(dialogHandler()->disableHostEvent());

    // Neither message shows the dialog at once; it appears when the clock moves on, at 420 by 310
    // and not at the first 500 by 400.
    fromDialog({ { "_0", "showDialog" }, { "width", 500 }, { "height", 400 } });
    fromDialog({ { "_0", "showDialog" }, { "width", 420 }, { "height", 310 } });
    ZTHostAPIDialog *dialog = opener.modalDialog();
    EXPECT_FALSE(dialog->isVisible());
    time.advance(0.1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->webViewSize(), QSize(420, 310)) << "shown once, at the last size";
    EXPECT_EQ(dialog->parentWidget(), &window);

    // The message is built by hand so that its result can be read from it; a reply would go to the
    // dialog's own web page, which records nothing.
    ZTHostMsgPtr data = ZTHostMsg::create({ { "#", 9 }, { "_0", "getDialogData" } }, dialogHandler());
    dialogHandler()->callFunction(data);
    EXPECT_EQ(data->result(), QVariantMap({ { "topic", 7 } }));

    fromDialog({ { "_0", "closeDialog" }, { "response", "ok" } });
    EXPECT_EQ(page.scripts, QStringList { "zthost_reply({\"#\":1,\"@\":\"ok\"});" });
    // The reply is out before the dialog is let go. That takes one more step of the clock, after
    // which the pointer must not be used.
    time.advance(0.01);
    EXPECT_EQ(opener.modalDialog(), nullptr);
}

TEST_F(HostDialogTest, EscapeAnswersNullAndASecondDialogTerminatesTheFirst)
{
    create(1);
    declareDialogFunctions();
    // 100 by 50 lies under the least size in both directions, so both are raised.
    fromDialog({ { "_0", "showDialog" }, { "width", 100 }, { "height", 50 } });
    time.advance(0.1);
    EXPECT_EQ(opener.modalDialog()->webViewSize(), QSize(ZTHostAPIDialog::MinimumWidth, ZTHostAPIDialog::MinimumHeight));
    // Escape answers with an explicit null, unlike a dialog that never showed itself, whose reply
    // has no "@".
    QTest::keyClick(opener.modalDialog(), Qt::Key_Escape);
    EXPECT_EQ(page.scripts.last(), "zthost_reply({\"#\":1,\"@\":null});");
    time.advance(0.01);

    create(2);
    create(3);
    EXPECT_EQ(page.lastReply(), QVariantMap({ { "#", 2 }, { "!", "terminated" } }));
    EXPECT_NE(opener.modalDialog(), nullptr);

    // Dialog 3 is still open here. It is terminated before the new address is refused, so its
    // reply is the one before last.
    opener.receiveScriptMessage("zthost", postText({ { "#", 4 }, { "_0", "createDialog" }, { "url", "https://example.org/" } }));
    EXPECT_EQ(page.lastReply(), QVariantMap({ { "#", 4 }, { "!", "the dialog page cannot be loaded" } }));
    EXPECT_EQ(page.scripts.at(page.scripts.size() - 2), "zthost_reply({\"!\":\"terminated\",\"#\":3});");
}

TEST_F(HostDialogTest, APageThatNeverShowsItselfIsReportedAndAnsweredWithoutValue)
{
    create(1);
    // The end of the page's load starts the wait for showDialog. It has not run out after 2.9 s
    // and has after 3.1 s.
    dialogHandler()->didFinishNavigation();
    time.advance(2.9);
    EXPECT_TRUE(alerts.isEmpty());
    time.advance(0.2);
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_EQ(page.scripts, QStringList { "zthost_reply({\"#\":1});" });
    time.advance(0.01);
    EXPECT_EQ(opener.modalDialog(), nullptr);

    // Opened natively, the dialog has no call id and answers no page.
    ZTHostAPIDialog *dialog = opener.createDialogWithURL(dialogUrl);
    ASSERT_NE(dialog, nullptr);
    dialogHandler()->endDialog("done");
    time.advance(0.01);
    EXPECT_EQ(page.scripts.size(), 1);
    EXPECT_EQ(opener.modalDialog(), nullptr);
}

namespace {

// The shipped dialog page itself, as the build signed it.
class ShippedDialogTest : public ::testing::Test
{
protected:
    // No bundle folder is set here, so the view comes from the default one, and without a manual
    // clock timers run in real time.
    void SetUp() override
    {
        window.resize(700, 500);
        window.show();
        page.window = &window;
        opener.setName("kanban");
        opener.attachToHost(&page);
        opener.didFinishNavigation();
    }
    void TearDown() override
    {
        opener.detachFromHost();
        QTest::qWait(50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    LogCapture log;
    QWidget window;
    WindowedPage page;
    ZTHostHandler opener;
};

} // namespace

TEST_F(ShippedDialogTest, TheTopicDialogEditsWhatTheOpenerGaveIt)
{
    for (const char *theme : { "light", "dark" }) {
        // The reply is read with first() below, so the last round's must be gone.
        page.scripts.clear();
        const QUrl url = ZTWebViewHost::urlForView("zentalydialogs", { { "component", "editTopic" }, { "theme", theme } });
        ASSERT_FALSE(url.isEmpty());
        opener.receiveScriptMessage("zthost",
            postText({ { "#", 1 }, { "_0", "createDialog" }, { "url", url.toString() }, { "title", "Edit Topic" },
                { "width", 360 }, { "height", 200 }, { "data", QVariantMap { { "title", "Old \"name\"" } } } }));
        ZTHostAPIDialog *dialog = opener.modalDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); })) << "the page asked to be shown";
        ZTHostHandler *handler = dialog->host()->handler();
        QString value;
        // The answer may come in a later turn of the loop, and the page may not have filled the
        // field yet, so each try asks again and waits 50 ms.
        ASSERT_TRUE(waitUntil([&] {
            handler->jsEval("document.getElementById('title').value", [&](const QVariant &v, const QString &) { value = v.toString(); });
            QTest::qWait(50);
            return value == "Old \"name\"";
        }));
        QTest::qWait(300);
        EXPECT_TRUE(saveScreenshot(dialog->grab().toImage(), QStringLiteral("dialog-%1").arg(theme)));

        handler->jsEval("document.getElementById('title').value = 'New'; document.getElementById('ok').click()");
        ASSERT_TRUE(waitUntil([&] { return !page.scripts.isEmpty(); }));
        EXPECT_EQ(page.scripts.first(), "zthost_reply({\"#\":1,\"@\":{\"title\":\"New\"}});");
        // The opener must be free before the next theme, or modalDialog() could still name the old
        // dialog.
        ASSERT_TRUE(waitUntil([&] { return opener.modalDialog() == nullptr; }));
    }
}
