#pragma once

#include <QList>
#include <QString>
#include <functional>

class QObject;

namespace platform {

// What a modal alert shows: its style, the bold message, the smaller
// informative text below it and the buttons, most important first. Each
// button carries the value that the alert answers when it is pressed.
struct AlertRequest
{
    enum class Style { Warning, Informational, Critical };

    struct Button
    {
        QString title;
        long tag = 0;
    };

    Style style = Style::Warning;
    QString messageText;
    QString informativeText;
    QList<Button> buttons;
};

// Shows modal alerts. The widgets layer installs a presenter with real
// dialogs; tests install a scripted responder instead, so that code which
// asks the user something runs without a window.
//
//     AlertPresenter::setScriptedResponder([](const AlertRequest &) { return 1; });
//     long answer = AlertPresenter::run(request); // the second button's tag
//
// Both are process-wide and used on the main thread only.
class AlertPresenter
{
public:
    // The value an alert answers when it shows only the default button it
    // makes for itself because the request named none.
    static constexpr long FirstButtonReturn = 1000;

    // Chooses a button: its index in the request's buttons, or 0 for the
    // default button of a request without buttons.
    using Responder = std::function<int(const AlertRequest &)>;

    virtual ~AlertPresenter() = default;

    // Shows the alert modally and answers the index of the button pressed
    // (0 for the default button of a request without buttons).
    virtual int runModal(const AlertRequest &request) = 0;
    // Shows the alert as a sheet of the window (any widget of it; none: a
    // modal alert of its own) and returns at once; `done` gets the index of
    // the button pressed when the sheet ends. This one runs it modally.
    virtual void beginSheet(
        const AlertRequest &request, QObject *window, std::function<void(int index)> done)
    {
        Q_UNUSED(window);
        done(runModal(request));
    }

    // The presenter used by run(); not owned. nullptr removes it.
    static void setCurrent(AlertPresenter *presenter);
    static AlertPresenter *current();

    // Takes precedence over the presenter; an empty responder removes it.
    static void setScriptedResponder(Responder responder);

    // Asks the responder, else the presenter, else logs the alert and picks
    // the first button; answers the chosen button's tag, or
    // FirstButtonReturn for a request without buttons.
    static long run(const AlertRequest &request);
    // The same answer from a sheet on the window: `done` gets the chosen
    // button's tag (FirstButtonReturn for a request without buttons) once
    // the sheet ends, at once for a scripted responder.
    static void runSheet(
        const AlertRequest &request, QObject *window, std::function<void(long tag)> done);

    // How many alerts are being asked now. An alert's own loop may end before
    // run() returns to the code that asked it, which goes on using what it
    // held: a window closed meanwhile waits until no alert is being asked.
    static int running();
};

} // namespace platform
