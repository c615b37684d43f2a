/*
 * Builds the account's web addresses, adds single-use tokens to them and downloads drive files
 * into memory. The address builders start from pageAddress, which rejects an unusable root, so an
 * invalid QUrl travels through them and the callers test for it at the end. A download decides
 * whether the bearer text may go along, watches the size while data arrives, and then reports
 * either an error or the data with a sanitised name. No state is kept between calls.
 */
#include "app/KPOnlineDrive.h"

#include "platform/Bundle.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace {
namespace onlinedrivedetail {

    QString odTr(const char *key)
    {
        return platform::Bundle::main().localizedString(QString::fromUtf8(key));
    }

    bool isLoopback(const QString &host)
    {
        const QHostAddress address(host);
        return host == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
    }

} // namespace onlinedrivedetail
} // namespace

using namespace onlinedrivedetail;

QUrl KPOnlineDrive::pageAddress(const QString &root, const QString &path)
{
    QUrl address(root, QUrl::StrictMode);
    // A root such as "host/app" parses as a bare relative path, with neither scheme nor host, and
    // is refused here.
    if (!address.isValid() || address.host().isEmpty()
        || (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http")))
        return {};
    address.setPath(path, QUrl::DecodedMode);
    address.setQuery(QString());
    address.setFragment(QString());
    return address;
}

QUrl KPOnlineDrive::openOnlineFileAddress(const QString &root, const QString &fileId)
{
    // The "/" only serves to validate the root. The real path is set afterwards in strict mode
    // because the id is already encoded: "a/b" becomes "a%2Fb" and stays one segment, whereas
    // decoded mode would escape the percent sign again.
    QUrl address = pageAddress(root, QStringLiteral("/"));
    if (address.isValid())
        address.setPath(QStringLiteral("/map/") + QString::fromLatin1(QUrl::toPercentEncoding(fileId)),
            QUrl::StrictMode);
    return address;
}

QUrl KPOnlineDrive::downloadAddress(const QString &root, const QString &fileId)
{
    QUrl address = pageAddress(root, QStringLiteral("/api/file/get"));
    if (address.isValid())
        address.setQuery(QStringLiteral("id=") + QString::fromLatin1(QUrl::toPercentEncoding(fileId)),
            QUrl::StrictMode);
    return address;
}

QUrl KPOnlineDrive::addressWithToken(const QUrl &address, const QString &parameter, const QString &token)
{
    if (!address.isValid() || token.isEmpty())
        return {};
    QUrl withToken = address;
    // The existing query is taken fully encoded so that its escapes survive the joining. "id=7"
    // with the token "a+b" becomes "id=7&singleusetoken=a%2Bb".
    QString query = address.query(QUrl::FullyEncoded);
    if (!query.isEmpty())
        query += QLatin1Char('&');
    query += QString::fromLatin1(QUrl::toPercentEncoding(parameter.isEmpty() ? QStringLiteral("singleusetoken") : parameter))
        + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(token));
    withToken.setQuery(query, QUrl::StrictMode);
    return withToken;
}

void KPOnlineDrive::makeSingleuseTokenURL(const TokenRequest &request, const QUrl &address,
    const QString &parameter, KPOnlineService::URLCompletion completion)
{
    // The address and parameter are captured by value, since the answer may come after the
    // caller's references are gone.
    request([address, parameter, completion = std::move(completion)](const QString &token, const QString &error) {
        // An empty token means failure even without an error text; with a token present, the error
        // is not looked at.
        if (token.isEmpty()) {
            completion({}, error.isEmpty() ? odTr("The server sent no sign-in token.") : error);
            return;
        }
        const QUrl page = addressWithToken(address, parameter, token);
        completion(page, page.isValid() ? QString() : odTr("The page's address is not valid."));
    });
}

bool KPOnlineDrive::mayCarryToken(const QUrl &address)
{
    if (address.scheme() == QLatin1String("https"))
        return !address.host().isEmpty();
    return address.scheme() == QLatin1String("http") && isLoopback(address.host());
}

QString KPOnlineDrive::sanitizedFileName(const QString &suggested, const QString &fallback)
{
    QString name = suggested;
    // Backslashes become slashes first, so "C:\dir\map.ztdx" is cut to "map.ztdx" as well. A name
    // ending in a separator leaves nothing and takes the fallback.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    // Control characters and outer blanks go before the test for dots, so two dots with a control
    // character between them are still recognised as "..".
    name.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")));
    name = name.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return fallback;
    return name;
}

QString KPOnlineDrive::fileNameFromContentDisposition(const QByteArray &header)
{
    // Matches the form charset'language'value, as in filename*=UTF-8''a%20b.ztdx, which gives "a
    // b.ztdx". The pattern for the plain form cannot match it, because the asterisk stands before
    // the equals sign.
    static const QRegularExpression extended(
        QStringLiteral("filename\\*\\s*=\\s*([^']*)'[^']*'([^;\\s]+)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression plain(
        QStringLiteral("filename\\s*=\\s*(\"([^\"]*)\"|[^;\\s]+)"), QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromLatin1(header);
    const QRegularExpressionMatch wide = extended.match(text);
    if (wide.hasMatch())
        return QString::fromUtf8(QByteArray::fromPercentEncoding(wide.captured(2).toLatin1()));
    const QRegularExpressionMatch simple = plain.match(text);
    if (!simple.hasMatch())
        return {};
    // The second group takes part only for a quoted name and holds it without the quotes; for an
    // unquoted name it is null and the first group is the name.
    return simple.captured(2).isNull() ? simple.captured(1) : simple.captured(2);
}

void KPOnlineDrive::download(QNetworkAccessManager *network, const QUrl &address, const QString &bearer,
    const QString &fallbackName, std::function<void(const Download &)> done)
{
    QNetworkRequest request(address);
    if (!bearer.isEmpty() && mayCarryToken(address))
        request.setRawHeader("Authorization", bearer.toUtf8());
    request.setRawHeader("Accept", "*/*");
    // In milliseconds: the transfer is aborted after a minute without any data moving.
    request.setTransferTimeout(60000);
    QNetworkReply *reply = network->get(request);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // The total is -1 while the server has not told the length, so the received count is
        // checked too.
        if (received > maximumDownloadSize || total > maximumDownloadSize) {
            // Must be set before abort(), which emits finished at once; the handler below reads it
            // to tell this case from other failures.
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, fallbackName, done = std::move(done)] {
        // Deferred, because the reply is still emitting its own signal and is read below.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        Download file;
        // The order matters: an aborted reply also carries an error, and its size message has to
        // win. Status 0 means no HTTP answer arrived, as when the host is not found, so that case
        // falls through to the network error's text.
        if (reply->property("tooLarge").toBool()) {
            file.error = odTr("The file is too large to download.");
        } else if (status != 200 && status != 0) {
            file.error = odTr("The server did not send the file (status %1).").arg(status);
        } else if (reply->error() != QNetworkReply::NoError) {
            file.error = reply->errorString();
        } else {
            file.data = reply->readAll();
            file.fileName = sanitizedFileName(
                fileNameFromContentDisposition(reply->rawHeader("Content-Disposition")), fallbackName);
        }
        done(file);
    });
}
