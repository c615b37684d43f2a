// What the online clients read from their servers: the account server's
// token, single-use token and user information replies, the research
// server's replies to an upload and to file downloads (a note's HTML and
// RTF text, a picture), the chat service's completion as the assistant page
// gets it, and the task service's answer as the task page gets it. Every
// request is answered in process, in turn, by the replies of the input:
//
//     200 application/json
//     {"access_token":"a","expires_in":60}
//     --reply--
//     401 text/html
//     <html>...
//
// A reply's first line is its status and content type (status 0: the
// connection failed); once the input's replies are used up, every further
// request fails to connect.
#include "../tests/support/MemoryStore.h"
#include "FuzzApplication.h"
#include "app/KPPreferences.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPSelection.h"
#include "online/KPOnline.h"
#include "online/KPOnlineSettings.h"
#include "online/ZTAResearchItem.h"
#include "online/ZTAResearchUpload.h"
#include "online/ZTAServer.h"
#include "online/ZTHostAISuggestions.h"
#include "online/ZTHostAssistantPage.h"
#include "online/ZTHostTaskSync.h"
#include "online/ZTHostTaskSyncPage.h"
#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"
#include "webhost/ZTHostHandler.h"
#include "webhost/ZTHostPage.h"

#include <QApplication>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

// The defaults describe a failed connection, so a default-made value also serves once the list has
// run out.
struct Canned
{
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// One answer, delivered from the event loop as a network reply would be.
class CannedReply : public QNetworkReply
{
public:
    // Everything a client can query is set here, but no signal is sent yet: the client gets the
    // pointer after the constructor returns and can connect its slots only then.
    CannedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request, const Canned &canned,
        QObject *parent)
        : QNetworkReply(parent)
        , _body(canned.body)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        // Any positive status counts as delivered, 401 as much as 200. Zero, a negative number or
        // a head that is no number takes the other branch.
        if (canned.status > 0) {
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, canned.status);
            setHeader(QNetworkRequest::ContentTypeHeader, canned.contentType);
            setHeader(QNetworkRequest::ContentLengthHeader, _body.size());
        } else {
            // Without this, bytesAvailable() would offer a body on a refused connection.
            _body.clear();
            setError(ConnectionRefusedError, QStringLiteral("Connection refused"));
        }
        // QIODevice refuses to read from a device that is not open.
        open(ReadOnly | Unbuffered);
        // The queued call runs in a later turn of the event loop, and Qt drops it if the reply is
        // deleted first.
        QMetaObject::invokeMethod(this, [this] { deliver(); }, Qt::QueuedConnection);
    }

    // The error is set before any signal, so slots see it. A second call, or one after the end,
    // does nothing, which keeps finished() to one emission.
    void abort() override
    {
        if (isFinished())
            return;
        _body.clear();
        setError(OperationCanceledError, QStringLiteral("Operation canceled"));
        Q_EMIT errorOccurred(OperationCanceledError);
        end();
    }
    qint64 bytesAvailable() const override { return _body.size() - _read + QIODevice::bytesAvailable(); }
    bool isSequential() const override { return true; }

protected:
    // With a 10-byte body and maxSize 4, successive calls give 4, 4 and 2 bytes. After that the
    // result is 0 while the reply is still running and -1 once it is finished, which tells
    // QIODevice that no more will come.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, qint64(_body.size()) - _read);
        if (count <= 0)
            return isFinished() ? -1 : 0;
        memcpy(data, _body.constData() + _read, size_t(count));
        _read += count;
        return count;
    }

private:
    // Does nothing if abort() came before the queued call. A refused connection skips the header
    // and data signals and goes from errorOccurred straight to finished.
    void deliver()
    {
        if (isFinished())
            return;
        if (error() != NoError) {
            Q_EMIT errorOccurred(error());
        } else {
            Q_EMIT metaDataChanged();
            Q_EMIT downloadProgress(_body.size(), _body.size());
            // A client may have aborted on the size.
            if (isFinished())
                return;
            Q_EMIT readyRead();
        }
        end();
    }
    // The flag is set before the signal, so a slot on finished() finds isFinished() true and reads
    // to a proper end.
    void end()
    {
        setFinished(true);
        Q_EMIT finished();
    }

    QByteArray _body;
    qint64 _read = 0;
};

// Hands out the input's replies in the order the requests come.
class CannedNetwork : public QNetworkAccessManager
{
public:
    QList<Canned> replies;

protected:
    // Replies are matched by order alone; URL, method and outgoing data play no part in the
    // choice. The manager is the parent, so it owns a reply until someone deletes it.
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *) override
    {
        return new CannedReply(operation, request, replies.isEmpty() ? Canned() : replies.takeFirst(), this);
    }
};

// For "200 text/html\nhi\n--reply--\n0" the separator is found at 16, so the first piece gives
// status 200 and body "hi". The search goes on at 27, where "0" becomes a refused connection, and
// then from is 39, past the size of 28, and the loop ends.
QList<Canned> repliesOf(const QByteArray &bytes)
{
    QList<Canned> replies;
    qsizetype from = 0;
    // The equal case matters: empty input, or input that ends in a separator, still yields a last
    // reply with status 0.
    while (from <= bytes.size()) {
        qsizetype next = bytes.indexOf("\n--reply--\n", from);
        if (next < 0)
            next = bytes.size();
        const QByteArray piece = bytes.mid(from, next - from);
        // Only the first newline splits head from body, so the body may hold further lines. A
        // piece without a newline is all head.
        const qsizetype lineEnd = piece.indexOf('\n');
        const QByteArray head = lineEnd < 0 ? piece : piece.left(lineEnd);
        const qsizetype space = head.indexOf(' ');
        Canned reply;
        reply.status = (space < 0 ? head : head.left(space)).trimmed().toInt();
        reply.contentType = space < 0 ? QByteArray() : head.mid(space + 1).trimmed();
        reply.body = lineEnd < 0 ? QByteArray() : piece.mid(lineEnd + 1);
        replies.append(reply);
        // 11 is the length of the separator with both its newlines.
        from = next + 11;
    }
    return replies;
}

class SilentPage : public ZTHostPage
{
public:
    // The completion is called at once with empty values, so a caller that waits for its script
    // can go on. Only scripts that begin with the reply call are counted, which is what callPage
    // waits for.
    void evaluateScript(const QString &script, ScriptDone done) override
    {
        if (script.startsWith(QLatin1String("zthost_reply(")))
            ++replies;
        if (done)
            done({}, {});
    }
    void reloadPage() override { }
    QNLogger *hostLog() const override { return nullptr; }
    int replies = 0;
};

// Turns the event loop until the flag is set or nothing is left to wait for.
void waitFor(const bool &done)
{
    // The flag is a reference because callbacks run inside processEvents change it. The limit of
    // 200 rounds keeps a request that never calls back from hanging the run.
    for (int round = 0; round < 200 && !done; ++round)
        QCoreApplication::processEvents();
}

struct Clients
{
    MemoryStore store;
    CannedNetwork network;
    KPOnline *online = nullptr;
};

// The first call builds everything and later calls return the same object, which is not deleted
// before the process ends. The folder variables are set before the application exists, so lookups
// from then on lead to the scratch folder; it is static because QTemporaryDir removes its folder
// when destroyed.
Clients &clients()
{
    static Clients *made = [] {
        static QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        fuzzApplication<QApplication>("fuzz_online_replies");
        // Alerts get the answer 0 from this function.
        platform::AlertPresenter::setScriptedResponder([](const platform::AlertRequest &) { return 0L; });
        platform::UserDefaults::standard().setString(KPOnlineSettings::AccountServerKey, QStringLiteral("https://accounts.test/"));
        KPPreferences::setOwnAIKeyUsed(false);
        auto *shared = new Clients;
        shared->online = new KPOnline(&shared->store);
        shared->online->setNetwork(&shared->network);
        shared->online->setStayConnectedQuestion([](bool *suppress) {
            *suppress = false;
            return false;
        });
        KPOnline::install(shared->online);
        // Both clients draw on one network, so their requests use up a single list of replies.
        ZTAServer::server().setNetwork(&shared->network);
        return shared;
    }();
    return *made;
}

// The same signed-in account before each input, whatever the last one's replies made of it.
void signIn(KPAccount &account)
{
    account.clearLoginInformation();
    account.accessToken = QStringLiteral("access");
    account.refreshToken = QStringLiteral("refresh");
    // An hour ahead, so the token does not run out by date while an input is running.
    account.accessTokenExpireDate = QDateTime::currentDateTimeUtc().addSecs(3600);
    account.researchApiUrl = QStringLiteral("https://research.test/api/");
    account.tarsiloStaticUrl = QStringLiteral("https://static.test/");
    account.zentalyAiApiUrl = QStringLiteral("https://chat.test/v1/chat/completions");
    account.enableAI = true;
    account.enableResearch = true;
    account.enableTaskSystem_ = true;
}

// The %1 takes the extension of the first file. Both addresses lie under the researchApiUrl that
// signIn sets.
const char *const researchItem
    = "ztresearch:{\"noteType\":2,\"title\":\"Reading\",\"files\":["
      "{\"fileType\":1,\"url\":\"https://research.test/api/file/1\",\"fileName\":\"n\",\"extension\":\"%1\"},"
      "{\"fileType\":2,\"url\":\"https://research.test/api/file/2\",\"fileName\":\"p\",\"extension\":\"png\"}]}";

// Goes through the item twice, with the note file as HTML and then as RTF, so the text and picture
// steps come round for each.
void readResearchItems()
{
    for (const char *extension : { "html", "rtf" }) {
        auto item = ZTAResearchItem::itemWithString(QString::fromLatin1(researchItem).arg(QLatin1String(extension)));
        if (!item)
            continue;
        (void)item->noteText();
        (void)item->pictureImage();
    }
}

// A page's call through its bridge, answered when the service replies.
void callPage(ZTHostHandler &handler, const char *function, const char *call)
{
    // The page lives on this stack frame, so the handler must be detached before returning. The
    // first message declares the function and the second calls it; the wait ends at two counted
    // replies, or after 200 rounds.
    SilentPage page;
    handler.attachToHost(&page);
    handler.didFinishNavigation();
    handler.receiveScriptMessage(QStringLiteral("zthost"),
        QStringLiteral("{\"#\":1,\"_0\":\"setComSpec\",\"comspec\":{\"version\":\"1.0.200\",\"functions\":"
                       "[{\"name\":\"%1\"}]}}")
            .arg(QLatin1String(function)));
    handler.receiveScriptMessage(QStringLiteral("zthost"), QString::fromLatin1(call));
    for (int round = 0; round < 200 && page.replies < 2; ++round)
        QCoreApplication::processEvents();
    handler.detachFromHost();
}

} // namespace

// Runs the account requests, then the research upload and downloads, then the two pages, all fed
// from one list. The order of these steps decides which reply reaches which client, so changing it
// changes what a stored input exercises.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Clients &shared = clients();
    KPOnline &online = *shared.online;
    // Assigning the list also drops replies the previous input left unused.
    shared.network.replies = repliesOf(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    signIn(online.account());

    bool done = false;
    online.requestAccessTokenWithRefreshToken(QStringLiteral("refresh"), [&](const platform::Error &) { done = true; });
    waitFor(done);
    done = false;
    online.requestUserInfoWithCompletionHandler([&](const platform::Error &) { done = true; });
    waitFor(done);
    done = false;
    online.requestSingleuseTokenWithCompletionHandler([&](const QString &, const platform::Error &) { done = true; });
    waitFor(done);

    // The token and user information replies may have changed the account, so each later group
    // starts from the known one again.
    signIn(online.account());
    ZTAResearchCapture capture;
    capture.resourceType = ZTAResearchCapture::Text;
    capture.title = QStringLiteral("Quote");
    capture.url = QStringLiteral("https://example.org/page");
    capture.bytes = "Some text";
    platform::Error error;
    (void)ZTAResearchUpload::upload(capture, ZTAResearchCapture::TextTarget, &error);
    readResearchItems();

    signIn(online.account());
    auto document = std::make_shared<KPDocumentNode>();
    auto topic = std::make_shared<KPBranchNode>();
    topic->setTitle(QStringLiteral("Summer trip to the coast"));
    document->addRootBranch(topic);
    {
        // The inner blocks destroy the pages and their helpers, which hold a plain pointer to the
        // document, before document->destroy().
        ZTHostAISuggestions assistant(document.get(), [&] { return KPSelection::selectionWithNode(topic.get()); });
        ZTHostAssistantPage page(&assistant);
        callPage(page, "postChatCompletion",
            "{\"#\":2,\"_0\":\"postChatCompletion\",\"request\":{\"messages\":[{\"role\":\"user\",\"content\":\"Shorten\"}]}}");
    }
    {
        ZTHostTaskSync sync(document.get());
        ZTHostTaskSyncPage page(&sync, QStringLiteral("TS"));
        page.setDocumentNode(document.get());
        callPage(page, "taskRequest", "{\"#\":2,\"_0\":\"taskRequest\",\"method\":\"GET\",\"path\":\"tasks?open=1\"}");
    }
    document->destroy();
    // Alerts and deletions the replies left behind.
    QCoreApplication::processEvents();
    // Qt's processEvents() can leave deleteLater() requests pending when no event loop is running,
    // so they are carried out here; otherwise they could pile up from input to input.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
