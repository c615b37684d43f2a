/*
 * Keeps named secrets in the Secret Service through QtKeychain, with process memory as the
 * fallback when a write finds no usable service. The library's jobs are asynchronous, so runJob()
 * waits for each in a local event loop with a time limit. Reading looks in memory first; a later
 * successful write or a removal drops that copy. _reachable records whether the service answered
 * the latest job.
 */
#include "app/KPKeychainStore.h"

#include "app/KPApplication.h"
#include "foundation/QNLogger.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {
namespace keychaindetail {

    // A Secret Service that does not answer within this time counts as none.
    constexpr int answerTimeoutMs = 5000;

    // Runs the job to its end. False, with the error, when it failed.
    bool runJob(QKeychain::Job &job, QKeychain::Error *error)
    {
        // Never the library's plain-text fallback.
        job.setInsecureFallback(false);
        // The callers hold their jobs on the stack, so a job must not delete itself.
        job.setAutoDelete(false);
        QEventLoop loop;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(answerTimeoutMs, &loop, &QEventLoop::quit);
        bool finished = false;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, [&finished] { finished = true; });
        job.start();
        // A job may finish inside start(); quitting a loop that is not yet running has no effect,
        // so entering it then would wait out the full time limit.
        if (!finished)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        // Still unfinished means the time ran out. OtherError makes serviceMissing() treat that as
        // having no service.
        if (!finished) {
            *error = QKeychain::OtherError;
            return false;
        }
        *error = job.error();
        return job.error() == QKeychain::NoError;
    }

    // Denied access counts as missing too, so a user who refuses the request still gets the
    // in-memory fallback.
    bool serviceMissing(QKeychain::Error error)
    {
        return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented
            || error == QKeychain::OtherError || error == QKeychain::AccessDenied
            || error == QKeychain::AccessDeniedByUser;
    }

} // namespace keychaindetail
} // namespace

using namespace keychaindetail;

KPKeychainStore::KPKeychainStore(const QString &service)
    : _service(service)
{
}

QString KPKeychainStore::secret(const QString &name) const
{
    // A copy in memory is newer than anything stored, since it exists only because the service did
    // not take the write.
    if (_memory.contains(name))
        return _memory.value(name);
    QKeychain::ReadPasswordJob job(_service);
    job.setKey(name);
    QKeychain::Error error = QKeychain::NoError;
    if (runJob(job, &error)) {
        _reachable = true;
        return job.textData();
    }
    // A missing entry is still an answer, so the service counts as reachable although there is no
    // secret.
    _reachable = error == QKeychain::EntryNotFound;
    return {};
}

bool KPKeychainStore::setSecret(const QString &name, const QString &secret)
{
    QKeychain::WritePasswordJob job(_service);
    job.setKey(name);
    job.setTextData(secret);
    QKeychain::Error error = QKeychain::NoError;
    if (runJob(job, &error)) {
        _reachable = true;
        // Otherwise secret() would keep returning the older copy from memory.
        _memory.remove(name);
        return true;
    }
    _reachable = false;
    if (!serviceMissing(error))
        return false;
    KPApplication::logger()->warning(
        QStringLiteral("No Secret Service: the assistant key is kept for this run only"));
    // From here the secret lasts only as long as this object, yet the caller gets true because
    // secret() can return it.
    _memory.insert(name, secret);
    return true;
}

bool KPKeychainStore::removeSecret(const QString &name)
{
    const bool inMemory = _memory.remove(name) > 0;
    QKeychain::DeletePasswordJob job(_service);
    job.setKey(name);
    QKeychain::Error error = QKeychain::NoError;
    // Deleting an entry that does not exist counts as success, so removal can be repeated.
    if (runJob(job, &error) || error == QKeychain::EntryNotFound) {
        _reachable = true;
        return true;
    }
    _reachable = false;
    return inMemory || serviceMissing(error);
}
