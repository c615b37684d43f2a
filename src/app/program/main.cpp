// zentaly [--render-to <png>] [file ...]: the mind-map editor.
#include "ZentalyProgram.h"

#include "app/KPAppController.h"
#include "app/KPApplication.h"
#include "app/KPInstanceChannel.h"
#include "webhost/ZTWebProfile.h"
#include "webhost/ZTWebViewDist.h"
#include "online/KPOnlineSetup.h"
#include "platform/Allocator.h"
#include "core/CLNumericLocale.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSessionManager>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

// Paints the first document window offscreen into the file, for a user
// without a display; answers the program's exit status.
int renderIntoImage(KPAppController &controller, const QString &path)
{
    // Failure is assumed until the image is written. The timer's function changes this local by
    // reference, which works because exec below keeps this function from returning.
    int status = 1;
    // The wait of 500 ms lets the event loop lay out and fill the window before it is grabbed.
    // With the controller as context, the function does not run if the controller has gone.
    QTimer::singleShot(500, &controller, [&controller, &status, path] {
        const QList<QWidget *> windows = controller.documentWindows();
        if (windows.isEmpty()) {
            std::fprintf(stderr, "zentaly: no window was opened.\n");
        } else if (!windows.first()->grab().save(path, "PNG")) {
            std::fprintf(stderr, "zentaly: could not write %s.\n", qPrintable(path));
        } else {
            status = 0;
        }
        QCoreApplication::exit(status);
    });
    QCoreApplication::exec();
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    platform::useProgramAllocatorPolicy();
    // Hosted pages' schemes must be known before the application object.
    ZTWebProfile::registerSchemes();
    KPApplication application(argc, argv);
    // Comes after the application object, because on Unix Qt's constructor takes up the locale of
    // the environment and would replace a number format set earlier.
    CLNumericLocale::useFileNumberFormat();
    // One update check of the page bundles once the program runs (none while
    // no resource server is set).
    ZTWebViewDist::scheduleLaunchCheck();
    // Set before the command line is processed, since --version prints both.
    QCoreApplication::setApplicationName(QStringLiteral("Zentaly"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Zentaly, the mind-map editor."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption renderOption(QStringLiteral("render-to"),
        QStringLiteral("Paint the window into a PNG file and quit."), QStringLiteral("png"));
    parser.addOption(renderOption);
    // The desktop's own shortcuts and launcher actions reach the capture
    // commands through these: there are no global hot keys here.
    const QList<std::pair<QCommandLineOption, QString>> captureOptions {
        { QCommandLineOption(QStringLiteral("capture-region"), QStringLiteral("Capture a region of the screen.")),
            QStringLiteral("captureScreenRegion") },
        { QCommandLineOption(QStringLiteral("capture-screen"), QStringLiteral("Capture the whole screen.")),
            QStringLiteral("captureScreen") },
        { QCommandLineOption(QStringLiteral("capture-text"), QStringLiteral("Capture the clipboard's text.")),
            QStringLiteral("capturePasteboard") },
    };
    for (const auto &[option, command] : captureOptions)
        parser.addOption(option);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Documents to open."), QStringLiteral("[file...]"));
    // Ends the process itself for --help, --version and unknown options, so none of these gets as
    // far as building the program.
    parser.process(application);

    QStringList files;
    // The browser's sign-in callback arrives as an address argument.
    QUrl callback;
    const QStringList arguments = parser.positionalArguments();
    for (const QString &argument : arguments) {
        // Callback addresses are sorted out first so that they are not taken for file names. With
        // several of them, the last one counts.
        if (KPInstanceChannel::isCallbackURL(QUrl(argument, QUrl::StrictMode))) {
            callback = QUrl(argument, QUrl::StrictMode);
            continue;
        }
        // The desktop passes local files as file addresses too.
        if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) && QUrl(argument).isLocalFile()) {
            // Paths are made absolute because they may be handed to an instance with another
            // working directory: "notes/plan" given in /home/u becomes /home/u/notes/plan.
            files.append(QFileInfo(QUrl(argument).toLocalFile()).absoluteFilePath());
            continue;
        }
        // When the expansion yields an empty string, the argument is used as it was typed.
        const QString expanded = SB_stringByExpandingTildeInPath(argument);
        files.append(QFileInfo(expanded.isEmpty() ? argument : expanded).absoluteFilePath());
    }
    const bool rendering = parser.isSet(renderOption);
    QString captureCommand;
    // The last set option in the order of captureOptions wins, not the last one typed: with
    // --capture-text and --capture-region together, the clipboard's text is captured.
    for (const auto &[option, command] : captureOptions) {
        if (parser.isSet(option))
            captureCommand = command;
    }
    // The command goes out first and the files after it; this process ends only when both are
    // accepted or there are no files. Rendering never hands over, since the image has to be
    // painted in this process.
    if (!rendering && !captureCommand.isEmpty()
        && KPInstanceChannel::sendCommand(KPInstanceChannel::defaultName(), captureCommand)
        && (files.isEmpty() || KPInstanceChannel::handOff(KPInstanceChannel::defaultName(), files)))
        return 0;
    if (!rendering && !callback.isEmpty() && KPInstanceChannel::sendURL(KPInstanceChannel::defaultName(), callback)
        && (files.isEmpty() || KPInstanceChannel::handOff(KPInstanceChannel::defaultName(), files)))
        return 0;
    // Plain files are offered last. A start without arguments meets none of these three conditions
    // and goes on to build its own program.
    if (!rendering && !files.isEmpty() && KPInstanceChannel::handOff(KPInstanceChannel::defaultName(), files))
        return 0;

    // Declared after the application object and therefore destroyed before it, as its windows
    // need.
    ZentalyProgram program;
    KPAppController &controller = program.controller();
    KPOnlineSetup &online = program.online();

    // Declared after the program, so it is destroyed first and delivers nothing to a controller
    // that is gone.
    KPInstanceChannel channel;
    // A rendering run does not listen, so files sent by other starts cannot arrive in it.
    if (!rendering) {
        channel.listen(KPInstanceChannel::defaultName());
        QObject::connect(&channel, &KPInstanceChannel::filesReceived, &controller, &KPAppController::openFiles);
        // The reference to online stays valid because the program owns it and outlives the
        // channel.
        QObject::connect(&channel, &KPInstanceChannel::urlReceived, &controller,
            [&online](const QUrl &address) { online.handleCallback(address); });
        QObject::connect(&channel, &KPInstanceChannel::commandReceived, &controller, [&controller](const QString &command) {
            if (!controller.performRemoteCommand(command))
                std::fprintf(stderr, "zentaly: capturing is not available in this version.\n");
        });
        // The desktop asks this when the session ends. A refusal from the controller cancels the
        // logout, which must happen during the signal, while the session manager may still be
        // answered.
        QObject::connect(&application, &QGuiApplication::commitDataRequest, &controller, [&controller](QSessionManager &session) {
            if (!controller.applicationShouldTerminate())
                session.cancel();
        });
    }

    if (!rendering)
        controller.showSplash();
    // The files are opened between the two launch steps, so applicationDidFinishLaunching runs
    // with them already passed on.
    controller.applicationWillFinishLaunching();
    controller.openFiles(files);
    controller.applicationDidFinishLaunching();
    if (!callback.isEmpty())
        online.handleCallback(callback);
    // Like the sign-in callback, a capture command given to this start is carried out after
    // launching, once the files have gone to openFiles.
    if (!captureCommand.isEmpty() && !controller.performRemoteCommand(captureCommand))
        std::fprintf(stderr, "zentaly: capturing is not available in this version.\n");
    // Both branches run the event loop. The status is a plain number, kept while the channel, the
    // program and then the application are destroyed on return.
    const int status = rendering ? renderIntoImage(controller, parser.value(renderOption)) : QCoreApplication::exec();
    return status;
}
