/*
 * Feeds message texts to a ZTHostHandler through receiveScriptMessage and checks what comes back,
 * with a recording page in place of a browser. Replies are read off the page's script list,
 * refusals and console lines off the log file, and the rest off the handler itself. The handler
 * must be attached and told that the navigation has finished before it evaluates scripts, so the
 * fixture does both. Functions are bound natively before a message calls them, in some tests after
 * a setComSpec message has declared them too.
 */
#include "FakeHostPage.h"

#include "app/KPApplication.h"
#include "platform/Assertion.h"
#include "webhost/ZTHostJSON.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

QString comspec(const QString &version, const QVariantList &functions)
{
    const QVariantMap body { { "#", 1 }, { "_0", "setComSpec" },
        { "comspec", QVariantMap { { "version", version }, { "functions", functions } } } };
    return QString::fromUtf8(QJsonDocument::fromVariant(body).toJson(QJsonDocument::Compact));
}

QVariantMap declare(const QString &name, const QStringList &args = {})
{
    QVariantList list;
    for (const QString &arg : args)
        list.append(QVariantMap { { "name", arg }, { "type", "string" } });
    return { { "name", name }, { "args", list } };
}


// Members are destroyed in reverse order of declaration: the handler first, then the page it
// points to, and the log's folder last.
class HostBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        handler.attachToHost(&page);
        handler.didFinishNavigation();
    }
    void TearDown() override { handler.detachFromHost(); }

    LogCapture log;
    FakeHostPage page;
    ZTHostHandler handler;
};

} // namespace

TEST_F(HostBridgeTest, AcceptsProtocolVersionsInItsWindowOnly)
{
    const struct {
        QString version;
        bool accepted;
    } cases[] = {
        { "1.0.191", true }, { "1.0.999", true }, { "1.0.200.7", true }, { "1.0.190", false },
        { "1.0.1000", false }, { "1.1.200", false }, { "2.0.200", false }, { "1.0", false },
        { "1.0.abc", false }, { "", false }, { "1.0.99999999999999999999", false },
    };
    for (const auto &c : cases) {
        // No test code binds getData, so its form is one the handler brings along.
        handler.receiveScriptMessage("zthost", comspec(c.version, { declare("getData", { "name" }) }));
        const QVariantMap reply = page.lastReply();
        EXPECT_EQ(reply.value("#"), 1) << c.version.toStdString();
        if (c.accepted)
            EXPECT_EQ(reply.keys(), QStringList { "#" }) << c.version.toStdString();
        else
            EXPECT_EQ(reply.value("@"), QVariantList { "badVersion" }) << c.version.toStdString();
        EXPECT_EQ(handler.boundFunctionNames(), QStringList { "getData" }) << "bound either way";
    }
    EXPECT_EQ(log.lines().size(), 8) << log.lines().join('\n').toStdString();
}

TEST_F(HostBridgeTest, BindsDeclaredFunctionsToTheMatchingFormAndListsTheMissing)
{
    QStringList calls;
    // The lambdas refer to locals of the test body while the handler lives on until the fixture
    // ends, so no message may reach them after the body returns.
    handler.bindFunction("full", { { "x" }, { "y", ZTHostParam::Integer } },
        [&](ZTHostMsg &, const QVariantList &args) {
            calls.append(QStringLiteral("full %1 %2").arg(args.at(0).toString()).arg(args.at(1).toLongLong()));
            return QVariant();
        });
    handler.bindFunction("loose", [&](ZTHostMsg &msg) {
        calls.append("loose " + msg.stringArg("x"));
        return QVariant();
    });
    // A declared function needs a bound form with the same names in the same order, unless the
    // form takes the message alone, as loose does. missing has no form and full(y, x) meets only
    // full(x, y), so both come back in "@", in the order declared.
    handler.receiveScriptMessage("zthost",
        comspec("1.0.200",
            { declare("full", { "x", "y" }), declare("loose", { "x", "y" }), declare("missing", { "x" }),
                declare("full", { "y", "x" }) }));
    EXPECT_EQ(page.lastReply().value("@"), QVariantList({ "missing", "full" }));
    EXPECT_EQ(handler.boundFunctionNames(), QStringList({ "full", "loose" }))
        << "full(y, x) has no form and replaces nothing";

    handler.receiveScriptMessage(
        "zthost", comspec("1.0.200", { declare("full", { "x", "y" }), declare("loose", { "x", "y" }) }));
    // The id "a" returns as the text it was, and the Integer parameter reads the leading digits of
    // "42abc" as 42.
    handler.receiveScriptMessage("zthost", postText({ { "#", "a" }, { "_0", "full" }, { "x", "one" }, { "y", "42abc" } }));
    handler.receiveScriptMessage("zthost", postText({ { "_0", "loose" }, { "x", 2 } }));
    EXPECT_EQ(calls, QStringList({ "full one 42", "loose 2" }));
    EXPECT_EQ(page.lastReply(), QVariantMap({ { "#", "a" } })) << "the call without \"#\" got no reply";
}

TEST_F(HostBridgeTest, CountsTheTimeSpentHandlingThePagesMessages)
{
    handler.bindFunction("slow", [](ZTHostMsg &) {
        QTest::qSleep(20);
        return QVariant();
    });
    handler.receiveScriptMessage("zthost", comspec("1.0.200", { declare("slow") }));
    const qint64 before = handler.handlingTime();
    handler.receiveScriptMessage("zthost", postText({ { "_0", "slow" } }));
    // The time is in nanoseconds: 20 ms are 20,000,000. Only a lower bound holds, since a sleep
    // may overrun.
    EXPECT_GE(handler.handlingTime() - before, 20'000'000);
}

TEST_F(HostBridgeTest, RefusesMalformedMessagesWithOneLogLineEach)
{
    bool called = false;
    handler.bindFunction("known", [&](ZTHostMsg &) {
        called = true;
        return QVariant();
    });
    handler.receiveScriptMessage("zthost", comspec("1.0.200", { declare("known") }));
    const qsizetype scripts = page.scripts.size();
    struct Case {
        const char *what;
        QString channel;
        QString text;
        bool replied;
    } cases[] = {
        { "not JSON", "zthost", "{\"#\": 1, \"_0\": \"known\"", false },
        { "not an object", "zthost", "[1, 2]", false },
        { "other channel", "evil", "{}", false },
        { "unknown function", "zthost", postText({ { "#", 7 }, { "_0", "stealToken" } }), true },
        { "bad version", "zthost", comspec("2.0.0", { declare("known") }), true },
    };
    int expectedLines = 0;
    for (const Case &c : cases) {
        handler.receiveScriptMessage(c.channel, c.text);
        EXPECT_EQ(log.lines().size(), ++expectedLines) << c.what;
        // The count is compared with the one before the loop and never falls, so the cases without
        // a reply have to come before the first that gets one.
        EXPECT_EQ(page.scripts.size() > scripts, c.replied) << c.what;
    }
    EXPECT_EQ(page.scripts.size(), scripts + 2);
    EXPECT_EQ(page.scripts.at(scripts), "zthost_reply({\"!\":\"unknown function stealToken\",\"#\":7});");
    EXPECT_FALSE(called);
    // Only the cut-off text has a space after the colon; postText writes compact JSON, so a match
    // could come from that raw body alone.
    EXPECT_FALSE(log.lines().join('\n').contains("\"#\": 1")) << "bodies stay out of the log";
}

TEST_F(HostBridgeTest, ConvertsArgumentsAndResultsAsPagesExpect)
{
    QVariantList seen;
    handler.bindFunction("args", { { "flag", ZTHostParam::Bool }, { "count", ZTHostParam::Integer }, { "any" } },
        [&](ZTHostMsg &msg, const QVariantList &args) {
            seen = args;
            return QVariantList { msg.boolArg("flag"), msg.integerArg("count") };
        });
    QVariant next;
    handler.bindFunction("give", [&](ZTHostMsg &) { return next; });
    handler.receiveScriptMessage(
        "zthost", comspec("1.0.200", { declare("args", { "flag", "count", "any" }), declare("give") }));

    // A text "true" is no integer, so the parameter is false; the message's
    // own reading of it (a text starting with t) is true.
    handler.receiveScriptMessage("zthost", postText({ { "#", 1 }, { "_0", "args" }, { "flag", "true" }, { "count", "42" } }));
    EXPECT_EQ(seen, QVariantList({ false, 42, QVariant() }));
    EXPECT_EQ(page.lastReply().value("@"), QVariantList({ true, 42 }));
    // 3.9 loses its fraction and becomes 3, and a JSON null arrives just as the left-out argument
    // did above.
    handler.receiveScriptMessage("zthost",
        postText({ { "#", 2 }, { "_0", "args" }, { "flag", true }, { "count", 3.9 }, { "any", QVariant::fromValue(nullptr) } }));
    EXPECT_EQ(seen, QVariantList({ true, 3, QVariant() }));

    const QDateTime date(QDate(2024, 3, 1), QTime(9, 30), QTimeZone(3600));
    // An invalid result leaves "@" out, while a null pointer sends an explicit null. A value with
    // no JSON form turns the reply into an error under "!".
    const struct {
        QVariant result;
        QString reply;
    } results[] = {
        { QVariant(), "{\"#\":9}" },
        { QVariant::fromValue(nullptr), "{\"#\":9,\"@\":null}" },
        { QUrl("https://example.org/a b"), "{\"#\":9,\"@\":\"https://example.org/a%20b\"}" },
        { QVariantMap { { "at", date } }, "{\"#\":9,\"@\":{\"at\":\"" + ZTHostJSON::dateText(date) + "\"}}" },
        { QVariant::fromValue(QSize(1, 2)), "{\"!\":\"JSON ENCODING FAILED [" + QVariant::fromValue(QSize(1, 2)).toString() + "]:QSize\",\"#\":9}" },
    };
    for (const auto &r : results) {
        next = r.result;
        handler.receiveScriptMessage("zthost", postText({ { "#", 9 }, { "_0", "give" } }));
        EXPECT_EQ(page.scripts.last(), "zthost_reply(" + r.reply + ");");
    }
    // The pattern leaves the hour and the offset's digits open: 09:30 at +01:00 is 08:30 UTC, and
    // a zone whole hours away keeps the minutes at 30. The milliseconds and an offset without a
    // colon are fixed.
    qputenv("TZ", "Europe/Berlin");
    EXPECT_TRUE(ZTHostJSON::dateText(date).contains(QRegularExpression("^2024-03-01T..:30:00.000[+-]\\d{4}$")))
        << ZTHostJSON::dateText(date).toStdString();
}

TEST_F(HostBridgeTest, AsyncRepliesGoOutOnceAndScriptsWaitForTheNavigation)
{
    ZTHostMsgPtr kept;
    handler.bindFunction("later", [&](ZTHostMsg &msg) {
        // The shared pointer keeps the message alive after the call returns, and the async mark
        // holds back the reply that would otherwise go out then.
        kept = msg.shared();
        msg.setAsyncMsg(true);
        return QVariant();
    });
    handler.receiveScriptMessage("zthost", postText({ { "#", 5 }, { "_0", "later" } }));
    ASSERT_TRUE(kept);
    EXPECT_TRUE(page.scripts.isEmpty());

    // From here until didFinishNavigation() the handler keeps scripts from the page; the fake
    // records at once, so an empty list proves that nothing was passed on.
    handler.willStartNavigation();
    handler.jsEval("window.go()");
    handler.jsEvalAsPromise("window.go()");
    EXPECT_TRUE(page.scripts.isEmpty()) << "nothing runs before the page has loaded";
    kept->setResult("done");
    kept->sendReply();
    EXPECT_EQ(page.scripts, QStringList { "zthost_reply({\"#\":5,\"@\":\"done\"});" }) << "replies are exempt";
    EXPECT_THROW(kept->sendReply(), platform::InternalInconsistency);

    handler.didFinishNavigation();
    handler.setName("kanban");
    handler.jsEvalAsPromise("window.go()");
    // The id joins the handler's name, its id and the message count, which is read after the call
    // to match the number just used.
    EXPECT_EQ(page.scripts.last(),
        QStringLiteral("zthost_async(\"kanban_%1_%2\",function(){ return window.go() });")
            .arg(handler.handlerId())
            .arg(handler.msgCount()));
    handler.reload();
    EXPECT_EQ(page.scripts.last(), "document.location.reload()");
    // With a page loaded, reload() runs a script in it; during a navigation it asks the page
    // object instead.
    handler.willStartNavigation();
    handler.reload();
    EXPECT_EQ(page.reloads, 1);
}

TEST_F(HostBridgeTest, ScriptCallsEncodeEveryValueAndTakeOnlyNames)
{
    EXPECT_EQ(ZTHostHandler::jsCall("window.hostEvent", { "it's", "a\"b</script>\n" }),
        "window.hostEvent(\"it's\",\"a\\\"b</script>\\n\");");
    EXPECT_EQ(ZTHostHandler::jsCall("onChange", { 1, QVariantMap { { "k", true } } }), "onChange(1,{\"k\":true});");
    // A name is made of identifiers joined by single dots; other text gives an empty script rather
    // than a call.
    for (const QString &bad : { "alert(1);x", "a..b", "", "1abc", "a b", "a[0]" })
        EXPECT_TRUE(ZTHostHandler::jsCall(bad, {}).isEmpty()) << bad.toStdString();
}

TEST_F(HostBridgeTest, ConsoleLinesReachTheLogInDeveloperModeOnly)
{
    handler.receiveScriptMessage("logger", "error: the token is abc");
    EXPECT_TRUE(log.lines().isEmpty());

    KPApplication::setDevMode(true);
    QNLogger::logger("webview")->setLevelWithColors(QNLogger::INFO, false);
    handler.receiveScriptMessage("logger", "warning: and error: both");
    handler.receiveScriptMessage("logger", "exception: thrown");
    // %c announces a style: the styled text and the style line after it are left out, and "log:
    // rest" remains.
    handler.receiveScriptMessage("logger", "log: %cstyled\ncolor: red\nrest");
    handler.receiveScriptMessage("logger", "plain");
    // Developer mode and the log level outlive the fixture, so both go back before the next test.
    KPApplication::setDevMode(false);
    QNLogger::logger("webview")->setLevelWithColors(QNLogger::WARNING, false);
    const QString hid = handler.hid();
    EXPECT_EQ(log.lines("WARNING: "), QStringList { "WARNING: " + hid + " warning: and error: both" });
    EXPECT_EQ(log.lines(), QStringList { "ERROR: " + hid + " exception: thrown" });
    EXPECT_EQ(log.lines(hid), QStringList({ hid + " log: rest", hid + " plain" }));
}

TEST_F(HostBridgeTest, SchemeRequestsNobodyAnswersAreEmpty)
{
    QString type;
    EXPECT_TRUE(handler.answerSchemeRequest(QUrl("zthost://about/icon/get?icon=x"), &type).isEmpty());
    EXPECT_EQ(type, "application/data");
}
