#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

// The one application object of a fuzzing run, made at the first input and
// kept to the end of the process: Qt's font engines and other process-wide
// state are released by no path once it is gone. Inputs are malformed by
// design, so Qt's messages about them are dropped; widgets draw offscreen.
// The user's folders (home, settings, data, cache, temporary files) lie in
// a folder of the run's own, so that what a reader keeps for the user (a
// cache, a saved file, a setting) never reaches the real ones.
template<class Application>
Application *fuzzApplication(const char *name)
{
    static int argc = 1;
    static QByteArray program(name);
    static char *argv[] = { program.data(), nullptr };
    static Application *const app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QTemporaryDir home;
        for (const char *variable :
            { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR" })
            qputenv(variable, QFile::encodeName(home.path()));
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) { });
        return new Application(argc, argv);
    }();
    return app;
}
