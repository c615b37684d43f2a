#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class QNetworkAccessManager;
class QNetworkReply;
class QNProgressPanel;
class QTimer;

// The research service's client: the shared server object with its
// window-modal progress panel, and one query per request. An exchange
// opens the panel, starts a query, pumps the panel until the query has
// completed or the user pressed Cancel, and closes the panel:
//
//     ZTAServer &server = ZTAServer::server();
//     server.beginModalSession(tr("Uploading..."));
//     ZTAServerQuery query("PUT", "note", body);
//     server.run(query);
//     server.endModalSession();
//
// Requests below "/api/v1/" go to the account's research API root; with
// none set the query fails as not configured and nothing is sent. The
// access token goes only to the research and drive origins, over https (or
// http on loopback). Replies are capped in size. Main thread only.
class ZTAServer : public QObject
{
    Q_OBJECT

public:
    static ZTAServer &server();

    QNetworkAccessManager *network();
    // Requests go through this manager from now on; it stays the caller's.
    void setNetwork(QNetworkAccessManager *network);

    void beginModalSession(const QString &label = QString());
    // Runs the session once; false once the user cancelled it.
    bool runModalSession();
    void abortModalSession();
    void endModalSession();
    bool inModalSession() const { return _inSession; }

    // Starts the query and pumps the session (one of its own when none is
    // open) until it completed; a cancelled session cancels the query.
    void run(class ZTAServerQuery &query);

    // The largest reply taken (100 MB by default).
    static qint64 replyLimit();
    static void setReplyLimit(qint64 bytes);

private:
    ZTAServer() = default;

    QPointer<QNetworkAccessManager> _network;
    QPointer<QNProgressPanel> _panel;
    QPointer<QTimer> _ticker;
    bool _inSession = false;
    bool _aborted = false;
};

// One request of the research client.
class ZTAServerQuery : public QObject
{
    Q_OBJECT

public:
    static const QString ErrorDomain; // "ZTAErrorDomain"

    // A request below the service's "/api/v1/" root, or a whole http(s) address.
    ZTAServerQuery(const QString &method, const QString &query, const QVariantMap &params = {});
    // A GET of a whole address.
    explicit ZTAServerQuery(const QUrl &address);
    ~ZTAServerQuery() override;

    void setUploadData(const QByteArray &bytes) { _uploadData = bytes; }

    // Builds and starts the request; a failure before sending completes
    // the query at once.
    void performAsync();
    // Completes the query with "Cancelled by user"; a later error of the
    // cancelled request does not replace it.
    void cancel();

    bool completed() const { return _completed; }
    const platform::Error &error() const { return _error; }
    bool failed() const { return !_error.isNull(); }
    QString errorText() const { return _error.localizedFailureReason; }
    const QJsonObject &json() const { return _json; }
    const QByteArray &bytes() const { return _bytes; }
    int status() const { return _status; }
    QUrl url() const { return _url; }
    QString query() const { return _query; }

    static platform::Error errorWithText(const QString &text);

private:
    void complete(const platform::Error &error);
    void finished();

    QString _method;
    QString _query;
    QVariantMap _params;
    QByteArray _uploadData;
    QUrl _url;
    QPointer<QNetworkReply> _reply;
    bool _completed = false;
    platform::Error _error;
    QJsonObject _json;
    QByteArray _bytes;
    int _status = 0;
};
