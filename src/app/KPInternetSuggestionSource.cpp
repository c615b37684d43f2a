/*
 * Turns typed text into completion words by fetching a configured address and running two
 * expressions over the decoded reply. wordsForBase() answers from remembered replies, or returns
 * nothing and starts the debounce timer; when that fires, startPending() fetches, stores the words
 * and notifies the suggestion controller, so that a repeated question finds them. test() shares
 * the fetching and decoding but bypasses the timer and the store. Typing and testing each track
 * one request, and a newer one detaches the older before aborting it.
 */
#include "app/KPInternetSuggestionSource.h"

#include "views/KPSuggestionController.h"

#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QSysInfo>
#include <QTimer>

namespace {
namespace internetsuggestiondetail {

    // Limits how many texts keep their words; the oldest goes first, and nothing expires by age.
    constexpr int rememberedAnswers = 32;

    bool fetchable(const QUrl &url)
    {
        return url.isValid()
            && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            && !url.host().isEmpty();
    }

    // Quotes and later parameters are left out: "text/html; charset="ISO-8859-1"; x=1" gives
    // "ISO-8859-1". Without a charset the result is empty.
    QString charsetOf(const QString &contentType)
    {
        static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = charset.match(contentType);
        return match.hasMatch() ? match.captured(1) : QString();
    }

    // What reading the bytes as non-lossy ASCII does: "\uXXXX" becomes its
    // UTF-16 unit; any other byte above 127 makes the reading fail.
    std::optional<QString> unescapeNonLossyASCII(const QString &text)
    {
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            // One character beyond ASCII rejects the whole text, and decodeReply() then keeps it
            // unchanged.
            if (c.unicode() > 127)
                return std::nullopt;
            // An escape is six characters long, so its last digit at i + 5 must still lie inside
            // the text.
            if (c == QLatin1Char('\\') && i + 5 < text.size()
                && (text[i + 1] == QLatin1Char('u') || text[i + 1] == QLatin1Char('U'))) {
                bool ok = false;
                const ushort unit = text.mid(i + 2, 4).toUShort(&ok, 16);
                if (ok) {
                    out.append(QChar(unit));
                    i += 5;
                    continue;
                }
            }
            out.append(c);
        }
        return out;
    }

} // namespace internetsuggestiondetail
} // namespace

using namespace internetsuggestiondetail;

// A missing address or expression becomes an empty string, which wordsForBase() and test() check
// for before fetching.
KPInternetSuggestionSource::KPInternetSuggestionSource(const QVariantMap &settings, QObject *parent)
    : QObject(parent)
    , _urlTemplate(settings.value(QStringLiteral("url")).toString())
    , _regex(settings.value(QStringLiteral("regexmatch")).toString())
    , _regexSub(settings.value(QStringLiteral("regexsubmatch")).toString())
{
}

KPInternetSuggestionSource::~KPInternetSuggestionSource()
{
    // abort() can emit finished at once, so the replies are disconnected first to keep their
    // handlers from running during destruction.
    for (QNetworkReply *reply : { _running.data(), _testing.data() }) {
        if (reply) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
}

void KPInternetSuggestionSource::setNetworkAccessManager(QNetworkAccessManager *network)
{
    // Only the pointer is stored and no ownership is taken, so the manager must outlive its use
    // here.
    _network = network;
}

QNetworkAccessManager *KPInternetSuggestionSource::network()
{
    if (!_network)
        _network = new QNetworkAccessManager(this);
    return _network;
}

QUrl KPInternetSuggestionSource::queryURLForWord(const QString &word) const
{
    QString address = _urlTemplate;
    // The word "a&b" is inserted as "a%26b". Strict parsing then makes an address with illegal
    // characters invalid, which fetchable() refuses.
    address.replace(QStringLiteral("%@"), QString::fromLatin1(QUrl::toPercentEncoding(word)));
    return QUrl(address, QUrl::StrictMode);
}

QString KPInternetSuggestionSource::userAgent()
{
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    QList<int> version { os.majorVersion(), os.minorVersion(), os.microVersion() };
    if (version[0] < 0) {
        // The kernel's numbers stand in where the system names none.
        const QStringList kernel = QSysInfo::kernelVersion().split(QRegularExpression(QStringLiteral("[.-]")));
        // A kernel version such as "6.8.0-45-generic" splits into 6, 8, 0, 45 and "generic", of
        // which the first three are used; missing or non-numeric parts become 0.
        for (int i = 0; i < 3; ++i)
            version[i] = i < kernel.size() ? kernel[i].toInt() : 0;
    }
    // Version parts the system does not know are negative and are shown as 0. A locale such as
    // "en_US" contributes only "en".
    return QStringLiteral("%1.%2 (%3 %4.%5.%6, %7)")
        .arg(QStringLiteral("Tarsilo SuggestionManager"))
        .arg(1)
        .arg(QSysInfo::kernelType() == QLatin1String("linux") ? QStringLiteral("Linux")
                                                               : QSysInfo::productType())
        .arg(std::max(version[0], 0))
        .arg(std::max(version[1], 0))
        .arg(std::max(version[2], 0))
        .arg(QLocale().name().section(QLatin1Char('_'), 0, 0));
}

QString KPInternetSuggestionSource::decodeReply(const QByteArray &body, const QString &contentType)
{
    const QString charset = charsetOf(contentType);
    QStringDecoder decoder(charset.isEmpty() ? "UTF-8" : charset.toLatin1().constData());
    // A charset name the decoder does not know makes it invalid; the reply is then read as UTF-8
    // instead of being dropped.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(body);
    static const QRegularExpression escape(QStringLiteral("\\\\[uU]00"));
    if (!text.contains(escape))
        return text;
    return unescapeNonLossyASCII(text).value_or(text);
}

QNetworkReply *KPInternetSuggestionSource::get(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setAttribute(
        QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = network()->get(request);
    // Counts the bytes that really arrive, whatever length the server announces. Aborting ends the
    // reply with an error, so the handlers treat an oversized reply as a failed fetch.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maximumReplySize)
            reply->abort();
    });
    return reply;
}

bool KPInternetSuggestionSource::isFetching() const
{
    return (_debounce && _debounce->isActive()) || _running;
}

QStringList KPInternetSuggestionSource::wordsForBase(const QString &base)
{
    if (_regex.isEmpty() || _urlTemplate.isEmpty())
        return {};
    // An empty list is remembered as well, so text without completions is not asked for again
    // while its entry lasts.
    const auto known = _answers.constFind(base);
    if (known != _answers.cend())
        return *known;
    // Checked before the timer starts, because startPending() fetches without checking again.
    if (!fetchable(queryURLForWord(base)))
        return {};
    // Only the latest text is kept: typing "c", "ca" and "cat" with pauses under 250 ms sends one
    // request, for "cat".
    _pendingBase = base;
    if (!_debounce) {
        _debounce = new QTimer(this);
        _debounce->setSingleShot(true);
        _debounce->setInterval(debounceMs);
        connect(_debounce, &QTimer::timeout, this, &KPInternetSuggestionSource::startPending);
    }
    // Each keystroke puts the request off; the one running is for text the
    // user has already changed.
    _debounce->start();
    if (_running) {
        // Once disconnected, the reply no longer reaches the handler that would delete it, so it
        // is deleted here.
        _running->disconnect(this);
        _running->abort();
        _running->deleteLater();
    }
    return {};
}

void KPInternetSuggestionSource::startPending()
{
    const QString base = _pendingBase;
    QNetworkReply *reply = get(queryURLForWord(base));
    _running = reply;
    // The text is captured by value, since _pendingBase may have moved on by the time the reply
    // arrives.
    connect(reply, &QNetworkReply::finished, this, [this, reply, base] {
        reply->deleteLater();
        if (_running == reply)
            _running = nullptr;
        // A failure stores nothing, so the same text can be asked for again later.
        if (reply->error() != QNetworkReply::NoError)
            return;
        const QString text = decodeReply(
            reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toString());
        const QStringList words = KPSuggestionsTool::listFromString(text, _regex, _regexSub);
        _answers.insert(base, words);
        // The hash has no order of its own; this list tells which entry is oldest. The 33rd answer
        // removes the first from both.
        _answerOrder.append(base);
        while (_answerOrder.size() > rememberedAnswers)
            _answers.remove(_answerOrder.takeFirst());
        // Must follow the insert: the editor may ask again at once and has to find the words
        // stored.
        KPSuggestionController::completionsDidArrive(base);
    });
}

void KPInternetSuggestionSource::test(
    const QString &word, std::function<void(const TestResult &)> done)
{
    // A newer test replaces the running one, whose callback is then never called.
    if (_testing) {
        _testing->disconnect(this);
        _testing->abort();
        _testing->deleteLater();
    }
    const QUrl url = queryURLForWord(word);
    if (_regex.isEmpty() || !fetchable(url)) {
        // Here the callback runs before test() returns, unlike after a fetch, so callers must be
        // ready for both.
        done({ {}, {}, {},
            _regex.isEmpty() ? tr("The source has no expression.")
                             : tr("The address is not an http or https address.") });
        return;
    }
    QNetworkReply *reply = get(url);
    _testing = reply;
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done), this] {
        reply->deleteLater();
        TestResult result;
        if (reply->error() != QNetworkReply::NoError) {
            result.error = reply->errorString();
        } else {
            result.response = decodeReply(
                reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toString());
            result.words = KPSuggestionsTool::listFromString(
                result.response, _regex, _regexSub, &result.ranges, &result.error);
        }
        done(result);
    });
}
