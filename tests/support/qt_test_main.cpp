#include <gtest/gtest.h>

#include <QDir>

// The document window's tests run inside the program's own application
// object, which answers the application's commands; the others need a plain one.
#ifdef ZT_TEST_PROGRAM_APPLICATION
#include "app/KPApplication.h"
using TestApplication = KPApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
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
}

} // namespace

int main(int argc, char **argv)
{
    clearTestHome();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
