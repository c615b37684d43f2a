#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// The client of the bibliography search service: one search at a time,
// asynchronous on the main thread, over the service's three numbered hosts.
// A host that fails (no connection, a time-out, a status outside 2xx)
// passes the same request to the next; the host reached last is where the
// next search starts, the number never goes down. An answer that does not
// read ends the search there: the host did answer, so it stays in use.
//
//     engine.startSearch("C++ & R&D", {}, {}, 0, 10,
//         [](const QVariantMap &result, const QString &error) { ... });
//
// The handler is called once, on the main thread, unless the search is
// cancelled first. Without a host pattern nothing can be searched.
class KPBibliographyEngine : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const QVariantMap &result, const QString &error)>;

    // The setting that holds the service's address pattern: a base address
    // with "%1" where the host's number goes ("" for host 0).
    static const QString hostPatternKey;
    // The setting of the time limit of one request, in seconds (60 when unset).
    static const QString timeoutKey;
    // The settings of `startSearch(keywords, handler)`: the language code
    // ("all" when unset) and the number of matches asked for (10 when unset
    // or below 1).
    static const QString languageKey;
    static const QString pageSizeKey;

    explicit KPBibliographyEngine(const QString &hostPattern, QObject *parent = nullptr);
    ~KPBibliographyEngine() override;

    bool hasService() const { return !_hostPattern.isEmpty(); }
    // False, doing nothing, for empty keywords, no service or a search running.
    bool startSearch(const QString &keywords, const QString &language, const QString &type,
        qint64 location, qint64 length, Handler handler);
    // The first page of the keywords, in the stored language, of every kind.
    bool startSearch(const QString &keywords, Handler handler);
    // No result is delivered afterwards.
    void cancel();
    bool inProgress() const { return bool(_handler); }

    int hostIndex() const { return _hostIndex; }
    QString currentHost() const;
    // Moves on to the next host; empty when host 2 was the last.
    QString nextHost();
    void setTransferTimeout(int milliseconds) { _timeout = milliseconds; }

    // "<host>/Search?keywords=…&type=…&language=…&startIndex=…&count=…", each
    // value encoded as a query value ("&", "+", "=" and blanks included).
    static QUrl searchURL(const QString &host, const QString &keywords, const QString &type,
        const QString &language, qint64 location, qint64 length);
    // The result of an answer body: "resultList" (the sources, a
    // QList<std::shared_ptr<KPBibliographySourceNode>>), "recordsinsearch"
    // and the answer's other properties. A charset that is named decodes the
    // body, else its XML declaration does. Empty with *error on failure.
    static QVariantMap resultFromAnswer(
        const QByteArray &body, const QString &charset, QString *error);

private:
    void send();
    void finished(QNetworkReply *reply);
    void deliver(const QVariantMap &result, const QString &error);

    QString _hostPattern;
    int _hostIndex = 0;
    int _timeout = 60000;
    QNetworkAccessManager *_network = nullptr;
    QPointer<QNetworkReply> _reply;
    QUrl _pending;
    QString _pendingQuery;
    Handler _handler;
};
