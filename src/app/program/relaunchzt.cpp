// relaunchzt <program path> <process id>: waits until the process has ended,
// then starts the program again.
#include "relaunch/TerminationListener.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 1;
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Not a number: 0, which names no process, so the program starts at once.
    TerminationListener listener(arguments.at(1), arguments.at(2).toLongLong());
    QObject::connect(&listener, &TerminationListener::relaunched, &application, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    listener.start();
    return application.exec();
}
