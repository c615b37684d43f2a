/*
 * Runs the bibliography search against servers on this machine and checks the addresses asked, the
 * move from one host to the next and the reading of answers. A search starts with a handler and
 * finishes later, so the tests run the event loop until the handler has counted a delivery, then a
 * little longer to catch a second one. The engine remembers the host that answered, which makes
 * the order of searches within a test matter. Language and page size for the short form come from
 * settings shared by the process.
 */
#include "bibliography/BibliographyTestSupport.h"
#include "bibliography/KPBibliographyEngine.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "platform/UserDefaults.h"
#include "support/StubServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Sources = QList<std::shared_ptr<KPBibliographySourceNode>>;

// The total of 25 is the service's count of matches, not the number of records here. Of the two
// records, the one of kind "Poem" is dropped, which leaves one source.
const QByteArray answerBody
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><bibsearch total=\"25\">"
      "<record kind=\"Book\"><field name=\"title\">Found</field>"
      "<field name=\"year\">2001</field><person role=\"Author\" last=\"Lee\" first=\"Ann\"/>"
      "</record><record kind=\"Poem\"/></bibsearch>";

// A stand-in search service on 127.0.0.1: the host number is the path's
// first segment ("/h", "/h1", "/h2"). Host 0 drops the connection, host 1
// answers 503, host 2 answers (or drops it too when told). It serves at most
// a few requests and stops by itself after ten seconds.
class StandInService : public QObject
{
public:
    QStringList requests;
    bool lastHostFails = false;

    StandInService()
    {
        // Listens on a free port, which pattern() puts into the address.
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
        QTimer::singleShot(10000, &server, &QTcpServer::close);
    }
    // The host's number goes after "/h".
    QString pattern() const
    {
        return "http://127.0.0.1:" + QString::number(server.serverPort()) + "/h%1";
    }

private:
    // Takes the first read as the request, which suits a short GET, and picks the path as the
    // second word of its first line. Paths are recorded before the answer is chosen, so dropped
    // requests show up in the list too.
    void answer(QTcpSocket *socket)
    {
        const QByteArray head = socket->readAll();
        const QByteArray path = head.split(' ').value(1);
        if (requests.size() >= 12)
            server.close();
        requests << QString::fromLatin1(path);
        if (path.startsWith("/h/") || (path.startsWith("/h2/") && lastHostFails)) {
            // Breaks the connection without a single byte of answer, unlike the 503 below, so that
            // both kinds of failure are met on the way to host 2.
            socket->abort();
        } else if (path.startsWith("/h1/")) {
            socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: "
                          "close\r\n\r\n");
            socket->disconnectFromHost();
        } else {
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: "
                + QByteArray::number(answerBody.size()) + "\r\n\r\n" + answerBody);
            socket->disconnectFromHost();
        }
    }

    QTcpServer server;
};

// Runs the event loop until the condition holds or five seconds pass.
bool waitFor(const std::function<bool()> &condition)
{
    // Events are handled in slices of at most 20 ms, so the condition is looked at often. It is
    // asked once more after the deadline, so a late success still counts.
    QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

} // namespace

TEST(BibliographyEngineTest, FailsOverInHostOrderAndStartsWhereItEnded)
{
    StandInService service;
    KPBibliographyEngine engine(service.pattern());
    int deliveries = 0;
    QVariantMap result;
    QString error;
    const auto handler = [&](const QVariantMap &r, const QString &e) {
        ++deliveries;
        result = r;
        error = e;
    };
    // Empty language and type become "all" and "All" in the query. The plus signs, spaces and
    // ampersand of the keywords are percent-encoded, since left bare they would change how the
    // query is split and read.
    ASSERT_TRUE(engine.startSearch("C++ & R&D", {}, {}, 0, 10, handler));
    EXPECT_FALSE(engine.startSearch("again", {}, {}, 0, 10, handler)) << "one search at a time";
    ASSERT_TRUE(waitFor([&] { return deliveries > 0; }));
    // A further round of events, so that a second delivery would be noticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(deliveries, 1);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // Qt's network access sends a request once more on its own when the
    // connection drops before any answer, so host 0 may show twice.
    QStringList hosts = service.requests;
    hosts.removeDuplicates();
    const QString query
        = "/Search?keywords=C%2B%2B%20%26%20R%26D&type=All&language=all&startIndex=0&count=10";
    EXPECT_EQ(hosts, (QStringList { "/h" + query, "/h1" + query, "/h2" + query }));
    EXPECT_EQ(result.value("recordsinsearch").toString(), "25");
    const auto sources = result.value("resultList").value<Sources>();
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(sources[0]->attribute("title").toString(), "Found");
    EXPECT_EQ(personNames(sources[0]->attribute("Author")), QStringList { "Lee, Ann" });

    // The next search goes to host 2 first.
    ASSERT_TRUE(engine.startSearch("first", {}, {}, 0, 10, handler));
    ASSERT_TRUE(waitFor([&] { return deliveries == 2; }));
    // Marks where the next search begins in the list, so that earlier requests do not count.
    const qsizetype before = service.requests.size();
    // Language, kind, start and count follow the keywords in that order, which the query below
    // confirms.
    ASSERT_TRUE(engine.startSearch("more", "eng", "Book", 10, 10, handler));
    ASSERT_TRUE(waitFor([&] { return deliveries == 3; }));
    EXPECT_EQ(service.requests.mid(before),
        QStringList { "/h2/Search?keywords=more&type=Book&language=eng&startIndex=10&count=10" });

    // No host left: the error, once, and an empty result.
    service.lastHostFails = true;
    ASSERT_TRUE(engine.startSearch("fails", {}, {}, 0, 10, handler));
    ASSERT_TRUE(waitFor([&] { return deliveries == 4; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(deliveries, 4);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(result.isEmpty());
}

// After cancel() the handler must stay silent even if an answer is already under way.
TEST(BibliographyEngineTest, CancelDeliversNothing)
{
    StandInService service;
    KPBibliographyEngine engine(service.pattern());
    int deliveries = 0;
    ASSERT_TRUE(engine.startSearch(
        "x", {}, {}, 0, 10, [&](const QVariantMap &, const QString &) { ++deliveries; }));
    engine.cancel();
    EXPECT_FALSE(engine.inProgress());
    // Handles events for half a second without an early exit, because the test is waiting for
    // something not to happen.
    QDeadlineTimer quiet(500);
    while (!quiet.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(deliveries, 0);

    // With an empty pattern there is no host to ask, so the search is refused at the start.
    KPBibliographyEngine none { QString() };
    EXPECT_FALSE(none.startSearch("x", {}, {}, 0, 10, [](const QVariantMap &, const QString &) {}));
}

TEST(BibliographyEngineTest, AnswersAreReadByTheirCharacterSet)
{
    // No charset in the header: the XML declaration tells it.
    QByteArray latin
        = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><bibsearch total=\"1\">"
          "<record kind=\"Film\"><field name=\"title\">Caf\xE9</field></record></bibsearch>";
    QString error;
    // The byte E9 is "é" in ISO-8859-1 and not valid UTF-8 in this place, so the title comes out
    // right only if the declared character set is used.
    auto result = KPBibliographyEngine::resultFromAnswer(latin, {}, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(result.value("resultList").value<Sources>().value(0)->attribute("title").toString(),
        "Café");

    // A named charset wins over the declaration.
    result = KPBibliographyEngine::resultFromAnswer(latin, "iso-8859-1", &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(result.value("resultList").value<Sources>().value(0)->attribute("title").toString(),
        "Café");

    // An empty total leaves none; a body that is no XML is an error.
    result = KPBibliographyEngine::resultFromAnswer("<bibsearch total=\"\"/>", {}, &error);
    EXPECT_FALSE(result.contains("recordsinsearch"));
    EXPECT_TRUE(result.value("resultList").value<Sources>().isEmpty());
    // The returned map is ignored here; the error text is what tells failure from an empty result.
    KPBibliographyEngine::resultFromAnswer("not xml", {}, &error);
    EXPECT_FALSE(error.isEmpty());
}

TEST(BibliographyEngineTest, AnAnswerThatDoesNotReadEndsTheSearchOnItsHost)
{
    // Answers every request with status 200 and a body that cannot be read as XML.
    StubServer stub([](const StubServer::Request &) {
        return StubServer::Reply { 200, "not xml", "text/xml; charset=utf-8" };
    });
    KPBibliographyEngine engine(stub.root() + "/h%1");
    int deliveries = 0;
    // Starts with an entry of its own, so an empty map at the end proves that the handler replaced
    // it.
    QVariantMap result { { "stale", 1 } };
    QString error;
    ASSERT_TRUE(engine.startSearch("x", {}, {}, 0, 10, [&](const QVariantMap &r, const QString &e) {
        ++deliveries;
        result = r;
        error = e;
    }));
    ASSERT_TRUE(StubServer::waitFor([&] { return deliveries > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(deliveries, 1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(result.isEmpty());
    // An unreadable answer is still an answer. The engine moves on for a dropped connection or a
    // 503, but here it stops after one request.
    EXPECT_EQ(stub.requests.size(), 1);
    EXPECT_EQ(engine.hostIndex(), 0) << "the host answered; the next search asks it again";
}

TEST(BibliographyEngineTest, TheShortFormAsksForTheStoredLanguageAndPageSize)
{
    StubServer stub([](const StubServer::Request &) {
        return StubServer::Reply { 200, answerBody, "text/xml" };
    });
    auto &defaults = platform::UserDefaults::standard();
    // An invalid QVariant means that the key is removed, which is not the same as storing 0; a
    // stored page size of 0 falls back to 10 all the same.
    struct Case
    {
        QVariant language, pageSize;
        QByteArray query;
    };
    const Case cases[] = {
        { {}, {}, "keywords=a%20b&type=All&language=all&startIndex=0&count=10" },
        { "ger", 25, "keywords=a%20b&type=All&language=ger&startIndex=0&count=25" },
        { {}, 0, "keywords=a%20b&type=All&language=all&startIndex=0&count=10" },
    };
    KPBibliographyEngine engine(stub.root() + "/h%1");
    for (const Case &c : cases) {
        // Each case sets or removes both keys, so nothing carries over from the case before.
        c.language.isValid() ? defaults.setString(KPBibliographyEngine::languageKey, c.language.toString())
                             : defaults.removeObject(KPBibliographyEngine::languageKey);
        c.pageSize.isValid() ? defaults.setInteger(KPBibliographyEngine::pageSizeKey, c.pageSize.toInt())
                             : defaults.removeObject(KPBibliographyEngine::pageSizeKey);
        bool done = false;
        ASSERT_TRUE(engine.startSearch("a b", [&](const QVariantMap &, const QString &) { done = true; }));
        ASSERT_TRUE(StubServer::waitFor([&] { return done; }));
        // The path stays at "/h/", the first host, because it answered each time.
        EXPECT_EQ(stub.requests.last().path, "/h/Search?" + c.query);
    }
    // The settings outlast this test, so they are removed for the tests that follow.
    defaults.removeObject(KPBibliographyEngine::languageKey);
    defaults.removeObject(KPBibliographyEngine::pageSizeKey);
}
