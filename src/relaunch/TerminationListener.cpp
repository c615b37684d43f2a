/*
 * Polls the parent process with a one-second timer and, once it is gone, runs the opener and emits
 * the relaunched signal. start() and the timer both end in relaunch(), which acts a single time.
 */
#include "relaunch/TerminationListener.h"

#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace terminationdetail {

void startProgram(const QString &path)
{
    const QFileInfo program(path);
    if (program.isFile() && program.isExecutable())
        QProcess::startDetached(program.absoluteFilePath(), {});
}

} // namespace terminationdetail

TerminationListener::TerminationListener(const QString &executablePath, qint64 parentProcessId, QObject *parent)
    : QObject(parent)
    , _executablePath(executablePath)
    , _parentProcessId(parentProcessId)
    , _opener(terminationdetail::startProgram)
{
    _timer.setInterval(1000);
    connect(&_timer, &QTimer::timeout, this, &TerminationListener::watchdog);
}

TerminationListener::~TerminationListener() = default;

void TerminationListener::start()
{
    // Handed to the first process (or to a subreaper) once the program
    // ended: nothing to wait for.
    if (getppid() == 1 || !isProcessRunning(_parentProcessId)) {
        relaunch();
        return;
    }
    _timer.start();
}

bool TerminationListener::isProcessRunning(qint64 processId)
{
    // kill() takes zero and negative ids as process groups, and an id too wide for pid_t would be
    // narrowed to a different process.
    if (processId <= 0 || processId != pid_t(processId))
        return false;
    // Signal 0 delivers nothing and only checks the target; EPERM means the process exists but may
    // not be signalled.
    return ::kill(pid_t(processId), 0) == 0 || errno == EPERM;
}

void TerminationListener::watchdog()
{
    if (!isProcessRunning(_parentProcessId))
        relaunch();
}

void TerminationListener::relaunch()
{
    if (_done)
        return;
    // Set before the opener and the signal run, so a nested call returns at the check above.
    _done = true;
    _timer.stop();
    _opener(_executablePath);
    Q_EMIT relaunched();
}
