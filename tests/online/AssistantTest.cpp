/*
 * Drives the assistant from its host object up to the shipped page in a real web view, with a
 * local stub answering as the chat service. The early tests call the host object directly or
 * through a fake page, and the later ones open a window, run scripts in the page and wait for the
 * dialog to end. In both, the selected text is read, the host posts the request with the
 * credentials, and the answer replaces the topic's title. Preferences, defaults and the installed
 * online object are process-wide, so the fixture sets them up and clears them around each test.
 * Page and network answers arrive through the event loop, which is why the tests poll instead of
 * checking at once.
 */
#include "../webhost/FakeHostPage.h"
#include "OnlineTestSupport.h"
#include "app/KPActionRouter.h"
#include "app/KPAssistantMenus.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPTextCell.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPSelection.h"
#include "online/KPOnline.h"
#include "online/KPOnlineSettings.h"
#include "online/ZTAISuggestionPanel.h"
#include "online/ZTHostAISuggestions.h"
#include "online/ZTHostAssistantPage.h"
#include "package/KPDocument.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "webhost/ZTHostAPIDialog.h"
#include "webhost/ZTWebViewHost.h"

#include "window/KPAssistantRunner.h"
#include "window/KPToolbar.h"
#include "window/KPWindowController.h"
#include "window/QNToolbarItem.h"
#include "window/KPWindowServices.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QTest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

// A document with one titled topic, selected, and the chat service's stand-in.
class AssistantTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document->setUndoManager(&undo);
        // Building the map must leave nothing to undo, because a test later expects the stack to
        // be empty after undoing the assistant's single change.
        document->disableUndo();
        document->addRootBranch(branch);
        branch->setTitle(QStringLiteral("A rather long title about planning the summer trip"));
        document->enableUndo();
        // Keys go to a store in memory for the length of the test, and tests can look into it
        // directly.
        KPPreferences::setProtectedStore(&secrets);
        KPOnline::install(&online);
        // Every request gets the same answer whatever it asks, so tests judge what was sent from
        // stub.requests and not from the reply.
        stub.setHandler([](const StubServer::Request &) {
            return StubServer::Reply { 200, R"({"choices":[{"message":{"role":"assistant","content":"Summer trip"}}]})" };
        });
    }
    // The installed pointers refer to members of this fixture and must be withdrawn before those
    // are destroyed. The key is cleared while the memory store is still in place, so the clearing
    // goes there.
    void TearDown() override
    {
        KPOnline::install(nullptr);
        KPPreferences::setOwnAIKeyUsed(false);
        KPPreferences::setOpenAIKey(QString());
        KPPreferences::setProtectedStore(nullptr);
        platform::UserDefaults::standard().removeObject(KPOnlineSettings::ChatEndpointKey);
        platform::UserDefaults::standard().removeObject(KPOnlineSettings::ChatModelKey);
        document->destroy();
    }

    // What the page does: announce, ask the host to post, write the answer, end.
    QString runPage(ZTHostAISuggestions &assistant)
    {
        // The change is named twice on purpose: the undo step must keep the first name, and the
        // second must neither rename it nor add a step.
        assistant.saveState(QStringLiteral("Shorten Title"));
        assistant.saveState(QStringLiteral("Something Else"));
        const QString text = assistant.dataForKey(QStringLiteral("AIGetSelText"));
        QJsonObject message;
        message.insert("role", QStringLiteral("user"));
        message.insert("content", QString(QStringLiteral("Shorten: ") + text));
        QJsonObject request;
        request.insert("messages", QJsonArray({ message }));
        QString answer;
        QString error;
        bool done = false;
        // The callback writes into locals of this function, so the reply has to be awaited here
        // before they go out of scope.
        assistant.postChatCompletion(request, [&](const QJsonObject &reply, const QString &failure) {
            answer = reply.value("choices").toArray().first().toObject().value("message").toObject().value("content").toString();
            error = failure;
            done = true;
        });
        EXPECT_TRUE(StubServer::waitFor([&] { return done; }));
        // After a failure there is no answer and the title is left alone, but the dialog is still
        // ended, and the caller gets the error text. An empty return therefore means success.
        if (!answer.isEmpty())
            assistant.setData(QStringLiteral("AIReplace"), answer);
        assistant.setData(QStringLiteral("endmodal"), QStringLiteral("ok"));
        return error;
    }

    platform::UndoManager undo;
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    std::shared_ptr<KPBranchNode> branch = std::make_shared<KPBranchNode>();
    MemoryStore secrets;
    MemoryStore accountStore;
    // Takes the address of accountStore, so it must be declared after it: members are destroyed in
    // reverse order and the store then outlives its user.
    KPOnline online { &accountStore };
    StubServer stub;
};

TEST_F(AssistantTest, OwnKeyShortensTheTitleInOneNamedUndoStepAndNeverReachesThePage)
{
    platform::UserDefaults::standard().setString(KPOnlineSettings::ChatEndpointKey, stub.root());
    platform::UserDefaults::standard().setString(KPOnlineSettings::ChatModelKey, QStringLiteral("small-model"));
    KPPreferences::setOwnAIKeyUsed(true);
    ASSERT_TRUE(KPPreferences::setOpenAIKey(QStringLiteral("sk-USER-KEY")));
    ZTHostAISuggestions assistant(document.get(), [this] { return KPSelection::selectionWithNode(branch.get()); });

    EXPECT_EQ(assistant.dataForKey(QStringLiteral("OpenAIEndPoint")), stub.root() + QStringLiteral("/v1/chat/completions"));
    EXPECT_EQ(assistant.dataForKey(QStringLiteral("UseOwnKey")), QStringLiteral("1"));
    // The page learns that an own key is in use, but asking for the key itself gives an empty
    // text. The key shows up only in the header of the host's request, checked below.
    EXPECT_TRUE(assistant.dataForKey(QStringLiteral("OpenAIAPIKey")).isEmpty());
    EXPECT_EQ(assistant.dataForKey(QStringLiteral("Replace")), QStringLiteral("1"));
    EXPECT_EQ(assistant.supportedUploadTypes(), QStringList({ "txt", "pdf" }));

    ASSERT_TRUE(runPage(assistant).isEmpty());
    EXPECT_EQ(branch->title(), QStringLiteral("Summer trip"));
    ASSERT_EQ(stub.requests.size(), 1);
    EXPECT_EQ(stub.requests[0].path, "/v1/chat/completions");
    EXPECT_EQ(stub.requests[0].headers.value("authorization"), "Bearer sk-USER-KEY");
    // The page's request held only messages; the model was put in by the host from the stored
    // setting.
    const QJsonObject sent = QJsonDocument::fromJson(stub.requests[0].body).object();
    EXPECT_EQ(sent.value("model").toString(), QStringLiteral("small-model"));
    EXPECT_TRUE(sent.value("messages").toArray().first().toObject().value("content").toString().contains("summer trip"));

    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Shorten Title"));
    // One undo brings back the old title and leaves nothing more to undo, which proves that the
    // whole run made a single step.
    undo.undo();
    EXPECT_EQ(branch->title(), QStringLiteral("A rather long title about planning the summer trip"));
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(AssistantTest, TheAccountsEndpointGetsTheTokenAndUnsetEndpointsGetNothing)
{
    // The second argument carries what the opening command asked for. A Replace of 0 given here
    // wins over the "1" that the assistant reports without it.
    ZTHostAISuggestions assistant(document.get(), [this] { return KPSelection::selectionWithNode(branch.get()); },
        { { QStringLiteral("command"), QStringLiteral("shorten") }, { QStringLiteral("Replace"), 0 } });
    // Not configured: no account endpoint, no own key: nothing is sent.
    EXPECT_FALSE(runPage(assistant).isEmpty());
    EXPECT_TRUE(stub.requests.isEmpty());
    EXPECT_EQ(assistant.dataForKey(QStringLiteral("Replace")), QStringLiteral("0"));
    EXPECT_TRUE(assistant.dataForKey(QStringLiteral("AICommand")).contains("shorten"));

    online.account().tarsiloStaticUrl = QStringLiteral("https://static.example/");
    online.account().webRev = QStringLiteral("42");
    // The shipped page, never one from a server, with the account's web revision.
    const QUrl page = ZTAISuggestionPanel::URL();
    EXPECT_TRUE(page.path().endsWith(QStringLiteral("zentalydialogs/index.html")))
        << qPrintable(page.toString());
    EXPECT_NE(page.host(), QStringLiteral("static.example"));
    EXPECT_TRUE(page.query().startsWith(QStringLiteral("component=aiDialog&platform=")));
    EXPECT_TRUE(page.query().endsWith(QStringLiteral("&rev=42")));
    online.account().accessToken = QStringLiteral("ACCOUNT-TOKEN");
    online.account().zentalyAiApiUrl = stub.root() + QStringLiteral("/v1/chat/completions");
    EXPECT_EQ(assistant.dataForKey(QStringLiteral("OpenAIEndPoint")), online.account().zentalyAiApiUrl);
    EXPECT_EQ(assistant.dataForKey(QStringLiteral("DisableAIFileUpload")), QStringLiteral("0"));
    ASSERT_TRUE(runPage(assistant).isEmpty());
    // The earlier run without an endpoint sent nothing, so this is the first request the stub has
    // seen.
    ASSERT_EQ(stub.requests.size(), 1);
    EXPECT_EQ(stub.requests[0].headers.value("authorization"), "Bearer ACCOUNT-TOKEN");

    // An endpoint over plain http elsewhere never gets the token.
    online.account().zentalyAiApiUrl = QStringLiteral("http://ai.example/v1/chat/completions");
    EXPECT_FALSE(runPage(assistant).isEmpty());
    EXPECT_EQ(stub.requests.size(), 1);
}

TEST_F(AssistantTest, AFocusedTextFieldIsWhatTheAssistantWorksOn)
{
    QLineEdit field;
    field.setText(QStringLiteral("keep this part"));
    // "keep this " is 10 characters long, so the selection covers the last four, "part".
    field.setSelection(10, 4);
    field.show();
    field.activateWindow();
    field.setFocus();
    // Some platforms used for tests do not give focus to a window; without it the assistant would
    // work on the topic instead, so the test is skipped rather than failed.
    if (QApplication::focusWidget() != &field)
        GTEST_SKIP() << "no focus under this platform";
    ZTHostAISuggestions assistant(document.get(), [this] { return KPSelection::selectionWithNode(branch.get()); });
    EXPECT_EQ(assistant.dataForKey(QStringLiteral("AIGetSelText")), QStringLiteral("part"));
    // The replacement goes into the field's selection and leaves the words around it as they were.
    assistant.setData(QStringLiteral("AIReplace"), QStringLiteral("bit"));
    EXPECT_EQ(field.text(), QStringLiteral("keep this bit"));
}

TEST_F(AssistantTest, TheFileChooserOffersTheAssistantsTypesWhileUploadsAreOn)
{
    online.account().accessToken = QStringLiteral("ACCOUNT-TOKEN");
    online.account().enableAI = true;
    const QString assistantTypes = QStringLiteral("*.docx *.pdf *.xlsx *.pptx *.txt *.mp3 *.wav");
    // Uploads switched off means no chooser at all. With the user's own key the list shrinks to
    // the two types that supportedUploadTypes() names in that mode.
    const struct
    {
        bool uploads;
        bool ownKey;
        QString types; // empty: no chooser
    } cases[] = {
        { false, false, {} },
        { true, false, assistantTypes },
        { true, true, QStringLiteral("*.txt *.pdf") },
    };
    for (const auto &c : cases) {
        online.account().enableAIFileUpload = c.uploads;
        KPPreferences::setOwnAIKeyUsed(c.ownKey);
        // No selection function is given, as choosing a file does not depend on the selected text.
        ZTHostAISuggestions assistant(document.get(), {});
        ZTHostAssistantPage handler(&assistant);
        QFileDialog dialog;
        EXPECT_EQ(assistant.dataForKey(QStringLiteral("DisableAIFileUpload")), c.uploads ? "1" : "0");
        // The return value says whether a chooser may be shown, so it must be false exactly when
        // the row has no types.
        ASSERT_EQ(handler.configureOpenPanel(&dialog), !c.types.isEmpty()) << c.types.toStdString();
        if (c.types.isEmpty())
            continue;
        ASSERT_EQ(dialog.nameFilters().size(), 1);
        // Only the end of the filter is compared, the bracketed patterns, so the label before them
        // may change freely.
        EXPECT_TRUE(dialog.nameFilters()[0].endsWith(QLatin1Char('(') + c.types + QLatin1Char(')')))
            << dialog.nameFilters()[0].toStdString();
        auto *all = dialog.findChild<QCheckBox *>(QStringLiteral("showAllTypes"));
        ASSERT_TRUE(all);
        EXPECT_EQ(all->text(), QStringLiteral("Show All Types"));
        EXPECT_FALSE(all->isChecked());
        // Ticking the box swaps the filter for one that takes every file, and clearing it must
        // bring the original list back.
        all->setChecked(true);
        EXPECT_TRUE(dialog.nameFilters().value(0).endsWith(QStringLiteral("(*)")));
        all->setChecked(false);
        EXPECT_TRUE(dialog.nameFilters()[0].endsWith(QLatin1Char('(') + c.types + QLatin1Char(')')));
    }
}

} // namespace

// The service named by its base address (its root with the API's version,
// where its models are listed) gets its chat requests below that base.
TEST_F(AssistantTest, TheChatServicesBaseAddressReceivesTheQuestion)
{
    // The address already ends in the version, so the request must go to /v1/chat/completions and
    // not repeat the /v1.
    platform::UserDefaults::standard().setString(KPOnlineSettings::ChatEndpointKey, stub.root() + QStringLiteral("/v1"));
    KPPreferences::setOwnAIKeyUsed(true);
    ASSERT_TRUE(KPPreferences::setOpenAIKey(QStringLiteral("sk-USER-KEY")));
    ZTHostAISuggestions assistant(document.get(), [this] { return KPSelection::selectionWithNode(branch.get()); });
    ASSERT_TRUE(runPage(assistant).isEmpty());
    ASSERT_EQ(stub.requests.size(), 1);
    EXPECT_EQ(stub.requests[0].path, "/v1/chat/completions");
    EXPECT_EQ(branch->title(), QStringLiteral("Summer trip"));
}

// The page's own calls through the bridge: it reads the text, names the
// change, has the host post its request, and writes the answer back.
TEST_F(AssistantTest, ThePagesBridgeCallsShortenTheTitleWithoutSeeingTheKey)
{
    platform::UserDefaults::standard().setString(KPOnlineSettings::ChatEndpointKey, stub.root());
    KPPreferences::setOwnAIKeyUsed(true);
    ASSERT_TRUE(KPPreferences::setOpenAIKey(QStringLiteral("sk-USER-KEY")));
    ZTHostAISuggestions assistant(document.get(), [this] { return KPSelection::selectionWithNode(branch.get()); });
    QString finished;
    QObject::connect(&assistant, &ZTHostAISuggestions::finished, [&](const QString &result) { finished = result; });
    FakeHostPage page;
    ZTHostAssistantPage handler(&assistant);
    handler.attachToHost(&page);
    // No real page loads here, so the end of loading is reported by hand before the first message
    // is delivered.
    handler.didFinishNavigation();
    int id = 0;
    // Each message gets the next number under "#", and the reply carries the same number, which
    // lets a late answer be matched to its call.
    const auto call = [&](QVariantMap body) {
        body.insert("#", ++id);
        handler.receiveScriptMessage("zthost", postText(body));
    };
    const auto arg = [](const char *name) { return QVariantMap { { "name", name } }; };
    // The page first declares its functions and the names of their arguments; the calls below then
    // give the function under "_0" and each argument under its declared name.
    call({ { "_0", "setComSpec" },
        { "comspec",
            QVariantMap { { "version", "1.0.200" },
                { "functions",
                    QVariantList { QVariantMap { { "name", "getData" }, { "args", QVariantList { arg("name") } } },
                        QVariantMap { { "name", "setData" }, { "args", QVariantList { arg("name"), arg("val") } } },
                        QVariantMap { { "name", "saveState" }, { "args", QVariantList { arg("name") } } },
                        QVariantMap { { "name", "postChatCompletion" },
                            { "args", QVariantList { arg("request") } } } } } } } });

    call({ { "_0", "getData" }, { "name", "OpenAIAPIKey" } });
    // A reply holds its result under "@" and an error under "!". The key comes back as an empty
    // text, not as an error.
    EXPECT_EQ(page.lastReply().value("@").toString(), QString());
    call({ { "_0", "getData" }, { "name", "AIGetSelText" } });
    EXPECT_EQ(page.lastReply().value("@").toString(), branch->title());

    // A request that is not an object is answered with an error at once and never reaches the
    // service, as the count of one request further down confirms.
    call({ { "_0", "postChatCompletion" }, { "request", "not an object" } });
    EXPECT_FALSE(page.lastReply().value("!").toString().isEmpty());

    call({ { "_0", "postChatCompletion" },
        { "request", QVariantMap { { "messages", QVariantList { QVariantMap { { "role", "user" }, { "content", "Shorten" } } } } } } });
    // The service's answer comes later than the call, so the number is kept and the wait ends when
    // the last reply bears it. Until then lastReply() still belongs to the call before.
    const int asked = id;
    ASSERT_TRUE(StubServer::waitFor([&] { return page.lastReply().value("#").toInt() == asked; }));
    EXPECT_EQ(page.lastReply().value("@").toMap().value("choices").toList().value(0).toMap().value("message").toMap().value("content"),
        QStringLiteral("Summer trip"));
    // These are the scripts the host has run in the page, its replies among them, so the key must
    // not appear in a single one.
    for (const QString &script : page.scripts)
        EXPECT_FALSE(script.contains("sk-USER-KEY"));
    ASSERT_EQ(stub.requests.size(), 1);
    EXPECT_EQ(stub.requests[0].headers.value("authorization"), "Bearer sk-USER-KEY");

    // The name has to be given before the text is replaced, so that the undo step made by the
    // replacement can carry it.
    call({ { "_0", "saveState" }, { "name", "Shorten Title" } });
    call({ { "_0", "setData" }, { "name", "AIReplace" }, { "val", "Summer trip" } });
    call({ { "_0", "setData" }, { "name", "endmodal" }, { "val", "ok" } });
    EXPECT_EQ(finished, QStringLiteral("ok"));
    EXPECT_EQ(branch->title(), QStringLiteral("Summer trip"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Shorten Title"));
    handler.detachFromHost();
}

// The assistant's dialog once the page has asked to be shown; null when it
// never shows.
static ZTHostAPIDialog *shownAssistantDialog()
{
    // The dialog becomes visible only after its page has loaded and asked for it, so the top-level
    // widgets are searched again and again. Requiring an assistant handler as a child keeps other
    // hosted dialogs from being taken for it.
    ZTHostAPIDialog *dialog = nullptr;
    StubServer::waitFor([&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<ZTHostAPIDialog *>(widget);
                found && found->isVisible() && found->findChild<ZTHostAssistantPage *>())
                dialog = found;
        }
        return dialog != nullptr;
    });
    return dialog;
}

// Whether a script run in the page comes true within the wait.
static bool pageSays(ZTHostAssistantPage *handler, const QString &script)
{
    // A script's result comes back through a callback, so each round sends the script and then
    // lets events run for 50 ms to receive it. Nothing is sent until the view is ready, and a
    // result that stays false ends with the wait and returns false.
    bool yes = false;
    StubServer::waitFor([&] {
        if (handler->isViewReady())
            handler->jsEval(script, [&](const QVariant &v, const QString &) { yes = v.toBool(); });
        QTest::qWait(50);
        return yes;
    });
    return yes;
}

// The command in a real web view: the shipped page shows the selected text
// and its Cancel ends the dialog. Without a command of its own (the toolbar's
// button, the start screen's) the run is the general one: it asks what to
// do instead of offering to shorten the text, and replaces it.
TEST_F(AssistantTest, TheCommandShowsTheShippedPage)
{
    EXPECT_FALSE(KPAssistantRunner::run(nullptr, {})) << "nothing installed: the command beeps";
    // Held by pointer so that the services can be dropped as soon as the command has run, while
    // the dialog it opened goes on.
    auto services = std::make_unique<KPWindowServicesScope>();
    ZTHostAssistantPage::install(services->services());
    KPDocument file;
    ASSERT_TRUE(file.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    KPWindowController controller;
    // The controller has no document yet and so no window; show() must report that by returning
    // false.
    EXPECT_FALSE(ZTHostAssistantPage::show(&controller, {})) << "no window to show it on";
    controller.setDocument(&file);
    // A null sender carries no command, which makes this the general run; the handler then reports
    // "toolbox" as its command.
    controller.performAISuggestion(nullptr);
    services.reset();
    QDialog *dialog = shownAssistantDialog();
    ASSERT_TRUE(dialog);
    // The dialog is deleted when it ends. The guarded pointer turns null at that moment, so the
    // test can watch for it without touching a deleted object.
    QPointer<QDialog> alive = dialog;
    ZTHostAssistantPage *handler = dialog->findChild<ZTHostAssistantPage *>();
    ASSERT_TRUE(pageSays(handler, "!document.getElementById('assistant').hidden"));
    EXPECT_TRUE(pageSays(handler,
        "document.getElementById('ai-prompt').value === ''"
        " && document.getElementById('ai-prompt').placeholder !== ''"));
    EXPECT_EQ(handler->dataForKey(QStringLiteral("Replace")).toString(), QStringLiteral("1"));
    EXPECT_EQ(QJsonDocument::fromJson(
                  handler->dataForKey(QStringLiteral("AICommand")).toString().toUtf8())
                  .object()
                  .value("command")
                  .toString(),
        QStringLiteral("toolbox"));
    handler->jsEval("document.getElementById('ai-cancel').click()");
    EXPECT_TRUE(StubServer::waitFor([&] { return alive.isNull(); })) << "Cancel ends the dialog";
    // Lets remaining events run and then carries out deletions still queued by deleteLater(), so
    // that nothing of this window is left over for the next test.
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The settings command in a real web view: the key typed into the page goes
// to the protected store, and the page is never handed it back.
TEST_F(AssistantTest, TheSettingsScreenKeepsTheUsersOwnKey)
{
    auto services = std::make_unique<KPWindowServicesScope>();
    ZTHostAssistantPage::install(services->services());
    KPDocument file;
    ASSERT_TRUE(file.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    KPWindowController controller;
    controller.setDocument(&file);
    QAction settings;
    // The command travels in the action's data, and this value leads to the settings screen
    // instead of the assistant's own.
    settings.setData(QVariantMap { { "command", "###settings###" } });
    controller.performAISuggestion(&settings);
    services.reset();
    QDialog *dialog = shownAssistantDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("AI Settings"));
    QPointer<QDialog> alive = dialog;
    ZTHostAssistantPage *handler = dialog->findChild<ZTHostAssistantPage *>();
    bool shown = false;
    // One page serves both screens, so it must show the settings and hide the assistant. An early
    // check may run before the page has chosen, hence the polling.
    ASSERT_TRUE(StubServer::waitFor([&] {
        if (handler->isViewReady())
            handler->jsEval("!document.getElementById('ai-settings').hidden && document.getElementById('assistant').hidden",
                [&](const QVariant &v, const QString &) { shown = v.toBool(); });
        QTest::qWait(50);
        return shown;
    }));
    handler->jsEval("document.getElementById('ai-key').value = 'sk-TYPED-KEY';"
                    "document.getElementById('ai-key-save').click();");
    EXPECT_TRUE(StubServer::waitFor([&] { return alive.isNull(); })) << "saving ends the dialog";
    // Read back through the preferences and then looked up in the memory store itself, so a key
    // kept anywhere else would not pass.
    EXPECT_EQ(KPPreferences::openAIKey(), QStringLiteral("sk-TYPED-KEY"));
    EXPECT_TRUE(secrets.secrets.values().contains(QStringLiteral("sk-TYPED-KEY"))) << "kept in the protected store";
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Why the assistant cannot open, as every item that could open it says.
TEST_F(AssistantTest, SaysWhyItCannotOpen)
{
    auto &defaults = platform::UserDefaults::standard();
    // The reasons are checked in steps: without an account token the assistant is not configured,
    // and with a token but no right to the assistant the account is named as the cause.
    EXPECT_EQ(online.assistantUnavailableReason(), KPAssistantMenus::notConfiguredReason());
    online.account().accessToken = QStringLiteral("ACCOUNT-TOKEN");
    EXPECT_EQ(online.assistantUnavailableReason(), QStringLiteral("Your account does not include the assistant."));
    online.account().accessToken.clear();

    // Choosing the own key is not enough by itself, as there is still no address for the chat
    // service.
    KPPreferences::setOwnAIKeyUsed(true);
    EXPECT_TRUE(online.assistantUnavailableReason().contains(QStringLiteral("not configured")));
    // An address off this computer that is not https is never used.
    defaults.setString(KPOnlineSettings::ChatEndpointKey, QStringLiteral("http://chat.example.org"));
    EXPECT_TRUE(online.assistantUnavailableReason().contains(QStringLiteral("not configured")));
    defaults.setString(KPOnlineSettings::ChatEndpointKey, stub.root());
    // An empty text means that nothing stands in the way, so callers can use the reason itself as
    // the test for opening.
    EXPECT_TRUE(online.assistantUnavailableReason().isEmpty());
    // The switch in the settings wins even over a working setup. It is removed here because
    // TearDown() does not clear this key.
    defaults.setBool(QStringLiteral("ai_disabled"), true);
    EXPECT_EQ(online.assistantUnavailableReason(), QStringLiteral("The assistant is switched off in the settings."));
    defaults.removeObject(QStringLiteral("ai_disabled"));
}

// As a user does it: the chat service and the own key set, the Edit menu's
// assistant command opens the shipped page on the selected topic, which asks
// the stand-in and puts its answer in place of the title.
// The entry of Edit ▸ Assistant with that text, the menu validated; null
// when the assistant's item or the entry is missing.
static QAction *editAssistantCommand(KPWindowController *controller, const QString &text)
{
    // Walks the real menu bar as a user would, so a missing menu, item or entry gives null instead
    // of a crash in the calling test.
    QMenu *edit = nullptr;
    for (QAction *item : controller->window()->menuBar()->actions()) {
        if (item->text() == QStringLiteral("&Edit"))
            edit = item->menu();
    }
    if (!edit)
        return nullptr;
    // The menu is never opened on screen, so the signal of its opening is sent by hand for the
    // code that reacts to it.
    Q_EMIT edit->aboutToShow();
    QAction *assistant = nullptr;
    for (QAction *item : edit->actions()) {
        // The item is recognised by its tag and not by its text, which may change without breaking
        // the search.
        if (item->property("tag").toInt() == 3010)
            assistant = item;
    }
    if (!assistant || !assistant->menu())
        return nullptr;
    // Enabled states are brought up to date here, because run() relies on isEnabled() straight
    // afterwards.
    KPActionRouter::shared().validateActions();
    for (QAction *item : assistant->menu()->actions()) {
        if (item->text() == text)
            return item;
    }
    return nullptr;
}

// A shown document window on a map of one selected topic, the assistant
// installed and set up with the user's own key for the stand-in service.
struct AssistantWindow
{
    // A constructor cannot fail a test by assertion, so it returns early when a step goes wrong
    // and leaves ready false. Tests must check ready before they use the window.
    AssistantWindow(const StubServer &stub, const QString &title)
    {
        platform::UserDefaults::standard().setString(
            KPOnlineSettings::ChatEndpointKey, stub.root());
        KPPreferences::setOwnAIKeyUsed(true);
        ZTHostAssistantPage::install(services.services());
        topic->setTitle(title);
        if (!KPPreferences::setOpenAIKey(QStringLiteral("sk-USER-KEY"))
            || !file.initWithType(KPDocument::ZentalyDocumentType, nullptr))
            return;
        // The topic is in the map before the window gets the document, so the first layout already
        // has a cell for it.
        file.documentNode()->addRootBranch(topic);
        controller->setDocument(&file);
        controller->window()->show();
        QApplication::setActiveWindow(controller->window());
        ready = QTest::qWaitForWindowExposed(controller->window());
        // The menu's entries work on this selection, so it has to be made before run() is called.
        controller->setSelection(KPSelection::selectionWithNode(topic.get()));
    }
    // Chooses the Edit ▸ Assistant entry: its dialog once shown, else null.
    ZTHostAPIDialog *run(const QString &entry)
    {
        QAction *command = editAssistantCommand(controller.get(), entry);
        // A disabled entry is treated like a missing one. Triggering it would do nothing, and the
        // search for the dialog would only run out its wait.
        if (!command || !command->isEnabled())
            return nullptr;
        command->trigger();
        return shownAssistantDialog();
    }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // controller goes before the topic, the document and the services it was given.
    KPWindowServicesScope services;
    KPDocument file;
    std::shared_ptr<KPBranchNode> topic = std::make_shared<KPBranchNode>();
    std::unique_ptr<KPWindowController> controller = std::make_unique<KPWindowController>();
    bool ready = false;
};

TEST_F(AssistantTest, TheEditMenuOpensTheAssistantWhichAnswers)
{
    AssistantWindow shown(
        stub, QStringLiteral("A rather long title about planning the summer trip"));
    ASSERT_TRUE(shown.ready);
    const std::shared_ptr<KPBranchNode> &topic = shown.topic;
    // A reference and not a copy, so the reset at the end destroys the window that the helper
    // owns.
    std::unique_ptr<KPWindowController> &controller = shown.controller;
    ZTHostAPIDialog *dialog = shown.run(QStringLiteral("Summarize the Map"));
    ASSERT_TRUE(dialog);
    QPointer<QDialog> alive = dialog;
    ZTHostAssistantPage *handler = dialog->findChild<ZTHostAssistantPage *>();
    // A hosted dialog of the window's own assistant handler, a sheet of the
    // window; the next run opens from the same handler.
    auto *opener = qobject_cast<ZTHostAssistantPage *>(handler->parentAPI());
    // The page inside the dialog has a handler of its own, whose parent is the window's handler.
    // The parent keeps track of the open dialog, and both share one assistant.
    ASSERT_TRUE(opener);
    EXPECT_EQ(opener->modalDialog(), dialog);
    EXPECT_EQ(opener->documentWindow(), controller->window());
    EXPECT_EQ(dialog->parentWidget(), controller->window());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->title(), QStringLiteral("AI Assistant"));
    EXPECT_EQ(handler->assistant(), opener->assistant());
    // Takes the handler by reference, so it follows the variable when the second dialog's handler
    // is assigned to it. The leading :: reaches the function of the same name that this lambda
    // hides.
    const auto pageSays = [&handler](const char *script) {
        return ::pageSays(handler, QString::fromLatin1(script));
    };
    ASSERT_TRUE(pageSays("document.getElementById('ai-text').value.indexOf('summer trip') >= 0"));
    // The answer arrives later through the host, so the page must show it before Replace is
    // clicked; otherwise there would be nothing to put into the title.
    handler->jsEval("document.getElementById('ai-ask').click()");
    ASSERT_TRUE(pageSays("document.getElementById('ai-answer').value === 'Summer trip'"));
    ASSERT_EQ(stub.requests.size(), 1);
    EXPECT_EQ(stub.requests[0].headers.value("authorization"), "Bearer sk-USER-KEY");
    handler->jsEval("document.getElementById('ai-replace').click()");
    EXPECT_TRUE(StubServer::waitFor([&] { return alive.isNull(); }));
    EXPECT_EQ(topic->title(), QStringLiteral("Summer trip"));
    // The opener has let go of the ended dialog, which leaves it free to open the next one.
    EXPECT_FALSE(opener->modalDialog());

    // Again, from the toolbar's item: the same handler opens a new dialog,
    // which Escape ends without a change.
    QNToolbarItem *toolbarItem = controller->toolbar()->itemWithIdentifier(QStringLiteral("KPAI"));
    ASSERT_TRUE(toolbarItem);
    // The item's enabled state is refreshed first, since the check below would otherwise read one
    // from before the last change.
    controller->toolbar()->validateVisibleItems();
    ASSERT_TRUE(toolbarItem->isEnabled());
    ASSERT_TRUE(toolbarItem->sendAction());
    dialog = shownAssistantDialog();
    ASSERT_TRUE(dialog);
    alive = dialog;
    handler = dialog->findChild<ZTHostAssistantPage *>();
    EXPECT_EQ(handler->parentAPI(), opener);
    // Waits until the prompt has the focus inside the page, so that Escape arrives in a page that
    // is ready for keys.
    ASSERT_TRUE(pageSays("document.activeElement && document.activeElement.id === 'ai-prompt'"));
    dialog->activateWindow();
    // The key is sent to the web view's focus proxy, the widget that takes keyboard input on the
    // view's behalf.
    QTest::keyClick(dialog->host()->webView()->focusProxy(), Qt::Key_Escape);
    EXPECT_TRUE(StubServer::waitFor([&] { return alive.isNull(); })) << "Escape ends the dialog";
    EXPECT_EQ(topic->title(), QStringLiteral("Summer trip"));
    // The window is destroyed before events are run a last time, so the deletions it queues are
    // still carried out within this test.
    controller.reset();
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Suggest Subtopics answers a list, one subtopic a line; Replace makes it the
// topic's title, which the map shows line by line rather than run together.
TEST_F(AssistantTest, ReplacingWithSuggestedSubtopicsKeepsTheirLinesOnTheMap)
{
    // Replaces the fixture's answer for this test. In the raw string \n stays a JSON escape, so
    // the host reads three lines parted by real line breaks.
    stub.setHandler([](const StubServer::Request &) {
        return StubServer::Reply { 200,
            R"({"choices":[{"message":{"role":"assistant","content":"Alpha\nBeta\nGamma"}}]})" };
    });
    AssistantWindow shown(stub, QStringLiteral("Trip"));
    ASSERT_TRUE(shown.ready);
    const std::shared_ptr<KPBranchNode> &topic = shown.topic;
    std::unique_ptr<KPWindowController> &controller = shown.controller;
    KPLayoutContext *context = controller->layoutContext();
    context->performLayoutIfNeeded();
    // Measured while the title is the single word "Trip", as the yardstick for the height of three
    // lines later.
    const double oneLine = context->branchCellForNode(topic.get())->titleCell()->frame().height();

    ZTHostAPIDialog *dialog = shown.run(QStringLiteral("Suggest Subtopics"));
    ASSERT_TRUE(dialog);
    QPointer<QDialog> alive = dialog;
    ZTHostAssistantPage *handler = dialog->findChild<ZTHostAssistantPage *>();
    // The name of the chosen entry is already in the prompt, so the question can be asked without
    // typing.
    ASSERT_TRUE(
        pageSays(handler, "document.getElementById('ai-prompt').value === 'Suggest Subtopics'"));
    handler->jsEval("document.getElementById('ai-ask').click()");
    // The backslash is doubled for C++, so the script receives \n, which JavaScript reads as a
    // line break.
    ASSERT_TRUE(
        pageSays(handler, "document.getElementById('ai-answer').value === 'Alpha\\nBeta\\nGamma'"));
    handler->jsEval("document.getElementById('ai-replace').click()");
    ASSERT_TRUE(StubServer::waitFor([&] { return alive.isNull(); }));

    EXPECT_EQ(topic->title(), QStringLiteral("Alpha\nBeta\nGamma"));
    // Gives the changed title time to reach the layout before the cell is measured again.
    QTest::qWait(50);
    context->performLayoutIfNeeded();
    // Three lines need not be exactly three times as high, because margins count once. If one line
    // measures 20, at least 50 is required, whereas lines run together would stay near 20.
    EXPECT_GE(
        context->branchCellForNode(topic.get())->titleCell()->frame().height(), 2.5 * oneLine);
    controller.reset();
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
