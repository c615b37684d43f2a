#include "foundation/system/QNDesktopTool.h"

#include "foundation/QNAlertPanel.h"
#include "platform/Bundle.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QtDebug>

namespace QNDesktopTool {

namespace {
    namespace desktoptooldetail {

        Launcher &launcher()
        {
            static Launcher taking;
            return taking;
        }

    } // namespace desktoptooldetail
} // namespace

void setLauncher(Launcher launcher)
{
    desktoptooldetail::launcher() = std::move(launcher);
}

bool start(const QString &program, const QStringList &arguments, const QString &failureTitle,
    const QString &remedy)
{
    if (const Launcher &launcher = desktoptooldetail::launcher()) {
        launcher(program, arguments);
        return true;
    }
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    // Owned by the application: a helper that waits for the mail program
    // may outlive the window that asked for it.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardOutputFile(QProcess::nullDevice());
    // The helper's lines (often pages of its own shell script) explain
    // nothing a user can act on: they go to the log, the user reads what
    // could not be done and what to install.
    const auto report = [process, failureTitle, remedy, program](const QString &reason) {
        const QString output = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
        qWarning().noquote() << program << "failed:" << reason;
        if (!output.isEmpty())
            qWarning().noquote() << output;
        QNRunAlertPanel(
            failureTitle, remedy, platform::Bundle::main().localizedString(QStringLiteral("OK")));
    };
    QObject::connect(process, &QProcess::finished, process,
        [process, report](int exitCode, QProcess::ExitStatus status) {
            if (status != QProcess::NormalExit || exitCode != 0)
                report(QStringLiteral("ended with code %1").arg(exitCode));
            process->deleteLater();
        });
    QObject::connect(process, &QProcess::errorOccurred, process,
        [process, report](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            report(process->errorString());
            process->deleteLater();
        });
    process->start(path, arguments);
    return true;
}

} // namespace QNDesktopTool
