/*
 * Runs HTTP requests one at a time for a caller that waits, while the user can still cancel.
 * ZTAServer keeps the modal session, the progress panel and the network manager; a ZTAServerQuery
 * holds one request and its outcome. run starts the query and pumps events until complete has been
 * called, be it by the reply, the size check, a cancel or a request that could not start. Aborting
 * a reply makes it emit finished at once, so the outcome is recorded before the abort.
 */
#include "online/ZTAServer.h"

#include "online/KPAccount.h"
#include "online/KPOnline.h"
#include "online/KPOnlineSettings.h"
#include "widgets/QNProgressPanel.h"

#include <QApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {
namespace researchserverdetail {

    // One static value behind both replyLimit and setReplyLimit; it starts at 104857600 bytes.
    qint64 &limit()
    {
        static qint64 bytes = 100LL * 1024 * 1024;
        return bytes;
    }

    // Tells a full address from a path such as "note", which performAsync puts under the API root.
    bool isWhole(const QString &query)
    {
        return query.startsWith(QLatin1String("http:"), Qt::CaseInsensitive)
            || query.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
    }

    // The research service's and the drive's roots: the only places the
    // account's token goes.
    bool mayCarryToken(const QUrl &address, const KPAccount &account)
    {
        if (!KPOnlineSettings::mayCarrySecrets(address))
            return false;
        for (const QString &root : { account.researchApiUrl, account.serverFilesAccessUrl }) {
            if (!root.isEmpty() && KPOnlineSettings::sameOrigin(address, QUrl(root)))
                return true;
        }
        return false;
    }

} // namespace researchserverdetail
} // namespace

using namespace researchserverdetail;

ZTAServer &ZTAServer::server()
{
    // Held by a plain pointer and not deleted at exit, so no destructor runs after the application
    // object is gone.
    static ZTAServer *shared = new ZTAServer;
    return *shared;
}

QNetworkAccessManager *ZTAServer::network()
{
    if (!_network)
        _network = new QNetworkAccessManager(this);
    return _network;
}

// Takes no ownership and does not delete the manager it replaces; after a null one, network()
// creates its own again.
void ZTAServer::setNetwork(QNetworkAccessManager *network) { _network = network; }

qint64 ZTAServer::replyLimit() { return limit(); }
void ZTAServer::setReplyLimit(qint64 bytes) { limit() = bytes; }

void ZTAServer::beginModalSession(const QString &label)
{
    const QString text = label.isEmpty() ? tr("Server Data Exchange...") : label;
    _aborted = false;
    // A flag, not a count: the first endModalSession closes the session, whoever opened it.
    _inSession = true;
    // Without widgets (a command-line run) there is nothing to show.
    if (!_panel && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        _panel = new QNProgressPanel;
        connect(_panel->cancelButton(), &QPushButton::clicked, this, &ZTAServer::abortModalSession);
    }
    if (_panel) {
        _panel->labelTextField()->setText(text);
        // A range of 0 to 0 makes the bar a busy indicator, as the progress is not known.
        _panel->progressIndicator()->setRange(0, 0);
        // A second exchange while one runs keeps the panel where it is.
        if (!_panel->isVisible())
            _panel->showModal();
    }
    // Wakes the pump while the network is quiet.
    if (!_ticker) {
        _ticker = new QTimer(this);
        _ticker->setInterval(50);
    }
    _ticker->start();
}

bool ZTAServer::runModalSession()
{
    if (_aborted || !_inSession)
        return false;
    // Sleeps until an event arrives; the 50 ms ticker bounds that sleep, so the caller's loop gets
    // to look at its query again.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !_aborted;
}

// Only sets the flag. The request itself is aborted by run, when runModalSession next answers
// false.
void ZTAServer::abortModalSession() { _aborted = true; }

void ZTAServer::endModalSession()
{
    _inSession = false;
    if (_ticker)
        _ticker->stop();
    // Never called from the panel's own signals, so it can go at once.
    delete _panel;
}

void ZTAServer::run(ZTAServerQuery &query)
{
    // Inside a session opened by the caller, as in upload, the panel stays up between requests and
    // the caller has to end it.
    const bool ownSession = !_inSession;
    if (ownSession)
        beginModalSession();
    query.performAsync();
    // Not entered when performAsync completed the query on the spot. cancel also completes it, so
    // the loop ends after an abort.
    while (!query.completed()) {
        if (!runModalSession())
            query.cancel();
    }
    if (ownSession)
        endModalSession();
}

const QString ZTAServerQuery::ErrorDomain = QStringLiteral("ZTAErrorDomain");

ZTAServerQuery::ZTAServerQuery(const QString &method, const QString &query, const QVariantMap &params)
    : _method(method)
    , _query(query)
    , _params(params)
{
}

ZTAServerQuery::ZTAServerQuery(const QUrl &address)
    : _method(QStringLiteral("GET"))
    , _query(address.toString())
{
}

ZTAServerQuery::~ZTAServerQuery()
{
    if (_reply) {
        // Disconnected first, because abort emits finished synchronously and would call into an
        // object being destroyed.
        _reply->disconnect(this);
        _reply->abort();
        _reply->deleteLater();
    }
}

platform::Error ZTAServerQuery::errorWithText(const QString &text)
{
    return { ErrorDomain, -2, tr("Zentaly Assist") + QLatin1Char('\n') + text, text, {} };
}

void ZTAServerQuery::complete(const platform::Error &error)
{
    // The first error stays; a later call cannot replace it.
    if (_error.isNull())
        _error = error;
    _completed = true;
}

void ZTAServerQuery::performAsync()
{
    QByteArray body;
    QByteArray contentType;
    // Parameters take precedence: when there are some, the upload data is not sent.
    if (!_params.isEmpty()) {
        body = QJsonDocument(QJsonObject::fromVariantMap(_params)).toJson(QJsonDocument::Compact);
        if (body.isEmpty()) {
            complete(errorWithText(QStringLiteral("JSON SERIALIZATION FAILED")));
            return;
        }
        contentType = "application/json; charset=utf-8";
    } else {
        body = _uploadData;
        contentType = "application/data";
    }
    const KPAccount *account = KPAccount::info();
    if (isWhole(_query)) {
        _url = QUrl(_query);
        // From here on _query serves only the error texts, which then show the path without host
        // or query string.
        _query = _url.path();
    } else {
        QString root = account ? account->researchApiUrl : QString();
        if (root.isEmpty()) {
            complete(errorWithText(KPOnlineSettings::notConfigured(tr("research service"))));
            return;
        }
        // The slashes are cut so that the joined address has exactly one before "api/v1/".
        while (root.endsWith(QLatin1Char('/')))
            root.chop(1);
        _url = QUrl(root + QStringLiteral("/api/v1/") + _query);
    }
    if (!_url.isValid() || (_url.scheme() != QLatin1String("https") && _url.scheme() != QLatin1String("http"))) {
        complete(errorWithText(QStringLiteral("%1: FAILED TO GET RESPONSE FROM SERVER").arg(_query)));
        return;
    }
    QNetworkRequest request(_url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(600 * 1000);
    request.setRawHeader("Accept", "*/*");
    KPOnline *online = KPOnline::shared();
    // Other hosts, such as one named by an uploadUrl, are asked without the token.
    if (account && online && !online->authorizationBearer().isEmpty() && mayCarryToken(_url, *account))
        request.setRawHeader("Authorization", online->authorizationBearer().toUtf8());
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    _reply = ZTAServer::server().network()->sendCustomRequest(request, _method.toLatin1(), body);
    connect(_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // The total is -1 when the server does not announce a size, so the received count is
        // tested as well. Completing before the abort keeps this message, since finished returns
        // early on a completed query.
        if (received > ZTAServer::replyLimit() || total > ZTAServer::replyLimit()) {
            complete(errorWithText(tr("The reply is larger than the %1 MB allowed.").arg(ZTAServer::replyLimit() / (1024 * 1024))));
            _reply->abort();
        }
    });
    connect(_reply, &QNetworkReply::finished, this, &ZTAServerQuery::finished);
}

void ZTAServerQuery::cancel()
{
    complete(errorWithText(tr("Cancelled by user")));
    if (_reply)
        _reply->abort();
}

void ZTAServerQuery::finished()
{
    QNetworkReply *reply = _reply;
    // Cleared first, so that cancel and the destructor no longer touch this reply. It is deleted
    // later because its own signal is still being delivered.
    _reply.clear();
    reply->deleteLater();
    if (_completed)
        return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means no HTTP answer came, as with a failed connection or a timeout.
    if (!status.isValid()) {
        complete(errorWithText(reply->error() != QNetworkReply::NoError
                ? reply->errorString()
                : QStringLiteral("%1: FAILED TO GET RESPONSE FROM SERVER").arg(_query)));
        return;
    }
    _status = status.toInt();
    _bytes = reply->readAll();
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // Parsed before the status is judged, because a refusal may carry its reason in the JSON. A
    // malformed JSON body is therefore reported as a parse error whatever the status; other
    // content types leave _json empty.
    if (type.contains(QLatin1String("json"), Qt::CaseInsensitive)) {
        QJsonParseError parse;
        const QJsonDocument document = QJsonDocument::fromJson(_bytes, &parse);
        if (parse.error != QJsonParseError::NoError) {
            complete(errorWithText(parse.errorString()));
            return;
        }
        if (!document.isObject()) {
            complete(errorWithText(QStringLiteral("INVALID RESPONSE FROM SERVER")));
            return;
        }
        _json = document.object();
    }
    // Success is 200 alone, so a 204 becomes an error too. The text is the reply's "title", then
    // its "error", then for example "server error 503".
    if (_status != 200) {
        QString text = _json.value(QLatin1String("title")).toString();
        if (text.isEmpty())
            text = _json.value(QLatin1String("error")).toString();
        if (text.isEmpty())
            text = QStringLiteral("server error %1").arg(_status);
        complete(errorWithText(text));
        return;
    }
    complete({});
}
