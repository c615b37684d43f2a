/*
 * Covers word completion from the list of sources down to a single web source. The first tests
 * configure the shared source list with files in a temporary folder and ask the shared completion
 * object for words. The web source tests build their own source objects and talk to a local stub
 * server, so they wait in the event loop for replies that arrive after the call has returned.
 * Settings and word list are shared by the process, which is why the fixture clears the stored
 * sources and reloads both before and after a test.
 */
#include "app/KPInternetSuggestionSource.h"
#include "app/KPPreferences.h"
#include "app/KPSuggestionCompletion.h"
#include "app/KPSuggestionSources.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/StubServer.h"
#include "views/KPSuggestionController.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SuggestionCompletionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        defaults.removeObject(KPSuggestionSources::SourcesKey);
        // Removing the stored value does not by itself change the list in memory; the reload makes
        // the sources start from their defaults.
        sources.reload();
        write(QStringLiteral("en_ZZ.aff"), "SET UTF-8\n");
        // This is a Hunspell word list: the first line is the number of words, and what follows a
        // slash is a flag. "bandage/S" is therefore expected as "bandage".
        completion.setSystemWordListPath(write(QStringLiteral("en_ZZ.dic"), "3\nbandage/S\nbanner\ncar\n"));
    }
    void TearDown() override
    {
        defaults.removeObject(KPSuggestionSources::SourcesKey);
        defaults.removeObject(QStringLiteral("suggestions_disabled"));
        sources.reload();
        // The path is cleared while the temporary folder still exists, since the folder and its
        // files are deleted with the fixture.
        completion.setSystemWordListPath({});
    }
    QString write(const QString &name, const QByteArray &data)
    {
        QFile file(folder.filePath(name));
        // ASSERT_TRUE cannot be used here: it returns without a value, which a function returning
        // a string does not allow.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        // The file is closed as the function returns, so the caller gets the name of a completely
        // written file.
        return file.fileName();
    }
    void addSource(const QString &type, const QVariantMap &settings)
    {
        // The position -1 leaves the place to the list, and the returned index says where the
        // source went.
        const int at = sources.addSourceWithType(type, -1);
        KPSuggestionSource source = sources.suggestionSources()[at];
        // Switched on, as the user does once it is set up.
        source.settings.insert(QStringLiteral("enabled"), true);
        // The caller's settings are inserted after the switch, so a caller passing "enabled" as
        // false gets a source that stays off.
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            source.settings.insert(it.key(), it.value());
        // Only a copy was changed above; the list learns of the settings through this call.
        sources.replaceSourceAtIndex(at, source);
    }

    QTemporaryDir folder;
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    KPSuggestionSources &sources = KPSuggestionSources::shared();
    KPSuggestionCompletion &completion = KPSuggestionCompletion::shared();
};

TEST_F(SuggestionCompletionTest, SourcesAnswerInListOrderOnceEach)
{
    const QString first = write(QStringLiteral("a.xml"), "<l><w>banana</w><w>banner</w></l>");
    const QString second = write(QStringLiteral("b.xml"), "<l><w>bank</w><w>banana</w></l>");
    addSource(QStringLiteral("XMLSuggestionSource"), { { "filepath", first }, { "xpath", "//w" } });
    addSource(QStringLiteral("XMLSuggestionSource"), { { "filepath", second }, { "xpath", "//w" } });
    addSource(QStringLiteral("XMLSuggestionSource"),
        { { "filepath", second }, { "xpath", "//w" }, { "enabled", false } });

    // The system's words first, then each file's; a word two sources know
    // comes once, where it came first.
    EXPECT_EQ(completion.completions(QStringLiteral("ban"), false),
        QStringList({ "bandage", "banner", "banana", "bank" }));
    // Phrase mode: no system words, and capitals.
    EXPECT_EQ(completion.completions(QStringLiteral("ban"), true), QStringList({ "Banana", "Banner", "Bank" }));

    // An edited source (new settings) is read again.
    KPSuggestionSource edited = sources.suggestionSources()[2];
    edited.settings.insert(QStringLiteral("xpath"), QStringLiteral("//nothing"));
    sources.replaceSourceAtIndex(2, edited);
    EXPECT_EQ(completion.completions(QStringLiteral("ban"), true), QStringList({ "Banana", "Banner" }));

    // Completion switched off in the preferences suggests nothing.
    defaults.setBool(QStringLiteral("suggestions_disabled"), true);
    EXPECT_TRUE(completion.completions(QStringLiteral("ban"), false).isEmpty());
}

TEST_F(SuggestionCompletionTest, AFileThatAppearsLaterIsReadThen)
{
    const QString path = folder.filePath(QStringLiteral("late.xml"));
    addSource(QStringLiteral("XMLSuggestionSource"), { { "filepath", path }, { "xpath", "//w" } });
    EXPECT_EQ(completion.completions(QStringLiteral("z"), false), QStringList());
    write(QStringLiteral("late.xml"), "<l><w>zebra</w></l>");
    // Nothing is reloaded between the two questions, so a file missing at the first one must not
    // be remembered as an empty source.
    EXPECT_EQ(completion.completions(QStringLiteral("z"), false), QStringList({ "zebra" }));
}

TEST(InternetSuggestionSourceTest, TheWordIsOneQueryValue)
{
    const struct
    {
        QString url;
        QString word;
        QString sent;
    } cases[] = {
        { "http://h/s?q=%@&n=5", "salt & pepper", "http://h/s?q=salt%20%26%20pepper&n=5" },
        { "http://h/s?q=%@", "a=b+c", "http://h/s?q=a%3Db%2Bc" },
        { "http://h/s?q=%@", QStringLiteral("café"), "http://h/s?q=caf%C3%A9" },
        { "http://h/s?q=%@&again=%@", "x", "http://h/s?q=x&again=x" },
        { "http://h/list%20all", "anything", "http://h/list%20all" },
    };
    for (const auto &c : cases) {
        const KPInternetSuggestionSource source(QVariantMap { { QStringLiteral("url"), c.url } });
        EXPECT_EQ(source.queryURLForWord(c.word).toString(QUrl::FullyEncoded), c.sent) << qPrintable(c.url);
    }
}

TEST(InternetSuggestionSourceTest, RepliesAreDecodedInTheirCharset)
{
    EXPECT_EQ(KPInternetSuggestionSource::decodeReply("caf\xe9", QStringLiteral("text/html; charset=ISO-8859-1")),
        QStringLiteral("café"));
    // With no content type given, the bytes are read as UTF-8.
    EXPECT_EQ(KPInternetSuggestionSource::decodeReply("caf\xc3\xa9", QString()), QStringLiteral("café"));
    // Exactly four digits belong to an escape. The "b" after 00FC is a hexadecimal digit too, yet
    // it has to remain as the first letter of "ber".
    EXPECT_EQ(KPInternetSuggestionSource::decodeReply("[\"caf\\u00e9\",\"\\U00FCber\"]", QStringLiteral("application/json")),
        QStringLiteral("[\"café\",\"über\"]"));
    // Escapes are left alone in text that is not plain ASCII.
    EXPECT_EQ(KPInternetSuggestionSource::decodeReply("\xc3\xa9 \\u00e9", QString()), QStringLiteral("é \\u00e9"));
}

TEST(InternetSuggestionSourceTest, TypingAsksOnceItPausesAndTheAnswerComesLater)
{
    int holdMs = 0;
    // The delay is captured by reference, so the test can slow down one reply and let the next
    // through at once. The reply lists the word it was asked for with 1 and 2 appended, which ties
    // each answer to its question.
    StubServer stub([&holdMs](const StubServer::Request &request) {
        const QByteArray word = QByteArray::fromPercentEncoding(request.path.mid(request.path.indexOf("q=") + 2));
        return StubServer::Reply { 200, "<li>" + word + "1</li><li>" + word + "2</li>", "text/html", holdMs };
    });
    KPInternetSuggestionSource source(QVariantMap { { QStringLiteral("url"), QString(stub.root() + QStringLiteral("/s?q=%@")) },
        { QStringLiteral("regexmatch"), QStringLiteral("<li>([^<]*)</li>") } });
    QStringList arrived;
    QObject context;
    // The notification carries the text the words belong to, so the list records which questions
    // were answered and in what order.
    platform::NotificationCenter::defaultCenter().addObserver(&context,
        KPSuggestionController::completionsDidArriveNotification, nullptr,
        [&arrived](const platform::Notification &notice) {
            arrived << notice.userInfo.value(QStringLiteral("base")).toString();
        });

    // Keystrokes answer at once with nothing yet; only the last text is asked for.
    for (const char *typed : { "s", "sa", "sal" })
        EXPECT_TRUE(source.wordsForBase(QString::fromLatin1(typed)).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arrived.isEmpty(); }, 5000));
    EXPECT_EQ(arrived, QStringList { "sal" });
    EXPECT_EQ(stub.paths(), QList<QByteArray> { "/s?q=sal" });
    // Asking again for the same text now returns the words that the reply brought.
    EXPECT_EQ(source.wordsForBase(QStringLiteral("sal")), QStringList({ "sal1", "sal2" }));
    EXPECT_TRUE(stub.requests.first().headers.value("user-agent").contains("Tarsilo SuggestionManager.1 ("));

    // A slow reply for older text is dropped when the user types on.
    holdMs = 2000;
    source.wordsForBase(QStringLiteral("salt"));
    // Typing on before the request has left would merely replace the waiting text. Waiting for the
    // second request makes sure that "salt" is really under way when "salty" follows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stub.requests.size() == 2; }, 5000));
    holdMs = 0;
    source.wordsForBase(QStringLiteral("salty"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.size() == 2; }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(arrived, QStringList({ "sal", "salty" }));
    EXPECT_FALSE(source.isFetching());
}

TEST(InternetSuggestionSourceTest, NothingIsSentWithoutAWebAddressOrExpression)
{
    // The first three rows fail by their address, which is empty or has a scheme other than http;
    // the last has a web address but no expression to find words with.
    const QList<QVariantMap> settings {
        { { "url", "" }, { "regexmatch", "(a)" } },
        { { "url", "file:///etc/passwd?%@" }, { "regexmatch", "(a)" } },
        { { "url", "ftp://127.0.0.1/%@" }, { "regexmatch", "(a)" } },
        { { "url", "http://127.0.0.1:1/%@" }, { "regexmatch", "" } },
    };
    for (const QVariantMap &setting : settings) {
        KPInternetSuggestionSource source(setting);
        EXPECT_TRUE(source.wordsForBase(QStringLiteral("a")).isEmpty());
        EXPECT_FALSE(source.isFetching()) << qPrintable(setting.value("url").toString());
    }
}

TEST(InternetSuggestionSourceTest, ATestKeepsTheReplyAndWhereTheExpressionsMatched)
{
    StubServer stub([](const StubServer::Request &) {
        return StubServer::Reply { 200, "\xc3\xa9<ol><li>a1</li><li>a2</li></ol><ol><li>b1</li><li>b2</li></ol>",
            "text/html; charset=utf-8" };
    });
    KPInternetSuggestionSource source(QVariantMap { { QStringLiteral("url"), QString(stub.root() + QStringLiteral("/s?q=%@")) },
        { QStringLiteral("regexmatch"), QStringLiteral("<ol>(.*?)</ol>") },
        { QStringLiteral("regexsubmatch"), QStringLiteral("<li>([^<]*)</li>") } });
    std::optional<KPInternetSuggestionSource::TestResult> result;
    source.test(QStringLiteral("x"), [&result](const KPInternetSuggestionSource::TestResult &r) { result = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_EQ(result->words, QStringList({ "a1", "a2", "b1", "b2" }));
    EXPECT_TRUE(result->response.startsWith(QStringLiteral("é<ol>")));
    ASSERT_EQ(result->ranges.size(), 2);
    // The location counts characters, not bytes: one for "é" and four for the tag put the first
    // region at 5, although "é" takes two bytes in the reply.
    EXPECT_EQ(result->ranges[0].location, 5);
    EXPECT_EQ(result->ranges[1].words.size(), 2);

    // A refused connection is reported, not hung on.
    result.reset();
    KPInternetSuggestionSource closed(QVariantMap { { QStringLiteral("url"), QStringLiteral("http://127.0.0.1:1/%@") },
        { QStringLiteral("regexmatch"), QStringLiteral("(a)") } });
    closed.test(QStringLiteral("x"), [&result](const KPInternetSuggestionSource::TestResult &r) { result = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_FALSE(result->error.isEmpty());
}

} // namespace
