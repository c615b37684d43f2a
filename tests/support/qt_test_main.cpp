#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The document window's tests run inside the program's own application
// object, which answers the application's commands; the others need a plain one.
#ifdef ZT_TEST_PROGRAM_APPLICATION
#include "app/KPApplication.h"
using TestApplication = KPApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif
#ifdef ZT_TEST_WEB_PAGES
#include "webhost/ZTWebProfile.h"
#endif

namespace {

// Under ctest each program has folders of its own below the build's
// test-home; a run starts from empty settings and user data there, so a
// setting an earlier run changed never decides a later one. Outside that
// folder (a test run by hand) nothing is removed.
void clearTestHome()
{
    if (qEnvironmentVariableIsEmpty("ZT_TEST"))
        return;
    for (const char *variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME" }) {
        const QString folder = qEnvironmentVariable(variable);
        if (folder.contains(QStringLiteral("/test-home/")))
            QDir(folder).removeRecursively();
    }
    // Documents and Pictures would otherwise be the real HOME's: code that
    // makes its default folders there (user templates, export folders)
    // must not leave them behind in the tester's home.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!config.contains(QStringLiteral("/test-home/")))
        return;
    const QString home = QFileInfo(config).absolutePath();
    QDir().mkpath(config);
    QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
    if (!dirs.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (const char *name : { "DOCUMENTS", "PICTURES" }) {
        const QString folder = home + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        dirs.write(QStringLiteral("XDG_%1_DIR=\"%2\"\n").arg(QLatin1String(name), folder).toUtf8());
    }
}

} // namespace

int main(int argc, char **argv)
{
    clearTestHome();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
#ifdef ZT_TEST_WEB_PAGES
    // Hosted pages' schemes exist only when registered before the
    // application object. CI runs as root, where the engine's sandbox cannot
    // start: the tests, never the program, turn it off.
    ZTWebProfile::registerSchemes();
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --disable-gpu");
#endif
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // Objects a test gave up (web pages above all) go before the application
    // object: the web engine's clean-up at exit expects no page of it left.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
