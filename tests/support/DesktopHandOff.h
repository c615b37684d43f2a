#pragma once

// A test run hands nothing to the desktop of the machine it runs on: the
// test main takes every helper the program asks for (xdg-open, xdg-email)
// and every address it opens, and keeps them here instead.

#include "foundation/system/QNDesktopTool.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace testsupport {

// Each helper asked for: its program, then its arguments.
inline QList<QStringList> &desktopToolRequests()
{
    static QList<QStringList> requests;
    return requests;
}

// Each address given to the desktop (a page, a mail, a folder).
inline QList<QUrl> &desktopUrlRequests()
{
    static QList<QUrl> requests;
    return requests;
}

inline void holdDesktopTools()
{
    QNDesktopTool::setLauncher([](const QString &program, const QStringList &arguments) {
        desktopToolRequests().append(QStringList { program } + arguments);
    });
}

// For a test of the hand-off itself, with stand-ins of its own on PATH:
// helpers are started while it lives.
class StartingDesktopTools
{
public:
    StartingDesktopTools() { QNDesktopTool::setLauncher({}); }
    ~StartingDesktopTools() { holdDesktopTools(); }
    Q_DISABLE_COPY(StartingDesktopTools)
};

} // namespace testsupport
