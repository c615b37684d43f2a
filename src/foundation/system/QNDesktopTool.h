#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The desktop's helper programs (xdg-open, xdg-email) hand a page or a mail
// to the user's own programs and may find none. They are started without
// waiting; when one ends in failure, an alert titled `failureTitle` tells
// the user what to do (`remedy`), and the helper's own output goes to the log.
//
//     if (!QNDesktopTool::start(QStringLiteral("xdg-open"), { address }, title, remedy))
//         ... // not even started: the caller says so at once
namespace QNDesktopTool {

// False when the helper cannot be found on the path.
bool start(const QString &program, const QStringList &arguments, const QString &failureTitle,
    const QString &remedy);

// Takes every helper start() is asked for instead of starting it, and
// start() answers true. Test programs set one, so that no test ever starts
// the browser or the mail program of the machine it runs on; an empty one
// starts helpers again.
using Launcher = std::function<void(const QString &program, const QStringList &arguments)>;
void setLauncher(Launcher launcher);

} // namespace QNDesktopTool
