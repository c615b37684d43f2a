#pragma once

#include "views/KPSuggestionWordLists.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Asks a web address for completions of the typed word and cuts the words
// out of the reply with the source's two expressions ("url" with "%@" for
// the word, "regexmatch", "regexsubmatch").
//
// Typing never waits for the service: wordsForBase() answers what an earlier
// reply gave for that text (nothing at first) and asks the service once the
// typing pauses, dropping a request still running for older text. When the
// reply comes, KPSuggestionController::completionsDidArrive() lets the
// editor ask again. Only http and https addresses are fetched, with a short
// time-out and a cap on the reply's size. Main thread only.
class KPInternetSuggestionSource : public QObject
{
    Q_OBJECT

public:
    static constexpr int debounceMs = 250;
    static constexpr int timeoutMs = 5000;
    static constexpr qint64 maximumReplySize = 2 * 1024 * 1024;

    explicit KPInternetSuggestionSource(const QVariantMap &settings, QObject *parent = nullptr);
    ~KPInternetSuggestionSource() override;

    QString urlStr() const { return _urlTemplate; }
    QString regex() const { return _regex; }
    QString regexSub() const { return _regexSub; }

    // The address for a word: each "%@" of the template becomes the word,
    // percent-encoded as a query value (so "&", "=" and "+" stay in the
    // word); a template without "%@" is the same address for every word.
    QUrl queryURLForWord(const QString &word) const;
    static QString userAgent();
    // The reply's text in the charset it names (UTF-8 when none); an
    // all-ASCII text with "\u00XX"-style escapes has them turned into the
    // characters they stand for.
    static QString decodeReply(const QByteArray &body, const QString &contentType);

    QStringList wordsForBase(const QString &base);
    // Whether a request is waiting for the pause in typing or for its reply.
    bool isFetching() const;

    // The source editor's test: fetches at once and hands over the words,
    // the reply's text and where the expressions matched; an empty reply
    // when the fetch failed, with the reason in `error`.
    struct TestResult
    {
        QStringList words;
        QString response;
        QList<KPSuggestionMatch> ranges;
        QString error;
    };
    void test(const QString &word, std::function<void(const TestResult &)> done);

    void setNetworkAccessManager(QNetworkAccessManager *network);

private:
    QNetworkAccessManager *network();
    QNetworkReply *get(const QUrl &url);
    void startPending();

    QString _urlTemplate;
    QString _regex;
    QString _regexSub;
    QNetworkAccessManager *_network = nullptr;
    QTimer *_debounce = nullptr;
    QString _pendingBase;
    QPointer<QNetworkReply> _running;
    QPointer<QNetworkReply> _testing;
    // Words of the latest replies by the text they were asked for.
    QHash<QString, QStringList> _answers;
    QStringList _answerOrder;
};
