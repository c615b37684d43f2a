#include <gtest/gtest.h>

// The document window's tests run inside the program's own application
// object, which answers the application's commands; the others need a plain one.
#ifdef ZT_TEST_PROGRAM_APPLICATION
#include "app/KPApplication.h"
using TestApplication = KPApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
