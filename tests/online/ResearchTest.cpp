/*
 * Checks the parts beneath the research pane: uploading a capture, running a query with the
 * account's token, reading a note from dragged text, building the session scripts, and turning a
 * dropped note into document content. Queries go to a local stub that records them, so tests
 * compare both the result and the exact requests. The last group opens a real document window and
 * sends drag events to the outline, the map and an open text note, then looks at the nodes and
 * citations that result. Account, alert responder, reply limit and drop reader are shared by the
 * whole process and are put back after the tests that set them.
 */
#include "OnlineTestSupport.h"
#include "bibliography/KPBibliographySetup.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationNode.h"
#include "foundation/graphics/NSImageConvenientSaving.h"
#include "foundation/text/KPCitationURL.h"
#include "inspectors/KPInspectorsSetup.h"
#include "inspectors/KPNoteTextView.h"
#include "inspectors/KPTextNoteInspector.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPCommentNode.h"
#include "online/KPOnline.h"
#include "online/ZTAResearchItem.h"
#include "online/ZTAResearchPanel.h"
#include "online/ZTAResearchUpload.h"
#include "online/ZTAServer.h"
#include "platform/AlertPresenter.h"
#include "views/KPDropTool.h"
#include "views/KPMindMapView.h"
#include "views/KPOutlineColumns.h"
#include "views/KPOutlineMapView.h"
#include "views/KPOutlineModel.h"
#include "widgets/QNProgressPanel.h"
#include "window/KPWindowServices.h"
#include "window/WindowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QStandardPaths>
#include <QTextCursor>
#include <array>
#include <gtest/gtest.h>

namespace {

// A signed-in account whose research service is the stand-in.
class ResearchTest : public ::testing::Test
{
protected:
    // Sets only the token and the service address, since these tests use the service directly and
    // load no page.
    void SetUp() override
    {
        online.account().accessToken = QStringLiteral("RESEARCH-TOKEN");
        online.account().researchApiUrl = stub.root();
        KPOnline::install(&online);
        // Returns 0 at once for every alert, so the blocking calls under test never wait for a
        // person, and keeps the text for counting.
        platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &request) {
            alerts.append(request.messageText);
            return 0;
        });
    }
    void TearDown() override
    {
        KPOnline::install(nullptr);
        platform::AlertPresenter::setScriptedResponder({});
        // The limit is static and one test lowers it to 1000 bytes. Without this line later tests
        // would fail on ordinary replies; the value is 104857600 bytes.
        ZTAServer::setReplyLimit(100LL * 1024 * 1024);
    }

    // Lists "METHOD path" in order of arrival. Tests compare the whole list, so an additional or
    // missing request fails as well as a wrong one.
    QStringList paths() const
    {
        QStringList list;
        for (const auto &request : stub.requests)
            list.append(QString::fromLatin1(request.method + ' ' + request.path));
        return list;
    }

    // A body that is not a JSON object gives an empty object, so the value checks on it fail
    // instead of crashing.
    static QJsonObject body(const StubServer::Request &request) { return QJsonDocument::fromJson(request.body).object(); }

    // The stand-in serves a 4 by 4 red picture for any ".png", an HTML text
    // for any ".html" and nothing else.
    void serveNoteFiles()
    {
        // The picture is made in memory, so the tests need no file on disk.
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QByteArray png = ConvenientSaving::PNGRepresentation(red);
        // The handler outlives this function, so it takes its own copy of the encoded picture.
        stub.setHandler([png](const StubServer::Request &request) {
            if (request.path.endsWith(".png"))
                return StubServer::Reply { 200, png, "image/png" };
            if (request.path.endsWith(".html"))
                return StubServer::Reply { 200, "<p>Hello <b>notes</b></p>", "text/html" };
            return StubServer::Reply { 404, "", "text/plain" };
        });
    }

    MemoryStore store;
    KPOnline online { &store };
    StubServer stub;
    QStringList alerts;
};

TEST_F(ResearchTest, CapturedTextBecomesANoteWithItsFileSourceAndCitationInOrder)
{
    int ids = 0;
    // Initupload always yields F1 and does not use up a number. The others count on: note N1,
    // attach N2, source N3, citation N4.
    stub.setHandler([&ids](const StubServer::Request &request) {
        // This check comes first because the upload of the bytes gets an empty reply; the upload
        // must carry on without an id here.
        if (request.path.endsWith("/file/F1"))
            return StubServer::Reply { 200, "", "application/octet-stream" };
        const QByteArray id = request.path.contains("initupload") ? QByteArray("F1") : QByteArray("N") + QByteArray::number(++ids);
        return StubServer::Reply { 200, "{\"id\":\"" + id + "\"}" };
    });
    ZTAResearchCapture capture;
    // Neither title nor extension is set, so the defaults checked below have to come from the
    // uploader.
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
    // A text capture becomes a note of type 1; its file is named with the ending ".txt".
    EXPECT_EQ(note.value("noteType").toInt(), 1);
    const QJsonObject file = body(stub.requests[1]);
    EXPECT_TRUE(file.value("fileName").toString().endsWith(".txt"));
    // "captured words" has 8 + 1 + 5 = 14 bytes. The size is announced before the bytes are sent.
    EXPECT_EQ(file.value("fileSize").toInt(), 14);
    EXPECT_EQ(stub.requests[2].body, "captured words");
    EXPECT_EQ(stub.requests[2].headers.value("content-type"), "application/data");
    // The file is attached to the note created first, whose id was N1.
    EXPECT_EQ(body(stub.requests[3]).value("ownerId").toString(), QStringLiteral("N1"));
    // With no title given, the source is named after the host of the captured address.
    EXPECT_EQ(body(stub.requests[4]).value("title").toString(), QStringLiteral("news.example"));
    // N3 was the reply to the source request, so the source has to exist before the citation can
    // name it.
    EXPECT_EQ(body(stub.requests[5]).value("sourceId").toString(), QStringLiteral("N3"));
    // The upload of the raw bytes carries the token too, not just the JSON calls.
    for (const auto &request : stub.requests)
        EXPECT_EQ(request.headers.value("authorization"), "Bearer RESEARCH-TOKEN");
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(ResearchTest, CancelStopsTheUploadAndUnsupportedCapturesSendNothing)
{
    // This handler is called while upload() is still waiting for the reply, the only time when the
    // progress panel can be found on the screen.
    stub.setHandler([](const StubServer::Request &request) {
        if (request.path.contains("initupload")) {
            // The user presses the progress panel's Cancel while the reply
            // is on its way.
            QList<QNProgressPanel *> panels;
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *shown = qobject_cast<QNProgressPanel *>(window); shown && shown->isVisible())
                    panels.append(shown);
            // ASSERT cannot be used in a lambda that returns a value. So EXPECT is used, and
            // value(0) gives null for an empty list, which the next check handles.
            EXPECT_EQ(panels.size(), 1);
            QNProgressPanel *panel = panels.value(0);
            if (panel) {
                EXPECT_EQ(panel->labelTextField()->text(), QStringLiteral("Uploading..."));
                // The panel is application modal: the rest of the interface takes no input during
                // an upload.
                EXPECT_EQ(panel->windowModality(), Qt::ApplicationModal);
                QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
            }
            // The reply is valid but held back, so that cancelling wins even though the server
            // would have granted the upload.
            return StubServer::Reply { 200, "{\"id\":\"F1\"}", "application/json", 2000 };
        }
        return StubServer::Reply { 200, "{\"id\":\"N1\"}" };
    });
    ZTAResearchCapture capture;
    capture.resourceType = ZTAResearchCapture::Text;
    capture.bytes = "words";
    platform::Error error;
    EXPECT_FALSE(ZTAResearchUpload::upload(capture, ZTAResearchCapture::TextTarget, &error));
    // Cancelling is reported like any other failure, with its own reason text.
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("Cancelled by user"));
    // The condition is never true, so this simply keeps the event loop running for 2.5 seconds.
    // That is longer than the reply's delay of 2000, so an upload that went on after the late
    // reply would be caught.
    StubServer::waitFor([] { return false; }, 2500);
    EXPECT_EQ(paths(), QStringList({ "PUT /api/v1/note", "POST /api/v1/file/initupload" }));
    // The cancelled upload shows one alert. The alerts are counted before the next attempts, which
    // may add their own.
    EXPECT_EQ(alerts.size(), 1);

    // Emptied so that the checks below see only requests from the refused captures.
    stub.requests.clear();
    // The target stays text while the type becomes image. The pair is refused before the note is
    // created, so nothing is left behind on the service.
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
    // The cases follow the order in which an error text is chosen: "title", then "error", then the
    // status number. A 200 reply labelled JSON must hold an object, so an array counts as invalid,
    // while other content types pass unread.
    const Case cases[] = {
        { 404, R"({"title":"No such note"})", "application/json", "No such note" },
        { 404, R"({"error":"gone"})", "application/json", "gone" },
        { 404, "not json", "text/plain", "server error 404" },
        { 200, "[1,2]", "application/json", "INVALID RESPONSE FROM SERVER" },
        { 200, "raw bytes", "application/octet-stream", "" },
    };
    StubServer other;
    for (const Case &c : cases) {
        // The reference stays valid because the cases array lives until the test ends.
        stub.setHandler([&c](const StubServer::Request &) { return StubServer::Reply { c.status, c.body, c.type }; });
        ZTAServerQuery query(QStringLiteral("GET"), QStringLiteral("note/1"));
        // run() returns only when the query is finished, so the error can be read on the next
        // line.
        ZTAServer::server().run(query);
        EXPECT_EQ(query.errorText(), QString::fromLatin1(c.error)) << c.body.constData();
    }
    // The query was given just "note/1"; the prefix "/api/v1/" is added to it along with the
    // service's root.
    EXPECT_EQ(stub.requests.last().path, "/api/v1/note/1");
    // A GET has nothing to send, so the length is either absent or 0, and no content type is
    // named.
    EXPECT_FALSE(stub.requests.last().headers.contains("content-length") && stub.requests.last().headers.value("content-length") != "0");
    EXPECT_FALSE(stub.requests.last().headers.contains("content-type"));

    // Another origin, and the research origin by plain http elsewhere, never get the token.
    ZTAServerQuery elsewhere(QUrl(other.root() + QStringLiteral("/file.bin")));
    ZTAServer::server().run(elsewhere);
    ASSERT_EQ(other.requests.size(), 1);
    EXPECT_FALSE(other.requests[0].headers.contains("authorization"));
    // For a full address, query() gives back the path without scheme, host and port.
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
    // Encoding turns the percent sign of the title into "%25", and the replacement puts the bare
    // sign back. "50% off" thus arrives as "50%%20off", where one sign is text and the next begins
    // an escape.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(json)).replace(QStringLiteral("%25"), QStringLiteral("%"));
    struct Case
    {
        QString text;
        bool item;
    };
    // The third text has a bare sign directly before an encoded quote, as in "100%%22". The last
    // three have no prefix, an array where an object is needed, and an escape that is not
    // hexadecimal.
    for (const Case &c : { Case { "ztresearch:" + json, true }, Case { "ztresearch:" + encoded, true },
             Case { "ztresearch:" + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("{\"title\":\"100%\"}"))).replace("%25", "%"), true },
             Case { json, false }, Case { QStringLiteral("ztresearch:[1]"), false }, Case { QStringLiteral("ztresearch:%zz"), false } }) {
        QMimeData mime;
        mime.setText(c.text);
        const auto item = ZTAResearchItem::itemWithMimeData(&mime);
        EXPECT_EQ(item.has_value(), c.item) << qPrintable(c.text);
        if (item && c.text.contains("50"))
            EXPECT_EQ(item->title(), QStringLiteral("50% off"));
        // The note's type is given as null there, which reads as 0 and does not make the note
        // invalid.
        if (item && c.text.contains("50"))
            EXPECT_EQ(item->noteType(), 0);
    }
    // The note says type 2, a picture, but its only file is of type 1. What counts for
    // hasPicture() is the file.
    const auto picture = ZTAResearchItem::itemWithString(QStringLiteral(R"({"noteType":2,"files":[{"fileType":1,"url":"https://x/a.txt"}]})"));
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->hasPicture());
}

TEST(ResearchItemTest, SourceTakesUrlAuthorsAndTheFirstStandardNumber)
{
    // Two spellings of the same key are present, one with a number and one with a string. The list
    // of authors mixes an object with a plain string.
    const auto item = ZTAResearchItem::itemWithString(QStringLiteral(
        R"({"jsonSource":{"type":"web_page","id":"S1","websites":["https://a.example/p"],"isbn":978,"ISBN":"x",
            "authors":[{"firstname":"Ann","lastname":"Lee","middlename":null},"not a person"]}})"));
    ASSERT_TRUE(item);
    const auto source = item->source();
    ASSERT_TRUE(source);
    // The service's "web_page" is mapped to the document's own type for an internet site.
    EXPECT_EQ(source->type(), KPBibliographyTypeInternetSite);
    EXPECT_EQ(source->attribute(KPB_url).toString(), QStringLiteral("https://a.example/p"));
    const QString number = source->attribute(KPB_standardnumber).toString();
    // Either value is accepted, so the test does not depend on which of the two keys is met first.
    // The number 978 has to arrive as text.
    EXPECT_TRUE(number == QStringLiteral("978") || number == QStringLiteral("x")) << qPrintable(number);
    // The entry that is not an object is left out, and the null middle name does not cost the
    // other author its place.
    EXPECT_EQ(source->attribute(KPB_Author).value<KPPersonList>().size(), 1);

    const auto noAuthors = ZTAResearchItem::itemWithString(
        QStringLiteral(R"({"jsonSource":{"type":"book","authors":[1,"x"],"websites":[]}})"));
    // When no entry is a person the attribute stays unset instead of holding an empty list.
    EXPECT_FALSE(noAuthors->source()->attribute(KPB_Author).isValid());
    EXPECT_TRUE(noAuthors->source()->attribute(KPB_url).toString().isEmpty())
        << "no address in an empty list";
    // The item itself is read, but an unknown type such as "podcast" yields no source, so callers
    // must be ready for an empty result.
    EXPECT_FALSE(ZTAResearchItem::itemWithString(QStringLiteral(R"({"jsonSource":{"type":"podcast"}})"))->source());
}

TEST_F(ResearchTest, NoteFilesAreDownloadedOnceAndSavedUnderSafeUniqueNames)
{
    // Each reply names the path it was asked for, which shows that the bytes belong to the right
    // file.
    stub.setHandler([](const StubServer::Request &request) {
        return StubServer::Reply { 200, "bytes of " + request.path, "application/octet-stream" };
    });
    const QString root = stub.root();
    // The first file's name tries to climb out of the folder, and the second has no name of its
    // own, only a query that suggests "..".
    auto item = ZTAResearchItem::itemWithString(QStringLiteral(
        R"({"noteType":0,"title":"Trip","files":[{"fileType":2,"url":"%1/d/a.png","fileName":"../../escape.png"},
            {"fileType":4,"url":"%1/d/get?filename=..","extension":"wav"}]})").arg(root));
    ASSERT_TRUE(item);
    const auto files = item->noteFiles();
    ASSERT_EQ(files.size(), 2u);
    // At this stage the name is still the title joined to the given name, path parts included. It
    // is reduced to a base name only when the file is saved.
    EXPECT_EQ(files[0].name, QStringLiteral("Trip - ../../escape.png"));
    EXPECT_EQ(files[0].bytes, "bytes of /d/a.png");
    // Each address is fetched once for the item.
    item->noteFiles();
    // Two files and two calls, yet two requests: the second call is answered from what the item
    // already holds.
    EXPECT_EQ(stub.requests.size(), 2);
    // Base names only, and never over an existing file.
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath("Zentaly/ResearchPanel");
    // The folder is emptied first, since files left by an earlier run would change the numbers
    // added to the names.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile existing(QDir(folder).filePath("escape.png"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    const QStringList saved = item->noteFilesSaved();
    // "Trip - ../../escape.png" is cut to "escape.png", which is taken, so it becomes
    // "escape-2.png". "Trip - .." has no separator and is an ordinary name, so it stays whole.
    EXPECT_EQ(saved, QStringList({ QDir(folder).filePath("escape-2.png"), QDir(folder).filePath("Trip - ..") }));
    QFile mine(QDir(folder).filePath("escape.png"));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "mine");

    struct Case
    {
        const char *name, *safe;
    };
    // A backslash separates like a slash on every platform. Names that come down to "." or ".."
    // give an empty string, which leaves the caller to find another name.
    for (const Case &c : { Case { "a/b/c.txt", "c.txt" }, Case { "..", "" }, Case { ".", "" }, Case { "", "" },
             Case { "x\\..\\y.txt", "y.txt" }, Case { "dir/..", "" } })
        EXPECT_EQ(ZTAResearchItem::safeFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.safe)) << c.name;
}

TEST_F(ResearchTest, ADroppedNoteBecomesItsPictureTextOrFiles)
{
    serveNoteFiles();
    const QString root = stub.root();
    auto picture = ZTAResearchItem::itemWithString(
        QStringLiteral(R"({"noteType":2,"title":"Red","files":[{"fileType":2,"url":"%1/p.png"}]})").arg(root));
    // The drop contents are made by fetching the file, so the picture in the result is the one the
    // stub served.
    const auto pictureDrop = picture->dropContents();
    ASSERT_TRUE(pictureDrop);
    EXPECT_TRUE(pictureDrop->hasImage());

    auto text = ZTAResearchItem::itemWithString(
        QStringLiteral(R"({"noteType":1,"files":[{"fileType":1,"url":"%1/t.html","extension":"html"}]})").arg(root));
    const auto textDrop = text->dropContents();
    ASSERT_TRUE(textDrop);
    // The HTML is turned into plain text: "<p>Hello <b>notes</b></p>" loses its tags and keeps its
    // words.
    EXPECT_EQ(textDrop->text(), QStringLiteral("Hello notes"));

    // A file that cannot be fetched leaves nothing to drop.
    auto missing = ZTAResearchItem::itemWithString(
        QStringLiteral(R"({"noteType":3,"title":"Clip","files":[{"fileType":3,"url":"%1/gone.mp4"}]})").arg(root));
    EXPECT_FALSE(missing->dropContents());
}

TEST(ResearchPanelTest, ThePageAddressAndTheSessionScriptsAreSafe)
{
    // The account knows only its accounts address at first. Without an online address there is no
    // page, and so no research.
    KPAccount account(QStringLiteral("https://accounts.example"));
    EXPECT_TRUE(ZTAResearchPanel::defaultURL(&account).isEmpty());
    EXPECT_FALSE(ZTAResearchPanel::isResearchAvailable(&account));
    account.zentalyOnlineUrl = QStringLiteral("https://maps.example/");
    const QUrl page = ZTAResearchPanel::defaultURL(&account);
    EXPECT_EQ(page.path(), QStringLiteral("/research"));
    EXPECT_TRUE(page.query().startsWith(QStringLiteral("platform=")));
    // The part after "#" does not matter to the comparison; the host does.
    EXPECT_TRUE(ZTAResearchPanel::isValidHostLoaded(QUrl(QStringLiteral("https://maps.example/research#n")), page));
    EXPECT_FALSE(ZTAResearchPanel::isValidHostLoaded(QUrl(QStringLiteral("https://evil.example/research")), page));
    // The same address is passed as loaded and as expected, so the mismatch cannot be the cause;
    // the scheme alone rules it out.
    const QUrl plain(QStringLiteral("http://maps.example/research"));
    EXPECT_FALSE(ZTAResearchPanel::isValidHostLoaded(plain, plain)) << "the token never goes over plain http";

    // The token holds a quote, a backslash, a line break and text that would end the string and
    // start a statement if it were inserted as it is.
    account.accessToken = QStringLiteral("to'k\\en\n');alert(1);//");
    const QString script = ZTAResearchPanel::handOverScript(account);
    // The script returns 1 while the page is not ready and 2 once the values are set, which lets
    // the caller know whether to ask again. The unset service address is passed as an empty
    // string.
    EXPECT_TRUE(script.startsWith(QStringLiteral("(function(){if (!(Ready === true)) return 1; SetResearchApiUrl('')")));
    EXPECT_TRUE(script.contains(QStringLiteral("SetToken('to\\'k\\\\en\\n\\');alert(1);//'); SetOnline(true); return 2; })();")))
        << qPrintable(script);
    // The renewal script does not look at Ready: it is meant for a page that has already been
    // handed the session.
    EXPECT_EQ(ZTAResearchPanel::tokenRefreshScript(QStringLiteral("T")), QStringLiteral("(function(){SetToken('T'); return 2; })();"));

    struct Case
    {
        const char *tag;
        qint64 value;
    };
    // Six digits get an opacity of FF, eight keep their own, and surplus "#" signs are dropped.
    // The result is read as signed 32 bits, so "#a5f7e1" becomes 10876897 - 16777216 = -5900319. A
    // tag that gave no colour would count as 0 and fail.
    for (const Case &c : { Case { "#f8fd89", -459383 }, Case { "#a5f7e1", qint32(0xFFA5F7E1u) },
             Case { "#80a5f7e1", qint32(0x80A5F7E1u) }, Case { "##f8fd89##", -459383 } })
        EXPECT_EQ(ZTAResearchUpload::noteColor(QString::fromLatin1(c.tag)).value_or(0), c.value) << c.tag;
    // Without a tag there is no value at all, which is how the uploader can leave the colour out.
    EXPECT_FALSE(ZTAResearchUpload::noteColor(QString()));
}

} // namespace

namespace {

// Notes dragged out of the research page onto a document: the account's
// research service is the stand-in, which serves a picture, an HTML text
// and nothing else; every drop target reads the notes through the items'
// reader.
class ResearchDropTest : public ResearchTest
{
protected:
    // The order matters: members go in reverse, so the controller would be destroyed before the
    // document it shows, and both before the window services.
    KPWindowServicesScope services;
    KPDocument document;
    std::unique_ptr<KPWindowController> controller = std::make_unique<KPWindowController>();
    std::shared_ptr<KPBranchNode> root = windowtest::branchTitled(QStringLiteral("Trip"));
    std::shared_ptr<KPBranchNode> hotel = windowtest::branchTitled(QStringLiteral("Hotel"));

    // The base class comes first because it installs the account whose service the notes point to.
    // The topics are in the document before the window opens, so the views are built with them.
    void SetUp() override
    {
        ResearchTest::SetUp();
        KPInspectorsSetup::install(services.services());
        KPBibliographySetup::install();
        // Makes the drop targets understand research notes. It is the one hook here that TearDown
        // removes by setting an empty reader.
        ZTAResearchItem::installDropReader();
        serveNoteFiles();
        KPSchedulingSetup::install();
        ASSERT_TRUE(document.initWithType(KPDocument::ZentalyDocumentType, nullptr));
        node()->addRootBranch(root);
        root->insertBranch(hotel, -1);
        controller->setDocument(&document);
        ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    }
    // The window is closed while the account and the alert responder are still in place; the base
    // class removes those last.
    void TearDown() override
    {
        controller.reset();
        KPDropTool::setResearchReader({});
        ResearchTest::TearDown();
    }
    KPDocumentNode *node() const { return document.documentNode(); }

    // A note of the kind (1 text, 2 picture, 0 files) whose file the stand-in
    // serves (or not), citing the web page "S1" at page 12 when asked.
    std::unique_ptr<QMimeData> researchNote(int kind, const char *file, bool cites) const
    {
        // The object is left open here and closed by the brace added at the end, so the source can
        // be put in between. For kind 1 and "t.html" it starts with noteType 1, fileType 1 and
        // extension "html".
        QString json = QStringLiteral(R"({"noteType":%1,"title":"Find","files":[{"fileType":%2,)"
                                      R"("url":"%3/%4","extension":"%5"}])")
                           .arg(kind)
                           .arg(kind == 0 ? 3 : kind)
                           .arg(stub.root(), QString::fromLatin1(file),
                               QFileInfo(QString::fromLatin1(file)).suffix());
        // Source and citation belong together: the first describes "S1", the second holds only the
        // pages.
        if (cites)
            json += QStringLiteral(
                R"(,"jsonSource":{"type":"web_page","id":"S1","title":"Inns",)"
                R"("websites":["https://inns.example"]},"jsonCitation":{"pages":"12"})");
        auto mime = std::make_unique<QMimeData>();
        mime->setText(QStringLiteral("ztresearch:") + json + QLatin1Char('}'));
        return mime;
    }
    // The citations of the document by one owner, as "source id, pages"
    // ("?" for a source the document does not hold).
    QStringList citationsBy(const QString &owner) const
    {
        // The owner is the id of the text note, attachment or picture, not of the topic it hangs
        // on.
        QStringList found;
        for (const auto &each : node()->citations()) {
            auto *citation = qobject_cast<KPCitationNode *>(each.get());
            if (!citation || citation->owner() != owner)
                continue;
            // Looks through all sources before deciding, so a citation whose source never joined
            // the document appears as "?, 12" and fails the comparison.
            bool known = false;
            for (const auto &source : node()->bibliographySources()) {
                auto *held = qobject_cast<KPBibliographySourceNode *>(source.get());
                known = known || (held && held->sourceId() == citation->source());
            }
            found << (known ? citation->source() : QStringLiteral("?")) + u", " + citation->pages();
        }
        return found;
    }
    // Whether a run of the note's text links to a citation.
    static bool carriesCitation(KPCommentNode &note)
    {
        // The note's text may be missing; an empty text stands in and simply has no runs.
        const platform::AttributedString text = note.text().value_or(platform::AttributedString());
        // The three null arguments mean that no part of the link is wanted, only whether it can be
        // read as a citation.
        for (const auto &run : text.runs())
            if (KPCitations::getSourceUIDCitationUIDInfo(
                    run.attributes.value(platform::AttributedString::Link), nullptr, nullptr,
                    nullptr))
                return true;
        return false;
    }
    // Drags the data over the widget and lets go at the point; whether each
    // step was taken.
    static std::array<bool, 3> drag(QWidget *target, QPoint at, const QMimeData &data)
    {
        // The events are sent directly and handled before sendEvent returns, so the data need only
        // live as long as this call.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        // Nothing is dropped where the move was refused. The last value of the result then is
        // false as well, whatever state the unsent drop event is in.
        if (move.isAccepted())
            QApplication::sendEvent(target, &drop);
        return { enter.isAccepted(), move.isAccepted(), move.isAccepted() && drop.isAccepted() };
    }
};

// On an outline row a text note becomes the topic's text note and a picture
// its image attachment, each citing the note's source, which joins the
// document once; a note holding nothing adds nothing.
TEST_F(ResearchDropTest, AnOutlineRowTakesWhatTheNoteHoldsAndCitesItsSource)
{
    controller->switchToViewWithTag(KPLayoutContext::Outline);
    windowtest::turnRunLoop();
    KPOutlineMapView *outline = controller->outlineView();
    ASSERT_TRUE(outline);
    // The topic "Hotel" lies under "Trip", so its row has a place on the screen only when the
    // parent is open.
    outline->expandAll();
    // visualRect is in the coordinates of the viewport, which is why the drags below go to the
    // viewport and not to the outline itself.
    const QPoint row = outline
                           ->visualRect(outline->outlineModel()->indexForBranch(
                               hotel.get(), KPOutlineColumns::Title))
                           .center();

    // The temporary note lives until the end of the full expression, and drag() is done with it by
    // then.
    drag(outline->viewport(), row, *researchNote(1, "t.html", true));
    ASSERT_EQ(hotel->textnotes().size(), 1);
    auto *text = qobject_cast<KPCommentNode *>(hotel->textnotes().first().get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->textString(), QStringLiteral("Hello notes"));
    // The citation belongs to the new text note, and its source was found in the document, or "?"
    // would stand in place of S1.
    EXPECT_EQ(citationsBy(text->uniqueId()), QStringList { QStringLiteral("S1, 12") });

    // This note names the same source id, so a second citation is expected but no second source.
    drag(outline->viewport(), row, *researchNote(2, "p.png", true));
    ASSERT_EQ(hotel->attachments().size(), 1);
    KPNode *attachment = hotel->attachments().first().get();
    EXPECT_EQ(citationsBy(attachment->uniqueId()), QStringList { QStringLiteral("S1, 12") });
    EXPECT_EQ(node()->bibliographySources().size(), 1) << "the source is found the second time";

    // Text files ending in .txt get a 404, so the text is announced but cannot be had. Both counts
    // must stay as they were.
    drag(outline->viewport(), row, *researchNote(1, "gone.txt", false));
    EXPECT_EQ(hotel->attachments().size(), 1) << "nothing, not a link holding the note";
    EXPECT_EQ(hotel->textnotes().size(), 1);
}

// On the map a text note dropped on a topic becomes its text note, which
// shows the citation at its end, and a picture dropped beside the topics a
// floating picture: each cites the note's source.
TEST_F(ResearchDropTest, TheMapCitesTheSourceOfWhatANoteBecomes)
{
    KPMindMapView *map = controller->mapView();
    ASSERT_TRUE(map);
    KPLayoutContext *context = map->layoutContext();
    // Where the topic is now: a picture dropped beside the map moves it.
    const auto onHotel = [&] {
        context->performLayoutIfNeeded();
        KPBranchCell *cell = context->branchCellForNode(hotel.get());
        const QPointF inView = context->convertPointFromCell(cell->bodyFrame().center(), cell);
        return map->widgetRectFromView(QRectF(inView, QSizeF())).topLeft().toPoint();
    };
    // Taken once, as the visible part of the widget does not depend on how the topics are laid
    // out.
    const QRect visible = map->visibleRegion().boundingRect();

    drag(map, onHotel(), *researchNote(1, "t.html", true));
    ASSERT_EQ(hotel->textnotes().size(), 1);
    auto *text = qobject_cast<KPCommentNode *>(hotel->textnotes().first().get());
    ASSERT_TRUE(text);
    EXPECT_EQ(citationsBy(text->uniqueId()), QStringList { QStringLiteral("S1, 12") });
    // The citation exists twice: as a node owned by the note, checked above, and as a link within
    // the text, which is what a reader sees.
    EXPECT_TRUE(carriesCitation(*text)) << "the note's text carries the citation";

    // 30 pixels in from the lower left corner, away from the topics, so the picture belongs to the
    // document and not to a topic.
    drag(map, { visible.left() + 30, visible.bottom() - 30 }, *researchNote(2, "p.png", true));
    ASSERT_EQ(node()->pictures().size(), 1);
    EXPECT_EQ(citationsBy(node()->pictures().first()->uniqueId()),
        QStringList { QStringLiteral("S1, 12") });
    EXPECT_EQ(node()->bibliographySources().size(), 1) << "the source is found the second time";

    drag(map, onHotel(), *researchNote(1, "t.html", false));
    // The second text is added as a note of its own and does not replace or extend the first.
    EXPECT_EQ(hotel->textnotes().size(), 2);
    // One citation from the text and one from the picture; the last note leaves the number at two.
    EXPECT_EQ(node()->citations().size(), 2) << "a note citing nothing adds no citation";
}

// While a note is dragged over the map it is classified from itself, with
// nothing fetched: a picture shows the topic's drop zones (an attachment or
// floating picture is a link, the topic's picture a copy), files are a
// link, a text a copy.
TEST_F(ResearchDropTest, ANoteDraggedOverTheMapIsClassifiedWithoutFetching)
{
    KPMindMapView *map = controller->mapView();
    ASSERT_TRUE(map);
    KPLayoutContext *context = map->layoutContext();
    // One layout is enough here: nothing is ever dropped, so the topic stays where it is.
    context->performLayoutIfNeeded();
    KPBranchCell *cell = context->branchCellForNode(hotel.get());
    ASSERT_TRUE(cell);
    // A point of the topic's box, as a fraction of its width and height
    // from its top left, in the map's pixels.
    const auto onHotel = [&](double x, double y) {
        const QRectF box = cell->bodyFrame();
        const QRectF inView = context->convertRectFromCell(box, cell);
        const QRectF shown = map->widgetRectFromView(inView);
        return QPointF(shown.left() + x * shown.width(), shown.top() + y * shown.height())
            .toPoint();
    };
    struct Case
    {
        const char *what;
        int kind;
        const char *file;
        QPointF at;
        Qt::DropAction expected;
        bool zones;
    };
    // Two points on the same topic give different results for the same picture: the upper middle
    // stands for the topic's own picture, a point in the lower part for an attachment. For files
    // and text the middle is enough, as they show no zones.
    const QList<Case> cases {
        { "picture, topic's picture", 2, "p.png", { 0.5, 0.25 }, Qt::CopyAction, true },
        { "picture, attachment", 2, "p.png", { 0.6, 0.75 }, Qt::LinkAction, true },
        { "files", 0, "clip.mp4", { 0.5, 0.5 }, Qt::LinkAction, false },
        { "text", 1, "t.html", { 0.5, 0.5 }, Qt::CopyAction, false },
    };
    // The comparison is with this number and not with zero, so only requests made while dragging
    // count.
    const qsizetype asked = stub.requests.size();
    for (const Case &each : cases) {
        const auto note = researchNote(each.kind, each.file, false);
        const QPoint at = onHotel(each.at.x(), each.at.y());
        // Both actions are offered, so the one found after the move is the map's own choice.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, note.get(), Qt::LeftButton, {});
        QApplication::sendEvent(map, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::LinkAction, note.get(), Qt::LeftButton, {});
        QApplication::sendEvent(map, &move);
        EXPECT_TRUE(move.isAccepted()) << each.what;
        EXPECT_EQ(move.dropAction(), each.expected) << each.what;
        // The drop cell exists only while a picture is over the topic; it is what shows the zones.
        EXPECT_EQ(cell->dropCell() != nullptr, each.zones) << each.what;
        // Leaving must take the zones away again. It also gives the next case a topic without
        // them, so a leftover cannot pass for a result.
        QDragLeaveEvent leave;
        QApplication::sendEvent(map, &leave);
        EXPECT_FALSE(cell->dropCell()) << each.what;
    }
    EXPECT_EQ(stub.requests.size(), asked) << "nothing fetched while dragging";
}

// The open note takes a text note's text where it lands with the citation
// of its source; a note holding neither picture nor text is refused as soon
// as it enters, before anything is fetched.
TEST_F(ResearchDropTest, TheOpenNoteTakesTheTextWithItsCitation)
{
    // The note starts with text of its own, so the test can tell an insertion from a replacement.
    auto note = hotel->addTextnote();
    note->setTextString(QStringLiteral("Seen: "));
    controller->setSelection(KPSelection::selectionWithNode(hotel.get()));
    windowtest::turnRunLoop();
    // The editor belongs to the selected topic's note, so the selection is made first and the
    // event loop gets a turn after each step.
    controller->openTextNoteEditorWithReference(note.get());
    windowtest::turnRunLoop();
    auto *pane = dynamic_cast<KPTextNoteInspector *>(controller->textNoteEditor());
    ASSERT_TRUE(pane);
    KPNoteTextView *view = pane->noteTextView();
    ASSERT_TRUE(view && view->isVisible());
    view->moveCursor(QTextCursor::End);
    QWidget *target = view->viewport();
    // A point close to the lower right corner, past the short text, so the drop lands behind
    // "Seen: ".
    const QPoint end(target->width() - 4, target->height() - 4);

    const qsizetype asked = stub.requests.size();
    // The note does cite a source, but that alone is not enough: the first of the three values
    // shows that the refusal comes at the enter event.
    EXPECT_EQ(drag(target, end, *researchNote(0, "clip.mp4", true)),
        (std::array<bool, 3> { false, false, false }));
    EXPECT_EQ(stub.requests.size(), asked) << "nothing fetched for a refused note";

    EXPECT_EQ(drag(target, end, *researchNote(1, "t.html", true)),
        (std::array<bool, 3> { true, true, true }));
    EXPECT_TRUE(view->toPlainText().startsWith(QStringLiteral("Seen: Hello notes")))
        << view->toPlainText().toStdString();
    // The citation node is in the document as soon as the text is dropped, before the editor has
    // written anything back.
    EXPECT_EQ(citationsBy(note->uniqueId()), QStringList { QStringLiteral("S1, 12") });
    // The editor's text reaches the note only with this call, so the link in the note's own text
    // can be checked only afterwards.
    pane->commitEditing();
    EXPECT_TRUE(carriesCitation(*note)) << "the note's text carries the citation";
}

} // namespace
