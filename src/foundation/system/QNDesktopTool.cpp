#include "foundation/system/QNDesktopTool.h"

#include "foundation/QNAlertPanel.h"
#include "platform/Bundle.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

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

bool start(const QString &program, const QStringList &arguments, const QString &failureTitle)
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
    const auto report = [process, failureTitle, program](const QString &reason) {
        const platform::Bundle &bundle = platform::Bundle::main();
        QString details = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
        if (details.isEmpty())
            details = reason;
        QNRunAlertPanel(failureTitle,
            bundle.localizedString(QStringLiteral("No program on this computer took it over (%1)."))
                .arg(details),
            bundle.localizedString(QStringLiteral("OK")));
    };
    QObject::connect(process, &QProcess::finished, process,
        [process, report, program](int exitCode, QProcess::ExitStatus status) {
            if (status != QProcess::NormalExit || exitCode != 0)
                report(QStringLiteral("%1 ended with code %2").arg(program).arg(exitCode));
            process->deleteLater();
        });
    QObject::connect(process, &QProcess::errorOccurred, process,
        [process, report, program](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            report(QStringLiteral("%1 could not be started").arg(program));
            process->deleteLater();
        });
    process->start(path, arguments);
    return true;
}

} // namespace QNDesktopTool
