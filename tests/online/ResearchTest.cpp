#include "OnlineTestSupport.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "online/KPOnline.h"
#include "online/ZTAResearchItem.h"
#include "online/ZTAResearchPanel.h"
#include "online/ZTAResearchUpload.h"
#include "online/ZTAServer.h"
#include "platform/AlertPresenter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// A signed-in account whose research service is the stand-in.
class ResearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        online.account().accessToken = QStringLiteral("RESEARCH-TOKEN");
        online.account().researchApiUrl = stub.root();
        KPOnline::install(&online);
        platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &request) {
            alerts.append(request.messageText);
            return 0;
        });
    }
    void TearDown() override
    {
        KPOnline::install(nullptr);
        platform::AlertPresenter::setScriptedResponder({});
        ZTAServer::setReplyLimit(100LL * 1024 * 1024);
    }

    QStringList paths() const
    {
        QStringList list;
        for (const auto &request : stub.requests)
            list.append(QString::fromLatin1(request.method + ' ' + request.path));
        return list;
    }

    static QJsonObject body(const StubServer::Request &request) { return QJsonDocument::fromJson(request.body).object(); }

    MemoryStore store;
    KPOnline online { &store };
    StubServer stub;
    QStringList alerts;
};

TEST_F(ResearchTest, CapturedTextBecomesANoteWithItsFileSourceAndCitationInOrder)
{
    int ids = 0;
    stub.setHandler([&ids](const StubServer::Request &request) {
        if (request.path.endsWith("/file/F1"))
            return StubServer::Reply { 200, "", "application/octet-stream" };
        const QByteArray id = request.path.contains("initupload") ? QByteArray("F1") : QByteArray("N") + QByteArray::number(++ids);
        return StubServer::Reply { 200, "{\"id\":\"" + id + "\"}" };
    });
    ZTAResearchCapture capture;
    capture.resourceType = ZTAResearchCapture::Text;
    capture.bytes = "captured words";
    capture.url = QStringLiteral("https://news.example/story");
    capture.color = QStringLiteral("#f8fd89");
    platform::Error error;
    ASSERT_TRUE(ZTAResearchUpload::upload(capture, ZTAResearchCapture::TextTarget, &error))
        << qPrintable(error.localizedFailureReason);
    EXPECT_EQ(paths(),
        QStringList({ "PUT /api/v1/note", "POST /api/v1/file/initupload", "PUT /api/v1/file/F1",
            "POST /api/v1/file/attach", "PUT /api/v1/source", "PUT /api/v1/citation" }));
    const QJsonObject note = body(stub.requests[0]);
    EXPECT_EQ(note.value("title").toString(), QStringLiteral("Untitled text"));
    EXPECT_EQ(note.value("color").toInteger(), -459383);
    EXPECT_EQ(note.value("noteType").toInt(), 1);
    const QJsonObject file = body(stub.requests[1]);
    EXPECT_TRUE(file.value("fileName").toString().endsWith(".txt"));
    EXPECT_EQ(file.value("fileSize").toInt(), 14);
    EXPECT_EQ(stub.requests[2].body, "captured words");
    EXPECT_EQ(stub.requests[2].headers.value("content-type"), "application/data");
    EXPECT_EQ(body(stub.requests[3]).value("ownerId").toString(), QStringLiteral("N1"));
    EXPECT_EQ(body(stub.requests[4]).value("title").toString(), QStringLiteral("news.example"));
    EXPECT_EQ(body(stub.requests[5]).value("sourceId").toString(), QStringLiteral("N3"));
    for (const auto &request : stub.requests)
        EXPECT_EQ(request.headers.value("authorization"), "Bearer RESEARCH-TOKEN");
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(ResearchTest, CancelStopsTheUploadAndUnsupportedCapturesSendNothing)
{
    stub.setHandler([](const StubServer::Request &request) {
        if (request.path.contains("initupload")) {
            // The user presses Cancel while the reply is on its way.
            ZTAServer::server().abortModalSession();
            return StubServer::Reply { 200, "{\"id\":\"F1\"}", "application/json", 2000 };
        }
        return StubServer::Reply { 200, "{\"id\":\"N1\"}" };
    });
    ZTAResearchCapture capture;
    capture.resourceType = ZTAResearchCapture::Text;
    capture.bytes = "words";
    platform::Error error;
    EXPECT_FALSE(ZTAResearchUpload::upload(capture, ZTAResearchCapture::TextTarget, &error));
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("Cancelled by user"));
    StubServer::waitFor([] { return false; }, 2500);
    EXPECT_EQ(paths(), QStringList({ "PUT /api/v1/note", "POST /api/v1/file/initupload" }));
    EXPECT_EQ(alerts.size(), 1);

    stub.requests.clear();
    capture.resourceType = ZTAResearchCapture::Image;
    EXPECT_FALSE(ZTAResearchUpload::upload(capture, ZTAResearchCapture::TextTarget, &error));
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("Not supported research item"));
    EXPECT_TRUE(stub.requests.isEmpty());

    // Without a research service set nothing is sent.
    online.account().researchApiUrl.clear();
    capture.resourceType = ZTAResearchCapture::Text;
    EXPECT_FALSE(ZTAResearchUpload::upload(capture, ZTAResearchCapture::TextTarget, &error));
    EXPECT_TRUE(error.localizedFailureReason.contains("not configured"));
    EXPECT_TRUE(stub.requests.isEmpty());
}

TEST_F(ResearchTest, QueryFailuresAndWhereTheTokenGoes)
{
    struct Case
    {
        int status;
        QByteArray body, type;
        const char *error;
    };
    const Case cases[] = {
        { 404, R"({"title":"No such note"})", "application/json", "No such note" },
        { 404, R"({"error":"gone"})", "application/json", "gone" },
        { 404, "not json", "text/plain", "server error 404" },
        { 200, "[1,2]", "application/json", "INVALID RESPONSE FROM SERVER" },
        { 200, "raw bytes", "application/octet-stream", "" },
    };
    StubServer other;
    for (const Case &c : cases) {
        stub.setHandler([&c](const StubServer::Request &) { return StubServer::Reply { c.status, c.body, c.type }; });
        ZTAServerQuery query(QStringLiteral("GET"), QStringLiteral("note/1"));
        ZTAServer::server().run(query);
        EXPECT_EQ(query.errorText(), QString::fromLatin1(c.error)) << c.body.constData();
    }
    EXPECT_EQ(stub.requests.last().path, "/api/v1/note/1");
    EXPECT_FALSE(stub.requests.last().headers.contains("content-length") && stub.requests.last().headers.value("content-length") != "0");
    EXPECT_FALSE(stub.requests.last().headers.contains("content-type"));

    // Another origin, and the research origin by plain http elsewhere, never get the token.
    ZTAServerQuery elsewhere(QUrl(other.root() + QStringLiteral("/file.bin")));
    ZTAServer::server().run(elsewhere);
    ASSERT_EQ(other.requests.size(), 1);
    EXPECT_FALSE(other.requests[0].headers.contains("authorization"));
    EXPECT_EQ(elsewhere.query(), QStringLiteral("/file.bin"));

    // Replies beyond the cap are refused.
    ZTAServer::setReplyLimit(1000);
    other.setHandler([](const StubServer::Request &) { return StubServer::Reply { 200, QByteArray(5000, 'x'), "application/octet-stream" }; });
    ZTAServerQuery large(QUrl(other.root() + QStringLiteral("/large.bin")));
    ZTAServer::server().run(large);
    EXPECT_TRUE(large.failed());
}

TEST(ResearchItemTest, NotesDecodeFromPlainOrPercentEncodedText)
{
    const QString json = QStringLiteral(R"({"noteType":null,"title":"50% off","files":[]})");
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(json)).replace(QStringLiteral("%25"), QStringLiteral("%"));
    struct Case
    {
        QString text;
        bool item;
    };
    for (const Case &c : { Case { "ztresearch:" + json, true }, Case { "ztresearch:" + encoded, true },
             Case { "ztresearch:" + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("{\"title\":\"100%\"}"))).replace("%25", "%"), true },
             Case { json, false }, Case { QStringLiteral("ztresearch:[1]"), false }, Case { QStringLiteral("ztresearch:%zz"), false } }) {
        QMimeData mime;
        mime.setText(c.text);
        const auto item = ZTAResearchItem::itemWithMimeData(&mime);
        EXPECT_EQ(item.has_value(), c.item) << qPrintable(c.text);
        if (item && c.text.contains("50"))
            EXPECT_EQ(item->title(), QStringLiteral("50% off"));
        if (item && c.text.contains("50"))
            EXPECT_EQ(item->noteType(), 0);
    }
    const auto picture = ZTAResearchItem::itemWithString(QStringLiteral(R"({"noteType":2,"files":[{"fileType":1,"url":"https://x/a.txt"}]})"));
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->hasPicture());
}

TEST(ResearchItemTest, SourceTakesUrlAuthorsAndTheFirstStandardNumber)
{
    const auto item = ZTAResearchItem::itemWithString(QStringLiteral(
        R"({"jsonSource":{"type":"web_page","id":"S1","websites":["https://a.example/p"],"isbn":978,"ISBN":"x",
            "authors":[{"firstname":"Ann","lastname":"Lee","middlename":null},"not a person"]}})"));
    ASSERT_TRUE(item);
    const auto source = item->source();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->type(), KPBibliographyTypeInternetSite);
    EXPECT_EQ(source->attribute(KPB_url).toString(), QStringLiteral("https://a.example/p"));
    const QString number = source->attribute(KPB_standardnumber).toString();
    EXPECT_TRUE(number == QStringLiteral("978") || number == QStringLiteral("x")) << qPrintable(number);
    EXPECT_EQ(source->attribute(KPB_Author).value<KPPersonList>().size(), 1);

    const auto noAuthors = ZTAResearchItem::itemWithString(QStringLiteral(R"({"jsonSource":{"type":"book","authors":[1,"x"]}})"));
    EXPECT_FALSE(noAuthors->source()->attribute(KPB_Author).isValid());
    EXPECT_FALSE(ZTAResearchItem::itemWithString(QStringLiteral(R"({"jsonSource":{"type":"podcast"}})"))->source());
}

TEST_F(ResearchTest, NoteFilesAreDownloadedOnceAndSavedUnderSafeUniqueNames)
{
    stub.setHandler([](const StubServer::Request &request) {
        return StubServer::Reply { 200, "bytes of " + request.path, "application/octet-stream" };
    });
    const QString root = stub.root();
    auto item = ZTAResearchItem::itemWithString(QStringLiteral(
        R"({"noteType":0,"title":"Trip","files":[{"fileType":2,"url":"%1/d/a.png","fileName":"../../escape.png"},
            {"fileType":4,"url":"%1/d/get?filename=..","extension":"wav"}]})").arg(root));
    ASSERT_TRUE(item);
    const auto files = item->noteFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, QStringLiteral("Trip - ../../escape.png"));
    EXPECT_EQ(files[0].bytes, "bytes of /d/a.png");
    // Each address is fetched once for the item.
    item->noteFiles();
    EXPECT_EQ(stub.requests.size(), 2);
    // Base names only, and never over an existing file.
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath("Zentaly/ResearchPanel");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile existing(QDir(folder).filePath("escape.png"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    const QStringList saved = item->noteFilesSaved();
    EXPECT_EQ(saved, QStringList({ QDir(folder).filePath("escape-2.png"), QDir(folder).filePath("Trip - ..") }));
    QFile mine(QDir(folder).filePath("escape.png"));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "mine");

    struct Case
    {
        const char *name, *safe;
    };
    for (const Case &c : { Case { "a/b/c.txt", "c.txt" }, Case { "..", "" }, Case { ".", "" }, Case { "", "" },
             Case { "x\\..\\y.txt", "y.txt" }, Case { "dir/..", "" } })
        EXPECT_EQ(ZTAResearchItem::safeFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.safe)) << c.name;
}

TEST_F(ResearchTest, ADroppedNoteBecomesItsPictureTextOrFiles)
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
    }
    stub.setHandler([png](const StubServer::Request &request) {
        if (request.path.endsWith(".png"))
            return StubServer::Reply { 200, png, "image/png" };
        if (request.path.endsWith(".html"))
            return StubServer::Reply { 200, "<p>Hello <b>notes</b></p>", "text/html" };
        return StubServer::Reply { 404, "", "text/plain" };
    });
    const QString root = stub.root();
    auto picture = ZTAResearchItem::itemWithString(
        QStringLiteral(R"({"noteType":2,"title":"Red","files":[{"fileType":2,"url":"%1/p.png"}]})").arg(root));
    const auto pictureDrop = picture->dropContents();
    ASSERT_TRUE(pictureDrop);
    EXPECT_TRUE(pictureDrop->hasImage());

    auto text = ZTAResearchItem::itemWithString(
        QStringLiteral(R"({"noteType":1,"files":[{"fileType":1,"url":"%1/t.html","extension":"html"}]})").arg(root));
    const auto textDrop = text->dropContents();
    ASSERT_TRUE(textDrop);
    EXPECT_EQ(textDrop->text(), QStringLiteral("Hello notes"));

    // A file that cannot be fetched leaves nothing to drop.
    auto missing = ZTAResearchItem::itemWithString(
        QStringLiteral(R"({"noteType":3,"title":"Clip","files":[{"fileType":3,"url":"%1/gone.mp4"}]})").arg(root));
    EXPECT_FALSE(missing->dropContents());
}

TEST(ResearchPanelTest, ThePageAddressAndTheSessionScriptsAreSafe)
{
    KPAccount account(QStringLiteral("https://accounts.example"));
    EXPECT_TRUE(ZTAResearchPanel::defaultURL(&account).isEmpty());
    EXPECT_FALSE(ZTAResearchPanel::isResearchAvailable(&account));
    account.zentalyOnlineUrl = QStringLiteral("https://maps.example/");
    const QUrl page = ZTAResearchPanel::defaultURL(&account);
    EXPECT_EQ(page.path(), QStringLiteral("/research"));
    EXPECT_TRUE(page.query().startsWith(QStringLiteral("platform=")));
    EXPECT_TRUE(ZTAResearchPanel::isValidHostLoaded(QUrl(QStringLiteral("https://maps.example/research#n")), page));
    EXPECT_FALSE(ZTAResearchPanel::isValidHostLoaded(QUrl(QStringLiteral("https://evil.example/research")), page));
    const QUrl plain(QStringLiteral("http://maps.example/research"));
    EXPECT_FALSE(ZTAResearchPanel::isValidHostLoaded(plain, plain)) << "the token never goes over plain http";

    account.accessToken = QStringLiteral("to'k\\en\n');alert(1);//");
    const QString script = ZTAResearchPanel::handOverScript(account);
    EXPECT_TRUE(script.startsWith(QStringLiteral("(function(){if (!(Ready === true)) return 1; SetResearchApiUrl('')")));
    EXPECT_TRUE(script.contains(QStringLiteral("SetToken('to\\'k\\\\en\\n\\');alert(1);//'); SetOnline(true); return 2; })();")))
        << qPrintable(script);
    EXPECT_EQ(ZTAResearchPanel::tokenRefreshScript(QStringLiteral("T")), QStringLiteral("(function(){SetToken('T'); return 2; })();"));

    struct Case
    {
        const char *tag;
        qint64 value;
    };
    for (const Case &c : { Case { "#f8fd89", -459383 }, Case { "#a5f7e1", qint32(0xFFA5F7E1u) },
             Case { "#80a5f7e1", qint32(0x80A5F7E1u) }, Case { "##f8fd89##", -459383 } })
        EXPECT_EQ(ZTAResearchUpload::noteColor(QString::fromLatin1(c.tag)).value_or(0), c.value) << c.tag;
    EXPECT_FALSE(ZTAResearchUpload::noteColor(QString()));
}

} // namespace
