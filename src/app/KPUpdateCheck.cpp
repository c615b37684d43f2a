/*
 * Runs one request at a time and turns its reply into at most one callback, followed by
 * finished(). check() screens the service address, remembers it and who asked, and posts the form;
 * replied() clears the running state and judges the answer against the remembered address. A check
 * that is refused at the start returns false and does not emit finished().
 */
#include "app/KPUpdateCheck.h"

#include "platform/Bundle.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
namespace updatecheckdetail {

    // An answer is an address or "OK"; nothing longer is read.
    constexpr qint64 maximumAnswer = 4096;
    constexpr int timeoutMs = 30000;

    // No name is looked up: a host name other than "localhost" gives a null QHostAddress, which is
    // not loopback, so it counts as remote.
    bool isLoopback(const QUrl &address)
    {
        const QString host = address.host();
        return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
    }

    QByteArray ascii(const QString &text)
    {
        QByteArray bytes;
        for (const QChar c : text)
            bytes.append(c.unicode() < 128 ? char(c.unicode()) : '?');
        return bytes;
    }

} // namespace updatecheckdetail
} // namespace

using namespace updatecheckdetail;

KPUpdateCheck::KPUpdateCheck(QObject *parent)
    : QObject(parent)
    , _network(new QNetworkAccessManager(this))
{
}

QUrl KPUpdateCheck::updateAddress()
{
    const QString fallback = QStringLiteral("https://zentaly.org/update");
    return QUrl(platform::Bundle::main().localizedString(fallback, fallback, QStringLiteral("urls")));
}

// For "Demo", "120" and 49 the body is "ProgName=Demo&Build=120&Language=49&LoginDefault=1".
// Characters outside ASCII become "?".
QByteArray KPUpdateCheck::requestBody(const QString &programName, const QString &build, int language)
{
    return ascii(QStringLiteral("ProgName=%1&Build=%2&Language=%3&LoginDefault=%4")
                     .arg(programName, build)
                     .arg(language)
                     .arg(1));
}

int KPUpdateCheck::languageNumber(const QString &languageCode, bool bundleHasLanguage, int bundleNumber)
{
    if (bundleHasLanguage)
        return bundleNumber;
    if (languageCode == QLatin1String("de"))
        return 49;
    if (languageCode == QLatin1String("fr"))
        return 33;
    if (languageCode == QLatin1String("da"))
        return 45;
    return 0;
}

bool KPUpdateCheck::isAcceptableServiceAddress(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    return address.scheme() == QLatin1String("https")
        || (address.scheme() == QLatin1String("http") && isLoopback(address));
}

QUrl KPUpdateCheck::updatePageInAnswer(const QByteArray &answer, const QUrl &service)
{
    const QString text = QString::fromLatin1(answer).trimmed();
    if (text.isEmpty() || text == QLatin1String("OK"))
        return {};
    // Strict parsing refuses a malformed address instead of repairing it, so a page of plain text
    // is not turned into something to open. User information is refused because it can make an
    // address read like that of another host.
    const QUrl page(text, QUrl::StrictMode);
    if (!page.isValid() || page.scheme() != QLatin1String("https")
        || page.host().compare(service.host(), Qt::CaseInsensitive) != 0 || !page.userInfo().isEmpty())
        return {};
    return page;
}

bool KPUpdateCheck::check(bool userAsked, const QUrl &service)
{
    if (_reply)
        return false;
    if (!isAcceptableServiceAddress(service)) {
        if (userAsked && showConnectionError)
            showConnectionError();
        return false;
    }
    _service = service;
    _needsFeedback = userAsked;
    const platform::Bundle &bundle = platform::Bundle::main();
    // A locale named "de_DE" gives "de", and the folder "de.lproj" then tells whether the bundle
    // has that language.
    const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
    const bool hasLanguage = QFileInfo(bundle.resourcePath() + QLatin1Char('/') + language + QStringLiteral(".lproj")).isDir();
    const QByteArray body = requestBody(bundle.objectForInfoDictionaryKey(QStringLiteral("KPUpdateIdentifier")).toString(),
        bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")).toString(),
        languageNumber(language, hasLanguage, bundle.objectForInfoDictionaryKey(QStringLiteral("KPUpdateLocalization")).toInt()));
    QNetworkRequest request(service);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    // A service that falls silent ends as a failed reply. Without the limit _reply could stay set,
    // and further checks would be refused.
    request.setTransferTimeout(timeoutMs);
    // A redirect could leave https or the service's host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    _reply = _network->post(request, body);
    _reply->setReadBufferSize(maximumAnswer);
    connect(_reply, &QNetworkReply::finished, this, &KPUpdateCheck::replied);
    return true;
}

void KPUpdateCheck::replied()
{
    // The running state is cleared before the callbacks, so one of them may start a new check;
    // that check sets _reply and _needsFeedback for itself. The reply is still read below and is
    // the sender of this signal, so it is deleted later, not here.
    QNetworkReply *reply = _reply;
    _reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    const bool failed = reply->error() != QNetworkReply::NoError;
    const bool feedback = _needsFeedback;
    _needsFeedback = false;
    if (failed) {
        if (feedback && showConnectionError)
            showConnectionError();
    } else {
        const QUrl page = updatePageInAnswer(reply->read(maximumAnswer), _service);
        // "OK" and an answer that was turned down both arrive here as an empty page and count as
        // no update.
        if (page.isEmpty()) {
            if (feedback && showNoUpdate)
                showNoUpdate();
        } else if (feedback) {
            if (showUpdate)
                showUpdate(page);
        } else if (notifyUpdate) {
            notifyUpdate(page);
        }
    }
    Q_EMIT finished();
}
