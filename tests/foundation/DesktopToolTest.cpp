/*
 * Tests that a test run records what is handed to the desktop instead of starting it, and that a
 * failing helper leads to one alert and a log entry. The fixture puts shell scripts under the
 * helpers' names first on PATH; a script that runs leaves a marker file, which started() looks
 * for. The request lists and the logged lines outlive a single test, so they are cleared before
 * use.
 */
#include "foundation/system/QNDesktopTool.h"
#include "platform/AlertPresenter.h"
#include "support/DesktopHandOff.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Stand-ins for the desktop's helpers and browsers, first on PATH (and
// named by BROWSER), each leaving a mark when it is started.
class DesktopStandIns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_bin.isValid());
        _path = qgetenv("PATH");
        _browser = qgetenv("BROWSER");
        // The former PATH stays behind the folder, since the scripts themselves need touch.
        qputenv("PATH", QFile::encodeName(_bin.path()) + ':' + _path);
        for (const char *name : { "xdg-open", "xdg-email", "sensible-browser", "x-www-browser" })
            standIn(QString::fromLatin1(name), "touch \"$0.started\"\n");
        qputenv("BROWSER", QFile::encodeName(_bin.filePath(QStringLiteral("sensible-browser"))));
    }
    void TearDown() override
    {
        qputenv("PATH", _path);
        // A null value means the variable was not set, which differs from set but empty, so it is
        // removed again.
        if (_browser.isNull())
            qunsetenv("BROWSER");
        else
            qputenv("BROWSER", _browser);
    }
    // Writes an executable script, replacing one of the same name, so a test can swap a script
    // from SetUp for its own.
    void standIn(const QString &name, const QByteArray &body)
    {
        QFile script(_bin.filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\n" + body);
        // Closed before use: buffered text has to reach the file, and Linux refuses to run a file
        // that is open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList started() const
    {
        // Names come in the order of this list, not in the order of starting.
        QStringList names;
        for (const char *name : { "xdg-open", "xdg-email", "sensible-browser", "x-www-browser" }) {
            if (QFileInfo::exists(
                    _bin.filePath(QString::fromLatin1(name) + QStringLiteral(".started"))))
                names << QString::fromLatin1(name);
        }
        return names;
    }

    QTemporaryDir _bin;
    QByteArray _path;
    QByteArray _browser;
};

} // namespace

// A test run on a machine with a browser and a mail program opens neither:
// what the program hands to the desktop is kept by the test main.
TEST_F(DesktopStandIns, ATestRunStartsNoDesktopProgram)
{
    testsupport::desktopToolRequests().clear();
    testsupport::desktopUrlRequests().clear();
    EXPECT_TRUE(QNDesktopTool::start(QStringLiteral("xdg-open"),
        { QStringLiteral("https://zentaly.org") }, QStringLiteral("The page could not be opened."),
        QStringLiteral("Install a web browser.")));
    EXPECT_TRUE(QNDesktopTool::start(QStringLiteral("xdg-email"),
        { QStringLiteral("--subject"), QStringLiteral("Map"),
            QStringLiteral("someone@example.org") },
        QStringLiteral("The e-mail could not be written."),
        QStringLiteral("Install a mail program.")));
    // Web, mail and local file addresses all have to be caught, and openUrl still reports success
    // for each.
    const QList<QUrl> addresses { QUrl(QStringLiteral("https://zentaly.org/support")),
        QUrl(QStringLiteral("http://example.org")),
        QUrl(QStringLiteral("mailto:someone@example.org")), QUrl::fromLocalFile(_bin.path()) };
    for (const QUrl &address : addresses)
        EXPECT_TRUE(QDesktopServices::openUrl(address)) << qPrintable(address.toString());
    // A helper started would have marked by now.
    QTest::qWait(300);
    EXPECT_EQ(started(), QStringList());
    // A request is the program followed by its arguments; the two texts meant for the user are not
    // part of it.
    EXPECT_EQ(testsupport::desktopToolRequests(),
        QList<QStringList>({ { "xdg-open", "https://zentaly.org" },
            { "xdg-email", "--subject", "Map", "someone@example.org" } }));
    EXPECT_EQ(testsupport::desktopUrlRequests(), addresses);
}

namespace {

// Kept in a function because a Qt message handler is a plain function pointer, so the lambda
// installed below cannot capture a list.
QStringList &loggedLines()
{
    static QStringList lines;
    return lines;
}

} // namespace

// A helper that fails says what could not be done and what to install; the
// pages of its own output go to the log, not to the user.
TEST_F(DesktopStandIns, AFailedHelperSaysWhatToInstallAndLogsItsOutput)
{
    // Leaves its mark first, then writes two lines to the error output and ends with code 4.
    standIn(QStringLiteral("xdg-open"),
        "touch \"$0.started\"\n"
        "echo 'grep: /usr/share/applications//: Is a directory' >&2\n"
        "echo '/usr/bin/xdg-open: 882: x-www-browser: not found' >&2\n"
        "exit 4\n");
    QList<platform::AlertRequest> alerts;
    // Answers alerts in place of a user. It refers to the local list, so it must be taken out
    // before the test ends.
    platform::AlertPresenter::setScriptedResponder(
        [&alerts](const platform::AlertRequest &request) {
            alerts << request;
            return 0;
        });
    loggedLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { loggedLines() << text; });
    {
        // Helpers really start while this object exists, so the block also covers the wait.
        const testsupport::StartingDesktopTools starting;
        // True although the helper fails: the exit code comes later, and waiting keeps the event
        // loop running until the alert appears or 10 seconds pass.
        EXPECT_TRUE(QNDesktopTool::start(QStringLiteral("xdg-open"),
            { QStringLiteral("https://zentaly.org") },
            QStringLiteral("The page could not be opened."),
            QStringLiteral("Install a web browser and make it the desktop's default one.")));
        EXPECT_TRUE(QTest::qWaitFor([&alerts] { return !alerts.isEmpty(); }, 10000));
    }
    // Both handlers are put back before the ASSERT below, which could leave the test early.
    qInstallMessageHandler(previous);
    platform::AlertPresenter::setScriptedResponder({});
    EXPECT_EQ(started(), QStringList({ "xdg-open" }));
    // Fatal, as first() must not be called on an empty list.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("The page could not be opened."));
    EXPECT_EQ(alerts.first().informativeText,
        QStringLiteral("Install a web browser and make it the desktop's default one."));
    const QString log = loggedLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("grep: /usr/share/applications//: Is a directory")))
        << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("code 4"))) << qPrintable(log);
}
