/*
 * Checks that a program is opened again once the process being waited for has gone. The listener
 * is driven in this process with a recording opener, the helper as a separate executable judged by
 * its exit code and by what it starts.
 */
#include "relaunch/TerminationListener.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A process that ended and was reaped: its id names nothing any more.
qint64 endedProcessId()
{
    QProcess process;
    process.start(QStringLiteral("/bin/true"), {});
    process.waitForFinished();
    // QProcess answers 0 once its process has ended; the fixed number then takes its place.
    return process.processId() > 0 ? process.processId() : 999999;
}

TEST(TerminationListener, EndedProgramRelaunchesAtOnce)
{
    // No event loop turns between start() and the check, so the opener has to run inside start()
    // for each of these ids.
    for (qint64 processId : { qint64(0), qint64(-5), endedProcessId() }) {
        TerminationListener listener(QStringLiteral("/opt/zentaly"), processId);
        QStringList opened;
        listener.setOpener([&](const QString &path) { opened.append(path); });
        listener.start();
        EXPECT_EQ(opened, QStringList { QStringLiteral("/opt/zentaly") }) << processId;
    }
}

TEST(TerminationListener, RunningProgramRelaunchesSoonAfterItEnds)
{
    QProcess program;
    program.start(QStringLiteral("/bin/sleep"), { QStringLiteral("30") });
    ASSERT_TRUE(program.waitForStarted());
    TerminationListener listener(QStringLiteral("/opt/zentaly"), program.processId());
    int opened = 0;
    listener.setOpener([&](const QString &) { ++opened; });
    listener.start();
    QTest::qWait(1300);
    EXPECT_EQ(opened, 0);
    program.kill();
    // Waiting also reaps the child; until then a killed process still holds its id.
    program.waitForFinished();
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened == 1; }, 3000));
    // A further wait shows that the listener opens the program once and does not go on firing.
    QTest::qWait(1200);
    EXPECT_EQ(opened, 1);
}

TEST(RelaunchHelper, ArgumentsAndRelaunch)
{
    const QString helper = QStringLiteral(ZT_RELAUNCH_HELPER);
    // Zero, one and three arguments are refused with exit code 1.
    for (const QStringList &arguments : { QStringList {}, QStringList { QStringLiteral("/bin/true") },
             QStringList { QStringLiteral("/bin/true"), QStringLiteral("1"), QStringLiteral("x") } })
        EXPECT_EQ(QProcess::execute(helper, arguments), 1) << arguments.size();

    // The program it starts again leaves a mark.
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("program"));
    const QString mark = folder.filePath(QStringLiteral("started"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ntouch '" + QFile::encodeName(mark) + "'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // An id that is not a number still leads to a relaunch. The mark is waited for because the
    // script may run on after the helper has returned.
    EXPECT_EQ(QProcess::execute(helper, { program, QStringLiteral("not a number") }), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(mark); }, 3000));
}

} // namespace
