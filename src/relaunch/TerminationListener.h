#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

// Waits for the program to end, then starts it again: the relaunch helper's
// one job. The program starts the helper with its own path and process id
// and quits; the helper relaunches at once when that process is gone
// already, else checks once a second.
//
//     TerminationListener listener(path, pid);
//     QObject::connect(&listener, &TerminationListener::relaunched, &app, &QCoreApplication::quit);
//     listener.start();
class TerminationListener : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminationListener)

public:
    // Starts the program; by default a detached process of the path, when
    // it is an executable file. Failures are not reported.
    using Opener = std::function<void(const QString &executablePath)>;

    TerminationListener(const QString &executablePath, qint64 parentProcessId, QObject *parent = nullptr);
    ~TerminationListener() override;

    void setOpener(Opener opener) { _opener = std::move(opener); }
    void start();

    // A process id that names no process (zero or less included) is not running.
    static bool isProcessRunning(qint64 processId);

Q_SIGNALS:
    // The program was started again; the helper's work is done.
    void relaunched();

private:
    void watchdog();
    void relaunch();

    QString _executablePath;
    qint64 _parentProcessId;
    Opener _opener;
    QTimer _timer;
    bool _done = false;
};
