/*
 * Finds a verified local copy of a page bundle and updates it from the resource server. Lookups go
 * through validCopy(), which orders the updated and the bundled folder by revision and checks
 * signature and file hashes on each call. Each view has its own updater with a worker thread: it
 * checks the signed manifest first, collects the files in a staging folder, verifies that folder
 * from disk and only then renames it into place. Folders, limits and updaters share one state
 * behind a mutex that is not recursive, so code holding it must not call the folder getters.
 */
#include "webhost/ZTWebViewDist.h"

#include "app/KPPreferences.h"
#include "app/KPServiceAddresses.h"
#include "foundation/QNLogger.h"
#include "platform/RunLoop.h"
#include "platform/SaveFile.h"
#include "platform/UserDefaults.h"
#include "webhost/ZTDistributionKey.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <map>
#include <mutex>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

const QString ManifestName = QStringLiteral("distribution.json");
const QString SignatureName = QStringLiteral("distribution.json.sig");
// Seconds until the next try after a check that did not complete: one hour.
constexpr double RetryInterval = 3600;
// Seconds until the next check after an update, or after finding the local copy current: 7 * 24 *
// 3600, one week.
constexpr double SuccessInterval = 604800;

struct DistState
{
    std::mutex lock;
    QString bundleFolder;
    QString updatedFolder;
    // One updater per view, made on demand and kept until the program ends, so pointers from
    // updaterForView() stay usable.
    std::map<QString, std::unique_ptr<ZTWebViewDist>> updaters;
    qint64 maxBytes = 32 * 1024 * 1024;
    int timeoutMs = 30000;
};

DistState &state()
{
    static DistState s;
    return s;
}

QNLogger *distLog()
{
    return QNLogger::logger(QStringLiteral("webview"));
}

double now()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// A missing, unreadable or empty file gives the same empty result, and callers treat the three
// alike.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The distribution key, read once; null when it cannot be read.
EVP_PKEY *distributionKey()
{
    static EVP_PKEY *const key = [] {
        // The length -1 makes OpenSSL take the key text as a string ending in a null character.
        BIO *bio = BIO_new_mem_buf(ZTDistributionPublicKey, -1);
        EVP_PKEY *read = bio ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr;
        BIO_free(bio);
        if (!read)
            distLog()->error(QStringLiteral("ZTWebViewDist ERROR: the distribution key cannot be read"));
        // A null result is kept too: the read is not tried again, and verifySignature() then
        // refuses everything until the program restarts.
        return read;
    }();
    return key;
}

QJsonObject parseManifest(const QByteArray &bytes, bool *ok)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    *ok = document.isObject();
    return document.object();
}

// The revision may be a string or a number: " 412 " and 412 both give 412. A missing value or text
// that is not a number gives 0, which ranks below any positive revision.
qint64 revisionOf(const QJsonObject &manifest)
{
    const QJsonValue value = manifest.value(QStringLiteral("buildRevision"));
    if (value.isString())
        return value.toString().trimmed().toLongLong();
    return value.toInteger(qint64(value.toDouble()));
}

// A file written whole or not at all, its folders made first.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file that takes the final name on commit. If opening or
    // writing fails, the commit is skipped and an existing file keeps its content.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
        && platform::commitSaveFile(file);
}

// Two folders in the order validCopy() should try them; an empty string means there is no such
// copy.
struct Copies
{
    QString chosen;
    QString other;
};

// The newer of the updated and the bundle copy first (the updated one on a tie).
Copies chooseCopies(const QString &view)
{
    const QString updated = QDir(ZTWebViewDist::updatedViewsFolder()).filePath(view);
    const QString bundled = QDir(ZTWebViewDist::bundleViewsFolder()).filePath(view);
    bool updatedOk = false;
    bool bundledOk = false;
    const QByteArray updatedBytes = readFile(QDir(updated).filePath(ManifestName));
    const QByteArray bundledBytes = readFile(QDir(bundled).filePath(ManifestName));
    const QJsonObject updatedManifest = parseManifest(updatedBytes, &updatedOk);
    const QJsonObject bundledManifest = parseManifest(bundledBytes, &bundledOk);
    // Revisions are compared only when both manifests parse: updated 412 against bundled 415 puts
    // the bundled copy first. Nothing is verified yet, so the order is only a proposal.
    if (updatedOk && bundledOk)
        return revisionOf(updatedManifest) >= revisionOf(bundledManifest) ? Copies { updated, bundled }
                                                                           : Copies { bundled, updated };
    // Reached when at least one manifest is missing or does not parse. The updated copy goes first
    // if it has any manifest at all, with the bundled one behind it in case it fails verification.
    if (!updatedBytes.isEmpty())
        return { updated, bundled };
    if (!bundledBytes.isEmpty())
        return { bundled, {} };
    return {};
}

QString validCopy(const QString &view)
{
    // Only the known names become part of a folder path; any other view is refused before the disk
    // is touched.
    if (!ZTWebViewDist::viewNames().contains(view))
        return {};
    const Copies copies = chooseCopies(view);
    // The second copy matters when the first is damaged: a newer update with one altered file
    // fails its check, and the bundled copy is used instead.
    for (const QString &folder : { copies.chosen, copies.other }) {
        if (!folder.isEmpty() && ZTWebViewDist::checkDistributionAtPath(folder))
            return folder;
    }
    return {};
}

// One blocking download on the calling thread, within the size and time limits.
QByteArray download(QNetworkAccessManager &manager, const QUrl &url, const std::atomic<bool> &abort)
{
    qint64 maxBytes;
    int timeoutMs;
    {
        // The limits are copied under the lock, which is released before the wait, so a download
        // that takes minutes does not block the folder getters.
        std::lock_guard guard(state().lock);
        maxBytes = state().maxBytes;
        timeoutMs = state().timeoutMs;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // Redirects are followed up to three times, but never from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // Declared after the reply, so it is destroyed first. The connections and the timer below use
    // the loop as their context and end with it, before the reply they refer to is deleted.
    QEventLoop loop;
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        // Either number can trip the limit: an announced total stops an oversized file early, and
        // the received count covers a server that announces no size or a false one.
        if (received > maxBytes || total > maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (abort)
            reply->abort();
    });
    // The abort flag is set from another thread and cannot wake this loop, so it is polled every
    // 50 ms.
    poll.start(50);
    // The whole request may take no longer than the transfer timeout twice
    // over, however slowly a server trickles.
    QTimer::singleShot(2 * timeoutMs, &loop, [&] { reply->abort(); });
    if (!reply->isFinished())
        loop.exec();
    // Each failure gives an empty result, and so does a genuinely empty file; callers take both as
    // a failed download.
    if (tooLarge || reply->error() != QNetworkReply::NoError
        || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return {};
    const QByteArray bytes = reply->readAll();
    return bytes.size() > maxBytes ? QByteArray() : bytes;
}

} // namespace

ZTWebViewDist::ZTWebViewDist(const QString &view)
    : _viewname(view)
{
}

ZTWebViewDist::~ZTWebViewDist()
{
    // The flag must be set before the wait, or the destructor would sit through the remaining
    // downloads. The wait is needed because the thread's function uses this object.
    _abort = true;
    if (_thread)
        _thread->wait();
}

// The list of bundles that may be looked up or updated by name; a view missing here gets no copy
// from validCopy() and no automatic check.
QStringList ZTWebViewDist::viewNames()
{
    return { QStringLiteral("zentalydialogs"), QStringLiteral("kanban"), QStringLiteral("yearwheel"),
        QStringLiteral("timeline"), QStringLiteral("fishbone"), QStringLiteral("tasksync"),
        QStringLiteral("tasksbackstage") };
}

// Tries the folder set by setBundleViewsFolder(), then "WebViews/View" beside the executable, then
// the folder fixed at build time. The second step needs the application object and is passed over
// without one.
QString ZTWebViewDist::bundleViewsFolder()
{
    {
        std::lock_guard guard(state().lock);
        if (!state().bundleFolder.isEmpty())
            return state().bundleFolder;
    }
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("WebViews/View"));
        if (QFileInfo(beside).isDir())
            return beside;
    }
    return QStringLiteral(ZT_WEBVIEWS_DIR "/View");
}

QString ZTWebViewDist::updatedViewsFolder()
{
    {
        std::lock_guard guard(state().lock);
        if (!state().updatedFolder.isEmpty())
            return state().updatedFolder;
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The service pack is part of the path, so updates fetched under one are not picked up by a
    // program running with another.
    return QStringLiteral("%1/Zentaly/WebViews-%2/View").arg(data).arg(KPPreferences::servicePack());
}

void ZTWebViewDist::setBundleViewsFolder(const QString &folder)
{
    std::lock_guard guard(state().lock);
    state().bundleFolder = folder;
}

void ZTWebViewDist::setUpdatedViewsFolder(const QString &folder)
{
    std::lock_guard guard(state().lock);
    state().updatedFolder = folder;
}

void ZTWebViewDist::setDownloadLimits(qint64 maxBytes, int timeoutMs)
{
    std::lock_guard guard(state().lock);
    // Applies from the next download on; a running one keeps the limits it copied at its start.
    state().maxBytes = maxBytes;
    state().timeoutMs = timeoutMs;
}

QUrl ZTWebViewDist::localViewURL(const QString &view)
{
    const QString folder = validCopy(view);
    // The closing slash makes this a folder address, so a relative name resolved against it lands
    // inside the bundle and not beside it.
    if (!folder.isEmpty())
        return QUrl::fromLocalFile(folder + QLatin1Char('/'));
    // No usable copy: a check is started now, and the caller gets an empty address because the
    // download ends later. This is limited to the application's thread, since checkForUpdates()
    // handles the thread pointer without a lock.
    if (viewNames().contains(view) && QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        ZTWebViewDist *updater = updaterForView(view);
        // Clears the waiting time, so an earlier failed check does not hold this one back for the
        // rest of its hour.
        updater->_nextCheckTime = 0;
        updater->checkForUpdates();
    }
    return {};
}

QUrl ZTWebViewDist::localViewResourceURL(const QString &path)
{
    // The first segment names the view: "kanban/img/a.png" gives view "kanban" and file
    // "img/a.png". A path without a slash, or starting with one, is refused.
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    if (slash <= 0 || !isValidManifestPath(path))
        return {};
    const QString folder = validCopy(path.left(slash));
    if (folder.isEmpty())
        return {};
    const QString file = QDir(folder).filePath(path.mid(slash + 1));
    return QFileInfo(file).isFile() ? QUrl::fromLocalFile(file) : QUrl();
}

QString ZTWebViewDist::versionInfoForView(const QString &view)
{
    QString text = view + QLatin1Char(' ');
    const QString updated = QDir(updatedViewsFolder()).filePath(view);
    const QString bundled = QDir(bundleViewsFolder()).filePath(view);
    QString word;
    QString folder;
    if (checkDistributionAtPath(updated)) {
        word = QStringLiteral("updated");
        folder = updated;
    } else if (checkDistributionAtPath(bundled)) {
        word = QStringLiteral("bundled");
        folder = bundled;
    } else {
        return text;
    }
    bool ok = false;
    const QJsonObject manifest = parseManifest(readFile(QDir(folder).filePath(ManifestName)), &ok);
    // Revision 412 of an updated copy reads "kanban updated0412" followed by the first eight
    // characters of the build tag. The last four values go in with one arg() call, so a percent
    // sign inside one of them is not taken for a placeholder.
    return text + word
        + QStringLiteral("%1 %2\n  %3 [%4] %5")
              .arg(revisionOf(manifest), 4, 10, QLatin1Char('0'))
              .arg(manifest.value(QStringLiteral("buildTag")).toVariant().toString().left(8),
                  manifest.value(QStringLiteral("buildDate")).toVariant().toString(), word, folder);
}

QStringList ZTWebViewDist::versionInfoForAllViews()
{
    // The dialogs and the layouts' pages first, as support reads them; the
    // bundles that came later follow.
    QStringList views { QStringLiteral("zentalydialogs"), QStringLiteral("kanban"),
        QStringLiteral("timeline"), QStringLiteral("yearwheel"), QStringLiteral("tasksync") };
    // Adds what the fixed list leaves out, at present "fishbone" and "tasksbackstage", so a name
    // added to viewNames() appears here by itself.
    for (const QString &view : viewNames())
        if (!views.contains(view))
            views.append(view);
    QStringList texts;
    for (const QString &view : std::as_const(views))
        texts.append(versionInfoForView(view));
    return texts;
}

bool ZTWebViewDist::isValidManifestPath(const QString &path)
{
    if (path.isEmpty() || path.contains(QLatin1Char('\\')) || path.contains(QChar(0)))
        return false;
    // An empty segment covers a leading, doubled or closing slash: "/a", "a//b" and "a/" are
    // refused, as is "a/../b". What remains is a relative path that does not climb out of the
    // folder it is joined to.
    for (const QStringView segment : QStringView(path).split(QLatin1Char('/'))) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
    }
    return true;
}

bool ZTWebViewDist::parseDigest(const QString &hex, QByteArray *out)
{
    if (hex.size() != 64)
        return false;
    QByteArray bytes(32, '\0');
    for (int i = 0; i < 64; ++i) {
        const char16_t c = hex.at(i).unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        // Two digits fill one byte, the high half first: for "a7", 'a' gives 10 << 4 = 160 and '7'
        // adds 7, which makes 167. The output is written only after all 64 digits have passed.
        bytes[i / 2] = char(bytes.at(i / 2) | (i % 2 ? digit : digit << 4));
    }
    *out = bytes;
    return true;
}

bool ZTWebViewDist::verifySignature(const QByteArray &data, const QByteArray &signature)
{
    if (data.isEmpty() || signature.size() != 256)
        return false;
    EVP_PKEY *key = distributionKey();
    if (!key)
        return false;
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    // EVP_DigestVerify returns 1 for a match, 0 for a mismatch and possibly a negative number for
    // an error, so the comparison with 1 is needed: a plain truth test would accept the negative
    // one.
    const bool verified = context && EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key) == 1
        && EVP_DigestVerify(context, reinterpret_cast<const unsigned char *>(signature.constData()),
               size_t(signature.size()), reinterpret_cast<const unsigned char *>(data.constData()),
               size_t(data.size()))
            == 1;
    EVP_MD_CTX_free(context);
    if (!verified)
        distLog()->error(QStringLiteral("VERIFY SIGNATURE ERROR: the signature does not match"));
    return verified;
}

bool ZTWebViewDist::checkDistributionAtPath(const QString &folder, QString *reason)
{
    const QDir dir(folder);
    const QByteArray manifestBytes = readFile(dir.filePath(ManifestName));
    const QByteArray signature = readFile(dir.filePath(SignatureName));
    const auto refuse = [&](const QString &why) {
        distLog()->error(QStringLiteral("INVALID DISCTRIBUTION: %1 %2").arg(folder, why));
        if (reason)
            *reason = why;
        return false;
    };
    // Reported to the caller but not logged, because a view that was never updated has no such
    // files and this is an ordinary answer.
    if (manifestBytes.isEmpty() || signature.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("no manifest or signature");
        return false;
    }
    // The signature covers the exact bytes of the manifest and is checked before they are parsed,
    // so no name or hash from an unsigned manifest is used.
    if (!verifySignature(manifestBytes, signature))
        return refuse(QStringLiteral("signature verification has failed"));
    bool ok = false;
    const QJsonObject manifest = parseManifest(manifestBytes, &ok);
    if (!ok || !manifest.value(QStringLiteral("hash")).isObject())
        return refuse(QStringLiteral("the manifest has no hash"));
    const QJsonObject hashes = manifest.value(QStringLiteral("hash")).toObject();
    for (auto it = hashes.constBegin(); it != hashes.constEnd(); ++it) {
        QByteArray expected;
        if (!isValidManifestPath(it.key()) || !parseDigest(it.value().toString(), &expected))
            return refuse(QStringLiteral("file integrity format failed"));
        const QByteArray bytes = readFile(dir.filePath(it.key()));
        // A listed file that is missing, unreadable or empty fails here, so a bundle must not list
        // an empty file.
        if (bytes.isEmpty())
            return refuse(QStringLiteral("file integrity failed"));
        if (QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) != expected)
            return refuse(QStringLiteral("file integrity check failed"));
    }
    return true;
}

ZTWebViewDist *ZTWebViewDist::updaterForView(const QString &view)
{
    std::lock_guard guard(state().lock);
    // Creates an empty slot on first use. Lookup and creation happen under one lock, so two
    // callers cannot make two updaters for the same view.
    auto &slot = state().updaters[view];
    if (!slot)
        slot.reset(new ZTWebViewDist(view));
    return slot.get();
}

void ZTWebViewDist::checkUpdatesForAllViews()
{
    for (const QString &view : viewNames())
        checkUpdatesForView(view);
}

void ZTWebViewDist::checkUpdatesForView(const QString &view)
{
    // With updates disabled this removes the downloaded copies of all views, not just this one,
    // and lookups go back to the bundled copies.
    if (KPPreferences::isWebviewsUpdateDisabled())
        removeAllUpdates();
    else
        updaterForView(view)->checkForUpdates();
}

void ZTWebViewDist::removeAllUpdates()
{
    QDir(updatedViewsFolder()).removeRecursively();
}

void ZTWebViewDist::scheduleLaunchCheck()
{
    platform::RunLoop::main().perform(qApp, QStringLiteral("ZTWebViewDist.checkUpdatesForAllViews"),
        [] { checkUpdatesForAllViews(); }, 0);
}

bool ZTWebViewDist::isLoopbackHost(const QString &host)
{
    return KPServiceAddresses::isLoopbackHost(host);
}

bool ZTWebViewDist::isSameOrigin(const QUrl &a, const QUrl &b)
{
    const auto port = [](const QUrl &url) {
        // A missing port counts as the scheme's default: https without a port equals https with
        // port 443, while http on 8080 differs from http without a port.
        return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    };
    return a.isValid() && b.isValid() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

QUrl ZTWebViewDist::serverFolderUrl(const QString &view)
{
    QString base = platform::UserDefaults::standard().string(KPServiceAddresses::WebResourcesKey).trimmed();
    if (base.isEmpty())
        return {};
    // Without the closing slash, resolving would drop the last segment: "view/kanban/" against
    // "/web" gives "/view/kanban/" and not "/web/view/kanban/".
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QUrl url(base, QUrl::StrictMode);
    if (!KPServiceAddresses::isAllowed(url)) {
        distLog()->error(QStringLiteral("the resource server address is not an https address"));
        return {};
    }
    // These three bundles lie directly under the base, the others in its "view" folder:
    // "tasksync/" but "view/kanban/".
    const bool plain = view == QLatin1String("zentalydialogs") || view == QLatin1String("tasksync")
        || view == QLatin1String("tasksbackstage");
    return url.resolved(QUrl(plain ? QString(view + QLatin1Char('/')) : QString(QStringLiteral("view/") + view + QLatin1Char('/'))));
}

bool ZTWebViewDist::isChecking() const
{
    return _thread && !_thread->isFinished();
}

void ZTWebViewDist::checkForUpdates()
{
    if (isChecking())
        return;
    // A finished thread object is still held from the previous check; it is joined and deleted
    // before a new one takes its place.
    if (_thread) {
        _thread->wait();
        _thread.reset();
    }
    if (now() < _nextCheckTime)
        return;
    // The setting is read on the calling thread and the worker gets the finished address. An empty
    // one means that no server is configured or allowed, and no check starts.
    const QUrl server = serverFolderUrl(_viewname);
    if (server.isEmpty())
        return;
    _thread.reset(QThread::create([this, server] { runUpdateCheck(server); }));
    _thread->start();
}

void ZTWebViewDist::runUpdateCheck(const QUrl &server)
{
    // Set at the start, so each early return below leaves a wait of one hour. The two outcomes
    // that count as success replace it with a week.
    _nextCheckTime = now() + RetryInterval;
    // Made here and not kept in the object, because a network manager must be used in the thread
    // it belongs to.
    QNetworkAccessManager manager;
    const QByteArray manifestBytes = download(manager, server.resolved(QUrl(ManifestName)), _abort);
    const QByteArray signature = download(manager, server.resolved(QUrl(SignatureName)), _abort);
    if (manifestBytes.isEmpty() || signature.isEmpty() || !verifySignature(manifestBytes, signature))
        return;
    bool ok = false;
    const QJsonObject manifest = parseManifest(manifestBytes, &ok);
    if (!ok || !manifest.value(QStringLiteral("hash")).isObject())
        return;
    const qint64 remoteRevision = revisionOf(manifest);
    // Only a copy that passes verification counts as local. If both copies are damaged the
    // download goes ahead, even when the server's revision is no newer.
    const QString local = validCopy(_viewname);
    if (!local.isEmpty()) {
        const QJsonObject localManifest = parseManifest(readFile(QDir(local).filePath(ManifestName)), &ok);
        if (ok && revisionOf(localManifest) >= remoteRevision) {
            _nextCheckTime = now() + SuccessInterval;
            return;
        }
    }
    const QString updated = QDir(updatedViewsFolder()).filePath(_viewname);
    // For example "kanban-412" beside "kanban". With the same parent folder, the final step is a
    // rename and not a copy. A staging folder left by a failed attempt is used again and its files
    // are overwritten.
    const QString staging = updated + QStringLiteral("-%1").arg(remoteRevision);
    if (!QDir().mkpath(staging) || !QFileInfo(staging).isDir()) {
        distLog()->error(QStringLiteral("failed to create folder [%1]").arg(staging));
        return;
    }
    if (!writeFile(QDir(staging).filePath(ManifestName), manifestBytes)
        || !writeFile(QDir(staging).filePath(SignatureName), signature))
        return;
    const QJsonObject hashes = manifest.value(QStringLiteral("hash")).toObject();
    for (auto it = hashes.constBegin(); it != hashes.constEnd(); ++it) {
        const QUrl address = server.resolved(QUrl(it.key()));
        QByteArray expected;
        // The name from the manifest becomes part of a local path below, so it is checked here,
        // before the download and the write.
        if (!isValidManifestPath(it.key()) || !parseDigest(it.value().toString(), &expected)) {
            distLog()->error(QStringLiteral("failed to get file hash [%1]").arg(address.toString()));
            return;
        }
        // One file at a time, and a single failure gives up the whole update. The installed copy
        // has not been touched up to this point.
        const QByteArray bytes = download(manager, address, _abort);
        if (bytes.isEmpty()) {
            distLog()->error(QStringLiteral("failed to download file [%1]").arg(address.toString()));
            return;
        }
        if (QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) != expected) {
            distLog()->error(QStringLiteral("failed to get file hash [%1]").arg(address.toString()));
            return;
        }
        if (!writeFile(QDir(staging).filePath(it.key()), bytes))
            return;
    }
    // Reads everything back from disk with the same check that lookups use, so a bundle that
    // lookups would refuse is not moved into place.
    if (!checkDistributionAtPath(staging)) {
        distLog()->error(QStringLiteral("failed to download valid distribution [%1]").arg(staging));
        return;
    }
    // The installed copy is set aside under this name, such as "kanban~", because the new folder
    // needs the name free. It stays there after a successful update and is removed at the start of
    // the next swap.
    const QString previous = updated + QLatin1Char('~');
    if (QFileInfo::exists(previous) && !QDir(previous).removeRecursively()) {
        distLog()->error(QStringLiteral("failed to remove old distribution [%1]").arg(previous));
        return;
    }
    if (QFileInfo::exists(updated) && !QDir().rename(updated, previous)) {
        distLog()->error(QStringLiteral("failed to move distribution [%1] to [%2]").arg(updated, previous));
        return;
    }
    // The new copy appears under its final name in one step, so a lookup does not meet a
    // half-filled folder.
    if (!QDir().rename(staging, updated)) {
        distLog()->error(QStringLiteral("failed to move distribution [%1] to [%2]").arg(staging, updated));
        return;
    }
    _nextCheckTime = now() + SuccessInterval;
}
