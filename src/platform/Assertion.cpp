/*
 * Turns a broken precondition into a critical log line and a thrown exception: ZT_ASSERT_PARAM
 * hands the failed condition's text to failedParameterAssertion, which words it for
 * raiseInternalInconsistency.
 */
#include "platform/Assertion.h"

#include <QCoreApplication>
#include <QThread>
#include <QtDebug>
#include <atomic>

namespace platform {

InternalInconsistency::InternalInconsistency(const QString &reason)
    : std::logic_error(reason.toStdString())
    , _reason(reason)
{
}

void raiseInternalInconsistency(const QString &reason)
{
    qCritical().noquote() << "*** Internal inconsistency:" << reason;
    throw InternalInconsistency(reason);
}

void failedParameterAssertion(const char *condition, const char *file, int line)
{
    Q_UNUSED(file);
    Q_UNUSED(line);
    raiseInternalInconsistency(QStringLiteral("Invalid parameter not satisfying: %1")
                                   .arg(QString::fromUtf8(condition)));
}

bool isMainThread()
{
    if (auto *app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    static std::atomic<QThread *> firstAsker { nullptr };
    QThread *expected = nullptr;
    QThread *current = QThread::currentThread();
    // Only the first exchange finds null and stores its thread; later ones fail and change
    // nothing, so concurrent first callers agree on one winner.
    firstAsker.compare_exchange_strong(expected, current);
    return firstAsker.load() == current;
}

} // namespace platform
