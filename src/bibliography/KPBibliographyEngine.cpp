/*
 * Sends a keyword search over HTTP to a numbered host and turns the XML answer into a map of
 * properties and source nodes. startSearch stores the handler and a query without a host, send
 * issues the request, and finished parses the body, moves on to the next host or reports an error
 * through deliver. The stored handler doubles as the busy flag, so it is set before the request
 * goes out and cleared before it is called. The answer passes through a bundled XSLT style sheet
 * before sources are read from it.
 */
#include "bibliography/KPBibliographyEngine.h"

#include "bibliography/KPBibliographySourceNode.h"
#include "foundation/LIBXML.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/UserDefaults.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>

const QString KPBibliographyEngine::hostPatternKey
    = QStringLiteral("BibliographySearchHostPattern");
const QString KPBibliographyEngine::timeoutKey = QStringLiteral("BibliographySearchTimeout");
const QString KPBibliographyEngine::languageKey = QStringLiteral("BibliographyLanguage");
const QString KPBibliographyEngine::pageSizeKey = QStringLiteral("BibliographyPageSize");

namespace {

QString failureText(const QString &reason)
{
    return platform::Bundle::main().localizedString(reason);
}

} // namespace

KPBibliographyEngine::KPBibliographyEngine(const QString &hostPattern, QObject *parent)
    : QObject(parent)
    , _hostPattern(hostPattern)
    , _network(new QNetworkAccessManager(this))
{
}

KPBibliographyEngine::~KPBibliographyEngine()
{
    cancel();
}

QString KPBibliographyEngine::currentHost() const
{
    QString host = _hostPattern;
    // A pattern ending in "bib%1/" gives "bib" for index 0 and "bib2" for index 2. Trailing
    // slashes are cut because the query that follows begins with "/Search".
    host.replace(QStringLiteral("%1"), _hostIndex == 0 ? QString() : QString::number(_hostIndex));
    while (host.endsWith(u'/'))
        host.chop(1);
    return host;
}

QString KPBibliographyEngine::nextHost()
{
    // At index 2 the index stays put, and the empty return makes finished report the error. A
    // search that starts at index 0 therefore tries at most three hosts.
    if (_hostIndex >= 2)
        return {};
    ++_hostIndex;
    return currentHost();
}

QUrl KPBibliographyEngine::searchURL(const QString &host, const QString &keywords,
    const QString &type, const QString &language, qint64 location, qint64 length)
{
    // Keywords such as "C++ & R&D" become "C%2B%2B%20%26%20R%26D". The encoded bytes are plain
    // ASCII, so reading them as Latin-1 loses nothing.
    const auto value
        = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    // Joined, not formatted: an encoded value holds "%2B" and the like, which
    // a format would take for its own place markers.
    return QUrl(host + QStringLiteral("/Search?keywords=") + value(keywords)
            + QStringLiteral("&type=") + value(type.isEmpty() ? QStringLiteral("All") : type)
            + QStringLiteral("&language=")
            + value(language.isEmpty() ? QStringLiteral("all") : language)
            + QStringLiteral("&startIndex=") + QString::number(location) + QStringLiteral("&count=")
            + QString::number(length),
        QUrl::StrictMode);
}

bool KPBibliographyEngine::startSearch(const QString &keywords, const QString &language,
    const QString &type, qint64 location, qint64 length, Handler handler)
{
    Q_ASSERT(handler);
    // The handler is tested here as well, because Q_ASSERT checks nothing in a release build.
    if (keywords.trimmed().isEmpty() || !hasService() || inProgress() || !handler)
        return false;
    // Must come before send: finished drops a reply when no handler is set, and inProgress looks
    // at nothing else.
    _handler = std::move(handler);
    // The host goes in front when the request is sent, so a failover keeps
    // the rest of the request as it is.
    _pendingQuery = searchURL(QString(), keywords, type, language, location, length)
                        .toString(QUrl::FullyEncoded);
    send();
    return true;
}

bool KPBibliographyEngine::startSearch(const QString &keywords, Handler handler)
{
    const auto &defaults = platform::UserDefaults::standard();
    const qint64 stored = defaults.integer(pageSizeKey);
    return startSearch(keywords, defaults.string(languageKey), {}, 0, stored >= 1 ? stored : 10,
        std::move(handler));
}

void KPBibliographyEngine::send()
{
    QNetworkRequest request(QUrl(currentHost() + _pendingQuery, QUrl::StrictMode));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(_timeout);
    _reply = _network->get(request);
    // The lambda keeps this request's own pointer, so finished can tell an outdated reply from the
    // one now held in _reply.
    QNetworkReply *reply = _reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void KPBibliographyEngine::finished(QNetworkReply *reply)
{
    // Deletion is deferred because this runs inside a signal of the reply. It comes before the
    // test below so that cancelled replies are released too.
    reply->deleteLater();
    if (reply != _reply || !_handler)
        return;
    _reply = nullptr;
    // A reply without a status attribute reads as 0 and so counts as a failure. Qt already reports
    // 4xx and 5xx as reply errors; the range test catches what is left.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString error;
    QVariantMap result;
    if (reply->error() != QNetworkReply::NoError) {
        error = reply->errorString();
    } else if (status < 200 || status > 299) {
        error = failureText(QStringLiteral("The search service answered with status %1."))
                    .arg(status);
    } else {
        QString charset;
        const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        // Takes the name with or without quotes: both charset=ISO-8859-1 and charset="ISO-8859-1"
        // capture ISO-8859-1.
        static const QRegularExpression named(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
            QRegularExpression::CaseInsensitiveOption);
        if (const auto match = named.match(type); match.hasMatch())
            charset = match.captured(1);
        result = resultFromAnswer(reply->readAll(), charset, &error);
        deliver(error.isEmpty() ? result : QVariantMap(), error);
        return;
    }
    // This host failed: the same request goes to the next one.
    if (!nextHost().isEmpty()) {
        send();
        return;
    }
    deliver({}, error);
}

void KPBibliographyEngine::deliver(const QVariantMap &result, const QString &error)
{
    // The handler is moved out and the member cleared before the call, so inProgress is already
    // false and the handler may start the next search itself.
    Handler handler = std::move(_handler);
    _handler = nullptr;
    if (handler)
        handler(result, error);
}

void KPBibliographyEngine::cancel()
{
    // Both members are cleared before abort, because abort emits finished at once; that call then
    // finds no match and merely schedules the reply for deletion.
    _handler = nullptr;
    if (QNetworkReply *reply = _reply) {
        _reply = nullptr;
        reply->abort();
    }
}

QVariantMap KPBibliographyEngine::resultFromAnswer(
    const QByteArray &body, const QString &charset, QString *error)
{
    QByteArray bytes = body;
    // With no charset, or with UTF-8, the bytes go to the parser unchanged. Any other name makes
    // this function decode them and encode them again as UTF-8.
    if (!charset.isEmpty() && charset.compare(QStringLiteral("utf-8"), Qt::CaseInsensitive) != 0) {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (!decoder.isValid()) {
            *error = failureText(
                QStringLiteral("The search service's answer is in an unknown character set."));
            return {};
        }
        // Read as UTF-8 from here on, so the declaration must not name the
        // character set any more.
        static const QRegularExpression declared(
            QStringLiteral("^(<\\?xml[^>]*?)\\s+encoding\\s*=\\s*[\"'][^\"']*[\"']"));
        // A declaration with version="1.0" encoding="ISO-8859-1" keeps just version="1.0", and a
        // parser then assumes UTF-8.
        bytes = QString(decoder(body)).replace(declared, QStringLiteral("\\1")).toUtf8();
    }
    platform::Error parseError;
    const auto answer
        = platform::XMLDocument::fromData(bytes, platform::XMLDocument::Strict, &parseError);
    if (!answer) {
        *error = parseError.localizedFailureReason.isEmpty()
            ? failureText(QStringLiteral("The search service's answer is no XML."))
            : parseError.localizedFailureReason;
        return {};
    }
    platform::Error transformError;
    const auto document = LIBXML::objectFromXMLLibByApplyingXSLT(*answer,
        platform::Bundle::main().dataForResource(
            QStringLiteral("bibsearch2ztbib"), QStringLiteral("xsl"), QStringLiteral("XSL")),
        {}, &transformError);
    const auto root = document ? document->rootElement() : nullptr;
    QList<std::shared_ptr<platform::XMLElement>> found;
    if (root)
        found = root->elementsForName(QStringLiteral("searchresult"));
    // Two failures meet here: without a document the transform's own reason is reported, while a
    // document without a "searchresult" element gets the fixed text.
    if (found.isEmpty()) {
        *error = document
            ? failureText(QStringLiteral("The search service's answer holds no search result."))
            : transformError.localizedFailureReason;
        return {};
    }
    QVariantMap result;
    const auto searchResult = found.first();
    for (const auto &list : searchResult->elementsForName(QStringLiteral("properties.list"))) {
        for (const auto &p : list->elementsForName(QStringLiteral("p"))) {
            const QString name = p->attributeValue(QStringLiteral("n")).value_or(QString());
            const QString value = p->attributeValue(QStringLiteral("v")).value_or(QString());
            // The prefix is 13 characters long, so "searchresult.recordsinsearch" is stored as
            // "recordsinsearch". Properties without the prefix or without a value are left out.
            if (name.startsWith(QStringLiteral("searchresult.")) && !value.isEmpty())
                result.insert(name.mid(13), value);
        }
    }
    QList<std::shared_ptr<KPBibliographySourceNode>> sources;
    for (const auto &list :
        searchResult->elementsForName(QStringLiteral("bibsearchsources.list"))) {
        for (const auto &element : list->elementsForName(QStringLiteral("source"))) {
            platform::Error sourceError;
            // A source element that cannot be read is left out without failing the whole answer.
            if (auto source = KPBibliographySourceNode::sourceWithParentXMLElement(
                    nullptr, *element, &sourceError))
                sources.append(source);
        }
    }
    // Set last, so it replaces a property of the same name, and set even when the list is empty.
    result.insert(QStringLiteral("resultList"), QVariant::fromValue(sources));
    return result;
}
