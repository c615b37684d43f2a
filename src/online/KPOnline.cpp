#include "online/KPOnline.h"

#include "app/KPOnlineDrive.h"

#include "app/KPPreferences.h"
#include "foundation/KPErrors.h"
#include "online/KPOnlineSettings.h"
#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>

namespace {
namespace onlinedetail {

    KPOnline *&installedOnline()
    {
        static KPOnline *online = nullptr;
        return online;
    }

    // Form encoding keeps only the unreserved characters of a query.
    QByteArray formEncoded(const QString &value) { return QUrl::toPercentEncoding(value); }

    // The lifetime of a token reply: a number as it is, "0" as 0, another
    // text as its value when positive, else 60 s.
    qint64 expiresIn(const QJsonValue &value)
    {
        if (value.isDouble() && value.toDouble() >= 0)
            return qint64(value.toDouble());
        if (value.isString()) {
            const QString text = value.toString().trimmed();
            if (text == QLatin1String("0"))
                return 0;
            bool ok = false;
            const qint64 seconds = text.toLongLong(&ok);
            if (ok && seconds > 0)
                return seconds;
        }
        return 60;
    }

    QString text(const QJsonObject &reply, const char *key)
    {
        const QJsonValue value = reply.value(QLatin1String(key));
        if (value.isString())
            return value.toString();
        return value.isDouble() ? QString::number(value.toDouble(), 'g', 17) : QString();
    }

    QString oneTimeState()
    {
        QByteArray bytes(24, Qt::Uninitialized);
        QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
        return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    }

    bool defaultStayQuestion(bool *suppress)
    {
        QMessageBox box(QMessageBox::Warning, QString(),
            QObject::tr("Stay logged in?\nDo this to reduce the number of times you are asked to log in."));
        QPushButton *yes = box.addButton(QObject::tr("Yes"), QMessageBox::AcceptRole);
        box.addButton(QObject::tr("No"), QMessageBox::RejectRole);
        auto *check = new QCheckBox(QObject::tr("Do not show again"), &box);
        box.setCheckBox(check);
        box.exec();
        *suppress = check->isChecked();
        return box.clickedButton() == static_cast<QAbstractButton *>(yes);
    }

} // namespace onlinedetail
} // namespace

using namespace onlinedetail;

const QString KPOnline::ErrorDomain = QStringLiteral("KPOnlineErrorDomain");
const QString KPOnline::AuthChangeNotification = QStringLiteral("KPOnlineAuthChangeNotification");
const QString KPOnline::CallbackScheme = QStringLiteral("vivoderaver");

KPOnline::KPOnline(KPProtectedStore *store, QObject *parent)
    : QObject(parent)
    , _store(store)
{
    KPApplication::broadcaster().addObserver(this);
    // The address the user enters in the preferences is the one the next
    // sign-in goes to, without a restart.
    platform::UserDefaults::standard().addObserver(
        this, KPOnlineSettings::AccountServerKey, [this](const QVariant &) { defineBaseURL(); });
    defineBaseURL();
    restoreRecord();
}

KPOnline::~KPOnline()
{
    platform::UserDefaults::standard().removeObserver(this);
    KPApplication::broadcaster().removeObserver(this);
    if (installedOnline() == this)
        install(nullptr);
    if (_network && _network->parent() == this)
        delete _network;
}

KPOnline *KPOnline::shared() { return installedOnline(); }

void KPOnline::install(KPOnline *online)
{
    installedOnline() = online;
    KPAccount::current() = online ? &online->_info : nullptr;
    KPOnlineService::install(online);
    KPOnlineAccount::install(online ? &online->_info : nullptr);
}

platform::Error KPOnline::errorWithText(const QString &text)
{
    return { ErrorDomain, -2, tr("Zentaly Accounts") + QLatin1Char('\n') + text, text, {} };
}

platform::Error KPOnline::internalErrorWithText(const QString &text)
{
    return { ErrorDomain, -1, tr("Zentaly Accounts") + QLatin1Char('\n') + text, text, {} };
}

void KPOnline::defineBaseURL()
{
    const QUrl address = KPOnlineSettings::accountServer();
    if (address == _baseURL)
        return;
    const bool hadOne = !_baseURL.isEmpty() || !_info.serverBaseUrl.isEmpty();
    _baseURL = address;
    if (hadOne) {
        // No token of one server is ever kept for another.
        doLogout();
        _info = KPAccount(_baseURL.toString());
        saveAccount();
    } else {
        _info.serverBaseUrl = _baseURL.toString();
    }
}

void KPOnline::notifiedOfApplicationDevModeChange() { defineBaseURL(); }

void KPOnline::restoreRecord()
{
    _info = KPAccount(_baseURL.toString());
    if (_baseURL.isEmpty())
        return;
    if (const auto stored = _store.load()) {
        KPAccount candidate(_baseURL.toString());
        if (candidate.restoreFromObject(*stored) && candidate.shouldStayConnected) {
            _info = candidate;
            _info.applyAccountSettings();
            return;
        }
    }
    // A user who did not choose to stay logged in starts every run logged out.
    saveAccount();
    _info.applyAccountSettings();
}

void KPOnline::saveAccount() { _store.save(_info.persistentObject()); }

QString KPOnline::authorizationBearer() const
{
    return _info.accessToken.isEmpty() ? QString() : QStringLiteral("Bearer %1").arg(_info.accessToken);
}

QNetworkAccessManager *KPOnline::network()
{
    if (!_network)
        _network = new QNetworkAccessManager(this);
    return _network;
}

void KPOnline::setNetwork(QNetworkAccessManager *network) { _network = network; }

void KPOnline::runTask(const QString &name, QNetworkRequest request, const QByteArray &method,
    const QByteArray &body, ReplyCompletion completion)
{
    if (_baseURL.isEmpty()) {
        const platform::Error error = errorWithText(KPOnlineSettings::notConfigured(tr("account server")));
        QTimer::singleShot(0, this, [completion, error] { completion({}, error); });
        return;
    }
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = network()->sendCustomRequest(request, method, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, name, completion] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            const QString failure = reply->error() != QNetworkReply::NoError
                ? reply->errorString()
                : QStringLiteral("%1: FAILED TO GET RESPONSE FROM SERVER").arg(name);
            completion({}, errorWithText(failure));
            return;
        }
        const int code = status.toInt();
        const QByteArray bytes = reply->readAll();
        if (code != 200) {
            if (code == 401 || code == 403)
                _info.accessTokenExpireDate = QDateTime::currentDateTimeUtc().addSecs(-1);
            completion({}, errorWithText(QStringLiteral("%1: FAILED WITH HTTP ERROR %2").arg(name).arg(code)));
            return;
        }
        QJsonParseError parse;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
        if (document.isObject()) {
            completion(document.object(), {});
            return;
        }
        if (parse.error != QJsonParseError::NoError && !bytes.isEmpty()) {
            // The server answered with its web page: the sign-in no longer holds.
            if (bytes.contains("<html>"))
                QTimer::singleShot(0, this, &KPOnline::doRelogin);
            completion({}, errorWithText(QStringLiteral("%1: %2").arg(name, parse.errorString())));
            return;
        }
        completion({}, errorWithText(QStringLiteral("%1: INVALID RESPONSE FROM SERVER RESPONSE").arg(name)));
    });
}

void KPOnline::postOAuth(const QString &name, const QByteArray &form, bool withBearer, ReplyCompletion completion)
{
    QUrl address = _baseURL;
    address.setPath(QStringLiteral("/oauth"));
    address.setQuery(QString());
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
        QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"));
    request.setRawHeader("Accept", "application/json");
    if (withBearer && !_info.accessToken.isEmpty() && KPOnlineSettings::mayCarrySecrets(address))
        request.setRawHeader("Authorization", authorizationBearer().toUtf8());
    runTask(name, request, "POST", form, std::move(completion));
}

void KPOnline::tokenRequest(const QString &name, const QByteArray &form, ErrorCompletion completion)
{
    postOAuth(name, form, false, [this, completion](const QJsonObject &reply, const platform::Error &error) {
        completion(error.isNull() ? checkAuthorizationResponse(reply) : error);
    });
}

void KPOnline::requestAccessTokenWithLoginToken(const QString &token, ErrorCompletion completion)
{
    tokenRequest(QStringLiteral("OAuth"),
        "grant_type=signinsingleuse_token&app_id=ZTDesktop&singleuse_token=" + formEncoded(token), std::move(completion));
}

void KPOnline::requestAccessTokenWithRefreshToken(const QString &token, ErrorCompletion completion)
{
    tokenRequest(QStringLiteral("OAuth_refresh"),
        "grant_type=refresh_token&app_id=ZTDesktop&refresh_token=" + formEncoded(token), std::move(completion));
}

void KPOnline::requestSingleuseTokenWithCompletionHandler(
    std::function<void(const QString &, const platform::Error &)> completion)
{
    postOAuth(QStringLiteral("OAuth_singleuse"), "grant_type=singleuse_token&app_id=ZTDesktop", true,
        [completion](const QJsonObject &reply, const platform::Error &error) {
            completion(error.isNull() ? text(reply, "singleuse_token") : QString(), error);
        });
}

void KPOnline::requestUserInfoWithCompletionHandler(ErrorCompletion completion)
{
    if (_info.accessToken.isEmpty()) {
        QTimer::singleShot(0, this, [completion] { completion(errorWithText(QStringLiteral("AUTHORIZATION IS REQUIRED"))); });
        return;
    }
    QUrl address = _baseURL;
    address.setPath(QStringLiteral("/Desktop/GetUserInfo"));
    address.setQuery(QString());
    QNetworkRequest request(address);
    if (KPOnlineSettings::mayCarrySecrets(address))
        request.setRawHeader("Authorization", authorizationBearer().toUtf8());
    runTask(QStringLiteral("GetUserInfo"), request, "GET", {},
        [this, completion](const QJsonObject &reply, const platform::Error &error) {
            if (error.isNull())
                checkUserInfoResponse(reply);
            completion(error);
        });
}

platform::Error KPOnline::checkAuthorizationResponse(const QJsonObject &reply)
{
    _info.accessToken = text(reply, "access_token");
    _info.refreshToken = text(reply, "refresh_token");
    _info.accessTokenExpireDate = QDateTime::currentDateTimeUtc().addSecs(expiresIn(reply.value(QLatin1String("expires_in"))));
    if (_info.accessToken.isEmpty())
        return KPErrors::errorWithFailureReason(QStringLiteral("NO ACCESS TOKEN"));
    saveAccount();
    platform::NotificationCenter::defaultCenter().post(AuthChangeNotification);
    Q_EMIT authChanged();
    return {};
}

void KPOnline::checkUserInfoResponse(const QJsonObject &reply)
{
    _info.customerId = text(reply, "CustomerId");
    _info.customerName = text(reply, "CustomerName");
    _info.userId = text(reply, "UserId");
    _info.userName_ = reply.value(QLatin1String("UserName")).toString();
    _info.userEmail_ = reply.value(QLatin1String("Email")).toString();
    _info.zentalyOnlineUrl = text(reply, "ZentalyOnlineUrl");
    _info.serverFilesAccessUrl = text(reply, "SharedWorkspaceUrl");
    _info.researchApiUrl = text(reply, "ZentalyAppUrl");
    _info.tarsiloStaticUrl = text(reply, "TarsiloStaticUrl");
    _info.zentalyAiApiUrl = text(reply, "ZentalyAiApiUrl");
    _info.webRev = text(reply, "WebRev");
    // The account's feature switches come with its user information.
    const struct
    {
        const char *key;
        bool KPAccount::*member;
    } switches[] = {
        { "EnableZentalyDrive", &KPAccount::enableZentalyDrive },
        { "EnablePublicMaps", &KPAccount::enablePublicMaps },
        { "EnableZentalyOnline", &KPAccount::enableZentalyOnline },
        { "EnableResearch", &KPAccount::enableResearch },
        { "EnableAI", &KPAccount::enableAI },
        { "EnableTaskSystem", &KPAccount::enableTaskSystem_ },
        { "EnableAIFileUpload", &KPAccount::enableAIFileUpload },
    };
    for (const auto &entry : switches)
        _info.*entry.member = reply.value(QLatin1String(entry.key)).toBool();
    _info.applyAccountSettings();
}

QUrl KPOnline::loginPageURL() const
{
    if (_baseURL.isEmpty())
        return {};
    QUrl address = _baseURL;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("platform"), QStringLiteral("windows"));
    query.addQueryItem(QStringLiteral("lan"), KPOnlineSettings::pageLanguage());
    query.addQueryItem(QStringLiteral("theme"), KPOnlineSettings::pageTheme());
    query.addQueryItem(QStringLiteral("agent"), QStringLiteral("edge"));
    query.addQueryItem(QStringLiteral("ReturnUrl"), QStringLiteral("urltoken"));
    // Ties a browser callback to this sign-in.
    if (!_state.isEmpty())
        query.addQueryItem(QStringLiteral("state"), _state);
    address.setQuery(query);
    return address;
}

void KPOnline::authorizeWithCompletionHandler(ErrorCompletion completion)
{
    if (isWorking()) {
        completion(internalErrorWithText(QStringLiteral("ANOTHER TASK IN PROGRESS")));
        return;
    }
    if (_baseURL.isEmpty()) {
        completion(errorWithText(KPOnlineSettings::notConfigured(tr("account server"))));
        return;
    }
    _currentCompleteHandler = std::move(completion);
    _state = oneTimeState();
    if (!_login && _panelFactory)
        _login = _panelFactory(this);
    if (!_login) {
        complete(errorWithText(QStringLiteral("CANNOT CREATE LOGIN WINDOW")));
        return;
    }
    _login->openLoginPanel(loginPageURL());
}

void KPOnline::complete(const platform::Error &error)
{
    _state.clear();
    ErrorCompletion completion = std::move(_currentCompleteHandler);
    _currentCompleteHandler = nullptr;
    if (completion)
        completion(error);
}

void KPOnline::exchangeAndFetch(const QString &token, ErrorCompletion completion)
{
    requestAccessTokenWithLoginToken(token, [this, completion](const platform::Error &error) {
        if (!error.isNull()) {
            completion(error);
            return;
        }
        requestUserInfoWithCompletionHandler([this, completion](const platform::Error &infoError) {
            saveAccount();
            completion(infoError);
        });
    });
}

void KPOnline::loginComplete(const QString &token, const platform::Error &error)
{
    if (!isWorking())
        return;
    if (token.isEmpty()) {
        complete(error.isNull() ? KPErrors::errorWithFailureReason(QStringLiteral("INVALID TOKEN")) : error);
        return;
    }
    // The one-time state is spent: no callback may reuse it.
    _state.clear();
    exchangeAndFetch(token, [this](const platform::Error &result) { complete(result); });
}

void KPOnline::loginPanelClosed() { cancelAll(); }

void KPOnline::cancelAll()
{
    if (_login)
        _login->closeLoginPanel();
    complete({});
}

bool KPOnline::authenticateByUrl(const QUrl &address)
{
    const QString prefix = CallbackScheme + QStringLiteral(":authenticate:");
    const QString whole = address.toString(QUrl::RemoveQuery | QUrl::FullyDecoded);
    if (!whole.startsWith(prefix, Qt::CaseInsensitive) || !isWorking() || _state.isEmpty())
        return false;
    const QString token = whole.mid(prefix.size());
    const QString state = QUrlQuery(address).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    if (token.isEmpty() || state != _state)
        return false;
    if (_login)
        _login->closeLoginPanel();
    loginComplete(token, {});
    return true;
}

void KPOnline::doLogin()
{
    _shouldAskStayConnected = false;
    authorizeWithCompletionHandler([this](const platform::Error &error) {
        if (!error.isNull()) {
            presentError(error);
            return;
        }
        if (hasLoggedIn()) {
            _shouldAskStayConnected = true;
            askStayConnected();
        }
    });
}

void KPOnline::askStayConnected()
{
    auto &defaults = platform::UserDefaults::standard();
    if (defaults.boolValue(KPPreferences::KPDontShowStayConnectedDialog) || !_shouldAskStayConnected || !hasLoggedIn()
        || _asking)
        return;
    _asking = true;
    bool suppress = false;
    const bool stay = _question ? _question(&suppress) : defaultStayQuestion(&suppress);
    _asking = false;
    _info.shouldStayConnected = stay;
    defaults.setBool(KPPreferences::KPDontShowStayConnectedDialog, suppress);
    saveAccount();
}

void KPOnline::restoreServerConnectionWithCompletionHandler(ErrorCompletion completion)
{
    if (_info.shouldStayConnected && !_info.refreshToken.isEmpty()) {
        requestAccessTokenWithRefreshToken(_info.refreshToken, [this, completion](const platform::Error &error) {
            if (!error.isNull()) {
                _info.refreshToken.clear();
                saveAccount();
                completion(error);
                return;
            }
            requestUserInfoWithCompletionHandler([this, completion](const platform::Error &infoError) {
                saveAccount();
                completion(infoError);
            });
        });
        return;
    }
    if (hasLoggedIn())
        doLogout();
    completion({});
}

void KPOnline::doLogout()
{
    if (_network) {
        // Replies still running end with an error their completions report.
        for (QNetworkReply *reply : _network->findChildren<QNetworkReply *>())
            reply->abort();
        // A manager given by setNetwork stays its owner's.
        if (_network->parent() == this) {
            _network->deleteLater();
            _network.clear();
        }
    }
    _info.clearLoginInformation();
    saveAccount();
    _info.applyAccountSettings();
}

void KPOnline::doRelogin()
{
    if (isWorking())
        cancelAll();
    doLogout();
    doLogin();
}

void KPOnline::presentError(const platform::Error &error)
{
    if (error.isNull() || (error.domain == ErrorDomain && error.code == -1))
        return;
    platform::AlertRequest request;
    request.style = platform::AlertRequest::Style::Critical;
    request.messageText = error.localizedDescription.isEmpty() ? error.localizedFailureReason : error.localizedDescription;
    platform::AlertPresenter::run(request);
}

void KPOnline::presentError(const QString &error) { presentError(errorWithText(error)); }

std::optional<KPOnlineAccountRecord> KPOnline::info() const
{
    KPOnlineAccountRecord record;
    record.customerId = _info.customerId;
    record.customerName = _info.customerName;
    record.userId = _info.userId;
    record.userName = _info.userName_;
    record.userEmail = _info.userEmail_;
    record.serverBaseUrl = _info.serverBaseUrl;
    record.researchApiUrl = _info.researchApiUrl;
    record.zentalyAiApiUrl = _info.zentalyAiApiUrl;
    record.zentalyOnlineUrl = _info.zentalyOnlineUrl;
    record.accessTokenExpireDate = _info.accessTokenExpireDate;
    record.enableZentalyOnline = _info.enableZentalyOnline;
    record.enableAI = _info.enableAI;
    record.enableTaskSystem = _info.enableTaskSystem();
    record.enableZentalyDrive = _info.enableZentalyDrive;
    record.enablePublicMaps = _info.enablePublicMaps;
    return record;
}

// The page addresses with single-use tokens are the drive's; until they
// are offered, none can be made.
bool KPOnline::makePageURL(const QString &root, const QUrl &address, const QString &parameter,
    URLCompletion completion)
{
    if (!hasLoggedIn() || root.isEmpty() || !address.isValid())
        return false;
    KPOnlineDrive::makeSingleuseTokenURL(
        [this](std::function<void(const QString &, const QString &)> answer) {
            requestSingleuseTokenWithCompletionHandler(
                [answer](const QString &token, const platform::Error &error) {
                    answer(token, error.isNull() ? QString() : error.localizedDescription);
                });
        },
        address, parameter, std::move(completion));
    return true;
}

bool KPOnline::makeAccountProfileURL(URLCompletion completion)
{
    return makePageURL(_info.serverBaseUrl, KPOnlineDrive::pageAddress(_info.serverBaseUrl, QStringLiteral("/Profile")),
        QStringLiteral("singleusetoken"), std::move(completion));
}

bool KPOnline::makeZentalyOnlineURL(URLCompletion completion)
{
    return makePageURL(_info.zentalyOnlineUrl, KPOnlineDrive::pageAddress(_info.zentalyOnlineUrl, QStringLiteral("/")),
        QStringLiteral("token"), std::move(completion));
}

bool KPOnline::makeZentalyDriveURL(URLCompletion completion)
{
    return makePageURL(_info.serverFilesAccessUrl,
        KPOnlineDrive::pageAddress(_info.serverFilesAccessUrl, QStringLiteral("/")), QStringLiteral("singleusetoken"),
        std::move(completion));
}

bool KPOnline::isZentalyDriveAvailable() const
{
    return hasLoggedIn() && _info.isZentalyDriveAvailable();
}

bool KPOnline::makeManageFilesURL(URLCompletion completion)
{
    return makePageURL(_info.zentalyOnlineUrl,
        KPOnlineDrive::pageAddress(_info.zentalyOnlineUrl, QStringLiteral("/Desktop/ManageFiles")),
        QStringLiteral("singleusetoken"), std::move(completion));
}

bool KPOnline::makeOpenOnlineFileURL(const QString &fileId, URLCompletion completion)
{
    return makePageURL(_info.zentalyOnlineUrl, KPOnlineDrive::openOnlineFileAddress(_info.zentalyOnlineUrl, fileId),
        QStringLiteral("token"), std::move(completion));
}

bool KPOnline::downloadOnlineFile(const QString &fileId, FileCompletion completion)
{
    if (!isZentalyDriveAvailable())
        return false;
    KPOnlineDrive::download(network(), KPOnlineDrive::downloadAddress(_info.serverFilesAccessUrl, fileId),
        authorizationBearer(), fileId, [completion](const KPOnlineDrive::Download &file) {
            completion(file.fileName, file.data, file.error);
        });
    return true;
}
