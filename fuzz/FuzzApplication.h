#pragma once

#include <QString>
#include <QtGlobal>

// The one application object of a fuzzing run, made at the first input and
// kept to the end of the process: Qt's font engines and other process-wide
// state are released by no path once it is gone. Inputs are malformed by
// design, so Qt's messages about them are dropped; widgets draw offscreen.
template<class Application>
Application *fuzzApplication(const char *name)
{
    static int argc = 1;
    static QByteArray program(name);
    static char *argv[] = { program.data(), nullptr };
    static Application *const app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) { });
        return new Application(argc, argv);
    }();
    return app;
}
